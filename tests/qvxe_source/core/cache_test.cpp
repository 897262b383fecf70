// SPDX-License-Identifier: GPL-3.0-or-later
// Data blocks and the block cache: sizes, lock accounting, eviction order,
// recycling, reservations, look-ups and removal of held blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_fixture.h"
#include "qvxe_block_raw.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_log.h"

namespace {

// The engine log of one test, in a file of the test folder.
using LogCapture = qvxtest::LogCapture;

// A valid raw block of the cache for file 1, card 0 at qwPos holding
// dwSamples 16-bit samples; comes back locked once unless bUnlock.
QVXEBlockRawBase* poAddRaw(QVXECache& roCache, uint64_t qwPos, uint32_t dwSamples,
                           int32_t lOwner = 1, bool bUnlock = true, uint32_t dwCard = 0)
{
    // On success poGetFreeBlock hands the block over locked once and with its mutex held by the
    // calling thread, so both have to be released separately. The size is in bytes, two per 16-bit
    // sample.
    QVXEBlockBase* poBlock = roCache.poGetFreeBlock(dwSamples * 2, 2, dwSamples, lOwner);
    // A refused request leaves nothing to release, so the null goes straight to the caller.
    if (!poBlock)
        return nullptr;
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    // Position look-ups go by owner, card, start and sample count, and they skip blocks that are
    // not valid. Header and sample count are therefore complete before vSetValid, and the mutex is
    // released last.
    poRaw->vSetHeader(QVXE_BLOCKKIND_DATA | 0x114, static_cast<uint32_t>(lOwner), dwCard, qwPos);
    poRaw->vSetSamples(dwSamples);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    // Drops the lock that came with the request. From then on the block may be evicted or
    // recycled, so the returned pointer is good only while no later request can have taken the
    // block.
    if (bUnlock)
        poRaw->vUnlock();
    return poRaw;
}

// The mapping is a 512-byte header plus the data size rounded up to a multiple of 512. One byte
// gives 512 + 512 = 1024, 3584 is already 7 * 512 and gives 4096, and no data leaves the header
// alone.
TEST(RawBlock, MapsHeaderAndDataRoundedTo512)
{
    struct Case {
        uint32_t dwData;
        uint32_t dwMap;
    } aCases[] = {{1, 1024}, {512, 1024}, {3584, 4096}, {0, 512}};
    for (const Case& c : aCases) {
        // Built without a cache, so only the block's own layout is under test. The header keeps
        // the requested size, not the rounded one: for one byte dwDataSize is 1 while the mapping
        // has 511 spare bytes behind it.
        QVXEBlockRaw oBlock(nullptr, c.dwData, 1, 0);
        EXPECT_EQ(oBlock.dwGetMapSize(), c.dwMap) << "data size " << c.dwData;
        EXPECT_EQ(oBlock.poHeader()->dwHeaderSize, 512u);
        EXPECT_EQ(oBlock.poHeader()->dwDataSize, c.dwData);
        EXPECT_EQ(oBlock.pbData(), reinterpret_cast<uint8_t*>(oBlock.poHeader()) + 512);
        // The mapping behind the data stays zero.
        for (uint32_t i = c.dwData; i < c.dwMap - 512; ++i)
            ASSERT_EQ(oBlock.pbData()[i], 0) << "byte " << i;
    }
}

TEST(RawBlock, SerialNumbersIncrease)
{
    QVXEBlockRaw oA(nullptr, 16, 1, 0);
    QVXEBlockRaw oB(nullptr, 16, 1, 0);
    EXPECT_GE(oA.dwGetSerial(), 1000u);
    // The step of exactly one holds because no other block is built between the two constructors.
    // Other tests rely on serials to recognise a block without touching its pointer.
    EXPECT_EQ(oB.dwGetSerial(), oA.dwGetSerial() + 1);
}

// The cache's byte counters move only when a block's count leaves zero or comes back to it. With
// 100 samples of two bytes, the first lock adds 200, the second adds nothing, and only the last
// unlock takes the 200 away.
TEST(Block, LockedBytesCountOncePerBlock)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemRaw);
    QVXEBlockRawBase* poRaw = poAddRaw(oCache, 0, 100);
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    poRaw->vLock();
    poRaw->vLock();
    EXPECT_EQ(oCache.qwGetLockedBytes(), 200u);
    poRaw->vUnlock();
    EXPECT_EQ(oCache.qwGetLockedBytes(), 200u);
    poRaw->vUnlock();
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    // A surplus unlock must not push the lock count or the cache's unsigned byte total below zero.
    poRaw->vUnlock();  // not locked: nothing
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    // The in-use mark has a counter of its own but follows the same rule: two marks on one block
    // count its 200 bytes once, and both have to be taken back.
    poRaw->vMarkInUse();
    poRaw->vMarkInUse();
    EXPECT_EQ(oCache.qwGetInUseBytes(), 200u);
    poRaw->vUnmarkInUse();
    poRaw->vUnmarkInUse();
    EXPECT_EQ(oCache.qwGetInUseBytes(), 0u);
}

TEST(SortBlock, AllocatorsRefuseBadAndRepeatedIndices)
{
    LogCapture oLog("cache_test");
    // Two bytes per sample and 64 samples per channel, again with no cache behind the block. The
    // indices tried first, 32 for digital and 256 for analog arrays, are ones the allocators have
    // to refuse.
    QVXEBlockSort oSort(nullptr, 0, 2, 64, 0);
    EXPECT_EQ(oSort.pdwAllocSingleDData(32), nullptr);
    EXPECT_EQ(oSort.pnAllocSingleAData(256), nullptr);
    int16_t* pnFirst = oSort.pnAllocSingleAData(3);
    ASSERT_NE(pnFirst, nullptr);
    // Asking again for an index in use is an error, not a way to get the existing array. The first
    // array stays in place and is reached through pnGetAData.
    EXPECT_EQ(oSort.pnAllocSingleAData(3), nullptr);
    EXPECT_EQ(oSort.pnGetAData(3), pnFirst);
    uint32_t* pdw = oSort.pdwAllocSingleDData(0);
    ASSERT_NE(pdw, nullptr);
    // Digital arrays come zeroed, which callers can count on.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(pdw[i], 0u);
    EXPECT_EQ(oSort.pdAllocSingleFFTData(256), nullptr);
    EXPECT_EQ(oSort.plAllocSingleAData(300), nullptr);

    oSort.vSetValid(true);
    // A reset clears the valid flag and makes the getters return null for arrays allocated before,
    // so pnFirst and pdw must not be used after it.
    oSort.vReset();
    EXPECT_FALSE(oSort.bIsValid());
    EXPECT_EQ(oSort.pnGetAData(3), nullptr);
    EXPECT_EQ(oSort.pdwGetDData(0), nullptr);

    // Read once all refusals have happened, because each one is expected to leave its own message
    // besides the null result.
    std::string sLog = oLog.sText();
    EXPECT_NE(sLog.find("pdwAllocSingleDData - index out of range"), std::string::npos);
    EXPECT_NE(sLog.find("QVXEBlockSort::pnAllocSingleAData - index out of range"),
              std::string::npos);
    EXPECT_NE(sLog.find("QVXEBlockSort::pnAllocSingleAData - index already allocated"),
              std::string::npos);
    EXPECT_NE(sLog.find("pdAllocSingleFFTData - index out of range"), std::string::npos);
}

TEST(Cache, EmptyCacheWithoutCapacityRefuses)
{
    LogCapture oLog("cache_test");
    QVXECache oCache;
    // With a capacity of 0 even 16 bytes do not fit and there is no block to evict, so the request
    // ends in a null and a log entry.
    oCache.dwSetup(0, QVXECache::kElemRaw);
    EXPECT_EQ(oCache.poGetFreeBlock(16, 2, 8, 1), nullptr);
    EXPECT_NE(oLog.sText().find("QVXECache::poGetFreeBlock - no block to release found"),
              std::string::npos);
}

TEST(Cache, FullOfLockedBlocksRefusesAndKeepsThem)
{
    LogCapture oLog("cache_test");
    QVXECache oCache;
    oCache.dwSetup(400, QVXECache::kElemRaw);
    // Both blocks keep the lock from their request. Together they take 2 * 200 = 400 bytes, the
    // whole capacity, which leaves eviction without a candidate.
    QVXEBlockRawBase* poA = poAddRaw(oCache, 0, 100, 1, false);
    QVXEBlockRawBase* poB = poAddRaw(oCache, 100, 100, 1, false);
    ASSERT_TRUE(poA && poB);
    EXPECT_EQ(oCache.poGetFreeBlock(200, 2, 100, 1), nullptr);
    // The failed request must not have dropped a block on its way to the refusal.
    EXPECT_EQ(oCache.dwGetBlockCount(), 2u);
    EXPECT_NE(oLog.sText().find("no block to release found"), std::string::npos);
    poA->vUnlock();
    poB->vUnlock();
}

TEST(Cache, UnknownElementTypeRefuses)
{
    LogCapture oLog("cache_test");
    QVXECache oCache;
    // Setup takes the unknown type without complaint here; the refusal comes with the first
    // request. 16 of 1000 bytes would fit, so room is not the reason for the null.
    oCache.dwSetup(1000, 7);
    EXPECT_EQ(oCache.poGetFreeBlock(16, 2, 8, 1), nullptr);
    EXPECT_NE(oLog.sText().find("QVXECache::poGetFreeBlock - unknown element type"),
              std::string::npos);
}

TEST(Cache, EvictsLeastRecentlyUsedFirst)
{
    QVXECache oCache;
    // Room for exactly three blocks of 200 bytes, so the next request has to evict.
    oCache.dwSetup(600, QVXECache::kElemRaw);
    QVXEBlockRawBase* poA = poAddRaw(oCache, 0, 100);
    QVXEBlockRawBase* poB = poAddRaw(oCache, 100, 100);
    QVXEBlockRawBase* poC = poAddRaw(oCache, 200, 100);
    ASSERT_TRUE(poA && poB && poC);
    // Serials are noted while the blocks surely exist. After an eviction poB may point to a
    // destroyed block, so the checks below ask for the serial instead of the pointer.
    uint32_t dwSerialB = poB->dwGetSerial();
    uint32_t dwSerialC = poC->dwGetSerial();
    // Touch A: B is now the least recently used.
    QVXEBlockRawBase* poFound = oCache.poFindBlockByPosition(1, 0, 50);
    ASSERT_EQ(poFound, poA);
    // The look-up returned the block locked. Letting go at once makes A evictable again, yet it
    // still counts as just used.
    poFound->vUnlock();
    // Different shape: nothing to recycle, B is destroyed for a new block.
    QVXEBlockBase* poNew = oCache.poGetFreeBlock(150, 2, 75, 1);
    ASSERT_NE(poNew, nullptr);
    poNew->oMutex().unlock();
    poNew->vUnlock();
    EXPECT_EQ(oCache.poFindBlockBySerial(dwSerialB), nullptr);
    QVXEBlockBase* poStillC = oCache.poFindBlockBySerial(dwSerialC);
    ASSERT_NE(poStillC, nullptr);
    poStillC->vUnlock();
    // B's 200 bytes are gone and the new block's 150 are added: 600 - 200 + 150 = 550.
    EXPECT_EQ(oCache.qwGetUsedBytes(), 550u);
}

// The order in which a full cache gives up its unlocked blocks. Six blocks
// of one shape fill the cache; each request of that shape recycles the
// block evicted for it (same serial), so the serials handed out spell the
// order. Steps: t<i> a reader finds and lets go of block i; h<i> a reader
// holds it; u<i> lets it go; b<i> another thread holds the block's mutex
// (its last holder still leaving it); f that thread lets go; o the owner is
// gone (every lock of its blocks dropped); T a request, held to the end.
// Expected: the blocks handed out in order, '-' for a refused request.
TEST(Cache, EvictionOrderOverAFullCache)
{
    struct Case {
        const char* pszName;
        const char* pszSteps;
        const char* pszOrder;
    } aCases[] = {
        {"filled order", "TTTTTT", "012345"},
        {"read blocks go last", "t0 t2 TTTTTT", "134502"},
        {"held blocks stay", "h1 h3 TTTTT", "0245-"},
        {"by the time of the lock, not of the unlock", "h0 t1 u0 TTTTTT", "234501"},
        {"a block being left is passed over", "b0 T f TTTTT", "102345"},
        {"an owner's dropped locks keep their times", "h4 h1 t3 h5 o TTTTTT", "024135"},
        {"a refused request changes nothing", "h0 h1 h2 h3 h4 h5 T u2 T", "-2"},
    };
    // Six blocks of 100 bytes fill the 600-byte cache exactly, so a request can be met only by
    // recycling one of them.
    constexpr uint32_t kSamples = 50, kBytes = kSamples * 2;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        QVXECache oCache;
        oCache.dwSetup(6 * kBytes, QVXECache::kElemRaw);
        std::vector<QVXEBlockRawBase*> oBlocks;
        // Filling in index order also makes the index order the initial order of use, with block 0
        // the oldest.
        for (uint32_t i = 0; i < 6; ++i) {
            oBlocks.push_back(poAddRaw(oCache, i * kSamples, kSamples));
            ASSERT_NE(oBlocks.back(), nullptr);
        }
        std::vector<uint32_t> oSerials;
        // The serials are the names of the blocks: the index in this list becomes the digit
        // written to the order string.
        for (QVXEBlockRawBase* po : oBlocks)
            oSerials.push_back(po->dwGetSerial());
        std::vector<QVXEBlockBase*> oHeld(6, nullptr), oTaken;
        std::thread oBusy;
        std::mutex oGateMutex;
        std::condition_variable oGate;
        bool bHolding = false, bRelease = false;
        std::string sOrder;
        for (const char* pc = c.pszSteps; *pc; ++pc) {
            const char cStep = *pc;
            // Steps with a block number move pc on to their digit, and the loop's own increment
            // then goes past it. Blanks match no branch below and are skipped.
            const size_t n = (cStep == 't' || cStep == 'h' || cStep == 'u' || cStep == 'b') ? size_t(*++pc - '0') : 0;
            if (cStep == 't' || cStep == 'h') {
                // n * 50 is the first sample of block n. The look-up locks the block, and the time
                // of that lock decides its place in the eviction order.
                QVXEBlockRawBase* poFound = oCache.poFindBlockByPosition(1, 0, n * kSamples);
                ASSERT_EQ(poFound, oBlocks[n]);
                if (cStep == 't')
                    poFound->vUnlock();
                else
                    oHeld[n] = poFound;
            } else if (cStep == 'u') {
                oHeld[n]->vUnlock();
                oHeld[n] = nullptr;
            } else if (cStep == 'b') {
                std::mutex& roMutex = oBlocks[n]->oMutex();
                // A second thread is needed because the request has to meet a mutex held by
                // someone else. It takes the block's mutex first and reports through bHolding only
                // afterwards.
                oBusy = std::thread([&] {
                    std::lock_guard<std::mutex> oBlock(roMutex);
                    std::unique_lock<std::mutex> oLock(oGateMutex);
                    bHolding = true;
                    oGate.notify_all();
                    // Waiting gives up the gate mutex but not the block's mutex, so the block
                    // stays busy until step f.
                    oGate.wait(oLock, [&] { return bRelease; });
                });
                std::unique_lock<std::mutex> oLock(oGateMutex);
                // Without this wait the next request could run before the block's mutex is taken
                // and would then get block 0. The predicate also covers a notification sent before
                // the wait begins.
                oGate.wait(oLock, [&] { return bHolding; });
            } else if (cStep == 'f') {
                {
                    std::lock_guard<std::mutex> oLock(oGateMutex);
                    bRelease = true;
                }
                oGate.notify_all();
                // The join makes sure the block's mutex is free again before the next step;
                // otherwise that request could still pass over the block.
                oBusy.join();
            } else if (cStep == 'o') {
                oCache.vUnlockOwnerBlocks(1);
                // These locks no longer exist. If the pointers stayed, the clean-up at the end
                // would unlock blocks that later T steps have been handed, since a recycled block
                // keeps its address.
                std::fill(oHeld.begin(), oHeld.end(), nullptr);
            } else if (cStep == 'T') {
                QVXEBlockBase* poNew = oCache.poGetFreeBlock(kBytes, 2, kSamples, 1);
                if (!poNew) {
                    sOrder += '-';
                    continue;
                }
                // Only the mutex is released. The lock stays until the case ends, so a block
                // handed out once cannot be handed out again and each digit appears at most once.
                poNew->oMutex().unlock();
                oTaken.push_back(poNew);
                auto it = std::find(oSerials.begin(), oSerials.end(), poNew->dwGetSerial());
                // A '?' stands for a block with an unknown serial, built anew instead of recycled,
                // and makes the comparison of the order fail.
                sOrder += it == oSerials.end() ? '?' : char('0' + (it - oSerials.begin()));
                EXPECT_LE(oCache.qwGetUsedBytes() + oCache.qwGetFreeBytes(), 6u * kBytes);
            }
        }
        EXPECT_EQ(sOrder, c.pszOrder);
        for (QVXEBlockBase* po : oHeld)
            if (po)
                po->vUnlock();
        for (QVXEBlockBase* po : oTaken)
            po->vUnlock();
        // Every lock of the case, from look-ups as well as requests, must be paired with an unlock
        // by now.
        EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    }
}

TEST(Cache, RecyclesBlockOfIdenticalShape)
{
    QVXECache oCache;
    // 200 + 100 bytes are in use, so the request for 200 finds only 100 left. The oldest block has
    // the same size, sample width and sample count and can be taken over as it is.
    oCache.dwSetup(400, QVXECache::kElemRaw);
    QVXEBlockRawBase* poOld = poAddRaw(oCache, 0, 100);
    QVXEBlockRawBase* poOther = poAddRaw(oCache, 100, 50);  // other shape, more recent
    ASSERT_TRUE(poOld && poOther);
    uint32_t dwSerial = poOld->dwGetSerial();
    QVXEBlockBase* poNew = oCache.poGetFreeBlock(200, 2, 100, 1);
    ASSERT_NE(poNew, nullptr);
    // The same serial shows that the old block itself came back. It starts invalid and locked
    // once, just as a new one does.
    EXPECT_EQ(poNew->dwGetSerial(), dwSerial);
    EXPECT_FALSE(poNew->bIsValid());
    EXPECT_EQ(poNew->dwGetLockCount(), 1u);
    poNew->oMutex().unlock();
    poNew->vUnlock();
    // The recycled block is no longer found at its old position.
    EXPECT_EQ(oCache.poFindBlockByPosition(1, 0, 10), nullptr);
}

TEST(Cache, ReservationsOfOthersCountAsUsed)
{
    QVXECache oCache;
    oCache.dwSetup(1000, QVXECache::kElemRaw);
    // A reservation sets capacity aside without any block. It narrows the room of other owners,
    // not that of the owner it belongs to.
    EXPECT_TRUE(oCache.bReserve(7, 600));
    EXPECT_EQ(oCache.qwGetReservedTotal(), 600u);
    // Owner 7 may use its own reservation.
    QVXEBlockBase* poOwn = oCache.poGetFreeBlock(800, 2, 400, 7);
    ASSERT_NE(poOwn, nullptr);
    // The 800-byte block uses up the whole reservation of 600; the excess of 200 is simply covered
    // by unreserved room.
    EXPECT_EQ(oCache.llGetReserved(7), 0);  // consumed, never below 0
    EXPECT_EQ(oCache.qwGetReservedTotal(), 0u);
    poOwn->oMutex().unlock();
    poOwn->vUnlock();

    QVXECache oOther;
    oOther.dwSetup(1000, QVXECache::kElemRaw);
    ASSERT_TRUE(oOther.bReserve(7, 600));
    EXPECT_EQ(oOther.poGetFreeBlock(500, 2, 250, 8), nullptr);  // 500 + 600 > 1000
    // 400 + 600 reaches the capacity of 1000 exactly, which still fits. Since the block belongs to
    // owner 8, owner 7's reservation is left as it was.
    QVXEBlockBase* poFits = oOther.poGetFreeBlock(400, 2, 200, 8);
    ASSERT_NE(poFits, nullptr);
    EXPECT_EQ(oOther.llGetReserved(7), 600);
    poFits->oMutex().unlock();
    poFits->vUnlock();
}

TEST(Cache, ReservationRules)
{
    QVXECache oCache;
    oCache.dwSetup(1000, QVXECache::kElemRaw);
    // Reserving nothing succeeds and does not count in the totals below.
    EXPECT_TRUE(oCache.bReserve(1, 0));
    EXPECT_TRUE(oCache.bReserve(1, 400));
    QVXEBlockRawBase* poHeld = poAddRaw(oCache, 0, 100, 2, false);  // 200 locked
    ASSERT_NE(poHeld, nullptr);
    EXPECT_FALSE(oCache.bReserve(3, 401));  // 1000 - 200 - 400 = 400 left
    EXPECT_TRUE(oCache.bReserve(3, 400));
    EXPECT_EQ(oCache.qwGetReservedTotal(), 800u);
    // Consuming more than is reserved stops at zero, and the total falls only by what owner 1
    // really had: 800 - 400 = 400, which is owner 3's share.
    oCache.vConsumeReserved(1, 1000);
    EXPECT_EQ(oCache.llGetReserved(1), 0);
    EXPECT_EQ(oCache.qwGetReservedTotal(), 400u);
    oCache.vReleaseReserved(3);
    EXPECT_EQ(oCache.llGetReserved(3), 0);
    EXPECT_EQ(oCache.qwGetReservedTotal(), 0u);
    poHeld->vUnlock();
}

TEST(Cache, SetupChangesCapacityOnlyAndKeepsLocks)
{
    QVXECache oCache;
    oCache.dwSetup(1000, QVXECache::kElemRaw);
    QVXEBlockRawBase* poHeld = poAddRaw(oCache, 0, 100, 1, false);
    ASSERT_NE(poHeld, nullptr);
    // A second setup on a cache in use shrinks the capacity to 300 but keeps the block, its lock
    // and the locked bytes. The next request fails because 200 + 200 exceeds 300.
    oCache.dwSetup(300, QVXECache::kElemRaw);
    EXPECT_EQ(poHeld->dwGetLockCount(), 1u);
    EXPECT_EQ(oCache.qwGetLockedBytes(), 200u);
    // The held block cannot make room for a second one.
    EXPECT_EQ(oCache.poGetFreeBlock(200, 2, 100, 1), nullptr);
    poHeld->vUnlock();
}

TEST(Cache, PositionLookupAmongManyBlocks)
{
    QVXECache oCache;
    // 200 blocks of 128 bytes are far below the capacity, so nothing is evicted and a miss in the
    // look-ups can only come from the position or the card.
    oCache.dwSetup(1 << 24, QVXECache::kElemRaw);
    // Two cards, blocks of 64 samples, inserted out of order.
    for (int i = 99; i >= 0; --i) {
        ASSERT_NE(poAddRaw(oCache, uint64_t(i) * 64, 64, 1, true, 0), nullptr);
        ASSERT_NE(poAddRaw(oCache, uint64_t(i) * 64, 64, 1, true, 1), nullptr);
    }
    // A block covers its start up to, but not including, start + 64: sample 63 belongs to block 0
    // and 64 to the next. The last block starts at 99 * 64 = 6336, so 6399 is its last sample and
    // 6400 is behind all of them.
    struct Case {
        uint32_t dwCard;
        uint64_t qwSample;
        bool bFound;
        uint64_t qwStart;
    } aCases[] = {{0, 0, true, 0},       {0, 63, true, 0},     {0, 64, true, 64},
                  {1, 6399, true, 6336}, {1, 6400, false, 0},  {2, 0, false, 0}};
    for (const Case& c : aCases) {
        QVXEBlockRawBase* poRaw = oCache.poFindBlockByPosition(1, c.dwCard, c.qwSample);
        EXPECT_EQ(poRaw != nullptr, c.bFound) << "card " << c.dwCard << " sample " << c.qwSample;
        if (!poRaw)
            continue;
        EXPECT_EQ(poRaw->qwGetPosition(), c.qwStart);
        EXPECT_EQ(poRaw->dwGetCardIdx(), c.dwCard);
        poRaw->vUnlock();
    }
    // The n-th block of a card in list order.
    QVXEBlockRawBase* poThird = oCache.poFindBlockByIndex(1, 1, 2);
    ASSERT_NE(poThird, nullptr);
    // Blocks went in from 99 downwards, so index 2 of card 1 is block 97. Block 99 was looked up
    // above and still counts as the first: list order is not the order of use.
    EXPECT_EQ(poThird->qwGetPosition(), 97u * 64);
    poThird->vUnlock();
}

TEST(Cache, PositionLookupPrefersFirstInListAndSkipsInvalid)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemRaw);
    // The ranges are 0 to 99 and 50 to 59, so sample 55 lies in both.
    QVXEBlockRawBase* poLong = poAddRaw(oCache, 0, 100);
    QVXEBlockRawBase* poShort = poAddRaw(oCache, 50, 10);
    QVXEBlockRawBase* poFound = oCache.poFindBlockByPosition(1, 0, 55);
    EXPECT_EQ(poFound, poLong);
    poFound->vUnlock();
    // A block still being filled is not found.
    QVXEBlockBase* poFilling = oCache.poGetFreeBlock(400, 2, 200, 1);
    // The header and sample count set next already describe samples 1000 to 1199, and the mutex is
    // released too. Only the missing valid flag keeps the block out of the look-up.
    ASSERT_NE(poFilling, nullptr);
    poFilling->poAsRaw()->vSetHeader(QVXE_BLOCKKIND_DATA | 0x114, 1, 0, 1000);
    poFilling->vSetSamples(200);
    poFilling->oMutex().unlock();
    EXPECT_EQ(oCache.poFindBlockByPosition(1, 0, 1000), nullptr);
    poFilling->vSetValid(true);
    poFound = oCache.poFindBlockByPosition(1, 0, 1199);
    EXPECT_EQ(poFound, poFilling);
    bool bWasLocked = false;
    QVXEBlockRawBase* poAgain = oCache.poFindBlockByPosition(1, 0, 1000, &bWasLocked);
    // The flag tells whether the block was locked before this look-up; here the filler and the
    // first finder both hold it.
    EXPECT_TRUE(bWasLocked);
    // Three pointers to one block, each standing for a lock of its own: the request's and one from
    // each successful look-up.
    poAgain->vUnlock();
    poFound->vUnlock();
    poFilling->vUnlock();
    (void)poShort;
}

TEST(Cache, SortBlockFoundByWholeRequestAndOwner)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    ST_QVXE_BLOCKREQUEST oReq{};
    oReq.dwType = QVXE_REQ_DATA;
    oReq.dwPosL = 4096;
    // Bits 0 and 2, so the block holds two analog channels from sample 4096 on.
    oReq.adwAMask[0] = 0x5;
    QVXEBlockSort* poSort = oCache.poGetFreeBlock(1000, 2, 256, 3)->poAsSort();
    ASSERT_NE(poSort, nullptr);
    poSort->roRequest() = oReq;
    poSort->vSetValid(true);
    poSort->oMutex().unlock();
    poSort->vUnlock();

    QVXEBlockSort* poHit = oCache.poFindSortBlock(3, oReq);
    EXPECT_EQ(poHit, poSort);
    if (poHit)
        poHit->vUnlock();
    EXPECT_EQ(oCache.poFindSortBlock(4, oReq), nullptr);
    ST_QVXE_BLOCKREQUEST oOther = oReq;
    // One bit in the last digital mask word is enough for a miss, because an exact look-up
    // compares the request as a whole, down to its masks.
    oOther.adwDMask[31] = 0x80000000;
    EXPECT_EQ(oCache.poFindSortBlock(3, oOther), nullptr);
    // Overlap: same kind, touching range, sharing a channel; comes locked.
    ST_QVXE_BLOCKREQUEST oWrite = oReq;
    oWrite.dwPosL = 4096 + 255;
    oWrite.adwAMask[0] = 0x4;
    std::vector<QVXEBlockSort*> oOverlap = oCache.oGetOverlappingSortBlocks(3, oWrite, 10);
    // The block covers 4096 to 4351. A write starting at 4351 touches its last sample and shares
    // channel 2, so it overlaps; one starting at 4352 does not. Each block returned has to be
    // unlocked by the caller.
    ASSERT_EQ(oOverlap.size(), 1u);
    EXPECT_EQ(oOverlap[0]->dwGetLockCount(), 1u);
    oOverlap[0]->vUnlock();
    oWrite.dwPosL = 4096 + 256;
    EXPECT_TRUE(oCache.oGetOverlappingSortBlocks(3, oWrite, 10).empty());
}

// The overlap look-up goes by owner and position: a long block that starts
// well before the written range is found, blocks of other owners and blocks
// that left the cache are not.
TEST(Cache, OverlappingSortBlocksByOwnerAndRange)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    auto poAdd = [&](int32_t lOwner, uint32_t dwPos, uint32_t dwSamples) {
        // The byte size is the same for every block. What differs is the number of samples per
        // channel, and that decides how far a block reaches from its position.
        QVXEBlockSort* poSort = oCache.poGetFreeBlock(1000, 2, dwSamples, lOwner)->poAsSort();
        ST_QVXE_BLOCKREQUEST oReq{};
        oReq.dwType = QVXE_REQ_DATA;
        oReq.dwPosL = dwPos;
        oReq.adwAMask[0] = 0x1;
        poSort->roRequest() = oReq;
        poSort->vSetValid(true);
        poSort->oMutex().unlock();
        poSort->vUnlock();
        return poSort;
    };
    QVXEBlockSort* poLong = poAdd(3, 0, 1000);
    QVXEBlockSort* poShort = poAdd(3, 2000, 100);
    poAdd(3, 5000, 100);
    QVXEBlockSort* poOther = poAdd(4, 0, 10000);
    auto oFound = [&](int32_t lOwner, uint32_t dwPos, uint64_t qwSamples) {
        ST_QVXE_BLOCKREQUEST oWrite{};
        oWrite.dwType = QVXE_REQ_DATA;
        oWrite.dwPosL = dwPos;
        oWrite.adwAMask[0] = 0x1;
        std::vector<QVXEBlockSort*> o = oCache.oGetOverlappingSortBlocks(lOwner, oWrite, qwSamples);
        // The look-up locks what it returns. Unlocking here leaves no block held, so the removals
        // further down act on free blocks and the pointers serve only for comparison.
        for (QVXEBlockSort* po : o)
            po->vUnlock();
        // Sorted by address on both sides, so the checks do not depend on the order in which the
        // look-up reports its hits.
        std::sort(o.begin(), o.end());
        return o;
    };
    std::vector<QVXEBlockSort*> oBoth = {poLong, poShort};
    std::sort(oBoth.begin(), oBoth.end());
    // The write covers 900 to 2099 and meets the end of the first block as well as all of the
    // second. The block at 5000 lies behind it.
    EXPECT_EQ(oFound(3, 900, 1200), oBoth);
    EXPECT_EQ(oFound(3, 999, 1), std::vector<QVXEBlockSort*>{poLong});
    // The second block ends at 2099, so a write from 2100 on just misses it.
    EXPECT_TRUE(oFound(3, 2100, 10).empty());
    EXPECT_TRUE(oFound(3, 9000, 10).empty());
    // The same position that found nothing for owner 3 lies inside owner 4's block of 10000
    // samples.
    EXPECT_EQ(oFound(4, 9000, 10), std::vector<QVXEBlockSort*>{poOther});
    oCache.vRemoveBlock(poLong);
    EXPECT_EQ(oFound(3, 900, 1200), std::vector<QVXEBlockSort*>{poShort});
    oCache.vRemoveOwnerBlocks(3);
    EXPECT_TRUE(oFound(3, 0, 10000).empty());
}

// New blocks are built outside the list lock; their room is counted from
// the start, so threads asking at once never get more than the capacity.
TEST(Cache, ConcurrentNewBlocksStayWithinTheCapacity)
{
    QVXECache oCache;
    constexpr uint32_t kBlock = 256 << 10;
    // Room for four blocks while sixteen threads ask at once. Nobody unlocks a block before the
    // count is taken, so none can be evicted to serve a fifth request.
    oCache.dwSetup(4 * uint64_t(kBlock), QVXECache::kElemRaw);
    std::vector<QVXEBlockBase*> oGot(16, nullptr);
    std::vector<std::thread> oThreads;
    for (size_t t = 0; t < oGot.size(); ++t)
        oThreads.emplace_back([&, t] {
            // Each thread writes only its own element of a vector that no longer grows, so the
            // results need no lock.
            oGot[t] = oCache.poGetFreeBlock(kBlock, 4, 0, 1);
            // The mutex has to be released in the thread that got the block, since a std::mutex
            // may be unlocked only by the thread that holds it.
            if (oGot[t])
                oGot[t]->oMutex().unlock();
        });
    for (std::thread& roThread : oThreads)
        roThread.join();
    const size_t nGot = static_cast<size_t>(std::count_if(oGot.begin(), oGot.end(), [](QVXEBlockBase* po) { return po; }));
    EXPECT_EQ(nGot, 4u);
    EXPECT_EQ(oCache.qwGetUsedBytes(), 4 * uint64_t(kBlock));
    // Gives back the one lock of each block and takes the block out of the cache, which is why the
    // used bytes end at zero and do not stay at four blocks.
    for (QVXEBlockBase* po : oGot)
        if (po)
            oCache.vUnlockBlock(po, 1, true);
    EXPECT_EQ(oCache.qwGetUsedBytes(), 0u);
}

TEST(Cache, RemovedBlocksLiveUntilTheirHolderLetsGo)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemRaw);
    QVXEBlockRawBase* poHeld = poAddRaw(oCache, 0, 100, 5, false);
    QVXEBlockRawBase* poFree = poAddRaw(oCache, 100, 100, 5, true);
    ASSERT_TRUE(poHeld && poFree);
    // Noted before the removal, after which poFree may no longer be touched.
    uint32_t dwHeldSerial = poHeld->dwGetSerial();
    uint32_t dwFreeSerial = poFree->dwGetSerial();
    poHeld->pbData()[0] = 0x5A;

    oCache.vRemoveOwnerBlocks(5);
    // The held block leaves the count and the used bytes at once, although its memory lives on for
    // the holder.
    EXPECT_EQ(oCache.dwGetBlockCount(), 0u);
    EXPECT_EQ(oCache.qwGetUsedBytes(), 0u);
    EXPECT_EQ(oCache.poFindBlockByPosition(5, 0, 10), nullptr);
    EXPECT_EQ(oCache.poFindBlockBySerial(dwFreeSerial), nullptr);
    // The held block is still there for its holder, and findable to free it.
    EXPECT_EQ(poHeld->pbData()[0], 0x5A);
    EXPECT_EQ(poHeld->dwGetLockCount(), 1u);
    // A look-up by serial still reaches a removed block that is held, and adds a lock like any
    // other look-up.
    QVXEBlockBase* poBySerial = oCache.poFindBlockBySerial(dwHeldSerial);
    ASSERT_EQ(poBySerial, poHeld);
    // Two locks go in one call, the holder's and the one just added. With the last of them the
    // removed block is gone for good.
    oCache.vUnlockBlock(poBySerial, 2, false);
    EXPECT_EQ(oCache.poFindBlockBySerial(dwHeldSerial), nullptr);
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
}

TEST(Cache, OwnerHoldEndsWithRemoval)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemRaw);
    QVXEBlockRawBase* poKept = poAddRaw(oCache, 0, 100, 9, false);
    ASSERT_NE(poKept, nullptr);
    // Marks a hold as the owner's own. The removal of the owner's blocks ends that hold, whereas a
    // reader's lock has to be given back by the reader.
    poKept->vKeepForOwner();
    poKept->vLock();  // a reader
    uint32_t dwSerial = poKept->dwGetSerial();
    oCache.vRemoveOwnerBlocks(9);
    EXPECT_EQ(poKept->dwGetLockCount(), 1u);  // the owner's hold is gone, the reader's not
    // The reader's plain unlock is enough to finish the removal; no further call to the cache is
    // needed.
    poKept->vUnlock();
    EXPECT_EQ(oCache.poFindBlockBySerial(dwSerial), nullptr);
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
}

TEST(Cache, RemoveInterpolatedSortBlocksKeepsHeldOnes)
{
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemSort);
    ST_QVXE_BLOCKREQUEST oReq{};
    oReq.dwType = QVXE_REQ_DATA | QVXE_REQ_INTERPOLATED;
    oReq.adwAMask[0] = 1;
    QVXEBlockSort* poSort = oCache.poGetFreeBlock(100, 4, 16, 1)->poAsSort();
    poSort->roRequest() = oReq;
    // 32-bit samples this time, matching the four bytes per sample of the request. The last of the
    // 16 values is set so that the check after the removal reads the far end of the array.
    int32_t* pl = poSort->plAllocSingleAData(0);
    pl[15] = 77;
    poSort->vSetValid(true);
    // Only the mutex is released; the lock stays and plays the reader who is still using the
    // arrays during the removal.
    poSort->oMutex().unlock();
    ST_QVXE_BLOCKREQUEST oPlain = oReq;
    // Same owner, position and channel as the first request, so the type alone decides which block
    // is removed.
    oPlain.dwType = QVXE_REQ_DATA;
    QVXEBlockSort* poPlain = oCache.poGetFreeBlock(100, 2, 16, 1)->poAsSort();
    poPlain->roRequest() = oPlain;
    poPlain->vSetValid(true);
    poPlain->oMutex().unlock();
    poPlain->vUnlock();

    oCache.vRemoveSortBlocksOfKind(0x10000000);
    EXPECT_EQ(oCache.poFindSortBlock(1, oReq), nullptr);
    EXPECT_EQ(pl[15], 77);  // the reader's arrays are intact
    QVXEBlockSort* poStill = oCache.poFindSortBlock(1, oPlain);
    // Finding the plain block shows that the removal picks by kind and does not empty the owner's
    // cache.
    ASSERT_NE(poStill, nullptr);
    poStill->vUnlock();
    poSort->vUnlock();
    // The reader's block does not return to the list when its lock ends; the plain one is all that
    // is left.
    EXPECT_EQ(oCache.dwGetBlockCount(), 1u);
}

// Several threads take, fill, find and release blocks of one small cache at
// once; every block found must hold the pattern its filler wrote.
TEST(Cache, ConcurrentProducersAndReaders)
{
    QVXECache oCache;
    // Room for 64 blocks of 1024 bytes against 1600 requests, so blocks are evicted and recycled
    // all the time while other threads search.
    oCache.dwSetup(64 * 1024, QVXECache::kElemRaw);
    std::atomic<int> lBad{0};
    auto vWork = [&](uint32_t dwCard) {
        for (uint32_t i = 0; i < 400; ++i) {
            QVXEBlockBase* poBlock = oCache.poGetFreeBlock(1024, 2, 512, 1);
            // A refusal is no failure here, and the look-up below runs either way.
            if (poBlock) {
                QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
                poRaw->vSetHeader(QVXE_BLOCKKIND_DATA | 0x114, 1, dwCard, uint64_t(i) * 512);
                poRaw->vSetSamples(512);
                for (uint32_t b = 0; b < 1024; ++b)
                    poRaw->pbData()[b] = static_cast<uint8_t>(i + dwCard);
                poRaw->vSetValid(true);
                poRaw->oMutex().unlock();
                poRaw->vUnlock();
            }
            // Looks three blocks back, at this thread's own card, for a block that may or may not
            // have survived. For i = 10 that is block 7; the first rounds stay at block 0.
            uint32_t dwBack = i > 3 ? i - 3 : 0;
            QVXEBlockRawBase* poFound = oCache.poFindBlockByPosition(1, dwCard, dwBack * 512 + 7);
            if (poFound) {
                std::lock_guard<std::mutex> oGuard(poFound->oMutex());
                // The last byte is the one written last, so a block shown too early or refilled
                // under its reader would give it away. For block 297 of card 2 the value is 299
                // reduced to eight bits, 43.
                if (poFound->pbData()[1023] != static_cast<uint8_t>(dwBack + dwCard))
                    ++lBad;
                poFound->vUnlock();
            }
        }
    };
    std::vector<std::thread> oThreads;
    for (uint32_t t = 0; t < 4; ++t)
        oThreads.emplace_back(vWork, t);
    for (std::thread& roThread : oThreads)
        roThread.join();
    EXPECT_EQ(lBad.load(), 0);
    // Read after the joins, when each thread has paired its locks; a remainder would mean that
    // concurrent locking lost count.
    EXPECT_EQ(oCache.qwGetLockedBytes(), 0u);
    EXPECT_LE(oCache.qwGetUsedBytes(), 64u * 1024);
}

}  // namespace
