// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenophyperbolictangens.h"

#include <cmath>

// The result stays within -1 to 1; infinite operands give exactly those ends.
void QVX_FuncGenOpHyperbolicTangens::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::tanh(a);
}
