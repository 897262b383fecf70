// SPDX-License-Identifier: GPL-3.0-or-later
// One program per test folder: a folder's QtTest files are linked into one
// program, "<folder>_tests" in build/bin, which runs the test of one file a
// run, named by its file: "app_tests qvxmainwindow_test -v2", or through the
// link build/bin/qvxmainwindow_test the build makes beside it. CTest calls
// each test as before, under its own name. (Linking a few dozen programs
// instead of hundreds, and running moc once per folder, is most of what it
// saves the build.)
//
// A test file keeps the entry point it would write for a program of its
// own: QTEST_MAIN(...) and its kin, or an int main. This header is part of
// the GUI tests' precompiled header and turns every "main" into an entry
// registered under its file's name, and every Q_COREAPP_STARTUP_FUNCTION
// into a start-up routine of that entry alone; the program's own main
// (tests/guisupport/qvxtestprogram.cpp) runs the one named. Each test
// still runs in a process of its own, with the application name its own
// program had (its file's name); a test that starts its program again
// (QCoreApplication::applicationFilePath()) gets the same test, through
// the environment variable QVX_TEST_PROGRAM.
//
// A test file that defines a function with external linkage outside its
// classes (a fake of the engine's entry points, for instance) keeps a
// program of its own: what it defines would reach every test of its folder.
#pragma once

// Qt's own start-up macro is replaced below, after its definition.
#include <QCoreApplication>

namespace qvxtest {
struct ProgramEntry
{
    ProgramEntry(const char *pszFile, int (*pfnMain)(int, char **));
    ProgramEntry(const char *pszFile, int (*pfnMain)());
};
struct StartUpRoutine
{
    StartUpRoutine(const char *pszFile, void (*pfnRoutine)());
};
}  // namespace qvxtest

// "int main(ARGS) { ... }" becomes "int typedef R; static R f(ARGS);
// <entry for this file naming f>; R f(ARGS) { ... }": a function of the
// file's own, whatever form its parameter list has.
#define main(...) QVX_TEST_ENTRY(__COUNTER__, __VA_ARGS__)
#define QVX_TEST_ENTRY(n, ...) QVX_TEST_ENTRY_AT(n, __VA_ARGS__)
#define QVX_TEST_ENTRY_AT(n, ...)                                                        \
    typedef qvxTestResult##n;                                                            \
    static qvxTestResult##n qvxTestMain##n(__VA_ARGS__);                                 \
    static const ::qvxtest::ProgramEntry qvxTestEntry##n(__FILE__, &qvxTestMain##n);    \
    qvxTestResult##n qvxTestMain##n(__VA_ARGS__)

#undef Q_COREAPP_STARTUP_FUNCTION
#define Q_COREAPP_STARTUP_FUNCTION(AFUNC) QVX_TEST_STARTUP(__COUNTER__, AFUNC)
#define QVX_TEST_STARTUP(n, AFUNC) QVX_TEST_STARTUP_AT(n, AFUNC)
#define QVX_TEST_STARTUP_AT(n, AFUNC) \
    static const ::qvxtest::StartUpRoutine qvxTestStartUp##n(__FILE__, AFUNC);
