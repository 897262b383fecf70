// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>

#include <atomic>
#include <functional>

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

class CalcProcessDataDynParam;

// Job type 38, "All Dynamic parameters": fundamental, harmonics, THD, SNR,
// SINAD, both ENOB and both SFDR of FFT result channels, in two passes.
// Pass 1 finds the fundamental where the FFT did not store its peak; pass
// 2 sorts every bin into the fundamental, a harmonic, the DC region or the
// noise (IEEE 1241). A window reaches the bin size to either side of its
// position but ends halfway towards the neighbouring harmonics and DC, so
// no bin counts twice. Windows are summed by absolute bin index, so blocks
// of any length work. The leaves publish one value each and show no icon.
class QVX_JobCalcDynamicParameters : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    static constexpr uint32_t kMaxHarmonics = 99;
    static constexpr uint32_t kMaxBinSize = 99;

    // The settings dialog, registered by the program at start-up: it edits
    // the harmonics and bin size in the caller's fields; true when started.
    // Without one the job opens no dialog (false).
    using SettingsDialog = std::function<bool(QVX_JobCalcDynamicParameters* poJob, CalcGroupEntry* poGroup,
                                              uint32_t* pdwNumHarmonics, uint32_t* pdwBinSize)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcDynamicParameters(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                 int32_t lPriority, int32_t lPasses = 2);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
    QList<int> oGetSourceXAxisKinds() const override { return {1}; }
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwEndOfPass(int32_t lPass, CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // Position of harmonic n of the fundamental bin f in a spectrum of L
    // bins, folded back at every multiple of L.
    static uint32_t dwGetHarmonicPos(uint32_t dwHarmonic, uint64_t qwFundamental, uint64_t qwLength);
    // The finished record combined with the source's earlier records.
    void vAverageLoops(const CalcProcessDataDynParam& roFinished, CalcProcessDataDynParam& roWork);

    // After an accepted settings dialog (GUI thread): the edited sources
    // (null: the request keeps them) become the job's under its lock, a
    // stop asked for earlier is lifted and the job is recalculated.
    void vTakeSources(const std::vector<QVX_Channel*>* pvpoSources);
    // The dialog's Stop (GUI thread): the running pass is aborted and the
    // job runs no further pass until its settings are accepted again.
    void vRequestStop();

    uint32_t dwGetNumHarmonics() const { return m_dwNumHarmonics; }
    void vSetNumHarmonics(uint32_t dwNumber);
    uint32_t dwGetBinSize() const { return m_dwBinSize; }
    void vSetBinSize(uint32_t dwSize);

protected:
    void vBeginRun() override;
    // Writes the heading, the fundamental and the harmonic lines.
    void vPublishHarmonics(const QString& sHeading, CalcProcessDataDynParam& roWork, QMap<int32_t, uint32_t>& rmapLines);
    // The averaged working record of a finished one (the source looked up).
    void vMakeWorkRecord(CalcProcessDataDynParam* poFinished, CalcProcessDataDynParam& roWork);
    void vEndPublish(CalcProcessDataDynParam* poFinished);
    virtual void vPublish(CalcProcessDataDynParam& roWork);

    QMap<int32_t, int64_t> m_mapSamplesSeen;
    uint32_t m_dwNumHarmonics = 6;
    uint32_t m_dwBinSize = 20;
    QMap<int32_t, double> m_mapPeak;
    QMap<int32_t, uint32_t> m_mapLines;

private:
    // Dialog values that met a running job: harmonics << 32 | bin size, or
    // -1.
    std::atomic<int64_t> m_llPendingParameters{-1};
    void vComplete(CalcProcessDataDynParam& roRecord, int64_t llLength, uint64_t qwFundamental);
};
