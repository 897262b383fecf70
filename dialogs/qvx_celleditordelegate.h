// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QItemDelegate>

// Base of the table delegates whose editor covers its whole cell and whose
// editors end through the delegate: an editor's signal connected to
// emitCommitData or emitCloseEditor hands that editor (the sender) on to the
// view. What the editor is and what it writes is the subclass's. GUI thread
// only.
class QVX_CellEditorDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;

    void updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                              const QModelIndex &oIndex) const override;

public Q_SLOTS:
    // Commits the sending editor; a sender that is no widget is ignored.
    void emitCommitData();
    // Closes the sending editor with no hint; a sender that is no widget is ignored.
    void emitCloseEditor();
};
