// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/formula/qvx_funcgenoprawdatabase.h"

// Formula operator "&": the codes of operand 1 (raw data only) and operand 2
// (its code when raw data, else its value) ANDed.
class QVX_FuncGenOpBitwiseAND : public QVX_FuncGenOpRawDataBase
{
public:
    // The file channel of operand 1.
    QVX_FileChannel* getFileChannel() const override { return poRequireChannel(); }

protected:
    void calculate() override;

private:
    QVX_FileChannel* poRequireChannel() const;
};
