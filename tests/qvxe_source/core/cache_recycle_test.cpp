// SPDX-License-Identifier: GPL-3.0-or-later
// The cache's free list and reads that are done once: freed blocks of one
// size class come back with their memory, a held block is never handed out,
// free and listed blocks stay within the capacity under concurrent use, and
// a block read once leaves the cache while blocks read again stay cached;
// blocks are recycled across owners and large raw blocks made ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "file_fixture.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"

using namespace qvxtest;

namespace {

// A new sort block of the cache for owner 1 at qwPos with one 16-bit
// array filled with nValue; valid, its mutex released, locked once.
QVXEBlockSort* poAddSort(QVXECache& roCache, uint64_t qwPos, uint32_t dwSamples, int16_t nValue,
                         uint32_t dwSize = 0)
{
    QVXEBlockBase* poBlock = roCache.poGetFreeBlock(dwSize ? dwSize : dwSamples * 2, 2, dwSamples, 1);
    if (!poBlock)
        return nullptr;
    QVXEBlockSort* poSort = poBlock->poAsSort();
    poSort->roRequest() = oRequest(qwPos, {0}, {});
    int16_t* pn = poSort->pnAllocSingleAData(0);
    for (uint32_t i = 0; i < dwSamples; ++i)
        pn[i] = nValue;
    poSort->vSetValid(true);
    poSort->oMutex().unlock();
    return poSort;
}

}  // namespace

TEST(CacheFreeList, FreedBlockOfTheSameClassComesBackWithItsMemory)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    QVXEBlockSort* poOld = poAddSort(oCache, 0, 64, 5);
    ASSERT_NE(poOld, nullptr);
    const int16_t* pnOld = poOld->pnGetAData(0);
    oCache.vUnlockBlock(poOld, 1, true);
    EXPECT_EQ(oCache.dwGetBlockCount(), 0u);
    EXPECT_EQ(oCache.qwGetUsedBytes(), 0u);
    EXPECT_EQ(oCache.dwGetFreeCount(), 1u);
    EXPECT_EQ(oCache.qwGetFreeBytes(), 128u);
    EXPECT_EQ(oCache.poFindSortBlock(1, oRequest(0, {0}, {})), nullptr);

    // Another size class does not take it.
    QVXEBlockSort* poOther = poAddSort(oCache, 64, 32, 6);
    ASSERT_NE(poOther, nullptr);
    EXPECT_NE(poOther, poOld);
    EXPECT_EQ(oCache.dwGetFreeCount(), 1u);

    // The same class does, empty and with the old array as its memory.
    QVXEBlockBase* poNew = oCache.poGetFreeBlock(128, 2, 64, 1);
    ASSERT_EQ(poNew, poOld);
    EXPECT_FALSE(poNew->bIsValid());
    EXPECT_EQ(poNew->dwGetLockCount(), 1u);
    EXPECT_EQ(oCache.dwGetFreeCount(), 0u);
    QVXEBlockSort* poSort = poNew->poAsSort();
    EXPECT_EQ(poSort->pnGetAData(0), nullptr);
    EXPECT_EQ(poSort->pnAllocSingleAData(0), pnOld);
    // Arrays that must start at zero are cleared, also when reused.
    poSort->vReset();
    uint32_t* pdw = poSort->pdwAllocSingleDData(0);
    ASSERT_NE(pdw, nullptr);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(pdw[i], 0u) << i;
    poNew->oMutex().unlock();
    oCache.vUnlockBlock(poNew, 1, true);
    oCache.vUnlockBlock(poOther, 1, false);
}

// Large blocks carve their arrays from one arena that a recycled block
// reuses; arrays never overlap, cleared ones are cleared again, and what
// does not fit the arena still gets memory of its own.
TEST(CacheFreeList, LargeSortBlockReusesItsArenaArrays)
{
    constexpr uint32_t kSamples = 1u << 20;  // 2 MiB per 16-bit array
    QVXECache oCache;
    oCache.dwSetup(64u << 20, QVXECache::kElemSort);
    const uint32_t dwSize = 2 * kSamples * 2 + 4 * kSamples + 2476;
    QVXEBlockSort* poSort = oCache.poGetFreeBlock(dwSize, 2, kSamples, 1)->poAsSort();
    int16_t* pnA = poSort->pnAllocSingleAData(0);
    int16_t* pnB = poSort->pnAllocSingleAData(1);
    uint32_t* pdw = poSort->pdwAllocSingleDData(0);
    ASSERT_TRUE(pnA && pnB && pdw);
    EXPECT_GE(reinterpret_cast<uint8_t*>(pnB), reinterpret_cast<uint8_t*>(pnA + kSamples));
    EXPECT_GE(reinterpret_cast<uint8_t*>(pdw), reinterpret_cast<uint8_t*>(pnB + kSamples));
    // Beyond the arena's room.
    int16_t* pnC = poSort->pnAllocSingleAData(2);
    ASSERT_NE(pnC, nullptr);
    for (uint32_t i = 0; i < kSamples; ++i) {
        pnA[i] = 1;
        pnB[i] = 2;
        pnC[i] = 3;
        pdw[i] = 0xFFFFFFFFu;
    }
    poSort->vSetValid(true);
    poSort->oMutex().unlock();
    oCache.vUnlockBlock(poSort, 1, true);

    QVXEBlockBase* poAgain = oCache.poGetFreeBlock(dwSize, 2, kSamples, 1);
    ASSERT_EQ(poAgain, poSort);
    EXPECT_EQ(poSort->pnAllocSingleAData(5), pnA);
    uint32_t* pdwAgain = poSort->pdwAllocSingleDData(0);
    ASSERT_NE(pdwAgain, nullptr);
    for (uint32_t i = 0; i < kSamples; i += 4099)
        ASSERT_EQ(pdwAgain[i], 0u) << i;
    poSort->oMutex().unlock();
    oCache.vUnlockBlock(poSort, 1, true);
}

TEST(CacheFreeList, HeldBlockIsNeverHandedOut)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    QVXEBlockSort* poHeld = poAddSort(oCache, 0, 64, 7);
    ASSERT_NE(poHeld, nullptr);
    // Removed while held: it waits for its holder, not on the free list.
    oCache.vRemoveOwnerBlocks(1);
    EXPECT_EQ(oCache.dwGetFreeCount(), 0u);
    QVXEBlockSort* poNew = poAddSort(oCache, 64, 64, 8);
    ASSERT_NE(poNew, nullptr);
    EXPECT_NE(poNew, poHeld);
    EXPECT_EQ(poHeld->pnGetAData(0)[63], 7);
    oCache.vUnlockBlock(poNew, 1, true);
    // Its holder lets go; the next block of the class may be it or the
    // other freed one, never one still held.
    oCache.vUnlockBlock(poHeld, 1, false);
    EXPECT_EQ(oCache.dwGetFreeCount(), 2u);
    QVXEBlockBase* poAgain = oCache.poGetFreeBlock(128, 2, 64, 1);
    EXPECT_TRUE(poAgain == poHeld || poAgain == poNew);
    poAgain->oMutex().unlock();
    oCache.vUnlockBlock(poAgain, 1, true);
}

TEST(CacheFreeList, FreeBlocksMakeRoomBeforeListedOnesAreEvicted)
{
    QVXECache oCache;
    oCache.dwSetup(4 * 128, QVXECache::kElemSort);
    QVXEBlockSort* poKept = poAddSort(oCache, 0, 64, 1);
    ASSERT_NE(poKept, nullptr);
    oCache.vUnlockBlock(poKept, 1, false);  // cached, not held
    std::vector<QVXEBlockSort*> oFreed;
    for (uint64_t p = 1; p <= 3; ++p)
        oFreed.push_back(poAddSort(oCache, p * 64, 64, 2));
    for (QVXEBlockSort* poSort : oFreed)
        oCache.vUnlockBlock(poSort, 1, true);
    EXPECT_EQ(oCache.dwGetFreeCount(), 3u);
    EXPECT_EQ(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), 4u * 128);

    // A block of another class needs room: free blocks go, the cached one stays.
    QVXEBlockSort* poBig = poAddSort(oCache, 512, 64, 3, 256);
    ASSERT_NE(poBig, nullptr);
    EXPECT_LE(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), 4u * 128);
    QVXEBlockSort* poFound = oCache.poFindSortBlock(1, oRequest(0, {0}, {}));
    EXPECT_EQ(poFound, poKept);
    if (poFound)
        oCache.vUnlockBlock(poFound, 1, false);
    oCache.vUnlockBlock(poBig, 1, false);
}

TEST(CacheFreeList, ReadOnceBlockLeavesUnlessAnotherReaderFoundIt)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    // Nobody else asks: gone to the free list with its last lock.
    QVXEBlockSort* poOnce = poAddSort(oCache, 0, 64, 1);
    oCache.vMarkReadOnce(poOnce);
    oCache.vUnlockBlock(poOnce, 1, false);
    EXPECT_EQ(oCache.dwGetBlockCount(), 0u);
    EXPECT_EQ(oCache.dwGetFreeCount(), 1u);

    // A display finds it while the copy holds it: it stays cached for both.
    QVXEBlockSort* poShared = poAddSort(oCache, 64, 64, 2);
    oCache.vMarkReadOnce(poShared);
    QVXEBlockSort* poDisplay = oCache.poFindSortBlock(1, oRequest(64, {0}, {}));
    ASSERT_EQ(poDisplay, poShared);
    oCache.vUnlockBlock(poShared, 1, false);
    oCache.vUnlockBlock(poDisplay, 1, false);
    EXPECT_EQ(oCache.dwGetBlockCount(), 1u);
    QVXEBlockSort* poLater = oCache.poFindSortBlock(1, oRequest(64, {0}, {}));
    EXPECT_EQ(poLater, poShared);
    if (poLater)
        oCache.vUnlockBlock(poLater, 1, false);

    // Giving a block back by its serial number is no second reader.
    QVXEBlockSort* poFreed = poAddSort(oCache, 128, 32, 3);
    oCache.vMarkReadOnce(poFreed);
    QVXEBlockBase* poBySerial = oCache.poFindBlockBySerial(poFreed->dwGetSerial());
    ASSERT_EQ(poBySerial, poFreed);
    oCache.vUnlockBlock(poBySerial, 2, false);
    EXPECT_EQ(oCache.poFindSortBlock(1, oRequest(128, {0}, {})), nullptr);
}

// Copies (read once) and displays (read again) of two block sizes share a
// small cache: no block is ever held by two takers at once, every block
// found holds what its filler wrote, and listed and free blocks together
// stay within the capacity.
TEST(CacheFreeList, ConcurrentReadersKeepTheBudgetAndNeverShareABlock)
{
    constexpr uint64_t kCapacity = 16 * 1024;
    QVXECache oCache;
    oCache.dwSetup(kCapacity, QVXECache::kElemSort);
    std::mutex oTakenMutex;
    std::multiset<QVXEBlockBase*> oHeld;  // by takers and finders
    std::atomic<int> lShared{0}, lBad{0}, lGot{0};
    auto vWork = [&](uint32_t t) {
        for (uint32_t i = 0; i < 300; ++i) {
            const uint32_t dwSamples = (i + t) % 2 ? 256 : 512;
            const uint64_t qwPos = (uint64_t(t) << 32) | i;
            QVXEBlockBase* poBlock = oCache.poGetFreeBlock(dwSamples * 2, 2, dwSamples, 1);
            if (!poBlock)
                continue;
            ++lGot;
            {
                std::lock_guard<std::mutex> oGuard(oTakenMutex);
                if (oHeld.count(poBlock))
                    ++lShared;
                oHeld.insert(poBlock);
            }
            QVXEBlockSort* poSort = poBlock->poAsSort();
            poSort->roRequest() = oRequest(qwPos, {0}, {});
            int16_t* pn = poSort->pnAllocSingleAData(0);
            for (uint32_t s = 0; s < dwSamples; ++s)
                pn[s] = static_cast<int16_t>(i * 4 + t);
            const bool bOnce = i % 3 != 0;
            if (bOnce)
                oCache.vMarkReadOnce(poSort);
            poSort->vSetValid(true);
            poSort->oMutex().unlock();
            {
                std::lock_guard<std::mutex> oGuard(oTakenMutex);
                oHeld.erase(oHeld.find(poBlock));
            }
            oCache.vUnlockBlock(poSort, 1, false);

            const uint32_t dwBack = i > 2 ? i - 2 : 0;
            QVXEBlockSort* poFound =
                oCache.poFindSortBlock(1, oRequest((uint64_t(t) << 32) | dwBack, {0}, {}));
            if (!poFound)
                continue;
            {
                std::lock_guard<std::mutex> oGuard(oTakenMutex);
                oHeld.insert(poFound);
            }
            {
                std::lock_guard<std::mutex> oGuard(poFound->oMutex());
                const uint32_t dwLen = poFound->dwGetSamplesPerChannel();
                if (poFound->pnGetAData(0)[dwLen - 1] != static_cast<int16_t>(dwBack * 4 + t))
                    ++lBad;
            }
            {
                std::lock_guard<std::mutex> oGuard(oTakenMutex);
                oHeld.erase(oHeld.find(poFound));
            }
            oCache.vUnlockBlock(poFound, 1, false);
        }
    };
    std::vector<std::thread> oThreads;
    for (uint32_t t = 0; t < 4; ++t)
        oThreads.emplace_back(vWork, t);
    for (std::thread& roThread : oThreads)
        roThread.join();
    EXPECT_GT(lGot.load(), 0);
    EXPECT_EQ(lShared.load(), 0);
    EXPECT_EQ(lBad.load(), 0);
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    EXPECT_LE(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), kCapacity);
}

// ---- reads of a file ----

class ReadAgain : public ::testing::Test {
protected:
    static constexpr uint32_t L = 128;
    TestHost m_oHost;
    DiskFile m_oFile{&m_oHost};
    void SetUp() override
    {
        ASSERT_EQ(dwPrepare(m_oFile, {{2, 16, 0}}, L, 3 * L), 0u);
        for (uint32_t b = 0; b < 3; ++b) {
            std::vector<int16_t> o0(L, static_cast<int16_t>(b)), o1(L, static_cast<int16_t>(-int(b)));
            ST_QVXE_BLOCKREQUEST oReq = oRequest(b * L, {0, 1}, {});
            ST_QVXE_BLOCKRESULT oData{};
            oData.apvAData[0] = o0.data();
            oData.apvAData[1] = o1.data();
            ASSERT_EQ(m_oFile.dwWriteBlock(&oReq, &oData, L, false), 0u);
        }
        m_oHost.m_oRaw.vRemoveOwnerBlocks(m_oFile.lGetFileId());
        m_oHost.m_oSort.vRemoveOwnerBlocks(m_oFile.lGetFileId());
    }
    // Reads and frees the blocks of [0, 3 L); their ids in order.
    std::vector<uint32_t> oReadAll(bool bOnce)
    {
        std::vector<uint32_t> oIds;
        for (uint32_t b = 0; b < 3; ++b) {
            ST_QVXE_BLOCKREQUEST oReq = oRequest(b * L, {0, 1}, {});
            ST_QVXE_BLOCKRESULT oRes;
            EXPECT_EQ(m_oFile.dwReadBlock(&oReq, &oRes, bOnce), 0u);
            EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[1])[L - 1], -int(b));
            oIds.push_back(oRes.dwBlockId);
            EXPECT_EQ(m_oFile.dwFreeBlock(oRes.dwBlockId, 0), 0u);
        }
        return oIds;
    }
};

TEST_F(ReadAgain, SecondReadOfARangeTakesTheCachedBlocks)
{
    const std::vector<uint32_t> oFirst = oReadAll(false);
    const int lReads = m_oFile.m_lDiskReads;
    EXPECT_EQ(oReadAll(false), oFirst);
    EXPECT_EQ(m_oFile.m_lDiskReads, lReads);
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 3u);
    // A copy reading the same range takes the cached blocks too, and leaves
    // them cached for the display.
    EXPECT_EQ(oReadAll(true), oFirst);
    EXPECT_EQ(m_oFile.m_lDiskReads, lReads);
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 3u);
}

TEST_F(ReadAgain, ReadOnceFillsNoCacheAndReusesOneBlock)
{
    const uint32_t dwFree = m_oHost.m_oSort.dwGetFreeCount();
    const std::vector<uint32_t> oIds = oReadAll(true);
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 0u);
    EXPECT_EQ(m_oHost.m_oSort.dwGetFreeCount(), dwFree + 1);
    EXPECT_EQ(oIds[1], oIds[0]);
    EXPECT_EQ(oIds[2], oIds[0]);
    // Reading the range again goes to the disk once more.
    const int lReads = m_oFile.m_lDiskReads;
    oReadAll(false);
    EXPECT_GT(m_oFile.m_lDiskReads, lReads);
}

// A copy's reader and writer share the raw cache under two owners: the
// least recently used block of the same size is recycled for the other
// owner too (same memory, the new owner), not unmapped and mapped again.
TEST(CacheFreeList, EvictedBlockIsRecycledForAnotherOwner)
{
    QVXECache oCache;
    oCache.dwSetup(2 * 256, QVXECache::kElemRaw);
    QVXEBlockBase* poReader = oCache.poGetFreeBlock(256, 2, 0, 1);
    ASSERT_NE(poReader, nullptr);
    const uint32_t dwSerial = poReader->dwGetSerial();
    poReader->vSetValid(true);
    poReader->oMutex().unlock();
    oCache.vUnlockBlock(poReader, 1, false);  // cached, unheld, oldest
    QVXEBlockBase* poHeld = oCache.poGetFreeBlock(256, 2, 0, 1);
    ASSERT_NE(poHeld, nullptr);
    poHeld->oMutex().unlock();

    QVXEBlockBase* poWriter = oCache.poGetFreeBlock(256, 2, 0, 2);
    ASSERT_EQ(poWriter, poReader);
    EXPECT_EQ(poWriter->dwGetSerial(), dwSerial);
    EXPECT_EQ(poWriter->lGetOwnerId(), 2);
    EXPECT_FALSE(poWriter->bIsValid());
    poWriter->oMutex().unlock();
    oCache.vUnlockBlock(poWriter, 1, true);
    oCache.vUnlockBlock(poHeld, 1, true);
}

// Large raw blocks (an acquisition's) are made ahead while the cache fills,
// never beyond its budget, and the block being made ahead never takes the
// room of a request: every block of the budget can be taken and held.
TEST(CacheFreeList, LargeRawBlocksAreMadeAheadWithinTheBudget)
{
    constexpr uint32_t kSize = QVXECache::kFillAheadBytes;
    constexpr uint64_t kBlocks = 5;
    QVXECache oCache;
    oCache.dwSetup(kBlocks * kSize, QVXECache::kElemRaw);
    std::vector<QVXEBlockBase*> oHeld;
    auto bTake = [&]() {
        QVXEBlockBase* poBlock = oCache.poGetFreeBlock(kSize, 2, 0, 1);
        if (!poBlock)
            return false;
        poBlock->oMutex().unlock();
        oHeld.push_back(poBlock);
        return true;
    };
    ASSERT_TRUE(bTake());
    // The next one is made ahead by the cache's helper (bounded wait).
    qvxWaitUntil([&] { return oCache.dwGetFreeCount() != 0; }, std::chrono::seconds(20));
    EXPECT_EQ(oCache.dwGetFreeCount(), 1u);
    EXPECT_LE(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), kBlocks * kSize);
    for (uint64_t n = 1; n < kBlocks; ++n) {
        ASSERT_TRUE(bTake()) << n;
        EXPECT_LE(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), kBlocks * kSize) << n;
    }
    EXPECT_EQ(std::set<QVXEBlockBase*>(oHeld.begin(), oHeld.end()).size(), kBlocks);
    EXPECT_EQ(oCache.qwGetUsedBytes(), kBlocks * kSize);
    EXPECT_EQ(oCache.dwGetFreeCount(), 0u);
    // All held: no room that eviction could make.
    EXPECT_EQ(oCache.poGetFreeBlock(kSize, 2, 0, 1), nullptr);
    for (QVXEBlockBase* poBlock : oHeld)
        oCache.vUnlockBlock(poBlock, 1, true);
}
