// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoprawdatabase.h"

#include <QCoreApplication>

#include "settings/qvx_filechannel.h"
#include "calculation/formula/qvx_funcgenopexception.h"

// Gives the bitwise operators their integer operands and stores their result both as a code and as
// a scaled value. The channel for the scaling is asked of operand 1, so in nested bitwise
// operators the request passes down the left operands.
QVX_FileChannel* QVX_FuncGenOpRawDataBase::getFileChannel() const
{
    if (!m_poOperand1)
        throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpBase", "No file channel"));
    return m_poOperand1->getFileChannel();
}

int64_t QVX_FuncGenOpRawDataBase::llRawOperand1(const char* pszNoRawData)
{
    // poRequire() evaluates an operand that is not valid, so the raw result read below is current.
    QVX_FuncGenOpBase* poOperand = poRequire(m_poOperand1);
    if (!poOperand->isRawData())
        throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpRawDataBase", pszNoRawData));
    return llTruncToInt64(poOperand->getRawResult());
}

int64_t QVX_FuncGenOpRawDataBase::llIntegerOperand2(bool bRawWhenRawData)
{
    QVX_FuncGenOpBase* poOperand = poRequire(m_poOperand2);
    // Shifts pass false and use the value as their count, so 3.9 shifts by 3.
    if (bRawWhenRawData && poOperand->isRawData())
        return llTruncToInt64(poOperand->getRawResult());
    return llTruncToInt64(poOperand->dGetValue());
}

void QVX_FuncGenOpRawDataBase::vSetBitResult(int64_t llBits)
{
    m_dRawValue = double(llBits);
    const QVX_FileChannel* poChannel = getFileChannel();
    // Converts the code to channel units: code 64 with full scale factor 10 and maximum 128 gives
    // 5.
    m_dValue = m_dRawValue * poChannel->dGetFullScaleFactor() / double(poChannel->dwGetMaxRawValue(true));
}
