// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopcosine.h"

#include <cmath>

// evaluateSample() repeats this expression inline; keep the two alike.
void QVX_FuncGenOpCosine::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::cos(a);
}
