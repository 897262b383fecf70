// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "%": Remainder of op1 by op2 with truncated quotient (sign of
// op1); op2 = 0 gives NaN.
class QVX_FuncGenOpModulo : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
