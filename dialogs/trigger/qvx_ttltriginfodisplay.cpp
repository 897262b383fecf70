// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

// Draws the trigger modes as pictures of a two-level signal: a yellow pulse line with a dashed
// start mark, arrows at edges and a mark where the trigger fires. The mode routines split the area
// into sixths of its width (a) and tenths of its height (h10) and pass these to shared helpers.
// Multiples of a count from the widget's left edge, so curve and marks must use the same multiples
// to meet. The pulse-length pictures also use lPulsewidthPx, which a resize converts anew.
QVX_TTLTrigInfoDisplay::QVX_TTLTrigInfoDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_TriggerInfoDisplay(poParent, oFlags)
{
    // The labels are drawn outside the area, 3 pixels above its top and 12 below its bottom, so
    // the border has to leave room for them.
    slSetBorder(15);
    slShowHLines(false);
}

void QVX_TTLTrigInfoDisplay::resizeEvent(QResizeEvent *poEvent)
{
    // Must run first, since it recomputes the drawing area that the three slots below convert
    // with.
    QVX_TriggerInfoDisplay::resizeEvent(poEvent);
    // The pulse-width window keeps its share of the width, so the stored width is
    // converted for the new area.
    slSetPulsewidth(static_cast<int>(dPulsewidth));
    slSetTrigLvl0(dTrigLvl0);
    slSetTrigLvl1(dTrigLvl1);
}

// Joins neighbouring points, so n points give n - 1 lines. Counting from 1 makes an empty list or
// a single point draw nothing.
void QVX_TTLTrigInfoDisplay::vDrawPolyline(QPainter *poPainter, std::initializer_list<QPoint> oPoints)
{
    poPainter->setPen(QPen(Qt::yellow));
    const std::vector<QPoint> oList(oPoints);
    for (size_t i = 1; i < oList.size(); ++i)
        poPainter->drawLine(oList[i - 1], oList[i]);
}

// Two positive pulses, from a to half the width and from 4a to 5a. At width 360 they span 60 to
// 180 and 240 to 300; the edge and level routines place their marks by these positions.
void QVX_TTLTrigInfoDisplay::vDrawPulseTrain(QPainter *poPainter, int a, int h10)
{
    const int L = oDrawArea.left(), R = oDrawArea.right();
    const int lHigh = oDrawArea.top() + h10, lLow = oDrawArea.bottom() - h10;
    const int lHalf = oDrawArea.width() / 2;
    vDrawPolyline(poPainter, {{L, lLow}, {a, lLow}, {a, lHigh}, {lHalf, lHigh}, {lHalf, lLow}, {4 * a, lLow},
                              {4 * a, lHigh}, {5 * a, lHigh}, {5 * a, lLow}, {R, lLow}});
}

void QVX_TTLTrigInfoDisplay::vDrawLongPulse(QPainter *poPainter, int a, int h10)
{
    const int L = oDrawArea.left(), R = oDrawArea.right();
    const int lHigh = oDrawArea.top() + h10, lLow = oDrawArea.bottom() - h10;
    // Truncated just as in vDrawBothEdges, so the event mark meets the falling edge: a = 61 gives
    // 335 in both.
    const int x1 = static_cast<int>(5.5 * a);
    vDrawPolyline(poPainter, {{L, lLow}, {2 * a, lLow}, {2 * a, lHigh}, {x1, lHigh}, {x1, lLow}, {R, lLow}});
}

// The pulse starts at x and its end is fixed at 5a, the position that vDrawPulseLength compares
// with its window.
void QVX_TTLTrigInfoDisplay::vDrawPosPulse(QPainter *poPainter, int x, int a, int h10)
{
    const int L = oDrawArea.left(), R = oDrawArea.right();
    const int lHigh = oDrawArea.top() + h10, lLow = oDrawArea.bottom() - h10;
    vDrawPolyline(poPainter, {{L, lLow}, {x, lLow}, {x, lHigh}, {5 * a, lHigh}, {5 * a, lLow}, {R, lLow}});
}

void QVX_TTLTrigInfoDisplay::vDrawNegPulse(QPainter *poPainter, int x, int a, int h10)
{
    const int L = oDrawArea.left(), R = oDrawArea.right();
    const int lHigh = oDrawArea.top() + h10, lLow = oDrawArea.bottom() - h10;
    vDrawPolyline(poPainter, {{L, lHigh}, {x, lHigh}, {x, lLow}, {5 * a, lLow}, {5 * a, lHigh}, {R, lHigh}});
}

void QVX_TTLTrigInfoDisplay::vDrawStartMark(QPainter *poPainter, int x)
{
    poPainter->setPen(QPen(QBrush(Qt::white, Qt::SolidPattern), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    poPainter->drawLine(x, oDrawArea.top(), x, oDrawArea.bottom());
    poPainter->drawText(x - 12, oDrawArea.top() - 3, "Start");
}

void QVX_TTLTrigInfoDisplay::vDrawTriggerEvent(QPainter *poPainter, int x, int h10)
{
    const int B = oDrawArea.bottom();
    poPainter->setPen(QPen(Qt::white));
    // The mark rises from the bottom edge and ends 5 pixels short of the signal's low line at B -
    // h10.
    poPainter->drawLine(x, B, x, B - h10 + 5);
    poPainter->drawText(x - 30, B + 12, "Triggerevent");
}

int QVX_TTLTrigInfoDisplay::lArrowSize(int lHeight)
{
    // Gives 5 to 10 pixels: height 60 gives 5 instead of 3, height 160 gives 8, and from 220 on it
    // stays at 10.
    return lHeight >= 220 ? 10 : std::max(lHeight / 20, 5);
}

// The tip lies two tenths of the height from the centre row and the base s pixels nearer to the
// centre. At height 200 an upward arrow has its tip 40 pixels above the centre and a base 20
// pixels wide.
void QVX_TTLTrigInfoDisplay::vDrawArrow(QPainter *poPainter, double x, bool bUp, int h10)
{
    const int H = oDrawArea.height();
    const int cy = oDrawArea.top() + H / 2;
    const int s = lArrowSize(H);
    const double dApex = bUp ? cy - 2 * h10 : cy + 2 * h10;
    const double dBase = bUp ? dApex + s : dApex - s;
    QPainterPath oPath;
    oPath.moveTo(x, dApex);
    oPath.lineTo(x - s, dBase);
    oPath.lineTo(x + s, dBase);
    oPath.lineTo(x, dApex);
    poPainter->fillPath(oPath, QBrush(Qt::yellow, Qt::SolidPattern));
}

void QVX_TTLTrigInfoDisplay::vDrawPosEdge(QPainter *poPainter)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    vDrawPulseTrain(poPainter, a, h10);
    // The start lies inside the first pulse, whose rising edge has already passed, so the next
    // rising edge, at 4a, is the one that fires.
    vDrawStartMark(poPainter, 2 * a);
    vDrawArrow(poPainter, 4 * a, true, h10);
    vDrawTriggerEvent(poPainter, 4 * a, h10);
}

void QVX_TTLTrigInfoDisplay::vDrawNegEdge(QPainter *poPainter)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    vDrawPulseTrain(poPainter, a, h10);
    // The start lies in the low gap between the pulses, so the next falling edge is the one at 5a.
    vDrawStartMark(poPainter, static_cast<int>(3.5 * a));
    vDrawArrow(poPainter, 5 * a, false, h10);
    vDrawTriggerEvent(poPainter, 5 * a, h10);
}

void QVX_TTLTrigInfoDisplay::vDrawBothEdges(QPainter *poPainter)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    vDrawLongPulse(poPainter, a, h10);
    // Starting before the pulse puts both of its edges, at 2a and 5.5a, after the start, and each
    // gets an arrow and an event.
    vDrawStartMark(poPainter, a);
    vDrawArrow(poPainter, 2 * a, true, h10);
    vDrawArrow(poPainter, 5.5 * a, false, h10);
    vDrawTriggerEvent(poPainter, 2 * a, h10);
    vDrawTriggerEvent(poPainter, static_cast<int>(5.5 * a), h10);
}

void QVX_TTLTrigInfoDisplay::vDrawHighLevel(QPainter *poPainter)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    vDrawPulseTrain(poPainter, a, h10);
    vDrawStartMark(poPainter, 2 * a);
    // The signal is already high at the start, so the event falls on the start itself.
    vDrawTriggerEvent(poPainter, 2 * a, h10);
}

void QVX_TTLTrigInfoDisplay::vDrawLowLevel(QPainter *poPainter)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    // 3.5a lies in the low gap between the pulses, so the low level is met at once and start and
    // event share x.
    const int x = static_cast<int>(3.5 * a);
    vDrawPulseTrain(poPainter, a, h10);
    vDrawStartMark(poPainter, x);
    vDrawTriggerEvent(poPainter, x, h10);
}

// Compares a pulse with a window 2P wide around the centre. At width 360 and left edge 15 the
// centre is 195 and the pulse ends at 300. P = 50 ends the window at 245, so a longer mode fires
// there; P = 120 ends it at 315, so a shorter mode fires at 300.
void QVX_TTLTrigInfoDisplay::vDrawPulseLength(QPainter *poPainter, bool bPositive, bool bLonger)
{
    const int a = oDrawArea.width() / 6, h10 = oDrawArea.height() / 10;
    const int T = oDrawArea.top(), B = oDrawArea.bottom();
    const int cx = oDrawArea.left() + oDrawArea.width() / 2;
    const int P = lPulsewidthPx;
    const int xs = cx - P, xe = cx + P;
    if (bPositive)
        vDrawPosPulse(poPainter, xs - 1, a, h10);
    else
        vDrawNegPulse(poPainter, xs - 1, a, h10);
    // Both corners are inclusive, so the hatching covers 2P columns, xs to xe - 1; with P at 0
    // there is no window to fill.
    if (P > 0)
        poPainter->fillRect(QRect(QPoint(xs, T), QPoint(xs + 2 * P - 1, B - 1)), QBrush(Qt::white, Qt::FDiagPattern));
    // Drawn after the hatching so that the window's limits stay visible on top of it.
    poPainter->setPen(QPen(Qt::red));
    poPainter->drawLine(xe, T, xe, B);
    poPainter->drawLine(xs, T, xs, B);
    // The longer modes fire when the pulse outlasts the window, the shorter ones
    // when it ends inside it.
    if (bLonger && 5 * a >= xe)
        vDrawTriggerEvent(poPainter, xe, h10);
    else if (!bLonger && 5 * a < xe)
        vDrawTriggerEvent(poPainter, 5 * a, h10);
}

// The four pulse-length modes share one routine and differ just in polarity and in which side of
// the window's end fires.
void QVX_TTLTrigInfoDisplay::vDrawLongPosPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, true, true); }
void QVX_TTLTrigInfoDisplay::vDrawLongNegPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, false, true); }
void QVX_TTLTrigInfoDisplay::vDrawShortPosPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, true, false); }
void QVX_TTLTrigInfoDisplay::vDrawShortNegPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, false, false); }
