# Build flavours. A developer's build (scripts/build) keeps full debug information; the test
# build that scripts/test makes in a new build folder has none, which makes compiling and
# linking much cheaper. Installed programs are stripped (scripts/install) either way.
set(SV_DEBUG_INFO "" CACHE STRING
    "Debug information: full (-g), split (-g -gsplit-dwarf), lines (-g1), none; empty: the build type's")
set_property(CACHE SV_DEBUG_INFO PROPERTY STRINGS "" full split lines none)
option(SV_WERROR "Treat compiler warnings as errors (CI's build)" OFF)
option(SV_SANITIZE_ADDRESS "Build everything with AddressSanitizer" OFF)
option(SV_USE_LLD "Link with lld when the compiler can" ON)
option(SV_FUZZ "Build the libFuzzer targets of fuzz/ (clang; AddressSanitizer and UBSan)" OFF)

if(SV_DEBUG_INFO)
  if(NOT SV_DEBUG_INFO MATCHES "^(full|split|lines|none)$")
    message(FATAL_ERROR "SV_DEBUG_INFO: full, split, lines or none, not \"${SV_DEBUG_INFO}\"")
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" sv_build_type)
  foreach(lang C CXX)
    foreach(var CMAKE_${lang}_FLAGS CMAKE_${lang}_FLAGS_${sv_build_type})
      string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " ${var} "${${var}}")
    endforeach()
  endforeach()
  if(SV_DEBUG_INFO STREQUAL "full")
    add_compile_options(-g)
  elseif(SV_DEBUG_INFO STREQUAL "split")
    add_compile_options(-g -gsplit-dwarf)
  elseif(SV_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
  endif()
endif()

if(SV_WERROR)
  add_compile_options(-Werror)
endif()

if(SV_SANITIZE_ADDRESS)
  add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# The fuzz build (fuzz/build): every object carries the fuzzer's coverage hooks and both
# sanitizers; only the fuzz programs link libFuzzer itself.
if(SV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SV_FUZZ needs clang (CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# lld links the large test programs several times faster than the default linker.
if(SV_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" SV_HAVE_LLD)
  if(SV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# ccache: paths below the checkout are hashed relative to it and the working folder is left out,
# so another clone of the repository, in any folder, reuses what this one cached. The units that
# start from a precompiled header (cmake/SvPrecompiledHeaders.cmake) are cached only with the
# sloppiness ccache asks for: it cannot see a header's macros or time macros through the
# precompiled header, and hashes the header's file instead. That file is large, so its hash is
# kept by ccache's inode cache rather than computed again for every unit that uses it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(sv_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
                  CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_INODECACHE=true
                  ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${sv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${sv_launcher})
endif()
