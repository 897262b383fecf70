// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "-": op1 - op2.
class QVX_FuncGenOpSub : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpSub() : QVX_FuncGenOpBase(Kind::kSub) {}

protected:
    void calculate() override;
};
