// SPDX-License-Identifier: GPL-3.0-or-later
// What every calculation job shares: its settings with pre-jobs, the links
// to the jobs that made its sources, the channels derived from a job, and
// the job lock taken from the GUI thread while a run waits for it.
// ctest-labels: threads
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

#include "qvxdialoganswerer.h"
#include "qvxtestcalcjob.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobcontrol.h"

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
}  // namespace

class QVX_CalcJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void settingsLinkPreJobs_data();
    void settingsLinkPreJobs();
    void producersBecomePreJobsAndDerivedChannelsAreCollected();
    void guiOperationWaitsForRunThatAsksTheGui();
};

void QVX_CalcJobTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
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

QTEST_MAIN(QVX_CalcJobTest)
#include "qvxcalcjob_test.moc"
