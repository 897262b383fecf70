// SPDX-License-Identifier: GPL-3.0-or-later
// Grid lines filled as rectangles against the lines the painter draws
// itself: the same pixels for every direction, both ends, clipped and
// one-pixel lines, translucent colours and both raster pictures; painters
// the fill does not fit (a scaled picture, a wide, dashed or flat-capped
// pen, antialiasing) still get the same pixels as a drawn line.
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include "displays/screen/qvx_gridline.h"

namespace {

enum class GridTarget { Image, Pixmap, ScaledPixmap };

// The picture after one line, drawn by the painter itself or by the grid
// line helper, with the pen and hints the case gives.
QImage oGridDrawn(GridTarget eTarget, const QPen &oPen, bool bAntialias, const QLine &oLine, bool bHelper)
{
    QImage oImage(60, 50, QImage::Format_RGB32);
    QPixmap oPixmap(eTarget == GridTarget::ScaledPixmap ? QSize(120, 100) : QSize(60, 50));
    if (eTarget == GridTarget::ScaledPixmap)
        oPixmap.setDevicePixelRatio(2.0);
    oImage.fill(Qt::black);
    oPixmap.fill(Qt::black);
    QPaintDevice *poDevice = eTarget == GridTarget::Image ? static_cast<QPaintDevice *>(&oImage) : &oPixmap;
    {
        QPainter oPainter(poDevice);
        oPainter.setRenderHint(QPainter::Antialiasing, bAntialias);
        oPainter.setPen(oPen);
        if (bHelper)
            QVX_GridLine::vDraw(&oPainter, oLine.x1(), oLine.y1(), oLine.x2(), oLine.y2());
        else
            oPainter.drawLine(oLine);
    }
    return eTarget == GridTarget::Image ? oImage : oPixmap.toImage();
}

QPen oGridPen(const QColor &oColor, qreal dWidth, Qt::PenStyle eStyle = Qt::SolidLine, Qt::PenCapStyle eCap = Qt::SquareCap)
{
    QPen o(oColor);
    o.setWidthF(dWidth);
    o.setStyle(eStyle);
    o.setCapStyle(eCap);
    return o;
}

}  // namespace

class QVX_GridLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samePixelsAsTheDrawnLine_data()
    {
        QTest::addColumn<int>("lTarget");
        QTest::addColumn<QPen>("oLinePen");
        QTest::addColumn<bool>("bAntialias");
        const QColor oGreen(0, 128, 0);
        const QColor oTranslucent(255, 255, 0, 100);
        struct Case { const char *pszName; GridTarget eTarget; QPen oPen; bool bAntialias; };
        const Case astCases[] = {
            {"image, 1 px", GridTarget::Image, oGridPen(oGreen, 1), false},
            {"image, cosmetic", GridTarget::Image, oGridPen(oGreen, 0), false},
            {"image, translucent", GridTarget::Image, oGridPen(oTranslucent, 1), false},
            {"pixmap, 1 px", GridTarget::Pixmap, oGridPen(oGreen, 1), false},
            {"pixmap, translucent", GridTarget::Pixmap, oGridPen(oTranslucent, 1), false},
            {"scaled pixmap", GridTarget::ScaledPixmap, oGridPen(oGreen, 1), false},
            {"wide pen", GridTarget::Image, oGridPen(oGreen, 3), false},
            {"dashed pen", GridTarget::Image, oGridPen(oGreen, 1, Qt::DashLine), false},
            {"flat caps", GridTarget::Image, oGridPen(oGreen, 1, Qt::SolidLine, Qt::FlatCap), false},
            {"antialiased", GridTarget::Image, oGridPen(oTranslucent, 1), true},
        };
        for (const Case &st : astCases)
            QTest::newRow(st.pszName) << static_cast<int>(st.eTarget) << st.oPen << st.bAntialias;
    }

    void samePixelsAsTheDrawnLine()
    {
        QFETCH(int, lTarget);
        QFETCH(QPen, oLinePen);
        QFETCH(bool, bAntialias);
        const QLine aoLines[] = {
            {10, 5, 10, 45},  {10, 45, 10, 5},  {3, 20, 55, 20},  {55, 21, 3, 21},  {0, 0, 0, 49},
            {59, 0, 59, 49},  {-5, 30, 90, 30}, {30, -10, 30, 90}, {20, 20, 20, 20}, {30, 40, 31, 40},
            {40, 10, 40, 11}, {0, 49, 59, 49},  {5, 5, 25, 30},
        };
        for (const QLine &oLine : aoLines) {
            const GridTarget eTarget = static_cast<GridTarget>(lTarget);
            QVERIFY2(oGridDrawn(eTarget, oLinePen, bAntialias, oLine, true)
                         == oGridDrawn(eTarget, oLinePen, bAntialias, oLine, false),
                     qPrintable(QStringLiteral("line %1,%2 to %3,%4")
                                    .arg(oLine.x1()).arg(oLine.y1()).arg(oLine.x2()).arg(oLine.y2())));
        }
    }
};

QTEST_MAIN(QVX_GridLineTest)
#include "qvxgridline_test.moc"
