// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digchdatasearchthread.h"

#include <algorithm>
#include <cmath>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// Lines whose bits a bus value can hold.
constexpr uint32_t kMaxValueLines = 32;

QVXE_HANDLE hSettingsEngine()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    return po ? static_cast<QVXE_HANDLE>(po->poGetEngine()) : nullptr;
}

bool bCompare(int32_t lOp, double dWidth, double dLimit)
{
    switch (lOp) {
    case 5: return dWidth > dLimit;
    case 6: return dWidth >= dLimit;
    case 7: return dWidth == dLimit;
    case 8: return dWidth < dLimit;
    case 9: return dWidth <= dLimit;
    default: return false;
    }
}

// Samples from the start of p (n of them) whose masked word equals dwPrev;
// n when none differs. Backward counts from the end of p down.
int64_t llUnchanged(const uint32_t* p, int64_t n, uint32_t dwPrev, uint32_t dwMask, bool bBackward)
{
    int64_t k = 0;
#if defined(__SSE2__)
    // Sixteen words per step: the bits that differ from dwPrev are gathered
    // and tested once; the step that holds a change is found again below.
    const __m128i vPrev = _mm_set1_epi32(static_cast<int32_t>(dwPrev));
    const __m128i vMask = _mm_set1_epi32(static_cast<int32_t>(dwMask));
    const __m128i vZero = _mm_setzero_si128();
    auto vDiff = [&](const uint32_t* q) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), vPrev);
    };
    for (; k + 16 <= n; k += 16) {
        const uint32_t* q = bBackward ? p + n - k - 16 : p + k;
        const __m128i d = _mm_and_si128(_mm_or_si128(_mm_or_si128(vDiff(q), vDiff(q + 4)),
                                                     _mm_or_si128(vDiff(q + 8), vDiff(q + 12))),
                                        vMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(d, vZero)) != 0xFFFF)
            break;
    }
#endif
    for (; k < n; ++k) {
        const uint32_t w = bBackward ? p[n - 1 - k] : p[k];
        if ((w ^ dwPrev) & dwMask)
            break;
    }
    return k;
}

QVX_FileDIChannel* poBusLineFile(QVX_DigitalBus* poBus, uint32_t i)
{
    if (QVX_DevDIChannel* poDev = poBus->poGetDevDIChannel(i))
        return poDev->poGetFileDIChannel();
    return poBus->poGetFileDIChannel(i);
}

}  // namespace

QVX_DigChDataSearchThread::QVX_DigChDataSearchThread(QVX_FileDIChannel* poChannel, DigChSearchResultMap* poResults,
                                                     const ST_DI_SEARCH_SET& stSearch)
    : QThread(nullptr), QVX_DataAccessInterface(hSettingsEngine()), m_poChannel(poChannel),
      m_poResults(poResults), m_stSearch(stSearch)
{
}

QVX_DigChDataSearchThread::QVX_DigChDataSearchThread(QVX_DigitalBus* poBus, DigChSearchResultMap* poResults,
                                                     const ST_DI_SEARCH_SET& stSearch)
    : QThread(nullptr), QVX_DataAccessInterface(hSettingsEngine()), m_poBus(poBus), m_poResults(poResults),
      m_stSearch(stSearch)
{
}

QVX_DigChDataSearchThread::~QVX_DigChDataSearchThread()
{
    wait();
    // QThread::wait orders the end of run() before this point.
    QVX_HAPPENS_AFTER(this);
}

void QVX_DigChDataSearchThread::initSearchResult(DigChSearchResultMap* poMap, int32_t lChId)
{
    if (!poMap)
        return;
    QVX_MutexLocker oLock(&poMap->oMutex);
    if (!poMap->oResults.contains(lChId))
        poMap->oResults.insert(lChId, DigChSearchResult());
}

void QVX_DigChDataSearchThread::setSearchResult(DigChSearchResultMap* poMap, int32_t lChId, int32_t lCode,
                                                double dTime)
{
    if (!poMap)
        return;
    QVX_MutexLocker oLock(&poMap->oMutex);
    DigChSearchResult& ro = poMap->oResults[lChId];
    ro.lLevel = lCode;
    ro.dTime = dTime;
}

void QVX_DigChDataSearchThread::setSearchResultEnd(DigChSearchResultMap* poMap, int32_t lChId, int32_t lCode,
                                                   double dTime)
{
    if (!poMap)
        return;
    QVX_MutexLocker oLock(&poMap->oMutex);
    DigChSearchResult& ro = poMap->oResults[lChId];
    ro.lEndCode = lCode;
    ro.dEndTime = dTime;
}

double QVX_DigChDataSearchThread::getSearchResultTime(const DigChSearchResultMap* poMap, int32_t lChId)
{
    if (!poMap)
        return 0.0;
    QVX_MutexLocker oLock(&poMap->oMutex);
    return poMap->oResults.value(lChId).dTime;
}

int32_t QVX_DigChDataSearchThread::getSearchResultLevel(const DigChSearchResultMap* poMap, int32_t lChId)
{
    if (!poMap)
        return 0;
    QVX_MutexLocker oLock(&poMap->oMutex);
    return poMap->oResults.value(lChId).lLevel;
}

double QVX_DigChDataSearchThread::getSearchResultEndTime(const DigChSearchResultMap* poMap, int32_t lChId)
{
    if (!poMap)
        return 0.0;
    QVX_MutexLocker oLock(&poMap->oMutex);
    return poMap->oResults.value(lChId).dEndTime;
}

double QVX_DigChDataSearchThread::dSampleTime(const QVX_FileDIChannel* poRef, int64_t i)
{
    if (poRef->dwGetNumSegments() != 0)
        return poRef->dGetSampleTime(i);
    const double p = poRef->dGetSamplePeriod(true);
    const int64_t n = poRef->qwGetLen(true);
    const int64_t q = poRef->qwGetPostTrigger(true);
    const int64_t t = poRef->qwGetTrigPos(true);
    double w = p * static_cast<double>(poRef->qwGetTriggerDelay(true)) +
               p * static_cast<double>(poRef->qwGetSampleOffset(true));
    w += n < q ? static_cast<double>(q - n) * p : poRef->dGetXOffset();
    return w + p * static_cast<double>(i - t);
}

int64_t QVX_DigChDataSearchThread::llSampleAt(const QVX_FileDIChannel* poRef, double dTime_us)
{
    const int64_t n = poRef ? poRef->qwGetLen(true) : 0;
    if (n <= 0 || !std::isfinite(dTime_us))
        return -1;
    if (poRef->dwGetNumSegments() != 0)
        return poRef->qwGetSampleIndex(true, dTime_us);
    const double p = poRef->dGetSamplePeriod(true);
    if (!(p > 0.0))
        return -1;
    const int64_t t = poRef->qwGetTrigPos(true);
    double d = (dTime_us - dSampleTime(poRef, t)) / p;
    d = std::isfinite(d) ? std::max(-9e18, std::min(9e18, d)) : 0.0;
    return std::max<int64_t>(0, std::min<int64_t>(t + static_cast<int64_t>(std::llround(d)), n - 1));
}

void QVX_DigChDataSearchThread::run()
{
    // Whoever waits for the thread sees everything the search wrote.
    struct EndMark
    {
        const void* p;
        ~EndMark() { QVX_HAPPENS_BEFORE(p); }
    } oEnd{this};
    if (!m_poResults)
        return;
    const int32_t lType = m_stSearch.lSearchType;
    QVX_FileDIChannel* poRef = m_poChannel;
    int32_t lChId = m_poChannel ? m_poChannel->lGetChID() : 0;
    uint32_t dwValue = 0;
    clearChannelSelection();
    if (m_poBus) {
        const uint32_t n = m_poBus->dwGetNumLines();
        poRef = n > 0 ? poBusLineFile(m_poBus, 0) : nullptr;
        if (!poRef)
            return;
        lChId = m_poBus->lGetChID();
        // Only the bus's own searches; its lines all in the reference's file.
        if (lType != 4 && lType != 5 && lType != 10 && lType != 11) {
            Q_EMIT sigSearchUnsuccessful();
            return;
        }
        QVector<int32_t> alIndex;
        for (uint32_t i = 0; i < n; ++i) {
            QVX_FileDIChannel* po = poBusLineFile(m_poBus, i);
            if (!po || po->poGetFile() != poRef->poGetFile()) {
                Q_EMIT sigSearchUnsuccessful();
                return;
            }
            alIndex.append(po->lGetIndexInFile());
            selectDigitalChannel(po->lGetIndexInFile());
        }
        // The engine packs the selected lines by ascending channel index.
        QVector<int32_t> alSorted = alIndex;
        std::sort(alSorted.begin(), alSorted.end());
        alSorted.erase(std::unique(alSorted.begin(), alSorted.end()), alSorted.end());
        m_alLineBit.clear();
        for (int32_t lIndex : alIndex)
            m_alLineBit.append(static_cast<int32_t>(std::lower_bound(alSorted.begin(), alSorted.end(), lIndex) -
                                                    alSorted.begin()));
        // The value in line order: line 0 is its most significant bit when
        // the bus is not least-significant-bit first.
        const uint32_t w = std::min(n, kMaxValueLines);
        const uint32_t dwMask = w >= 32 ? 0xFFFFFFFFu : ((1u << w) - 1u);
        dwValue = m_stSearch.dwBusValue & dwMask;
        if (!m_poBus->m_bAscending) {
            uint32_t dwReversed = 0;
            for (uint32_t i = 0; i < w; ++i)
                if (dwValue & (1u << i))
                    dwReversed |= 1u << (w - 1 - i);
            dwValue = dwReversed;
        }
    } else {
        if (!poRef)
            return;
        if (lType < 0 || lType > 9) {
            Q_EMIT sigSearchUnsuccessful();
            return;
        }
        selectDigitalChannel(poRef->lGetIndexInFile());
    }
    const Match o = oScan(poRef, m_poBus != nullptr, dwValue);
    if (!o.bFound) {
        Q_EMIT sigSearchUnsuccessful();
        return;
    }
    setSearchResult(m_poResults, lChId, o.lCode, o.dTime);
    if (o.bPulse)
        setSearchResultEnd(m_poResults, lChId, 0, o.dEndTime);
    Q_EMIT sigSearchFinished(lType, lChId);
}

QVX_DigChDataSearchThread::Match QVX_DigChDataSearchThread::oScan(QVX_FileDIChannel* poRef, bool bBus,
                                                                  uint32_t dwBusValue)
{
    Match oResult;
    const int32_t lType = m_stSearch.lSearchType;
    const bool bForward = (lType % 2) == 0;
    const int64_t n = poRef->qwGetLen(true);
    const double p = poRef->dGetSamplePeriod(true);
    QVX_File* poFile = poRef->poGetFile();
    if (n <= 0 || !poFile)
        return oResult;
    // Start sample.
    int64_t K;
    if (poRef->dwGetNumSegments() != 0) {
        K = poRef->qwGetSampleIndex(true, m_stSearch.dStartTime_us);
    } else {
        double d = p > 0.0 ? (m_stSearch.dStartTime_us - dSampleTime(poRef, poRef->qwGetTrigPos(true))) / p : 0.0;
        d = std::isfinite(d) ? std::max(-9e18, std::min(9e18, d)) : 0.0;
        // A start between two samples belongs to the sample before it going
        // forward and to the one after it going back, on both sides of the
        // trigger, so the edge between the start and its neighbour sample is
        // found; a start on a sample (the place a search found, give or take
        // the rounding of its time) does not find that sample's edge again.
        const double dNear = std::round(d);
        if (std::fabs(d - dNear) < 1e-6)
            d = dNear;
        K = static_cast<int64_t>(bForward ? std::floor(d) : std::ceil(d));
        const int64_t t = poRef->qwGetTrigPos(true);
        if (t > 0)
            K += t;
    }
    K = std::max<int64_t>(0, std::min(K, n - 1));
    if (!bForward && K <= 0)
        return oResult;
    const int32_t lCount = std::max(m_stSearch.lCount, 1);

    const int32_t lWords = bBus ? (m_alLineBit.isEmpty() ? 1 : (*std::max_element(m_alLineBit.begin(), m_alLineBit.end()) / 32 + 1)) : 1;
    auto dwWordAt = [&](int64_t i) -> uint32_t {
        const ST_QVXE_BLOCKRESULT& r = roGetResult();
        if (!bBus)
            return r.apdwDData[0][i] & 1u;
        // The bus value in line order, line i as bit i.
        uint32_t dw = 0;
        for (int j = 0; j < m_alLineBit.size() && j < static_cast<int>(kMaxValueLines); ++j) {
            const int32_t b = m_alLineBit[j];
            if (r.apdwDData[b / 32][i] & (1u << (b % 32)))
                dw |= 1u << j;
        }
        return dw;
    };

    // The bits of word array 0 that the examined value is made of: a run
    // of words equal in them is a run of unchanged samples, which matches
    // nothing and only widens an open pulse. (A bus beyond 32 lines is
    // walked sample by sample.)
    uint32_t dwRunMask = bBus ? 0u : 1u;
    if (bBus)
        for (int j = 0; j < m_alLineBit.size() && j < static_cast<int>(kMaxValueLines); ++j)
            dwRunMask |= 1u << (m_alLineBit[j] % 32);
    const bool bRuns = lWords == 1;
    uint32_t dwPrevRaw = 0;

    bool bHavePrev = false;
    uint32_t dwPrev = 0;
    int32_t lMatches = 0;
    bool bPulseOpen = false;
    // A pulse's width is its sample count times the period.
    int64_t llPulseSamples = 0;
    double dMark = 0.0;
    bool bArmed = false;
    // One examined sample: its word and the sample whose time it reports
    // (the time is looked up only for a match or a pulse border).
    auto bExamine = [&](uint32_t dwLevel, int64_t llTimeSample) {
        auto dTimeNow = [&]() { return dSampleTime(poRef, llTimeSample); };
        if (!bHavePrev) {
            bHavePrev = true;
            dwPrev = dwLevel;
            return false;
        }
        const bool bChange = dwLevel != dwPrev;
        if (bBus) {
            switch (lType) {
            case 4:
            case 5:
                if (bChange) {
                    ++lMatches;
                    oResult.lCode = 1;
                    oResult.dTime = dTimeNow();
                }
                break;
            case 10:
                if (bChange && dwLevel == dwBusValue) {
                    ++lMatches;
                    oResult.lCode = 1;
                    oResult.dTime = dTimeNow();
                }
                break;
            case 11:
                if (bChange) {
                    if (bArmed) {
                        ++lMatches;
                        oResult.lCode = 1;
                        oResult.dTime = dTimeNow();
                        bArmed = false;
                    }
                    if (dwLevel == dwBusValue)
                        bArmed = true;
                }
                break;
            default:
                break;
            }
        } else {
            // Rising / falling in the order of time.
            const bool bRise = bForward ? dwLevel > dwPrev : dwPrev > dwLevel;
            const bool bFall = bForward ? dwLevel < dwPrev : dwPrev < dwLevel;
            switch (lType) {
            case 0: case 1:
                if (bRise) { ++lMatches; oResult.lCode = 1; oResult.dTime = dTimeNow(); }
                break;
            case 2: case 3:
                if (bFall) { ++lMatches; oResult.lCode = 2; oResult.dTime = dTimeNow(); }
                break;
            case 4: case 5:
                if (bRise || bFall) { ++lMatches; oResult.lCode = bRise ? 1 : 2; oResult.dTime = dTimeNow(); }
                break;
            case 6: case 7: case 8: case 9: {
                const bool bHigh = lType == 6 || lType == 7;
                // In scan order: the change into the pulse level opens, the
                // change out of it closes.
                const uint32_t dwPulse = bHigh ? 1u : 0u;
                const bool bOpen = dwPrev != dwPulse && dwLevel == dwPulse;
                const bool bClose = dwPrev == dwPulse && dwLevel != dwPulse;
                if (bOpen) {
                    bPulseOpen = true;
                    llPulseSamples = 1;
                    dMark = dTimeNow();
                } else if (bPulseOpen && !bChange) {
                    ++llPulseSamples;
                } else if (bPulseOpen && bClose) {
                    bPulseOpen = false;
                    const double dWidth = static_cast<double>(llPulseSamples) * p;
                    if (bCompare(m_stSearch.lCompareOp, dWidth, m_stSearch.dPulseWidth_us)) {
                        ++lMatches;
                        oResult.lCode = 0;
                        oResult.bPulse = true;
                        oResult.dTime = bForward ? dMark : dTimeNow();
                        oResult.dEndTime = bForward ? dTimeNow() : dMark;
                    }
                }
                break;
            }
            default:
                break;
            }
        }
        dwPrev = dwLevel;
        return lMatches >= lCount;
    };

    // Every block read is given back, also when the walk ends inside it.
    bool bHeld = false;
    auto vFree = [&]() {
        if (bHeld) {
            bHeld = false;
            const uint32_t dwErr = freeCurrentBlock(poFile, false);
            if (dwErr && !m_dwError)
                m_dwError = dwErr;
        }
    };
    auto dwRead = [&](int64_t llPos, int64_t& rllLen) -> uint32_t {
        const uint32_t dwErr = readDataBlock(poFile, static_cast<uint64_t>(llPos));
        if (dwErr)
            return dwErr;
        bHeld = true;
        rllLen = dwGetReadLength();
        for (int32_t w = 0; w < lWords; ++w)
            if (!roGetResult().apdwDData[w])
                return QVX_DataAccessInterface::kErrNoEngine;
        return 0;
    };

    if (bForward) {
        int64_t llPos = K;
        while (llPos < n) {
            if (isInterruptionRequested())
                return Match();
            int64_t llLen = 0;
            m_dwError = dwRead(llPos, llLen);
            if (m_dwError || llLen <= 0) {
                vFree();
                return Match();
            }
            const int64_t llEnd = std::min(llPos + llLen, n);
            const uint32_t* pdw = roGetResult().apdwDData[0];
            for (int64_t i = llPos; i < llEnd; ++i) {
                if (bRuns && bHavePrev) {
                    const int64_t k = llUnchanged(pdw + (i - llPos), llEnd - i, dwPrevRaw, dwRunMask, false);
                    if (bPulseOpen)
                        llPulseSamples += k;
                    i += k;
                    if (i >= llEnd)
                        break;
                }
                dwPrevRaw = pdw[i - llPos];
                if (bExamine(dwWordAt(i - llPos), i)) {
                    vFree();
                    oResult.bFound = true;
                    return oResult;
                }
            }
            vFree();
            llPos = llEnd;
        }
        return Match();
    }
    // Backward: blocks end at K, the samples K - 1 down to the block start.
    int64_t llTop = K;
    while (llTop > 0) {
        if (isInterruptionRequested())
            return Match();
        // The block that holds sample llTop - 1; its length is learnt from
        // the read, so the first read starts at the probe length below.
        int64_t llLen = 0;
        const int64_t llGuess = std::max<int64_t>(dwGetReadLength() > 0 ? dwGetReadLength() : 1, 1);
        int64_t llStart = std::max<int64_t>(llTop - llGuess, 0);
        m_dwError = dwRead(llStart, llLen);
        if (m_dwError || llLen <= 0) {
            vFree();
            return Match();
        }
        if (llStart + llLen < llTop) {
            // The block is shorter than guessed: read again just below llTop.
            vFree();
            llStart = std::max<int64_t>(llTop - llLen, 0);
            m_dwError = dwRead(llStart, llLen);
            if (m_dwError || llLen <= 0) {
                vFree();
                return Match();
            }
        }
        const int64_t llLast = std::min(llTop, llStart + llLen) - 1;
        const uint32_t* pdw = roGetResult().apdwDData[0];
        for (int64_t i = llLast; i >= llStart; --i) {
            if (bRuns && bHavePrev) {
                const int64_t k = llUnchanged(pdw, i - llStart + 1, dwPrevRaw, dwRunMask, true);
                if (bPulseOpen)
                    llPulseSamples += k;
                i -= k;
                if (i < llStart)
                    break;
            }
            dwPrevRaw = pdw[i - llStart];
            // The later sample of the pair gives the time: an edge is at the
            // first sample of the new level.
            if (bExamine(dwWordAt(i - llStart), i + 1)) {
                vFree();
                oResult.bFound = true;
                return oResult;
            }
        }
        vFree();
        llTop = llStart;
    }
    return Match();
}
