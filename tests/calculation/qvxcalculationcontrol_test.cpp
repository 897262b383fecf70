// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation control: the relays from job threads to the GUI, the
// question boxes from either thread, announcements of result channels,
// restarts on new data and the removal of jobs with their dependants.
// ctest-labels: threads
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

#include "qvxtestcalcjob.h"
#include "qvx_calcvalueinfo.h"
#include "qvx_calculationcontrol.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobcontrol.h"
#include "qvx_settings.h"

namespace {
constexpr int32_t kValueType = 100;
constexpr int32_t kSignalType = 101;

// The control's part ends with the start request; running the jobs is the
// job control's, so these jobs only record that they were prepared.
class ValueJob : public QVX_TestCalcJob
{
public:
    explicit ValueJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Value job"), QString(), QString(), lId) {}
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new ValueJob(lId); }
    bool bPrepareStart() override
    {
        m_bPrepared = true;
        return true;
    }
    bool m_bPrepared = false;
};

class SignalJob : public QVX_TestCalcJob
{
public:
    explicit SignalJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Signal job"), QString(), QString(), lId)
    {
        vSetWholeSignalJob(1);
    }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new SignalJob(lId); }
    bool bPrepareStart() override
    {
        m_bPrepared = true;
        return true;
    }
    bool m_bPrepared = false;
};

constexpr int32_t kCancelledType = 102;
constexpr int32_t kMultiType = 103;

class CancelledJob : public SignalJob
{
public:
    explicit CancelledJob(int32_t lId) : SignalJob(lId) {}
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return false; }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new CancelledJob(lId); }
};

class MultiJob : public ValueJob
{
public:
    explicit MultiJob(int32_t lId) : ValueJob(lId) { vSetMultiSource(true); }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new MultiJob(lId); }
};

template <typename F>
void vOnOtherThread(F fn)
{
    std::thread oThread(fn);
    oThread.join();
}
}  // namespace

class QVX_CalculationControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requestMakesJobs_data();
    void requestMakesJobs();
    void relaysByJobKind();
    void questionsFromEitherThread();
    void announcementOutlivesTheJob();
    void restartJobsSharingAChannel();
    void removeJobWithDependantsAndCycle();
    void removedChannelLeavesTheJobs();

private:
    QVX_CalculationControl* m_poCalc = nullptr;
};

void QVX_CalculationControlTest::init()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    poJobs->vRegisterJobType(kValueType, new ValueJob(-1));
    poJobs->vRegisterJobType(kSignalType, new SignalJob(-1));
    poJobs->vRegisterJobType(kCancelledType, new CancelledJob(-1));
    poJobs->vRegisterJobType(kMultiType, new MultiJob(-1));
    m_poCalc = new QVX_CalculationControl(nullptr, QVX_Settings::poGetInstance(), nullptr, this);
}

void QVX_CalculationControlTest::cleanup()
{
    delete m_poCalc;
    m_poCalc = nullptr;
    QVX_Settings::poGetInstance()->m_bLoopMode = false;
    QVX_JobControl::vDeleteInstance();
}

void QVX_CalculationControlTest::requestMakesJobs_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("iChannels");
    QTest::addColumn<int>("lCounterBefore");
    QTest::addColumn<int>("iJobs");
    QTest::addColumn<int>("iSourcesEach");
    QTest::addColumn<int>("lGroup");  // -1: none
    QTest::addColumn<bool>("bCreatedSignal");
    QTest::newRow("value job, one channel") << kValueType << 1 << 0 << 1 << 1 << -1 << true;
    QTest::newRow("value jobs, three channels: no group") << kValueType << 3 << 0 << 3 << 1 << -1 << true;
    QTest::newRow("signal jobs, three channels: one group") << kSignalType << 3 << 0 << 3 << 1 << 1 << true;
    QTest::newRow("group ids wrap after 9999") << kSignalType << 2 << 9999 << 2 << 1 << 0 << true;
    QTest::newRow("signal job, one channel: no group") << kSignalType << 1 << 0 << 1 << 1 << -1 << true;
    QTest::newRow("dialog cancelled") << kCancelledType << 3 << 0 << 0 << 0 << -1 << false;
    QTest::newRow("multi-source: one job") << kMultiType << 3 << 0 << 1 << 3 << -1 << false;
    QTest::newRow("no channels for a type that needs them") << kValueType << 0 << 0 << 0 << 0 << -1 << false;
}

void QVX_CalculationControlTest::requestMakesJobs()
{
    QFETCH(int, lType);
    QFETCH(int, iChannels);
    QFETCH(int, lCounterBefore);
    QFETCH(int, iJobs);
    QFETCH(int, iSourcesEach);
    QFETCH(int, lGroup);
    QFETCH(bool, bCreatedSignal);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoOwned;
    std::vector<QVX_Channel*> vpoChannels;
    for (int i = 0; i < iChannels; ++i) {
        vpoOwned.push_back(std::make_unique<QVX_FileAIChannel>(i + 1));
        vpoChannels.push_back(vpoOwned.back().get());
    }
    m_poCalc->vSetGroupCounter(lCounterBefore);
    QSignalSpy oCreated(m_poCalc, &QVX_CalculationControl::sigNewCalcJobsCreated);
    m_poCalc->slDoCalculation(lType, vpoChannels);

    QVector<QVX_CalcJob*> voJobs;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && !poCalc->bGetRemoveRequest())
            voJobs << poCalc;
    QCOMPARE(voJobs.size(), iJobs);
    for (int i = 0; i < voJobs.size(); ++i) {
        QCOMPARE(int(voJobs.at(i)->vpoGetSources().size()), iSourcesEach);
        QCOMPARE(voJobs.at(i)->vpoGetSources().front(), vpoChannels.at(size_t(iSourcesEach == 1 ? i : 0)));
        QCOMPARE(voJobs.at(i)->lGetCalcGroupId(), lGroup);
        // Prepared for the start, except the multi-source job, whose own
        // dialog starts it.
        const bool bPrepared = lType == kSignalType ? static_cast<SignalJob*>(voJobs.at(i))->m_bPrepared
                                                    : static_cast<ValueJob*>(voJobs.at(i))->m_bPrepared;
        QCOMPARE(bPrepared, lType != kMultiType);
    }
    QCOMPARE(oCreated.count(), bCreatedSignal ? 1 : 0);
    if (lGroup >= 0) {
        QCOMPARE(m_poCalc->lGetGroupCounter(), lGroup);
        QVERIFY(m_poCalc->bHasGroup(lGroup));
    }
    QVX_JobControl::vDeleteInstance();
}

void QVX_CalculationControlTest::relaysByJobKind()
{
    QVX_CalcJob* poValue = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poSignal = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    QVERIFY(poValue && poSignal);
    QVERIFY(QVX_JobControl::poGetInstance()->voGetJobs().contains(poValue));
    QSignalSpy oProgress(m_poCalc, &QVX_CalculationControl::sigSetJobProgress);
    QSignalSpy oChProgress(m_poCalc, &QVX_CalculationControl::sigSetChCalcProgress);
    QSignalSpy oAborted(m_poCalc, &QVX_CalculationControl::sigSetCalcJobAborted);
    QSignalSpy oMessage(m_poCalc, &QVX_CalculationControl::sigMessage);

    // From the jobs' threads, as a run reports.
    vOnOtherThread([&] {
        Q_EMIT poValue->sigSetCalcProgress(poValue->lGetJobId(), 40);
        Q_EMIT poValue->sigSetChCalcProgress("not relayed for a value job", 1);
        Q_EMIT poSignal->sigSetChCalcProgress("FFT 1", 50);
        Q_EMIT poSignal->sigSetCalcProgress(poSignal->lGetJobId(), 2);  // nor this for a signal job
        Q_EMIT poSignal->sigSetCalcJobAborted(poSignal->lGetJobId());
        Q_EMIT poValue->sigMessage("done");
    });
    QTRY_COMPARE(oMessage.count(), 1);
    QCOMPARE(oProgress.count(), 1);
    QCOMPARE(oProgress.at(0).at(1).toUInt(), 40u);
    QCOMPARE(oChProgress.count(), 1);
    QCOMPARE(oChProgress.at(0).at(0).toString(), QString("FFT 1"));
    QCOMPARE(oAborted.count(), 1);
    const QString sExpected = QString(": <b>Value job</b> (ID:%1): done").arg(poValue->lGetJobId());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d" + QRegularExpression::escape(sExpected) + "$")
                 .match(oMessage.at(0).at(0).toString())
                 .hasMatch(),
             qPrintable(oMessage.at(0).at(0).toString()));

    // A continuous run drops the value jobs' progress.
    QVX_Settings::poGetInstance()->m_bLoopMode = true;
    vOnOtherThread([&] { Q_EMIT poValue->sigSetCalcProgress(poValue->lGetJobId(), 60); });
    QTest::qWait(20);
    QCOMPARE(oProgress.count(), 1);
}

void QVX_CalculationControlTest::questionsFromEitherThread()
{
    QVX_CalcJob* poJob = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    int iAsked = 0;
    connect(m_poCalc, &QVX_CalculationControl::sigShowMsgBox, this,
            [&iAsked](QString, QString, QMessageBox::StandardButtons, bool*, QMessageBox::StandardButton* peClicked) {
                ++iAsked;
                *peClicked = QMessageBox::Yes;
            });
    auto eAsk = [poJob] {
        bool bDoNotAsk = false;
        QMessageBox::StandardButton eClicked = QMessageBox::NoButton;
        poJob->vAskGui("t", "q", QMessageBox::Yes | QMessageBox::No, &bDoNotAsk, &eClicked);
        return eClicked;
    };
    // On the GUI thread a blocking call would deadlock: answered directly.
    QCOMPARE(eAsk(), QMessageBox::Yes);
    // From a job thread the emission waits for the answer.
    QMessageBox::StandardButton eFromThread = QMessageBox::NoButton;
    std::thread oThread([&] { eFromThread = eAsk(); });
    QTRY_COMPARE(iAsked, 2);
    oThread.join();
    QCOMPARE(eFromThread, QMessageBox::Yes);
}

void QVX_CalculationControlTest::announcementOutlivesTheJob()
{
    QVX_CalcJob* poJob = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    QVX_FileAIChannel oResult(5);
    oResult.vSetName("Result");
    QStringList lsAnnounced;
    connect(m_poCalc, &QVX_CalculationControl::sigAddChToDisplays, this,
            [&lsAnnounced](std::vector<QVX_Channel*>* pvpo) {
                for (QVX_Channel* poChannel : *pvpo)
                    lsAnnounced << poChannel->sGetName();
            });
    // The job hands over a copy for its announcement and is gone before the
    // queued call arrives.
    vOnOtherThread([&] { Q_EMIT poJob->sigAddChToDisplays(-1, new std::vector<QVX_Channel*>{&oResult}); });
    QVERIFY(QVX_JobControl::poGetInstance()->bDeleteJob(poJob->lGetJobId()));
    QTRY_COMPARE(lsAnnounced, QStringList{"Result"});
}

void QVX_CalculationControlTest::restartJobsSharingAChannel()
{
    QVX_FileAIChannel oA(1), oB(2), oC(3);
    QVX_CalcJob* poUsesA = m_poCalc->poCreateCalcJob(kValueType, {&oA}, false);
    QVX_CalcJob* poUsesC = m_poCalc->poCreateCalcJob(kValueType, {&oC}, false);
    QVX_CalcJob* poDependant = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    poUsesA->vAddDependentJob(poDependant);
    for (QVX_CalcJob* poJob : {poUsesA, poUsesC, poDependant}) {
        poJob->vSetCalculated(true);
        poJob->vSetDone(true);
    }
    std::vector<QVX_Channel*> vpoNew{&oB, &oA};
    m_poCalc->slRestartJobsWithChannel(&vpoNew);
    QVERIFY(std::is_sorted(vpoNew.begin(), vpoNew.end()));
    QVERIFY(!poUsesA->bIsCalculated() && !poUsesA->bIsDone());
    QVERIFY(!poDependant->bIsCalculated() && !poDependant->bIsDone());
    QVERIFY(poUsesC->bIsCalculated() && poUsesC->bIsDone());
    poUsesA->vRemoveDependentJob(poDependant);
}

void QVX_CalculationControlTest::removeJobWithDependantsAndCycle()
{
    QVX_FileAIChannel oSource(1);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QVX_CalcJob* poA = m_poCalc->poCreateCalcJob(kValueType, {&oSource}, false);
    QVX_CalcJob* poB = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poC = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poOther = m_poCalc->poCreateCalcJob(kValueType, {&oSource}, false);
    for (QVX_CalcJob* poJob : {poA, poB, poC, poOther})
        poJob->vSetLoopMode(false);
    poA->vAddDependentJob(poB);
    poB->vAddDependentJob(poC);
    poC->vAddDependentJob(poA);  // formula references can form a cycle
    auto* poInfo = new QVX_CalcValueInfo(poA->lGetJobId());
    oSource.vSetCalcValueInfo(poInfo);
    oSource.vSetCalcValueInfo(new QVX_CalcValueInfo(poOther->lGetJobId()));
    const int32_t lA = poA->lGetJobId(), lB = poB->lGetJobId(), lC = poC->lGetJobId();

    m_poCalc->vRemoveJob(poA);
    for (int32_t lId : {lA, lB, lC})
        QVERIFY(!poJobs->poGetJob(lId));
    QVERIFY(poJobs->poGetJob(poOther->lGetJobId()));
    QVERIFY(!oSource.poGetCalcValueInfo(lA));
    QVERIFY(oSource.poGetCalcValueInfo(poOther->lGetJobId()));
}

void QVX_CalculationControlTest::removedChannelLeavesTheJobs()
{
    QVX_FileAIChannel oGone(1), oKept(2);
    oGone.vSetName("gone");
    oKept.vSetName("kept");
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QVX_CalcJob* poBoth = m_poCalc->poCreateCalcJob(kValueType, {&oGone, &oKept}, false);
    QVX_CalcJob* poOnlyValue = m_poCalc->poCreateCalcJob(kValueType, {&oGone}, false);
    QVX_CalcJob* poOnlySignal = m_poCalc->poCreateCalcJob(kSignalType, {&oGone}, false);
    QVX_CalcJob* poSourceless = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    const int32_t lOnlyValue = poOnlyValue->lGetJobId();

    m_poCalc->slRemoveChannelFromJobs(&oGone);
    QCOMPARE(poBoth->vpoGetSources(), std::vector<QVX_Channel*>{&oKept});
    QVERIFY(poBoth->bIsLoopMode() && !poBoth->bGetQuitAfterWakeUp());
    // The value job is being removed; the signal job ends after its next
    // wake-up but stays (its result channels remain).
    QVERIFY(!poJobs->poGetJob(lOnlyValue) || poOnlyValue->bGetRemoveRequest());
    QVERIFY(poOnlySignal->vpoGetSources().empty());
    QVERIFY(!poOnlySignal->bIsLoopMode() && poOnlySignal->bGetQuitAfterWakeUp());
    QVERIFY(!poOnlySignal->bGetRemoveRequest());
    QVERIFY(poSourceless->bIsLoopMode() && !poSourceless->bGetQuitAfterWakeUp());
}

QTEST_MAIN(QVX_CalculationControlTest)
#include "qvxcalculationcontrol_test.moc"
