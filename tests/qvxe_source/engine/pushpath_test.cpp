// SPDX-License-Identifier: GPL-3.0-or-later
// The card side of an acquisition into a disk file: a push that finds the
// raw data cache full waits, and every way the run, the file or its worker
// can end ends that wait (a stop within a bound); a part the cache can never hold is refused at once; the
// card-done bits count cards by their ordinal; "BypassCache" is taken only
// by the format that writes the cards' DMA memory itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "data_fixture.h"
#include "qvxe_block_base.h"
#include "qvxe_cache.h"
#include "qvxe_file_bin.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPlain16x2 = QVXE_BLOCKKIND_DATA | (2u << 8) | QVXE_RAWCODE_A16 | QVXE_RAW_PLAIN;
constexpr int32_t kStranger = 0x7777;  // owner of the blocks that fill the cache

class PushPath : public qvxdata::EngineTest {
protected:
    void SetUp() override
    {
        qvxdata::EngineTest::SetUp();
        const ::testing::TestInfo* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_strDir = std::string(QVX_TEST_TMPDIR) + "/pushpath/" + poInfo->name();
        fs::remove_all(m_strDir);
        fs::create_directories(m_strDir);
    }
    void TearDown() override
    {
        vReleaseFill();
        qvxdata::EngineTest::TearDown();
    }

    // A pure binary file as the input hardware file of a run of one card.
    QVXE_FILE_HANDLE hHwFile()
    {
        const std::string strPath = m_strDir + "/rec.bin";
        const std::wstring wsPath(strPath.begin(), strPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_BINARY, &oParam,
                                     QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &h),
                  0u);
        EXPECT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
        m_poData->vSetCardMap({{0, 0}});
        return h;
    }
    // The raw data cache set up with 1 MiB and filled with blocks somebody
    // else holds, so that nothing can be evicted for a push.
    void vFillCache()
    {
        QVXESetup* poSetup = m_poEngine->poGetSettings()->poFindSetup(20003);
        ASSERT_NE(poSetup, nullptr);
        ASSERT_EQ(poSetup->dwSetValue(1), 0u);
        uint32_t dwNotify = 4096;
        ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 4, true, true), 0u);
        QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
        ASSERT_EQ(poRaw->qwGetCapacity(), 1u << 20);
        for (int i = 0; i < 4; ++i) {
            QVXEBlockBase* poBlock = poRaw->poGetFreeBlock(256 << 10, 4, 0, kStranger);
            ASSERT_NE(poBlock, nullptr);
            poBlock->oMutex().unlock();
            m_oFill.push_back(poBlock);
        }
    }
    void vReleaseFill()
    {
        QVXECache* poRaw = m_poData ? m_poData->poGetCache(QVXECacheId::Raw) : nullptr;
        for (QVXEBlockBase* poBlock : m_oFill)
            poRaw->vUnlockBlock(poBlock, 1, true);
        m_oFill.clear();
    }
    // A push of 16 KiB of card 0 on a thread of its own, as the card's
    // transfer thread makes it.
    std::future<uint32_t> oPushAsync()
    {
        return std::async(std::launch::async, [this] {
            std::vector<int16_t> oLines(8192, 3);
            return m_poData->dwPushRawData(oLines.data(), kPlain16x2, 0, 0,
                                           static_cast<uint32_t>(oLines.size() * 2), 4, nullptr, 0,
                                           nullptr);
        });
    }
    static bool bStillWaiting(std::future<uint32_t>& roPush)
    {
        return roPush.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
    }
    static uint32_t dwResult(std::future<uint32_t>& roPush)
    {
        // Every exit is looked at within one wait step of 20 ms.
        if (roPush.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            return 0xFFFFFFFF;
        return roPush.get();
    }

    std::string m_strDir;
    std::vector<QVXEBlockBase*> m_oFill;
};

}  // namespace

// Each exit of the wait, with the result the transfer thread gets. The
// push first waits (the cache has no room), then the exit is taken.
TEST_F(PushPath, FullCacheWaitEndsOnAbortRunAbortAndClose)
{
    QVXE_FILE_HANDLE h = hHwFile();
    ASSERT_NO_FATAL_FAILURE(vFillCache());

    std::future<uint32_t> oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_ABORT), 0u);
    EXPECT_EQ(dwResult(oPush), QVXE_ERR_ABORTED);
    QVXFile_dwCloseFile(m_hEngine, h);

    h = hHwFile();
    uint32_t dwNotify = 4096;
    ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 4, true, true), 0u);
    oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));
    m_poData->vStopPushWaits();
    EXPECT_EQ(dwResult(oPush), QVXE_ERR_ABORTED);
    // The next run waits again.
    ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 4, true, true), 0u);
    oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));

    // Closing the file while the push waits: the push leaves the file
    // before the close destroys it.
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_EQ(dwResult(oPush), QVXE_ERR_INVALID_FILE_HANDLE);
}

// A stop of the run drains the cards into the file but bounds each wait
// for room: room that comes in time still takes the push, room that never
// comes (held by somebody the stop cannot wait for) ends it. A worker that
// has ended frees no room either: the wait ends at once, not never.
TEST_F(PushPath, StopBoundsTheWaitAndAnEndedWorkerEndsIt)
{
    QVXE_FILE_HANDLE h = hHwFile();
    ASSERT_NO_FATAL_FAILURE(vFillCache());
    std::future<uint32_t> oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));
    m_poData->vDrainPushWaits();
    // Within the bound the push still waits for room.
    EXPECT_TRUE(bStillWaiting(oPush));
    EXPECT_EQ(dwResult(oPush), QVXE_ERR_ABORTED);
    // The next run waits without a bound again: past the bound of a stop
    // the push still waits; room freed during a stop's drain lets it
    // through.
    uint32_t dwNotify = 4096;
    ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 4, true, true), 0u);
    oPush = oPushAsync();
    EXPECT_EQ(oPush.wait_for(QVXEData::kStopDrainWait + std::chrono::milliseconds(500)), std::future_status::timeout)
        << "the next run's wait for room kept the bound of the last run's stop";
    m_poData->vDrainPushWaits();
    vReleaseFill();
    EXPECT_EQ(dwResult(oPush), 0u);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_ABORT), 0u);
    QVXFile_dwCloseFile(m_hEngine, h);

    h = hHwFile();
    ASSERT_NO_FATAL_FAILURE(vFillCache());
    oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));
    ASSERT_NE(m_poData->poGetInputHwFile(), nullptr);
    m_poData->poGetInputHwFile()->poGetWorker()->vStop();
    EXPECT_EQ(dwResult(oPush), QVXE_ERR_ABORTED);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_ABORT), 0u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// Room made by the holder of the cache lets the waiting push through; a
// part larger than the whole cache is refused without waiting.
TEST_F(PushPath, WaitingPushTakesFreedRoomAndOversizedPartIsRefused)
{
    QVXE_FILE_HANDLE h = hHwFile();
    ASSERT_NO_FATAL_FAILURE(vFillCache());
    std::future<uint32_t> oPush = oPushAsync();
    EXPECT_TRUE(bStillWaiting(oPush));
    vReleaseFill();
    EXPECT_EQ(dwResult(oPush), 0u);

    std::vector<int16_t> oBig((2u << 20) / 2, 1);
    EXPECT_EQ(m_poData->dwPushRawData(oBig.data(), kPlain16x2, 0, 0, static_cast<uint32_t>(oBig.size() * 2), 4,
                                      nullptr, 0, nullptr),
              QVXE_ERR_CACHE_TOO_SMALL);
    // Also when the part comes in two pieces that only together exceed it.
    EXPECT_EQ(m_poData->dwPushRawData(oBig.data(), kPlain16x2, 0, 0, 600 << 10, 4, oBig.data(), 600 << 10,
                                      nullptr),
              QVXE_ERR_CACHE_TOO_SMALL);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_ABORT), 0u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// Done bits by ordinal: the card with ordinal 1 reporting first does not
// finish anything, and reporting again does not add bits.
TEST_F(PushPath, CardDoneBitsFollowTheOrdinals)
{
    m_poData->vSetCardMap({{10, 0}, {11, 1}});
    m_poData->vSetCardDone(11, false);
    m_poData->vSetCardDone(10, false);
    EXPECT_FALSE(m_poData->bAllCardsDone());
    m_poData->vSetCardDone(11, true);
    m_poData->vSetCardDone(11, true);
    EXPECT_FALSE(m_poData->bAllCardsDone());
    m_poData->vSetCardDone(10, true);
    EXPECT_TRUE(m_poData->bAllCardsDone());
    // A card reporting first that has the higher ordinal: the lower one is
    // not done until it says so.
    m_poData->vSetCardMap({{10, 0}, {11, 1}, {12, 2}});
    m_poData->vSetCardDone(12, true);
    m_poData->vSetCardDone(10, false);
    EXPECT_FALSE(m_poData->bAllCardsDone());
    m_poData->vSetCardDone(10, true);
    EXPECT_TRUE(m_poData->bAllCardsDone());
}

TEST_F(PushPath, BypassCacheIsTakenByThePureBinaryWriterOnly)
{
    QVXESetup* poBypass = m_poEngine->poGetSettings()->poFindSetup(20022);
    ASSERT_NE(poBypass, nullptr);
    ASSERT_EQ(poBypass->dwSetValue(true), 0u);
    QVXE_FILE_HANDLE hBin = hHwFile();
    QVXE_FILE_HANDLE hMem = hOpenMemory();
    EXPECT_EQ(m_poData->dwSetHwFile(hMem, 1), QVXE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(m_poData->dwSetHwFile(hBin, 1), 0u);
    ASSERT_EQ(poBypass->dwSetValue(false), 0u);
    EXPECT_EQ(m_poData->dwSetHwFile(hMem, 1), 0u);
    QVXFile_dwCloseFile(m_hEngine, hMem);
    QVXFile_dwCloseFile(m_hEngine, hBin);
}
