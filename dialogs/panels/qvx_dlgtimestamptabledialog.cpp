// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "automation/qvx_documentation.h"
#include "dialogs/panels/timestamptreemodel.h"
#include "dialogs/panels/trigsrcdelegate.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Width of every column when the panel is made, in column order.
constexpr int kaInitialWidths[TimestampTreeModel::kColumns] = {130, 170, 30, 90, 90, 60, 60, 60, 60, 60, 60};
// Width a column gets when it is shown again after a stored hide, in the
// order of TimestampTableSetup.
constexpr int kaFallbackWidths[TimestampTableSetup::kWidths] = {130, 170, 90, 90, 60, 60, 60, 60};
} // namespace

QVX_DlgTimestampTableDialog::QVX_DlgTimestampTableDialog(QWidget *poParent)
    : QVX_TableDialog(poParent)
{
    sHelpDocument = QStringLiteral("timestamptabledialog.html");
    delete m_poItemModel;
    m_poModel = new TimestampTreeModel(this);
    m_poItemModel = m_poModel;
    connect(m_poModel, &QAbstractItemModel::headerDataChanged, this, &QVX_TableDialog::slUpdateContextMenuAction);
    poTreeView->setModel(m_poModel);
    poTreeView->setAlternatingRowColors(true);
    poTreeView->setUniformRowHeights(true);
    for (int c = 0; c < TimestampTreeModel::kColumns; ++c)
        poTreeView->header()->resizeSection(c, kaInitialWidths[c]);
    for (int c = 0; c < TimestampTreeModel::kColumns; ++c)
        slUpdateContextMenuAction(Qt::Horizontal, c);
    poTreeView->setItemDelegate(new TrigSrcDelegate(5, this));
    // Before the settings delete a file channel: the groups may point at it.
    connect(QVX_Settings::poGetInstance(), &QVX_Settings::sigRemoveFileChannel, this,
            &QVX_DlgTimestampTableDialog::slRemoveFileChannel);
}

void QVX_DlgTimestampTableDialog::slRemoveFileChannel(QVX_FileChannel *)
{
    m_poModel->vForgetChannels();
    // The channel is deleted right after the signal; the rebuild runs once the
    // removals are over and reads only the channels that are left.
    if (!m_bUpdatePending) {
        m_bUpdatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_bUpdatePending = false;
            slUpdate();
        });
    }
}

void QVX_DlgTimestampTableDialog::slUpdate()
{
    if (!isVisible())
        return;
    // Nothing here paints: the view paints from the event loop, after the
    // state below is back. (Switching its updates off and on again would
    // repaint the whole view, its header and frame and the dock around it
    // after every acquisition of a loop, where only the changed rows need it.)
    const int lScrollX = poTreeView->horizontalScrollBar()->value();
    const int lScrollY = poTreeView->verticalScrollBar()->value();
    const bool bRaw = QVX_Settings::poGetInstance()->m_bDrawRawDataInfo;
    vSetColumnHidden(TimestampTreeModel::kColPosSample, !bRaw);
    vSetColumnHidden(TimestampTreeModel::kColDiffSample, !bRaw);

    QList<QVX_File *> lpoFiles;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    for (const auto &voChannels : {poSettings->oGetAnalogChannels(true), poSettings->oGetDigitalChannels(true)}) {
        for (QVX_Channel *poChannel : voChannels) {
            QVX_FileChannel *poFileChannel = poChannel ? poChannel->poGetFileChannel() : nullptr;
            if (!poFileChannel || !poFileChannel->bIsDataValid())
                continue;
            QVX_File *poFile = poFileChannel->poGetFile();
            if (!poFile || !poFile->bIsOpen() || lpoFiles.contains(poFile))
                continue;
            lpoFiles << poFile;
        }
    }

    QList<QModelIndex> loExpanded;
    for (int r = 0; r < m_poModel->rowCount(); ++r) {
        const QModelIndex o = m_poModel->index(r, 0);
        if (poTreeView->isExpanded(o))
            loExpanded << o;
    }
    const int lCurrentRow = poTreeView->currentIndex().row();
    const int lCurrentColumn = poTreeView->currentIndex().column();
    const QModelIndex oCurrentParent = poTreeView->currentIndex().parent();
    const int lCurrentGroup = oCurrentParent.isValid() ? oCurrentParent.row() : -1;

    m_poModel->vSetFiles(lpoFiles);

    // By position: the same row of the new model, whatever group it holds now.
    for (const QModelIndex &o : loExpanded)
        if (o.row() < m_poModel->rowCount())
            poTreeView->expand(m_poModel->index(o.row(), 0));
    if (lCurrentRow >= 0) {
        const QModelIndex oParent = lCurrentGroup >= 0 && lCurrentGroup < m_poModel->rowCount()
                                        ? m_poModel->index(lCurrentGroup, 0)
                                        : QModelIndex();
        if (lCurrentGroup < 0 || oParent.isValid()) {
            if (lCurrentRow < m_poModel->rowCount(oParent))
                poTreeView->setCurrentIndex(m_poModel->index(lCurrentRow, lCurrentColumn, oParent));
        }
    }
    poTreeView->horizontalScrollBar()->setValue(lScrollX);
    poTreeView->verticalScrollBar()->setValue(lScrollY);
}

void QVX_DlgTimestampTableDialog::slJumpToPosition()
{
    const QAction *poAction = qobject_cast<const QAction *>(sender());
    if (!poAction)
        return;
    const QModelIndexList loSelected = poTreeView->selectionModel()->selectedIndexes();
    if (loSelected.size() < TimestampTreeModel::kColPosUs + 1)
        return;
    // The trigger time of the first selected row (rows are selected whole);
    // read from its own column, so hidden columns and the order of the
    // selection do not matter. A group row gives 0.
    const QModelIndex &oFirst = loSelected.front();
    const double dPos = oFirst.sibling(oFirst.row(), TimestampTreeModel::kColPosUs).data().toDouble();
    const QPoint oTarget = poAction->data().toPoint();
    Q_EMIT sigScrollToPosition(oTarget.x(), oTarget.y(), dPos);
}

QMenu *QVX_DlgTimestampTableDialog::poCreateContextMenu()
{
    QMenu *poMenu = new QMenu(this);
    QMenu *poJump = poMenu->addMenu(tr("Jump to position in..."));
    const QList<QVX_BaseDisplay *> lpoDisplays = QVX_DisplayControl::poGetInstance()->getDisplayList(255);
    poJump->setEnabled(!lpoDisplays.isEmpty());
    for (QVX_BaseDisplay *poDisplay : lpoDisplays) {
        QAction *poAction = poJump->addAction(poDisplay->sGetTitle());
        poAction->setData(QPoint(poDisplay->getDisplayType(), poDisplay->lDisplayId));
        connect(poAction, &QAction::triggered, this, &QVX_DlgTimestampTableDialog::slJumpToPosition);
    }
    poMenu->addSeparator();
    connect(poMenu->addAction(tr("Select all")), &QAction::triggered, poTreeView, &QTreeView::selectAll);
    connect(poMenu->addAction(tr("Copy selection")), &QAction::triggered, this,
            &QVX_TableDialog::slCopyToClipboard);
    poMenu->addSeparator();
    poMenu->addMenu(m_poMenuShow);
    return poMenu;
}

void QVX_DlgTimestampTableDialog::contextMenuEvent(QContextMenuEvent *poEvent)
{
    QMenu *poMenu = poCreateContextMenu();
    poMenu->exec(poEvent->globalPos());
    delete poMenu;
}

void QVX_DlgTimestampTableDialog::showEvent(QShowEvent *poEvent)
{
    QVX_TableDialog::showEvent(poEvent);
    slUpdate();
}

TimestampTableSetup QVX_DlgTimestampTableDialog::oGetColumnWidths() const
{
    TimestampTableSetup o;
    const QHeaderView *poHeader = poTreeView->header();
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i) {
        const int lColumn = TimestampTableSetup::kaColumns[i];
        o.alWidths[i] = poHeader->isSectionHidden(lColumn) ? 0 : poHeader->sectionSize(lColumn);
    }
    return o;
}

void QVX_DlgTimestampTableDialog::vSetColumnWidths(const TimestampTableSetup &oWidths)
{
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i)
        vRestoreColumnWidth(TimestampTableSetup::kaColumns[i], oWidths.alWidths[i], kaFallbackWidths[i]);
}

void QVX_DlgTimestampTableDialog::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}
