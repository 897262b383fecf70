// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_basedisplay.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDataStream>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QBoxLayout>

#include "displays/qvx_basedisplaychannels.h"
#include "displays/qvx_basedisplaychanneltools.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/setupfile/qvx_displaysetup.h"
#include "automation/qvx_documentation.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

namespace {
// Common ground of the display windows: a widget that owns its data request, scroll bars and
// channel tool strip and connects a control, a screen, a channel panel and a worker thread. Those
// parts are attached after construction, so the slots test for null before they forward. Commands
// and scroll-bar moves go in to the control or the screen; new areas and cursor positions come
// back through slSendDisplaySettings and slSendCursorPosition, which also pass them to the sync
// group. The worker has to be ended before anything its pass reads is destroyed.
constexpr uint kModuleDisplays = 0x22000001;
// How long a pass waits for its channels before its bar shows it waiting.
constexpr int kBusyBarDelayMs = 300;
}

// Sets only the help page. It creates no request, scroll bars or tool strip, so methods that use
// these without a test need a display built by the other constructor.
QVX_BaseDisplay::QVX_BaseDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags)
{
    sHelpDocument = QStringLiteral("analogdisplay.html");
}

QVX_BaseDisplay::QVX_BaseDisplay(int lDisplayNumber, const QString &sTypeName, QVX_Settings *poSet,
                                 QVX_CalculationData *poCalc, QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags), lDisplayId(lDisplayNumber), poSettings(poSet), poCalcData(poCalc)
{
    sHelpDocument = QStringLiteral("analogdisplay.html");
    // For the type name "Analog Display" and number 2 the title is "Analog Display(2)" and the
    // report name "AnalogDisplay#2". A later rename changes the title only; the report name stays,
    // so templates can go on using it.
    sTitle = sTypeName + QLatin1Char('(') + QString::number(lDisplayNumber) + QLatin1Char(')');
    sReportName = QString(sTypeName).remove(QLatin1Char(' ')) + QLatin1Char('#') + QString::number(lDisplayNumber);
    setWindowTitle(sTitle);
    // An accepted close deletes the object, so a display has to be created with new, and pointers
    // to it end with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);

    poDataRequest = new QVX_DataRequestSettings();
    // The destructor deletes through this second pointer, so pointing poDataRequest at another
    // request does not change what is freed.
    poOwnedRequest = poDataRequest;
    poDataRequest->setObjectName(sTitle);

    poScrollBarY = new QScrollBar(Qt::Vertical, this);
    // Without tracking, valueChanged comes when the slider is released and not at every step of a
    // drag, so a drag does not ask for a new area at each pixel.
    poScrollBarY->setTracking(false);
    poScrollBarY->setFixedWidth(14);
    poScrollBarY->hide();
    // This also makes the first connection of valueChanged to the slot; the disconnect inside
    // finds nothing to remove yet.
    resetScrollBarY();
    poScrollBarX = new QScrollBar(Qt::Horizontal, this);
    poScrollBarX->setTracking(false);
    poScrollBarX->setFixedHeight(13);
    poScrollBarX->hide();
    resetScrollBarX();
    poScrollCorner = new QWidget(this);
    // As wide as the vertical bar and as high as the horizontal one, so it fills the square where
    // the two meet.
    poScrollCorner->setFixedSize(14, 13);
    poScrollCorner->hide();

    poChannelTools = new QVX_BaseDisplayChannelTools(this);
    poChannelTools->setFixedHeight(10);
    poChannelTools->hide();
}

QVX_BaseDisplay::~QVX_BaseDisplay()
{
    // Sent while the request still exists, so directly connected receivers can let go of it before
    // it is deleted.
    Q_EMIT sigRequestEnding();
    delete poOwnedRequest;
    poOwnedRequest = nullptr;
    poDataRequest = nullptr;
}

// A pass reads the channels, the request and the display's parts until it
// ends, so the worker is waited for without a limit: nothing a pass may
// still read goes before it. Every wait of a pass looks at the abort and
// the exit (a blocking question to the GUI thread too), so the wait ends;
// a long one is logged once.
void QVX_BaseDisplay::vStopWorker()
{
    constexpr unsigned long kLogAfterMs = 2000;
    if (poControl)
        poControl->abortUpdate(false);
    if (!poThread || !poThread->isRunning())
        return;
    // The pass itself clears m_bAbort between its steps; the abort request
    // and the exit stay until the thread is out of its pass.
    poThread->m_bAbort = true;
    poThread->vRequestAbort();
    poThread->requestInterruption();
    poThread->stopWork();
    poThread->quitThread();
    // Every stop request is made before this wait, because the calling thread is blocked from here
    // on and could not make one later. The time limit serves only the log line; the second wait
    // has none.
    if (!poThread->wait(kLogAfterMs)) {
        qWarning("%s: the display thread has not ended after %lu ms; waiting for it to end", qPrintable(sTitle),
                 kLogAfterMs);
        poThread->wait();
    }
}

void QVX_BaseDisplay::vEndWorker()
{
    // The thread must be out of its pass before the delete: destroying a QThread that still runs
    // ends the program.
    vStopWorker();
    // The thread object stayed until here: a data hand-over it queued
    // before it ended may still arrive and names it.
    delete poThread;
    poThread = nullptr;
    // The control has its own copy of the pointer, which would dangle after the delete.
    if (poControl)
        poControl->poThread = nullptr;
}

QPixmap QVX_BaseDisplay::printContentScaled(int, int, const QSize &, uint) { return QPixmap(); }

QPixmap QVX_BaseDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

// Sent along with the display number in many signals below, so that receivers can tell which kind
// of display is speaking.
int QVX_BaseDisplay::getDisplayType() const { return 0; }
QString QVX_BaseDisplay::getDisplayIcon() const { return QString(); }
bool QVX_BaseDisplay::acceptsChannel(QVX_Channel *) { return false; }

namespace {

bool bOffers(const QMimeData *poMime, const QString &sFormat)
{
    // An empty format switches the offer off altogether: it is tested first, so a mixed-channel
    // drag is refused as well.
    return poMime && !sFormat.isEmpty() &&
           (poMime->hasFormat(sFormat) || poMime->hasFormat(QStringLiteral("mixedchannel")));
}

}  // namespace

bool QVX_BaseDisplay::acceptsAnalogMime(const QMimeData *poMime) { return bOffers(poMime, sOwnDragFormat); }
bool QVX_BaseDisplay::acceptsDigitalMime(const QMimeData *poMime) { return bOffers(poMime, sConvertDragFormat); }
QString QVX_BaseDisplay::getConvertActionText() { return QString(); }
bool QVX_BaseDisplay::canShowChannel(QVX_Channel *) { return false; }

void QVX_BaseDisplay::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

// --- public operations ---

void QVX_BaseDisplay::setDataInterface(void *poEngine)
{
    // Without a worker the handle is dropped, not kept for later. vTakeWorker fetches the engine
    // from the settings when a worker arrives.
    if (poThread)
        poThread->vSetEngine(static_cast<QVXE_HANDLE>(poEngine));
}

void QVX_BaseDisplay::applyDisplaySettings(QVX_DisplaySettings oArea)
{
    // The control gets the address of this call's own copy, which ends with the call.
    if (poControl)
        poControl->applyDisplaySettings(&oArea, true);
}

QVX_DisplaySettings *QVX_BaseDisplay::getCurrentDisplaySettings()
{
    return poControl ? poControl->getCurrentZoomEntry() : nullptr;
}

void QVX_BaseDisplay::storeColorPaletteIndex()
{
    if (poScreen)
        lStoredPaletteIndex = poScreen->lGetColorPaletteIndex();
}

void QVX_BaseDisplay::restoreColorPaletteIndex()
{
    if (poScreen)
        poScreen->selectColorPalette(lStoredPaletteIndex, false);
}

QColor QVX_BaseDisplay::getDisplayColor(int lRole) const
{
    if (!poScreen)
        return QColor();
    // Roles 0 to 9 are read from the palette in use now, so a caller has to ask again after a
    // palette change. Another role, like a missing screen, gives an invalid QColor.
    const int p = poScreen->lGetColorPaletteIndex();
    switch (lRole) {
    case 0: return poScreen->getBackgroundColor(p);
    case 1: return poScreen->getGridColor(p);
    case 2: return poScreen->getSmallGridColor(p);
    case 3: return poScreen->getTrigLineColor(p);
    case 4: return poScreen->getCursorColor(CURSOR_A, p);
    case 5: return poScreen->getCursorColor(CURSOR_B, p);
    case 6: return poScreen->getXAxisTextColor(p);
    case 7: return poScreen->getYAxisTextColor(p);
    case 8: return poScreen->getTimestampColor(p);
    case 9: return poScreen->getCommentTextColor(p);
    default: return QColor();
    }
}

void QVX_BaseDisplay::resetScrollBarX()
{
    // Disconnected while the bar changes, or setRange and setValue would run the slot and scroll
    // the view. Taking the connection off before making it again also keeps it single; a second
    // one would handle each move twice.
    disconnect(poScrollBarX, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarXValueChanged);
    poScrollBarX->setRange(0, 0);
    poScrollBarX->setPageStep(1);
    poScrollBarX->setSingleStep(1);
    poScrollBarX->setValue(0);
    connect(poScrollBarX, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarXValueChanged);
}

void QVX_BaseDisplay::resetScrollBarY()
{
    disconnect(poScrollBarY, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarYValueChanged);
    poScrollBarY->setRange(0, 0);
    poScrollBarY->setPageStep(1);
    poScrollBarY->setSingleStep(1);
    poScrollBarY->setValue(0);
    connect(poScrollBarY, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarYValueChanged);
}

void QVX_BaseDisplay::updateTitle(const QString &sNewTitle)
{
    // sTitle keeps the bare name and the suffix goes only into the window title, so repeated calls
    // do not pile up suffixes. Example: "Analog Display(2)" in a group labelled 1 with
    // synchronising off becomes "Analog Display(2) - SyncGroup [1][disconnected]".
    sTitle = sNewTitle;
    QString sWindow = sTitle;
    if (lSyncGroup != -1) {
        sWindow += QStringLiteral(" - SyncGroup [") + sSyncGroupLabel() + QLatin1Char(']');
        if (!bSyncEnabled)
            sWindow += QStringLiteral("[disconnected]");
    }
    setWindowTitle(sWindow);
    Q_EMIT sigNewDisplayTitle(sWindow, getDisplayType(), lDisplayId);
}

void QVX_BaseDisplay::setSyncGroup(int lGroup)
{
    lSyncGroup = lGroup;
    // Group 0 is a real group; only negative numbers mean none. Joining a group while
    // synchronising is switched off leaves the control unsynchronised.
    if (poControl)
        poControl->bSynchronised = bSyncEnabled && lGroup >= 0;
    // The name is unchanged, but the suffix has to follow the new group.
    updateTitle(sTitle);
}

void QVX_BaseDisplay::clearSyncGroup()
{
    lSyncGroup = -1;
    // Switched on again, so that the next group this display joins starts out connected.
    bSyncEnabled = true;
    if (poControl)
        poControl->bSynchronised = false;
    updateTitle(sTitle);
}

void QVX_BaseDisplay::setSyncEnabled(bool bOn)
{
    bSyncEnabled = bOn;
    if (poControl)
        poControl->bSynchronised = bOn;
    updateTitle(sTitle);
    // Sent last, when the flag, the control and the title already show the new state to a receiver
    // that reads them.
    if (bOn)
        Q_EMIT sigSyncToGroup(this);
}

void QVX_BaseDisplay::emitCursorColors()
{
    if (!poScreen)
        return;
    const int p = poScreen->lGetColorPaletteIndex();
    Q_EMIT sigCursorColorChanged(CURSOR_A, poScreen->getCursorColor(CURSOR_A, p), getDisplayType(), lDisplayId);
    Q_EMIT sigCursorColorChanged(CURSOR_B, poScreen->getCursorColor(CURSOR_B, p), getDisplayType(), lDisplayId);
}

void QVX_BaseDisplay::restoreLockedCursors(const QVX_DisplaySetup &oSetup)
{
    if (!poChannels)
        return;
    const int alIds[2] = {oSetup.lLockedCursorAChId, oSetup.lLockedCursorBChId};
    // An id of -1 marks a cursor that was not locked. The array index doubles as the cursor
    // number, so the order A, B in the array has to match DISPLAY_CURSOR.
    for (int i = 0; i < 2; ++i)
        if (alIds[i] != -1)
            poChannels->setChannelCursorLock(static_cast<DISPLAY_CURSOR>(i), alIds[i], true);
}

bool QVX_BaseDisplay::bLoopRunning() const
{
    return poControl && poControl->bLoopRunning();
}

// --- tool-bar command slots: each acts only on its own display number ---

#define QVX_FOR_ME(id) if ((id) != lDisplayId || !poControl || !poScreen) return

// QVX_FOR_ME returns from the slot when the number belongs to another display or when the control
// or the screen is missing. The statement after it can therefore use both pointers untested, and
// one signal can be connected to all displays.
void QVX_BaseDisplay::slShowGrid(int id, bool b) { QVX_FOR_ME(id); poControl->setShowGrid(b); }
void QVX_BaseDisplay::slShowTrigLine(int id, bool b) { QVX_FOR_ME(id); poControl->setShowTrigLine(b); }
void QVX_BaseDisplay::slHideCursor(int id, bool b) { QVX_FOR_ME(id); poControl->hideCursor(b); }
void QVX_BaseDisplay::slShowTrigLevels(int id, bool b) { QVX_FOR_ME(id); poControl->setShowTrigLevels(b); }
void QVX_BaseDisplay::slShowTimestamp(int id, bool b) { QVX_FOR_ME(id); poControl->setShowTimestamp(b); }
void QVX_BaseDisplay::slSetIgnoreTimestamps(int id, bool b) { QVX_FOR_ME(id); poControl->setIgnoreTimestamps(b); }
void QVX_BaseDisplay::slSetTrigPosInterpolation(int id, bool b) { QVX_FOR_ME(id); poControl->setTrigPosInterpolation(b); }
void QVX_BaseDisplay::slShowSegmentBorders(int id, bool b) { QVX_FOR_ME(id); poControl->setShowSegmentBorders(b); }
void QVX_BaseDisplay::slShowZoomBookmarks(int id, bool b) { QVX_FOR_ME(id); poControl->setShowZoomBookmarks(b); }
void QVX_BaseDisplay::slShowComments(int id, bool b) { QVX_FOR_ME(id); poControl->setShowComments(b); }
void QVX_BaseDisplay::slSpreadAxisY(int id, bool b) { QVX_FOR_ME(id); poControl->setSpreadAxisY(b); }
void QVX_BaseDisplay::slSetHistoryMode(int id, bool b) { QVX_FOR_ME(id); poControl->setHistoryMode(b); }
void QVX_BaseDisplay::slSetCursorMode(int id, bool b) { QVX_FOR_ME(id); poControl->setCursorMode(b); }
void QVX_BaseDisplay::slSetYScaleHidden(int id, bool b) { QVX_FOR_ME(id); poControl->setYScaleHidden(b); }
void QVX_BaseDisplay::slSetPopupChannelNames(int id, bool b) { QVX_FOR_ME(id); poControl->setPopupChannelNames(b); }
void QVX_BaseDisplay::slSetZoomRectMode(int id, int m) { QVX_FOR_ME(id); poControl->setZoomRectMode(m); }
void QVX_BaseDisplay::slSetZoomScaleMode(int id, bool b) { QVX_FOR_ME(id); poControl->setZoomScaleMode(b); }
void QVX_BaseDisplay::slSetSamplesAsPoints(int id, bool b) { QVX_FOR_ME(id); poControl->setSamplesAsPoints(b); }
void QVX_BaseDisplay::slSetSampleDrawMode(int id, int m) { QVX_FOR_ME(id); poScreen->setDrawMode(m); }
void QVX_BaseDisplay::slZoomCursor(int id) { QVX_FOR_ME(id); poControl->slZoomCursor(); }
void QVX_BaseDisplay::slZoomInX(int id) { QVX_FOR_ME(id); poControl->slZoomInX(); }
void QVX_BaseDisplay::slZoomOutX(int id) { QVX_FOR_ME(id); poControl->slZoomOutX(); }
void QVX_BaseDisplay::slZoomInY(int id) { QVX_FOR_ME(id); poControl->slZoomInY(); }
void QVX_BaseDisplay::slZoomOutY(int id) { QVX_FOR_ME(id); poControl->slZoomOutY(); }
void QVX_BaseDisplay::slZoomIn2x(int id) { QVX_FOR_ME(id); poControl->slZoomIn2x(); }
void QVX_BaseDisplay::slZoomOut2x(int id) { QVX_FOR_ME(id); poControl->slZoomOut2x(); }
void QVX_BaseDisplay::slZoomFullArea(int id) { QVX_FOR_ME(id); poControl->slZoomFullArea(); }
void QVX_BaseDisplay::slZoomBestFit(int id) { QVX_FOR_ME(id); poControl->slZoomBestFit(); }
void QVX_BaseDisplay::slZoomBestFitX(int id) { QVX_FOR_ME(id); poControl->slZoomBestFitX(); }
void QVX_BaseDisplay::slZoomBestFitY(int id) { QVX_FOR_ME(id); poControl->slZoomBestFitY(); }
void QVX_BaseDisplay::slSetToScaleXAxeMode(int id) { QVX_FOR_ME(id); poControl->slSetToScaleXAxeMode(); }
void QVX_BaseDisplay::slSetToScaleYAxeMode(int id) { QVX_FOR_ME(id); poControl->slSetToScaleYAxeMode(); }
void QVX_BaseDisplay::slJumpToTrigger(int id) { QVX_FOR_ME(id); poControl->slJumpToTrigger(); }
// Undo and redo run the same control slots as the commands 176 and 192 of processToolBarCommand.
void QVX_BaseDisplay::slUndoZoom(int id) { QVX_FOR_ME(id); poControl->slZoomRectOut(); }
void QVX_BaseDisplay::slRedoZoom(int id) { QVX_FOR_ME(id); poControl->slZoomRectIn(); }
void QVX_BaseDisplay::slAbort(int id) { QVX_FOR_ME(id); poControl->abortUpdate(false); }
void QVX_BaseDisplay::slSelectNextColorPalette(int id) { QVX_FOR_ME(id); poScreen->nextColorPalette(); }
void QVX_BaseDisplay::slJumpToPositionX(int id) { QVX_FOR_ME(id); poControl->showJumpToSampleDialog(); }
// The overload without a position asks the user for one in a dialog; this one moves the view at
// once.
void QVX_BaseDisplay::slJumpToPositionX(int id, double dPosX) { QVX_FOR_ME(id); poControl->centreViewAtX(dPosX); }
void QVX_BaseDisplay::slJumpToIntervalX(int id, QPair<double, double> oInterval)
{
    QVX_FOR_ME(id);
    poControl->jumpToIntervalX(oInterval.first, oInterval.second);
}
// The redraw flag has to be set before the refresh, which is the step that would make use of it.
void QVX_BaseDisplay::slClearHistory(int id) { QVX_FOR_ME(id); poScreen->setForceRedraw(); poScreen->refresh(); }
void QVX_BaseDisplay::slClearHistory() { slClearHistory(lDisplayId); }
void QVX_BaseDisplay::slSetActiveCursor(int id, DISPLAY_CURSOR e)
{
    QVX_FOR_ME(id);
    poControl->setActiveCursor(e);
    // Read back after setActiveCursor, so that the tool strip takes the colour of the cursor that
    // has just become active.
    if (poChannelTools)
        poChannelTools->setBackgroundColor(poControl->getActiveCursorColor());
}

#undef QVX_FOR_ME

// The scroll slots carry no display number and act on this display whoever calls them, unlike the
// slots above.
void QVX_BaseDisplay::slScrollLeft() { if (poControl) poControl->scrollLeft(); }
void QVX_BaseDisplay::slScrollRight() { if (poControl) poControl->scrollRight(); }
void QVX_BaseDisplay::slScrollUp() { if (poControl) poControl->scrollUp(); }
void QVX_BaseDisplay::slScrollDown() { if (poControl) poControl->scrollDown(); }
void QVX_BaseDisplay::slUpdateScreen() { if (poScreen) poScreen->update(); }
void QVX_BaseDisplay::slUpdateChLabels() { if (poChannels) poChannels->updateLabels(); }

void QVX_BaseDisplay::slMovePreviewArea(QVX_BaseDisplay *poDisplay, double dMin, double dMax)
{
    if (poDisplay != this || !poControl)
        return;
    poControl->showPreviewAreaX(dMin, dMax);
}

// Maps command numbers to the slots above or straight to the control and the screen. Toggles
// negate the flag the control holds at this moment, so the sender needs no state of its own. Calls
// that take a number get lDisplayId and so pass QVX_FOR_ME; an unknown command does nothing.
void QVX_BaseDisplay::processToolBarCommand(int lCommand)
{
    if (!poControl || !poScreen)
        return;
    QVX_BaseDisplayControl *c = poControl;
    switch (lCommand) {
    case 1: slSetCursorMode(lDisplayId, !c->bCursorMode); break;
    case 2: slShowGrid(lDisplayId, !c->bShowGrid); break;
    case 3: slShowTrigLine(lDisplayId, !c->bShowTrigLine); break;
    case 4: slSetSamplesAsPoints(lDisplayId, !c->bSamplesAsPoints); break;
    case 5: slSetHistoryMode(lDisplayId, !c->bHistoryMode); break;
    case 6: slShowTimestamp(lDisplayId, !c->bShowTimestamps); break;
    case 7: slShowSegmentBorders(lDisplayId, !c->bShowSegmentBorders); break;
    case 8: slShowZoomBookmarks(lDisplayId, !c->bShowZoomBookmarks); break;
    case 10: slShowComments(lDisplayId, !c->bShowComments); break;
    // Palette 0 changes to 1 and any other palette goes back to 0.
    case 11: poScreen->selectColorPalette(poScreen->lGetColorPaletteIndex() == 0 ? 1 : 0, true); break;
    case 12: slSetYScaleHidden(lDisplayId, !c->bYScaleHidden); break;
    case 13: slSetPopupChannelNames(lDisplayId, !c->bPopupChannelNames); break;
    case 16: slSetZoomRectMode(lDisplayId, 1); break;
    case 17: slSetZoomRectMode(lDisplayId, 2); break;
    case 18: slSetZoomRectMode(lDisplayId, 3); break;
    case 19: c->slZoomCursor(); break;
    case 32: slSetZoomScaleMode(lDisplayId, !c->bZoomScaleMode); break;
    case 48: c->slZoomFullArea(); break;
    case 64: c->slZoomBestFit(); break;
    case 80: c->slZoomInX(); break;
    case 96: c->slZoomOutX(); break;
    case 112: c->slZoomInY(); break;
    case 128: c->slZoomOutY(); break;
    case 144: c->slZoomIn2x(); break;
    case 160: c->slZoomOut2x(); break;
    case 176: c->slZoomRectOut(); break;
    case 192: c->slZoomRectIn(); break;
    case 208: c->slZoomBestFitX(); break;
    case 224: c->slZoomBestFitY(); break;
    case 240: poScreen->setTemporaryZoom(true); break;
    case 256: c->scrollLeft(); break;
    case 512: c->scrollRight(); break;
    case 768: c->scrollUp(); break;
    case 1024: c->scrollDown(); break;
    case 1280: slJumpToTrigger(lDisplayId); break;
    case 0x200000: slJumpFirstSegment(); break;
    case 0x200001: slJumpPreviousSegment(); break;
    case 0x200002: slJumpSpecificSegment(); break;
    case 0x200003: slJumpNextSegment(); break;
    case 0x200004: slJumpLastSegment(); break;
    case 0x200020: slShowTrigLevels(lDisplayId, !c->bShowTrigLevels); break;
    case 0x200021: slSpreadAxisY(lDisplayId, !c->bSpreadAxisY); break;
    // Four codes in a row give the steps 0 to 3: 0x200029 - 0x200027 = 2. The codes have to stay
    // consecutive and in the order stepCursor expects. Cursor B below works the same way from
    // 0x20002B.
    case 0x200027: case 0x200028: case 0x200029: case 0x20002A:
        poScreen->stepCursor(CURSOR_A, lCommand - 0x200027);
        break;
    case 0x20002B: case 0x20002C: case 0x20002D: case 0x20002E:
        poScreen->stepCursor(CURSOR_B, lCommand - 0x20002B);
        break;
    default: break;
    }
}

// --- progress ---

void QVX_BaseDisplay::slSetProgress(double dProgress)
{
    if (poScreen) {
        // Values from 0 to below 2 mark the screen as processing and values from 99 end it;
        // anything between leaves the mark as it is.
        if (dProgress >= 0 && dProgress < 2)
            poScreen->setProcessing(true);
        else if (dProgress >= 99)
            poScreen->setProcessing(false);
    }
    // The end of a pass is not drawn on the bar; it only had to reach the screen above.
    if (dProgress >= 100)
        return;
    // A value of exactly 0 starts a new pass, so its time is counted afresh. The clock also starts
    // with the first value ever received.
    if (!oProgressTimer.isValid() || dProgress == 0)
        oProgressTimer.start();
    // The bar is touched only once a pass has lasted longer than this, so short passes do not make
    // it flicker; -1 keeps it untouched. With 1000, a value of 37.5 changes nothing after 400 ms,
    // and after 1200 ms shows the text "37.500%" at position 37.
    const int32_t lDelay = poSettings ? poSettings->m_lMinTimeToShowDisplayProgress : 1000;
    if (lDelay == -1 || oProgressTimer.elapsed() <= lDelay)
        return;
    if (poProgressBar) {
        // Only a changed bar is touched: a new value makes the bar repaint.
        const QString sFormat = QString::number(dProgress, 'f', 3) + QLatin1Char('%');
        if (poProgressBar->format() != sFormat)
            poProgressBar->setFormat(sFormat);
        if (poProgressBar->value() != static_cast<int>(dProgress))
            poProgressBar->setValue(static_cast<int>(dProgress));
    }
}

void QVX_BaseDisplay::slSetProgressBarBusy(bool bBusy)
{
    if (!poProgressBar)
        return;
    // Every pass announces its look at the channels, most of them waiting
    // for nothing: the bar turns busy only for a wait that lasts, so that a
    // pass neither repaints it twice nor starts its style's animation.
    const int32_t lTurn = ++m_lBusyBarTurn;
    if (bBusy) {
        // The timer acts only if no later call has raised the counter. Example: a busy call takes
        // turn 5, the wait ends after 100 ms and makes it 6, and at 300 ms the timer finds 5
        // against 6 and leaves the bar alone. A maximum of 0, equal to the minimum, is what makes
        // a QProgressBar show itself busy.
        QTimer::singleShot(kBusyBarDelayMs, this, [this, lTurn] {
            if (lTurn == m_lBusyBarTurn && poProgressBar)
                poProgressBar->setMaximum(0);
        });
        return;
    }
    // The bar had not turned busy, so there is nothing to undo; raising the counter has already
    // cancelled the pending timer.
    if (poProgressBar->maximum() != 0)
        return;
    poProgressBar->setMaximum(100);
    // A hidden bar is not painted, so there is no end to show and it can be reset at once.
    if (!poProgressBar->isVisible()) {
        poProgressBar->reset();
        return;
    }
    // The style animates a busy bar and stops only once it has painted the
    // bar at its end: a bar reset straight from busy would go on repainting
    // for good, a few percent of a core at rest. The end is shown a moment.
    poProgressBar->setValue(poProgressBar->maximum());
    m_bBusyBarEnding = true;
    QTimer::singleShot(kBusyBarDelayMs, this, [this] {
        m_bBusyBarEnding = false;
        // A bar that has turned busy again in the meantime is left to its new wait.
        if (poProgressBar && poProgressBar->maximum() != 0)
            poProgressBar->reset();
    });
}

void QVX_BaseDisplay::slResetProgressBar()
{
    // A bar showing the end of a wait is reset once that has been painted.
    if (poProgressBar && !m_bBusyBarEnding)
        poProgressBar->reset();
}

void QVX_BaseDisplay::slErrorOccurred(uint dwErrorCode)
{
    Q_EMIT sigErrorOccurred(dwErrorCode, kModuleDisplays);
}

// slUpdateChannelTools calls this with the selected channel, or with null when there is none.
void QVX_BaseDisplay::slChSelected(QVX_Channel *) {}

void QVX_BaseDisplay::slGetPreviewData() { Q_EMIT sigGetPreviewData(this); }

void QVX_BaseDisplay::slShowZoomUndoButton(bool bShow)
{
    bZoomUndoVisible = bShow;
    Q_EMIT sigShowZoomUndoButton(bShow);
}

void QVX_BaseDisplay::slShowZoomRedoButton(bool bShow)
{
    bZoomRedoVisible = bShow;
    Q_EMIT sigShowZoomRedoButton(bShow);
}

// --- scroll bars ---

void QVX_BaseDisplay::slSetScrollBarX(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue)
{
    // These values come from the program, not from the user. With the connection in place, setting
    // them would call setScrollPosX and scroll the view again.
    disconnect(poScrollBarX, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarXValueChanged);
    poScrollBarX->setRange(lMin, lMax);
    poScrollBarX->setPageStep(lPageStep);
    poScrollBarX->setSingleStep(lSingleStep);
    poScrollBarX->setValue(lValue);
    poScrollBarX->show();
    // An ignore request still pending would swallow the user's next move, so it ends here.
    bIgnoreScrollX = false;
    connect(poScrollBarX, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarXValueChanged);
}

void QVX_BaseDisplay::slSetScrollBarY(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue)
{
    disconnect(poScrollBarY, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarYValueChanged);
    poScrollBarY->setRange(lMin, lMax);
    poScrollBarY->setPageStep(lPageStep);
    poScrollBarY->setSingleStep(lSingleStep);
    poScrollBarY->setValue(lValue);
    poScrollBarY->show();
    bIgnoreScrollY = false;
    connect(poScrollBarY, &QScrollBar::valueChanged, this, &QVX_BaseDisplay::slScrollBarYValueChanged);
}

void QVX_BaseDisplay::slScrollBarXValueChanged(int lValue)
{
    // The step has already been carried out by slSliderXActionTriggered, and this is the value
    // change that follows it. The flag holds for one change only; handling that change too would
    // scroll twice.
    if (bIgnoreScrollX) {
        bIgnoreScrollX = false;
        return;
    }
    if (poControl) {
        // Set before the move, because slSendDisplaySettings passes an area on to the sync group
        // only while this flag is set.
        poControl->bUserNavigated = true;
        poControl->setScrollPosX(lValue, poScrollBarX->pageStep());
    }
    bIgnoreScrollX = false;
}

void QVX_BaseDisplay::slScrollBarYValueChanged(int lValue)
{
    if (bIgnoreScrollY) {
        bIgnoreScrollY = false;
        return;
    }
    if (poControl) {
        poControl->bUserNavigated = true;
        poControl->setScrollPosY(lValue, poScrollBarY->minimum(), poScrollBarY->maximum(), poScrollBarY->pageStep());
    }
    bIgnoreScrollY = false;
}

// Moves the view without setting bUserNavigated, so this call alone does not make the new area go
// to the sync group.
void QVX_BaseDisplay::slScrollBarXMoved(int lValue)
{
    if (poControl)
        poControl->setScrollPosX(lValue, poScrollBarX->pageStep());
}

void QVX_BaseDisplay::slScrollBarYMoved(int lValue)
{
    if (poControl)
        poControl->setScrollPosY(lValue, poScrollBarY->minimum(), poScrollBarY->maximum(), poScrollBarY->pageStep());
}

void QVX_BaseDisplay::slSliderXActionTriggered(int lAction)
{
    if (!poControl)
        return;
    // Qt sends actionTriggered before it changes the value, so this is still the position before
    // the step.
    const int v = poScrollBarX->value();
    // At the end of the range no value change would follow, and the ignore flag would stay set and
    // swallow the next real one. Hence the test against the minimum here and the maximum below.
    if (lAction == QAbstractSlider::SliderSingleStepSub && v > poScrollBarX->minimum()) {
        bIgnoreScrollX = true;
        poControl->scrollLeft();
    } else if (lAction == QAbstractSlider::SliderSingleStepAdd && v < poScrollBarX->maximum()) {
        bIgnoreScrollX = true;
        poControl->scrollRight();
    } else if (lAction == QAbstractSlider::SliderMove) {
        poControl->bUserNavigated = true;
    }
}

void QVX_BaseDisplay::slSliderYActionTriggered(int lAction)
{
    if (!poControl)
        return;
    const int v = poScrollBarY->value();
    // The bar's value grows downwards, so a step up in value scrolls the view down.
    if (lAction == QAbstractSlider::SliderSingleStepAdd && v < poScrollBarY->maximum()) {
        bIgnoreScrollY = true;
        poControl->scrollDown();
    } else if (lAction == QAbstractSlider::SliderSingleStepSub && v > poScrollBarY->minimum()) {
        bIgnoreScrollY = true;
        poControl->scrollUp();
    }
}

void QVX_BaseDisplay::slHideScrollBars(bool bHideX, bool bHideY)
{
    // Painting is held back so that both bars and the corner change in one repaint.
    setUpdatesEnabled(false);
    if (bHideX)
        resetScrollBarX();
    poScrollBarX->setHidden(bHideX);
    // The corner belongs to both bars and shows only while neither is hidden.
    poScrollCorner->setHidden(bHideX || bHideY);
    if (bHideY)
        resetScrollBarY();
    poScrollBarY->setHidden(bHideY);
    setUpdatesEnabled(true);
}

void QVX_BaseDisplay::slSetupChScrollBar(bool bShow, int lMax)
{
    // This bar is created by oLayOutPanelRows; a display laid out without a channel panel has
    // none.
    if (!poScrollBarCh)
        return;
    if (bShow) {
        poScrollBarCh->setRange(0, lMax);
        poScrollBarCh->setPageStep(1);
        poScrollBarCh->setSingleStep(1);
        // Starts again at the first row each time, since an old position may mean nothing in the
        // new range. The connection stays in place here, so a change of value is reported.
        poScrollBarCh->setValue(0);
        poScrollBarCh->show();
    } else {
        poScrollBarCh->hide();
    }
}

// --- synchronisation out ---

void QVX_BaseDisplay::slSendDisplaySettings(int, QVX_DisplaySettings *poArea)
{
    // Goes out for every area, null included. The group gets it only when this display is in one,
    // synchronising is on and the user caused the change, which keeps areas set by the program
    // from travelling round the group.
    Q_EMIT sigSetDisplaySettings(this, poArea);
    if (lSyncGroup < 0 || !bSyncEnabled || !poControl || !poControl->bUserNavigated || !poArea)
        return;
    // Changed on a copy, because poArea is the caller's. Zoom mode 2 passes on x only and mode 3 y
    // only; the other modes pass on both axes as they are.
    QVX_DisplaySettings oCopy = *poArea;
    if (poControl->lZoomRectMode == 2)
        oCopy.bYSet = false;
    else if (poControl->lZoomRectMode == 3)
        oCopy.bXSet = false;
    // The copy lives only until this method returns, so receivers have to be connected directly
    // and must take what they need during the call.
    Q_EMIT sigSyncDisplaySettings(this, &oCopy);
    // Used up by this send: the next area goes to the group only after another move by the user.
    poControl->bUserNavigated = false;
}

void QVX_BaseDisplay::slSendCursorPosition(int, DISPLAY_CURSOR eCursor, QPointF *poPos)
{
    Q_EMIT sigSetCursorPosition(this, eCursor, poPos);
    const int c = eCursor == CURSOR_B ? 1 : 0;
    // The settings count as changed only when the position differs from the last one sent: the
    // same point twice notifies once. QPointF compares with a small tolerance, so rounding noise
    // does not count. A null position notifies each time.
    if (poPos && (!abCursorSent[c] || aoSentCursor[c] != *poPos)) {
        aoSentCursor[c] = *poPos;
        abCursorSent[c] = true;
        Q_EMIT sigNotifySettingsChanged();
    } else if (!poPos) {
        Q_EMIT sigNotifySettingsChanged();
    }
    // Unlike an area, a cursor position goes to the group without a look at bUserNavigated.
    if (lSyncGroup >= 0 && bSyncEnabled)
        Q_EMIT sigSyncCursorPosition(this, eCursor, poPos);
}

void QVX_BaseDisplay::slDistrColorSettings()
{
    // Set before the signal, so that a directly connected receiver can already read that only the
    // colours are meant.
    lDistrColorsOnly = 1;
    Q_EMIT sigDistrSettings(this);
}

void QVX_BaseDisplay::slStoreDisplayColors() { Q_EMIT sigStoreDisplayColors(this); }
void QVX_BaseDisplay::slCursorPosChanged() { Q_EMIT sigADispCursorPosChanged(lDisplayId, getDisplayType()); }
void QVX_BaseDisplay::slCursorNewPos() { Q_EMIT sigADispNewCursorPos(lDisplayId, getDisplayType()); }
void QVX_BaseDisplay::slCutOffChanged() { Q_EMIT sigADispCutOffChanged(lDisplayId, getDisplayType()); }
void QVX_BaseDisplay::slCursorColorChanged(DISPLAY_CURSOR e, QColor o)
{
    Q_EMIT sigCursorColorChanged(e, o, getDisplayType(), lDisplayId);
}
void QVX_BaseDisplay::slBackgroundColorChanged(QColor o) { Q_EMIT sigBackgroundColorChanged(o, getDisplayType(), lDisplayId); }
void QVX_BaseDisplay::slTrigLineColorChanged(QColor o) { Q_EMIT sigTrigLineColorChanged(o, getDisplayType(), lDisplayId); }
void QVX_BaseDisplay::slTrigLineVisibilityChanged(bool b)
{
    Q_EMIT sigTrigLineVisibilityChanged(b, getDisplayType(), lDisplayId);
}

// --- rename and report name ---

void QVX_BaseDisplay::slCtxMenuDisplayTitle()
{
    bool bOk = false;
    const QString sNew = QInputDialog::getText(this, tr("Display name"), tr("Set name for display"),
                                               QLineEdit::Normal, sTitle, &bOk);
    if (!bOk)
        return;
    const QList<QVX_BaseDisplay *> lo = QVX_DisplayControl::poGetInstance()->getDisplayList(255);
    for (QVX_BaseDisplay *po : lo) {
        if (po && po->windowTitle() == sNew) {
            const auto eAnswer = QMessageBox::question(
                this, tr("Name already in use"),
                tr("Selected Display Name is already used by another display. Use it anyway?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (eAnswer != QMessageBox::Yes)
                return;
            // One question is enough, even if several displays have the name.
            break;
        }
    }
    updateTitle(sNew);
}

void QVX_BaseDisplay::slCtxMenuShowReportName()
{
    QMessageBox oBox(QMessageBox::Information, tr("Report template name"), sReportName, QMessageBox::NoButton, this);
    QPushButton *poCopy = oBox.addButton(tr("Copy to clipboard and Close"), QMessageBox::AcceptRole);
    oBox.addButton(tr("Close"), QMessageBox::RejectRole);
    oBox.exec();
    // Only the copy button changes the clipboard; closing the box in another way leaves it as it
    // was.
    if (oBox.clickedButton() == poCopy)
        QGuiApplication::clipboard()->setText(sReportName);
}

// --- segment navigation ---

void QVX_BaseDisplay::createSegmentActions()
{
    struct Entry
    {
        const char *pszIcon;
        const char *pszTip;
        void (QVX_BaseDisplay::*pfSlot)();
    };
    // One row per tool button, in the order of the strip. The member pointer's type picks the slot
    // without arguments, as these names also have overloads that take a display number. QT_TR_NOOP
    // only marks the texts for the translators; tr() below translates them when the buttons are
    // made.
    const Entry aEntries[] = {
        {":/resources/images/jumpfirstsegment-small.png", QT_TR_NOOP("Jump to first segment"),
         &QVX_BaseDisplay::slJumpFirstSegment},
        {":/resources/images/jumpprevioussegment-small.png", QT_TR_NOOP("Jump to previous segment"),
         &QVX_BaseDisplay::slJumpPreviousSegment},
        {":/resources/images/segmentnumber-small.png", QT_TR_NOOP("Jump to specific segment"),
         &QVX_BaseDisplay::slJumpSpecificSegment},
        {":/resources/images/jumpnextsegment-small.png", QT_TR_NOOP("Jump to next segment"),
         &QVX_BaseDisplay::slJumpNextSegment},
        {":/resources/images/jumplastsegment-small.png", QT_TR_NOOP("Jump to last segment"),
         &QVX_BaseDisplay::slJumpLastSegment},
        {nullptr, nullptr, nullptr},
        {":/resources/images/zoomsegmentbestfitx-small.png", QT_TR_NOOP("Zoom to full segment"),
         &QVX_BaseDisplay::slJumpZoomSegmentBestFitX},
        {":/resources/images/jumpsegmenttrigger-small.png", QT_TR_NOOP("Jump to trigger position in segment"),
         &QVX_BaseDisplay::slJumpSegmentTrigger},
    };
    for (const Entry &e : aEntries) {
        // The row of null pointers is a separator and gets no action, so voSegmentActions holds
        // the seven real buttons only.
        if (!e.pszIcon) {
            poChannelTools->addSeparator();
            continue;
        }
        auto *po = new QAction(QVX_IconCache::oIcon(QString::fromLatin1(e.pszIcon)), QString(), this);
        po->setToolTip(tr(e.pszTip));
        poChannelTools->addToolButton(po, 0);
        connect(po, &QAction::triggered, this, e.pfSlot);
        voSegmentActions.append(po);
    }
}

// The segment buttons walk the segments of the selected channel's data.
static QVX_FileChannel *poSelectedFile(QVX_BaseDisplayChannels *poChannels)
{
    // Looked up anew at each click, so the buttons follow the selection. Without a panel a null
    // channel is handed to poSegmentSource.
    return QVX_BaseDisplayChannelTools::poSegmentSource(poChannels ? poChannels->getSelectedChannel() : nullptr);
}
void QVX_BaseDisplay::slJumpFirstSegment() { if (poControl) poControl->slJumpFirstSegment(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpPreviousSegment() { if (poControl) poControl->slJumpPreviousSegment(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpSpecificSegment() { if (poControl) poControl->slJumpSegment(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpNextSegment() { if (poControl) poControl->slJumpNextSegment(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpLastSegment() { if (poControl) poControl->slJumpLastSegment(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpZoomSegmentBestFitX() { if (poControl) poControl->slZoomFullSegmentX(poSelectedFile(poChannels)); }
void QVX_BaseDisplay::slJumpSegmentTrigger() { if (poControl) poControl->slJumpSegmentTrigger(poSelectedFile(poChannels)); }

void QVX_BaseDisplay::slUpdateChannelTools()
{
    QVX_Channel *poSelected = poChannels ? poChannels->getSelectedChannel() : nullptr;
    if (poChannels && poChannelTools)
        poChannelTools->updateTools(poSelected, poChannels->getLockedChannel(CURSOR_A),
                                    poChannels->getLockedChannel(CURSOR_B));
    // Called even when there is no tool strip, and with null when nothing is selected.
    slChSelected(poSelected);
}

void QVX_BaseDisplay::updateScreenMenuStates()
{
    if (!poScreen || !poControl)
        return;
    const QVX_BaseDisplayControl *c = poControl;
    // The index is the value of SCREEN_CTXMENU_COMMAND, so the order has to match that enum: index
    // 6 is the grid, 13 to 15 share the draw-mode flag and 16 to 17 the step-mode flag. A command
    // added in the middle of the enum needs its entry at the same place here, or every later
    // action gets the wrong state.
    const bool abAvail[36] = {
        c->bAvailCursor, c->bAvailTrigLine, c->bAvailTrigLevels, c->bAvailHideYScale, c->bAvailHistory,
        c->bAvailPopupNames, c->bAvailGrid, c->bAvailTimestamps, c->bAvailSegmentBorders, c->bAvailSpreadY,
        c->bAvailZoomRect, c->bAvailZoomRectX, c->bAvailZoomRectY, c->bAvailDrawModes, c->bAvailDrawModes,
        c->bAvailDrawModes, c->bAvailStepDrawModes, c->bAvailStepDrawModes, c->bAvailComments,
        c->bAvailZoomBookmarks, false, false, c->bAvailZoomCursor, c->bAvailFullArea, c->bAvailBestFit,
        c->bAvailBestFitX, c->bAvailBestFitY, c->bAvailZoomIn2x, c->bAvailZoomOut2x, c->bAvailZoomInX,
        c->bAvailZoomOutX, c->bAvailZoomInY, c->bAvailZoomOutY, c->bAvailJumpToTrigger, c->bAvailUndoZoom,
        c->bAvailRedoZoom};
    // Entries 20 and 21 only hold their places; the visibility of those two actions is not touched
    // here.
    for (int i = 0; i < 36; ++i)
        if (i < 20 || i > 21)
            poScreen->setMenuActionVisible(static_cast<SCREEN_CTXMENU_COMMAND>(i), abAvail[i]);
}

// The overloads with a number serve signals that reach all displays; only the display addressed
// goes on to the slot without arguments.
void QVX_BaseDisplay::slJumpFirstSegment(int lDispId) { if (lDispId == lDisplayId) slJumpFirstSegment(); }
void QVX_BaseDisplay::slJumpPreviousSegment(int lDispId) { if (lDispId == lDisplayId) slJumpPreviousSegment(); }
void QVX_BaseDisplay::slJumpSpecificSegment(int lDispId) { if (lDispId == lDisplayId) slJumpSpecificSegment(); }
void QVX_BaseDisplay::slJumpNextSegment(int lDispId) { if (lDispId == lDisplayId) slJumpNextSegment(); }
void QVX_BaseDisplay::slJumpLastSegment(int lDispId) { if (lDispId == lDisplayId) slJumpLastSegment(); }
void QVX_BaseDisplay::slJumpZoomSegmentBestFitX(int lDispId) { if (lDispId == lDisplayId) slJumpZoomSegmentBestFitX(); }
void QVX_BaseDisplay::slJumpSegmentTrigger(int lDispId) { if (lDispId == lDisplayId) slJumpSegmentTrigger(); }

// The layout for a display without channel panel, progress bar or scroll-bar rows: the screen
// fills the widget up to a margin of one pixel. It installs the widget's layout, as
// oLayOutPanelRows does, and a widget takes only one, so a display uses one of the two.
void QVX_BaseDisplay::vPlaceParts(QVX_BaseDisplayScreen* poPlot, QVX_BaseDisplayControl* poCtl)
{
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(1, 1, 1, 1);
    poLayout->addWidget(poPlot, 1);
    poScreen = poPlot;
    poCtl->poScreen = poPlot;
    poControl = poCtl;
}

// Builds the rows from top to bottom: channel panel, progress, screen and, if wanted, scroll bar.
// The screen row is returned empty, so the caller has to hand the result to vPlaceScreen to
// complete the window.
QVX_BaseDisplay::PanelRows QVX_BaseDisplay::oLayOutPanelRows(QVX_BaseDisplayChannels* poPanel, int lMargin,
                                                             int lRowMargin, bool bChannelTools, bool bScrollBars)
{
    PanelRows oRows;
    oRows.poMain = new QVBoxLayout(this);
    oRows.poMain->setSpacing(5);
    oRows.poMain->setContentsMargins(lMargin, lMargin, lMargin, lMargin);
    auto* poPanelRow = new QHBoxLayout();
    auto* poProgressRow = new QHBoxLayout();
    oRows.poScreenRow = new QHBoxLayout();
    if (bScrollBars)
        oRows.poScrollRow = new QHBoxLayout();
    // The order of this list is the order on the screen. The scroll row is null when no scroll
    // bars were asked for and is skipped.
    for (QHBoxLayout* po : {poPanelRow, poProgressRow, oRows.poScreenRow, oRows.poScrollRow}) {
        if (!po)
            continue;
        po->setContentsMargins(lRowMargin, lRowMargin, lRowMargin, lRowMargin);
        po->setSpacing(5);
        oRows.poMain->addLayout(po);
    }
    // Has to come after the loop, which sets the spacing of every row to 5.
    if (bChannelTools)
        poProgressRow->setSpacing(3);

    poChannels = poPanel;
    poScrollBarCh = new QScrollBar(Qt::Vertical, this);
    poScrollBarCh->setFixedSize(12, 75);
    // Stays hidden until slSetupChScrollBar is asked to show it.
    poScrollBarCh->hide();
    poPanelRow->addWidget(poChannels);
    poPanelRow->addWidget(poScrollBarCh);

    // Fills the strip that the constructor made; it is put to the left of the progress bar below.
    if (bChannelTools)
        createSegmentActions();
    poProgressBar = new QProgressBar(this);
    poProgressBar->setFixedHeight(10);
    poProgressBar->setTextVisible(true);
    if (bChannelTools)
        poProgressRow->addWidget(poChannelTools);
    poProgressRow->addWidget(poProgressBar);
    return oRows;
}

void QVX_BaseDisplay::vPlaceScreen(const PanelRows& oRows, QVX_BaseDisplayScreen* poPlot)
{
    poScreen = poPlot;
    oRows.poScreenRow->addWidget(poPlot, 1);
    // With a scroll row, the vertical bar stands beside the screen and the horizontal one below
    // it. Without one, neither is put into the layout.
    if (oRows.poScrollRow)
        oRows.poScreenRow->addWidget(poScrollBarY);
    // Only the screen row stretches, so extra height goes to the plot and not to the panel or the
    // bars.
    oRows.poMain->setStretchFactor(oRows.poScreenRow, 1);
    if (oRows.poScrollRow) {
        oRows.poScrollRow->addWidget(poScrollBarX);
        oRows.poScrollRow->addWidget(poScrollCorner);
    }
}

// The display takes the worker over: vEndWorker stops and deletes it. The worker gets its engine
// here, before this class lets it do anything; without settings it has none until setDataInterface
// is called.
void QVX_BaseDisplay::vTakeWorker(QVX_BaseDisplayThread* poWorker)
{
    poThread = poWorker;
    if (poSettings)
        poWorker->vSetEngine(static_cast<QVXE_HANDLE>(poSettings->poGetEngine()));
}

