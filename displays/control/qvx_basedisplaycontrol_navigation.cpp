// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation and commands of the display controller: scrolling with the
// delayed commit into the zoom history, the scroll-bar model, axis-scale
// steps, the zoom, scale and cursor modes, the active cursor, jumps, the
// view switches, the screen's context-menu commands and the tool
// availability by GUI state. Segment navigation is in
// qvx_basedisplaycontrol_segments.cpp.
#include "displays/control/qvx_basedisplaycontrol.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMutexLocker>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_filechannel.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"

namespace {

// Delay in milliseconds between the last scroll movement and its commit. The scroll methods start
// poTimerScroll with it again on each movement, so a quick series of movements ends in one zoom
// history entry instead of one for each step.
constexpr int kScrollCommitMs = 250;
// Both scroll bars map the data extent onto 2e8 units from -1e8.
constexpr double kScrollUnits = 2e8;
// Half of kScrollUnits, and the negated lower end of both bars. The maximum sent to a bar is this
// value minus the page, because a scroll bar's value marks the start of the visible page, not its
// end.
constexpr int kScrollHalf = 100000000;

}  // namespace

// --- scrolling by divisions ---

void QVX_BaseDisplayControl::vScrollBy(int lDx, int lDy)
{
    // Shifts the pending area by whole divisions and shows it at once, while the history entry
    // stays untouched until slTimeoutScroll() runs. Stream mode ignores these steps entirely, so
    // not even bUserNavigated is set.
    if (bStreamMode)
        return;
    bUserNavigated = true;
    if (poScreen)
        vClearScreen();
    QVX_DisplaySettings oArea;
    {
        // The mutex covers the history and oScrollArea. The local copy taken inside the block lets
        // the screen be updated after the lock has been released.
        QMutexLocker oLock(&oMutexZoom);
        const QVX_DisplaySettings& oCur = voZoomHistory[static_cast<size_t>(lZoomCur)];
        // A stale scroll area starts from the current entry; further steps
        // accumulate until the commit.
        if ((lDx != 0 && !oScrollArea.bXSet) || (lDy != 0 && !oScrollArea.bYSet)) {
            oScrollArea = oCur;
            oScrollArea.bXSet = true;
            oScrollArea.bYSet = true;
        }
        // Works on the pending area, not on the history entry. Three calls with lDx = 1 before the
        // commit therefore add up to a shift of three divisions, stored as one entry.
        oScrollArea.shiftByDivisions(lDx, lDy);
        oArea = oScrollArea;
    }
    updateScrollBars();
    if (bHistoryMode)
        bHistoryRedraw = true;
    if (bAnnounceScrollArea)
        Q_EMIT sigSetDisplaySettings(lDisplayId, &oScrollArea);
    if (poScreen)
        poScreen->setVisibleArea(oArea);
    // Starting a running QTimer restarts it, so the commit waits until no step has arrived for
    // kScrollCommitMs.
    poTimerScroll->start(kScrollCommitMs);
}

void QVX_BaseDisplayControl::scrollLeft() { vScrollBy(-1, 0); }
void QVX_BaseDisplayControl::scrollRight() { vScrollBy(1, 0); }
void QVX_BaseDisplayControl::scrollUp() { vScrollBy(0, 1); }
void QVX_BaseDisplayControl::scrollDown() { vScrollBy(0, -1); }

void QVX_BaseDisplayControl::slTimeoutScroll()
{
    // A drag on the screen is still going on: commit when it ends.
    const bool bDropped = poScreen && poScreen->bWasDropped();
    // Nothing is stored while the left button is held and the screen reports no drop. The pending
    // area keeps its set flags, so later movements continue from it.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !bDropped)
        return;
    {
        // Appends the pending area to the zoom ring directly behind the current entry. Entries
        // that were ahead of it are given up: with lZoomCur 3 and lZoomNewest 5 in a larger ring,
        // the area goes into slot 4, lZoomNewest becomes 4 and slot 5 can no longer be reached by
        // redo.
        QMutexLocker oLock(&oMutexZoom);
        lZoomCur = (lZoomCur + 1) % kZoomEntries;
        QVX_DisplaySettings oEntry(oScrollArea);
        oEntry.bXSet = true;
        oEntry.bYSet = true;
        voZoomHistory[static_cast<size_t>(lZoomCur)] = oEntry;
        lZoomNewest = lZoomCur;
        // The ring is full when the write position reaches the oldest entry. That entry has just
        // been overwritten, so the start moves on by one, wrapping at kZoomEntries.
        if (lZoomCur == lZoomOldest)
            lZoomOldest = (lZoomCur + 1) % kZoomEntries;
        // Cleared flags mark the scroll area as stale. The next scroll then starts from the entry
        // just stored instead of adding to an old area.
        oScrollArea.bXSet = false;
        oScrollArea.bYSet = false;
    }
    // The update and the signals come after the lock has been released and the new entry is in
    // place, so they work from the committed area.
    startUpdate(DISP_SETTING_KEEP);
    areaChanged();
    updateScrollBars();
    // The new entry is the newest one, so there is a step to undo and none to redo.
    Q_EMIT sigShowZoomUndoButton(true);
    Q_EMIT sigShowZoomRedoButton(false);
    Q_EMIT sigCutOffChanged();
    Q_EMIT sigNotifySettingsChanged();
}

// --- the scroll-bar model ---

void QVX_BaseDisplayControl::updateScrollBars()
{
    // With the full display setting or without a data request there is no extent to map, so no
    // signal is sent and both hide flags keep their last values.
    if (eDispSettingType == DISP_SETTING_FULL || !poDataRequest)
        return;
    // Both flags are worked out afresh on each run. They are members because setSpreadAxisY()
    // reads the X flag later.
    bHideScrollBarX = false;
    bHideScrollBarY = false;
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    const double dXStart = poDataRequest->dGetXStart();
    const double dW = poDataRequest->dGetXEnd() - dXStart;
    // An empty or unknown extent leaves nothing to scroll.
    if (!(dW > 0) || !std::isfinite(dW)) {
        bHideScrollBarX = true;
    } else {
        // The page is the visible share of the extent in scroll units, capped at the full range
        // before the cast to int. For an extent of 0 to 10 and a view of 2 to 4 it is 0.2 * 2e8 =
        // 40000000, which makes the maximum 60000000.
        int lPage = static_cast<int>(std::min((oCur.dXMax - oCur.dXMin) / dW * kScrollUnits, kScrollUnits));
        const int lStep = std::max(1, static_cast<int>(std::min(oCur.getDivWidthX() / dW * kScrollUnits, kScrollUnits)));
        int lMax;
        // At a very deep zoom the share truncates to 0. A page of one unit keeps the bar usable,
        // with the maximum one unit below the end.
        if (lPage == 0) {
            lPage = 1;
            lMax = kScrollHalf - 1;
        } else {
            lMax = kScrollHalf - lPage;
        }
        // A view that covers the whole extent has a page of 2e8, so lMax is -1e8 and falls below
        // this bound: the bar has no travel left. Streaming hides the X bar at any zoom.
        if (lMax < -(kScrollHalf - 1) || bStreamMode) {
            bHideScrollBarX = true;
        } else {
            // The value is the distance of the left edge from the middle of the extent. In the
            // example of 0 to 10 with a view of 2 to 4 it is 2e8 * (2 - 5) / 10 = -60000000.
            // setScrollPosX() is the exact inverse.
            const double dValue = kScrollUnits * (oCur.dXMin - (dXStart + dW / 2)) / dW;
            // A view far outside the data can give a value beyond the int range, so it is clamped
            // to 2e9 in both directions before the cast.
            Q_EMIT sigSetScrollBarX(-kScrollHalf, lMax, lPage, lStep,
                                    static_cast<int>(std::max(std::min(dValue, 2e9), -2e9)));
        }
    }
    const double dYMax = poDataRequest->dGetYMax();
    const double dH = dYMax - poDataRequest->dGetYMin();
    // An empty or non-finite height counts as a full page. That leads to the early return below,
    // which must stay ahead of the divisions by dH.
    const int lPageY = (dH > 0 && std::isfinite(dH))
                           ? static_cast<int>(std::min((oCur.dYMax - oCur.dYMin) / dH * kScrollUnits, kScrollUnits))
                           : static_cast<int>(kScrollUnits);
    const int lMaxY = kScrollHalf - lPageY;
    if (lMaxY < -(kScrollHalf - 1)) {
        bHideScrollBarY = true;
        Q_EMIT sigHideScrollBars(bHideScrollBarX, true);
        return;
    }
    const int lStepY = std::max(1, static_cast<int>(oCur.getDivWidthY() / dH * kScrollUnits));
    // The Y bar counts downwards from the top of the data, as a vertical bar has its minimum at
    // the top. For data from -1 to 1 and a view of 0 to 0.5 the page is 50000000 and the distance
    // is 0.5 * 2e8 / 2 = 50000000, which is sent as -50000000 after the shift by kScrollHalf.
    const double dValueY = std::fabs(dYMax - oCur.dYMax) * kScrollUnits / dH;
    Q_EMIT sigSetScrollBarY(-kScrollHalf, lMaxY, lPageY, lStepY,
                            static_cast<int>(std::min(dValueY, 2e9)) - kScrollHalf);
    Q_EMIT sigHideScrollBars(bHideScrollBarX, bHideScrollBarY);
}

void QVX_BaseDisplayControl::vRefreshStaleScrollArea()
{
    // The caller must hold oMutexZoom, since this reads the history and writes the shared scroll
    // area. An area with both flags set belongs to a scroll in progress and is kept; otherwise the
    // current entry is copied, so the axis that is not being scrolled keeps its range.
    if (oScrollArea.bXSet && oScrollArea.bYSet)
        return;
    oScrollArea = voZoomHistory[static_cast<size_t>(lZoomCur)];
    oScrollArea.bXSet = true;
    oScrollArea.bYSet = true;
}

void QVX_BaseDisplayControl::setScrollPosX(int lValue, int lPageStep)
{
    // Turns a position of the X bar back into an area, using the same mapping around the middle of
    // the extent as updateScrollBars(). The request must exist because it supplies the extent.
    if (!poDataRequest)
        return;
    const double a = poDataRequest->dGetXStart();
    const double b = poDataRequest->dGetXEnd();
    const double m = a + (b - a) / 2;
    QVX_DisplaySettings oArea;
    {
        QMutexLocker oLock(&oMutexZoom);
        vRefreshStaleScrollArea();
        // With an extent of 0 to 10, a value of -60000000 and a page of 40000000, the middle is 5
        // and the view becomes 5 - 3 = 2 to 5 - 1 = 4.
        oScrollArea.dXMin = m + (b - a) * lValue / kScrollUnits;
        // The sum is formed in double, so value plus page cannot overflow an int.
        oScrollArea.dXMax = m + (b - a) * (static_cast<double>(lValue) + lPageStep) / kScrollUnits;
        oArea = oScrollArea;
    }
    vShowScrollArea(oArea);
}

void QVX_BaseDisplayControl::vShowScrollArea(const QVX_DisplaySettings& oArea)
{
    // Common tail of an X scroll, called without the zoom mutex. The area is shown at once and
    // also passed to the thread, while the history changes only when the timer started at the end
    // fires.
    if (bAnnounceScrollArea)
        Q_EMIT sigSetDisplaySettings(lDisplayId, &oScrollArea);
    if (bHistoryMode)
        bHistoryRedraw = true;
    if (poScreen)
        vClearScreen();
    if (poThread)
        poThread->setDisplaySettings(oArea);
    if (poScreen)
        poScreen->setVisibleArea(oArea);
    poTimerScroll->start(kScrollCommitMs);
}

void QVX_BaseDisplayControl::setScrollPosY(int lValue, int lMinimum, int lMaximum, int lPageStep)
{
    if (!poDataRequest)
        return;
    const double dYMax = poDataRequest->dGetYMax();
    const double dH = dYMax - poDataRequest->dGetYMin();
    // The full travel of the bar including the page, normally 2e8 units. Working it out from the
    // arguments keeps the mapping independent of kScrollUnits, and a total of zero or less is
    // rejected before it is used as a divisor.
    const double dTotal = static_cast<double>(lMaximum) + lPageStep - lMinimum;
    if (dTotal <= 0)
        return;
    // For the negative minimum that updateScrollBars() sends, adding its magnitude gives the
    // distance from the top end of the bar.
    const double dAbsMin = std::fabs(static_cast<double>(lMinimum));
    QVX_DisplaySettings oArea;
    {
        QMutexLocker oLock(&oMutexZoom);
        vRefreshStaleScrollArea();
        // A larger bar value moves the view down from dYMax. For data from -1 to 1, minimum -1e8,
        // value -50000000 and page 50000000, the upper edge is 1 - 2 * 0.25 = 0.5 and the lower
        // edge is 1 - 2 * 0.5 = 0.
        oScrollArea.dYMax = dYMax - dH * std::fabs(lValue + dAbsMin) / dTotal;
        oScrollArea.dYMin = dYMax - dH * std::fabs(static_cast<double>(lValue) + lPageStep + dAbsMin) / dTotal;
        // Rounding comes before the copy is taken, so the screen shows the same limits that the
        // timer later commits.
        vRoundYKeepSpan(oScrollArea);
        oArea = oScrollArea;
    }
    if (bHistoryMode)
        bHistoryRedraw = true;
    if (poScreen) {
        vClearScreen();
        poScreen->setVisibleArea(oArea);
    }
    poTimerScroll->start(kScrollCommitMs);
}

void QVX_BaseDisplayControl::vRoundYKeepSpan(QVX_DisplaySettings& oArea) const
{
    // Rounding follows the unit of the first requested channel if that channel has a valid unit
    // scaling. A missing request, settings object, channel or scaling falls back to rounding the
    // plain values.
    const int32_t lFirstId = poDataRequest ? poDataRequest->lGetChannelIdAt(0) : -1;
    QVX_Channel* poChannel = (lFirstId != -1 && poSettings) ? poSettings->poGetChannelById(lFirstId) : nullptr;
    ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYKeepSpanInUnit(*poScaling);
    else
        oArea.roundAreaYKeepSpan();
}

void QVX_BaseDisplayControl::showPreviewAreaX(double dXMin, double dXMax)
{
    // Shows another X range on the screen only. The Y range comes from the current entry, and
    // neither the history, the scroll area nor the commit timer is touched, so nothing is stored
    // from a preview.
    if (!poScreen)
        return;
    vClearScreen();
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    oArea.dXMin = dXMin;
    oArea.dXMax = dXMax;
    poScreen->setVisibleArea(oArea);
    if (bHistoryMode)
        bHistoryRedraw = true;
}

// --- axis scale steps ---

void QVX_BaseDisplayControl::vScaleStep(bool bX, double dFactor)
{
    QVX_DisplaySettings oArea;
    bool bLimited;
    {
        QMutexLocker oLock(&oMutexZoom);
        // A reference, so the current history entry is changed in place. A scale step therefore
        // adds no entry of its own to undo.
        QVX_DisplaySettings& oCur = voZoomHistory[static_cast<size_t>(lZoomCur)];
        if (bX) {
            // The range grows or shrinks around its middle. A range of 2 to 6 has the middle 4 and
            // the half width 2, so a factor of 2.0 gives 0 to 8 and a factor of 0.5 gives 3 to 5.
            const double c = oCur.dXMin + (oCur.dXMax - oCur.dXMin) / 2;
            const double h = (oCur.dXMax - oCur.dXMin) / 2 * dFactor;
            oCur.dXMin = c - h;
            oCur.dXMax = c + h;
        } else {
            const double c = oCur.dYMin + (oCur.dYMax - oCur.dYMin) / 2;
            const double h = (oCur.dYMax - oCur.dYMin) / 2 * dFactor;
            oCur.dYMin = c - h;
            oCur.dYMax = c + h;
        }
        oArea = oCur;
    }
    // The zoom limit may announce and show the area itself, so it runs
    // without the zoom mutex; what it changes goes back into the entry.
    bLimited = limitZoom(&oArea);
    {
        QMutexLocker oLock(&oMutexZoom);
        voZoomHistory[static_cast<size_t>(lZoomCur)] = oArea;
    }
    // When the limit has stepped in, the area is not shown a second time here.
    if (!bLimited && poScreen)
        poScreen->setVisibleArea(oArea);
    updateScrollBars();
}

// "Up" doubles the visible range, which shows more data per division; "down" halves it.
void QVX_BaseDisplayControl::slSetXAxeScaleDimUp() { vScaleStep(true, 2.0); }
void QVX_BaseDisplayControl::slSetXAxeScaleDimDown() { vScaleStep(true, 0.5); }
void QVX_BaseDisplayControl::slSetYAxeScaleDimUp() { vScaleStep(false, 2.0); }
void QVX_BaseDisplayControl::slSetYAxeScaleDimDown() { vScaleStep(false, 0.5); }

// --- modes ---

void QVX_BaseDisplayControl::setZoomRectMode(int lMode)
{
    // Mode 0 is off, 1 selects a rectangle in both directions, 2 in X and 3 in Y. Choosing a mode
    // ends the scale modes but leaves bCursorMode alone, so the cursors can be brought back
    // afterwards.
    if (lMode == lZoomRectMode)
        return;
    lZoomRectMode = lMode;
    bZoomScaleMode = false;
    bScaleXAxisMode = false;
    bScaleYAxisMode = false;
    if (poScreen)
        poScreen->setZoomRectMode(lMode);
    Q_EMIT sigUpdateToolBar();
    // Leaving the rectangle mode restores the cursor display from bCursorMode.
    if (lMode == 0 && poScreen)
        poScreen->setShowCursors(bCursorMode);
}

// Switching one of these three off sets mode 0 whichever rectangle mode was active, not just its
// own.
void QVX_BaseDisplayControl::slSetZoomMode(bool b) { setZoomRectMode(b ? 1 : 0); }
void QVX_BaseDisplayControl::slSetZoomModeX(bool b) { setZoomRectMode(b ? 2 : 0); }
void QVX_BaseDisplayControl::slSetZoomModeY(bool b) { setZoomRectMode(b ? 3 : 0); }

void QVX_BaseDisplayControl::setZoomScaleMode(bool b)
{
    if (b == bZoomScaleMode)
        return;
    lZoomRectMode = 0;
    bZoomScaleMode = b;
    // The screen has one X scale mode for two controller modes: this one and the axis toggle in
    // slSetToScaleXAxeMode().
    if (poScreen)
        poScreen->setScaleXMode(b);
    Q_EMIT sigUpdateToolBar();
    if (!b && poScreen)
        poScreen->setShowCursors(bCursorMode);
}

void QVX_BaseDisplayControl::slSetToScaleXAxeMode()
{
    // Each call toggles the mode. The other axis is switched off first, so the two axis modes are
    // never on together after this slot.
    bScaleXAxisMode = !bScaleXAxisMode;
    bScaleYAxisMode = false;
    lZoomRectMode = 0;
    if (poScreen) {
        poScreen->setScaleYMode(false);
        poScreen->setScaleXMode(bScaleXAxisMode);
    }
}

void QVX_BaseDisplayControl::slSetToScaleYAxeMode()
{
    bScaleXAxisMode = false;
    bScaleYAxisMode = !bScaleYAxisMode;
    lZoomRectMode = 0;
    if (poScreen) {
        poScreen->setScaleXMode(false);
        poScreen->setScaleYMode(bScaleYAxisMode);
    }
}

void QVX_BaseDisplayControl::setCursorMode(bool b)
{
    // Switches the cursors and ends the scale modes. lZoomRectMode is kept, unlike in
    // setZoomScaleMode(), so that the rectangle mode can take over again when the cursors go off.
    if (b == bCursorMode)
        return;
    bCursorMode = b;
    bZoomScaleMode = false;
    bScaleXAxisMode = false;
    bScaleYAxisMode = false;
    if (poScreen) {
        poScreen->setShowCursors(b);
        if (!b && lZoomRectMode != 0)
            poScreen->setZoomRectMode(lZoomRectMode);
    }
    Q_EMIT sigUpdateToolBar();
}

void QVX_BaseDisplayControl::slSetCursorMode() { setCursorMode(true); }

void QVX_BaseDisplayControl::hideCursor(bool bHide)
{
    // Has no test for an unchanged state: each call sets the screen again and tells the preview
    // through sigSetPreviewCursor, which setCursorMode() does not do.
    bCursorMode = !bHide;
    if (poScreen) {
        poScreen->setShowCursors(bCursorMode);
        if (lZoomRectMode != 0)
            poScreen->setZoomRectMode(lZoomRectMode);
    }
    Q_EMIT sigSetPreviewCursor(lDisplayId, bCursorMode);
    Q_EMIT sigUpdateToolBar();
}

void QVX_BaseDisplayControl::slActiveCursorFromScreen()
{
    // The user has picked up a cursor on the screen, so the cursor mode wins and the rectangle and
    // scale modes end, both here and on the screen.
    bCursorMode = true;
    bZoomScaleMode = false;
    bScaleXAxisMode = false;
    bScaleYAxisMode = false;
    lZoomRectMode = 0;
    if (poScreen) {
        poScreen->setZoomRectMode(0);
        poScreen->setScaleXMode(false);
        poScreen->setShowCursors(true);
    }
    Q_EMIT sigUpdateToolBar();
    Q_EMIT sigSetPreviewCursor(lDisplayId, true);
}

// --- the active cursor ---

void QVX_BaseDisplayControl::slSetActiveCursorFromScreen(DISPLAY_CURSOR eCursor)
{
    // The change comes from the screen, so it is only recorded and announced. The opposite
    // direction, setActiveCursor(), updates the screen and sends no signal, which keeps the two
    // from calling each other in a loop.
    eActiveCursor = eCursor;
    Q_EMIT sigActiveCursorChanged(eCursor);
}

void QVX_BaseDisplayControl::setActiveCursor(DISPLAY_CURSOR eCursor)
{
    eActiveCursor = eCursor;
    if (poScreen) {
        poScreen->setActiveCursor(eCursor);
        poScreen->refresh();
    }
}

void QVX_BaseDisplayControl::toggleActiveCursor()
{
    // Swaps A and B only. With any other value of eActiveCursor there is no partner to change to,
    // so the call does nothing.
    if (eActiveCursor != CURSOR_A && eActiveCursor != CURSOR_B)
        return;
    eActiveCursor = eActiveCursor == CURSOR_A ? CURSOR_B : CURSOR_A;
    if (poScreen) {
        poScreen->setActiveCursor(eActiveCursor);
        poScreen->refresh();
    }
}

QColor QVX_BaseDisplayControl::getActiveCursorColor() const
{
    // Without a screen, or when neither A nor B is active, the result is an invalid QColor, which
    // callers can test with isValid().
    if (!poScreen || (eActiveCursor != CURSOR_A && eActiveCursor != CURSOR_B))
        return QColor();
    return poScreen->oGetCursorColor(static_cast<DISPLAY_CURSOR>(eActiveCursor));
}

// --- jumps ---

void QVX_BaseDisplayControl::centreViewAtX(double dX)
{
    // Keeps the width and the Y range and moves only the middle. A view of 2 to 6 centred at 10
    // becomes 8 to 12. slSetDisplaySettings() then applies the area.
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    const double dWidth = oArea.dXMax - oArea.dXMin;
    oArea.dXMin = dX - dWidth / 2;
    oArea.dXMax = dX + dWidth / 2;
    slSetDisplaySettings(oArea);
}

void QVX_BaseDisplayControl::jumpToIntervalX(double dXMin, double dXMax)
{
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    oArea.dXMin = dXMin;
    oArea.dXMax = dXMax;
    slSetDisplaySettings(oArea);
}

void QVX_BaseDisplayControl::slJumpToTrigger()
{
    QVX_FileChannel* poFile = nullptr;
    if (poDataRequest) {
        // The first analog channel decides, and digital channels are looked at only if there are
        // no analog ones. Without a file channel the view is centred at 0.
        if (poDataRequest->dwGetNumAIChannels() > 0) {
            QVX_Channel* poChannel = poDataRequest->poGetAIChannel(0, true);
            poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        } else if (poDataRequest->dwGetNumDIChannels() > 0) {
            QVX_Channel* poChannel = poDataRequest->poGetDIChannel(0);
            poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        }
    }
    if (!poFile) {
        centreViewAtX(0.0);
        return;
    }
    // The delay in samples times the sample period gives the X position: 1000 samples of 1e-6 each
    // put the trigger at 0.001.
    centreViewAtX(static_cast<double>(poFile->qwGetTriggerDelay(true)) * poFile->dGetSamplePeriod(true));
}

void QVX_BaseDisplayControl::showJumpToSampleDialog()
{
    // The dialog lives on the stack and owns the layout and widgets created below, which go with
    // it when the method returns.
    QDialog oDialog(qobject_cast<QWidget*>(parent()));
    oDialog.setObjectName("JumpToSampleDialog");
    oDialog.setWindowTitle(tr("Jump to sample"));
    auto* poLayout = new QVBoxLayout(&oDialog);
    poLayout->addWidget(new QLabel(tr("Select the sample that should be the center of the view."), &oDialog));
    auto* poChannels = new QComboBox(&oDialog);
    poChannels->setObjectName("ChannelSelection");
    poLayout->addWidget(poChannels);
    auto* poSample = new QVX_MemComboSpinBox(&oDialog, 0);
    poSample->setObjectName("SampleEntry");
    poSample->setFixedHeight(18);
    poSample->setMinimumWidth(100);
    poLayout->addWidget(poSample);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &oDialog);
    poLayout->addWidget(poButtons);
    connect(poButtons, &QDialogButtonBox::accepted, &oDialog, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, &oDialog, &QDialog::reject);

    // Analog, then digital channels that have data.
    std::vector<QVX_FileChannel*> vpoFiles;
    auto vAdd = [&](QVX_Channel* poChannel) {
        QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (!poFile)
            return;
        // The file and the combo box item are added together, so the index of the combo box is
        // also the index into vpoFiles. Channels without a file channel are left out of both.
        vpoFiles.push_back(poFile);
        poChannels->addItem(QIcon(poChannel->oGetColorPixmap(0)), poChannel->sGetName());
    };
    if (poDataRequest) {
        for (int i = 0; i < static_cast<int>(poDataRequest->dwGetNumAIChannels()); ++i)
            vAdd(poDataRequest->poGetAIChannel(i, true));
        for (int i = 0; i < static_cast<int>(poDataRequest->dwGetNumDIChannels()); ++i)
            vAdd(poDataRequest->poGetDIChannel(i));
    }
    auto vSelect = [&](int i) {
        if (i < 0 || i >= static_cast<int>(vpoFiles.size()))
            return;
        QVX_FileChannel* po = vpoFiles[static_cast<size_t>(i)];
        // The last valid sample is the length minus one, so 4096 samples give 0 to 4095. An empty
        // file gives the range 0 to 0 instead of a negative end.
        poSample->setMemRange(0, std::max<int64_t>(po->qwGetLen(true) - 1, 0), 1);
        poSample->slSetClockValue(po->dGetSampleRate(true));
    };
    if (vpoFiles.empty()) {
        poSample->setEnabled(false);
        poButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    } else {
        // The range of the first channel must be set before the start value goes in. The
        // connection follows last, so filling the combo box does not trigger vSelect.
        vSelect(0);
        QVX_DisplaySettings oCur = oZoomEntryCopy();
        // The entry starts at the sample in the middle of the current view. If the view centre
        // lies before the data, the negative index is raised to 0.
        const int64_t llCentre = vpoFiles.front()->qwGetSampleIndex(false, oCur.dXMin + (oCur.dXMax - oCur.dXMin) / 2);
        poSample->slSetSampleValue(std::max<int64_t>(llCentre, 0));
        connect(poChannels, qOverload<int>(&QComboBox::currentIndexChanged), &oDialog, vSelect);
    }
    if (oDialog.exec() != QDialog::Accepted || vpoFiles.empty())
        return;
    // currentIndex() is -1 without a selection, which must not become an index. The chosen sample
    // is converted to a time by its own channel, as channels can differ in sample rate.
    const int lIndex = std::max(poChannels->currentIndex(), 0);
    centreViewAtX(vpoFiles[static_cast<size_t>(lIndex)]->dGetSampleTime(poSample->llGetValue()));
}

// --- view switches ---

void QVX_BaseDisplayControl::vSetSwitch(bool& rbMember, bool b, void (QVX_BaseDisplayScreen::*pfnScreen)(bool),
                                        bool bAnnounce)
{
    // Shared body of the view switches: the controller's flag changes first, then the screen
    // setter passed as a member pointer is called. Without a screen the flag still records the
    // choice. An unchanged value sends nothing.
    if (b == rbMember)
        return;
    rbMember = b;
    if (poScreen)
        (poScreen->*pfnScreen)(b);
    if (bAnnounce)
        Q_EMIT sigUpdateToolBar();
}

// The last argument decides whether the tool bar is told. slCommandFromScreen() sends its own tool
// bar update afterwards in either case.
void QVX_BaseDisplayControl::setShowGrid(bool b) { vSetSwitch(bShowGrid, b, &QVX_BaseDisplayScreen::setShowGrid, false); }
void QVX_BaseDisplayControl::setShowTrigLine(bool b)
{
    vSetSwitch(bShowTrigLine, b, &QVX_BaseDisplayScreen::setShowTrigLine, false);
}
void QVX_BaseDisplayControl::setShowTrigLevels(bool b)
{
    vSetSwitch(bShowTrigLevels, b, &QVX_BaseDisplayScreen::setShowTrigLevels, false);
}
void QVX_BaseDisplayControl::setShowTimestamp(bool b)
{
    vSetSwitch(bShowTimestamps, b, &QVX_BaseDisplayScreen::setShowTimestamps, false);
}
void QVX_BaseDisplayControl::setShowSegmentBorders(bool b)
{
    vSetSwitch(bShowSegmentBorders, b, &QVX_BaseDisplayScreen::setShowSegmentBorders, false);
}
void QVX_BaseDisplayControl::setShowZoomBookmarks(bool b)
{
    vSetSwitch(bShowZoomBookmarks, b, &QVX_BaseDisplayScreen::setShowZoomBookmarks, true);
}
void QVX_BaseDisplayControl::setShowComments(bool b)
{
    vSetSwitch(bShowComments, b, &QVX_BaseDisplayScreen::setShowComments, true);
}
void QVX_BaseDisplayControl::setHistoryMode(bool b)
{
    vSetSwitch(bHistoryMode, b, &QVX_BaseDisplayScreen::setHistoryMode, true);
}
void QVX_BaseDisplayControl::setYScaleHidden(bool b)
{
    vSetSwitch(bYScaleHidden, b, &QVX_BaseDisplayScreen::setYScaleHidden, true);
}
void QVX_BaseDisplayControl::setPopupChannelNames(bool b)
{
    vSetSwitch(bPopupChannelNames, b, &QVX_BaseDisplayScreen::setPopupChannelNames, true);
}
void QVX_BaseDisplayControl::setSamplesAsPoints(bool b)
{
    vSetSwitch(bSamplesAsPoints, b, &QVX_BaseDisplayScreen::setPointsDrawMode, false);
}

void QVX_BaseDisplayControl::setSpreadAxisY(bool b)
{
    if (b == bSpreadAxisY)
        return;
    bSpreadAxisY = b;
    // Stored zoom areas are dropped along with the change of Y layout, before the update is
    // started.
    resetZoomHistory();
    if (poScreen)
        poScreen->setSpreadYAxis(b);
    if (poThread)
        poThread->m_bStackedChannels = b;
    // GUI state 8 has its tools switched off by updateToolAvailability(), so they must not come
    // back here. When that state ends, the same method derives them from bSpreadAxisY. Otherwise
    // the tools that act on a common Y range are available only while the channels are not spread.
    if (!poSettings || poSettings->lGetGUIState() != 8) {
        bAvailZoomRectY = !b;
        bAvailZoomScale = !b;
        bAvailBestFit = !b;
        bAvailBestFitY = !b;
        bAvailZoomInY = !b;
        bAvailZoomOutY = !b;
    }
    if (b) {
        // Screen, thread and tool flags have the new layout by now, so the update works with it.
        startUpdate(DISP_SETTING_PRESET);
    } else {
        startUpdate(DISP_SETTING_SPREAD_Y_OFF);
        Q_EMIT sigHideScrollBars(bHideScrollBarX, true);
    }
    Q_EMIT sigUpdateToolBar();
}

void QVX_BaseDisplayControl::setIgnoreTimestamps(bool b)
{
    if (b == bIgnoreTimestamps)
        return;
    bIgnoreTimestamps = b;
    resetZoomHistory();
    // The thread must have the new flag before startUpdate(), or the update would still run with
    // the old handling.
    if (poThread)
        poThread->m_bIgnoreTimestamps = b;
    startUpdate(DISP_SETTING_KEEP);
}

// --- commands from the screen ---

void QVX_BaseDisplayControl::vUnknownCommand()
{
    QMessageBox::warning(qobject_cast<QWidget*>(parent()), tr("Unknown command"),
                         tr("Control received unknown command from screen"), QMessageBox::Ok);
}

void QVX_BaseDisplayControl::slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue)
{
    switch (eCmd) {
        // The command says "show" while the method says "hide", hence the negation.
        case SCREEN_CMD_SHOW_CURSORS: hideCursor(!bValue); break;
        case SCREEN_CMD_SHOW_TRIG_LINE: setShowTrigLine(bValue); break;
        case SCREEN_CMD_SHOW_TRIG_LEVELS: setShowTrigLevels(bValue); break;
        case SCREEN_CMD_HIDE_Y_SCALE: setYScaleHidden(bValue); break;
        case SCREEN_CMD_HISTORY_MODE: setHistoryMode(bValue); break;
        case SCREEN_CMD_POPUP_NAMES: setPopupChannelNames(bValue); break;
        case SCREEN_CMD_SHOW_GRID: setShowGrid(bValue); break;
        case SCREEN_CMD_SHOW_TIMESTAMPS: setShowTimestamp(bValue); break;
        case SCREEN_CMD_SHOW_SEGMENT_BORDERS: setShowSegmentBorders(bValue); break;
        case SCREEN_CMD_SPREAD_Y: setSpreadAxisY(bValue); break;
        case SCREEN_CMD_ZOOM_RECT: slSetZoomMode(bValue); break;
        case SCREEN_CMD_ZOOM_RECT_X: slSetZoomModeX(bValue); break;
        case SCREEN_CMD_ZOOM_RECT_Y: slSetZoomModeY(bValue); break;
        case SCREEN_CMD_DRAW_LINE:
        case SCREEN_CMD_DRAW_POINTS:
        case SCREEN_CMD_DRAW_POINTS_LINE:
        case SCREEN_CMD_DRAW_STEP:
        case SCREEN_CMD_DRAW_POINTS_STEP:
            // The draw mode is the distance from SCREEN_CMD_DRAW_LINE, which itself gives 0. The
            // order of these enumerators is therefore part of the interface to setDrawMode(). The
            // controller keeps no copy, so the command has no effect without a screen.
            if (poScreen)
                poScreen->setDrawMode(eCmd - SCREEN_CMD_DRAW_LINE);
            break;
        case SCREEN_CMD_SHOW_COMMENTS: setShowComments(bValue); break;
        case SCREEN_CMD_SHOW_ZOOM_BOOKMARKS: setShowZoomBookmarks(bValue); break;
        default: vUnknownCommand(); break;
    }
    // Sent for each command, because several of the setters above do not announce their change
    // themselves.
    Q_EMIT sigUpdateToolBar();
}

void QVX_BaseDisplayControl::slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd)
{
    // Overload for commands that act once and carry no on/off value. Anything not listed here,
    // including a switch sent without its value, ends in the warning.
    switch (eCmd) {
        case SCREEN_CMD_ZOOM_CURSOR: slZoomCursor(); break;
        case SCREEN_CMD_FULL_AREA: slZoomFullArea(); break;
        case SCREEN_CMD_BEST_FIT: slZoomBestFit(); break;
        case SCREEN_CMD_BEST_FIT_X: slZoomBestFitX(); break;
        case SCREEN_CMD_BEST_FIT_Y: slZoomBestFitY(); break;
        case SCREEN_CMD_ZOOM_IN_2X: slZoomIn2x(); break;
        case SCREEN_CMD_ZOOM_OUT_2X: slZoomOut2x(); break;
        case SCREEN_CMD_ZOOM_IN_X: slZoomInX(); break;
        case SCREEN_CMD_ZOOM_OUT_X: slZoomOutX(); break;
        case SCREEN_CMD_ZOOM_IN_Y: slZoomInY(); break;
        case SCREEN_CMD_ZOOM_OUT_Y: slZoomOutY(); break;
        case SCREEN_CMD_JUMP_TO_TRIGGER: slJumpToTrigger(); break;
        case SCREEN_CMD_UNDO_ZOOM: slZoomRectOut(); break;
        case SCREEN_CMD_REDO_ZOOM: slZoomRectIn(); break;
        default: vUnknownCommand(); break;
    }
}

// --- tool availability by GUI state ---

void QVX_BaseDisplayControl::vDropFixedYTools()
{
    // updateToolAvailability() can switch many of these flags on again in states 2 and 7, so this
    // has to run after it to have a lasting effect. Panning and zooming in X alone stay as they
    // are.
    bAvailSpreadY = false;
    bAvailHideYScale = false;
    bAvailZoomRect = false;
    bAvailZoomRectY = false;
    bAvailBestFit = false;
    bAvailBestFitX = false;
    bAvailBestFitY = false;
    bAvailZoomIn2x = false;
    bAvailZoomOut2x = false;
    bAvailZoomInY = false;
    bAvailZoomOutY = false;
}

void QVX_BaseDisplayControl::updateToolAvailability()
{
    if (!poSettings)
        return;
    int lState = poSettings->lGetGUIState();
    // State 4 gets the same tools as state 2.
    if (lState == 4)
        lState = 2;
    const bool y = !bSpreadAxisY;
    if (lState == 8) {
        // The snapshot is taken before the modes are cleared below. An existing one is kept, so a
        // second call in state 8 does not replace it with the modes already switched off.
        if (oToolStates.isEmpty()) {
            if (bCursorMode)
                oToolStates.insert("CursorSet", true);
            if (bZoomScaleMode)
                oToolStates.insert("ZoomScaleSet", true);
            if (lZoomRectMode != 0)
                lSavedZoomRectMode = lZoomRectMode;
            // A display that offers the trigger position interpolation gets
            // it back after the run (nothing else would switch it on again).
            if (bAvailTrigPosInterpolation)
                oToolStates.insert("TrigPosInterpolationAvail", true);
        }
        setCursorMode(false);
        setZoomScaleMode(false);
        setZoomRectMode(0);
        // The list holds pointers so that one loop can clear all the flags. A new tool flag needs
        // a place here and in one of the lists below, or it will not follow the GUI state.
        for (bool* pb : {&bAvailTrigLine, &bAvailCursor, &bAvailTrigLevels, &bAvailZoomBookmarks, &bAvailHistory,
                         &bAvailHideYScale, &bAvailPopupNames, &bAvailZoomRect, &bAvailZoomRectX, &bAvailZoomRectY,
                         &bAvailZoomScale, &bAvailDrawModes, &bAvailFullArea, &bAvailBestFit, &bAvailBestFitX,
                         &bAvailBestFitY, &bAvailZoomIn2x, &bAvailZoomOut2x, &bAvailZoomInX, &bAvailZoomOutX,
                         &bAvailZoomInY, &bAvailZoomOutY, &bAvailJumpToTrigger, &bAvailSyncDisplays,
                         &bAvailUndoZoom, &bAvailRedoZoom, &bAvailComments, &bAvailTrigPosInterpolation})
            *pb = false;
        return;
    }
    // Other states leave modes and availability as they are.
    if (lState != 2 && lState != 7)
        return;
    if (lState == 7 && !oToolStates.isEmpty()) {
        // The order matters: setCursorMode() ends the zoom scale mode, and setZoomScaleMode()
        // resets the rectangle mode, so each is restored after the one that would undo it.
        if (oToolStates.contains("CursorSet"))
            setCursorMode(oToolStates.value("CursorSet"));
        if (oToolStates.contains("ZoomScaleSet"))
            setZoomScaleMode(oToolStates.value("ZoomScaleSet"));
        if (lSavedZoomRectMode >= 0)
            setZoomRectMode(lSavedZoomRectMode);
        if (oToolStates.contains("TrigPosInterpolationAvail"))
            bAvailTrigPosInterpolation = true;
        // Emptying the snapshot lets the next entry into state 8 take a new one; -1 stands for no
        // saved rectangle mode.
        oToolStates.clear();
        lSavedZoomRectMode = -1;
    }
    for (bool* pb : {&bAvailTrigLine, &bAvailCursor, &bAvailTrigLevels, &bAvailZoomBookmarks, &bAvailHideYScale,
                     &bAvailPopupNames, &bAvailZoomRect, &bAvailZoomRectX, &bAvailDrawModes, &bAvailFullArea,
                     &bAvailBestFitX, &bAvailZoomIn2x, &bAvailZoomOut2x, &bAvailZoomInX, &bAvailZoomOutX,
                     &bAvailJumpToTrigger, &bAvailSyncDisplays, &bAvailUndoZoom, &bAvailRedoZoom, &bAvailComments})
        *pb = true;
    // The history tool is offered in state 2, and so in state 4, but not in state 7.
    bAvailHistory = lState == 2;
    // These tools need a common Y range, so they stay off while the channels are spread.
    for (bool* pb : {&bAvailZoomRectY, &bAvailZoomScale, &bAvailBestFit, &bAvailBestFitY, &bAvailZoomInY,
                     &bAvailZoomOutY})
        *pb = y;
}
