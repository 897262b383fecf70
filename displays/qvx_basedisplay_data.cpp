// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's channel lists, data-ready handling, channel drops, close,
// the wiring of its parts and the common part of its setup record.
#include "displays/qvx_basedisplay.h"

#include <QAction>
#include <QCloseEvent>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolBar>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "settings/setupfile/qvx_analogdisplaysetup.h"
#include "displays/qvx_basedisplaychanneltools.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "displays/qvx_displayprojectstate.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/setupfile/qvx_displaysetup.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"

namespace {

// Returns the file channel only when it has at least one segment, and null for a null channel, a
// channel without a file or a file that is still empty. One null test in slDataReady thus covers
// all three cases.
QVX_FileChannel *poSegmented(QVX_Channel *po)
{
    QVX_FileChannel *poFile = po ? po->poGetFileChannel() : nullptr;
    return poFile && poFile->dwGetNumSegments() > 0 ? poFile : nullptr;
}

}  // namespace

QSize QVX_BaseDisplay::sizeHint() const { return QSize(815, 600); }

void QVX_BaseDisplay::focusInEvent(QFocusEvent *poEvent)
{
    // The focus goes to the parent widget first, and the base class still handles the event
    // afterwards. Without a parent the display simply keeps the focus.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    QWidget::focusInEvent(poEvent);
}

void QVX_BaseDisplay::closeEvent(QCloseEvent *poEvent)
{
    // Both overloads are sent, one with the object and one with its id, before the event is
    // accepted. A directly connected receiver must not delete the display at once: the second
    // signal still reads lDisplayId and belongs to this object.
    Q_EMIT sigDispClose(this);
    Q_EMIT sigDispClose(lDisplayId);
    poEvent->accept();
}

// --- data ready and channel lists ---

void QVX_BaseDisplay::slNextRunStarted()
{
    // Shows what the controller still holds back before the next run goes on; without a controller
    // there is nothing to show.
    if (poControl)
        poControl->vShowPendingPicture();
}

void QVX_BaseDisplay::slDataReady()
{
    // The slot has two ways out. With nothing new and no loop it clears the busy state and sends a
    // preview that is still owed. Otherwise it refreshes the request, starts an update and, if no
    // channel is selected, picks one.
    QVX_DataRequestSettings *R = poDataRequest;
    if (!R || !poControl)
        return;
    // Inputs the request still holds as card channels count as new data once
    // their file has them: a reopened project's recording reports nothing.
    if (!R->bHasNewData() && !R->bHasCardChannelWithData() && R->bHasFileChannels() && !bLoopRunning()) {
        poControl->setBusy(false);
        // The flag is set further down by a call made while a loop runs. Example: a call in the
        // loop sets it, and the first later call that finds no loop and no new data sends the
        // preview once and clears it.
        if (bPreviewPending) {
            Q_EMIT sigUpdatePreview(this);
            bPreviewPending = false;
        }
        return;
    }
    // The mark is cleared before the work starts, so one that is raised again during the refresh
    // or the update is not wiped by this call and counts for the next one.
    R->vClearNewData();
    // The lists must be current before the controller updates, and the searches below walk the
    // same lists by index.
    R->lRefreshChannels();
    // Outside a loop this resets the flag, so no preview is owed after a single update.
    bPreviewPending = bLoopRunning();
    poControl->dataReady(true);
    // An existing selection is never replaced here. The search takes the first analog input that
    // has segments: if input 0 has none and input 1 has three, input 1 is selected and the slot
    // returns.
    if (poChannels && !poChannels->getSelectedChannel()) {
        const int n = static_cast<int>(R->dwGetNumAIChannels());
        for (int i = 0; i < n; ++i) {
            if (QVX_FileChannel *po = poSegmented(R->poGetFileChannelAI(i, true))) {
                poChannels->selectChannel(po);
                return;
            }
        }
        // Digital inputs are searched only when no analog input had a segment, because the loop
        // above returns on its first hit.
        const int m = static_cast<int>(R->dwGetNumDIChannels());
        for (int i = 0; i < m; ++i) {
            if (QVX_FileChannel *po = poSegmented(R->poGetDIChannel(i))) {
                poChannels->selectChannel(po);
                return;
            }
        }
    }
}

void QVX_BaseDisplay::addAcceptedChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bUpdateData)
{
    // Common path of both slAddChannels overloads. Each channel that passes is entered in the
    // request, the label panel and the controller, so that the three stay in step; the refresh,
    // the update and the redraw follow once for the whole list.
    QVX_DataRequestSettings *R = poDataRequest;
    if (!R || !poControl)
        return;
    // A null or empty list is not ignored: it refreshes the request's lists and redraws the
    // screen.
    if (!pvpoChannels || pvpoChannels->empty()) {
        R->lRefreshChannels();
        poControl->redrawScreen();
        return;
    }
    // Read once and then kept by hand in the loop, so an existing selection stays and otherwise
    // just the first listed file channel with segments is selected.
    bool bSelected = poChannels && poChannels->getSelectedChannel();
    bool bDataAdded = false;
    for (QVX_Channel *po : *pvpoChannels) {
        if (!po || !acceptsChannel(po))
            continue;
        QVX_FileChannel *poFile = po->poGetFileChannel();
        QVX_Channel *poDevice = static_cast<QVX_Channel *>(po->poToDeviceChannel());
        // A digital bus is shown as it is: its data are its lines'.
        QVX_Channel *poBus = po->poToDigitalBus() ? po : nullptr;
        // A channel must be a file channel, lead to a device channel or be a digital bus. Past
        // this test at least one of the three pointers is set, which the choice of the
        // controller's argument below relies on.
        if (!poFile && !poDevice && !poBus)
            continue;
        // The id decides whether a channel is already shown, so one that is listed again gets no
        // second label. The selection step below still runs for it, since it stands outside this
        // block.
        if (!R->bContainsChannelId(po->lGetChID())) {
            R->vAppendChannelId(po->lGetChID());
            R->lAddChannel(po, true, true);
            if (poChannels)
                poChannels->addChannelLabel(po);
            // The file channel is preferred because it carries the recorded data, then the bus,
            // then the device channel. A channel that has both a file and a device channel is
            // therefore handed over as its file channel.
            poControl->addChannel(poFile ? static_cast<QVX_Channel *>(poFile) : poBus ? poBus : poDevice);
            // A device channel alone brings no data yet. If the list holds nothing else, no update
            // is started and the focus stays where it is; the final redraw is enough.
            if (poFile || poBus)
                bDataAdded = true;
        }
        if (!bSelected && poChannels && poFile && poFile->dwGetNumSegments() > 0) {
            poChannels->selectChannel(poFile);
            bSelected = true;
        }
    }
    R->lRefreshChannels();
    if (bDataAdded && bUpdateData) {
        // During a loop no extra update is started here. A display of type 4 is updated only if
        // its controller is already busy; every other type is updated whenever no loop runs. The
        // focus is taken in either case.
        if (!bLoopRunning() && (getDisplayType() != 4 || poControl->bBusy))
            poControl->dataReady(true);
        setFocus();
    }
    poControl->redrawScreen();
}

// Adds the channels and also asks for an update when data came with them.
void QVX_BaseDisplay::slAddChannels(std::vector<QVX_Channel *> *pvpoChannels) { addAcceptedChannels(pvpoChannels, true); }
void QVX_BaseDisplay::slAddChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bUpdateData)
{
    // With bUpdateData false the channels are entered and drawn, but neither an update is started
    // nor the focus taken.
    addAcceptedChannels(pvpoChannels, bUpdateData);
}

void QVX_BaseDisplay::slAddChannel(int lChId)
{
    // An unknown id ends here, so it does not reach the empty-list case of addAcceptedChannels,
    // which would refresh and redraw.
    QVX_Channel *po = poSettings ? poSettings->poGetChannelById(lChId) : nullptr;
    if (!po)
        return;
    // The list lives on the stack and is valid only during the direct call below, so its address
    // must not be kept.
    std::vector<QVX_Channel *> vpo{po};
    slAddChannels(&vpo);
}

// The panel removes the labels and hands the removed channels back to
// slRemoveChannelsInternal.
void QVX_BaseDisplay::slRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels)
{
    // A waiting loop picture is drawn while its channels are all there.
    if (poControl)
        poControl->vShowPendingPicture();
    // With a panel the request is not touched here: the panel's sigRemoveChannels, wired in
    // connectParts, brings the channels to slRemoveChannelsInternal. Without a panel that slot is
    // called directly.
    if (poChannels)
        poChannels->removeChannels(pvpoChannels);
    else
        slRemoveChannelsInternal(pvpoChannels);
}

void QVX_BaseDisplay::slRemoveChannelsInternal(std::vector<QVX_Channel *> *pvpoChannels)
{
    // Repeated here because the panel's signal can reach this slot without passing through
    // slRemoveChannels. The waiting picture has to be drawn before the request loses its channels.
    if (poControl)
        poControl->vShowPendingPicture();
    QVX_DataRequestSettings *R = poDataRequest;
    if (!R || !poControl || !pvpoChannels)
        return;
    for (QVX_Channel *po : *pvpoChannels) {
        if (!po)
            continue;
        // A channel whose id is not in the request is skipped, so the caller may pass channels
        // that this display does not show.
        const int32_t i = R->lGetChannelIdIndex(po->lGetChID());
        if (i < 0)
            continue;
        // A card channel may be listed by its file channel once its data
        // exist: both leave the request.
        if (QVX_FileChannel *poFile = po->poGetFileChannel())
            if (static_cast<QVX_Channel *>(poFile) != po)
                R->vRemoveChannel(poFile, false);
        R->vRemoveChannel(po, true);
    }
    // The cached areas are dropped after the lists have changed and before the redraw below, so
    // the new picture is not built on areas from before the removal.
    poControl->clearAreaCaches();
    // With the last channel gone there is nothing left to compute, so a running update is stopped.
    if (R->lGetNumChannelIds() == 0)
        poControl->abortUpdate(false);
    // The signals and the redraw follow once for the whole list, even if none of its channels was
    // found in the request.
    Q_EMIT sigUpdatePreview(this);
    Q_EMIT sigNotifySettingsChanged();
    poControl->redrawScreen();
}

void QVX_BaseDisplay::slSetChToFront(int lChId)
{
    if (!poDataRequest || !poControl)
        return;
    // The request is changed at once even while a loop runs. In that case the preview and the
    // redraw are left out here.
    poDataRequest->vToggleReferenceChannel(lChId);
    if (!bLoopRunning()) {
        Q_EMIT sigUpdatePreview(this);
        poControl->redrawScreen();
    }
}

void QVX_BaseDisplay::slChNameChanged(QVX_Channel *po)
{
    // Channels that are not in this display's request are ignored, so the slot can be told of any
    // renamed channel.
    if (po && poChannels && poDataRequest && poDataRequest->bContainsChannelId(po->lGetChID()))
        poChannels->channelNameChanged(po);
}

void QVX_BaseDisplay::slChColorChanged(QVX_Channel *po)
{
    if (!po || !poChannels || !poDataRequest || !poControl)
        return;
    // The type must be one the display accepts and the id must be in the request. Unlike a new
    // name, which touches just the label, a new colour also changes the drawn curves and so needs
    // the redraw.
    if (vlAcceptedChTypes.contains(static_cast<int>(po->dwGetType())) &&
        poDataRequest->bContainsChannelId(po->lGetChID())) {
        poChannels->channelColorChanged(po);
        poControl->redrawScreen();
    }
}

void QVX_BaseDisplay::slRepaintDisplayWithChannels(std::vector<QVX_Channel *> *pvpoChannels)
{
    if (!pvpoChannels || !poChannels || !poControl)
        return;
    // Channels are matched by the names the panel shows, not by their ids, so a channel with the
    // same name as a shown one counts as a match too.
    const QStringList ls = poChannels->getChannelNames();
    for (QVX_Channel *po : *pvpoChannels) {
        if (po && ls.contains(po->sGetName())) {
            // One match is enough. With three matching channels the update is still asked for
            // once, because the slot returns here.
            poControl->dataReady(false);
            return;
        }
    }
}

void QVX_BaseDisplay::slSetCustomUnit(QVX_Channel *po)
{
    if (!po || !poDataRequest || !poControl || !poDataRequest->bContainsChannelId(po->lGetChID()))
        return;
    // A unit alters the way values are written, not the data, so the labels and a redraw suffice
    // and no data update is started.
    if (poChannels)
        poChannels->updateLabels();
    poControl->redrawScreen();
}

void QVX_BaseDisplay::slCalculatingChannel(QVX_Channel *po)
{
    // Matched by name against the panel, as in slRepaintDisplayWithChannels, but the update is
    // asked for with true instead of false.
    if (po && poChannels && poControl && poChannels->getChannelNames().contains(po->sGetName()))
        poControl->dataReady(true);
}

// --- drops ---

QString QVX_BaseDisplay::sAcceptedDropFormat(const QMimeData *poMime, bool bDigital)
{
    if (!poMime)
        return QString();
    // The first channel format the drag offers that this display takes:
    // drags from other programs often list a text form first, and a drag
    // may offer several channel formats.
    static const QStringList lsChannelFormats = {QStringLiteral("analogchannel"), QStringLiteral("digitalchannel"),
                                                 QStringLiteral("mixedchannel"), QStringLiteral("fftchannel"),
                                                 QStringLiteral("histogramchannel")};
    // The order of the drag decides. Example: for text/plain, digitalchannel, analogchannel and
    // bDigital false, a display whose analog test takes just analogchannel skips the first two and
    // returns the third.
    for (const QString &s : poMime->formats()) {
        if (!lsChannelFormats.contains(s))
            continue;
        // The accept tests look at a whole drag and do not tell which format they liked, so each
        // format is tried alone in a drag of its own. The payload is left empty, which means these
        // tests have to judge by the format name and not by the data.
        QMimeData oOne;
        oOne.setData(s, QByteArray());
        if (bDigital ? acceptsDigitalMime(&oOne) : acceptsAnalogMime(&oOne))
            return s;
    }
    // An empty name stands for no match, and bReadDropIds refuses it.
    return QString();
}

bool QVX_BaseDisplay::bReadDropIds(const QMimeData *poMime, const QString &sFormat, QVector<int> &rvlIds)
{
    // The list is emptied first, so ids of an earlier read never mix with the new ones, also when
    // the read is refused.
    rvlIds.clear();
    if (!poMime || sFormat.isEmpty() || !poMime->hasFormat(sFormat))
        return false;
    // Example: 12 bytes give three ids, while 10 bytes are refused. An empty payload is valid and
    // gives an empty list with true.
    const QByteArray ay = poMime->data(sFormat);
    // Whole 32-bit ids only: a truncated payload is refused as a whole.
    if (ay.size() % 4 != 0)
        return false;
    // The stream keeps QDataStream's default byte order, big endian, so the side that starts the
    // drag has to write its ids the same way.
    QDataStream oStream(ay);
    while (!oStream.atEnd()) {
        qint32 l = 0;
        oStream >> l;
        if (oStream.status() != QDataStream::Ok)
            return false;
        rvlIds.append(l);
    }
    return true;
}

void QVX_BaseDisplay::dragEnterEvent(QDragEnterEvent *poEvent)
{
    // Digital formats are let in only when the display offers to convert them. dropEvent tests the
    // same conditions again before it acts.
    const bool bConvert = bConvertUnsupportedChannels;
    if (acceptsAnalogMime(poEvent->mimeData()) || (bConvert && acceptsDigitalMime(poEvent->mimeData())))
        poEvent->acceptProposedAction();
}

void QVX_BaseDisplay::dropEvent(QDropEvent *poEvent)
{
    // The drop is handled in two steps: channels the display can show are added, then digital ones
    // are offered for conversion. The second step is not an else branch, and bReadDropIds fills
    // vlIds afresh for it.
    const QMimeData *poMime = poEvent->mimeData();
    QVector<int> vlIds;
    if (!poSettings || !poDataRequest || !poControl)
        return;
    if (acceptsAnalogMime(poMime) && bReadDropIds(poMime, sAcceptedDropFormat(poMime, false), vlIds)) {
        // Taken before the first label is added, so the later test refers to the selection as it
        // was when the drop arrived.
        const bool bHadSelection = poChannels && poChannels->getSelectedChannel();
        QVX_FileChannel *poFirstFile = nullptr;
        bool bAdded = false;
        bool bFileAdded = false;
        bool bPresent = false;
        for (int lId : vlIds) {
            QVX_Channel *po = poSettings->poGetChannelById(lId);
            // The ids come from the drag's payload and may name no known channel. Those are left
            // out here, as are channels without a file, device or bus form and channels this
            // display cannot show.
            if (!po || (!po->poGetFileChannel() && !po->poToDeviceChannel() && !po->poToDigitalBus()) ||
                !canShowChannel(po))
                continue;
            // A channel that is already shown is not added again. It is only noted, which matters
            // for the answer to the drag source below.
            if (poDataRequest->bContainsChannelId(lId)) {
                bPresent = true;
                continue;
            }
            poDataRequest->vAppendChannelId(lId);
            poDataRequest->lAddChannel(po, true, true);
            if (poChannels)
                poChannels->addChannelLabel(po);
            QVX_FileChannel *poFile = po->poGetFileChannel();
            // Same order of preference as in addAcceptedChannels: file channel, bus, device
            // channel. The test at the top of the loop ensures that one of them exists.
            poControl->addChannel(poFile                ? static_cast<QVX_Channel *>(poFile)
                                  : po->poToDigitalBus() ? po
                                                         : static_cast<QVX_Channel *>(po->poToDeviceChannel()));
            bAdded = true;
            if (poFile) {
                bFileAdded = true;
                if (!poFirstFile)
                    poFirstFile = poFile;
            }
        }
        // bFileAdded is set together with poFirstFile, so the pointer is valid in this branch
        // without a test of its own.
        if (bFileAdded) {
            if (!bHadSelection && poChannels && poFirstFile->dwGetNumSegments() > 0)
                poChannels->selectChannel(poFirstFile);
            if (!bLoopRunning()) {
                // The same rule for type 4 as in addAcceptedChannels: it is updated only if its
                // controller is already busy.
                if (getDisplayType() != 4 || poControl->bBusy)
                    poControl->dataReady(true);
                poControl->redrawScreen();
            }
        } else {
            // Nothing with a file was added, so there are no new data to compute and a redraw is
            // enough.
            poControl->redrawScreen();
        }
        if (bAdded) {
            // Qt reports this action back to the drag source. A plain drop tells it that the
            // channels moved; with Ctrl held it learns that they were copied.
            poEvent->setDropAction((poEvent->keyboardModifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                                        : Qt::MoveAction);
            poEvent->accept();
        } else if (bPresent && poChannels && poEvent->source() &&
                   (poEvent->source() == poChannels || poChannels->isAncestorOf(qobject_cast<QWidget *>(poEvent->source())))) {
            // Channels dragged from the display's own panel and dropped on it again are answered
            // with a copy, so the source does not take the drop for a move. The source is null for
            // a drag from another program, and such a drop is not accepted here.
            poEvent->setDropAction(Qt::CopyAction);
            poEvent->accept();
        }
        setFocus();
    }
    if (bConvertUnsupportedChannels && acceptsDigitalMime(poMime) &&
        bReadDropIds(poMime, sAcceptedDropFormat(poMime, true), vlIds)) {
        // Ids without a known channel are dropped. If none is left, this step does not touch the
        // event.
        std::vector<QVX_Channel *> vpo;
        for (int lId : vlIds)
            if (QVX_Channel *po = poSettings->poGetChannelById(lId))
                vpo.push_back(po);
        if (!vpo.empty()) {
            // The conversion leaves the dropped channels where they are, hence a copy. The drop is
            // accepted before a job type is looked up, so also when none fits.
            poEvent->setDropAction(Qt::CopyAction);
            poEvent->accept();
            // The conversion job is the first registered type whose short
            // name is the display's conversion text; without one nothing is
            // asked for.
            QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
            const QString sJob = getConvertActionText();
            for (int32_t lType : poJobs->vlGetJobTypeIds()) {
                if (poJobs->sGetJobTypeShortName(lType) != sJob)
                    continue;
                std::vector<QVX_Channel *> vpoSupported;
                for (QVX_Channel *po : vpo)
                    if (poJobs->bIsChannelSupported(lType, po))
                        vpoSupported.push_back(po);
                // Example: of three dropped channels the job supports two, and the signal carries
                // those two. If it supports none, no signal is sent, and the search still ends at
                // this first matching type.
                if (!vpoSupported.empty())
                    Q_EMIT sigConvertChannelsAfterDrop(lType, vpoSupported);
                break;
            }
        }
    }
}

// --- wiring ---

void QVX_BaseDisplay::connectParts()
{
    // Parts may be missing, and each block tests its own, so they must exist and lDisplayId must
    // be set before this call: a part created later stays unwired. It should run once per display,
    // since a second run would connect everything twice and each slot would be called twice. The
    // scroll bars for X and Y are used without a test and are required.
    QVX_BaseDisplayChannels *p = poChannels;
    // The analog panel (and the panels built on it) sends the lock, scroll
    // and update requests of its own.
    auto *a = qobject_cast<QVX_AnalogDisplayChannels *>(p);
    QVX_BaseDisplayControl *c = poControl;
    QVX_BaseDisplayScreen *s = poScreen;
    if (p) {
        connect(p, &QVX_BaseDisplayChannels::sigSetChToFront, this, &QVX_BaseDisplay::slSetChToFront);
        connect(p, &QVX_BaseDisplayChannels::sigRemoveChannels, this, &QVX_BaseDisplay::slRemoveChannelsInternal);
        // slAddChannels has two overloads, so the one that matches the signal has to be named.
        connect(p, &QVX_BaseDisplayChannels::sigAddChannels, this,
                qOverload<std::vector<QVX_Channel *> *>(&QVX_BaseDisplay::slAddChannels));
        connect(p, &QVX_BaseDisplayChannels::sigAddChannel, this, &QVX_BaseDisplay::slAddChannel);
        // Direct connections are called in the order they were made, so a selection reaches the
        // channel tools first, then this display, then the screen.
        if (poChannelTools)
            connect(p, &QVX_BaseDisplayChannels::sigChannelSelected, poChannelTools,
                    &QVX_BaseDisplayChannelTools::slSetVisibility);
        connect(p, &QVX_BaseDisplayChannels::sigChannelSelected, this, &QVX_BaseDisplay::slChSelected);
        if (s)
            connect(p, &QVX_BaseDisplayChannels::sigChannelSelected, s, &QVX_BaseDisplayScreen::slChannelSelected);
        connect(p, &QVX_BaseDisplayChannels::sigNotifySettingsChanged, this, &QVX_BaseDisplay::sigNotifySettingsChanged);
    }
    // The cast gives null for a missing panel as well as for a panel of another kind, so this
    // block needs no test of p.
    if (a) {
        connect(a, &QVX_AnalogDisplayChannels::sigSetupScrollBar, this, &QVX_BaseDisplay::slSetupChScrollBar);
        if (s) {
            connect(a, &QVX_AnalogDisplayChannels::sigLockCursor, s, &QVX_BaseDisplayScreen::slLockCursor);
            connect(a, &QVX_AnalogDisplayChannels::sigUnlockCursor, s, &QVX_BaseDisplayScreen::slUnlockCursor);
        }
        if (c) {
            connect(a, &QVX_AnalogDisplayChannels::sigUpdateScreen, c, &QVX_BaseDisplayControl::slUpdateData);
            connect(c, &QVX_BaseDisplayControl::sigScreenResized, a, &QVX_AnalogDisplayChannels::slLayoutChNameLabels);
        }
        if (poScrollBarCh)
            connect(poScrollBarCh, &QScrollBar::valueChanged, a, &QVX_AnalogDisplayChannels::slScrollBarValueChanged);
        if (poCalcData) {
            // The cursor locks go to the screen above and to the calculation data here, so that
            // both learn of the same locked channel.
            connect(a, &QVX_AnalogDisplayChannels::sigLockCursor, poCalcData, &QVX_CalculationData::slLockCursor);
            connect(a, &QVX_AnalogDisplayChannels::sigUnlockCursor, poCalcData, &QVX_CalculationData::slUnlockCursor);
        }
    }
    if (c) {
        connect(c, &QVX_BaseDisplayControl::sigUpdateChannelTools, this, &QVX_BaseDisplay::slUpdateChannelTools);
        connect(c, &QVX_BaseDisplayControl::sigSetBusy, this, &QVX_BaseDisplay::sigDisplayIsBusy);
        connect(c, &QVX_BaseDisplayControl::sigShowZoomUndoButton, this, &QVX_BaseDisplay::slShowZoomUndoButton);
        connect(c, &QVX_BaseDisplayControl::sigShowZoomRedoButton, this, &QVX_BaseDisplay::slShowZoomRedoButton);
        connect(c, &QVX_BaseDisplayControl::sigHideScrollBars, this, &QVX_BaseDisplay::slHideScrollBars);
        // The controller sends (min, max, value, page step, single step).
        connect(c, &QVX_BaseDisplayControl::sigSetScrollBarX, this,
                [this](int a, int b, int v, int p, int s1) { slSetScrollBarX(a, b, p, s1, v); });
        // Example: the controller's (0, 100, 40, 10, 1) becomes slSetScrollBarY(0, 100, 10, 1,
        // 40). All five values are ints, so a direct connection would compile and mix up value and
        // steps without a warning.
        connect(c, &QVX_BaseDisplayControl::sigSetScrollBarY, this,
                [this](int a, int b, int v, int p, int s1) { slSetScrollBarY(a, b, p, s1, v); });
        connect(c, &QVX_BaseDisplayControl::sigSetDisplaySettings, this, &QVX_BaseDisplay::slSendDisplaySettings);
        connect(c, &QVX_BaseDisplayControl::sigCutOffChanged, this, &QVX_BaseDisplay::slCutOffChanged);
        connect(c, &QVX_BaseDisplayControl::sigSetCursorPosition, this, &QVX_BaseDisplay::slSendCursorPosition);
        connect(c, &QVX_BaseDisplayControl::sigErrorOccurred, this, &QVX_BaseDisplay::slErrorOccurred);
        connect(c, &QVX_BaseDisplayControl::sigGetPreviewData, this, &QVX_BaseDisplay::slGetPreviewData);
        connect(c, &QVX_BaseDisplayControl::sigSetPreviewCursor, this, &QVX_BaseDisplay::sigSetPreviewCursor);
        connect(c, &QVX_BaseDisplayControl::sigDisplayUpdateDone, this, &QVX_BaseDisplay::sigDisplayUpdateDone);
        connect(c, &QVX_BaseDisplayControl::sigNotifySettingsChanged, this, &QVX_BaseDisplay::sigNotifySettingsChanged);
    }
    if (poThread) {
        // With Qt's default connection type, a signal sent from the worker's thread is queued to
        // the thread of this display. The progress bar is therefore not touched from the worker.
        connect(poThread, &QVX_BaseDisplayThread::sigSetProgress, this, &QVX_BaseDisplay::slSetProgress);
        connect(poThread, &QVX_BaseDisplayThread::sigResetProgressBar, this, &QVX_BaseDisplay::slResetProgressBar);
        connect(poThread, &QVX_BaseDisplayThread::sigWaitingForChannels, this, &QVX_BaseDisplay::slSetProgressBarBusy);
    }
    if (s) {
        // The screen receives the id as it is now; a later change of lDisplayId would not reach it
        // through this line.
        s->setOwnDisplayId(lDisplayId);
        connect(s, &QVX_BaseDisplayScreen::sigCursorPosChanged, this, &QVX_BaseDisplay::slCursorPosChanged);
        connect(s, &QVX_BaseDisplayScreen::sigNewCursorPos, this, &QVX_BaseDisplay::slCursorNewPos);
        connect(s, &QVX_BaseDisplayScreen::sigStoreDisplayColors, this, &QVX_BaseDisplay::slStoreDisplayColors);
        connect(s, &QVX_BaseDisplayScreen::sigDistrColorSettings, this, &QVX_BaseDisplay::slDistrColorSettings);
        connect(s, &QVX_BaseDisplayScreen::sigDisplayBackground, this, &QVX_BaseDisplay::slBackgroundColorChanged);
        connect(s, &QVX_BaseDisplayScreen::sigCursorColorChanged, this, &QVX_BaseDisplay::slCursorColorChanged);
        connect(s, &QVX_BaseDisplayScreen::sigTrigLineColorChanged, this, &QVX_BaseDisplay::slTrigLineColorChanged);
        connect(s, &QVX_BaseDisplayScreen::sigTrigLineVisibilityChanged, this,
                &QVX_BaseDisplay::slTrigLineVisibilityChanged);
        connect(s, &QVX_BaseDisplayScreen::sigScrollLeft, this, &QVX_BaseDisplay::slScrollLeft);
        connect(s, &QVX_BaseDisplayScreen::sigScrollRight, this, &QVX_BaseDisplay::slScrollRight);
        connect(s, &QVX_BaseDisplayScreen::sigScrollUp, this, &QVX_BaseDisplay::slScrollUp);
        connect(s, &QVX_BaseDisplayScreen::sigScrollDown, this, &QVX_BaseDisplay::slScrollDown);
        connect(s, &QVX_BaseDisplayScreen::sigCtxMenuDisplayName, this, &QVX_BaseDisplay::slCtxMenuDisplayTitle);
        connect(s, &QVX_BaseDisplayScreen::sigCtxMenuReportName, this, &QVX_BaseDisplay::slCtxMenuShowReportName);
        // From here on several screen requests are passed from signal to signal. The display does
        // not act on them itself but hands them to whoever is connected to it.
        connect(s, &QVX_BaseDisplayScreen::sigCtxMenuDisplayFloating, this, &QVX_BaseDisplay::sigDisplayFloating);
        connect(s, &QVX_BaseDisplayScreen::sigTile, this, &QVX_BaseDisplay::sigCtxMenuTileDisplays);
        connect(s, &QVX_BaseDisplayScreen::sigTileH, this, &QVX_BaseDisplay::sigCtxMenuTileDisplaysH);
        connect(s, &QVX_BaseDisplayScreen::sigTileV, this, &QVX_BaseDisplay::sigCtxMenuTileDisplaysV);
        connect(s, &QVX_BaseDisplayScreen::sigCascade, this, &QVX_BaseDisplay::sigCtxMenuCascadeDisplays);
        connect(s, &QVX_BaseDisplayScreen::sigSyncAllDisplays, this, &QVX_BaseDisplay::sigCtxMenuSyncAllDisplays);
        connect(s, &QVX_BaseDisplayScreen::sigCtxMenuScreenshot, this, &QVX_BaseDisplay::sigCtxMenuScreenshot);
        connect(s, &QVX_BaseDisplayScreen::sigTriggerLevelChanged, this, &QVX_BaseDisplay::sigTriggerLevelChanged);
        connect(s, &QVX_BaseDisplayScreen::sigNotifySettingsChanged, this, &QVX_BaseDisplay::sigNotifySettingsChanged);
        if (p) {
            connect(s, &QVX_BaseDisplayScreen::sigDisplayBackground, p, &QVX_BaseDisplayChannels::slSetBackgroundColor);
            connect(s, &QVX_BaseDisplayScreen::sigCursorColorChanged, p, &QVX_BaseDisplayChannels::slCursorColorChanged);
            // The signal's flag goes straight into setHidden, so true hides the panel and false
            // shows it.
            connect(s, &QVX_BaseDisplayScreen::sigHideChannels, p, &QWidget::setHidden);
        }
        if (poProgressBar)
            connect(s, &QVX_BaseDisplayScreen::sigHideProgressBar, poProgressBar, &QWidget::setHidden);
    }
    // These two signals report what the user does with the bar. valueChanged would also fire when
    // the program sets the value, and the controller's own scroll bar updates would come back as
    // scroll requests.
    connect(poScrollBarX, &QScrollBar::actionTriggered, this, &QVX_BaseDisplay::slSliderXActionTriggered);
    connect(poScrollBarX, &QScrollBar::sliderMoved, this, &QVX_BaseDisplay::slScrollBarXMoved);
    connect(poScrollBarY, &QScrollBar::actionTriggered, this, &QVX_BaseDisplay::slSliderYActionTriggered);
    connect(poScrollBarY, &QScrollBar::sliderMoved, this, &QVX_BaseDisplay::slScrollBarYMoved);
}

// --- setup record, common part ---

QVX_DisplaySetup QVX_BaseDisplay::getDisplaySetup()
{
    QVX_DisplaySetup o;
    o.sTitle = sTitle;
    // Position and size are those of the parent that holds the display, if there is one.
    // applyDisplaySetup makes the same choice, so the values go back to the same widget.
    QWidget *poHolder = parentWidget() ? parentWidget() : this;
    // Unsigned as files keep them: a negative position wraps and comes back
    // as the same value.
    o.dwX = static_cast<uint32_t>(poHolder->x());
    // Example: a y of -8 is kept as 4294967288 and becomes -8 again through the cast to int in
    // applyDisplaySetup.
    o.dwY = static_cast<uint32_t>(poHolder->y());
    o.dwWidth = static_cast<uint32_t>(poHolder->width());
    o.dwHeight = static_cast<uint32_t>(poHolder->height());
    o.dwWinState = static_cast<uint32_t>(windowState());
    // A maximized display is recorded slightly moved and smaller: 1920 x 1080 at (0, 0) is kept as
    // 1820 x 980 at (10, 10). The test asks for exactly this state, so a combination with other
    // state flags is not adjusted.
    if (o.dwWinState == static_cast<uint32_t>(Qt::WindowMaximized)) {
        o.dwX += 10;
        o.dwY += 10;
        o.dwWidth -= 100;
        o.dwHeight -= 100;
    }
    o.lSyncGroupId = lSyncGroup;
    if (poScreen) {
        const QVX_BaseDisplayScreen *s = poScreen;
        // A negative index is raised to 0 before the cast, since it would otherwise turn into a
        // huge unsigned number. The palette count below is treated the same way.
        o.dwActiveColorPalette = static_cast<uint32_t>(std::max(0, s->lGetColorPaletteIndex()));
        const QVX_DisplayColorPalettes &p = s->oGetColorPalettes();
        o.dwNrOfColorPalettes = static_cast<uint32_t>(std::max(0, p.lPaletteCount));
        // Every colour list gets one entry per palette in palette order, so the same index means
        // the same palette in all of them. applyDisplaySetup relies on that.
        for (int i = 0; i < static_cast<int>(o.dwNrOfColorPalettes); ++i) {
            o.voBackgroundColor.append(s->getBackgroundColor(i));
            o.voGridColor.append(s->getGridColor(i));
            o.voGridSmallColor.append(s->getSmallGridColor(i));
            o.voTriggerlineColor.append(s->getTrigLineColor(i));
            o.voZeroLineColor.append(s->getZeroLineColor(i));
            o.voCursorAColor.append(s->getCursorColor(CURSOR_A, i));
            o.voCursorBColor.append(s->getCursorColor(CURSOR_B, i));
            o.voTextAxisXColor.append(s->getXAxisTextColor(i));
            o.voTextAxisYColor.append(s->getYAxisTextColor(i));
            o.voTimestampColor.append(s->getTimestampColor(i));
            o.voCommentTextColor.append(s->getCommentTextColor(i));
        }
        o.lDataLineWidth = s->lGetDataLineWidth();
        o.lCursorLineWidth = s->lGetCursorLineWidth();
        o.lChannelCommentPaintMode = s->lGetChannelCommentStyle();
        o.lDisplayCommentPaintMode = s->lGetDisplayCommentStyle();
        o.lSampleDrawMode = s->lGetDrawMode();
        o.lCommentFontSize = s->lGetCommentFontSize();
        o.lCommentLineWidth = s->lGetCommentLineWidth();
        o.lAxisFontSize = s->lGetAxisFontSize();
        o.bTearOffZoomBookmarksMenu = s->bIsBookmarkMenuTornOff();
    }
    // -1 means that no channel is locked to the cursor. It is set before the panel is asked, so it
    // also holds for a display without a panel.
    o.lLockedCursorAChId = -1;
    o.lLockedCursorBChId = -1;
    if (poChannels) {
        if (QVX_Channel *po = poChannels->getLockedChannel(CURSOR_A))
            o.lLockedCursorAChId = po->lGetChID();
        if (QVX_Channel *po = poChannels->getLockedChannel(CURSOR_B))
            o.lLockedCursorBChId = po->lGetChID();
    }
    // The picture only goes into projects that keep them; the kept copy of
    // a history display comes first.
    if (poProject && poProject->bKeepsDisplayPictures() && poScreen)
        o.oHistoryPixmap = poScreen->oGetKeptPicture().isNull() ? poScreen->oGetDataPicture() : poScreen->oGetKeptPicture();
    o.bFloating = bFloating;
    if (bFloating) {
        // window() is the top-level window around the display, which can differ from the holder
        // recorded above. Its geometry is stored only for a floating display.
        const QWidget *poTop = window();
        o.oFloatingWindowGeometry = poTop->geometry();
        o.bFloatingWindowMaximized = poTop->windowState() == Qt::WindowMaximized;
    }
    return o;
}

void QVX_BaseDisplay::vApplySetupArea(QVX_DisplaySettings &roArea, bool bValidateArea)
{
    // The controller must exist. It receives the address of the caller's area, so changes it makes
    // there are seen by the caller.
    poControl->applyDisplaySettings(&roArea, bValidateArea);
    // The flags are set after the area has been applied: the scroll bars have to be adapted to it,
    // and a zoom that was still waiting is dropped because the setup's area takes its place.
    poControl->bScrollBarsDirty = true;
    poControl->bZoomPending = false;
    if (poThread)
        poThread->m_bSetupApplied = true;
}

void QVX_BaseDisplay::vKeepSetupArea(QVX_DisplaySettings oArea, bool bValidateArea)
{
    // Zero divisions in either direction mean that the record holds no usable area. The display
    // then keeps its present area and setting type.
    if (oArea.lXDiv == 0 || oArea.lYDiv == 0)
        return;
    // The type is set before the area is applied. The area came in by value, so the controller
    // works on a private copy and the caller's record stays unchanged.
    poControl->setDispSettingType(DISP_SETTING_KEEP);
    vApplySetupArea(oArea, bValidateArea);
}

void QVX_BaseDisplay::vShowSetupPanels(bool bShowChannels, bool bShowProgressBar)
{
    // The panels and the check marks of their menu entries are set from the same two flags so that
    // they agree. The panels are optional, while the screen is required here.
    if (poChannels)
        poChannels->setHidden(!bShowChannels);
    if (poProgressBar)
        poProgressBar->setHidden(!bShowProgressBar);
    // setChecked sends toggled when the state changes but not triggered, so slots connected to
    // triggered do not run from here.
    if (QAction *po = poScreen->poGetShowChannelsAction())
        po->setChecked(bShowChannels);
    if (QAction *po = poScreen->poGetShowProgressBarAction())
        po->setChecked(bShowProgressBar);
}

void QVX_BaseDisplay::vRestoreSetupMarks(const QByteArray &abyZoomBookmarks, const QByteArray &abyDisplayComments)
{
    // The two blocks are restored independently: damaged bookmarks produce a warning, and the
    // comments are still tried.
    if (!poScreen->bAddZoomBookmarks(abyZoomBookmarks))
        vWarnSetupDamaged("zoom bookmarks");
    if (!poScreen->bAddDisplayComments(abyDisplayComments))
        vWarnSetupDamaged("display comments");
}

void QVX_BaseDisplay::vWarnSetupDamaged(const char *pszWhat)
{
    // The text is put into the middle of a sentence, so callers pass a plural noun such as "zoom
    // bookmarks".
    qWarning("%s: the %s of the setup are damaged and were not restored", qPrintable(sGetTitle()), pszWhat);
}

void QVX_BaseDisplay::vShowSetupPalette()
{
    // The index itself does not change; applying it again brings the colours stored for this
    // palette onto the screen before the refresh.
    poScreen->applyColorPalette(poScreen->lGetColorPaletteIndex(), true);
    poScreen->refresh();
}

bool QVX_BaseDisplay::bDeferSetupCursors(double dCursorAX, double dCursorBX)
{
    QVX_BaseDisplayControl *c = poControl;
    // False means that nothing was stored and the caller has to set the cursors itself. While the
    // controller is busy, both x positions are left with it as pending and true is returned.
    if (!c->bBusy)
        return false;
    c->oCursorA.bPending = true;
    // Only x positions are kept for later; the pending state takes no y value from the setup.
    c->oCursorA.dPendingX = dCursorAX;
    c->oCursorB.bPending = true;
    c->oCursorB.dPendingX = dCursorBX;
    c->bRescalePending = true;
    return true;
}

void QVX_BaseDisplay::vRestoreSetupCursors(double dAX, double dAY, double dBX, double dBY)
{
    // If the controller is already busy, both cursors are deferred together and neither is set
    // here.
    if (bDeferSetupCursors(dAX, dBX))
        return;
    poScreen->setCursorValue(CURSOR_A, dAX, dAY);
    // The busy state is tested again because it can change while cursor A is being set. If it has,
    // B is left to the controller as pending with its x position, while A already has its place.
    if (!poControl->bBusy) {
        poScreen->setCursorValue(CURSOR_B, dBX, dBY);
    } else {
        poControl->oCursorB.bPending = true;
        poControl->oCursorB.dPendingX = dBX;
    }
}

void QVX_BaseDisplay::applyDisplaySetup(const QVX_DisplaySetup &o)
{
    QWidget *poHolder = parentWidget() ? parentWidget() : this;
    // The stored geometry of a maximized display is not applied; the window state set below gives
    // it its size.
    if (o.dwWinState != static_cast<uint32_t>(Qt::WindowMaximized))
        poHolder->setGeometry(static_cast<int>(o.dwX), static_cast<int>(o.dwY), static_cast<int>(o.dwWidth),
                              static_cast<int>(o.dwHeight));
    setWindowState(static_cast<Qt::WindowStates>(static_cast<int>(o.dwWinState)));
    lSyncGroup = o.lSyncGroupId;
    updateTitle(o.sTitle);
    if (poScreen) {
        QVX_BaseDisplayScreen *s = poScreen;
        // A damaged record's palette count above any real one is refused;
        // the record's other fields still apply.
        const bool bPalettes = o.dwNrOfColorPalettes <= kMaxPaletteCount;
        // The cast to int comes after the limit test, so a huge count cannot turn negative. A
        // refused count becomes 0, which skips both the colour loop and the palette selection.
        const int lCount = bPalettes ? static_cast<int>(o.dwNrOfColorPalettes) : 0;
        if (bPalettes)
            s->setPaletteCount(lCount);
        // Past the end of a list this gives an invalid colour. With a count of 4 and a list of two
        // entries, palettes 2 and 3 keep their colour. The same test protects the direct list
        // access in each line below, which is reached only when the index is in range.
        auto at = [](const QVector<QColor> &lo, int i) { return i < lo.size() ? lo[i] : QColor(); };
        for (int i = 0; i < lCount; ++i) {
            // An entry missing from a list leaves that colour as it is.
            if (at(o.voBackgroundColor, i).isValid()) s->setBackgroundColor(i, o.voBackgroundColor[i]);
            if (at(o.voGridColor, i).isValid()) s->setGridColor(i, o.voGridColor[i]);
            if (at(o.voGridSmallColor, i).isValid()) s->setSmallGridColor(i, o.voGridSmallColor[i]);
            if (at(o.voTriggerlineColor, i).isValid()) s->setTrigLineColor(i, o.voTriggerlineColor[i]);
            if (at(o.voZeroLineColor, i).isValid()) s->setZeroLineColor(i, o.voZeroLineColor[i]);
            if (at(o.voCursorAColor, i).isValid()) s->setCursorColor(CURSOR_A, i, o.voCursorAColor[i]);
            if (at(o.voCursorBColor, i).isValid()) s->setCursorColor(CURSOR_B, i, o.voCursorBColor[i]);
            if (at(o.voTextAxisXColor, i).isValid()) s->setXAxisTextColor(i, o.voTextAxisXColor[i]);
            if (at(o.voTextAxisYColor, i).isValid()) s->setYAxisTextColor(i, o.voTextAxisYColor[i]);
            if (at(o.voTimestampColor, i).isValid()) s->setTimestampColor(i, o.voTimestampColor[i]);
            if (at(o.voCommentTextColor, i).isValid()) s->setCommentTextColor(i, o.voCommentTextColor[i]);
        }
        // An active index outside the palettes falls back to the last one: with 4 palettes, 9
        // becomes 3. The comparison is unsigned, so values beyond the int range end there too. The
        // selection follows the colour loop so that it shows the restored colours.
        if (lCount > 0)
            s->selectColorPalette(o.dwActiveColorPalette < static_cast<uint32_t>(lCount)
                                      ? static_cast<int>(o.dwActiveColorPalette)
                                      : lCount - 1,
                                  true);
        // Widths and font sizes of zero or less are taken as not given, and the screen keeps its
        // present value.
        if (o.lDataLineWidth > 0)
            s->setDataLineWidth(o.lDataLineWidth, true);
        if (o.lCursorLineWidth > 0)
            s->setCursorLineWidth(o.lCursorLineWidth, true);
        s->vSetCommentStyles(o.lChannelCommentPaintMode, o.lDisplayCommentPaintMode);
        s->setDrawMode(o.lSampleDrawMode);
        if (o.lCommentFontSize > 0)
            s->setCommentFontSize(o.lCommentFontSize);
        if (o.lCommentLineWidth > 0)
            s->setCommentLineWidth(o.lCommentLineWidth, true);
        if (o.lAxisFontSize > 0)
            s->setAxisFontSize(o.lAxisFontSize);
        s->setBackgroundPicture(o.oHistoryPixmap);
    }
    // Floating is only requested, through the signal that the context menu also uses. A record
    // that is not floating sends nothing, so this part does not dock a display that floats
    // already.
    if (o.bFloating)
        Q_EMIT sigDisplayFloating(true);
    // The bookmark menu comes after the floating request, so receivers connected directly to that
    // signal have already run when the menu is torn off or put back.
    if (poScreen)
        poScreen->setBookmarkMenuTornOff(o.bTearOffZoomBookmarksMenu);
}
