// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

#include <QMap>
#include <QString>

#include <cstdint>

class QTableWidget;
class QVX_MemComboSpinBox;
class QVX_Settings;

// Edit state of a mode page's per-card table (acquisition or replay),
// shared by the page (its owner) and the table's delegate. GUI thread only.
struct TableWidgetModeState
{
    // Cell of the editor created last.
    int32_t lRow = 0;
    int32_t lColumn = 0;
    // 0 the table shows and edits sample counts, else times.
    int32_t lDisplayMode = 0;
    // Counts the table builds; an editor made before the last build names a
    // row that may now be another card, so its commit is dropped.
    uint32_t dwBuild = 0;
    // Per column name the value committed last in such a column; -1 none.
    QMap<QString, int64_t> oLastValues = {{QStringLiteral("Mem"), -1},  {QStringLiteral("Segment"), -1},
                                          {QStringLiteral("Pre"), -1},  {QStringLiteral("Post"), -1},
                                          {QStringLiteral("Loop"), -1}, {QStringLiteral("ABA Div"), -1}};
};

// What the delegates of the two mode pages' per-card tables share: the
// sample entry of a size column, the spin box that takes the cell's number,
// the mark of the table build an editor was made in, and no model writes
// (the page rewrites the row from the card's setting after each commit).
// Which editor a column gets is the subclass's. GUI thread only.
class QVX_ModeTableDelegate : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    // poState is owned by the page and outlives the delegate.
    QVX_ModeTableDelegate(TableWidgetModeState *poState, QTableWidget *poTable, QVX_Settings *poSettings,
                          QObject *poParent);

    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

    // The property on each editor holding the table build it was made in.
    static const char *const kBuildProperty;

protected:
    // A sample entry of kind lType (accessible name sName) over [llMin,
    // llMax] in steps of dwStep showing llValue at the clock *pqwRate (none:
    // the entry's own) in the table's display; a preset closes the editor,
    // every step, typed value or preset commits at once.
    QVX_MemComboSpinBox *poMemEditor(QWidget *poParent, int lType, const QString &sName, int64_t llMin,
                                     int64_t llMax, uint32_t dwStep, int64_t llValue,
                                     const uint64_t *pqwRate) const;
    // The editor (may be null) marked with the current table build.
    QWidget *poStamped(QWidget *poEditor) const;

    TableWidgetModeState *m_poState;
    QTableWidget *m_poTable;
    QVX_Settings *m_poSettings;
};
