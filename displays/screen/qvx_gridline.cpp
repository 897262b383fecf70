// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/screen/qvx_gridline.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

// Paints axis-parallel strokes as rectangle fills where the pixels come out the same, and leaves
// the rest to QPainter::drawLine. vDraw checks pen, device and transform, tries a direct fill,
// then a fill through vFill, then the plain line. vFill maps the rectangle to device pixels
// itself, fills with the transform switched off and puts the transform back.
void QVX_GridLine::vDraw(QPainter *poPainter, int x1, int y1, int x2, int y2)
{
    const QPen &oPen = poPainter->pen();
    const QPaintDevice *poDevice = poPainter->device();
    const int lDevice = poDevice ? poDevice->devType() : 0;
    const bool bRaster = lDevice == QInternal::Image || lDevice == QInternal::Pixmap;
    const bool bPlain = bRaster && (x1 == x2 || y1 == y2) && oPen.style() == Qt::SolidLine
        && oPen.capStyle() == Qt::SquareCap && oPen.brush().style() == Qt::SolidPattern
        && !poPainter->testRenderHint(QPainter::Antialiasing) && poPainter->opacity() == 1.0
        && poPainter->compositionMode() == QPainter::CompositionMode_SourceOver;
    const QTransform &oToDevice = poPainter->deviceTransform();
    // A QRect built from two points includes both, so (5, 9) to (5, 2) gives 1 by 8 pixels; the
    // ends are sorted because a reversed pair would give an invalid rectangle.
    const QRect oLine(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    if (bPlain && oPen.widthF() <= 1.0 && oToDevice.isIdentity()) {
        poPainter->fillRect(oLine, oPen.color());
        return;
    }
    // A picture drawn scaled to a smaller size with a pen of at most one of
    // its pixels: the line is the row or column of its pixels there.
    if (bPlain && oToDevice.type() == QTransform::TxScale && oToDevice == poPainter->transform()
        && oPen.widthF() * std::max(std::fabs(oToDevice.m11()), std::fabs(oToDevice.m22())) <= 1.0) {
        vFill(poPainter, oLine, oPen.color());
        return;
    }
    poPainter->drawLine(x1, y1, x2, y2);
}

void QVX_GridLine::vFill(QPainter *poPainter, const QRect &r, const QColor &oColor)
{
    const QTransform &oToDevice = poPainter->deviceTransform();
    if (oToDevice.type() != QTransform::TxScale || oToDevice != poPainter->transform()
        || !(std::fabs(oToDevice.m11()) < 1.0 && std::fabs(oToDevice.m22()) < 1.0)) {
        poPainter->fillRect(r, oColor);
        return;
    }
    // floor and not a bare cast, which would round -0.4 to 0 instead of -1.
    const auto lAt = [](double d) { return static_cast<int>(std::floor(d)); };
    // At scale 0.25 without shift, column 10 maps to 2.5 on both edges, so pixel column 2 is
    // filled.
    const QRect oPixels(QPoint(lAt(r.left() * oToDevice.m11() + oToDevice.dx()),
                               lAt(r.top() * oToDevice.m22() + oToDevice.dy())),
                        QPoint(lAt(r.right() * oToDevice.m11() + oToDevice.dx()),
                               lAt(r.bottom() * oToDevice.m22() + oToDevice.dy())));
    // A copy, since the reset below changes the painter's own transform.
    const QTransform oWorld = poPainter->transform();
    poPainter->resetTransform();
    poPainter->fillRect(oPixels, oColor);
    poPainter->setTransform(oWorld);
}
