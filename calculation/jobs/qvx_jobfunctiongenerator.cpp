// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobfunctiongenerator.h"

QVX_JobFunctionGenerator::QVX_JobFunctionGenerator(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
    vSetSourceRequired(false);
}

QString QVX_JobFunctionGenerator::sGetName() const
{
    return tr("Function Generator");
}

QString QVX_JobFunctionGenerator::sGetShortName() const
{
    return QStringLiteral("Function Generator");
}

QString QVX_JobFunctionGenerator::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobFunctionGenerator::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcfuncgen.png"));
}

QVX_CalcJob* QVX_JobFunctionGenerator::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobFunctionGenerator(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobFunctionGenerator::slCursorChanged(int lDisplayId, int lDisplayType)
{
    QVX_JobCalcSignal::slCursorChanged(lDisplayId, lDisplayType);
}

void QVX_JobFunctionGenerator::slCursorUpdated(int lDisplayId, int lDisplayType)
{
    QVX_JobCalcSignal::slCursorUpdated(lDisplayId, lDisplayType);
}
