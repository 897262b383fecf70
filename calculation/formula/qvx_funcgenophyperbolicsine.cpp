// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenophyperbolicsine.h"

#include <cmath>

// Keeps the sign of operand 1; large magnitudes overflow to infinity of that sign.
void QVX_FuncGenOpHyperbolicSine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::sinh(a);
}
