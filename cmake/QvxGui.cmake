# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI side: one static library `qvxgui` over the engine and Qt 5.15,
# the `Quvex6` program (main.cpp + qvxgui) and the QtTest programs of the
# GUI folders. Every folder is globbed, so adding a unit needs no change here.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Test)

set(QVX_GUI_FOLDERS settings interface widgets displays calculation calculation/jobs
                    project dialogs report automation)
set(QVX_GUI_SOURCES)
foreach(folder ${QVX_GUI_FOLDERS})
  file(GLOB folder_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(APPEND QVX_GUI_SOURCES ${folder_sources})
endforeach()
# The main window lives at the top of the tree beside main.cpp.
file(GLOB top_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/qvx_*.cpp ${CMAKE_SOURCE_DIR}/qvx_*.h)
list(APPEND QVX_GUI_SOURCES ${top_sources})
file(GLOB QVX_GUI_QRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.qrc)

if(QVX_GUI_SOURCES)
  add_library(qvxgui STATIC ${QVX_GUI_SOURCES} ${QVX_GUI_QRC})
  set_target_properties(qvxgui PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(qvxgui PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(folder ${QVX_GUI_FOLDERS})
    target_include_directories(qvxgui PUBLIC ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  target_link_libraries(qvxgui PUBLIC qvxe Qt5::Core Qt5::Gui Qt5::Widgets)
  target_compile_definitions(qvxgui PUBLIC QT_NO_KEYWORDS QT_STRICT_ITERATORS
                                           QVX_VERSION_TEXT="${PROJECT_VERSION}")

  if(EXISTS ${CMAKE_SOURCE_DIR}/main.cpp)
    add_executable(Quvex6 ${CMAKE_SOURCE_DIR}/main.cpp)
    target_link_libraries(Quvex6 PRIVATE qvxgui)
    if(TARGET krvm_linux)
      add_dependencies(Quvex6 krvm_linux)
    endif()
  endif()
endif()

# --- GUI tests: one QtTest program per tests/<gui folder>/<name>_test.cpp ---
if(TARGET qvxgui)
  file(GLOB QVX_GUI_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/guisupport/*.cpp
                                                   ${CMAKE_SOURCE_DIR}/tests/guisupport/*.h)
  if(QVX_GUI_TEST_SUPPORT)
    add_library(qvxgui_test_support STATIC ${QVX_GUI_TEST_SUPPORT})
    set_target_properties(qvxgui_test_support PROPERTIES AUTOMOC ON)
    target_compile_options(qvxgui_test_support PRIVATE ${QVX_TEST_COMPILE_OPTIONS})
    target_include_directories(qvxgui_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/guisupport)
    target_link_libraries(qvxgui_test_support PUBLIC qvxgui Qt5::Test)
    target_compile_definitions(qvxgui_test_support PRIVATE
      QVX_TEST_TMPDIR="${QVX_TEST_TMPDIR}"
      QVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  foreach(folder ${QVX_GUI_FOLDERS} app)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
    string(REPLACE "/" "_" label ${folder})
    foreach(src ${tests})
      get_filename_component(name ${src} NAME_WE)
      add_executable(${name} ${src})
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_compile_options(${name} PRIVATE ${QVX_TEST_COMPILE_OPTIONS})
      target_link_libraries(${name} PRIVATE qvxgui Qt5::Test)
      if(TARGET qvxgui_test_support)
        target_link_libraries(${name} PRIVATE qvxgui_test_support)
      endif()
      if(TARGET krvm_linux)
        add_dependencies(${name} krvm_linux)
      endif()
      target_compile_definitions(${name} PRIVATE
        QVX_TEST_TMPDIR="${QVX_TEST_TMPDIR}"
        QVX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        QVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      add_test(NAME ${label}.${name} COMMAND ${name} WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
      # A test names further labels itself in a line "// ctest-labels: a;b"
      # (e.g. threads: worth running under tools/sanitize.sh tsan -L threads).
      file(STRINGS ${src} extra_labels REGEX "^// ctest-labels: " LIMIT_COUNT 1)
      string(REGEX REPLACE "^// ctest-labels: *" "" extra_labels "${extra_labels}")
      set(labels "gui;${label}")
      if(extra_labels)
        string(APPEND labels ";${extra_labels}")
      endif()
      set(environment "QT_QPA_PLATFORM=offscreen")
      # Under the thread sanitizer, Qt's own (uninstrumented) code is not
      # looked at, and a test may name the suppressions it needs in
      # <test>.tsan.supp beside its source.
      if(QVX_TSAN AND "threads" IN_LIST labels)
        get_filename_component(src_dir ${src} DIRECTORY)
        set(tsan_options "second_deadlock_stack=1 ignore_noninstrumented_modules=1")
        if(EXISTS ${src_dir}/${name}.tsan.supp)
          string(APPEND tsan_options " suppressions=${src_dir}/${name}.tsan.supp")
        endif()
        list(APPEND environment "TSAN_OPTIONS=${tsan_options}")
      endif()
      set_tests_properties(${label}.${name} PROPERTIES LABELS "${labels}"
                           ENVIRONMENT "${environment}")
    endforeach()
  endforeach()

  # The screenshot check runs a second time on a real X server when one can
  # be started, so the picture shows what a desktop shows.
  find_program(QVX_XVFB_RUN xvfb-run)
  if(TARGET qvxscreenshot_test AND QVX_XVFB_RUN)
    add_test(NAME app.qvxscreenshot_test.xvfb
             COMMAND ${QVX_XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:qvxscreenshot_test>
             WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
    set_tests_properties(app.qvxscreenshot_test.xvfb PROPERTIES LABELS "gui;app;xvfb"
                         ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    # One Singleshot run drawn in the analog display, saved for review.
    add_test(NAME app.qvxscreenshot_test.acquisition
             COMMAND ${QVX_XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:qvxscreenshot_test> acquisition
             WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
    set_tests_properties(app.qvxscreenshot_test.acquisition PROPERTIES LABELS "gui;app;xvfb"
                         ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    # "&New" open with the calculation groups, saved for review.
    add_test(NAME app.qvxscreenshot_test.newmenu
             COMMAND ${QVX_XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:qvxscreenshot_test> newmenu
             WORKING_DIRECTORY ${QVX_TEST_TMPDIR})
    set_tests_properties(app.qvxscreenshot_test.newmenu PROPERTIES LABELS "gui;app;xvfb"
                         ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
