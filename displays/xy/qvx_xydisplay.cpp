// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xydisplay.h"

#include <QAction>
#include <QProgressBar>
#include <QScrollBar>

#include "displays/displaychannelnames.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "displays/xy/qvx_xydisplaychannels.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "displays/xy/qvx_xydisplaythread.h"

namespace {
// Builds an X-Y display out of a channel panel, a square plot, a worker and a controller, and then
// passes user actions on to them. The parts are made in order of need, because the controller is
// handed both the plot and the worker. Channel removal changes the data request first and then
// lets the controller redraw or start a pass. The setup record is gathered from the controller,
// the plot and the panels, and is applied to them again with the base part first.
constexpr int kRefSize = 4000;
// Zoom, panning and fitting: the area of every pass is the input ranges'.
constexpr int kIgnoredCommands[] = {16, 17, 18, 19, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240};
}  // namespace

QVX_XYDisplay::QVX_XYDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                             Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("X-Y Display"), poSet, poCalc, poParent, oFlags)
{
    vlAcceptedChTypes << 4 << 64 << 256;
    sOwnDragFormat = QStringLiteral("analogchannel");
    sHelpDocument = QStringLiteral("xydisplay.html");

    auto* poPanel = new QVX_XYDisplayChannels(poDataRequest, this, lNumber);
    const PanelRows oRows = oLayOutPanelRows(poPanel, 0, 0, false, false);
    // The square plot needs no scroll bars: every pass shows the whole
    // input ranges.
    auto* poPlot = new QVX_XYDisplayScreen(kRefSize, kRefSize, poDataRequest, this);
    vPlaceScreen(oRows, poPlot);
    poScrollBarX->hide();
    poScrollBarY->hide();
    poScrollCorner->hide();

    auto* poWorker = new QVX_XYDisplayThread(kRefSize, kRefSize, poSet, poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    poControl = new QVX_XYDisplayControl(lNumber, kRefSize, kRefSize, poSet, poDataRequest, poCalc, poPlot, poWorker,
                                         this);
    updateScreenMenuStates();
    connectParts();
    connect(poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateXYToolBar(this); });
    // The panel emits this after a label is dropped on the X channel's, so a new X channel leads
    // to an update of the data.
    connect(poPanel, &QVX_XYDisplayChannels::sigUpdateData, poControl, &QVX_BaseDisplayControl::slUpdateData);
}

QVX_XYDisplay::~QVX_XYDisplay()
{
    vEndWorker();
}

// These casts are unchecked. They hold because the constructor creates exactly these types, so a
// change of part there must be matched here.
QVX_XYDisplayControl* QVX_XYDisplay::poGetControl() const { return static_cast<QVX_XYDisplayControl*>(poControl); }
QVX_XYDisplayScreen* QVX_XYDisplay::poGetScreen() const { return static_cast<QVX_XYDisplayScreen*>(poScreen); }
QVX_XYDisplayThread* QVX_XYDisplay::poGetThread() const { return static_cast<QVX_XYDisplayThread*>(poThread); }

QString QVX_XYDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/xydisplay.png");
}

bool QVX_XYDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    // A null channel is refused here, which canShowChannel relies on when it passes null through.
    if (!poChannel)
        return false;
    // Time signals only: spectra and histograms have no sample-by-sample
    // pairing with another channel.
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    // Reached only when the channel has no analog file channel. A device channel that has one is
    // judged above by that file channel's X axis type instead.
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

bool QVX_XYDisplay::canShowChannel(QVX_Channel* poChannel)
{
    // Stricter than acceptsChannel for device channels only: a disabled one is acceptable in kind
    // but cannot be shown. Other channels go straight to the common test.
    if (poChannel && poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        QVX_DevAIChannel* poCard = poChannel->poToDevAIChannel();
        if (!poCard || !poCard->bIsEnabled())
            return false;
    }
    return acceptsChannel(poChannel);
}

void QVX_XYDisplay::processToolBarCommand(int lCommand)
{
    // A listed command ends here and the base class never sees it: 48 is dropped, while 20 is
    // passed on.
    for (int l : kIgnoredCommands)
        if (l == lCommand)
            return;
    QVX_BaseDisplay::processToolBarCommand(lCommand);
}

void QVX_XYDisplay::slRemoveChannelsInternal(std::vector<QVX_Channel*>* pvpoChannels)
{
    QVX_DataRequestSettings* R = poDataRequest;
    if (!R || !poControl || !pvpoChannels)
        return;
    bool bXRemoved = false;
    for (QVX_Channel* po : *pvpoChannels) {
        if (!po)
            continue;
        // The index has to be read before the removal, while the channel still has its place in
        // the order. Index 0 is X, so for an order of 7, 8, 9 removing 8 gives index 1 and leaves
        // X alone, while removing 7 gives 0 and sets bXRemoved.
        const int32_t i = R->lGetChannelIdIndex(po->lGetChID());
        if (i < 0)
            continue;
        // A channel may have a separate file channel, which must leave the request with it. It is
        // fetched while po is still registered, and the comparison keeps a channel that is its own
        // file channel from being removed twice.
        if (QVX_FileChannel* poFile = po->poGetFileChannel())
            if (static_cast<QVX_Channel*>(poFile) != po)
                R->vRemoveChannel(poFile, false);
        R->vRemoveChannel(po, true);
        bXRemoved = bXRemoved || i == 0;
    }
    // Done ahead of all three outcomes below, so that neither a redraw nor a new pass starts with
    // the caches from before the removal.
    poControl->clearAreaCaches();
    if (R->lGetNumChannelIds() == 0) {
        // With no channel left there is nothing to compute, so the running pass is stopped before
        // the plot is redrawn.
        poControl->abortUpdate(false);
        poControl->redrawScreen();
    } else if (bXRemoved) {
        // Another channel is X now: every curve changes.
        poControl->slUpdateData();
    } else {
        // The removed curves are no longer among the drawn channels.
        poControl->redrawScreen();
    }
    // Both signals go out once the guard at the top is passed, even if no listed channel was found
    // in the request.
    Q_EMIT sigUpdatePreview(this);
    Q_EMIT sigNotifySettingsChanged();
}

QVX_XYDisplaySetup QVX_XYDisplay::getDisplaySetup()
{
    QVX_XYDisplaySetup o;
    // Assigning through the base reference fills only the inherited part of the record; the X-Y
    // fields are set one by one below.
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_XYDisplayControl* c = poGetControl();
    QVX_XYDisplayScreen* s = poGetScreen();
    c->vStoreZoomArea(o);
    // Without a channel panel the names are taken from the data request, so the record still lists
    // the channels.
    o.oChNamesList = poChannels ? poChannels->getChannelNames() : lsRequestedChannelNames(poDataRequest);
    // isHidden() is true only for a panel hidden explicitly. A panel that is off screen merely
    // because its window is not shown yet is therefore still stored as shown.
    o.bShowChannels = poChannels && !poChannels->isHidden();
    o.bShowProgressBar = poProgressBar && !poProgressBar->isHidden();
    o.bShowGrid = c->bShowGrid;
    o.bCursorMode = c->bCursorMode;
    o.bHistoryMode = c->bHistoryMode;
    o.bShowComments = c->bShowComments;
    o.bHideYScale = c->bYScaleHidden;
    o.bDimBackgroundChannels = s->bGetDimBackgroundChannels();
    s->vStoreCursorPositions(o);
    o.oDisplayComments = s->abyGetDisplayComments();
    return o;
}

void QVX_XYDisplay::applyDisplaySetup(const QVX_XYDisplaySetup& o, bool bValidateArea)
{
    QVX_XYDisplayControl* c = poGetControl();
    QVX_XYDisplayScreen* s = poGetScreen();
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    // A restored area lasts until the next pass fits it to the inputs.
    vKeepSetupArea(oSetupArea(o), bValidateArea);
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    slShowGrid(lDisplayId, o.bShowGrid);
    slSetHistoryMode(lDisplayId, o.bHistoryMode);
    slSetCursorMode(lDisplayId, o.bCursorMode);
    slShowComments(lDisplayId, o.bShowComments);
    slSetYScaleHidden(lDisplayId, o.bHideYScale);
    s->vSetDimBackgroundChannels(o.bDimBackgroundChannels);
    // Comments that cannot be restored only raise a warning; the cursors and the rest of the setup
    // are still applied.
    if (!s->bAddDisplayComments(o.oDisplayComments))
        vWarnSetupDamaged("display comments");
    vShowSetupPalette();
    // Cursors restored while data are awaited are placed when they arrive.
    if (c->bBusy) {
        c->oCursorA.bPending = true;
        c->oCursorA.dPendingX = o.dCursorAPosX;
        c->oCursorA.dPendingY = o.dCursorAPosY;
        c->bRescalePending = true;
    } else {
        // With no pass under way the position can be set directly instead of being left pending.
        s->setCursorValue(CURSOR_A, o.dCursorAPosX, o.dCursorAPosY);
    }
    // Cursor B is decided by its own look at bBusy and keeps its own pending position, but it
    // shares bRescalePending with cursor A.
    if (c->bBusy) {
        c->oCursorB.bPending = true;
        c->oCursorB.dPendingX = o.dCursorBPosX;
        c->oCursorB.dPendingY = o.dCursorBPosY;
        c->bRescalePending = true;
    } else {
        s->setCursorValue(CURSOR_B, o.dCursorBPosX, o.dCursorBPosY);
    }
}

void QVX_XYDisplay::slAverageLongData(int lDispId, bool bState)
{
    // The slot carries a display number, and a call meant for another display is ignored.
    if (lDispId == lDisplayId)
        if (QVX_XYDisplayControl* c = poGetControl())
            c->setAverageLongData(bState);
}
