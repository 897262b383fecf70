# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI side: one shared library `qvxgui` (the GUI folders and the data
# engine) over Qt 5.15, the `Quvex6` program (main.cpp + qvxgui) and the
# QtTest programs of the GUI folders. Every folder is globbed, so adding a
# unit needs no change here.
#
# Shared, because some hundred test programs link it: each links against
# one libqvxgui.so in build/bin (found through their RUNPATH of $ORIGIN)
# instead of copying the whole GUI and engine into itself. The engine's
# objects go into the library itself rather than through the static `qvxe`,
# so a program that links qvxgui has exactly one engine and must not link
# qvxe as well.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
# QtTest names the build folder in every test's compile line for
# QFINDTESTDATA, which no test here uses; without it a test's object is the
# same in every checkout, and the compiler cache can share it.
get_target_property(qvx_qttest_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qvx_qttest_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_property(TARGET Qt5::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${qvx_qttest_defs})
# Raw deflate and CRC-32 of the project archives (project/archive/).
find_package(ZLIB REQUIRED)
# The FFT job's transform (calculation/jobs/qvx_fftcalc.*).
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)

# The GUI's top folders, each with one sub-folder per subsystem or display
# family; globbed recursively, so a new unit or sub-folder needs no change here.
set(QVX_GUI_FOLDERS settings interface widgets displays calculation project dialogs report automation)
set(QVX_GUI_SOURCES)
foreach(folder ${QVX_GUI_FOLDERS})
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/${folder}/*.ui)
  list(APPEND QVX_GUI_SOURCES ${folder_sources})
endforeach()
# The main window lives at the top of the tree beside main.cpp.
file(GLOB top_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/qvx_*.cpp ${CMAKE_SOURCE_DIR}/qvx_*.h)
list(APPEND QVX_GUI_SOURCES ${top_sources})
file(GLOB QVX_GUI_QRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.qrc)
# The licence notice of the FFT library the build links, as its Debian
# package ships it, for the program information dialog (":/licenses/fft.txt").
set(QVX_FFT_LICENSE "")
foreach(candidate /usr/share/doc/libfftw3-double3/copyright /usr/share/doc/libfftw3-dev/copyright)
  if(NOT QVX_FFT_LICENSE AND EXISTS ${candidate})
    set(QVX_FFT_LICENSE ${candidate})
  endif()
endforeach()
set(qvx_license_dir ${CMAKE_BINARY_DIR}/licenses)
if(QVX_FFT_LICENSE)
  configure_file(${QVX_FFT_LICENSE} ${qvx_license_dir}/fft.txt COPYONLY)
else()
  # A system without package documentation still names the licence.
  message(WARNING "No copyright file of the FFTW package found; the information dialog names its licence only")
  file(CONFIGURE OUTPUT ${qvx_license_dir}/fft.txt @ONLY CONTENT
       "FFTW ${FFTW3_VERSION}\nLicense: GNU General Public License, version 2 or later\n")
endif()
# Written only when it changes, so a new configure run rebuilds nothing.
file(CONFIGURE OUTPUT ${qvx_license_dir}/licenses.qrc @ONLY CONTENT
     "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/licenses\">\n    <file>fft.txt</file>\n</qresource>\n</RCC>\n")
list(APPEND QVX_GUI_QRC ${qvx_license_dir}/licenses.qrc)

if(QVX_GUI_SOURCES)
  add_library(qvxgui SHARED ${QVX_GUI_SOURCES} ${QVX_GUI_QRC}
              $<TARGET_OBJECTS:qvxe_engine> $<TARGET_OBJECTS:qvxe_formats>
              $<TARGET_OBJECTS:qvxe_cards> $<TARGET_OBJECTS:qvxe_core>)
  # Forms (.ui) beside their dialog's source.
  set_target_properties(qvxgui PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
  if(QVX_TEST_OBJECTS_FROM)
    # The plain tree this one takes its test objects from has run moc and
    # uic over these same sources: this tree compiles what they made
    # instead of making it again (their files include our headers by paths
    # relative to themselves, so they compile from here as from there).
    set(qvx_plain_autogen ${QVX_TEST_OBJECTS_FROM}/qvxgui_autogen)
    if(NOT EXISTS ${qvx_plain_autogen}/mocs_compilation.cpp)
      message(FATAL_ERROR "qvxgui: no moc output in ${qvx_plain_autogen} (build that tree first)")
    endif()
    set_target_properties(qvxgui PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    target_sources(qvxgui PRIVATE ${qvx_plain_autogen}/mocs_compilation.cpp)
    target_include_directories(qvxgui PRIVATE ${qvx_plain_autogen}/include)
  endif()
  # Our headers are named by their path from the source root
  # ("dialogs/trigger/qvx_dlgtrigsettings.h"); the engine's public headers
  # by their own names.
  target_include_directories(qvxgui PUBLIC ${CMAKE_SOURCE_DIR} ${QVXE_DIR})
  # The library's calls of its own functions bind inside it at link time:
  # otherwise each is a lazily resolved PLT entry and each virtual-table slot
  # a symbol relocation, looked up through every loaded library at start (a
  # quarter of the dynamic linker's work of a start, and PLT hops in every
  # call). Data stays interposable, so one-definition objects (static
  # members, the statics of inline functions) stay one object with the
  # programs. The engine's flat interface stays interposable as well: the
  # interface tests define those functions themselves and the library's
  # callers must reach them. lld's --export-dynamic-symbol keeps a matched
  # symbol preemptible under -Bsymbolic-functions (GNU ld is left as it was).
  if(QVX_HAVE_LLD)
    target_link_options(qvxgui PRIVATE -Wl,-Bsymbolic-functions)
    foreach(prefix QVXEng QVXFile QVXHW QVXSet QVXDrv)
      target_link_options(qvxgui PRIVATE "-Wl,--export-dynamic-symbol=${prefix}_*")
    endforeach()
  endif()
  target_link_libraries(qvxgui PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::PrintSupport Qt5::Network ZLIB::ZLIB PkgConfig::FFTW3 Threads::Threads ${CMAKE_DL_LIBS} rt m)
  target_compile_definitions(qvxgui PUBLIC QT_NO_KEYWORDS QT_STRICT_ITERATORS
                                           QVX_VERSION_TEXT="${PROJECT_VERSION}")
  # Parsing Qt's headers was most of the compile time of a typical unit of
  # the library and of each GUI test: they come precompiled, once per
  # target (the tests share one, below). Only headers of Qt and the standard
  # library, which change with the toolchain alone: a project header here
  # would rebuild every unit whenever it changed. The list holds what the
  # library's units include most often; a header not in it costs just its
  # own parse, and a larger list costs every unit more to load.
  set(QVX_GUI_PCH_HEADERS
      <QAction> <QActionGroup> <QApplication> <QBoxLayout> <QButtonGroup> <QByteArray> <QCheckBox>
      <QClipboard> <QCloseEvent> <QColor> <QColorDialog> <QComboBox> <QContextMenuEvent>
      <QCoreApplication> <QDataStream> <QDateTime> <QDebug> <QDialog> <QDialogButtonBox> <QDir>
      <QDoubleSpinBox> <QDragEnterEvent> <QDropEvent> <QElapsedTimer> <QEvent> <QFile> <QFileDialog>
      <QFileInfo> <QFont> <QFontMetrics> <QFormLayout> <QGridLayout> <QGroupBox> <QGuiApplication>
      <QHash> <QHBoxLayout> <QHeaderView> <QIcon> <QKeyEvent> <QLabel> <QLayout> <QLineEdit> <QList>
      <QListWidget> <QLocale> <QMap> <QMdiSubWindow> <QMenu> <QMessageBox> <QMetaObject> <QMetaType>
      <QMimeData> <QMouseEvent> <QMutex> <QMutexLocker> <QObject> <QPainter> <QPair> <QPixmap>
      <QPoint> <QPointer> <QPointF> <QProgressBar> <QPushButton> <QRadioButton> <QRect>
      <QRegularExpression> <QResizeEvent> <QScreen> <QScrollArea> <QScrollBar> <QSet> <QSettings>
      <QSignalBlocker> <QSignalMapper> <QSize> <QSpinBox> <QSplitter> <QStackedWidget> <QString>
      <QStringList> <QStyle> <QStyleOption> <QTableWidget> <QTextEdit> <QThread> <QTimer>
      <QToolButton> <QUrl> <QVariant> <QVBoxLayout> <QVector> <QWheelEvent> <QWidget> <QtDebug>
      <algorithm> <atomic> <chrono> <climits> <cmath> <cstdint> <cstdio> <cstring> <exception>
      <functional> <limits> <map> <memory> <mutex> <new> <set> <string> <utility> <vector>)
  # The control-centre program of the start manager: the maker's where it
  # is installed, else the project's own stand-in (a bare name is looked
  # for beside the running program).
  set(qvx_control_center_default /usr/bin/krvmcontrol)
  if(NOT EXISTS ${qvx_control_center_default})
    set(qvx_control_center_default qvx_controlcenter)
  endif()
  set(QVX_CONTROL_CENTER ${qvx_control_center_default} CACHE STRING
      "The control-centre program the start manager runs; a bare name lies beside Quvex6")
  target_compile_definitions(qvxgui PRIVATE QVX_CONTROL_CENTER_PATH="${QVX_CONTROL_CENTER}")
  target_precompile_headers(qvxgui PRIVATE ${QVX_GUI_PCH_HEADERS})
  target_compile_options(qvxgui PRIVATE ${QVX_PCH_COMPILE_OPTIONS})
  qvx_unity(qvxgui ${QVX_UNITY_GUI_BATCH} ${CMAKE_SOURCE_DIR} ${QVX_GUI_SOURCES})
  # The undefined-behaviour checks more than double the GUI library's
  # compile under the sanitizers, more than the address sanitizer's own
  # instrumentation. The CI leaves them out of this library on a small
  # machine: the address sanitizer still checks every access of its code
  # (the lifetimes and races its thread tests are about), the engine keeps
  # every check, and a machine of 8 cores runs the whole GUI with both.
  option(QVX_SANITIZE_GUI_LIGHT "Under QVX_SANITIZE, give the GUI library the address sanitizer only" OFF)
  if(QVX_SANITIZE AND QVX_SANITIZE_GUI_LIGHT)
    target_compile_options(qvxgui PRIVATE -fno-sanitize=undefined)
  endif()

  if(EXISTS ${CMAKE_SOURCE_DIR}/main.cpp)
    add_executable(Quvex6 ${CMAKE_SOURCE_DIR}/main.cpp)
    target_link_libraries(Quvex6 PRIVATE qvxgui)
    if(TARGET krvm_linux)
      add_dependencies(Quvex6 krvm_linux)
    endif()
    # The stand-in control centre: its window in a library of its own, which
    # its tests link as well.
    add_library(qvx_controlcenter_window STATIC
                ${CMAKE_SOURCE_DIR}/tools/controlcenter/qvx_controlcenterwindow.cpp
                ${CMAKE_SOURCE_DIR}/tools/controlcenter/qvx_controlcenterwindow.h)
    set_target_properties(qvx_controlcenter_window PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(qvx_controlcenter_window PUBLIC qvxgui)
    add_executable(qvx_controlcenter ${CMAKE_SOURCE_DIR}/tools/controlcenter/main.cpp)
    target_link_libraries(qvx_controlcenter PRIVATE qvx_controlcenter_window)
    add_dependencies(Quvex6 qvx_controlcenter)
    # The plug-in scan tests each plug-in in a child run of the program
    # itself: every test that loads the test plug-ins needs it built.
    if(TARGET qvx_test_plugins)
      add_dependencies(qvx_test_plugins Quvex6)
    endif()
  endif()
endif()

# --- GUI tests: one QtTest program per tests/<gui folder>/<name>_test.cpp ---
if(TARGET qvxgui)
  # Every picture the sources name is in a resource file: a missing one only
  # leaves its entry without an icon.
  add_test(NAME resources.references
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/check_resources.py ${CMAKE_SOURCE_DIR})
  set_tests_properties(resources.references PROPERTIES LABELS "gui;resources")
  file(GLOB QVX_GUI_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/guisupport/*.cpp
                                                   ${CMAKE_SOURCE_DIR}/tests/guisupport/*.h)
  # The GUI tests' precompiled header: the library's and QtTest (all of
  # QtCore), built once with the tests' own flags and definitions, which
  # differ from the library's, in a target of its own that every test
  # program reuses. GCC takes a precompiled header only from a compile with
  # the same position-independence setting: Qt's -fPIC is the last word in
  # the test programs' lines as in this library's.
  add_library(qvxgui_test_pch OBJECT ${QVX_PCH_ANCHOR})
  target_compile_options(qvxgui_test_pch PRIVATE ${QVX_TEST_COMPILE_OPTIONS} ${QVX_PCH_COMPILE_OPTIONS})
  target_link_libraries(qvxgui_test_pch PRIVATE qvxgui Qt5::Test)
  target_precompile_headers(qvxgui_test_pch PRIVATE <QtTest> ${QVX_GUI_PCH_HEADERS})
  if(QVX_TEST_OBJECTS_FROM)
    # That tree's objects of these (cmake/QvxTests.cmake).
    add_library(qvxgui_test_support INTERFACE)
    target_link_libraries(qvxgui_test_support INTERFACE ${QVX_TEST_OBJECTS_FROM}/libqvxgui_test_support.a
                                                        qvxgui Qt5::Test $<TARGET_FILE:qvx_testpaths> ${CMAKE_DL_LIBS})
  elseif(QVX_GUI_TEST_SUPPORT)
    add_library(qvxgui_test_support STATIC ${QVX_GUI_TEST_SUPPORT})
    target_precompile_headers(qvxgui_test_support REUSE_FROM qvxgui_test_pch)
    set_target_properties(qvxgui_test_support PROPERTIES AUTOMOC ON)
    target_compile_options(qvxgui_test_support PRIVATE ${QVX_TEST_COMPILE_OPTIONS} ${QVX_PCH_COMPILE_OPTIONS})
    # The modal watchdog looks QDialog::exec up with dlsym.
    target_link_libraries(qvxgui_test_support PUBLIC qvxgui Qt5::Test qvx_testpaths ${CMAKE_DL_LIBS})
  endif()
  # Pixel-measuring tests must not depend on which fonts a machine has.
  set(QVX_TEST_FONTS ${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf)
  # Under the thread sanitizer, Qt's own code is not instrumented: its
  # locks, semaphores and blocking queued calls order accesses where the
  # sanitizer cannot see it, so memory touched only inside Qt is not looked
  # at (settings/qvx_tsanannotate.h shows such orders to the sanitizer where
  # our own code meets them); a report whose top frame is inside a Qt
  # library is classified by that library's name in tools/tsan.supp. Under
  # the address sanitizer, Qt's platform plugins keep a few objects to the
  # end of the process; tools/lsan.supp names the plugin
  # libraries. Allocation stacks use the fast unwinder: the full one made
  # every allocation inside Qt about six times dearer, which set the length
  # of the CI's sanitizer stage, and the suite reports no leak without it.
  set(QVX_SAN_TEST_ENV)
  set(QVX_SAN_XVFB_ENV)
  # QtTest ends a test function after 300 s. Under a sanitizer a long road
  # (a loop of many runs) takes several times its plain time on a loaded
  # machine; ctest's own time-out still ends a test that hangs.
  if(QVX_TSAN OR QVX_SANITIZE)
    list(APPEND QVX_SAN_TEST_ENV "QTEST_FUNCTION_TIMEOUT=1500000")
  endif()
  if(QVX_TSAN)
    list(APPEND QVX_SAN_TEST_ENV
         "TSAN_OPTIONS=second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp print_suppressions=0")
    set(QVX_SAN_XVFB_ENV ${QVX_SAN_TEST_ENV})
  elseif(QVX_SANITIZE)
    set(QVX_LSAN_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")
    list(APPEND QVX_SAN_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1" ${QVX_LSAN_ENV})
    # On an X server the OpenGL driver Qt's GLX plugin loads keeps a buffer
    # to the end and is unloaded before the leak check; the driver has no
    # frame pointers, so only the full unwinder reaches the plugin's frame
    # that tools/lsan.supp names. The X server runs are few: they pay for it.
    list(APPEND QVX_SAN_XVFB_ENV "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
                                 ${QVX_LSAN_ENV})
  endif()
  # Every GUI test program: what the sanitizer stage of the CI builds
  # beside the engine's (.ci/run).
  add_custom_target(qvx_gui_tests)
  # Those of them labelled "threads": what that stage builds on a machine
  # with few cores, where the whole GUI under the sanitizer does not fit.
  add_custom_target(qvx_gui_thread_tests)
  # One program per test folder (tests/guisupport/qvxtestprogram.h): the
  # folder's test files, "<folder>_tests" with "/" written "_", and in
  # build/bin a link named after each file that runs that file's test.
  # CTest runs each file's test under the name it always had,
  # "<folder>.<file>", and `--target <file>` builds its program. A file
  # that defines functions with external linkage keeps a program of its own.
  # QVX_GUI_TESTS=threads keeps only the tests labelled "threads" (the CI's
  # sanitizer stage on a small machine).
  set(QVX_GUI_TESTS all CACHE STRING "The GUI tests to build: all, or the label of those to keep")
  set(QVX_GUI_TEST_DIRS)
  foreach(folder ${QVX_GUI_FOLDERS} app)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
    foreach(src ${tests})
      get_filename_component(dir ${src} DIRECTORY)
      file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR}/tests ${dir})
      # The label is the test's folder below tests/, "/" written "_".
      string(REPLACE "/" "_" label ${reldir})
      # A test names further labels itself in a line "// ctest-labels: a;b"
      # (e.g. threads: worth running under tools/sanitize.sh tsan -L threads).
      file(STRINGS ${src} extra_labels REGEX "^// ctest-labels: " LIMIT_COUNT 1)
      string(REGEX REPLACE "^// ctest-labels: *" "" extra_labels "${extra_labels}")
      if(NOT QVX_GUI_TESTS STREQUAL "all" AND NOT QVX_GUI_TESTS IN_LIST extra_labels)
        continue()
      endif()
      get_filename_component(name ${src} NAME_WE)
      set(QVX_TEST_LABELS_${name} "${extra_labels}")
      if(NOT label IN_LIST QVX_GUI_TEST_DIRS)
        list(APPEND QVX_GUI_TEST_DIRS ${label})
        set(QVX_GUI_TESTS_IN_${label})
      endif()
      list(APPEND QVX_GUI_TESTS_IN_${label} ${src})
    endforeach()
  endforeach()
  function(qvx_add_gui_test_program prog)
    if(QVX_TEST_OBJECTS_FROM)
      qvx_test_objects(objects ${prog})
      add_executable(${prog} ${objects})
    else()
      add_executable(${prog} ${ARGN})
      set_target_properties(${prog} PROPERTIES AUTOMOC ON)
      target_compile_options(${prog} PRIVATE ${QVX_TEST_COMPILE_OPTIONS} ${QVX_PCH_COMPILE_OPTIONS})
      target_precompile_headers(${prog} REUSE_FROM qvxgui_test_pch)
      # A test's own moc output is included by its source; the unit moc
      # leaves beside it is then empty and needs no header loaded.
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${prog}_autogen/mocs_compilation.cpp
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      # Every test unit is compiled through a generated one that includes
      # tests/guisupport/qvxtestprogram.h first.
      qvx_unity(${prog} ${QVX_UNITY_TEST_BATCH} ${CMAKE_SOURCE_DIR} ${ARGN}
                WRAP tests/guisupport/qvxtestprogram.h)
    endif()
    add_dependencies(qvx_gui_tests ${prog})
    target_link_libraries(${prog} PRIVATE qvxgui Qt5::Test qvxgui_test_support qvx_testpaths)
    if(TARGET krvm_linux)
      add_dependencies(${prog} krvm_linux)
    endif()
    if(TARGET qvx_test_plugins)
      add_dependencies(${prog} qvx_test_plugins)
    endif()
  endfunction()
  set(all_srcs)
  foreach(label ${QVX_GUI_TEST_DIRS})
    list(APPEND all_srcs ${QVX_GUI_TESTS_IN_${label}})
  endforeach()
  qvx_own_programs(all_own ${all_srcs})
  foreach(label ${QVX_GUI_TEST_DIRS})
    set(srcs ${QVX_GUI_TESTS_IN_${label}})
    set(own ${srcs})
    if(all_own)
      list(REMOVE_ITEM srcs ${all_own})
    endif()
    if(srcs)
      list(REMOVE_ITEM own ${srcs})
    endif()
    set(prog ${label}_tests)
    if(srcs)
      qvx_add_gui_test_program(${prog} ${srcs})
    endif()
    foreach(src ${srcs} ${own})
      get_filename_component(name ${src} NAME_WE)
      if(src IN_LIST own)
        qvx_add_gui_test_program(${name} ${src})
        set(QVX_TEST_PROGRAM_${name} ${name})
        set(command ${name})
      else()
        set(QVX_TEST_PROGRAM_${name} ${prog})
        set(command ${prog} ${name})
        # build/bin/<name> runs it as its own program did, and
        # `--target <name>` builds it.
        add_custom_command(TARGET ${prog} POST_BUILD
                           COMMAND ${CMAKE_COMMAND} -E create_symlink ${prog} ${CMAKE_BINARY_DIR}/bin/${name})
        add_custom_target(${name})
        add_dependencies(${name} ${prog})
      endif()
      if("threads" IN_LIST QVX_TEST_LABELS_${name})
        add_dependencies(qvx_gui_thread_tests ${QVX_TEST_PROGRAM_${name}})
      endif()
      add_test(NAME ${label}.${name} COMMAND ${command} WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
      set(labels "gui;${label}")
      if(QVX_TEST_LABELS_${name})
        string(APPEND labels ";${QVX_TEST_LABELS_${name}}")
      endif()
      set(environment "QT_QPA_PLATFORM=offscreen" "FONTCONFIG_FILE=${QVX_TEST_FONTS}" ${QVX_TEST_DRIVER_ENV})
      list(APPEND environment ${QVX_SAN_TEST_ENV})
      # A program run once more on an X server (below) shares its scratch
      # folder with this run: the lock keeps the two apart.
      set_tests_properties(${label}.${name} PROPERTIES LABELS "${labels}"
                           ENVIRONMENT "${environment}" RESOURCE_LOCK ${name})
    endforeach()
  endforeach()

  # The slowest tests, with the seconds each takes on a 2-core machine
  # under the sanitizers: ctest starts the costliest first, and the GUI
  # tests before the engine's short cases, so that on a fresh clone, which
  # has no timings of its own yet, no long test ends a run alone while the
  # other cores wait.
  set(QVX_TEST_COSTS calculation.qvxjobcalcfir_test=105 project.qvxprojectsave_test=81
      app.qvxloopcycles_test=80 project.qvxprojectjobs_test=57 project_dialogs.qvxdlgprocessjobexport_test=55
      calculation_jobs.qvxjobpluginrun_test=46 calculation.qvxjobthread_test=35
      calculation.qvxjobfunctiongenerator_test=33 calculation.qvxaveragesignal_test=32
      app.qvxdisplaypanels_test=31 calculation.qvxsignaljobs_test=30 calculation.qvxjobconvertsignal_test=28
      app.qvxdisplaytypes_test=28 calculation.qvxfftcalc_test=26 app.qvxexportdialogroad_test=26
      project_dialogs.qvxdlgprocessjob_test=25 project.qvxprojectfiles_test=24
      app.qvxcardservice_test=23 calculation.qvxcalcjobrun_test=23)
  foreach(label ${QVX_GUI_TEST_DIRS})
    foreach(src ${QVX_GUI_TESTS_IN_${label}})
      get_filename_component(name ${src} NAME_WE)
      set_tests_properties(${label}.${name} PROPERTIES COST 2)
    endforeach()
  endforeach()
  foreach(entry ${QVX_TEST_COSTS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 test)
    list(GET pair 1 cost)
    if(TEST ${test})
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()

  # A test program run once more on a real X server (a private Xvfb of its
  # own, tools/xvfb_test.sh), so the picture shows what a desktop shows, with
  # an argument naming what it draws: the pictures stay in the build tree for
  # review.
  find_program(QVX_XVFB Xvfb)
  set(QVX_XVFB_RUN)
  if(QVX_XVFB)
    set(QVX_XVFB_RUN ${CMAKE_SOURCE_DIR}/tools/xvfb_test.sh)
  endif()
  function(qvx_add_xvfb_test name target label)
    if(QVX_TEST_PROGRAM_${target} AND QVX_XVFB_RUN)
      set(prog ${QVX_TEST_PROGRAM_${target}})
      set(command $<TARGET_FILE:${prog}>)
      if(NOT prog STREQUAL target)
        list(APPEND command ${target})
      endif()
      add_test(NAME ${name}
               COMMAND ${QVX_XVFB_RUN} ${command} ${ARGN}
               WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
      set_tests_properties(${name} PROPERTIES LABELS "gui;${label};xvfb"
                           ENVIRONMENT "QT_QPA_PLATFORM=xcb;FONTCONFIG_FILE=${QVX_TEST_FONTS};${QVX_TEST_DRIVER_ENV};${QVX_SAN_XVFB_ENV}")
      # The screenshot modes each draw into files of their own name; every
      # other second run shares the offscreen run's scratch folder.
      if(NOT target STREQUAL "qvxscreenshot_test")
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${target})
      endif()
    endif()
  endfunction()
  # The main window as a desktop shows it.
  qvx_add_xvfb_test(app.qvxscreenshot_test.xvfb qvxscreenshot_test app)
  # acquisition: one Singleshot run drawn in the analog display;
  # aichannel: the analog input setup dialog for one and for several demo
  # channels; trigdialog: the channel trigger dialog over the window;
  # trigpage: the "Trigger" dock on its "Channels" tab; trigpattern: the same
  # dock on the demo digital card's "Pattern" tab; clock: the "Clock"
  # dock floating beside the window at 10 MHz; clocktable: the same dock on
  # two demo cards with its slave table; inputmode: the "Input Mode"
  # dock in FIFO Multi; memrules: the same dock in Standard Single after a
  # memory change with the pretrigger locked; percard: the same dock with two
  # demo digitizers and "Individual setting" on; channelinfo: the channel
  # information and a checked channel list after one run; dicalcchannel: the
  # digital input and imported channel setup dialogs; outchannel: the analog
  # and digital output setup dialogs on a generator and a digital I/O card;
  # contextmenu: the same run, then the display's context menu opened by a right click; comments:
  # the same run with a channel comment, a display comment and a bookmark;
  # channelpanel: the same run with a label selected, one locked, one marked;
  # preview: the same run zoomed, with the "Preview" dock's strip and marker;
  # newmenu: "&New" open with the calculation groups; outputmode: the
  # "Output Mode" dock on the demo generator in FIFO Single; outputtree: the
  # "Output Channels" dock with a signal dropped on output 0; outputmenu: the
  # same dock's menu of analog output 0 open with its amplitudes; pulsegen: the
  # "Pulse Generator" dock of a demo digitizer with pulse generators; channeltree: the
  # "Input Channels" dock on two cards and one imported file, every column on;
  # channelvalid: the same dock after one Singleshot on the two cards;
  # cardcommands: "Set Device Name" and the LED box over the digitizer's row;
  # treemenu: the right-click menu of the dock's analog input 0 with its ranges;
  # treedrag: inputs 0 and 1 dropped from the dock onto the display, after a Singleshot;
  # busdialog: the bus dialog for lines 0-3 of the digital card, then the dock's new "Bus" row;
  # pluginmenu: "&New" open with the test plug-in's group; barchart: the
  # "Channel Input Preview" dock with the live bars; digitaldisplay: the demo
  # digital card's lines and a hex bus after one run; preview: the whole
  # acquisition in the preview dock; fftdialog: the FFT dialog from "&New"
  # after one Singleshot; digitalwindow: the real digital display on the
  # digital card after one run, with an edge jump; fftdisplay: the FFT's
  # spectra in the real FFT display on a log axis with harmonic cursors;
  # filesettings: the storage dialog on "Location" over the window with the
  # file select tool bar; exportdialog: the ASCII export dialog over the
  # window after one run, in "User defined".
  # projectzip: the zip and unzip dialogs of a demo project.
  # firdialog: the FIR dialog from "&New" with its frequency response.
  # formulaeditor: the function generator from "&New" with a coloured formula
  # and the partner of the bracket at the cursor marked.
  # integrationdialog: the integration dialog from "&New" after one Singleshot,
  # then the single integration, decimation and moving average dialogs timed.
  # print: File → "Print" over the window, previewing one run.
  # report: a three-page report of one run, its progress dialog and the box of an
  # unknown variable over the window, and page 1 as poppler draws it.
  # welcome: the welcome dialog of the start-up with two recent projects,
  # one locked, and a template.
  # file select tool bar; projectsettings: the project settings dialog on its
  # project properties designer in edit mode; projectdocks: the project
  # navigator with a hovered entry and the information page, floating.
  # cardmonitor: the "Card Monitor" dock monitoring the demo digitizer.
  # timestamps: the "Timestamps" dock after a Multi run with timestamps.
  # calcmenu: the menu of a calculation value row open over the "Info" dock;
  # then "Keep in loop" off and on again over Singleshots, and "Delete".
  # timestampoutput: debug mode, the "Timestamp" and "Output" docks during a Loop.
  # easygenerator: the easy generator's page of output 1, then the running
  # generator beside the window on the demo generator.
  # calibration: Hardware → "Calibration" on the demo digitizer after its
  # calibration ran to the end.
  # advancedcontrol: the "Advanced Control" dock in debug mode with a loaded
  # register list run once.
  # reporteditor: File → "Edit Report Template" on a template with the run.
  # reportcheck: the same with two overlapping texts and one past the
  # margin, framed red and listed in red under "Check results".
  # startmanager: the start manager at start-up on the three demo cards;
  # nocard: its "No Card Found" page without a driver library.
  # macrotoolbox: the report placeholder toolbox on its "Channel Settings" tab.
  # itemeditor: a double-click on the report editor's header text: its
  # properties with the placeholder toolbox beside them.
  # defaulttemplate: File → "Generate Report Template" with two displays.
  # displaycolors: the display colours dialog over the analog display of the run.
  # programdialogs: the internal settings, program information and tool-bar setup dialogs in turn.
  # jumpdock: the "Jump to location" dock beside the digital display after
  # three jumps to the next rising edge of line 0.
  # usersettings: a user settings file on the command line (tabs at the
  # bottom, two control buttons and the preview dock hidden).
  # layoutrestore: docks rearranged, the window closed with "UserFileSave" 1
  # and started again: the restored window.
  # remoterequest: the question of a controlled instance asked to be controlled
  # (loopback network objects only); remotesettings: the remote settings dialog
  # listing one loopback session; remotecontrol: the remote control window in
  # controller mode after a logged answer.
  # shortcuts: Settings → "Shortcuts ..." with the default bindings and the "Display" group open.
  # usersettingsdialog: Settings → "User settings..." on its "Display Settings" tab.
  # automation: the automation window with the lines of a running script;
  # sequence: the window's own automation window after "Start Sequence".
  foreach(mode acquisition channelpanel preview digitaldisplay aichannel trigdialog trigpage clock inputmode memrules percard channelinfo dicalcchannel contextmenu comments clocktable newmenu outchannel outputmode trigpattern pulsegen channeltree channelvalid pluginmenu barchart fftdialog cardcommands digitalwindow treemenu treedrag fftdisplay busdialog histogramdisplay singlevalue infodock calcvalues xydisplay cursors spreaddisplay project setup filesettings projectzip firdialog outputtree print welcome exportdialog projectsettings projectdocks outputmenu easygenerator report calibration advancedcontrol reporteditor jumpdock cardmonitor integrationdialog convertdialog syncdialog commentsetup harmonics timestamps macrotoolbox timestampoutput itemeditor usersettings layoutrestore remoterequest remotesettings remotecontrol shortcuts usersettingsdialog defaulttemplate importsetup displaycolors automation formulaeditor reportcheck programdialogs calcmenu startmanager nocard sequence)
    qvx_add_xvfb_test(app.qvxscreenshot_test.${mode} qvxscreenshot_test app ${mode})
  endforeach()
  # The channel tree's open and copy commands as the desktop sees them: a
  # stub opener on PATH and the X clipboard.
  qvx_add_xvfb_test(app.qvxchanneltreecommands_test.desktop qvxchanneltreecommands_test app desktop)
  # Real drags of channel labels need a desktop's drag and drop.
  qvx_add_xvfb_test(displays.qvxchannellabel_test.xvfb qvxchannellabel_test displays)
  qvx_add_xvfb_test(app.qvxchannelpanel_test.xvfb qvxchannelpanel_test app)
  # The first window on a desktop screen, which is larger than the least
  # size of the window's docks.
  qvx_add_xvfb_test(app.qvxmaindialogstate_test.xvfb qvxmaindialogstate_test app firstWindowFitsScreen)
  # Stored geometry fitted to a desktop's screen, and a maximised window
  # that keeps its size where no window manager maximises it again.
  qvx_add_xvfb_test(app.qvxwindowgeometry_test.xvfb qvxwindowgeometry_test app)
  # on a screen 1000 pixels high, lower than the digital card's docks stacked
  if(TEST app.qvxwindowgeometry_test.xvfb)
    set_property(TEST app.qvxwindowgeometry_test.xvfb APPEND PROPERTY ENVIRONMENT "QVX_XVFB_SCREEN=1600x1000x24")
  endif()
  # A stored layout by every road, on a desktop screen that holds the
  # window's docks (the offscreen one does not), 1000 pixels high.
  qvx_add_xvfb_test(app.qvxstoredlayout_test.xvfb qvxstoredlayout_test app)
  if(TEST app.qvxstoredlayout_test.xvfb)
    set_property(TEST app.qvxstoredlayout_test.xvfb APPEND PROPERTY ENVIRONMENT "QVX_XVFB_SCREEN=1600x1000x24")
  endif()
  # Assigned signals dragged from output to output within the output tree.
  qvx_add_xvfb_test(dialogs.qvxdlgchannellistoutput_test.xvfb qvxdlgchannellistoutput_test dialogs dragWithinTheTree)
  # "Open target directory" of the data file chooser reaches a stub opener
  # on PATH only through a desktop's services.
  qvx_add_xvfb_test(dialogs.qvxdlgselectfile_test.desktop qvxdlgselectfile_test dialogs openTargetDirectory)
  # "Open project location" of the welcome dialog's recent list, likewise.
  qvx_add_xvfb_test(project_dialogs.qvxprojectstartexit_test.desktop qvxprojectstartexit_test project_dialogs openProjectLocation)
  # The navigator's "Open Folder..." the same way.
  qvx_add_xvfb_test(project_dialogs.qvxprojectdocks_test.desktop qvxprojectdocks_test project_dialogs openFolder)
  # The trigger pictogram sheet as a desktop draws it.
  qvx_add_xvfb_test(dialogs.qvxtrigpictogramsheet_test.xvfb qvxtrigpictogramsheet_test dialogs)
endif()

# The start manager's tests drive the stand-in control centre's window.
if(TARGET automation_tests AND TARGET qvx_controlcenter_window)
  target_link_libraries(automation_tests PRIVATE qvx_controlcenter_window)
endif()
