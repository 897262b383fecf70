// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopbitwiseleftshift.h"

void QVX_FuncGenOpBitwiseLeftShift::calculate()
{
    const int64_t a =
        llRawOperand1(QT_TRANSLATE_NOOP("QVX_FuncGenOpRawDataBase", "No raw data for bitwise left shift"));
    const int64_t n = llIntegerOperand2(false);
    // Shifting by 64 or more (or a negative count) is undefined in C++.
    const uint64_t qwBits = (n < 0 || n > 63) ? 0u : (uint64_t(a) << n);
    vSetBitResult(int64_t(qwBits));
}
