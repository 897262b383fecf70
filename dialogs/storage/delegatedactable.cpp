// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/delegatedactable.h"

#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "widgets/dacspinbox.h"

#include <QSignalBlocker>

DelegateDACTable::DelegateDACTable(QVX_DlgAdvancedDACTable *poTable)
    : QVX_CellEditorDelegate(poTable), m_poTable(poTable)
{
}

int32_t DelegateDACTable::lCellValue(const QModelIndex &oIndex) const
{
    const DACTableRow *poRow = m_poTable->poGetRow(oIndex.row());
    return poRow ? poRow->lCellValue(oIndex.data(Qt::DisplayRole).toString()) : 0;
}

QWidget *DelegateDACTable::createEditor(QWidget *poParent, const QStyleOptionViewItem &, const QModelIndex &oIndex) const
{
    const DACTableRow *poRow = m_poTable->poGetRow(oIndex.row());
    if (!poRow)
        return nullptr;
    auto *poSpin = new DACSpinBox(poParent);
    poSpin->setRange(poRow->lMin, poRow->lMax);
    poSpin->setSingleStep(poRow->lSingleStep);
    poSpin->setHexMode(poRow->bHex);
    connect(poSpin, qOverload<int>(&QSpinBox::valueChanged), this, &DelegateDACTable::emitCommitData);
    m_poTable->vSetEditStart(poRow->lRegister(oIndex.column()), lCellValue(oIndex));
    return poSpin;
}

void DelegateDACTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    auto *poSpin = qobject_cast<QSpinBox *>(poEditor);
    if (!poSpin)
        return;
    // Showing the cell's value is no change by the user: a value outside
    // the row's range must not be written back clamped.
    const QSignalBlocker oBlock(poSpin);
    poSpin->setValue(lCellValue(oIndex));
}

void DelegateDACTable::setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const
{
    auto *poSpin = qobject_cast<QSpinBox *>(poEditor);
    const DACTableRow *poRow = m_poTable ? m_poTable->poGetRow(oIndex.row()) : nullptr;
    if (!poSpin || !poRow)
        return;
    poModel->setData(oIndex, poRow->sCellText(poSpin->value()), Qt::EditRole);
}
