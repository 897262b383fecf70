// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcenobsinad.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Narrows the dynamic parameter calculation to a single figure. QVX_JobCalcDynamicParameters does
// the two passes over the spectrum; this class supplies the names, the factory and the line to
// publish.
QVX_JobCalcENOBsinad::QVX_JobCalcENOBsinad(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcENOBsinad::sGetName() const
{
    return tr("ENOB (SINAD)");
}

QString QVX_JobCalcENOBsinad::sGetShortName() const
{
    return QStringLiteral("ENOB (SINAD)");
}

QVX_CalcJob* QVX_JobCalcENOBsinad::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcENOBsinad(sGetJobName(), nullptr, lJobId, 0);
}

// Takes dENOBsinad from the working record as it stands and adds it as one line.
void QVX_JobCalcENOBsinad::vPublish(CalcProcessDataDynParam& roWork)
{
    vAddValue(sGetLoopName(QStringLiteral("ENOB (SINAD)")) + QStringLiteral(":\t"), &roWork, QStringLiteral("bit"), 1,
              false, 2, roWork.dENOBsinad);
}
