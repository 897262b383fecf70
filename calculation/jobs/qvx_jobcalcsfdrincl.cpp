// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsfdrincl.h"

#include "calculation/jobs/calcprocessdatadynparam.h"

// Publishes the SFDR (incl) figure in dB from a record that QVX_JobCalcDynamicParameters works
// with; this class only names the job and picks the fields.
QVX_JobCalcSFDRincl::QVX_JobCalcSFDRincl(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcDynamicParameters(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcSFDRincl::sGetName() const
{
    return tr("SFDR (incl)");
}

QString QVX_JobCalcSFDRincl::sGetShortName() const
{
    return QStringLiteral("SFDR (incl)");
}

QVX_CalcJob* QVX_JobCalcSFDRincl::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSFDRincl(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobCalcSFDRincl::vPublish(CalcProcessDataDynParam& roWork)
{
    // The value goes out together with its position, so dSFDRincl and llSFDRinclPos must belong to
    // the same evaluation.
    vAddValueAtPos(sGetLoopName(QStringLiteral("SFDR incl")) + QStringLiteral(":\t"), &roWork, roWork.llSFDRinclPos,
                   QStringLiteral("dB"), 1, 2, roWork.dSFDRincl);
}
