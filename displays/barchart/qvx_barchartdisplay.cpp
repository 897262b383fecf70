// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/barchart/qvx_barchartdisplay.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include "displays/barchart/barchartdelegate.h"
#include "displays/barchart/barchartmodel.h"
#include "displays/barchart/qvx_barchartdisplaythread.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// How long a stop waits for the worker to leave the run's file.
constexpr int kStopBoundMs = 2000;

}  // namespace

// The view, model, layout and action are owned through Qt parents, while the request and the
// worker have none and are deleted in the destructor. The worker is only built here and gets its
// first plan in slStart.
QVX_BarChartDisplay::QVX_BarChartDisplay(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poSettings(poSettings)
{
    m_poModel = new BarChartModel(poSettings, this);
    m_poView = new QTreeView(this);
    m_poView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view takes one row height for the whole tree, so card rows and bar rows must not need
    // different heights.
    m_poView->setUniformRowHeights(true);
    m_poView->setModel(m_poModel);
    m_poView->setItemDelegate(new BarChartDelegate(m_poView));
    m_poView->header()->setStretchLastSection(true);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->addWidget(m_poView);

    m_poActSetBarRange = new QAction(tr("Set bar range"), this);
    connect(m_poActSetBarRange, &QAction::triggered, this, &QVX_BarChartDisplay::slSetBarRange);

    m_poRequest = new QVX_DataRequestSettings();
    m_poWorker = new QVX_BarChartDisplayThread(poSettings, m_poRequest, 0, 0);
    QVX_BarChartDisplayThread *poWorker = m_poWorker;
    // The lambda runs queued with the model as its context object, so it executes in the model's
    // thread and is dropped once the model is gone.
    connect(
        m_poWorker, &QVX_BarChartDisplayThread::sigSetStreamData, m_poModel,
        [this, poWorker]() {
            QVX_HAPPENS_AFTER(poWorker);
            // The take empties the worker's slot, so a call that finds nothing waiting gets null
            // and leaves the bars unchanged.
            if (const auto po = poWorker->takeStreamData())
                m_poModel->slSetData(*po);
        },
        Qt::QueuedConnection);
    m_poView->viewport()->installEventFilter(this);
}

// The thread must have ended before the worker is deleted, and the request goes last because the
// worker was given its pointer.
QVX_BarChartDisplay::~QVX_BarChartDisplay()
{
    m_poWorker->quitThread();
    // The pass checks the exit flag in every wait and between channels.
    m_poWorker->wait();
    m_poWorker->vTakeOver();
    delete m_poWorker;
    delete m_poRequest;
}

void QVX_BarChartDisplay::slStart(bool bStart)
{
    if (!bStart) {
        slStop();
        return;
    }
    m_poWorker->vSetEngine(m_poSettings ? static_cast<QVXE_HANDLE>(m_poSettings->poGetEngine()) : nullptr);
    // The inputs enabled now: a channel switched on since the last add is
    // read too.
    m_poRequest->vSetDeviceChannelView(true);
    // The plan has to be in place before startWork, because a pass copies it once at its start.
    // Channels or ranges changed later reach the worker with the next slStart.
    m_poWorker->vSetPlan(QVX_BarChartDisplayThread::oMakePlan(m_poSettings, m_poRequest));
    m_poWorker->startWork();
}

// This blocks the calling thread without running its event loop. The worker can still finish,
// since it announces its lists by queued signal and never waits for the receiver.
void QVX_BarChartDisplay::slStop()
{
    m_poWorker->stopWork();
    if (!m_poWorker->isRunning())
        return;
    // The control closes the run's file after this: the worker must have
    // given its block back by then.
    m_poWorker->vRequestAbort();
    QElapsedTimer oClock;
    oClock.start();
    while (m_poWorker->bInPass() && oClock.elapsed() < kStopBoundMs)
        QThread::msleep(2);
}

// A running pass keeps its plan, so the new channel gets a row at once but values only after the
// next slStart.
void QVX_BarChartDisplay::slAddChannel(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    m_loChannels.append(poChannel);
    m_poRequest->lAddChannel(poChannel, true, true);
    m_poRequest->vSetDeviceChannelView(true);
    m_poModel->addChannel(poChannel);
    m_poView->resizeColumnToContents(0);
    // The channel may have brought a new card row, so all top rows are set again. This also
    // reopens cards that were collapsed.
    for (int c = 0; c < m_poModel->rowCount(); ++c) {
        m_poView->setFirstColumnSpanned(c, QModelIndex(), true);
        m_poView->expand(m_poModel->index(c, 0));
    }
}

void QVX_BarChartDisplay::slUpdateChannelInfo(QVX_DevAIChannel *poChannel)
{
    m_poModel->updateChannel(poChannel);
}

QVector<BarRange> QVX_BarChartDisplay::oGetBarRanges() const
{
    QVector<BarRange> vo;
    for (int p = 0; p < m_poModel->lGetChannelRowCount(); ++p) {
        const QVariant o = m_poModel->oChannelIndex(p, 1).data(BarChartModel::BarRangeRole);
        // A row without a usable range still yields an entry of 0, 0, so entry p stays matched to
        // channel row p when vSetBarRanges applies the list.
        const Range oRange = o.canConvert<Range>() ? o.value<Range>() : Range(0, 0);
        vo.append(BarRange{oRange.first, oRange.second});
    }
    return vo;
}

void QVX_BarChartDisplay::vSetBarRanges(const QVector<BarRange> &voRanges)
{
    // With 3 ranges and 5 channel rows, rows 0 to 2 are set and rows 3 and 4 keep theirs; surplus
    // ranges are ignored.
    const int n = std::min(voRanges.size(), m_poModel->lGetChannelRowCount());
    for (int p = 0; p < n; ++p)
        m_poModel->setData(m_poModel->oChannelIndex(p, 1),
                           QVariant::fromValue(Range(voRanges.at(p).dLower, voRanges.at(p).dUpper)),
                           BarChartModel::BarRangeRole);
    m_poView->viewport()->update();
}

bool QVX_BarChartDisplay::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == m_poView->viewport() && poEvent->type() == QEvent::ContextMenu) {
        // The selection is captured before the menu opens, and slSetBarRange works on this copy
        // when the action fires inside exec.
        m_loMenuSelection = m_poView->selectionModel()->selectedIndexes();
        m_poActSetBarRange->setEnabled(!m_loMenuSelection.isEmpty());
        QMenu oMenu(this);
        oMenu.addAction(m_poActSetBarRange);
        oMenu.exec(static_cast<QContextMenuEvent *>(poEvent)->globalPos());
        return true;
    }
    return QVX_SetupDialog::eventFilter(poWatched, poEvent);
}

void QVX_BarChartDisplay::slSetBarRange()
{
    if (m_loMenuSelection.isEmpty())
        return;
    // Every channel row selected, and every channel row of a selected card.
    QList<int> alPositions;
    for (const QModelIndex &o : m_loMenuSelection) {
        if (!o.isValid())
            continue;
        if (!o.parent().isValid()) {
            // Child rows hang below column 0, so the card's index is moved there whichever of its
            // columns was selected.
            for (int r = 0; r < m_poModel->rowCount(o.sibling(o.row(), 0)); ++r)
                alPositions.append(m_poModel->channelRowPosition(m_poModel->index(r, 1, o.sibling(o.row(), 0))));
        } else {
            // A position can be listed more than once, through several selected columns or a card
            // selected along with its channel. The repeats only write the same range again.
            alPositions.append(m_poModel->channelRowPosition(o));
        }
    }
    if (alPositions.isEmpty())
        return;
    // The dialog opens with the range of the first position; accepting it overwrites the ranges of
    // all the others too.
    const QModelIndex oFirst = m_poModel->oChannelIndex(alPositions.first(), 1);
    const Range oNow = oFirst.data(BarChartModel::BarRangeRole).value<Range>();
    // The model keeps thousandths of the volts shown: a stored -500 to 2000 appears as -0.5 to 2,
    // and the accepted values are multiplied by 1000 on the way back.
    QVX_DlgZoomTo oDialog(3, QStringLiteral("V"), this, oNow.first / 1000.0, oNow.second / 1000.0);
    oDialog.setWindowTitle(tr("Set bar range"));
    if (oDialog.exec() != QDialog::Accepted)
        return;
    const Range oNew(oDialog.dGetMin() * 1000.0, oDialog.dGetMax() * 1000.0);
    for (const int p : alPositions)
        m_poModel->setData(m_poModel->oChannelIndex(p, 1), QVariant::fromValue(oNew), BarChartModel::BarRangeRole);
    m_poView->viewport()->update();
}
