# A compiler cache, where the machine has one, makes rebuilds of a branch
# cheap; a fresh CI clone simply compiles.
find_program(OUTPOST_CCACHE ccache)
if(OUTPOST_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${OUTPOST_CCACHE})
endif()
