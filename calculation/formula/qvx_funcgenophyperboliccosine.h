// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "cosh": Hyperbolic cosine of op1.
class QVX_FuncGenOpHyperbolicCosine : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
