// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgcardstatus.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

namespace {
// Shows a table with one row per card and two progress bars in each row, and moves the bars as
// fill levels arrive. The constructor fixes the rows from the settings' device list. After that,
// slUpdateStatus finds a card's row by its index and passes both values to vSetFill, which drops
// those beyond the shared maximum. No rows are added later, so the table's own row count decides
// which card indices are accepted.
constexpr int lBarMaximum = 1000;
constexpr int lColumnWidth = 150;
constexpr int lRowHeightHint = 30;
constexpr int lContentWidthHint = 450;

// A value outside the bar's range leaves the bar as it was; checked here, before
// the unsigned value becomes an int.
void vSetFill(QTableWidget *poTable, int lRow, int lColumn, uint32_t dwValue)
{
    // The cast gives null for a cell that holds no progress bar, and the value is then dropped.
    auto *poBar = qobject_cast<QProgressBar *>(poTable->cellWidget(lRow, lColumn));
    if (poBar && dwValue <= static_cast<uint32_t>(lBarMaximum))
        poBar->setValue(static_cast<int>(dwValue));
}
} // namespace

QVX_DlgCardStatus::QVX_DlgCardStatus(QWidget *poParent)
    : QVX_Dialog(poParent)
{
    setWindowTitle(tr("Buffer fill level per card"));

    const QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const uint32_t dwCards = poSettings->dwGetDeviceCount();
    m_poTable = new QTableWidget(static_cast<int>(dwCards), 2, this);
    m_poTable->setHorizontalHeaderLabels({tr("HW fillsize"), tr("SW fillsize")});
    QStringList lsNames;
    for (uint32_t i = 0; i < dwCards; ++i) {
        const QVX_Device *poDevice = poSettings->poGetDevice(i);
        // A null device still adds an empty name, so that label i stays beside row i.
        lsNames << (poDevice ? poDevice->sGetName() : QString());
    }
    m_poTable->setVerticalHeaderLabels(lsNames);

    for (int lRow = 0; lRow < static_cast<int>(dwCards); ++lRow) {
        for (int lColumn = 0; lColumn < 2; ++lColumn) {
            auto *poBar = new QProgressBar(this);
            poBar->setRange(0, lBarMaximum);
            poBar->setValue(0);
            m_poTable->setCellWidget(lRow, lColumn, poBar);
        }
    }
    m_poTable->setColumnWidth(0, lColumnWidth);
    m_poTable->setColumnWidth(1, lColumnWidth);

    m_poLayout = new QVBoxLayout(this);
    m_poLayout->addWidget(m_poTable);
}

QSize QVX_DlgCardStatus::sizeHint() const
{
    const QMargins oMargins = m_poLayout->contentsMargins();
    const int lCards = static_cast<int>(QVX_Settings::poGetInstance()->dwGetDeviceCount());
    // Three cards add 3 * 30 = 90 pixels. The count comes from the settings at the time of the
    // call, not from the table's rows.
    return QSize(oMargins.left() + oMargins.right() + lContentWidthHint,
                 m_poTable->horizontalHeader()->sizeHint().height() + m_poLayout->spacing() + oMargins.top()
                     + oMargins.bottom() + lRowHeightHint * lCards);
}

void QVX_DlgCardStatus::slUpdateStatus(uint32_t dwCardIdx, uint32_t dwHWFillsize, uint32_t dwSWFillsize)
{
    // Compared as unsigned before the cast to int, so that a huge index cannot turn into a
    // negative row.
    if (dwCardIdx >= static_cast<uint32_t>(m_poTable->rowCount()))
        return;
    const int lRow = static_cast<int>(dwCardIdx);
    vSetFill(m_poTable, lRow, 0, dwHWFillsize);
    vSetFill(m_poTable, lRow, 1, dwSWFillsize);
}
