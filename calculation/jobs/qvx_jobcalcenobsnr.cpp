// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcenobsnr.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Reuses the two passes of QVX_JobCalcDynamicParameters and shows just one of their results. The
// names, the factory and the published line are what it changes.
QVX_JobCalcENOBsnr::QVX_JobCalcENOBsnr(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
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

QVX_CalcJob* QVX_JobCalcENOBsnr::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcENOBsnr(sGetJobName(), nullptr, lJobId, 0);
}

// Overrides the base's publishing, so one line appears here, with dENOBsnr read ready-made from
// the working record.
void QVX_JobCalcENOBsnr::vPublish(CalcProcessDataDynParam& roWork)
{
    vAddValue(sGetLoopName(QStringLiteral("ENOB (SNR)")) + QStringLiteral(":\t"), &roWork, QStringLiteral("bit"), 1,
              false, 2, roWork.dENOBsnr);
}
