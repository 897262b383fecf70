// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_separatorstyle.h"

#include <QPainter>
#include <QStyleOption>

QVX_SeparatorStyle::QVX_SeparatorStyle(const QString &sHorizontalPicture, const QString &sVerticalPicture)
    : m_oHorizontal(sHorizontalPicture)
    , m_oVertical(sVerticalPicture)
{
}

void QVX_SeparatorStyle::drawPrimitive(PrimitiveElement eElement, const QStyleOption *poOption, QPainter *poPainter,
                                       const QWidget *poWidget) const
{
    if (eElement != PE_IndicatorDockWidgetResizeHandle || !poOption || !poPainter) {
        QProxyStyle::drawPrimitive(eElement, poOption, poPainter, poWidget);
        return;
    }
    // Only the picture, as a background image would be drawn: nothing of the
    // handle underneath, and what does not fit is cut off at the rectangle.
    const QPixmap &roPicture = (poOption->state & State_Horizontal) ? m_oHorizontal : m_oVertical;
    if (roPicture.isNull())
        return;
    const QSize oSize = roPicture.size() / roPicture.devicePixelRatio();
    const QRect oPlace = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, oSize, poOption->rect);
    poPainter->save();
    poPainter->setClipRect(poOption->rect, Qt::IntersectClip);
    poPainter->drawPixmap(oPlace.topLeft(), roPicture);
    poPainter->restore();
}
