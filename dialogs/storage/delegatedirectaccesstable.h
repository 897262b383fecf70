// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

class QVX_Settings;

// The cell editors of the direct driver access table: the card column
// chooses among the cards in use (closing at the first choice), width and
// direction take no editor (a double click cycles them), the value column
// edits in a line edit; the rest edit as usual.
class DelegateDirectAccessTable : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    DelegateDirectAccessTable(QVX_Settings *poSettings, QObject *poParent);

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

private:
    QVX_Settings *m_poSettings = nullptr;
};
