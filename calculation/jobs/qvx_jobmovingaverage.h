// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 47, "Moving Average": for each source a result channel whose
// sample p is the mean of the raw source samples p - h to p + h (h = W / 2,
// W the window width), the exact integer sum divided by W truncating toward
// zero. Positions outside the area take its first or last
// sample. The result keeps the source's sample width (16 bits, or 32 for
// wider sources), maximum raw value and scaling. A running sum over the
// last 2h + 1 samples, taken a chunk of a block at a time in vector loops,
// keeps the cost independent of W and of the block length.
class QVX_JobMovingAverage : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    static constexpr int32_t kMinWidth = 3;
    static constexpr int32_t kMaxWidth = 999;
    static constexpr uint32_t kErrInvalidWaveform = 0x11000019;

    using SettingsDialog = std::function<bool(QVX_JobMovingAverage* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobMovingAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    uint32_t dwGetSupportedChannelTypes() const override { return 68; }
    uint32_t dwCalculateSignal() override;
    // "WindowWidth", "DestChBaseName", "ColorCh%1", "DestChID%1", then the
    // keys of the result-channel base. A loaded width outside the odd
    // widths 3 to 999 is brought into them (one log line).
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // Area samples times the sample width in bytes, per source with data.
    int64_t llGetResultSize() const override;

    int32_t lGetWindowWidth() const { return m_lWidth; }
    // An even width is lowered by one; at least 1.
    void vSetWindowWidth(int32_t lWidth);
    int32_t* plWindowWidth() { return &m_lWidth; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

private:
    int32_t m_lWidth = 5;
    static std::atomic<int32_t> s_lCounter;
};
