// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "atan2": Two-argument arc tangent, y = op1, x = op2.
class QVX_FuncGenOpArcTangensTwo : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
