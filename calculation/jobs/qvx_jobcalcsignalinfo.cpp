// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcsignalinfo.h"

QVX_JobCalcSignalInfo::QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                             int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

QString QVX_JobCalcSignalInfo::sGetName() const
{
    return tr("Signal Info");
}

QString QVX_JobCalcSignalInfo::sGetShortName() const
{
    return QStringLiteral("Signal Info");
}

QString QVX_JobCalcSignalInfo::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QIcon QVX_JobCalcSignalInfo::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcsignalinfo.png"));
}

QVX_CalcJob* QVX_JobCalcSignalInfo::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSignalInfo(sGetJobName(), nullptr, lJobId, 0);
}
