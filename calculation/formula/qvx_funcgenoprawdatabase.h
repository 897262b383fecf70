// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "calculation/formula/qvx_funcgenopbase.h"

// A node that also holds a raw value: an integer sample code of a source
// channel or the result of a bitwise operator on such codes.
class QVX_FuncGenOpRawDataBase : public QVX_FuncGenOpBase
{
public:
    bool isRawData() const override { return true; }
    double getRawResult() const override { return m_dRawValue; }
    // A bitwise operator's file channel: operand 1's (the exception without
    // operand 1).
    QVX_FileChannel* getFileChannel() const override;

protected:
    // The bitwise operators' common steps. Operand 1 evaluated and checked
    // to be raw data (else the exception with sNoRawData), its raw value
    // truncated to an integer.
    int64_t llRawOperand1(const char* pszNoRawData);
    // Operand 2 as an integer: its raw value when it is raw data, else its
    // value.
    int64_t llIntegerOperand2(bool bRawWhenRawData);
    // Stores the bit pattern as raw value and its scaled value (full-scale
    // factor over maximum raw value of the file channel, no offset).
    void vSetBitResult(int64_t llBits);

    double m_dRawValue = 0.0;
};
