// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_preview.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_rawlayout.h"
#include "qvxe_sort.h"

namespace {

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

}  // namespace

// ---- distribution ----

void QVXEPreviewDistribution::vSetLength(uint64_t qwLength)
{
    m_qwLength = qwLength;
    if (qwLength >= kQvxePreviewPoints) {
        m_qwBase = qwLength / kQvxePreviewPoints;
        m_qwExtra = qwLength % kQvxePreviewPoints;
    } else if (qwLength > 0) {
        m_qwBase = kQvxePreviewPoints / qwLength;
        m_qwExtra = kQvxePreviewPoints - m_qwBase * qwLength;
    } else {
        m_qwBase = 0;
        m_qwExtra = 0;
    }
    m_qwStep = m_qwExtra ? qwLength / m_qwExtra : qwLength;
    if (m_qwStep == 0)
        m_qwStep = 1;
    vRestart();
}

void QVXEPreviewDistribution::vRestart()
{
    m_qwConsumed = 0;
    m_qwExtrasGiven = 0;
    m_dwPoint = 0;
    m_qwInPoint = 0;
    m_bPointHasExtra = false;
}

uint64_t QVXEPreviewDistribution::qwTake(const int16_t* const* ppnMinIn,
                                         const int16_t* const* ppnMaxIn, uint32_t dwChannels,
                                         uint64_t qwLines, int16_t* const* ppnMin,
                                         int16_t* const* ppnMax, uint32_t dwCard)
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
            uint64_t qwRun = qwNeed > m_qwInPoint ? qwNeed - m_qwInPoint : 1;
            const bool bExtrasLeft = m_qwExtrasGiven < m_qwExtra;
            if (bExtrasLeft) {
                const uint64_t qwNext = (m_qwConsumed / m_qwStep + 1) * m_qwStep;
                qwRun = std::min(qwRun, qwNext - m_qwConsumed);
            }
            qwRun = std::min(qwRun, qwLines - i);
            const uint32_t p = std::min<uint32_t>(m_dwPoint, kQvxePreviewPoints - 1);
            for (uint32_t c = 0; c < dwChannels; ++c) {
                const int16_t* pnLo = ppnMinIn[c] + i;
                const int16_t* pnHi = ppnMaxIn[c] + i;
                int16_t nLo = ppnMin[c][p];
                int16_t nHi = ppnMax[c][p];
                for (uint64_t j = 0; j < qwRun; ++j) {
                    nLo = std::min(nLo, pnLo[j]);
                    nHi = std::max(nHi, pnHi[j]);
                }
                ppnMin[c][p] = nLo;
                ppnMax[c][p] = nHi;
            }
            i += qwRun;
            m_qwConsumed += qwRun;
            m_qwInPoint += qwRun;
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
        ++m_qwConsumed;
        uint64_t qwSpan = m_qwBase;
        if (m_qwExtrasGiven < m_qwExtra && m_qwConsumed % m_qwStep == 0) {
            ++qwSpan;
            ++m_qwExtrasGiven;
        }
        const uint32_t p = std::min<uint32_t>(m_dwPoint, kQvxePreviewPoints - 1);
        const uint32_t dwEnd = static_cast<uint32_t>(std::min<uint64_t>(p + qwSpan, kQvxePreviewPoints));
        for (uint32_t c = 0; c < dwChannels; ++c) {
            int16_t nLo = std::min(ppnMin[c][p], ppnMinIn[c][i]);
            int16_t nHi = std::max(ppnMax[c][p], ppnMaxIn[c][i]);
            for (uint32_t q = p; q < dwEnd; ++q) {
                ppnMin[c][q] = nLo;
                ppnMax[c][q] = nHi;
            }
        }
        m_dwPoint = static_cast<uint32_t>(std::min<uint64_t>(m_dwPoint + qwSpan, kQvxePreviewPoints));
    }
    return qwLines;
}

void QVXEPreviewDistribution::vPointsOf(uint64_t qwSample, uint32_t* pdwFirst,
                                        uint32_t* pdwCount) const
{
    // Closed forms of the stepping in qwTake: the extras granted before a
    // sample are those at multiples of the step up to it.
    auto qwExtrasUpTo = [this](uint64_t qwCount) {
        return std::min<uint64_t>(m_qwExtra, qwCount / m_qwStep);
    };
    if (m_qwLength >= kQvxePreviewPoints) {
        // Point p ends after base * (p + 1) + extras-so-far samples; walk by
        // estimate and correct, the estimate is off by at most one point.
        uint64_t qwP = qwSample / (m_qwBase + 1);
        auto qwEndOf = [&](uint64_t qwPoint) {
            // Samples up to and including point qwPoint: found by stepping
            // the extras, which are granted at the step multiples.
            uint64_t qwEnd = m_qwBase * (qwPoint + 1);
            for (int k = 0; k < 3; ++k)
                qwEnd = m_qwBase * (qwPoint + 1) + qwExtrasUpTo(qwEnd);
            return qwEnd;
        };
        while (qwP > 0 && qwEndOf(qwP - 1) > qwSample)
            --qwP;
        while (qwP + 1 < kQvxePreviewPoints && qwEndOf(qwP) <= qwSample)
            ++qwP;
        *pdwFirst = static_cast<uint32_t>(qwP);
        *pdwCount = 1;
        return;
    }
    const uint64_t qwBefore = m_qwBase * qwSample + qwExtrasUpTo(qwSample);
    const bool bExtra = (qwSample + 1) % m_qwStep == 0 && (qwSample + 1) / m_qwStep <= m_qwExtra;
    *pdwFirst = static_cast<uint32_t>(std::min<uint64_t>(qwBefore, kQvxePreviewPoints - 1));
    *pdwCount = static_cast<uint32_t>(m_qwBase + (bExtra ? 1 : 0));
}
