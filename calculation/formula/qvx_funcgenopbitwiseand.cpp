// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopbitwiseand.h"

#include <QCoreApplication>

#include "calculation/formula/qvx_funcgenopexception.h"

QVX_FileChannel* QVX_FuncGenOpBitwiseAND::poRequireChannel() const
{
    if (!m_poOperand1)
        throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpBase", "No file channel"));
    return m_poOperand1->getFileChannel();
}

void QVX_FuncGenOpBitwiseAND::calculate()
{
    const int64_t a = llRawOperand1(QT_TRANSLATE_NOOP("QVX_FuncGenOpRawDataBase", "No raw data for bitwise AND"));
    const int64_t b = llIntegerOperand2(true);
    vSetBitResult(a & b);
}
