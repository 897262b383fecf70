// SPDX-License-Identifier: GPL-3.0-or-later
// Display tool bars: bringing the buttons into the active display's state and
// turning button presses into commands addressed by display id, relayed to
// the display's sync group when the display-sync command is on.
#include "qvx_mainwindow.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>

#include "widgets/toolbars/qvx_action.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "dialogs/display/qvx_dlgsyncdisplays.h"
#include "widgets/qvx_dockwidget.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "widgets/toolbars/qvx_toolbutton.h"

namespace {
// The two paths are shared by vUpdateSyncButtons and vSyncConnectionButton, so a refresh of the
// tool bar and a press of the button give the same picture for the same connection state.
const QString sIconSyncConnected = QStringLiteral(":/resources/images/syncdisplayconnected.png");
const QString sIconSyncDisconnected = QStringLiteral(":/resources/images/syncdisplaydisconnected.png");

// Writes state into a button without asking who is connected to it. QAction::setChecked emits
// toggled when the state changes, and toggled runs the relay slots, so the callers hold
// bUpdatingDisplayToolBar while they use this.
void vSetAction(QAction *poAction, bool bEnabled, bool bChecked)
{
    // A null action stands for a button this tool bar does not have; skipping it lets vApplyRows
    // list every possible row for all display types.
    if (!poAction)
        return;
    poAction->setEnabled(bEnabled);
    poAction->setChecked(bChecked);
}

// For push buttons, which have no checked state to bring in line. Null is skipped as in
// vSetAction.
void vEnable(QAction *poAction, bool bEnabled)
{
    if (poAction)
        poAction->setEnabled(bEnabled);
}
} // namespace

// Finds the displays a command goes to. The lookup needs type and id together, because ids repeat
// between types. The result is empty when the display is not found, the whole group when syncing
// applies, and otherwise the one display. It is returned by value, so a caller can emit signals
// while walking it even if a receiver changes the group's own list.
std::vector<QVX_BaseDisplay *> QVX_MainWindow::vpoRelayTargets(int lSyncClass, int lType, int32_t lDispId) const
{
    std::vector<QVX_BaseDisplay *> vpoTargets;
    QVX_BaseDisplay *poActive = poDisplayControl->findDisplay(static_cast<uint32_t>(lType), lDispId);
    if (!poActive)
        return vpoTargets;
    // A negative lSyncGroup means the display belongs to no group. A missing sync command action
    // counts as switched off.
    if (poActDispSyncCmd && poActDispSyncCmd->isChecked() && poActive->lSyncGroup >= 0) {
        if (std::vector<QVX_BaseDisplay *> *pvpoGroup =
                QVX_SyncDispControl::poGetInstance()->getSyncGroup(lSyncClass, poActive->lSyncGroup)) {
            // A group that is unknown or empty falls through to the single display below, so the
            // press is not lost.
            if (!pvpoGroup->empty())
                return *pvpoGroup;
        }
    }
    // Sync off, or the display in no (or an empty) group: the command still
    // reaches the display the tool bar shows.
    vpoTargets.push_back(poActive);
    return vpoTargets;
}

// Central gate for relayed button presses. cCode picks the reach: 'F' addresses the tool bar's own
// display, 'S' the group members of the tool's type, 'P' also the analog and digital members.
// fnEmit gets the type and id of each receiver and is called before this returns, which lets
// callers pass lambdas that capture their locals by reference.
void QVX_MainWindow::vRelay(int lTool, char cCode, const std::function<void(int, int32_t)> &fnEmit)
{
    // While a tool bar is being refreshed, toggled signals come from the code and not from the
    // user. Sending them on would write one display's state into its whole group. The range test
    // protects the array index below.
    if (bUpdatingDisplayToolBar || lTool < 0 || lTool > 5)
        return;
    // The digital tool bar addresses the digital display activated last.
    const int32_t lToolId = lTool == 1 ? lActiveDigitalDisplayId : lActiveDisplayId;
    // Without syncing the id goes out directly and no display is looked up. With syncing on, a
    // display that cannot be found gets nothing, because vpoRelayTargets then returns an empty
    // list.
    if (cCode == 'F' || !poActDispSyncCmd || !poActDispSyncCmd->isChecked()) {
        fnEmit(lTool, lToolId);
        return;
    }
    // Sync class by display type: 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread, 5 XY. Analog,
    // digital and spread share class 0, so one group can hold several types and the loop below has
    // to filter its members.
    static const int alSyncClass[] = {0, 0, 1, 2, 0, 3};
    for (QVX_BaseDisplay *poMember : vpoRelayTargets(alSyncClass[lTool], lTool, lToolId)) {
        const int lType = poMember->getDisplayType();
        // Example: a digital grid press (tool 1, code 'P') in a group of analog 0, digital 2 and
        // spread 1 reaches analog 0 and digital 2; the spread display is skipped. With 'S' the
        // same press would reach digital 2 alone.
        if (lType == lTool || (cCode == 'P' && (lType == 0 || lType == 1)))
            fnEmit(lType, poMember->lDisplayId);
    }
}

// Relays an analog tool bar command that digital displays know as well, under a signal of their
// own. Both signals must take the same arguments after the id, since Args is deduced from both
// pointers and from the values together.
template <typename... Args>
void QVX_MainWindow::vRelayAD(void (QVX_MainWindow::*pfnA)(int, Args...), void (QVX_MainWindow::*pfnD)(int, Args...),
                              Args... args)
{
    // With tool 0 and code 'P' the relay passes on types 0 and 1 and no others, so anything that
    // is not analog here is digital.
    vRelay(0, 'P', [&](int lType, int32_t lId) { (this->*(lType == 0 ? pfnA : pfnD))(lId, args...); });
}

// Relays an analog tool bar command that has no digital counterpart. Digital and spread members of
// the group are left out by code 'S'.
template <typename... Args>
void QVX_MainWindow::vRelayA(void (QVX_MainWindow::*pfnA)(int, Args...), Args... args)
{
    // The type argument is ignored, because code 'S' with tool 0 lets analog displays through and
    // nothing else.
    vRelay(0, 'S', [&](int, int32_t lId) { (this->*pfnA)(lId, args...); });
}

// Wires the analog tool bar. It has to run after the actions are created, since null ones are
// skipped for good, and once per window: a second run would add a second connection to each action
// and send every command twice.
void QVX_MainWindow::vConnectAnalogToolBar()
{
    using W = QVX_MainWindow;
    // Checkable buttons use toggled, which also fires when code changes the state. The relay slots
    // depend on the bUpdatingDisplayToolBar test in vRelay to tell the two apart. The sync command
    // sits in this list although the other tool bars use the same action.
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
    // The slots take the new state, so one press leads to one call with true or false.
    for (const auto &roToggle : loToggles) {
        if (roToggle.first)
            connect(roToggle.first, &QAction::toggled, this, roToggle.second);
    }
    // These buttons go straight to a signal with the active display's id and bypass vRelay, so
    // they act on one display even when the sync command is on. They use triggered, which
    // setChecked does not emit, and therefore need no update guard.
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
        {poActADispRedo, &W::sigADispRedoButton},
        {poActADispJumpFirstSegment, &W::sigADispJumpFirstSegmentButton},
        {poActADispJumpPreviousSegment, &W::sigADispJumpPreviousSegmentButton},
        {poActADispJumpSpecificSegment, &W::sigADispJumpSpecificSegmentButton},
        {poActADispJumpNextSegment, &W::sigADispJumpNextSegmentButton},
        {poActADispJumpLastSegment, &W::sigADispJumpLastSegmentButton},
        {poActADispZoomSegmentBestFitX, &W::sigADispZoomSegmentBestFitXButton},
        {poActADispJumpSegmentTrigger, &W::sigADispJumpSegmentTrigger}};
    for (const auto &roForward : loForwards) {
        if (!roForward.first)
            continue;
        // The pointer is copied into a local so that the lambda owns its value; the list it comes
        // from is gone once this method returns. lActiveDisplayId, in contrast, is read at the
        // time of the press and follows the active display.
        void (W::*pfnSignal)(int) = roForward.second;
        connect(roForward.first, &QAction::triggered, this, [this, pfnSignal] { (this->*pfnSignal)(lActiveDisplayId); });
    }
    // Clear history is a push button too, but it goes through a slot of its own because it is
    // relayed to the sync group.
    if (poActADispClearHistory)
        connect(poActADispClearHistory, &QAction::triggered, this, &W::slADispClearHistoryButton);
    if (poActADispSyncConnection)
        connect(poActADispSyncConnection, &QAction::triggered, this, &W::slADispSyncConnectionButton);
    if (poActADispSyncDisp)
        connect(poActADispSyncDisp, &QAction::triggered, this, &W::slADispSyncDispButton);
    // qOverload<>() selects the overload without parameters; the checked flag that triggered
    // carries is dropped.
    if (poActADispJumpToPosition)
        connect(poActADispJumpToPosition, &QAction::triggered, this, qOverload<>(&W::slScrollToPosition));
    // The group reports which of the three zoom rectangle actions was pressed. It emits triggered
    // for user presses and not for setChecked, so unchecking the siblings in code does not come
    // back here.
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
            // Changing from line to step toggles two actions: line goes off and is ignored, step
            // goes on and sends mode 3.
            if (bState)
                vRelayA(&W::sigADispSampleDrawMode, lMode);
        });
    }
}

namespace {
// The actions one update slot writes; a null entry is a row the type's
// tool bar does not have (or whose state the slot leaves alone).
struct ToolBarRows
{
    // These four rows are written with both an enabled and a checked state. The hide-cursor row
    // shows the cursor mode inverted.
    QAction *poGrid = nullptr, *poHideCursor = nullptr, *poTrigLine = nullptr, *poTrigLvl = nullptr;
    // The two timestamp rows share one availability flag, and vApplyRows hides both when
    // bSegmentVisibility is set and the display has no segments.
    QAction *poTimestamp = nullptr, *poIgnoreTimestamps = nullptr, *poTrigPosInterpolation = nullptr;
    QAction *poSegmentBorders = nullptr, *poZoomBookmarks = nullptr, *poComments = nullptr, *poSpreadY = nullptr;
    // Clear history depends on history mode: it can be pressed while the mode is available and
    // switched on.
    QAction *poHistoryMode = nullptr, *poClearHistory = nullptr;
    // The three rectangle rows all show one number, lZoomRectMode, so at most one of them is
    // checked after a refresh.
    QAction *poZoomRect = nullptr, *poZoomRectX = nullptr, *poZoomRectY = nullptr, *poZoomScale = nullptr;
    QAction *poZoomCursor = nullptr, *poZoomIn2x = nullptr, *poZoomOut2x = nullptr, *poZoomFullArea = nullptr;
    QAction *poZoomBestFit = nullptr, *poZoomBestFitX = nullptr, *poZoomBestFitY = nullptr;
    // The axis zoom rows. The digital tool bar puts its 2x buttons into the two X rows, so a row
    // here need not be a button with an axis name.
    QAction *poZoomInX = nullptr, *poZoomOutX = nullptr, *poZoomInY = nullptr, *poZoomOutY = nullptr;
    // The jump to the trigger and the jump to a position follow the same availability flag of the
    // control.
    QAction *poJumpTrigger = nullptr, *poJumpToPosition = nullptr, *poHideYScale = nullptr, *poPopupNames = nullptr;
    // Undo and redo depend on the control and on the display itself; stop follows the busy state.
    QAction *poSyncDisp = nullptr, *poUndo = nullptr, *poRedo = nullptr, *poStop = nullptr;
    // Zoom bookmarks: the enable is set only on the analog, digital and spread tool bars.
    bool bZoomBookmarksEnable = true;
    // Draw-mode button and its actions by mode 0 ... 4 (null: no such mode).
    QVX_ToolButton *poDrawMode = nullptr;
    QAction *apoModes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Segment and timestamp buttons follow the display's segment flag.
    bool bSegmentVisibility = false;
};

// Copies the state of a display into the rows a slot has filled in. Call it with a non-null
// display, after updateToolAvailability, because it reads the bAvail flags as they are, and with
// bUpdatingDisplayToolBar set, because checking a button emits toggled.
void vApplyRows(const ToolBarRows &r, QVX_BaseDisplay *poDisplay)
{
    const QVX_BaseDisplayControl *C = poDisplay->poControl;
    // Without a control the buttons keep their state, while the draw mode and the segment
    // visibility below are still applied.
    if (C) {
        vSetAction(r.poGrid, C->bAvailGrid, C->bShowGrid);
        // The button says "hide", so it is checked while cursor mode is off. The command slots
        // send the same inverted value.
        vSetAction(r.poHideCursor, C->bAvailCursor, !C->bCursorMode);
        vSetAction(r.poTrigLine, C->bAvailTrigLine, C->bShowTrigLine);
        vSetAction(r.poTrigLvl, C->bAvailTrigLevels, C->bShowTrigLevels);
        vSetAction(r.poTimestamp, C->bAvailTimestamps, C->bShowTimestamps);
        vSetAction(r.poIgnoreTimestamps, C->bAvailTimestamps, C->bIgnoreTimestamps);
        vSetAction(r.poTrigPosInterpolation, C->bAvailTrigPosInterpolation, C->bTrigPosInterpolation);
        // Just the check mark is set here; whether this button can be reached at all is decided by
        // its visibility further down.
        if (r.poSegmentBorders)
            r.poSegmentBorders->setChecked(C->bShowSegmentBorders);
        // With the flag off, the enabled state stays as it was and the check mark alone follows
        // the display. The FFT and histogram slots use this.
        if (r.bZoomBookmarksEnable)
            vSetAction(r.poZoomBookmarks, C->bAvailZoomBookmarks, C->bShowZoomBookmarks);
        else if (r.poZoomBookmarks)
            r.poZoomBookmarks->setChecked(C->bShowZoomBookmarks);
        vSetAction(r.poComments, C->bAvailComments, C->bShowComments);
        vSetAction(r.poSpreadY, C->bAvailSpreadY, C->bSpreadAxisY);
        vSetAction(r.poHistoryMode, C->bAvailHistory, C->bHistoryMode);
        // Follows bHistoryMode, so the button goes grey as soon as a refresh finds history mode
        // off.
        vEnable(r.poClearHistory, C->bAvailHistory && C->bHistoryMode);
        // Mode 0 unchecks all three buttons, and a mode of 2 checks X alone. The numbers are the
        // same ones that the zoom rectangle slots send.
        vSetAction(r.poZoomRect, C->bAvailZoomRect, C->lZoomRectMode == 1);
        vSetAction(r.poZoomRectX, C->bAvailZoomRectX, C->lZoomRectMode == 2);
        vSetAction(r.poZoomRectY, C->bAvailZoomRectY, C->lZoomRectMode == 3);
        vSetAction(r.poZoomScale, C->bAvailZoomScale, C->bZoomScaleMode);
        // Zooming to the cursors needs cursors, so this is grey while cursor mode is off even if
        // the control offers it.
        vEnable(r.poZoomCursor, C->bAvailZoomCursor && C->bCursorMode);
        vEnable(r.poZoomIn2x, C->bAvailZoomIn2x);
        vEnable(r.poZoomOut2x, C->bAvailZoomOut2x);
        vEnable(r.poZoomFullArea, C->bAvailFullArea);
        vEnable(r.poZoomBestFit, C->bAvailBestFit);
        vEnable(r.poZoomBestFitX, C->bAvailBestFitX);
        vEnable(r.poZoomBestFitY, C->bAvailBestFitY);
        vEnable(r.poZoomInX, C->bAvailZoomInX);
        vEnable(r.poZoomOutX, C->bAvailZoomOutX);
        vEnable(r.poZoomInY, C->bAvailZoomInY);
        vEnable(r.poZoomOutY, C->bAvailZoomOutY);
        vEnable(r.poJumpTrigger, C->bAvailJumpToTrigger);
        vEnable(r.poJumpToPosition, C->bAvailJumpToTrigger);
        vSetAction(r.poHideYScale, C->bAvailHideYScale, C->bYScaleHidden);
        vSetAction(r.poPopupNames, C->bAvailPopupNames, C->bPopupChannelNames);
        vEnable(r.poSyncDisp, C->bAvailSyncDisplays);
        // The control says whether the display has undo at all, the display says whether there is
        // a step to show it for; both must hold. Redo works the same way.
        vEnable(r.poUndo, C->bAvailUndoZoom && poDisplay->bZoomUndoVisible);
        vEnable(r.poRedo, C->bAvailRedoZoom && poDisplay->bZoomRedoVisible);
        // Stop can be pressed while the control is busy and is grey otherwise.
        vEnable(r.poStop, C->bBusy);
    }
    // The draw mode comes from the screen and not from the control, so it is handled outside the
    // block above and needs its own null test.
    if (poDisplay->poScreen && r.poDrawMode) {
        const int lMode = poDisplay->poScreen->lGetDrawMode();
        // A mode the tool bar has no action for leaves the button as it is.
        if (lMode >= 0 && lMode < 5 && r.apoModes[lMode])
            r.poDrawMode->setCurrentAction(r.apoModes[lMode]);
    }
    if (r.bSegmentVisibility) {
        // The data request carries one segment flag; it stands for both the
        // segmented and the segment-list state.
        const bool bSegments = poDisplay->getDataRequest() && poDisplay->getDataRequest()->bHasSegmentListChannels();
        // A missing data request counts as no segments, which hides the three buttons. Visibility
        // is separate from the enabled state: a hidden button keeps the enabled and checked state
        // written above.
        for (QAction *poAction : {r.poSegmentBorders, r.poTimestamp, r.poIgnoreTimestamps}) {
            if (poAction)
                poAction->setVisible(bSegments);
        }
    }
}
} // namespace

// Shows the connection button and the sync command for displays in a group and hides them for the
// others. lType selects the tool bar's own connection action; the sync command is one action for
// all six tool bars, so each refresh has to set it again for the display now shown.
void QVX_MainWindow::vUpdateSyncButtons(QVX_BaseDisplay *poDisplay, int lType)
{
    const bool bInGroup = poDisplay->lSyncGroup >= 0;
    if (QAction *poConnection = poSyncConnectionAction(lType)) {
        // The icon is set just for grouped displays, as the button is hidden for the rest.
        poConnection->setVisible(bInGroup);
        if (bInGroup)
            poConnection->setIcon(QIcon(poDisplay->bSyncEnabled ? sIconSyncConnected : sIconSyncDisconnected));
    }
    if (poActDispSyncCmd)
        poActDispSyncCmd->setVisible(bInGroup);
}

// Picks the refresh slot by display type. A display that is not the active one may be passed in:
// the slot compares it with poActiveDisplay and returns without a change.
void QVX_MainWindow::vUpdateToolBarOf(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay)
        return;
    using Update = void (QVX_MainWindow::*)(QVX_BaseDisplay *);
    // Indexed by display type, so the order of the entries must match the type numbers 0 to 5.
    static const Update apfnUpdate[] = {
        &QVX_MainWindow::slUpdateAnalogDisplayToolBar, &QVX_MainWindow::slUpdateDigitalDisplayToolBar,
        &QVX_MainWindow::slUpdateFFTDisplayToolBar,    &QVX_MainWindow::slUpdateHistDisplayToolBar,
        &QVX_MainWindow::slUpdateSpreadDisplayToolBar, &QVX_MainWindow::slUpdateXYDisplayToolBar};
    // A type outside the table, such as -1 or 6, is ignored and not used as an index.
    const int lType = poDisplay->getDisplayType();
    if (lType >= 0 && lType < 6)
        (this->*apfnUpdate[lType])(poDisplay);
}

// Refreshes the analog tool bar, in the order the other five slots share: check the display,
// update the control's availability flags, collect the actions, apply them under the update guard,
// then make the tool bar's buttons visible.
void QVX_MainWindow::slUpdateAnalogDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    // The display itself, not only its id: an FFT display 0 must not take
    // over the tool bar of the active analog display 0.
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 0)
        return;
    // Must come before vApplyRows, which reads the bAvail flags and would otherwise show the state
    // of an earlier refresh.
    if (poDisplay->poControl)
        poDisplay->poControl->updateToolAvailability();
    // The analog tool bar fills each of the rows. The other slots leave rows null where their tool
    // bar has no such button.
    ToolBarRows r;
    r.poGrid = poActADispGrid;
    r.poHideCursor = poActADispHideCursor;
    r.poTrigLine = poActADispTrigLine;
    r.poTrigLvl = poActADispTrigLvl;
    r.poTimestamp = poActADispTimestamp;
    r.poIgnoreTimestamps = poActADispIgnoreTimestamps;
    r.poTrigPosInterpolation = poActADispTrigPosInterpolation;
    r.poSegmentBorders = poActADispSegmentBorders;
    r.poZoomBookmarks = poActADispZoomBookmarks;
    r.poComments = poActADispComments;
    r.poSpreadY = poActADispSpreadY;
    r.poHistoryMode = poActADispHistoryMode;
    r.poClearHistory = poActADispClearHistory;
    r.poZoomRect = poActADispZoomRect;
    r.poZoomRectX = poActADispZoomRectX;
    r.poZoomRectY = poActADispZoomRectY;
    r.poZoomScale = poActADispZoomScale;
    r.poZoomCursor = poActADispZoomCursor;
    r.poZoomIn2x = poActADispZoomIn2x;
    r.poZoomOut2x = poActADispZoomOut2x;
    r.poZoomFullArea = poActADispZoomFullArea;
    r.poZoomBestFit = poActADispZoomBestFit;
    r.poZoomBestFitX = poActADispZoomBestFitX;
    r.poZoomBestFitY = poActADispZoomBestFitY;
    r.poZoomInX = poActADispZoomInXAxe;
    r.poZoomOutX = poActADispZoomOutXAxe;
    r.poZoomInY = poActADispZoomInYAxe;
    r.poZoomOutY = poActADispZoomOutYAxe;
    r.poJumpTrigger = poActADispJumpTrigger;
    r.poJumpToPosition = poActADispJumpToPosition;
    r.poHideYScale = poActADispHideYScale;
    r.poPopupNames = poActADispPopupChannelNames;
    r.poSyncDisp = poActADispSyncDisp;
    r.poUndo = poActADispUndo;
    r.poRedo = poActADispRedo;
    r.poStop = poActADispStop;
    r.poDrawMode = poToolButtonADispDrawMode;
    // Mode order 0 to 4, as in vConnectAnalogToolBar: the index chosen by lGetDrawMode must lead
    // to the same action that sends this mode.
    QAction *const apoModes[] = {poActADispSampleDrawModeLine, poActADispSampleDrawModePoints,
                                 poActADispSampleDrawModeLinePoints, poActADispSampleDrawModeStep,
                                 poActADispSampleDrawModeStepPoints};
    std::copy(std::begin(apoModes), std::end(apoModes), r.apoModes);
    // Makes vApplyRows show or hide the segment border and timestamp buttons according to the data
    // request.
    r.bSegmentVisibility = true;
    // From here to the reset below, toggled signals reach slots that return at once. Without the
    // flag, bringing the grid button in line with a newly active display would send a grid command
    // to it and to its group. The flag is a plain bool and not a counter, so the span must not
    // contain another one.
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    // The button is shown in debug mode and hidden otherwise; its enabled and checked state has
    // been set above in either case.
    if (poActADispTrigPosInterpolation)
        poActADispTrigPosInterpolation->setVisible(m_bDebug);
    vUpdateSyncButtons(poDisplay, 0);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    // Comes last, so the buttons already carry the state of this display when they are made
    // visible.
    setAnalogDisplayToolsVisible(true);
}

// The digital version of the refresh. It differs in the rows it fills and in the extra shade
// button, which has no row in ToolBarRows.
void QVX_MainWindow::slUpdateDigitalDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 1)
        return;
    // The type test above makes the cast valid. The typed control is needed for the shade flags
    // below, which the shared rows do not cover.
    auto *C = static_cast<QVX_DigitalDisplay *>(poDisplay)->poGetControl();
    C->updateToolAvailability();
    ToolBarRows r;
    r.poGrid = poActDDispGrid;
    r.poHideCursor = poActDDispHideCursor;
    r.poTrigLine = poActDDispTrigLine;
    r.poTimestamp = poActDDispTimestamp;
    r.poIgnoreTimestamps = poActDDispIgnoreTimestamps;
    r.poSegmentBorders = poActDDispSegmentBorders;
    r.poZoomBookmarks = poActDDispZoomBookmarks;
    r.poComments = poActDDispComments;
    r.poHistoryMode = poActDDispHistoryMode;
    r.poClearHistory = poActDDispClearHistory;
    // The X rectangle is the one zoom rectangle this tool bar has. It is checked for mode 2, the
    // value slDDispZoomRectXButton sends to digital displays.
    r.poZoomRectX = poActDDispZoomRectX;
    r.poZoomCursor = poActDDispZoomCursor;
    // The digital bar's zoom buttons zoom the time axis only (the rows
    // have no value axis): they follow the x zoom they run, not the x-and-y
    // zoom the digital control leaves out.
    r.poZoomInX = poActDDispZoomIn2x;
    // Example: with X zoom-out available and the combined 2x zoom-out not available, the button is
    // enabled, because it sits in the X row.
    r.poZoomOutX = poActDDispZoomOut2x;
    r.poZoomFullArea = poActDDispZoomFullArea;
    r.poJumpTrigger = poActDDispJumpTrigger;
    r.poJumpToPosition = poActDDispJumpToPosition;
    r.poSyncDisp = poActDDispSyncDisp;
    r.poUndo = poActDDispUndo;
    r.poRedo = poActDDispRedo;
    r.poStop = poActDDispStop;
    r.poDrawMode = poToolButtonDDispDrawMode;
    // Modes 0 and 2 have buttons here. The entries for 1, 3 and 4 stay null, so a display in such
    // a mode leaves the draw-mode button unchanged.
    r.apoModes[0] = poActDDispSampleDrawModeLine;
    r.apoModes[2] = poActDDispSampleDrawModeLinePoints;
    r.bSegmentVisibility = true;
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    // Written by hand, and inside the guard, since its toggled signal is connected to the relay
    // like those of the shared rows.
    vSetAction(poActDDispDrawHighLevelShade, C->bAvailHighLevelShade, C->bDrawHighLevelShade);
    vUpdateSyncButtons(poDisplay, 1);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    setDigitalDisplayToolsVisible(true);
}

// Refreshes the FFT tool bar. bSegmentVisibility stays false and the timestamp, trigger and
// segment rows stay null, so vApplyRows does nothing for them.
void QVX_MainWindow::slUpdateFFTDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 2)
        return;
    if (poDisplay->poControl)
        poDisplay->poControl->updateToolAvailability();
    ToolBarRows r;
    r.poGrid = poActFFTDispGrid;
    r.poHideCursor = poActFFTDispHideCursor;
    r.poZoomBookmarks = poActFFTDispZoomBookmarks;
    // The check mark follows the display, while the enabled state of the bookmarks button is left
    // alone.
    r.bZoomBookmarksEnable = false;
    r.poHistoryMode = poActFFTDispHistoryMode;
    r.poClearHistory = poActFFTDispClearHistory;
    r.poZoomRect = poActFFTDispZoomRect;
    r.poZoomRectX = poActFFTDispZoomRectX;
    r.poZoomRectY = poActFFTDispZoomRectY;
    r.poZoomScale = poActFFTDispZoomScale;
    r.poZoomCursor = poActFFTDispZoomCursor;
    r.poZoomIn2x = poActFFTDispZoomIn2x;
    r.poZoomOut2x = poActFFTDispZoomOut2x;
    r.poZoomFullArea = poActFFTDispZoomFullArea;
    r.poZoomBestFit = poActFFTDispZoomBestFit;
    r.poZoomBestFitX = poActFFTDispZoomBestFitX;
    r.poZoomBestFitY = poActFFTDispZoomBestFitY;
    r.poZoomInX = poActFFTDispZoomInXAxe;
    r.poZoomOutX = poActFFTDispZoomOutXAxe;
    r.poZoomInY = poActFFTDispZoomInYAxe;
    r.poZoomOutY = poActFFTDispZoomOutYAxe;
    r.poHideYScale = poActFFTDispHideYScale;
    r.poPopupNames = poActFFTDispPopupChannelNames;
    r.poSyncDisp = poActFFTDispSyncDisp;
    r.poUndo = poActFFTDispUndo;
    r.poRedo = poActFFTDispRedo;
    r.poStop = poActFFTDispStop;
    r.poDrawMode = poToolButtonFFTDispDrawMode;
    // Three draw modes have buttons here; the two step entries stay null, and for them the
    // draw-mode button keeps its current action.
    r.apoModes[0] = poActFFTDispSampleDrawModeLine;
    r.apoModes[1] = poActFFTDispSampleDrawModePoints;
    r.apoModes[2] = poActFFTDispSampleDrawModeLinePoints;
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    vUpdateSyncButtons(poDisplay, 2);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    setFFTDisplayToolsVisible(true);
}

// Refreshes the histogram tool bar. The rows are those of the FFT tool bar, and the tab mode
// button is added by hand.
void QVX_MainWindow::slUpdateHistDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 3)
        return;
    // The cast relies on the type test above. The typed control supplies the tab mode flags.
    auto *C = static_cast<QVX_HistogramDisplay *>(poDisplay)->poGetControl();
    C->updateToolAvailability();
    ToolBarRows r;
    r.poGrid = poActHistDispGrid;
    r.poHideCursor = poActHistDispHideCursor;
    r.poZoomBookmarks = poActHistDispZoomBookmarks;
    r.bZoomBookmarksEnable = false;
    r.poHistoryMode = poActHistDispHistoryMode;
    r.poClearHistory = poActHistDispClearHistory;
    r.poZoomRect = poActHistDispZoomRect;
    r.poZoomRectX = poActHistDispZoomRectX;
    r.poZoomRectY = poActHistDispZoomRectY;
    r.poZoomScale = poActHistDispZoomScale;
    r.poZoomCursor = poActHistDispZoomCursor;
    r.poZoomIn2x = poActHistDispZoomIn2x;
    r.poZoomOut2x = poActHistDispZoomOut2x;
    r.poZoomFullArea = poActHistDispZoomFullArea;
    r.poZoomBestFit = poActHistDispZoomBestFit;
    r.poZoomBestFitX = poActHistDispZoomBestFitX;
    r.poZoomBestFitY = poActHistDispZoomBestFitY;
    r.poZoomInX = poActHistDispZoomInXAxe;
    r.poZoomOutX = poActHistDispZoomOutXAxe;
    r.poZoomInY = poActHistDispZoomInYAxe;
    r.poZoomOutY = poActHistDispZoomOutYAxe;
    r.poHideYScale = poActHistDispHideYScale;
    r.poPopupNames = poActHistDispPopupChannelNames;
    r.poSyncDisp = poActHistDispSyncDisp;
    r.poUndo = poActHistDispUndo;
    r.poRedo = poActHistDispRedo;
    r.poStop = poActHistDispStop;
    r.poDrawMode = poToolButtonHistDispDrawMode;
    r.apoModes[0] = poActHistDispSampleDrawModeLine;
    r.apoModes[1] = poActHistDispSampleDrawModePoints;
    r.apoModes[2] = poActHistDispSampleDrawModeLinePoints;
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    // Belongs inside the guard: poActHistDispTabMode is connected to the relay, and setting its
    // check mark outside would send a tab mode command.
    vSetAction(poActHistDispTabMode, C->bAvailTabMode, C->bTabMode);
    vUpdateSyncButtons(poDisplay, 3);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    setHistogramDisplayToolsVisible(true);
}

// Refreshes the spread tool bar. Like the analog and digital slots it turns on the segment
// visibility, and it has an X rectangle but no area or Y rectangle.
void QVX_MainWindow::slUpdateSpreadDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 4)
        return;
    if (poDisplay->poControl)
        poDisplay->poControl->updateToolAvailability();
    ToolBarRows r;
    r.poGrid = poActSpreadDispGrid;
    r.poHideCursor = poActSpreadDispHideCursor;
    r.poTrigLine = poActSpreadDispTrigLine;
    r.poTrigLvl = poActSpreadDispTrigLvl;
    r.poTimestamp = poActSpreadDispTimestamp;
    r.poIgnoreTimestamps = poActSpreadDispIgnoreTimestamps;
    r.poSegmentBorders = poActSpreadDispSegmentBorders;
    r.poZoomBookmarks = poActSpreadDispZoomBookmarks;
    r.poComments = poActSpreadDispComments;
    r.poHistoryMode = poActSpreadDispHistoryMode;
    r.poClearHistory = poActSpreadDispClearHistory;
    // Checked for mode 2, the value slSpreadDispZoomRectXButton sends when the button is switched
    // on.
    r.poZoomRectX = poActSpreadDispZoomRectX;
    r.poZoomCursor = poActSpreadDispZoomCursor;
    r.poZoomFullArea = poActSpreadDispZoomFullArea;
    r.poZoomInX = poActSpreadDispZoomInXAxe;
    r.poZoomOutX = poActSpreadDispZoomOutXAxe;
    r.poJumpTrigger = poActSpreadDispJumpTrigger;
    r.poPopupNames = poActSpreadDispPopupChannelNames;
    r.poSyncDisp = poActSpreadDispSyncDisp;
    r.poUndo = poActSpreadDispUndo;
    r.poRedo = poActSpreadDispRedo;
    r.poStop = poActSpreadDispStop;
    r.poDrawMode = poToolButtonSpreadDispDrawMode;
    // All five draw modes exist here, in the same numbering as in the aoModes table of
    // vConnectOtherToolBars.
    QAction *const apoModes[] = {poActSpreadDispSampleDrawModeLine, poActSpreadDispSampleDrawModePoints,
                                 poActSpreadDispSampleDrawModeLinePoints, poActSpreadDispSampleDrawModeStep,
                                 poActSpreadDispSampleDrawModeStepPoints};
    std::copy(std::begin(apoModes), std::end(apoModes), r.apoModes);
    r.bSegmentVisibility = true;
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    // The sync buttons follow this display as on the other five tool bars;
    // otherwise they would show the group state of the display shown before.
    vUpdateSyncButtons(poDisplay, 4);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    setSpreadDisplayToolsVisible(true);
}

// Refreshes the XY tool bar, the one with the fewest rows: no zoom, jump or segment buttons, so
// the zoom flags of the control have no effect here.
void QVX_MainWindow::slUpdateXYDisplayToolBar(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != poActiveDisplay || poDisplay->getDisplayType() != 5)
        return;
    // Valid after the type test above; the averaging flags used below come from the XY control.
    auto *C = static_cast<QVX_XYDisplay *>(poDisplay)->poGetControl();
    C->updateToolAvailability();
    ToolBarRows r;
    r.poGrid = poActXYDispGrid;
    r.poHideCursor = poActXYDispHideCursor;
    r.poComments = poActXYDispComments;
    r.poHistoryMode = poActXYDispHistoryMode;
    r.poClearHistory = poActXYDispClearHistory;
    r.poSyncDisp = poActXYDispSyncDisp;
    r.poUndo = poActXYDispUndo;
    r.poRedo = poActXYDispRedo;
    r.poStop = poActXYDispStop;
    r.poDrawMode = poToolButtonXYDispDrawMode;
    r.apoModes[0] = poActXYDispSampleDrawModeLine;
    r.apoModes[1] = poActXYDispSampleDrawModePoints;
    r.apoModes[2] = poActXYDispSampleDrawModeLinePoints;
    bUpdatingDisplayToolBar = true;
    vApplyRows(r, poDisplay);
    // Has no row in ToolBarRows, so it is set here, still under the guard, because its toggled
    // signal is connected to the relay.
    vSetAction(poActXYDispAvgLongData, C->bAvailAvgLongData, C->bAverageLongData);
    vUpdateSyncButtons(poDisplay, 5);
    vUpdatePrintActions();
    bUpdatingDisplayToolBar = false;
    setXYDisplayToolsVisible(true);
}

// Pattern for the slots below: vRelayAD for settings that digital displays share, vRelayA for
// those that go to analog displays alone. The update guard and the sync test are in vRelay, so the
// slots need neither.
void QVX_MainWindow::slADispGridButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispGridButton, &QVX_MainWindow::sigDDispGridButton, bState);
}
void QVX_MainWindow::slADispTrigLineButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispTrigLineButton, &QVX_MainWindow::sigDDispTrigLineButton, bState);
}
// bState is true when the cursor is to be hidden, the inverse of the control's bCursorMode.
void QVX_MainWindow::slADispHideCursorButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispHideCursorButton, &QVX_MainWindow::sigDDispHideCursorButton, bState);
}
// Sent to analog members; a digital display in the same group gets no trigger level command.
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
// Analog members alone, as for the trigger levels.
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
// Analog members alone: a digital display in the group is passed over.
void QVX_MainWindow::slADispSpreadYButton(bool bState)
{
    vRelayA(&QVX_MainWindow::sigADispSpreadYButton, bState);
}
void QVX_MainWindow::slADispHistoryModeButton(bool bState)
{
    vRelayAD(&QVX_MainWindow::sigADispHistoryModeButton, &QVX_MainWindow::sigDDispHistoryModeButton, bState);
}
// No value goes with this command, so the argument pack is empty and both signals take just the
// display id.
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

// Turns a press in the zoom rectangle group into a mode number and hands it to
// setADispZoomRectMode, which deals with the other two buttons and the sending.
void QVX_MainWindow::slADispZoomRectButton(QAction *poZoomRectAction)
{
    if (bUpdatingDisplayToolBar || !poZoomRectAction)
        return;
    int lMode = 0;
    // The action has already changed its state when triggered arrives. Pressing the active X
    // button a second time finds it unchecked and gives mode 0, which switches the rectangle off;
    // the first press gives mode 2.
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

// Sets the zoom rectangle mode for the active analog display or its group. It is reached from a
// button press and also from slDispSyncCmdButton, which passes on the mode the display already
// has.
void QVX_MainWindow::setADispZoomRectMode(int lMode)
{
    // The group is not exclusive: the three modes exclude each other here.
    bUpdatingDisplayToolBar = true;
    // Each mode clears the two buttons that are not its own: mode 2 skips this line and clears
    // area and Y below. Mode 0 clears nothing, as the pressed button has already been unchecked by
    // the press.
    if (lMode == 1 || lMode == 3)
        poActADispZoomRectX->setChecked(false);
    if (lMode == 2 || lMode == 3)
        poActADispZoomRect->setChecked(false);
    if (lMode == 1 || lMode == 2)
        poActADispZoomRectY->setChecked(false);
    bUpdatingDisplayToolBar = false;
    // The guard is released before anything is sent. With syncing off, the active display alone
    // gets the mode.
    if (!poActDispSyncCmd->isChecked()) {
        Q_EMIT sigADispZoomRectButton(lActiveDisplayId, lMode);
        return;
    }
    // Digital displays know only the X rectangle.
    for (QVX_BaseDisplay *poMember : vpoRelayTargets(0, 0, lActiveDisplayId)) {
        // The value depends on the receiver: an analog member gets the mode unchanged, while a
        // digital one gets 2 for any nonzero mode. An area press, mode 1, therefore arrives as 1
        // at analog and as 2 at digital displays. Other types in the group are skipped.
        if (poMember->getDisplayType() == 0)
            Q_EMIT sigADispZoomRectButton(poMember->lDisplayId, lMode);
        else if (poMember->getDisplayType() == 1)
            Q_EMIT sigDDispZoomRectButton(poMember->lDisplayId, lMode != 0 ? 2 : 0);
    }
}

// Sends an on/off command through vRelay and picks the signal for each receiver. With code 'P'
// pfnA and pfnD are used and pfnOwn is not read; with 'S' or 'F' it is the other way round.
void QVX_MainWindow::vRelayBool(int lTool, char cCode, void (QVX_MainWindow::*pfnOwn)(int, bool),
                                void (QVX_MainWindow::*pfnA)(int, bool), void (QVX_MainWindow::*pfnD)(int, bool),
                                bool bState)
{
    vRelay(lTool, cCode, [&](int lType, int32_t lId) {
        // The choice is made per receiver, so one press can emit the analog signal for one member
        // and the digital signal for the next.
        auto pfn = cCode != 'P' ? pfnOwn : (lType == 0 ? pfnA : pfnD);
        // A table row may leave a signal null; a receiver that would need it is skipped.
        if (pfn)
            (this->*pfn)(lId, bState);
    });
}

// The counterpart of vRelayBool for commands without a value; code and signal pointers work the
// same way.
void QVX_MainWindow::vRelayPush(int lTool, char cCode, void (QVX_MainWindow::*pfnOwn)(int),
                                void (QVX_MainWindow::*pfnA)(int), void (QVX_MainWindow::*pfnD)(int))
{
    vRelay(lTool, cCode, [&](int lType, int32_t lId) {
        auto pfn = cCode != 'P' ? pfnOwn : (lType == 0 ? pfnA : pfnD);
        if (pfn)
            (this->*pfn)(lId);
    });
}

// Wires the five tool bars other than the analog one from tables: one row per button with its tool
// type, relay code and signals. As with vConnectAnalogToolBar, the actions must exist beforehand
// and a second call would double the commands.
void QVX_MainWindow::vConnectOtherToolBars()
{
    using W = QVX_MainWindow;
    using SB = void (W::*)(int, bool);
    using SV = void (W::*)(int);
    // One checkable button. The fields are in the order of vRelayBool's parameters, so a row can
    // be passed on as it stands.
    struct Toggle
    {
        QAction *poAction;
        // Display type of the tool bar, 0 to 5. vRelay uses it to choose the id and the sync
        // class, and with 'S' and 'P' to filter the group.
        int lTool;
        // Reach of the command as vRelay reads it: 'P' analog and digital members, 'S' members of
        // the same type, 'F' the tool bar's own display.
        char cCode;
        // Signal for codes 'S' and 'F'; the rows with 'P' leave it null.
        SB pfnOwn;
        // Signals for analog and digital receivers, filled in on the rows with code 'P'.
        SB pfnA;
        SB pfnD;
    };
    // The digital rows that analog displays understand as well use 'P', the shade button uses 'S'.
    // FFT, histogram and XY rows use 'S'. The spread rows use 'F', so a spread button acts on its
    // own display even with the sync command on.
    const Toggle aoToggles[] = {
        {poActDDispGrid, 1, 'P', nullptr, &W::sigADispGridButton, &W::sigDDispGridButton},
        {poActDDispTrigLine, 1, 'P', nullptr, &W::sigADispTrigLineButton, &W::sigDDispTrigLineButton},
        {poActDDispHideCursor, 1, 'P', nullptr, &W::sigADispHideCursorButton, &W::sigDDispHideCursorButton},
        {poActDDispTimestamp, 1, 'P', nullptr, &W::sigADispTimestampButton, &W::sigDDispTimestampButton},
        {poActDDispIgnoreTimestamps, 1, 'P', nullptr, &W::sigADispIgnoreTimestampsButton,
         &W::sigDDispIgnoreTimestampsButton},
        {poActDDispSegmentBorders, 1, 'P', nullptr, &W::sigADispSegmentBordersButton, &W::sigDDispSegmentBordersButton},
        {poActDDispZoomBookmarks, 1, 'P', nullptr, &W::sigADispZoomBookmarksButton, &W::sigDDispZoomBookmarksButton},
        {poActDDispComments, 1, 'P', nullptr, &W::sigADispCommentsButton, &W::sigDDispCommentsButton},
        {poActDDispHistoryMode, 1, 'P', nullptr, &W::sigADispHistoryModeButton, &W::sigDDispHistoryModeButton},
        {poActDDispDrawHighLevelShade, 1, 'S', &W::sigDDispDrawHighLevelShade, nullptr, nullptr},
        {poActFFTDispGrid, 2, 'S', &W::sigFFTDispGridButton, nullptr, nullptr},
        {poActFFTDispHideCursor, 2, 'S', &W::sigFFTDispHideCursorButton, nullptr, nullptr},
        {poActFFTDispZoomBookmarks, 2, 'S', &W::sigFFTDispZoomBookmarksButton, nullptr, nullptr},
        {poActFFTDispHistoryMode, 2, 'S', &W::sigFFTDispHistoryModeButton, nullptr, nullptr},
        {poActFFTDispZoomScale, 2, 'S', &W::sigFFTDispZoomScaleButton, nullptr, nullptr},
        {poActFFTDispHideYScale, 2, 'S', &W::sigFFTDispHideYScaleButton, nullptr, nullptr},
        {poActFFTDispPopupChannelNames, 2, 'S', &W::sigFFTDispPopupChannelNamesButton, nullptr, nullptr},
        {poActHistDispGrid, 3, 'S', &W::sigHistDispGridButton, nullptr, nullptr},
        {poActHistDispHideCursor, 3, 'S', &W::sigHistDispHideCursorButton, nullptr, nullptr},
        {poActHistDispZoomBookmarks, 3, 'S', &W::sigHistDispZoomBookmarksButton, nullptr, nullptr},
        {poActHistDispHistoryMode, 3, 'S', &W::sigHistDispHistoryModeButton, nullptr, nullptr},
        {poActHistDispZoomScale, 3, 'S', &W::sigHistDispZoomScaleButton, nullptr, nullptr},
        {poActHistDispHideYScale, 3, 'S', &W::sigHistDispHideYScaleButton, nullptr, nullptr},
        {poActHistDispPopupChannelNames, 3, 'S', &W::sigHistDispPopupChannelNamesButton, nullptr, nullptr},
        {poActHistDispTabMode, 3, 'S', &W::sigHistDispTabModeButton, nullptr, nullptr},
        {poActSpreadDispGrid, 4, 'F', &W::sigSpreadDispGridButton, nullptr, nullptr},
        {poActSpreadDispTrigLine, 4, 'F', &W::sigSpreadDispTrigLineButton, nullptr, nullptr},
        {poActSpreadDispHideCursor, 4, 'F', &W::sigSpreadDispHideCursorButton, nullptr, nullptr},
        {poActSpreadDispTrigLvl, 4, 'F', &W::sigSpreadDispTrigLvlButton, nullptr, nullptr},
        {poActSpreadDispTimestamp, 4, 'F', &W::sigSpreadDispTimestampButton, nullptr, nullptr},
        {poActSpreadDispIgnoreTimestamps, 4, 'F', &W::sigSpreadDispIgnoreTimestampsButton, nullptr, nullptr},
        {poActSpreadDispSegmentBorders, 4, 'F', &W::sigSpreadDispSegmentBordersButton, nullptr, nullptr},
        {poActSpreadDispZoomBookmarks, 4, 'F', &W::sigSpreadDispZoomBookmarksButton, nullptr, nullptr},
        {poActSpreadDispComments, 4, 'F', &W::sigSpreadDispCommentsButton, nullptr, nullptr},
        {poActSpreadDispHistoryMode, 4, 'F', &W::sigSpreadDispHistoryModeButton, nullptr, nullptr},
        {poActSpreadDispPopupChannelNames, 4, 'F', &W::sigSpreadDispPopupChannelNamesButton, nullptr, nullptr},
        {poActXYDispGrid, 5, 'S', &W::sigXYDispGridButton, nullptr, nullptr},
        {poActXYDispHideCursor, 5, 'S', &W::sigXYDispHideCursorButton, nullptr, nullptr},
        {poActXYDispComments, 5, 'S', &W::sigXYDispCommentsButton, nullptr, nullptr},
        {poActXYDispHistoryMode, 5, 'S', &W::sigXYDispHistoryModeButton, nullptr, nullptr},
        {poActXYDispAvgLongData, 5, 'S', &W::sigXYDispAverageLongData, nullptr, nullptr},
    };
    // The row is captured by value, because the table is a local array and the connection outlives
    // this method.
    for (const Toggle &t : aoToggles) {
        if (t.poAction)
            connect(t.poAction, &QAction::toggled, this,
                    [this, t](bool bState) { vRelayBool(t.lTool, t.cCode, t.pfnOwn, t.pfnA, t.pfnD, bState); });
    }
    // The same layout as Toggle, with signals that take just the display id.
    struct Push
    {
        QAction *poAction;
        int lTool;
        char cCode;
        SV pfnOwn;
        SV pfnA;
        SV pfnD;
    };
    // Zoom, jump, undo, redo, stop and color buttons are 'F': they change the view of one display.
    // Clearing the history is the exception and is relayed, except on the spread tool bar.
    const Push aoPushes[] = {
        {poActDDispClearHistory, 1, 'P', nullptr, &W::sigADispClearHistoryButton, &W::sigDDispClearHistoryButton},
        {poActDDispZoomCursor, 1, 'F', &W::sigDDispZoomCursorButton, nullptr, nullptr},
        {poActDDispZoomIn2x, 1, 'F', &W::sigDDispZoomIn2xButton, nullptr, nullptr},
        {poActDDispZoomOut2x, 1, 'F', &W::sigDDispZoomOut2xButton, nullptr, nullptr},
        {poActDDispZoomFullArea, 1, 'F', &W::sigDDispZoomFullAreaButton, nullptr, nullptr},
        {poActDDispJumpTrigger, 1, 'F', &W::sigDDispJumpTriggerButton, nullptr, nullptr},
        {poActDDispAlignCh, 1, 'F', &W::sigDDispAlignChButton, nullptr, nullptr},
        {poActDDispStop, 1, 'F', &W::sigDDispStopButton, nullptr, nullptr},
        {poActDDispUndo, 1, 'F', &W::sigDDispUndoButton, nullptr, nullptr},
        {poActDDispRedo, 1, 'F', &W::sigDDispRedoButton, nullptr, nullptr},
        {poActDDispNextColorPal, 1, 'F', &W::sigDDispNextColorPalette, nullptr, nullptr},
        {poActDDispJumpFirstSegment, 1, 'F', &W::sigDDispJumpFirstSegmentButton, nullptr, nullptr},
        {poActDDispJumpPreviousSegment, 1, 'F', &W::sigDDispJumpPreviousSegmentButton, nullptr, nullptr},
        {poActDDispJumpSpecificSegment, 1, 'F', &W::sigDDispJumpSpecificSegmentButton, nullptr, nullptr},
        {poActDDispJumpNextSegment, 1, 'F', &W::sigDDispJumpNextSegmentButton, nullptr, nullptr},
        {poActDDispJumpLastSegment, 1, 'F', &W::sigDDispJumpLastSegmentButton, nullptr, nullptr},
        {poActDDispZoomSegmentBestFitX, 1, 'F', &W::sigDDispZoomSegmentBestFitXButton, nullptr, nullptr},
        {poActDDispJumpSegmentTrigger, 1, 'F', &W::sigDDispJumpSegmentTrigger, nullptr, nullptr},
        {poActFFTDispClearHistory, 2, 'S', &W::sigFFTDispClearHistoryButton, nullptr, nullptr},
        {poActFFTDispZoomCursor, 2, 'F', &W::sigFFTDispZoomCursorButton, nullptr, nullptr},
        {poActFFTDispZoomIn2x, 2, 'F', &W::sigFFTDispZoomIn2xButton, nullptr, nullptr},
        {poActFFTDispZoomOut2x, 2, 'F', &W::sigFFTDispZoomOut2xButton, nullptr, nullptr},
        {poActFFTDispZoomFullArea, 2, 'F', &W::sigFFTDispZoomFullAreaButton, nullptr, nullptr},
        {poActFFTDispZoomBestFit, 2, 'F', &W::sigFFTDispZoomBestFitButton, nullptr, nullptr},
        {poActFFTDispZoomBestFitX, 2, 'F', &W::sigFFTDispZoomBestFitXButton, nullptr, nullptr},
        {poActFFTDispZoomBestFitY, 2, 'F', &W::sigFFTDispZoomBestFitYButton, nullptr, nullptr},
        {poActFFTDispZoomInXAxe, 2, 'F', &W::sigFFTDispZoomInXAxeButton, nullptr, nullptr},
        {poActFFTDispZoomOutXAxe, 2, 'F', &W::sigFFTDispZoomOutXAxeButton, nullptr, nullptr},
        {poActFFTDispZoomInYAxe, 2, 'F', &W::sigFFTDispZoomInYAxeButton, nullptr, nullptr},
        {poActFFTDispZoomOutYAxe, 2, 'F', &W::sigFFTDispZoomOutYAxeButton, nullptr, nullptr},
        {poActFFTDispStop, 2, 'F', &W::sigFFTDispStopButton, nullptr, nullptr},
        {poActFFTDispUndo, 2, 'F', &W::sigFFTDispUndoButton, nullptr, nullptr},
        {poActFFTDispRedo, 2, 'F', &W::sigFFTDispRedoButton, nullptr, nullptr},
        {poActFFTDispNextColorPal, 2, 'F', &W::sigFFTDispNextColorPalette, nullptr, nullptr},
        {poActHistDispClearHistory, 3, 'S', &W::sigHistDispClearHistoryButton, nullptr, nullptr},
        {poActHistDispZoomCursor, 3, 'F', &W::sigHistDispZoomCursorButton, nullptr, nullptr},
        {poActHistDispZoomIn2x, 3, 'F', &W::sigHistDispZoomIn2xButton, nullptr, nullptr},
        {poActHistDispZoomOut2x, 3, 'F', &W::sigHistDispZoomOut2xButton, nullptr, nullptr},
        {poActHistDispZoomFullArea, 3, 'F', &W::sigHistDispZoomFullAreaButton, nullptr, nullptr},
        {poActHistDispZoomBestFit, 3, 'F', &W::sigHistDispZoomBestFitButton, nullptr, nullptr},
        {poActHistDispZoomBestFitX, 3, 'F', &W::sigHistDispZoomBestFitXButton, nullptr, nullptr},
        {poActHistDispZoomBestFitY, 3, 'F', &W::sigHistDispZoomBestFitYButton, nullptr, nullptr},
        {poActHistDispZoomInXAxe, 3, 'F', &W::sigHistDispZoomInXAxeButton, nullptr, nullptr},
        {poActHistDispZoomOutXAxe, 3, 'F', &W::sigHistDispZoomOutXAxeButton, nullptr, nullptr},
        {poActHistDispZoomInYAxe, 3, 'F', &W::sigHistDispZoomInYAxeButton, nullptr, nullptr},
        {poActHistDispZoomOutYAxe, 3, 'F', &W::sigHistDispZoomOutYAxeButton, nullptr, nullptr},
        {poActHistDispStop, 3, 'F', &W::sigHistDispStopButton, nullptr, nullptr},
        {poActHistDispUndo, 3, 'F', &W::sigHistDispUndoButton, nullptr, nullptr},
        {poActHistDispRedo, 3, 'F', &W::sigHistDispRedoButton, nullptr, nullptr},
        {poActHistDispNextColorPal, 3, 'F', &W::sigHistDispNextColorPalette, nullptr, nullptr},
        {poActSpreadDispClearHistory, 4, 'F', &W::sigSpreadDispClearHistoryButton, nullptr, nullptr},
        {poActSpreadDispZoomCursor, 4, 'F', &W::sigSpreadDispZoomCursorButton, nullptr, nullptr},
        {poActSpreadDispZoomFullArea, 4, 'F', &W::sigSpreadDispZoomFullAreaButton, nullptr, nullptr},
        {poActSpreadDispZoomInXAxe, 4, 'F', &W::sigSpreadDispZoomInXAxeButton, nullptr, nullptr},
        {poActSpreadDispZoomOutXAxe, 4, 'F', &W::sigSpreadDispZoomOutXAxeButton, nullptr, nullptr},
        {poActSpreadDispJumpTrigger, 4, 'F', &W::sigSpreadDispJumpTriggerButton, nullptr, nullptr},
        {poActSpreadDispAlignCh, 4, 'F', &W::sigSpreadDispAlignChButton, nullptr, nullptr},
        {poActSpreadDispEqualizeYAxis, 4, 'F', &W::sigSpreadDispEqualizeYAxis, nullptr, nullptr},
        {poActSpreadDispStop, 4, 'F', &W::sigSpreadDispStopButton, nullptr, nullptr},
        {poActSpreadDispUndo, 4, 'F', &W::sigSpreadDispUndoButton, nullptr, nullptr},
        {poActSpreadDispRedo, 4, 'F', &W::sigSpreadDispRedoButton, nullptr, nullptr},
        {poActSpreadDispNextColorPal, 4, 'F', &W::sigSpreadDispNextColorPalette, nullptr, nullptr},
        {poActSpreadDispJumpFirstSegment, 4, 'F', &W::sigSpreadDispJumpFirstSegmentButton, nullptr, nullptr},
        {poActSpreadDispJumpPreviousSegment, 4, 'F', &W::sigSpreadDispJumpPreviousSegmentButton, nullptr, nullptr},
        {poActSpreadDispJumpSpecificSegment, 4, 'F', &W::sigSpreadDispJumpSpecificSegmentButton, nullptr, nullptr},
        {poActSpreadDispJumpNextSegment, 4, 'F', &W::sigSpreadDispJumpNextSegmentButton, nullptr, nullptr},
        {poActSpreadDispJumpLastSegment, 4, 'F', &W::sigSpreadDispJumpLastSegmentButton, nullptr, nullptr},
        {poActSpreadDispZoomSegmentBestFitX, 4, 'F', &W::sigSpreadDispZoomSegmentBestFitXButton, nullptr, nullptr},
        {poActSpreadDispJumpSegmentTrigger, 4, 'F', &W::sigSpreadDispJumpSegmentTrigger, nullptr, nullptr},
        {poActXYDispClearHistory, 5, 'S', &W::sigXYDispClearHistoryButton, nullptr, nullptr},
        {poActXYDispStop, 5, 'F', &W::sigXYDispStopButton, nullptr, nullptr},
        {poActXYDispUndo, 5, 'F', &W::sigXYDispUndoButton, nullptr, nullptr},
        {poActXYDispRedo, 5, 'F', &W::sigXYDispRedoButton, nullptr, nullptr},
        {poActXYDispNextColorPal, 5, 'F', &W::sigXYDispNextColorPalette, nullptr, nullptr},
    };
    // Uses triggered, so a refresh of the tool bar does not set these off. The row is copied into
    // the lambda for the same reason as above.
    for (const Push &p : aoPushes) {
        if (p.poAction)
            connect(p.poAction, &QAction::triggered, this,
                    [this, p] { vRelayPush(p.lTool, p.cCode, p.pfnOwn, p.pfnA, p.pfnD); });
    }
    // Draw modes: an unchecked mode sends nothing.
    struct Mode
    {
        QAction *poAction;
        int lTool;
        char cCode;
        // Mode number sent as the signal's second argument. It must equal the index of the same
        // action in apoModes of the refresh slot, or the tool bar would show another mode than the
        // one it sent.
        int lMode;
        void (W::*pfnSignal)(int, int);
    };
    // Digital has modes 0 and 2, FFT, histogram and XY have 0 to 2, and spread has 0 to 4. The
    // numbering is the analog one, so mode 2 is line with points on each tool bar.
    const Mode aoModes[] = {
        {poActDDispSampleDrawModeLine, 1, 'S', 0, &W::sigDDispSampleDrawMode},
        {poActDDispSampleDrawModeLinePoints, 1, 'S', 2, &W::sigDDispSampleDrawMode},
        {poActFFTDispSampleDrawModeLine, 2, 'S', 0, &W::sigFFTDispSampleDrawMode},
        {poActFFTDispSampleDrawModePoints, 2, 'S', 1, &W::sigFFTDispSampleDrawMode},
        {poActFFTDispSampleDrawModeLinePoints, 2, 'S', 2, &W::sigFFTDispSampleDrawMode},
        {poActHistDispSampleDrawModeLine, 3, 'S', 0, &W::sigHistDispSampleDrawMode},
        {poActHistDispSampleDrawModePoints, 3, 'S', 1, &W::sigHistDispSampleDrawMode},
        {poActHistDispSampleDrawModeLinePoints, 3, 'S', 2, &W::sigHistDispSampleDrawMode},
        {poActSpreadDispSampleDrawModeLine, 4, 'F', 0, &W::sigSpreadDispSampleDrawMode},
        {poActSpreadDispSampleDrawModePoints, 4, 'F', 1, &W::sigSpreadDispSampleDrawMode},
        {poActSpreadDispSampleDrawModeLinePoints, 4, 'F', 2, &W::sigSpreadDispSampleDrawMode},
        {poActSpreadDispSampleDrawModeStep, 4, 'F', 3, &W::sigSpreadDispSampleDrawMode},
        {poActSpreadDispSampleDrawModeStepPoints, 4, 'F', 4, &W::sigSpreadDispSampleDrawMode},
        {poActXYDispSampleDrawModeLine, 5, 'S', 0, &W::sigXYDispSampleDrawMode},
        {poActXYDispSampleDrawModePoints, 5, 'S', 1, &W::sigXYDispSampleDrawMode},
        {poActXYDispSampleDrawModeLinePoints, 5, 'S', 2, &W::sigXYDispSampleDrawMode},
    };
    // These rows go through vRelay directly, since vRelayBool and vRelayPush have no place for the
    // mode number.
    for (const Mode &m : aoModes) {
        if (!m.poAction)
            continue;
        connect(m.poAction, &QAction::toggled, this, [this, m](bool bState) {
            // The inner lambda can refer to m by reference, because vRelay calls it before
            // returning. The outer one holds its own copy of the row.
            if (bState)
                vRelay(m.lTool, m.cCode, [&](int, int32_t lId) { (this->*m.pfnSignal)(lId, m.lMode); });
        });
    }
    // FFT and histogram have three rectangle actions and use the group's signal; digital and
    // spread have the X rectangle alone and connect to the action itself.
    if (poActGroupFFTDispZoomRect)
        connect(poActGroupFFTDispZoomRect, &QActionGroup::triggered, this, &W::slFFTDispZoomRectButton);
    if (poActGroupHistDispZoomRect)
        connect(poActGroupHistDispZoomRect, &QActionGroup::triggered, this, &W::slHistDispZoomRectButton);
    // toggled also fires when a refresh sets the check mark, so the slot depends on the guard:
    // here in vRelay, and for the spread button in the slot itself.
    if (poActDDispZoomRectX)
        connect(poActDDispZoomRectX, &QAction::toggled, this, &W::slDDispZoomRectXButton);
    if (poActSpreadDispZoomRectX)
        connect(poActSpreadDispZoomRectX, &QAction::toggled, this, &W::slSpreadDispZoomRectXButton);
    // Both arrays start with digital and must keep the same order; the analog actions are
    // connected in vConnectAnalogToolBar.
    QAction *const apoSyncDisp[] = {poActDDispSyncDisp, poActFFTDispSyncDisp, poActHistDispSyncDisp,
                                    poActSpreadDispSyncDisp, poActXYDispSyncDisp};
    void (W::*const apfnSyncDisp[])() = {&W::slDDispSyncDispButton, &W::slFFTDispSyncDispButton,
                                         &W::slHistDispSyncDispButton, &W::slSpreadDispSyncDispButton,
                                         &W::slXYDispSyncDispButton};
    for (int i = 0; i < 5; ++i) {
        // Index 0 is display type 1, because analog is not in the arrays. Index 2, for example, is
        // type 3, histogram.
        const int lType = i + 1;
        if (apoSyncDisp[i])
            connect(apoSyncDisp[i], &QAction::triggered, this, apfnSyncDisp[i]);
        if (QAction *poConnection = poSyncConnectionAction(lType))
            connect(poConnection, &QAction::triggered, this, [this, lType] { vSyncConnectionButton(lType); });
    }
    if (poActDDispJumpToLocation)
        connect(poActDDispJumpToLocation, &QAction::triggered, this, &W::slDDispJumpToLocationButton);
    // The casts give the list one element type. Digital and spread share the slot that the analog
    // jump button uses.
    for (QAction *poJump : {static_cast<QAction *>(poActDDispJumpToPosition),
                            static_cast<QAction *>(poActSpreadDispJumpToPosition)}) {
        if (poJump)
            connect(poJump, &QAction::triggered, this, qOverload<>(&W::slScrollToPosition));
    }
}

namespace {
// Mode of a zoom-rectangle action of a group: 0 when unchecked, else 1 area, 2 X, 3 Y.
int lZoomRectModeOf(const QAction *poTriggered, const QAction *poArea, const QAction *poX, const QAction *poY)
{
    // The state is read after the press, so an action that was just switched off gives 0 whichever
    // of the three it is.
    if (!poTriggered || !poTriggered->isChecked())
        return 0;
    if (poTriggered == poArea)
        return 1;
    if (poTriggered == poX)
        return 2;
    // An action that is none of the three also gives 0, the same as no rectangle.
    return poTriggered == poY ? 3 : 0;
}

// The group is not exclusive: the three modes exclude each other by hand.
void vExcludeZoomRects(int lMode, QAction *poArea, QAction *poX, QAction *poY)
{
    // Mode 1 clears X and Y, mode 2 area and Y, mode 3 X and area; mode 0 leaves all three alone.
    // Callers hold the update guard meanwhile.
    if ((lMode == 1 || lMode == 3) && poX)
        poX->setChecked(false);
    if ((lMode == 2 || lMode == 3) && poArea)
        poArea->setChecked(false);
    if ((lMode == 1 || lMode == 2) && poY)
        poY->setChecked(false);
}
} // namespace

// The FFT form of slADispZoomRectButton: works out the mode, then leaves the siblings and the
// sending to the setter.
void QVX_MainWindow::slFFTDispZoomRectButton(QAction *poZoomRectAction)
{
    if (bUpdatingDisplayToolBar || !poZoomRectAction)
        return;
    setFFTDispZoomRectMode(
        lZoomRectModeOf(poZoomRectAction, poActFFTDispZoomRect, poActFFTDispZoomRectX, poActFFTDispZoomRectY));
}

// Histogram form of the slot above, with its own three actions.
void QVX_MainWindow::slHistDispZoomRectButton(QAction *poZoomRectAction)
{
    if (bUpdatingDisplayToolBar || !poZoomRectAction)
        return;
    setHistDispZoomRectMode(
        lZoomRectModeOf(poZoomRectAction, poActHistDispZoomRect, poActHistDispZoomRectX, poActHistDispZoomRectY));
}

// Sets the mode for the active FFT display, or for the FFT members of its sync group. Also used by
// slDispSyncCmdButton to pass on the present mode.
void QVX_MainWindow::setFFTDispZoomRectMode(int lMode)
{
    bUpdatingDisplayToolBar = true;
    vExcludeZoomRects(lMode, poActFFTDispZoomRect, poActFFTDispZoomRectX, poActFFTDispZoomRectY);
    // Must be reset before vRelay, which returns at once while the flag is set; in the other order
    // no display would get the mode.
    bUpdatingDisplayToolBar = false;
    vRelay(2, 'S', [&](int, int32_t lId) { Q_EMIT sigFFTDispZoomRectButton(lId, lMode); });
}

// The same steps for histograms, with the same need to release the guard before relaying.
void QVX_MainWindow::setHistDispZoomRectMode(int lMode)
{
    bUpdatingDisplayToolBar = true;
    vExcludeZoomRects(lMode, poActHistDispZoomRect, poActHistDispZoomRectX, poActHistDispZoomRectY);
    bUpdatingDisplayToolBar = false;
    vRelay(3, 'S', [&](int, int32_t lId) { Q_EMIT sigHistDispZoomRectButton(lId, lMode); });
}

// Switches the X rectangle of the digital tool bar. It does not use vRelayBool, because the value
// differs by receiver.
void QVX_MainWindow::slDDispZoomRectXButton(bool bState)
{
    // Analog members get the area rectangle, digital ones their X rectangle.
    vRelay(1, 'P', [&](int lType, int32_t lId) {
        // Code 'P' with tool 1 passes types 0 and 1, so the else branch is digital. Switching on
        // sends 1 to analog and 2 to digital displays; switching off sends 0 to both.
        if (lType == 0)
            Q_EMIT sigADispZoomRectButton(lId, bState ? 1 : 0);
        else
            Q_EMIT sigDDispZoomRectButton(lId, bState ? 2 : 0);
    });
}

// Sends mode 2 or 0 to the active spread display alone, in line with the 'F' rows of that tool
// bar.
void QVX_MainWindow::slSpreadDispZoomRectXButton(bool bState)
{
    // This slot emits without vRelay and therefore has to test the guard itself; otherwise the
    // refresh that checks the button would send the mode back.
    if (!bUpdatingDisplayToolBar)
        Q_EMIT sigSpreadDispZoomRectButton(lActiveDisplayId, bState ? 2 : 0);
}

// Switches command syncing. Turning it on also sends the active display's present settings through
// the relay, so that the group starts from a common state; turning it off changes the icon and
// leaves the displays as they are.
void QVX_MainWindow::slDispSyncCmdButton(bool bState)
{
    // Set before the early returns, so that the icon matches the check mark even when nothing is
    // sent.
    poActDispSyncCmd->setIcon(QIcon(bState ? QStringLiteral(":/resources/images/syncon.png")
                                           : QStringLiteral(":/resources/images/syncoff.png")));
    // toggled arrives after the action has changed, so on the way through the relay isChecked is
    // already true and the settings below go to the group.
    if (!bState || bUpdatingDisplayToolBar || !poActiveDisplay)
        return;
    const QVX_BaseDisplayControl *C = poActiveDisplay->poControl;
    if (!C)
        return;
    using W = QVX_MainWindow;
    // The settings a group follows; bookmarks, comments, trigger levels,
    // popup names and draw modes stay per display.
    switch (poActiveDisplay->getDisplayType()) {
    // Reuses the button slots, so each setting reaches the same displays as a press would: grid
    // goes to analog and digital members, Y spread to analog ones.
    case 0:
        slADispGridButton(C->bShowGrid);
        slADispTrigLineButton(C->bShowTrigLine);
        // Inverted, as the command means "hide"; the other display types below do the same.
        slADispHideCursorButton(!C->bCursorMode);
        slADispTimestampButton(C->bShowTimestamps);
        slADispSegmentBordersButton(C->bShowSegmentBorders);
        slADispSpreadYButton(C->bSpreadAxisY);
        slADispIgnoreTimestampsButton(C->bIgnoreTimestamps);
        slADispHistoryModeButton(C->bHistoryMode);
        slADispZoomScaleButton(C->bZoomScaleMode);
        slADispHideYScaleButton(C->bYScaleHidden);
        slADispTrigPosInterpolationButton(C->bTrigPosInterpolation);
        // Mode 0 is sent as well, which switches off a rectangle that another member still has on.
        setADispZoomRectMode(C->lZoomRectMode);
        break;
    case 1:
        // Calls the relay with the same codes and signals as the digital rows in
        // vConnectOtherToolBars. The own signal is null, since code 'P' does not read it.
        vRelayBool(1, 'P', nullptr, &W::sigADispGridButton, &W::sigDDispGridButton, C->bShowGrid);
        vRelayBool(1, 'P', nullptr, &W::sigADispTrigLineButton, &W::sigDDispTrigLineButton, C->bShowTrigLine);
        vRelayBool(1, 'P', nullptr, &W::sigADispHideCursorButton, &W::sigDDispHideCursorButton, !C->bCursorMode);
        vRelayBool(1, 'P', nullptr, &W::sigADispTimestampButton, &W::sigDDispTimestampButton, C->bShowTimestamps);
        vRelayBool(1, 'P', nullptr, &W::sigADispSegmentBordersButton, &W::sigDDispSegmentBordersButton,
                   C->bShowSegmentBorders);
        vRelayBool(1, 'P', nullptr, &W::sigADispIgnoreTimestampsButton, &W::sigDDispIgnoreTimestampsButton,
                   C->bIgnoreTimestamps);
        vRelayBool(1, 'P', nullptr, &W::sigADispHistoryModeButton, &W::sigDDispHistoryModeButton, C->bHistoryMode);
        // Any nonzero mode counts as on, because the digital tool bar has just the X rectangle.
        slDDispZoomRectXButton(C->lZoomRectMode != 0);
        break;
    case 2:
        // FFT settings use 'S' and so reach the FFT members of the group.
        vRelayBool(2, 'S', &W::sigFFTDispGridButton, nullptr, nullptr, C->bShowGrid);
        vRelayBool(2, 'S', &W::sigFFTDispHideCursorButton, nullptr, nullptr, !C->bCursorMode);
        vRelayBool(2, 'S', &W::sigFFTDispHistoryModeButton, nullptr, nullptr, C->bHistoryMode);
        vRelayBool(2, 'S', &W::sigFFTDispZoomScaleButton, nullptr, nullptr, C->bZoomScaleMode);
        setFFTDispZoomRectMode(C->lZoomRectMode);
        break;
    case 3:
        vRelayBool(3, 'S', &W::sigHistDispGridButton, nullptr, nullptr, C->bShowGrid);
        vRelayBool(3, 'S', &W::sigHistDispHideCursorButton, nullptr, nullptr, !C->bCursorMode);
        vRelayBool(3, 'S', &W::sigHistDispHistoryModeButton, nullptr, nullptr, C->bHistoryMode);
        vRelayBool(3, 'S', &W::sigHistDispZoomScaleButton, nullptr, nullptr, C->bZoomScaleMode);
        setHistDispZoomRectMode(C->lZoomRectMode);
        break;
    case 4:
        // With code 'F' these go to the active spread display itself and not to other members, as
        // for presses on its tool bar.
        vRelayBool(4, 'F', &W::sigSpreadDispGridButton, nullptr, nullptr, C->bShowGrid);
        vRelayBool(4, 'F', &W::sigSpreadDispTrigLineButton, nullptr, nullptr, C->bShowTrigLine);
        vRelayBool(4, 'F', &W::sigSpreadDispHideCursorButton, nullptr, nullptr, !C->bCursorMode);
        vRelayBool(4, 'F', &W::sigSpreadDispTimestampButton, nullptr, nullptr, C->bShowTimestamps);
        vRelayBool(4, 'F', &W::sigSpreadDispSegmentBordersButton, nullptr, nullptr, C->bShowSegmentBorders);
        vRelayBool(4, 'F', &W::sigSpreadDispIgnoreTimestampsButton, nullptr, nullptr, C->bIgnoreTimestamps);
        vRelayBool(4, 'F', &W::sigSpreadDispHistoryModeButton, nullptr, nullptr, C->bHistoryMode);
        // Reduces the mode to on or off, as in the digital case.
        slSpreadDispZoomRectXButton(C->lZoomRectMode != 0);
        break;
    case 5: {
        vRelayBool(5, 'S', &W::sigXYDispGridButton, nullptr, nullptr, C->bShowGrid);
        vRelayBool(5, 'S', &W::sigXYDispHideCursorButton, nullptr, nullptr, !C->bCursorMode);
        vRelayBool(5, 'S', &W::sigXYDispHistoryModeButton, nullptr, nullptr, C->bHistoryMode);
        // The averaging flag is a member of the XY control, so the typed control is needed; case 5
        // guarantees the type for the cast.
        const auto *X = static_cast<QVX_XYDisplay *>(poActiveDisplay.data())->poGetControl();
        vRelayBool(5, 'S', &W::sigXYDispAverageLongData, nullptr, nullptr, X->bAverageLongData);
        break;
    }
    default:
        break;
    }
}

// Returns the display a tool bar works on, or null when the type is out of range or no such
// display is found. Callers must test the result.
QVX_BaseDisplay *QVX_MainWindow::poToolBarDisplay(int lType) const
{
    // Tested before the cast below, which would turn a negative type into a large unsigned number.
    if (lType < 0 || lType > 5)
        return nullptr;
    // The digital tool bar has an id of its own, the same choice that vRelay makes; the other
    // types use lActiveDisplayId.
    return poDisplayControl->findDisplay(static_cast<uint32_t>(lType),
                                         lType == 1 ? lActiveDigitalDisplayId : lActiveDisplayId);
}

// Maps a display type to its connection button. The result can be null for a bad type and for an
// action that was not created, so callers test it once for both cases.
QAction *QVX_MainWindow::poSyncConnectionAction(int lType) const
{
    QAction *const apoActions[] = {poActADispSyncConnection,    poActDDispSyncConnection,
                                   poActFFTDispSyncConnection,  poActHistDispSyncConnection,
                                   poActSpreadDispSyncConnection, poActXYDispSyncConnection};
    return lType >= 0 && lType < 6 ? apoActions[lType] : nullptr;
}

// Opens the sync dialog for the tool bar's display and then brings the two sync buttons in line
// with the group membership it left behind.
void QVX_MainWindow::vSyncDisplaysButton(int lType)
{
    QVX_BaseDisplay *poDisplay = poToolBarDisplay(lType);
    if (!poDisplay)
        return;
    {
        // The dialog lives in its own block, so it is destroyed before the group is read below.
        // Settings are reported as changed when it was accepted.
        QVX_DlgSyncDisplays oDialog(poDisplay, this);
        if (oDialog.exec() == QDialog::Accepted)
            slAppSettingsChanged();
    }
    // Read after the dialog, since membership may have changed in it. The update runs after a
    // cancel too, where it sets the same visibility again.
    const bool bInGroup = poDisplay->lSyncGroup >= 0;
    if (QAction *poConnection = poSyncConnectionAction(lType))
        poConnection->setVisible(bInGroup);
    if (poActDispSyncCmd)
        poActDispSyncCmd->setVisible(bInGroup);
}

// Flips the connection of the tool bar's display between on and off. The new state is worked out
// once, so the icon and the display get the same value.
void QVX_MainWindow::vSyncConnectionButton(int lType)
{
    QVX_BaseDisplay *poDisplay = poToolBarDisplay(lType);
    if (!poDisplay)
        return;
    // Example: a connected display gives false here, so the button gets the disconnected icon and
    // the display is told false.
    const bool bConnect = !poDisplay->bSyncEnabled;
    if (QAction *poConnection = poSyncConnectionAction(lType))
        poConnection->setIcon(QIcon(bConnect ? sIconSyncConnected : sIconSyncDisconnected));
    // Called last, after the button already shows the new state.
    poDisplay->setSyncEnabled(bConnect);
}

// The analog button has a named slot for vConnectAnalogToolBar; the other types reach
// vSyncConnectionButton through lambdas.
void QVX_MainWindow::slADispSyncConnectionButton()
{
    vSyncConnectionButton(0);
}

// Syncs all displays, then shows the sync buttons on all six tool bars without asking each
// display, because a tool bar that is not active now gets its own refresh later.
void QVX_MainWindow::slSyncAllDisplays()
{
    QVX_SyncDispControl::poGetInstance()->syncAllDisplays(true, true, true);
    for (int lType = 0; lType < 6; ++lType) {
        if (QAction *poConnection = poSyncConnectionAction(lType))
            poConnection->setVisible(true);
    }
    if (poActDispSyncCmd)
        poActDispSyncCmd->setVisible(true);
    // A shown tool bar lays out its newly visible buttons again.
    for (QVX_ToolBar *poBar : {poToolBarADisp, poToolBarDDisp, poToolBarFFTDisp, poToolBarHistDisp,
                               poToolBarSpreadDisp, poToolBarXYDisp}) {
        // Tool bars that are hidden stay hidden; hiding and showing is done for the rest.
        if (poBar && !poBar->isHidden()) {
            poBar->hide();
            poBar->show();
        }
    }
}

// Shows the jump panel when it is hidden and hides it when it is shown. Nothing happens without a
// digital display or without the panel.
void QVX_MainWindow::slDDispJumpToLocationButton()
{
    QVX_BaseDisplay *poDisplay = poToolBarDisplay(1);
    if (!poDisplay || !poDockDigJumpToLocation)
        return;
    QVX_DockWidget *poDock = poDockDigJumpToLocation;
    // Taken before anything changes, as the steps below depend on the direction of the switch.
    const bool bShow = poDock->isHidden();
    // The floating panel opens over the display it works on, not where the
    // window system puts a new window (the screen's corner, over the menu
    // and the tool bars); within the screen that display is on. Placed
    // before it shows, and once more when its frame came with it.
    const auto vPlace = [poDock, poDisplay] {
        // The display's rectangle in global coordinates, since a floating panel and the screens
        // are measured in them.
        const QRect oDisplay(poDisplay->mapToGlobal(QPoint(0, 0)), poDisplay->size());
        // The frame size includes the title bar and borders, so the whole window is centered and
        // kept on the screen, not just its contents.
        QRect oPanel(QPoint(0, 0), poDock->frameGeometry().size());
        oPanel.moveCenter(oDisplay.center());
        // screenAt returns null when the center lies on no screen; the panel is then centered
        // without being limited. availableGeometry leaves out areas such as the task bar.
        if (const QScreen *poScreen = QGuiApplication::screenAt(oDisplay.center())) {
            const QRect oRoom = poScreen->availableGeometry();
            // QRect::right() is left plus width minus 1, hence the +1. With a room from 0 to 1919
            // and a panel 300 wide, a left edge of 1700 becomes 1620. For a panel wider than the
            // room, max is applied last and keeps its left edge at the room's left.
            oPanel.moveLeft(std::max(oRoom.left(), std::min(oPanel.left(), oRoom.right() + 1 - oPanel.width())));
            oPanel.moveTop(std::max(oRoom.top(), std::min(oPanel.top(), oRoom.bottom() + 1 - oPanel.height())));
        }
        // move() takes the frame's corner for a window, which matches frameGeometry. The test
        // spares a needless second move when the frame did not change the size.
        if (oPanel.topLeft() != poDock->frameGeometry().topLeft())
            poDock->move(oPanel.topLeft());
    };
    // A docked panel is positioned by its dock area, and a panel being hidden needs no place.
    const bool bPlace = bShow && poDock->isFloating();
    if (bPlace) {
        // Gives the still hidden panel the size of its contents first, since the centering is
        // worked out from its size.
        poDock->adjustSize();
        vPlace();
    }
    poDock->setVisible(bShow);
    // Once shown, the window may have gained a frame, which makes it larger than at the first
    // placing; the second pass centers the full size.
    if (bPlace)
        vPlace();
    poDock->raise();
}
