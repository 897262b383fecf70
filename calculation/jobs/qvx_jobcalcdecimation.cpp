// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcdecimation.h"

QVX_JobCalcDecimation::QVX_JobCalcDecimation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                             int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcDecimation::sGetName() const
{
    return tr("Decimation");
}

QString QVX_JobCalcDecimation::sGetShortName() const
{
    return QStringLiteral("Decimation");
}

QString QVX_JobCalcDecimation::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobCalcDecimation::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcdecimation.png"));
}

QVX_CalcJob* QVX_JobCalcDecimation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDecimation(sGetJobName(), nullptr, lJobId, 0);
}
