// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsfdrexcl.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes the SFDR (excl) figure in dB from a record that QVX_JobCalcDynamicParameters works
// with; this class only names the job and picks the fields.
QVX_JobCalcSFDRexcl::QVX_JobCalcSFDRexcl(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcSFDRexcl::sGetName() const
{
    return tr("SFDR (excl)");
}

QString QVX_JobCalcSFDRexcl::sGetShortName() const
{
    return QStringLiteral("SFDR (excl)");
}

QVX_CalcJob* QVX_JobCalcSFDRexcl::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSFDRexcl(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobCalcSFDRexcl::vPublish(CalcProcessDataDynParam& roWork)
{
    // The value goes out together with its position, so dSFDRexcl and llSFDRexclPos must belong to
    // the same evaluation.
    vAddValueAtPos(sGetLoopName(QStringLiteral("SFDR excl")) + QStringLiteral(":\t"), &roWork, roWork.llSFDRexclPos,
                   QStringLiteral("dB"), 1, 2, roWork.dSFDRexcl);
}
