// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <functional>
#include <memory>

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

class QVX_BaseDisplay;
class QVX_FuncGenOpBase;
struct CalcGroupEntry;

// Job type 49, "Formula": one number from a formula over constants,
// samples of the sources at given positions ("sig0(100)"), other jobs'
// results ("Calculation."), display values ("Display.") and random numbers,
// shown as "<result name>:" with the unit text on the calculation carrier
// channel. The language has no "x" and no signal settings. The value is
// averaged over the job's averaging loops.
//
// A formula that fails while it is evaluated (a division by zero, an
// unresolvable reference) shows "Formula (invalid)" without a value; one
// that yields no tree ends the run with 0x11000018.
class QVX_JobFunctionGeneratorSingle : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    // The settings dialog, registered by the program at start-up: it edits
    // the formula, result name and unit in place and the sources in
    // *pvpoSources, shown with the job lock released (bRunDialogUnlocked);
    // true when accepted. Without one the job opens no dialog (false).
    using SettingsDialog =
        std::function<bool(QVX_JobFunctionGeneratorSingle* poJob, std::vector<QVX_Channel*>* pvpoSources)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobFunctionGeneratorSingle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority);
    ~QVX_JobFunctionGeneratorSingle() override;

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetResultPrefix() const override { return QStringLiteral("Formula"); }
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    // The settings dialog, modal, under the job lock; true when started.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // Loop flag, formula (its tree built for this job), result name and unit.
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    // An empty list is accepted: the job needs no sources.
    bool dwCheckSources(std::vector<QVX_Channel*>& rvpoSources) override;
    void vUpdatePreJobs() override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // The dialog's steps around the dialog itself (GUI thread, under the
    // job lock).
    void vBeforeSettingsDialog();
    void vAfterSettingsDialog(bool bAccepted);

    QVX_FuncGenOpBase* poBuildOperatorTree(const QString& sPostfix) const;
    void vBuildTree();
    const QVX_FuncGenOpBase* poGetTree() const { return m_poTree.get(); }
    void vRefreshFormulaDisplayList();
    const QList<QVX_BaseDisplay*>& lpoGetFormulaDisplayList() const { return m_lpoFormulaDisplayList; }

    const QString& sGetFormula() const { return m_sFormula; }
    void vSetFormula(const QString& sFormula) { m_sFormula = sFormula; }
    const QString& sGetResultName() const { return m_sResultName; }
    void vSetResultName(const QString& sName);
    const QString& sGetUnit() const { return m_sUnit; }
    void vSetUnit(const QString& sUnit) { m_sUnit = sUnit; }
    QString* psFormula() { return &m_sFormula; }
    QString* psResultName() { return &m_sResultName; }
    QString* psUnit() { return &m_sUnit; }

public Q_SLOTS:
    void slCursorChanged(int lDisplayId, int lDisplayType) override;
    void slCursorUpdated(int lDisplayId, int lDisplayType) override;

private:
    // "Calculation." references of the formula text become pre-jobs (each
    // once; a reference that would form a cycle is left out).
    void vLinkReferencedJobs();

    QString m_sFormula = QStringLiteral("1 + 2 * 3");
    std::unique_ptr<QVX_FuncGenOpBase> m_poTree;
    int32_t m_lTreeJobId = -1;
    // The open displays the formula's "Display." references name. Each job
    // keeps its own copy, so a run on the job thread never reads a list that
    // another job's refresh on the GUI thread is replacing.
    QList<QVX_BaseDisplay*> m_lpoFormulaDisplayList;
    QString m_sResultName = QStringLiteral("Result");
    QString m_sUnit;
    bool m_bResetResults = false;
    bool m_bHadSignal = false;
    QString m_sNameBefore;
};
