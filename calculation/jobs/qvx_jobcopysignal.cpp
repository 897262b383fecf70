// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcopysignal.h"

QVX_JobCopySignal::QVX_JobCopySignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
    vSetNeedsValidData(true);
}

QString QVX_JobCopySignal::sGetName() const
{
    return tr("Copy as Reference");
}

QString QVX_JobCopySignal::sGetShortName() const
{
    return QStringLiteral("Copy as Reference");
}

QString QVX_JobCopySignal::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QVX_CalcJob* QVX_JobCopySignal::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCopySignal(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobCopySignal::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

// The settings dialog of this type is not part of this build: the request
// is answered as cancelled, so no job of the type is made.
bool QVX_JobCopySignal::bExecSettingsDialog(CalcGroupEntry*)
{
    return false;
}

bool QVX_JobCopySignal::bPrepareStart()
{
    return bPrepareStartCommon();
}

void QVX_JobCopySignal::vConnectSource(QVX_Channel*) {}
