// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopsine.h"

#include <cmath>

// Passes operand 1's value to std::sin and stores the result.
void QVX_FuncGenOpSine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::sin(a);
}
