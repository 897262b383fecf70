// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcsinglevalue.h"

QVX_JobCalcSingleValue::QVX_JobCalcSingleValue(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                               int32_t lPriority, int32_t lPasses)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

void QVX_JobCalcSingleValue::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

QString QVX_JobCalcSingleValue::sGetName() const
{
    return tr("Deep Thought algorithm");
}

QString QVX_JobCalcSingleValue::sGetShortName() const
{
    return QStringLiteral("Deep Thought algorithm");
}

QString QVX_JobCalcSingleValue::sGetResultPrefix() const
{
    QString sPrefix = sGetShortName();
    sPrefix.replace(QLatin1Char(' '), QLatin1Char('_'));
    sPrefix.replace(QLatin1Char('-'), QLatin1Char('_'));
    return sPrefix;
}

QString QVX_JobCalcSingleValue::sGetGroupName() const
{
    return tr("MyGroup");
}

bool QVX_JobCalcSingleValue::bExecSettingsDialog(CalcGroupEntry*)
{
    return false;
}

QVX_CalcJob* QVX_JobCalcSingleValue::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSingleValue(sGetJobName(), nullptr, lJobId, 0, lGetPasses());
}

bool QVX_JobCalcSingleValue::bPrepareStart()
{
    return bPrepareStartCommon();
}

void QVX_JobCalcSingleValue::vConnectSource(QVX_Channel*) {}
