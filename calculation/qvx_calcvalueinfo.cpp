// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calcvalueinfo.h"

QVX_CalcValueInfo::QVX_CalcValueInfo(int32_t lJobId) : m_lJobId(lJobId)
{
}

QVX_CalcValueInfo::~QVX_CalcValueInfo() = default;

void QVX_CalcValueInfo::vSetStartPos(double dValue, const QString& sText)
{
    m_oStartPos.dValue = dValue;
    m_oStartPos.sText = sText;
}

void QVX_CalcValueInfo::vSetEndPos(double dValue, const QString& sText)
{
    m_oEndPos.dValue = dValue;
    m_oEndPos.sText = sText;
}
