// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula token "sign": -1.0 below 0, 0.0 at 0 (either sign), else 1.0 (NaN too).
class QVX_FuncGenOpSignum : public QVX_FuncGenOpBase
{
protected:
    void calculate() override;
};
