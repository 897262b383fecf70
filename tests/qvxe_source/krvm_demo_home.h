// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch home of the tests that run the card classes against the simulated
// driver library: HOME points at a folder of the build tree named after the
// test, so no real driver setup file is read and each test chooses its own
// demo cards, and the simulator's test knobs start cleared.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "qvxe_krvm_lib.h"

namespace krvmtest {

// Makes QVX_TEST_TMPDIR/<pszPrefix><test name> (a '/' of a parameterised
// name becomes '_') with a ".krvm_drv" folder, removes a driver setup file
// an earlier run left there, points HOME at the folder and clears the
// simulator's knobs. Returns the folder.
inline std::string sMakeDemoHome(const char* pszPrefix)
{
    std::string sName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : sName)
        if (ch == '/')
            ch = '_';
    const std::string sHome = std::string(QVX_TEST_TMPDIR) + "/" + pszPrefix + sName;
    ::mkdir(sHome.c_str(), 0700);
    ::mkdir((sHome + "/.krvm_drv").c_str(), 0700);
    std::remove((sHome + "/.krvm_drv/krvm_drv.conf").c_str());
    setenv("HOME", sHome.c_str(), 1);
    for (const char* psz : {"QVX_KRVM_LIBRARY", "QVX_KRVM_SIM_OPEN_ERROR", "QVX_KRVM_SIM_PLL_UNLOCKED",
                            "QVX_KRVM_SIM_WAIT_ERROR", "QVX_KRVM_SIM_FIFO_KB"})
        unsetenv(psz);
    return sHome;
}

// Unloads the driver library however often it was loaded, so the next load
// reads the demo cards of the current HOME.
inline void vUnloadDriverLibrary()
{
    while (krvm_bLibraryLoaded())
        krvm_vCloseLibrary();
}

}  // namespace krvmtest
