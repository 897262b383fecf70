// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_firhistory.h"
#include "calculation/jobs/qvx_jobcalcsignal.h"

// Job type 29, "FIR Filter": passes each analog source through the record's
// coefficients in use, causally (output n from inputs n, n - 1, ...; the
// samples before the area count as zero), summing in doubles and
// saturating to the source's 16- or 32-bit samples (truncated toward zero,
// NaN gives 0). The design of the coefficients is the settings dialog's;
// Order, cut-offs and window are only kept for it. The filter delay is not
// removed from the data: with delay correction the result channel is
// shifted in time by Order / 2 samples.
class QVX_JobCalcFIR : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // The largest stored order: one above it is refused (it sizes the
    // coefficient set). The design dialog's order box ends below it.
    static constexpr uint32_t kMaxOrder = 65535;
    // The display types whose displays the dialog offers (analog, digital,
    // FFT, histogram, spread).
    static constexpr int32_t kDisplayTypeMask = 31;
    // Below this the coefficients' sum counts as zero (a high-pass or
    // band-stop design): gain correction leaves them alone.
    static constexpr double kMinGainSum = 1e-9;

    using SettingsDialog = std::function<bool(QVX_JobCalcFIR* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcFIR(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QVX_Job* poDuplicate() const override;
    QIcon oGetIcon() const override;
    bool bCanDuplicate() const override { return true; }
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // The template's filter and result settings; several jobs made together
    // number their result files ("_" and the index before the last ".").
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    uint32_t dwCalculateSignal() override;
    // "NameCh%1", "ColorCh%1", "DestChID%1", the filter keys, "Coeff%1",
    // then the result-channel base's keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // Two bytes per area sample of every source with data for this job.
    int64_t llGetResultSize() const override;

    // Base name given to the results when the user gave none.
    static QString sDefaultBaseName(int32_t lFilterType);
    // Filter delay in seconds of Order + 1 linear-phase taps at the rate.
    static double dDelaySeconds(uint32_t dwOrder, double dSampleRate);

    uint32_t dwGetOrder() const { return m_dwOrder; }
    void vSetOrder(uint32_t dwOrder) { m_dwOrder = dwOrder; }
    double dGetCutOffLow() const { return m_dCutOffLow; }
    double dGetCutOffHigh() const { return m_dCutOffHigh; }
    int32_t lGetWindow() const { return m_lWindow; }
    int32_t lGetFilterType() const { return m_lFilterType; }
    void vSetFilterType(int32_t lType) { m_lFilterType = lType; }
    bool bGetDelayCorrection() const { return m_bDelayCorrection; }
    void vSetDelayCorrection(bool bSet) { m_bDelayCorrection = bSet; }
    bool bGetGainCorrection() const { return m_bGainCorrection; }
    void vSetGainCorrection(bool bSet) { m_bGainCorrection = bSet; }
    QVX_FIRCoefficients& roCoefficients() { return m_oCoefficients; }
    const QVX_FIRCoefficients& roCoefficients() const { return m_oCoefficients; }

    // The fields the settings dialog edits in place.
    uint32_t* pdwOrder() { return &m_dwOrder; }
    double* pdCutOffLow() { return &m_dCutOffLow; }
    double* pdCutOffHigh() { return &m_dCutOffHigh; }
    int32_t* plWindow() { return &m_lWindow; }
    int32_t* plFilterType() { return &m_lFilterType; }
    bool* pbDelayCorrection() { return &m_bDelayCorrection; }
    bool* pbGainCorrection() { return &m_bGainCorrection; }
    QVX_FIRCoefficients* poCoefficients() { return &m_oCoefficients; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

private:
    uint32_t m_dwOrder = 63;
    double m_dCutOffLow = 0.25;
    double m_dCutOffHigh = 0.26;
    int32_t m_lWindow = 5;
    int32_t m_lFilterType = FIR_LOWPASS;
    bool m_bDelayCorrection = true;
    bool m_bGainCorrection = true;
    QVX_FIRCoefficients m_oCoefficients;
    static std::atomic<int32_t> s_lCounter;
};
