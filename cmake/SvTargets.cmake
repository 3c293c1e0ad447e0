# One static library per top-level folder of src/. Sources are picked up by glob so that a new
# file only needs to be added to its folder; ui/ sub-folders become a separate <name>_ui library.
function(sv_library name)
  cmake_parse_arguments(ARG "" "" "LINK;UI_LINK" ${ARGN})
  file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER core_sources EXCLUDE REGEX "/ui/")
  list(FILTER core_sources EXCLUDE REGEX "/module/")
  list(FILTER core_sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp_sources ${core_sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${name} STATIC ${core_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    sv_use_pch(${name} core)
  else()
    # A folder without sources yet: a header-only target, so dependants can already link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
  file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  list(FILTER ui_sources EXCLUDE REGEX "/module/")
  if(ui_sources)
    add_library(${name}_ui STATIC ${ui_sources})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_LINK})
    sv_use_pch(${name}_ui ui)
  endif()
endfunction()

# A module: a shared object of ours that the program loads on first use (platform/Modules.h),
# carrying what needs a large library of its own. Its sources sit in a module/ sub-folder, which
# the folder's library leaves out; it links only Qt and the libraries in LINK, and every symbol
# must be resolved there (it cannot reach into the program but through the host's logger).
# USED_BY names the libraries whose code loads it, so that whatever links them builds it too.
set(SV_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
# `programs`: what a user runs (skyvessel, sv, svtool) and every module, without the tests;
# scripts/run and scripts/install build it.
add_custom_target(programs)
function(sv_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;USED_BY" ${ARGN})
  set(target sv_module_${name})
  add_library(${target} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/src/platform/module/ModuleSide.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LINK})
  # The sanitizers' runtime sits in the program of a fuzz build, so its modules leave it open.
  if(NOT SV_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME sv_${name}
                        LIBRARY_OUTPUT_DIRECTORY ${SV_MODULE_DIR}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  foreach(user ${ARG_USED_BY})
    add_dependencies(${user} ${target})
  endforeach()
  add_dependencies(programs ${target})
endfunction()

# The tests' own code (test programs, fakes, peers, support) is compiled without optimisation: it
# is a third of the tree, runs briefly, and its compile time is mostly the optimiser working on
# GoogleTest's expansions. The code under test keeps the build type's flags.
set(SV_TEST_CODE_OPTIONS -O0)
function(sv_test_code target)
  target_compile_options(${target} PRIVATE ${SV_TEST_CODE_OPTIONS})
endfunction()

# One test program per tests/ folder and label: files ending in _peer_test.cpp form the
# <name>_peer_tests program (label peer), _ui_test.cpp the <name>_ui_tests program (label ui),
# _gui_test.cpp the <name>_gui_tests program (label unit: drawing and fonts under a
# QGuiApplication on the offscreen platform, no display needed), every other *_test.cpp the
# <name>_tests program (label unit), and _serial_test.cpp the <name>_serial_tests program (label
# peer) whose tests run with no other test beside them (they change what every test shares, such as
# the session keyring's application secret).
# PEER_LOCK names a resource that the folder's peer tests hold one at a time (for example a
# well-known name on the shared session bus).
function(sv_tests name)
  cmake_parse_arguments(ARG "" "PEER_LOCK" "LINK" ${ARGN})
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(unit_tests ${all_tests})
  list(FILTER unit_tests EXCLUDE REGEX "_(peer|ui|gui|serial)_test\\.cpp$")
  set(peer_tests ${all_tests})
  list(FILTER peer_tests INCLUDE REGEX "_peer_test\\.cpp$")
  set(ui_tests ${all_tests})
  list(FILTER ui_tests INCLUDE REGEX "_ui_test\\.cpp$")
  set(gui_tests ${all_tests})
  list(FILTER gui_tests INCLUDE REGEX "_gui_test\\.cpp$")
  set(serial_tests ${all_tests})
  list(FILTER serial_tests INCLUDE REGEX "_serial_test\\.cpp$")
  foreach(kind unit peer ui gui serial)
    set(files ${${kind}_tests})
    if(NOT files)
      continue()
    endif()
    if(kind STREQUAL "unit")
      set(target ${name}_tests)
    else()
      set(target ${name}_${kind}_tests)
    endif()
    add_executable(${target} ${files})
    sv_test_code(${target})
    if(kind STREQUAL "ui")
      sv_use_pch(${target} tests_ui)
    else()
      sv_use_pch(${target} tests)
    endif()
    target_link_libraries(${target} PRIVATE sv_test_support ${ARG_LINK} GTest::gtest GTest::gmock)
    if(kind STREQUAL "ui")
      target_link_libraries(${target} PRIVATE sv_test_support_widgets)
    elseif(kind STREQUAL "gui")
      target_link_libraries(${target} PRIVATE sv_test_support_gui)
    else()
      target_link_libraries(${target} PRIVATE sv_test_support_main)
    endif()
    # Widget tests share one X display (and its clipboard): they take turns.
    set(lock_property)
    if(kind STREQUAL "ui")
      set(lock_property RESOURCE_LOCK x_display)
    elseif(kind STREQUAL "peer" AND ARG_PEER_LOCK)
      set(lock_property RESOURCE_LOCK ${ARG_PEER_LOCK})
    elseif(kind STREQUAL "serial")
      set(lock_property RUN_SERIAL TRUE)
    endif()
    set(label ${kind})
    if(kind STREQUAL "gui")
      set(label unit)
    elseif(kind STREQUAL "serial")
      set(label peer)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${label} TIMEOUT 300 ${lock_property}
                         ENVIRONMENT "SV_SOURCE_DIR=${PROJECT_SOURCE_DIR};SV_BINARY_DIR=${PROJECT_BINARY_DIR}")
  endforeach()
endfunction()
