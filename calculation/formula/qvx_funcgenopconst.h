// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// A constant operand: a number of the formula, or a generator setting
// ("length", "post", "samplerate", "range", "resolution"). It keeps the value
// given at construction on every sample.
class QVX_FuncGenOpConst : public QVX_FuncGenOpBase
{
public:
    explicit QVX_FuncGenOpConst(double dValue) { m_dValue = dValue; }

protected:
    void calculate() override {}
};
