// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page's pattern table: per digital card the pattern settings
// (mode, pulse width, edge, the three masks) in the first column and, beside
// them, one entry per digital line (name, edge, in the pattern, level).
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

#include "widgets/choosers/comboselectbuttonbox.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "widgets/spinboxes/qvx_pwspinbox.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"

namespace {

// Bit a digital line must report among its available trigger modes for its card to count as a
// pattern card; see bIsPatternCard.
constexpr uint32_t TRIGMODE_PATTERN = 0x400;
// The three edge flags sEdgeName reads: 0x1, 0x2 and 0x4. Clearing them leaves the other trigger
// mode bits of a line alone.
constexpr uint32_t EDGE_BITS = 0x7;
// Rows under an open card. This is also the number of lines in one column group, so the factor 16
// in the line index of vAddPatternCardRows has to match it.
constexpr int DETAIL_ROWS = 16;
// The masks are 64 bits wide, one bit per line, so a line index of 64 or more has no bit of its
// own.
constexpr uint32_t MAX_LINES = 64;

uint32_t dwDiLineCount(const QVX_Device *poDevice)
{
    uint32_t dwLines = 0;
    while (poDevice && poDevice->poGetDIChannel(dwLines))
        ++dwLines;
    return dwLines;
}

bool bIsPatternCard(const QVX_Device *poDevice)
{
    // The null test has to come first, as the two calls after it go through the pointer.
    if (!poDevice || !poDevice->bIsDigitalCard() || poDevice->bIsFamily72())
        return false;
    const QVX_DevDIChannel *poLine = poDevice->poGetDIChannel(0);
    return poLine && (poLine->dwGetAvailTrigModes() & TRIGMODE_PATTERN);
}

QString sEdgeName(uint32_t dwFlags)
{
    // The lowest set flag wins: 0x3 reads as rising, 0x6 as falling. Other mode bits are ignored,
    // and no edge bit at all gives "None".
    const char *pcName = (dwFlags & 0x1) ? "Rising edge"
                         : (dwFlags & 0x2) ? "Falling edge"
                         : (dwFlags & 0x4) ? "Both edges"
                                           : "None";
    return QCoreApplication::translate("DlgTrigSettings", pcName);
}

uint64_t qwWords(uint32_t dwLow, uint32_t dwHigh)
{
    // The cast must come before the shift, because shifting a 32-bit value by 32 is undefined. Low
    // 0x1 and high 0x2 give 0x200000001.
    return (static_cast<uint64_t>(dwHigh) << 32) | dwLow;
}

// Makes a cell for a place that holds neither a setting nor a line. With bInactive it is marked
// inactive, otherwise just disabled, as in column 0 below the six setting rows. The table takes
// ownership once setItem is called.
TableItem *poPatternFiller(bool bInactive)
{
    auto *poCell = new TableItem(TableItem::KIND_NONE);
    poCell->setFlags(Qt::ItemIsEnabled);
    if (bInactive)
        poCell->vSetInactive();
    else
        poCell->vSetEnabled(false);
    return poCell;
}

// Gives the digital line behind a cell, or null when the cell has no channel, as the card and
// setting cells do.
QVX_DevDIChannel *poDiLine(const TableItem &oCell)
{
    return oCell.poChannel ? oCell.poChannel->poToDevDIChannel() : nullptr;
}

}  // namespace

// Writes a mask in hex with one digit per four lines, padded with zeros on the left and split by
// dots. For 32 lines the mask 0xff becomes "000000ff" and then "0000.00ff". A mask with more
// digits than the line count asks for is shown in full, not cut.
QString QVX_DlgTrigSettings::sPatternMaskText(uint64_t qwMask, uint32_t dwLines)
{
    QString sText = QString::number(qwMask, 16);
    const int lDigits = static_cast<int>(std::min(dwLines, MAX_LINES) / 4);
    if (sText.size() < lDigits)
        sText.prepend(QString(lDigits - sText.size(), QLatin1Char('0')));
    // The dots are counted from the left. The step is 5, four digits plus the dot just inserted,
    // so 16 digits get dots at positions 4, 9 and 14.
    if (sText.size() > 4)
        for (int i = 4; i < sText.size(); i += 5)
            sText.insert(i, QLatin1Char('.'));
    return sText;
}

void QVX_DlgTrigSettings::vInitPatternTable(int lGroups)
{
    // Column 0 holds the card and its settings; each group of 16 lines adds name, edge, pattern
    // and level columns. Two groups make 9 columns, the second starting at column 5. A negative
    // group count leaves column 0 alone.
    poTablePattern->setColumnCount(1 + 4 * qMax(0, lGroups));
    poTablePattern->setSelectionMode(QAbstractItemView::NoSelection);
    poTablePattern->setAutoScroll(false);
    poTablePattern->verticalHeader()->hide();
    poTablePattern->horizontalHeader()->setSectionsClickable(true);
    // The labels have to be in place before vFitPatternHeaders runs, since the size hints it
    // compares depend on the header texts.
    vSetHeaderLabels();
    poTablePattern->setColumnWidth(0, 150);
    for (int g = 0; g < lGroups; ++g) {
        const int c = 4 * g + 1;
        poTablePattern->setColumnWidth(c, 60);
        poTablePattern->setColumnWidth(c + 1, 45);
        poTablePattern->setColumnWidth(c + 2, 45);
        poTablePattern->setColumnWidth(c + 3, 50);
        // Just the edge, pattern and level columns are fixed; the name column of a group keeps its
        // resize mode.
        for (int i = 1; i < 4; ++i)
            poTablePattern->horizontalHeader()->setSectionResizeMode(c + i, QHeaderView::Fixed);
    }
    vFitPatternHeaders();
}

void QVX_DlgTrigSettings::vFitPatternHeaders()
{
    // The fixed widths suit the short texts; a font or a language with a
    // wider text gets the room its header needs (the user cannot widen the
    // fixed columns).
    QHeaderView *poHeader = poTablePattern->horizontalHeader();
    // Column 0 is left out. Columns are only ever widened here, so one already wide enough keeps
    // its width.
    for (int c = 1; c < poTablePattern->columnCount(); ++c) {
        const int lNeed = poHeader->sectionSizeHint(c);
        if (poTablePattern->columnWidth(c) < lNeed)
            poTablePattern->setColumnWidth(c, lNeed);
    }
}

void QVX_DlgTrigSettings::vClearPatternTable()
{
    // Removing the rows deletes their cells, so a TableItem pointer into this table must not be
    // used afterwards. Columns and headers stay.
    poTablePattern->setRowCount(0);
}

// Applies the page's trigger style to one cell. The cell must already sit in the table, because
// the rules depend on its column and column() gives -1 before setItem.
void QVX_DlgTrigSettings::vSetPatternCellEnabled(TableItem *poCell)
{
    const int c = poCell->column();
    // Relies on the setting kinds being numbered in one run from KIND_PATTERNMODE to
    // KIND_LEVELMASK, the same run vAddPatternCardRows counts through.
    const bool bSetting = poCell->lKind >= TableItem::KIND_PATTERNMODE && poCell->lKind <= TableItem::KIND_LEVELMASK;
    switch (dwTrigStyle) {
    case QVX_SettingTrigger::STYLE_SOFTWARE:
    case QVX_SettingTrigger::STYLE_SINGLE:
        if (c > 0 || bSetting)
            poCell->vSetEnabled(false);
        break;
    case QVX_SettingTrigger::STYLE_SELECT: {
        // With groups starting at columns 1, 5, 9, a remainder of 2 is an edge box and 3 a pattern
        // box.
        if (c > 0 && c % 4 == 2)
            poCell->vSetEnabled(bOrEnabled);
        else if (c > 0 && c % 4 == 3)
            poCell->vSetEnabled(bAndEnabled);
        const QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
        if (!poTrig)
            break;
        // Runs after the column rule and so has the last word on edge boxes: they follow the
        // card's pattern mode, not bOrEnabled.
        if (poCell->lKind == TableItem::KIND_EDGECHECK || poCell->lKind == TableItem::KIND_EDGE
            || poCell->lKind == TableItem::KIND_EDGEENABLEMASK)
            poCell->vSetEnabled(poTrig->bPatternUsesEdges());
        else if (poCell->lKind == TableItem::KIND_PULSEWIDTH)
            poCell->vSetEnabled(poTrig->bPatternUsesPulseWidth());
        break;
    }
    default:
        break;
    }
}

// Appends one card to the end of the table: its own row and, if it is open and has a trigger
// setting, 16 detail rows. A card that cannot match patterns gets no row but is still remembered.
void QVX_DlgTrigSettings::vAddPatternCardRows(int lDevice)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    if (!bIsPatternCard(poDevice)) {
        // Every card in use is known to the page's state record.
        vRememberCard(oPatternExpanded, lDevice);
        return;
    }
    QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
    QVX_SettingClk *poClock = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lDevice));
    const int lCardRow = poTablePattern->rowCount();
    const int lColumns = poTablePattern->columnCount();
    poTablePattern->insertRow(lCardRow);
    TableItem *poCard = poMakeCardCell(oPatternExpanded, lDevice);
    poTablePattern->setItem(lCardRow, 0, poCard);
    for (int c = 1; c < lColumns; ++c)
        poTablePattern->setItem(lCardRow, c, poPatternFiller(true));

    if (poCard->bExpanded && poTrig) {
        // Lines beyond the 64 the masks hold get no rows.
        const uint32_t dwLines = std::min(dwDiLineCount(poDevice), MAX_LINES);
        QVX_DevDIChannel *poLine0 = poDevice->poGetDIChannel(0);
        if (!poTrig->bPatternUsesEdges()) {
            // Short patterns take no edges: every line loses its edge bits.
            const uint32_t dwFlags = poLine0->dwGetTrigMode() & ~EDGE_BITS;
            for (uint32_t k = 0; k < dwLines; ++k)
                poDevice->poGetDIChannel(k)->vSetTrigMode(dwFlags);
        }
        const QString sEdge = poTrig->bPatternUsesEdges() ? sEdgeName(poLine0->dwGetTrigMode()) : sEdgeName(0);
        // The order must follow the setting kinds, because row r takes text r - 1 and kind
        // KIND_PATTERNMODE + r - 1.
        const QString asSetting[6] = {
            QStringLiteral("     [Mode] : ") + poTrig->sGetPatternModeText(),
            QStringLiteral("     [PW]    : ") + sPwText(poTrig->qwPulseWidth, poClock),
            QStringLiteral("     [Edge] : ") + sEdge,
            QStringLiteral("     [EdgeEnMask] : 0x")
                + sPatternMaskText(qwWords(poTrig->dwGetChOrMask(0), poTrig->dwGetChOrMask(1)), dwLines),
            QStringLiteral("     [PatternEnMask] : 0x")
                + sPatternMaskText(qwWords(poTrig->dwGetChAndMask(0), poTrig->dwGetChAndMask(1)), dwLines),
            QStringLiteral("     [LevelMask] : 0x") + sPatternMaskText(poTrig->qwPatternLevelMask, dwLines)};
        QList<TableItem *> oCells;
        for (int r = 1; r <= DETAIL_ROWS; ++r) {
            const int lRow = lCardRow + r;
            poTablePattern->insertRow(lRow);
            TableItem *poFirst = nullptr;
            if (r <= 6) {
                poFirst = new TableItem(asSetting[r - 1], TableItem::KIND_PATTERNMODE + r - 1);
                poFirst->poTrigSetting = poTrig;
                // The pulse width row carries no device; its branch in slUpdatePatternTrigTable
                // works with the trigger and clock settings alone.
                if (r != 2)
                    poFirst->poDevice = poDevice;
                if (r > 1)
                    poFirst->poClkSetting = poClock;
                poFirst->lDeviceIndex = lDevice;
                poFirst->setIcon(QIcon(QStringLiteral(":/resources/images/extendsymbol.png")));
                poFirst->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                poFirst->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
                oCells.append(poFirst);
            } else {
                poFirst = poPatternFiller(false);
            }
            poTablePattern->setItem(lRow, 0, poFirst);
            for (int c = 1; c < lColumns; ++c) {
                const uint32_t k = static_cast<uint32_t>(16 * ((c - 1) / 4) + r - 1);
                // A card with fewer lines than the table has places fills the rest with inactive
                // cells. With 8 lines, rows 9 to 16 of the first group stay blank.
                if (k >= dwLines) {
                    poTablePattern->setItem(lRow, c, poPatternFiller(true));
                    continue;
                }
                QVX_DevDIChannel *poLine = poDevice->poGetDIChannel(k);
                TableItem *poCell = nullptr;
                switch ((c - 1) % 4) {
                case 0:
                    poCell = new TableItem(poLine->sGetName(), TableItem::KIND_DILINE);
                    poCell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    poCell->setFlags(Qt::ItemIsEnabled);
                    break;
                case 1:
                case 2: {
                    const bool bEdge = (c - 1) % 4 == 1;
                    poCell = new TableItem(bEdge ? TableItem::KIND_EDGECHECK : TableItem::KIND_PATTERNCHECK);
                    poCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                    // The OR mask holds the lines watched for an edge, the AND mask those compared
                    // with a level.
                    const bool bIn = bEdge ? poTrig->bIsChInOrMask(k) : poTrig->bIsChInAndMask(k);
                    poCell->setCheckState(bIn ? Qt::Checked : Qt::Unchecked);
                    poCell->setTextAlignment(Qt::AlignCenter);
                    break;
                }
                default: {
                    poCell = new TableItem(TableItem::KIND_LEVEL);
                    poCell->setFlags(Qt::ItemIsEnabled);
                    poCell->setTextAlignment(Qt::AlignCenter);
                    // State 1 is high and 0 is low. Other values mean that no level applies; the
                    // click handler stores 2 for this.
                    switch (poLine->dwGetPatternState()) {
                    case 1:
                        poCell->setText(QStringLiteral("HIGH"));
                        poCell->setForeground(Qt::blue);
                        break;
                    case 0:
                        poCell->setText(QStringLiteral("LOW"));
                        poCell->setForeground(Qt::red);
                        break;
                    default:
                        // The constant has to be 64 bits wide, as k goes up to 63. Disabling the
                        // cell here is also the mark by which the loop below recognises an edge
                        // line.
                        if (poTrig->qwEdgeEnableMask & (1ull << k)) {
                            poCell->setText(sEdge);
                            poCell->vSetEnabled(false);
                        } else {
                            poCell->setText(QStringLiteral("---"));
                            poCell->setForeground(Qt::black);
                        }
                        break;
                    }
                    break;
                }
                }
                poCell->poChannel = poLine;
                poCell->poTrigSetting = poTrig;
                poCell->poDevice = poDevice;
                poCell->lDeviceIndex = lDevice;
                // The line number is at the same time the bit number that the click handler
                // changes in the masks.
                poCell->lIndex = static_cast<int>(k);
                poTablePattern->setItem(lRow, c, poCell);
                oCells.append(poCell);
            }
        }
        // The level cell of an edge line stays disabled whatever the style.
        for (TableItem *poCell : oCells) {
            // Has to be read before the style is applied, which may itself change the enabled
            // flag.
            const bool bEdgeLevel = poCell->lKind == TableItem::KIND_LEVEL && !(poCell->flags() & Qt::ItemIsEnabled);
            vSetPatternCellEnabled(poCell);
            if (bEdgeLevel)
                poCell->vSetEnabled(false);
        }
    }
    for (int r = lCardRow; r < poTablePattern->rowCount(); ++r)
        poTablePattern->setRowHeight(r, 20);
}

// Turns a click into a change of the masks and the line's state. The handler keeps a line in the
// edge set or the pattern set, never both: joining one always leaves the other. Signals go out
// before slUpdate(false), and the cell is not touched after that call.
void QVX_DlgTrigSettings::slPatternTableItemClicked(QTableWidgetItem *poItem)
{
    TableItem *poCell = poLiveCell(poTablePattern, poItem);
    if (!poCell || !poCell->bActive)
        return;
    vTakeEditItem(poCell);
    const bool bEnabled = poCell->flags() & Qt::ItemIsEnabled;
    // Qt has already switched a clicked check box when this signal arrives, so this is the state
    // the user wants, not the old one.
    const bool bChecked = poCell->checkState() == Qt::Checked;
    if (poCell->lKind == TableItem::KIND_CARD) {
        const QString sName = poCell->poDevice ? poCell->poDevice->sGetName() : poCell->text();
        // Only a card already in the record is switched. A disabled card always ends up closed,
        // since the new value also needs bEnabled.
        if (oPatternExpanded.contains(sName))
            oPatternExpanded.insert(sName, !poCell->bExpanded && bEnabled);
        slUpdate(false);
        return;
    }
    QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
    QVX_DevDIChannel *poLine = poDiLine(*poCell);
    if (!poTrig || !poLine || !poCell->poDevice)
        return;
    // Masks take bit n mod 64: only a line the card has may be written.
    const uint32_t n = static_cast<uint32_t>(poCell->lIndex);
    // An index of -1 turns into 4294967295 in the unsigned cast and is refused by the first test.
    // The second makes sure the card still has this very line at that index.
    if (n >= MAX_LINES || poCell->poDevice->poGetDIChannel(n) != poLine)
        return;
    switch (poCell->lKind) {
    case TableItem::KIND_EDGECHECK:
        if (!bEnabled) {
            // A disabled box must not change anything, so its tick is put back to what the mask
            // says.
            poCell->setCheckState(poTrig->bIsChInOrMask(n) ? Qt::Checked : Qt::Unchecked);
            return;
        }
        if (bChecked) {
            poTrig->vAddChToOrMask(n);
            poTrig->vRemoveChFromAndMask(n);
            poTrig->vClearPatternEnableBit(n);
            poTrig->vSetEdgeEnableBit(n);
            poTrig->vClearLevelBit(n);
            poLine->vSetPatternState(2);
            const uint32_t dwLines = dwDiLineCount(poCell->poDevice);
            bool bAnyFlags = false;
            for (uint32_t k = 0; k < dwLines; ++k)
                bAnyFlags = bAnyFlags || poCell->poDevice->poGetDIChannel(k)->dwGetTrigMode() != 0;
            if (!bAnyFlags) {
                // A first edge on a card without any edge chosen: rising.
                for (uint32_t k = 0; k < dwLines; ++k)
                    poCell->poDevice->poGetDIChannel(k)->vSetTrigMode(0x1);
            }
        } else {
            // The state stays as it is. A line that was an edge line still has state 2, belongs to
            // neither set and shows "---".
            poTrig->vRemoveChFromOrMask(n);
            poTrig->vClearEdgeEnableBit(n);
        }
        Q_EMIT sigTrigSettingsChanged();
        Q_EMIT sigDIChSettingsChanged(poLine);
        slUpdate(false);
        return;
    case TableItem::KIND_PATTERNCHECK:
        if (!bEnabled) {
            poCell->setCheckState(poTrig->bIsChInAndMask(n) ? Qt::Checked : Qt::Unchecked);
            return;
        }
        if (bChecked) {
            poTrig->vAddChToAndMask(n);
            poTrig->vSetPatternEnableBit(n);
            poTrig->vRemoveChFromOrMask(n);
            poTrig->vClearEdgeEnableBit(n);
            // A line without a level takes it from the level mask. After an edge the level bit is
            // clear, so such a line comes back as LOW. A line that already has a level keeps it.
            if (poLine->dwGetPatternState() == 2)
                poLine->vSetPatternState((poTrig->qwPatternLevelMask & (1ull << n)) ? 1 : 0);
        } else {
            poTrig->vRemoveChFromAndMask(n);
            poTrig->vClearPatternEnableBit(n);
            poTrig->vClearLevelBit(n);
            poLine->vSetPatternState(2);
        }
        Q_EMIT sigTrigSettingsChanged();
        Q_EMIT sigDIChSettingsChanged(poLine);
        slUpdate(false);
        return;
    case TableItem::KIND_LEVEL:
        if (!bEnabled)
            return;
        // The state and the level bit have to change together, because the cell is drawn from the
        // state and the mask row from the bits. Clicks on a "---" cell go LOW, HIGH, LOW and so
        // on; the first one also puts the line into the pattern.
        switch (poLine->dwGetPatternState()) {
        case 1:
            poLine->vSetPatternState(0);
            poTrig->vClearLevelBit(n);
            break;
        case 0:
            poLine->vSetPatternState(1);
            poTrig->vSetLevelBit(n);
            break;
        default:
            poLine->vSetPatternState(0);
            poTrig->vAddChToAndMask(n);
            poTrig->vSetPatternEnableBit(n);
            poTrig->vRemoveChFromOrMask(n);
            poTrig->vClearEdgeEnableBit(n);
            poTrig->vClearLevelBit(n);
            break;
        }
        Q_EMIT sigTrigSettingsChanged();
        Q_EMIT sigDIChSettingsChanged(poLine);
        slUpdate(false);
        return;
    default:
        return;
    }
}

// Follows up a report from a cell editor, with the editor's class choosing the branch. Only the
// pulse width is stored here; the other branches announce a change and refresh the page.
void QVX_DlgTrigSettings::slUpdatePatternTrigTable(QWidget *poEditor)
{
    if (!bFirstPass(poEditor))
        return;
    // Works on a copy, so changes to the edit context during the signals or slUpdate(false) do not
    // alter the values used here.
    const TableItem oCell = m_poEditContext->oEditItem;
    auto vEmitEveryLine = [this, &oCell]() {
        // A null device counts as zero lines, so nothing is emitted for it and the pointer is not
        // followed.
        const uint32_t dwLines = std::min(dwDiLineCount(oCell.poDevice), MAX_LINES);
        for (uint32_t k = 0; k < dwLines; ++k)
            Q_EMIT sigDIChSettingsChanged(oCell.poDevice->poGetDIChannel(k));
    };
    if (qobject_cast<ComboSelectButtonBox *>(poEditor)) {
        slUpdate(false);
        Q_EMIT sigTrigSettingsChanged();
    } else if (auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor)) {
        QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
        if (!poTrig)
            return;
        // Limits the entry to the card's range: with 4 to 1000, an entry of 2 becomes 4 and 5000
        // becomes 1000. If the maximum is below the minimum, the minimum serves as both limits.
        const uint64_t qwValue = std::min(std::max<uint64_t>(poPw->qwGetValue(), poTrig->dwPulseWidthMin),
                                          std::max<uint64_t>(poTrig->dwPulseWidthMin, poTrig->qwPulseWidthMax));
        poTrig->qwPulseWidth = qwValue;
        // This branch does not call slUpdate(false), so the shown text is replaced by hand. The
        // lookup returns null if there is no item at that place.
        if (QTableWidgetItem *poShown = poTablePattern->item(oCell.lRow, oCell.lColumn))
            poShown->setText(QStringLiteral("     [PW]    : ")
                             + (bPwInSamples ? QString::number(qwValue) : sPwText(qwValue, oCell.poClkSetting)));
        Q_EMIT sigTrigSettingsChanged();
    } else if (qobject_cast<QComboBox *>(poEditor)) {
        vEmitEveryLine();
        slUpdate(false);
    } else if (qobject_cast<QLineEdit *>(poEditor)) {
        vEmitEveryLine();
        Q_EMIT sigTrigSettingsChanged();
        slUpdate(false);
    }
}
