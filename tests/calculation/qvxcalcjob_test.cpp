// SPDX-License-Identifier: GPL-3.0-or-later
// What every calculation job shares: its settings with pre-jobs, the links
// to the jobs that made its sources (and their end when a source goes), the
// channels derived from a job, the record a project stores it in, and the
// job lock taken from the GUI thread while a run waits for it.
// ctest-labels: threads
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include <QFileInfo>

#include "settings/calcresultset.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/guisupport/qvxtestplugins.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/qvx_jobtypeid.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/calculation/qvxjobfixture.h"

namespace {
constexpr int32_t kTypeA = 5;
constexpr int32_t kTypeB = 7;

// A run that holds the job lock and asks the GUI thread a question, as the
// result-file jobs do when a destination directory is missing.
class AskingJob : public QVX_TestCalcJob
{
public:
    explicit AskingJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Asking"), QString(), QString(), lId) {}

    uint32_t dwExecute() override
    {
        QMutexLocker oLock(&roGetJobMutex());
        m_bAsking = true;
        bool bDoNotAsk = false;
        QMessageBox::StandardButton eClicked = QMessageBox::NoButton;
        vAskGui(QStringLiteral("Asking"), QStringLiteral("Go on?"), QMessageBox::Yes | QMessageBox::No, &bDoNotAsk,
                &eClicked);
        m_eAnswer = eClicked;
        vSetComplete(true);
        return 0;
    }
    // The GUI-thread side: what a job type does when the user deletes one
    // of its result channels.
    bool bRemoveResultChannel()
    {
        GuiJobLocker oLock(this);
        if (!oLock.bIsLocked())
            return false;
        ++m_iRemoved;
        return true;
    }

    std::atomic<bool> m_bAsking{false};
    std::atomic<int> m_eAnswer{QMessageBox::NoButton};
    int m_iRemoved = 0;
};

// A run that holds the job lock while it reads its sources (as every value
// job's run does) and can be held inside.
class LockedRunJob : public QVX_TestCalcJob
{
public:
    explicit LockedRunJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Locked"), QString(), QString(), lId) {}
    uint32_t dwExecute() override
    {
        QMutexLocker oLock(&roGetJobMutex());
        m_bInRun = true;
        const uint32_t dwResult = QVX_TestCalcJob::dwExecute();
        m_bInRun = false;
        return dwResult;
    }
    std::atomic<bool> m_bInRun{false};
};

// A result-channel job with nothing to recalculate: each run only walks
// its result channels (the base run), as a loop job between new data does.
class FinishingJob : public QVX_TestCalcJob
{
public:
    explicit FinishingJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Finishing"), QString(), QString(), lId)
    {
        vSetWholeSignalJob(1);
    }
    uint32_t dwExecute() override
    {
        vSetRecalculate(false);
        return QVX_CalcJob::dwExecute();
    }
};

// A job whose source rules a test sets: analog file channels and card
// inputs, valid data required or not, sources required or not. It records
// every source list it is handed.
class SourceRuleJob : public QVX_TestCalcJob
{
public:
    SourceRuleJob(bool bNeedsValidData, bool bSourceRequired)
        : QVX_TestCalcJob(QStringLiteral("Rules"), QString(), QString(), 41)
    {
        vSetNeedsValidData(bNeedsValidData);
        vSetSourceRequired(bSourceRequired);
    }
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override
    {
        m_vvpoHanded.push_back(vpoChannels);
        QVX_TestCalcJob::vSetSourceChannels(vpoChannels);
    }
    std::vector<std::vector<QVX_Channel*>> m_vvpoHanded;
};
}  // namespace

class QVX_CalcJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startRequestOnlyWhenIdle();
    void areaSlotsActForTheirDisplay_data();
    void areaSlotsActForTheirDisplay();
    void channelSupport_data();
    void channelSupport();
    void removingSourcesDownToNone();
    void settingsLinkPreJobs_data();
    void settingsLinkPreJobs();
    void settingsLoadEndsTheDisplayRequest_data();
    void settingsLoadEndsTheDisplayRequest();
    void producersBecomePreJobsAndDerivedChannelsAreCollected();
    void preJobGoesWithItsLastSource();
    void jobSetupKeepsResultViewsAndPlugIn();
    void guiOperationWaitsForRunThatAsksTheGui();
    void sourceLeavesBetweenRuns();
    void resultChannelsLeaveWhileRunsWalkThem();
    void resultChannelsReadWhileTheJobAddsThem();
};

void QVX_CalcJobTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
}

void QVX_CalcJobTest::startRequestOnlyWhenIdle()
{
    QVX_TestCalcJob oJob(QStringLiteral("Start"), QString(), QString(), 3);
    QSignalSpy oStart(&oJob, &QVX_Job::sigStartJob);
    oJob.vSetRunning(true);
    oJob.slStart();
    QVERIFY(!oJob.bGetStartRequest());
    oJob.vSetRunning(false);
    oJob.slStart();
    QVERIFY(oJob.bGetStartRequest());
    // The job control is asked both times.
    QCOMPARE(oStart.count(), 2);
}

void QVX_CalcJobTest::areaSlotsActForTheirDisplay_data()
{
    // The job is bound to display 4 of type 0. Slot: the area slot called,
    // with the display it names; "changed": the data are no longer valid
    // (done flags cleared down the dependants), "updated": a recalculation
    // is woken (calculated flags cleared down the dependants).
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<int>("lArea");
    QTest::addColumn<QString>("sSlot");
    QTest::addColumn<int>("lDisplayId");
    QTest::addColumn<int>("lDisplayType");
    QTest::addColumn<QString>("sEffect");
    QTest::newRow("view: cut-off changed") << true << 1 << "cutoff changed" << 4 << 0 << "changed";
    QTest::newRow("view: cut-off updated") << true << 1 << "cutoff updated" << 4 << 0 << "updated";
    QTest::newRow("cursor: cursor changed") << true << 2 << "cursor changed" << 4 << 0 << "changed";
    QTest::newRow("cursor: cursor updated") << true << 2 << "cursor updated" << 4 << 0 << "updated";
    QTest::newRow("another display") << true << 1 << "cutoff updated" << 5 << 0 << "none";
    QTest::newRow("another display type") << true << 1 << "cutoff changed" << 4 << 1 << "none";
    QTest::newRow("cursor area: cut-off updated") << true << 2 << "cutoff updated" << 4 << 0 << "none";
    QTest::newRow("view area: cursor changed") << true << 1 << "cursor changed" << 4 << 0 << "none";
    QTest::newRow("whole signal: cursor updated") << true << 0 << "cursor updated" << 4 << 0 << "none";
    QTest::newRow("not in the loop") << false << 1 << "cutoff updated" << 4 << 0 << "none";
    QTest::newRow("not in the loop, cursor") << false << 2 << "cursor changed" << 4 << 0 << "none";
}

void QVX_CalcJobTest::areaSlotsActForTheirDisplay()
{
    QFETCH(bool, bLoop);
    QFETCH(int, lArea);
    QFETCH(QString, sSlot);
    QFETCH(int, lDisplayId);
    QFETCH(int, lDisplayType);
    QFETCH(QString, sEffect);
    QVX_TestCalcJob oJob(QStringLiteral("Area"), QString(), QString(), 1);
    QVX_TestCalcJob oDependant(QStringLiteral("Dependant"), QString(), QString(), 2);
    oJob.vAddDependentJob(&oDependant);
    oJob.vSetLoopMode(bLoop);
    oJob.slSetCalcArea(lArea);
    oJob.slSetDisplay(4, 0);
    for (QVX_Job* poJob : {static_cast<QVX_Job*>(&oJob), static_cast<QVX_Job*>(&oDependant)}) {
        poJob->vSetDone(true);
        poJob->vSetCalculated(true);
    }
    oJob.vSetRecalculate(false);
    QSignalSpy oNotValid(&oJob, &QVX_CalcJob::sigJobDataNotValid);
    QSignalSpy oWake(&oJob, &QVX_CalcJob::sigWakeUpJobThreads);
    if (sSlot == "cutoff changed")
        oJob.slCutOffChanged(lDisplayId, lDisplayType);
    else if (sSlot == "cutoff updated")
        oJob.slCutOffUpdated(lDisplayId, lDisplayType);
    else if (sSlot == "cursor changed")
        oJob.slCursorChanged(lDisplayId, lDisplayType);
    else
        oJob.slCursorUpdated(lDisplayId, lDisplayType);

    const bool bChanged = sEffect == "changed";
    const bool bUpdated = sEffect == "updated";
    QCOMPARE(oJob.bGetRecalculate(), bChanged || bUpdated);
    QCOMPARE(oNotValid.count(), bChanged ? 1 : 0);
    QCOMPARE(oWake.count(), bUpdated ? 1 : 0);
    QCOMPARE(oJob.bIsDone(), !bChanged);
    QCOMPARE(oDependant.bIsDone(), !bChanged);
    QCOMPARE(oJob.bIsCalculated(), !bUpdated);
    QCOMPARE(oDependant.bIsCalculated(), !bUpdated);
    oJob.vRemoveDependentJob(&oDependant);
}

void QVX_CalcJobTest::channelSupport_data()
{
    QTest::addColumn<QString>("sChannel");
    QTest::addColumn<bool>("bNeedsValidData");
    QTest::addColumn<bool>("bSourceRequired");
    QTest::addColumn<bool>("bSupported");
    QTest::newRow("no channel, sources required") << "none" << false << true << false;
    QTest::newRow("no channel, a generator") << "none" << false << false << true;
    QTest::newRow("card input before its first data") << "card" << false << true << true;
    QTest::newRow("card input before data, valid data needed") << "card" << true << true << false;
    QTest::newRow("time signal") << "analog" << false << true << true;
    QTest::newRow("time signal without valid data") << "invalid analog" << false << true << true;
    QTest::newRow("time signal without valid data, valid data needed") << "invalid analog" << true << true << false;
    QTest::newRow("time signal, valid data needed") << "analog" << true << true << true;
    QTest::newRow("spectrum") << "fft" << false << true << false;
    QTest::newRow("digital channel") << "digital" << false << true << false;
}

void QVX_CalcJobTest::channelSupport()
{
    QFETCH(QString, sChannel);
    QFETCH(bool, bNeedsValidData);
    QFETCH(bool, bSourceRequired);
    QFETCH(bool, bSupported);
    SourceRuleJob oJob(bNeedsValidData, bSourceRequired);
    QVX_DevAIChannel oCard(7);
    QVX_FileAIChannel oAnalog(8);
    QVX_FileDIChannel oDigital(9);
    oAnalog.vSetDataValid(sChannel != "invalid analog", false);
    if (sChannel == "fft")
        oAnalog.vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    QVX_Channel* poChannel = nullptr;
    if (sChannel == "card")
        poChannel = &oCard;
    else if (sChannel == "digital")
        poChannel = &oDigital;
    else if (sChannel != "none")
        poChannel = &oAnalog;
    QCOMPARE(oJob.bIsChannelSupported(poChannel), bSupported);
}

void QVX_CalcJobTest::removingSourcesDownToNone()
{
    SourceRuleJob oJob(false, true);
    QVX_FileAIChannel oA(1), oB(2);
    oA.vSetName("A");
    oB.vSetName("B");
    oJob.vSetSourceChannels({&oA, &oB});
    oA.vSetCalcValueInfo(new QVX_CalcValueInfo(oJob.lGetJobId()));
    oJob.m_vvpoHanded.clear();
    // A channel that is no source changes nothing but is handed on.
    QVX_FileAIChannel oOther(4);
    oOther.vSetName("other");
    QCOMPARE(oJob.vRemoveSourceChannel(&oOther), 2);
    // The job's value on the channel goes with it.
    QCOMPARE(oJob.vRemoveSourceChannel(&oA), 1);
    QVERIFY(!oA.poGetCalcValueInfo(oJob.lGetJobId()));
    QCOMPARE(oJob.vpoGetSources(), std::vector<QVX_Channel*>{&oB});
    QCOMPARE(oJob.vRemoveSourceChannel(&oB), 0);
    QCOMPARE(oJob.m_vvpoHanded.size(), size_t(3));
    QCOMPARE(oJob.m_vvpoHanded.back(), std::vector<QVX_Channel*>{});
}

void QVX_CalcJobTest::settingsLinkPreJobs_data()
{
    QTest::addColumn<bool>("bSecondRemoved");
    QTest::addColumn<QVariant>("oStoredLoops");
    QTest::addColumn<int>("lPreJobsAfterLoad");
    QTest::addColumn<uint>("dwLoopsAfterLoad");
    QTest::newRow("both pre-jobs") << false << QVariant() << 2 << 4u;
    QTest::newRow("a pre-job on its way out") << true << QVariant() << 1 << 4u;
    QTest::newRow("no averaging stored as 0") << false << QVariant(0u) << 2 << 1u;
}

void QVX_CalcJobTest::settingsLinkPreJobs()
{
    QFETCH(bool, bSecondRemoved);
    QFETCH(QVariant, oStoredLoops);
    QFETCH(int, lPreJobsAfterLoad);
    QFETCH(uint, dwLoopsAfterLoad);

    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    // Two jobs of one type: the second is the one used, so the index counts.
    auto* poFirstA = new QVX_TestCalcJob(QStringLiteral("A0"), QString(), QString(), poControl->lNewJobId());
    auto* poSecondA = new QVX_TestCalcJob(QStringLiteral("A1"), QString(), QString(), poControl->lNewJobId());
    auto* poB = new QVX_TestCalcJob(QStringLiteral("B"), QString(), QString(), poControl->lNewJobId());
    poFirstA->vSetJobType(kTypeA);
    poSecondA->vSetJobType(kTypeA);
    poB->vSetJobType(kTypeB);
    for (QVX_Job* poJob : {static_cast<QVX_Job*>(poFirstA), static_cast<QVX_Job*>(poSecondA),
                           static_cast<QVX_Job*>(poB)})
        poControl->vAddJob(poJob);

    QVX_TestCalcJob oUser(QStringLiteral("User"), QString(), QString(), poControl->lNewJobId());
    oUser.vAddPreJob(poSecondA);
    oUser.vAddPreJob(poB);
    oUser.slSetAvgLoops(4);
    oUser.slSetDisplay(3, 1);
    if (bSecondRemoved)
        poB->vMarkForRemoval();

    QMap<QString, QVariant> mapSettings;
    oUser.vSaveSettings(mapSettings);
    QCOMPARE(mapSettings.value("PreJobType0").toInt(), kTypeA);
    QCOMPARE(mapSettings.value("PreJobIdx0").toInt(), 1);
    QCOMPARE(mapSettings.value("PreJobType1").toInt(), kTypeB);
    QCOMPARE(mapSettings.contains("PreJobIdx1"), !bSecondRemoved);
    if (oStoredLoops.isValid())
        mapSettings.insert("NumAvgLoops", oStoredLoops);

    QVX_TestCalcJob oLoaded(QStringLiteral("Loaded"), QString(), QString(), poControl->lNewJobId());
    QVERIFY(oLoaded.bLoadSettings(mapSettings));
    QCOMPARE(oLoaded.dwGetAvgLoops(), dwLoopsAfterLoad);
    QCOMPARE(oLoaded.lGetDisplayId(), 3);
    QCOMPARE(oLoaded.lGetDisplayType(), 1);
    QCOMPARE(oLoaded.voGetPreJobs().size(), lPreJobsAfterLoad);
    QCOMPARE(oLoaded.poGetPreJob(0), static_cast<QVX_Job*>(poSecondA));
    QCOMPARE(oLoaded.poGetPreJob(lPreJobsAfterLoad), nullptr);
    QVERIFY(poSecondA->voGetDependJobs().contains(&oLoaded));
    QVERIFY(!poFirstA->voGetDependJobs().contains(&oLoaded));

    // The record a project stores carries the same settings back.
    QVX_TestCalcJob oApplied(QStringLiteral("Applied"), QString(), QString(), poControl->lNewJobId());
    QVERIFY(oApplied.bApplyJobSetup(oLoaded.oGetJobSetup()));
    QCOMPARE(oApplied.dwGetAvgLoops(), dwLoopsAfterLoad);
    QCOMPARE(oApplied.voGetPreJobs(), oLoaded.voGetPreJobs());

    for (QVX_Job* poPre : oLoaded.voGetPreJobs() + oApplied.voGetPreJobs())
    {
        poPre->vRemoveDependentJob(&oLoaded);
        poPre->vRemoveDependentJob(&oApplied);
    }
    poSecondA->vRemoveDependentJob(&oUser);
    poControl->vDeleteAllJobs();
}

// A job made anew hands its results to the displays after its first run; a
// job that takes its settings from a setup or project does not (its results
// are on the displays stored with it): one row per job type, every family
// of calculation among them.
void QVX_CalcJobTest::settingsLoadEndsTheDisplayRequest_data()
{
    QTest::addColumn<int>("lType");
    for (int lType = 0; lType < QVX_JOB_TYPE_COUNT; ++lType)
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(lType))) << lType;
}

void QVX_CalcJobTest::settingsLoadEndsTheDisplayRequest()
{
    QFETCH(int, lType);
    QVX_JobFixture oStage;
    QVERIFY(oStage.bStart(QStringLiteral("displayrequest_%1").arg(lType)));
    QVERIFY(oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t i) { return int16_t(i % 100); }));
    std::unique_ptr<QVX_CalcJob> poJob(QVX_JobControl::poGetInstance()->poCreateJob(lType));
    QVERIFY(poJob);
    poJob->vSetSettings(oStage.poGetSettings());
    poJob->vSetSourceChannels({oStage.poGetChannel(0)});
    QVERIFY(poJob->bGetAddToDisplays());
    QMap<QString, QVariant> mapSettings;
    poJob->vSaveSettings(mapSettings);
    std::unique_ptr<QVX_CalcJob> poLoaded(QVX_JobControl::poGetInstance()->poCreateJob(lType));
    QVERIFY(poLoaded);
    poLoaded->vSetSettings(oStage.poGetSettings());
    poLoaded->vSetSourceChannels({oStage.poGetChannel(0)});
    QVERIFY(poLoaded->bGetAddToDisplays());
    poLoaded->bLoadSettings(mapSettings);
    QVERIFY2(!poLoaded->bGetAddToDisplays(), poLoaded->metaObject()->className());
    poJob.reset();
    poLoaded.reset();
    oStage.vStop();
}

void QVX_CalcJobTest::producersBecomePreJobsAndDerivedChannelsAreCollected()
{
    // raw -> A -> a -> B -> b, and C takes b and raw; C also feeds A back
    // (a cycle the walk must survive).
    QVX_FileAIChannel oRaw(1), oA(2), oB(3), oC(4);
    QVX_TestCalcJob oJobA(QStringLiteral("A"), QString(), QString(), 1);
    QVX_TestCalcJob oJobB(QStringLiteral("B"), QString(), QString(), 2);
    QVX_TestCalcJob oJobC(QStringLiteral("C"), QString(), QString(), 3);
    oA.vSetProducingJob(&oJobA);
    oB.vSetProducingJob(&oJobB);
    oC.vSetProducingJob(&oJobC);
    oJobA.vAddResultChannel(&oA);
    oJobB.vAddResultChannel(&oB);
    oJobC.vAddResultChannel(&oC);
    oJobA.vSetSourceChannels({&oRaw});
    oJobB.vSetSourceChannels({&oA});
    oJobC.vSetSourceChannels({&oB, &oRaw});
    for (QVX_CalcJob* poJob : {static_cast<QVX_CalcJob*>(&oJobA), static_cast<QVX_CalcJob*>(&oJobB),
                               static_cast<QVX_CalcJob*>(&oJobC)})
        poJob->vLinkPreJobs();
    oJobB.vLinkPreJobs();  // a second link adds nothing

    QCOMPARE(oJobA.voGetPreJobs().size(), 0);
    QCOMPARE(oJobB.voGetPreJobs(), QVector<QVX_Job*>{&oJobA});
    QCOMPARE(oJobC.voGetPreJobs(), QVector<QVX_Job*>{&oJobB});
    QCOMPARE(oJobA.voGetDependJobs(), QVector<QVX_Job*>{&oJobB});

    std::vector<QVX_Channel*> vpoDerived;
    QVX_CalcJob::vCollectResultChannels(&oJobA, vpoDerived, nullptr);
    QCOMPARE(vpoDerived, (std::vector<QVX_Channel*>{&oB, &oC}));

    oJobC.vAddDependentJob(&oJobA);
    vpoDerived.clear();
    QVX_CalcJob::vCollectResultChannels(nullptr, vpoDerived, &oJobB);
    QCOMPARE(vpoDerived, (std::vector<QVX_Channel*>{&oB, &oC, &oA}));
}

void QVX_CalcJobTest::preJobGoesWithItsLastSource()
{
    // B takes two results of A and one of C; its sources change.
    QVX_FileAIChannel oA1(1), oA2(2), oC(3), oRaw(4);
    QVX_TestCalcJob oJobA(QStringLiteral("A"), QString(), QString(), 1);
    QVX_TestCalcJob oJobB(QStringLiteral("B"), QString(), QString(), 2);
    QVX_TestCalcJob oJobC(QStringLiteral("C"), QString(), QString(), 3);
    oA1.vSetProducingJob(&oJobA);
    oA2.vSetProducingJob(&oJobA);
    oC.vSetProducingJob(&oJobC);
    oJobB.vSetSourceChannels({&oA1, &oC, &oA2});
    oJobB.vUpdatePreJobs();
    QCOMPARE(oJobB.voGetPreJobs(), (QVector<QVX_Job*>{&oJobA, &oJobC}));

    // A still makes one source, C none: only C lets go of B.
    oJobB.vSetSourceChannels({&oA2, &oRaw});
    oJobB.vUpdatePreJobs();
    QCOMPARE(oJobB.voGetPreJobs(), QVector<QVX_Job*>{&oJobA});
    QCOMPARE(oJobA.voGetDependJobs(), QVector<QVX_Job*>{&oJobB});
    QVERIFY(oJobC.voGetDependJobs().isEmpty());

    oJobB.vSetSourceChannels({&oRaw});
    oJobB.vUpdatePreJobs();
    QVERIFY(oJobB.voGetPreJobs().isEmpty());
    QVERIFY(oJobA.voGetDependJobs().isEmpty());
}

void QVX_CalcJobTest::jobSetupKeepsResultViewsAndPlugIn()
{
    // A value job: how each source's result is shown goes into the record
    // by channel id, and comes back into the job that takes the record.
    QVX_FileAIChannel oHidden(11), oPlain(12), oNoResult(13);
    QVX_TestCalcJob oJob(QStringLiteral("Value"), QString(), QString(), 21);
    for (QVX_FileAIChannel* poChannel : {&oHidden, &oPlain})
    {
        auto* poInfo = new QVX_CalcValueInfo(21);
        poInfo->vSetResults(new CalcResultSet(QStringLiteral("Value")));
        poChannel->vSetCalcValueInfo(poInfo);
    }
    oHidden.poGetCalcValueInfo(21)->poGetResults()->dwViewFlags = CalcResultSet::kViewHidden;
    oPlain.poGetCalcValueInfo(21)->poGetResults()->dwViewFlags = CalcResultSet::kViewExpanded;
    oNoResult.vSetCalcValueInfo(new QVX_CalcValueInfo(21));
    oJob.vSetSourceChannels({&oHidden, &oPlain, &oNoResult});
    CalcJobSetup oSetup = oJob.oGetJobSetup();
    QCOMPARE(oSetup.mapSourceValues, (QMap<int32_t, int32_t>{{11, 2}, {12, 1}}));
    QVERIFY(oSetup.sPlugInName.isEmpty());

    // Another job over two of the channels: only their entries are taken,
    // and a save before its first result keeps them.
    oSetup.mapSourceValues.insert(99, 5);
    QVX_TestCalcJob oRestored(QStringLiteral("Value"), QString(), QString(), 22);
    oRestored.vSetSourceChannels({&oPlain, &oHidden});
    QVERIFY(oRestored.bApplyJobSetup(oSetup));
    QCOMPARE(oRestored.roGetSourceValues(), (QMap<int32_t, int32_t>{{11, 2}, {12, 1}}));
    QCOMPARE(oRestored.oGetJobSetup().mapSourceValues, (QMap<int32_t, int32_t>{{11, 2}, {12, 1}}));

    // A plug-in job names its plug-in, so that the program can select the
    // same one again when the record is loaded.
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxcalcjob_plugin";
    QVERIFY(bPrepareAppTestHome(sHome));
    const QString sPlugIns = QVX_Settings::poGetInstance()->sGetPlugInsDir();
    QVERIFY(bInstallTestPlugIn("gain2", sPlugIns));
    QVX_PlugInManager* poManager = QVX_PlugInManager::poGetInstance();
    QCOMPARE(poManager->dwSelectPlugIn(QFileInfo(sPlugIns + "gain2.qvxplugl64").canonicalFilePath()), 0u);
    QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
    std::unique_ptr<QVX_CalcJob> poPlugIn(oPrototype.poCreateNew(23));
    poPlugIn->vSetJobType(QVX_JOB_PLUGIN);
    const CalcJobSetup oPlugInSetup = poPlugIn->oGetJobSetup();
    QCOMPARE(oPlugInSetup.sPlugInFileName, QStringLiteral("gain2.qvxplugl64"));
    QVERIFY(!oPlugInSetup.sPlugInName.isEmpty());
    QCOMPARE(oPlugInSetup.sPlugInName, static_cast<QVX_JobPlugIn*>(poPlugIn.get())->sGetPlugInName());
    QVERIFY(oPlugInSetup.mapSourceValues.isEmpty());
    QCOMPARE(poManager->dwSelectPlugInByFile(oPlugInSetup.sPlugInFileName, oPlugInSetup.sPlugInName), 0u);
}

void QVX_CalcJobTest::guiOperationWaitsForRunThatAsksTheGui()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new AskingJob(poControl->lNewJobId());
    poJob->vSetLoopMode(false);
    // The question is answered in a real box; while the GUI thread serves
    // it from inside its wait for the lock, a second wait for the same job
    // must be refused rather than hang.
    bool bNestedRefused = false;
    connect(
        poJob, &QVX_CalcJob::sigShowMsgBox, this,
        [poJob, &bNestedRefused](QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool*,
                                 QMessageBox::StandardButton* peClicked) {
            poJob->vQuestionReceived();
            bNestedRefused = !poJob->bRemoveResultChannel();
            *peClicked = static_cast<QMessageBox::StandardButton>(
                QMessageBox::question(nullptr, sTitle, sText, eButtons));
            poJob->vQuestionAnswered();
        },
        Qt::BlockingQueuedConnection);
    QSignalSpy oDone(poJob, &QVX_Job::sigJobDone);
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    // Wait without serving events: the question must still be pending
    // when the GUI thread asks for the lock.
    QDeadlineTimer oBound(5000);
    while (!poJob->m_bAsking && !oBound.hasExpired())
        QThread::yieldCurrentThread();
    QVERIFY(poJob->m_bAsking);

    // The run holds the lock and waits for the GUI thread: taking the lock
    // on the GUI thread now must still let the box be shown and answered.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    QVERIFY(poJob->bRemoveResultChannel());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poJob->m_eAnswer.load(), int(QMessageBox::Yes));
    QCOMPARE(poJob->m_iRemoved, 1);
    QVERIFY(bNestedRefused);
    QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 5000);
    QCOMPARE(oDone.count(), 1);
    poControl->vDeleteAllJobs();
}

// The channel list deletes a channel right after the jobs dropped it: a
// run reading it must have ended by then, and the GUI thread keeps serving
// its events while it waits.
void QVX_CalcJobTest::sourceLeavesBetweenRuns()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new LockedRunJob(poControl->lNewJobId());
    auto poSource = std::make_unique<QVX_FileAIChannel>(1);
    poSource->vSetName("gone");
    QVX_FileAIChannel oKept(2);
    oKept.vSetName("kept");
    poJob->vSetSourceChannels({poSource.get(), &oKept});
    poJob->vSetLoopMode(false);
    poJob->m_bReportComplete = true;
    poJob->vHold();
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY(poJob->bIsInside());
    bool bReleased = false;
    QTimer::singleShot(100, this, [poJob, &bReleased] {
        bReleased = true;
        poJob->vRelease();
    });
    QCOMPARE(poJob->vRemoveSourceChannel(poSource.get()), 1);
    QVERIFY(bReleased);
    QVERIFY(!poJob->m_bInRun);
    QCOMPARE(poJob->vpoGetSources(), std::vector<QVX_Channel*>{&oKept});
    poSource.reset();
    // An operation of the GUI thread inside another on the same job goes
    // ahead instead of waiting for itself.
    {
        QVX_CalcJob::GuiJobLocker oOuter(poJob);
        QVERIFY(oOuter.bIsLocked());
        QCOMPARE(poJob->vRemoveSourceChannel(&oKept), 0);
    }
    QVERIFY(poJob->roGetJobMutex().tryLock());
    poJob->roGetJobMutex().unlock();
    QTRY_VERIFY(!poJob->bIsRunning());
    poControl->vDeleteAllJobs();
}

// The channel list drops a job's result channels (one by name, one by
// pointer) while the job's runs walk the list on their own thread.
void QVX_CalcJobTest::resultChannelsLeaveWhileRunsWalkThem()
{
    FinishingJob oJob(1);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoResults;
    for (int i = 0; i < 300; ++i)
    {
        vpoResults.push_back(std::make_unique<QVX_FileAIChannel>(100 + i));
        vpoResults.back()->vSetName(QStringLiteral("Result %1").arg(i));
        oJob.vAddResultChannel(vpoResults.back().get());
    }
    std::atomic<bool> bStop{false};
    std::atomic<int> iRuns{0};
    std::thread oRuns([&] {
        while (!bStop)
        {
            oJob.dwRunOnce();
            ++iRuns;
        }
    });
    QTRY_VERIFY(iRuns > 0);
    for (size_t i = 0; i < vpoResults.size(); ++i)
    {
        if (i % 2)
            oJob.vRemoveResultChannelEntry(vpoResults[i].get());
        else
            oJob.vRemoveLinkedChannel(vpoResults[i]->sGetName());
    }
    bStop = true;
    oRuns.join();
    QVERIFY(oJob.vpoGetResultChannels().empty());
}

// The GUI thread reads a job's result channels (the channel list, the
// Info dock) while the job's thread adds to them: every read is a whole
// list, a prefix of the channels in the order they were added.
void QVX_CalcJobTest::resultChannelsReadWhileTheJobAddsThem()
{
    FinishingJob oJob(2);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoResults;
    for (int i = 0; i < 3000; ++i)
        vpoResults.push_back(std::make_unique<QVX_FileAIChannel>(100 + i));
    std::atomic<bool> bAdded{false};
    std::thread oJobThread([&] {
        for (const std::unique_ptr<QVX_FileAIChannel>& po : vpoResults)
            oJob.vAddResultChannel(po.get());
        bAdded = true;
    });
    bool bWhole = true;
    size_t nSeen = 0;
    while (!bAdded)
    {
        const std::vector<QVX_FileChannel*> vpoRead = oJob.vpoGetResultChannels();
        bWhole = bWhole && vpoRead.size() >= nSeen && vpoRead.size() <= vpoResults.size();
        for (size_t i = 0; bWhole && i < vpoRead.size(); ++i)
            bWhole = vpoRead[i] == vpoResults[i].get();
        nSeen = vpoRead.size();
    }
    oJobThread.join();
    QVERIFY(bWhole);
    QCOMPARE(oJob.vpoGetResultChannels().size(), vpoResults.size());
}

QTEST_MAIN(QVX_CalcJobTest)
#include "qvxcalcjob_test.moc"
