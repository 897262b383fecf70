// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_calcvalueinfo.h"

#include "settings/calcresultset.h"

QVX_CalcValueInfo::QVX_CalcValueInfo(int32_t lJobId) : m_lJobId(lJobId) {}

QVX_CalcValueInfo::~QVX_CalcValueInfo()
{
    // The results go first, then the rest.
    vDeleteResults();
}

void QVX_CalcValueInfo::vSetStartPos(uint32_t dwUnitId, double dValue)
{
    m_oStartPos.vSetValue(dwUnitId, dValue);
}

void QVX_CalcValueInfo::vSetStartPos(const QString& sUnitText, double dValue)
{
    m_oStartPos.vSetCustomValue(sUnitText, dValue);
}

void QVX_CalcValueInfo::vSetEndPos(uint32_t dwUnitId, double dValue)
{
    m_oEndPos.vSetValue(dwUnitId, dValue);
}

void QVX_CalcValueInfo::vSetEndPos(const QString& sUnitText, double dValue)
{
    m_oEndPos.vSetCustomValue(sUnitText, dValue);
}

void QVX_CalcValueInfo::vSetResults(CalcResultSet* poResults)
{
    if (poResults == m_poResults)
        return;
    delete m_poResults;
    m_poResults = poResults;
}

void QVX_CalcValueInfo::vDeleteResults()
{
    delete m_poResults;
    m_poResults = nullptr;
}

QVX_CalcValueInfo* QVX_CalcValueInfo::poClone() const
{
    auto* poCopy = new QVX_CalcValueInfo(m_lJobId);
    poCopy->vAssign(*this, false);
    return poCopy;
}

void QVX_CalcValueInfo::vAssign(const QVX_CalcValueInfo& ro, bool bKeepViewFlags)
{
    if (&ro == this)
        return;
    m_byPlaceholder = ro.m_byPlaceholder;
    m_dwCalcArea = ro.m_dwCalcArea;
    m_sJobName = ro.m_sJobName;
    m_oStartPos = ro.m_oStartPos;
    m_oEndPos = ro.m_oEndPos;
    CalcResultSet* poResults = ro.m_poResults ? ro.m_poResults->poClone() : nullptr;
    if (poResults && bKeepViewFlags && m_poResults)
        poResults->vTakeViewFlags(*m_poResults);
    delete m_poResults;
    m_poResults = poResults;
}
