// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Base of the two jobs that join several channels end to end into one
// result channel: the channel order written Repetitions times, samples
// copied as stored (no scaling, no change of resolution). One job takes the
// whole selection.
class QVX_JobConcatenateSignals : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    using SettingsDialog = std::function<bool(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobConcatenateSignals(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                              bool bAnalog);

    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    // Under the job lock: a new run is asked for.
    void vSourcesChanged();
    // Deleting the result leaves the job without sources.
    void vRemoveResultChannel(const QString& sChannelName);
    uint32_t dwCalculateSignal() override;
    // "Repetitions", "DestChID", "ChOrder%1", then the base keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // The samples one pass of the order copies, times Repetitions.
    int64_t llGetResultSize() const override;

    bool bIsAnalog() const { return m_bAnalog; }
    uint32_t dwGetRepetitions() const { return m_dwRepetitions; }
    void vSetRepetitions(uint32_t dw) { m_dwRepetitions = dw; }
    uint32_t* pdwRepetitions() { return &m_dwRepetitions; }
    // The sources in the order they are joined.
    std::vector<QVX_Channel*>& rvpoGetChannelOrder() { return m_vpoOrder; }
    QVX_FileChannel* poGetResult() const;
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

protected:
    virtual QVX_FileChannel* poNewResultChannel() const = 0;
    virtual QVX_FileChannel* poSourceFile(QVX_Channel* poSource) const = 0;

private:
    // bAnnounce false: the caller hands the channel to the settings once it
    // has set it up.
    QVX_FileChannel* poCreateResultChannel(QVX_Channel* poFirst, QVX_File* poStorage, bool bAnnounce = true);
    // Entries of the order that are sources stay, in their order; sources
    // missing from it follow in source order.
    void vReconcileOrder();
    int64_t llPassLength(QVX_FileChannel* poFirst) const;

    bool m_bAnalog;
    uint32_t m_dwRepetitions = 1;
    std::vector<QVX_Channel*> m_vpoOrder;
    int32_t m_lResultId = 0;
    static std::atomic<int32_t> s_lCounter;
};
