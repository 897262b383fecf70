// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenoprawdatabase.h"

// Formula operator "&": the codes of operand 1 (raw data only) and operand 2
// (its code when raw data, else its value) ANDed.
class QVX_FuncGenOpBitwiseAND : public QVX_FuncGenOpRawDataBase
{
protected:
    void calculate() override;
};
