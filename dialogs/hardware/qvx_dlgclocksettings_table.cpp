// SPDX-License-Identifier: GPL-3.0-or-later
// The clock page's table of slave cards: one row per card but the master, in
// which each slave gets its own rate, divider, clock output and delay. The
// table's delegate builds the editors; the page applies their values through
// the slave rules, rewrites the row and announces the change.
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

#include "dialogs/hardware/delegatetablewidgetclock.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"
#include "qvxe_structs.h"
#include "dialogs/hardware/tablewidgetclockstate.h"
#include "ui_qvx_dlgclocksettings.h"

namespace {

using Delegate = DelegateTableWidgetClock;

// vBuildClockTable relies on this count matching both the width table below and its list of five
// header labels; a new column needs an entry in each.
constexpr int kColumnCount = 5;
constexpr int kRowHeight = 23;
constexpr int kColumnWidths[kColumnCount] = {100, 50, 60, 120, 66};
constexpr uint32_t kUnitSeconds = 2;

// Takes bits 16 to 23 of the type code: 0x000A0000 gives 10. A missing device gives 0, which
// oSeriesFlags treats like an ordinary card.
uint32_t dwSeries(const QVX_Device *poDevice)
{
    return poDevice ? (poDevice->m_dwTypeCode >> 16) & 0xFF : 0;
}

// The flags a cell starts with by the series of its card: the Quor, Quaz and
// Quix families (5 to 8) set only their clock output per card, the Quev
// family (10) also the delay, the others everything that has an editor.
Qt::ItemFlags oSeriesFlags(uint32_t dwSeries, int lColumn)
{
    // A temporary item supplies the toolkit's default flags. A locked cell keeps only
    // ItemIsSelectable, so it is neither enabled nor editable.
    const Qt::ItemFlags oDefault = QTableWidgetItem().flags();
    if (dwSeries >= 5 && dwSeries <= 8)
        return lColumn == Delegate::kColOutput ? oDefault : Qt::ItemIsSelectable;
    if (dwSeries == 10)
        return (lColumn == Delegate::kColOutput || lColumn == Delegate::kColDelay) ? oDefault : Qt::ItemIsSelectable;
    return oDefault;
}

// Changes the enabled bit alone. The editable bit survives, so a cell greyed for a while gets its
// editor back when it is enabled again.
void vSetEnabled(QTableWidgetItem *poItem, bool bEnabled)
{
    if (poItem)
        poItem->setFlags(bEnabled ? poItem->flags() | Qt::ItemIsEnabled : poItem->flags() & ~Qt::ItemIsEnabled);
}

bool bOutputCapable(const QVX_SettingClk &oClk)
{
    return oClk.bClkFlag1or4(0);
}

// The output frequency in Hz or, in time display, its period; empty while
// the card reports none.
QString sOutputFrequencyText(const QVX_SettingClk &oClk, int32_t lDisplayMode)
{
    const double dFrequency = oClk.dwOutputFrequency;
    // Written as a negated comparison, this also guards the division below. A frequency of
    // 10,000,000 Hz shows as a period of 0.0000001 s, scaled by QVX_UnitValue.
    if (!(dFrequency > 0.0))
        return QString();
    return lDisplayMode ? QVX_UnitValue(kUnitSeconds, 3, 1.0 / dFrequency).sScaledText
                        : QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, dFrequency).sScaledText;
}

}  // namespace

// Rebuilds the table from nothing and refills oRowDevices, the only link from a row to its card:
// with four cards and master 1, rows 0, 1 and 2 stand for devices 0, 2 and 3. The new cells carry
// flags but no text; vUpdateTableRow writes that.
void QVX_DlgClockSettings::vBuildClockTable()
{
    QTableWidget *poTable = m_poUi->poTableClock;
    TableWidgetClockState &oState = *m_poTableState;
    oState.oRowDevices.clear();
    QStringList lsRowNames;
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        // A negative master index turns into a huge unsigned number that matches no card, so every
        // card then gets a row.
        if (i == static_cast<uint32_t>(m_lMasterIdx))
            continue;
        oState.oRowDevices.append(i);
        const QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        lsRowNames << (poDevice ? poDevice->sGetDisplayName() : QString());
    }
    oState.qwMaxRate = m_qwMasterRate;

    // Setting both counts to 0 discards the old grid, so no item or flag of an earlier master
    // choice is left in the new rows.
    poTable->clear();
    poTable->setRowCount(0);
    poTable->setColumnCount(0);
    poTable->setColumnCount(kColumnCount);
    poTable->setRowCount(oState.oRowDevices.size());
    for (int lRow = 0; lRow < oState.oRowDevices.size(); ++lRow) {
        const uint32_t dwSer = dwSeries(m_poSettings->poGetDevice(oState.oRowDevices.at(lRow)));
        for (int lCol = 0; lCol < kColumnCount; ++lCol) {
            auto *poItem = new QTableWidgetItem;
            poItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            poItem->setFlags(oSeriesFlags(dwSer, lCol));
            poTable->setItem(lRow, lCol, poItem);
        }
    }
    // The labels come after the counts, because the table widget takes labels only for columns and
    // rows that exist.
    poTable->setHorizontalHeaderLabels(
        {tr("SampleRate"), tr("Divider"), tr("Output"), tr("Output Frequency"), tr("Clock Delay")});
    poTable->setVerticalHeaderLabels(lsRowNames);
    QHeaderView *poRows = poTable->verticalHeader();
    poRows->setSectionResizeMode(QHeaderView::Fixed);
    poRows->setMinimumSectionSize(kRowHeight);
    poRows->setDefaultSectionSize(kRowHeight);
    for (int lRow = 0; lRow < poTable->rowCount(); ++lRow)
        poTable->setRowHeight(lRow, kRowHeight);
    // Tool tip events can reach the header or its viewport, and eventFilter accepts both. Qt moves
    // a filter that is installed again instead of adding a second one, so rebuilding does not
    // stack them.
    poRows->installEventFilter(this);
    poRows->viewport()->installEventFilter(this);
    for (int lCol = 0; lCol < kColumnCount; ++lCol)
        poTable->setColumnWidth(lCol, kColumnWidths[lCol]);
    poTable->show();
}

// A display mode of 0 shows the rate, any other the sample period. The text is read back from the
// card's setting, so the cell shows what was stored and not what was typed.
void QVX_DlgClockSettings::vSetRateCell(int lRow, const QVX_SettingClk &oClk)
{
    if (QTableWidgetItem *poItem = m_poUi->poTableClock->item(lRow, Delegate::kColRate))
        poItem->setText(m_poTableState->lDisplayMode ? oClk.sGetSamplePeriodText() : oClk.sGetSampleRateText());
}

void QVX_DlgClockSettings::vSetDividerCell(int lRow, const QVX_SettingClk &oClk)
{
    if (QTableWidgetItem *poItem = m_poUi->poTableClock->item(lRow, Delegate::kColDivider))
        poItem->setText(QString::number(oClk.dwDivider));
}

void QVX_DlgClockSettings::vSetOutputCells(int lRow, uint32_t dwDevIdx, const QVX_SettingClk &oClk)
{
    Q_UNUSED(dwDevIdx)
    QTableWidget *poTable = m_poUi->poTableClock;
    QTableWidgetItem *poOutput = poTable->item(lRow, Delegate::kColOutput);
    QTableWidgetItem *poFrequency = poTable->item(lRow, Delegate::kColOutputFrequency);
    // The two cells are written as a pair or not at all, since one capability decides both texts
    // and both enabled states.
    if (!poOutput || !poFrequency)
        return;
    const bool bCapable = bOutputCapable(oClk);
    if (bCapable) {
        poOutput->setText(oClk.bIsClkOut() ? tr("Enabled") : tr("Disabled"));
        poFrequency->setText(sOutputFrequencyText(oClk, m_poTableState->lDisplayMode));
    } else {
        poOutput->setText(tr("not available"));
        poFrequency->setText(tr("not available"));
    }
    vSetEnabled(poOutput, bCapable);
    // Only the enabled bit is added. On the series that lock this column the cell lacks the
    // editable bit, so it reads as active but still opens no editor.
    vSetEnabled(poFrequency, bCapable);
}

// Rewrites texts from the stored setting and changes no value. The row is checked against the
// widget itself, because callers count rows by oRowDevices.
void QVX_DlgClockSettings::vUpdateTableRow(int lRow, uint32_t dwDevIdx)
{
    const QVX_SettingClk *poSlave = poClk(dwDevIdx);
    if (!poSlave || lRow < 0 || lRow >= m_poUi->poTableClock->rowCount())
        return;
    vSetRateCell(lRow, *poSlave);
    vSetDividerCell(lRow, *poSlave);
    vSetOutputCells(lRow, dwDevIdx, *poSlave);
    if (QTableWidgetItem *poItem = m_poUi->poTableClock->item(lRow, Delegate::kColDelay))
        poItem->setText(QString::number(poSlave->lDelay) + QStringLiteral(" ps"));
}

// Greys the rate and divider cells of slaves without a divider while the external clock is
// selected, and decides whether the divider column is shown. One slave that has dividers keeps the
// column visible for all rows; with none, or with no slaves, it is hidden.
void QVX_DlgClockSettings::vUpdateSlaveCells()
{
    QTableWidget *poTable = m_poUi->poTableClock;
    const TableWidgetClockState &oState = *m_poTableState;
    const bool bExternal = m_dwSelectedMode == kModeExternal;
    bool bAnyDivider = false;
    for (int lRow = 0; lRow < oState.oRowDevices.size() && lRow < poTable->rowCount(); ++lRow) {
        const uint32_t dwDevIdx = oState.oRowDevices.at(lRow);
        const QVX_SettingClk *poSlave = poClk(dwDevIdx);
        if (!poSlave)
            continue;
        if (!(poSlave->adwClkFlags.value(0) & QVXE_CLKFLAG_DIVNONE)) {
            bAnyDivider = true;
            continue;
        }
        // A slave without dividers runs on the external clock as it comes.
        const uint32_t dwSer = dwSeries(m_poSettings->poGetDevice(dwDevIdx));
        for (int lCol : {Delegate::kColRate, Delegate::kColDivider}) {
            // The series has the last word: without this test, leaving external mode would enable
            // cells that a card of series 5 to 8 keeps locked.
            const bool bSeriesEnabled = oSeriesFlags(dwSer, lCol) & Qt::ItemIsEnabled;
            vSetEnabled(poTable->item(lRow, lCol), !bExternal && bSeriesEnabled);
        }
    }
    poTable->setColumnHidden(Delegate::kColDivider, !bAnyDivider);
}

// Divider and delay read the same in frequency and time display, so only the rate and the two
// output cells are written anew.
void QVX_DlgClockSettings::vShowTableDisplay()
{
    for (int lRow = 0; lRow < m_poTableState->oRowDevices.size(); ++lRow) {
        const uint32_t dwDevIdx = m_poTableState->oRowDevices.at(lRow);
        if (const QVX_SettingClk *poSlave = poClk(dwDevIdx)) {
            vSetRateCell(lRow, *poSlave);
            vSetOutputCells(lRow, dwDevIdx, *poSlave);
        }
    }
}

// --- Editing ----------------------------------------------------------------

bool QVX_DlgClockSettings::bEditedCard(uint32_t &dwDevIdx) const
{
    const TableWidgetClockState &oState = *m_poTableState;
    if (oState.lRow < 0 || oState.lRow >= oState.oRowDevices.size())
        return false;
    // The row alone is not enough. If the master moves from card 0 to card 1, row 0 changes from
    // card 1 to card 0, and a value typed for card 1 must not reach card 0.
    if (oState.oRowDevices.at(oState.lRow) != static_cast<uint32_t>(oState.lDevIdx))
        return false;
    dwDevIdx = static_cast<uint32_t>(oState.lDevIdx);
    return true;
}

// Works on local copies, so a refusal leaves divider and rate untouched. bCheckSlaveRate may
// replace the rate by one the divider can reach: with a 100 MHz master, a continuous divider of
// step 1 and a wish of 30 MHz, 100 / 30 rounds up to 4 and 25 MHz is stored, limits permitting.
bool QVX_DlgClockSettings::bApplyRate(uint32_t dwDevIdx, double dRate)
{
    QVX_SettingClk *poSlave = poClk(dwDevIdx);
    // A rate of 0 (or no number) has no divider: refused, nothing stored.
    if (!poSlave || !std::isfinite(dRate) || !(dRate > 0.0))
        return false;
    uint32_t dwDivider = poSlave->dwDivider;
    // bCheckSlaveRate can succeed and hand back the stored divider unchanged. That may be 0, which
    // must not be kept as a result.
    if (!bCheckSlaveRate(dwDevIdx, dwDivider, dRate) || dwDivider == 0)
        return false;
    poSlave->dwDivider = dwDivider;
    poSlave->dEffSampleRate = dRate;
    return true;
}

// Does no range check of its own; callers pass a fitted divider or an entry of the card's list.
// The rate is a whole-number quotient, so 100,000,000 Hz divided by 3 stores 33,333,333 Hz.
void QVX_DlgClockSettings::vApplyDivider(uint32_t dwDevIdx, uint32_t dwDivider)
{
    QVX_SettingClk *poSlave = poClk(dwDevIdx);
    if (!poSlave || dwDivider == 0)
        return;
    poSlave->dwDivider = dwDivider;
    poSlave->dEffSampleRate = static_cast<double>(m_qwMasterRate / dwDivider);
}

// Serves both the live update and the closing of an editor. The column remembered in the table
// state decides which widget type is expected, and a widget of another type is ignored. Rate edits
// are announced on both paths, the other columns only on closing.
void QVX_DlgClockSettings::vApplyEditor(QWidget *poWidget, bool bClosing)
{
    uint32_t dwDevIdx = 0;
    if (!poWidget || !bEditedCard(dwDevIdx))
        return;  // the row went with a rebuild: the value is dropped
    QVX_SettingClk *poSlave = poClk(dwDevIdx);
    if (!poSlave)
        return;
    const int lRow = m_poTableState->lRow;

    switch (m_poTableState->lColumn) {
    case Delegate::kColRate: {
        auto *poBox = qobject_cast<QVX_ClockComboSpinBox *>(poWidget);
        if (!poBox)
            return;
        const bool bApplied = bApplyRate(dwDevIdx, poBox->dGetValue());
        if (bApplied) {
            // Keeps the rate as fitted, not as typed, for a later click on the column header.
            m_oColumnValue0 = poSlave->dEffSampleRate;
            if (bClosing)
                slSetClockOrTimeMode(poBox->bIsFrequencyDisplay() ? 0 : 1);
            vSetRateCell(lRow, *poSlave);
            vSetDividerCell(lRow, *poSlave);
        }
        Q_EMIT sigClockSettingsChanged();
        return;
    }
    case Delegate::kColDivider: {
        uint32_t dwDivider = 0;
        if (auto *poSpin = qobject_cast<QSpinBox *>(poWidget)) {
            // Negative values become 0 before the cast; -1 would otherwise turn into 4294967295.
            dwDivider = static_cast<uint32_t>(std::max(0, poSpin->value()));
            // The check may raise or lower the divider. With a 100 MHz master, a 30 MHz slave
            // limit, a range from 1 and step 1, a typed 2 gives 50 MHz, 3 gives 33.3 MHz, and 4 is
            // stored.
            if (bCheckSlaveDivider(dwDevIdx, dwDivider))
                vApplyDivider(dwDevIdx, dwDivider);
        } else if (auto *poBox = qobject_cast<QComboBox *>(poWidget)) {
            // A list entry goes straight to vApplyDivider, as bCheckSlaveDivider refuses cards
            // with a divider list. Missing item data reads as 0 and changes nothing.
            dwDivider = poBox->currentData().toUInt();
            vApplyDivider(dwDevIdx, dwDivider);
        } else {
            return;
        }
        if (dwDivider != 0)
            m_oColumnValue1 = dwDivider;
        vSetRateCell(lRow, *poSlave);
        vSetDividerCell(lRow, *poSlave);
        if (bClosing)
            Q_EMIT sigClockSettingsChanged();
        return;
    }
    case Delegate::kColOutput: {
        auto *poBox = qobject_cast<QComboBox *>(poWidget);
        if (!poBox || !bOutputCapable(*poSlave))
            return;
        // The first entry of the editor's list means on, any other off.
        const bool bOn = poBox->currentIndex() == 0;
        poSlave->vSetClkOut(bOn);
        // Runs after vSetClkOut, because the cells read the new state back from the setting.
        vSetOutputCells(lRow, dwDevIdx, *poSlave);
        if (!bClosing)
            return;
        m_oColumnValue2 = bOn;
        Q_EMIT sigClockSettingsChanged();
        if (poSlave->bClkFlag13(0))
            Q_EMIT sigMultiPurposeChanged(dwDevIdx, poSlave);
        return;
    }
    case Delegate::kColDelay: {
        auto *poSpin = qobject_cast<QSpinBox *>(poWidget);
        // Delay has no live preview: the setting stays as it is until the editor closes.
        if (!poSpin || !bClosing)
            return;
        // Stored as typed: the editor's range is the card's delay range.
        poSlave->lDelay = poSpin->value();
        vUpdateTableRow(lRow, dwDevIdx);
        Q_EMIT sigClockSettingsChanged();
        return;
    }
    default:
        return;
    }
}

void QVX_DlgClockSettings::slUpdateEditor(QWidget *poWidget)
{
    vApplyEditor(poWidget, false);
}

void QVX_DlgClockSettings::slCloseEditor(QWidget *poWidget)
{
    vApplyEditor(poWidget, true);
}

// Copies the column's remembered value to every slave, each through its own rules, so one rate can
// end in different dividers. A card that refuses keeps its old value, and its row is rewritten all
// the same.
void QVX_DlgClockSettings::slHorizontalHeaderSectionClicked(int lIndex)
{
    const TableWidgetClockState &oState = *m_poTableState;
    for (int lRow = 0; lRow < oState.oRowDevices.size(); ++lRow) {
        const uint32_t dwDevIdx = oState.oRowDevices.at(lRow);
        QVX_SettingClk *poSlave = poClk(dwDevIdx);
        if (!poSlave)
            continue;
        switch (lIndex) {
        case Delegate::kColRate:
            bApplyRate(dwDevIdx, m_oColumnValue0.toDouble());
            break;
        case Delegate::kColDivider: {
            // Read anew for each row, since bCheckSlaveDivider changes its argument; a shared
            // variable would carry one card's fitted divider on to the next.
            uint32_t dwDivider = m_oColumnValue1.toUInt();
            if (bCheckSlaveDivider(dwDevIdx, dwDivider))
                vApplyDivider(dwDevIdx, dwDivider);
            break;
        }
        case Delegate::kColOutput:
            if (bOutputCapable(*poSlave)) {
                poSlave->vSetClkOut(m_oColumnValue2.toBool());
                if (poSlave->bClkFlag13(0))
                    Q_EMIT sigMultiPurposeChanged(dwDevIdx, poSlave);
            }
            break;
        default:
            break;
        }
        vUpdateTableRow(lRow, dwDevIdx);
    }
    // Sent once after the loop, so listeners see all slaves already changed.
    Q_EMIT sigClockSettingsChanged();
}

bool QVX_DlgClockSettings::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    // The filter sees every event of the header, so the type is tested before the table is
    // touched.
    QHeaderView *poRows = (poEvent->type() == QEvent::ToolTip && m_poUi) ? m_poUi->poTableClock->verticalHeader() : nullptr;
    if (poRows && (poWatched == poRows || poWatched == poRows->viewport())) {
        // The row under the pointer names its card's type; past the last row
        // the first card's. The header then shows its tool tip.
        const auto *poHelp = static_cast<QHelpEvent *>(poEvent);
        // Past the last row this is -1, which dwRowDevice has to map to a card.
        const int lRow = poRows->logicalIndexAt(poHelp->pos().y());
        if (const QVX_Device *poDevice = m_poSettings->poGetDevice(m_poTableState->dwRowDevice(lRow)))
            poRows->setToolTip(poDevice->m_sTypeName.isEmpty() ? QVX_Device::sGetTypeName(poDevice->m_dwTypeCode)
                                                               : poDevice->m_sTypeName);
    }
    return QVX_SetupDialog::eventFilter(poWatched, poEvent);
}
