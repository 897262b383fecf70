// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcenobsnr.h"

QVX_JobCalcENOBsnr::QVX_JobCalcENOBsnr(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcENOBsnr::sGetName() const
{
    return tr("ENOB (SNR)");
}

QString QVX_JobCalcENOBsnr::sGetShortName() const
{
    return QStringLiteral("ENOB (SNR)");
}

QString QVX_JobCalcENOBsnr::sGetGroupName() const
{
    return tr("Dynamic parameters");
}

QVX_CalcJob* QVX_JobCalcENOBsnr::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcENOBsnr(sGetJobName(), nullptr, lJobId, 0);
}
