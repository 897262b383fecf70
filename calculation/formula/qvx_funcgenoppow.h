// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "^": op1 raised to the power op2, as the math library computes it.
class QVX_FuncGenOpPow : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
