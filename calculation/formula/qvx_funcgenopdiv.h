// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "/": op1 / op2; a divisor of 0.0 (either sign) throws QVX_FuncGenOpExceptionDiv.
class QVX_FuncGenOpDiv : public QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpDiv() : QVX_FuncGenOpBase(Kind::kDiv) {}

protected:
    void calculate() override;
};
