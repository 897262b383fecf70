// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "acos": Arc cosine of op1 (NaN outside -1 ... 1).
class QVX_FuncGenOpArcCosine : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
