// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopln.h"

#include <cmath>

// Stores -infinity or NaN for arguments outside the domain instead of throwing.
void QVX_FuncGenOpLn::calculate()
{
    const double a = dValueOf(m_poOperand1);
    m_dValue = std::log(a);
}
