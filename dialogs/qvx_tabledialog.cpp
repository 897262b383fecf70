// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qvx_tabledialog.h"

#include "dialogs/qvx_keyrelay.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalMapper>
#include <QStandardItemModel>
#include <QTreeView>

// Shows a tree of groups with child rows, lets the user hide columns and copies the selected child
// rows as tab-separated text. A changed header text creates or renames that column's entry in the
// Show menu, which opens from the header's context menu; choosing an entry goes through the signal
// mapper to the toggle slot. The header view holds the visibility, and the check marks follow it.
// Ctrl+C and the keys the tree leaves unused reach keyPressEvent, which copies, keeps arrow keys
// and relays the rest by signal.
QVX_TableDialog::QVX_TableDialog(QWidget *poParent)
    : QWidget(poParent)
{
    m_poMenuShow = new QMenu(tr("Show"), this);
    vSetupForm();
    m_poItemModel = new QStandardItemModel(this);
    poTreeView->setModel(m_poItemModel);
    poTreeView->header()->installEventFilter(this);
    // The view copies only its current cell on Ctrl+C and keeps the key to
    // itself; the panel copies the selection and relays the key instead.
    poTreeView->installEventFilter(this);
    m_poColumnMapper = new QSignalMapper(this);
    connect(m_poColumnMapper, &QSignalMapper::mappedInt, this, &QVX_TableDialog::slToggleColumnVisibility);
    connect(m_poItemModel, &QAbstractItemModel::headerDataChanged, this,
            &QVX_TableDialog::slUpdateContextMenuAction);
}

void QVX_TableDialog::vSetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QVX_TableDialog"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("QVX_TableDialog"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);
    poTreeView = new QTreeView(this);
    poTreeView->setObjectName(QStringLiteral("poTreeView"));
    poTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridLayout->addWidget(poTreeView, 0, 0, 1, 1);
}

void QVX_TableDialog::slUpdate()
{
}

void QVX_TableDialog::slCopyToClipboard()
{
    const QHeaderView *poHeader = poTreeView->header();
    const int lColumns = m_poItemModel->columnCount();
    // Becomes the lowest column index still shown; when every column is hidden, the clipboard
    // keeps its old content.
    int lFirst = -1;
    for (int j = 0; j < lColumns && lFirst < 0; ++j) {
        if (!poHeader->isSectionHidden(j))
            lFirst = j;
    }
    if (lFirst < 0)
        return;

    QString sText;
    for (int j = 0; j < lColumns; ++j) {
        if (poHeader->isSectionHidden(j))
            continue;
        if (j > lFirst)
            sText += QLatin1Char('\t');
        sText += m_poItemModel->headerData(j, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    sText += QLatin1String("\n\n");

    // Only child rows are copied; a tab precedes every copied cell right of the first
    // shown column, so a fully selected row has one field per shown column.
    const QItemSelectionModel *poSelection = poTreeView->selectionModel();
    for (int r = 0; r < m_poItemModel->rowCount(); ++r) {
        const QModelIndex oGroup = m_poItemModel->index(r, 0);
        const int lChildColumns = m_poItemModel->columnCount(oGroup);
        for (int k = 0; k < m_poItemModel->rowCount(oGroup); ++k) {
            bool bAny = false;
            for (int j = 0; j < lChildColumns; ++j) {
                const QModelIndex oCell = m_poItemModel->index(k, j, oGroup);
                if (poHeader->isSectionHidden(j) || !poSelection->isSelected(oCell))
                    continue;
                // With column 0 hidden and 1 and 2 shown, lFirst is 1: a row with only column 2
                // selected starts with a tab, so its value lands under the second heading.
                if (j > lFirst)
                    sText += QLatin1Char('\t');
                sText += oCell.data(Qt::DisplayRole).toString();
                bAny = true;
            }
            // Rows without a selected visible cell add no blank line.
            if (bAny)
                sText += QLatin1Char('\n');
        }
    }
    QApplication::clipboard()->setText(sText, QClipboard::Clipboard);
}

void QVX_TableDialog::slUpdateContextMenuAction(Qt::Orientation, int lColumn)
{
    QAction *poAction = m_mapColumnActions.value(lColumn, nullptr);
    // The first header text of a column creates its entry, checked if the column is shown at that
    // moment; later texts only rename it, so a column never gets two entries.
    if (!poAction) {
        poAction = new QAction(this);
        poAction->setCheckable(true);
        poAction->setChecked(!poTreeView->header()->isSectionHidden(lColumn));
        // The cast picks the map overload without arguments, which finds the column from the
        // action that sent the signal.
        connect(poAction, &QAction::triggered, m_poColumnMapper,
                static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
        m_poColumnMapper->setMapping(poAction, lColumn);
        m_mapColumnActions.insert(lColumn, poAction);
        m_poMenuShow->addAction(poAction);
    }
    poAction->setText(m_poItemModel->headerData(lColumn, Qt::Horizontal, Qt::DisplayRole).toString());
}

void QVX_TableDialog::slToggleColumnVisibility(int lCol)
{
    vSetColumnHidden(lCol, !poTreeView->header()->isSectionHidden(lCol));
}

void QVX_TableDialog::vSetColumnHidden(int lColumn, bool bHidden)
{
    poTreeView->header()->setSectionHidden(lColumn, bHidden);
    // setChecked does not emit triggered, so correcting the mark here cannot toggle the column
    // again.
    if (QAction *poAction = m_mapColumnActions.value(lColumn, nullptr))
        poAction->setChecked(!bHidden);
}

void QVX_TableDialog::vRestoreColumnWidth(int lColumn, int lWidth, int lDefaultWidth)
{
    // A stored width of 0 stands for a hidden column. With lWidth 0 and lDefaultWidth 80 the
    // column is hidden, and the header remembers 80 for when it is shown again. Any other width is
    // applied without changing the visibility.
    if (lWidth == 0) {
        vSetColumnHidden(lColumn, true);
        poTreeView->header()->resizeSection(lColumn, lDefaultWidth);
    } else {
        poTreeView->header()->resizeSection(lColumn, lWidth);
    }
}

bool QVX_TableDialog::eventFilter(QObject *poObject, QEvent *poEvent)
{
    if (poObject == poTreeView && poEvent->type() == QEvent::KeyPress) {
        QKeyEvent *poKey = static_cast<QKeyEvent *>(poEvent);
        if (poKey->key() == Qt::Key_C && poKey->modifiers() == Qt::ControlModifier) {
            // Called directly because returning true keeps the event from the tree, which would
            // otherwise handle the copy itself.
            keyPressEvent(poKey);
            return true;
        }
        return QWidget::eventFilter(poObject, poEvent);
    }
    if (poObject == poTreeView->header() && poEvent->type() == QEvent::ContextMenu) {
        m_poMenuShow->popup(static_cast<QContextMenuEvent *>(poEvent)->globalPos());
        return true;
    }
    return QWidget::eventFilter(poObject, poEvent);
}

void QVX_TableDialog::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_C && poEvent->modifiers() == Qt::ControlModifier)
        slCopyToClipboard();
    // The base class leaves an ordinary key unaccepted, so Ctrl+C is relayed as well after the
    // copy, while an arrow key is accepted below and stays here.
    QWidget::keyPressEvent(poEvent);
    if (poEvent->isAccepted())
        return;
    if (!QvxKeyRelay::bKeepArrowKey(poEvent))
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}
