// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "ln": Natural logarithm of op1 (0 gives -infinity, a negative value NaN).
class QVX_FuncGenOpLn : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
