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
// One row label per card in use (its display name) and each row's height.
void vCardRows(const QVX_Settings *poSettings, QStringList &lsRows, QList<int> &llHeights);
// A sample count of card lRow as a time in its clock's rate ("0" without a
// running clock).
QString sTimeText(const QVX_Settings *poSettings, int lRow, int64_t llValue);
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
