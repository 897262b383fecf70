// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 52, "Decimation": for each source a result channel that keeps
// every n-th sample of the area (sample F, F + n, F + 2n, ...), picked, not
// filtered, across block and segment borders. The result keeps the source's
// sample format (16-bit, 32-bit or 64-bit float), range, resolution and
// custom unit at the source's rate divided by n. All sources of a job share
// one result file.
class QVX_JobCalcDecimation : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    static constexpr int32_t kMinFactor = 2;
    static constexpr int32_t kMaxFactor = 1024;

    using SettingsDialog = std::function<bool(QVX_JobCalcDecimation* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcDecimation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QVX_Job* poDuplicate() const override;
    bool bCanDuplicate() const override { return true; }
    QString sGetName() const override;
    QString sGetShortName() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    QIcon oGetIcon() const override;
    uint32_t dwCalculateSignal() override;
    // "NameCh%1", "ColorCh%1", "DestChID%1", "DecimationFactor", then the
    // common calculation keys. A loaded factor outside 2 to 1024 is
    // clamped into it (one log line).
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // 2 bytes per area sample of every computed source.
    int64_t llGetResultSize() const override;

    int32_t lGetDecimationFactor() const { return m_lFactor; }
    // Clamped into 2 to 1024.
    void vSetDecimationFactor(int32_t lFactor);
    int32_t* plDecimationFactor() { return &m_lFactor; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

private:
    int32_t m_lFactor = 2;
    static std::atomic<int32_t> s_lCounter;
};
