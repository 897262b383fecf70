// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/delegatedirectaccesstable.h"

#include "settings/qvx_device.h"
#include "settings/qvx_settings.h"

#include <QComboBox>
#include <QLineEdit>

DelegateDirectAccessTable::DelegateDirectAccessTable(QVX_Settings *poSettings, QObject *poParent)
    : QVX_CellEditorDelegate(poParent), m_poSettings(poSettings)
{
}

QWidget *DelegateDirectAccessTable::createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                                                 const QModelIndex &oIndex) const
{
    switch (oIndex.column()) {
    case 0: {
        auto *poCombo = new QComboBox(poParent);
        const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
        for (uint32_t i = 0; i < dwCards; ++i) {
            if (const QVX_Device *poDevice = m_poSettings->poGetDevice(i))
                poCombo->addItem(poDevice->sGetName(), QPoint(oIndex.column(), oIndex.row()));
        }
        connect(poCombo, qOverload<int>(&QComboBox::activated), this, &DelegateDirectAccessTable::emitCloseEditor);
        return poCombo;
    }
    case 2:
    case 3:
        return nullptr;
    case 4:
        return new QLineEdit(poParent);
    default:
        return QItemDelegate::createEditor(poParent, oOption, oIndex);
    }
}

void DelegateDirectAccessTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    if (oIndex.column() == 0) {
        if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
            const int lFound =
                poCombo->findText(oIndex.data().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            poCombo->setCurrentIndex(qMax(0, lFound));
            return;
        }
    }
    if (oIndex.column() == 4) {
        if (auto *poEdit = qobject_cast<QLineEdit *>(poEditor)) {
            poEdit->setText(oIndex.data().toString());
            return;
        }
    }
    QItemDelegate::setEditorData(poEditor, oIndex);
}

void DelegateDirectAccessTable::setModelData(QWidget *poEditor, QAbstractItemModel *poModel,
                                             const QModelIndex &oIndex) const
{
    if (oIndex.column() == 0) {
        if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
            poModel->setData(oIndex, poCombo->currentText(), Qt::EditRole);
            return;
        }
    }
    if (oIndex.column() == 4) {
        if (auto *poEdit = qobject_cast<QLineEdit *>(poEditor)) {
            poModel->setData(oIndex, poEdit->text(), Qt::EditRole);
            return;
        }
    }
    QItemDelegate::setModelData(poEditor, poModel, oIndex);
}
