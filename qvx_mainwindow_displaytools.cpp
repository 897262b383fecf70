// SPDX-License-Identifier: GPL-3.0-or-later
// Display tool bars: bringing the buttons into the active display's state and
// turning button presses into commands addressed by display id, relayed to
// the display's sync group when the display-sync command is on.
#include "qvx_mainwindow.h"

#include <QActionGroup>
#include <QIcon>

#include "qvx_action.h"
#include "qvx_analogdisplay.h"
#include "qvx_basedisplaycontrol.h"
#include "qvx_basedisplayscreen.h"
#include "qvx_datarequestsettings.h"
#include "qvx_displaycontrol.h"
#include "qvx_syncdispcontrol.h"
#include "qvx_toolbutton.h"

namespace {
const QString sIconSyncConnected = QStringLiteral(":/resources/images/syncdisplayconnected.png");
const QString sIconSyncDisconnected = QStringLiteral(":/resources/images/syncdisplaydisconnected.png");

void vSetAction(QAction *poAction, bool bEnabled, bool bChecked)
{
    if (!poAction)
        return;
    poAction->setEnabled(bEnabled);
    poAction->setChecked(bChecked);
}

void vEnable(QAction *poAction, bool bEnabled)
{
    if (poAction)
        poAction->setEnabled(bEnabled);
}
} // namespace

std::vector<QVX_BaseDisplay *> QVX_MainWindow::vpoRelayTargets(int lSyncClass, int lType, int32_t lDispId) const
{
    std::vector<QVX_BaseDisplay *> vpoTargets;
    QVX_BaseDisplay *poActive = poDisplayControl->findDisplay(static_cast<uint32_t>(lType), lDispId);
    if (!poActive)
        return vpoTargets;
    if (poActDispSyncCmd && poActDispSyncCmd->isChecked() && poActive->lSyncGroup >= 0) {
        if (std::vector<QVX_BaseDisplay *> *pvpoGroup =
                QVX_SyncDispControl::poGetInstance()->getSyncGroup(lSyncClass, poActive->lSyncGroup)) {
            if (!pvpoGroup->empty())
                return *pvpoGroup;
        }
    }
    // Sync off, or the display in no (or an empty) group: the command still
    // reaches the display the tool bar shows.
    vpoTargets.push_back(poActive);
    return vpoTargets;
}

template <typename... Args>
void QVX_MainWindow::vRelayAD(void (QVX_MainWindow::*pfnA)(int, Args...), void (QVX_MainWindow::*pfnD)(int, Args...),
                              Args... args)
{
    if (bUpdatingDisplayToolBar)
        return;
    if (!poActDispSyncCmd || !poActDispSyncCmd->isChecked()) {
        (this->*pfnA)(lActiveDisplayId, args...);
        return;
    }
    for (QVX_BaseDisplay *poMember : vpoRelayTargets(0, 0, lActiveDisplayId)) {
        if (poMember->getDisplayType() == 0)
            (this->*pfnA)(poMember->lDisplayId, args...);
        else if (poMember->getDisplayType() == 1)
            (this->*pfnD)(poMember->lDisplayId, args...);
    }
}

template <typename... Args>
void QVX_MainWindow::vRelayA(void (QVX_MainWindow::*pfnA)(int, Args...), Args... args)
{
    if (bUpdatingDisplayToolBar)
        return;
    if (!poActDispSyncCmd || !poActDispSyncCmd->isChecked()) {
        (this->*pfnA)(lActiveDisplayId, args...);
        return;
    }
    for (QVX_BaseDisplay *poMember : vpoRelayTargets(0, 0, lActiveDisplayId)) {
        if (poMember->getDisplayType() == 0)
            (this->*pfnA)(poMember->lDisplayId, args...);
    }
}

void QVX_MainWindow::vConnectAnalogToolBar()
{
    using W = QVX_MainWindow;
    const std::initializer_list<std::pair<QAction *, void (W::*)(bool)>> loToggles = {
        {poActADispGrid, &W::slADispGridButton},
        {poActADispTrigLine, &W::slADispTrigLineButton},
        {poActADispHideCursor, &W::slADispHideCursorButton},
        {poActADispTrigLvl, &W::slADispTrigLvlButton},
        {poActADispTimestamp, &W::slADispTimestampButton},
        {poActADispIgnoreTimestamps, &W::slADispIgnoreTimestampsButton},
        {poActADispTrigPosInterpolation, &W::slADispTrigPosInterpolationButton},
        {poActADispSegmentBorders, &W::slADispSegmentBordersButton},
        {poActADispZoomBookmarks, &W::slADispZoomBookmarksButton},
        {poActADispComments, &W::slADispCommentsButton},
        {poActADispSpreadY, &W::slADispSpreadYButton},
        {poActADispHistoryMode, &W::slADispHistoryModeButton},
        {poActADispZoomScale, &W::slADispZoomScaleButton},
        {poActADispHideYScale, &W::slADispHideYScaleButton},
        {poActADispPopupChannelNames, &W::slADispPopupChannelNamesButton},
        {poActDispSyncCmd, &W::slDispSyncCmdButton}};
    for (const auto &roToggle : loToggles) {
        if (roToggle.first)
            connect(roToggle.first, &QAction::toggled, this, roToggle.second);
    }
    const std::initializer_list<std::pair<QAction *, void (W::*)(int)>> loForwards = {
        {poActADispNextColorPal, &W::sigADispNextColorPalette},
        {poActADispZoomCursor, &W::sigADispZoomCursorButton},
        {poActADispZoomIn2x, &W::sigADispZoomIn2xButton},
        {poActADispZoomOut2x, &W::sigADispZoomOut2xButton},
        {poActADispZoomFullArea, &W::sigADispZoomFullAreaButton},
        {poActADispZoomBestFit, &W::sigADispZoomBestFitButton},
        {poActADispZoomBestFitX, &W::sigADispZoomBestFitXButton},
        {poActADispZoomBestFitY, &W::sigADispZoomBestFitYButton},
        {poActADispZoomInXAxe, &W::sigADispZoomInXAxeButton},
        {poActADispZoomOutXAxe, &W::sigADispZoomOutXAxeButton},
        {poActADispZoomInYAxe, &W::sigADispZoomInYAxeButton},
        {poActADispZoomOutYAxe, &W::sigADispZoomOutYAxeButton},
        {poActADispJumpTrigger, &W::sigADispJumpTriggerButton},
        {poActADispStop, &W::sigADispStopButton},
        {poActADispUndo, &W::sigADispUndoButton},
        {poActADispRedo, &W::sigADispRedoButton}};
    for (const auto &roForward : loForwards) {
        if (!roForward.first)
            continue;
        void (W::*pfnSignal)(int) = roForward.second;
        connect(roForward.first, &QAction::triggered, this, [this, pfnSignal] { (this->*pfnSignal)(lActiveDisplayId); });
    }
    if (poActADispClearHistory)
        connect(poActADispClearHistory, &QAction::triggered, this, &W::slADispClearHistoryButton);
    if (poActADispSyncConnection)
        connect(poActADispSyncConnection, &QAction::triggered, this, &W::slADispSyncConnectionButton);
    if (poActGroupADispZoomRect)
        connect(poActGroupADispZoomRect, &QActionGroup::triggered, this, &W::slADispZoomRectButton);
    const QAction *const apoModes[] = {poActADispSampleDrawModeLine, poActADispSampleDrawModePoints,
                                       poActADispSampleDrawModeLinePoints, poActADispSampleDrawModeStep,
                                       poActADispSampleDrawModeStepPoints};
    for (int lMode = 0; lMode < 5; ++lMode) {
        if (!apoModes[lMode])
            continue;
        // Unchecking a draw mode sends nothing; the relay reaches analog members only.
        connect(apoModes[lMode], &QAction::toggled, this, [this, lMode](bool bState) {
            if (bState)
                vRelayA(&W::sigADispSampleDrawMode, lMode);
        });
    }
}

void QVX_MainWindow::vConnectAnalogCommands(QVX_BaseDisplay *poDisplay)
{
    using W = QVX_MainWindow;
    using D = QVX_BaseDisplay;
    const std::initializer_list<std::pair<void (W::*)(int, bool), void (D::*)(int, bool)>> loBool = {
        {&W::sigADispGridButton, &D::slShowGrid},
        {&W::sigADispTrigLineButton, &D::slShowTrigLine},
        {&W::sigADispHideCursorButton, &D::slHideCursor},
        {&W::sigADispTrigLvlButton, &D::slShowTrigLevels},
        {&W::sigADispTimestampButton, &D::slShowTimestamp},
        {&W::sigADispTrigPosInterpolButton, &D::slSetTrigPosInterpolation},
        {&W::sigADispIgnoreTimestampsButton, &D::slSetIgnoreTimestamps},
        {&W::sigADispSegmentBordersButton, &D::slShowSegmentBorders},
        {&W::sigADispZoomBookmarksButton, &D::slShowZoomBookmarks},
        {&W::sigADispCommentsButton, &D::slShowComments},
        {&W::sigADispSpreadYButton, &D::slSpreadAxisY},
        {&W::sigADispHistoryModeButton, &D::slSetHistoryMode},
        {&W::sigADispZoomScaleButton, &D::slSetZoomScaleMode},
        {&W::sigADispHideYScaleButton, &D::slSetYScaleHidden},
        {&W::sigADispPopupChannelNamesButton, &D::slSetPopupChannelNames}};
    for (const auto &roPair : loBool)
        connect(this, roPair.first, poDisplay, roPair.second);
    const std::initializer_list<std::pair<void (W::*)(int), void (D::*)(int)>> loPlain = {
        {&W::sigADispClearHistoryButton, qOverload<int>(&D::slClearHistory)},
        {&W::sigADispNextColorPalette, &D::slSelectNextColorPalette},
        {&W::sigADispZoomCursorButton, &D::slZoomCursor},
        {&W::sigADispZoomIn2xButton, &D::slZoomIn2x},
        {&W::sigADispZoomOut2xButton, &D::slZoomOut2x},
        {&W::sigADispZoomFullAreaButton, &D::slZoomFullArea},
        {&W::sigADispZoomBestFitButton, &D::slZoomBestFit},
        {&W::sigADispZoomBestFitXButton, &D::slZoomBestFitX},
        {&W::sigADispZoomBestFitYButton, &D::slZoomBestFitY},
        {&W::sigADispZoomInXAxeButton, &D::slZoomInX},
        {&W::sigADispZoomOutXAxeButton, &D::slZoomOutX},
        {&W::sigADispZoomInYAxeButton, &D::slZoomInY},
        {&W::sigADispZoomOutYAxeButton, &D::slZoomOutY},
        {&W::sigADispJumpTriggerButton, &D::slJumpToTrigger},
        {&W::sigADispStopButton, &D::slAbort},
        {&W::sigADispUndoButton, &D::slUndoZoom},
        {&W::sigADispRedoButton, &D::slRedoZoom}};
    for (const auto &roPair : loPlain)
        connect(this, roPair.first, poDisplay, roPair.second);
    connect(this, &W::sigADispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
    connect(this, &W::sigADispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
}

void QVX_MainWindow::slUpdateAnalogDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    // The display itself, not only its id: an FFT display 0 must not take
    // over the tool bar of the active analog display 0.
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 0)
        return;
    QVX_BaseDisplayControl *C = poDisplay->poControl;
    bUpdatingDisplayToolBar = true;
    if (C) {
        vSetAction(poActADispGrid, C->bAvailGrid, C->bShowGrid);
        vSetAction(poActADispHideCursor, C->bAvailCursor, !C->bCursorMode);
        vSetAction(poActADispTrigLine, C->bAvailTrigLine, C->bShowTrigLine);
        vSetAction(poActADispTrigLvl, C->bAvailTrigLevels, C->bShowTrigLevels);
        vSetAction(poActADispTimestamp, C->bAvailTimestamps, C->bShowTimestamps);
        vSetAction(poActADispIgnoreTimestamps, C->bAvailTimestamps, C->bIgnoreTimestamps);
        vSetAction(poActADispTrigPosInterpolation, C->bAvailTrigPosInterpolation, C->bTrigPosInterpolation);
        if (poActADispSegmentBorders)
            poActADispSegmentBorders->setChecked(C->bShowSegmentBorders);
        vSetAction(poActADispZoomBookmarks, C->bAvailZoomBookmarks, C->bShowZoomBookmarks);
        vSetAction(poActADispComments, C->bAvailComments, C->bShowComments);
        vSetAction(poActADispSpreadY, C->bAvailSpreadY, C->bSpreadAxisY);
        vSetAction(poActADispHistoryMode, C->bAvailHistory, C->bHistoryMode);
        vEnable(poActADispClearHistory, C->bAvailHistory && C->bHistoryMode);
        vSetAction(poActADispZoomRect, C->bAvailZoomRect, C->lZoomRectMode == 1);
        vSetAction(poActADispZoomRectX, C->bAvailZoomRectX, C->lZoomRectMode == 2);
        vSetAction(poActADispZoomRectY, C->bAvailZoomRectY, C->lZoomRectMode == 3);
        vSetAction(poActADispZoomScale, C->bAvailZoomScale, C->bZoomScaleMode);
        vEnable(poActADispZoomCursor, C->bAvailZoomCursor && C->bCursorMode);
        vEnable(poActADispZoomIn2x, C->bAvailZoomIn2x);
        vEnable(poActADispZoomOut2x, C->bAvailZoomOut2x);
        vEnable(poActADispZoomFullArea, C->bAvailFullArea);
        vEnable(poActADispZoomBestFit, C->bAvailBestFit);
        vEnable(poActADispZoomBestFitX, C->bAvailBestFitX);
        vEnable(poActADispZoomBestFitY, C->bAvailBestFitY);
        vEnable(poActADispZoomInXAxe, C->bAvailZoomInX);
        vEnable(poActADispZoomOutXAxe, C->bAvailZoomOutX);
        vEnable(poActADispZoomInYAxe, C->bAvailZoomInY);
        vEnable(poActADispZoomOutYAxe, C->bAvailZoomOutY);
        vEnable(poActADispJumpTrigger, C->bAvailJumpToTrigger);
        vEnable(poActADispJumpToPosition, C->bAvailJumpToTrigger);
        vSetAction(poActADispHideYScale, C->bAvailHideYScale, C->bYScaleHidden);
        vSetAction(poActADispPopupChannelNames, C->bAvailPopupNames, C->bPopupChannelNames);
        vEnable(poActADispSyncDisp, C->bAvailSyncDisplays);
        vEnable(poActADispUndo, C->bAvailUndoZoom && poDisplay->bZoomUndoVisible);
        vEnable(poActADispRedo, C->bAvailRedoZoom && poDisplay->bZoomRedoVisible);
        vEnable(poActADispStop, C->bBusy);
    }
    if (poDisplay->poScreen && poToolButtonADispDrawMode) {
        QAction *const apoModes[] = {poActADispSampleDrawModeLine, poActADispSampleDrawModePoints,
                                     poActADispSampleDrawModeLinePoints, poActADispSampleDrawModeStep,
                                     poActADispSampleDrawModeStepPoints};
        const int lMode = poDisplay->poScreen->lGetDrawMode();
        if (lMode >= 0 && lMode < 5 && apoModes[lMode])
            poToolButtonADispDrawMode->setCurrentAction(apoModes[lMode]);
    }
    // The data request carries one segment flag; it stands for both the
    // segmented and the segment-list state.
    const bool bSegments = poDisplay->getDataRequest() && poDisplay->getDataRequest()->bHasSegmentListChannels();
    if (poActADispSegmentBorders)
        poActADispSegmentBorders->setVisible(bSegments);
    if (poActADispTimestamp)
        poActADispTimestamp->setVisible(bSegments);
    if (poActADispIgnoreTimestamps)
        poActADispIgnoreTimestamps->setVisible(bSegments);
    if (poActADispTrigPosInterpolation)
        poActADispTrigPosInterpolation->setVisible(m_bDebug);
    const bool bInGroup = poDisplay->lSyncGroup >= 0;
    if (poActADispSyncConnection) {
        poActADispSyncConnection->setVisible(bInGroup);
        if (bInGroup)
            poActADispSyncConnection->setIcon(QIcon(poDisplay->bSyncEnabled ? sIconSyncConnected : sIconSyncDisconnected));
    }
    if (poActDispSyncCmd)
        poActDispSyncCmd->setVisible(bInGroup);
    bUpdatingDisplayToolBar = false;
    setAnalogDisplayToolsVisible(true);
}

void QVX_MainWindow::slADispGridButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispGridButton, &QVX_MainWindow::sigDDispGridButton, bState);
}
void QVX_MainWindow::slADispTrigLineButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispTrigLineButton, &QVX_MainWindow::sigDDispTrigLineButton, bState);
}
void QVX_MainWindow::slADispHideCursorButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispHideCursorButton, &QVX_MainWindow::sigDDispHideCursorButton, bState);
}
void QVX_MainWindow::slADispTrigLvlButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispTrigLvlButton, bState);
}
void QVX_MainWindow::slADispTimestampButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispTimestampButton, &QVX_MainWindow::sigDDispTimestampButton, bState);
}
void QVX_MainWindow::slADispIgnoreTimestampsButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispIgnoreTimestampsButton, &QVX_MainWindow::sigDDispIgnoreTimestampsButton,
             bState);
}
void QVX_MainWindow::slADispTrigPosInterpolationButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispTrigPosInterpolButton, bState);
}
void QVX_MainWindow::slADispSegmentBordersButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispSegmentBordersButton, &QVX_MainWindow::sigDDispSegmentBordersButton, bState);
}
void QVX_MainWindow::slADispZoomBookmarksButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispZoomBookmarksButton, &QVX_MainWindow::sigDDispZoomBookmarksButton, bState);
}
void QVX_MainWindow::slADispCommentsButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispCommentsButton, &QVX_MainWindow::sigDDispCommentsButton, bState);
}
void QVX_MainWindow::slADispSpreadYButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispSpreadYButton, bState);
}
void QVX_MainWindow::slADispHistoryModeButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispHistoryModeButton, &QVX_MainWindow::sigDDispHistoryModeButton, bState);
}
void QVX_MainWindow::slADispClearHistoryButton()
{
    vRelayAD(&QVX_MainWindow::sigADispClearHistoryButton, &QVX_MainWindow::sigDDispClearHistoryButton);
}
void QVX_MainWindow::slADispZoomScaleButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispZoomScaleButton, bState);
}
void QVX_MainWindow::slADispHideYScaleButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispHideYScaleButton, bState);
}
void QVX_MainWindow::slADispPopupChannelNamesButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispPopupChannelNamesButton, bState);
}

void QVX_MainWindow::slADispZoomRectButton(QAction *poZoomRectAction)
{
    if (bUpdatingDisplayToolBar || !poZoomRectAction)
        return;
    int lMode = 0;
    if (poZoomRectAction->isChecked()) {
        if (poZoomRectAction == poActADispZoomRect)
            lMode = 1;
        else if (poZoomRectAction == poActADispZoomRectX)
            lMode = 2;
        else if (poZoomRectAction == poActADispZoomRectY)
            lMode = 3;
    }
    setADispZoomRectMode(lMode);
}

void QVX_MainWindow::setADispZoomRectMode(int lMode)
{
    // The group is not exclusive: the three modes exclude each other here.
    bUpdatingDisplayToolBar = true;
    if (lMode == 1 || lMode == 3)
        poActADispZoomRectX->setChecked(false);
    if (lMode == 2 || lMode == 3)
        poActADispZoomRect->setChecked(false);
    if (lMode == 1 || lMode == 2)
        poActADispZoomRectY->setChecked(false);
    bUpdatingDisplayToolBar = false;
    if (!poActDispSyncCmd->isChecked()) {
        Q_EMIT sigADispZoomRectButton(lActiveDisplayId, lMode);
        return;
    }
    // Digital displays know only the X rectangle.
    for (QVX_BaseDisplay *poMember : vpoRelayTargets(0, 0, lActiveDisplayId)) {
        if (poMember->getDisplayType() == 0)
            Q_EMIT sigADispZoomRectButton(poMember->lDisplayId, lMode);
        else if (poMember->getDisplayType() == 1)
            Q_EMIT sigDDispZoomRectButton(poMember->lDisplayId, lMode != 0 ? 2 : 0);
    }
}

void QVX_MainWindow::slDispSyncCmdButton(bool bState)
{
    poActDispSyncCmd->setIcon(QIcon(bState ? QStringLiteral(":/resources/images/syncon.png")
                                           : QStringLiteral(":/resources/images/syncoff.png")));
    if (!bState || bUpdatingDisplayToolBar || !poActiveDisplay)
        return;
    QVX_BaseDisplayControl *C = poActiveDisplay->poControl;
    if (!C || poActiveDisplay->getDisplayType() != 0)
        return;
    // The settings a group follows; bookmarks, comments, trigger levels,
    // popup names and draw modes stay per display.
    slADispGridButton(C->bShowGrid);
    slADispTrigLineButton(C->bShowTrigLine);
    slADispHideCursorButton(!C->bCursorMode);
    slADispTimestampButton(C->bShowTimestamps);
    slADispSegmentBordersButton(C->bShowSegmentBorders);
    slADispSpreadYButton(C->bSpreadAxisY);
    slADispIgnoreTimestampsButton(C->bIgnoreTimestamps);
    slADispHistoryModeButton(C->bHistoryMode);
    slADispZoomScaleButton(C->bZoomScaleMode);
    slADispHideYScaleButton(C->bYScaleHidden);
    slADispTrigPosInterpolationButton(C->bTrigPosInterpolation);
    setADispZoomRectMode(C->lZoomRectMode);
}

void QVX_MainWindow::slADispSyncConnectionButton()
{
    QVX_BaseDisplay *poDisplay = poDisplayControl->findDisplay(0, lActiveDisplayId);
    if (!poDisplay)
        return;
    const bool bConnect = !poDisplay->bSyncEnabled;
    poActADispSyncConnection->setIcon(QIcon(bConnect ? sIconSyncConnected : sIconSyncDisconnected));
    poDisplay->setSyncEnabled(bConnect);
}
