// SPDX-License-Identifier: GPL-3.0-or-later
// A calculation started in any state the user can reach never holds the
// card back. Each row starts the program as Quvex6 starts (its own start-up,
// the demo digitizer, its real window), brings it into one state — no data
// yet, after a Singleshot, during a Loop, with only an imported WAVE file,
// a reopened project, after a setup load — selects the first two card inputs
// in the "Input Channels" dock and asks for one calculation of each way of
// running through "New" as the user does: a whole-signal job (FIR filter,
// Decimation, Integration, Moving Average, FFT), a single-value job (Signal
// Info), a multi-source job (channel arithmetic) and a plug-in job (the test
// plug-in "Gain x2"), each dialog started as it stands. Once the job's first pass is over, Singleshot, Loop
// and "Start Channel Input Preview" must be offered again (in the Loop, Stop,
// with the Loop going on to feed the job); the next Singleshot must give the
// calculation its values from that run, and the dock must list each result
// channel once, held by its calculation, in the order of the sources (the
// channel list, which numbers the report names, too).
// ctest-labels: threads
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxtestplugins.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {
using A = QVX_DialogAnswerer;

enum class Job { FIR, FFT, SignalInfo, Arithmetic, PlugIn, Decimation, Integration, MovingAverage };
enum class State { NoData, AfterSingleshot, DuringLoop, ImportedFile, Reopened, SetupLoad };

const char* pszJob(Job e)
{
    switch (e) {
    case Job::FIR: return "FIR";
    case Job::FFT: return "FFT";
    case Job::SignalInfo: return "Signal Info";
    case Job::Arithmetic: return "channel arithmetic";
    case Job::PlugIn: return "plug-in";
    case Job::Decimation: return "Decimation";
    case Job::Integration: return "Integration";
    case Job::MovingAverage: return "Moving Average";
    }
    return "";
}

const char* pszState(State e)
{
    switch (e) {
    case State::NoData: return "no data yet";
    case State::AfterSingleshot: return "after a Singleshot";
    case State::DuringLoop: return "during a Loop";
    case State::ImportedFile: return "an imported file only";
    case State::Reopened: return "a reopened project";
    case State::SetupLoad: return "after a setup load";
    }
    return "";
}

struct Case {
    Job eJob;
    State eState;
    // The display's first read of the job's result is held until the job
    // replaces that result's file (or a bound passes).
    bool bHeldResultRead = false;
};

// Armed before "New" in a row with a held result read: the first display
// pass that reads a storage of results holds its read until the job runs
// again (it takes the results from their data, or closes or opens the
// storage anew), or a bound passes, and notes whether the storage was
// replaced under the read.
std::atomic<bool> g_bHoldResultRead{false};
std::atomic<bool> g_bReplacedUnderRead{false};

void vHoldResultRead(const QVX_File* poStorage)
{
    std::vector<const QVX_FileChannel*> vpoResults;
    for (int i = 0; i < poStorage->iGetNumChannels(); ++i)
        if (const QVX_FileChannel* po = poStorage->poGetChannel(static_cast<uint32_t>(i)); po && po->bIsResult())
            vpoResults.push_back(po);
    if (vpoResults.empty() || !g_bHoldResultRead.exchange(false))
        return;
    const uint32_t dwOpening = poStorage->dwGetOpenings();
    const bool bOpen = poStorage->bIsOpen();
    auto bReplaced = [&] {
        return poStorage->dwGetOpenings() != dwOpening || (bOpen && poStorage->bIsClosedByOwner());
    };
    auto bRunAgain = [&] {
        return bReplaced() || std::any_of(vpoResults.begin(), vpoResults.end(),
                                          [](const QVX_FileChannel* po) { return !po->bIsDataValid(); });
    };
    QDeadlineTimer oBound(10000);
    while (!oBound.hasExpired() && !bRunAgain())
        QThread::msleep(5);
    // What a read would meet now.
    QThread::msleep(20);
    g_bReplacedUnderRead = bReplaced();
}

// How long one step may take; only a fault reaches it.
constexpr int kBoundMs = 30000;

QString g_sDir;
QString sWave() { return g_sDir + "/tone.wav"; }
QString sSetup() { return g_sDir + "/calc.qvxcfg"; }
QString sProject() { return g_sDir + "/bench/bench.qvxprj"; }

QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(i) : nullptr;
}

// The run commands as the tool bar and the Hardware menu offer them.
QString sRunCommands(QVX_MainWindow* poWindow)
{
    return QString("Singleshot %1, Loop %2, Stop %3, Force Trigger %4, Preview %5")
        .arg(poWindow->poActStartSingle->isEnabled())
        .arg(poWindow->poActLoop->isEnabled())
        .arg(poWindow->poActStopHardware->isEnabled())
        .arg(poWindow->poActForceTrigger->isEnabled())
        .arg(poWindow->poActStartBarChartMode->isEnabled());
}

bool bIdleCommandsOffered(QVX_MainWindow* poWindow)
{
    return poWindow->poActStartSingle->isEnabled() && poWindow->poActLoop->isEnabled() &&
           poWindow->poActStartBarChartMode->isEnabled() && !poWindow->poGetControl()->bIsHardwareBusy();
}

QVector<QVX_FileAIChannel*> voImported()
{
    QVector<QVX_FileAIChannel*> vo;
    QVX_File* poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sWave());
    if (poFile)
        for (QVX_FileChannel* poChannel : poFile->voGetChannels())
            if (QVX_FileAIChannel* poAI = poChannel ? poChannel->poGetFileAIChannel() : nullptr)
                vo.append(poAI);
    return vo;
}

// The names of every channel row of the "Input Channels" dock.
QStringList lsChannelRows(QVX_MainWindow* poWindow)
{
    QStringList ls;
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    if (!poTree)
        return ls;
    for (QTreeWidgetItemIterator it(poTree); *it; ++it)
        if (auto* poRow = dynamic_cast<QVX_TreeChannelItem*>(*it); poRow && poRow->poChannel)
            ls << poRow->poChannel->sGetName();
    return ls;
}

class QVX_CalcAnyStateTest : public QObject
{
    Q_OBJECT

public:
    Case oCase;

private Q_SLOTS:
    void startCalculation();

private:
    void vSingleshot();
    void vEnterState();
    void vAsk();
    void vAwaitFirstPass();
    bool bValues() const;
    QString sValues() const;
    void vCheckChannelList();

    QVX_MainWindow* m_poWindow = nullptr;
    // The jobs the request made: one per source, or one for all.
    std::vector<QVX_CalcJob*> m_vpoJobs;
    QStringList m_lsBoxes;
    std::vector<QVX_FileChannel*> vpoResults() const;
};

std::vector<QVX_FileChannel*> QVX_CalcAnyStateTest::vpoResults() const
{
    std::vector<QVX_FileChannel*> vpo;
    for (QVX_CalcJob* poJob : m_vpoJobs)
        for (QVX_FileChannel* poResult : poJob->vpoGetResultChannels())
            vpo.push_back(poResult);
    return vpo;
}

void QVX_CalcAnyStateTest::vSingleshot()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QVERIFY2(qvxwait::bUntil([this] { return m_poWindow->poActStartSingle->isEnabled(); }, kBoundMs),
             qPrintable("Singleshot is not offered: " + sRunCommands(m_poWindow)));
    m_poWindow->poActStartSingle->trigger();
    QVERIFY2(qvxwait::bUntil(
                 [this] {
                     QVX_DevAIChannel* po = poInput(0);
                     return po && po->poGetFileAIChannel() && po->poGetFileAIChannel()->bIsDataValid() &&
                            qvxrow::bAtRest(m_poWindow);
                 },
                 kBoundMs),
             qPrintable("the Singleshot did not end at rest: " + sRunCommands(m_poWindow)));
}

void QVX_CalcAnyStateTest::vEnterState()
{
    switch (oCase.eState) {
    case State::NoData:
    case State::Reopened:
        break;
    case State::AfterSingleshot:
        vSingleshot();
        break;
    case State::DuringLoop:
        m_poWindow->poActToggleTriggerEnable->setChecked(true);
        m_poWindow->poActLoop->trigger();
        QVERIFY2(qvxwait::bUntil(
                     [this] {
                         QVX_DevAIChannel* po = poInput(0);
                         return m_poWindow->poGetControl()->bIsHardwareBusy() && po && po->poGetFileAIChannel() &&
                                po->poGetFileAIChannel()->bIsDataValid();
                     },
                     kBoundMs),
                 "the Loop brought no data");
        break;
    case State::ImportedFile: {
        A oChoose("QFileDialog", A::actSelectFile(sWave()));
        A oSetup("QVX_DlgEngineCallback", A::actClick(QDialogButtonBox::Ok), 2000);
        m_poWindow->poActImportWaveData->trigger();
        QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
        QVERIFY2(qvxwait::bUntil([] { return !voImported().isEmpty(); }, kBoundMs), "the WAVE file was not imported");
        QVERIFY(qvxwait::bUntil([this] { return qvxrow::bAtRest(m_poWindow); }, kBoundMs));
        QVERIFY2(!poInput(0)->poGetFileAIChannel() || !poInput(0)->poGetFileAIChannel()->bIsDataValid(),
                 "the card input holds data before any run");
        break;
    }
    case State::SetupLoad:
        m_poWindow->vLoadSetupFile(sSetup(), true);
        QVERIFY2(m_poWindow->windowTitle().contains("[calc]"), qPrintable(m_poWindow->windowTitle()));
        QVERIFY2(qvxwait::bUntil([this] { return qvxrow::bAtRest(m_poWindow); }, kBoundMs),
                 qPrintable("the loaded setup left the card busy: " + sRunCommands(m_poWindow)));
        break;
    }
}

// "New" → the calculation, with the first two card inputs selected in the
// dock; the dialog started as it stands.
void QVX_CalcAnyStateTest::vAsk()
{
    auto* poTree = m_poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    QVERIFY(poTree && poInput(0) && poInput(1) && poTree->poFindRow(poInput(0)) && poTree->poFindRow(poInput(1)));
    poTree->vDeselectAll();
    poTree->poFindRow(poInput(0))->setSelected(true);
    poTree->poFindRow(poInput(1))->setSelected(true);
    const QVector<QVX_Job*> voBefore = QVX_JobControl::poGetInstance()->voGetJobs();

    QAction* poEntry = nullptr;
    QString sDialog;
    A::Action fnAnswer = A::actClickText("Start");
    Q_EMIT m_poWindow->poMenuNew->aboutToShow();
    switch (oCase.eJob) {
    case Job::FIR: poEntry = qvxrow::poNewCalcEntry(m_poWindow, "FIR Filter"), sDialog = "QVX_DlgCalcFIR"; break;
    case Job::FFT: poEntry = qvxrow::poNewCalcEntry(m_poWindow, "FFT"), sDialog = "QVX_DlgCalcFFT"; break;
    case Job::SignalInfo:
        poEntry = qvxrow::poNewCalcEntry(m_poWindow, "Signal Info"), sDialog = "QVX_DlgCalcSingleValueDefault";
        break;
    case Job::Arithmetic:
        poEntry = qvxrow::poNewCalcEntry(m_poWindow, "Analog Calculation"), sDialog = "QVX_DlgCalcSignalCalculate";
        fnAnswer = A::actAll({A::actSetField("poComboBoxOperation", "ADD [Signal 0] + [Signal 1]"), A::actClickText("Start")});
        break;
    case Job::Decimation:
        poEntry = qvxrow::poNewCalcEntry(m_poWindow, "Decimation"), sDialog = "QVX_DlgCalcDecimation";
        break;
    case Job::Integration:
        poEntry = qvxrow::poNewCalcEntry(m_poWindow, "Integration"), sDialog = "QVX_DlgCalcIntegration";
        break;
    case Job::MovingAverage:
        poEntry = qvxrow::poNewCalcEntry(m_poWindow, "Moving Average"), sDialog = "QVX_DlgCalcMovingAverage";
        break;
    case Job::PlugIn:
        for (QAction* poGroup : m_poWindow->poMenuNew->actions())
            if (poGroup->menu() && poGroup->menu()->title() == "Filters")
                for (QAction* poPlugIn : poGroup->menu()->actions())
                    if (poPlugIn->text() == "Gain x2")
                        poEntry = poPlugIn;
        sDialog = "QVX_DlgCalcPlugIn";
        fnAnswer = A::actClick(QDialogButtonBox::Ok);
        break;
    }
    QVERIFY2(poEntry && poEntry->isEnabled(), "\"New\" offers no such calculation");
    {
        A oAnswer(sDialog, fnAnswer);
        poEntry->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(sDialog + ": " + oAnswer.sGetFailure()));
    }
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && !voBefore.contains(poJob))
            m_vpoJobs.push_back(poCalc);
    QVERIFY2(!m_vpoJobs.empty(), "the dialog's Start made no job");
    // The plug-in's dialog takes every card input as it stands.
    if (oCase.eJob == Job::PlugIn)
        return;
    size_t nSources = 0;
    for (QVX_CalcJob* poJob : m_vpoJobs)
        for (QVX_Channel* poSource : poJob->vpoGetSources()) {
            ++nSources;
            QVERIFY2(poSource == poInput(0) || poSource == poInput(1) || poSource == poInput(0)->poGetFileChannel() ||
                         poSource == poInput(1)->poGetFileChannel(),
                     qPrintable("the job takes " + poSource->sGetName()));
        }
    QCOMPARE(nSources, size_t(2));
    // In the order of the inputs the jobs take.
    std::stable_sort(m_vpoJobs.begin(), m_vpoJobs.end(), [](QVX_CalcJob* poA, QVX_CalcJob* poB) {
        auto lInput = [](QVX_CalcJob* po) {
            QVX_Channel* poSource = po->vpoGetSources().front();
            return poSource == poInput(0) || poSource == poInput(0)->poGetFileChannel() ? 0 : 1;
        };
        return lInput(poA) < lInput(poB);
    });
}

// The job's first pass ends, and the commands are offered (at the latest
// then): the card can bring what the job waits for.
void QVX_CalcAnyStateTest::vAwaitFirstPass()
{
    if (oCase.eState == State::DuringLoop) {
        // The Loop goes on: its next cycles feed the job; Stop stays
        // offered, and the Loop switched off ends after its cycle.
        QVERIFY2(qvxwait::bUntil([this] { return bValues(); }, kBoundMs),
                 qPrintable("the Loop did not feed the calculation: " + sValues()));
        QVERIFY2(m_poWindow->poActStopHardware->isEnabled() && m_poWindow->poActLoop->isChecked(),
                 qPrintable(sRunCommands(m_poWindow)));
        m_poWindow->poActLoop->trigger();
        QVERIFY2(qvxwait::bUntil([this] { return qvxrow::bAtRest(m_poWindow); }, kBoundMs),
                 qPrintable("the stopped Loop did not come to rest: " + sRunCommands(m_poWindow)));
        return;
    }
    QVERIFY2(qvxwait::bUntil(
                 [this] {
                     return std::none_of(m_vpoJobs.begin(), m_vpoJobs.end(),
                                         [](QVX_CalcJob* po) { return po->bGetStartRequest(); });
                 },
                 kBoundMs),
             "the job never had its first pass");
    QVERIFY2(qvxwait::bUntil([this] { return bIdleCommandsOffered(m_poWindow) && qvxrow::bAtRest(m_poWindow); },
                             kBoundMs),
             qPrintable("the run commands stay held after the job's first pass: " + sRunCommands(m_poWindow)));
}

// The job's values on the last run's data of both inputs.
bool QVX_CalcAnyStateTest::bValues() const
{
    for (int i = 0; i < 2; ++i) {
        QVX_FileAIChannel* poData = poInput(i)->poGetFileAIChannel();
        if (!poData || !poData->bIsDataValid())
            return false;
    }
    if (oCase.eJob == Job::SignalInfo) {
        for (int i = 0; i < 2; ++i) {
            const QVX_CalcValueInfo* poValue = nullptr;
            for (QVX_CalcJob* poJob : m_vpoJobs)
                if (!poValue)
                    poValue = poInput(i)->poGetFileAIChannel()->poGetCalcValueInfo(poJob->lGetJobId());
            if (!poValue || poValue->byGetPlaceholder() || !poValue->poGetResults())
                return false;
        }
        return true;
    }
    const std::vector<QVX_FileChannel*> vpoAll = vpoResults();
    const size_t nExpected = oCase.eJob == Job::Arithmetic ? 1
                             : oCase.eJob == Job::PlugIn   ? m_vpoJobs.front()->vpoGetSources().size()
                                                           : 2;
    if (vpoAll.size() != nExpected)
        return false;
    const int64_t llSource = poInput(0)->poGetFileAIChannel()->qwGetLen(true);
    for (QVX_FileChannel* poResult : vpoAll) {
        if (!poResult->bIsDataValid() || poResult->qwGetLen(true) <= 0)
            return false;
        // A result in time has the length of the run it was made from (a
        // decimation's every second sample of it).
        const int64_t llExpected = oCase.eJob == Job::Decimation ? (llSource - 1) / 2 + 1 : llSource;
        if (oCase.eJob != Job::FFT && poResult->qwGetLen(true) != llExpected)
            return false;
    }
    return true;
}

// What the job has, for a failure's text.
QString QVX_CalcAnyStateTest::sValues() const
{
    QStringList ls;
    for (int i = 0; i < 2; ++i)
        if (QVX_FileAIChannel* poData = poInput(i)->poGetFileAIChannel())
            ls << QString("%1 valid %2 length %3").arg(poData->sGetName()).arg(poData->bIsDataValid()).arg(poData->qwGetLen(true));
    for (QVX_FileChannel* poResult : vpoResults())
        ls << QString("%1 valid %2 length %3").arg(poResult->sGetName()).arg(poResult->bIsDataValid()).arg(poResult->qwGetLen(true));
    return ls.join("; ") + "; " + sRunCommands(m_poWindow);
}

void QVX_CalcAnyStateTest::vCheckChannelList()
{
    const QStringList lsRows = lsChannelRows(m_poWindow);
    for (const QString& sName : lsRows)
        QVERIFY2(lsRows.count(sName) == 1, qPrintable("the dock lists " + sName + " more than once: " + lsRows.join(", ")));
    for (QVX_FileChannel* poResult : vpoResults())
        QVERIFY2(lsRows.contains(poResult->sGetName()),
                 qPrintable("the dock does not list " + poResult->sGetName() + ": " + lsRows.join(", ")));
    // In the order of their sources, here and in the program's channel list
    // (which numbers the report names).
    const std::vector<QVX_FileChannel*> vpoAll = vpoResults();
    std::vector<QVX_Channel*> vpoList = QVX_Settings::poGetInstance()->oGetChannels();
    // The jobs' results are taken in the order of their sources' inputs;
    // a job of all sources lists them in that order itself.
    for (size_t i = 1; i < vpoAll.size(); ++i) {
        QVERIFY2(lsRows.indexOf(vpoAll[i - 1]->sGetName()) < lsRows.indexOf(vpoAll[i]->sGetName()),
                 qPrintable("the dock lists the results out of their sources' order: " + lsRows.join(", ")));
        QVERIFY2(std::find(vpoList.begin(), vpoList.end(), vpoAll[i - 1]) < std::find(vpoList.begin(), vpoList.end(), vpoAll[i]),
                 qPrintable(vpoAll[i]->sGetName() + " comes before " + vpoAll[i - 1]->sGetName() + " in the channel list"));
    }
    // No result that no calculation holds (a copy left behind).
    const QVector<QVX_Job*> voJobs = QVX_JobControl::poGetInstance()->voGetJobs();
    for (QVX_Channel* poChannel : vpoList)
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel(); poFile == poChannel && poFile->bIsResult()) {
            QVX_CalcJob* poJob = poFile->poGetProducingJob();
            const std::vector<QVX_FileChannel*> vpoOwn = poJob && voJobs.contains(poJob) ? poJob->vpoGetResultChannels()
                                                                                        : std::vector<QVX_FileChannel*>();
            QVERIFY2(std::find(vpoOwn.begin(), vpoOwn.end(), poFile) != vpoOwn.end(),
                     qPrintable("no calculation holds " + poFile->sGetName() + ": " + lsRows.join(", ")));
        }
}

void QVX_CalcAnyStateTest::startCalculation()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    // The preview asks whether it computes preview data of an imported
    // file: not here.
    auto* poDecline = new A("QVX_DlgDoNotAskAgainMessageBox",
                            [](QWidget* poBox) { return A::bClick(poBox, QDialogButtonBox::No); }, 600000);
    poDecline->setParent(m_poWindow);
    // Any other box the program shows is a failure of the row: its text is
    // kept and it is closed, so the row goes on to its end.
    auto* poBoxes = new QTimer(m_poWindow);
    connect(poBoxes, &QTimer::timeout, this, [this] {
        if (auto* poBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_lsBoxes << poBox->text();
            poBox->done(QMessageBox::Ok);
        }
    });
    poBoxes->start(50);
    if (oCase.eJob == Job::PlugIn)
        QVERIFY2(qvxwait::bUntil([] { return lsPlugInTrace().contains("getPlugInName"); }, kBoundMs),
                 "the plug-in folder was not scanned");
    if (oCase.eState == State::Reopened)
        QVERIFY2(qvxwait::bUntil(
                     [this] {
                         return m_poWindow->poGetProject()->oGetData().sGetName() == "bench" && poInput(0)->poGetFileAIChannel() &&
                                poInput(0)->poGetFileAIChannel()->bIsDataValid() && qvxrow::bAtRest(m_poWindow);
                     },
                     kBoundMs),
                 "the project did not open with its recording");
    auto fnSaid = qScopeGuard([this] {
        if (!m_lsBoxes.isEmpty())
            std::printf("the program said: %s\n", qPrintable(m_lsBoxes.join(" | ")));
    });
    vEnterState();
    if (QTest::currentTestFailed())
        return;
    g_bHoldResultRead = oCase.bHeldResultRead;
    g_bReplacedUnderRead = false;
    vAsk();
    if (QTest::currentTestFailed())
        return;
    vAwaitFirstPass();
    if (QTest::currentTestFailed())
        return;
    // A job with no data to read yet waits for it without a word (the
    // error of its first pass is shown once that pass's end is handled).
    QVERIFY2(m_lsBoxes.isEmpty(), qPrintable("the job's first pass failed: " + m_lsBoxes.join(" | ")));
    vSingleshot();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(qvxwait::bUntil([this] { return bValues() && qvxrow::bAtRest(m_poWindow); }, kBoundMs),
             qPrintable("the next Singleshot gave the calculation no values: " + sValues()));
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    vCheckChannelList();
    QVERIFY2(m_lsBoxes.isEmpty(), qPrintable("the program said: " + m_lsBoxes.join(" | ")));
    if (oCase.bHeldResultRead) {
        QVERIFY2(!g_bHoldResultRead, "no display pass read the job's result");
        QVERIFY2(!g_bReplacedUnderRead, "the job closed its result file while a display pass read it");
    }
}

bool bPython(const QString& sScript)
{
    return QProcess::execute("/usr/bin/python3", {"-c", sScript}) == 0;
}

// A first run: a project "bench" with one recording, saved with its data.
int lMakeProject()
{
    bool bSaved = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxcalcanystate_project";
    oRow.fnRun = [&bSaved](QVX_MainWindow* poWindow) {
        {
            const QString sFailure = qvxrow::sNewProject(poWindow, "bench", g_sDir, 3000);
            qvxrow::vCheck(sFailure.isEmpty(), "the project settings: " + sFailure);
        }
        qvxrow::vSingleshot(poWindow, [poWindow, &bSaved] {
            poWindow->poActFileProjectSave->trigger();
            bSaved = QFileInfo(sProject()).isFile();
            poWindow->close();
        });
    };
    oRow.fnChecked = [&bSaved] { return bSaved; };
    oRow.sNotChecked = "the project was not saved";
    oRow.sPass = "a project with one recording saved";
    return qvxrow::lRun(oRow);
}
}  // namespace

int main(int argc, char** argv)
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcalcanystate";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir);
    if (!bPython("import wave,struct,math\n"
                 "w=wave.open('" + sWave() + "','wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)\n"
                 "w.writeframes(b''.join(struct.pack('<hh',int(12000*math.sin(2*math.pi*1000*i/48000)),"
                 "int(8000*math.sin(2*math.pi*250*i/48000))) for i in range(4800)))\n"
                 "w.close()\n")) {
        std::fprintf(stderr, "FAIL: the WAVE file could not be written\n");
        return 1;
    }
    bool bSetup = false;
    if (qvxcalcsetup::lMakeSetup(
            "qvxcalcanystate_setup", sSetup(), [] { return qvxcalcsetup::poValidSpectrum() != nullptr; },
            "the first run's spectrum did not come", bSetup) != 0 ||
        lMakeProject() != 0)
        return 1;

    // Every way of running in every state.
    std::vector<Case> voCases;
    for (State eState : {State::NoData, State::AfterSingleshot, State::DuringLoop, State::ImportedFile,
                         State::Reopened, State::SetupLoad})
        for (Job eJob : {Job::FIR, Job::FFT, Job::SignalInfo, Job::Arithmetic, Job::PlugIn, Job::Decimation,
                         Job::Integration, Job::MovingAverage})
            voCases.push_back({eJob, eState});
    // The display draws the job's first result while the job, started
    // again by the reopened project's data, writes its next one.
    voCases.push_back({Job::FIR, State::Reopened, true});
    QVX_BaseDisplayThread::s_pfnBeforeStorageRead = &vHoldResultRead;
    // QVX_CALCANYSTATE_ROWS="Moving Average, a reopened project" runs only
    // the rows whose heading contains that text (to repeat one row).
    const QString sOnly = qEnvironmentVariable("QVX_CALCANYSTATE_ROWS");
    int lResult = 0;
    for (const Case& o : voCases) {
        const QString sHeading = QString("%1, %2%3").arg(pszJob(o.eJob), pszState(o.eState),
                                                         o.bHeldResultRead ? ", the last result's read held" : "");
        if (!sOnly.isEmpty() && !sHeading.contains(sOnly))
            continue;
        QVX_CalcAnyStateTest oTests;
        oTests.oCase = o;
        qvxrow::Row oRow;
        oRow.sName = "qvxcalcanystate";
        oRow.llBoundMs = 120000;
        if (o.eState == State::Reopened)
            oRow.lsArgs = QStringList{"-sn100000", sProject()};
        if (o.eJob == Job::PlugIn)
            oRow.fnPrepare = [](const QString& sHome) {
                qvxrow::vCheck(bInstallTestPlugIn("gain4", sHome + "/QVX_ApplicationData/plugins"),
                               "the test plug-in could not be installed");
                vStartPlugInTrace(sHome + "/trace.txt");
            };
        oRow.sPass = QString("%1 started in the state \"%2\": the card stays ready and the next Singleshot feeds it")
                         .arg(pszJob(o.eJob), pszState(o.eState));
        if (o.bHeldResultRead)
            oRow.sPass += ", also while the display reads its last result";
        std::printf("--- %s\n", qPrintable(sHeading));
        lResult |= qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    return lResult;
}

#include "qvxcalcanystate_test.moc"
