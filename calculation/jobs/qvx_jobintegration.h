// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 50, "Integration": for each source a result channel holding the
// running integral of the area (rectangle rule: the sum of the sample
// values up to and including each sample, times the sample period), or the
// plain running sum with "SumOnly". The sums are kept in raw codes as
// 64-bit floats; the result carries the source's range, so its values read
// as the running sum in the source's unit, and its custom unit (off with
// "SumOnly") turns them into volt-seconds. No offset is removed and the sum
// never restarts inside a run. All sources of a job share one result file.
class QVX_JobIntegration : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // The settings dialog, supplied by the dialogs layer; runs modally on
    // the GUI thread with the job locked; true when accepted.
    using SettingsDialog = std::function<bool(QVX_JobIntegration* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobIntegration(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QVX_Job* poDuplicate() const override;
    bool bCanDuplicate() const override { return true; }
    QString sGetName() const override;
    QString sGetShortName() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    // The destination default, the pairing repaired, the common start.
    bool bPrepareStart() override;
    QIcon oGetIcon() const override;
    uint32_t dwCalculateSignal() override;
    // "NameCh%1", "ColorCh%1", "DestChID%1", "SumOnly", then the common
    // calculation keys (the storage choices are not stored).
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // 2 bytes per area sample of every computed source.
    int64_t llGetResultSize() const override;

    bool bGetSumOnly() const { return m_bSumOnly; }
    void vSetSumOnly(bool bSet) { m_bSumOnly = bSet; }
    bool* pbSumOnly() { return &m_bSumOnly; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

private:
    bool m_bSumOnly = false;
    static std::atomic<int32_t> s_lCounter;
};
