// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <exception>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/calcprocessdataformula.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calcdisplays.h"
#include "settings/qvx_filechannel.h"
#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/jobs/qvx_formulatreebuilder.h"
#include "calculation/formula/qvx_funcgenopbase.h"
#include "calculation/formula/qvx_funcgenopexception.h"
#include "calculation/formula/qvx_funcgenopexceptiondiv.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "settings/qvx_settings.h"

namespace {
constexpr int32_t kDisplayTypeMask = 31;

// The registered dialog lives in a function-local static, so it is constructed on first use and
// can be set during start-up whatever the order of initialisation. All jobs of this class share
// it.
QVX_JobFunctionGeneratorSingle::SettingsDialog& rfnFormulaDialog()
{
    static QVX_JobFunctionGeneratorSingle::SettingsDialog s_fnDialog;
    return s_fnDialog;
}
// Part of the label under which the result is stored. dwCalcResult uses the same label to set and
// to remove the value, so both must be built from this one constant.
const QString kLabelTail = QStringLiteral(":      \t");

}  // namespace

// Sources are optional because a formula can do without them, and loop mode starts switched on.
QVX_JobFunctionGeneratorSingle::QVX_JobFunctionGeneratorSingle(const QString& sName, QVX_CalculationData* poCalcData,
                                                               int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
    vSetSourceRequired(false);
    vSetLoopMode(true);
}

// Defaulted here, where qvx_funcgenopbase.h is included, so that destroying m_poTree sees a
// complete QVX_FuncGenOpBase.
QVX_JobFunctionGeneratorSingle::~QVX_JobFunctionGeneratorSingle() = default;

QString QVX_JobFunctionGeneratorSingle::sGetName() const
{
    return tr("Formula");
}

QString QVX_JobFunctionGeneratorSingle::sGetShortName() const
{
    // Not passed through tr(), so this name stays the same in every language, unlike sGetName.
    return QStringLiteral("Formula");
}

QString QVX_JobFunctionGeneratorSingle::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobFunctionGeneratorSingle::poCreateNew(int32_t lJobId) const
{
    // Only the job name and the new id are handed on. Formula, result name and unit reach a new
    // job through vSetupResultChannels or bLoadSettings.
    return new QVX_JobFunctionGeneratorSingle(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobFunctionGeneratorSingle::vSetResultName(const QString& sName)
{
    // Results are filed under a label made from this name. A new name therefore asks the next
    // dwCalcResult to clear the old entries, which would otherwise stay beside the new one.
    if (sName != m_sResultName)
        m_bResetResults = true;
    m_sResultName = sName;
}

void QVX_JobFunctionGeneratorSingle::vRefreshFormulaDisplayList()
{
    // The display registry belongs to the GUI thread: a run keeps the list
    // taken there last.
    QCoreApplication* poApp = QCoreApplication::instance();
    if (!poApp || QThread::currentThread() != poApp->thread())
        return;
    const QList<QVX_BaseDisplay*> lpoNow = QVX_CalcDisplays::lpoDisplays(kDisplayTypeMask);
    if (lpoNow != m_lpoFormulaDisplayList)
        m_lpoFormulaDisplayList = lpoNow;
}

// Job id, sources and displays are handed over as they are at this moment, so a change to any of
// them calls for a new tree. The caller takes ownership of the result.
QVX_FuncGenOpBase* QVX_JobFunctionGeneratorSingle::poBuildOperatorTree(const QString& sPostfix) const
{
    QVX_FormulaTreeBuilder oBuilder;
    oBuilder.lJobId = lGetJobId();
    oBuilder.bGenerator = false;
    oBuilder.vpoSources = m_vpoSources;
    // The job's own settings come first, then the global instance if one exists already. With
    // neither, the engine handle is null.
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    oBuilder.hEngine = poSettings ? static_cast<QVXE_HANDLE>(poSettings->poGetEngine()) : nullptr;
    oBuilder.lpoDisplays = m_lpoFormulaDisplayList;
    return oBuilder.poBuild(sPostfix);
}

void QVX_JobFunctionGeneratorSingle::vBuildTree()
{
    // The old tree goes first, so a formula that fails to convert leaves no tree rather than that
    // of the previous formula.
    m_poTree.reset();
    const QString sPostfix = sFormulaToPostfix(m_sFormula, true, true, m_lpoFormulaDisplayList);
    // A null postfix string means the conversion failed; the test is isNull, so an empty but
    // non-null string still goes to the builder.
    m_poTree.reset(sPostfix.isNull() ? nullptr : poBuildOperatorTree(sPostfix));
    m_lTreeJobId = lGetJobId();
}

void QVX_JobFunctionGeneratorSingle::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnFormulaDialog() = std::move(fnDialog);
}

bool QVX_JobFunctionGeneratorSingle::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    // The run reads formula, name, unit and sources, which the dialog
    // writes in place: no run takes them while it is open.
    GuiJobLocker oLock(this);
    // False stands for three outcomes the caller cannot tell apart: the lock was not obtained, no
    // dialog is registered, or the user cancelled.
    if (!oLock.bIsLocked())
        return false;
    Q_UNUSED(poGroup)
    const SettingsDialog& rfnRun = rfnFormulaDialog();
    if (!rfnRun)
        return false;
    vBeforeSettingsDialog();
    // The dialog works on a copy of the source list, so cancelling leaves the job's sources
    // untouched.
    std::vector<QVX_Channel*> vpoSources = m_vpoSources;
    const bool bAccepted = rfnRun(this, &vpoSources);
    // The sources are set before vAfterSettingsDialog, because the tree it builds is given the
    // job's source list.
    if (bAccepted)
        vSetSourceChannels(vpoSources);
    vAfterSettingsDialog(bAccepted);
    return bAccepted;
}

void QVX_JobFunctionGeneratorSingle::vBeforeSettingsDialog()
{
    m_bHadSignal = m_sFormula.contains(QLatin1String("sig"));
    vRefreshFormulaDisplayList();
    // The dialog writes the name in place and bypasses vSetResultName, so the old name is kept for
    // the comparison in vAfterSettingsDialog.
    m_sNameBefore = m_sResultName;
}

void QVX_JobFunctionGeneratorSingle::vAfterSettingsDialog(bool bAccepted)
{
    if (!bAccepted)
        return;
    // The tree must be rebuilt before vUpdatePreJobs, which finds the referenced jobs through
    // m_poTree.
    vBuildTree();
    vUpdatePreJobs();
    vLinkReferencedJobs();
    vSetRecalculate(true);
    if (m_sResultName != m_sNameBefore)
        m_bResetResults = true;
    vSetCalculated(false);
    vResetDependentJobsDone();
}

// Finds references by scanning the formula text, whereas vUpdatePreJobs goes through the tree.
// References therefore get linked here even when no tree could be built.
void QVX_JobFunctionGeneratorSingle::vLinkReferencedJobs()
{
    const QString sMark = QStringLiteral("Calculation.");
    for (int i = m_sFormula.indexOf(sMark); i >= 0; i = m_sFormula.indexOf(sMark, i + sMark.size()))
    {
        const int iEnd = m_sFormula.indexOf(QLatin1Char(' '), i);
        // A reference runs to the next space or, with -1, to the end of the formula. In
        // "Calculation.Gain + 1" the mark is at 0 and 12 long, the space is at 16, so 4 characters
        // are taken: "Gain".
        const QString sReference = m_sFormula.mid(i + sMark.size(), iEnd < 0 ? -1 : iEnd - i - sMark.size());
        QVX_CalcJob* poRef = QVX_FormulaReferences::poGetInstance()->poFindCalcJobForMacro(sReference, false);
        // Unknown names are passed over, as are jobs that already wait for this one, since linking
        // those would make each wait for the other.
        if (!poRef || bFormulaReferenceFormsCycle(this, poRef))
            continue;
        // The link is entered on both sides: this job waits for poRef, and poRef knows this job as
        // its dependant.
        vAddPreJob(poRef);
        poRef->vAddDependentJob(this);
    }
}

void QVX_JobFunctionGeneratorSingle::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobFunctionGeneratorSingle*>(poTemplate);
    // A null template, one of another class or the job itself changes nothing.
    if (!poOther || poOther == this)
        return;
    Q_UNUSED(lIndex)
    Q_UNUSED(lCount)
    vSetLoopMode(poOther->bIsLoopMode());
    m_sFormula = poOther->m_sFormula;
    // The template's list is taken first because the refresh does nothing off the GUI thread.
    // Formula and displays must both be in place before vBuildTree reads them.
    m_lpoFormulaDisplayList = poOther->m_lpoFormulaDisplayList;
    vRefreshFormulaDisplayList();
    vBuildTree();
    m_sResultName = poOther->m_sResultName;
    m_sUnit = poOther->m_sUnit;
}

bool QVX_JobFunctionGeneratorSingle::bPrepareStart()
{
    // The display list and the tree (read for the pre-jobs) are the run's
    // too: they are touched only between runs.
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return false;
    vRefreshFormulaDisplayList();
    // The base preparation runs with the lock still held.
    return QVX_JobCalcSingleValue::bPrepareStart();
}

bool QVX_JobFunctionGeneratorSingle::dwCheckSources(std::vector<QVX_Channel*>& rvpoSources)
{
    if (rvpoSources.empty())
        return false;
    return QVX_CalcJob::dwCheckSources(rvpoSources);
}

void QVX_JobFunctionGeneratorSingle::vUpdatePreJobs()
{
    QVX_JobCalcSingleValue::vUpdatePreJobs();
    QVX_JobFunctionGenerator::vLinkReferencedJobs(this, m_poTree.get());
}

CalcProcessData* QVX_JobFunctionGeneratorSingle::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // dwCalcResult casts its record to this type without a check, so the two must be changed
    // together.
    return new CalcProcessDataFormula(poChannel, lJobId);
}

// Evaluates the tree once, stores the value in the run's record and publishes the mean over the
// kept runs. Only a formula without a tree returns an error code; a failed evaluation is shown as
// an invalid result and returns 0.
uint32_t QVX_JobFunctionGeneratorSingle::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataFormula*>(poData);
    // The tree was built with a job id, so a changed id makes it stale just as a missing tree
    // does.
    if (!m_poTree || m_lTreeJobId != lGetJobId())
    {
        vRefreshFormulaDisplayList();
        vBuildTree();
        if (!m_poTree)
            return kErrInvalidFunction;
    }
    if (m_bResetResults)
    {
        vClearChildResults(poRecord);
        if (poRecord->m_poValueInfo)
            if (CalcResultSet* poResults = poRecord->m_poValueInfo->poGetResults())
                poResults->loEntries.clear();
        m_bResetResults = false;
    }
    // The working record reaches the same value info as the run's record.
    CalcProcessDataFormula oWork(poRecord->m_poChannel, poRecord->m_lJobId);
    // poRecord keeps this run's own value while oWork carries the mean to the display. Writing the
    // mean into poRecord would make later runs average means instead of values.
    oWork.m_poValueInfo = poRecord->m_poValueInfo;
    const QString sLabel = m_sResultName + kLabelTail;
    QVX_FuncGenOpBase* const poRoot = m_poTree.get();
    bool bInvalid = false;
    try
    {
        // A reference back to this job (or to a job waiting for it) can
        // never be served.
        for (QVX_CalcJob* poRef : oCollectReferencedJobs(poRoot))
            if (bFormulaReferenceFormsCycle(this, poRef))
                throw QVX_FuncGenOpException(tr("Could not replace calculation variables"));
        // The value is read between evaluateSample and finishRun, which ends the run on the tree.
        poRoot->prepare();
        poRoot->evaluateSample();
        const double v = poRoot->dGetValue();
        poRoot->finishRun();

        poRecord->llCount = 1;
        poRecord->dSum = v;
        poRecord->dSumSquares = v * v;
        // The limits cap the stored extremes: a value of 5 gives 5 for both, while 2000000000
        // gives a dMin of 999999999 and a dMax of 2000000000.
        poRecord->dMin = std::min(v, 999999999.0);
        poRecord->dMax = std::max(v, -999999999.0);
        poRecord->dMin2 = 999999999.0;
        poRecord->dMax2 = -999999999.0;
        poRecord->dValue = v;
        poRecord->dSquared = v * v;

        // The mean over this run and the earlier ones the history keeps.
        double dTotal = v;
        // Counting starts with this run. With a value of 7 now, 2 and 3 in the history and one
        // invalid record, the total is 12 over 3 runs and the mean is 4.
        int iRuns = 1;
        const std::deque<CalcProcessData*>* pdqHistory = iGetNumHistoryLists() > 0 ? &roGetHistory(0) : nullptr;
        if (pdqHistory)
            for (const CalcProcessData* poEarlier : *pdqHistory)
            {
                const auto* po = static_cast<const CalcProcessDataFormula*>(poEarlier);
                // Failed runs stay in the history with a count of 0 and must not enter the mean.
                if (po->llCount <= 0)
                    continue;
                dTotal += po->dValue;
                ++iRuns;
            }
        const double dMean = dTotal / iRuns;
        oWork.dValue = dMean;
        vSetComplete(true);

        QString sTitle = QStringLiteral("Formula");
        const uint32_t dwLoops = dwGetAvgLoops();
        // The heading shows progress, such as 3/10 after three valid runs of ten. The first number
        // is capped at the loop count, as the history may hold more.
        if (dwLoops > 1)
            sTitle += QStringLiteral(" (%1: %2/%3)")
                          .arg(QChar(0x00D8))
                          .arg(std::min<size_t>(size_t(iRuns), dwLoops))
                          .arg(dwLoops);
        vAddHeading(sTitle, &oWork);
        vSetResultValue(sLabel, &oWork, m_sUnit, false, 3, dMean);
    }
    catch (const std::exception&)
    {
        bInvalid = true;
    }
    if (bInvalid)
    {
        // The exception may have come before prepare or after the first finishRun, so finishRun
        // has to cope with both cases.
        poRoot->finishRun();
        // This run's record holds no value: it does not count in the mean.
        poRecord->llCount = 0;
        vAddHeading(QStringLiteral("Formula (invalid)"), &oWork);
        // Without this, the last valid number would remain under the invalid heading.
        vRemoveChildResult(sLabel, &oWork);
    }
    vStoreValueInfo(&oWork);
    return 0;
}

void QVX_JobFunctionGeneratorSingle::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("Function"), m_sFormula);
    // "Pre" holds the result name and "Post" the unit. bLoadSettings reads the same keys, so
    // renaming one loses the value from settings already saved.
    rmapSettings.insert(QStringLiteral("Pre"), m_sResultName);
    rmapSettings.insert(QStringLiteral("Post"), m_sUnit);
    QVX_JobCalcSingleValue::vSaveSettings(rmapSettings);
}

bool QVX_JobFunctionGeneratorSingle::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // Absent keys keep the job's values (the job always writes all three).
    m_sFormula = rmapSettings.value(QStringLiteral("Function"), m_sFormula).toString();
    m_sResultName = rmapSettings.value(QStringLiteral("Pre"), m_sResultName).toString();
    m_sUnit = rmapSettings.value(QStringLiteral("Post"), m_sUnit).toString();
    return QVX_JobCalcSingleValue::bLoadSettings(rmapSettings);
}

void QVX_JobFunctionGeneratorSingle::slCursorChanged(int lDisplayId, int lDisplayType)
{
    QVX_JobFunctionGenerator::vFollowCursor(this, m_sFormula, lDisplayId, lDisplayType);
}

void QVX_JobFunctionGeneratorSingle::slCursorUpdated(int lDisplayId, int lDisplayType)
{
    // An update is treated exactly like a change of the cursor.
    slCursorChanged(lDisplayId, lDisplayType);
}
