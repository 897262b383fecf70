// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcharmonics.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes the harmonics view of a dynamic-parameters calculation that the base class carries
// out. The only step of its own is vPublish, which passes this job's line map, so its count of
// published lines stays separate from the base's.
QVX_JobCalcHarmonics::QVX_JobCalcHarmonics(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcHarmonics::sGetName() const
{
    return tr("Harmonics");
}

QString QVX_JobCalcHarmonics::sGetShortName() const
{
    return QStringLiteral("Harmonics");
}

QVX_CalcJob* QVX_JobCalcHarmonics::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcHarmonics(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobCalcHarmonics::vPublish(CalcProcessDataDynParam& roWork)
{
    vPublishHarmonics(QStringLiteral("Harmonics"), roWork, m_mapOwnLines);
}
