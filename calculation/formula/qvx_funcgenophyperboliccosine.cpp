// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenophyperboliccosine.h"

#include <cmath>

// The result is even in operand 1 and overflows to infinity for large magnitudes.
void QVX_FuncGenOpHyperbolicCosine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::cosh(a);
}
