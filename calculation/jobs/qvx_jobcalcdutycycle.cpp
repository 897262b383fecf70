// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcdutycycle.h"

// Plugs the duty cycle into the shared cycle analysis: poCreateProcessData asks the base class for
// a record with just that statistic, and dwCalcResult later names the same key to publish it in
// percent.
QVX_JobCalcDutyCycle::QVX_JobCalcDutyCycle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, false, true, 468)
{
}

QString QVX_JobCalcDutyCycle::sGetName() const
{
    return tr("Duty Cycle");
}

QString QVX_JobCalcDutyCycle::sGetShortName() const
{
    return QStringLiteral("Duty Cycle");
}

QVX_CalcJob* QVX_JobCalcDutyCycle::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDutyCycle(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcDutyCycle::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kDutyCycle});
}

uint32_t QVX_JobCalcDutyCycle::dwCalcResult(CalcProcessData* poData)
{
    // Has to name the key requested in poCreateProcessData, since the record was created for that
    // statistic alone.
    return dwLeafResult(poData, QStringLiteral("Duty Cycle: "), QStringLiteral("Duty Cycle"), LeafForm::kTime,
                        CalcProcessCycled::kDutyCycle, QStringLiteral("%"), false);
}
