// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportpaperitem.h"

#include <QBrush>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

// Paints the plain rectangle first and the hatch second, because the base class's own fill would
// otherwise cover the pattern.
void QVX_ReportPaperItem::paint(QPainter* poPainter, const QStyleOptionGraphicsItem* poOption, QWidget* poWidget)
{
    QGraphicsRectItem::paint(poPainter, poOption, poWidget);
    poPainter->fillRect(poOption->rect, QBrush(Qt::black, Qt::BDiagPattern));
}
