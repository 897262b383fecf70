// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "cos": Cosine of op1 (radians).
class QVX_FuncGenOpCosine : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpCosine() : QVX_FuncGenOpBase(Kind::kCosine) {}

protected:
    void calculate() override;
};
