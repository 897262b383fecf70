// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of a current (simulated demo) card into a native file whose
// writes fail behind the card (a file size limit of this process, with
// SIGXFSZ ignored, as good as a full disk). The file's finishing makes its
// lengths final and then cuts the space reserved ahead; held in that cut,
// neither the run's status nor the file's progress may read as finished,
// and once it goes on the run ends on the full disk.
//
// Defines ftruncate (to hold the cut), so it is a program of its own.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

#include <gtest/gtest.h>

#include "../truncate_hold.h"
#include "krvm_flat_fixture.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

// The C library's ftruncate, held once when the test asks for it (C
// linkage from the declaration in unistd.h).
int ftruncate(int lFd, off_t llLength) noexcept
{
    return iHeldTruncate(lFd, llLength);
}

namespace {

using namespace krvmflat;

// One 4 x 16-bit digitizer of 4 MB memory.
const char* const kOneDigitizer = "[Demo Card # 01]\nType = 476224\nMemory = 4\n";

class KrvmFailedFileCut : public KrvmFlatFixture {
protected:
    void SetUp() override { vStartEngine("failcut_", kOneDigitizer, 1); }
    void TearDown() override
    {
        vReleaseTruncate();
        vLift();
        KrvmFlatFixture::TearDown();
    }

    void vLimit(uint64_t qwBytes)
    {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &m_oOld), 0);
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oNew = m_oOld;
        oNew.rlim_cur = qwBytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oNew), 0);
        m_bLimited = true;
    }
    void vLift()
    {
        if (!m_bLimited)
            return;
        setrlimit(RLIMIT_FSIZE, &m_oOld);
        std::signal(SIGXFSZ, m_pfnOld);
        m_bLimited = false;
    }

    uint32_t dwStatus()
    {
        ST_QVXE_STATUS oStatus{};
        EXPECT_EQ(QVXHW_GetInfo(m_h, 0, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus)), 0u);
        return oStatus.dwStatus;
    }

    rlimit m_oOld{};
    void (*m_pfnOld)(int) = SIG_DFL;
    bool m_bLimited = false;
};

TEST_F(KrvmFailedFileCut, FinishingOfAFailedFileIsNeverFinished)
{
    // 2 x 1 Mi samples (4 MiB) into a file that may grow to 1 MiB.
    vLock(0);
    vSetup(KRV_REC_STD_SINGLE, 10000000, 2, 1ull << 20, 4096, 0, false);
    vOpenNative(sNativePath("diskfull"));
    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
    vLimit(1ull << 20);
    vHoldNextTruncate();
    ASSERT_EQ(dwCommand(QVXE_CMD_START | QVXE_CMD_ENABLETRIG), 0u);
    ASSERT_TRUE(bWaitTruncateHeld(std::chrono::seconds(30))) << "the file was never cut";
    EXPECT_EQ(dwStatus() & QVXE_STATUS_FINISHED, 0u) << "finished while the failed file was still being cut";
    uint32_t dwProgress = 0;
    const uint32_t dwProgressErr = QVXFile_dwReadFileStatus(m_h, m_hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress);
    EXPECT_FALSE(dwProgressErr == 0 && dwProgress == 100000) << "the file read as complete and whole meanwhile";
    vReleaseTruncate();
    EXPECT_EQ(dwPollEnd(), QVXE_STATUS_DISKFULL);
    const uint32_t dwClose = QVXFile_dwCloseFile(m_h, m_hFile);
    m_hFile = nullptr;
    vLift();
    EXPECT_NE(dwClose, 0u) << "the write beyond the limit did not fail";
}

}  // namespace
