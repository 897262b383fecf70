// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopabs.h"

#include <cmath>

// Stores the magnitude of operand 1's value; a NaN stays NaN.
void QVX_FuncGenOpAbs::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::fabs(a);
}
