// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Paints the bar of a channel row of the channel input preview (column 1):
// the bar range between its two labels, the span of the latest values in
// green (yellow when partly outside the range, red on over range, clipped
// to the range), light grey between zero and a span that lies on one side
// of it, the trigger levels as lines and the mean (or "OVERRANGE") in the
// middle. A cell too narrow for labels gets the bar over its whole width.
class BarChartDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Narrowest label area on each side.
    static constexpr int kMinLabelWidth = 60;
    // A bar this wide or narrower leaves no room for the labels.
    static constexpr int kMinBarWidth = 69;
    static constexpr int kRowHeight = 15;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* poPainter, const QStyleOptionViewItem& oOption, const QModelIndex& oIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& oOption, const QModelIndex& oIndex) const override;
};
