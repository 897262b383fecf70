// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenoprawdatabase.h"

// Formula operator "<<": the code of operand 1 (raw data only) shifted left by
// operand 2's value as a 64-bit pattern; a count outside 0 ... 63 gives 0.
class QVX_FuncGenOpBitwiseLeftShift : public QVX_FuncGenOpRawDataBase
{
protected:
    void calculate() override;
};
