// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "*": op1 * op2.
class QVX_FuncGenOpMult : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpMult() : QVX_FuncGenOpBase(Kind::kMult) {}

protected:
    void calculate() override;
};
