// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopif.h"

void QVX_FuncGenOpIf::calculate()
{
    const double dV = dValueOf(m_poOperand1);
    const double dLow = dValueOf(m_poOperand2);
    const double dHigh = dValueOf(m_poOperand3);
    // Written as the two exclusions so that a NaN passes.
    m_dValue = (dLow > dV || dHigh < dV) ? 0.0 : 1.0;
}
