// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoprectangle.h"

#include <cmath>

// Reduces the phase to its remainder by 2 pi, snaps it near the edges and compares it with the
// high part's width.
void QVX_FuncGenOpRectangle::calculate()
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kTwoPi = 6.283185307179586;
    double dPhase = std::fmod(dValueOf(m_poOperand1), kTwoPi);
    // A remainder just below 2 pi would otherwise read as the period's end.
    if (std::fabs(dPhase - kPi) < 1.0e-10)
        dPhase = kPi;
    else if (std::fabs(dPhase - kTwoPi) < 1.0e-10)
        dPhase = 0.0;
    // A duty of 25 gives pi / 2.
    const double dHigh = dValueOf(m_poOperand2) * kTwoPi / 100.0;
    if (dPhase >= 0.0)
        m_dValue = dPhase < dHigh ? 1.0 : -1.0;
    else
        m_dValue = -dHigh < dPhase ? -1.0 : 1.0;
}
