// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_infodisplay.h"

#include <QPainter>
#include <QPalette>

// Paints an optional grid and then the subclass's content, both placed by one shared rectangle,
// oDrawArea. The setters store their value and call update(), which merely schedules a repaint, so
// several changes in a row can end in one paint. The rectangle depends on widget size and border,
// so it is recomputed on a resize and on a border change, not while painting.
QVX_InfoDisplay::QVX_InfoDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags),
      lBorder(10),
      lTicks(10),
      bShowHLines(true),
      bShowVLines(true),
      bShowGrid(true),
      oGridColor(Qt::darkGreen),
      oBackgroundColor(Qt::black),
      oDrawArea()
{
    setPalette(QPalette(oBackgroundColor));
    // Qt fills the background before paintEvent runs, so paintEvent does not clear it.
    setAutoFillBackground(true);
}

void QVX_InfoDisplay::slShowGrid(bool bState)
{
    bShowGrid = bState;
    update();
}

void QVX_InfoDisplay::slShowHLines(bool bState)
{
    bShowHLines = bState;
    update();
}

void QVX_InfoDisplay::slShowVLines(bool bState)
{
    bShowVLines = bState;
    update();
}

void QVX_InfoDisplay::slSetBorder(int lNewBorder)
{
    lBorder = lNewBorder;
    vUpdateDrawArea();
    update();
}

void QVX_InfoDisplay::slSetTicks(int lNewTicks)
{
    lTicks = lNewTicks;
    update();
}

void QVX_InfoDisplay::vUpdateDrawArea()
{
    // The corners are inclusive, hence the -1: at width 200 and border 10 the right edge is 189,
    // leaving columns 190 to 199 free.
    oDrawArea.setCoords(lBorder, lBorder, width() - 1 - lBorder, height() - 1 - lBorder);
}

void QVX_InfoDisplay::resizeEvent(QResizeEvent *poEvent)
{
    QWidget::resizeEvent(poEvent);
    vUpdateDrawArea();
}

void QVX_InfoDisplay::paintEvent(QPaintEvent *)
{
    QPainter oPainter(this);
    if (bShowGrid)
        vDrawGrid(&oPainter);
    vDrawContent(&oPainter);
}

void QVX_InfoDisplay::vDrawGrid(QPainter *poPainter) const
{
    const int L = oDrawArea.left();
    const int T = oDrawArea.top();
    const int R = oDrawArea.right();
    const int B = oDrawArea.bottom();
    poPainter->setPen(QPen(oGridColor));
    // Product first, then the division, so the last line lands exactly on the far edge;
    // a tick count of 0 gives each direction only its first line.
    auto lStep = [this](int lIndex, int lSpan) { return lTicks == 0 ? 0 : lIndex * lSpan / lTicks; };
    const int lLines = lTicks < 0 ? 0 : lTicks;
    if (bShowHLines) {
        for (int i = 0; i <= lLines; ++i) {
            const int y = B - lStep(i, B - T);
            poPainter->drawLine(L, y, R, y);
        }
        // Without vertical lines the left and right edges are still drawn, to close the frame.
        if (!bShowVLines) {
            poPainter->drawLine(L, T, L, B);
            poPainter->drawLine(R, T, R, B);
        }
    }
    if (bShowVLines) {
        for (int i = 0; i <= lLines; ++i) {
            const int x = L + lStep(i, R - L);
            poPainter->drawLine(x, T, x, B);
        }
        if (!bShowHLines) {
            poPainter->drawLine(L, T, R, T);
            poPainter->drawLine(L, B, R, B);
        }
    }
}

void QVX_InfoDisplay::vDrawContent(QPainter *)
{
}
