// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BASEDELEGATETRIGTABLE_H
#define BASEDELEGATETRIGTABLE_H

#include <QItemDelegate>
#include <QString>

class QVX_DlgSelectTriggerBase;
class QVX_Settings;
class TrigEditContext;

// Cell editors of the trigger page's tables. A delegate describes the cell by
// the edit context's copy of it (taken by the page's double-click slot), not by
// the model index, of which it uses only row and column. An editor ends either
// through one of its signals (emitCloseEditor) or through a delegate slot that
// writes the choice into the settings first; the page slot of the table gets
// both commitData and closeEditor and re-reads what it needs.
class BaseDelegateTrigTable : public QItemDelegate
{
    Q_OBJECT

public:
    BaseDelegateTrigTable(TrigEditContext *poContext, QVX_Settings *poSettings, QObject *poParent);

    // Every editor takes the cell's rectangle.
    void updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                              const QModelIndex &oIndex) const override;

public Q_SLOTS:
    void emitCommitData();
    void emitCloseEditor();

protected:
    // The edit cell may get an editor: editable and enabled.
    bool bEditCellOpen() const;
    // A combo box editor with the entries; the current one is the cell's text.
    static void vSelectText(QWidget *poEditor, const QString &sText);
    // Runs a trigger mode dialog opened for the edit cell (and deletes it): it
    // starts with the page's "Update Directly", and its changes are committed
    // while it is open. Opened by a Mode editor's "..." the editor then closes;
    // opened by the page (a double-click on a row's first cell), an accepted
    // dialog hands its pulse-width unit and "Update Directly" back and commits.
    void vRunModeDialog(QVX_DlgSelectTriggerBase *poDialog);

    QVX_Settings *m_poSettings;
    TrigEditContext *m_poContext;
};

// External inputs and lines: Output, Term, Mode, PW, AC/DC, levels and threshold.
class DelegateExtTrigTable : public BaseDelegateTrigTable
{
    Q_OBJECT

public:
    using BaseDelegateTrigTable::BaseDelegateTrigTable;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

public Q_SLOTS:
    // Opens the external trigger dialog for the edit cell.
    void slSelectExtTrigMode();
    void slSelectExtTrigMode(int lId, QString sExtTrigger);
};

// Analog input channels: Mode, Lvl0, Lvl1 and PW.
class DelegateChTrigTable : public BaseDelegateTrigTable
{
    Q_OBJECT

public:
    using BaseDelegateTrigTable::BaseDelegateTrigTable;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

public Q_SLOTS:
    // Opens the channel trigger dialog for the edit cell's channel.
    void slSelectAIChTriggerMode();
    void slSelectAIChTriggerMode(int lId, QString sText);
};

// Digital patterns: the setting rows under a card row (mode, pulse width, edge
// and the three masks), all in the first column.
class DelegatePatternTrigTable : public BaseDelegateTrigTable
{
    Q_OBJECT

public:
    using BaseDelegateTrigTable::BaseDelegateTrigTable;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

public Q_SLOTS:
    void slSelectPatternTrigMode();
    void slSelectPatternTrigMode(int lId, QString sPatternTrigger);
    void slSelectEdge(const QString &rsNewEdge);
    void slSelectEdgeEnableMask();
    void slSelectPatternEnableMask();
    void slSelectLevelMask();
};

// PXI trigger routing: no cell of the table is edited here.
class DelegateTrigRoutingTable : public BaseDelegateTrigTable
{
    Q_OBJECT

public:
    using BaseDelegateTrigTable::BaseDelegateTrigTable;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;

public Q_SLOTS:
    void slSelectTrigRouting(const QString &rsOutputLine);
};

#endif
