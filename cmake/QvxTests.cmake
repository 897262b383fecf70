# SPDX-License-Identifier: GPL-3.0-or-later
# The GoogleTest files tests/<folder>/<name>_test.cpp of the engine, the
# converter and the driver library: one program per folder (below) that
# links the engine (and the converter core when present). Direct-I/O tests
# need a real disk file system, so their scratch folder lives in the build
# tree, never in /tmp (which may be tmpfs).
find_package(GTest REQUIRED)
include(GoogleTest)

set(QVX_TEST_TMPDIR ${CMAKE_BINARY_DIR}/testtmp)
# The demo cards of the driver library are held against other processes as
# real cards are; the suite's processes run side by side and each open the
# same demo cards, so every test holds them within its own process only (a
# test of the hold between processes clears this for the programs it starts).
set(QVX_TEST_DRIVER_ENV "QVX_KRVM_SIM_LOCKS=process")

# Test programs are compiled far more often than they are debugged, and
# their code generation and debug info made up most of a full build: they
# get line tables only and no optimisation, which compiles them in three
# quarters of the time -O1 takes (their work is in the engine and GUI code
# they call, optimised as everywhere). Backtraces and breakpoints
# by line still work; a Debug build gives their variables. The engine and
# GUI code they test is built as everywhere else.
# Frame pointers let the sanitizers' fast unwinder walk through test code
# (below) into the test that called the code a report is about.
set(QVX_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O0;-g1>" -fno-omit-frame-pointer)
# Under the sanitizers, the test programs' own code (the GoogleTest and
# QtTest bodies and the test support) may be left uninstrumented: the
# engine and GUI code they run keeps every check, and the test objects
# compile in a fifth of the time (the undefined-behaviour instrumentation
# of the long test functions costs most). The CI does so on a small machine.
option(QVX_SANITIZE_TEST_CODE "Under QVX_SANITIZE, instrument the test programs' own code too" ON)
if(QVX_SANITIZE AND NOT QVX_SANITIZE_TEST_CODE)
  list(APPEND QVX_TEST_COMPILE_OPTIONS -fno-sanitize=all)
endif()
# Uninstrumented, the test objects are those a plain build makes: with
# QVX_TEST_OBJECTS_FROM=<a plain build tree, built>, this tree links each
# test program from the objects of that tree's program of the same name
# instead of compiling them again (the CI's sanitizer stage on a small
# machine). That tree's test support libraries come with them.
set(QVX_TEST_OBJECTS_FROM "" CACHE PATH "A built plain tree whose test objects the test programs link")
if(QVX_TEST_OBJECTS_FROM AND (NOT QVX_SANITIZE OR QVX_SANITIZE_TEST_CODE))
  message(FATAL_ERROR "QVX_TEST_OBJECTS_FROM: for QVX_SANITIZE=ON with QVX_SANITIZE_TEST_CODE=OFF")
endif()
# qvx_test_objects(<variable> <program>): the objects that tree linked into
# <program>, as its build file names them.
function(qvx_test_objects var prog)
  execute_process(COMMAND ${CMAKE_MAKE_PROGRAM} -C ${QVX_TEST_OBJECTS_FROM} -t inputs bin/${prog}
                  OUTPUT_VARIABLE inputs RESULT_VARIABLE failed)
  string(REPLACE "\n" ";" inputs "${inputs}")
  list(FILTER inputs INCLUDE REGEX "^CMakeFiles/${prog}\\.dir/.*\\.o$")
  list(TRANSFORM inputs PREPEND ${QVX_TEST_OBJECTS_FROM}/)
  foreach(obj ${inputs})
    if(NOT EXISTS ${obj})
      set(failed 1)
    endif()
  endforeach()
  if(failed OR NOT inputs)
    message(FATAL_ERROR "${prog}: no objects of it in ${QVX_TEST_OBJECTS_FROM} (build that tree first)")
  endif()
  set(${var} ${inputs} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${QVX_TEST_TMPDIR})

# The scratch, program and source folders reach tests and benchmarks through
# one generated unit (tests/support/qvx_testpaths.h), never through their compile
# lines, so their objects do not depend on where the checkout lies.
configure_file(${CMAKE_SOURCE_DIR}/cmake/qvx_testpaths.cpp.in ${CMAKE_BINARY_DIR}/qvx_testpaths.cpp @ONLY)
add_library(qvx_testpaths STATIC ${CMAKE_BINARY_DIR}/qvx_testpaths.cpp)
target_include_directories(qvx_testpaths PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)

file(GLOB_RECURSE QVX_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB QVX_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(QVX_TEST_SUPPORT AND QVX_TEST_OBJECTS_FROM)
  add_library(qvx_test_support INTERFACE)
  target_link_libraries(qvx_test_support INTERFACE ${QVX_TEST_OBJECTS_FROM}/libqvx_test_support.a
                                                   qvxe GTest::gtest qvx_testpaths)
  target_include_directories(qvx_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests/support)
elseif(QVX_TEST_SUPPORT)
  add_library(qvx_test_support STATIC ${QVX_TEST_SUPPORT})
  target_include_directories(qvx_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(qvx_test_support PUBLIC qvxe GTest::gtest qvx_testpaths)
  target_compile_options(qvx_test_support PRIVATE ${QVX_TEST_COMPILE_OPTIONS})
endif()

# Every test program of the engine and the converter, and nothing of the
# GUI: what the sanitizer run of the CI builds (.ci/run).
add_custom_target(qvx_engine_tests)

# GoogleTest's header and the standard headers these tests include most,
# precompiled once with the test programs' flags in a target of their own
# and reused by each of them. GCC takes a precompiled header only from a
# compile with the same position-independence setting: an executable's.
add_library(qvx_test_pch OBJECT ${QVX_PCH_ANCHOR})
set_target_properties(qvx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(qvx_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} ${QVX_TEST_COMPILE_OPTIONS}
                                            ${QVX_PCH_COMPILE_OPTIONS})
target_link_libraries(qvx_test_pch PRIVATE GTest::gtest)
target_precompile_headers(qvx_test_pch PRIVATE
                          <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath> <cstdio> <cstdlib> <cstring>
                          <fstream> <map> <memory> <random> <sstream> <string> <thread> <vector>)

# One program per test folder, "<folder>_tests" with "/" written "_" (the
# files of tests/qvxe_source/core make qvxe_source_core_tests): a folder's
# GoogleTest files link into one program, whose tests CTest finds and runs
# one by one under their own names, as before. A file that defines
# functions with external linkage keeps a program of its own
# (tests/guisupport/qvxtestprogram.h), and `--target <file>` builds the
# program of a file.
set(QVX_TEST_DIRS)
foreach(src ${QVX_TEST_SOURCES})
  get_filename_component(dir ${src} DIRECTORY)
  file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR}/tests ${dir})
  # The GUI folders' QtTest programs are registered by cmake/QvxGui.cmake.
  if(reldir MATCHES "^(settings|interface|widgets|displays|calculation|project|dialogs|report|automation|app|guisupport)(/|$)")
    continue()
  endif()
  if(NOT reldir IN_LIST QVX_TEST_DIRS)
    list(APPEND QVX_TEST_DIRS ${reldir})
    set(QVX_TESTS_IN_${reldir})
  endif()
  list(APPEND QVX_TESTS_IN_${reldir} ${src})
endforeach()

function(qvx_add_test_program prog folder)
  if(QVX_TEST_OBJECTS_FROM)
    qvx_test_objects(objects ${prog})
    add_executable(${prog} ${objects})
  else()
    add_executable(${prog} ${ARGN})
    target_compile_options(${prog} PRIVATE ${QVX_TEST_COMPILE_OPTIONS} ${QVX_PCH_COMPILE_OPTIONS})
    target_precompile_headers(${prog} REUSE_FROM qvx_test_pch)
    qvx_unity(${prog} ${QVX_UNITY_TEST_BATCH} ${CMAKE_SOURCE_DIR} ${ARGN})
  endif()
  if(folder STREQUAL "qvxe_source" OR folder STREQUAL "converter")
    add_dependencies(qvx_engine_tests ${prog})
  endif()
  target_link_libraries(${prog} PRIVATE qvxe GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET qvx_test_support)
    target_link_libraries(${prog} PRIVATE qvx_test_support)
  endif()
  if(TARGET qvxconv)
    target_link_libraries(${prog} PRIVATE qvxconv)
  endif()
  if(TARGET krvm_linux)
    add_dependencies(${prog} krvm_linux)
  endif()
  if(TARGET quvexconvert)
    add_dependencies(${prog} quvexconvert)
  endif()
  target_include_directories(${prog} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${QVXE_INTERNAL_DIRS})
  target_link_libraries(${prog} PRIVATE qvx_testpaths)
  gtest_discover_tests(${prog}
    WORKING_DIRECTORY ${QVX_TEST_TMPDIR}
    PROPERTIES LABELS ${folder} ENVIRONMENT ${QVX_TEST_DRIVER_ENV}
    DISCOVERY_TIMEOUT 60)
endfunction()

set(all_srcs)
foreach(reldir ${QVX_TEST_DIRS})
  list(APPEND all_srcs ${QVX_TESTS_IN_${reldir}})
endforeach()
qvx_own_programs(all_own ${all_srcs})
foreach(reldir ${QVX_TEST_DIRS})
  # The label is the top folder below tests/ (the engine's layer folders
  # all carry "qvxe_source").
  string(REGEX REPLACE "/.*" "" folder "${reldir}")
  set(srcs ${QVX_TESTS_IN_${reldir}})
  set(own ${srcs})
  if(all_own)
    list(REMOVE_ITEM srcs ${all_own})
  endif()
  if(srcs)
    list(REMOVE_ITEM own ${srcs})
  endif()
  string(REPLACE "/" "_" prog "${reldir}_tests")
  if(srcs)
    qvx_add_test_program(${prog} ${folder} ${srcs})
  endif()
  foreach(src ${srcs} ${own})
    get_filename_component(name ${src} NAME_WE)
    if(src IN_LIST own)
      qvx_add_test_program(${name} ${folder} ${src})
    else()
      add_custom_target(${name})
      add_dependencies(${name} ${prog})
    endif()
  endforeach()
endforeach()

# The engine's layer rule (qvxe_source/README.md): no unit includes a header
# of a layer it may not see. The layer object libraries make most breaks a
# compile error already; this also covers headers no unit of the layer uses.
add_test(NAME qvxe_layer_includes
         COMMAND ${CMAKE_COMMAND} -DQVXE_DIR=${CMAKE_SOURCE_DIR}/qvxe_source
                 -P ${CMAKE_SOURCE_DIR}/tests/qvxe_source/layer_includes.cmake)
set_tests_properties(qvxe_layer_includes PROPERTIES LABELS qvxe_source)

# The program's folder order (README.md, "Layers"): no file includes a
# header of a folder above its own. Nothing compiles the folders apart, so
# this test is what keeps the order.
add_test(NAME qvx_layer_includes
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${CMAKE_SOURCE_DIR})
set_tests_properties(qvx_layer_includes PROPERTIES LABELS layout)
add_test(NAME qvx_layer_check_rules
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/tools/check_layers_test.py)
set_tests_properties(qvx_layer_check_rules PROPERTIES LABELS layout)
