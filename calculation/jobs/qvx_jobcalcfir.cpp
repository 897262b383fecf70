// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcfir.h"

QVX_JobCalcFIR::QVX_JobCalcFIR(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcFIR::sGetName() const
{
    return tr("FIR Filter");
}

QString QVX_JobCalcFIR::sGetShortName() const
{
    return QStringLiteral("FIR Filter");
}

QString QVX_JobCalcFIR::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobCalcFIR::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcfir.png"));
}

QVX_CalcJob* QVX_JobCalcFIR::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcFIR(sGetJobName(), nullptr, lJobId, 0);
}
