// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopbitwiseor.h"

// Operand 1 must be raw data or llRawOperand1() throws; codes 12 and 10 give 14.
void QVX_FuncGenOpBitwiseOR::calculate()
{
    const int64_t a = llRawOperand1(QT_TRANSLATE_NOOP("QVX_FuncGenOpRawDataBase", "No raw data for bitwise OR"));
    const int64_t b = llIntegerOperand2(true);
    vSetBitResult(a | b);
}
