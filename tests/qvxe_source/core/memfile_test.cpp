// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory file: data written or pushed stays in the caches and reads
// back identical; its reservation and a full cache fail with 0x30009; its
// worker takes pushed blocks in order and finishes the file once every
// card is done; several readers and a writer share one file.
#include <atomic>
#include <random>
#include <shared_mutex>
#include <thread>

#include "../wait_until.h"
#include "data_fixture.h"
#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

using namespace qvxdata;

namespace {

// Two channels of known content: a ramp and seeded noise.
std::vector<std::vector<int16_t>> oTwoChannels(uint64_t qwLen, uint32_t dwSeed)
{
    std::mt19937 oGen(dwSeed);
    std::uniform_int_distribution<int> oDist(-32768, 32767);
    std::vector<std::vector<int16_t>> o(2, std::vector<int16_t>(qwLen));
    for (uint64_t i = 0; i < qwLen; ++i) {
        o[0][i] = static_cast<int16_t>(static_cast<int32_t>(i * 7 % 60001) - 30000);
        o[1][i] = static_cast<int16_t>(oDist(oGen));
    }
    return o;
}

// Interleaved plain-layout lines of the two channels, as a card delivers them.
std::vector<int16_t> oLines(const std::vector<std::vector<int16_t>>& roCh, uint64_t qwFrom, uint64_t qwCount)
{
    std::vector<int16_t> o(qwCount * 2);
    for (uint64_t i = 0; i < qwCount; ++i) {
        o[2 * i] = roCh[0][qwFrom + i];
        o[2 * i + 1] = roCh[1][qwFrom + i];
    }
    return o;
}

constexpr uint32_t kPlain16x2 = QVXE_BLOCKKIND_DATA | (2u << 8) | QVXE_RAWCODE_A16 | QVXE_RAW_PLAIN;

class MemFileTest : public EngineTest {
protected:
    void vSetRawCacheMB(int32_t lMB)
    {
        QVXESetup* poSetup = m_poEngine->poGetSettings()->poFindSetup(20003);
        ASSERT_NE(poSetup, nullptr);
        ASSERT_EQ(poSetup->dwSetValue(lMB), 0u);
    }
    // An in-memory file with two channels of qwLen samples as the input
    // hardware file of a run with one card (device 0).
    QVXE_FILE_HANDLE hHwFile(uint64_t qwLen, uint64_t qwOptions = 0)
    {
        QVXE_FILE_HANDLE hFile = hOpenMemory(0, qwOptions);
        vAddChannels(hFile, 2, qwLen);
        EXPECT_EQ(m_poData->dwSetHwFile(hFile, 1), 0u);
        m_poData->vSetCardMap({{0, 0}});
        m_poData->vSetCardDone(0, false);
        return hFile;
    }
    uint32_t dwPush(const std::vector<std::vector<int16_t>>& roCh, uint64_t qwFrom, uint64_t qwCount)
    {
        std::vector<int16_t> oData = oLines(roCh, qwFrom, qwCount);
        return m_poData->dwPushRawData(oData.data(), kPlain16x2, 0, qwFrom,
                                       static_cast<uint32_t>(oData.size() * 2), 4, nullptr, 0, nullptr);
    }
    bool bWaitComplete(QVXE_FILE_HANDLE hFile)
    {
        return qvxWaitUntil(
            [&] {
                uint32_t dwProgress = 0;
                return QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress) == 0 &&
                       dwProgress == 100000;
            },
            std::chrono::seconds(30));
    }
    uint64_t qwChannelLength(QVXE_FILE_HANDLE hFile)
    {
        ST_QVXE_CHINFO oRec;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, hFile, 0, 0, 0, &oRec), 0u);
        return qwJoinHL(oRec.LenH, oRec.LenL);
    }
};

}  // namespace

TEST_F(MemFileTest, WrittenSamplesOfTwoChannelsReadBackIdenticalAtAnyPosition)
{
    constexpr uint64_t kLen = 100000;
    const auto oCh = oTwoChannels(kLen, 11);
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, kLen);
    const uint32_t dwLen = dwBlockLen(hFile);
    ASSERT_GT(dwLen, 0u);
    ASSERT_EQ(dwWrite(hFile, oCh, 0, kLen, dwLen), 0u);

    std::vector<uint64_t> oPositions;
    for (uint64_t p = 0; p < kLen; p += dwLen)
        oPositions.push_back(p);
    for (uint64_t p : {uint64_t(1), uint64_t(12345), kLen - 2000, kLen - 1})
        oPositions.push_back(p);
    for (uint64_t p : oPositions)
        EXPECT_EQ(strCompareBlock(hFile, oCh, p, kLen), "") << "block at " << p;

    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), kLen);
    uint32_t dwProgress = 0;
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress), 0u);
    EXPECT_EQ(dwProgress, 100000u);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oInfo), 0u);
    const uint64_t qwDataSize = oInfo.DataSize;  // the record is packed
    EXPECT_GE(qwDataSize, kLen * 2 * 2);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(MemFileTest, ReservationBeyondTheCacheIsRefusedAndLeavesNoFile)
{
    const uint64_t qwCache = m_poData->qwGetRawCacheSetting(0);
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.qwReserveBytes = qwCache + 1;
    QVXE_FILE_HANDLE hFile = reinterpret_cast<QVXE_FILE_HANDLE>(0x1);
    EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile),
              QVXE_ERR_CACHE_FULL);
    EXPECT_EQ(hFile, nullptr);

    // The refused reservation is gone; a granted one counts against the next.
    QVXE_FILE_HANDLE hFirst = hOpenMemory(qwCache * 3 / 4);
    ASSERT_NE(hFirst, nullptr);
    oParam.qwReserveBytes = qwCache / 2;
    EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile),
              QVXE_ERR_CACHE_FULL);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFirst), 0u);
    QVXE_FILE_HANDLE hSecond = hOpenMemory(qwCache / 2);
    EXPECT_NE(hSecond, nullptr);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSecond), 0u);
}

TEST_F(MemFileTest, WorkerTakesPushedBlocksInOrderAndFinishesWhenTheCardIsDone)
{
    constexpr uint64_t kPart = 4096;
    constexpr uint64_t kLen = 3 * kPart;
    const auto oCh = oTwoChannels(kLen, 5);
    QVXE_FILE_HANDLE hFile = hHwFile(kLen);
    // Out of order: the worker waits for position 0 before it takes more.
    ASSERT_EQ(dwPush(oCh, kPart, kPart), 0u);
    ASSERT_EQ(dwPush(oCh, 0, kPart), 0u);
    ASSERT_EQ(dwPush(oCh, 2 * kPart, kPart), 0u);
    m_poData->vSetCardDone(0, true);
    ASSERT_TRUE(bWaitComplete(hFile));
    EXPECT_EQ(qwChannelLength(hFile), kLen);
    for (uint64_t p : {uint64_t(0), uint64_t(100), kPart - 1, 2 * kPart + 7})
        EXPECT_EQ(strCompareBlock(hFile, oCh, p, kLen), "") << "block at " << p;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(MemFileTest, LastBlockHeldByAnotherThreadIsAwaitedBeforeTheFileIsFinished)
{
    constexpr uint64_t kPart = 4096;
    const auto oCh = oTwoChannels(2 * kPart, 9);
    QVXE_FILE_HANDLE hFile = hHwFile(2 * kPart);
    ASSERT_EQ(dwPush(oCh, 0, kPart), 0u);

    // The last block is valid and counted in use, but another thread still
    // holds its mutex (as a push filling it, or a reader sorting it).
    QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
    std::vector<int16_t> oData = oLines(oCh, kPart, kPart);
    QVXEBlockBase* poBlock = poRaw->poGetFreeBlock(static_cast<uint32_t>(oData.size() * 2), 4,
                                                   dwBlockLen(hFile),
                                                   static_cast<int32_t>(m_poData->poGetInputHwFile()->lGetFileId()));
    ASSERT_NE(poBlock, nullptr);
    QVXEBlockRawBase* poLast = poBlock->poAsRaw();
    poLast->vSetHeader(kPlain16x2, static_cast<uint32_t>(m_poData->poGetInputHwFile()->lGetFileId()), 0,
                       kPart);
    poLast->vSetSamples(kPart);
    std::memcpy(poLast->pbData(), oData.data(), oData.size() * 2);
    const uint32_t dwLocks = poLast->dwGetLockCount();
    poLast->vSetValid(true);
    poLast->vMarkInUse();
    m_poData->poGetInputHwFile()->vWakeWorker();
    m_poData->vSetCardDone(0, true);

    // The worker's look-up of the last block adds a lock; it then waits for
    // the block mutex, so it has had every chance to finish before it.
    EXPECT_TRUE(qvxWaitUntil([&] { return poLast->dwGetLockCount() > dwLocks; }, std::chrono::seconds(20)));
    // Asked of the file itself: this thread holds a block mutex, and the
    // interface's engine check takes a lock an engine start holds while it
    // builds caches.
    uint32_t dwProgress = 0;
    ASSERT_EQ(m_poData->poGetInputHwFile()->dwGetProgress(&dwProgress), 0u);
    EXPECT_LT(dwProgress, 100000u) << "finished while the last block was still held";

    poLast->oMutex().unlock();
    ASSERT_TRUE(bWaitComplete(hFile));
    EXPECT_EQ(qwChannelLength(hFile), 2 * kPart);
    EXPECT_EQ(strCompareBlock(hFile, oCh, kPart, 2 * kPart), "");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(MemFileTest, FullCacheFailsThePushAtOnceAndStopsReaders)
{
    vSetRawCacheMB(1);
    constexpr uint64_t kPart = 16384;  // 64 KiB per push
    const auto oCh = oTwoChannels(32 * kPart, 3);
    QVXE_FILE_HANDLE hFile = hHwFile(32 * kPart);
    uint32_t dwErr = 0;
    uint64_t qwPushed = 0;
    for (uint64_t p = 0; p < 32 * kPart && dwErr == 0; p += kPart, ++qwPushed)
        dwErr = dwPush(oCh, p, kPart);
    EXPECT_EQ(dwErr, QVXE_ERR_CACHE_FULL);
    EXPECT_LT(qwPushed, 32u);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes), QVXE_ERR_CACHE_FULL);
    uint32_t dwValue = 0;
    EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PROGRESS, &dwValue),
              QVXE_ERR_CACHE_FULL);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(MemFileTest, EvictableBlocksMakeRoomKeptBlocksStayUntilTheClose)
{
    vSetRawCacheMB(1);
    constexpr uint64_t kPart = 16384;
    const auto oCh = oTwoChannels(32 * kPart, 4);
    const uint64_t qwCapacity = 1u << 20;

    // Option bit 0: blocks handed on may be evicted, so 2 MiB pass through
    // a 1 MiB cache.
    QVXE_FILE_HANDLE hFile = hHwFile(32 * kPart, QVXE_MEMFILE_OPT_EVICTABLE);
    for (uint64_t p = 0; p < 32 * kPart; p += kPart) {
        uint32_t dwErr = QVXE_ERR_CACHE_FULL;
        // A push may arrive before the worker handed the previous block on.
        qvxWaitUntil(
            [&] {
                m_poData->vClearAcqError();
                dwErr = dwPush(oCh, p, kPart);
                return dwErr != QVXE_ERR_CACHE_FULL;
            },
            std::chrono::seconds(20));
        ASSERT_EQ(dwErr, 0u) << "push at " << p;
    }
    m_poData->vSetCardDone(0, true);
    ASSERT_TRUE(bWaitComplete(hFile));
    EXPECT_EQ(qwChannelLength(hFile), 32 * kPart);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);

    // Without it the blocks are the file's only copy: locked until closed.
    hFile = hHwFile(4 * kPart);
    for (uint64_t p = 0; p < 4 * kPart; p += kPart)
        ASSERT_EQ(dwPush(oCh, p, kPart), 0u);
    m_poData->vSetCardDone(0, true);
    ASSERT_TRUE(bWaitComplete(hFile));
    uint32_t dwFree = 0;
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwFree), 0u);
    EXPECT_EQ(dwFree, qwCapacity - 4 * kPart * 4);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwFree), 0u);
    EXPECT_EQ(dwFree, qwCapacity);
}

TEST_F(MemFileTest, ReadersAndAWriterWorkOnOneFileAtOnce)
{
    constexpr uint64_t kLen = 262144;
    constexpr uint32_t kPiece = 4096;
    const auto oCh = oTwoChannels(kLen, 21);
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, kLen);
    const uint32_t dwLen = dwBlockLen(hFile);
    std::atomic<uint64_t> qwWritten{0};
    std::atomic<bool> bFailed{false};
    // The callers' data lock: reads of a file run side by side, a write
    // alone (the file serialises neither), while the file's own worker and
    // preview threads run all the time.
    std::shared_mutex oDataLock;

    std::thread oWriter([&] {
        for (uint64_t p = 0; p < kLen && !bFailed; p += kPiece) {
            std::unique_lock<std::shared_mutex> oLock(oDataLock);
            if (dwWrite(hFile, oCh, p, p + kPiece, kPiece) != 0)
                bFailed = true;
            qwWritten = p + kPiece;
        }
    });
    std::vector<std::thread> oReaders;
    std::vector<std::string> oErrors(3);
    for (uint32_t r = 0; r < 3; ++r) {
        oReaders.emplace_back([&, r] {
            std::mt19937 oGen(100 + r);
            uint32_t dwReads = 0;
            if (!qvxWaitUntil([&] { return qwWritten >= dwLen || bFailed; }, std::chrono::seconds(60))) {
                oErrors[r] = "no whole block written";
                bFailed = true;
                return;
            }
            while (dwReads < 200 && !bFailed) {
                const uint64_t qwDone = qwWritten;
                // Whole blocks already written, half of them at block
                // boundaries so that readers share sorted blocks.
                uint64_t qwPos = std::uniform_int_distribution<uint64_t>(0, qwDone - dwLen)(oGen);
                if (dwReads % 2)
                    qwPos -= qwPos % dwLen;
                std::string strBad;
                {
                    std::shared_lock<std::shared_mutex> oLock(oDataLock);
                    strBad = strCompareBlock(hFile, oCh, qwPos, qwPos + dwLen);
                }
                if (!strBad.empty()) {
                    oErrors[r] = strBad;
                    bFailed = true;
                }
                ++dwReads;
            }
        });
    }
    oWriter.join();
    for (std::thread& roReader : oReaders)
        roReader.join();
    for (const std::string& roError : oErrors)
        EXPECT_EQ(roError, "");
    EXPECT_FALSE(bFailed);
    EXPECT_EQ(strCompareBlock(hFile, oCh, kLen - dwLen, kLen), "");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}
