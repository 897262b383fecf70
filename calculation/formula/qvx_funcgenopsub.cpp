// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopsub.h"

// Takes operand 1's value, then operand 2's, and stores the difference.
void QVX_FuncGenOpSub::calculate()
{
    const double a = dValueOf(m_poOperand1);
    const double b = dValueOf(m_poOperand2);
    m_dValue = a - b;
}
