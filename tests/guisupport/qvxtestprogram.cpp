// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every GUI test program: runs the one test file's entry the
// command line (or the link it was started through) names, with a modal
// watchdog (tests/guisupport/qvxmodalwatchdog.h) in each application it
// makes.
#include "tests/guisupport/qvxtestprogram.h"
#include "tests/guisupport/qvxmodalwatchdog.h"

// This unit defines the program's real main.
#undef main

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Entry
{
    int (*pfnArgs)(int, char **) = nullptr;
    int (*pfnNone)() = nullptr;
    std::vector<void (*)()> vpfnStartUp;
};

// Filled by the entries' static initializers, so made on first use.
std::map<std::string, Entry> &roEntries()
{
    static std::map<std::string, Entry> oEntries;
    return oEntries;
}

// "tests/app/qvxmainwindow_test.cpp" -> "qvxmainwindow_test".
std::string sNameOf(const char *pszPath)
{
    const char *pszSlash = std::strrchr(pszPath, '/');
    std::string s = pszSlash ? pszSlash + 1 : pszPath;
    const size_t nDot = s.rfind('.');
    return nDot == std::string::npos ? s : s.substr(0, nDot);
}

Entry &roNewEntry(const char *pszFile)
{
    Entry &ro = roEntries()[sNameOf(pszFile)];
    if (ro.pfnArgs || ro.pfnNone) {
        std::fprintf(stderr, "%s: a second entry point for %s\n", pszFile, sNameOf(pszFile).c_str());
        std::abort();
    }
    return ro;
}

}  // namespace

qvxtest::ProgramEntry::ProgramEntry(const char *pszFile, int (*pfnMain)(int, char **))
{
    roNewEntry(pszFile).pfnArgs = pfnMain;
}

qvxtest::ProgramEntry::ProgramEntry(const char *pszFile, int (*pfnMain)())
{
    roNewEntry(pszFile).pfnNone = pfnMain;
}

qvxtest::StartUpRoutine::StartUpRoutine(const char *pszFile, void (*pfnRoutine)())
{
    roEntries()[sNameOf(pszFile)].vpfnStartUp.push_back(pfnRoutine);
}

int main(int argc, char *argv[])
{
    std::map<std::string, Entry> &roAll = roEntries();
    // The link's name, the first argument, or (in a copy the test started
    // of its own program) the test its parent ran.
    std::string sName = sNameOf(argv[0]);
    int lFirst = 1;
    if (!roAll.count(sName)) {
        const char *pszParent = std::getenv("QVX_TEST_PROGRAM");
        if (argc > 1 && roAll.count(argv[1])) {
            sName = argv[1];
            lFirst = 2;
        } else if (pszParent && roAll.count(pszParent)) {
            sName = pszParent;
        } else if (roAll.size() == 1) {
            sName = roAll.begin()->first;
        } else {
            std::fprintf(stderr, "usage: %s TEST [QtTest arguments]\nTEST is one of:\n", argv[0]);
            for (const auto &ro : roAll)
                std::fprintf(stderr, "  %s\n", ro.first.c_str());
            return 2;
        }
    }
    const Entry &roEntry = roAll.at(sName);
    if (!roEntry.pfnArgs && !roEntry.pfnNone) {
        std::fprintf(stderr, "%s: %s has start-up routines but no entry point\n", argv[0], sName.c_str());
        return 2;
    }
    setenv("QVX_TEST_PROGRAM", sName.c_str(), 1);
    // What a program of the test's own would have been called.
    QCoreApplication::setApplicationName(QString::fromStdString(sName));
    qAddPreRoutine(&QVX_ModalWatchdog::vWatchNewApplication);
    for (void (*pfn)() : roEntry.vpfnStartUp)
        qAddPreRoutine(pfn);
    std::vector<char *> vpszArgs{argv[0]};
    vpszArgs.insert(vpszArgs.end(), argv + lFirst, argv + argc);
    vpszArgs.push_back(nullptr);
    int lResult = roEntry.pfnArgs ? roEntry.pfnArgs(static_cast<int>(vpszArgs.size()) - 1, vpszArgs.data())
                                  : roEntry.pfnNone();
    // A dialog the watchdog had to close fails the program, also where the
    // test's own checks went on to pass after it.
    if (QVX_ModalWatchdog::lCaught() > 0 && lResult == 0) {
        std::fprintf(stderr, "FAIL: %d modal dialog(s) stood unanswered and were closed (named above)\n",
                     QVX_ModalWatchdog::lCaught());
        lResult = 1;
    }
    return lResult;
}
