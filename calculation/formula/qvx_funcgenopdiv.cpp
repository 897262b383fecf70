// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopdiv.h"

#include <QCoreApplication>

#include "calculation/formula/qvx_funcgenopexceptiondiv.h"

// Throws before m_dValue is written, so the old quotient stays. evaluateSample() divides inline
// and calls this for a zero divisor to raise the exception.
void QVX_FuncGenOpDiv::calculate()
{
    const double b = dValueOf(m_poOperand2);
    const double a = dValueOf(m_poOperand1);
    if (b == 0.0)
        throw QVX_FuncGenOpExceptionDiv(
            QCoreApplication::translate("QVX_FuncGenOpDiv", "Function Generator Exception: Division by zero"));
    m_dValue = a / b;
}
