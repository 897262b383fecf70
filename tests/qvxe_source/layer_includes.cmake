# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the engine's include rule: every #include "..." of a unit in one of
# the layer folders of qvxe_source/ names a header of its own folder, of a
# folder below it or of the shared headers at the top. The rule, top down:
#   engine  -> formats, cards, core
#   formats -> core
#   cards   -> core
#   core    -> (nothing above it)
# and the shared headers at the top include only each other.
# Run as: cmake -DQVXE_DIR=<qvxe_source> -P layer_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT QVXE_DIR)
  message(FATAL_ERROR "QVXE_DIR is not set")
endif()

set(layers engine formats cards core)
set(allowed_engine formats cards core)
set(allowed_formats core)
set(allowed_cards core)
set(allowed_core)
set(allowed_top)

# Which folder each header lives in.
foreach(layer ${layers})
  file(GLOB headers RELATIVE ${QVXE_DIR}/${layer} ${QVXE_DIR}/${layer}/*.h)
  foreach(h ${headers})
    set(home_${h} ${layer})
  endforeach()
endforeach()
file(GLOB top_headers RELATIVE ${QVXE_DIR} ${QVXE_DIR}/*.h)
foreach(h ${top_headers})
  set(home_${h} top)
endforeach()

set(broken 0)
foreach(layer ${layers} top)
  if(layer STREQUAL "top")
    file(GLOB units ${QVXE_DIR}/*.h ${QVXE_DIR}/*.cpp)
  else()
    file(GLOB units ${QVXE_DIR}/${layer}/*.h ${QVXE_DIR}/${layer}/*.cpp)
  endif()
  foreach(unit ${units})
    file(STRINGS ${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      if(name MATCHES "/")
        message(SEND_ERROR "${unit}: include by path \"${name}\"; the layer folders are include folders")
        math(EXPR broken "${broken} + 1")
        continue()
      endif()
      set(home "${home_${name}}")
      if(home STREQUAL "" OR home STREQUAL "top" OR home STREQUAL layer)
        continue()
      endif()
      if(NOT home IN_LIST allowed_${layer})
        file(RELATIVE_PATH rel ${QVXE_DIR} ${unit})
        message(SEND_ERROR "${rel} (${layer}) includes ${name} (${home}): not allowed")
        math(EXPR broken "${broken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) across the layer rule")
endif()
message(STATUS "engine layer includes: all within the rule")
