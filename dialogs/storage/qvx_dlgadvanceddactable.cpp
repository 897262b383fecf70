// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgadvanceddactable.h"

#include "dialogs/storage/delegatedactable.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "interface/qvx_control.h"
#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/devices/qvx_device.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableWidget>

namespace {
constexpr uint32_t kRegFactoryMode = 200020;  // KRV_FACTORYMODE
constexpr uint32_t kRegAdjLoad = 50000;       // KRV_ADJ_LOAD
constexpr uint32_t kRegAdjSave = 50010;       // KRV_ADJ_SAVE
constexpr int kRowHeight = 18;
}  // namespace

QVX_DlgAdvancedDACTable::QVX_DlgAdvancedDACTable(QVX_Device *poDevice, QVX_Control *poReceiver,
                                                 DirectDriverAccessList *poList, const QStringList &lsColumns,
                                                 QVX_DlgAdvancedQVXControl *poParent)
    : QWidget(poParent), m_poDevice(poDevice), m_poList(poList), m_poPanel(poParent)
{
    setObjectName(QStringLiteral("DlgAdvancedDACTable"));
    auto *poLayout = new QGridLayout(this);
    auto *poButtons = new QHBoxLayout;
    poButtonReload = new QPushButton(tr("&Reload"), this);
    poButtonReload->setObjectName(QStringLiteral("poButtonReload"));
    poButtonSave = new QPushButton(tr("&Save"), this);
    poButtonSave->setObjectName(QStringLiteral("poButtonSave"));
    poButtons->addWidget(poButtonReload);
    poButtons->addWidget(poButtonSave);
    poButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poLayout->addLayout(poButtons, 0, 0);
    poDACTable = new QTableWidget(this);
    poDACTable->setObjectName(QStringLiteral("poDACTable"));
    poDACTable->setSelectionMode(QAbstractItemView::NoSelection);
    // Four hexadecimal digits fit the 35 px range columns only in a small font.
    QFont oFont = poDACTable->font();
    if (oFont.pointSizeF() > 8.0) {
        oFont.setPointSizeF(8.0);
        poDACTable->setFont(oFont);
    }
    poLayout->addWidget(poDACTable, 1, 0);

    // Narrow range columns and the 18 px rows keep their size whatever the
    // font and style would want at least.
    poDACTable->horizontalHeader()->setMinimumSectionSize(20);
    poDACTable->verticalHeader()->setMinimumSectionSize(kRowHeight);
    poDACTable->setColumnCount(lsColumns.size());
    poDACTable->setHorizontalHeaderLabels(lsColumns);
    for (int j = 0; j < lsColumns.size(); ++j)
        poDACTable->setColumnWidth(j, lsColumns.at(j).size() < 5 ? 35 : 7 * lsColumns.at(j).size() + 3);
    auto *poDelegate = new DelegateDACTable(this);
    // The view's own commit (the cell takes the value) is connected here,
    // before the write below.
    poDACTable->setItemDelegate(poDelegate);
    connect(poDelegate, &QAbstractItemDelegate::commitData, this, &QVX_DlgAdvancedDACTable::slUpdateDAC);
    if (poReceiver)
        connect(this, &QVX_DlgAdvancedDACTable::sigDrvUpdate, poReceiver, &QVX_Control::slAdvancedQVXControlSet);
    if (poParent) {
        connect(this, &QVX_DlgAdvancedDACTable::sigRequestReload, poParent,
                &QVX_DlgAdvancedQVXControl::slRequestReload);
        connect(poParent, &QVX_DlgAdvancedQVXControl::sigReloadValues, this,
                &QVX_DlgAdvancedDACTable::slReloadValues);
    }
    connect(poButtonReload, &QPushButton::clicked, this, &QVX_DlgAdvancedDACTable::slReloadEEProm);
    connect(poButtonSave, &QPushButton::clicked, this, &QVX_DlgAdvancedDACTable::slStoreEEProm);
}

QVX_DlgAdvancedDACTable::~QVX_DlgAdvancedDACTable()
{
    // The view may still commit an open editor while its widgets go, after
    // this table's own part is gone.
    if (auto *poDelegate = qobject_cast<DelegateDACTable *>(poDACTable->itemDelegate())) {
        disconnect(poDelegate, nullptr, this, nullptr);
        poDelegate->vForgetTable();
    }
}

void QVX_DlgAdvancedDACTable::vAddRow(const DACTableRow &oRow)
{
    m_voRows.append(oRow);
    const int lRow = poDACTable->rowCount();
    poDACTable->insertRow(lRow);
    poDACTable->setVerticalHeaderItem(lRow, new QTableWidgetItem(oRow.sLabel));
    poDACTable->verticalHeader()->setSectionResizeMode(lRow, QHeaderView::Fixed);
    poDACTable->setRowHeight(lRow, kRowHeight);
    for (int j = 0; j < poDACTable->columnCount(); ++j)
        poDACTable->setItem(lRow, j, new QTableWidgetItem(QString()));
}

const DACTableRow *QVX_DlgAdvancedDACTable::poGetRow(int lRow) const
{
    return lRow >= 0 && lRow < m_voRows.size() ? &m_voRows.at(lRow) : nullptr;
}

void QVX_DlgAdvancedDACTable::vSetEditStart(int32_t lRegister, int32_t lValue)
{
    m_lCurrentRegister = lRegister;
    m_lLastValue = lValue;
}

void QVX_DlgAdvancedDACTable::vSetButtonsEnabled(bool bEnabled)
{
    poButtonReload->setEnabled(bEnabled);
    poButtonSave->setEnabled(bEnabled);
}

void QVX_DlgAdvancedDACTable::vTakeList()
{
    if (m_poPanel)
        m_poPanel->vReleaseAccessList();
    m_poList->vClear();
}

void QVX_DlgAdvancedDACTable::slReloadValues()
{
    if (!m_poList || !m_poDevice)
        return;
    const int lRows = poDACTable->rowCount();
    const int lColumns = poDACTable->columnCount();
    vTakeList();
    for (int i = 0; i < lRows; ++i) {
        for (int j = 0; j < lColumns; ++j) {
            auto *poEntry = new DirectDriverAccessEntry;
            poEntry->vInit(static_cast<uint32_t>(i * lColumns + j), m_poDevice->m_wIndex, 0,
                           static_cast<uint32_t>(m_voRows.at(i).lRegister(j)), DirectDriverAccessEntry::TYPE_INT32, 0,
                           false, true, QString());
            m_poList->vAddEntry(poEntry);
        }
    }
    m_poList->dwFirstWord = 0;
    m_poList->dwAccessMode = DirectDriverAccessList::MODE_AT_ONCE;
    Q_EMIT sigDrvUpdate();
    // The run is over: what it read (0 where it stopped early) is in the list.
    for (int i = 0; i < lRows; ++i) {
        for (int j = 0; j < lColumns; ++j) {
            const DirectDriverAccessEntry *poEntry = m_poList->poGetEntry(i * lColumns + j);
            QTableWidgetItem *poItem = poDACTable->item(i, j);
            if (!poItem)
                continue;
            poItem->setText(m_voRows.at(i).sCellText(poEntry ? poEntry->dwValue : 0));
            poItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    vSetButtonsEnabled(false);
}

void QVX_DlgAdvancedDACTable::slUpdateDAC(QWidget *poWidget)
{
    auto *poSpin = qobject_cast<QSpinBox *>(poWidget);
    if (!poSpin || !m_poList || !m_poDevice || poSpin->value() == m_lLastValue)
        return;
    m_lLastValue = poSpin->value();
    vTakeList();
    auto *poEntry = new DirectDriverAccessEntry;
    poEntry->vInit(0, m_poDevice->m_wIndex, 1, static_cast<uint32_t>(m_lCurrentRegister),
                   DirectDriverAccessEntry::TYPE_INT32, m_lLastValue, false, true, QString());
    m_poList->vAddEntry(poEntry);
    m_poList->dwFirstWord = 0;
    m_poList->dwAccessMode = DirectDriverAccessList::MODE_AT_ONCE;
    Q_EMIT sigDrvUpdate();
    vSetButtonsEnabled(true);
}

void QVX_DlgAdvancedDACTable::vWriteSequence(const QVector<QPair<uint32_t, int32_t>> &voWrites)
{
    if (!m_poList || !m_poDevice)
        return;
    vTakeList();
    uint32_t dwRow = 0;
    for (const auto &oWrite : voWrites) {
        auto *poEntry = new DirectDriverAccessEntry;
        poEntry->vInit(dwRow++, m_poDevice->m_wIndex, 1, oWrite.first, DirectDriverAccessEntry::TYPE_INT32,
                       oWrite.second, false, true, QString());
        m_poList->vAddEntry(poEntry);
    }
    m_poList->dwFirstWord = 0;
    m_poList->dwAccessMode = DirectDriverAccessList::MODE_AT_ONCE;
    Q_EMIT sigDrvUpdate();
}

void QVX_DlgAdvancedDACTable::slReloadEEProm()
{
    vWriteSequence({{kRegFactoryMode, 1}, {kRegAdjLoad, 0}, {kRegFactoryMode, 0}});
    Q_EMIT sigRequestReload();
}

void QVX_DlgAdvancedDACTable::slStoreEEProm()
{
    vWriteSequence({{kRegFactoryMode, 1}, {kRegAdjSave, 0}, {kRegFactoryMode, 0}});
    vSetButtonsEnabled(false);
}
