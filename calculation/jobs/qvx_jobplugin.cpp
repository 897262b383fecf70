// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobplugin.h"

QVX_JobPlugIn::QVX_JobPlugIn(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                             int32_t lPasses)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, lPasses)
{
    vSetMultiSource(true);
    vSetInMenu(false);
}

// The plug-in job keeps its name in every language.
QString QVX_JobPlugIn::sGetName() const
{
    return QStringLiteral("PlugIn");
}

QString QVX_JobPlugIn::sGetShortName() const
{
    return QStringLiteral("PlugIn");
}

QString QVX_JobPlugIn::sGetGroupName() const
{
    return tr("PlugIn");
}

QVX_CalcJob* QVX_JobPlugIn::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobPlugIn(sGetJobName(), nullptr, lJobId, 0);
}
