// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopbitwiserightshift.h"

void QVX_FuncGenOpBitwiseRightShift::calculate()
{
    const int64_t a =
        llRawOperand1(QT_TRANSLATE_NOOP("QVX_FuncGenOpRawDataBase", "No raw data for bitwise right shift"));
    const int64_t n = llIntegerOperand2(false);
    // Spelled out: a right shift of a negative value is implementation-
    // defined before C++20, and counts outside 0 ... 63 are undefined.
    int64_t llBits;
    if (n < 0 || n > 63)
        llBits = a < 0 ? -1 : 0;
    else
        llBits = a < 0 ? ~(~a >> n) : (a >> n);
    vSetBitResult(llBits);
}
