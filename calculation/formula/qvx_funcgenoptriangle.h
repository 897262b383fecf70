// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula function "tri(phase, duty)": a triangle wave of period 2 pi in the
// phase (radians), rising from -1 to +1 over the first duty percent of the
// period and falling back over the rest.
class QVX_FuncGenOpTriangle : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
