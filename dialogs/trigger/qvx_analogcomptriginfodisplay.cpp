// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

int lTrunc(double dValue)
{
    return static_cast<int>(dValue);
}
} // namespace

// Snapshot of the draw area, the level lines and the pulse width, all in widget pixels. R and B
// are QRect's inclusive edges, so R = L + W - 1: with L = 20 and W = 100 the last column is 119
// and the first one past the area is R + 1. y grows downward, so "above a level" means a smaller
// y, and the drawing methods expect level 0 to lie above level 1, that is Y0 < Y1.
struct QVX_AnalogCompTrigInfoDisplay::Geometry
{
    int L, T, R, B, W, H, cx, cy, Y0, Y1, P;
};

// The aggregate is filled by position, so the order of the values has to match the order of the
// members in Geometry. Since all of them are int, a swapped pair would compile without a message.
QVX_AnalogCompTrigInfoDisplay::Geometry QVX_AnalogCompTrigInfoDisplay::oGetGeometry() const
{
    const int L = oDrawArea.left(), T = oDrawArea.top();
    const int W = oDrawArea.width(), H = oDrawArea.height();
    return Geometry{L, T, oDrawArea.right(), oDrawArea.bottom(), W, H, L + W / 2, T + H / 2,
                    lTrigLvl0Y, lTrigLvl1Y, lPulsewidthPx};
}

QVX_AnalogCompTrigInfoDisplay::QVX_AnalogCompTrigInfoDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_TriggerInfoDisplay(poParent, oFlags)
{
    lTriggerMode = 0x1;
    lPulsewidthPx = 10;
    slSetBorder(20);
}

// Takes both limits in millivolts. The two ends share one unit while the middle picks its own: 500
// and -2000 give "0.5 V" and "-2 V" at the ends but "-750 mV" in the middle. The limits are
// exclusive, so exactly 1000 is already shown as "1 V". Only the strings change here; the next
// paint shows them.
void QVX_AnalogCompTrigInfoDisplay::vSetRangeTexts(double dMax, double dMin)
{
    const double dMiddle = (dMax + dMin) * 0.5;
    if (std::fabs(dMiddle) < 1000.0)
        sMiddleText = QString::number(dMiddle, 'g', 6) + " mV";
    else
        sMiddleText = QString::number(dMiddle / 1000.0, 'g', 6) + " V";
    if (dMax < 1000.0 && dMin > -1000.0) {
        sUpperText = QString::number(dMax, 'g', 6) + " mV";
        sLowerText = QString::number(dMin, 'g', 6) + " mV";
    } else {
        sUpperText = QString::number(dMax / 1000.0, 'g', 6) + " V";
        sLowerText = QString::number(dMin / 1000.0, 'g', 6) + " V";
    }
}

// For ranges that are not voltages: the values are printed as they come, without scaling. The
// middle is half the span added to the lower end, for 10 and -2 that is 6 - 2 = 4.
void QVX_AnalogCompTrigInfoDisplay::vSetRangeTextsWithUnit(const QString &sUnit, double dMax, double dMin)
{
    sUpperText = QString::number(dMax, 'g', 6) + " " + sUnit;
    sLowerText = QString::number(dMin, 'g', 6) + " " + sUnit;
    sMiddleText = QString::number((dMax - dMin) * 0.5 + dMin, 'g', 6) + " " + sUnit;
}

void QVX_AnalogCompTrigInfoDisplay::resizeEvent(QResizeEvent *poEvent)
{
    QVX_TriggerInfoDisplay::resizeEvent(poEvent);
    // The level lines follow the area; the pulse width keeps its pixels until the
    // owner sets it again.
    slSetTrigLvl0(dTrigLvl0);
    slSetTrigLvl1(dTrigLvl1);
}

// Writes the range texts outside the draw area (up to 9 pixels left of it and 12 below), then the
// centre line, and leaves the mode's picture to the base class. The picture comes last and so lies
// on top of the centre line.
void QVX_AnalogCompTrigInfoDisplay::vDrawContent(QPainter *poPainter)
{
    const Geometry g = oGetGeometry();
    poPainter->setPen(QPen(Qt::green));
    poPainter->drawText(g.L - 7, g.T - 2, sUpperText);
    poPainter->drawText(g.L - 9, g.B + 12, sLowerText);
    // The middle text is turned to read upward along the left edge. Without save and restore the
    // shifted and rotated coordinates would also apply to the centre line and to everything the
    // base class draws afterwards.
    poPainter->save();
    poPainter->translate(g.L - 4, g.cy);
    poPainter->rotate(-90.0);
    poPainter->drawText(0, 0, sMiddleText);
    poPainter->restore();
    poPainter->drawLine(g.L, g.cy, g.R, g.cy);
    // Below 4 pixels the burst carriers have no period and the spike no point before
    // it: the area shows its grid alone.
    if (g.W < 4)
        return;
    // The mode drawings index their signals by column without checking the size, so they depend on
    // the width test above. With W = 3 a burst of divisor 4 would have no points although the
    // loops still read column 0, and the spike's index 3 * W / 10 would be 0, with no column
    // before it. W = 4 gives spike columns 1 and 3.
    QVX_TriggerInfoDisplay::vDrawContent(poPainter);
}

// ---- signals --------------------------------------------------------------

QVX_AnalogCompTrigInfoDisplay::PointList QVX_AnalogCompTrigInfoDisplay::oEdgeSignal(bool bRising) const
{
    const Geometry g = oGetGeometry();
    const int A = g.H / 2;
    const double dPhase = bRising ? -3.0 * kPi / 2.0 : -kPi / 2.0;
    PointList oPoints;
    oPoints.reserve(static_cast<size_t>(std::max(g.W, 0)));
    for (int k = 0; k < g.W; ++k)
        oPoints.emplace_back(g.L + k, g.cy + lTrunc(A * std::sin(2.0 * kPi * k / (2.0 * g.W) + dPhase)));
    return oPoints;
}

// One full period over the width, started 120 pixels into it. The shift is in pixels, so the
// starting phase depends on the width: at W = 240 it is half a period and the positive signal
// leaves the centre upward, at other widths it starts elsewhere on the curve. The negative signal
// is the same curve mirrored at the centre line.
QVX_AnalogCompTrigInfoDisplay::PointList QVX_AnalogCompTrigInfoDisplay::oSineSignal(bool bPositive) const
{
    const Geometry g = oGetGeometry();
    const int A = g.H / 2;
    PointList oPoints;
    oPoints.reserve(static_cast<size_t>(std::max(g.W, 0)));
    for (int k = 0; k < g.W; ++k) {
        const int lDy = lTrunc(A * std::sin(2.0 * kPi * (k + 120) / g.W));
        oPoints.emplace_back(g.L + k, bPositive ? g.cy + lDy : g.cy - lDy);
    }
    return oPoints;
}

QVX_AnalogCompTrigInfoDisplay::PointList
QVX_AnalogCompTrigInfoDisplay::oBurstSignal(int lAmplitude, int lCarrierDivisor) const
{
    // A carrier of lCarrierDivisor periods under an envelope of one sine period. With W = 400 and
    // a divisor of 4 the carrier period is 100 pixels. The envelope is negative in the right half
    // and turns the carrier over there, which makes the picture symmetric about the middle. Point
    // k always belongs to column L + k, and callers use this to convert between index and x.
    const Geometry g = oGetGeometry();
    const int lCarrier = g.W / lCarrierDivisor;
    PointList oPoints;
    // The integer division yields 0 when the area is narrower than the divisor, and the carrier
    // term would then divide by zero. The caller gets an empty list instead.
    if (lCarrier <= 0)
        return oPoints;
    oPoints.reserve(static_cast<size_t>(g.W));
    for (int k = 0; k < g.W; ++k)
        oPoints.emplace_back(g.L + k, g.cy + lTrunc(lAmplitude * std::sin(2.0 * kPi * k / g.W)
                                                     * std::sin(2.0 * kPi * k / lCarrier)));
    return oPoints;
}

// A sine that slows down from left to right. With u = k / W the phase is 2 pi * (2 - u / 2) * u,
// so the frequency is 2 - u periods per width: 2 at the left edge, 1 at the right, 1.5 periods in
// total. Early slopes are thus steeper than late ones, which lets one picture hold slopes on both
// sides of the pulse width. The negative sign makes the positive variant start upward, because y
// grows downward.
QVX_AnalogCompTrigInfoDisplay::PointList QVX_AnalogCompTrigInfoDisplay::oChirpSignal(bool bPositive) const
{
    const Geometry g = oGetGeometry();
    const int A = g.H / 2;
    const double s = bPositive ? -1.0 : 1.0;
    PointList oPoints;
    oPoints.reserve(static_cast<size_t>(std::max(g.W, 0)));
    for (int k = 0; k < g.W; ++k)
        oPoints.emplace_back(
            g.L + k, g.cy + lTrunc(A * std::sin(s * 2.0 * kPi * (2.0 - k / (2.0 * g.W)) * k / g.W)));
    return oPoints;
}

// ---- drawing helpers ------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawSignal(QPainter *poPainter, const PointList &oSignal) const
{
    if (oSignal.empty())
        return;
    poPainter->setPen(QPen(Qt::yellow));
    poPainter->drawPolyline(oSignal.data(), static_cast<int>(oSignal.size()));
}

// The tick is centred on the point and reaches 10 pixels to either side. The text offsets are
// relative to the point as well, and a positive lTextDy puts the text below it.
void QVX_AnalogCompTrigInfoDisplay::vDrawMark(QPainter *poPainter, const QPoint &oPoint, const QString &sText,
                                              int lTextDx, int lTextDy) const
{
    poPainter->setPen(QPen(Qt::white));
    poPainter->drawLine(oPoint.x(), oPoint.y() + 10, oPoint.x(), oPoint.y() - 10);
    poPainter->drawText(oPoint.x() + lTextDx, oPoint.y() + lTextDy, sText);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawLevelLines(QPainter *poPainter, bool bTwoLevels) const
{
    const Geometry g = oGetGeometry();
    poPainter->setPen(QPen(Qt::red));
    poPainter->drawLine(g.L, g.Y0, g.R, g.Y0);
    if (bTwoLevels)
        poPainter->drawLine(g.L, g.Y1, g.R, g.Y1);
}

// Shared by both re-arm drawings. It pairs the lists by index, which works because the callers
// start unarmed and record a trigger only after an arming, so entry i of both belongs to the same
// cycle. An arming that never led to a trigger is the last entry and gets a mark but no zone. The
// level lines are drawn here too; callers add just the labels.
void QVX_AnalogCompTrigInfoDisplay::vDrawRearmMarks(QPainter *poPainter, const PointList &oTriggers,
                                                    const PointList &oArmed, bool bPositive) const
{
    const Geometry g = oGetGeometry();
    for (const QPoint &oPoint : oTriggers)
        vDrawMark(poPainter, oPoint, "Trig", -5, bPositive ? -10 : 20);
    for (const QPoint &oPoint : oArmed)
        vDrawMark(poPainter, oPoint, "Armed", -5, bPositive ? 20 : -10);
    vDrawLevelLines(poPainter, true);
    for (size_t i = 0; i < oArmed.size() && i < oTriggers.size(); ++i)
        vFillZone(poPainter, oArmed[i].x(), g.Y0, oTriggers[i].x() - 1, g.Y1 - 1, Qt::white, Qt::Dense6Pattern);
}

// Lvl0 stands at the left above its line and Lvl1 at the right below its own, so the two stay
// readable when the levels lie close together.
void QVX_AnalogCompTrigInfoDisplay::vDrawLevelLabels(QPainter *poPainter, bool bTwoLevels) const
{
    const Geometry g = oGetGeometry();
    poPainter->setPen(QPen(Qt::white));
    poPainter->drawText(g.L + 5, g.Y0 - 2, "Lvl0");
    if (bTwoLevels)
        poPainter->drawText(g.R - 20, g.Y1 + 12, "Lvl1");
}

void QVX_AnalogCompTrigInfoDisplay::vDrawRedVLine(QPainter *poPainter, int x) const
{
    poPainter->setPen(QPen(Qt::red));
    poPainter->drawLine(x, oDrawArea.top(), x, oDrawArea.bottom());
}

// Both corners are inclusive, which is why callers that hold an exclusive end pass it minus one.
// An empty range is a normal input: a zone starting at x = 30 and ending before 30 arrives as x1 =
// 29 and draws nothing. Swapped corners are ignored in the same way.
void QVX_AnalogCompTrigInfoDisplay::vFillZone(QPainter *poPainter, int x0, int y0, int x1, int y1,
                                              const QColor &oColor, Qt::BrushStyle eStyle)
{
    if (x1 < x0 || y1 < y0)
        return;
    poPainter->fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), QBrush(oColor, eStyle));
}

// ---- edge and level modes ---------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawEdge(QPainter *poPainter, bool bRising, bool bBoth)
{
    const Geometry g = oGetGeometry();
    std::vector<bool> oKinds;
    if (bBoth)
        oKinds = {true, false};
    else
        oKinds = {bRising};
    std::vector<QPoint> oCrossings;
    for (bool bKind : oKinds) {
        const PointList oSignal = oEdgeSignal(bKind);
        QPoint oCrossing(0, 0);
        for (const QPoint &oPoint : oSignal)
            if (bKind ? oPoint.y() >= g.Y0 : oPoint.y() <= g.Y0)
                oCrossing = oPoint;
        oCrossings.push_back(oCrossing);
        vDrawSignal(poPainter, oSignal);
    }
    // The marks wait until all signals are drawn; set inside the loop above, the first one could
    // be covered by the second curve.
    for (const QPoint &oCrossing : oCrossings)
        vDrawMark(poPainter, oCrossing, "Trig", -5, 20);
    vDrawLevelLines(poPainter, false);
    vDrawLevelLabels(poPainter, false);
}

// Edge and level modes share their picture, since the point where the signal passes the level is
// what gets marked in both cases.
void QVX_AnalogCompTrigInfoDisplay::vDrawPosEdge(QPainter *poPainter) { vDrawEdge(poPainter, true, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawHighLevel(QPainter *poPainter) { vDrawEdge(poPainter, true, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawNegEdge(QPainter *poPainter) { vDrawEdge(poPainter, false, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawLowLevel(QPainter *poPainter) { vDrawEdge(poPainter, false, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawBothEdges(QPainter *poPainter) { vDrawEdge(poPainter, true, true); }

// ---- window modes -----------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawWindow(QPainter *poPainter, bool bEntering)
{
    const Geometry g = oGetGeometry();
    vFillZone(poPainter, g.L, g.Y0, g.R - 1, g.Y1 - 1, Qt::white, Qt::FDiagPattern);
    const PointList oSignal = oBurstSignal(g.H / 2, 4);
    vDrawSignal(poPainter, oSignal);
    PointList oLevel0, oLevel1;
    if (g.R - g.L > 1) {
        for (int k = 0; k + 2 < g.W; ++k) {
            const int y = oSignal[k].y(), yn = oSignal[k + 1].y();
            // The equality sits on the first point of the pair only, so a signal that lands
            // exactly on the line counts once. With Y0 = 50 and the points 48, 50, 52 the pair
            // 48/50 fails and 50/52 matches; with equality on both sides there would be two marks.
            if (bEntering ? (y <= g.Y0 && g.Y0 < yn) : (y >= g.Y0 && g.Y0 > yn))
                oLevel0.push_back(oSignal[k]);
        }
        for (int k = 0; k + 2 < g.W; ++k) {
            const int y = oSignal[k].y(), yn = oSignal[k + 1].y();
            if (bEntering ? (y >= g.Y1 && g.Y1 > yn) : (y <= g.Y1 && g.Y1 < yn))
                oLevel1.push_back(oSignal[k]);
        }
    }
    // The crossings are kept in two lists because their labels go to different sides: above the
    // point at level 0, below it at level 1.
    for (const QPoint &oPoint : oLevel0)
        vDrawMark(poPainter, oPoint, "Trig", -5, -10);
    for (const QPoint &oPoint : oLevel1)
        vDrawMark(poPainter, oPoint, "Trig", -5, 20);
    vDrawLevelLines(poPainter, true);
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawWinEnter(QPainter *poPainter) { vDrawWindow(poPainter, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawWinLeave(QPainter *poPainter) { vDrawWindow(poPainter, false); }

// ---- re-arm modes -----------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawRearm(QPainter *poPainter, bool bPositive)
{
    const Geometry g = oGetGeometry();
    const PointList oSignal = oBurstSignal(g.H / 2, 4);
    vDrawSignal(poPainter, oSignal);
    PointList oTriggers, oArmed;
    bool bArmed = false;
    if (g.R - g.L > 1) {
        for (int k = 0; k + 2 < g.W; ++k) {
            const int y = oSignal[k].y(), yn = oSignal[k + 1].y();
            if (bPositive) {
                // The trigger is tested before the arming, so a single step across both levels
                // cannot arm and trigger at once: an unarmed signal is only armed by it, and an
                // armed one triggers and is armed again in the same column.
                if (bArmed && y >= g.Y0 && g.Y0 > yn) {
                    oTriggers.push_back(oSignal[k]);
                    bArmed = false;
                }
                if (!bArmed && y >= g.Y1 && g.Y1 > yn) {
                    oArmed.push_back(oSignal[k]);
                    bArmed = true;
                }
            } else {
                // Here the arming comes first, so one downward step across both levels arms and
                // triggers in the same column. Swapping the two tests would make the trigger wait
                // for the next crossing of level 1.
                if (!bArmed && y <= g.Y0 && g.Y0 < yn) {
                    oArmed.push_back(oSignal[k]);
                    bArmed = true;
                }
                if (bArmed && y <= g.Y1 && g.Y1 < yn) {
                    oTriggers.push_back(oSignal[k]);
                    bArmed = false;
                }
            }
        }
    }
    vDrawRearmMarks(poPainter, oTriggers, oArmed, bPositive);
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawRearmPos(QPainter *poPainter) { vDrawRearm(poPainter, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawRearmNeg(QPainter *poPainter) { vDrawRearm(poPainter, false); }

// ---- pulse-length modes -----------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawPulseLength(QPainter *poPainter, bool bPositive, bool bLonger)
{
    const Geometry g = oGetGeometry();
    // Fallback window around the centre for a level the signal never reaches. With cx = 100 and P
    // = 10 it spans 90 to 110, the same width as a window found by the loop below.
    int xs = g.cx - g.P;
    int xe = g.cx + g.P;
    const PointList oSignal = oSineSignal(bPositive);
    for (const QPoint &oPoint : oSignal) {
        if (bPositive ? oPoint.y() <= g.Y0 : oPoint.y() >= g.Y0) {
            xs = oPoint.x();
            // xe is exclusive, so the clamp to R + 1 lets the zone fill the last column R without
            // leaving the area.
            xe = std::min(oPoint.x() + 2 * g.P, g.R + 1);
            break;
        }
    }
    vFillZone(poPainter, xs, g.T, xe - 1, g.B - 1, Qt::white, Qt::FDiagPattern);
    vDrawSignal(poPainter, oSignal);
    vDrawRedVLine(poPainter, xe);
    vDrawRedVLine(poPainter, xs);

    // Both tests are strict: a point exactly on the level is neither below nor above, so it does
    // not interrupt a long pulse and does not count as the start of a short one.
    auto bBelow = [&](int y) { return bPositive ? y > g.Y0 : y < g.Y0; };
    auto bAbove = [&](int y) { return bPositive ? y < g.Y0 : y > g.Y0; };
    // Only the signal's own columns can be examined inside the window.
    const int kFirst = std::max(xs - g.L, 0);
    const int kLast = std::min(xe - 1 - g.L, g.W - 1);
    if (bLonger) {
        bool bInterrupted = false;
        if (xs < xe)
            for (int k = kFirst; k <= kLast; ++k)
                if (bBelow(oSignal[k].y())) {
                    bInterrupted = true;
                    break;
                }
        // Reaching the end of the window without a point on the wrong side is the trigger, hence
        // the mark at xe. In the fallback window the signal lies on the wrong side throughout, so
        // no mark appears there.
        if (!bInterrupted)
            vDrawMark(poPainter, QPoint(xe, g.Y0), "Trig", 5, -10);
    } else if (xs < xe) {
        // The pulse must have been beyond the level before its return counts; otherwise a point on
        // the wrong side at the start of the window would be taken for the end of a pulse.
        bool bSeenAbove = false;
        for (int k = kFirst; k <= kLast; ++k) {
            const int y = oSignal[k].y();
            if (bSeenAbove && bBelow(y)) {
                vDrawMark(poPainter, QPoint(oSignal[k].x() - 1, g.Y0), "Trig", 5, -10);
                break;
            }
            if (bAbove(y))
                bSeenAbove = true;
        }
    }
    vDrawLevelLines(poPainter, false);
    vDrawLevelLabels(poPainter, false);
    // Uses the white pen that vDrawLevelLabels has left set.
    poPainter->drawText(g.cx - 8, g.T, "PW");
}

void QVX_AnalogCompTrigInfoDisplay::vDrawLongPosPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, true, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawLongNegPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, false, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawShortPosPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, true, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawShortNegPulse(QPainter *poPainter) { vDrawPulseLength(poPainter, false, false); }

// ---- window pulse-width modes -------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawWindowPulse(QPainter *poPainter, bool bInside, bool bLonger)
{
    const Geometry g = oGetGeometry();
    const PointList oSignal = oBurstSignal((g.B - g.T + 1) / 4, 4);
    bool bState = false;
    int lStart = 0, lEnd = 0;
    // A stay inside counts only after the signal has been outside, because the burst starts at the
    // centre line and its beginning there is no entry. bWasAbove and bWasBelow remember this; the
    // first point back within the level opens the stay and the next one beyond either level ends
    // it.
    if (bInside) {
        bool bWasAbove = false, bWasBelow = false, bLeft = false;
        lStart = -1;
        // Stands for "not left yet". If the signal stays inside to the right edge, the long
        // comparison then succeeds and the short one fails, as long as lStart + P is below 2048.
        lEnd = 2048;
        for (const QPoint &oPoint : oSignal) {
            const int x = oPoint.x(), y = oPoint.y();
            if (y < g.Y0) {
                if (bState && !bLeft) {
                    bLeft = true;
                    lEnd = x;
                } else {
                    bWasAbove = true;
                }
            }
            if (y > g.Y1) {
                if (bState && !bLeft) {
                    bLeft = true;
                    lEnd = x;
                } else {
                    bWasBelow = true;
                }
            }
            if (!bState && ((bWasAbove && y >= g.Y0) || (bWasBelow && y <= g.Y1))) {
                bState = true;
                lStart = x;
            }
        }
    } else {
        // Mirror image of the branch above: the signal must first have been on the inner side of a
        // level before passing it counts as leaving. The side is remembered in bOutAbove or
        // bOutBelow, and only a return across that same level ends the stay.
        bool bUnderUpper = false, bOverLower = false, bOutAbove = false, bOutBelow = false, bBack = false;
        lStart = 2048;
        lEnd = -1;
        for (const QPoint &oPoint : oSignal) {
            const int x = oPoint.x(), y = oPoint.y();
            if (y > g.Y0) {
                if (bOutAbove && !bBack) {
                    bBack = true;
                    lEnd = x;
                } else {
                    bUnderUpper = true;
                }
            }
            if (y < g.Y1) {
                if (bOutBelow && !bBack) {
                    bBack = true;
                    lEnd = x;
                } else {
                    bOverLower = true;
                }
            }
            if (!bState) {
                if (bUnderUpper && y <= g.Y0) {
                    bState = bOutAbove = true;
                    lStart = x;
                } else if (bOverLower && y >= g.Y1) {
                    bState = bOutBelow = true;
                    lStart = x;
                }
            }
        }
    }
    bool bTrigger = false;
    int e = 0;
    if (bState) {
        // With lStart = 100 and lEnd = 130, a width of 20 triggers the long mode at 120, when the
        // time has run out, and a width of 40 triggers the short mode at 130, when the stay ends.
        // Both comparisons are strict, so a width of exactly 30 triggers neither.
        if (bLonger && lStart + g.P < lEnd) {
            bTrigger = true;
            e = lStart + g.P;
        } else if (!bLonger && lEnd < lStart + g.P) {
            bTrigger = true;
            e = lEnd;
        }
    }
    vDrawSignal(poPainter, oSignal);
    if (bState) {
        vFillZone(poPainter, lStart, g.T, lStart + g.P - 1, g.B - 1, Qt::white, Qt::FDiagPattern);
        vDrawRedVLine(poPainter, lStart);
        vDrawRedVLine(poPainter, lStart + g.P);
        poPainter->setPen(QPen(Qt::white));
        poPainter->drawText(lStart + g.P / 2 - 8, g.T, "PW");
    }
    if (bTrigger)
        vDrawMark(poPainter, QPoint(e, g.Y1), "Trig", 5, -10);
    vDrawLevelLines(poPainter, true);
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawWinInsideLong(QPainter *poPainter) { vDrawWindowPulse(poPainter, true, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawWinOutsideLong(QPainter *poPainter) { vDrawWindowPulse(poPainter, false, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawWinInsideShort(QPainter *poPainter) { vDrawWindowPulse(poPainter, true, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawWinOutsideShort(QPainter *poPainter) { vDrawWindowPulse(poPainter, false, false); }

// ---- slope modes --------------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawSlope(QPainter *poPainter, bool bPositive, bool bSteep)
{
    const Geometry g = oGetGeometry();
    struct SlopeWindow
    {
        int lStart, lEnd;
        bool bTrigger;
        QPoint oTrigger;
    };
    const PointList oSignal = oChirpSignal(bPositive);
    std::vector<SlopeWindow> oWindows;
    auto bBehindStart = [&](int y) { return bPositive ? y > g.Y1 : y < g.Y0; };
    auto bAtTarget = [&](int y) { return bPositive ? y <= g.Y0 : y >= g.Y1; };
    bool bMayStart = false, bInSlope = false, bFound = false, bReached = false, bDone = false;
    for (const QPoint &oPoint : oSignal) {
        const int x = oPoint.x(), y = oPoint.y();
        // Falling back behind the start level ends the current slope and clears its flags, so the
        // next pass opens a new window. bMayStart stays set from the first time on: a signal that
        // begins between the levels opens no window until it has been behind the start level once.
        if (bBehindStart(y)) {
            bInSlope = bFound = bReached = bDone = false;
            bMayStart = true;
        } else if (!bInSlope && bMayStart) {
            // The opening point is not tested against the target; that begins with the next
            // column.
            oWindows.push_back({x, std::min(x + 2 * g.P, g.R + 1), false, QPoint()});
            bInSlope = true;
        } else if (bInSlope) {
            SlopeWindow &oWindow = oWindows.back();
            if (bSteep) {
                if (!bFound && bAtTarget(y) && x <= oWindow.lEnd) {
                    oWindow.bTrigger = true;
                    oWindow.oTrigger = oPoint;
                    bFound = true;
                }
            } else if (bAtTarget(y)) {
                bReached = true;
            } else if (!bReached && !bDone && oWindow.lEnd < x) {
                oWindow.bTrigger = true;
                oWindow.oTrigger = QPoint(oWindow.lEnd, y);
                bDone = true;
            }
        }
    }
    // Three passes keep the layers in order: zones at the bottom, then the signal, then the window
    // borders and marks. Windows can lie side by side, so drawing each one completely in turn
    // would put a later zone over an earlier mark.
    for (const SlopeWindow &oWindow : oWindows)
        vFillZone(poPainter, oWindow.lStart, g.T, oWindow.lEnd - 1, g.B - 1, Qt::white, Qt::FDiagPattern);
    vDrawSignal(poPainter, oSignal);
    for (const SlopeWindow &oWindow : oWindows) {
        vDrawRedVLine(poPainter, oWindow.lStart);
        vDrawRedVLine(poPainter, oWindow.lEnd);
    }
    for (const SlopeWindow &oWindow : oWindows)
        if (oWindow.bTrigger)
            vDrawMark(poPainter, oWindow.oTrigger, "Trig", 5, -10);
    vDrawLevelLines(poPainter, true);
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawSteepPos(QPainter *poPainter) { vDrawSlope(poPainter, true, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawSteepNeg(QPainter *poPainter) { vDrawSlope(poPainter, false, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawFlatPos(QPainter *poPainter) { vDrawSlope(poPainter, true, false); }
void QVX_AnalogCompTrigInfoDisplay::vDrawFlatNeg(QPainter *poPainter) { vDrawSlope(poPainter, false, false); }

// ---- spike mode ---------------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawSpike(QPainter *poPainter)
{
    const Geometry g = oGetGeometry();
    // The slopes are measured against the level range's maximum; without one there
    // is no scale to draw the thresholds in.
    if (dTrigLvlMax == 0.0 || g.H <= 0)
        return;
    const int A = g.H / 2;
    const int m = 3 * g.W / 10;
    const int n = 8 * g.W / 10;
    PointList oSignal;
    oSignal.reserve(static_cast<size_t>(g.W));
    // The undisturbed curve is kept beside the signal because the marks and threshold lines start
    // from it and not from the tip of the spike.
    std::vector<int> oBase;
    oBase.reserve(static_cast<size_t>(g.W));
    for (int k = 0; k < g.W; ++k) {
        const int b = g.cy + lTrunc(A * std::sin(2.0 * kPi * k / g.W - 3.0 * kPi / 2.0));
        oBase.push_back(b);
        int y = b;
        if (k == m)
            y = b - 70;
        else if (k == n)
            y = b + 70;
        oSignal.emplace_back(g.L + k, y);
    }
    // Converts the step from the previous column into level units; the minus sign makes an upward
    // step positive. With H = 140, a maximum of 1000 and a step of 70 pixels up, dUp is 70 / 140 *
    // 1000 = 500, and a level 0 of 500 or less triggers. The downward spike gives about -500 and
    // triggers at a level 1 that is not below it.
    const double dUp = -static_cast<double>(oSignal[m].y() - oSignal[m - 1].y()) / g.H * dTrigLvlMax;
    const double dDown = -static_cast<double>(oSignal[n].y() - oSignal[n - 1].y()) / g.H * dTrigLvlMax;
    vDrawSignal(poPainter, oSignal);
    const int bm = oBase[m], bn = oBase[n];
    if (dUp >= dTrigLvl0)
        vDrawMark(poPainter, QPoint(g.L + m, bm), "Trig", -5, 20);
    if (dDown <= dTrigLvl1)
        vDrawMark(poPainter, QPoint(g.L + n, bn), "Trig", -5, 20);

    poPainter->setPen(QPen(Qt::red));
    // Draws a level as a line through the base point with that slope, cut off at the top and
    // bottom of the area. k0 is its rise in pixels per column: with H = 140, a level of 250 and a
    // maximum of 1000 it is 35. A level of 0 has no intersection with top or bottom and would
    // divide by zero, so it becomes a horizontal line.
    auto vThreshold = [&](double dLevel, int lIndex, int lBaseY) {
        const double k0 = g.H * (dLevel / dTrigLvlMax);
        if (k0 != 0.0)
            poPainter->drawLine(g.L + lToPixel(lIndex - (g.B - lBaseY) / k0), g.B,
                                g.L + lToPixel((lBaseY - g.T) / k0 + lIndex), g.T);
        else
            poPainter->drawLine(g.L, lBaseY, g.R, lBaseY);
    };
    vThreshold(dTrigLvl0, m, bm);
    vThreshold(dTrigLvl1, n, bn);
}

// ---- gate window modes ----------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawGate(QPainter *poPainter, bool bInner)
{
    const Geometry g = oGetGeometry();
    vFillZone(poPainter, g.L, g.Y0, g.R - 1, g.Y1 - 1, Qt::white, Qt::FDiagPattern);
    const PointList oSignal = oBurstSignal(g.H / 2, 2);
    vDrawSignal(poPainter, oSignal);
    PointList oStarts;
    std::vector<int> oEnds;
    bool bOpen = false;
    if (!oSignal.empty()) {
        const int y0 = oSignal[0].y();
        // The signal may already be in the open region at its first column, where there is no
        // crossing to find, so this case is settled before the loop. A point on level 0 counts as
        // outside and one on level 1 as inside.
        bOpen = bInner ? (g.Y0 < y0 && y0 <= g.Y1) : (y0 <= g.Y0 || y0 > g.Y1);
        if (bOpen)
            oStarts.push_back(oSignal[0]);
    }
    if (g.R - g.L > 1) {
        for (int k = 0; k + 2 < g.W; ++k) {
            const int y = oSignal[k].y(), yn = oSignal[k + 1].y();
            bool bClose, bOpenNow;
            if (bInner) {
                bClose = (y > g.Y0 && g.Y0 >= yn) || (y <= g.Y1 && g.Y1 < yn);
                bOpenNow = (y <= g.Y0 && g.Y0 < yn) || (y > g.Y1 && g.Y1 >= yn);
            } else {
                bClose = (y <= g.Y0 && g.Y0 < yn) || (y > g.Y1 && g.Y1 >= yn);
                bOpenNow = (y <= g.Y0 && yn <= g.Y0) || (y <= g.Y1 && g.Y1 < yn);
            }
            if (bOpen && bClose) {
                oEnds.push_back(oSignal[k].x());
                bOpen = false;
            } else if (!bOpen && bOpenNow) {
                oStarts.push_back(oSignal[k]);
                bOpen = true;
            }
        }
    }
    // A gate still open at the right edge has a start but no end. Without this entry the last zone
    // would be missing, since the loop below stops at the shorter list.
    if (oEnds.size() < oStarts.size())
        oEnds.push_back(g.R - 1);
    for (size_t i = 0; i < oStarts.size() && i < oEnds.size(); ++i)
        vFillZone(poPainter, oStarts[i].x(), g.Y0, oEnds[i] - 1, g.Y1 - 1, Qt::green, Qt::FDiagPattern);
    for (const QPoint &oPoint : oStarts)
        vDrawMark(poPainter, oPoint, "Trig", -5, -10);
    vDrawLevelLines(poPainter, true);
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawWinInner(QPainter *poPainter) { vDrawGate(poPainter, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawWinOuter(QPainter *poPainter) { vDrawGate(poPainter, false); }

// ---- hysteresis modes -----------------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawHysteresis(QPainter *poPainter, unsigned dwMode)
{
    const Geometry g = oGetGeometry();
    const PointList oSignal = oBurstSignal(g.H / 2, 4);
    // Modes that start on the way up draw their zone from the top to level 1, those
    // that start on the way down from level 0 to the bottom.
    const bool bUpward = dwMode == 0x20000001 || dwMode == 0x20000008;
    // The first two modes need a real crossing, the other two only a point beyond the level. This
    // matters at the left edge: with the centre line at 100 and Y0 = 130 the signal starts above
    // level 0, so 0x20000008 opens at the first column while 0x20000001 waits until the signal has
    // been below 130 and comes back.
    auto bStart = [&](int y, int yn) {
        switch (dwMode) {
        case 0x20000001: return y >= g.Y0 && g.Y0 > yn;
        case 0x20000002: return y <= g.Y1 && g.Y1 < yn;
        case 0x20000008: return yn < g.Y0;
        default: return yn > g.Y1;
        }
    };
    auto bEnd = [&](int y, int yn) {
        return bUpward ? (y < g.Y1 && g.Y1 <= yn) : (y > g.Y0 && g.Y0 >= yn);
    };
    PointList oStarts;
    std::vector<int> oEnds;
    bool bOpen = false;
    if (g.R - g.L > 1) {
        for (int k = 0; k + 2 < g.W; ++k) {
            const int y = oSignal[k].y(), yn = oSignal[k + 1].y();
            if (!bOpen && bStart(y, yn)) {
                oStarts.push_back(oSignal[k]);
                bOpen = true;
            }
            if (bOpen && bEnd(y, yn)) {
                oEnds.push_back(oSignal[k].x());
                bOpen = false;
            }
        }
    }
    // Closes a gate that is still open at the right edge. Ends are exclusive, so R + 1 lets the
    // zone include the last column.
    if (bOpen)
        oEnds.push_back(g.R + 1);
    vDrawSignal(poPainter, oSignal);
    for (const QPoint &oPoint : oStarts)
        vDrawMark(poPainter, oPoint, "Trig", -5, bUpward ? -10 : 20);
    vDrawLevelLines(poPainter, true);
    for (size_t i = 0; i < oStarts.size() && i < oEnds.size(); ++i) {
        if (bUpward)
            vFillZone(poPainter, oStarts[i].x(), g.T, oEnds[i] - 1, g.Y1 - 1, Qt::green, Qt::FDiagPattern);
        else
            vFillZone(poPainter, oStarts[i].x(), g.Y0, oEnds[i] - 1, g.B - 1, Qt::green, Qt::FDiagPattern);
    }
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawPosEdgeHyst(QPainter *poPainter) { vDrawHysteresis(poPainter, 0x20000001); }
void QVX_AnalogCompTrigInfoDisplay::vDrawNegEdgeHyst(QPainter *poPainter) { vDrawHysteresis(poPainter, 0x20000002); }
void QVX_AnalogCompTrigInfoDisplay::vDrawHighLevelHyst(QPainter *poPainter) { vDrawHysteresis(poPainter, 0x20000008); }
void QVX_AnalogCompTrigInfoDisplay::vDrawLowLevelHyst(QPainter *poPainter) { vDrawHysteresis(poPainter, 0x20000010); }

// ---- re-arm modes with hysteresis -------------------------------------------------

void QVX_AnalogCompTrigInfoDisplay::vDrawRearmHysteresis(QPainter *poPainter, bool bPositive)
{
    const Geometry g = oGetGeometry();
    const PointList oSignal = oBurstSignal(g.H / 2, 4);
    PointList oTriggers, oArmed;
    std::vector<int> oEnds;
    bool bArmed = false, bGate = false;
    if (g.R - g.L > 1) {
        for (int k = 0; k + 2 < g.W; ++k) {
            const QPoint &oPoint = oSignal[k];
            const int x = oPoint.x(), y = oPoint.y(), yn = oSignal[k + 1].y();
            if (bPositive) {
                if (bArmed && y >= g.Y0 && g.Y0 > yn) {
                    oTriggers.push_back(oPoint);
                    bArmed = false;
                    if (y >= g.Y1 && g.Y1 > yn) {
                        oArmed.push_back(oPoint);
                        bArmed = true;
                        bGate = false;
                    } else {
                        bGate = true;
                        if (y < g.Y1 && g.Y1 <= yn) {
                            oEnds.push_back(x);
                            bGate = false;
                        }
                    }
                } else if (!bArmed && y >= g.Y1 && g.Y1 > yn) {
                    oArmed.push_back(oPoint);
                    bArmed = true;
                    bGate = false;
                } else if (bGate && y < g.Y1 && g.Y1 <= yn) {
                    oEnds.push_back(x);
                    bGate = false;
                    bArmed = false;
                }
            } else {
                // A lambda because two places need it: the normal trigger after an earlier arming
                // and the step below that arms and triggers in the same column.
                auto vTrigger = [&]() {
                    oTriggers.push_back(oPoint);
                    bArmed = false;
                    bGate = true;
                    if (y > g.Y0 && g.Y0 >= yn) {
                        oEnds.push_back(x);
                        bGate = false;
                    }
                };
                if (bArmed && y <= g.Y1 && g.Y1 < yn) {
                    vTrigger();
                } else if (!bArmed) {
                    if (y > g.Y0) {
                        if (bGate && yn <= g.Y0) {
                            oEnds.push_back(x);
                            bGate = false;
                        }
                    } else if (g.Y0 < yn) {
                        oArmed.push_back(oPoint);
                        bArmed = true;
                        bGate = false;
                        // One downward step can cross both levels. Without this test the signal
                        // would stay armed beyond level 1 and the trigger would be missed, as the
                        // next pair no longer crosses that level.
                        if (y <= g.Y1 && g.Y1 < yn)
                            vTrigger();
                    }
                }
            }
        }
    }
    if (bGate)
        oEnds.push_back(g.R + 1);
    vDrawSignal(poPainter, oSignal);
    // Draws the white zones from arming to trigger; the green ones from trigger to gate end
    // follow, so the two kinds adjoin at the trigger's column.
    vDrawRearmMarks(poPainter, oTriggers, oArmed, bPositive);
    for (size_t i = 0; i < oTriggers.size() && i < oEnds.size(); ++i) {
        if (bPositive)
            vFillZone(poPainter, oTriggers[i].x(), g.T, oEnds[i] - 1, g.Y1 - 1, Qt::green, Qt::FDiagPattern);
        else
            vFillZone(poPainter, oTriggers[i].x(), g.Y0, oEnds[i] - 1, g.B - 1, Qt::green, Qt::FDiagPattern);
    }
    vDrawLevelLabels(poPainter, true);
}

void QVX_AnalogCompTrigInfoDisplay::vDrawRearmPosHyst(QPainter *poPainter) { vDrawRearmHysteresis(poPainter, true); }
void QVX_AnalogCompTrigInfoDisplay::vDrawRearmNegHyst(QPainter *poPainter) { vDrawRearmHysteresis(poPainter, false); }
