// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenopconst.h"

// Formula token "e".
class QVX_FuncGenOpConstE : public QVX_FuncGenOpConst
{
public:
    QVX_FuncGenOpConstE() : QVX_FuncGenOpConst(2.718281828459045) {}
};
