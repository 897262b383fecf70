// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsnr.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes one figure, dSNR in dB, from the work record of the dynamic-parameter base class,
// which gets the run itself; the methods here only supply names, a factory and the output.
QVX_JobCalcSNR::QVX_JobCalcSNR(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcSNR::sGetName() const
{
    return tr("SNR");
}

QString QVX_JobCalcSNR::sGetShortName() const
{
    return QStringLiteral("SNR");
}

QVX_CalcJob* QVX_JobCalcSNR::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSNR(sGetJobName(), nullptr, lJobId, 0);
}

// Computes nothing: dSNR must already be in roWork when this is called.
void QVX_JobCalcSNR::vPublish(CalcProcessDataDynParam& roWork)
{
    vAddValue(sGetLoopName(QStringLiteral("SNR")) + QStringLiteral(":\t"), &roWork, QStringLiteral("dB"), 1, true,
              2, roWork.dSNR);
}
