// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qvx_celleditordelegate.h"

// Fits an editor to its cell and turns an editor's signal into commitData or closeEditor; called
// directly, without a signal, the two slots find no sender and do nothing.
void QVX_CellEditorDelegate::updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                                                  const QModelIndex &) const
{
    poEditor->setGeometry(oOption.rect);
}

void QVX_CellEditorDelegate::emitCommitData()
{
    if (auto *poEditor = qobject_cast<QWidget *>(sender()))
        Q_EMIT commitData(poEditor);
}

void QVX_CellEditorDelegate::emitCloseEditor()
{
    if (auto *poEditor = qobject_cast<QWidget *>(sender()))
        Q_EMIT closeEditor(poEditor, QAbstractItemDelegate::NoHint);
}
