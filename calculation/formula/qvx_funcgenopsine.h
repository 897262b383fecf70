// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "sin": Sine of op1 (radians).
class QVX_FuncGenOpSine : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpSine() : QVX_FuncGenOpBase(Kind::kSine) {}

protected:
    void calculate() override;
};
