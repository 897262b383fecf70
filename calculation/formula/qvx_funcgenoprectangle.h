// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula function "rect(phase, duty)": +1 over the first duty percent of
// each period of 2 pi, -1 over the rest; negative phases give the mirror
// image of the positive ones. A phase within 1e-10 of pi counts as pi and
// within 1e-10 of 2 pi as 0, so that phases computed as k * pi land on the
// edge they mean.
class QVX_FuncGenOpRectangle : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
