# One library per layer and per game folder, each with the folders it may
# use. A library sees only its own folder and those of its declared
# dependencies: its include root in the build tree holds links to exactly
# those folders, so an include against the one-way order fails to compile.
#
#   engine <- platform <- data <- analytics <- crosspromo <- ads <- ui
#          <- shell <- progression <- mission <- content
#
# (each arrow: the right-hand side may include the left; see
# docs/ARCHITECTURE.md for what each folder may use and why).
set(OUTPOST_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# outpost_module(<target> <folder> [DEPS <target>...] [LIBS <outside target>...] [EXCLUDE <subfolder>...])
# The folder is src/<folder> (it may be nested: platform/ads); DEPS are
# other outpost_module targets; EXCLUDE names subfolders that are modules of
# their own.
function(outpost_module name folder)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  set(root ${OUTPOST_INCLUDE_ROOTS}/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  set_property(GLOBAL PROPERTY OUTPOST_FOLDER_${name} ${folder})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(excluded IN LISTS M_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}/${excluded}/")
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "outpost_module ${name}: no sources in src/${folder}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_LIBS})
endfunction()

outpost_module(outpost_engine engine LIBS
  glm::glm nlohmann_json::nlohmann_json OpenSSL::Crypto OpenSSL::SSL
  PkgConfig::SQLITE3 PkgConfig::CURL PkgConfig::PNG Threads::Threads)
outpost_module(outpost_platform platform DEPS outpost_engine)
# The desktop backend: a window, drawing, mouse and keyboard, sound, over
# SDL. Only programs that open a window link it; the engine, the game and
# the headless tests never see SDL.
outpost_module(outpost_desktop desktop DEPS outpost_platform LIBS PkgConfig::SDL2 PkgConfig::SDL2_TTF)
# The painters work per pixel: unoptimised (Debug, the sanitizer builds) a
# frame takes tens of milliseconds, too slow to play or to test in a window.
target_compile_options(outpost_desktop PRIVATE -O2)
target_compile_definitions(outpost_desktop PRIVATE
  OUTPOST_FONT_REGULAR="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  OUTPOST_FONT_BOLD="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# The game's folders, lowest first.
outpost_module(outpost_data data DEPS outpost_platform)
outpost_module(outpost_analytics analytics DEPS outpost_data)
outpost_module(outpost_crosspromo crosspromo DEPS outpost_data)
outpost_module(outpost_ads ads DEPS outpost_analytics outpost_crosspromo)
outpost_module(outpost_ui ui DEPS outpost_ads)
outpost_module(outpost_shell shell DEPS outpost_ui)
outpost_module(outpost_progression progression DEPS outpost_shell)
outpost_module(outpost_mission mission DEPS outpost_progression)
add_library(outpost_game INTERFACE)
target_link_libraries(outpost_game INTERFACE outpost_mission)

outpost_module(outpost_content content DEPS outpost_game)

# glm's quaternion helpers live in its "experimental" extensions.
target_compile_definitions(outpost_engine PUBLIC GLM_ENABLE_EXPERIMENTAL)
# Development runs and tests read the shipped assets from the source tree.
target_compile_definitions(outpost_engine PRIVATE OUTPOST_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
# engine/internal is the engine's own (frame steps, build scopes): only the
# engine and the programs that measure or test a frame step see it.
target_compile_definitions(outpost_engine PRIVATE OUTPOST_ENGINE_INTERNAL)
add_library(outpost_engine_internal INTERFACE)
target_compile_definitions(outpost_engine_internal INTERFACE OUTPOST_ENGINE_INTERNAL)
target_link_libraries(outpost_engine_internal INTERFACE outpost_engine)
