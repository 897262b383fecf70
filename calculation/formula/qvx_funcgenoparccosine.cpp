// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoparccosine.h"

#include <cmath>

// Passes operand 1's value to acos, which answers in radians, 0 to pi.
void QVX_FuncGenOpArcCosine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::acos(a);
}
