// SPDX-License-Identifier: GPL-3.0-or-later
// Wheel editing of the trigger page's tables: over a cell of the current tab's
// external, channel or pattern table a notch flips a check box, steps a list
// value to its neighbour or a number by one unit, written straight into the
// settings. A wheel turn that changes no cell scrolls the table as usual.
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QTableWidget>
#include <QWheelEvent>
#include <algorithm>

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/trigger/tableitem.h"

namespace {

// The neighbour of sCurrent in the list: "up" the previous, "down" the next,
// stopping at either end. A name not in the list steps to the first entry;
// an empty list gives nothing (-1).
int lStepInList(const QStringList &lsNames, const QString &sCurrent, bool bUp)
{
    // Checked first because an empty list has no entry that the fallback below could return.
    if (lsNames.isEmpty())
        return -1;
    const int lAt = lsNames.indexOf(sCurrent);
    if (lAt < 0)
        return 0;
    // With three names, "down" from index 2 gives min(2, 3) = 2 and "up" from index 0 gives max(0,
    // -1) = 0, so the result is a valid index.
    return bUp ? std::max(0, lAt - 1) : std::min(static_cast<int>(lsNames.size()) - 1, lAt + 1);
}

// The index is unsigned, so one comparison covers both ends; an empty vector rejects each s.
bool bInSource(const QVector<int32_t> &alValues, uint32_t s)
{
    return s < static_cast<uint32_t>(alValues.size());
}

}  // namespace

// Only the sign of the vertical delta is used, so deltas of 120 and 240 both make one step. The
// event is accepted only when bWheelStep reports that it handled the turn.
void QVX_DlgTrigSettings::wheelEvent(QWheelEvent *poEvent)
{
    QTableWidget *poTable = poCurrentWheelTable();
    if (poTable) {
        // itemAt() in bWheelStep expects viewport coordinates, while the event carries dialog
        // coordinates; without the mapping, the table's offset in the dialog and its headers would
        // select the wrong cell.
        const QPoint oAt = poTable->viewport()->mapFrom(this, poEvent->position().toPoint());
        if (bWheelStep(poTable, oAt, poEvent->angleDelta().y() > 0)) {
            poEvent->accept();
            return;
        }
    }
    // An ignored event is passed on by Qt to the parent widget.
    poEvent->ignore();
}

// A tab without a wheel-editable table gives nullptr, which makes wheelEvent ignore the turn.
QTableWidget *QVX_DlgTrigSettings::poCurrentWheelTable() const
{
    QWidget *poPage = poTab->currentWidget();
    if (poPage == tabExtern)
        return poTableExtern;
    if (poPage == tabChannels)
        return poTableChannels;
    if (poPage == tabPattern)
        return poTablePattern;
    return nullptr;
}

// Finds the cell under the pointer and hands it to the routine of its table. False means that the
// turn was not used here.
bool QVX_DlgTrigSettings::bWheelStep(QTableWidget *poTable, const QPoint &oAt, bool bUp)
{
    if (!m_poSettings || !poTable)
        return false;
    // The cast gives null both for a spot without an item and for an item that is not a TableItem,
    // so one test covers both.
    auto *poCell = dynamic_cast<TableItem *>(poTable->itemAt(oAt));
    if (!poCell || !poCell->bActive || !(poCell->flags() & Qt::ItemIsEnabled))
        return false;
    if (poTable == poTableExtern)
        return bWheelExtern(poCell, bUp);
    if (poTable == poTableChannels)
        return bWheelChannel(poCell, bUp);
    if (poTable == poTablePattern)
        return bWheelPattern(poCell, bUp);
    return false;
}

// Imitates a user's click on a check box. The callers return its result directly instead of going
// through bWheelChanged, so any refresh has to come from the click slot.
bool QVX_DlgTrigSettings::bFlipAndClick(TableItem *poCell)
{
    if (!(poCell->flags() & Qt::ItemIsUserCheckable))
        return false;
    // Changing the state from code raises no itemClicked signal, which is why the slot is called
    // by hand below, after the new state is in the cell.
    poCell->setCheckState(poCell->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    if (poCell->tableWidget() == poTableExtern)
        slExternTableItemClicked(poCell);
    else
        slChTableItemClicked(poCell);
    return true;
}

// Comparing before stepping keeps the width within its limits and from wrapping below zero: at a
// minimum of 0, "down" leaves 0. Used for the external table and for channels without a width of
// their own.
void QVX_DlgTrigSettings::vStepPulseWidth(QVX_SettingTrigger *poTrig, bool bUp)
{
    if (bUp && poTrig->qwPulseWidth < poTrig->qwPulseWidthMax)
        ++poTrig->qwPulseWidth;
    else if (!bUp && poTrig->qwPulseWidth > poTrig->dwPulseWidthMin)
        --poTrig->qwPulseWidth;
}

// Common end of the wheel edits that write to the settings directly. The refresh can destroy the
// cell, so callers must not touch their cell pointer afterwards; the constant true lets them
// return this call.
bool QVX_DlgTrigSettings::bWheelChanged()
{
    slUpdate(false);
    // The card must learn its new setting like any other edit.
    Q_EMIT sigTrigSettingsChanged();
    return true;
}

// Edits one source of the external table; the column selects the setting and lIndex the source.
// Cases that break go through the common refresh and signal.
bool QVX_DlgTrigSettings::bWheelExtern(TableItem *poCell, bool bUp)
{
    QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
    // Read from the cell in the table, because a copied item belongs to no table and cannot tell
    // its column.
    const int c = poCell->column();
    if (!poTrig || poCell->lIndex < 0 || poCell->lIndex >= static_cast<int>(QVX_SettingTrigger::SOURCES))
        return false;
    const uint32_t s = static_cast<uint32_t>(poCell->lIndex);
    const int lSign = bUp ? 1 : -1;
    // The cell is gone after the first refresh.
    const TableItem oCell = *poCell;
    switch (c) {
    case 1:
    case 2:
        return bFlipAndClick(poCell);
    // The starting point is the text shown in the cell, and the cell's kind decides which of the
    // two name lists it is looked up in.
    case 3: {
        const QStringList lsNames = oCell.lKind == TableItem::KIND_PXI ? poTrig->oGetRoutingModeTexts(s)
                                                                       : poTrig->oGetMultiPurposeModeTexts(s);
        const int lNext = lStepInList(lsNames, oCell.text(), bUp);
        if (lNext < 0)
            break;
        vExtOutputChosen(oCell, lsNames.at(lNext));
        break;
    }
    // The mode can be toggled only where the source reports the matching info bit. The copied cell
    // is passed on, as the original may be gone by then.
    case 4:
        if (poTrig->bSrcInfoBit0(s)) {
            poTrig->vSetSrcMode0(s, !poTrig->bIsSrcMode0(s));
            vEmitMultiPurpose(oCell);
        }
        break;
    case 5: {
        const QStringList lsNames = poTrig->oGetExtModeTexts(s);
        const int lNext = lStepInList(lsNames, poTrig->sGetExtModeText(s), bUp);
        if (lNext >= 0)
            poTrig->vSetExtModeByText(s, lsNames.at(lNext));
        break;
    }
    // The width is one value of the trigger settings and is not indexed by s, so rows that share
    // these settings edit the same number.
    case 6:
        vStepPulseWidth(poTrig, bUp);
        break;
    case 7:
        if (poTrig->bSrcInfoBit6(s))
            poTrig->vSetSrcMode6(s, !poTrig->bIsSrcMode6(s));
        break;
    case 8:
    case 9:
        // All three vectors are indexed with s below, so each must have an entry for it.
        if (poTrig->bSrcInfoBit7(s) && bInSource(poTrig->alLevelStep, s) && bInSource(poTrig->alLevelMin, s)
            && bInSource(poTrig->alLevelMax, s)) {
            // Summed in 64 bits so that a level near the 32-bit limit cannot overflow before the
            // range test.
            const int64_t llLevel = static_cast<int64_t>(c == 8 ? poTrig->lGetExtLevel0(s) : poTrig->lGetExtLevel1(s))
                                    + lSign * static_cast<int64_t>(poTrig->alLevelStep[static_cast<int>(s)]);
            // A step that leaves the range is dropped, not clamped: with a maximum of 1000, a step
            // of 300 and a level of 900, "up" gives 1200 and the level stays 900.
            if (llLevel >= poTrig->alLevelMin[static_cast<int>(s)] && llLevel <= poTrig->alLevelMax[static_cast<int>(s)]) {
                if (c == 8)
                    poTrig->vSetExtLevel0(s, static_cast<int32_t>(llLevel));
                else
                    poTrig->vSetExtLevel1(s, static_cast<int32_t>(llLevel));
            }
        }
        break;
    case 10:
        if (poTrig->bSrcInfoBit16(s) && bInSource(poTrig->alThresholdStep, s) && bInSource(poTrig->alThresholdMin, s)
            && bInSource(poTrig->alThresholdMax, s)) {
            const int64_t llValue = static_cast<int64_t>(poTrig->dwGetExtValue(s))
                                    + lSign * static_cast<int64_t>(poTrig->alThresholdStep[static_cast<int>(s)]);
            // The value is stored unsigned, so a negative result must be refused even if the
            // minimum allows it: -1 would become 4294967295 in the cast.
            if (llValue >= poTrig->alThresholdMin[static_cast<int>(s)]
                && llValue <= poTrig->alThresholdMax[static_cast<int>(s)] && llValue >= 0)
                poTrig->vSetExtValue(s, static_cast<uint32_t>(llValue));
        }
        break;
    default:
        return false;
    }
    return bWheelChanged();
}

// Edits one channel row. A cell without a channel, or whose channel gives no QVX_DevAIChannel, is
// left alone.
bool QVX_DlgTrigSettings::bWheelChannel(TableItem *poCell, bool bUp)
{
    QVX_DevAIChannel *poChannel = poCell->poChannel ? poCell->poChannel->poToDevAIChannel() : nullptr;
    if (!poChannel)
        return false;
    const int c = poCell->column();
    switch (c) {
    case 1:
    case 2:
        return bFlipAndClick(poCell);
    case 3: {
        const QStringList lsNames = poChannel->oGetAvailableTrigModeNames();
        const int lNext = lStepInList(lsNames, poChannel->sGetTrigModeName(), bUp);
        if (lNext >= 0)
            poChannel->vSetTrigModeByName(lsNames.at(lNext));
        break;
    }
    case 4:
    case 5: {
        // One raw step per notch, inside -resolution/2 .. resolution/2 - 1.
        const int64_t llHalf = static_cast<int64_t>(poChannel->dwGetTrigLevelCount() / 2);
        const int64_t llRaw =
            static_cast<int64_t>(c == 4 ? poChannel->lGetTrigLevel0() : poChannel->lGetTrigLevel1()) + (bUp ? 1 : -1);
        // With 256 levels the half is 128 and the raw range -128 to 127; "up" from 127 gives 128,
        // which is dropped.
        if (llRaw >= -llHalf && llRaw <= llHalf - 1)
            vWriteChLevel(poChannel, c == 4, static_cast<int32_t>(llRaw));
        break;
    }
    case 6: {
        QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
        // A channel with its own pulse width is stepped within its own limits; otherwise the width
        // in the trigger settings is stepped, if the cell has any.
        if (poChannel->bIsIndivPulseWidthAvailable()) {
            uint64_t qwWidth = poChannel->qwGetPulseWidth();
            if (bUp && qwWidth < poChannel->qwGetMaxPulseWidth())
                ++qwWidth;
            else if (!bUp && qwWidth > poChannel->dwGetMinPulseWidth())
                --qwWidth;
            // The linked copies get the same width. The chain may end in null or lead back to the
            // starting channel; without the inner test a ring would never end.
            for (QVX_DevAIChannel *poOne = poChannel; poOne; poOne = poOne->poGetLinkedCopy()) {
                poOne->vSetPulseWidth(qwWidth);
                if (poOne->poGetLinkedCopy() == poChannel)
                    break;
            }
        } else if (poTrig) {
            vStepPulseWidth(poTrig, bUp);
        }
        break;
    }
    default:
        return false;
    }
    return bWheelChanged();
}

// Handles just the mode cell in column 0; other cells of the pattern table return false.
bool QVX_DlgTrigSettings::bWheelPattern(TableItem *poCell, bool bUp)
{
    QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
    if (!poTrig || poCell->column() != 0 || poCell->lKind != TableItem::KIND_PATTERNMODE)
        return false;
    // The mode list wraps around and runs the other way: "down" goes back.
    const QStringList lsNames = poTrig->oGetPatternModeTexts();
    if (lsNames.isEmpty())
        return false;
    const int lCount = static_cast<int>(lsNames.size());
    // A mode text missing from the list gives -1, which is raised to 0 so that the modulo below
    // works on a non-negative index.
    const int lAt = std::max(0, static_cast<int>(lsNames.indexOf(poTrig->sGetPatternModeText())));
    // Adding lCount - 1 steps back by one without a negative remainder: with four modes, "down"
    // from 0 gives 3 % 4 = 3 and "up" from 3 gives 4 % 4 = 0.
    poTrig->vSetPatternModeByText(lsNames.at((lAt + (bUp ? 1 : lCount - 1)) % lCount));
    return bWheelChanged();
}
