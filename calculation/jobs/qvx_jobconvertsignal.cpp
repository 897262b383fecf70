// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobconvertsignal.h"

#include <QCoreApplication>
#include <QThread>

#include <sched.h>

std::atomic<int32_t> QVX_JobConvertSignal::s_lCounter{0};

QVX_JobConvertSignal::QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1),
      m_sPrefix(QStringLiteral("qvx_convert_") + QString::number(s_lCounter.fetch_add(1)) + QLatin1Char('_'))
{
}

QString QVX_JobConvertSignal::sGetGroupName() const
{
    return tr("Signal Conversion");
}

bool QVX_JobConvertSignal::bPrepareStart()
{
    return QVX_JobCalcSignal::bPrepareStart();
}

void QVX_JobConvertSignal::vRequestRun()
{
    vSetDone(false);
    vResetDependentJobsDone();
    vUpdatePreJobs();
    vSetStartRequest(true);
}

void QVX_JobConvertSignal::vSourcesChanged()
{
    GuiJobLocker oLock(this);
    vRequestRun();
}

void QVX_JobConvertSignal::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
    rmapSettings.insert(QStringLiteral("DestFileName"), m_sPrefix);
}

bool QVX_JobConvertSignal::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const QString sKey = QStringLiteral("DestFileName");
    if (rmapSettings.contains(sKey))
    {
        // Only a plain file-name prefix: it becomes part of paths.
        const QString sPrefix = rmapSettings.value(sKey).toString();
        if (!sPrefix.isEmpty() && !sPrefix.contains(QLatin1Char('/')) && !sPrefix.contains(QLatin1String("..")))
            m_sPrefix = sPrefix;
    }
    return QVX_JobCalcSignal::bLoadSettings(rmapSettings);
}

void QVX_JobConvertSignal::vMoveToGuiThread(QObject* po)
{
    if (QCoreApplication* poApp = QCoreApplication::instance())
        if (po->thread() != poApp->thread())
            po->moveToThread(poApp->thread());
}

uint32_t QVX_JobConvertSignal::dwWaitForSource(QVX_File* poFile)
{
    for (;;)
    {
        uint32_t dwStatus = 0;
        if (const uint32_t dwErr = readFileStatus(poFile, &dwStatus, false, false))
            return dwErr;
        if (dwStatus > 99999)
            return 0;
        if (bAbortRequested())
            return kCancelledByUser;
        sched_yield();
    }
}
