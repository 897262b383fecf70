# SPDX-License-Identifier: GPL-3.0-or-later
# Unity builds: a target's units compiled in batches, each batch one
# generated unit that includes its members. Most of a small unit's compile
# is the fixed cost of loading the precompiled header and emitting the code
# and debug info of the inline functions it uses; a batch pays it once.
#
# The batches are made here rather than by CMake's own UNITY_BUILD, whose
# generated units name their members by absolute path: that would give
# every checkout other units and the compiler cache nothing to share
# between a developer's folder and a fresh clone. Ours name them by their
# path from the source root, found through the target's include path.
#
# tools/unity_batches.py packs the batches: units of one folder, in name
# order, and never two that define the same name at namespace scope (our
# units keep their helpers in anonymous namespaces, and many share helper
# names), so adding a unit needs no change here. A unit that must keep its
# own compile for another reason gets the source property
# SKIP_UNITY_BUILD_INCLUSION, with the reason beside it.
option(QVX_UNITY "Compile the GUI library, the engine and the test programs in batches" ON)
set(QVX_UNITY_DIR ${CMAKE_BINARY_DIR}/unity)
find_program(QVX_PYTHON3 python3)

# qvx_unity(<target> <batch size> <base folder> <sources...>): the .cpp
# sources given, already part of <target>, compiled in batches of at most
# <batch size>. A batch names its members by their path from <base
# folder>, which joins the target's include path (the engine's layers pass
# their own folder, so that a batch sees no more than its members do).
# For a test program, which links units that never met before, a type or
# variable with external linkage that two of them define is an error.
# "WRAP <header>" at the end compiles every unit, batched or not, through a
# generated one that includes <header> first. The batches of all targets
# are packed at the end of the configure run, by one run of the script.
set(QVX_UNITY_REQUESTS ${QVX_UNITY_DIR}/requests.txt)
file(WRITE ${QVX_UNITY_REQUESTS} "")
function(qvx_unity target batch base)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "WRAP" "")
  if(NOT QVX_PYTHON3)
    if(arg_WRAP)
      message(FATAL_ERROR "${target}: python3 is needed to build it")
    endif()
    return()
  endif()
  set(program -)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(program program)
  endif()
  if(NOT QVX_UNITY OR batch LESS 2)
    # Batches of one: only the check.
    set(batch 1)
  endif()
  set(units)
  foreach(src ${arg_UNPARSED_ARGUMENTS})
    if(src MATCHES "\\.cpp$")
      get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT skip)
        list(APPEND units ${src})
      elseif(arg_WRAP)
        list(APPEND units alone:${src})
      endif()
    endif()
  endforeach()
  if(NOT units)
    return()
  endif()
  set(wrap -)
  if(arg_WRAP)
    set(wrap ${arg_WRAP})
  endif()
  string(REPLACE ";" "\t" units "${units}")
  file(APPEND ${QVX_UNITY_REQUESTS} "${target}\t${batch}\t${base}\t${program}\t${wrap}\t${units}\n")
  set_property(GLOBAL APPEND PROPERTY QVX_UNITY_TARGETS ${target})
  set_property(GLOBAL PROPERTY QVX_UNITY_BASE_${target} ${base})
endfunction()

function(qvx_unity_pack)
  get_property(targets GLOBAL PROPERTY QVX_UNITY_TARGETS)
  if(NOT targets)
    return()
  endif()
  execute_process(COMMAND ${QVX_PYTHON3} -S ${CMAKE_SOURCE_DIR}/tools/unity_batches.py
                          --cache ${QVX_UNITY_DIR}/scan.json ${QVX_UNITY_DIR} ${CMAKE_SOURCE_DIR}
                          ${QVX_UNITY_REQUESTS}
                  OUTPUT_VARIABLE lines ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${lines}")
  set(batched)
  foreach(line ${lines})
    string(REPLACE "|" ";" members "${line}")
    list(POP_FRONT members target out)
    target_sources(${target} PRIVATE ${out})
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
    if(NOT target IN_LIST batched)
      list(APPEND batched ${target})
      get_property(base GLOBAL PROPERTY QVX_UNITY_BASE_${target})
      target_include_directories(${target} PRIVATE ${base})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qvx_unity_pack)

# qvx_own_programs(<variable> <test sources...>): the test sources that
# keep a program of their own (tests/guisupport/qvxtestprogram.h), each
# named in the configure output with the reason.
function(qvx_own_programs var)
  set(own)
  if(QVX_PYTHON3 AND ARGN)
    execute_process(COMMAND ${QVX_PYTHON3} -S ${CMAKE_SOURCE_DIR}/tools/unity_batches.py
                            --cache ${QVX_UNITY_DIR}/scan.json own ${ARGN}
                    OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "tools/unity_batches.py own failed")
    endif()
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line ${lines})
      string(REPLACE "|" ";" parts "${line}")
      list(GET parts 0 src)
      list(GET parts 1 why)
      list(APPEND own ${src})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      message(STATUS "Test program of its own: ${rel} (${why})")
    endforeach()
  endif()
  set(${var} ${own} PARENT_SCOPE)
endfunction()

set(QVX_UNITY_GUI_BATCH 16 CACHE STRING "Units per batch of the GUI library")
set(QVX_UNITY_ENGINE_BATCH 16 CACHE STRING "Units per batch of the engine's layers")
set(QVX_UNITY_TEST_BATCH 8 CACHE STRING "Units per batch of a test program")
