# One library per layer, so that an include against the direction of the
# layers (game -> platform -> engine) fails to link. Sources are picked up
# from the layer's folders; a layer without sources yet is an interface
# library so that the others can already depend on it.
function(outpost_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

outpost_layer(outpost_engine DIRS engine DEPS
  glm::glm nlohmann_json::nlohmann_json OpenSSL::Crypto OpenSSL::SSL
  PkgConfig::SQLITE3 PkgConfig::CURL PkgConfig::PNG Threads::Threads)
outpost_layer(outpost_platform DIRS platform DEPS outpost_engine)
outpost_layer(outpost_game
  DIRS shell data progression mission ui ads crosspromo analytics
  DEPS outpost_platform)
outpost_layer(outpost_content DIRS content DEPS outpost_game)

# glm's quaternion helpers live in its "experimental" extensions.
target_compile_definitions(outpost_engine PUBLIC GLM_ENABLE_EXPERIMENTAL)
# Development runs and tests read the shipped assets from the source tree.
target_compile_definitions(outpost_engine PRIVATE OUTPOST_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
