# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own test plug-ins: one source (tests/plugins/qvxtestplugin.cpp),
# one shared object per variant, named "<variant>.qvxplugl64" in
# build/bin/testplugins, where the GUI tests find them (QVX_BIN_DIR). Built
# with every GUI test program.
set(QVX_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/bin/testplugins)
add_custom_target(qvx_test_plugins)
function(qvx_add_test_plugin variant)
  add_library(qvxtp_${variant} MODULE ${CMAKE_SOURCE_DIR}/tests/plugins/qvxtestplugin.cpp)
  target_include_directories(qvxtp_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/calculation/jobs)
  target_compile_definitions(qvxtp_${variant} PRIVATE ${ARGN})
  # Test code, built as the test programs are (cmake/QvxTests.cmake).
  target_compile_options(qvxtp_${variant} PRIVATE ${QVX_TEST_COMPILE_OPTIONS})
  target_link_libraries(qvxtp_${variant} PRIVATE Threads::Threads)
  set_target_properties(qvxtp_${variant} PROPERTIES PREFIX "" OUTPUT_NAME ${variant} SUFFIX ".qvxplugl64"
                        LIBRARY_OUTPUT_DIRECTORY ${QVX_TEST_PLUGIN_DIR} CXX_VISIBILITY_PRESET hidden)
  add_dependencies(qvx_test_plugins qvxtp_${variant})
endfunction()
qvx_add_test_plugin(gain4 QVX_TP_VERSION=4 "QVX_TP_NAME=\"Gain x2\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(gain2 QVX_TP_VERSION=2 "QVX_TP_NAME=\"Gain x2 V2\"" "QVX_TP_GROUP=\"\"")
qvx_add_test_plugin(gain1 QVX_TP_VERSION=1 "QVX_TP_NAME=\"Gain x2 V1\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(version5 QVX_TP_VERSION=5 "QVX_TP_NAME=\"Version 5\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(version0 QVX_TP_VERSION=0 "QVX_TP_NAME=\"Version 0\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(versionneg QVX_TP_VERSION=-1 "QVX_TP_NAME=\"Version -1\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(nodelete QVX_TP_VERSION=4 QVX_TP_OMIT_DELETE "QVX_TP_NAME=\"No delete\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(nosetcustom QVX_TP_VERSION=4 QVX_TP_OMIT_SETCUSTOM "QVX_TP_NAME=\"No set\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(nulltexts QVX_TP_VERSION=4 QVX_TP_NULL_TEXTS "QVX_TP_NAME=\"\"" "QVX_TP_GROUP=\"\"")
qvx_add_test_plugin(throws QVX_TP_VERSION=4 QVX_TP_THROW_PROPERTIES "QVX_TP_NAME=\"Throws\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(hideown QVX_TP_VERSION=4 QVX_TP_FLAGS=1 "QVX_TP_NAME=\"Hide own\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(nochannels QVX_TP_VERSION=4 QVX_TP_MODE=2 "QVX_TP_NAME=\"No channels\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(crashes QVX_TP_VERSION=4 QVX_TP_CRASH_NAME "QVX_TP_NAME=\"Crashes\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(texts QVX_TP_VERSION=4 QVX_TP_TEXT_SETTING "QVX_TP_NAME=\"Texts\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(hostile QVX_TP_VERSION=4 QVX_TP_HOSTILE "QVX_TP_NAME=\"Hostile\"" "QVX_TP_GROUP=\"Filters\"")
# Plug-ins that take down or freeze whatever process loads them.
qvx_add_test_plugin(initcrash QVX_TP_VERSION=4 QVX_TP_CRASH_INIT "QVX_TP_NAME=\"Init crash\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(versioncrash QVX_TP_VERSION=4 QVX_TP_CRASH_VERSION "QVX_TP_NAME=\"Version crash\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(versionhang QVX_TP_VERSION=4 QVX_TP_HANG_VERSION "QVX_TP_NAME=\"Version hang\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(crashonenv QVX_TP_VERSION=4 QVX_TP_CRASH_ON_ENV "QVX_TP_NAME=\"Crash on env\"" "QVX_TP_GROUP=\"Filters\"")
# Plug-ins that leave a process behind: refused (version 5) or hanging.
qvx_add_test_plugin(forkrefused QVX_TP_VERSION=5 QVX_TP_FORK_INIT "QVX_TP_NAME=\"Fork refused\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(forkhang QVX_TP_VERSION=4 QVX_TP_FORK_INIT QVX_TP_HANG_VERSION "QVX_TP_NAME=\"Fork hang\"" "QVX_TP_GROUP=\"Filters\"")
# The same, with the process left behind in a session of its own.
qvx_add_test_plugin(setsidrefused QVX_TP_VERSION=5 QVX_TP_FORK_INIT QVX_TP_FORK_SETSID "QVX_TP_NAME=\"Setsid refused\"" "QVX_TP_GROUP=\"Filters\"")
qvx_add_test_plugin(setsidhang QVX_TP_VERSION=4 QVX_TP_FORK_INIT QVX_TP_FORK_SETSID QVX_TP_HANG_VERSION "QVX_TP_NAME=\"Setsid hang\"" "QVX_TP_GROUP=\"Filters\"")

# The records' layout as a C compiler sees the public header, checked from
# outside by Python's ctypes.
add_executable(qvxpluginlayout_dump ${CMAKE_SOURCE_DIR}/tests/plugins/qvxpluginlayout_dump.c)
target_include_directories(qvxpluginlayout_dump PRIVATE ${CMAKE_SOURCE_DIR}/calculation/jobs)
set_target_properties(qvxpluginlayout_dump PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
add_test(NAME calculation_jobs.plugin_layout
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/oracles/plugin_layout.py
                 $<TARGET_FILE:qvxpluginlayout_dump>)
set_tests_properties(calculation_jobs.plugin_layout PROPERTIES LABELS "calculation_jobs")
