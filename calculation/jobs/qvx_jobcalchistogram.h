// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 28, "Histogram": for each source the number of times every raw
// code occurs in the area, as a result channel of one 64-bit float count
// per code (x-axis kind 2, shown by the histogram display). Bin i holds
// code i - B/2, so the middle bin is code 0; B = 2^r for r bits up to 16,
// else twice the maximum raw value, at most 2^24.
class QVX_JobCalcHistogram : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    static constexpr int64_t kMaxBins = int64_t(1) << 24;
    static constexpr uint32_t kErrNoMemory = 0x11000017;

    using SettingsDialog = std::function<bool(QVX_JobCalcHistogram* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcHistogram(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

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
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // 8 bytes per bin of every source with valid data in the area.
    int64_t llGetResultSize() const override;

    // The bin count of a channel; 0 when it has no usable resolution or
    // would exceed kMaxBins.
    static int64_t llBinCount(const QVX_FileChannel* poChannel);

    using QVX_JobCalcSignal::bIsNewJob;
    using QVX_JobCalcSignal::pbAddToDisplays;

private:
    static std::atomic<int32_t> s_lCounter;
};
