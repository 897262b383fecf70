// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_modetable.h"

#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "settings/qvx_unitvalue.h"
#include "settings/qvx_device.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"

namespace QvxModeTable {

// The texts are more than headings: vSetValueForAllDevices compares against the same words, so
// they stay untranslated and must be changed in both places. kPre and kPre1 share "Pre", so the
// heading alone does not identify the kind.
QString sHeaderOf(int lKind)
{
    switch (lKind) {
    case kMem: return QStringLiteral("Mem");
    case kPre:
    case kPre1: return QStringLiteral("Pre");
    case kPost: return QStringLiteral("Post");
    case kLoop: return QStringLiteral("Loop");
    case kSegment: return QStringLiteral("Segment");
    case kNumSeg: return QStringLiteral("Number of Segments");
    case kAverages: return QStringLiteral("Averages");
    default: return QString();
    }
}

void vPrepare(QTableWidget *poTable)
{
    poTable->setSelectionMode(QAbstractItemView::NoSelection);
    poTable->horizontalHeader()->setSectionsClickable(true);
    poTable->verticalHeader()->setSectionsClickable(false);
    poTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

// Gives the table a fresh grid. clear() deletes the old items, so item pointers kept from an
// earlier build are invalid afterwards. Sizes are set before items and labels, which need their
// rows and columns to exist.
void vSetDimensions(QTableWidget *poTable, const QList<int> &llRowHeights, const QStringList &lsColumns,
                    const QStringList &lsRows, QHeaderView::ResizeMode eColumnMode, bool bStretchLast)
{
    poTable->clear();
    poTable->setRowCount(llRowHeights.size());
    poTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int i = 0; i < llRowHeights.size(); ++i)
        poTable->setRowHeight(i, llRowHeights.at(i));
    poTable->setColumnCount(lsColumns.size());
    poTable->horizontalHeader()->setSectionResizeMode(eColumnMode);
    // The flag only switches stretching on; false leaves the header as it was.
    if (bStretchLast)
        poTable->horizontalHeader()->setStretchLastSection(true);
    // Each cell gets an item, and vFillCells relies on that when it uses item() without a null
    // test. The table owns the items from setItem on.
    for (int r = 0; r < poTable->rowCount(); ++r) {
        for (int c = 0; c < poTable->columnCount(); ++c) {
            auto *poItem = new QTableWidgetItem;
            poItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            poTable->setItem(r, c, poItem);
        }
    }
    poTable->setHorizontalHeaderLabels(lsColumns);
    poTable->setVerticalHeaderLabels(lsRows);
    for (int c = 0; c < poTable->columnCount(); ++c)
        poTable->setColumnWidth(c, 85);
}

// llKinds needs an entry for each column. The kind is stored in the cell's user role, which lets
// vRefreshRow rewrite a row later without being given the list again.
void vFillCells(QTableWidget *poTable, const QList<int> &llKinds, const std::function<QString(int, int)> &fnText)
{
    for (int r = 0; r < poTable->rowCount(); ++r) {
        for (int c = 0; c < poTable->columnCount(); ++c) {
            QTableWidgetItem *poItem = poTable->item(r, c);
            poItem->setData(Qt::UserRole, llKinds.at(c));
            poItem->setText(fnText(r, llKinds.at(c)));
        }
    }
}

// Headings and cell kinds come from the same list, so column c always has the kind at position c.
// The grid has to be laid out before it is filled.
void vBuild(QTableWidget *poTable, const QVX_Settings *poSettings, const QList<int> &llKinds,
            const std::function<QString(int)> &fnHeader, QHeaderView::ResizeMode eColumnMode, bool bStretchLast,
            const std::function<QString(int, int)> &fnText)
{
    QStringList lsColumns, lsRows;
    QList<int> llHeights;
    for (int lKind : llKinds)
        lsColumns << fnHeader(lKind);
    vCardRows(poSettings, lsRows, llHeights);
    vSetDimensions(poTable, llHeights, lsColumns, lsRows, eColumnMode, bStretchLast);
    vFillCells(poTable, llKinds, fnText);
}

void vRefreshRow(QTableWidget *poTable, int lRow, const std::function<QString(int, int)> &fnText)
{
    // A row outside the table is ignored, so a row number left from a larger table does no harm.
    if (lRow < 0 || lRow >= poTable->rowCount())
        return;
    for (int c = 0; c < poTable->columnCount(); ++c) {
        if (QTableWidgetItem *poItem = poTable->item(lRow, c))
            poItem->setText(fnText(lRow, poItem->data(Qt::UserRole).toInt()));
    }
}

// An index without a card still gets a row, with an empty name. Skipping it would shift later rows
// and break the rule that row number equals card index. The lists are appended to, so the caller
// passes them empty.
void vCardRows(const QVX_Settings *poSettings, QStringList &lsRows, QList<int> &llHeights)
{
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device *poCard = poSettings->poGetDevice(i);
        lsRows << (poCard ? poCard->sGetDisplayName() : QString());
        llHeights << 20;
    }
}

// Samples divided by samples per second give seconds, and the factor 1000000 turns them into
// microseconds: 4096 samples at a rate of 50000000 are 81.92 microseconds. A missing clock setting
// counts as rate 0.
QString sTimeText(const QVX_Settings *poSettings, int lRow, int64_t llValue)
{
    const QVX_SettingClk *poClk = poSettings->poGetClkSetting(static_cast<uint32_t>(lRow));
    const double dRate = poClk ? poClk->dGetSampleRate() : 0.0;
    // A card without a running clock has no time to show.
    const double dUs = dRate > 0.0 ? static_cast<double>(llValue) / dRate * 1000000.0 : 0.0;
    return QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, dUs).sScaledText;
}

// Sizes leave the switch and are formatted as time or samples at the end. Loops, segment count and
// averages are plain numbers and return at once, so the time view does not alter them. A card
// without a memory setting, or an unknown kind, gives an empty text.
QString sCellText(const QVX_Settings *poSettings, int lRow, int lKind, bool bTime,
                  const std::function<QString(int64_t)> &fnSamples)
{
    const QVX_SettingMem *poMem = poSettings->poGetMemSetting(static_cast<uint32_t>(lRow));
    if (!poMem)
        return QString();
    int64_t llValue = 0;
    switch (lKind) {
    case kMem: llValue = poMem->llMemSize; break;
    case kPre: llValue = poMem->dwPretrigger; break;
    case kPost: llValue = poMem->llPostTrigger; break;
    case kSegment: llValue = poMem->llSegmentSize; break;
    case kPre1: llValue = poMem->llDerivedPre; break;
    case kLoop: return QString::number(poMem->llLoops);
    // Integer division drops an incomplete segment: 5000 samples in segments of 1024 count as 4. A
    // segment size of 0 shows 0 instead of dividing by it.
    case kNumSeg: return QString::number(poMem->llSegmentSize == 0 ? 0 : poMem->llMemSize / poMem->llSegmentSize);
    case kAverages: return QString::number(poMem->dwAverage);
    default: return QString();
    }
    return bTime ? sTimeText(poSettings, lRow, llValue) : fnSamples(llValue);
}

// The heading text selects the setter, and cards without a memory setting are passed over. The
// pretrigger is 32 bits wide, so larger values are capped: 5000000000 becomes 4294967295 rather
// than wrapping to 705032704. Negative values are not caught here; the header click filters them
// out beforehand.
void vSetValueForAllDevices(QVX_Settings *poSettings, const QString &sName, int64_t llValue)
{
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
        QVX_SettingMem *poMem = poSettings->poGetMemSetting(i);
        if (!poMem)
            continue;
        if (sName == QLatin1String("Mem"))
            poMem->vSetMemSize(llValue);
        else if (sName == QLatin1String("Segment"))
            poMem->vSetSegmentSize(llValue);
        else if (sName == QLatin1String("Pre"))
            poMem->vSetPretrigger(static_cast<uint32_t>(std::min<int64_t>(llValue, UINT32_MAX)));
        else if (sName == QLatin1String("Post"))
            poMem->vSetPostTrigger(llValue);
        else if (sName == QLatin1String("Loop"))
            poMem->vSetLoops(llValue);
    }
}

void vShowCardType(QLabel *poLabel, QTimer *poTimer, const QVX_Settings *poSettings, int lIndex)
{
    // The lookup runs before the sign test, so a negative index is raised to 0 for it; cast
    // directly, -1 would ask for card 4294967295. The next test then rejects the negative index
    // whatever was found.
    const QVX_Device *poCard = poSettings->poGetDevice(static_cast<uint32_t>(std::max(0, lIndex)));
    if (lIndex < 0 || !poCard)
        return;
    poLabel->setText(poCard->m_sTypeName);
    // Starting a running timer begins its two seconds again, so a second click shows the new type
    // for the full time.
    poTimer->start(2000);
}

// No range check is made: a negative row turns into a very large index through the cast, so the
// caller has to check the row first.
QVX_SettingMem *poMemOfRow(QVX_Settings *poSettings, int lRow)
{
    return poSettings->poGetMemSetting(static_cast<uint32_t>(lRow));
}

}  // namespace QvxModeTable
