// SPDX-License-Identifier: GPL-3.0-or-later
// The block cache when it is full: every new block evicts the least
// recently used unlocked one. A cache of N raw blocks of 4 KiB (256 to
// 16384) is filled, then each step takes a block of the same shape (the
// oldest is recycled for it), makes it valid and lets it go, as a long
// conversion or acquisition does. BM_EvictFull takes and lets go one block
// at a time; BM_EvictFullWithHolds keeps the last 8 blocks held and lets
// the oldest of them go at each step, with a reader's look-up of a recent
// block in between, so that blocks return to the idle order out of their
// lock order. "per_block_ns" is the time of one step, "ratio" that time
// over the one at 256 blocks of the same row (flat: near 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <map>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"

namespace {

constexpr uint32_t kSamples = 2048;
constexpr uint32_t kBytes = kSamples * 2;
constexpr size_t kHolds = 8;

std::map<bool, double> g_mapAt256;

QVXEBlockRawBase* poTake(QVXECache& roCache, uint64_t qwStep)
{
    QVXEBlockBase* poBlock = roCache.poGetFreeBlock(kBytes, 2, kSamples, 1);
    if (!poBlock)
        return nullptr;
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    poRaw->vSetHeader(QVXE_BLOCKKIND_DATA | 0x114, 1, 0, qwStep * kSamples);
    poRaw->vSetSamples(kSamples);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    return poRaw;
}

void vRun(benchmark::State& state, bool bHolds)
{
    const uint64_t qwBlocks = uint64_t(state.range(0));
    QVXECache oCache;
    oCache.dwSetup(qwBlocks * kBytes, QVXECache::kElemRaw);
    uint64_t qwStep = 0;
    for (; qwStep < qwBlocks; ++qwStep) {
        QVXEBlockRawBase* poRaw = poTake(oCache, qwStep);
        if (!poRaw) {
            state.SkipWithError("cache refused a block while filling");
            return;
        }
        poRaw->vUnlock();
    }
    std::deque<QVXEBlockRawBase*> oHeld;
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QVXEBlockRawBase* poRaw = poTake(oCache, qwStep++);
        if (!poRaw) {
            state.SkipWithError("full cache refused a block");
            return;
        }
        if (!bHolds) {
            poRaw->vUnlock();
            continue;
        }
        oHeld.push_back(poRaw);
        // A reader finds a block let go a few steps ago and lets it go again.
        if (QVXEBlockRawBase* poFound = oCache.poFindBlockByPosition(1, 0, (qwStep - kHolds - 4) * kSamples))
            poFound->vUnlock();
        if (oHeld.size() > kHolds) {
            oHeld.front()->vUnlock();
            oHeld.pop_front();
        }
    }
    const double dNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - tStart).count() /
                       double(state.iterations());
    for (QVXEBlockRawBase* po : oHeld)
        po->vUnlock();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["per_block_ns"] = dNs;
    if (qwBlocks == 256)
        g_mapAt256[bHolds] = dNs;
    const auto it = g_mapAt256.find(bHolds);
    if (it != g_mapAt256.end() && it->second > 0.0)
        state.counters["ratio"] = dNs / it->second;
}

void BM_EvictFull(benchmark::State& state)
{
    vRun(state, false);
}

void BM_EvictFullWithHolds(benchmark::State& state)
{
    vRun(state, true);
}

BENCHMARK(BM_EvictFull)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_EvictFullWithHolds)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);

}  // namespace

BENCHMARK_MAIN();
