// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Header-only and free of Qt so that the display threads and the benchmarks
// compile the same code.

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The min/max-per-pixel-column reduction of one channel, fed block by block.
//
// The caller lays out the channel's points first (one per pixel column, each
// with its first and last sample) and then hands over the storage blocks in
// rising order. Every point gets the raw minimum and maximum of exactly the
// samples first ... last, also where that range spans block ends or starts
// at a block's last sample; neighbouring points may share their boundary
// sample. One scan, constant work per sample, no allocation.
//
// Point ranges must rise: first <= last (a point with last < first counts as
// the single sample first), and both never fall from one point to the next.
//
// Thread: used by one display thread at a time; holds pointers into the
// caller's point array, which must outlive the reduction.
class QVX_MinMaxReducer
{
public:
    // Sample formats of a read block, as the data-access interface reports.
    enum SAMPLE_FORMAT { FORMAT_INT16 = 0, FORMAT_DOUBLE = 1, FORMAT_INT32 = 2 };

    struct Point
    {
        int64_t llFirst = 0;  // first sample of the point
        int64_t llLast = 0;   // last sample of the point
        double dRawMin = 0.0; // written when the point completes
        double dRawMax = 0.0;
    };

    // Starts a reduction over lCount points; samples before llReadPos are
    // not looked at.
    void vStart(Point* poPoints, int32_t lCount, int64_t llReadPos)
    {
        m_poPoints = poPoints;
        m_lCount = std::max<int32_t>(lCount, 0);
        m_lNext = 0;
        m_llReadPos = std::max<int64_t>(llReadPos, 0);
        m_bCarry = false;
        m_dCarryMin = 0.0;
        m_dCarryMax = 0.0;
    }

    // Reduces the samples of one block: pvSamples holds samples llBlockStart
    // ... llBlockEnd - 1 in lFormat. Returns the number of points completed
    // by this block (they are lGetPointCounter() - result ...
    // lGetPointCounter() - 1), or -1 for an unknown format.
    int32_t lReduceBlock(const void* pvSamples, int32_t lFormat, int64_t llBlockStart,
                         int64_t llBlockEnd)
    {
        return lReduceFormat(pvSamples, lFormat, llBlockStart, llBlockEnd, m_lCount);
    }

    // One block in parts, for several threads; the points come out as
    // lReduceBlock makes them. lSplitBlock completes a point carried in
    // from an earlier block and returns how many of the following points
    // lie wholly in this block; lReducePoints(lFirst, lEnd) then makes any
    // run of those (counted from lGetPointCounter(), in any order or in
    // parallel, writing only those points); lJoinBlock takes the count back
    // and reduces the rest of the block (a point it carries out) as
    // lReduceBlock would. -1 from lSplitBlock for an unknown format.
    int32_t lSplitBlock(const void* pvSamples, int32_t lFormat, int64_t llBlockStart, int64_t llBlockEnd)
    {
        if (m_bCarry && lReduceFormat(pvSamples, lFormat, llBlockStart, llBlockEnd, 1) < 0)
            return -1;
        if (m_bCarry || !pvSamples || !m_poPoints || llBlockEnd <= llBlockStart)
            return 0;
        // Only while the points' last samples rise, as the contract has
        // them: a point then reads from its neighbour's last sample.
        int64_t llReadPos = m_llReadPos;
        int64_t llLastBefore = std::numeric_limits<int64_t>::min();
        int32_t n = 0;
        for (int32_t i = m_lNext; i < m_lCount; ++i, ++n) {
            const Point& oPoint = m_poPoints[i];
            const int64_t llLast = std::max(oPoint.llLast, oPoint.llFirst);
            if (std::max({llReadPos, oPoint.llFirst, llBlockStart}) >= llBlockEnd || llLast > llBlockEnd - 1 ||
                llLast < llLastBefore)
                break;
            llReadPos = std::max(llReadPos, llLast);
            llLastBefore = llLast;
        }
        return n;
    }
    void vReducePoints(const void* pvSamples, int32_t lFormat, int64_t llBlockStart, int32_t lFirst,
                       int32_t lEnd) const
    {
        switch (lFormat) {
        case FORMAT_INT16:
            vPoints(static_cast<const int16_t*>(pvSamples), llBlockStart, lFirst, lEnd);
            break;
        case FORMAT_DOUBLE:
            vPoints(static_cast<const double*>(pvSamples), llBlockStart, lFirst, lEnd);
            break;
        case FORMAT_INT32:
            vPoints(static_cast<const int32_t*>(pvSamples), llBlockStart, lFirst, lEnd);
            break;
        default:
            break;
        }
    }
    int32_t lJoinBlock(int32_t lDone, const void* pvSamples, int32_t lFormat, int64_t llBlockStart,
                       int64_t llBlockEnd)
    {
        if (lDone > 0) {
            m_lNext += lDone;
            const Point& oLast = m_poPoints[m_lNext - 1];
            m_llReadPos = std::max(m_llReadPos, std::max(oLast.llLast, oLast.llFirst));
        }
        return lReduceFormat(pvSamples, lFormat, llBlockStart, llBlockEnd, m_lCount);
    }

    // All points completed.
    bool bIsDone() const { return m_lNext >= m_lCount; }
    // Index of the next point to complete (= the number completed).
    int32_t lGetPointCounter() const { return m_lNext; }
    // Next sample to look at.
    int64_t llGetReadPos() const { return m_llReadPos; }
    // The running point has samples from an earlier block.
    bool bIsCarrying() const { return m_bCarry; }

    // Minimum and maximum of n samples, folded into rMin / rMax.
    template <class T> static void vScan(const T* pSamples, int64_t n, T& rMin, T& rMax);

private:
    // At most lMaxPoints points completed.
    int32_t lReduceFormat(const void* pvSamples, int32_t lFormat, int64_t llBlockStart, int64_t llBlockEnd,
                          int32_t lMaxPoints)
    {
        switch (lFormat) {
        case FORMAT_INT16:
            return lReduce(static_cast<const int16_t*>(pvSamples), llBlockStart, llBlockEnd, lMaxPoints);
        case FORMAT_DOUBLE:
            return lReduce(static_cast<const double*>(pvSamples), llBlockStart, llBlockEnd, lMaxPoints);
        case FORMAT_INT32:
            return lReduce(static_cast<const int32_t*>(pvSamples), llBlockStart, llBlockEnd, lMaxPoints);
        default:
            return -1;
        }
    }
    template <class T>
    int32_t lReduce(const T* pSamples, int64_t llBlockStart, int64_t llBlockEnd, int32_t lMaxPoints);
    // Points lFirst ... lEnd - 1 counted from m_lNext, each wholly in the
    // block and none carried in: each reads from the last sample of the
    // point before it (or the read position) as lReduce does.
    template <class T> void vPoints(const T* pSamples, int64_t llBlockStart, int32_t lFirst, int32_t lEnd) const;

    Point* m_poPoints = nullptr;
    int32_t m_lCount = 0;
    int32_t m_lNext = 0;
    int64_t m_llReadPos = 0;
    bool m_bCarry = false;
    double m_dCarryMin = 0.0;
    double m_dCarryMax = 0.0;
};

template <class T>
inline void QVX_MinMaxReducer::vScan(const T* pSamples, int64_t n, T& rMin, T& rMax)
{
    // Two accumulator pairs break the dependency chain; comparisons written
    // as "if less" keep a NaN sample from replacing a number.
    T tMin0 = rMin, tMax0 = rMax, tMin1 = rMin, tMax1 = rMax;
    int64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const T a = pSamples[i];
        const T b = pSamples[i + 1];
        if (a < tMin0) tMin0 = a;
        if (tMax0 < a) tMax0 = a;
        if (b < tMin1) tMin1 = b;
        if (tMax1 < b) tMax1 = b;
    }
    if (i < n) {
        const T a = pSamples[i];
        if (a < tMin0) tMin0 = a;
        if (tMax0 < a) tMax0 = a;
    }
    rMin = tMin1 < tMin0 ? tMin1 : tMin0;
    rMax = tMax0 < tMax1 ? tMax1 : tMax0;
}

#if defined(__SSE2__)
// Raw 16-bit samples are the common block format: eight lanes per compare.
template <>
inline void QVX_MinMaxReducer::vScan<int16_t>(const int16_t* pSamples, int64_t n, int16_t& rMin,
                                              int16_t& rMax)
{
    int64_t i = 0;
    if (n >= 32) {
        __m128i vMin0 = _mm_set1_epi16(rMin), vMax0 = _mm_set1_epi16(rMax);
        __m128i vMin1 = vMin0, vMax1 = vMax0;
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSamples + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSamples + i + 8));
            vMin0 = _mm_min_epi16(vMin0, a);
            vMax0 = _mm_max_epi16(vMax0, a);
            vMin1 = _mm_min_epi16(vMin1, b);
            vMax1 = _mm_max_epi16(vMax1, b);
        }
        vMin0 = _mm_min_epi16(vMin0, vMin1);
        vMax0 = _mm_max_epi16(vMax0, vMax1);
        alignas(16) int16_t aMin[8];
        alignas(16) int16_t aMax[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(aMin), vMin0);
        _mm_store_si128(reinterpret_cast<__m128i*>(aMax), vMax0);
        for (int k = 0; k < 8; ++k) {
            rMin = std::min(rMin, aMin[k]);
            rMax = std::max(rMax, aMax[k]);
        }
    }
    for (; i < n; ++i) {
        rMin = std::min(rMin, pSamples[i]);
        rMax = std::max(rMax, pSamples[i]);
    }
}
#endif

template <class T>
inline void QVX_MinMaxReducer::vPoints(const T* pSamples, int64_t llBlockStart, int32_t lFirst,
                                       int32_t lEnd) const
{
    for (int32_t k = lFirst; k < lEnd; ++k) {
        const int32_t i = m_lNext + k;
        Point& oPoint = m_poPoints[i];
        int64_t llReadPos = m_llReadPos;
        if (k > 0) {
            const Point& oBefore = m_poPoints[i - 1];
            llReadPos = std::max(llReadPos, std::max(oBefore.llLast, oBefore.llFirst));
        }
        const int64_t llLast = std::max(oPoint.llLast, oPoint.llFirst);
        const int64_t llFrom = std::max({llReadPos, oPoint.llFirst, llBlockStart});
        const int64_t llTo = std::max(llLast, llFrom);
        const T* pFrom = pSamples + (llFrom - llBlockStart);
        T tMin = *pFrom;
        T tMax = *pFrom;
        vScan(pFrom + 1, llTo - llFrom, tMin, tMax);
        oPoint.dRawMin = static_cast<double>(tMin);
        oPoint.dRawMax = static_cast<double>(tMax);
    }
}

template <class T>
inline int32_t QVX_MinMaxReducer::lReduce(const T* pSamples, int64_t llBlockStart,
                                          int64_t llBlockEnd, int32_t lMaxPoints)
{
    if (!pSamples || !m_poPoints || llBlockEnd <= llBlockStart)
        return 0;
    const int32_t lFirstCompleted = m_lNext;
    while (m_lNext < m_lCount && m_lNext - lFirstCompleted < lMaxPoints) {
        Point& oPoint = m_poPoints[m_lNext];
        const int64_t llLast = std::max(oPoint.llLast, oPoint.llFirst);
        int64_t llFrom = std::max({m_llReadPos, oPoint.llFirst, llBlockStart});
        if (llFrom >= llBlockEnd)
            break;  // the point lies beyond this block
        int64_t llTo = std::min(llLast, llBlockEnd - 1);
        double dMin;
        double dMax;
        if (llTo < llFrom && m_bCarry) {
            // Outside the contract (a gap in the blocks or a falling range):
            // the point keeps what it has seen.
            dMin = m_dCarryMin;
            dMax = m_dCarryMax;
        } else {
            // Outside the contract without a carry, the nearest sample read
            // stands for the point; nothing is read outside the block.
            llTo = std::max(llTo, llFrom);
            const T* pFrom = pSamples + (llFrom - llBlockStart);
            T tMin = *pFrom;
            T tMax = *pFrom;
            vScan(pFrom + 1, llTo - llFrom, tMin, tMax);
            dMin = static_cast<double>(tMin);
            dMax = static_cast<double>(tMax);
            if (m_bCarry) {
                dMin = std::min(dMin, m_dCarryMin);
                dMax = std::max(dMax, m_dCarryMax);
            }
        }
        if (llTo < llLast) {
            // The block ends inside the point: carry and wait for the next one.
            m_bCarry = true;
            m_dCarryMin = dMin;
            m_dCarryMax = dMax;
            m_llReadPos = llBlockEnd;
            break;
        }
        oPoint.dRawMin = dMin;
        oPoint.dRawMax = dMax;
        m_bCarry = false;
        // The next point starts at this point's last sample when they share it.
        m_llReadPos = std::max(m_llReadPos, llLast);
        ++m_lNext;
    }
    return m_lNext - lFirstCompleted;
}
