// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoparcsine.h"

#include <cmath>

// Passes operand 1's value to asin, which answers in radians, -pi/2 to pi/2.
void QVX_FuncGenOpArcSine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::asin(a);
}
