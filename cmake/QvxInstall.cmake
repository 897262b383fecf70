# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install build --prefix /usr` (with DESTDIR= for packaging)
# puts where a Debian desktop expects it:
#   bin/Quvex6, bin/quvexconvert
#   lib/Quvex6/libqvxgui.so             the GUI and engine, private to Quvex6
#   lib/Quvex6/demo/libkrvm_linux.so    the simulated demo cards
#   share/Quvex6/languages/             the translations (qvx_*.qm)
#   share/applications/halvaro-Quvex6.desktop
#   share/icons/hicolor/<size>/apps/halvaro-Quvex6.png
#   /usr/share/doc/packages/Quvex6/english/   the help pages and the manual
#                                       (the program's fixed folder, whatever the prefix)
# The demo library lies on no search path: the engine loads a driver
# library by its name first, so a maker's driver installed on the system
# always wins, and falls back to lib/Quvex6/demo/ only where there is none.
include(GNUInstallDirs)
set(QVX_INSTALL_LIBDIR lib/Quvex6)

if(TARGET Quvex6)
  set_target_properties(Quvex6 PROPERTIES INSTALL_RPATH "$ORIGIN/../${QVX_INSTALL_LIBDIR}")
  set_target_properties(qvxgui PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS Quvex6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET qvx_controlcenter AND QVX_CONTROL_CENTER STREQUAL "qvx_controlcenter")
    set_target_properties(qvx_controlcenter PROPERTIES INSTALL_RPATH "$ORIGIN/../${QVX_INSTALL_LIBDIR}")
    install(TARGETS qvx_controlcenter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS qvxgui LIBRARY DESTINATION ${QVX_INSTALL_LIBDIR})
  install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/Quvex6/languages)
  file(GLOB QVX_TRANSLATIONS CONFIGURE_DEPENDS ${CMAKE_BINARY_DIR}/languages/qvx_*.qm)
  if(QVX_TRANSLATIONS)
    install(FILES ${QVX_TRANSLATIONS} DESTINATION ${CMAKE_INSTALL_DATADIR}/Quvex6/languages)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/halvaro-Quvex6.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/halvaro-Quvex6-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME halvaro-Quvex6.png)
  endforeach()
endif()
if(TARGET qvx_help)
  install(DIRECTORY ${QVX_HELP_DIR}/ DESTINATION /usr/share/doc/packages/Quvex6/english
          FILES_MATCHING PATTERN "*.html" PATTERN "quvex6_manual_english.pdf")
endif()
if(TARGET quvexconvert)
  # The converter carries the engine inside and needs no library of ours.
  set_target_properties(quvexconvert PROPERTIES INSTALL_RPATH "")
  install(TARGETS quvexconvert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET krvm_linux)
  install(TARGETS krvm_linux LIBRARY DESTINATION ${QVX_INSTALL_LIBDIR}/demo)
endif()

# One test stages the install into the build tree and starts both programs
# from there (tests/install/install_test.sh).
if(TARGET Quvex6 AND TARGET quvexconvert AND TARGET krvm_linux)
  add_test(NAME install.stage
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install.stage PROPERTIES LABELS "install;xvfb" TIMEOUT 300
                       ENVIRONMENT ${QVX_TEST_DRIVER_ENV})
endif()
