// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/preview/qvx_previewdisplaythread.h"

#include <QThread>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/thread/qvx_displayworkerspause.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// Ends a read whose question went to the GUI thread: the pass sends
// nothing and suspends; the GUI thread starts the next one.
constexpr uint32_t kAskedUser = 0xFFFFFFFFu;
constexpr unsigned long kPollMs = 20;
// Ends the read of a file its job is about to rewrite (or that was closed
// under the pass): its channels are left out of this pass.
constexpr uint32_t kFileGoing = 0xFFFFFFFEu;

// Steps through the samples a channel's preview points stand for.
class SampleStepper
{
public:
    explicit SampleStepper(int64_t qwLength) : m_qwL(qwLength)
    {
        const int64_t n = QVX_PreviewDisplayThread::kPoints;
        if (m_qwL >= n) {
            m_qwQ = m_qwL / n;
            m_qwR = m_qwL % n;
            m_qwT = m_qwR > 0 ? m_qwL / m_qwR : m_qwL;
        } else if (m_qwL > 0) {
            m_qwU = n / m_qwL;
            m_qwR = n % m_qwL;
            m_qwT = m_qwR > 0 ? m_qwL / m_qwR : m_qwL;
        }
    }

    // The sample of point i (points in order from 0), then one step.
    int64_t next(uint32_t i)
    {
        const int64_t s = m_qwS;
        if (m_qwL <= 0)
            return 0;
        if (m_qwL >= QVX_PreviewDisplayThread::kPoints) {
            m_qwS += m_qwQ;
            if (m_qwR > 0 && m_qwS >= m_qwThreshold && m_qwT != m_qwL && m_qwExtra < m_qwR) {
                ++m_qwS;
                ++m_qwExtra;
                m_qwThreshold += m_qwT;
            }
            return s;
        }
        m_qwCountdown = i == 0 ? m_qwU - 1 : m_qwCountdown - 1;
        if (m_qwCountdown <= 0) {
            ++m_qwS;
            m_qwCountdown = m_qwU;
            if (m_qwS % m_qwT == 0 && m_qwExtra < m_qwR) {
                ++m_qwCountdown;
                ++m_qwExtra;
            }
        }
        return s;
    }

private:
    int64_t m_qwL;
    int64_t m_qwQ = 0, m_qwU = 0, m_qwR = 0, m_qwT = 1;
    int64_t m_qwS = 0, m_qwExtra = 0, m_qwThreshold = 0, m_qwCountdown = 0;
};

// The continuous-form shift of a channel's x values (microseconds).
double dShift(const QVX_FileChannel* po)
{
    const int64_t L = po->qwGetLen(true);
    const int64_t P = po->qwGetPostTrigger(true);
    const int64_t T = po->qwGetTrigPos(true);
    const double dt = po->dGetSamplePeriod(true);
    double d = po->dGetXOffset();
    if (T == 0 && L < P)
        d += dt * static_cast<double>(P - L);
    return d + dt * static_cast<double>(po->qwGetTriggerDelay(true))
           + dt * static_cast<double>(po->qwGetSampleOffset(true) - T);
}

} // namespace

std::vector<int64_t> QVX_PreviewDisplayThread::sampleOfPoints(int64_t qwLength)
{
    std::vector<int64_t> v;
    if (qwLength <= 0)
        return v;
    v.reserve(kPoints);
    SampleStepper o(qwLength);
    for (uint32_t i = 0; i < kPoints; ++i)
        v.push_back(o.next(i));
    return v;
}

QVX_PreviewDisplayThread::QVX_PreviewDisplayThread() : QVX_InterfaceDataThread(0, 0)
{
    QVX_DisplayWorkersPause::vAddWorker(this);
}

QVX_PreviewDisplayThread::~QVX_PreviewDisplayThread()
{
    QVX_DisplayWorkersPause::vRemoveWorker(this);
    // A pass may be waiting for channel data that never come.
    vRequestAbort();
    quitThread();
    wait();
    vTakeOver();
    for (QVX_DisplayData* po : m_vpoData)
        delete po;
}

void QVX_PreviewDisplayThread::setRequest(QVX_DataRequestSettings* poRequest)
{
    // Waits for a snapshot in progress: once this returns, the worker no
    // longer reads the old request, and its display may delete it.
    QVX_MutexLocker oLock(&m_oRequestMutex);
    m_poRequest = poRequest;
}

QVX_DataRequestSettings* QVX_PreviewDisplayThread::poGetRequest() const
{
    QVX_MutexLocker oLock(&m_oRequestMutex);
    return m_poRequest;
}

bool QVX_PreviewDisplayThread::bIsShown(QVX_FileChannel* po)
{
    if (!po)
        return false;
    QVX_AvFileAIChannel* poAv = po->poGetAvFileAIChannel();
    // An averaged channel without valid data is still averaging: it is
    // shown as soon as its first average is written.
    if (poAv && !po->bIsDataValid())
        return poAv->dwGetAveragesDone() > 0;
    return po->bIsShownInPreview();
}

bool QVX_PreviewDisplayThread::bTakeSnapshot(Snapshot& roSnap) const
{
    // The request lock is held through the walk, so the request cannot be
    // taken away (and deleted) half-way; see setRequest.
    QVX_MutexLocker oRequestLock(&m_oRequestMutex);
    QVX_DataRequestSettings* poRequest = m_poRequest;
    if (!poRequest)
        return false;
    QVX_MutexLocker oLock(&poRequest->roGetMutex());
    const int n = static_cast<int>(poRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i) {
        QVX_Channel* poChannel = poRequest->poGetAIChannel(i, false);
        QVX_FileChannel* poFileChannel = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
        if (!poFileChannel)
            continue;
        roSnap.voAll.push_back(poFileChannel);
        if (bIsShown(poFileChannel))
            roSnap.voShown.push_back(poFileChannel);
    }
    for (QVX_FileChannel* po : roSnap.voShown) {
        QVX_File* poFile = po->poGetFile();
        if (poFile && std::find(roSnap.voFiles.begin(), roSnap.voFiles.end(), poFile) == roSnap.voFiles.end())
            roSnap.voFiles.push_back(poFile);
    }
    for (QVX_File* poFile : roSnap.voFiles) {
        std::vector<QVX_FileChannel*> vo;
        const int m = static_cast<int>(poRequest->dwGetNumAIChannelsOfStorage(poFile));
        for (int i = 0; i < m; ++i) {
            QVX_FileChannel* po = poRequest->poGetAIChannelOfStorage(poFile, i);
            QVX_FileChannel* poAI = po ? po->poGetFileAIChannel() : nullptr;
            if (bIsShown(poAI))
                vo.push_back(poAI);
        }
        roSnap.vvoFileShown.push_back(vo);
    }
    return true;
}

bool QVX_PreviewDisplayThread::bWaitForChannels(std::vector<QVX_FileChannel*>& rvo)
{
    // Channels whose data are not valid yet are left out of this pass
    // rather than waited for: their data come with a run, and a run does
    // not start while the preview is busy (the job control's all-jobs-ready
    // state waits for it). The end of the run asks for a new pass. An
    // averaged channel counts from its first average.
    for (size_t i = 0; i < rvo.size();) {
        QVX_FileChannel* po = rvo[i];
        QVX_AvFileAIChannel* poAv = po->poGetAvFileAIChannel();
        if (po->bIsDataValid() || (poAv && poAv->dwGetAveragesDone() > 0))
            ++i;
        else
            rvo.erase(rvo.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !bStopped();
}

bool QVX_PreviewDisplayThread::bIsSegmented(const QVX_FileChannel* po) const
{
    if (m_bIgnoreTimestamps)
        return false;
    const uint32_t c = po->dwGetFlags() & 0xFFFFu;
    return c == 4 || c == 32 || c == 1024 || (c == 64 && !po->bIsSlowABAPart());
}

void QVX_PreviewDisplayThread::computeArea(const std::vector<QVX_FileChannel*>& rvoAll)
{
    m_oArea = QVX_DisplaySettings();
    double dYMin = 0.0, dYMax = 0.0, dXMin = 0.0, dXMax = 0.0;
    int64_t qwTrig = 0, qwExtent = 0;
    bool bFirst = true;
    for (size_t i = 0; i < rvoAll.size(); ++i) {
        const QVX_FileChannel* po = rvoAll[i];
        const double dLow = po->lGetRangeMin() + po->lGetUserOffset() / 1000.0;
        const double dHigh = po->lGetRangeMax() + po->lGetUserOffset() / 1000.0;
        dYMin = i == 0 ? dLow : std::min(dYMin, dLow);
        dYMax = i == 0 ? dHigh : std::max(dYMax, dHigh);
        if (bIsSegmented(po) && po->dwGetNumSegments() > 0) {
            dXMin = po->dGetSegmentStartTime(0);
            dXMax = po->dGetSegmentEndTime(po->dwGetNumSegments() - 1);
            bFirst = false;
            continue;
        }
        const int64_t L = po->qwGetLen(true);
        const int64_t P = po->qwGetPostTrigger(true);
        const int64_t T = po->qwGetTrigPos(true);
        const double dStart = dShift(po);
        const double dEnd = dStart + po->dGetSamplePeriod(true) * static_cast<double>(L);
        const int64_t E = L < P ? P : L - T;
        if (bFirst) {
            dXMin = dStart;
            dXMax = dEnd;
            qwTrig = T;
            qwExtent = E;
            bFirst = false;
            continue;
        }
        if (dStart < dXMin) {
            dXMin = dStart;
            qwTrig = T;
        }
        if (dEnd > dXMax) {
            dXMax = dEnd;
            qwExtent = std::max(qwExtent, E);
        }
    }
    m_oArea.dXMin = dXMin;
    m_oArea.dXMax = dXMax;
    m_oArea.dYMin = dYMin * 1.2;
    m_oArea.dYMax = dYMax * 1.2;
    const int64_t qwSum = qwExtent + qwTrig;
    m_lTriggerColumn = qwSum == 0 ? 0 : static_cast<int32_t>(qwTrig * kGridColumns / qwSum);
}

void QVX_PreviewDisplayThread::convertChannel(QVX_FileChannel* po, const int16_t* pnMin, const int16_t* pnMax,
                                              QVX_DisplayData* poRecord)
{
    const double dMax = po->dwGetMaxRawValue(true) ? po->dwGetMaxRawValue(true) : 32768.0;
    const double dRange = po->lGetRangeMax();
    const double dOffset = po->lGetUserOffset() / 1000.0;
    const double dYSpan = m_oArea.dYMax - m_oArea.dYMin;
    const double dXSpan = m_oArea.dXMax - m_oArea.dXMin;
    const bool bSampleTime = po->dwGetNumSegments() > 0 && !m_bIgnoreTimestamps;
    const double dt = po->dGetSamplePeriod(true);
    const double dShiftX = dShift(po);
    auto lRow = [&](int16_t n) {
        if (dYSpan == 0.0)
            return 0;
        const double v = dRange * n / dMax + dOffset;
        return static_cast<int32_t>(std::trunc(kGridRows - (v - m_oArea.dYMin) * kGridRows / dYSpan + 0.5));
    };
    SampleStepper oStepper(po->qwGetLen(true));
    int64_t llPrevSegment = -1;
    poRecord->resizePoints(kPoints);
    uint32_t i = 0;
    for (; i < kPoints && !bIsAbortRequested(); ++i) {
        const int64_t s = oStepper.next(i);
        uint32_t dwSegment = 0;
        const double dTime = bSampleTime ? po->dGetSampleTime(s, &dwSegment)
                                         : static_cast<double>(s) * dt + dShiftX;
        double dCol = dXSpan == 0.0 ? 0.0 : (dTime - m_oArea.dXMin) / dXSpan * kGridColumns;
        const int32_t x = dCol > 0.0 ? static_cast<int32_t>(std::min(dCol, 2147483647.0)) : 0;
        const int32_t yMin = lRow(pnMin[i]);
        const int32_t yMax = lRow(pnMax[i]);
        poRecord->setPosX(i, x);
        poRecord->setRefPosX(i, x);
        poRecord->setPosYMin(i, yMin);
        poRecord->setRefPosYMin(i, yMin);
        poRecord->setPosYMax(i, yMax);
        poRecord->setRefPosYMax(i, yMax);
        poRecord->setSegmentStart(i, static_cast<int64_t>(dwSegment) != llPrevSegment);
        llPrevSegment = dwSegment;
    }
    poRecord->setNrOfPoints(i);
    poRecord->setChannelId(static_cast<uint32_t>(po->lGetChID()));
}

uint32_t QVX_PreviewDisplayThread::readFilePart(QVX_File* poFile, const std::vector<QVX_FileChannel*>& rvoShown,
                                                bool bABA, size_t lBase)
{
    clearChannelSelection();
    int lSelected = 0;
    for (QVX_FileChannel* po : rvoShown) {
        if (po->bIsSlowABAPart() == bABA) {
            selectAnalogChannel(po->lGetIndexInFile());
            ++lSelected;
        }
    }
    if (lSelected == 0)
        return 0;

    uint32_t dwErr = 0;
    int lState = poFile->lGetPreviewState(bABA);
    if (lState == QVX_File::kPreviewUnchecked) {
        bool bExists = false;
        dwErr = hasPreviewData(poFile, bABA, &bExists);
        if (dwErr)
            return dwErr;
        if (bExists) {
            lState = QVX_File::kPreviewAvailable;
            poFile->vSetPreviewState(bABA, lState);
        } else {
            // The GUI thread decides (setting or question), writes the
            // state and starts the next pass.
            Q_EMIT sigNoPreviewDataAvailable(poFile, bABA);
            return kAskedUser;
        }
    }
    if (lState == QVX_File::kPreviewDeclined)
        return kErrNoPreviewWanted;
    if (lState == QVX_File::kPreviewToCompute) {
        dwErr = startPreviewCalculation(poFile, bABA);
        if (dwErr)
            return dwErr;
        poFile->vSetPreviewState(bABA, QVX_File::kPreviewUnchecked);
    }

    uint32_t dwProgress = 0;
    dwErr = readFileStatus(poFile, &dwProgress, true, bABA);
    if (dwErr)
        return dwErr;
    while (dwProgress <= 99999) {
        Q_EMIT sigSetPreviewProgress(dwProgress);
        QThread::msleep(kPollMs);
        if (bStopped()) {
            Q_EMIT sigSetPreviewProgress(100000);
            dwErr = stopPreviewCalculation(poFile);
            if (dwErr)
                return dwErr;
            poFile->vSetPreviewState(bABA, QVX_File::kPreviewDeclined);
            return kErrUserCancel;
        }
        dwErr = readFileStatus(poFile, &dwProgress, true, bABA);
        if (dwErr)
            return dwErr;
    }
    Q_EMIT sigSetPreviewProgress(dwProgress);

    // The engine's arrays live only as long as the file is open: they are
    // copied under the data-access lock and the block is freed before the
    // lock is left, so a close of the file in the meantime (a project
    // closing its data, the navigator changing the current file) waits for
    // the copy instead of freeing what is being read.
    std::vector<int32_t> alPos;
    for (QVX_FileChannel* po : rvoShown)
        if (po->bIsSlowABAPart() == bABA)
            alPos.push_back(sortedChannelPos(po->lGetIndexInFile()));
    std::vector<int16_t> vnMin, vnMax;
    try {
        vnMin.resize(alPos.size() * kPoints);
        vnMax.resize(alPos.size() * kPoints);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    bool bMissing = false;
    dwErr = readPreviewBlock(poFile, bABA, [&](const ST_QVXE_BLOCKRESULT& roResult) {
        for (size_t a = 0; a < alPos.size(); ++a) {
            const int32_t lPos = alPos[a];
            const void* pvMin = lPos >= 0 && lPos < 256 ? roResult.apvAData[lPos] : nullptr;
            const void* pvMax = lPos >= 0 && lPos < 256 ? roResult.apvAData2[lPos] : nullptr;
            if (!pvMin || !pvMax) {
                bMissing = true;
                return;
            }
            std::memcpy(&vnMin[a * kPoints], pvMin, kPoints * sizeof(int16_t));
            std::memcpy(&vnMax[a * kPoints], pvMax, kPoints * sizeof(int16_t));
        }
    });
    if (dwErr)
        return dwErr;
    if (bMissing)
        return kErrMissingArray;
    size_t a = 0;
    for (size_t j = 0; j < rvoShown.size() && !bIsAbortRequested(); ++j) {
        if (rvoShown[j]->bIsSlowABAPart() != bABA)
            continue;
        const size_t lFirst = a++ * kPoints;
        if (lBase + j < m_vpoData.size())
            convertChannel(rvoShown[j], &vnMin[lFirst], &vnMax[lFirst], m_vpoData[lBase + j]);
    }
    return 0;
}

uint32_t QVX_PreviewDisplayThread::readFile(QVX_File* poFile, const std::vector<QVX_FileChannel*>& rvoShown,
                                            size_t& rk)
{
    if (bIsAbortRequested()) {
        rk += rvoShown.size();
        return kErrUserCancel;
    }
    // A job about to write its results anew takes them from their data
    // before it waits for this lock and closes (and recreates) their file:
    // a file one of whose results did so since the snapshot is left out of
    // this pass, as one closed meanwhile is; the job announces its next
    // results, and they bring the next pass.
    QWriteLocker oLock(&poFile->roGetDataLock());
    const bool bRewritten = std::any_of(rvoShown.begin(), rvoShown.end(),
                                        [](QVX_FileChannel* po) { return po->bIsBeingRewritten(); });
    if (bRewritten || !poFile->bIsOpen())
        return kFileGoing;
    uint32_t dwErr = readFilePart(poFile, rvoShown, false, rk);
    if (!dwErr)
        dwErr = readFilePart(poFile, rvoShown, true, rk);
    // Closed under the pass: its channels are going away, and whoever
    // closed it brings the next request; nothing to report.
    if (dwErr == kErrInvalidFileHandle && !poFile->bIsOpen())
        return kErrUserCancel;
    if (dwErr)
        return dwErr;
    rk += rvoShown.size();
    return bIsAbortRequested() ? kErrUserCancel : 0;
}

void QVX_PreviewDisplayThread::publish(const std::vector<size_t>& rvlRecords)
{
    // Fresh copies: the worker may start the next computation at once.
    const size_t n = rvlRecords.size();
    auto* poArea = new QVX_DisplaySettings(m_oArea);
    auto* pvpoData = new std::vector<QVX_DisplayData*>();
    pvpoData->reserve(n);
    for (size_t i : rvlRecords)
        pvpoData->push_back(new QVX_DisplayData(*m_vpoData[i]));
    const int lTrigger = m_lTriggerColumn;
    vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(poArea); });
    vEmitQueued(this, [&] { Q_EMIT sigSetData(static_cast<int>(n), pvpoData, lTrigger); });
}

uint32_t QVX_PreviewDisplayThread::doWork()
{
    Snapshot oSnap;
    if (!bTakeSnapshot(oSnap) || oSnap.voShown.empty()) {
        stopWork();
        return 0;
    }
    std::vector<QVX_FileChannel*> voChannels = oSnap.voShown;
    if (!bWaitForChannels(voChannels)) {
        // Stopped (Abort or hidden): the next pass comes with the next
        // request or when the preview is shown again.
        vClearAbort();
        stopWork();
        return 0;
    }
    // Each file is read for the channels kept for this pass only: one left
    // out (its data not valid yet, the import of a run still under way) has
    // nothing in the file to read yet.
    for (std::vector<QVX_FileChannel*>& rvo : oSnap.vvoFileShown)
        rvo.erase(std::remove_if(rvo.begin(), rvo.end(),
                                 [&voChannels](QVX_FileChannel* po) {
                                     return std::find(voChannels.begin(), voChannels.end(), po) == voChannels.end();
                                 }),
                  rvo.end());
    const size_t n = voChannels.size();
    try {
        for (size_t i = 0; i < n; ++i) {
            if (i < m_vpoData.size()) {
                m_vpoData[i]->reset();
                m_vpoData[i]->setNrOfPoints(0);
            } else {
                m_vpoData.push_back(new QVX_DisplayData(kPoints, -1));
                m_vpoData.back()->setNrOfPoints(0);
            }
        }
    } catch (const std::bad_alloc&) {
        vClearAbort();
        stopWork();
        return kErrNoMemory;
    }
    computeArea(oSnap.voAll);

    uint32_t dwResult = 0;
    size_t k = 0;
    // The records that were filled, in pass order. A file whose preview
    // the user (or the option) declined, or a calculation's own result
    // file, has no preview: its channels are left out, and the channels of
    // the other files (an acquired recording beside an average) are still
    // shown.
    std::vector<size_t> vlFilled;
    bool bDeclined = false;
    for (size_t f = 0; f < oSnap.voFiles.size() && !dwResult; ++f) {
        const size_t lCount = oSnap.vvoFileShown[f].size();
        if (lCount == 0)
            continue;
        const size_t lFirst = k;
        dwResult = readFile(oSnap.voFiles[f], oSnap.vvoFileShown[f], k);
        if (dwResult == kErrNoPreviewWanted || dwResult == kFileGoing) {
            bDeclined = bDeclined || dwResult == kErrNoPreviewWanted;
            dwResult = 0;
            k = lFirst + lCount;
            continue;
        }
        for (size_t j = lFirst; j < k && j < n; ++j)
            vlFilled.push_back(j);
    }
    if (!dwResult && vlFilled.empty() && bDeclined)
        dwResult = kErrNoPreviewWanted;
    if (!dwResult) {
        try {
            publish(vlFilled);
        } catch (const std::bad_alloc&) {
            dwResult = kErrNoMemory;
        }
    }
    vClearAbort();
    if (dwResult == kAskedUser) {
        stopWork();
        return 0;
    }
    if (dwResult) {
        stopWork();
        return dwResult == kErrNoPreviewWanted || dwResult == kErrUserCancel ? 0 : dwResult;
    }
    // Channels that became ready meanwhile make the next pass start at once.
    Snapshot oAgain;
    if (bTakeSnapshot(oAgain)) {
        std::vector<QVX_FileChannel*> vo = oAgain.voShown;
        if (!vo.empty() && bWaitForChannels(vo) && vo.size() != n)
            return 0;
    }
    stopWork();
    return 0;
}
