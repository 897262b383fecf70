// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopconst.h"

// Formula token "pi".
class QVX_FuncGenOpConstPI : public QVX_FuncGenOpConst
{
public:
    QVX_FuncGenOpConstPI() : QVX_FuncGenOpConst(3.141592653589793) {}
};
