// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 37, "Average Multi": adds up groups of N consecutive segments of
// a segmented recording sample by sample; each group's sum (or mean) is one
// segment of the result channel.
class QVX_JobAverageMulti : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // The settings dialog, registered at start-up (GUI thread); without
    // one the request is answered as cancelled.
    using SettingsDialog = std::function<bool(QVX_JobAverageMulti* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    static constexpr uint32_t kMinSegments = 1;
    static constexpr uint32_t kMaxSegments = 100;

    QVX_JobAverageMulti(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 68; }
    // Segmented recordings only (modes 1 and 32; 64 and 128 unless slow
    // ABA data); channels without file data are offered.
    bool bIsChannelSupported(QVX_Channel* poChannel) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    // The add-to-displays flag while the job has not run yet, else null.
    bool* pbAddToDisplaysFlag() { return bIsNewJob() ? pbAddToDisplays() : nullptr; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;
    uint32_t dwCalculateSignal() override;
    // Samples: L times the number of whole groups (1 when all segments
    // form one group).
    int64_t llGetResultSize() const override;

    // "NumSegmentsToAverage", "DivideSum", "ColorCh%1", "DestChID%1", then
    // the base keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    uint32_t dwGetSegmentsToAverage() const { return m_dwSegments; }
    void vSetSegmentsToAverage(uint32_t dwSegments) { m_dwSegments = dwSegments; }
    bool bGetDivideSum() const { return m_bDivideSum; }
    void vSetDivideSum(bool bSet) { m_bDivideSum = bSet; }
    uint32_t* pdwSegmentsToAverage() { return &m_dwSegments; }
    bool* pbDivideSum() { return &m_bDivideSum; }

private:
    static std::atomic<int32_t> s_lCounter;
    uint32_t m_dwSegments = 0;
    bool m_bDivideSum = false;
};
