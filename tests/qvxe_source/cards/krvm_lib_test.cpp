// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's binding of the driver library: loading by the bare name,
// binding, user counting, the no-driver path and the call-throughs.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "qvxe_errortext.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_log.h"
#include "qvx_testpaths.h"

namespace {

class KrvmLib : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string sName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_sLog = std::string(QVX_TEST_TMPDIR) + "/krvm_lib_" + sName + ".log";
        std::remove(m_sLog.c_str());
        vResetLogForTest();
        vSetLogPath(m_sLog.c_str());
        plGetDebugLevelStorage()->store(0);
        unsetenv("QVX_KRVM_LIBRARY");
        // The library reads its demo cards from HOME: an empty scratch home gives the default set.
        std::string sHome = std::string(QVX_TEST_TMPDIR) + "/krvm_lib_home";
        ::mkdir(sHome.c_str(), 0700);
        setenv("HOME", sHome.c_str(), 1);
        while (krvm_bLibraryLoaded())
            krvm_vCloseLibrary();
    }

    void TearDown() override
    {
        unsetenv("QVX_KRVM_LIBRARY");
        while (krvm_bLibraryLoaded())
            krvm_vCloseLibrary();
        vSetLogPath(nullptr);
        plGetDebugLevelStorage()->store(4);
    }

    std::string sLog() const
    {
        std::ifstream oIn(m_sLog);
        std::stringstream o;
        o << oIn.rdbuf();
        return o.str();
    }

    bool bLogged(const std::string& s) const { return sLog().find(s) != std::string::npos; }

    std::string m_sLog;
};

// Without the library every call-through answers 0 (a null handle), leaves
// its out arguments alone and logs its own "not available" line.
TEST_F(KrvmLib, UnboundCallThroughsAnswerAnErrorAndLog)
{
    ASSERT_FALSE(krvm_bLibraryLoaded());
    int32_t l = 77;
    int64_t ll = 78;
    double d = 79.5;
    uint32_t dwReg = 80;
    void* pv = &l;
    uint64_t qw = 81;
    EXPECT_EQ(krvm_hOpen("/dev/krvm0"), nullptr);
    krvm_vClose(nullptr);
    EXPECT_EQ(krvm_dwSetParam_i32(nullptr, KRV_TIMEOUT, 1), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwSetParam_i64(nullptr, KRV_TIMEOUT, 1), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwSetParam_d64(nullptr, KRV_TIMEOUT, 1), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetParam_i32(nullptr, KRV_GETDRVVERSION, &l), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetParam_i64(nullptr, KRV_GETDRVVERSION, &ll), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetParam_d64(nullptr, KRV_GETDRVVERSION, &d), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetParam_ptr(nullptr, KRV_GETDRVVERSION, &l, 4), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwDefTransfer_i64(nullptr, KRVM_BUF_DATA, 1, 0, &l, 0, 4), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwInvalidateBuf(nullptr, KRVM_BUF_DATA), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetErrorInfo(nullptr, &dwReg, &l, nullptr), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwGetContBuf_i64(nullptr, KRVM_BUF_DATA, &pv, &qw), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwCalibration(nullptr, KRVM_CALIB_ACCESS, 1, nullptr, nullptr, nullptr), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwReadConfig(nullptr, 0, 0, nullptr, 0), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(krvm_dwWriteConfig(nullptr, 0, 0, nullptr, 0), QVXE_ERR_HW_NOT_IMPLEMENTED);
    EXPECT_EQ(l, 77);
    EXPECT_EQ(ll, 78);
    EXPECT_EQ(d, 79.5);
    EXPECT_EQ(dwReg, 80u);
    EXPECT_EQ(pv, &l);
    EXPECT_EQ(qw, 81u);
    for (const char* psz : {"krvm_hOpen - not available\n", "krvm_vClose - not available\n",
                            "krvm_dwSetParam_i32 - not available\n", "krvm_dwSetParam_i64 - not available\n",
                            "krvm_dwSetParam_d64 - not available\n", "krvm_dwGetParam_i32 - not available\n",
                            "krvm_dwGetParam_i64 - not available\n", "krvm_dwGetParam_d64 - not available\n",
                            "krvm_dwGetParam_ptr - not available\n", "krvm_dwDefTransfer_i64 - not available\n",
                            "krvm_dwGetErrorInfo - not available\n", "krvm_dwGetContBuf_i64 - not available\n",
                            "krvm_dwCalibration - not available", "krvm_dwReadConfig - not available",
                            "g_pfnKrvmWriteConfig - not available", "krvm_dwInvalidateBuf - not available"})
        EXPECT_TRUE(bLogged(psz)) << psz;
}

TEST_F(KrvmLib, DebugLevelFourLogsNothing)
{
    plGetDebugLevelStorage()->store(4);
    setenv("QVX_KRVM_LIBRARY", "none", 1);
    EXPECT_EQ(krvm_wInitLibrary(), 1);
    EXPECT_EQ(krvm_hOpen("/dev/krvm0"), nullptr);
    EXPECT_EQ(sLog(), "");
}

// The knob makes the library look absent; a relative path is refused too,
// since it would be found through the working directory.
TEST_F(KrvmLib, KnobMakesTheLibraryAbsent)
{
    for (const char* psz : {"none", "", "libkrvm_linux.so", "./libkrvm_linux.so"}) {
        SCOPED_TRACE(psz);
        setenv("QVX_KRVM_LIBRARY", psz, 1);
        EXPECT_EQ(krvm_wInitLibrary(), 1);
        EXPECT_FALSE(krvm_bLibraryLoaded());
    }
    EXPECT_TRUE(bLogged("krvm_wInitLibrary\n"));
    EXPECT_TRUE(bLogged("krvm_wInitLibrary - Failed to load libkrvm_linux.so\n"));
    // Closing what is not loaded does nothing.
    krvm_vCloseLibrary();
    EXPECT_FALSE(krvm_bLibraryLoaded());
}

// A library without the required functions is closed again, and no pointer
// into it survives: the call-throughs still answer "not available".
TEST_F(KrvmLib, LibraryWithoutTheFunctionsIsRefused)
{
    Dl_info oInfo{};
    double (*pfnCos)(double) = &std::cos;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(pfnCos), &oInfo), 0);
    ASSERT_NE(oInfo.dli_fname, nullptr);
    ASSERT_EQ(oInfo.dli_fname[0], '/') << oInfo.dli_fname;
    setenv("QVX_KRVM_LIBRARY", oInfo.dli_fname, 1);  // the maths library
    EXPECT_EQ(krvm_wInitLibrary(), 1);
    EXPECT_FALSE(krvm_bLibraryLoaded());
    EXPECT_TRUE(bLogged("krvm_wInitLibrary - Failed to load functions from libkrvm_linux.so\n"));
    EXPECT_EQ(krvm_hOpen("/dev/krvm0"), nullptr);
    EXPECT_TRUE(bLogged("krvm_hOpen - not available\n"));
}

// The real (simulated) library, found next to the program by its bare name:
// bound, counted per user, and reached through the call-throughs.
TEST_F(KrvmLib, LoadsByBareNameCountsUsersAndCallsThrough)
{
    ASSERT_EQ(krvm_wInitLibrary(), 0) << sLog();
    ASSERT_TRUE(krvm_bLibraryLoaded());

    int32_t lVersion = 0;
    EXPECT_EQ(krvm_dwGetParam_i32(nullptr, KRV_GETDRVVERSION, &lVersion), 0u);
    EXPECT_GE(static_cast<uint32_t>(lVersion) & 0xFFFF, KRVM_MIN_DRIVER_BUILD);
    krvm_drv_handle h = krvm_hOpen("/dev/krvm0");
    ASSERT_NE(h, nullptr);
    int64_t llType = 0;
    EXPECT_EQ(krvm_dwGetParam_i64(h, KRV_PCITYP, &llType), 0u);
    EXPECT_EQ(llType, 0x074440);
    EXPECT_EQ(krvm_dwSetParam_i32(h, KRV_CHENABLE, 0x7), KRVERR_VALUE);
    uint32_t dwReg = 0;
    int32_t lValue = 0;
    char szText[KRVM_ERRORTEXT_LEN] = {};
    EXPECT_EQ(krvm_dwGetErrorInfo(h, &dwReg, &lValue, szText), KRVERR_VALUE);
    EXPECT_EQ(dwReg, KRV_CHENABLE);
    EXPECT_EQ(lValue, 7);
    EXPECT_NE(std::string(szText).find("value not allowed"), std::string::npos) << szText;
    krvm_dwGetErrorInfo(h, nullptr, nullptr, nullptr);
    EXPECT_EQ(krvm_dwGetErrorInfo(h, nullptr, nullptr, szText), 0u);
    krvm_vClose(h);

    // A second user gets 1 but is counted: the library stays loaded until
    // the last user closes it.
    EXPECT_EQ(krvm_wInitLibrary(), 1);
    EXPECT_TRUE(bLogged("krvm_wInitLibrary - Double initialisation of libkrvm_linux.so\n"));
    krvm_vCloseLibrary();
    EXPECT_TRUE(krvm_bLibraryLoaded());
    krvm_vCloseLibrary();
    EXPECT_FALSE(krvm_bLibraryLoaded());
    EXPECT_TRUE(bLogged("krvm_vCloseLibrary\n"));
    EXPECT_EQ(krvm_hOpen("/dev/krvm0"), nullptr) << "unloaded: back to not available";
}

}  // namespace
