// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcfrequency.h"

// Supplies the frequency leaf of the cycled measurements: it names the job, asks for a record that
// holds only the frequency quantity, and hands that record to the base for formatting in Hz.
// Signal evaluation is left to the base class.
QVX_JobCalcFrequency::QVX_JobCalcFrequency(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, true, true, 468)
{
}

QString QVX_JobCalcFrequency::sGetName() const
{
    return tr("Frequency");
}

QString QVX_JobCalcFrequency::sGetShortName() const
{
    return QStringLiteral("Frequency");
}

QVX_CalcJob* QVX_JobCalcFrequency::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcFrequency(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcFrequency::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // The quantity requested here has to be the one dwCalcResult reads back, otherwise the result
    // would look for a value the record was not created for.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kFrequency});
}

uint32_t QVX_JobCalcFrequency::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Frequency: "), QStringLiteral("Frequency"), LeafForm::kTime,
                        CalcProcessCycled::kFrequency, QStringLiteral("Hz"), true);
}
