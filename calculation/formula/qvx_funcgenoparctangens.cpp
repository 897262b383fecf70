// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoparctangens.h"

#include <cmath>

// Stores the angle in radians; an infinite operand gives plus or minus pi/2.
void QVX_FuncGenOpArcTangens::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::atan(a);
}
