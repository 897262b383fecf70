// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_gridline.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

// Draws a grid line as a filled rectangle when a thin, solid, horizontal or vertical line goes
// unscaled onto an image or pixmap, and through drawLine otherwise.
void QVX_GridLine::vDraw(QPainter *poPainter, int x1, int y1, int x2, int y2)
{
    const QPen &oPen = poPainter->pen();
    const QPaintDevice *poDevice = poPainter->device();
    const int lDevice = poDevice ? poDevice->devType() : 0;
    const bool bRaster = lDevice == QInternal::Image || lDevice == QInternal::Pixmap;
    if (bRaster && (x1 == x2 || y1 == y2) && oPen.style() == Qt::SolidLine && oPen.widthF() <= 1.0
        && oPen.capStyle() == Qt::SquareCap && oPen.brush().style() == Qt::SolidPattern
        && !poPainter->testRenderHint(QPainter::Antialiasing) && poPainter->opacity() == 1.0
        && poPainter->compositionMode() == QPainter::CompositionMode_SourceOver
        && poPainter->deviceTransform().isIdentity()) {
        // The corners are sorted because QRect includes both points: (5,10) to (5,2) becomes 1 by
        // 9 pixels.
        poPainter->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                            oPen.color());
        return;
    }
    poPainter->drawLine(x1, y1, x2, y2);
}
