// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "asin": Arc sine of op1 (NaN outside -1 ... 1).
class QVX_FuncGenOpArcSine : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
