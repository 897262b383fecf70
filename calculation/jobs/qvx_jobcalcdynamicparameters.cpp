// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcdynamicparameters.h"

QVX_JobCalcDynamicParameters::QVX_JobCalcDynamicParameters(const QString& sName, QVX_CalculationData* poCalcData,
                                                           int32_t lJobId, int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

QString QVX_JobCalcDynamicParameters::sGetName() const
{
    return tr("All Dynamic parameters");
}

QString QVX_JobCalcDynamicParameters::sGetShortName() const
{
    return QStringLiteral("All Dynamic parameters");
}

QString QVX_JobCalcDynamicParameters::sGetGroupName() const
{
    return tr("Dynamic parameters");
}

QIcon QVX_JobCalcDynamicParameters::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcdynparam.png"));
}

QVX_CalcJob* QVX_JobCalcDynamicParameters::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDynamicParameters(sGetJobName(), nullptr, lJobId, 0);
}
