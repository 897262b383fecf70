// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

class QVX_Settings;
struct TableWidgetClockState;

// Editors of the clock page's slave table: builds the editor of a cell from
// the limits of the row's card, records the cell in the shared state and only
// relays the editor's commit and close. The page writes the value into the
// card's clock setting and rewrites the row; the delegate never writes the
// table's model. GUI thread only.
class DelegateTableWidgetClock : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    // Table columns.
    static constexpr int kColRate = 0;
    static constexpr int kColDivider = 1;
    static constexpr int kColOutput = 2;
    static constexpr int kColOutputFrequency = 3;
    static constexpr int kColDelay = 4;

    // poState is owned by the page and outlives the delegate.
    DelegateTableWidgetClock(TableWidgetClockState *poState, QVX_Settings *poSettings, QObject *poParent);

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

private:
    TableWidgetClockState *m_poState;
    QVX_Settings *m_poSettings;
};
