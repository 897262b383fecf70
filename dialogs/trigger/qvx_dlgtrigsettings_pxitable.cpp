// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page's routing table: for each chassis-routing card its 13 star
// trigger lines and 8 bus lines, each with a check box for routing the trigger
// onto that line.
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "dialogs/trigger/tableitem.h"

namespace {

// Star and bus lines together give 21 rows under an open card.
constexpr int STAR_LINES = 13;
constexpr int BUS_LINES = 8;
constexpr int COLUMN_CHECK = 1;

// Makes an inactive cell for a place without a routing choice. A caller may still change its kind,
// as is done for lines that get no check box.
TableItem *poRoutingFiller()
{
    auto *poCell = new TableItem(TableItem::KIND_NONE);
    poCell->setFlags(Qt::ItemIsEnabled);
    poCell->vSetInactive();
    return poCell;
}

// Uses the same translation context as the pattern table, so the texts of both are looked up
// together.
QString sText(const char *pcText)
{
    return QCoreApplication::translate("DlgTrigSettings", pcText);
}

}  // namespace

// Sets up three columns: the card or line name, the check box, and a last one that holds only
// fillers.
void QVX_DlgTrigSettings::vInitRoutingTable()
{
    poTableRouting->setColumnCount(3);
    poTableRouting->setSelectionMode(QAbstractItemView::NoSelection);
    poTableRouting->setAutoScroll(false);
    poTableRouting->verticalHeader()->hide();
    poTableRouting->horizontalHeader()->setSectionsClickable(true);
    vSetHeaderLabels();
    poTableRouting->setColumnWidth(0, 150);
    poTableRouting->setColumnWidth(1, 25);
}

void QVX_DlgTrigSettings::vClearRoutingTable()
{
    // Deletes the cells along with the rows; pointers to them must not be kept.
    poTableRouting->setRowCount(0);
}

// Appends a routing card's row and, if it is open and has a trigger setting, its 21 line rows.
// Other cards add nothing.
void QVX_DlgTrigSettings::vAddRoutingCardRows(int lDevice)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    if (!poDevice || !poDevice->bIsType9010())
        return;
    QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
    const int lCardRow = poTableRouting->rowCount();
    poTableRouting->insertRow(lCardRow);
    // Routing is per card: every routing card's row may open.
    TableItem *poCard = poMakeCardCell(oRoutingExpanded, lDevice);
    poCard->vSetEnabled(true);
    // A card not yet in the record reads as false and so stays closed. This must come before the
    // test of bExpanded below, which decides on the line rows.
    poCard->vSetExpanded(oRoutingExpanded.value(poDevice->sGetName()));
    poTableRouting->setItem(lCardRow, 0, poCard);
    poTableRouting->setColumnHidden(COLUMN_CHECK, false);
    for (int c = 1; c < poTableRouting->columnCount(); ++c)
        poTableRouting->setItem(lCardRow, c, poRoutingFiller());

    if (poCard->bExpanded && poTrig) {
        for (int lLine = 0; lLine < STAR_LINES + BUS_LINES; ++lLine) {
            const bool bStar = lLine < STAR_LINES;
            const int h = bStar ? lLine : lLine - STAR_LINES;
            const int lRow = lCardRow + 1 + lLine;
            poTableRouting->insertRow(lRow);
            auto *poName = new TableItem(sText(bStar ? "PXI Star Trigger " : "PXI Line ") + QString::number(h),
                                         TableItem::KIND_PXI);
            poName->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            poName->setFlags(Qt::ItemIsEnabled);
            poName->lDeviceIndex = lDevice;
            // In the name cell lIndex is the table row, while in the check cell it is the line
            // number. Only the latter may be used as a routing index.
            poName->lIndex = lRow;
            poName->poTrigSetting = poTrig;
            poTableRouting->setItem(lRow, 0, poName);

            // The setting has one routing entry per star line 0-9; the other
            // lines have none to show or write, like a line the card lacks.
            const uint32_t dwBit = bStar ? (1u << h) : (0x10000u << h);
            const bool bEntry = bStar && h < static_cast<int>(QVX_SettingTrigger::ROUTINGS);
            TableItem *poCheck = nullptr;
            // A box needs both an entry in the setting and the card's capability bit; a line
            // failing either test gets a filler.
            if (bEntry && (poTrig->dwRoutingCaps & dwBit)) {
                poCheck = new TableItem(TableItem::KIND_PXI);
                poCheck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                poCheck->setCheckState(poTrig->bIsRoutingTrigger(static_cast<uint32_t>(h)) ? Qt::Checked
                                                                                            : Qt::Unchecked);
            } else {
                poCheck = poRoutingFiller();
                // The filler takes the same kind as a real check cell, so the click handler has to
                // tell them apart by bActive and the index range, not by the kind.
                poCheck->lKind = TableItem::KIND_PXI;
            }
            poCheck->lRow = lRow;
            poCheck->lDeviceIndex = lDevice;
            poCheck->lIndex = h;
            poCheck->dwBit = dwBit;
            poCheck->poTrigSetting = poTrig;
            poTableRouting->setItem(lRow, COLUMN_CHECK, poCheck);
            poTableRouting->setItem(lRow, 2, poRoutingFiller());
        }
    }
    // Starts at the card's own row, leaving the rows of earlier cards as they are.
    for (int r = lCardRow; r < poTableRouting->rowCount(); ++r)
        poTableRouting->setRowHeight(r, 20);
}

// Handles two kinds of click: a check box writes the routing flag of its star line, and a card
// cell opens or closes the card. Clicks elsewhere, such as on a line name, change no routing.
void QVX_DlgTrigSettings::slTrigRoutingItemClicked(QTableWidgetItem *poItem)
{
    TableItem *poCell = poLiveCell(poTableRouting, poItem);
    if (!poCell)
        return;
    vTakeEditItem(poCell);
    if (poCell->column() == COLUMN_CHECK && poCell->lKind == TableItem::KIND_PXI) {
        // Only a shown check box has an entry (star lines 0-9).
        if (!poCell->bActive || !poCell->poTrigSetting || poCell->lIndex < 0
            || poCell->lIndex >= static_cast<int>(QVX_SettingTrigger::ROUTINGS))
            return;
        // The box has already been switched by Qt, so its present state is the new flag. The cell
        // is not used again after slUpdate(false).
        poCell->poTrigSetting->vSetRoutingFlag(static_cast<uint32_t>(poCell->lIndex),
                                               poCell->checkState() == Qt::Checked);
        slUpdate(false);
        Q_EMIT sigTrigSettingsChanged();
        return;
    }
    if (poCell->column() == 0 && poCell->lKind == TableItem::KIND_CARD) {
        const bool bEnabled = poCell->flags() & Qt::ItemIsEnabled;
        const QString sName = poCell->poDevice ? poCell->poDevice->sGetName() : poCell->text();
        // Switches only cards present in the record; a disabled card cell can close its card but
        // not open it.
        if (oRoutingExpanded.contains(sName))
            oRoutingExpanded.insert(sName, !poCell->bExpanded && bEnabled);
        slUpdate(false);
    }
}

void QVX_DlgTrigSettings::slUpdateTrigRoutingTable(QWidget *poEditor)
{
    // The rows carry no setting in the choice column, so no editor opens;
    // an editor's report changes nothing here.
    Q_UNUSED(poEditor)
}
