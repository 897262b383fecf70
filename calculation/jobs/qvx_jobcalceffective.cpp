// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalceffective.h"

#include <cmath>

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcEffective::QVX_JobCalcEffective(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcEffective::sGetName() const
{
    return tr("Effective");
}

QString QVX_JobCalcEffective::sGetShortName() const
{
    return QStringLiteral("Effective");
}

QString QVX_JobCalcEffective::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcEffective::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcEffective(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcEffective::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValue(sName, poRecord, 1, 3, dEffectiveMilliVolts(oCombined));
    vStoreValueInfo(poRecord);
    return 0;
}
