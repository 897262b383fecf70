// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcaverage.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcAverage::QVX_JobCalcAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcAverage::sGetName() const
{
    return tr("Average");
}

QString QVX_JobCalcAverage::sGetShortName() const
{
    return QStringLiteral("Average");
}

QString QVX_JobCalcAverage::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcAverage::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcAverage(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcAverage::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValue(sName, poRecord, 1, 3, oCombined.dMean);
    vStoreValueInfo(poRecord);
    return 0;
}
