// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula function "if(v, low, high)": 1.0 when low <= v <= high, else 0.0.
// A NaN in a comparison gives 1.0.
class QVX_FuncGenOpIf : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
