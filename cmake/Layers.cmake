# One library per layer and per game folder, each with the folders it may
# use. A library sees only its own folder and those of its declared
# dependencies: its include root in the build tree holds links to exactly
# those folders, so an include against the one-way order fails to compile.
#
#   engine <- platform <- data <- analytics <- crosspromo <- ads <- ui
#          <- shell <- progression <- mission <- content <- autoplay
#
# and inside the engine: core <- scene <- the services <- runtime (below).
#
# (each arrow: the right-hand side may include the left; see
# docs/ARCHITECTURE.md for what each folder may use and why).
set(OUTPOST_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# outpost_module(<target> <folder> [DEPS <target>...] [LIBS <outside target>...] [EXCLUDE <subfolder>...]
#                [ALSO <folder>...])
# The folder is src/<folder> (it may be nested: platform/ads); DEPS are
# other outpost_module targets; EXCLUDE names subfolders that are modules of
# their own; ALSO names further folders that belong to the same library (in
# its include root and its sources).
function(outpost_module name folder)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;EXCLUDE;ALSO" ${ARGN})
  set(root ${OUTPOST_INCLUDE_ROOTS}/${name})
  set(sources "")
  foreach(member IN ITEMS ${folder} ${M_ALSO})
    get_filename_component(parent ${root}/${member} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${member} ${root}/${member} SYMBOLIC)
    file(GLOB_RECURSE member_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${member}/*.cpp)
    list(APPEND sources ${member_sources})
  endforeach()
  set_property(GLOBAL PROPERTY OUTPOST_FOLDER_${name} ${folder})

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

# The engine, module by module, lowest first. Each module is a library with
# an include root of its own, as the game's folders are: the ground (core:
# time, clocks, routines, messages, the log, the trace, the service context),
# the scene (objects, components, the world, routines' scheduler, scenes,
# resources; with engine/internal, its frame steps behind their guard), the
# services over them, and the engine's frame (runtime) on top. A service is
# reached through engine::Service<T>, which the engine fills at start-up, so
# nothing below the frame includes it.
outpost_module(outpost_engine_core engine/core LIBS
  glm::glm nlohmann_json::nlohmann_json OpenSSL::Crypto Threads::Threads)
outpost_module(outpost_engine_scene engine/scene ALSO engine/internal DEPS outpost_engine_core)
outpost_module(outpost_engine_image engine/image DEPS outpost_engine_core LIBS PkgConfig::PNG)
outpost_module(outpost_engine_prefs engine/prefs DEPS outpost_engine_core LIBS PkgConfig::SQLITE3)
outpost_module(outpost_engine_web engine/web DEPS outpost_engine_image LIBS PkgConfig::CURL OpenSSL::SSL)
outpost_module(outpost_engine_input engine/input DEPS outpost_engine_core)
outpost_module(outpost_engine_app engine/app DEPS outpost_engine_core)
outpost_module(outpost_engine_audio engine/audio DEPS outpost_engine_scene)
outpost_module(outpost_engine_physics engine/physics DEPS outpost_engine_scene)
outpost_module(outpost_engine_render engine/render DEPS outpost_engine_scene outpost_engine_image)
outpost_module(outpost_engine_ui engine/ui DEPS outpost_engine_render outpost_engine_input)
outpost_module(outpost_engine_runtime engine/runtime DEPS
  outpost_engine_ui outpost_engine_physics outpost_engine_audio outpost_engine_web
  outpost_engine_prefs outpost_engine_app)

# What the game's folders link: every module, and the component author's
# header (engine/Behaviour.h, which sits above the modules it gathers).
add_library(outpost_engine INTERFACE)
# A build tree of the single engine library had this folder as a link to all of src/engine.
if(IS_SYMLINK ${OUTPOST_INCLUDE_ROOTS}/outpost_engine/engine)
  file(REMOVE ${OUTPOST_INCLUDE_ROOTS}/outpost_engine/engine)
endif()
file(MAKE_DIRECTORY ${OUTPOST_INCLUDE_ROOTS}/outpost_engine/engine)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/engine/Behaviour.h
     ${OUTPOST_INCLUDE_ROOTS}/outpost_engine/engine/Behaviour.h SYMBOLIC)
target_include_directories(outpost_engine INTERFACE ${OUTPOST_INCLUDE_ROOTS}/outpost_engine)
target_link_libraries(outpost_engine INTERFACE outpost_engine_runtime)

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
# The headless driver: plays the assembled game as a player would (menus,
# missions, ads) and sums a run up; nothing of the game includes it.
outpost_module(outpost_autoplay autoplay DEPS outpost_content)

# glm's quaternion helpers live in its "experimental" extensions.
target_compile_definitions(outpost_engine_core PUBLIC GLM_ENABLE_EXPERIMENTAL)
# Development runs and tests read the shipped assets from the source tree.
target_compile_definitions(outpost_engine_app PRIVATE OUTPOST_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
# engine/internal is the engine's own (frame steps, build scopes): only the
# scene, the frame and the programs that measure or test a frame step see it.
target_compile_definitions(outpost_engine_scene PRIVATE OUTPOST_ENGINE_INTERNAL)
target_compile_definitions(outpost_engine_runtime PRIVATE OUTPOST_ENGINE_INTERNAL)
add_library(outpost_engine_internal INTERFACE)
target_compile_definitions(outpost_engine_internal INTERFACE OUTPOST_ENGINE_INTERNAL)
target_link_libraries(outpost_engine_internal INTERFACE outpost_engine)
