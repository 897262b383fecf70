// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, the pass cycle, received data, rescaling, channels,
// comments and stream mode of the display controller. The zoom history and
// the area requests are in qvx_basedisplaycontrol_zoom.cpp.
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_tsanannotate.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <new>

#include "displays/analog/qvx_analogdisplaythread.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"

namespace {

constexpr int kDebounceMs = 250;
// How long a loop picture waits for the next run's start before it is
// drawn anyway (no next run, or jobs that hold it back).
constexpr int kPictureWaitMs = 10;

}  // namespace

QVX_BaseDisplayControl::DisplayCursorState::DisplayCursorState() : poPos(new QPointF(0, 0)) {}

QVX_BaseDisplayControl::DisplayCursorState::~DisplayCursorState() { delete poPos; }

QVX_BaseDisplayControl::QVX_BaseDisplayControl(int lDisplayId, int lGridHeight, int lGridWidth,
                                               QVX_Settings* poSettings, QVX_DataRequestSettings* poDataRequest,
                                               QVX_CalculationData* poCalcData, QObject* poParent)
    : QObject(poParent), lDisplayId(lDisplayId), lGridHeight(lGridHeight), lGridWidth(lGridWidth),
      poSettings(poSettings), poDataRequest(poDataRequest), poCalcData(poCalcData)
{
    qRegisterMetaType<DISP_SETTING_TYPE>("DISP_SETTING_TYPE");
    qRegisterMetaType<QVX_DisplaySettings*>("QVX_DisplaySettings*");
    qRegisterMetaType<QVX_DisplaySettings>("QVX_DisplaySettings");
    qRegisterMetaType<std::vector<QVX_DisplayData*>*>("std::vector<QVX_DisplayData*>*");
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");

    poJobControl = QVX_JobControl::poGetInstance();
    lJobId = poJobControl->lRegisterJob();
    // No pass runs yet: the display must not hold up "all jobs ready".
    poJobControl->vSetRegisteredJobReady(lJobId, true);

    voZoomHistory.assign(kZoomEntries, QVX_DisplaySettings());
    oScrollArea.bXSet = false;
    oScrollArea.bYSet = false;

    poTimerScroll = new QTimer(this);
    poTimerScroll->setSingleShot(true);
    connect(poTimerScroll, &QTimer::timeout, this, &QVX_BaseDisplayControl::slTimeoutScroll);
    poTimerPicture = new QTimer(this);
    poTimerPicture->setSingleShot(true);
    connect(poTimerPicture, &QTimer::timeout, this, [this] { vShowPendingPicture(); });
    poTimerResize = new QTimer(this);
    poTimerResize->setSingleShot(true);
    connect(poTimerResize, &QTimer::timeout, this, [this] { slTimeoutResize(); });

    vvoDataCopies.resize(kDataCopies);
    vlCopyZoomIndex.assign(kDataCopies, kNoZoomIndex);
}

QVX_BaseDisplayControl::~QVX_BaseDisplayControl()
{
    if (poJobControl)
        poJobControl->vDeRegisterJob(lJobId, true);
    QVX_BaseDisplayControl::clearDataCopies();
}

void QVX_BaseDisplayControl::connectScreenAndThread()
{
    if (poScreen) {
        connect(poScreen, &QVX_BaseDisplayScreen::sigScreenResized, this, &QVX_BaseDisplayControl::slScreenResized);
        connect(poScreen, &QVX_BaseDisplayScreen::sigSetDisplaySettings, this,
                &QVX_BaseDisplayControl::slSetDisplaySettings);
        connect(poScreen, qOverload<DISPLAY_CURSOR, QPointF*, QPointF*>(&QVX_BaseDisplayScreen::sigSetCursor),
                this, [this](DISPLAY_CURSOR e, QPointF* po, QPointF* poRaw) { slSetCursor(e, po, poRaw); });
        connect(poScreen,
                qOverload<DISPLAY_CURSOR, QPointF*, QPointF*, QString, QPointF*, QString>(
                    &QVX_BaseDisplayScreen::sigSetCursor),
                this,
                [this](DISPLAY_CURSOR e, QPointF* po, QPointF* poRaw, QString sUnit, QPointF* poCustom,
                       QString sTimeUnit) { slSetCursor(e, po, poRaw, sUnit, poCustom, sTimeUnit); });
        connect(poScreen, &QVX_BaseDisplayScreen::sigActivateCursor, this,
                [this] { slActiveCursorFromScreen(); });
        connect(poScreen, &QVX_BaseDisplayScreen::sigChannelCommentChanged, this,
                &QVX_BaseDisplayControl::slChannelCommentChanged);
        connect(poScreen, &QVX_BaseDisplayScreen::sigChannelCommentMoved, this,
                &QVX_BaseDisplayControl::slChannelCommentMoved);
        connect(poScreen, &QVX_BaseDisplayScreen::sigZoomRectIn, this, &QVX_BaseDisplayControl::slZoomRectIn);
        connect(poScreen, &QVX_BaseDisplayScreen::sigZoomRectOut, this, &QVX_BaseDisplayControl::slZoomRectOut);
        connect(poScreen, &QVX_BaseDisplayScreen::sigUpdateData, this, &QVX_BaseDisplayControl::slUpdateData);
        connect(poScreen, &QVX_BaseDisplayScreen::sigStreamModeSettings, this,
                &QVX_BaseDisplayControl::slSetStreamModeSettings);
    }
    if (poThread) {
        connect(
            poThread, &QVX_BaseDisplayThread::sigSetData, this,
            [this](int32_t lCount, const QVX_DisplayRecordCopy& oData) {
                vShowPendingPicture();
                if (bLoopRunning() && !bStreamMode && bScalesPointsOnThread() && poScreen) {
                    // Held whole (the copy is this control's alone): nothing
                    // the screen reads changes until it is drawn.
                    poPendingPicture = std::make_unique<QVX_DisplayRecordCopy>(oData);
                    // The next run's start marks the channels' data not
                    // valid; the picture draws the channels of its own run.
                    poScreen->vHoldDrawChannels();
                    lPendingPictureCount = lCount;
                    poTimerPicture->start(kPictureWaitMs);
                    return;
                }
                vSetData(lCount, oData, oData.oScaledWith());
            },
            Qt::QueuedConnection);
        // The stream pass publishes immutable pictures and signals without
        // a list; slSetData takes the newest one, so neither side waits.
        connect(poThread, &QVX_BaseDisplayThread::sigSetStreamData, this, &QVX_BaseDisplayControl::slSetData,
                Qt::QueuedConnection);
        connect(poThread, &QVX_BaseDisplayThread::sigSetDisplaySettings, this,
                &QVX_BaseDisplayControl::slDisplaySettingsFromThread, Qt::QueuedConnection);
        connect(poThread, &QVX_BaseDisplayThread::sigThreadSuspends, this, &QVX_BaseDisplayControl::slThreadSuspends,
                Qt::QueuedConnection);
        connect(poThread, &QVX_BaseDisplayThread::sigErrorOccurred, this, &QVX_BaseDisplayControl::sigErrorOccurred,
                Qt::QueuedConnection);
    }
}

void QVX_BaseDisplayControl::connectScreenMenu()
{
    if (!poScreen)
        return;
    // Through the virtual slots: a family's own commands reach its override.
    connect(poScreen, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_BaseDisplayScreen::sigCtxMenuCommand), this,
            qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_BaseDisplayControl::slCommandFromScreen));
    connect(poScreen, qOverload<SCREEN_CTXMENU_COMMAND>(&QVX_BaseDisplayScreen::sigCtxMenuCommand), this,
            qOverload<SCREEN_CTXMENU_COMMAND>(&QVX_BaseDisplayControl::slCommandFromScreen));
}

void QVX_BaseDisplayControl::connectScreenScaling(bool bYAxis)
{
    if (!poScreen)
        return;
    // Wheel scaling moves the area at once; the screen's single-shot
    // update timer starts the one pass after the last step.
    connect(poScreen, &QVX_BaseDisplayScreen::sigSetXAxeScaleDimUp, this, &QVX_BaseDisplayControl::slSetXAxeScaleDimUp);
    connect(poScreen, &QVX_BaseDisplayScreen::sigSetXAxeScaleDimDown, this,
            &QVX_BaseDisplayControl::slSetXAxeScaleDimDown);
    if (bYAxis) {
        connect(poScreen, &QVX_BaseDisplayScreen::sigSetYAxeScaleDimUp, this,
                &QVX_BaseDisplayControl::slSetYAxeScaleDimUp);
        connect(poScreen, &QVX_BaseDisplayScreen::sigSetYAxeScaleDimDown, this,
                &QVX_BaseDisplayControl::slSetYAxeScaleDimDown);
    }
    connect(poScreen, &QVX_BaseDisplayScreen::sigScaleXAxe, this, &QVX_BaseDisplayControl::slSetToScaleXAxeMode);
    if (bYAxis)
        connect(poScreen, &QVX_BaseDisplayScreen::sigScaleYAxe, this, &QVX_BaseDisplayControl::slSetToScaleYAxeMode);
}

void QVX_BaseDisplayControl::collectFileChannels(std::vector<QVX_FileChannel*>* pvpo)
{
    if (!poDataRequest || !pvpo)
        return;
    const int n = static_cast<int>(poDataRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i)
        if (QVX_FileAIChannel* po = poDataRequest->poGetFileAIChannel(i, true))
            pvpo->push_back(po);
}

// --- settings flags ---

bool QVX_BaseDisplayControl::bLoopRunning() const { return poSettings && poSettings->m_bLoopMode; }

bool QVX_BaseDisplayControl::bFifoOnlineDisplayOff() const
{
    // Declining the question at a fast FIFO start switches the online data
    // off for runs above the limit.
    return poSettings && poSettings->bGetOnlineDataLimitExceeded() && !poSettings->m_bFifoOnlineDataEnabled;
}

// --- the pass cycle ---

void QVX_BaseDisplayControl::startUpdate(DISP_SETTING_TYPE eType)
{
    vShowPendingPicture();
    eDispSettingType = eType;
    if (bLoopRunning()) {
        // The loop's next data start the pass.
        if (poScreen)
            vClearScreen();
        if (bHistoryMode)
            bHistoryRedraw = true;
        return;
    }
    if (!bBusy) {
        runUpdate(eType);
        return;
    }
    // One restart however many requests arrive during the pass.
    if (poThread && poThread->m_bBusy)
        poThread->m_bRestart = true;
    bRestartRequested = true;
    if (poScreen)
        vClearScreen();
    if (poThread)
        poThread->m_bAbort = true;
}

void QVX_BaseDisplayControl::runUpdate(DISP_SETTING_TYPE eType)
{
    setBusy(true);
    bRestartRequested = false;
    if (!poThread)
        return;
    if (eType == DISP_SETTING_KEEP || eType == DISP_SETTING_STREAM_END) {
        QVX_DisplaySettings oArea;
        if (bPendingArea) {
            oArea = oPendingArea;
            bPendingArea = false;
            if (bHistoryMode)
                bHistoryRedraw = true;
        } else {
            QVX_MutexLocker oLock(&oMutexZoom);
            oArea = voZoomHistory[static_cast<size_t>(lZoomCur)];
        }
        poThread->setDisplaySettings(oArea);
    }
    poThread->m_eDisplaySettingType = eType;
    poThread->setHandOverScale(bScalesPointsOnThread() ? oPointScale() : QVX_PointScale());
    // An abort meant for a pass that ended before it looked must not end
    // this new pass at its start.
    poThread->m_bAbort = false;
    poThread->startWork();
}

void QVX_BaseDisplayControl::setBusy(bool b)
{
    bBusy = b;
    if (!bLoopRunning())
        Q_EMIT sigSetBusy(b);
    if (poJobControl)
        poJobControl->vSetRegisteredJobReady(lJobId, !b);
}

void QVX_BaseDisplayControl::dataReady(bool bAbortIfBusy)
{
    vShowPendingPicture();
    if (bBusy && bAbortIfBusy) {
        bDataReadyPending = true;
        abortUpdate(false);
        return;
    }
    if (bBusy) {
        // The running pass may have read what this request changed (a scale,
        // a colour, the data) before the change: one more pass follows it,
        // so that the last request always ends in a picture of the last state.
        bDataReadyPending = true;
        if (poDataRequest)
            poDataRequest->lRefreshChannels();
        Q_EMIT sigGetPreviewData();
        return;
    }
    if (!bDataCopiesEmpty)
        clearDataCopies();
    if (poDataRequest)
        poDataRequest->lRefreshChannels();
    // Locked cursors follow the new data.
    if (poScreen)
        poScreen->setCursorSnapPending();
    runUpdate(eDispSettingType);
    Q_EMIT sigGetPreviewData();
}

void QVX_BaseDisplayControl::slUpdateData() { startUpdate(DISP_SETTING_KEEP); }

void QVX_BaseDisplayControl::setDispSettingType(DISP_SETTING_TYPE eType)
{
    eDispSettingType = eType;
    if (poThread)
        poThread->m_eDisplaySettingType = eType;
}

void QVX_BaseDisplayControl::abortUpdate(bool bUndoZoom)
{
    if (poThread)
        poThread->m_bAbort = true;
    if (poScreen)
        poScreen->setProcessing(false);
    if (bUndoZoom)
        slZoomRectOut();
}

void QVX_BaseDisplayControl::slThreadSuspends()
{
    setBusy(false);
    if (bRestartRequested)
        startUpdate(eDispSettingType);
    if (bChannelsQueued) {
        std::vector<QVX_Channel*> vpoQueued;
        {
            QVX_MutexLocker oLock(&oMutexQueue);
            vpoQueued.swap(vpoQueuedChannels);
            bChannelsQueued = false;
        }
        if (poDataRequest) {
            for (QVX_Channel* poChannel : vpoQueued)
                poDataRequest->lAddChannel(poChannel, true, true);
        }
    }
    if (bDataReadyPending) {
        bDataReadyPending = false;
        if (bBusy) {
            // The restart above began after the request that waited: its
            // pass already reads the new state, and no further one is due.
            if (poDataRequest)
                poDataRequest->lRefreshChannels();
            Q_EMIT sigGetPreviewData();
        } else {
            dataReady(false);
        }
    }
    if (poDataRequest)
        poDataRequest->vClearNewData();
    if (bRescalePending) {
        bRescalePending = false;
        slScaleData();
    }
}

// --- received data ---

bool QVX_BaseDisplayControl::bCopyRecords(const std::vector<QVX_DisplayData*>& vpoSource, int lCount,
                                          std::vector<QVX_DisplayData>& voTarget)
{
    // A count larger than the list (or below 0) copies what is there.
    const size_t n = std::min(vpoSource.size(), static_cast<size_t>(std::max(lCount, 0)));
    try {
        // The records already in the target are assigned over: their point
        // arrays keep their memory, so a loop that hands over a picture per
        // acquisition allocates (and faults in) nothing new. Only the valid
        // points and timestamps are taken: the thread's lists are sized for
        // its largest pass, and a stream without timestamps has a full
        // timestamp list that nothing reads.
        size_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!vpoSource[i])
                continue;
            if (k == voTarget.size())
                voTarget.emplace_back();
            voTarget[k].assignValid(*vpoSource[i]);
            ++k;
        }
        voTarget.erase(voTarget.begin() + static_cast<std::ptrdiff_t>(k), voTarget.end());
    } catch (const std::bad_alloc&) {
        std::vector<QVX_DisplayData>().swap(voTarget);
        return false;
    }
    return true;
}

void QVX_BaseDisplayControl::vStoreStreamCopy(const std::vector<QVX_DisplayData*>& vpoData, int lNrOfChannels,
                                              bool bTake)
{
    // A stream picture belongs to no zoom entry and is never shown again
    // once the next one is there, so the next one takes its place: a live
    // loop then writes the same (cached) memory at every acquisition instead
    // of walking the whole ring, and the copies of zoom entries stay.
    const bool bOverStream = lCurCopy >= 0 && lCurCopy < kDataCopies &&
                             vlCopyZoomIndex[static_cast<size_t>(lCurCopy)] == kNoZoomIndex &&
                             !vvoDataCopies[static_cast<size_t>(lCurCopy)].empty();
    const int i = bOverStream ? lCurCopy : (lCurCopy + 1) % kDataCopies;
    {
        QVX_MutexLocker oLock(&oMutexCopies);
        std::vector<QVX_DisplayData>& voTarget = vvoDataCopies[static_cast<size_t>(i)];
        if (bTake) {
            const size_t n = std::min(vpoData.size(), static_cast<size_t>(std::max(lNrOfChannels, 0)));
            size_t k = 0;
            try {
                for (size_t j = 0; j < n; ++j) {
                    if (!vpoData[j])
                        continue;
                    if (k == voTarget.size())
                        voTarget.emplace_back();
                    voTarget[k].takeValid(*vpoData[j]);
                    ++k;
                }
                voTarget.erase(voTarget.begin() + static_cast<std::ptrdiff_t>(k), voTarget.end());
            } catch (const std::bad_alloc&) {
                std::vector<QVX_DisplayData>().swap(voTarget);
            }
        } else {
            bCopyRecords(vpoData, lNrOfChannels, voTarget);
        }
        // A stream picture belongs to no zoom entry.
        vlCopyZoomIndex[static_cast<size_t>(i)] = kNoZoomIndex;
    }
    lCurCopy = i;
}

void QVX_BaseDisplayControl::vShowPendingPicture()
{
    if (!poPendingPicture)
        return;
    poTimerPicture->stop();
    const std::unique_ptr<QVX_DisplayRecordCopy> poData = std::move(poPendingPicture);
    vSetData(lPendingPictureCount, *poData, poData->oScaledWith());
    if (poScreen)
        poScreen->vReleaseDrawChannels();
}

void QVX_BaseDisplayControl::vClearScreen()
{
    vShowPendingPicture();
    if (poScreen)
        poScreen->clearScreen();
}

void QVX_BaseDisplayControl::slSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData)
{
    vShowPendingPicture();
    vSetData(lNrOfChannels, pvpoData, QVX_PointScale());
}

void QVX_BaseDisplayControl::vSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData,
                                      const QVX_PointScale& oScaled)
{
    // The thread emitted this through vEmitQueued.
    QVX_HAPPENS_AFTER(poThread);
    if (poScreen)
        poScreen->setProcessing(false);
    if (!pvpoData) {
        // A published stream picture: the newest one, taken on this thread.
        auto* poAnalog = dynamic_cast<QVX_AnalogDisplayThread*>(poThread);
        const std::shared_ptr<const QVX_AnalogDisplayThread::StreamFrame> poFrame =
            poAnalog ? poAnalog->takeStreamData() : nullptr;
        if (!poFrame)
            return;
        vStoreStreamCopy(poFrame->voData, poFrame->lChannelCount);
    } else if (bStreamMode || bLoopRunning()) {
        // The list is this control's own copy of the pass (sigSetData hands
        // over a copy, never the worker's records): its points are taken
        // instead of copied once more.
        vStoreStreamCopy(*pvpoData, lNrOfChannels, true);
    } else {
        const DISP_SETTING_TYPE eType =
            poThread ? static_cast<DISP_SETTING_TYPE>(poThread->m_eDisplaySettingType.load()) : eDispSettingType;
        bool bCopied;
        {
            QVX_MutexLocker oLock(&oMutexCopies);
            if (eType == DISP_SETTING_FULL || eType == DISP_SETTING_BEST_FIT) {
                std::vector<QVX_DisplayData>& voCache = moAreaData[eType];
                // Out of memory only leaves the cache empty.
                if (voCache.empty())
                    bCopyRecords(*pvpoData, lNrOfChannels, voCache);
            }
            lWriteCopy = lNextCopy;
            bCopied = bCopyRecords(*pvpoData, lNrOfChannels, vvoDataCopies[static_cast<size_t>(lWriteCopy)]);
            if (!bCopied)
                vlCopyZoomIndex[static_cast<size_t>(lWriteCopy)] = kNoZoomIndex;
        }
        if (!bCopied) {
            QMessageBox::warning(qobject_cast<QWidget*>(parent()), tr("Not enough memory"),
                                 tr("Not enough memory to display all selected channels.\nReduce channel count "
                                    "and try again."));
            Q_EMIT sigDisplayUpdateDone();
            return;
        }
        markCopyZoomIndex(lWriteCopy, lZoomCur);
        bDataCopiesEmpty = false;
        lCurCopy = lWriteCopy;
        lNextCopy = (lNextCopy + 1) % kDataCopies;
    }
    // The stored points are the thread's scaled ones (taken or copied).
    lThreadScaledCopy = pvpoData && oScaled.bValid() ? lCurCopy : -1;
    oThreadScale = oScaled;
    slScaleData();
    Q_EMIT sigUpdateChannelTools();
    Q_EMIT sigDisplayUpdateDone();
}

void QVX_BaseDisplayControl::slScaleData()
{
    if (lCurCopy < 0 || lCurCopy >= kDataCopies)
        return;
    std::vector<QVX_DisplayData>& voCopy = vvoDataCopies[static_cast<size_t>(lCurCopy)];
    const QVX_PointScale oScale = oPointScale();
    // Taken once: later scalings start again from the reference values.
    const bool bScaled = lThreadScaledCopy == lCurCopy && oThreadScale == oScale;
    lThreadScaledCopy = -1;
    if (oScale.bValid()) {
        const double dXScale = static_cast<double>(lScreenWidth) / lGridWidth;
        auto lX = [&](int32_t g) { return lScreenStartPosX + static_cast<int32_t>(g * dXScale); };
        for (QVX_DisplayData& oData : voCopy) {
            if (!bScaled)
                oScale.vScalePoints(oData);
            vPlaceMarksX(oData, lX);
        }
    }
    if (poScreen)
        vShowScaledCopy(voCopy);
}

void QVX_BaseDisplayControl::vPlaceMarksX(QVX_DisplayData& oData, const std::function<int32_t(int32_t)>& fnX)
{
    const uint32_t nTS = oData.getNrOfTSPoints();
    for (uint32_t j = 0; j < nTS; ++j)
        oData.setTSPosX(j, fnX(oData.getTSRefPosX(j)));
    const uint32_t nComments = oData.getNrOfComments();
    for (uint32_t j = 0; j < nComments; ++j)
        oData.setCommentPosX(j, fnX(oData.getCommentRefPosX(j)));
}

void QVX_BaseDisplayControl::vShowScaledCopy(std::vector<QVX_DisplayData>& voCopy)
{
    if (bHistoryMode && bHistoryRedraw) {
        poScreen->setForceRedraw();
        bHistoryRedraw = false;
    }
    poScreen->setDisplayData(&voCopy);
    placePendingCursors();
}

QVX_PointScale QVX_BaseDisplayControl::oPointScale() const
{
    return QVX_PointScale{lGridWidth, lGridHeight, lScreenStartPosX, lScreenStartPosY, lScreenWidth, lScreenHeight};
}

void QVX_BaseDisplayControl::placePendingCursors()
{
    if (!poScreen)
        return;
    for (int k = 0; k < 2; ++k) {
        DisplayCursorState& oCursor = k == 0 ? oCursorA : oCursorB;
        if (!oCursor.bPending)
            continue;
        if (bBusy) {
            bRescalePending = true;
            continue;
        }
        oCursor.bPending = false;
        poScreen->setCursorValue(static_cast<DISPLAY_CURSOR>(k), oCursor.dPendingX, oCursor.dPendingY);
    }
    if (bCursorMode)
        poScreen->updateCursorPositions();
}

void QVX_BaseDisplayControl::slScreenResized(int lStartX, int lStartY, int lWidth, int lHeight)
{
    lScreenStartPosX = lStartX;
    lScreenStartPosY = lStartY;
    lScreenWidth = lWidth;
    lScreenHeight = lHeight;
    if (poScreen)
        vClearScreen();
    poTimerResize->start(kDebounceMs);
}

void QVX_BaseDisplayControl::slTimeoutResize()
{
    slScaleData();
    Q_EMIT sigScreenResized();
    // Only a size the display's window had before and lost is a change to
    // the project: the first layout of a display (a new one, or one a
    // project just restored) marks nothing changed, and neither does the
    // screen's share of an unchanged window (a channel row or scroll bar
    // that comes with the data after the open).
    const QSize oSize = oWindowSize();
    const bool bChanged = oAnnouncedWindowSize.isValid() && oSize != oAnnouncedWindowSize;
    oAnnouncedWindowSize = oSize;
    if (bChanged)
        Q_EMIT sigNotifySettingsChanged();
}

QSize QVX_BaseDisplayControl::oWindowSize() const
{
    // The display frame owns its controller; the window that holds the
    // frame is what the setup stores (as the frame's setup record reads it).
    const auto *poFrame = qobject_cast<const QWidget *>(parent());
    if (!poFrame)
        return QSize(lScreenWidth, lScreenHeight);
    const QWidget *poHolder = poFrame->parentWidget() ? poFrame->parentWidget() : poFrame;
    // A maximised window takes the size of the place it fills: only the
    // state is the user's.
    if (poHolder->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return QSize(0, 0);
    return poHolder->size();
}

// --- channels and copies ---

void QVX_BaseDisplayControl::addChannel(QVX_Channel* poChannel)
{
    clearAreaCaches();
    if (bBusy) {
        QVX_MutexLocker oLock(&oMutexQueue);
        vpoQueuedChannels.push_back(poChannel);
        bChannelsQueued = true;
    } else {
        if (poDataRequest)
            poDataRequest->lAddChannel(poChannel, true, true);
        Q_EMIT sigUpdateToolBar();
    }
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_BaseDisplayControl::clearAreaCaches()
{
    QVX_MutexLocker oLock(&oMutexCopies);
    moAreaData.clear();
    moThreadAreas.clear();
}

void QVX_BaseDisplayControl::clearDataCopies()
{
    {
        QVX_MutexLocker oLock(&oMutexCopies);
        for (std::vector<QVX_DisplayData>& voCopy : vvoDataCopies)
            std::vector<QVX_DisplayData>().swap(voCopy);
        moAreaData.clear();
        moThreadAreas.clear();
        std::fill(vlCopyZoomIndex.begin(), vlCopyZoomIndex.end(), kNoZoomIndex);
    }
    bDataCopiesEmpty = true;
    lCurCopy = 0;
    lWriteCopy = 0;
    lNextCopy = 0;
}

int QVX_BaseDisplayControl::findDataCopy()
{
    if (bLoopRunning() || bHistoryMode)
        return -1;
    QVX_MutexLocker oLock(&oMutexCopies);
    const auto it = std::find(vlCopyZoomIndex.begin(), vlCopyZoomIndex.end(), lZoomCur);
    return it == vlCopyZoomIndex.end() ? -1 : static_cast<int>(it - vlCopyZoomIndex.begin());
}

void QVX_BaseDisplayControl::markCopyZoomIndex(int lCopy, int lZoomIndex)
{
    if (lCopy < 0 || lCopy >= kDataCopies)
        return;
    QVX_MutexLocker oLock(&oMutexCopies);
    const auto it = std::find(vlCopyZoomIndex.begin(), vlCopyZoomIndex.end(), lZoomIndex);
    if (it != vlCopyZoomIndex.end())
        *it = kNoZoomIndex;
    vlCopyZoomIndex[static_cast<size_t>(lCopy)] = lZoomIndex;
}

void QVX_BaseDisplayControl::redrawScreen()
{
    if (poScreen)
        poScreen->refresh();
}

// --- comments ---

void QVX_BaseDisplayControl::slChannelCommentChanged(QVX_FileChannel* poFileChannel, qlonglong llSamplePos,
                                                     QString rsText)
{
    // The coming pass refills the copy shown instead of advancing.
    lNextCopy = (lNextCopy + kDataCopies - 1) % kDataCopies;
    setBusy(true);
    if (!poThread)
        return;
    poThread->setPendingComment(poFileChannel, llSamplePos, rsText);
    poThread->startWork();
}

void QVX_BaseDisplayControl::slChannelCommentMoved(QVX_FileChannel* poFileChannel, qlonglong llSamplePosOld,
                                                   qlonglong llSamplePosNew, QString rsText)
{
    lNextCopy = (lNextCopy + kDataCopies - 1) % kDataCopies;
    setBusy(true);
    if (!poThread)
        return;
    poThread->setPendingCommentMove(poFileChannel, llSamplePosOld, llSamplePosNew, rsText);
    poThread->startWork();
}

// --- stream mode ---

void QVX_BaseDisplayControl::setStreamMode(bool bOn)
{
    bStreamMode = bOn;
    std::vector<QVX_FileChannel*> vpoFileChannels;
    collectFileChannels(&vpoFileChannels);
    if (poDataRequest)
        poDataRequest->vSetDeviceChannelView(bOn);
    if (bOn) {
        bZoomPending = false;
        if (poScreen)
            poScreen->renderBackground();
        runUpdate(DISP_SETTING_KEEP);
        return;
    }
    bDataReadyPending = !vpoFileChannels.empty();
    if (poThread)
        poThread->m_bAbort = true;
    if (poScreen)
        vClearScreen();
    if (!bFifoOnlineDisplayOff())
        dataReady(false);
    eDispSettingType = DISP_SETTING_STREAM_END;
}

void QVX_BaseDisplayControl::slSetStreamModeSettings(uint dwSpan_us, uint dwUpdateInterval)
{
    if (!poThread)
        return;
    poThread->m_dwStreamSpan = dwSpan_us;
    poThread->m_dwStreamUpdateInterval = dwUpdateInterval;
}

void QVX_BaseDisplayControl::setTrigPosInterpolation(bool bOn)
{
    if (bOn == bTrigPosInterpolation)
        return;
    bTrigPosInterpolation = bOn;
    if (poThread)
        poThread->m_bTrigPosInterpolation = bOn;
    startUpdate(DISP_SETTING_KEEP);
}

void QVX_BaseDisplayControl::areaChanged() {}

// --- cursors ---

void QVX_BaseDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    DisplayCursorState& oCursor = eCursor == CURSOR_B ? oCursorB : oCursorA;
    if (poCurA && poCurA != oCursor.poPos)
        *oCursor.poPos = *poCurA;
    oCursor.poRawPos = poCurA_raw;
    Q_EMIT sigSetCursorPosition(lDisplayId, eCursor, oCursor.poPos);
}

void QVX_BaseDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString,
                                         QPointF*, QString)
{
    slSetCursor(eCursor, poCurA, poCurA_raw);
}
