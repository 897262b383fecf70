// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_avfileaichannel.h"

#include <algorithm>
#include <cmath>
#include <new>

// Keeps the running sums of an averaging channel and turns them into averages on request.
// vAllocBuffers picks the sum type from the x-axis type, so that type must be set before it is
// called. After that, one of the two read methods finds its buffer and the other returns 0. The
// count of averages is the divisor for value sums, while the caller passes the divisor for integer
// sums.
QVX_AvFileAIChannel::QVX_AvFileAIChannel(int32_t lChID) : QVX_FileAIChannel(lChID)
{
    m_bDisplayReady = false;
}

QVX_AvFileAIChannel::~QVX_AvFileAIChannel()
{
    m_aqwSums.reset();
    m_adSums.reset();
}

void QVX_AvFileAIChannel::vSetDefaultColor()
{
    m_oColor = oGetListColor(m_lChID).lighter(180);
}

void QVX_AvFileAIChannel::vAllocBuffers(int64_t qwLength)
{
    // Checked before the resets, so a refused length leaves the old buffers and m_qwBufferLen in
    // place.
    if (qwLength < 0 || qwLength > kMaxBufferLen)
        throw std::bad_array_new_length();
    m_aqwSums.reset();
    m_adSums.reset();
    m_qwBufferLen = qwLength;
    const size_t uLen = static_cast<size_t>(qwLength);
    if (m_lXAxisType == kXAxisTime)
        m_aqwSums.reset(new int64_t[uLen]());
    else if (m_lXAxisType == kXAxisFrequency || m_lXAxisType == kXAxisValue)
        m_adSums.reset(new double[uLen]());
}

void QVX_AvFileAIChannel::vClearBuffers()
{
    const size_t uLen = static_cast<size_t>(m_qwBufferLen);
    if (m_aqwSums)
        std::fill(m_aqwSums.get(), m_aqwSums.get() + uLen, 0);
    if (m_adSums)
        std::fill(m_adSums.get(), m_adSums.get() + uLen, 0.0);
}

void QVX_AvFileAIChannel::vReset()
{
    m_dwAveragesDone = 0;
    vClearBuffers();
}

void QVX_AvFileAIChannel::vIncAvgCount()
{
    ++m_dwAveragesDone;
    // With 10 averages the count runs 9, 10, 1: the run after a full cycle is already the first of
    // the next one.
    if (m_dwAveragesDone > m_dwNumAverages)
        m_dwAveragesDone = 1;
}

uint32_t QVX_AvFileAIChannel::dwGetAveragedRaw(int32_t* pDest, int64_t qwFirst, uint32_t dwCount,
                                               double dDivisor) const
{
    if (!pDest)
        return 0;
    std::fill(pDest, pDest + dwCount, 0);
    if (!m_aqwSums || dDivisor == 0.0 || !std::isfinite(dDivisor) || qwFirst < 0)
        return 0;
    uint32_t dwWritten = 0;
    for (int64_t i = qwFirst; i < m_qwBufferLen && dwWritten < dwCount; ++i) {
        // A sum of 7 with divisor 2 is 3.5 and becomes 4; -7 becomes -4.
        const double dValue = std::round(static_cast<double>(m_aqwSums[static_cast<size_t>(i)]) / dDivisor);
        // A tiny divisor can leave the 32-bit range: the value is clamped,
        // never converted out of range.
        if (!std::isfinite(dValue))
            return dwWritten;
        pDest[dwWritten++] = static_cast<int32_t>(std::clamp(dValue, -2147483648.0, 2147483647.0));
    }
    return dwWritten;
}

uint32_t QVX_AvFileAIChannel::dwGetAveragedValues(double* pDest, int64_t qwFirst, uint32_t dwCount,
                                                  bool bLogarithmic, int32_t lFactor) const
{
    if (!pDest)
        return 0;
    std::fill(pDest, pDest + dwCount, 0.0);
    // The count is the divisor below, so 0 has to leave here.
    if (!m_adSums || m_dwAveragesDone == 0 || qwFirst < 0)
        return 0;
    uint32_t dwWritten = 0;
    for (int64_t i = qwFirst; i < m_qwBufferLen && dwWritten < dwCount; ++i) {
        const double dMean = m_adSums[static_cast<size_t>(i)] / m_dwAveragesDone;
        // With factor 20, a mean of 100 is written as 40.
        pDest[dwWritten++] = bLogarithmic ? lFactor * std::log10(dMean) : dMean;
    }
    return dwWritten;
}
