// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "atan": Arc tangent of op1.
class QVX_FuncGenOpArcTangens : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
