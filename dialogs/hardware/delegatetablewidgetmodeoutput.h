// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

#include <QMap>
#include <QString>

#include <cstdint>

class QTableWidget;
class QVX_Settings;

// Edit state of the replay mode page's per-card table, shared by the page
// (its owner) and the table's delegate. GUI thread only.
struct TableWidgetModeOutputState
{
    // Cell of the editor created last.
    int32_t lRow = 0;
    int32_t lColumn = 0;
    // 0 the memory editors show sample counts, else times.
    int32_t lDisplayMode = 0;
    // Counts the table builds; an editor made before the last build names a
    // row that may now be another card, so its commit is dropped.
    uint32_t dwBuild = 0;
    // Per column name the value committed last in such a column; -1 none.
    QMap<QString, int64_t> oLastValues = {
        {QStringLiteral("Mem"), -1}, {QStringLiteral("Segment"), -1}, {QStringLiteral("Loop"), -1}};
};

// Cell editors of the replay per-card table, chosen by the column kind under
// Qt::UserRole: a sample entry for memory (0) and segment (4) sizes that
// commits on every step, typed value or preset, and spin boxes for loops (3)
// and the number of segments (8). The model text is never written here: the
// page rewrites the row from the card's setting after each commit.
class DelegateTableWidgetModeOutput : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    DelegateTableWidgetModeOutput(TableWidgetModeOutputState *poState, QTableWidget *poTable,
                                  QVX_Settings *poSettings, QObject *poParent);

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

    // The property on each editor holding the table build it was made in.
    static const char *const kBuildProperty;

private:
    TableWidgetModeOutputState *m_poState;
    QTableWidget *m_poTable;
    QVX_Settings *m_poSettings;
};
