// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopsignum.h"

// Tests for below zero, then for zero; NaN fails both tests.
void QVX_FuncGenOpSignum::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = a < 0.0 ? -1.0 : (a == 0.0 ? 0.0 : 1.0);
}
