// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenoprawdatabase.h"

// Formula operator ">>": the code of operand 1 (raw data only) shifted right
// by the value of operand 2, filling with the sign; a count outside 0 ... 63
// gives the sign fill (0 or -1).
class QVX_FuncGenOpBitwiseRightShift : public QVX_FuncGenOpRawDataBase
{
protected:
    void calculate() override;
};
