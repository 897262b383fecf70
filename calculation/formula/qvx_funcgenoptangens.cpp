// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoptangens.h"

#include <cmath>

// Stores std::tan of operand 1's value, which grows huge near pi / 2.
void QVX_FuncGenOpTangens::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::tan(a);
}
