# Every outside library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(CLI11 REQUIRED)
# Boost.Beast and Boost.Asio (header-only) for the catalogue backend's server.
find_package(Boost 1.81 REQUIRED CONFIG)
if(OUTPOST_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)

# cpp-httplib's header switches on its TLS support with this define.
set_property(TARGET PkgConfig::HTTPLIB APPEND PROPERTY
  INTERFACE_COMPILE_DEFINITIONS CPPHTTPLIB_OPENSSL_SUPPORT)
set_property(TARGET PkgConfig::HTTPLIB APPEND PROPERTY
  INTERFACE_LINK_LIBRARIES OpenSSL::SSL OpenSSL::Crypto)
