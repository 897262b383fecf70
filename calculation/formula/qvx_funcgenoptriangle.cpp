// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoptriangle.h"

#include <cmath>

void QVX_FuncGenOpTriangle::calculate()
{
    constexpr double kTwoPi = 6.283185307179586;
    double dPhase = std::fmod(dValueOf(m_poOperand1), kTwoPi);
    // The remainder keeps the sign of the phase; a negative one would leave
    // the wave's range (tri(-pi, 50) = -3). Taken in [0, 2 pi) the wave is
    // periodic for every phase.
    if (dPhase < 0.0)
        dPhase += kTwoPi;
    const double dRise = dValueOf(m_poOperand2) * kTwoPi / 100.0;
    if (dPhase <= dRise)
        m_dValue = (dPhase / dRise) * 2.0 - 1.0;
    else
        m_dValue = 2.0 * (kTwoPi - dPhase) / (kTwoPi - dRise) - 1.0;
}
