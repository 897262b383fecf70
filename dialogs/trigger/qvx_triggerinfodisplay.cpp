// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_triggerinfodisplay.h"

#include <cmath>

namespace {
// Values far outside the range map far outside the area; beyond this they would
// only risk overflow in the routines' pixel arithmetic.
constexpr double kPixelLimit = 1.0e6;
}

// The starting rows 50 and 120 are not derived from the zero levels; they hold until the level
// slots first run.
QVX_TriggerInfoDisplay::QVX_TriggerInfoDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_InfoDisplay(poParent, oFlags),
      dTrigLvlMin(-511.0),
      dTrigLvlMax(511.0),
      dPulsewidthMin(2.0),
      dPulsewidthMax(65535.0),
      lTriggerMode(0),
      lPulsewidthPx(0),
      dTrigLvl0(0.0),
      dTrigLvl1(0.0),
      dPulsewidth(0.0),
      lTrigLvl0Y(50),
      lTrigLvl1Y(120)
{
}

int QVX_TriggerInfoDisplay::lToPixel(double dValue)
{
    // Must come first: NaN compares false with both limits and would reach the integer cast, where
    // its result is undefined.
    if (std::isnan(dValue))
        return 0;
    // Clamping keeps the side on which the value lies, so a point far outside the area stays
    // outside it in the same direction.
    if (dValue > kPixelLimit)
        return static_cast<int>(kPixelLimit);
    if (dValue < -kPixelLimit)
        return static_cast<int>(-kPixelLimit);
    return static_cast<int>(dValue);
}

// The span is taken as minimum minus maximum and so is normally negative, which turns higher
// levels into smaller rows. With rows 15 to 115 and a range of -500 to 500, level 250 gives 15 +
// 50 - 25 = 40, level 0 the centre 65 and level 500 the top row 15.
int QVX_TriggerInfoDisplay::lLevelToY(double dLevel) const
{
    const int T = oDrawArea.top();
    const int B = oDrawArea.bottom();
    const double dSpan = dTrigLvlMin - dTrigLvlMax;
    // Equal limits would otherwise divide by zero.
    if (dSpan == 0.0)
        return T + oDrawArea.height() / 2;
    return lToPixel(T + 0.5 * (B - T) + dLevel * (B - T) / dSpan);
}

void QVX_TriggerInfoDisplay::slSetTriggerMode(int lMode)
{
    lTriggerMode = lMode;
    update();
}

// Keeps the width in samples beside its pixel value, so that it can be converted again when the
// area changes. With 100 pixels from the centre to the right edge and a range of 2 to 1002, a
// width of 250 gives 100 / 1000 * 250 = 25 pixels. The width itself is scaled, not its distance
// from the minimum.
void QVX_TriggerInfoDisplay::slSetPulsewidth(int lPulsewidth)
{
    dPulsewidth = lPulsewidth;
    const int R = oDrawArea.right();
    const int cx = oDrawArea.left() + oDrawArea.width() / 2;
    const double dSpan = dPulsewidthMax - dPulsewidthMin;
    lPulsewidthPx = dSpan == 0.0 ? 0 : lToPixel(static_cast<double>(R - cx) / dSpan * lPulsewidth);
    update();
}

// The level is stored along with its row because the row is valid just for the range and area at
// the time of the call; after either changes, the slot has to run again with the stored level.
void QVX_TriggerInfoDisplay::slSetTrigLvl0(double dLevel)
{
    dTrigLvl0 = dLevel;
    lTrigLvl0Y = lLevelToY(dLevel);
    update();
}

void QVX_TriggerInfoDisplay::slSetTrigLvl1(double dLevel)
{
    dTrigLvl1 = dLevel;
    lTrigLvl1Y = lLevelToY(dLevel);
    update();
}

// Runs after the grid with the same painter, whose pen may still have the grid colour, so a
// drawing routine must set its own pen.
void QVX_TriggerInfoDisplay::vDrawContent(QPainter *poPainter)
{
    // Codes are compared as a whole, not bit by bit: 0x3 runs neither the routine for 0x1 nor the
    // one for 0x2. A combination that is not listed falls to the default and draws nothing. A new
    // mode needs both a case here and a virtual routine.
    switch (static_cast<unsigned>(lTriggerMode)) {
    case 0x1: vDrawPosEdge(poPainter); break;
    case 0x2: vDrawNegEdge(poPainter); break;
    case 0x4: vDrawBothEdges(poPainter); break;
    case 0x8: vDrawHighLevel(poPainter); break;
    case 0x10: vDrawLowLevel(poPainter); break;
    case 0x20: vDrawWinEnter(poPainter); break;
    case 0x40: vDrawWinLeave(poPainter); break;
    case 0x1000001: vDrawRearmPos(poPainter); break;
    case 0x1000002: vDrawRearmNeg(poPainter); break;
    case 0x4000001: vDrawLongPosPulse(poPainter); break;
    case 0x4000002: vDrawLongNegPulse(poPainter); break;
    case 0x2000001: vDrawShortPosPulse(poPainter); break;
    case 0x2000002: vDrawShortNegPulse(poPainter); break;
    case 0x2000800: vDrawSteepPos(poPainter); break;
    case 0x2001000: vDrawSteepNeg(poPainter); break;
    case 0x4000800: vDrawFlatPos(poPainter); break;
    case 0x4001000: vDrawFlatNeg(poPainter); break;
    case 0x4000020: vDrawWinInsideLong(poPainter); break;
    case 0x4000040: vDrawWinOutsideLong(poPainter); break;
    case 0x2000020: vDrawWinInsideShort(poPainter); break;
    case 0x2000040: vDrawWinOutsideShort(poPainter); break;
    case 0x200: vDrawSpike(poPainter); break;
    case 0x80: vDrawWinInner(poPainter); break;
    case 0x100: vDrawWinOuter(poPainter); break;
    case 0x20000001: vDrawPosEdgeHyst(poPainter); break;
    case 0x20000002: vDrawNegEdgeHyst(poPainter); break;
    case 0x21000001: vDrawRearmPosHyst(poPainter); break;
    case 0x21000002: vDrawRearmNegHyst(poPainter); break;
    case 0x20000008: vDrawHighLevelHyst(poPainter); break;
    case 0x20000010: vDrawLowLevelHyst(poPainter); break;
    default: break;
    }
}

// The routines have empty bodies instead of being pure virtual, so this class can be instantiated
// and a subclass overrides just the modes it has a picture for; a mode left alone shows the bare
// grid.
void QVX_TriggerInfoDisplay::vDrawPosEdge(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawNegEdge(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawBothEdges(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawHighLevel(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawLowLevel(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinEnter(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinLeave(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawRearmPos(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawRearmNeg(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawLongPosPulse(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawLongNegPulse(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawShortPosPulse(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawShortNegPulse(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawSteepPos(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawSteepNeg(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawFlatPos(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawFlatNeg(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinInsideLong(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinOutsideLong(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinInsideShort(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinOutsideShort(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawSpike(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinInner(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawWinOuter(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawPosEdgeHyst(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawNegEdgeHyst(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawRearmPosHyst(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawRearmNegHyst(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawHighLevelHyst(QPainter *) {}
void QVX_TriggerInfoDisplay::vDrawLowLevelHyst(QPainter *) {}
