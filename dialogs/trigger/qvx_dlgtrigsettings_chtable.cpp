// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page's channel table: analog inputs as trigger sources, card by
// card, with their OR/AND mask bits, trigger mode, levels and pulse width.
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QTableWidget>
#include <cmath>

#include "settings/channelunitscaling.h"
#include "widgets/comboselectbuttonbox.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_device.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "widgets/qvx_pwspinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"

namespace {

// What a cell means is kept in its lCellRole, not read from its column number. The two differ: OR
// is column 1 but role 3, AND is column 2 and role 2, and columns 3 to 6 hold roles 4 to 7.
constexpr int ROLE_SOURCE = 1;
constexpr int ROLE_AND = 2;
constexpr int ROLE_OR = 3;
constexpr int ROLE_MODE = 4;
constexpr int ROLE_LVL0 = 5;
constexpr int ROLE_LVL1 = 6;
constexpr int ROLE_PW = 7;
constexpr int COLUMNS = 7;
// Keys of the last values per column; the header labels may be translated.
const char *const apcColumnKeys[COLUMNS] = {"", "", "", "Mode", "Lvl0", "Lvl1", "PW"};

// Null for a cell without a channel, such as those of a card row, so callers test the result
// before using it.
QVX_DevAIChannel *poAIChannel(const TableItem &oCell)
{
    return oCell.poChannel ? oCell.poChannel->poToDevAIChannel() : nullptr;
}

// Level step in mV for the channel's current path. A non-finite step becomes 0, which gives
// callers a single value to test before they divide by it.
double dLsb(const QVX_DevAIChannel *poChannel)
{
    const double dValue = poChannel->dGetLsbValue(poChannel->dwGetPath(), 0);
    return std::isfinite(dValue) ? dValue : 0.0;
}

// Limits a raw level to the channel's range: with 256 levels, half is 128 and the range -128 to
// 127, so 300 becomes 127. The cast truncates, so a caller with a fractional value rounds it
// first.
int32_t lClampRaw(const QVX_DevAIChannel *poChannel, double dRaw)
{
    // The card takes -resolution/2 .. resolution/2 - 1.
    const double dHalf = static_cast<double>(poChannel->dwGetTrigLevelCount() / 2);
    // With a level count of 0 the upper limit would be -1, below the lower limit of 0. The outer
    // max lifts it, so both limits are 0 and so is the result.
    const double dMax = std::max(-dHalf, dHalf - 1.0);
    return static_cast<int32_t>(std::max(-dHalf, std::min(dMax, dRaw)));
}

// Writes one raw level to the channel and its linked copies, without limiting it; vWriteChLevel
// does that first.
void vSetRawLevel(QVX_DevAIChannel *poChannel, bool bLevel0, int32_t lRaw)
{
    for (QVX_DevAIChannel *poOne = poChannel; poOne; poOne = poOne->poGetLinkedCopy()) {
        if (bLevel0)
            poOne->vSetRawTrigLevel0(lRaw);
        else
            poOne->vSetRawTrigLevel1(lRaw);
        // Linked copies may form a ring leading back to the start, where the null test alone would
        // never end the loop. An open chain ends at its null link instead.
        if (poOne->poGetLinkedCopy() == poChannel)
            break;
    }
}

// The same walk as in vSetRawLevel for an arbitrary write: poChannel first, then its copies, with
// a ring or an open chain both ending after one pass.
template <typename F>
void vForChain(QVX_DevAIChannel *poChannel, F oWrite)
{
    for (QVX_DevAIChannel *poOne = poChannel; poOne; poOne = poOne->poGetLinkedCopy()) {
        oWrite(poOne);
        if (poOne->poGetLinkedCopy() == poChannel)
            break;
    }
}

// Fills the columns of a card row for which only channel rows have values. The cell has the role
// of its column, but its kind is neither card nor channel, so the click and edit handlers find
// nothing to change.
TableItem *poFiller(int lRole)
{
    auto *poCell = new TableItem(TableItem::KIND_NONE);
    poCell->lCellRole = lRole;
    poCell->setFlags(Qt::ItemIsEnabled);
    poCell->vSetInactive();
    return poCell;
}

}  // namespace

// The column count comes first, because widths and resize modes can only be set on columns that
// exist.
void QVX_DlgTrigSettings::vInitChTable()
{
    poTableChannels->setColumnCount(COLUMNS);
    poTableChannels->setSelectionMode(QAbstractItemView::NoSelection);
    poTableChannels->verticalHeader()->hide();
    vSetHeaderLabels();
    poTableChannels->setColumnWidth(0, 150);
    poTableChannels->setColumnWidth(1, 27);
    poTableChannels->setColumnWidth(2, 30);
    poTableChannels->setColumnWidth(3, 80);
    for (int c = 4; c < COLUMNS; ++c)
        poTableChannels->setColumnWidth(c, 50);
    poTableChannels->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    poTableChannels->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    // The header reports section clicks only while its sections are clickable, and
    // slChTrigSectionClicked depends on those reports.
    poTableChannels->horizontalHeader()->setSectionsClickable(true);
}

// Dropping the rows deletes their items, so any cell pointer kept from before is dangling;
// poLiveCell exists for that case. The recorded check states describe those rows and go with them.
void QVX_DlgTrigSettings::vClearChTable()
{
    poTableChannels->setRowCount(0);
    oChCheckStates.clear();
}

// The offset is held in thousandths of a mV and is subtracted from the scaled level. Raw 64 with a
// step of 7.8125 mV and an offset of 20000 gives 500 - 20 = 480 mV. slUpdateChTrigTable does the
// reverse for a typed level.
double QVX_DlgTrigSettings::dChLevelMv(const QVX_DevAIChannel *poChannel, int32_t lRaw)
{
    return QVX_CommonCalc::dRoundDecimals(2, lRaw * dLsb(poChannel) - poChannel->lGetOffset() / 1000.0);
}

QString QVX_DlgTrigSettings::sChLevelText(const QVX_DevAIChannel *poChannel, int32_t lRaw)
{
    const double dMv = dChLevelMv(poChannel, lRaw);
    // The cast is only there to call the getter on a const channel; the scaling is just read.
    // Without a valid custom unit the text falls back to mV.
    const ChannelUnitScaling *poScaling = const_cast<QVX_DevAIChannel *>(poChannel)->poGetUnitScaling();
    if (poScaling && poScaling->bUnitValid)
        return QString::number(poScaling->dToCustomUnit(dMv), 'g', 6) + QLatin1Char(' ') + poScaling->sUnit;
    return QString::number(dMv, 'g', 6) + QStringLiteral(" mV");
}

// The range is that of poChannel, and the one limited value then goes to its linked copies as
// well.
void QVX_DlgTrigSettings::vWriteChLevel(QVX_DevAIChannel *poChannel, bool bLevel0, int32_t lRaw)
{
    vSetRawLevel(poChannel, bLevel0, lClampRaw(poChannel, lRaw));
}

// Applies the trigger style to one cell. Software style disables everything but the source name,
// single-source style opens only the mode, level and width cells of the chosen channel, and the
// other styles let the page's OR and AND switches decide about the mask cells.
void QVX_DlgTrigSettings::vSetChCellEnabled(TableItem *poCell, bool bSelected)
{
    switch (dwTrigStyle) {
    case QVX_SettingTrigger::STYLE_SOFTWARE:
        if (poCell->lCellRole != ROLE_SOURCE)
            poCell->vSetEnabled(false);
        break;
    case QVX_SettingTrigger::STYLE_SINGLE:
        // column() is -1 until the item is in a table, so the cell has to be inserted before this
        // runs; otherwise even the selected channel's cells would be disabled.
        poCell->vSetEnabled(poCell->column() > 2 && bSelected);
        break;
    default:
        if (poCell->lCellRole == ROLE_OR)
            poCell->vSetEnabled(bOrEnabled);
        else if (poCell->lCellRole == ROLE_AND)
            poCell->vSetEnabled(bAndEnabled);
        break;
    }
}

// Appends one card's block to the end of the table: a card row and, if the card is open, a row per
// channel. A missing device or trigger setting adds nothing.
void QVX_DlgTrigSettings::vAddChCardRows(int lDevice)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    if (!poDevice)
        return;
    if (poDevice->bIsDigitalCard()) {
        // No rows, but the page's state record knows every card in use.
        vRememberCard(oChExpanded, lDevice);
        return;
    }
    QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
    QVX_SettingClk *poClock = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lDevice));
    if (!poTrig)
        return;
    const int lCardRow = poTableChannels->rowCount();
    poTableChannels->insertRow(lCardRow);
    TableItem *poCard = poMakeCardCell(oChExpanded, lDevice);
    poTableChannels->setItem(lCardRow, 0, poCard);
    // From column 3 on, the role is the column plus one: column 3 gets 4 (mode) and column 6 gets
    // 7 (pulse width).
    for (int c = 1; c < COLUMNS; ++c)
        poTableChannels->setItem(lCardRow, c, poFiller(c == 1 ? ROLE_OR : c == 2 ? ROLE_AND : c + 1));

    const QVX_SettingTrigger *poT0 = poTrig0();
    // One setting decides for the channels of all cards: if it is missing or its available AND
    // mask is empty, no channel gets an AND check box.
    const bool bAndOffered = poT0 && poT0->dwGetChAvailAndMask(0) != 0;
    // Channels are numbered without gaps here, so the first null ends the list. A closed card
    // fails the first test and gets no channel rows.
    for (uint32_t k = 0; poCard->bExpanded && poDevice->poGetAIChannel(k); ++k) {
        QVX_DevAIChannel *poChannel = poDevice->poGetAIChannel(k);
        // Masks and recorded check states go by the channel's own ID, not by the loop position k.
        const uint32_t n = static_cast<uint32_t>(poChannel->lGetChID());
        const int lRow = poTableChannels->rowCount();
        poTableChannels->insertRow(lRow);
        // Each cell carries its channel, device, trigger and clock settings, so that a handler, or
        // the copy in the edit context, can work without looking up the row. The flags replace
        // Qt's defaults, which would make every cell selectable and editable.
        auto oMake = [&](int lRole, const QString &sText) {
            auto *poCell = new TableItem(TableItem::KIND_CHANNEL, poChannel, lDevice);
            poCell->setText(sText);
            poCell->lCellRole = lRole;
            poCell->poDevice = poDevice;
            poCell->poTrigSetting = poTrig;
            poCell->poClkSetting = poClock;
            poCell->lIndex = static_cast<int>(n);
            poCell->setFlags(Qt::ItemIsEnabled);
            poCell->setTextAlignment(Qt::AlignCenter);
            return poCell;
        };
        // The flag lets the user toggle the box, while setting a check state is what makes it
        // appear; both are needed.
        auto oCheck = [](TableItem *poCell, bool bChecked) {
            poCell->setFlags(poCell->flags() | Qt::ItemIsUserCheckable);
            poCell->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
        };
        TableItem *poSource = oMake(ROLE_SOURCE, poChannel->sGetName());
        poSource->setIcon(poChannel->oGetColorIcon(0));
        poSource->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bool bSelected = false;
        // Only in single-source style does the name cell have a check box. Its state is recorded
        // so that slChTableItemClicked can tell a toggled box from a click on the text beside it.
        if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE) {
            bSelected = poTrig->bIsChTriggerSource(n);
            oCheck(poSource, bSelected);
            oChCheckStates.insert(qMakePair(lDevice, n), bSelected);
        }
        poTableChannels->setItem(lRow, 0, poSource);

        TableItem *apoCells[COLUMNS - 1];
        apoCells[0] = oMake(ROLE_OR, QString());
        if (poChannel->bIsTrigModeOrCapable())
            oCheck(apoCells[0], poTrig->bIsChInOrMask(n));
        else
            apoCells[0]->vSetInactive();
        apoCells[1] = oMake(ROLE_AND, QString());
        if (bAndOffered && poChannel->bIsTrigModeAndCapable())
            oCheck(apoCells[1], poTrig->bIsChInAndMask(n));
        else
            apoCells[1]->vSetInactive();
        // Without a level step there is nothing to convert a typed level with.
        const bool bLevels = dLsb(poChannel) != 0.0;
        apoCells[2] = oMake(ROLE_MODE, poChannel->sGetTrigModeName());
        apoCells[2]->vSetEditable(true);
        apoCells[3] = oMake(ROLE_LVL0, sChLevelText(poChannel, poChannel->lGetTrigLevel0()));
        apoCells[3]->vSetEditable(true);
        apoCells[4] = oMake(ROLE_LVL1, sChLevelText(poChannel, poChannel->lGetTrigLevel1()));
        // The second level can be edited only in modes that use it; the first is editable in any
        // mode, provided there is a level step.
        apoCells[4]->vSetEditable(poChannel->bTrigModeUsesLevel1());
        // The array index is the column minus one, so 3 and 4 are the two level cells.
        for (int i : {3, 4}) {
            if (!bLevels && apoCells[i]->bEditable) {
                apoCells[i]->bEditable = false;
                apoCells[i]->setFlags(apoCells[i]->flags() & ~Qt::ItemIsEditable);
            }
        }
        const bool bIndiv = poChannel->bIsIndivPulseWidthAvailable();
        // A channel without its own pulse width shows the card's common one, so such channels of a
        // card all show the same value.
        apoCells[5] = oMake(ROLE_PW, sPwText(bIndiv ? poChannel->qwGetPulseWidth() : poTrig->qwPulseWidth, poClock));
        apoCells[5]->vSetEditable(poChannel->bTrigModeUsesPulseWidth());
        const bool bUsable = poChannel->bIsEnabled() || poChannel->bIsPathFeature29(poChannel->dwGetPath());
        for (int c = 1; c < COLUMNS; ++c) {
            TableItem *poCell = apoCells[c - 1];
            // The position is stored because a copied item belongs to no table and its row() and
            // column() would give -1. slUpdateChTrigTable finds the shown cell through these
            // members.
            poCell->lRow = lRow;
            poCell->lColumn = c;
            poTableChannels->setItem(lRow, c, poCell);
            vSetChCellEnabled(poCell, bSelected);
            // Must follow vSetChCellEnabled, which could otherwise enable a mask cell of an
            // unusable channel again.
            if (!bUsable)
                poCell->vSetEnabled(false);
        }
        if (!bUsable)
            poSource->vSetEnabled(false);
    }
    for (int r = lCardRow; r < poTableChannels->rowCount(); ++r)
        poTableChannels->setRowHeight(r, 20);
}

// Handles a click by the cell's role: mask cells change the masks, a card's first cell opens or
// closes it, and a channel's first cell selects the single source. Mode, level and width cells are
// only noted in the edit context.
void QVX_DlgTrigSettings::slChTableItemClicked(QTableWidgetItem *poItem)
{
    // This comes before poItem is looked at: the refresh rebuilds the rows, so the clicked cell
    // may be gone, and the click is used up by it.
    if (bRefreshIfPending())
        return;
    TableItem *poCell = poLiveCell(poTableChannels, poItem);
    if (!poCell || !poCell->bActive)
        return;
    vTakeEditItem(poCell);
    QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
    QVX_DevAIChannel *poChannel = poAIChannel(*poCell);
    const bool bEnabled = poCell->flags() & Qt::ItemIsEnabled;
    const bool bChecked = poCell->checkState() == Qt::Checked;
    switch (poCell->lCellRole) {
    case ROLE_AND:
    case ROLE_OR: {
        if (!poTrig || !poChannel)
            return;
        const uint32_t n = static_cast<uint32_t>(poChannel->lGetChID());
        const bool bOr = poCell->lCellRole == ROLE_OR;
        if (bEnabled) {
            // Checking one mask takes the channel out of the other, so a click here never leaves
            // it in both. Unchecking touches only the clicked mask.
            if (bOr && bChecked) {
                poTrig->vAddChToOrMask(n);
                poTrig->vRemoveChFromAndMask(n);
            } else if (bChecked) {
                poTrig->vAddChToAndMask(n);
                poTrig->vRemoveChFromOrMask(n);
            } else if (bOr) {
                poTrig->vRemoveChFromOrMask(n);
            } else {
                poTrig->vRemoveChFromAndMask(n);
            }
            Q_EMIT sigTrigSettingsChanged();
        } else {
            // A disabled cell must not alter the mask, so its box is set back to what the mask
            // holds.
            const bool bInMask = bOr ? poTrig->bIsChInOrMask(n) : poTrig->bIsChInAndMask(n);
            poCell->setCheckState(bInMask ? Qt::Checked : Qt::Unchecked);
        }
        slUpdate(false);
        return;
    }
    case ROLE_SOURCE:
        break;
    default:
        return;
    }
    if (poCell->lKind == TableItem::KIND_CARD) {
        const QString sName = poCell->poDevice->sGetName();
        // A disabled card is stored as closed whatever its state was; an enabled one flips. The
        // rows themselves change only with the refresh that follows.
        oChExpanded.insert(sName, !poCell->bExpanded && bEnabled);
        slUpdate(false);
        return;
    }
    if (poCell->lKind != TableItem::KIND_CHANNEL || dwTrigStyle != QVX_SettingTrigger::STYLE_SINGLE || !poTrig
        || !poChannel)
        return;
    const uint32_t n = static_cast<uint32_t>(poChannel->lGetChID());
    // If the box still matches the record, the click missed it and nothing happens. A channel
    // without a record counts as unchecked.
    const bool bRecorded = oChCheckStates.value(qMakePair(poCell->lDeviceIndex, n), false);
    if (bChecked && !bRecorded) {
        // The old source may be on another card, so all masks are cleared before the new bit is
        // set. Doing it afterwards would remove the new source too.
        vClearAllMasks();
        if (poChannel->bIsTrigModeOrCapable())
            poTrig->vAddChToOrMask(n);
        else if (poChannel->bIsTrigModeAndCapable())
            poTrig->vAddChToAndMask(n);
    } else if (!bChecked && bRecorded) {
        // Makes the same choice as the selection above, OR before AND, so the bit is removed from
        // the mask it was put into.
        if (poChannel->bIsTrigModeOrCapable())
            poTrig->vRemoveChFromOrMask(n);
        else if (poChannel->bIsTrigModeAndCapable())
            poTrig->vRemoveChFromAndMask(n);
    } else {
        return;
    }
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// The cell is in the edit context before the dialog is requested. Only a channel's name cell opens
// the dialog; a card row or another column does not.
void QVX_DlgTrigSettings::slChTrigItemDoubleClicked(QTableWidgetItem *poItem)
{
    TableItem *poCell = poTakeDoubleClicked(poTableChannels, poItem);
    if (!poCell)
        return;
    if (poCell->column() == 0 && poCell->lKind == TableItem::KIND_CHANNEL)
        Q_EMIT sigShowChTrigDialog();
}

// A click on a mask header checks or clears the whole column; on a later header it copies the last
// value entered in that column to all channels.
void QVX_DlgTrigSettings::slChTrigSectionClicked(int lColumn)
{
    if (bHeaderClickDone(lColumn, COLUMNS, poTableChannels, oChExpanded, abChHeaderToggle[0]))
        return;
    bool &rbToggle = abChHeaderToggle[lColumn];
    if (lColumn <= 2) {
        bool bAny = false;
        // Works on the rows present, so channels of closed cards keep their mask bits, as do those
        // whose cell is inactive or disabled.
        for (int r = 0; r < poTableChannels->rowCount(); ++r) {
            auto *poCell = dynamic_cast<TableItem *>(poTableChannels->item(r, lColumn));
            QVX_DevAIChannel *poChannel = poCell ? poAIChannel(*poCell) : nullptr;
            if (!poChannel || !poCell->bActive || !poCell->poTrigSetting || !(poCell->flags() & Qt::ItemIsEnabled))
                continue;
            const uint32_t n = static_cast<uint32_t>(poChannel->lGetChID());
            poCell->setCheckState(rbToggle ? Qt::Checked : Qt::Unchecked);
            if (lColumn == 1)
                rbToggle ? poCell->poTrigSetting->vAddChToOrMask(n) : poCell->poTrigSetting->vRemoveChFromOrMask(n);
            else
                rbToggle ? poCell->poTrigSetting->vAddChToAndMask(n) : poCell->poTrigSetting->vRemoveChFromAndMask(n);
            bAny = true;
        }
        // The direction flips only if some cell was changed. It starts as true, so the first
        // effective click checks the boxes and the next clears them.
        if (bAny)
            rbToggle = !rbToggle;
        slUpdate(false);
        return;
    }
    const QString sKey = QString::fromLatin1(apcColumnKeys[lColumn]);
    // Until a value has been entered in this column there is nothing to copy.
    if (!m_poEditContext->bHasChColumnValue(sKey))
        return;
    const int lValue = m_poEditContext->oChColumnValues.value(sKey);
    // Unlike the mask columns, this goes through the settings and reaches channels of closed cards
    // too. Levels are copied as raw values: raw 64 is 500 mV at a step of 7.8125 mV but 1000 mV at
    // 15.625 mV, before offsets.
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i);
        for (uint32_t k = 0; poDevice && poDevice->poGetAIChannel(k); ++k) {
            QVX_DevAIChannel *poChannel = poDevice->poGetAIChannel(k);
            if (lColumn == 3) {
                vForChain(poChannel, [lValue](QVX_DevAIChannel *p) { p->vSetTrigMode(static_cast<uint32_t>(lValue)); });
            } else if (lColumn == 4 || lColumn == 5) {
                vWriteChLevel(poChannel, lColumn == 4, lValue);
            } else if (poChannel->bIsIndivPulseWidthAvailable()) {
                vForChain(poChannel, [lValue](QVX_DevAIChannel *p) { p->vSetPulseWidth(static_cast<uint64_t>(lValue)); });
            } else if (poTrig) {
                poTrig->qwPulseWidth = static_cast<uint64_t>(lValue);
            }
        }
    }
    slUpdate(false);
}

// Follows up a mode that is already set in the channel: remembers the values for header clicks,
// corrects the second level and, in single-source style, makes the channel the source.
void QVX_DlgTrigSettings::vChModeChosen(const TableItem &oCell, bool bFromPage)
{
    Q_UNUSED(bFromPage)
    QVX_DevAIChannel *poChannel = poAIChannel(oCell);
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    if (!poChannel || !poTrig)
        return;
    m_poEditContext->vSetChColumnValue(QStringLiteral("Mode"), static_cast<int>(poChannel->dwGetTrigMode()));
    m_poEditContext->vSetChColumnValue(QStringLiteral("Lvl0"), poChannel->lGetTrigLevel0());
    if (poChannel->bTrigModeUsesLevel1()) {
        const double dLsbValue = dLsb(poChannel);
        const double dLevel0 = QVX_CommonCalc::dRoundDecimals(2, poChannel->lGetTrigLevel0() * dLsbValue);
        const double dLevel1 = QVX_CommonCalc::dRoundDecimals(2, poChannel->lGetTrigLevel1() * dLsbValue);
        // The second level has to lie below the first. If both are at raw 20, it is moved to 19.
        // The offset is left out of the comparison because it shifts both levels equally.
        if (dLevel1 >= dLevel0)
            vWriteChLevel(poChannel, false, poChannel->lGetTrigLevel0() - 1);
        m_poEditContext->vSetChColumnValue(QStringLiteral("Lvl1"), poChannel->lGetTrigLevel1());
    }
    if (poChannel->bTrigModeUsesPulseWidth()) {
        const uint64_t qwPw =
            poChannel->bIsIndivPulseWidthAvailable() ? poChannel->qwGetPulseWidth() : poTrig->qwPulseWidth;
        m_poEditContext->vSetChColumnValue(QStringLiteral("PW"), static_cast<int>(qwPw));
    }
    if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE) {
        // Every card is cleared before the channel is added, so that a source on another card does
        // not remain beside it.
        for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
            if (QVX_SettingTrigger *poOne = m_poSettings->poGetTriggerSetting(i)) {
                poOne->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
                poOne->vClearChMasks();
            }
        }
        const uint32_t n = static_cast<uint32_t>(poChannel->lGetChID());
        if (poChannel->bIsTrigModeOrCapable())
            poTrig->vAddChToOrMask(n);
        else if (poChannel->bIsTrigModeAndCapable())
            poTrig->vAddChToAndMask(n);
    }
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// Takes over a finished edit; the editor's type tells what was edited, and the page itself as
// editor stands for a chosen mode. An editor may report twice, and only the first report is
// handled.
void QVX_DlgTrigSettings::slUpdateChTrigTable(QWidget *poEditor)
{
    if (!bFirstPass(poEditor))
        return;
    // The copy stays valid through the refreshes below.
    const TableItem oCell = m_poEditContext->oEditItem;
    QVX_DevAIChannel *poChannel = poAIChannel(oCell);
    // Nothing is read from the dialog here; the change is only announced and the table refreshed.
    if (qobject_cast<QVX_DlgSelectChTrigger *>(poEditor)) {
        Q_EMIT sigTrigSettingsChanged();
        slUpdate(false);
        return;
    }
    if (oCell.lKind != TableItem::KIND_CHANNEL || !poChannel)
        return;
    if (auto *poBox = qobject_cast<QDoubleSpinBox *>(poEditor)) {
        const double dStep = dLsb(poChannel);
        if (dStep == 0.0)
            return;
        // Both level columns use the same kind of editor, and only its accessible name tells them
        // apart; any other name counts as the second level.
        const bool bLevel0 = poBox->accessibleName() == QLatin1String("Lvl0");
        double dMv = poBox->value();
        const ChannelUnitScaling *poScaling = poChannel->poGetUnitScaling();
        if (poScaling && poScaling->bUnitValid)
            dMv = poScaling->dFromCustomUnit(dMv);
        // Reverses dChLevelMv: 480 mV with an offset of 20000 and a step of 7.8125 mV gives (20 +
        // 480) / 7.8125 = 64. Rounding picks the nearest level, where the later cast alone would
        // cut off the fraction.
        const double dRaw = std::round((poChannel->lGetOffset() / 1000.0 + dMv) / dStep);
        if (!std::isfinite(dRaw))
            return;
        vWriteChLevel(poChannel, bLevel0, lClampRaw(poChannel, dRaw));
        // Read back after limiting, so the cell and the remembered value show what was stored
        // rather than what was typed.
        const int32_t lRaw = bLevel0 ? poChannel->lGetTrigLevel0() : poChannel->lGetTrigLevel1();
        if (QTableWidgetItem *poShown = poTableChannels->item(oCell.lRow, oCell.lColumn))
            poShown->setText(sChLevelText(poChannel, lRaw));
        m_poEditContext->vSetChColumnValue(bLevel0 ? QStringLiteral("Lvl0") : QStringLiteral("Lvl1"), lRaw);
        Q_EMIT sigTrigSettingsChanged();
        return;
    }
    if (qobject_cast<ComboSelectButtonBox *>(poEditor) || poEditor == this) {
        vChModeChosen(oCell, poEditor == this);
        return;
    }
    if (auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor)) {
        uint64_t qwValue = poPw->qwGetValue();
        if (poChannel->bIsIndivPulseWidthAvailable()) {
            // The inner max keeps the upper limit from falling below the lower one. With limits 4
            // and 1000, 2 becomes 4 and 5000 becomes 1000; with 4 and 0 the result is 4.
            qwValue = std::min(std::max<uint64_t>(qwValue, poChannel->dwGetMinPulseWidth()),
                               std::max<uint64_t>(poChannel->dwGetMinPulseWidth(), poChannel->qwGetMaxPulseWidth()));
            vForChain(poChannel, [qwValue](QVX_DevAIChannel *p) { p->vSetPulseWidth(qwValue); });
        } else if (QVX_SettingTrigger *poTrig = oCell.poTrigSetting) {
            // This width belongs to the card, so the edit also applies to its other channels
            // without a width of their own.
            qwValue = std::min(std::max<uint64_t>(qwValue, poTrig->dwPulseWidthMin),
                               std::max<uint64_t>(poTrig->dwPulseWidthMin, poTrig->qwPulseWidthMax));
            poTrig->qwPulseWidth = qwValue;
        } else {
            return;
        }
        if (QTableWidgetItem *poShown = poTableChannels->item(oCell.lRow, oCell.lColumn))
            poShown->setText(bPwInSamples ? QString::number(qwValue) : sPwText(qwValue, oCell.poClkSetting));
        m_poEditContext->vSetChColumnValue(QStringLiteral("PW"), static_cast<int>(qwValue));
        // Opening a width cell by double-click left a refresh pending. Taking it now brings the
        // other rows that share the card's width up to date.
        bRefreshIfPending();
        Q_EMIT sigTrigSettingsChanged();
    }
}
