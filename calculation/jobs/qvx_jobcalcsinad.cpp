// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsinad.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes the SINAD figure of the dynamic parameter calculation it inherits: vPublish takes
// dSINAD from the work record it is handed and computes nothing itself.
QVX_JobCalcSINAD::QVX_JobCalcSINAD(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcSINAD::sGetName() const
{
    return tr("SINAD");
}

QString QVX_JobCalcSINAD::sGetShortName() const
{
    return QStringLiteral("SINAD");
}

QVX_CalcJob* QVX_JobCalcSINAD::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSINAD(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobCalcSINAD::vPublish(CalcProcessDataDynParam& roWork)
{
    // Flag 1 writes to the top result set, so no heading has to exist. While averaging, the loop
    // count stands between name and colon.
    vAddValue(sGetLoopName(QStringLiteral("SINAD")) + QStringLiteral(":\t"), &roWork, QStringLiteral("dB"), 1, true,
              2, roWork.dSINAD);
}
