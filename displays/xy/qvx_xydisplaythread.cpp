// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xydisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/xy/qvx_xysignalinfo.h"

namespace {

constexpr int32_t kWaitForDataMs = 100;
constexpr int32_t kWaitForFileMs = 10;

// Sum, smallest and largest raw sample of a run of one channel's samples.
struct RunScan
{
    double dSum = 0.0;
    double dMin = std::numeric_limits<double>::infinity();
    double dMax = -std::numeric_limits<double>::infinity();
};

// 16-bit samples, the common block format, eight lanes at a time: pairs
// are summed into 32-bit lanes (madd with ones) in pieces short enough
// never to overflow, then into 64 bits. Wider samples are summed as they
// are.
template <typename T>
void vScanRun(const T* p, int64_t n, RunScan& o)
{
    if constexpr (std::is_same_v<T, int16_t>) {
        if (n <= 0)
            return;
        int64_t llSum = 0;
        int32_t lMin = std::numeric_limits<int32_t>::max();
        int32_t lMax = std::numeric_limits<int32_t>::min();
        int64_t i = 0;
#if defined(__SSE2__)
        if (n >= 16) {
            const __m128i vOnes = _mm_set1_epi16(1);
            __m128i vMin = _mm_set1_epi16(std::numeric_limits<int16_t>::max());
            __m128i vMax = _mm_set1_epi16(std::numeric_limits<int16_t>::min());
            while (i + 8 <= n) {
                // 8192 steps of at most 2 x 32768 per lane stay below 2^31.
                const int64_t llPiece = std::min<int64_t>(i + 8 * 8192, n - (n - i) % 8);
                __m128i vSum = _mm_setzero_si128();
                for (; i < llPiece; i += 8) {
                    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                    vSum = _mm_add_epi32(vSum, _mm_madd_epi16(a, vOnes));
                    vMin = _mm_min_epi16(vMin, a);
                    vMax = _mm_max_epi16(vMax, a);
                }
                alignas(16) int32_t alSum[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(alSum), vSum);
                llSum += int64_t(alSum[0]) + alSum[1] + alSum[2] + alSum[3];
            }
            alignas(16) int16_t anMin[8];
            alignas(16) int16_t anMax[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(anMin), vMin);
            _mm_store_si128(reinterpret_cast<__m128i*>(anMax), vMax);
            for (int k = 0; k < 8; ++k) {
                lMin = std::min<int32_t>(lMin, anMin[k]);
                lMax = std::max<int32_t>(lMax, anMax[k]);
            }
        }
#endif
        for (; i < n; ++i) {
            const int32_t v = p[i];
            llSum += v;
            lMin = std::min(lMin, v);
            lMax = std::max(lMax, v);
        }
        o.dSum += static_cast<double>(llSum);
        o.dMin = std::min(o.dMin, static_cast<double>(lMin));
        o.dMax = std::max(o.dMax, static_cast<double>(lMax));
    } else {
        for (int64_t i = 0; i < n; ++i) {
            const double v = static_cast<double>(p[i]);
            o.dSum += v;
            o.dMin = std::min(o.dMin, v);
            o.dMax = std::max(o.dMax, v);
        }
    }
}

void vScanRun(const void* pvData, int32_t lFormat, int64_t llFrom, int64_t n, RunScan& o)
{
    switch (lFormat) {
    case QVXE_SAMPLES_DOUBLE: vScanRun(static_cast<const double*>(pvData) + llFrom, n, o); break;
    case QVXE_SAMPLES_INT32: vScanRun(static_cast<const int32_t*>(pvData) + llFrom, n, o); break;
    default: vScanRun(static_cast<const int16_t*>(pvData) + llFrom, n, o); break;
    }
}

size_t nSampleBytes(int32_t lFormat)
{
    switch (lFormat) {
    case QVXE_SAMPLES_DOUBLE: return sizeof(double);
    case QVXE_SAMPLES_INT32: return sizeof(int32_t);
    default: return sizeof(int16_t);
    }
}

// One channel's current block, as a copy of the pass's own: where it
// starts, how many samples it holds from there and the samples. The
// engine's block is given back as soon as it is copied, so the pass holds
// none while it reads the other channel's block or works on the samples:
// a close of the file takes a file's blocks back to the cache at once,
// without waiting for their readers, and one held across the other read
// would then be handed out again for that read's samples.
struct BlockCursor
{
    int64_t llStart = 0;
    int64_t llLen = 0;
    const void* pvData = nullptr;
    int32_t lFormat = QVXE_SAMPLES_INT16;
    bool bHeld = false;
    std::vector<unsigned char> vbCopy;
    bool bContains(int64_t j) const { return bHeld && j >= llStart && j < llStart + llLen; }
};

}  // namespace

QVX_XYDisplayThread::QVX_XYDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                                         QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                         int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel),
      m_dwScale(static_cast<uint32_t>(std::max(lGridWidth, 0)))
{
    m_eDisplaySettingType = DISP_SETTING_KEEP;
}

QVX_XYDisplayThread::~QVX_XYDisplayThread()
{
    quitThread();
    wait();
    vTakeOver();
}

QVX_BaseSignalInfo* QVX_XYDisplayThread::createSignalInfo(QVX_FileChannel* poChannel)
{
    return new QVX_XYSignalInfo(poChannel);
}

void QVX_XYDisplayThread::resetObservedRange(QVX_FileChannel* poChannel)
{
    if (!poChannel || !poChannel->poGetFileAIChannel())
        return;
    m_oRawRange.vReset(poChannel->poGetFileAIChannel());
}

void QVX_XYDisplayThread::trackObservedRange(QVX_BaseSignalInfo* poInfo, double dRaw)
{
    auto* poXY = static_cast<QVX_XYSignalInfo*>(poInfo);
    if (!poXY || !poXY->poAIChannel)
        return;
    m_oRawRange.vObserve(poXY->poAIChannel, dRaw);
}

QVX_FileChannel* QVX_XYDisplayThread::poDisplayable(QVX_FileChannel* poFile)
{
    if (!poFile)
        return nullptr;
    if (poFile->bIsDataValid() || poFile->bIsDataExpected())
        return poFile;
    return poFirstAverage(poFile);
}

void QVX_XYDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectAIChannels(voChannels, poDisplayable, true);
}

void QVX_XYDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectStorageAIChannels(poStorage, voChannels, poDisplayable);
}

bool QVX_XYDisplayThread::getFullAreaY(QVX_DisplaySettings& oArea)
{
    computeXYArea();
    oArea.dYMin = m_oCurrentArea.dYMin;
    oArea.dYMax = m_oCurrentArea.dYMax;
    oArea.lYDiv = m_oCurrentArea.lYDiv;
    return m_poRequest->dwGetNumAIChannels() > 0;
}

int32_t QVX_XYDisplayThread::valueToGridX(uint32_t dwScale, double dValue) const
{
    const double dSpan = 1000.0 * (m_oCurrentArea.dXMax - m_oCurrentArea.dXMin);
    // A constant channel's fitted area has no width: every point at the centre.
    if (!(dSpan != 0.0) || !std::isfinite(dSpan))
        return static_cast<int32_t>(dwScale / 2);
    return lSaturated(std::trunc(dwScale * (dValue - 1000.0 * m_oCurrentArea.dXMin) / dSpan + 0.5));
}

int32_t QVX_XYDisplayThread::valueToGridY(uint32_t dwScale, double dValue) const
{
    const double dSpan = m_oCurrentArea.dYMax - m_oCurrentArea.dYMin;
    if (!(dSpan != 0.0) || !std::isfinite(dSpan))
        return static_cast<int32_t>(dwScale / 2);
    return lSaturated(std::trunc(dwScale - (dValue - m_oCurrentArea.dYMin) * dwScale / dSpan + 0.5));
}

void QVX_XYDisplayThread::computeXYArea()
{
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    if (n == 0)
        return;
    QVX_FileAIChannel* poX = m_poRequest->poGetFileAIChannel(0, true);
    m_oCurrentArea.dXMin = poX ? poX->lGetRangeMin() / 1000.0 : 0.0;
    m_oCurrentArea.dXMax = poX ? poX->lGetRangeMax() / 1000.0 : 0.0;
    m_oCurrentArea.roundAreaX();
    bool bFirst = true;
    double dMin = 0.0, dMax = 0.0;
    for (uint32_t i = 1; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        if (!po)
            continue;
        const double a = po->lGetRangeMin();
        const double b = po->lGetRangeMax();
        dMin = bFirst ? a : std::min(dMin, a);
        dMax = bFirst ? b : std::max(dMax, b);
        bFirst = false;
    }
    m_oCurrentArea.dYMin = dMin;
    m_oCurrentArea.dYMax = dMax;
    QVX_Channel* poFirstY = n > 1 ? m_poRequest->poGetAIChannel(1, true) : nullptr;
    ChannelUnitScaling* poScaling = poFirstY ? poFirstY->poGetUnitScaling() : nullptr;
    if (poScaling && poScaling->bUnitValid)
        m_oCurrentArea.roundAreaYInUnit(*poScaling);
    else
        m_oCurrentArea.roundAreaY();
}

void QVX_XYDisplayThread::vUnlockGroups()
{
    for (QVX_File* po : m_voLockedGroups)
        po->roGetDataLock().unlock();
    m_voLockedGroups.clear();
}

void QVX_XYDisplayThread::vProgress(int64_t llDone)
{
    if (m_llXYTotal <= 0)
        return;
    const double dPercent = 100.0 * static_cast<double>(llDone) / static_cast<double>(m_llXYTotal);
    if (dPercent - m_dLastProgress >= progressStep(m_llXYTotal)) {
        m_dLastProgress = dPercent;
        Q_EMIT sigSetProgress(dPercent);
    }
}

uint32_t QVX_XYDisplayThread::doWork()
{
    stopWork();
    // 1. A waiting channel comment is written first.
    if (QVX_FileChannel* poComment = poTakePendingComment())
        return writeChannelComment(poComment);

    // 2. Channels.
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    if (voChannels.empty())
        return 0;

    // 3. A channel still being acquired holds the pass until it is valid.
    for (size_t i = 0; i < voChannels.size();) {
        QVX_FileChannel* po = voChannels[i];
        if (po->bIsDataValid()) {
            ++i;
        } else if (po->bIsDataExpected()) {
            Q_EMIT sigWaitingForChannels(true);
            while (!po->bIsDataValid() && po->bIsDataExpected()) {
                if (m_bAbort || bIsAbortRequested() || bIsExitRequested()) {
                    Q_EMIT sigWaitingForChannels(false);
                    m_bAbort = false;
                    return kErrUserCancel;
                }
                QThread::msleep(kWaitForDataMs);
            }
            Q_EMIT sigWaitingForChannels(false);
        } else if (po->poGetAvFileAIChannel() && poFirstAverage(po)) {
            ++i;
        } else {
            voChannels.erase(voChannels.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // 4. and 5. Records, one per Y channel.
    const int32_t n = static_cast<int32_t>(voChannels.size());
    m_lChannelCount = n;
    uint32_t dwScale = kGrid;
    try {
        for (int32_t i = 1; i < n; ++i) {
            const size_t r = static_cast<size_t>(i - 1);
            const int64_t llLen = std::max<int64_t>(voChannels[static_cast<size_t>(i)]->qwGetLen(true), 0);
            if (r < m_voData.size()) {
                m_voData[r]->reset();
            } else {
                // Sized as the pass needs it; a long channel must not cost
                // its full length here when it is averaged onto the grid.
                m_voData.push_back(new QVX_DisplayData(0, -1));
                m_voData.back()->resizeTSPoints(0);
            }
            if (!m_bAverageLongData)
                dwScale = static_cast<uint32_t>(std::max<int64_t>(dwScale, std::min<int64_t>(llLen, 0x7FFFFFFF)));
        }
    } catch (const std::bad_alloc&) {
        m_bAbort = false;
        return kErrNoMemory;
    }
    m_dwScale = dwScale;

    // 6. Area and the amount of work.
    computeXYArea();
    m_llXYTotal = 0;
    m_dLastProgress = 0.0;
    if (n > 1) {
        const int64_t llX = std::max<int64_t>(voChannels[0]->qwGetLen(true), 0);
        for (int32_t i = 1; i < n; ++i)
            m_llXYTotal += 2 * std::min<int64_t>(llX, std::max<int64_t>(voChannels[static_cast<size_t>(i)]->qwGetLen(true), 0));
    }
    Q_EMIT sigSetProgress(0.0);

    // 7. The pass's channels group by group, each group locked and complete.
    uint32_t dwResult = 0;
    m_voXYChannels.clear();
    for (uint32_t g = 0; g < m_poRequest->dwGetNumStorages() && !dwResult; ++g) {
        QVX_File* poFile = m_poRequest->poGetFileStorage(static_cast<int>(g));
        if (!poFile)
            continue;
        std::vector<QVX_FileChannel*> voGroup;
        collectStorageChannels(poFile, voGroup);
        if (voGroup.empty())
            continue;
        poFile->roGetDataLock().lockForWrite();
        m_voLockedGroups.push_back(poFile);
        for (QVX_FileChannel* po : voGroup)
            if (std::find(voChannels.begin(), voChannels.end(), po) != voChannels.end())
                m_voXYChannels.push_back(po);
        dwResult = dwWaitForFile(poFile);
    }

    // 8. and 9.
    int32_t lIndex = 0;
    if (!dwResult) {
        // Interpolated reads would pair samples of two different lengths.
        const bool bInterpolation = bGetInterpolation();
        vSetInterpolation(false);
        dwResult = computeXYPoints(&lIndex);
        vSetInterpolation(bInterpolation);
    }
    vUnlockGroups();
    for (size_t i = static_cast<size_t>(std::max(lIndex, 0)); i < m_voData.size(); ++i) {
        m_voData[i]->setNrOfPoints(0);
        m_voData[i]->setNrOfTSPoints(0);
        m_voData[i]->setNrOfComments(0);
    }

    // 10. Scale, area, data, in this order.
    Q_EMIT sigResetProgressBar();
    if (!dwResult && !m_bAbort) {
        const uint32_t dwShown = m_dwScale;
        vEmitQueued(this, [&] { Q_EMIT sigSetScale(dwShown); });
        const DISP_SETTING_TYPE eType = static_cast<DISP_SETTING_TYPE>(m_eDisplaySettingType.load());
        vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(m_oCurrentArea, eType); });
        vEmitQueued(this, [&] { Q_EMIT sigSetData(m_lChannelCount, &m_voData); });
    }
    if (m_bAbort && !dwResult)
        dwResult = kErrUserCancel;
    m_bAbort = false;
    return dwResult;
}

uint32_t QVX_XYDisplayThread::computeXYPoints(int32_t* plDataIndex)
{
    if (m_voXYChannels.size() < 2)
        return 0;
    QVX_FileChannel* poX = m_voXYChannels[0];
    const uint32_t dwScale = m_dwScale;
    int64_t llDone = 0;
    BlockCursor oX, oY;
    QVX_FileChannel* poY = nullptr;
    // End of the current curve: no sample is copied beyond it.
    int64_t llEnd = 0;

    // Copies the channel's samples of the block at j (up to the curve's
    // end) inside the read, under the engine's block lock. A block without
    // samples is a fault; an error of the read is returned.
    auto dwRead = [&](BlockCursor& roCursor, QVX_FileChannel* poChannel, int64_t j) -> uint32_t {
        QVX_File* poFile = poChannel->poGetFile();
        roCursor.bHeld = false;
        const int64_t llLen = std::min(llBlockLength(poFile), llEnd - j);
        try {
            // The widest sample format: nothing is allocated under the lock.
            roCursor.vbCopy.resize(static_cast<size_t>(std::max<int64_t>(llLen, 0)) * sizeof(double));
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        clearChannelSelection();
        selectAnalogChannel(poChannel->lGetIndexInFile());
        const int32_t lPos = sortedChannelPos(poChannel->lGetIndexInFile());
        bool bSamples = false;
        const uint32_t e = readBlockCopy(poFile, static_cast<uint64_t>(j), poChannel->bIsSlowABAPart(),
                                         [&](const ST_QVXE_BLOCKRESULT& ro) {
                                             const void* pv = ro.apvAData[lPos];
                                             if (!pv || llLen <= 0)
                                                 return;
                                             roCursor.lFormat = ro.lSampleType;
                                             std::memcpy(roCursor.vbCopy.data(), pv,
                                                         static_cast<size_t>(llLen) * nSampleBytes(ro.lSampleType));
                                             bSamples = true;
                                         });
        if (e)
            return e;
        if (!bSamples)
            return kErrInvalidDataPointer;
        roCursor.bHeld = true;
        roCursor.pvData = roCursor.vbCopy.data();
        roCursor.llStart = j;
        roCursor.llLen = llLen;
        return 0;
    };
    auto dwReadX = [&](int64_t j) { return dwRead(oX, poX, j); };
    auto dwReadY = [&](int64_t j) { return dwRead(oY, poY, j); };
    auto vFreeBoth = [&] { oX.bHeld = oY.bHeld = false; };

    for (size_t y = 1; y < m_voXYChannels.size(); ++y) {
        const size_t k = static_cast<size_t>(*plDataIndex);
        if (k >= m_voData.size())
            break;
        poY = m_voXYChannels[y];
        QVX_DisplayData* poData = m_voData[k];
        poData->setChannelId(static_cast<uint32_t>(poY->lGetChID()));
        resetObservedRange(poY);
        std::unique_ptr<QVX_BaseSignalInfo> poXInfo(createSignalInfo(poX));
        std::unique_ptr<QVX_BaseSignalInfo> poYInfo(createSignalInfo(poY));
        resetObservedRange(poX);

        const int64_t F = std::max<int64_t>(poXInfo->llSamples, 0);
        // Positions past the shorter channel have no pair: the curve ends.
        llEnd = std::min(F, std::max<int64_t>(poYInfo->llSamples, 0));
        const int64_t G = dwScale ? F / dwScale : 0;
        const bool bSingle = G < 2;
        const int64_t llPoints = bSingle ? F : static_cast<int64_t>(dwScale);
        const int64_t R = bSingle ? 0 : F - static_cast<int64_t>(dwScale) * G;
        try {
            if (poData->points().size() < static_cast<size_t>(llPoints))
                poData->resizePoints(static_cast<uint32_t>(llPoints));
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        DispPointCoord* pa = poData->points().data();
        const bool bAverage = m_bAverageLongData;

        uint32_t dwErr = 0;
        if (llEnd > 0) {
            dwErr = dwReadX(0);
            if (!dwErr)
                dwErr = dwReadY(0);
        }
        // The framework's conversion of raw samples to millivolts, and of
        // the sum of n raw samples to their mean value (the conversion is
        // linear, so the mean of the values is the value of the mean).
        auto fnConvert = [](const QVX_BaseSignalInfo& o) {
            return [lRange = o.lRange, dwMax = o.dwMaxRaw, dOffset = o.lValueOffset / 1000.0](double r) {
                return dwMax == 0 ? dOffset : lRange * r / dwMax + dOffset;
            };
        };
        const auto fnValueX = fnConvert(*poXInfo);
        const auto fnValueY = fnConvert(*poYInfo);
        RunScan oScanX, oScanY;
        double dRangeMinX = oScanX.dMin, dRangeMaxX = oScanX.dMax;
        double dRangeMinY = oScanY.dMin, dRangeMaxY = oScanY.dMax;
        int64_t p = 0;
        int64_t L = bSingle ? 1 : (R != 0 ? G + 1 : G);
        int64_t lInGroup = 0;
        double dLastRawX = 0.0, dLastRawY = 0.0;
        int64_t llLast = 0;
        auto vEmitPoint = [&] {
            int32_t gx, gy;
            const double dLastX = fnValueX(dLastRawX);
            if (bSingle || !bAverage) {
                gx = valueToGridX(dwScale, dLastX);
                gy = valueToGridY(dwScale, fnValueY(dLastRawY));
            } else {
                const double n = static_cast<double>(lInGroup);
                gx = valueToGridX(dwScale, fnValueX(oScanX.dSum / n));
                gy = valueToGridY(dwScale, fnValueY(oScanY.dSum / n));
            }
            DispPointCoord& o = pa[p];
            o.bSegmentStart = o.bSegmentEnd = false;
            o.lX = o.lRefX = gx;
            o.lY = o.lRefY = gy;
            // A point standing for several samples is drawn as a bar from
            // its minimum to its maximum row: here both are its one row.
            o.lYMin = o.lYMax = o.lRefYMin = o.lRefYMax = gy;
            o.dValueX = static_cast<double>(p);
            o.dValue = dLastX;
            o.llSamplePos = llLast;
            o.dRawValue = dLastRawX;
            ++p;
            lInGroup = 0;
            dRangeMinX = std::min(dRangeMinX, oScanX.dMin);
            dRangeMaxX = std::max(dRangeMaxX, oScanX.dMax);
            dRangeMinY = std::min(dRangeMinY, oScanY.dMin);
            dRangeMaxY = std::max(dRangeMaxY, oScanY.dMax);
            oScanX = RunScan();
            oScanY = RunScan();
            if (!bSingle && p == R)
                L = G;
        };
        // Run by run: a run ends with the first block to run out, the
        // point's group or the curve, so no sample is taken beyond what a
        // block read returned, and X and Y stay in lockstep.
        int64_t llNextCheck = 0;
        for (int64_t j = 0; j < llEnd && !dwErr;) {
            if (!oX.bContains(j) && (dwErr = dwReadX(j)) != 0)
                break;
            if (!oY.bContains(j) && (dwErr = dwReadY(j)) != 0)
                break;
            const int64_t e = std::min({llEnd, oX.llStart + oX.llLen, oY.llStart + oY.llLen, j + (L - lInGroup)});
            const int64_t n = e - j;
            vScanRun(oX.pvData, oX.lFormat, j - oX.llStart, n, oScanX);
            vScanRun(oY.pvData, oY.lFormat, j - oY.llStart, n, oScanY);
            dLastRawX = dRawSample(oX.pvData, oX.lFormat, e - 1 - oX.llStart);
            dLastRawY = dRawSample(oY.pvData, oY.lFormat, e - 1 - oY.llStart);
            llLast = e - 1;
            lInGroup += n;
            llDone += 2 * n;
            j = e;
            if (lInGroup >= L)
                vEmitPoint();
            if (llDone >= llNextCheck) {
                llNextCheck = llDone + 0x20000;
                vProgress(llDone);
                if (m_bAbort || bIsExitRequested())
                    break;
            }
        }
        // A group cut short by the shorter channel still gives its point.
        if (!dwErr && lInGroup > 0 && p < llPoints)
            vEmitPoint();
        vFreeBoth();
        // Kept per curve and reported once: a lock per sample would cost
        // more than the pass itself.
        dRangeMinX = std::min(dRangeMinX, oScanX.dMin);
        dRangeMaxX = std::max(dRangeMaxX, oScanX.dMax);
        dRangeMinY = std::min(dRangeMinY, oScanY.dMin);
        dRangeMaxY = std::max(dRangeMaxY, oScanY.dMax);
        if (dRangeMaxX >= dRangeMinX) {
            trackObservedRange(poXInfo.get(), dRangeMinX);
            trackObservedRange(poXInfo.get(), dRangeMaxX);
        }
        if (dRangeMaxY >= dRangeMinY) {
            trackObservedRange(poYInfo.get(), dRangeMinY);
            trackObservedRange(poYInfo.get(), dRangeMaxY);
        }
        if (dwErr)
            return dwErr;
        poData->setSingleValues(bSingle || bAverage);
        poData->setNrOfPoints(static_cast<uint32_t>(p));
        poData->setNrOfTSPoints(0);
        poData->setNrOfComments(0);
        ++*plDataIndex;
        if (m_bAbort)
            break;
    }
    return 0;
}
