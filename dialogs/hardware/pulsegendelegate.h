// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PULSEGENDELEGATE_H
#define PULSEGENDELEGATE_H

#include <QStyledItemDelegate>

// Cell editors of the pulse generator table (QVX_PulseGenModel), built from
// the cell's own limit roles and view: name lists in combo boxes (the trigger
// sources a generator may not use are greyed out), the frequency as a clock
// entry, the duty cycle as a spin box, lengths, high times and delays as
// sample entries (the delay as a time in the signal view) and the loops as a
// count with "Infinite" at its minimum. Every value goes back with the edit
// role; choosing a list entry commits at once. No state of its own; GUI
// thread only.
class PulseGenDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PulseGenDelegate(QObject *poParent = nullptr);

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
    void setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const override;
    void setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const override;
    void updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                              const QModelIndex &oIndex) const override;
};

#endif
