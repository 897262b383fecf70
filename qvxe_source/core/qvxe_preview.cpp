// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_preview.h"

#include <pthread.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_rawlayout.h"
#include "qvxe_sort.h"

namespace {

// Start values of every preview point, chosen so that the first sample replaces both whatever its
// value. They also leave the minimum above the maximum, which no real sample can do, and
// vFillSkippedPointsLocked finds the points nothing reached by that.
constexpr int16_t kStartMin = 32767;
constexpr int16_t kStartMax = -32768;
// Lines per channel of one direct-update batch.
constexpr uint32_t kBatchLines = 1024;
// Longest single wait of a worker or a waiter; every wait re-checks stop.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

bool bTraceLog()
{
    return lGetDebugLevel() == 0;
}

// One stored 16-bit word as the sort decodes it (see qwTakeInterleaved).
inline int16_t nDecodeWord(uint16_t w, uint32_t dwShift, uint16_t wXor)
{
    // Shifting up and then arithmetically down drops the top dwShift bits and copies the sign of
    // the remaining value into them. With dwShift 2, 0x2000 becomes 0x8000 and then 0xE000, which
    // is -8192. The mask is applied only after that, to the sign-extended word.
    const int16_t n = static_cast<int16_t>(static_cast<int16_t>(static_cast<uint16_t>(w << dwShift)) >> dwShift);
    return static_cast<int16_t>(static_cast<uint16_t>(n) ^ wXor);
}

// Lowers panLo[c] and raises panHi[c] with every value of channel c among
// qwValues values of dwChannels (1, 2, 4 or 8) interleaved channels, each
// decoded by nDecodeWord (SHIFT: dwShift may be non-zero). Eight lanes at
// a time: lane k always holds channel k % dwChannels, since the values
// start on a line.
template <bool SHIFT>
void vMinMaxInterleavedT(const int16_t* pn, uint64_t qwValues, uint32_t dwChannels, uint32_t dwShift,
                         uint16_t wXor, int16_t* panLo, int16_t* panHi)
{
    // Stays a multiple of 8 until the last loop. As 8 is divisible by each allowed channel count,
    // every group of eight begins with channel 0. With 3 channels the second group would begin
    // with channel 2 and the lanes would mix channels.
    uint64_t e = 0;
    alignas(16) int16_t anLo[8], anHi[8];
    for (uint32_t k = 0; k < 8; ++k) {
        // The lanes start from the caller's current extremes, not from neutral values, so a point
        // filled over several calls keeps what earlier runs found.
        anLo[k] = panLo[k % dwChannels];
        anHi[k] = panHi[k % dwChannels];
    }
#if defined(__SSE2__)
    const __m128i vX = _mm_set1_epi16(static_cast<int16_t>(wXor));
    const __m128i vCount = _mm_cvtsi32_si128(static_cast<int>(dwShift));
    auto vDecode = [&](__m128i v) {
        if (SHIFT)
            v = _mm_sra_epi16(_mm_sll_epi16(v, vCount), vCount);
        return _mm_xor_si128(v, vX);
    };
    // The aligned load and the aligned stores below need the 16-byte alignment given to anLo and
    // anHi. Two accumulators per extreme start out equal. Minimum and maximum may be merged in any
    // order, so they are joined only once, after the loops.
    __m128i vLo0 = _mm_load_si128(reinterpret_cast<const __m128i*>(anLo)), vLo1 = vLo0;
    __m128i vHi0 = _mm_load_si128(reinterpret_cast<const __m128i*>(anHi)), vHi1 = vHi0;
    for (; e + 32 <= qwValues; e += 32) {
        const __m128i* pv = reinterpret_cast<const __m128i*>(pn + e);
        const __m128i v0 = vDecode(_mm_loadu_si128(pv));
        const __m128i v1 = vDecode(_mm_loadu_si128(pv + 1));
        const __m128i v2 = vDecode(_mm_loadu_si128(pv + 2));
        const __m128i v3 = vDecode(_mm_loadu_si128(pv + 3));
        vLo0 = _mm_min_epi16(vLo0, _mm_min_epi16(v0, v1));
        vLo1 = _mm_min_epi16(vLo1, _mm_min_epi16(v2, v3));
        vHi0 = _mm_max_epi16(vHi0, _mm_max_epi16(v0, v1));
        vHi1 = _mm_max_epi16(vHi1, _mm_max_epi16(v2, v3));
    }
    for (; e + 8 <= qwValues; e += 8) {
        const __m128i v = vDecode(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pn + e)));
        vLo0 = _mm_min_epi16(vLo0, v);
        vHi0 = _mm_max_epi16(vHi0, v);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(anLo), _mm_min_epi16(vLo0, vLo1));
    _mm_store_si128(reinterpret_cast<__m128i*>(anHi), _mm_max_epi16(vHi0, vHi1));
#else
    for (; e + 8 <= qwValues; e += 8) {
        for (uint32_t k = 0; k < 8; ++k) {
            const int16_t n = nDecodeWord(static_cast<uint16_t>(pn[e + k]), dwShift, wXor);
            anLo[k] = std::min(anLo[k], n);
            anHi[k] = std::max(anHi[k], n);
        }
    }
#endif
    // Folds the eight lanes back to one value per channel. With 2 channels, lanes 0, 2, 4 and 6
    // all go into channel 0.
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t c = k % dwChannels;
        panLo[c] = std::min(panLo[c], anLo[k]);
        panHi[c] = std::max(panHi[c], anHi[k]);
    }
    // At most seven values are left. The index is still counted from the first value of the run,
    // so its remainder gives the channel directly.
    for (; e < qwValues; ++e) {
        const uint32_t c = static_cast<uint32_t>(e % dwChannels);
        const int16_t n = nDecodeWord(static_cast<uint16_t>(pn[e]), dwShift, wXor);
        panLo[c] = std::min(panLo[c], n);
        panHi[c] = std::max(panHi[c], n);
    }
}

// Chooses the variant once per run, so that words needing no sign extension do not pay for two
// shifts per vector. pn must point at the first channel of a line.
void vMinMaxInterleaved(const int16_t* pn, uint64_t qwValues, uint32_t dwChannels, uint32_t dwShift,
                        uint16_t wXor, int16_t* panLo, int16_t* panHi)
{
    if (dwShift)
        vMinMaxInterleavedT<true>(pn, qwValues, dwChannels, dwShift, wXor, panLo, panHi);
    else
        vMinMaxInterleavedT<false>(pn, qwValues, dwChannels, 0, wXor, panLo, panHi);
}

}  // namespace

// ---- distribution ----

void QVXEPreviewDistribution::vSetLength(uint64_t qwLength)
{
    // Shares the lines out among the points. Suppose there were 4 points and 10 lines: base 2,
    // extra 2, step 5. Each point gets 2 lines, and the points being filled when the 5th and 10th
    // lines are counted get one more, so the points hold 2, 2, 3 and 3 lines.
    m_qwLength = qwLength;
    if (qwLength >= kQvxePreviewPoints) {
        m_qwBase = qwLength / kQvxePreviewPoints;
        m_qwExtra = qwLength % kQvxePreviewPoints;
    } else if (qwLength > 0) {
        // Here the points are shared out among the lines instead. With 10 points and 4 lines the
        // base is 2, the extra 2 and the step 2: the lines span 2, 3, 2 and 3 points, which fills
        // all 10.
        m_qwBase = kQvxePreviewPoints / qwLength;
        m_qwExtra = kQvxePreviewPoints - m_qwBase * qwLength;
    } else {
        m_qwBase = 0;
        m_qwExtra = 0;
    }
    m_qwStep = m_qwExtra ? qwLength / m_qwExtra : qwLength;
    // Only a length of 0 gets here, as the extra is always smaller than the length. The step is
    // used as a divisor and so must not stay 0.
    if (m_qwStep == 0)
        m_qwStep = 1;
    vRestart();
}

// Puts the walk back to the first line and keeps the length and its shares. The arrays are not
// touched: a caller that starts over must reset them as well, or the old extremes would stay in
// the new preview.
void QVXEPreviewDistribution::vRestart()
{
    m_qwConsumed = 0;
    m_qwExtrasGiven = 0;
    m_dwPoint = 0;
    m_qwInPoint = 0;
    m_bPointHasExtra = false;
}

// The one place that decides which line belongs to which point. Calls roRun(first line, count,
// point) when a point takes one or more lines, or roSpan(line, first point, end point) when a line
// covers one or more points. Line indexes count from the start of this call, while the position is
// kept between calls, so a block may end in the middle of a point. Returns the lines counted,
// which is less than asked for at the end of the length.
template <class Run, class Span>
uint64_t QVXEPreviewDistribution::qwWalk(uint64_t qwLines, uint32_t dwCard, Run&& roRun, Span&& roSpan)
{
    if (m_qwLength == 0 || m_qwConsumed >= m_qwLength)
        return 0;
    qwLines = std::min(qwLines, m_qwLength - m_qwConsumed);
    uint64_t i = 0;
    if (m_qwLength >= kQvxePreviewPoints) {
        // Runs of lines that stay within one point and end where the next
        // extra sample is granted, so that each run is one min/max scan.
        while (i < qwLines) {
            const uint64_t qwNeed = m_qwBase + (m_bPointHasExtra ? 1 : 0);
            // A run is at least one line long, so the loop always moves on.
            uint64_t qwRun = qwNeed > m_qwInPoint ? qwNeed - m_qwInPoint : 1;
            const bool bExtrasLeft = m_qwExtrasGiven < m_qwExtra;
            if (bExtrasLeft) {
                // The next multiple of the step after the current position. With step 5 and 4
                // lines consumed it is 5, so the run is cut to one line. The grant below can then
                // be tested once at the end of a run instead of at every line.
                const uint64_t qwNext = (m_qwConsumed / m_qwStep + 1) * m_qwStep;
                qwRun = std::min(qwRun, qwNext - m_qwConsumed);
            }
            qwRun = std::min(qwRun, qwLines - i);
            // The point counter can run past the last point while lines are left. In the example
            // of 4 points and 10 lines, the 9th line completes point 3 and the 10th finds the
            // counter at 4. It is counted into the last point rather than written behind the
            // array.
            roRun(i, qwRun, std::min<uint32_t>(m_dwPoint, kQvxePreviewPoints - 1));
            i += qwRun;
            m_qwConsumed += qwRun;
            m_qwInPoint += qwRun;
            // Must come before the test for a full point. When the step falls on what would be the
            // point's last line, the extra granted here keeps the point open for one more.
            if (bExtrasLeft && !m_bPointHasExtra && m_qwConsumed % m_qwStep == 0) {
                m_bPointHasExtra = true;
                ++m_qwExtrasGiven;
                if (bTraceLog())
                    vLogMessage(0, "Position extra sample: %d\n", static_cast<int>(m_dwPoint));
            }
            if (m_qwInPoint >= m_qwBase + (m_bPointHasExtra ? 1 : 0)) {
                ++m_dwPoint;
                m_qwInPoint = 0;
                m_bPointHasExtra = false;
                if (m_dwPoint % 1024 == 0 && bTraceLog())
                    vLogMessage(0, "Preview sample No. %u Card %u\n", m_dwPoint, dwCard);
            }
        }
        return qwLines;
    }
    // Fewer samples than points: every sample fills its first point and
    // copies it into the following points it spans.
    for (; i < qwLines; ++i) {
        // Counted before the step test, so the first line is number 1, as in the branch above.
        // Starting from 0 would give the first line an extra point at once.
        ++m_qwConsumed;
        uint64_t qwSpan = m_qwBase;
        if (m_qwExtrasGiven < m_qwExtra && m_qwConsumed % m_qwStep == 0) {
            ++qwSpan;
            ++m_qwExtrasGiven;
        }
        const uint32_t p = std::min<uint32_t>(m_dwPoint, kQvxePreviewPoints - 1);
        // The end is exclusive and cut to the array size, so roSpan may write every point from p
        // up to it.
        roSpan(i, p, static_cast<uint32_t>(std::min<uint64_t>(p + qwSpan, kQvxePreviewPoints)));
        m_dwPoint = static_cast<uint32_t>(std::min<uint64_t>(m_dwPoint + qwSpan, kQvxePreviewPoints));
    }
    return qwLines;
}

// Feeds one column of minimum and one of maximum candidates per channel. Passing the same pointer
// for both marks plain samples and saves a second scan. The output arrays are only ever widened,
// so they must hold start values or earlier results. dwCard serves the trace output alone.
uint64_t QVXEPreviewDistribution::qwTake(const int16_t* const* ppnMinIn,
                                         const int16_t* const* ppnMaxIn, uint32_t dwChannels,
                                         uint64_t qwLines, int16_t* const* ppnMin,
                                         int16_t* const* ppnMax, uint32_t dwCard)
{
    auto vRun = [&](uint64_t i, uint64_t qwRun, uint32_t p) {
        for (uint32_t c = 0; c < dwChannels; ++c) {
            const int16_t* pnLo = ppnMinIn[c] + i;
            const int16_t* pnHi = ppnMaxIn[c] + i;
            int16_t nLo = ppnMin[c][p];
            int16_t nHi = ppnMax[c][p];
            if (pnLo == pnHi) {
                // The samples themselves (a block's channel): one pass of
                // vector minimum and maximum.
                vMinMaxInterleaved(pnLo, qwRun, 1, 0, 0, &nLo, &nHi);
            } else {
                // Each column matters for one extreme only. The other result of the scan goes into
                // a throwaway variable, so that the minimum candidates cannot raise the maximum,
                // nor the maximum candidates lower the minimum.
                int16_t nUnused = nLo;
                vMinMaxInterleaved(pnLo, qwRun, 1, 0, 0, &nLo, &nUnused);
                nUnused = nHi;
                vMinMaxInterleaved(pnHi, qwRun, 1, 0, 0, &nUnused, &nHi);
            }
            ppnMin[c][p] = nLo;
            ppnMax[c][p] = nHi;
        }
    };
    auto vSpan = [&](uint64_t i, uint32_t p, uint32_t dwEnd) {
        for (uint32_t c = 0; c < dwChannels; ++c) {
            // Combined with the first point only and then copied over the whole span, so all
            // points of one line end up equal.
            const int16_t nLo = std::min(ppnMin[c][p], ppnMinIn[c][i]);
            const int16_t nHi = std::max(ppnMax[c][p], ppnMaxIn[c][i]);
            for (uint32_t q = p; q < dwEnd; ++q) {
                ppnMin[c][q] = nLo;
                ppnMax[c][q] = nHi;
            }
        }
    };
    return qwWalk(qwLines, dwCard, vRun, vSpan);
}

// Takes lines straight from a block's memory. padwArrayOfPos gives the preview array for each
// position in the line, null meaning the same index. dwChannels must be 1, 2, 4 or 8: the local
// tables have eight entries and the scan relies on these counts.
uint64_t QVXEPreviewDistribution::qwTakeInterleaved(const int16_t* pnLines, uint32_t dwChannels,
                                                    uint32_t dwShift, uint16_t wXor,
                                                    const uint32_t* padwArrayOfPos, uint64_t qwLines,
                                                    int16_t* const* ppnMin, int16_t* const* ppnMax,
                                                    uint32_t dwCard)
{
    uint32_t adwArray[8];
    for (uint32_t k = 0; k < dwChannels; ++k)
        adwArray[k] = padwArrayOfPos ? padwArrayOfPos[k] : k;
    auto vRun = [&](uint64_t i, uint64_t qwRun, uint32_t p) {
        int16_t anLo[8], anHi[8];
        for (uint32_t k = 0; k < dwChannels; ++k) {
            anLo[k] = ppnMin[adwArray[k]][p];
            anHi[k] = ppnMax[adwArray[k]][p];
        }
        // The extremes are gathered in line order and written back through the map, so the scan
        // itself knows nothing about channel mapping. The offset is a whole number of lines, as
        // the scan requires.
        vMinMaxInterleaved(pnLines + i * dwChannels, qwRun * dwChannels, dwChannels, dwShift, wXor, anLo,
                           anHi);
        for (uint32_t k = 0; k < dwChannels; ++k) {
            ppnMin[adwArray[k]][p] = anLo[k];
            ppnMax[adwArray[k]][p] = anHi[k];
        }
    };
    auto vSpan = [&](uint64_t i, uint32_t p, uint32_t dwEnd) {
        for (uint32_t k = 0; k < dwChannels; ++k) {
            const uint32_t c = adwArray[k];
            const int16_t n = nDecodeWord(static_cast<uint16_t>(pnLines[i * dwChannels + k]), dwShift, wXor);
            const int16_t nLo = std::min(ppnMin[c][p], n);
            const int16_t nHi = std::max(ppnMax[c][p], n);
            for (uint32_t q = p; q < dwEnd; ++q) {
                ppnMin[c][q] = nLo;
                ppnMax[c][q] = nHi;
            }
        }
    };
    return qwWalk(qwLines, dwCard, vRun, vSpan);
}

// Advances the walk with callbacks that do nothing. Later lines still land in their right points,
// while a point skipped as a whole keeps its start values.
uint64_t QVXEPreviewDistribution::qwSkip(uint64_t qwLines, uint32_t dwCard)
{
    return qwWalk(qwLines, dwCard, [](uint64_t, uint64_t, uint32_t) {}, [](uint64_t, uint32_t, uint32_t) {});
}

// The walk of qwWalk for a single line, without data. Returns the point the line belongs to, read
// before the position moves on, and the point where the walk stands, at most the last one, when
// the length is used up. Both must share lines out in the same way: vDirectUpdate looks up old
// points with this method while the worker fills the new ones with qwWalk.
uint32_t QVXEPreviewDistribution::dwStepOne()
{
    const uint32_t dwFirst = std::min<uint32_t>(m_dwPoint, kQvxePreviewPoints - 1);
    if (m_qwLength == 0 || m_qwConsumed >= m_qwLength)
        return dwFirst;
    ++m_qwConsumed;
    if (m_qwLength >= kQvxePreviewPoints) {
        ++m_qwInPoint;
        if (m_qwExtrasGiven < m_qwExtra && !m_bPointHasExtra && m_qwConsumed % m_qwStep == 0) {
            m_bPointHasExtra = true;
            ++m_qwExtrasGiven;
        }
        if (m_qwInPoint >= m_qwBase + (m_bPointHasExtra ? 1 : 0)) {
            ++m_dwPoint;
            m_qwInPoint = 0;
            m_bPointHasExtra = false;
        }
        return dwFirst;
    }
    uint64_t qwSpan = m_qwBase;
    if (m_qwExtrasGiven < m_qwExtra && m_qwConsumed % m_qwStep == 0) {
        ++qwSpan;
        ++m_qwExtrasGiven;
    }
    m_dwPoint = static_cast<uint32_t>(std::min<uint64_t>(m_dwPoint + qwSpan, kQvxePreviewPoints));
    return dwFirst;
}

// ---- worker ----

QVXEFileThreadPreviewData::QVXEFileThreadPreviewData(QVXEFileVirt* poFile, uint32_t dwCard,
                                                     uint32_t dwKind, uint32_t dwMaxADCValue,
                                                     uint64_t qwLength)
    : m_poFile(poFile), m_dwCard(dwCard), m_dwKind(dwKind), m_dwMaxADC(dwMaxADCValue)
{
    m_oDist.vSetLength(qwLength);
}

// Order matters. The worker is stopped first, because it uses both the queue and the arrays. The
// items left over are then released, as each may still hold a block's lock or own its block, and
// the arrays go last.
QVXEFileThreadPreviewData::~QVXEFileThreadPreviewData()
{
    vStop();
    std::deque<Item> oLeft;
    {
        std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
        // Moved out under the mutex and released after it, so no block or cache mutex is taken
        // while the queue mutex is held.
        oLeft.swap(m_oQueue);
    }
    for (Item& roItem : oLeft)
        vRelease(roItem);
    vFreeArrays();
}

bool QVXEFileThreadPreviewData::bStart()
{
    if (m_oThread.joinable())
        return true;
    return m_oThread.bStart([this] { vRun(); }, "qvxe-preview");
}

// May be called more than once. Items still queued are not processed but stay for the destructor
// to release.
void QVXEFileThreadPreviewData::vStop()
{
    {
        // The flag is set under the queue mutex. Otherwise the worker could test it, find it
        // clear, miss the wake-up and then sleep for good, since its wait has no time limit.
        std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
        m_bStop.store(true, std::memory_order_release);
    }
    m_oWakeCond.notify_all();
    m_oTakenCond.notify_all();
    // A thread cannot join itself, so a stop coming from the worker's own thread only sets the
    // flag, and the loop in vRun ends afterwards.
    if (m_oThread.joinable() && !m_oThread.bIsCurrent())
        m_oThread.join();
}

// The caller holds the array mutex. The mark for skipped data goes too, as it describes the
// contents being thrown away.
void QVXEFileThreadPreviewData::vResetArraysLocked()
{
    m_bSkippedSince = false;
    for (int16_t* pn : m_apnMin)
        std::fill(pn, pn + kQvxePreviewPoints, kStartMin);
    for (int16_t* pn : m_apnMax)
        std::fill(pn, pn + kQvxePreviewPoints, kStartMax);
}

void QVXEFileThreadPreviewData::vFreeArrays()
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    for (int16_t* pn : m_apnMin)
        vFreeMem(pn, kQvxePreviewArrayBytes);
    for (int16_t* pn : m_apnMax)
        vFreeMem(pn, kQvxePreviewArrayBytes);
    m_apnMin.clear();
    m_apnMax.clear();
}

// Starts the preview over for a new length. Distribution, arrays, progress and the finished mark
// change under one lock, so the worker never fills old arrays with the new shares.
void QVXEFileThreadPreviewData::vSetLength(uint64_t qwLength)
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    m_oDist.vSetLength(qwLength);
    vResetArraysLocked();
    m_qwConsumedSeen.store(0, std::memory_order_release);
    m_bDone.store(false, std::memory_order_release);
}

uint32_t QVXEFileThreadPreviewData::dwSetChannelCount(uint32_t dwChannels)
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    return dwSetChannelCountLocked(dwChannels);
}

// For callers that already hold the array mutex, which cannot be locked twice by one thread. The
// minimum and maximum lists always have the same length, which is the channel count. More than 256
// channels are refused.
uint32_t QVXEFileThreadPreviewData::dwSetChannelCountLocked(uint32_t dwChannels)
{
    if (dwChannels > 256)
        return QVXE_ERR_INVALID_REQUEST;
    // An unchanged count keeps the preview as it is. This lets every item that sets the type pass
    // through here without losing what has been counted.
    if (dwChannels == m_apnMin.size())
        return 0;
    while (m_apnMin.size() > dwChannels) {
        vFreeMem(m_apnMin.back(), kQvxePreviewArrayBytes);
        vFreeMem(m_apnMax.back(), kQvxePreviewArrayBytes);
        m_apnMin.pop_back();
        m_apnMax.pop_back();
    }
    while (m_apnMin.size() < dwChannels) {
        int16_t* pnMin = static_cast<int16_t*>(pvAllocMem(kQvxePreviewArrayBytes));
        int16_t* pnMax = static_cast<int16_t*>(pvAllocMem(kQvxePreviewArrayBytes));
        if (!pnMin || !pnMax) {
            // One of the two may have been mapped. vFreeMem ignores null, so both can be handed
            // back without asking which one failed, and the lists keep equal lengths.
            vFreeMem(pnMin, kQvxePreviewArrayBytes);
            vFreeMem(pnMax, kQvxePreviewArrayBytes);
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        m_apnMin.push_back(pnMin);
        m_apnMax.push_back(pnMax);
    }
    // Channels of one card share the distribution: a preview taken with
    // another channel set starts over, so that a refill can build it again.
    m_oDist.vRestart();
    // Needed for the new arrays as well: pvAllocMem returns zeros, and a zero would count as a
    // real sample and hide the true extremes.
    vResetArraysLocked();
    m_qwConsumedSeen.store(0, std::memory_order_release);
    m_bDone.store(false, std::memory_order_release);
    return 0;
}

// Stores the type and sizes the arrays from it. A type for which dwRawChannels gives 0 leaves the
// arrays alone and succeeds.
uint32_t QVXEFileThreadPreviewData::dwSetRawDataType(uint32_t dwType)
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    m_dwRawType = dwType;
    m_bHasType.store(true, std::memory_order_release);
    const uint32_t dwChannels = dwRawChannels(dwType);
    return dwChannels ? dwSetChannelCountLocked(dwChannels) : 0;
}

uint32_t QVXEFileThreadPreviewData::dwGetChannelCount() const
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    return static_cast<uint32_t>(m_apnMin.size());
}

uint64_t QVXEFileThreadPreviewData::qwGetLength() const
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    return m_oDist.qwGetLength();
}

uint64_t QVXEFileThreadPreviewData::qwGetConsumed() const
{
    // Read from an atomic copy, so a caller asking for progress does not wait for the array mutex,
    // which is held while a whole block is counted.
    return m_qwConsumedSeen.load(std::memory_order_acquire);
}

// Takes over the caller's hold on the block in every case: an owned block will be deleted, any
// other unlocked, also when the worker has stopped and false is returned. The caller must not
// release it again. A qwDropAbove of 0 means no limit on the queued bytes.
bool QVXEFileThreadPreviewData::bQueueBlock(QVXEBlockRawBase* poBlock, bool bOwned,
                                            const uint32_t* padwChannelMap, uint32_t dwMapped,
                                            bool bSetType, uint64_t qwDropAbove)
{
    if (!poBlock)
        return false;
    Item oItem;
    oItem.poBlock = poBlock;
    oItem.bOwned = bOwned;
    oItem.bSetType = bSetType;
    // Set when queued, not when taken, so others see that a type is on its way before the worker
    // has read it.
    if (bSetType)
        m_bHasType.store(true, std::memory_order_release);
    if (padwChannelMap)
        oItem.oMap.assign(padwChannelMap, padwChannelMap + dwMapped);
    std::vector<QVXEBlockRawBase*> oDropped;
    {
        std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
        if (!bIsStopped()) {
            m_qwQueuedBytes += poBlock->dwGetDataSize();
            m_oQueue.push_back(std::move(oItem));
            // Marks the block as handed over. The test after the lock finds a pointer here only
            // when the worker had stopped, and then releases the block.
            oItem.poBlock = nullptr;
            // Oldest first, so the preview goes on with the newest data.
            for (Item& roOld : m_oQueue) {
                if (!qwDropAbove || m_qwQueuedBytes <= qwDropAbove)
                    break;
                // Owned blocks, blocks that bring the type and the newest one are never dropped,
                // so the queue can stay above the limit. With a limit of 100 bytes and three plain
                // blocks of 40, the oldest goes and 80 remain.
                if (!roOld.poBlock || roOld.bOwned || roOld.bSetType || &roOld == &m_oQueue.back())
                    continue;
                m_qwQueuedBytes -= roOld.poBlock->dwGetDataSize();
                // The item stays in the queue as a bare range of lines. Were it removed, the
                // following blocks would be counted into points too early. The range is read now,
                // while the block is still locked.
                roOld.bSkip = true;
                roOld.qwSkipFrom = roOld.poBlock->qwGetPosition();
                roOld.qwSkipEnd = roOld.qwSkipFrom + roOld.poBlock->qwGetSamples();
                oDropped.push_back(roOld.poBlock);
                roOld.poBlock = nullptr;
            }
        }
    }
    // Given back outside the queue mutex (the caller may hold a block's
    // mutex; unlocking takes only the block's counter mutex).
    for (QVXEBlockRawBase* poOld : oDropped)
        poOld->vUnlock();
    if (oItem.poBlock) {
        vRelease(oItem);
        return false;
    }
    m_oWakeCond.notify_one();
    return true;
}

// Saves the hand-over to the worker when nothing is waiting: the block is counted on the calling
// thread. As with bQueueBlock, the caller's hold on the block is used up. The caller must not hold
// the block's mutex, since vTakeBlock locks it.
bool QVXEFileThreadPreviewData::bTakeOrQueueBlock(QVXEBlockRawBase* poBlock)
{
    if (!poBlock)
        return false;
    bool bNow = false;
    {
        std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
        // Only in turn: with anything queued or being taken, the block
        // follows it through the queue.
        bNow = m_oThread.joinable() && !bIsStopped() && m_oQueue.empty() && !m_bBusy;
        if (bNow)
            m_bBusy = true;
    }
    if (!bNow)
        return bQueueBlock(poBlock, false);
    Item oItem;
    oItem.poBlock = poBlock;
    vTakeItem(oItem);
    vRelease(oItem);
    bool bComplete = false;
    {
        std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
        // A preview already reported is left out, so that the same one is not announced again.
        bComplete = !bIsDone() && m_oDist.bIsComplete();
    }
    bool bWake = false;
    {
        std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
        m_bBusy = false;
        // An empty item lets the worker report the finished preview on its
        // own thread (the file may wait there for its end).
        if (bComplete && !bIsStopped())
            m_oQueue.push_back(Item());
        // Blocks queued meanwhile have already sent their wake-up, but the worker went back to
        // sleep because of the busy flag. It has to be woken again.
        bWake = !m_oQueue.empty();
    }
    if (bWake)
        m_oWakeCond.notify_one();
    m_oTakenCond.notify_all();
    return true;
}

size_t QVXEFileThreadPreviewData::nQueued() const
{
    std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
    return m_oQueue.size();
}

// Holds a producer back until at most nLimit items are queued. The wait runs in short slices
// because whoever sets *pbCancel need not signal the condition. It also returns on stop or cancel,
// so the caller has to check those itself.
void QVXEFileThreadPreviewData::vWaitQueueAtMost(size_t nLimit, const std::atomic<bool>* pbCancel)
{
    std::unique_lock<std::mutex> oLock(m_oQueueMutex);
    while (m_oQueue.size() > nLimit && !bIsStopped() &&
           !(pbCancel && pbCancel->load(std::memory_order_acquire)))
        m_oTakenCond.wait_for(oLock, kWaitSlice);
}

// True only when every item has been taken and the worker has finished with the last one,
// including its report to the file. False after a stop, or when an abort ended the wait with work
// left.
bool QVXEFileThreadPreviewData::bWaitIdle()
{
    std::unique_lock<std::mutex> oLock(m_oQueueMutex);
    // An abort of the file ends the wait as well: what is queued then no
    // longer matters.
    while ((!m_oQueue.empty() || m_bBusy) && !bIsStopped() &&
           !(m_poFile && m_poFile->bIsAbortRequested()))
        m_oTakenCond.wait_for(oLock, kWaitSlice);
    return !bIsStopped() && m_oQueue.empty() && !m_bBusy;
}

// Gives a block back in the way it was obtained: deleted when owned, otherwise unlocked. Clearing
// the pointer makes a second call for the same item do nothing.
void QVXEFileThreadPreviewData::vRelease(Item& roItem)
{
    if (!roItem.poBlock)
        return;
    if (roItem.bOwned)
        delete roItem.poBlock;
    else if (QVXECache* poCache = roItem.poBlock->poGetCache())
        // Through the cache: a written block nobody reads leaves it for
        // the free list when this was its last lock.
        poCache->vUnlockBlock(roItem.poBlock, 1, false);
    else
        roItem.poBlock->vUnlock();
    roItem.poBlock = nullptr;
}

void QVXEFileThreadPreviewData::vRun()
{
    for (;;) {
        Item oItem;
        {
            std::unique_lock<std::mutex> oLock(m_oQueueMutex);
            // Woken by every queued item and by the stop.
            // Not while a writer takes its block at once (bTakeOrQueueBlock):
            // the queue's items come after it.
            m_oWakeCond.wait(oLock, [this] { return (!m_oQueue.empty() && !m_bBusy) || bIsStopped(); });
            // The stop goes before the queue: what is left is not counted.
            if (bIsStopped())
                break;
            oItem = std::move(m_oQueue.front());
            m_oQueue.pop_front();
            // A dropped block has no pointer any more, and its bytes were taken off when it was
            // dropped.
            if (oItem.poBlock)
                m_qwQueuedBytes -= oItem.poBlock->dwGetDataSize();
            // Set under the same lock as the removal. Otherwise bWaitIdle could see an empty queue
            // and no work while the last item is still being counted.
            m_bBusy = true;
        }
        vTakeItem(oItem);
        vRelease(oItem);

        bool bFinished = false;
        std::vector<int16_t*> oMin, oMax;
        {
            std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
            if (!bIsStopped() && !bIsDone() && m_oDist.bIsComplete()) {
                bFinished = true;
                // Done before the arrays are handed out, so the file never receives points whose
                // minimum is above their maximum beside filled ones.
                if (m_bSkippedSince)
                    vFillSkippedPointsLocked();
                // Copies the pointers, not the data. The array mutex can then be let go during the
                // call to the file, which may itself ask this object for something.
                oMin = m_apnMin;
                oMax = m_apnMax;
            }
        }
        if (bFinished) {
            // Still busy: a direct update waits for this, so the arrays
            // stay as they are while the file stores them.
            m_poFile->dwPreviewDone(m_dwCard, dwGetKind(), oMin.data(), oMax.data());
            // Set only after the file's call has returned. Until then bCopyArrays refuses, and a
            // waiter that sees the finished mark knows that the file has been told.
            m_bDirect.store(false, std::memory_order_release);
            m_bDone.store(true, std::memory_order_release);
        }
        {
            std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
            m_bBusy = false;
        }
        m_oTakenCond.notify_all();
    }
}

// Counts one item, on the worker's thread or on that of bTakeOrQueueBlock. The busy flag lets only
// one of them in at a time, which keeps the lines in order. The array mutex is held throughout,
// and the progress is published once the item is done.
void QVXEFileThreadPreviewData::vTakeItem(Item& roItem)
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    if (roItem.poBlock && roItem.bSetType) {
        // The type word is part of the header, which stays as it is while
        // the block is valid: read without the block's mutex.
        m_dwRawType = roItem.poBlock->dwGetType();
        if (const uint32_t dwChannels = dwRawChannels(m_dwRawType))
            dwSetChannelCountLocked(dwChannels);
    }
    if (roItem.poBlock)
        vTakeBlock(roItem.poBlock, roItem.oMap);
    else if (roItem.bSkip)
        vTakeSkip(roItem);
    else
        vTakeBatch(roItem);
    m_qwConsumedSeen.store(m_oDist.qwGetConsumed(), std::memory_order_release);
}

// Called with the array mutex held and locks the block's mutex inside it, so no thread may take
// the two in the opposite order. Blocks that cannot be described or are not analog add nothing.
void QVXEFileThreadPreviewData::vTakeBlock(QVXEBlockRawBase* poBlock,
                                           const std::vector<uint32_t>& roMap)
{
    const uint32_t dwArrays = static_cast<uint32_t>(m_apnMin.size());
    if (dwArrays == 0 || m_oDist.bIsComplete())
        return;
    std::lock_guard<std::mutex> oBlockGuard(poBlock->oMutex());
    QVXERawLayout oLayout;
    if (poBlock->dwDescribeLayout(oLayout) != 0 || !oLayout.bAnalog)
        return;
    // Data already counted (queued twice, or a refill over a fed preview)
    // is skipped by position.
    const uint64_t qwPos = poBlock->qwGetPosition();
    const uint64_t qwConsumed = m_oDist.qwGetConsumed();
    // For a block at position 1000 with 500 lines and 1200 lines already consumed, the first 200
    // are skipped and 300 counted. At 1500 consumed nothing is left of it.
    const uint64_t qwSkip = qwConsumed > qwPos ? qwConsumed - qwPos : 0;
    if (qwSkip >= oLayout.qwLines)
        return;
    // Also cut to what the preview still takes, so the buffers below are not sized for lines that
    // would be ignored.
    const uint64_t qwLines =
        std::min(oLayout.qwLines - qwSkip, m_oDist.qwGetLength() - qwConsumed);
    const uint32_t n = oLayout.dwChannels;

    // Interleaved lines of samples stored as 16-bit words (12 to 16 bits,
    // digital bits or offset binary too), every line position one preview
    // channel: the points are taken straight from the block, in one pass,
    // with the decoding the sort applies.
    bool bDirect = oLayout.dwSampleBytes == 2 && !oLayout.bAltHalves && oLayout.qwStride == n &&
                   n == dwArrays && (n == 1 || n == 2 || n == 4 || n == 8);
    uint32_t adwArrayOfPos[8];
    uint32_t dwSeen = 0;
    for (uint32_t j = 0; bDirect && j < n; ++j) {
        const uint64_t qwPosition = oLayout.aqwBase[j];
        // A block channel without a map entry gets dwArrays, one past the last index, which means
        // that it feeds no preview channel.
        const uint32_t c = roMap.empty() ? j : (j < roMap.size() ? roMap[j] : dwArrays);
        // The range test stands before the shift, so the bit number is always below 8. A position
        // used twice rules the direct path out, as one table entry cannot serve two channels.
        bDirect = qwPosition < n && c < dwArrays && !(dwSeen & (1u << qwPosition));
        if (bDirect) {
            dwSeen |= 1u << qwPosition;
            adwArrayOfPos[qwPosition] = c;
        }
    }
    // Every array exactly once.
    uint32_t dwFed = 0;
    for (uint32_t k = 0; bDirect && k < n; ++k)
        dwFed |= 1u << adwArrayOfPos[k];
    // With n positions and n arrays, all n bits set means that no array is fed twice or left out.
    // For 4 channels the full mask is 15. Anything else goes through the sort below, which can
    // cope with missing channels.
    bDirect = bDirect && dwFed == (1u << n) - 1;
    if (bDirect) {
        const bool bDecode = oLayout.bDigInAnalog || oLayout.bDig3Bits1415 || oLayout.bOffsetBinary;
        // Cuts away the bits above the sample value and restores its sign: 14 value bits give a
        // shift of 2. Plain words need neither shift nor mask.
        const uint32_t dwShift = bDecode ? 16 - oLayout.dwValueBits : 0;
        const uint16_t wXor = oLayout.bOffsetBinary ? static_cast<uint16_t>(oLayout.dwXorMask) : 0;
        m_oDist.qwTakeInterleaved(reinterpret_cast<const int16_t*>(poBlock->pbData()) + qwSkip * n, n,
                                  dwShift, wXor, adwArrayOfPos, qwLines, m_apnMin.data(),
                                  m_apnMax.data(), m_dwCard);
        return;
    }

    // One column of qwLines for each block channel plus a spare one, which serves below as the
    // neutral minimum for channels the block lacks.
    m_oScratch.resize(static_cast<size_t>(n + 1) * qwLines);
    std::vector<QVXESortTarget> oTargets(n);
    // 32-bit and double samples are sorted into buffers of their own type first and then reduced
    // to 16 bits. All others are sorted straight into the scratch columns.
    const uint32_t dwCode = oLayout.dwCode;
    if (dwCode == QVXE_RAWCODE_INT32)
        m_oWide.resize(static_cast<size_t>(n) * qwLines);
    else if (dwCode == QVXE_RAWCODE_DOUBLE)
        m_oDouble.resize(static_cast<size_t>(n) * qwLines);
    for (uint32_t j = 0; j < n; ++j) {
        void* pvDest = m_oScratch.data() + j * qwLines;
        if (dwCode == QVXE_RAWCODE_INT32)
            pvDest = m_oWide.data() + j * qwLines;
        else if (dwCode == QVXE_RAWCODE_DOUBLE)
            pvDest = m_oDouble.data() + j * qwLines;
        oTargets[j] = QVXESortTarget{j, pvDest};
    }
    vSortAnalogLines(oLayout, poBlock->pbData(), qwSkip, qwLines, oTargets.data(), n, 0);
    if (dwCode == QVXE_RAWCODE_INT32) {
        // Scales so that m_dwMaxADC becomes 32767: with a maximum of 8191, 4096 turns into 16385.
        // The product is formed in 64 bits, as it can exceed 32. A maximum of 0 gives 0 instead of
        // a division by zero.
        for (size_t i = 0; i < m_oWide.size(); ++i)
            m_oScratch[i] = m_dwMaxADC ? static_cast<int16_t>(static_cast<int64_t>(m_oWide[i]) *
                                                              32767 / m_dwMaxADC)
                                       : 0;
    } else if (dwCode == QVXE_RAWCODE_DOUBLE) {
        // Limited to the 16-bit range before the cast, which is undefined for a double outside it.
        // The fraction is cut off.
        for (size_t i = 0; i < m_oDouble.size(); ++i)
            m_oScratch[i] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, m_oDouble[i])));
    }
    std::vector<const int16_t*> oLo(dwArrays, nullptr), oHi(dwArrays, nullptr);
    bool bAllFed = true;
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t c = roMap.empty() ? j : (j < roMap.size() ? roMap[j] : dwArrays);
        if (c < dwArrays) {
            oLo[c] = m_oScratch.data() + j * qwLines;
            // The same pointer for both extremes tells qwTake that these are samples, so one scan
            // is enough.
            oHi[c] = oLo[c];
        }
    }
    for (uint32_t c = 0; c < dwArrays; ++c)
        bAllFed = bAllFed && oLo[c];
    if (!bAllFed) {
        // Channels the block does not carry get neutral candidates and keep
        // their values.
        int16_t* pnNeutralLo = m_oScratch.data() + static_cast<size_t>(n) * qwLines;
        // A minimum candidate of 32767 and a maximum candidate of -32768 can never change a point,
        // yet the channel moves through the lines together with the others.
        std::fill(pnNeutralLo, pnNeutralLo + qwLines, kStartMin);
        m_oNeutralHi.assign(qwLines, kStartMax);
        for (uint32_t c = 0; c < dwArrays; ++c) {
            if (!oLo[c]) {
                oLo[c] = pnNeutralLo;
                oHi[c] = m_oNeutralHi.data();
            }
        }
    }
    m_oDist.qwTake(oLo.data(), oHi.data(), dwArrays, qwLines, m_apnMin.data(), m_apnMax.data(),
                   m_dwCard);
}

// Moves the walk over a block that was dropped from the queue. Lines already consumed are not
// skipped twice: with the range ending at 5000 and 4200 consumed, 800 lines are passed.
void QVXEFileThreadPreviewData::vTakeSkip(const Item& roItem)
{
    if (m_apnMin.empty() || m_oDist.bIsComplete())
        return;
    const uint64_t qwConsumed = m_oDist.qwGetConsumed();
    if (roItem.qwSkipEnd <= qwConsumed)
        return;
    const uint64_t qwCounted = m_oDist.qwSkip(roItem.qwSkipEnd - qwConsumed, m_dwCard);
    if (qwCounted) {
        // Remembered only when lines were really passed, so a complete preview saves the search
        // for empty points at its end.
        m_bSkippedSince = true;
        m_qwSkippedLines.fetch_add(qwCounted, std::memory_order_acq_rel);
    }
}

void QVXEFileThreadPreviewData::vFillSkippedPointsLocked()
{
    // A point no sample reached still has its start values (minimum above
    // maximum): it takes the nearest filled point before it, or after it
    // at the start.
    for (size_t c = 0; c < m_apnMin.size(); ++c) {
        int16_t* pnMin = m_apnMin[c];
        int16_t* pnMax = m_apnMax[c];
        uint32_t dwFirst = 0;
        while (dwFirst < kQvxePreviewPoints && pnMin[dwFirst] > pnMax[dwFirst])
            ++dwFirst;
        // Not one sample reached this channel, so there is nothing to copy from and its start
        // values remain.
        if (dwFirst == kQvxePreviewPoints)
            continue;
        for (uint32_t p = 0; p < dwFirst; ++p) {
            pnMin[p] = pnMin[dwFirst];
            pnMax[p] = pnMax[dwFirst];
        }
        for (uint32_t p = dwFirst + 1; p < kQvxePreviewPoints; ++p) {
            // The point before is always filled by now, so a value carries on through a whole gap.
            // If only the third and fifth of five points are filled, with A and B, the result is
            // A, A, A, A, B.
            if (pnMin[p] > pnMax[p]) {
                pnMin[p] = pnMin[p - 1];
                pnMax[p] = pnMax[p - 1];
            }
        }
    }
}

// Counts a batch made by vDirectUpdate. The empty item that bTakeOrQueueBlock queues also comes
// here and returns at once, as does a batch made for fewer channels than there are now.
void QVXEFileThreadPreviewData::vTakeBatch(Item& roItem)
{
    const uint32_t dwArrays = static_cast<uint32_t>(m_apnMin.size());
    if (dwArrays == 0 || roItem.oMin.size() < dwArrays)
        return;
    std::vector<const int16_t*> oLo(dwArrays), oHi(dwArrays);
    for (uint32_t c = 0; c < dwArrays; ++c) {
        oLo[c] = roItem.oMin[c].data();
        oHi[c] = roItem.oMax[c].data();
    }
    m_oDist.qwTake(oLo.data(), oHi.data(), dwArrays, roItem.dwLines, m_apnMin.data(),
                   m_apnMax.data(), m_dwCard);
}

// Brings lines written over existing data into the preview without reading the recording again.
// Every line of the length is fed once more, the new ones from pvLines, the others from the old
// extremes of their point. A point rewritten only in part keeps its old extremes, as the preview
// cannot tell which line they came from.
void QVXEFileThreadPreviewData::vDirectUpdate(uint64_t qwPosition, const void* pvLines,
                                              uint32_t dwLines, uint32_t dwChannels, bool b8Bit,
                                              const uint32_t* padwChannelMap)
{
    // The old arrays are the source of the replay, so everything queued has to be counted into
    // them first. After a stop, or an abort with work left, the update is dropped.
    if (!bWaitIdle())
        return;
    std::vector<std::vector<int16_t>> oOldMin, oOldMax;
    std::vector<int32_t> oColumn;  // preview channel -> column of the written line, -1 none
    uint64_t qwLength;
    uint32_t dwArrays;
    {
        std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
        qwLength = m_oDist.qwGetLength();
        dwArrays = static_cast<uint32_t>(m_apnMin.size());
        if (qwLength == 0 || dwArrays == 0)
            return;
        oOldMin.resize(dwArrays);
        oOldMax.resize(dwArrays);
        for (uint32_t c = 0; c < dwArrays; ++c) {
            // Real copies, because the worker refills the same arrays while the replay still reads
            // the old points.
            oOldMin[c].assign(m_apnMin[c], m_apnMin[c] + kQvxePreviewPoints);
            oOldMax[c].assign(m_apnMax[c], m_apnMax[c] + kQvxePreviewPoints);
        }
        vResetArraysLocked();
        m_oDist.vRestart();
        m_qwConsumedSeen.store(0, std::memory_order_release);
        m_bDone.store(false, std::memory_order_release);
        m_bDirect.store(true, std::memory_order_release);
    }
    oColumn.assign(dwArrays, -1);
    for (uint32_t j = 0; j < dwChannels; ++j) {
        const uint32_t c = padwChannelMap ? padwChannelMap[j] : j;
        if (c < dwArrays)
            oColumn[c] = static_cast<int32_t>(j);
    }
    const int16_t* pn16 = static_cast<const int16_t*>(pvLines);
    const int8_t* pn8 = static_cast<const int8_t*>(pvLines);

    // The recording is replayed point by point into batches the worker
    // takes while the next ones are built; a bounded queue keeps the
    // memory of a long replay small.
    QVXEPreviewDistribution oCursor;
    oCursor.vSetLength(qwLength);
    Item oBatch;
    auto vNewBatch = [&] {
        oBatch = Item();
        oBatch.oMin.assign(dwArrays, std::vector<int16_t>(kBatchLines));
        oBatch.oMax.assign(dwArrays, std::vector<int16_t>(kBatchLines));
    };
    auto vPost = [&] {
        // At most 8 batches wait when the next is added, so the replay runs no faster than the
        // worker. False after a stop ends the replay early.
        vWaitQueueAtMost(8, nullptr);
        {
            std::lock_guard<std::mutex> oGuard(m_oQueueMutex);
            if (bIsStopped())
                return false;
            m_oQueue.push_back(std::move(oBatch));
        }
        m_oWakeCond.notify_one();
        vNewBatch();
        return true;
    };
    vNewBatch();
    for (uint64_t s = 0; s < qwLength; ++s) {
        const uint32_t p = oCursor.dwStepOne();
        const bool bNew = s >= qwPosition && s - qwPosition < dwLines;
        const uint32_t l = oBatch.dwLines;
        for (uint32_t c = 0; c < dwArrays; ++c) {
            if (bNew && oColumn[c] >= 0) {
                const uint64_t qwAt = (s - qwPosition) * dwChannels + static_cast<uint32_t>(oColumn[c]);
                const int16_t n = b8Bit ? static_cast<int16_t>(pn8[qwAt]) : pn16[qwAt];
                oBatch.oMin[c][l] = n;
                oBatch.oMax[c][l] = n;
            } else {
                // Stands in for a line whose sample is not at hand. Feeding the same extremes once
                // per line of the point does no harm, since repeating a minimum or maximum changes
                // nothing.
                oBatch.oMin[c][l] = oOldMin[c][p];
                oBatch.oMax[c][l] = oOldMax[c][p];
            }
        }
        if (++oBatch.dwLines == kBatchLines && !vPost())
            return;
    }
    // The last batch is usually not full. It must be posted too, as the worker reports the preview
    // only when every line has been counted.
    if (oBatch.dwLines)
        vPost();
}

// Hands out finished previews only, so no caller sees a half-filled one. Each target must have
// room for kQvxePreviewArrayBytes bytes. Both stay untouched when false is returned.
bool QVXEFileThreadPreviewData::bCopyArrays(uint32_t dwChannel, int16_t* pnMin, int16_t* pnMax) const
{
    std::lock_guard<std::mutex> oGuard(m_oArrayMutex);
    if (!bIsDone() || dwChannel >= m_apnMin.size())
        return false;
    std::memcpy(pnMin, m_apnMin[dwChannel], kQvxePreviewArrayBytes);
    std::memcpy(pnMax, m_apnMax[dwChannel], kQvxePreviewArrayBytes);
    return true;
}
