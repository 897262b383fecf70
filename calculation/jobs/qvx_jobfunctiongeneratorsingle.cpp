// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobfunctiongeneratorsingle.h"

QVX_JobFunctionGeneratorSingle::QVX_JobFunctionGeneratorSingle(const QString& sName, QVX_CalculationData* poCalcData,
                                                               int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
    vSetSourceRequired(false);
}

QString QVX_JobFunctionGeneratorSingle::sGetName() const
{
    return tr("Formula");
}

QString QVX_JobFunctionGeneratorSingle::sGetShortName() const
{
    return QStringLiteral("Formula");
}

QString QVX_JobFunctionGeneratorSingle::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobFunctionGeneratorSingle::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobFunctionGeneratorSingle(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobFunctionGeneratorSingle::slCursorChanged(int lDisplayId, int lDisplayType)
{
    QVX_JobCalcSingleValue::slCursorChanged(lDisplayId, lDisplayType);
}

void QVX_JobFunctionGeneratorSingle::slCursorUpdated(int lDisplayId, int lDisplayType)
{
    QVX_JobCalcSingleValue::slCursorUpdated(lDisplayId, lDisplayType);
}
