// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digitaldisplaycontrol.h"

#include <QMessageBox>
#include <QTimer>
#include <QMutexLocker>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "settings/devices/qvx_filedichannel.h"

namespace {
// Drives the time view, the rows and the edge searches of a digital plot. Row borders arrive
// through slSetSplitLines() and have to be there before slScaleData() passes them to the screen.
// requestSearch() stores a start time in the shared result map and starts one worker thread;
// queued signals bring the outcome to slSearchFinished() or slSearchUnsuccessful(), which move the
// view, the cursors and their edge markers. slSearchThreadFinished() then frees the worker, and
// only after that is another search accepted.
constexpr int kResizeDelayMs = 250;
// The full data width counts as 200000000 scroll units, centred on zero, which fits a 32-bit int
// with room to spare.
constexpr double kScrollUnits = 200000000.0;
constexpr int kScrollHalf = 100000000;
}  // namespace

QVX_DigitalDisplayControl::QVX_DigitalDisplayControl(int lId, int lRefHeight, int lRefWidth, QVX_Settings* poSet,
                                                     QVX_DataRequestSettings* poRequest,
                                                     DigChSearchResultMap* poResults, QVX_CalculationData* poCalc,
                                                     QVX_DigitalDisplayScreen* poPlot,
                                                     QVX_DigitalDisplayThread* poWorker, QObject* poParent)
    : QVX_BaseDisplayControl(lId, lRefHeight, lRefWidth, poSet, poRequest, poCalc, poParent), m_poResults(poResults)
{
    poScreen = poPlot;
    poThread = poWorker;
    vClearMissingTools();
    areaChanged();
    connectScreenAndThread();
    connectScreenMenu();
    connectScreenScaling(false);
    if (poPlot) {
        connect(poPlot,
                qOverload<DISPLAY_CURSOR, double, qint64, bool*, bool, const QString&>(
                    &QVX_DigitalDisplayScreen::sigSetCursor),
                this, &QVX_DigitalDisplayControl::slSetDigitalCursor);
    }
}

void QVX_DigitalDisplayControl::vClearMissingTools()
{
    // Levels have no value axis to zoom, fit or scale.
    vDropFixedYTools();
    bAvailTrigLevels = false;
    bAvailPopupNames = false;
    bAvailZoomScale = false;
}

// The base update runs first, so that the tools a digital display lacks are cleared after it and
// stay off whatever it set.
void QVX_DigitalDisplayControl::updateToolAvailability()
{
    QVX_BaseDisplayControl::updateToolAvailability();
    vClearMissingTools();
}

QVX_DigitalDisplayControl::~QVX_DigitalDisplayControl()
{
    // A search still running reads the display's channels: it is asked to
    // end and waited for (a block read is bounded), never left behind.
    if (m_poSearch) {
        m_poSearch->requestInterruption();
        m_poSearch->wait(5000);
        delete m_poSearch;
        m_poSearch = nullptr;
    }
    clearDataCopies();
}

// Appends to the list without clearing it; channels that have no file channel are left out.
void QVX_DigitalDisplayControl::collectFileChannels(std::vector<QVX_FileChannel*>* pvpo)
{
    if (!poDataRequest || !pvpo)
        return;
    const int n = static_cast<int>(poDataRequest->dwGetNumDIChannels());
    for (int i = 0; i < n; ++i)
        if (QVX_Channel* po = poDataRequest->poGetDIChannel(i))
            if (QVX_FileChannel* poFile = po->poGetFileChannel())
                pvpo->push_back(poFile);
}

void QVX_DigitalDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    if (const QVX_DisplaySettings* po = getCurrentZoomEntry())
        poCalcData->vSetDigitalView(lDisplayId, po->dXMin, po->dXMax);
}

void QVX_DigitalDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    // The calculation data's cursor record is written from the screen's
    // digital report (sample number, level, bus text), not from here.
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw);
}

void QVX_DigitalDisplayControl::slSetDigitalCursor(DISPLAY_CURSOR eCursor, double dTimeUs, qint64 llSampleNr,
                                                   bool* pbHigh, bool bBus, const QString& sBusText)
{
    if (poCalcData)
        poCalcData->vSetDigitalCursor(lDisplayId, eCursor, dTimeUs, llSampleNr, pbHigh, bBus, sBusText);
}

// --- rows ---

void QVX_DigitalDisplayControl::slSetSplitLines(std::vector<int>* pvl, int lSelectedChLabelIdx)
{
    // The pointer is kept, not the numbers: the panel owns the list and refills it in place. Null
    // means that there are no valid borders.
    Q_UNUSED(lSelectedChLabelIdx)
    m_pvlSplitLines = pvl;
}

void QVX_DigitalDisplayControl::slScaleData()
{
    // Hidden data (no borders yet, or stale ones) draw nothing.
    if (!m_pvlSplitLines)
        return;
    if (auto* poDig = qobject_cast<QVX_DigitalDisplayScreen*>(poScreen)) {
        poDig->setSplitLines(*m_pvlSplitLines);
        // Borders separate rows, so there is one row more than borders: with first row 3 and two
        // borders, 3 and 5 are passed, for rows 3, 4 and 5.
        poDig->setVisibleRows(m_lFirstChannelRow,
                              m_lFirstChannelRow + static_cast<int>(m_pvlSplitLines->size()));
    }
    QVX_BaseDisplayControl::slScaleData();
}

void QVX_DigitalDisplayControl::slShowData(bool bShow)
{
    if (bShow)
        slScaleData();
    else if (poScreen)
        poScreen->clearScreen();
}

void QVX_DigitalDisplayControl::slChSelected(bool bState)
{
    bChannelSelected = bState;
    Q_EMIT sigChSelected(bState);
}

void QVX_DigitalDisplayControl::slScrollBarYChanged(int lStartIdx)
{
    m_lFirstChannelRow = lStartIdx;
    if (poScreen)
        poScreen->clearScreen();
    // Each further scroll step restarts the delay, so the rows are scaled after the scrolling
    // pauses.
    poTimerResize->start(kResizeDelayMs);
}

void QVX_DigitalDisplayControl::slTimeoutResize()
{
    // The panel has to send fresh borders before slScaleData() reads them, so this signal comes
    // first and must be handled directly, not queued.
    Q_EMIT sigUpdateSplitterPos();
    slScaleData();
    Q_EMIT sigScreenResized();
}

void QVX_DigitalDisplayControl::slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue)
{
    if (eCmd == SCREEN_CMD_MARK_HIGH_LEVEL) {
        setHighLevelShading(bValue);
        // setHighLevelShading() returns early on an unchanged value, so the tool bar is told from
        // here as well.
        Q_EMIT sigUpdateToolBar();
        return;
    }
    QVX_BaseDisplayControl::slCommandFromScreen(eCmd, bValue);
}

void QVX_DigitalDisplayControl::setHighLevelShading(bool bOn)
{
    if (bOn == bDrawHighLevelShade)
        return;
    bDrawHighLevelShade = bOn;
    if (auto* poDig = qobject_cast<QVX_DigitalDisplayScreen*>(poScreen))
        poDig->setDrawHighLevelShade(bOn);
    Q_EMIT sigUpdateToolBar();
}

void QVX_DigitalDisplayControl::updateScrollBars()
{
    if (eDispSettingType == DISP_SETTING_FULL || !poDataRequest)
        return;
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    const double dStart = poDataRequest->dGetXStart();
    const double dFull = poDataRequest->dGetXEnd() - dStart;
    bHideScrollBarX = false;
    // Page size in scroll units. Data from 0 to 1000 with 200 to 300 visible give a page of
    // 20000000, a maximum of 80000000 and a value of 40000000 - 100000000 = -60000000. A range
    // that is empty or not finite counts as one full page.
    const int lPage = dFull > 0 && std::isfinite(dFull)
                          ? static_cast<int>(std::min((oCur.dXMax - oCur.dXMin) / dFull * kScrollUnits, kScrollUnits))
                          : static_cast<int>(kScrollUnits);
    // The whole data range visible (or no range): nothing to scroll.
    if (kScrollHalf - lPage < -(kScrollHalf - 1) || bStreamMode) {
        bHideScrollBarX = true;
        Q_EMIT sigHideScrollBars(true, bHideScrollBarY);
        return;
    }
    // dFull is positive and finite here, since any other range made a full page and returned
    // above. The step is at least 1, so the bar still moves at a deep zoom.
    const int lStep = std::max(1, static_cast<int>(oCur.getDivWidthX() / dFull * kScrollUnits));
    const double dValue = oCur.dXMin * kScrollUnits / dFull - std::trunc((dStart + dFull / 2) / dFull * kScrollUnits);
    Q_EMIT sigSetScrollBarX(-kScrollHalf, kScrollHalf - lPage, lPage, lStep,
                            static_cast<int>(std::max(std::min(dValue, 2e9), -2e9)));
    Q_EMIT sigHideScrollBars(false, bHideScrollBarY);
}

// Moves the view dFrom to dTo by p percent of its width, positive to the right, and writes it over
// the current zoom entry, so no history entry is added.
void QVX_DigitalDisplayControl::shiftVisibleArea(int p, double dFrom, double dTo)
{
    const double dWidth = dTo - dFrom;
    double dShift = std::abs(p) / 100.0 * dWidth;
    if (p < 0)
        dShift = -dShift;
    double dMin = dFrom + dShift;
    double dMax = dTo + dShift;
    // Never a view without samples: the area is held inside the data where
    // the data are wider than it.
    if (m_bDataRangeKnown && m_dDataEnd - m_dDataStart > dWidth) {
        // Both corrections keep the width: with data from 0 to 300, a view of 245 to 345 becomes
        // 200 to 300. The range comes from requestSearch(); while it is unknown the view is not
        // held.
        if (dMax > m_dDataEnd) {
            dMin -= dMax - m_dDataEnd;
            dMax = m_dDataEnd;
        }
        if (dMin < m_dDataStart) {
            dMax += m_dDataStart - dMin;
            dMin = m_dDataStart;
        }
    }
    {
        QMutexLocker oLock(&oMutexZoom);
        QVX_DisplaySettings& o = voZoomHistory[static_cast<size_t>(lZoomCur)];
        o.dXMin = dMin;
        o.dXMax = dMax;
        o.bXSet = true;
    }
    if (poScreen) {
        QVX_DisplaySettings oArea = oZoomEntryCopy();
        poScreen->setVisibleArea(oArea);
    }
    startUpdate(DISP_SETTING_KEEP);
    areaChanged();
    updateScrollBars();
    Q_EMIT sigCutOffChanged();
}

// --- searches ---

bool QVX_DigitalDisplayControl::bDataRange(QVX_Channel* poChannel, double& rdStart, double& rdEnd) const
{
    QVX_FileDIChannel* poLine = nullptr;
    // A bus is measured by its first line, through the device line if there is one, else through
    // the file line. Without stored samples the result is false and both outputs stay untouched.
    if (QVX_DigitalBus* poBus = poChannel ? poChannel->poToDigitalBus() : nullptr) {
        if (QVX_DevDIChannel* poDev = poBus->poGetDevDIChannel(0))
            poLine = poDev->poGetFileDIChannel();
        else
            poLine = poBus->poGetFileDIChannel(0);
    } else if (poChannel) {
        poLine = poChannel->poGetFileDIChannel();
    }
    if (!poLine || poLine->qwGetLen(true) <= 0)
        return false;
    rdStart = QVX_DigChDataSearchThread::dSampleTime(poLine, 0);
    rdEnd = QVX_DigChDataSearchThread::dSampleTime(poLine, poLine->qwGetLen(true) - 1);
    return true;
}

void QVX_DigitalDisplayControl::requestSearch(QVX_Channel* poChannel, ST_DI_SEARCH_SET st)
{
    // One search runs at a time; a request made meanwhile is dropped, not queued.
    if (m_bSearchRunning || !poChannel || !m_poResults)
        return;
    QVX_DigitalBus* poBus = poChannel->poToDigitalBus();
    QVX_FileDIChannel* poLine = poBus ? nullptr : poChannel->poGetFileDIChannel();
    if (!poBus && !poLine)
        return;
    const int32_t lId = poBus ? poBus->lGetChID() : poLine->lGetChID();
    {
        QMutexLocker oLock(&m_poResults->oMutex);
        const bool bKnown = m_poResults->oResults.contains(lId);
        oLock.unlock();
        if (!bKnown)
            QVX_DigChDataSearchThread::initSearchResult(m_poResults, lId);
    }
    m_bDataRangeKnown = bDataRange(poChannel, m_dDataStart, m_dDataEnd);
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    // The start time lives in the stored result. Values 2 to 5 overwrite it, 6 and 7 do so when
    // the data range is known, and any other leaves the last result's time, so the search goes on
    // from there.
    switch (st.lStartPoint) {
    case 2:
        QVX_DigChDataSearchThread::setSearchResult(m_poResults, lId, 0, oCursorA.poPos->x());
        break;
    case 3:
        QVX_DigChDataSearchThread::setSearchResult(m_poResults, lId, 0, oCursorB.poPos->x());
        break;
    case 4:
        QVX_DigChDataSearchThread::setSearchResult(m_poResults, lId, 0, oCur.dXMin);
        break;
    case 5:
        QVX_DigChDataSearchThread::setSearchResult(m_poResults, lId, 0, oCur.dXMax);
        break;
    case 6:
    case 7:
        // The first or last sample is searched too: the start lies half a
        // period outside it.
        if (m_bDataRangeKnown)
            QVX_DigChDataSearchThread::setSearchResult(m_poResults, lId, 0,
                                                       st.lStartPoint == 6 ? m_dDataStart - 1e-9 : m_dDataEnd + 1e-9);
        break;
    default:
        break;
    }
    st.dStartTime_us = QVX_DigChDataSearchThread::getSearchResultTime(m_poResults, lId);
    m_stLastRequest = st;
    m_poLastSearched = poChannel;
    // A line or bus without stored samples has nothing to search.
    if (!m_bDataRangeKnown)
        return;
    m_bSearchRunning = true;
    m_poSearch = poBus ? new QVX_DigChDataSearchThread(poBus, m_poResults, st)
                       : new QVX_DigChDataSearchThread(poLine, m_poResults, st);
    // The connections are queued so that the slots run in this object's thread. Queued calls
    // arrive in the order sent, so a result sent before the thread ends is handled before the
    // worker is deleted.
    connect(m_poSearch, &QVX_DigChDataSearchThread::sigSearchFinished, this,
            &QVX_DigitalDisplayControl::slSearchFinished, Qt::QueuedConnection);
    connect(m_poSearch, &QVX_DigChDataSearchThread::sigSearchUnsuccessful, this,
            &QVX_DigitalDisplayControl::slSearchUnsuccessful, Qt::QueuedConnection);
    connect(m_poSearch, &QThread::finished, this, &QVX_DigitalDisplayControl::slSearchThreadFinished,
            Qt::QueuedConnection);
    m_poSearch->start();
}

// While the display is busy or has no screen, the position is parked as pending for the next
// rescale instead of moving the cursor now.
void QVX_DigitalDisplayControl::vPlaceCursor(DISPLAY_CURSOR eCursor, double dX)
{
    DisplayCursorState& o = eCursor == CURSOR_A ? oCursorA : oCursorB;
    if (bBusy || !poScreen) {
        o.bPending = true;
        o.dPendingX = dX;
        o.dPendingY = 0;
        bRescalePending = true;
        return;
    }
    poScreen->setCursorValueX(eCursor, dX);
}

// A target inside the view changes nothing. Otherwise it ends up 5 percent in from an edge: a view
// of 0 to 100 and a target of 250 give 250 to 350 shifted by -5 percent, so 245 to 345, before
// shiftVisibleArea() holds it inside the data.
void QVX_DigitalDisplayControl::vScrollTo(double dX)
{
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    const double dWidth = oCur.dXMax - oCur.dXMin;
    if (dX > oCur.dXMax)
        shiftVisibleArea(-5, dX, dX + dWidth);
    else if (dX < oCur.dXMin)
        shiftVisibleArea(5, dX - dWidth, dX);
}

// Types 0 to 5, 10 and 11 give one position, for the active cursor, or for the view alone when no
// cursor is active. Types 6 to 9 give a pulse, whose two ends take both cursors.
void QVX_DigitalDisplayControl::slSearchFinished(int lSearchType, int lChId)
{
    auto* poDig = qobject_cast<QVX_DigitalDisplayScreen*>(poScreen);
    const double dTime = QVX_DigChDataSearchThread::getSearchResultTime(m_poResults, lChId);
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    if ((lSearchType >= 0 && lSearchType <= 5) || lSearchType == 10 || lSearchType == 11) {
        if (eActiveCursor < 0) {
            vScrollTo(dTime);
            return;
        }
        const auto eCursor = static_cast<DISPLAY_CURSOR>(eActiveCursor);
        // Judged against the view before vScrollTo() changes it. If the view has to move, the
        // cursor waits as pending for the rescale and is not placed on the old area.
        const bool bInside = dTime >= oCur.dXMin && dTime <= oCur.dXMax;
        vScrollTo(dTime);
        if (bInside) {
            vPlaceCursor(eCursor, dTime);
        } else {
            DisplayCursorState& o = eCursor == CURSOR_A ? oCursorA : oCursorB;
            o.bPending = true;
            o.dPendingX = dTime;
            o.dPendingY = 0;
            bRescalePending = true;
        }
        // The active cursor is bound to the searched row and marks the kind
        // of edge it found.
        if (poDig)
            poDig->setCursorEdgeMarker(eCursor, true, QVX_DigChDataSearchThread::getSearchResultLevel(m_poResults, lChId),
                                       lChId);
        return;
    }
    if (lSearchType >= 6 && lSearchType <= 9) {
        const double dEnd = QVX_DigChDataSearchThread::getSearchResultEndTime(m_poResults, lChId);
        // Only the start is brought into view; the end may lie outside it when the pulse is long.
        vScrollTo(dTime);
        vPlaceCursor(CURSOR_A, dTime);
        vPlaceCursor(CURSOR_B, dEnd);
        // Both cursors bound to the row: A marks the pulse's first edge, B
        // its last (rising then falling for types 6 and 7, the reverse for
        // 8 and 9).
        const bool bHigh = lSearchType <= 7;
        if (poDig) {
            poDig->setCursorEdgeMarker(CURSOR_A, true, bHigh ? 1 : 2, lChId);
            poDig->setCursorEdgeMarker(CURSOR_B, true, bHigh ? 2 : 1, lChId);
        }
    }
}

void QVX_DigitalDisplayControl::slSearchUnsuccessful()
{
    // The markers of an earlier result no longer stand for a search: both
    // cursors let go of the edge and of the row it bound them to.
    if (auto* poDig = qobject_cast<QVX_DigitalDisplayScreen*>(poScreen)) {
        poDig->setCursorEdgeMarker(CURSOR_A, false, 0, -1);
        poDig->setCursorEdgeMarker(CURSOR_B, false, 0, -1);
    }
    // The message box runs its own event loop, so queued slots such as slSearchThreadFinished()
    // can still run while it is open.
    QWidget* poParentWidget = poScreen ? poScreen->window() : nullptr;
    QMessageBox::information(poParentWidget, tr("Search Unsuccessful"), tr("Edge or level not found."),
                             QMessageBox::Ok);
}

// finished is emitted shortly before the thread really ends, so wait() comes before the delete.
// The flag is cleared last, when m_poSearch is free for the next requestSearch().
void QVX_DigitalDisplayControl::slSearchThreadFinished()
{
    if (m_poSearch) {
        m_poSearch->wait();
        delete m_poSearch;
        m_poSearch = nullptr;
    }
    m_bSearchRunning = false;
}
