// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>

#include <atomic>
#include <functional>
#include <vector>

#include "calculation/jobs/qvx_fftcalc.h"
#include "calculation/jobs/qvx_jobcalcsignal.h"

class QVX_FileAIChannel;

// Job type 27, "FFT / PSD": for each source analog channel one block of the
// calculation range is windowed and transformed; up to three result
// channels over a frequency axis hold its amplitude (in a chosen unit), its
// phase and its power density. The results go into the job's result file;
// the result channels join the channel list and are refilled by later
// runs (the pairings keep source id -> result channel id per kind).
//
// The run (dwCalculateSignal) executes on the job thread under the job
// lock; the settings dialog, the settings hand-over before a start and the
// removal of a result channel take the same lock on the GUI thread.
class QVX_JobCalcFFT : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // Result kinds ("FFTResult" bits).
    enum : uint32_t
    {
        kResultAmplitude = 1,
        kResultPhase = 2,
        kResultDensity = 4
    };
    // Phase units ("PhaseUnit").
    enum : int32_t
    {
        kPhaseRadians = 0,
        kPhaseDegrees = 1,
        kPhaseGon = 2
    };
    static constexpr uint32_t kErrInvalidSources = 0x1100000D;
    static constexpr uint32_t kErrNoMemory = 0x1100000F;
    static constexpr uint32_t kErrInvalidWaveform = 0x11000019;
    // Analog and spread displays: the ones whose area the job may follow.
    static constexpr int32_t kDisplayTypeMask = 17;

    // The settings dialog, supplied by the dialogs layer (the calculation
    // layer shows no widgets of its own). Runs modally on the GUI thread
    // with the job locked; true when the user accepted.
    using SettingsDialog = std::function<bool(QVX_JobCalcFFT* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcFFT(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QVX_Job* poDuplicate() const override;
    bool bCanDuplicate() const override { return true; }
    // Gives up the amplitude channel's busy mark, then the source.
    int32_t vRemoveSourceChannel(QVX_Channel* poChannel) override;
    QString sGetName() const override;
    QString sGetShortName() const override;
    // Under the job lock: the dialog; on acceptance the kinds turned off
    // lose their results and the current result channels are reset.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    // Takes over the settings of the job set up in the dialog (poTemplate,
    // an FFT job); with several jobs the destination file is numbered by
    // lIndex.
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    // Applies the settings before a start: the destination default, the
    // amplitude channels re-paired with the current sources, then the
    // common preparation.
    bool bPrepareStart() override;
    QIcon oGetIcon() const override;
    // The user deleted a result channel: its kind is no longer computed;
    // with no kind left the job lets go of that source.
    void vRemoveResultChannel(const QString& sChannelName);
    // The channel becomes the only source; the current result channels
    // stay its results.
    void vReplaceSource(QVX_Channel* poChannel) override;
    uint32_t dwCalculateSignal() override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    int64_t llGetResultSize() const override;

    // The transform length of n range samples with zero padding to Z (0:
    // none): max(n, Z), or 2 for 1, cut down to a power of two.
    static int64_t llTransformLength(int64_t llSamples, int64_t llZeroPadded);
    // What a transform of llLength samples made of a range of llSamples:
    // the samples left out at its end, or the zeros of padding.
    static QString sTransformLengthInfo(int64_t llSamples, int64_t llLength);

    // The fields the settings dialog edits in place.
    int32_t* plWindowType() { return &m_lWindowType; }
    int32_t* plCorrection() { return &m_lCorrection; }
    int32_t* plAmplitudeUnit() { return &m_lAmplitudeUnit; }
    int64_t* pllZeroPadded() { return &m_llZeroPadded; }
    uint32_t* pdwResultKinds() { return &m_dwResultKinds; }
    int32_t* plPhaseUnit() { return &m_lPhaseUnit; }
    int32_t* plDensityUnit() { return &m_lDensityUnit; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

    int32_t lGetWindowType() const { return m_lWindowType; }
    int32_t lGetAmplitudeUnit() const { return m_lAmplitudeUnit; }
    uint32_t dwGetResultKinds() const { return m_dwResultKinds; }
    int32_t lGetPhaseUnit() const { return m_lPhaseUnit; }
    int32_t lGetDensityUnit() const { return m_lDensityUnit; }
    int64_t llGetZeroPadded() const { return m_llZeroPadded; }
    // The result channel of a kind (one bit of kResult*) paired with a
    // source channel id; null when none.
    QVX_FileAIChannel* poGetResultChannel(uint32_t dwKind, int32_t lSourceId) const;

private:
    QMap<int32_t, int32_t>& rmapPairing(uint32_t dwKind);
    const QMap<int32_t, int32_t>& rmapPairing(uint32_t dwKind) const;
    QVX_FileAIChannel* poChannelById(int32_t lId) const;
    // A new result channel of a kind for the source, named by the job's
    // rules, not yet in the channel list.
    QVX_FileAIChannel* poNewResultChannel(QVX_Channel* poSource, uint32_t dwKind, bool bWithoutData);
    // The unit a result of the kind is in, as the settings choose it.
    QString sResultUnit(uint32_t dwKind) const;
    // Gives a result channel that has no unit yet the unit of its kind, so
    // that a display names it before the first run (a run sets the whole
    // conversion).
    void vNameResultUnit(QVX_FileAIChannel* poChannel, uint32_t dwKind) const;
    void vSetCurrent(int iSlot, QVX_FileAIChannel* poChannel);
    // One source: its result channels (appended to rvpoChannels with their
    // kinds, numbered in the result file from nFirstIndex) and their values.
    uint32_t dwComputeSource(QVX_Channel* poSource, QVX_FileChannel* poFile, QVX_File* poResult, size_t nFirstIndex,
                             std::vector<FFTValues>& rvvdData, std::vector<QVX_FileAIChannel*>& rvpoChannels,
                             std::vector<uint32_t>& rvdwKinds);
    void vFinishAll(const std::vector<QVX_FileAIChannel*>& vpoChannels);

    double m_dDBVReference = 1.0;
    double m_dDBmReference = 0.223607;
    int32_t m_lWindowType = 3;
    int32_t m_lAmplitudeUnit = 9;
    int32_t m_lCorrection = 0;
    QMap<int32_t, int32_t> m_mapAmplitude;
    QMap<int32_t, int32_t> m_mapPhase;
    QMap<int32_t, int32_t> m_mapDensity;
    uint32_t m_dwResultKinds = kResultAmplitude;
    int32_t m_lPhaseUnit = kPhaseDegrees;
    int32_t m_lDensityUnit = 6;
    int64_t m_llZeroPadded = 0;
    uint32_t m_dwCarrierStartBin = 5;
    bool m_bBaseNameWasEmpty = true;
    // The result channels of the last run, by selected kind in the order
    // amplitude, phase, density; not owned.
    std::vector<QVX_FileAIChannel*> m_vpoCurrent;
    static std::atomic<int32_t> s_lCounter;
};
