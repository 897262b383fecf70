// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "tanh": Hyperbolic tangent of op1.
class QVX_FuncGenOpHyperbolicTangens : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
