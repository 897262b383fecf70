// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch home of the tests that run the card classes against the simulated
// driver library: HOME points at a folder of the build tree named after the
// test, so no real driver setup file is read and each test chooses its own
// demo cards, and the simulator's test knobs start cleared. Also the fixture
// of the tests that build card objects directly.
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krvm_demo_signal.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_settings.h"
#include "qvx_testpaths.h"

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

// The demo signal of analog channel c at sample n (krvm_sim.h, written out
// in krvm_demo_signal.h) on a card sampling at qwRate Hz with the input
// range +-lRangeMv.
inline int16_t nDemo(uint64_t n, uint32_t c, uint64_t qwRate = 1000000, int64_t lRangeMv = 1000,
                     uint32_t dwBits = 16)
{
    return static_cast<int16_t>(krvmdemo::lSample(n, c, qwRate, lRangeMv, dwBits));
}

// FNV-1a over n bytes, continuing qwHash (start 0xCBF29CE484222325): the
// hash the simulator keeps of the bytes a replay card took.
inline uint64_t qwFnv(uint64_t qwHash, const void* pv, size_t n)
{
    const uint8_t* pb = static_cast<const uint8_t*>(pv);
    for (size_t i = 0; i < n; ++i) {
        qwHash ^= pb[i];
        qwHash *= 0x100000001B3ull;
    }
    return qwHash;
}

// A request for the data block at sample position qwPos, no channel chosen
// yet.
inline ST_QVXE_BLOCKREQUEST stDataRequest(uint64_t qwPos)
{
    ST_QVXE_BLOCKREQUEST st;
    std::memset(&st, 0, sizeof(st));
    st.dwType = QVXE_REQ_DATA;
    st.dwPosH = static_cast<uint32_t>(qwPos >> 32);
    st.dwPosL = static_cast<uint32_t>(qwPos);
    return st;
}

// Fixture of the tests that build card objects of class TCard directly: a
// scratch home (folder prefix pszPrefix), the driver library loaded, and
// the test's card objects, destroyed before the library is unloaded.
template <typename TCard>
class DemoCardFixture : public ::testing::Test {
protected:
    explicit DemoCardFixture(const char* pszPrefix) : m_pszPrefix(pszPrefix) {}

    void SetUp() override
    {
        m_sHome = sMakeDemoHome(m_pszPrefix);
        vUnloadDriverLibrary();
        ASSERT_EQ(krvm_wInitLibrary(), 0u);
    }

    void TearDown() override
    {
        m_vpoCards.clear();
        unsetenv("QVX_KRVM_SIM_OPEN_ERROR");
        vUnloadDriverLibrary();
    }

    std::string sConfPath() const { return m_sHome + "/.krvm_drv/krvm_drv.conf"; }

    const char* m_pszPrefix;
    std::string m_sHome;
    QVXESettings m_oSettings;
    std::vector<std::unique_ptr<TCard>> m_vpoCards;
};

}  // namespace krvmtest
