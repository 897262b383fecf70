// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/preview/qvx_previewdisplaycontrol.h"

#include <QMessageBox>
#include <QWidget>

#include <cmath>
#include <memory>
#include <new>

#include "settings/qvx_datarequestsettings.h"
#include "settings/qvx_file.h"
#include "displays/qvx_displaydata.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "displays/preview/qvx_previewdisplaythread.h"

// Runs the worker's passes for one source and turns their results into pixels for the screen.
// startPreview begins a pass only when enabled, visible and given a request; setBusy(true) opens
// it, slThreadSuspends closes it, and calls arriving in between collapse into one following pass.
// The worker's signals arrive queued on the GUI thread: slSetData stores a copy of the curves and
// scaleToScreen hands it to the screen. A resize only rescales the stored copy, without the
// worker.
QVX_PreviewDisplayControl::QVX_PreviewDisplayControl(QVX_Settings* poSettings, QVX_PreviewDisplayScreen* poScreen,
                                                     QVX_PreviewDisplayThread* poThread, QObject* poParent)
    : QObject(poParent), m_poSettings(poSettings), m_poScreen(poScreen), m_poThread(poThread),
      m_poJobControl(QVX_JobControl::poGetInstance())
{
    // Queued connections carry their arguments through Qt's meta-type system, so the pointer types
    // in the worker's signals are registered by name first; without that Qt cannot queue them.
    qRegisterMetaType<QVX_DisplaySettings*>("QVX_DisplaySettings*");
    qRegisterMetaType<std::vector<QVX_DisplayData*>*>("std::vector<QVX_DisplayData*>*");
    qRegisterMetaType<QVX_File*>("QVX_File*");
    m_lJobId = m_poJobControl->lRegisterJob();
    m_oResizeTimer.setSingleShot(true);
    // Direct slots run in the order they were connected: slScreenResized must store the new width
    // before slUpdateVisibleAreaRect computes marker pixels from it.
    connect(m_poScreen, &QVX_PreviewDisplayScreen::sigScreenResized, this, &QVX_PreviewDisplayControl::slScreenResized);
    connect(m_poScreen, &QVX_PreviewDisplayScreen::sigScreenResized, this,
            &QVX_PreviewDisplayControl::slUpdateVisibleAreaRect);
    connect(&m_oResizeTimer, &QTimer::timeout, this, &QVX_PreviewDisplayControl::slTimeoutResize);
    connect(m_poThread, &QVX_PreviewDisplayThread::sigSetDisplaySettings, this,
            &QVX_PreviewDisplayControl::slGetDisplaySettingsFromThread, Qt::QueuedConnection);
    connect(m_poThread, &QVX_PreviewDisplayThread::sigSetData, this, &QVX_PreviewDisplayControl::slSetData,
            Qt::QueuedConnection);
    connect(m_poThread, &QVX_PreviewDisplayThread::sigThreadSuspends, this,
            &QVX_PreviewDisplayControl::slThreadSuspends, Qt::QueuedConnection);
    connect(m_poThread, &QVX_PreviewDisplayThread::sigErrorOccurred, this,
            [this](uint32_t dwCode) { Q_EMIT sigErrorOccurred(dwCode); }, Qt::QueuedConnection);
    // Queued, never blocking: the worker has ended its pass when the GUI
    // thread asks, so a GUI-side wait for the worker cannot deadlock.
    connect(m_poThread, &QVX_PreviewDisplayThread::sigNoPreviewDataAvailable, this,
            &QVX_PreviewDisplayControl::sigNoPreviewDataAvailable, Qt::QueuedConnection);
    // Registered but not ready, a preview that is never shown (a hidden
    // dock, a window not shown yet) would hold the all-jobs-ready state,
    // and with it the program's close, for ever: it takes part only once it
    // has a request and is enabled and visible.
    updateJobState();
}

QVX_PreviewDisplayControl::~QVX_PreviewDisplayControl()
{
    if (!QVX_JobControl::bIsShuttingDown())
        QVX_JobControl::poGetInstance()->vDeRegisterJob(m_lJobId, true);
}

void QVX_PreviewDisplayControl::vClearScreen()
{
    m_poScreen->clearData();
}

void QVX_PreviewDisplayControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    updateJobState();
}

void QVX_PreviewDisplayControl::setVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    m_bVisible = bVisible;
    m_poThread->setVisible(bVisible);
    updateJobState();
}

void QVX_PreviewDisplayControl::setCursorMode(bool bOn)
{
    m_bCursorMode = bOn;
    m_poScreen->setCursorMode(bOn);
    m_poScreen->update();
}

QPointF QVX_PreviewDisplayControl::oGetCursorPosition(int lCursor) const
{
    return lCursor == 0 || lCursor == 1 ? m_aoCursorPos[lCursor] : QPointF();
}

// Keeps the position in the source's x unit so that it can be placed again when the preview area
// changes. With an area of 0 to 10 on 500 pixels, x = 2.5 lands on column 125. A zero span gives
// column 0, and the limit of 1e9 keeps the cast inside int32_t.
void QVX_PreviewDisplayControl::setCursorPosition(DISPLAY_CURSOR eCursor, const QPointF& roPos)
{
    if (eCursor != CURSOR_A && eCursor != CURSOR_B)
        return;
    m_aoCursorPos[eCursor] = roPos;
    const double dSpan = m_oPreviewArea.dXMax - m_oPreviewArea.dXMin;
    const double dX = dSpan != 0.0 ? (roPos.x() - m_oPreviewArea.dXMin) * m_lScreenWidth / dSpan : 0.0;
    m_poScreen->setCursorX(eCursor, static_cast<int32_t>(std::trunc(std::max(-1e9, std::min(1e9, dX)))));
    m_poScreen->update();
}

void QVX_PreviewDisplayControl::setVisibleArea(const QVX_DisplaySettings* poArea)
{
    m_poVisibleArea = poArea;
    m_poScreen->setVisibleArea(poArea);
}

void QVX_PreviewDisplayControl::resetVisibleArea()
{
    setVisibleArea(nullptr);
    m_poScreen->setMarkerShown(false);
}

// Worker and screen get the request before startPreview, so that the new pass reads the new
// source. If a pass for the old source still runs, the new request gets its own pass afterwards.
// With null nothing starts and the screen stays empty.
void QVX_PreviewDisplayControl::setRequest(QVX_DataRequestSettings* poRequest)
{
    m_poScreen->setMarkerShown(false);
    m_poThread->setRequest(poRequest);
    m_poScreen->setRequest(poRequest);
    m_poRequest = poRequest;
    if (!poRequest)
        vClearScreen();
    updateJobState();
    startPreview();
}

void QVX_PreviewDisplayControl::startPreview()
{
    if (!m_bEnabled || !m_bVisible || !m_poRequest)
        return;
    // Counts calls, not passes: three calls during one running pass add three here but lead to a
    // single further pass, which slThreadSuspends does not count again.
    ++m_lComputations;
    // Asked again while a pass runs (new data, another channel): the data
    // the pass reads may be out of date, so one more pass follows it.
    if (m_bBusy) {
        m_bRestartWhenIdle = true;
        return;
    }
    vClearScreen();
    setBusy(true);
    m_poThread->vDropStaleAbort();
    m_poThread->startWork();
}

void QVX_PreviewDisplayControl::restartWhenIdle()
{
    startPreview();
}

void QVX_PreviewDisplayControl::refresh()
{
    if (!m_bEnabled)
        return;
    vClearScreen();
    if (m_poRequest)
        m_poScreen->setMarkerShown(m_poRequest->dwGetNumAIChannels() > 0);
    startPreview();
}

void QVX_PreviewDisplayControl::abortPreview()
{
    // Dropped first, or the pass ended by the abort would be followed at once by another. m_bBusy
    // stays set until slThreadSuspends.
    m_bRestartWhenIdle = false;
    m_poThread->vRequestAbort();
}

void QVX_PreviewDisplayControl::updateJobState()
{
    if (m_poRequest && m_bEnabled && m_bVisible) {
        m_poJobControl->bRegisterJobId(m_lJobId);
        m_poJobControl->vSetRegisteredJobReady(m_lJobId, !m_bBusy);
    } else {
        vClearScreen();
        m_poJobControl->vDeRegisterJob(m_lJobId, false);
    }
}

void QVX_PreviewDisplayControl::releaseJobIfIdle()
{
    if (!m_bEnabled || !m_bVisible)
        m_poJobControl->vSetRegisteredJobReady(m_lJobId, true);
}

void QVX_PreviewDisplayControl::setBusy(bool bBusy)
{
    m_bBusy = bBusy;
    m_poJobControl->vSetRegisteredJobReady(m_lJobId, !bBusy);
}

void QVX_PreviewDisplayControl::slThreadSuspends()
{
    m_poThread->vTakeOver();
    setBusy(false);
    if (m_bRestartWhenIdle) {
        m_bRestartWhenIdle = false;
        // Tested anew because the preview may have been disabled, hidden or detached while the
        // pass ran; the restart is then dropped.
        if (m_bEnabled && m_bVisible && m_poRequest) {
            vClearScreen();
            setBusy(true);
            m_poThread->vDropStaleAbort();
            m_poThread->startWork();
        }
    }
}

void QVX_PreviewDisplayControl::slScreenResized(int lScreenHeight, int lScreenWidth)
{
    m_lScreenHeight = lScreenHeight;
    m_lScreenWidth = lScreenWidth;
    m_poThread->setScreenSize(lScreenHeight, lScreenWidth);
    vClearScreen();
    // Each resize restarts the single-shot timer, so dragging a window edge leads to one rescale
    // 250 ms after the last step. A running pass needs no timer, since its result is scaled to the
    // size stored above.
    if (!m_bBusy)
        m_oResizeTimer.start(250);
}

void QVX_PreviewDisplayControl::slTimeoutResize()
{
    if (m_poRequest)
        scaleToScreen();
}

void QVX_PreviewDisplayControl::slGetDisplaySettingsFromThread(QVX_DisplaySettings* poArea)
{
    // Made on the worker and handed over queued (vEmitQueued on the thread).
    m_poThread->vTakeOver();
    std::unique_ptr<QVX_DisplaySettings> poOwned(poArea);
    if (!poArea)
        return;
    m_oPreviewArea = *poArea;
    m_poScreen->setPreviewArea(m_oPreviewArea);
    m_poScreen->setMarkerShown(true);
    for (int c = 0; c < 2; ++c)
        setCursorPosition(static_cast<DISPLAY_CURSOR>(c), m_aoCursorPos[c]);
    slUpdateVisibleAreaRect();
}

void QVX_PreviewDisplayControl::slSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData,
                                          int lTrigLinePos)
{
    // The worker hands over a copy made for this emission, queued
    // (vEmitQueued on the thread).
    m_poThread->vTakeOver();
    struct Owned
    {
        std::vector<QVX_DisplayData*>* pv;
        ~Owned()
        {
            if (!pv)
                return;
            for (QVX_DisplayData* po : *pv)
                delete po;
            delete pv;
        }
    } oOwned{pvpoData};
    // The source went away while its result was queued: all four slots are emptied and the screen
    // lets go of its pointer to one of them.
    if (!m_poRequest) {
        for (auto& rv : m_avoData)
            rv.clear();
        vClearScreen();
        return;
    }
    m_lTriggerColumn = lTrigLinePos;
    std::vector<QVX_DisplayData>& rvWrite = m_avoData[m_lWriteSlot];
    rvWrite.clear();
    try {
        // The smaller count wins, so a channel count above the vector's size cannot index past its
        // end; null data gives 0.
        const int n = pvpoData ? std::min<int>(lNrOfChannels, static_cast<int>(pvpoData->size())) : 0;
        rvWrite.reserve(static_cast<size_t>(std::max(0, n)));
        for (int i = 0; i < n; ++i)
            rvWrite.push_back(*(*pvpoData)[static_cast<size_t>(i)]);
    } catch (const std::bad_alloc&) {
        rvWrite.clear();
        rvWrite.shrink_to_fit();
        QMessageBox::warning(qobject_cast<QWidget*>(parent()), tr("Not enough memory"),
                             tr("Not enough memory to display all selected channels.\n"
                                "Reduce channel count and try again."));
        return;
    }
    // The screen keeps a pointer to the shown slot, so the next result goes to another one: after
    // slot 3 is shown, slot 0 is written.
    m_lShownSlot = m_lWriteSlot;
    m_lWriteSlot = (m_lWriteSlot + 1) % 4;
    scaleToScreen();
}

// Pixels are computed each time from the unchanged reference positions, so repeated resizes add up
// no rounding error. The grid is 8192 wide and 500 high: on a screen of 600 by 200, reference x
// 4096 becomes 300 and y 125 becomes 50. The trigger column is truncated like x, so it falls on
// the points of the same grid column.
void QVX_PreviewDisplayControl::scaleToScreen()
{
    std::vector<QVX_DisplayData>& rv = m_avoData[m_lShownSlot];
    if (!m_bEnabled || rv.empty())
        return;
    const double h = m_lScreenHeight, w = m_lScreenWidth;
    for (QVX_DisplayData& ro : rv) {
        const uint32_t n = ro.getNrOfPoints();
        for (uint32_t j = 0; j < n; ++j) {
            ro.setPosYMin(j, static_cast<int32_t>(std::trunc(ro.getRefPosYMin(j) / 500.0 * h + 0.5)));
            ro.setPosYMax(j, static_cast<int32_t>(std::trunc(ro.getRefPosYMax(j) / 500.0 * h + 0.5)));
            ro.setPosX(j, static_cast<int32_t>(std::trunc(ro.getRefPosX(j) * w / 8192.0)));
        }
    }
    m_poScreen->setData(&rv, static_cast<int>(std::trunc(m_lTriggerColumn * w / 8192.0)));
}

// Without a request, file, visible area or span the marker stays where it is. With a preview area
// of 0 to 20 on 400 pixels, a visible area of 5 to 10 gives 100 and 200; limits outside the widget
// are cut by setMarkerRange.
void QVX_PreviewDisplayControl::slUpdateVisibleAreaRect()
{
    if (!m_bEnabled || !m_poVisibleArea || !m_poRequest || !m_poRequest->poGetFileStorage(0))
        return;
    const double dSpan = m_oPreviewArea.dXMax - m_oPreviewArea.dXMin;
    if (dSpan == 0.0)
        return;
    auto lPixel = [&](double d) {
        const double v = (d - m_oPreviewArea.dXMin) * m_lScreenWidth / dSpan + 0.5;
        return static_cast<int>(std::trunc(std::max(-1e9, std::min(1e9, v))));
    };
    m_poScreen->setMarkerRange(lPixel(m_poVisibleArea->dXMin), lPixel(m_poVisibleArea->dXMax));
}
