// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calcvalueinfo.h"

#include "calcresultset.h"

// Keeps a job's start and end positions and owns one result set: vSetResults takes over the
// pointer, and vDeleteResults, which the destructor also runs, frees it.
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
    // Handing in the set already held must change nothing; without this test it would be deleted
    // and then kept as a dangling pointer.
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
