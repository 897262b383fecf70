// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcsignal.h"

QVX_JobCalcSignal::QVX_JobCalcSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority, int32_t lPasses)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, lPasses)
{
    vSetWholeSignalJob(1);
}

void QVX_JobCalcSignal::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

bool QVX_JobCalcSignal::bExecSettingsDialog(CalcGroupEntry*)
{
    return false;
}

bool QVX_JobCalcSignal::bPrepareStart()
{
    return bPrepareStartCommon();
}

void QVX_JobCalcSignal::vConnectSource(QVX_Channel*) {}
