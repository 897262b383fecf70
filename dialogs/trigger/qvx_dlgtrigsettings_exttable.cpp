// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page's external table: every trigger source of a card that is
// not an analog channel (external inputs, multi-purpose, XIO and PXI lines)
// with its mask bits, output function, termination, mode, pulse width,
// coupling, levels and threshold.
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>

#include "widgets/comboselectbuttonbox.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_device.h"
#include "dialogs/trigger/qvx_dlgselectexttrigger.h"
#include "widgets/qvx_pwspinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtimestamp.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"

namespace {

// Table width. The arrays sized with it (alRoles, apcColumnKeys, alWidths and ExtRow::apoCells)
// are all indexed by column number, so a new column needs an entry in each and a look at the
// literal column numbers further down.
constexpr int COLUMNS = 11;
// The role codes do not follow the column order: column 1 is the OR mask with role 3 and column 2
// the AND mask with role 2, as alRoles spells out.
constexpr int ROLE_SOURCE = 1;
constexpr int ROLE_AND = 2;
constexpr int ROLE_OR = 3;
// Role code of each column.
constexpr int alRoles[COLUMNS] = {1, 3, 2, 8, 9, 4, 7, 10, 5, 6, 11};
// Keys under which the edit context keeps the last value chosen for a column. A header click looks
// them up here, while the editing slots write them as the literals "Mode" and "PW", so the
// spelling has to agree.
const char *const apcColumnKeys[COLUMNS] = {"", "", "", "Output", "Term", "Mode", "PW", "AC/DC", "Lvl0", "Lvl1",
                                            "Threshold"};

// Bits of adwSrcInfo, telling what a source can do. CAP_TERM, CAP_TRIGOUT and CAP_COUPLING are
// also tested against adwSrcOutModes, where the same bit says that the function is switched on
// now.
constexpr uint32_t CAP_TERM = 0x1;
constexpr uint32_t CAP_TRIGOUT = 0x2;
constexpr uint32_t CAP_COUPLING = 0x40;
constexpr uint32_t CAP_LEVELS = 0x80;
constexpr uint32_t CAP_INOUT = 0x2000;
constexpr uint32_t CAP_TRIGLINE = 0x8000;
constexpr uint32_t CAP_THRESHOLD = 0x10000;
constexpr uint32_t CAP_TSREFCLK = 0x80000;
// This bit and the next two tell the kind of a source, not an ability, and lie above CAP_LOW.
constexpr uint32_t CAP_EXTINPUT = 0x10000000;
constexpr uint32_t CAP_MULTIPURPOSE = 0x20000000;
constexpr uint32_t CAP_XIO = 0x40000000;
// Cuts off the kind bits. A source with a kind bit but nothing left under this mask has no
// abilities and gets no line row.
constexpr uint32_t CAP_LOW = 0x0FFFFFFF;
// Any of these abilities on any source is enough to unhide the output column.
constexpr uint32_t CAP_OUTPUT_COLUMN = 0x2 | 0x100 | 0x200 | 0x1000000 | 0x400 | 0x800 | 0x1000 | 0x4000;
// The union of the bits in astLineOutputs. Keep the two in step: a function present only in the
// table would be shown in the cell but would not count as output use when the row is locked.
constexpr uint32_t CAP_ANY_OUTPUT = CAP_OUTPUT_COLUMN | 0x20000 | 0x40000 | 0x100000 | 0x400000 | 0x800000;
// Value of m_dwSeries for which each PXI line is routed on its own. On other cards choosing an
// output for one line clears the routing of the rest.
constexpr uint32_t PXI_SERIES = 0x80000;

// Links a function bit to its text. The text works in both directions: it is shown in the cell and
// matched against the combo box choice in vExtOutputChosen, so changing it in one place breaks the
// way back.
struct NamedBit
{
    uint32_t dwBit;
    const char *pcName;
};

// Output functions of a line in the order a cell names the first one set.
constexpr NamedBit astLineOutputs[] = {
    {0x2, "Trigger"},          {0x100, "Runstate"},      {0x200, "Armstate"},       {0x1000000, "Sync Armstate"},
    {0x400, "Overrange"},      {0x800, "Direct Trig"},   {0x1000, "Direct Trig LR"}, {0x4000, "Reference Clock"},
    {0x20000, "Output Marker"}, {0x40000, "System Clock"}, {0x100000, "Clock"},       {0x400000, "Static High"},
    {0x800000, "Static Low"},
};
// Flags of adwRouting, a different numbering from the line outputs: "Trigger" is 0x10 here but 0x2
// for a line.
constexpr NamedBit astPxiOutputs[] = {
    {0x10, "Trigger"}, {0x4, "Runstate"}, {0x8, "Armstate"}, {0x20, "Reference Clock"}, {0x40, "Output Marker"},
};

// Reads the abilities of source s. An index that is negative, past the list or past SOURCES gives
// 0, so callers can loop to SOURCES and test bits without checking the list size.
uint32_t dwCaps(const QVX_SettingTrigger *poTrig, int s)
{
    return s >= 0 && s < poTrig->adwSrcInfo.size() && s < static_cast<int>(QVX_SettingTrigger::SOURCES)
               ? poTrig->adwSrcInfo[s]
               : 0;
}

// Reads what is switched on at source s, as opposed to what it can do. Outside the list it gives
// 0, which reads as every function off.
uint32_t dwLineModes(const QVX_SettingTrigger *poTrig, int s)
{
    return s >= 0 && s < poTrig->adwSrcOutModes.size() ? poTrig->adwSrcOutModes[s] : 0;
}

// Makes the placeholder for a column that does not apply to a row. It carries no card or setting
// pointers; the click slots leave cells without bActive alone.
TableItem *poFiller(int lColumn)
{
    auto *poCell = new TableItem(TableItem::KIND_NONE);
    poCell->lCellRole = alRoles[lColumn];
    poCell->setFlags(Qt::ItemIsEnabled);
    poCell->vSetInactive();
    return poCell;
}

// Only the row names depend on this: such cards show "Trig-A" and "Trig-B" in place of "Trg" and
// "XIO" names. A null device counts as not LAN.
bool bIsLan(const QVX_Device *poDevice)
{
    return poDevice && poDevice->m_poLinkar != nullptr;
}

// True for cells of the X lines. The threshold cell of such a row has a kind of its own and
// therefore does not count.
bool bIsMultiPurpose(const TableItem &oCell)
{
    return oCell.poTrigSetting && oCell.lKind == TableItem::KIND_EXTERN
           && (dwCaps(oCell.poTrigSetting, oCell.lIndex) & CAP_MULTIPURPOSE);
}

}  // namespace

// Sets up the fixed part of the table once; the rows come later, card by card, from
// vAddExtCardRows.
void QVX_DlgTrigSettings::vInitExtTable()
{
    poTableExtern->setColumnCount(COLUMNS);
    poTableExtern->setSelectionMode(QAbstractItemView::NoSelection);
    poTableExtern->verticalHeader()->hide();
    vSetHeaderLabels();
    const int alWidths[COLUMNS] = {150, 27, 30, 65, 55, 80, 50, 40, 65, 65, 60};
    for (int c = 0; c < COLUMNS; ++c)
        poTableExtern->setColumnWidth(c, alWidths[c]);
    // The two mask columns hold just a checkbox, so their width is not left to the user.
    poTableExtern->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    poTableExtern->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    // Clickable headers are what lets a click on a title set a whole column, see
    // slExtTrigSectionClicked.
    poTableExtern->horizontalHeader()->setSectionsClickable(true);
    // Columns that depend on the hardware start hidden, and vShowExtColumns brings back those that
    // some card needs. Source, both masks, mode and pulse width stay visible.
    for (int c : {3, 4, 7, 8, 9, 10})
        poTableExtern->setColumnHidden(c, true);
}

// Removing the rows deletes their cells, so pointers to cells must not be kept across this call.
// The recorded check states go with the rows that filled them; oExtExpanded is left alone, so
// opened cards stay open after a rebuild.
void QVX_DlgTrigSettings::vClearExtTable()
{
    poTableExtern->setRowCount(0);
    oExtCheckStates.clear();
}

// Uses the same test as the loop in iAddExtLineRows. Both have to change together, because
// vAddExtCardRows drops the card row on the strength of this answer.
bool QVX_DlgTrigSettings::bHasExtInputRows(const QVX_SettingTrigger *poTrig)
{
    for (int s = 0; s < static_cast<int>(QVX_SettingTrigger::SOURCES); ++s) {
        const uint32_t dwInfo = dwCaps(poTrig, s);
        if ((dwInfo & (CAP_EXTINPUT | CAP_MULTIPURPOSE)) && (dwInfo & CAP_LOW))
            return true;
    }
    return false;
}

// Bits 8 to 15 are the eight XIO lines that iAddExtXioRows walks as 0x100 << n. One available in
// either mask is enough.
bool QVX_DlgTrigSettings::bHasXioSources(const QVX_SettingTrigger *poTrig)
{
    return ((poTrig->dwAvailOrMask | poTrig->dwAvailAndMask) & 0xFF00) != 0;
}

// Bits 20 to 29: PXI0 to PXI7 are 0x100000 to 0x8000000, followed by the star trigger 0x10000000
// and DSTARB 0x20000000.
bool QVX_DlgTrigSettings::bHasPxiSources(const QVX_SettingTrigger *poTrig)
{
    return ((poTrig->dwAvailOrMask | poTrig->dwAvailAndMask) & 0x3FF00000) != 0;
}

// Only ever unhides, so over several cards the visible columns add up. A card lacking an ability
// shows inactive fillers in a column that another card asked for.
void QVX_DlgTrigSettings::vShowExtColumns(const QVX_SettingTrigger *poTrig)
{
    for (int s = 0; s < static_cast<int>(QVX_SettingTrigger::SOURCES); ++s) {
        const uint32_t dwInfo = dwCaps(poTrig, s);
        if (dwInfo & CAP_OUTPUT_COLUMN)
            poTableExtern->setColumnHidden(3, false);
        if (dwInfo & CAP_TERM)
            poTableExtern->setColumnHidden(4, false);
        if (dwInfo & CAP_COUPLING)
            poTableExtern->setColumnHidden(7, false);
        // Both level columns come together, even though the second one can be edited in a few
        // modes only.
        if (dwInfo & CAP_LEVELS) {
            poTableExtern->setColumnHidden(8, false);
            poTableExtern->setColumnHidden(9, false);
        }
        if (dwInfo & CAP_THRESHOLD)
            poTableExtern->setColumnHidden(10, false);
    }
}

// Applies the rules of the current trigger style to one cell. The cell must already sit in the
// table, since column() gives -1 for an item without one. Column 0 is left untouched in every
// style.
void QVX_DlgTrigSettings::vSetExtCellEnabled(TableItem *poCell, bool bSelected, bool bOutputUse)
{
    const int c = poCell->column();
    switch (dwTrigStyle) {
    // With a software trigger no line is a source, so everything but the output function is
    // locked.
    case QVX_SettingTrigger::STYLE_SOFTWARE:
        if (c != 0 && c != 3)
            poCell->vSetEnabled(false);
        break;
    // One source is picked by the checkbox in column 0, so the mask boxes are locked. Columns
    // after the output open only for the picked row, while the output stays open for all.
    case QVX_SettingTrigger::STYLE_SINGLE:
        if (c == 3)
            poCell->vSetEnabled(true);
        else if (c > 3)
            poCell->vSetEnabled(bSelected);
        else if (c != 0)
            poCell->vSetEnabled(false);
        break;
    default:
        if (c == 1)
            poCell->vSetEnabled(bOrEnabled);
        else if (c == 2)
            poCell->vSetEnabled(bAndEnabled);
        // Comes after the mask rules on purpose, because it overrides them: with bOrEnabled true
        // and the line in use as an output, the OR box still ends up disabled.
        if (bOutputUse && c != 0 && c != 3)
            poCell->vSetEnabled(false);
        break;
    }
}

// Appends one card to the end of the table: a card row and, if the card is expanded, its line, XIO
// and PXI rows in that order. A missing device or trigger setting adds nothing.
void QVX_DlgTrigSettings::vAddExtCardRows(int lDevice)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
    if (!poDevice || !poTrig)
        return;
    bool bAnyCaps = false;
    for (int s = 0; s < static_cast<int>(QVX_SettingTrigger::SOURCES); ++s)
        bAnyCaps = bAnyCaps || (dwCaps(poTrig, s) & CAP_LOW);
    // Bit 0 alone stands for no row of this table, since the lines start at 0x2. An OR mask of 0
    // or 1 without any ability therefore means there is nothing to list.
    if (!bAnyCaps && (poTrig->dwAvailOrMask == 0 || poTrig->dwAvailOrMask == 1)) {
        // No rows, but the page's state record knows every card in use.
        vRememberCard(oExtExpanded, lDevice);
        return;
    }
    const int lCardRow = poTableExtern->rowCount();
    poTableExtern->insertRow(lCardRow);
    TableItem *poCard = poMakeCardCell(oExtExpanded, lDevice);
    poTableExtern->setItem(lCardRow, 0, poCard);
    for (int c = 1; c < COLUMNS; ++c)
        poTableExtern->setItem(lCardRow, c, poFiller(c));
    vShowExtColumns(poTrig);
    // A card without any source rows must not leave a lone header. removeRow deletes the cells,
    // poCard included, so the method has to return here before poCard is read again.
    if (!bHasExtInputRows(poTrig) && !bHasXioSources(poTrig) && !bHasPxiSources(poTrig)) {
        poTableExtern->removeRow(lCardRow);
        return;
    }
    if (poCard->bExpanded) {
        QVX_SettingClk *poClock = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lDevice));
        int lRow = lCardRow + 1;
        // Each helper returns the row after its last one, which is where the next helper starts. A
        // helper that adds nothing hands back the row it was given.
        lRow = iAddExtLineRows(lRow, lDevice, poTrig, poClock);
        lRow = iAddExtXioRows(lRow, lDevice, poTrig, poClock);
        iAddExtPxiRows(lRow, lDevice, poTrig);
    }
    // The card was appended at the end, so all rows from lCardRow on belong to it.
    for (int r = lCardRow; r < poTableExtern->rowCount(); ++r)
        poTableExtern->setRowHeight(r, 20);
}

// The cells of one source row while it is built.
struct QVX_DlgTrigSettings::ExtRow
{
    QTableWidget *poTable;
    int lRow;
    int lDevice;
    // For line and XIO rows this is the source number, an index into adwSrcInfo and
    // adwSrcOutModes. For PXI rows it is the line number 0 to 9, an index into adwRouting.
    int lIndex;
    // The bit of this source in dwTrigOR and dwTrigAND.
    uint32_t dwBit;
    int lKind;
    QVX_Device *poDevice;
    QVX_SettingTrigger *poTrig;
    // Null for PXI rows, which show no pulse width.
    QVX_SettingClk *poClock;
    // The cells have no owner until setItem hands them to the table. Each column needs exactly one
    // cell: an empty slot would be dereferenced when the row is enabled, and a second one for the
    // same column would leak the first.
    TableItem *apoCells[COLUMNS] = {};

    // Makes a cell and stamps it with card, source, mask bit and settings, so the slots can work
    // from the cell alone. It starts out editable and centred; callers narrow that where needed.
    TableItem *poMake(int c, const QString &sText)
    {
        auto *poCell = new TableItem(sText, lKind);
        poCell->lCellRole = alRoles[c];
        poCell->lDeviceIndex = lDevice;
        poCell->lIndex = lIndex;
        poCell->dwBit = dwBit;
        poCell->poDevice = poDevice;
        poCell->poTrigSetting = poTrig;
        poCell->poClkSetting = poClock;
        poCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        poCell->setTextAlignment(Qt::AlignCenter);
        apoCells[c] = poCell;
        return poCell;
    }
    // Replaces the flags from poMake instead of adding to them, so the cell can be ticked but does
    // not open a text editor.
    void vCheck(int c, bool bChecked)
    {
        TableItem *poCell = poMake(c, QString());
        poCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        poCell->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    }
    void vInactive(int c) { apoCells[c] = poFiller(c); }
};

// Adds a row for each external input and multi-purpose line, starting at lRow, and returns the row
// after the last one. Cells are built first, then the row is inserted and filled.
int QVX_DlgTrigSettings::iAddExtLineRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig, QVX_SettingClk *poClock)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    const QVX_SettingTimestamp *poStamp = m_poSettings->poGetTimestampSetting(static_cast<uint32_t>(lDevice));
    const uint32_t dwAvail = poTrig->dwAvailOrMask | poTrig->dwAvailAndMask;
    // Counts the available bits 0x2 to 0x10 to decide on numbering. With 0x2 alone the input is
    // called "Trg"; with 0x2 and 0x4 the names carry the source number, such as "Trg0" and "Trg1".
    int lInputs = 0;
    for (uint32_t dwBit : {0x2u, 0x4u, 0x8u, 0x10u})
        lInputs += (dwAvail & dwBit) ? 1 : 0;
    // X lines are numbered by their own order, not by source: if sources 2 and 3 are the first
    // multi-purpose ones, they become X0 and X1.
    int lX = 0;
    // The mask bit of the next trigger line. It moves on only after a source with CAP_TRIGLINE: if
    // sources 0, 1 and 2 have rows and source 1 is no trigger line, source 0 has 0x2 and source 2
    // has 0x4.
    uint32_t d = 0x2;
    for (int s = 0; s < static_cast<int>(QVX_SettingTrigger::SOURCES); ++s) {
        const uint32_t dwInfo = dwCaps(poTrig, s);
        if (!(dwInfo & (CAP_EXTINPUT | CAP_MULTIPURPOSE)) || !(dwInfo & CAP_LOW))
            continue;
        ExtRow oRow{poTableExtern, lRow, lDevice, s, d, TableItem::KIND_EXTERN, poDevice, poTrig, poClock};
        QString sName;
        if (dwInfo & CAP_MULTIPURPOSE)
            sName = QStringLiteral("X") + QString::number(lX++);
        else if (!bIsLan(poDevice))
            sName = lInputs > 1 ? QStringLiteral("Trg") + QString::number(s) : QStringLiteral("Trg");
        else
            sName = (dwInfo & CAP_TRIGOUT) ? QStringLiteral("Trig-A") : QStringLiteral("Trig") + QString::number(s);
        const bool bLine = dwInfo & CAP_TRIGLINE;
        const uint32_t dwModes = dwLineModes(poTrig, s);
        const bool bTrigOut = dwModes & CAP_TRIGOUT;
        bool bSelected = false;
        TableItem *poSource = oRow.poMake(0, QString());
        poSource->setFlags(Qt::ItemIsEnabled);
        poSource->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // In single style the source cell gets a checkbox. Its state is also recorded under card
        // and bit, so that the click slot can tell a changed box from a click on the text.
        if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE && bLine) {
            bSelected = (poTrig->dwTrigOR & d) != 0;
            poSource->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            poSource->setCheckState(bSelected ? Qt::Checked : Qt::Unchecked);
            oExtCheckStates.insert(qMakePair(lDevice, d), bSelected);
        }
        if (bLine) {
            oRow.vCheck(1, poTrig->bIsInOrMask(d));
            oRow.vCheck(2, poTrig->bIsInAndMask(d));
        } else {
            oRow.vInactive(1);
            oRow.vInactive(2);
        }
        // While the timestamp setting has one of these mode bits on, the line is marked as
        // reference clock input and its output cell is blank and locked.
        if ((dwInfo & CAP_TSREFCLK) && poStamp && (poStamp->dwTSMode & 0x600)) {
            oRow.poMake(3, QString())->vSetEditable(false);
            sName += QStringLiteral(" (TS RefClkIn)");
        } else if (!(dwInfo & CAP_ANY_OUTPUT)) {
            oRow.vInactive(3);
        } else {
            QString sOutput = QStringLiteral("Disabled");
            // Several function bits may be set but the cell names one, the first in table order:
            // modes 0x102 give "Trigger", because 0x2 stands before 0x100.
            for (const NamedBit &st : astLineOutputs) {
                if (dwModes & st.dwBit) {
                    sOutput = QLatin1String(st.pcName);
                    break;
                }
            }
            oRow.poMake(3, sOutput);
            if (sOutput != QLatin1String("Disabled"))
                sName += QStringLiteral(" (Out)");
        }
        // The text is set this late because the output step above may still add "(TS RefClkIn)" or
        // "(Out)" to the name.
        poSource->setText(sName);
        if (dwInfo & CAP_TERM) {
            // Shows the stored resistance with an ohm sign, such as 50 followed by the sign, if
            // termination is on. Otherwise the input reads "Hi-Z".
            oRow.poMake(4, (dwModes & CAP_TERM) ? QString::number(poTrig->adwSrcTermination.value(s)) + QStringLiteral(" ")
                                                     + QChar(0x03A9)
                                               : QStringLiteral("Hi-Z"));
        } else {
            oRow.vInactive(4);
        }
        if (bLine) {
            oRow.poMake(5, poTrig->sGetExtModeText(static_cast<uint32_t>(s)));
            // The pulse width belongs to the card, not to the line: all rows show the same value,
            // and it can be edited only where the line's mode uses one.
            TableItem *poPw = oRow.poMake(6, sPwText(poTrig->qwPulseWidth, poClock));
            poPw->vSetEditable(poTrig->bIsExtModePulseWidth(static_cast<uint32_t>(s)));
        } else {
            oRow.vInactive(5);
            oRow.vInactive(6);
        }
        if (dwInfo & CAP_COUPLING)
            oRow.poMake(7, (dwModes & CAP_COUPLING) ? QStringLiteral("AC") : QStringLiteral("DC"));
        else
            oRow.vInactive(7);
        if (dwInfo & CAP_LEVELS) {
            auto sLevel = [](int32_t lLevel) {
                return QString::number(QVX_CommonCalc::dRoundDecimals(2, lLevel), 'g', 6) + QStringLiteral(" mV");
            };
            oRow.poMake(8, sLevel(poTrig->lGetExtLevel0(static_cast<uint32_t>(s))));
            TableItem *poLvl1 = oRow.poMake(9, sLevel(poTrig->lGetExtLevel1(static_cast<uint32_t>(s))));
            // Only these four modes open the second level for editing. The value is still shown in
            // the others.
            const uint32_t dwMode = poTrig->dwGetExtMode(static_cast<uint32_t>(s));
            poLvl1->vSetEditable(dwMode == 0x20 || dwMode == 0x40 || dwMode == 0x1000001 || dwMode == 0x1000002);
        } else {
            oRow.vInactive(8);
            oRow.vInactive(9);
        }
        if (dwInfo & CAP_THRESHOLD) {
            TableItem *poCell =
                oRow.poMake(10, QString::number(poTrig->dwGetExtValue(static_cast<uint32_t>(s))) + QStringLiteral(" mV"));
            // The kind is changed after poMake so that this cell is not taken for a source cell:
            // the click slot and bIsMultiPurpose both test for KIND_EXTERN.
            poCell->lKind = TableItem::KIND_THRESHOLD;
        } else {
            oRow.vInactive(10);
        }
        poTableExtern->insertRow(lRow);
        // A line driving any output function is no trigger input (unless it
        // can be both at once): not only the "Trigger" output counts.
        const bool bOutputUse = (dwInfo & CAP_INOUT) ? false : (dwModes & CAP_ANY_OUTPUT) != 0;
        for (int c = 0; c < COLUMNS; ++c) {
            // The table takes ownership here. This has to precede vSetExtCellEnabled, which asks
            // the cell for its column.
            poTableExtern->setItem(lRow, c, oRow.apoCells[c]);
            if (c == 0)
                continue;
            // Mode and levels are locked only by the trigger output itself, the other columns by
            // any output. With "Runstate" on and no CAP_INOUT, in a style that uses masks, the
            // mask boxes are locked while mode and levels stay open.
            const bool bOwnTrigger = c == 5 || c == 8 || c == 9;
            vSetExtCellEnabled(oRow.apoCells[c], bSelected, bOwnTrigger ? bTrigOut : bOutputUse);
        }
        ++lRow;
        if (bLine)
            d <<= 1;
    }
    return lRow;
}

// Adds a row for each XIO line that is available in one of the masks and returns the row after the
// last one.
int QVX_DlgTrigSettings::iAddExtXioRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig, QVX_SettingClk *poClock)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    // First source marked as XIO; line n then belongs to source x0 + n. If no source is marked,
    // counting starts at source 0.
    int x0 = 0;
    for (int s = 0; s < static_cast<int>(QVX_SettingTrigger::SOURCES); ++s) {
        if (dwCaps(poTrig, s) & CAP_XIO) {
            x0 = s;
            break;
        }
    }
    // The trigger output of source 0 decides for all XIO rows of the card, not a mode of the
    // single line.
    const bool bOutputUse = dwLineModes(poTrig, 0) & CAP_TRIGOUT;
    for (int n = 0; n < 8; ++n) {
        const uint32_t b = 0x100u << n;
        if (!((poTrig->dwAvailOrMask | poTrig->dwAvailAndMask) & b))
            continue;
        // A card reporting more lines than the setting has sources gets no row for them.
        const int s = x0 + n;
        if (s >= static_cast<int>(QVX_SettingTrigger::SOURCES))
            break;
        ExtRow oRow{poTableExtern, lRow, lDevice, s, b, TableItem::KIND_XIO, poDevice, poTrig, poClock};
        // Only the first two lines get mode and pulse width cells.
        lRow = iAddExtMaskRow(oRow, bIsLan(poDevice) ? QStringLiteral("Trig-B") : QStringLiteral("XIO") + QString::number(n),
                              bOutputUse, n < 2);
    }
    return lRow;
}

// Adds the PXI lines, then star trigger and DSTARB, as far as a mask offers them. The index given
// to the row is the routing number n, not a trigger source, so it must not be used with dwCaps.
int QVX_DlgTrigSettings::iAddExtPxiRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    const bool bOutputUse = dwLineModes(poTrig, 0) & CAP_TRIGOUT;
    for (int n = 0; n < 10; ++n) {
        const uint32_t b = n < 8 ? (0x100000u << n) : n == 8 ? 0x10000000u : 0x20000000u;
        if (!((poTrig->dwAvailOrMask | poTrig->dwAvailAndMask) & b))
            continue;
        ExtRow oRow{poTableExtern, lRow, lDevice, n, b, TableItem::KIND_PXI, poDevice, poTrig, nullptr};
        const QString sName = n < 8 ? QStringLiteral("PXI") + QString::number(n)
                              : n == 8 ? QStringLiteral("PXI Star Trigger")
                                       : QStringLiteral("PXI DSTARB Trigger");
        lRow = iAddExtMaskRow(oRow, sName, bOutputUse, false);
    }
    return lRow;
}

// Builds and inserts one row for a source known mainly by its mask bit, shared by XIO and PXI.
// bMode asks for mode and pulse width cells and has no effect on PXI rows. Returns the next free
// row.
int QVX_DlgTrigSettings::iAddExtMaskRow(ExtRow &oRow, const QString &sName, bool bOutputUse, bool bMode)
{
    QVX_SettingTrigger *poTrig = oRow.poTrig;
    const uint32_t b = oRow.dwBit;
    bool bSelected = false;
    TableItem *poSource = oRow.poMake(0, sName);
    poSource->setFlags(Qt::ItemIsEnabled);
    poSource->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE) {
        bSelected = (poTrig->dwTrigOR & b) != 0;
        poSource->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        poSource->setCheckState(bSelected ? Qt::Checked : Qt::Unchecked);
        oExtCheckStates.insert(qMakePair(oRow.lDevice, b), bSelected);
    }
    // Each mask is checked on its own here: a line offered only for OR gets a checkbox in column 1
    // and a filler in column 2.
    if (poTrig->dwAvailOrMask & b)
        oRow.vCheck(1, poTrig->bIsInOrMask(b));
    else
        oRow.vInactive(1);
    if (poTrig->dwAvailAndMask & b)
        oRow.vCheck(2, poTrig->bIsInAndMask(b));
    else
        oRow.vInactive(2);
    if (oRow.lKind == TableItem::KIND_PXI) {
        // A line beyond the routing list reads as 0 and shows "Disabled".
        const uint32_t dwFlags = oRow.lIndex < poTrig->adwRouting.size() ? poTrig->adwRouting[oRow.lIndex] : 0;
        QString sOutput = QStringLiteral("Disabled");
        for (const NamedBit &st : astPxiOutputs) {
            if (dwFlags & st.dwBit) {
                sOutput = QLatin1String(st.pcName);
                break;
            }
        }
        oRow.poMake(3, sOutput);
        for (int c = 4; c < 10; ++c)
            oRow.vInactive(c);
        TableItem *poEmpty = oRow.poMake(10, QString());
        poEmpty->bEditable = false;
        poEmpty->setFlags(Qt::ItemIsEnabled);
    } else {
        oRow.vInactive(3);
        oRow.vInactive(4);
        if (bMode) {
            oRow.poMake(5, poTrig->sGetExtModeText(static_cast<uint32_t>(oRow.lIndex)));
            TableItem *poPw = oRow.poMake(6, sPwText(poTrig->qwPulseWidth, oRow.poClock));
            poPw->vSetEditable(poTrig->bIsExtModePulseWidth(static_cast<uint32_t>(oRow.lIndex)));
        } else {
            oRow.vInactive(5);
            oRow.vInactive(6);
        }
        for (int c = 7; c < COLUMNS; ++c)
            oRow.vInactive(c);
    }
    poTableExtern->insertRow(oRow.lRow);
    for (int c = 0; c < COLUMNS; ++c) {
        poTableExtern->setItem(oRow.lRow, c, oRow.apoCells[c]);
        if (c != 0)
            vSetExtCellEnabled(oRow.apoCells[c], bSelected, bOutputUse);
    }
    return oRow.lRow + 1;
}

// Callers may pass any cell; the signal goes out for X lines only. It carries the card index and
// the trigger setting already changed, so call it after the change.
void QVX_DlgTrigSettings::vEmitMultiPurpose(const TableItem &oCell)
{
    if (bIsMultiPurpose(oCell))
        Q_EMIT sigMultiPurposeChanged(static_cast<uint32_t>(oCell.lDeviceIndex), oCell.poTrigSetting);
}

// Handles clicks on mask boxes, on card rows and, in single style, on the source checkbox. Qt has
// already flipped a ticked box by the time this runs, so the check state read here is the new one.
void QVX_DlgTrigSettings::slExternTableItemClicked(QTableWidgetItem *poItem)
{
    // If a waiting refresh was carried out, the click is dropped instead of being applied to rows
    // that may have changed.
    if (bRefreshIfPending())
        return;
    TableItem *poCell = poLiveCell(poTableExtern, poItem);
    if (!poCell || !poCell->bActive)
        return;
    vTakeEditItem(poCell);
    // The work goes on from a copy, so its values hold even if a signal or slUpdate replaces the
    // cells. poCell itself is not used after either of them.
    const TableItem oCell = *poCell;
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    const bool bEnabled = oCell.flags() & Qt::ItemIsEnabled;
    const bool bChecked = oCell.checkState() == Qt::Checked;
    const uint32_t s = static_cast<uint32_t>(oCell.lIndex);
    const bool bSourceRow =
        oCell.lKind == TableItem::KIND_EXTERN || oCell.lKind == TableItem::KIND_XIO || oCell.lKind == TableItem::KIND_PXI;
    // Has to come from the live cell: the copy belongs to no table and would report column -1.
    const int c = poCell->column();
    if ((c == 1 || c == 2) && bSourceRow && poTrig) {
        uint32_t &rdwMask = c == 1 ? poTrig->dwTrigOR : poTrig->dwTrigAND;
        if (bEnabled) {
            // Ticking a line makes it an input, so its trigger output is switched off. PXI rows
            // are left out because their index is a routing number, not a source.
            if (bChecked) {
                rdwMask |= oCell.dwBit;
                if (oCell.lKind != TableItem::KIND_PXI)
                    poTrig->vSetSrcTrigOut(s, false);
            } else {
                rdwMask &= ~oCell.dwBit;
            }
            Q_EMIT sigTrigSettingsChanged();
            vEmitMultiPurpose(oCell);
        } else {
            // On a disabled cell the mask wins: the box is set back to what the setting holds and
            // the mask stays as it was.
            const bool bInMask = c == 1 ? poTrig->bIsInOrMask(oCell.dwBit) : poTrig->bIsInAndMask(oCell.dwBit);
            poCell->setCheckState(bInMask ? Qt::Checked : Qt::Unchecked);
            if (bInMask && oCell.lKind != TableItem::KIND_PXI)
                poTrig->vSetSrcTrigOut(s, false);
        }
        slUpdate(false);
        return;
    }
    if (c != 0)
        return;
    if (oCell.lKind == TableItem::KIND_CARD && oCell.poDevice) {
        // The state is kept by device name and read again when the rows are rebuilt. A card cell
        // that is disabled can only be closed, not opened.
        oExtExpanded.insert(oCell.poDevice->sGetName(), !oCell.bExpanded && bEnabled);
        slUpdate(false);
        return;
    }
    if (!bSourceRow || !poTrig || dwTrigStyle != QVX_SettingTrigger::STYLE_SINGLE)
        return;
    // The box is compared with the state recorded when the row was built. A click on the name
    // alone leaves both equal and ends in the last branch without a change.
    const bool bRecorded = oExtCheckStates.value(qMakePair(oCell.lDeviceIndex, oCell.dwBit), false);
    if (bChecked && !bRecorded) {
        // Single style allows one source, so the masks are cleared before this bit is set. The
        // other order would wipe the new choice.
        vClearAllMasks();
        poTrig->dwTrigOR = oCell.dwBit;
        if (oCell.lKind == TableItem::KIND_PXI)
            poTrig->vSetRoutingFlag(s, false);
        else
            poTrig->vSetSrcTrigOut(s, false);
        vEmitMultiPurpose(oCell);
    } else if (!bChecked && bRecorded) {
        poTrig->dwTrigOR &= ~oCell.dwBit;
    } else {
        return;
    }
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// Asks for the external trigger dialog when the name of a line or XIO row is double-clicked,
// provided the source is a trigger line. PXI, card and other cells do nothing further here.
void QVX_DlgTrigSettings::slExtTrigItemDoubleClicked(QTableWidgetItem *poItem)
{
    TableItem *poCell = poTakeDoubleClicked(poTableExtern, poItem);
    if (!poCell)
        return;
    if (poCell->column() == 0 && (poCell->lKind == TableItem::KIND_EXTERN || poCell->lKind == TableItem::KIND_XIO)
        && poCell->poTrigSetting && (dwCaps(poCell->poTrigSetting, poCell->lIndex) & CAP_TRIGLINE))
        Q_EMIT sigShowExtTrigDialog();
}

// Applies one value to a whole column. Columns 1 to 4 switch on and off in turn, mode and pulse
// width copy the value last chosen by hand.
void QVX_DlgTrigSettings::slExtTrigSectionClicked(int lColumn)
{
    // From here on lColumn is used as an array index without a further check.
    if (bHeaderClickDone(lColumn, COLUMNS, poTableExtern, oExtExpanded, abExtHeaderToggle[0]))
        return;
    // Holds what this click will set, not what the column shows. It is a reference, so flipping it
    // below prepares the next click.
    bool &rbToggle = abExtHeaderToggle[lColumn];
    bool bAny = false;
    const QString sKey = QString::fromLatin1(apcColumnKeys[lColumn]);
    // Mode and later columns have no on and off. Without a remembered value the click has no
    // effect.
    const bool bValue = lColumn <= 4 || m_poEditContext->bHasExtColumnValue(sKey);
    if (!bValue)
        return;
    const int lValue = m_poEditContext->oExtColumnValues.value(sKey);
    for (int r = 0; r < poTableExtern->rowCount(); ++r) {
        auto *poCell = dynamic_cast<TableItem *>(poTableExtern->item(r, lColumn));
        // Skips fillers, locked cells and cells without a setting, so a header click cannot change
        // what a single click could not.
        if (!poCell || !poCell->bActive || !(poCell->flags() & Qt::ItemIsEnabled) || !poCell->poTrigSetting)
            continue;
        if (poCell->lKind != TableItem::KIND_EXTERN && poCell->lKind != TableItem::KIND_XIO
            && poCell->lKind != TableItem::KIND_PXI && poCell->lKind != TableItem::KIND_THRESHOLD)
            continue;
        QVX_SettingTrigger *poTrig = poCell->poTrigSetting;
        const uint32_t s = static_cast<uint32_t>(poCell->lIndex);
        const bool bPxi = poCell->lKind == TableItem::KIND_PXI;
        switch (lColumn) {
        case 1:
        case 2: {
            // A line without CAP_TRIGLINE has no mask bit of its own: its dwBit is the one the
            // next trigger line will get, and setting it would select the wrong source. The
            // continue goes on with the next row.
            if (!bPxi && !(dwCaps(poTrig, poCell->lIndex) & CAP_TRIGLINE) && poCell->lKind == TableItem::KIND_EXTERN)
                continue;
            uint32_t &rdwMask = lColumn == 1 ? poTrig->dwTrigOR : poTrig->dwTrigAND;
            poCell->setCheckState(rbToggle ? Qt::Checked : Qt::Unchecked);
            if (rbToggle) {
                rdwMask |= poCell->dwBit;
                // Takes off all output functions of the line, where a single click on the box
                // takes off just the trigger output.
                if (!bPxi)
                    poTrig->vSetAllSrcOutModes(s, false);
            } else {
                rdwMask &= ~poCell->dwBit;
            }
            vEmitMultiPurpose(*poCell);
            bAny = true;
            break;
        }
        case 3:
            if (bPxi) {
                const bool bChassis = poCell->poDevice && poCell->poDevice->m_dwSeries == PXI_SERIES;
                poTrig->vSetRoutingFlag(s, (bChassis || s == 0) && rbToggle);
            } else if (dwCaps(poTrig, poCell->lIndex) & CAP_TRIGOUT) {
                poTrig->vSetSrcTrigOut(s, rbToggle);
            } else {
                continue;
            }
            // A line that now drives an output leaves both masks, so it is not a source at the
            // same time. Switching the output off does not put it back.
            if (rbToggle) {
                poTrig->dwTrigOR &= ~poCell->dwBit;
                poTrig->dwTrigAND &= ~poCell->dwBit;
            }
            vEmitMultiPurpose(*poCell);
            bAny = true;
            break;
        case 4:
            poTrig->vSetSrcMode0(s, rbToggle);
            bAny = true;
            break;
        case 5:
            poTrig->vSetExtMode(s, static_cast<uint32_t>(lValue));
            bAny = true;
            break;
        case 6:
            // One value per card, so several rows of the same card write the same number again.
            poTrig->qwPulseWidth = static_cast<uint64_t>(lValue);
            bAny = true;
            break;
        default:
            break;
        }
    }
    // The toggle flips only if a cell was changed, so a click that met no usable cell does not use
    // up a turn.
    if (lColumn <= 4) {
        if (bAny)
            rbToggle = !rbToggle;
        if (lColumn <= 2)
            return;  // The cells already show it.
    }
    slUpdate(false);
}

// Follows a mode choice that is already stored in the setting: the mode is read back from there,
// not passed in. It remembers the value for header clicks and, in single style, also makes the
// line the trigger source.
void QVX_DlgTrigSettings::vExtModeChosen(const TableItem &oCell, bool bFromPage)
{
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    const uint32_t s = static_cast<uint32_t>(oCell.lIndex);
    m_poEditContext->vSetExtColumnValue(QStringLiteral("Mode"), static_cast<int>(poTrig->dwGetExtMode(s)));
    if (poTrig->bIsExtModePulseWidth(s))
        m_poEditContext->vSetExtColumnValue(QStringLiteral("PW"), static_cast<int>(poTrig->qwPulseWidth));
    slUpdate(false);
    if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE) {
        // The one source counts across all cards, so each card is put in single style and loses
        // its channel masks before the bit is set on the chosen card.
        for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
            if (QVX_SettingTrigger *poOne = m_poSettings->poGetTriggerSetting(i)) {
                poOne->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
                poOne->vClearChMasks();
            }
        }
        // An assignment, not an OR: other bits of this card drop out and the line is left as its
        // only OR source.
        poTrig->dwTrigOR = oCell.dwBit;
        if (!(dwCaps(poTrig, oCell.lIndex) & CAP_INOUT))
            poTrig->vSetSrcTrigOut(s, false);
    }
    vEmitMultiPurpose(oCell);
    if (bFromPage)
        slUpdate(false);
}

// Stores the function picked in the output column. PXI rows write routing flags, the others a
// single bit in adwSrcOutModes.
void QVX_DlgTrigSettings::vExtOutputChosen(const TableItem &oCell, const QString &sText)
{
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    const uint32_t s = static_cast<uint32_t>(oCell.lIndex);
    if (oCell.lKind == TableItem::KIND_PXI) {
        uint32_t dwFlag = 0;
        // "Disabled" is not in the table, so it leaves 0 and clears the routing.
        for (const NamedBit &st : astPxiOutputs)
            dwFlag = sText == QLatin1String(st.pcName) ? st.dwBit : dwFlag;
        if (oCell.poDevice && oCell.poDevice->m_dwSeries == PXI_SERIES) {
            poTrig->vSetRouting(s, dwFlag);
        } else {
            // Other cards can route one line only, so all routes are cleared first. Of the
            // functions just "Trigger" is taken over; any other choice leaves everything off.
            for (uint32_t r = 0; r < QVX_SettingTrigger::ROUTINGS; ++r)
                poTrig->vSetRouting(r, 0);
            poTrig->vSetRoutingFlag(s, sText == QLatin1String("Trigger"));
        }
    } else {
        // A text that is neither "Disabled" nor in the table leaves the setting untouched.
        bool bKnown = sText == QLatin1String("Disabled");
        uint32_t dwBit = 0;
        for (const NamedBit &st : astLineOutputs) {
            if (sText == QLatin1String(st.pcName)) {
                bKnown = true;
                dwBit = st.dwBit;
            }
        }
        if (!bKnown)
            return;
        // Clearing first keeps it to one function per line. For "Disabled" dwBit is 0 and nothing
        // is added again.
        poTrig->vSetAllSrcOutModes(s, false);
        if (dwBit && s < static_cast<uint32_t>(poTrig->adwSrcOutModes.size()))
            poTrig->adwSrcOutModes[static_cast<int>(s)] |= dwBit;
        // A line that cannot be input and output at once leaves both masks. In single style its
        // recorded check state goes too, so that ticking it later counts as a new choice.
        if (dwBit && !(dwCaps(poTrig, oCell.lIndex) & CAP_INOUT)) {
            poTrig->dwTrigOR &= ~oCell.dwBit;
            poTrig->dwTrigAND &= ~oCell.dwBit;
            if (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE)
                oExtCheckStates.insert(qMakePair(oCell.lDeviceIndex, oCell.dwBit), false);
        }
    }
    vEmitMultiPurpose(oCell);
    slUpdate(false);
}

// Takes over the value when an editor of this table closes. The editor's type tells which kind of
// value it holds, and the page itself passed as editor stands for a mode choice.
void QVX_DlgTrigSettings::slUpdateExtTrigTable(QWidget *poEditor)
{
    if (!bFirstPass(poEditor))
        return;
    // Again a copy, since the updates below may replace the cell that was edited.
    const TableItem oCell = m_poEditContext->oEditItem;
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    if (!poTrig || oCell.lIndex < 0 || oCell.lIndex >= static_cast<int>(QVX_SettingTrigger::SOURCES))
        return;
    const uint32_t s = static_cast<uint32_t>(oCell.lIndex);
    if (qobject_cast<QVX_DlgSelectExtTrigger *>(poEditor)) {
        slUpdate(false);
        vEmitMultiPurpose(oCell);
    } else if (qobject_cast<ComboSelectButtonBox *>(poEditor) || poEditor == this) {
        vExtModeChosen(oCell, poEditor == this);
    } else if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
        const QString sText = poCombo->currentText();
        const QString sOhm(QChar(0x03A9));
        if (oCell.lColumn == 4) {
            // Texts that mean termination on; the next list means off. Any other text leaves
            // termination as it is. Either way of a known choice also switches the trigger output
            // off.
            const bool bOn = sText == QStringLiteral("50 ") + sOhm || sText == QStringLiteral("75 ") + sOhm
                             || sText == QStringLiteral("110 ") + sOhm;
            const bool bOff = sText == QStringLiteral("1 M") + sOhm || sText == QLatin1String("Hi-Z")
                              || sText == QLatin1String(" --- ");
            if (bOn || bOff) {
                poTrig->vSetSrcMode0(s, bOn);
                poTrig->vSetSrcTrigOut(s, false);
            }
            vEmitMultiPurpose(oCell);
        } else if (oCell.lColumn == 7) {
            if (sText == QLatin1String("AC") || sText == QLatin1String("DC"))
                poTrig->vSetSrcMode6(s, sText == QLatin1String("AC"));
        } else if (oCell.lColumn == 3) {
            vExtOutputChosen(oCell, sText);
        }
        // The cell is looked up again by row and column, because the choice above may have rebuilt
        // the table; the place can be empty by then.
        if (QTableWidgetItem *poShown = poTableExtern->item(oCell.lRow, oCell.lColumn))
            poShown->setText(sText);
    } else if (auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor)) {
        // Limits the value to the card's range. With 4 as minimum and 1000 as maximum, 5000
        // becomes 1000 and 1 becomes 4. If the maximum is below the minimum, the minimum is used
        // for both ends.
        const uint64_t qwValue = std::min(std::max<uint64_t>(poPw->qwGetValue(), poTrig->dwPulseWidthMin),
                                          std::max<uint64_t>(poTrig->dwPulseWidthMin, poTrig->qwPulseWidthMax));
        poTrig->qwPulseWidth = qwValue;
        if (QTableWidgetItem *poShown = poTableExtern->item(oCell.lRow, oCell.lColumn))
            poShown->setText(bPwInSamples ? QString::number(qwValue) : sPwText(qwValue, oCell.poClkSetting));
        m_poEditContext->vSetExtColumnValue(QStringLiteral("PW"), static_cast<int>(qwValue));
        bRefreshIfPending();
    } else if (auto *poLevel = qobject_cast<QDoubleSpinBox *>(poEditor)) {
        // Levels are whole millivolts and are cut towards zero: 12.7 gives 12 and -12.7 gives -12.
        const int32_t lValue = static_cast<int32_t>(std::trunc(poLevel->value()));
        if (oCell.lColumn == 8)
            poTrig->vSetExtLevel0(s, lValue);
        else if (oCell.lColumn == 9)
            poTrig->vSetExtLevel1(s, lValue);
        slUpdate(false);
    } else if (auto *poThreshold = qobject_cast<QSpinBox *>(poEditor)) {
        // A negative entry becomes 0 before the cast, which would otherwise turn it into a huge
        // unsigned number.
        poTrig->vSetExtValue(s, static_cast<uint32_t>(std::max(0, poThreshold->value())));
        slUpdate(false);
    } else {
        return;
    }
    // Reached by every editor type handled above; an unknown one has returned already and reports
    // no change.
    Q_EMIT sigTrigSettingsChanged();
}
