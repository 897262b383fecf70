// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "+": op1 + op2.
class QVX_FuncGenOpAdd : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpAdd() : QVX_FuncGenOpBase(Kind::kAdd) {}

protected:
    void calculate() override;
};
