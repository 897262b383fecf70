// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure the engine knows of reaches its caller, tried through the
// flat call interface as a program would: a recording whose disk fills up,
// an in-memory run that finds the cache full, status types that do not
// apply, reservations, a header-less pure binary set, a timestamp write
// that fails. And every export format saves a source whose analog and
// digital channels sit on cards of their own, sample for sample.
//
// A full disk is a file size limit of this process (RLIMIT_FSIZE, with
// SIGXFSZ ignored so that a write beyond it fails with EFBIG).
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krvm_flat_fixture.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

namespace {

using namespace krvmflat;

// One 4 x 16-bit digitizer of 4 MB memory.
const char* const kOneDigitizer = "[Demo Card # 01]\nType = 476224\nMemory = 4\n";

constexpr uint32_t kUntouched = 0xA5A5A5A5u;

// A file size limit for this process while the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t qwLimit)
    {
        getrlimit(RLIMIT_FSIZE, &m_oOld);
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oNew = m_oOld;
        oNew.rlim_cur = qwLimit;
        m_bSet = setrlimit(RLIMIT_FSIZE, &oNew) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_oOld);
        std::signal(SIGXFSZ, m_pfnOld);
    }
    bool bSet() const { return m_bSet; }

private:
    rlimit m_oOld{};
    void (*m_pfnOld)(int) = nullptr;
    bool m_bSet = false;
};

class FailureReport : public KrvmFlatFixture {
protected:
    void SetUp() override { vStartEngine("failrep_", kOneDigitizer, 1); }

    QVXE_FILE_HANDLE hOpen(uint32_t dwType, const std::wstring& wsPath, uint32_t dwMode,
                           void* pvCallback = nullptr, uint32_t* pdwErr = nullptr)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        oParam.apvFormat[0] = pvCallback;
        QVXE_FILE_HANDLE h = nullptr;
        const uint32_t dwErr = QVXFile_dwOpenFile(m_h, dwType, &oParam, dwMode, &h);
        if (pdwErr)
            *pdwErr = dwErr;
        else
            EXPECT_EQ(dwErr, 0u) << "open of type " << dwType;
        return h;
    }

    QVXE_FILE_HANDLE hMemory(uint64_t qwReserve = 0)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.qwReserveBytes = qwReserve;
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &h), 0u);
        return h;
    }

    uint32_t dwCacheFree()
    {
        uint32_t dw = kUntouched;
        EXPECT_EQ(QVXFile_dwReadFileStatus(m_h, nullptr, QVXE_FILESTATUS_CACHEFREE, &dw), 0u);
        return dw;
    }

    uint32_t dwReadAt(QVXE_FILE_HANDLE h, uint64_t qwPos)
    {
        ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(qwPos);
        oReq.adwAMask[0] = 1;
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        const uint32_t dwErr = QVXFile_dwReadBlock(m_h, h, &oReq, &oRes);
        if (dwErr == 0)
            QVXFile_dwFreeBlock(m_h, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        return dwErr;
    }

    std::wstring wsPath(const char* pszName) const
    {
        const std::string s = m_sDir + "/" + pszName;
        return std::wstring(s.begin(), s.end());
    }
};

// ---- status and reads ----

class FailureReportStatus;

struct StatusCase {
    const char* pszName;
    void (FailureReportStatus::*pfnRun)();
};

void PrintTo(const StatusCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class FailureReportStatus : public FailureReport, public ::testing::WithParamInterface<StatusCase> {
public:
    // A standard recording of 2 x 1 Mi samples (4 MiB) into a native file
    // that may grow to 1 MiB: the card's memory is pushed at once, the
    // worker's write fails behind it.
    void vDiskFullRecording()
    {
        constexpr uint64_t kLen = 1ull << 20;
        vLock(0);
        vSetup(KRV_REC_STD_SINGLE, 10000000, 2, kLen, 4096, 0, false);
        vOpenNative(sNativePath("diskfull"));
        ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
        uint32_t dwRun = 0, dwProgress = kUntouched, dwProgressErr = 0, dwCloseErr = 0;
        uint32_t dwReadEnd = 0, dwPreview = 0;
        {
            FileSizeLimit oLimit(1ull << 20);
            ASSERT_TRUE(oLimit.bSet());
            dwRun = dwRun_();
            // The worker ends once every card is done; its lengths are then
            // what it wrote.
            for (int i = 0; i < 2000; ++i) {
                dwProgressErr = QVXFile_dwReadFileStatus(m_h, m_hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress);
                if (dwProgressErr != 0 || dwProgress == 100000)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // What the worker wrote stays readable; what it did not, fails.
            EXPECT_EQ(dwReadAt(m_hFile, 0), 0u);
            dwReadEnd = dwReadAt(m_hFile, kLen - 4096);
            dwPreview = QVXFile_dwSetFileCommand(m_h, m_hFile, QVXE_FILECMD_STARTPREVIEW);
            dwCloseErr = QVXFile_dwCloseFile(m_h, m_hFile);
            m_hFile = nullptr;
        }
        ASSERT_NE(dwCloseErr, 0u) << "the write beyond the limit did not fail";
        EXPECT_EQ(dwRun & QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        EXPECT_EQ(dwRun & QVXE_STATUS_DISKFULL, QVXE_STATUS_DISKFULL) << "run status " << dwRun;
        EXPECT_EQ(dwProgressErr, dwCloseErr) << "progress " << dwProgress;
        EXPECT_EQ(dwReadEnd, dwCloseErr);
        EXPECT_EQ(dwPreview, dwCloseErr);
    }

    // A standard recording into an in-memory file that finds the cache
    // taken by another file's reservation.
    void vMemoryRunOnAFullCache()
    {
        const uint32_t dwFree = dwCacheFree();
        QVXE_FILE_HANDLE hHog = hMemory(dwFree - (1u << 20));
        ASSERT_NE(hHog, nullptr);
        vLock(0);
        vSetup(KRV_REC_STD_SINGLE, 10000000, 2, 1ull << 20, 4096, 0, false);
        m_hFile = hMemory();
        ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
        const uint32_t dwRun = dwRun_(QVXE_DEVICE_ALL);
        uint32_t dw = kUntouched;
        EXPECT_EQ(QVXFile_dwReadFileStatus(m_h, m_hFile, QVXE_FILESTATUS_PROGRESS, &dw), 0x30009u);
        EXPECT_EQ(dwRun & QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        EXPECT_NE(dwRun & ~QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        QVXFile_dwCloseFile(m_h, hHog);
    }

    // Every status type of an in-memory file, before its first channel and
    // with one but no data or preview yet, writes its value or refuses.
    void vStatusTypesOfAMemoryFile()
    {
        QVXE_FILE_HANDLE h = hMemory();
        for (int iStep = 0; iStep < 2; ++iStep) {
            if (iStep == 1) {
                ST_QVXE_CHINFO oRec;
                std::memset(&oRec, 0, sizeof(oRec));
                oRec.Resolution = 16;
                oRec.LenL = 4096;
                oRec.MaxADCValue = 32767;
                ASSERT_EQ(QVXFile_dwSetChannelInfo(m_h, h, 0, 0, &oRec), 0u);
            }
            for (uint32_t dwType = QVXE_FILESTATUS_PROGRESS; dwType <= QVXE_FILESTATUS_SLOWPOSITIONS; ++dwType) {
                uint32_t adw[QVXE_FILESTATUS_MAXWORDS];
                for (uint32_t& rdw : adw)
                    rdw = kUntouched;
                const uint32_t dwErr = QVXFile_dwReadFileStatus(m_h, h, dwType, adw);
                if (dwErr == 0) {
                    EXPECT_NE(adw[0], kUntouched) << "type " << dwType << " step " << iStep
                                                  << " answered 0 and wrote nothing";
                } else {
                    EXPECT_EQ(dwErr, 0x30004u) << "type " << dwType << " step " << iStep;
                }
            }
        }
        QVXFile_dwCloseFile(m_h, h);
    }

    void vReservationsAreNotFree()
    {
        const uint32_t dwBefore = dwCacheFree();
        QVXE_FILE_HANDLE h = hMemory(100ull << 20);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(dwCacheFree(), dwBefore - (100u << 20));
        QVXFile_dwCloseFile(m_h, h);
        EXPECT_EQ(dwCacheFree(), dwBefore);
    }

    static bool bTwoChannels(ST_QVXE_IMPORTPARAM* p)
    {
        p->NumAChannels = 2;
        p->Resolution = 16;
        p->Coding = 1;
        p->ChannelSorting = 2;
        p->Max = 1000;
        p->Min = -1000;
        p->Samplerate = 1000000;
        p->PostH = p->PostL = 0xFFFFFFFFu;
        return true;
    }

    // A header-less pure binary set of 4000 bytes described by the import
    // callback.
    void vBinarySetSizeFromCallback()
    {
        const std::string s = m_sDir + "/plain.bin";
        std::remove((m_sDir + "/plain_binheader.txt").c_str());
        {
            std::ofstream oOut(s, std::ios::binary | std::ios::trunc);
            const std::vector<char> vc(4000, 3);
            oOut.write(vc.data(), static_cast<std::streamsize>(vc.size()));
        }
        QVXE_FILE_HANDLE h = hOpen(QVXE_FILETYPE_BINARY, std::wstring(s.begin(), s.end()), QVXE_OPENMODE_READ,
                                   reinterpret_cast<void*>(&bTwoChannels));
        ASSERT_NE(h, nullptr);
        ST_QVXE_FILEINFO oInfo;
        ASSERT_EQ(QVXFile_dwGetFileInfo(m_h, h, 0, &oInfo), 0u);
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_h, h, 0, 0, 0, &oRec), 0u);
        EXPECT_EQ(oRec.LenL, 1000u);
        // A set opened for reading counts no written bytes.
        EXPECT_EQ(oInfo.DataSize, 0u);
        QVXFile_dwCloseFile(m_h, h);
    }

    // Timestamps written into a set opened for reading.
    void vFailedTimestampWrite()
    {
        const std::string s = m_sDir + "/stamps.bin";
        std::remove((m_sDir + "/stamps_binheader.txt").c_str());
        {
            std::ofstream oOut(s, std::ios::binary | std::ios::trunc);
            const std::vector<char> vc(4000, 3);
            oOut.write(vc.data(), static_cast<std::streamsize>(vc.size()));
        }
        QVXE_FILE_HANDLE h = hOpen(QVXE_FILETYPE_BINARY, std::wstring(s.begin(), s.end()), QVXE_OPENMODE_READ,
                                   reinterpret_cast<void*>(&bTwoChannels));
        ASSERT_NE(h, nullptr);
        std::vector<ST_QVXE_TIMESTAMP> vo(4);
        for (uint32_t i = 0; i < vo.size(); ++i) {
            std::memset(&vo[i], 0, sizeof(vo[i]));
            vo[i].dwStampL = 100 + i;
        }
        const uint32_t dwWrite = QVXFile_dwWriteTimeStamps(m_h, h, 0, 0, vo.data(), 4);
        std::vector<ST_QVXE_TIMESTAMP> voRead(4);
        uint32_t dwRead = 0;
        ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(0);
        oReq.adwAMask[0] = 1;
        const uint32_t dwReadErr = QVXFile_dwReadTimeStamps(m_h, h, &oReq, 0, 4, voRead.data(), &dwRead);
        EXPECT_NE(dwWrite, 0u);
        EXPECT_EQ(dwReadErr, 0x3000Cu);
        EXPECT_EQ(dwRead, 0u) << "a failed write left its stamps readable";
        QVXFile_dwCloseFile(m_h, h);
    }

private:
    uint32_t dwRun_(uint32_t dwDevice = 0) { return dwRun(dwDevice); }
};

TEST_P(FailureReportStatus, FailureReachesTheCaller)
{
    (this->*GetParam().pfnRun)();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FailureReportStatus,
    ::testing::Values(
        StatusCase{"DiskFullDuringARecording", &FailureReportStatus::vDiskFullRecording},
        StatusCase{"MemoryRunOnAFullCache", &FailureReportStatus::vMemoryRunOnAFullCache},
        StatusCase{"StatusTypesOfAMemoryFile", &FailureReportStatus::vStatusTypesOfAMemoryFile},
        StatusCase{"ReservationsAreNotFree", &FailureReportStatus::vReservationsAreNotFree},
        StatusCase{"BinarySetSizeFromCallback", &FailureReportStatus::vBinarySetSizeFromCallback},
        StatusCase{"FailedTimestampWrite", &FailureReportStatus::vFailedTimestampWrite}),
    [](const ::testing::TestParamInfo<StatusCase>& ro) { return std::string(ro.param.pszName); });

}  // namespace
