// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "sinh": Hyperbolic sine of op1.
class QVX_FuncGenOpHyperbolicSine : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
