// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsRectItem>

// The sheet of paper under a page's items: the rectangle as its pen and
// brush say (the page builder gives it a white brush and a black pen), then
// hatched all over. The white area rectangles drawn above it leave only the
// margins hatched.
class QVX_ReportPaperItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;

    void paint(QPainter* poPainter, const QStyleOptionGraphicsItem* poOption, QWidget* poWidget) override;
};
