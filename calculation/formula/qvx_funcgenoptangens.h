// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "tan": Tangent of op1 (radians).
class QVX_FuncGenOpTangens : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
