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

#include "../wait_until.h"
#include "krvm_flat_fixture.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

namespace {

using namespace krvmflat;

// One 4 x 16-bit digitizer of 4 MB memory.
const char* const kOneDigitizer = "[Demo Card # 01]\nType = 476224\nMemory = 4\n";

// Pre-filled into output words before a status call, so that a call which answers 0 without
// writing is noticed. dwCacheFree returns it when its query fails.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;

// A file size limit for this process while the object lives.
class FileSizeLimit {
public:
    // Saves the old limit and signal handler before changing either, so the destructor can put
    // both back. The limit holds for every file the process writes, so the object's scope should
    // stay small.
    explicit FileSizeLimit(uint64_t qwLimit)
    {
        getrlimit(RLIMIT_FSIZE, &m_oOld);
        // The default action of SIGXFSZ ends the process. It is ignored before the limit drops, so
        // no write can meet the new limit with the default action in place.
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old values keeps rlim_max as it was. Lowering the hard limit too would
        // stop an unprivileged process from raising the soft limit again afterwards.
        rlimit oNew = m_oOld;
        oNew.rlim_cur = qwLimit;
        m_bSet = setrlimit(RLIMIT_FSIZE, &oNew) == 0;
    }
    // Undoes the steps in reverse: the limit goes up first, while the signal is still ignored, and
    // then the old handler returns.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_oOld);
        std::signal(SIGXFSZ, m_pfnOld);
    }
    // False when setrlimit refused the value, for example one above the hard limit. A test must
    // check it, or it would run without a limit and prove nothing.
    bool bSet() const { return m_bSet; }

private:
    rlimit m_oOld{};
    void (*m_pfnOld)(int) = nullptr;
    bool m_bSet = false;
};

class FailureReport : public KrvmFlatFixture {
protected:
    void SetUp() override { vStartEngine("failrep_", kOneDigitizer, 1); }

    // Opens a file by type and path. With pdwErr the error code goes to the caller unjudged;
    // without it a non-zero code is recorded as a test failure, but the function still returns, so
    // callers check the handle themselves.
    QVXE_FILE_HANDLE hOpen(uint32_t dwType, const std::wstring& wsPath, uint32_t dwMode,
                           void* pvCallback = nullptr, uint32_t* pdwErr = nullptr)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        // The slot through which a binary set without a header file gets its import callback; null
        // for the other opens.
        oParam.apvFormat[0] = pvCallback;
        QVXE_FILE_HANDLE h = nullptr;
        const uint32_t dwErr = QVXFile_dwOpenFile(m_h, dwType, &oParam, dwMode, &h);
        if (pdwErr)
            *pdwErr = dwErr;
        else
            EXPECT_EQ(dwErr, 0u) << "open of type " << dwType;
        return h;
    }

    // Creates an in-memory file, optionally with qwReserve bytes of cache set aside. It uses
    // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
    QVXE_FILE_HANDLE hMemory(uint64_t qwReserve = 0)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.qwReserveBytes = qwReserve;
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &h), 0u);
        return h;
    }

    // Free cache in bytes. The file handle is null because the figure belongs to the engine and
    // not to one file.
    uint32_t dwCacheFree()
    {
        uint32_t dw = kUntouched;
        EXPECT_EQ(QVXFile_dwReadFileStatus(m_h, nullptr, QVXE_FILESTATUS_CACHEFREE, &dw), 0u);
        return dw;
    }

    // Tries to read the block of analog channel 0 at sample qwPos and returns the engine's code.
    // The data is not looked at, as the callers ask just whether the read works.
    uint32_t dwReadAt(QVXE_FILE_HANDLE h, uint64_t qwPos)
    {
        ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(qwPos);
        oReq.adwAMask[0] = 1;
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        const uint32_t dwErr = QVXFile_dwReadBlock(m_h, h, &oReq, &oRes);
        // A successful read hands out a block that has to be given back by its id; after a failure
        // there is no id to return.
        if (dwErr == 0)
            QVXFile_dwFreeBlock(m_h, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        return dwErr;
    }

    // Widens the path byte by byte, which is right for plain ASCII names and directories.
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
    // A pointer to a member of a class that is so far just declared. The class takes StatusCase as
    // its test parameter, so the struct has to be complete first and the forward declaration
    // breaks the circle.
    void (FailureReportStatus::*pfnRun)();
};

// gtest finds this overload by argument lookup and prints the case name in its messages; without
// it the struct would appear as raw bytes.
void PrintTo(const StatusCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

// Holds one method per scenario, and the single TEST_P below calls the one its parameter points
// to. The scenarios are public because their addresses are taken outside the class, in the
// instantiation list.
class FailureReportStatus : public FailureReport, public ::testing::WithParamInterface<StatusCase> {
public:
    // A standard recording of 2 x 1 Mi samples (4 MiB) into a native file
    // that may grow to 1 MiB: the card's memory is pushed at once, the
    // worker's write fails behind it.
    void vDiskFullRecording()
    {
        // Samples per channel: 2 channels x 1048576 samples x 2 bytes make 4 MiB, four times what
        // the file may hold.
        constexpr uint64_t kLen = 1ull << 20;
        vLock(0);
        vSetup(KRV_REC_STD_SINGLE, 10000000, 2, kLen, 4096, 0, false);
        vOpenNative(sNativePath("diskfull"));
        // Has to follow the lock and the setup, since the input file takes its channels from those
        // enabled on the locked card.
        ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
        // The codes are collected while the limit is in force and judged after the block, because
        // the reference they are compared with, the code of the close, comes last.
        uint32_t dwRun = 0, dwProgress = kUntouched, dwProgressErr = 0, dwCloseErr = 0;
        uint32_t dwReadEnd = 0, dwPreview = 0;
        {
            FileSizeLimit oLimit(1ull << 20);
            ASSERT_TRUE(oLimit.bSet());
            dwRun = dwRun_();
            // The worker ends once every card is done; its lengths are then
            // what it wrote.
            qvxWaitUntil(
                [&] {
                    // Polling ends on an error as well as on full progress. After a failed write
                    // the error is the expected way out, and waiting for 100000 alone would use up
                    // the whole time allowed.
                    dwProgressErr =
                        QVXFile_dwReadFileStatus(m_h, m_hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress);
                    return dwProgressErr != 0 || dwProgress == 100000;
                },
                std::chrono::seconds(30));
            // What the worker wrote stays readable; what it did not, fails.
            EXPECT_EQ(dwReadAt(m_hFile, 0), 0u);
            // Asks for the last 4096 samples, from sample 1044480 on. At 4 bytes per sample pair a
            // 1 MiB file holds 262144 samples per channel at most, so these cannot have reached
            // the disk.
            dwReadEnd = dwReadAt(m_hFile, kLen - 4096);
            dwPreview = QVXFile_dwSetFileCommand(m_h, m_hFile, QVXE_FILECMD_STARTPREVIEW);
            dwCloseErr = QVXFile_dwCloseFile(m_h, m_hFile);
            // The handle is spent once it has been closed, even though the close reported an
            // error, so the member must not keep it.
            m_hFile = nullptr;
        }
        // Stops here if the close succeeded. The equality checks below would otherwise pass with 0
        // on both sides and show nothing.
        ASSERT_NE(dwCloseErr, 0u) << "the write beyond the limit did not fail";
        EXPECT_EQ(dwRun & QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        // Compares against the whole mask, so every bit in QVXE_STATUS_DISKFULL must be set, not
        // just one of them.
        EXPECT_EQ(dwRun & QVXE_STATUS_DISKFULL, QVXE_STATUS_DISKFULL) << "run status " << dwRun;
        // Progress, read, preview and close must all give the same code: the first failure stays
        // with the file and is not replaced by a vaguer one.
        EXPECT_EQ(dwProgressErr, dwCloseErr) << "progress " << dwProgress;
        EXPECT_EQ(dwReadEnd, dwCloseErr);
        EXPECT_EQ(dwPreview, dwCloseErr);
    }

    // A standard recording into an in-memory file that finds the cache
    // taken by another file's reservation.
    void vMemoryRunOnAFullCache()
    {
        const uint32_t dwFree = dwCacheFree();
        // Leaves 1 MiB of cache free, while the recording needs 4 MiB (2 channels x 1 Mi samples x
        // 2 bytes).
        QVXE_FILE_HANDLE hHog = hMemory(dwFree - (1u << 20));
        ASSERT_NE(hHog, nullptr);
        vLock(0);
        vSetup(KRV_REC_STD_SINGLE, 10000000, 2, 1ull << 20, 4096, 0, false);
        // Reserves nothing, so that opening the file and making it the input file still succeed
        // and the shortage shows up in the run itself.
        m_hFile = hMemory();
        ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
        const uint32_t dwRun = dwRun_(QVXE_DEVICE_ALL);
        uint32_t dw = kUntouched;
        EXPECT_EQ(QVXFile_dwReadFileStatus(m_h, m_hFile, QVXE_FILESTATUS_PROGRESS, &dw), 0x30009u);
        EXPECT_EQ(dwRun & QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        // A status of 0 would also lack the finished bit, so some other bit must be set for the
        // failure to count as reported.
        EXPECT_NE(dwRun & ~QVXE_STATUS_FINISHED, 0u) << "run status " << dwRun;
        QVXFile_dwCloseFile(m_h, hHog);
    }

    // Every status type of an in-memory file, before its first channel and
    // with one but no data or preview yet, writes its value or refuses.
    void vStatusTypesOfAMemoryFile()
    {
        QVXE_FILE_HANDLE h = hMemory();
        // Step 0 asks a file without channels; step 1 first adds one analog channel of 16 bits and
        // 4096 samples and asks again.
        for (int iStep = 0; iStep < 2; ++iStep) {
            if (iStep == 1) {
                ST_QVXE_CHINFO oRec;
                std::memset(&oRec, 0, sizeof(oRec));
                oRec.Resolution = 16;
                oRec.LenL = 4096;
                oRec.MaxADCValue = 32767;
                ASSERT_EQ(QVXFile_dwSetChannelInfo(m_h, h, 0, 0, &oRec), 0u);
            }
            // Relies on the status types being consecutive numbers. A type added after
            // QVXE_FILESTATUS_SLOWPOSITIONS is not covered until the upper bound is moved.
            for (uint32_t dwType = QVXE_FILESTATUS_PROGRESS; dwType <= QVXE_FILESTATUS_SLOWPOSITIONS; ++dwType) {
                // Sized for the longest answer and filled afresh for each type, so a value left by
                // the previous query cannot pass for an answer.
                uint32_t adw[QVXE_FILESTATUS_MAXWORDS];
                for (uint32_t& rdw : adw)
                    rdw = kUntouched;
                const uint32_t dwErr = QVXFile_dwReadFileStatus(m_h, h, dwType, adw);
                if (dwErr == 0) {
                    EXPECT_NE(adw[0], kUntouched) << "type " << dwType << " step " << iStep
                                                  << " answered 0 and wrote nothing";
                } else {
                    // The one refusal accepted; any other code fails the test, even though it too
                    // is an error.
                    EXPECT_EQ(dwErr, 0x30004u) << "type " << dwType << " step " << iStep;
                }
            }
        }
        QVXFile_dwCloseFile(m_h, h);
    }

    // A reservation must count as used from the open on, before any data is written. The
    // comparison is exact: 100 MiB lowers the free figure by 104857600 bytes, and closing the file
    // gives back all of it.
    void vReservationsAreNotFree()
    {
        const uint32_t dwBefore = dwCacheFree();
        QVXE_FILE_HANDLE h = hMemory(100ull << 20);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(dwCacheFree(), dwBefore - (100u << 20));
        QVXFile_dwCloseFile(m_h, h);
        EXPECT_EQ(dwCacheFree(), dwBefore);
    }

    // Import callback that describes a raw file as 2 analog channels of 16 bits, or 4 bytes per
    // sample pair. It is static because the open parameter carries it as a plain pointer, which a
    // non-static member function cannot be turned into.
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
        // A header file left by an earlier run would describe the set in place of the callback, so
        // it is removed first.
        std::remove((m_sDir + "/plain_binheader.txt").c_str());
        {
            // The inner scope closes the stream, which flushes the 4000 bytes before the engine
            // opens the file.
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
        // 4000 bytes / (2 channels x 2 bytes) = 1000 samples per channel.
        EXPECT_EQ(oRec.LenL, 1000u);
        // A set opened for reading counts no written bytes. (Copied out: the
        // record is packed, and a reference to its field would be misaligned.)
        const uint64_t qwDataSize = oInfo.DataSize;
        EXPECT_EQ(qwDataSize, 0u);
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
        // Opened for reading, so the engine has to refuse the timestamp write that follows.
        QVXE_FILE_HANDLE h = hOpen(QVXE_FILETYPE_BINARY, std::wstring(s.begin(), s.end()), QVXE_OPENMODE_READ,
                                   reinterpret_cast<void*>(&bTwoChannels));
        ASSERT_NE(h, nullptr);
        std::vector<ST_QVXE_TIMESTAMP> vo(4);
        for (uint32_t i = 0; i < vo.size(); ++i) {
            std::memset(&vo[i], 0, sizeof(vo[i]));
            // Stamps 100 to 103, distinct and non-zero, so they could be told from the zeroed read
            // buffer.
            vo[i].dwStampL = 100 + i;
        }
        // The code is kept and checked after the read, so one run shows both what the write
        // answered and what it left behind.
        const uint32_t dwWrite = QVXFile_dwWriteTimeStamps(m_h, h, 0, 0, vo.data(), 4);
        std::vector<ST_QVXE_TIMESTAMP> voRead(4);
        uint32_t dwRead = 0;
        ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(0);
        oReq.adwAMask[0] = 1;
        const uint32_t dwReadErr = QVXFile_dwReadTimeStamps(m_h, h, &oReq, 0, 4, voRead.data(), &dwRead);
        EXPECT_NE(dwWrite, 0u);
        // The read must fail with its own code and not merely return zero stamps; the count is
        // checked separately below.
        EXPECT_EQ(dwReadErr, 0x3000Cu);
        EXPECT_EQ(dwRead, 0u) << "a failed write left its stamps readable";
        QVXFile_dwCloseFile(m_h, h);
    }

private:
    // The scenarios keep the run status in a local variable named dwRun, which hides the inherited
    // method of that name. This wrapper keeps the method callable there and supplies card 0 as the
    // default.
    uint32_t dwRun_(uint32_t dwDevice = 0) { return dwRun(dwDevice); }
};

TEST_P(FailureReportStatus, FailureReachesTheCaller)
{
    (this->*GetParam().pfnRun)();
}

// The generator turns each case name into the test's suffix, so names must be unique and hold
// letters, digits or underscores.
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

// ---- save-as of sources with analog and digital cards ----

// Analog channel c and digital channel d of the mixed source at sample i;
// analog values fill the channel's resolution.
int16_t nMixedAnalog(uint32_t c, uint64_t i, uint32_t dwResolution)
{
    // A ramp in steps of 37 that wraps within the signed range. At 12 bits lHalf is 2048: channel
    // 0 starts at -2048, then -2011, and channel 1 starts at 1013 - 2048 = -1035. As 37 is odd, a
    // value repeats after 2^resolution samples and not sooner, so shifted or swapped data shows
    // up.
    const int32_t lHalf = 1 << (dwResolution - 1);
    return static_cast<int16_t>(static_cast<int32_t>((i * 37 + c * 1013) % (2 * lHalf)) - lHalf);
}

bool bMixedDigital(uint32_t d, uint64_t i)
{
    // The factor d + 3 gives each channel its own toggling rate, and the XOR with d starts odd
    // channels at 1. Channel 0 is 0 for samples 0 to 2 and turns 1 at sample 3, where 9 >> 3 = 1.
    return (((i * (d + 3)) >> 3) ^ d) & 1;
}

constexpr uint32_t kMixedAnalog = 2;
constexpr uint32_t kMixedDigital = 4;
constexpr uint64_t kMixedLen = 3000;
constexpr uint64_t kMixedRate = 1000000;

struct SaveCase {
    const char* pszName;
    uint32_t dwType;
    uint32_t dwParam;  // the format's parameter word
    // Applies to the analog channels; the digital ones are recorded with a resolution of 1 in
    // every case.
    uint32_t dwResolution;
    const char* pszExt;
};

void PrintTo(const SaveCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class FailureReportSave : public FailureReport, public ::testing::WithParamInterface<SaveCase> {
protected:
    // An in-memory file: 2 analog channels on card 0, 4 digital channels on
    // card 1, as a digitizer and a digital input card record them.
    QVXE_FILE_HANDLE hMixedSource(uint32_t dwResolution)
    {
        QVXE_FILE_HANDLE h = hMemory();
        for (uint32_t c = 0; c < kMixedAnalog; ++c) {
            ST_QVXE_CHINFO oRec = qvxtestRecord(0, dwResolution);
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_h, h, c, 0, &oRec), 0u);
        }
        // Digital channels are numbered from 0 again. The 1 after the channel number selects the
        // digital group, as 0 does the analog one above.
        for (uint32_t d = 0; d < kMixedDigital; ++d) {
            ST_QVXE_CHINFO oRec = qvxtestRecord(1, 1);
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_h, h, d, 1, &oRec), 0u);
        }
        // Asked for after all channel records are set, since the buffers and the write steps below
        // depend on the block length.
        ST_QVXE_FILEINFO oInfo;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_h, h, 0, &oInfo), 0u);
        const uint32_t dwLen = oInfo.BlockLen;
        // One full block per channel, one after the other: channel c starts at c * dwLen, even
        // when the last block is shorter.
        std::vector<int16_t> vnA(size_t(kMixedAnalog) * dwLen);
        std::vector<uint32_t> vdwD(dwLen);
        for (uint64_t p = 0; p < kMixedLen; p += dwLen) {
            // The last block takes what is left. With a block length of 1024, say, the 3000
            // samples go out as 1024, 1024 and 952.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwLen, kMixedLen - p));
            ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(p);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < kMixedAnalog; ++c) {
                oReq.adwAMask[0] |= 1u << c;
                for (uint32_t i = 0; i < n; ++i)
                    vnA[size_t(c) * dwLen + i] = nMixedAnalog(c, p + i, dwResolution);
                oData.apvAData[c] = vnA.data() + size_t(c) * dwLen;
            }
            for (uint32_t i = 0; i < n; ++i) {
                // The buffer is reused for each block, so the word is cleared before the channel
                // bits are ORed in, channel d at bit d.
                vdwD[i] = 0;
                for (uint32_t d = 0; d < kMixedDigital; ++d)
                    vdwD[i] |= uint32_t(bMixedDigital(d, p + i)) << d;
            }
            oReq.adwDMask[0] = (1u << kMixedDigital) - 1;
            oData.apdwDData[0] = vdwD.data();
            EXPECT_EQ(QVXFile_dwWriteBlock(m_h, h, &oReq, &oData, static_cast<int32_t>(n)), 0u);
        }
        return h;
    }

    static ST_QVXE_CHINFO qvxtestRecord(uint32_t dwCard, uint32_t dwResolution)
    {
        ST_QVXE_CHINFO oRec;
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.CardIdx = dwCard;
        oRec.Resolution = dwResolution;
        oRec.LenL = static_cast<uint32_t>(kMixedLen);
        oRec.PostL = static_cast<uint32_t>(kMixedLen);
        oRec.Samplerate = kMixedRate;
        // Full scale of a signed sample: 32767 at 16 bits, 2047 at 12. For a 1-bit channel the
        // formula would give 0, so 1 is used instead.
        oRec.MaxADCValue = dwResolution > 1 ? (1u << (dwResolution - 1)) - 1 : 1;
        oRec.MaxRange = 1.0;
        oRec.MinRange = -1.0;
        oRec.OrigMaxRange = 1000;
        oRec.OrigMinRange = -1000;
        return oRec;
    }

    // Every channel of a file opened for reading against the source; the
    // first difference, else empty.
    std::string sCompareRead(QVXE_FILE_HANDLE h, uint32_t dwResolution)
    {
        ST_QVXE_FILEINFO oInfo;
        // A block length of 0 is turned away here, because the loop below advances by it and would
        // not end.
        if (QVXFile_dwGetFileInfo(m_h, h, 0, &oInfo) != 0 || oInfo.BlockLen == 0)
            return "no file information";
        // The counts are checked before any data, as the loops below index the result by the
        // source's channel numbers.
        if (oInfo.NumAChannels != kMixedAnalog || oInfo.NumDChannels != kMixedDigital)
            return std::to_string(oInfo.NumAChannels) + " analog and " + std::to_string(oInfo.NumDChannels) +
                   " digital channels";
        for (uint64_t p = 0; p < kMixedLen; p += oInfo.BlockLen) {
            ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(p);
            oReq.adwAMask[0] = (1u << kMixedAnalog) - 1;
            oReq.adwDMask[0] = (1u << kMixedDigital) - 1;
            ST_QVXE_BLOCKRESULT oRes;
            std::memset(&oRes, 0, sizeof(oRes));
            const uint32_t dwErr = QVXFile_dwReadBlock(m_h, h, &oReq, &oRes);
            if (dwErr)
                return "read at " + std::to_string(p) + ": " + std::to_string(dwErr);
            std::string sBad;
            const uint64_t n = std::min<uint64_t>(oInfo.BlockLen, kMixedLen - p);
            for (uint64_t i = 0; i < n && sBad.empty(); ++i) {
                for (uint32_t c = 0; c < kMixedAnalog; ++c) {
                    const int16_t nGot = static_cast<const int16_t*>(oRes.apvAData[c])[i];
                    if (nGot != nMixedAnalog(c, p + i, dwResolution))
                        sBad = "analog " + std::to_string(c) + " sample " + std::to_string(p + i) + ": " +
                               std::to_string(nGot) + ", expected " +
                               std::to_string(nMixedAnalog(c, p + i, dwResolution));
                }
                for (uint32_t d = 0; d < kMixedDigital && sBad.empty(); ++d)
                    if (bool((oRes.apdwDData[0][i] >> d) & 1) != bMixedDigital(d, p + i))
                        sBad = "digital " + std::to_string(d) + " sample " + std::to_string(p + i);
            }
            // Given back before the result is looked at, so a mismatch does not leave the block
            // held.
            QVXFile_dwFreeBlock(m_h, h, static_cast<int32_t>(oRes.dwBlockId), 0);
            if (!sBad.empty())
                return sBad;
        }
        return "";
    }

    // The lines of an ASCII export of raw signed values with space between
    // the cells (parameter 0x40201): the analog values, then the digital
    // channels as one number; the first difference, else empty.
    std::string sCompareAscii(const std::string& sPath, uint32_t dwResolution)
    {
        // Lines are numbered like samples, so a heading line would count as a difference. At 16
        // bits the first line must read -32768 -31755 10, where 10 is binary 1010: digital
        // channels 1 and 3 set. A file that cannot be opened yields "0 lines".
        std::ifstream oIn(sPath);
        uint64_t i = 0;
        for (std::string s; std::getline(oIn, s); ++i) {
            std::istringstream oLine(s);
            int64_t allA[kMixedAnalog] = {};
            int64_t llD = -1;
            for (int64_t& rll : allA)
                oLine >> rll;
            oLine >> llD;
            uint32_t dwWant = 0;
            for (uint32_t d = 0; d < kMixedDigital; ++d)
                dwWant |= uint32_t(bMixedDigital(d, i)) << d;
            for (uint32_t c = 0; c < kMixedAnalog; ++c)
                if (allA[c] != nMixedAnalog(c, i, dwResolution))
                    return "line " + std::to_string(i) + ": '" + s + "'";
            // Checked after all cells were extracted, so a line with too few numbers is reported
            // too.
            if (oLine.fail() || llD != int64_t(dwWant))
                return "line " + std::to_string(i) + ": '" + s + "'";
        }
        return i == kMixedLen ? "" : std::to_string(i) + " lines";
    }

    // The value changes of an export with analog channels as wire vectors
    // and digital channels as 1-bit wires (parameter 0x11), replayed sample
    // by sample against the source; the first difference, else empty.
    std::string sCompareVcd(const std::string& sPath, uint32_t dwResolution)
    {
        std::ifstream oIn(sPath);
        std::vector<std::string> vsIds;  // declaration order: analog, then digital
        std::map<std::string, std::string> oValues;
        // Time marks are taken in picoseconds: at 1 MHz a sample lasts 1000000 of them, so mark
        // #5000000 is sample 5.
        const uint64_t qwPeriod = 1000000000000ull / kMixedRate;
        uint64_t qwSample = 0;
        bool bTime = false;
        std::string sBad;
        // Every sample from qwSample up to (not including) qwUntil holds the
        // current values.
        auto vCheckUntil = [&](uint64_t qwUntil) {
            for (; qwSample < qwUntil && qwSample < kMixedLen && sBad.empty(); ++qwSample) {
                for (uint32_t v = 0; v < vsIds.size() && sBad.empty(); ++v) {
                    // An identifier without a value so far gives an empty string, which is read as
                    // 0 for both analog and digital channels.
                    const std::string& rs = oValues[vsIds[v]];
                    if (v < kMixedAnalog) {
                        // The stored text still has its leading b, so the number of bits is one
                        // less than its length.
                        const uint32_t dwBits = static_cast<uint32_t>(rs.size() > 1 ? rs.size() - 1 : 0);
                        int64_t ll = rs.size() > 1 ? std::stoll(rs.substr(1), nullptr, 2) : 0;
                        // Two's complement by the first digit written: b1111 is 15 - 16 = -1, and
                        // b01111 is 15. Positive values therefore need their leading zero in the
                        // file.
                        if (dwBits && rs[1] == '1')
                            ll -= int64_t(1) << dwBits;
                        if (ll != nMixedAnalog(v, qwSample, dwResolution))
                            sBad = "analog " + std::to_string(v) + " sample " + std::to_string(qwSample) + ": " +
                                   std::to_string(ll);
                    } else if ((rs == "1") != bMixedDigital(v - kMixedAnalog, qwSample)) {
                        sBad = "digital " + std::to_string(v - kMixedAnalog) + " sample " + std::to_string(qwSample);
                    }
                }
            }
        };
        for (std::string s; std::getline(oIn, s) && sBad.empty();) {
            if (s.rfind("$var ", 0) == 0) {
                std::istringstream oVar(s);
                std::string sTag, sKind, sWidth, sId;
                // Takes tag, kind, width and identifier from the declaration. Channels are matched
                // by their order in vsIds and not by name, so the export must declare the analog
                // ones first.
                oVar >> sTag >> sKind >> sWidth >> sId;
                vsIds.push_back(sId);
            } else if (!s.empty() && s[0] == '#') {
                const uint64_t qwAt = std::stoull(s.substr(1)) / qwPeriod;
                // Changes are listed after their time mark, so the values held now apply up to
                // this mark and must be checked before the next lines replace them. The first mark
                // has no earlier values to check.
                if (bTime)
                    vCheckUntil(qwAt);
                qwSample = qwAt;
                bTime = true;
            } else if (!s.empty() && s[0] == 'b') {
                // A vector change such as "b0101 !" has a space before the identifier; a
                // single-bit change such as "1!" below has none.
                const size_t n = s.find(' ');
                oValues[s.substr(n + 1)] = s.substr(0, n);
            } else if (!s.empty() && (s[0] == '0' || s[0] == '1') && s.size() > 1) {
                oValues[s.substr(1)] = s.substr(0, 1);
            }
        }
        if (vsIds.size() != kMixedAnalog + kMixedDigital)
            return std::to_string(vsIds.size()) + " variables";
        // A dump lists just changes, so the last values are taken to hold up to the final sample.
        vCheckUntil(kMixedLen);
        if (sBad.empty() && qwSample < kMixedLen)
            sBad = "dump ends at sample " + std::to_string(qwSample);
        return sBad;
    }
};

TEST_P(FailureReportSave, MixedSourceIsSavedSampleForSample)
{
    const SaveCase& c = GetParam();
    QVXE_FILE_HANDLE hSource = hMixedSource(c.dwResolution);
    // Checks the source before saving it, so that a later difference can be put down to the export
    // or to reading it back.
    ASSERT_EQ(sCompareRead(hSource, c.dwResolution), "") << "the source itself";
    const std::string sName = std::string("mixed") + c.pszExt;
    // Without this, an export left by an earlier run could be compared in place of the new one.
    std::remove((m_sDir + "/" + sName).c_str());
    const std::wstring wsFile = wsPath(sName.c_str());
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = wsFile.c_str();
    oParam.adwFormat[0] = c.dwParam;
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_h, c.dwType, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
              0u);
    EXPECT_EQ(QVXFile_dwSaveAs(m_h, hSource, hDest, 0, nullptr), 0u);
    // Closed before any comparison, because the checks below open the finished file by its path.
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, hDest), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, hSource), 0u);
    // ASCII and VCD exports are parsed by the test itself, and the native, binary and wave ones
    // are read back through the engine. For MAT the check ends with the save and the close
    // returning 0.
    if (c.dwType == QVXE_FILETYPE_ASCII) {
        EXPECT_EQ(sCompareAscii(m_sDir + "/" + sName, c.dwResolution), "");
    } else if (c.dwType == QVXE_FILETYPE_VCD) {
        EXPECT_EQ(sCompareVcd(m_sDir + "/" + sName, c.dwResolution), "");
    } else if (c.dwType != QVXE_FILETYPE_MAT) {
        uint32_t dwErr = 0;
        QVXE_FILE_HANDLE hRead = hOpen(c.dwType, wsFile, QVXE_OPENMODE_READ, nullptr, &dwErr);
        ASSERT_EQ(dwErr, 0u) << "open for reading";
        EXPECT_EQ(sCompareRead(hRead, c.dwResolution), "");
        EXPECT_EQ(QVXFile_dwCloseFile(m_h, hRead), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FailureReportSave,
    ::testing::Values(SaveCase{"Native16", QVXE_FILETYPE_NATIVE, 0, 16, ".qvxdat"},
                      SaveCase{"Native8", QVXE_FILETYPE_NATIVE, 0, 8, ".qvxdat"},
                      SaveCase{"Native12", QVXE_FILETYPE_NATIVE, 0, 12, ".qvxdat"},
                      SaveCase{"Ascii16", QVXE_FILETYPE_ASCII, 0x40201, 16, ".txt"},
                      SaveCase{"Ascii12", QVXE_FILETYPE_ASCII, 0x40201, 12, ".txt"},
                      SaveCase{"Vcd16", QVXE_FILETYPE_VCD, 0x11, 16, ".vcd"},
                      SaveCase{"Vcd12", QVXE_FILETYPE_VCD, 0x11, 12, ".vcd"},
                      SaveCase{"Binary16", QVXE_FILETYPE_BINARY, 0, 16, ".bin"},
                      SaveCase{"Wave16", QVXE_FILETYPE_WAVE, 0, 16, ".wav"},
                      SaveCase{"Mat16", QVXE_FILETYPE_MAT, 0, 16, ".mat"}),
    [](const ::testing::TestParamInfo<SaveCase>& ro) { return std::string(ro.param.pszName); });

}  // namespace
