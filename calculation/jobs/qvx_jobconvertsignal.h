// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "qvx_jobcalcsignal.h"

// Base of the two conversion jobs (analog to digital and back): their menu
// group, a temporary-name prefix of their own ("qvx_convert_<n>_", n
// numbering every conversion job of the process) and its persistence.
class QVX_JobConvertSignal : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetGroupName() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
    bool bPrepareStart() override;
    // Under the job lock: a new run is asked for.
    virtual void vSourcesChanged();
    // The base keys, then "DestFileName" (the prefix).
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    const QString& sGetPrefix() const { return m_sPrefix; }

protected:
    void vRequestRun();
    // A channel made on the job thread lives with the channel list on the
    // GUI thread.
    static void vMoveToGuiThread(QObject* po);
    // Waits for the source file to be complete; the abort request ends the
    // wait (kCancelledByUser).
    uint32_t dwWaitForSource(QVX_File* poFile);
    bool bAbortRequested() const { return bGetAbortRequest() || bGetStopRequest(); }

private:
    QString m_sPrefix;
    static std::atomic<int32_t> s_lCounter;
};
