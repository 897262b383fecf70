# SPDX-License-Identifier: GPL-3.0-or-later
# The help pages and the PDF manual, both made from resources/help/ by
# tools/make_help.py (the manual through groff) into build/doc/english/,
# where a program started from the build tree finds them too.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QVX_GROFF groff REQUIRED)
set(QVX_HELP_DIR ${CMAKE_BINARY_DIR}/doc/english)
file(GLOB QVX_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*.txt)
set(QVX_HELP_PAGES)
foreach(src ${QVX_HELP_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  list(APPEND QVX_HELP_PAGES ${QVX_HELP_DIR}/${name}.html)
endforeach()
add_custom_command(
  OUTPUT ${QVX_HELP_PAGES} ${QVX_HELP_DIR}/quvex6_manual_english.pdf
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_help.py ${CMAKE_SOURCE_DIR}/resources/help ${QVX_HELP_DIR}
  DEPENDS ${QVX_HELP_SOURCES} ${CMAKE_SOURCE_DIR}/resources/help/manual.order ${CMAKE_SOURCE_DIR}/tools/make_help.py
  COMMENT "Help pages and manual"
  VERBATIM)
add_custom_target(qvx_help ALL DEPENDS ${QVX_HELP_PAGES} ${QVX_HELP_DIR}/quvex6_manual_english.pdf)

# Every help name the program opens has its page (tests/install/help_test.py).
add_test(NAME install.helppages
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/help_test.py ${CMAKE_SOURCE_DIR} ${QVX_HELP_DIR})
set_tests_properties(install.helppages PROPERTIES LABELS "install" TIMEOUT 120)

# The GUI tests open help pages (F1, the help menu); a tree built for them
# alone (the sanitizer runs) makes the pages too.
foreach(qvx_tests_target qvx_gui_tests qvx_gui_thread_tests)
  if(TARGET ${qvx_tests_target})
    add_dependencies(${qvx_tests_target} qvx_help)
  endif()
endforeach()
