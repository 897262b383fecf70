// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the acquisition and the replay mode pages' per-card tables share:
// the table's frame, its rows of cards, the time text of a cell, the copy
// of a column's value to every card and the card type shown for a clicked
// row. GUI thread only.

#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QTableWidget;
class QTimer;
class QVX_SettingMem;
class QVX_Settings;

namespace QvxModeTable {

// The column kinds of both pages' per-card tables; each cell keeps its
// column's kind under Qt::UserRole.
enum ColumnKind { kMem = 0, kPre = 1, kPost = 2, kLoop = 3, kSegment = 4, kPre1 = 7, kNumSeg = 8, kAverages = 9 };
// The header text of a column kind ("Pre" for both pretrigger kinds);
// empty for an unknown kind.
QString sHeaderOf(int lKind);

// No selection, clickable column headers, fixed row headers.
void vPrepare(QTableWidget *poTable);
// The table emptied and rebuilt: one right-aligned item per cell, the
// column and row labels, columns 85 wide in eColumnMode (with the last one
// stretched when bStretchLast).
void vSetDimensions(QTableWidget *poTable, const QList<int> &llRowHeights, const QStringList &lsColumns,
                    const QStringList &lsRows, QHeaderView::ResizeMode eColumnMode, bool bStretchLast);
// Each cell keeps its column's kind (llKinds, under Qt::UserRole) and shows
// fnText(row, kind).
void vFillCells(QTableWidget *poTable, const QList<int> &llKinds, const std::function<QString(int, int)> &fnText);
// Row lRow's cells show fnText(lRow, kind) again; a row the table does not
// have changes nothing.
void vRefreshRow(QTableWidget *poTable, int lRow, const std::function<QString(int, int)> &fnText);
// The table rebuilt for the cards in use of poSettings, one column per kind
// of llKinds headed fnHeader(kind), by vSetDimensions (eColumnMode,
// bStretchLast), vCardRows and vFillCells (fnText).
void vBuild(QTableWidget *poTable, const QVX_Settings *poSettings, const QList<int> &llKinds,
            const std::function<QString(int)> &fnHeader, QHeaderView::ResizeMode eColumnMode, bool bStretchLast,
            const std::function<QString(int, int)> &fnText);
// One row label per card in use (its display name) and each row's height.
void vCardRows(const QVX_Settings *poSettings, QStringList &lsRows, QList<int> &llHeights);
// A sample count of card lRow as a time in its clock's rate ("0" without a
// running clock).
QString sTimeText(const QVX_Settings *poSettings, int lRow, int64_t llValue);
// The text of card lRow's cell of column kind lKind: a count as a number, a
// sample value as sTimeText when bTime, else as fnSamples makes it; empty
// for a card without a memory setting or an unknown kind.
QString sCellText(const QVX_Settings *poSettings, int lRow, int lKind, bool bTime,
                  const std::function<QString(int64_t)> &fnSamples);
// A column's remembered value to every card: "Mem", "Segment", "Pre",
// "Post" and "Loop" name the memory value it sets; other names set none.
void vSetValueForAllDevices(QVX_Settings *poSettings, const QString &sName, int64_t llValue);
// The type of the card of a clicked row shown for two seconds.
void vShowCardType(QLabel *poLabel, QTimer *poTimer, const QVX_Settings *poSettings, int lIndex);

// The memory record an editor's value belongs to, or null for an editor
// from before the table's last build (pszBuildProperty, the build it was
// made for) or a row gone since.
QVX_SettingMem *poMemOfRow(QVX_Settings *poSettings, int lRow);
template <class TState>
QVX_SettingMem *poEditedMem(QWidget *poEditor, const char *pszBuildProperty, const TState &oState, int lRowCount,
                            QVX_Settings *poSettings)
{
    if (!poEditor || poEditor->property(pszBuildProperty).toUInt() != oState.dwBuild || oState.lRow < 0
        || oState.lRow >= lRowCount)
        return nullptr;
    return poMemOfRow(poSettings, oState.lRow);
}

}  // namespace QvxModeTable
