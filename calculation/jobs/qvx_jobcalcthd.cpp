// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcthd.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes one figure, dTHD in dB, from the work record of the dynamic-parameter base class,
// which gets the run itself; the methods here only supply names, a factory and the output.
QVX_JobCalcTHD::QVX_JobCalcTHD(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcTHD::sGetName() const
{
    return tr("THD");
}

QString QVX_JobCalcTHD::sGetShortName() const
{
    return QStringLiteral("THD");
}

QVX_CalcJob* QVX_JobCalcTHD::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcTHD(sGetJobName(), nullptr, lJobId, 0);
}

// Computes nothing: dTHD must already be in roWork when this is called.
void QVX_JobCalcTHD::vPublish(CalcProcessDataDynParam& roWork)
{
    vAddValue(sGetLoopName(QStringLiteral("THD")) + QStringLiteral(":\t"), &roWork, QStringLiteral("dB"), 1, true,
              2, roWork.dTHD);
}
