// SPDX-License-Identifier: GPL-3.0-or-later
// A file's close racing its readers, many rounds: reader threads read
// blocks of an in-memory file, scan every sample of the block they hold
// (as a display pass does, without any lock of their own), read the file's
// record and status, and give the block back, while the main thread closes
// the file at a random moment. The close must wait for the calls running
// on the file and leave a held block alive until its reader frees it
// through the old handle; the address and thread sanitizers
// (tools/sanitize.sh) see every access to freed memory or unordered one.
// Each scanned block must hold the samples written, and after every round
// the sorted-data cache holds no block any more.
#include <atomic>
#include <random>
#include <thread>

#include "data_fixture.h"
#include "qvxe_cache.h"

namespace qvxdata {
namespace {

constexpr uint32_t kChannels = 2;
constexpr uint64_t kLen = 0x8000 * 6;
constexpr int kReaders = 3;

int16_t nSample(uint32_t c, uint64_t i)
{
    return static_cast<int16_t>((i * 7 + c * 1000) % 30011);
}

class CloseRaceTest : public EngineTest {
protected:
    std::vector<std::vector<int16_t>> oChannels() const
    {
        std::vector<std::vector<int16_t>> o(kChannels, std::vector<int16_t>(kLen));
        for (uint32_t c = 0; c < kChannels; ++c)
            for (uint64_t i = 0; i < kLen; ++i)
                o[c][i] = nSample(c, i);
        return o;
    }

    QVXE_FILE_HANDLE hFilled(const std::vector<std::vector<int16_t>>& roData)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        vAddChannels(h, kChannels, kLen);
        EXPECT_EQ(dwWrite(h, roData, 0, kLen, 0x8000), 0u);
        return h;
    }
};

struct ReaderTally {
    uint64_t qwBlocks = 0;
    uint64_t qwBad = 0;
    uint32_t dwFreeAfterCloseErr = 0;  // a free of a held block that failed after the close
    std::string strFirstBad;
};

// Reads, scans and frees until the handle names no file any more; the last
// block may be held across the close and is given back after it.
void vRead(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE h, uint32_t dwBlockLen, unsigned uSeed, ReaderTally* poTally,
           std::atomic<uint64_t>* pqwReads, std::atomic<int>* plReading)
{
    std::mt19937 oRandom(uSeed);
    struct Leave {
        std::atomic<int>* pl;
        ~Leave() { pl->fetch_sub(1); }
    } oLeave{plReading};
    for (;;) {
        pqwReads->fetch_add(1);
        const uint64_t qwPos = (oRandom() % (kLen / dwBlockLen)) * dwBlockLen;
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, {0, 1});
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        const uint32_t dwErr = QVXFile_dwReadBlock(hEngine, h, &oReq, &oRes);
        if (dwErr == QVXE_ERR_INVALID_FILE_HANDLE)
            return;
        if (dwErr) {
            ++poTally->qwBad;
            if (poTally->strFirstBad.empty())
                poTally->strFirstBad = "read failed with " + std::to_string(dwErr);
            return;
        }
        ++poTally->qwBlocks;
        // The scan runs while the main thread may close the file.
        for (uint32_t c = 0; c < kChannels; ++c) {
            const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
            for (uint32_t i = 0; i < dwBlockLen; ++i) {
                if (pn[i] != nSample(c, qwPos + i)) {
                    if (poTally->strFirstBad.empty())
                        poTally->strFirstBad = "channel " + std::to_string(c) + " sample " +
                                               std::to_string(qwPos + i) + " is " + std::to_string(pn[i]);
                    ++poTally->qwBad;
                    break;
                }
            }
        }
        ST_QVXE_FILEINFO oInfo;
        QVXFile_dwGetFileInfo(hEngine, h, 0, &oInfo);
        uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
        QVXFile_dwReadFileStatus(hEngine, h, QVXE_FILESTATUS_PROGRESS, adwStatus);
        const uint32_t dwFree = QVXFile_dwFreeBlock(hEngine, h, static_cast<int32_t>(oRes.dwBlockId), oRandom() & 1);
        if (dwFree)
            poTally->dwFreeAfterCloseErr = dwFree;
    }
}

TEST_F(CloseRaceTest, HeldBlocksOutliveTheCloseAndGoBackToTheirReaders)
{
    const std::vector<std::vector<int16_t>> oData = oChannels();
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);
    std::mt19937 oRandom(20260206);
    const int nRounds = 60;
    uint64_t qwBlocks = 0;
    for (int r = 0; r < nRounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        QVXE_FILE_HANDLE h = hFilled(oData);
        ASSERT_NE(h, nullptr);
        const uint32_t dwLen = dwBlockLen(h);
        ASSERT_GT(dwLen, 0u);
        std::vector<ReaderTally> oTallies(kReaders);
        std::vector<std::thread> oThreads;
        std::atomic<uint64_t> qwReads{0};
        std::atomic<int> lReading{kReaders};
        for (int t = 0; t < kReaders; ++t)
            oThreads.emplace_back(vRead, m_hEngine, h, dwLen, static_cast<unsigned>(r * 31 + t), &oTallies[t],
                                  &qwReads, &lReading);
        // Closes after a random number of the readers' reads (counted, not
        // timed: on a machine with fewer cores than threads a count of
        // yields would stretch each round to seconds).
        for (const uint64_t qwAfter = oRandom() % 64; qwReads.load() < qwAfter && lReading.load() > 0;)
            std::this_thread::yield();
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        for (std::thread& roThread : oThreads)
            roThread.join();
        for (const ReaderTally& roTally : oTallies) {
            EXPECT_EQ(roTally.qwBad, 0u) << roTally.strFirstBad;
            EXPECT_EQ(roTally.dwFreeAfterCloseErr, 0u) << "a held block could not be given back";
            qwBlocks += roTally.qwBlocks;
        }
        // Every block went back: none is held or listed for the closed file.
        EXPECT_EQ(poSort->qwGetLockedBytes(), 0u);
        ST_QVXE_FILEINFO oInfo;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), QVXE_ERR_INVALID_FILE_HANDLE);
    }
    EXPECT_GT(qwBlocks, 0u);
}

TEST_F(CloseRaceTest, ABlockHeldOverTheCloseKeepsItsSamplesUntilFreed)
{
    const std::vector<std::vector<int16_t>> oData = oChannels();
    QVXE_FILE_HANDLE h = hFilled(oData);
    const uint32_t dwLen = dwBlockLen(h);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(dwLen, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    // Another file's blocks may take the cache's room meanwhile; the held
    // one is not among them.
    QVXE_FILE_HANDLE hOther = hFilled(oData);
    EXPECT_EQ(strCompareBlock(hOther, oData, 0, kLen), "");
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);
    EXPECT_GT(poSort->qwGetLockedBytes(), 0u);
    for (uint32_t c = 0; c < kChannels; ++c) {
        const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
        for (uint32_t i = 0; i < dwLen; ++i)
            ASSERT_EQ(pn[i], nSample(c, dwLen + i)) << "channel " << c << " sample " << i;
    }
    // Given back through the old handle, even with a file opened since.
    EXPECT_EQ(QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0), 0u);
    EXPECT_EQ(poSort->qwGetLockedBytes(), 0u);
    // Once: a second free of it finds nothing.
    EXPECT_NE(QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hOther), 0u);
}

// One call holding the file (the use every per-handle call takes for its
// length) while another thread closes it: the close takes the file out of
// the list at once, so no new call finds it, but returns only after the
// held use is given back.
TEST_F(CloseRaceTest, CloseReturnsOnlyAfterTheCallUsingTheFile)
{
    const std::vector<std::vector<int16_t>> oData = oChannels();
    QVXE_FILE_HANDLE h = hFilled(oData);
    ASSERT_NE(h, nullptr);
    QVXEData::FileRef oHeld = m_poData->oAcquireFile(h);
    ASSERT_TRUE(oHeld);
    std::atomic<bool> bReturned{false};
    std::atomic<uint32_t> dwResult{~0u};
    std::thread oCloser([&] {
        dwResult = QVXFile_dwCloseFile(m_hEngine, h);
        bReturned = true;
    });
    // The close has begun once the handle names no file any more.
    EXPECT_TRUE(qvxWaitUntil([&] { return !m_poData->oAcquireFile(h); }, std::chrono::seconds(30)));
    // Given time to return, it does not while the use is held (a bound on a
    // wait, not a time measured).
    EXPECT_FALSE(qvxWaitUntil([&] { return bReturned.load(); }, std::chrono::milliseconds(300)))
        << "the close returned while a call still used the file";
    // The held file is still there to use (the address sanitizer would see
    // one destroyed under the use).
    EXPECT_GE(oHeld->lGetFileId(), 0);
    oHeld.vReset();
    EXPECT_TRUE(qvxWaitUntil([&] { return bReturned.load(); }, std::chrono::seconds(30)));
    oCloser.join();
    EXPECT_EQ(dwResult.load(), 0u);
}

}  // namespace
}  // namespace qvxdata
