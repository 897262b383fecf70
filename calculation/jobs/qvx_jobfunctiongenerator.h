// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <atomic>
#include <functional>
#include <memory>

#include "calculation/jobs/qvx_jobcalcsignal.h"

class QVX_BaseDisplay;
class QVX_FuncGenOpBase;
struct CalcGroupEntry;

// Job type 31, "Function Generator": one analog result channel computed
// sample by sample from a formula over the sample number "x", the job's own
// signal settings, up to four source channels ("sig0" ... "sig3"), other
// jobs' results, display values and random numbers.
//
// Without sources (or with ManualSetup) the result has the job's own length,
// rate, resolution and range; otherwise it takes its timing from source 0.
// Values are scaled to the resolution's codes (positive side (m - 1) / Range,
// negative side m / Range, m = 2^(Resolution - 1)), rounded half away from
// zero, clipped to the codes when Clipping is on, and stored as int16 (or
// int32 for 32 bits; doubles when source 0 is not a time signal). A sample
// that divides by zero takes the mean of its nearest computed neighbours.
//
// The run holds the job lock; the settings dialog takes the same lock on the
// GUI thread.
class QVX_JobFunctionGenerator : public QVX_JobCalcSignal
{
    Q_OBJECT
    // Its dialog edits the job's sources in place.
    friend class QVX_DlgFunctionGenerator;

public:
    // The settings dialog, registered by the program at start-up: it edits
    // the formula, the signal settings, the storage choices and the
    // sources in the job's fields; shown within bRunPairedDialog, true
    // when accepted. Without one the job opens no dialog (false).
    using SettingsDialog = std::function<bool(QVX_JobFunctionGenerator* poJob)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobFunctionGenerator(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);
    ~QVX_JobFunctionGenerator() override;

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    // Formula, signal settings, sources, loop flag and storage choices; the
    // copy builds its own tree (its own "x" and display list).
    QVX_Job* poDuplicate() const override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 332; }
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    bool bCanDuplicate() const override { return true; }
    // The settings dialog, modal, under the job lock; true when started.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // The display list is refreshed, then the common start preparation.
    bool bPrepareStart() override;
    // An empty list is accepted: the job needs no sources.
    bool dwCheckSources(std::vector<QVX_Channel*>& rvpoSources) override;
    // The result channel gives up its busy mark, then the source leaves.
    int32_t vRemoveSourceChannel(QVX_Channel* poChannel) override;
    // The sources' producers, then the jobs the formula's "Calculation."
    // references name (a reference that would form a cycle is left out).
    void vUpdatePreJobs() override;
    uint32_t dwCalculateSignal() override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // NumSamples x ((Resolution + 7) / 8) bytes.
    int64_t llGetResultSize() const override;

    // The user deleted the result channel: the job forgets its sources.
    // GUI thread, under the job lock.
    void vRemoveResultChannel(const QString& sChannelName);

    // The settings dialog's steps around the dialog itself (GUI thread,
    // under the job lock): before, the display list, the default
    // destination and the add-to-displays choice; after an accepted dialog
    // the tree is rebuilt and a run requested.
    void vBeforeSettingsDialog();
    void vAfterSettingsDialog(bool bAccepted);

    // The tree of the formula for this job's current settings, or null.
    QVX_FuncGenOpBase* poBuildOperatorTree(const QString& sPostfix) const;
    // Drops the tree; the next run builds it from the formula.
    void vResetTree();
    // Builds the tree of the formula for this job (null when it fails).
    void vBuildTree();
    const QVX_FuncGenOpBase* poGetTree() const { return m_poTree.get(); }
    // Fetches the open displays for the job's display mask (GUI thread only;
    // elsewhere the list stays as it is).
    void vRefreshFormulaDisplayList();
    const QList<QVX_BaseDisplay*>& lpoGetFormulaDisplayList() const { return m_lpoFormulaDisplayList; }

    // Display type names as formulas write them ("AnalogDisplay" for 0 ...
    // "XYDisplay" for 5; empty for any other).
    static QString sDisplayTypeName(int lDisplayType);
    // Shared by both formula jobs (GUI thread). The jobs the formula tree
    // poTree reads become pre-jobs of poJob and poJob their dependant,
    // except those linked already and those that would form a cycle.
    static void vLinkReferencedJobs(QVX_CalcJob* poJob, const QVX_FuncGenOpBase* poTree);
    // A cursor of a display moved: poJob, looping on the formula sFormula
    // that reads that cursor, is calculated again with its dependants.
    static void vFollowCursor(QVX_CalcJob* poJob, const QString& sFormula, int lDisplayId, int lDisplayType);

    const QString& sGetFormula() const { return m_sFormula; }
    void vSetFormula(const QString& sFormula) { m_sFormula = sFormula; }
    bool bGetManualSetup() const { return m_bManualSetup; }
    void vSetManualSetup(bool bSet) { m_bManualSetup = bSet; }
    double dGetSampleRate() const { return m_dSampleRate; }
    void vSetSampleRate(double dRate) { m_dSampleRate = dRate; }
    int32_t lGetResolution() const { return m_lResolution; }
    void vSetResolution(int32_t lBits) { m_lResolution = lBits; }
    int64_t llGetNumSamples() const { return m_llNumSamples; }
    void vSetNumSamples(int64_t llSamples) { m_llNumSamples = llSamples; }
    int64_t llGetPosttrigger() const { return m_llPosttrigger; }
    void vSetPosttrigger(int64_t llPost) { m_llPosttrigger = llPost; }
    double dGetRange() const { return m_dRange; }
    void vSetRange(double dRange) { m_dRange = dRange; }
    bool bGetClipping() const { return m_bClipping; }
    void vSetClipping(bool bSet) { m_bClipping = bSet; }
    int32_t lGetResultChannelId() const { return m_lResultChannelId; }

    // The fields the settings dialog edits in place.
    QString* psFormula() { return &m_sFormula; }
    bool* pbManualSetup() { return &m_bManualSetup; }
    double* pdSampleRate() { return &m_dSampleRate; }
    int32_t* plResolution() { return &m_lResolution; }
    int64_t* pllNumSamples() { return &m_llNumSamples; }
    int64_t* pllPosttrigger() { return &m_llPosttrigger; }
    double* pdRange() { return &m_dRange; }
    bool* pbClipping() { return &m_bClipping; }
    bool bGetAddToDisplaysShown() const { return m_bAddToDisplaysShown; }
    using QVX_JobCalcSignal::bIsNewJob;
    using QVX_JobCalcSignal::pbAddToDisplays;

public Q_SLOTS:
    // With the loop flag set: a cursor move of a display the formula names
    // ("AnalogDisplay#0.Cursor...") requests a new run.
    void slCursorChanged(int lDisplayId, int lDisplayType) override;
    void slCursorUpdated(int lDisplayId, int lDisplayType) override;

protected:
    // The result channel: the stored one, or a new one (bNew).
    QVX_FileAIChannel* poTakeResultChannel(bool& rbNew);
    // The x-axis type of the first source (0 ... 3) that the formula names
    // and that has a file channel; 0 when none.
    int iNamedSourceXAxisType() const;

private:
    // A run's samples beyond the range (cut with Clipping, wrapped round
    // without) are said beside the result's values in the Info dock and
    // in the status line; a run within the range takes the word back. Job
    // thread, under the job lock.
    void vSayBeyondRange(QVX_FileAIChannel* poResult, int64_t llBeyond, int64_t llSamples);

    QString m_sFormula;
    std::unique_ptr<QVX_FuncGenOpBase> m_poTree;
    // The job id the tree's "x" belongs to.
    int32_t m_lTreeJobId = -1;
    // The open displays the formula's "Display." references name. Each job
    // keeps its own copy, so a run on the job thread never reads a list that
    // another job's refresh on the GUI thread is replacing.
    QList<QVX_BaseDisplay*> m_lpoFormulaDisplayList;
    int32_t m_lResultChannelId = -1;
    bool m_bManualSetup = false;
    double m_dSampleRate = 1000000.0;
    int32_t m_lResolution = 16;
    int64_t m_llNumSamples = 16384;
    int64_t m_llPosttrigger = 8192;
    double m_dRange = 1.0;
    bool m_bClipping = true;
    bool m_bAddToDisplaysShown = true;
    bool m_bHadSignal = false;
    bool m_bBeyondSaid = false;
    static std::atomic<int32_t> s_lCounter;
};
