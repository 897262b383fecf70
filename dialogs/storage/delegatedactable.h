// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

class QVX_DlgAdvancedDACTable;

// The cell editor of a calibration DAC table: a DACSpinBox with the row's
// range, step and radix. Opening it tells the table which register a change
// writes; every change of its value commits at once (the cell first, then
// the table's write).
class DelegateDACTable : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    explicit DelegateDACTable(QVX_DlgAdvancedDACTable *poTable);
    // The table is going: an editor the view commits while it is destroyed
    // writes nothing.
    void vForgetTable() { m_poTable = nullptr; }

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

private:
    // The value the cell at oIndex shows.
    int32_t lCellValue(const QModelIndex &oIndex) const;

    QVX_DlgAdvancedDACTable *m_poTable = nullptr;
};
