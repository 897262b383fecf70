// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TRIGSRCDELEGATE_H
#define TRIGSRCDELEGATE_H

#include <QStyledItemDelegate>

// Paints the "Trigger source" column of the timestamp table: one small square
// per possible trigger source, filled with the source's brush when that
// source started the segment; "not available" on a segment without sources.
// Every other column is painted as usual.
class TrigSrcDelegate : public QStyledItemDelegate
{
public:
    // lUnit: half the side of a square in pixels; squares are 3 units apart.
    explicit TrigSrcDelegate(int lUnit, QObject *poParent = nullptr);

    void paint(QPainter *poPainter, const QStyleOptionViewItem &oOption, const QModelIndex &oIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &oOption, const QModelIndex &oIndex) const override;

private:
    int m_lUnit;
};

#endif
