// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation control: the relays from job threads to the GUI, the
// question boxes from either thread, announcements of result channels,
// restarts on new data and the removal of jobs with their dependants.
// ctest-labels: threads
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"

namespace {
// Ids under which init() registers the prototypes. They have to differ from one another, since a
// request names its calculation by this number alone.
constexpr int32_t kValueType = 100;
constexpr int32_t kSignalType = 101;

// The common calculation dialog, as a job type shows it; true when the
// user started.
bool bRunLeastDialog(const QString& sTitle)
{
    // exec() blocks in an event loop of its own until the dialog closes. A test that gets here
    // must therefore have set up its QVX_DialogAnswerer before the request, or the run waits for a
    // user.
    QVX_DlgCalcBase oDialog(sTitle);
    return oDialog.exec() == QDialog::Accepted;
}

// The control's part ends with the start request; running the jobs is the
// job control's, so these jobs only record that they were prepared.
class ValueJob : public QVX_TestCalcJob
{
public:
    explicit ValueJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Value job"), QString(), QString(), lId) {}
    // Called on the registered prototype to make the real jobs. A subclass has to override it
    // again, otherwise its prototype would hand out plain ValueJob objects without the flags its
    // own constructor sets.
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new ValueJob(lId); }
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return bRunLeastDialog(sGetName()); }
    // Analog file channels and card inputs, no digital ones.
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    // Returning true reports a successful preparation although nothing is started. The flag is
    // what requestMakesJobs() reads to tell a job that was made ready from one that was merely
    // created.
    bool bPrepareStart() override
    {
        m_bPrepared = true;
        return true;
    }
    bool m_bPrepared = false;
};

// The counterpart with result channels. It does not derive from ValueJob, so code holding a
// QVX_CalcJob pointer has to pick the right class before it reads m_bPrepared.
class SignalJob : public QVX_TestCalcJob
{
public:
    explicit SignalJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Signal job"), QString(), QString(), lId)
    {
        // Set in the constructor so that the copies from poCreateNew() have the same kind as the
        // prototype. The kind decides which relays a job gets and whether several jobs of one
        // request form a group.
        vSetWholeSignalJob(1);
    }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new SignalJob(lId); }
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return bRunLeastDialog(sGetName()); }
    bool bPrepareStart() override
    {
        m_bPrepared = true;
        return true;
    }
    bool m_bPrepared = false;
};

constexpr int32_t kMultiType = 103;
constexpr int32_t kGeneratorType = 104;
constexpr int32_t kRowValueType = 105;
constexpr int32_t kRowSignalType = 106;

// One job that takes the whole selection as its sources. It inherits the dialog, the supported
// channel types and the prepared flag from ValueJob, so a cast to ValueJob is valid for it too.
class MultiJob : public ValueJob
{
public:
    explicit MultiJob(int32_t lId) : ValueJob(lId) { vSetMultiSource(true); }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new MultiJob(lId); }
};

// One job over whatever it is given, needing no sources (the generators).
class GeneratorJob : public ValueJob
{
public:
    explicit GeneratorJob(int32_t lId) : ValueJob(lId)
    {
        // Both flags matter: the first gives one job however many channels are selected, the
        // second lets a request with an empty selection through instead of ending in the "No valid
        // source channels" box.
        vSetMultiSource(true);
        vSetSourceRequired(false);
    }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new GeneratorJob(lId); }
};

// Counts what reaches the slots the acquisition control's signals are
// connected to; its kind is the prototype's.
class RowJob : public QVX_TestCalcJob
{
public:
    // One class serves both row types: false gives kind 0, a value job, and true gives kind 1, a
    // result-channel job. Either way connectionRows() can cast to RowJob.
    RowJob(int32_t lId, bool bSignal) : QVX_TestCalcJob(QStringLiteral("Row job"), QString(), QString(), lId)
    {
        vSetWholeSignalJob(bSignal ? 1 : 0);
    }
    // Passes on the kind of the object it is called on, so the copy from the kRowSignalType
    // prototype is a signal job again.
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new RowJob(lId, lGetJobKind() == 1); }
    bool bPrepareStart() override { return true; }
    // Counts first and then runs the inherited slot, so the job still reacts as it would without
    // the counter. The two slots below for aborts and hardware settings just count.
    void slCursorChanged(int lId, int lType) override
    {
        ++m_iCursorChanged;
        QVX_TestCalcJob::slCursorChanged(lId, lType);
    }
    void slCursorUpdated(int lId, int lType) override
    {
        ++m_iCursorUpdated;
        QVX_TestCalcJob::slCursorUpdated(lId, lType);
    }
    void slAcquisitionAborted() override { ++m_iAborted; }
    void slHwSettingsChanged() override { ++m_iHwChanged; }
    // Plain integers are enough, because connectionRows() emits the matching signals on the GUI
    // thread and reads the counters there, directly after the emission.
    int m_iCursorChanged = 0;
    int m_iCursorUpdated = 0;
    int m_iAborted = 0;
    int m_iHwChanged = 0;
};

// Runs fn on a thread of its own and returns when it has ended, so fn may capture locals by
// reference. The caller's event loop stands still meanwhile: queued calls arrive later, and an
// emission that waits for the GUI thread would deadlock here. Tests of blocking signals therefore
// handle their std::thread themselves.
template <typename F>
void vOnOtherThread(F fn)
{
    std::thread oThread(fn);
    oThread.join();
}
}  // namespace

// Qt Test calls init() and cleanup() around each row of a data-driven test, so a row starts with a
// new job control and a new calculation control. QVX_Settings is not recreated, which is why tests
// have to undo what they change in it.
class QVX_CalculationControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requestMakesJobs_data();
    void requestMakesJobs();
    void acceptedJobsFollowTheirProducers();
    void onlySupportedChannelsBecomeSources();
    void refusedCalculationOpensNoDialog_data();
    void refusedCalculationOpensNoDialog();
    void groupReachesDisplaysTogether_data();
    void groupReachesDisplaysTogether();
    void connectionRows_data();
    void connectionRows();
    void relaysByJobKind();
    void questionsFromEitherThread();
    void announcementOutlivesTheJob();
    void restartJobsSharingAChannel();
    void removeJobWithDependantsAndCycle();
    void loopJobGoesWhenItsThreadEnds();
    void plugInRequestWithoutPath();
    void removedChannelLeavesTheJobs();

private:
    QVX_CalculationControl* m_poCalc = nullptr;
};

void QVX_CalculationControlTest::init()
{
    // The types are registered anew each time because cleanup() deletes the job control instance
    // that holds them. The id -1 marks a prototype rather than a job of the list.
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    poJobs->vRegisterJobType(kValueType, new ValueJob(-1));
    poJobs->vRegisterJobType(kSignalType, new SignalJob(-1));
    poJobs->vRegisterJobType(kMultiType, new MultiJob(-1));
    poJobs->vRegisterJobType(kGeneratorType, new GeneratorJob(-1));
    poJobs->vRegisterJobType(kRowValueType, new RowJob(-1, false));
    poJobs->vRegisterJobType(kRowSignalType, new RowJob(-1, true));
    // The first argument, the acquisition control, is null here. Tests that need its signals, such
    // as connectionRows(), build a calculation control of their own with a real one.
    m_poCalc = new QVX_CalculationControl(nullptr, QVX_Settings::poGetInstance(), nullptr, this);
}

void QVX_CalculationControlTest::cleanup()
{
    // The calculation control goes before the job control whose jobs it is connected to. Despite
    // its parent it is deleted here, as the parent lives through the whole run and old controls
    // would pile up in it.
    delete m_poCalc;
    m_poCalc = nullptr;
    // relaysByJobKind() switches this on. Resetting it here rather than at the end of that test
    // also covers a check that fails and returns early.
    QVX_Settings::poGetInstance()->m_bLoopMode = false;
    QVX_JobControl::vDeleteInstance();
}

// For rows that expect no job, iSourcesEach is 0 and is never compared. lCounterBefore is the
// group counter before the request; the id of a new group follows from it.
void QVX_CalculationControlTest::requestMakesJobs_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("iChannels");
    QTest::addColumn<int>("lCounterBefore");
    QTest::addColumn<int>("iJobs");
    QTest::addColumn<int>("iSourcesEach");
    QTest::addColumn<int>("lGroup");  // -1: none
    QTest::addColumn<bool>("bCreatedSignal");
    QTest::addColumn<int>("iDialog");  // 0 none expected, 1 started, -1 cancelled
    QTest::newRow("value job, one channel") << kValueType << 1 << 0 << 1 << 1 << -1 << true << 1;
    QTest::newRow("value jobs, three channels: no group") << kValueType << 3 << 0 << 3 << 1 << -1 << true << 1;
    // From counter 0 the three jobs share group 1, and the counter is 1 afterwards.
    QTest::newRow("signal jobs, three channels: one group") << kSignalType << 3 << 0 << 3 << 1 << 1 << true << 1;
    // 9999 is the highest id: the next group gets 0, not 10000. So 0 is a valid group id and -1 is
    // what stands for none.
    QTest::newRow("group ids wrap after 9999") << kSignalType << 2 << 9999 << 2 << 1 << 0 << true << 1;
    QTest::newRow("signal job, one channel: no group") << kSignalType << 1 << 0 << 1 << 1 << -1 << true << 1;
    QTest::newRow("dialog cancelled") << kSignalType << 3 << 0 << 0 << 0 << -1 << false << -1;
    // Three channels give one job with three sources. No sigNewCalcJobsCreated is expected, unlike
    // in the rows with one job per channel.
    QTest::newRow("multi-source: one job") << kMultiType << 3 << 0 << 1 << 3 << -1 << false << 1;
    QTest::newRow("multi-source cancelled") << kMultiType << 3 << 0 << 0 << 0 << -1 << false << -1;
    QTest::newRow("no sources needed, none given") << kGeneratorType << 0 << 0 << 1 << 0 << -1 << false << 1;
    // No job, but the information box saying which channels the type takes.
    QTest::newRow("no channels for a type that needs them") << kValueType << 0 << 0 << 0 << 0 << -1 << false << 0;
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
    QFETCH(int, iDialog);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoOwned;
    std::vector<QVX_Channel*> vpoChannels;
    for (int i = 0; i < iChannels; ++i) {
        // vpoOwned keeps the channels alive while the request and the jobs work with plain
        // pointers from vpoChannels. The ids run from 1 to iChannels.
        vpoOwned.push_back(std::make_unique<QVX_FileAIChannel>(i + 1));
        vpoChannels.push_back(vpoOwned.back().get());
    }
    m_poCalc->vSetGroupCounter(lCounterBefore);
    // The spy has to exist before the request: the signal is expected during slDoCalculation(),
    // and the count is later compared without waiting.
    QSignalSpy oCreated(m_poCalc, &QVX_CalculationControl::sigNewCalcJobsCreated);
    {
        // One dialog for the whole request, whatever the number of jobs.
        std::unique_ptr<QVX_DialogAnswerer> poAnswer;
        // The answerer is made before the blocking call and waits for one kind of window: the
        // calculation dialog if the row expects it, otherwise the message box.
        if (iDialog != 0)
            poAnswer = std::make_unique<QVX_DialogAnswerer>(
                "QVX_DlgCalcBase", iDialog > 0 ? QVX_DialogAnswerer::actClickText("Start")
                                              : QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel));
        else
            poAnswer = std::make_unique<QVX_DialogAnswerer>("QMessageBox",
                                                            QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        // Returns after the dialog or box has been closed, so the jobs and the group can be
        // examined right away.
        m_poCalc->slDoCalculation(lType, vpoChannels);
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
        if (iDialog == 0) {
            QCOMPARE(poAnswer->sGetTitle(), QStringLiteral("No valid source channels"));
            // The text must name the calculation as it is registered. It is compared from its
            // beginning up to the list of usable channel types; anything after that is left open.
            const QString sName = QVX_JobControl::poGetInstance()->sGetJobTypeName(lType);
            QVERIFY2(poAnswer->sGetText().startsWith('"' + sName + "\" needs source channels to calculate with: "
                                                     "analog channels."),
                     qPrintable(poAnswer->sGetText()));
        }
    }

    QVector<QVX_CalcJob*> voJobs;
    // Jobs already marked for removal do not count, so a job that is merely waiting to be deleted
    // does not disturb the expected number.
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && !poCalc->bGetRemoveRequest())
            voJobs << poCalc;
    QCOMPARE(voJobs.size(), iJobs);
    for (int i = 0; i < voJobs.size(); ++i) {
        QCOMPARE(int(voJobs.at(i)->vpoGetSources().size()), iSourcesEach);
        // With one source each, job i must have channel i, so the jobs follow the order of the
        // selection. With several sources the single job starts with channel 0: for three channels
        // and kMultiType, i is 0 and the front source is the first one selected.
        if (iSourcesEach > 0)
            QCOMPARE(voJobs.at(i)->vpoGetSources().front(), vpoChannels.at(size_t(iSourcesEach == 1 ? i : 0)));
        QCOMPARE(voJobs.at(i)->lGetCalcGroupId(), lGroup);
        // Prepared for the start, except the multi-source jobs, whose own
        // dialogs start them.
        const bool bPrepared = lType == kSignalType ? static_cast<SignalJob*>(voJobs.at(i))->m_bPrepared
                                                    : static_cast<ValueJob*>(voJobs.at(i))->m_bPrepared;
        // The flag was read through SignalJob for kSignalType and through ValueJob for the rest,
        // since MultiJob and GeneratorJob derive from ValueJob. A new type outside these two
        // classes would need its own cast above.
        QCOMPARE(bPrepared, !QVX_JobControl::poGetInstance()->bIsMultiSourceJobType(lType));
    }
    // One signal for the whole request: three jobs still give a count of 1.
    QCOMPARE(oCreated.count(), bCreatedSignal ? 1 : 0);
    // Compared with >= 0 because the wrapped group has the id 0. The counter holds the id handed
    // out last, so it equals the id of the group just formed.
    if (lGroup >= 0) {
        QCOMPARE(m_poCalc->lGetGroupCounter(), lGroup);
        QVERIFY(m_poCalc->bHasGroup(lGroup));
    } else {
        // No group was formed, not even for a cancelled request.
        QCOMPARE(m_poCalc->lGetGroupCounter(), lCounterBefore);
        QVERIFY(!m_poCalc->bHasGroup(lCounterBefore + 1));
    }
    // The jobs hold plain pointers to the channels, so they go before vpoOwned destroys those at
    // the end of the function.
    QVX_JobControl::vDeleteInstance();
}

void QVX_CalculationControlTest::acceptedJobsFollowTheirProducers()
{
    // X is the result of a job; Y a plain channel.
    QVX_FileAIChannel oX(1), oY(2);
    // Made without sources and without the source check; it is just there to be the job behind oX.
    QVX_CalcJob* poProducer = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    // This is the link the test relies on: a job accepted with oX as a source must get this
    // producer as a predecessor.
    oX.vSetProducingJob(poProducer);
    for (int32_t lType : {kValueType, kMultiType}) {
        // A new answerer per pass, as each of the two requests shows its own dialog.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcBase", QVX_DialogAnswerer::actClickText("Start"));
        m_poCalc->slDoCalculation(lType, {&oX, &oY});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVector<QVX_CalcJob*> voJobs;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (poJob != poProducer)
            voJobs << qobject_cast<QVX_CalcJob*>(poJob);
    // One value job per channel, then the multi-source job over both.
    QCOMPARE(voJobs.size(), 3);
    for (QVX_CalcJob* poJob : voJobs) {
        // The front source is enough to tell them apart: the first value job has oX, the second
        // oY, and the multi-source job starts with oX. Jobs 0 and 2 therefore follow the producer,
        // and job 1 has no predecessor.
        const bool bUsesX = poJob->vpoGetSources().front() == &oX;
        QCOMPARE(poJob->voGetPreJobs(), bUsesX ? QVector<QVX_Job*>{poProducer} : QVector<QVX_Job*>{});
        // The link is kept at both ends, so the producer's list of dependants must agree with the
        // predecessors compared above.
        QCOMPARE(poProducer->voGetDependJobs().contains(poJob), bUsesX);
    }
    QCOMPARE(voJobs.at(2)->vpoGetSources().size(), size_t(2));
    // Deletes the jobs while oX and oY, which they refer to, still exist.
    QVX_JobControl::vDeleteInstance();
}

void QVX_CalculationControlTest::onlySupportedChannelsBecomeSources()
{
    // The value jobs take analog channels only.
    QVX_FileAIChannel oAnalog(1);
    QVX_FileDIChannel oDigital(2);
    // The names are needed because the message box quotes the refused channels by name.
    oAnalog.vSetName("AI");
    oDigital.vSetName("DI");
    // The digital channel comes first, so the test also shows that an unusable first entry neither
    // stops the search nor stays in the list. The last argument, true, asks for the check.
    QVX_CalcJob* poMixed = m_poCalc->poCreateCalcJob(kValueType, {&oDigital, &oAnalog}, true);
    QCOMPARE(poMixed->vpoGetSources(), std::vector<QVX_Channel*>{&oAnalog});
    // Nothing usable left: the user is told, the job gets no source.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    // The job is created all the same. A caller that checks its channels must look at the sources,
    // not at whether it got a pointer.
    QVX_CalcJob* poNone = m_poCalc->poCreateCalcJob(kValueType, {&oDigital}, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("No valid source channels"));
    QCOMPARE(oAnswer.sGetText(),
             QString("The selected source channels \"DI\" have no valid data to start the calculation\n\"Value job\""));
    QVERIFY(poNone->vpoGetSources().empty());
    // Unchecked (a restored calculation may say so), the list is taken as
    // it is.
    QVX_CalcJob* poUnchecked = m_poCalc->poCreateCalcJob(kValueType, {&oDigital, &oAnalog}, false);
    QCOMPARE(poUnchecked->vpoGetSources().size(), size_t(2));
}

void QVX_CalculationControlTest::refusedCalculationOpensNoDialog_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QStringList>("lsChannels");  // in selection order
    QTest::addColumn<bool>("bBox");               // "No valid source channels"
    QTest::addColumn<bool>("bDialog");            // the calculation's dialog
    QTest::newRow("one job a channel, none it takes") << int(kValueType) << QStringList{"DI"} << true << false;
    QTest::newRow("one job for all, none it takes") << int(kMultiType) << QStringList{"DI"} << true << false;
    // The refused channel is first in the selection here, so the dialog must not depend on the
    // first entry alone. As AI remains usable, no box is expected.
    QTest::newRow("one job a channel, the first refused") << int(kValueType) << QStringList{"DI", "AI"} << false
                                                          << true;
    QTest::newRow("one job for all, one refused") << int(kMultiType) << QStringList{"DI", "AI"} << false << true;
}

// A selection the calculation takes nothing of is refused with the box that
// says why, and no dialog opens for a calculation that cannot start; one
// usable channel in it is enough for the dialog.
void QVX_CalculationControlTest::refusedCalculationOpensNoDialog()
{
    QFETCH(int, lType);
    QFETCH(QStringList, lsChannels);
    QFETCH(bool, bBox);
    QFETCH(bool, bDialog);
    QVX_FileAIChannel oAnalog(1);
    QVX_FileDIChannel oDigital(2);
    oAnalog.vSetName("AI");
    oDigital.vSetName("DI");
    std::vector<QVX_Channel*> vpoSelected;
    for (const QString& s : lsChannels)
        vpoSelected.push_back(s == "AI" ? static_cast<QVX_Channel*>(&oAnalog) : &oDigital);
    // Taken before the request, so the final comparison is about what the request leaves behind
    // and not about a fixed number.
    const int lJobsBefore = QVX_JobControl::poGetInstance()->voGetJobs().size();
    // Both answerers are in place at the same time because either window could appear. The one
    // that should have nothing to do gets a bound of 300 ms instead of the default, which keeps
    // the rows that expect no window short.
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok),
                            bBox ? QVX_DialogAnswerer::lDefaultBoundMs : 300);
    // Rejects the dialog, so the rows that do open it end without a job as well.
    QVX_DialogAnswerer oDialog("QVX_DlgCalcBase", QVX_DialogAnswerer::actReject(),
                               bDialog ? QVX_DialogAnswerer::lDefaultBoundMs : 300);
    m_poCalc->slDoCalculation(lType, vpoSelected);
    QCOMPARE(oBox.bAnswered(), bBox);
    if (bBox)
        QCOMPARE(oBox.sGetTitle(), QString("No valid source channels"));
    QCOMPARE(oDialog.bAnswered(), bDialog);
    // Refused or cancelled, no job stays behind.
    QCOMPARE(QVX_JobControl::poGetInstance()->voGetJobs().size(), lJobsBefore);
}

// Outer index of vlsAnnounced: the job; inner list: its results in the order it announces them. In
// vlsShown the outer index is the emission, so the number of entries checks the grouping and the
// inner order checks the sorting.
void QVX_CalculationControlTest::groupReachesDisplaysTogether_data()
{
    // Per job (in job order) the names of the result channels it announces,
    // and what the displays get: one list per emission.
    QTest::addColumn<QVector<QStringList>>("vlsAnnounced");
    QTest::addColumn<QVector<QStringList>>("vlsShown");
    QTest::newRow("three jobs: together, sorted by name")
        << QVector<QStringList>{{"Cz"}, {"Ca"}, {"Cm"}} << QVector<QStringList>{{"Ca", "Cm", "Cz"}};
    // Two jobs form a group of two, and the first alone brings two results. Its list goes out at
    // once as Pa, Pz, and the second job's list follows as an emission of its own, sorted again.
    QTest::newRow("two results each: the first job completes the group")
        << QVector<QStringList>{{"Pz", "Pa"}, {"Qz", "Qa"}} << QVector<QStringList>{{"Pa", "Pz"}, {"Qz", "Qa"}};
    QTest::newRow("one channel: no group") << QVector<QStringList>{{"Solo"}} << QVector<QStringList>{{"Solo"}};
}

void QVX_CalculationControlTest::groupReachesDisplaysTogether()
{
    QFETCH(QVector<QStringList>, vlsAnnounced);
    QFETCH(QVector<QStringList>, vlsShown);
    // The settings are shared with the other tests, so the channels added here are taken out again
    // at the end.
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The results are channels of the list (the group finds them by name).
    QMap<QString, QVX_FileAIChannel*> mapResults;
    for (const QStringList& ls : vlsAnnounced)
        for (const QString& sName : ls) {
            auto* poChannel = new QVX_FileAIChannel(0);
            poChannel->vSetName(sName);
            poSettings->vAddFileChannel(poChannel);
            mapResults.insert(sName, poChannel);
        }
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoOwned;
    std::vector<QVX_Channel*> vpoSources;
    // One source channel per expected job. Ids from 900 on keep them apart from the other test
    // channels.
    for (int i = 0; i < vlsAnnounced.size(); ++i) {
        vpoOwned.push_back(std::make_unique<QVX_FileAIChannel>(900 + i));
        vpoSources.push_back(vpoOwned.back().get());
    }
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcBase", QVX_DialogAnswerer::actClickText("Start"));
        m_poCalc->slDoCalculation(kSignalType, vpoSources);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVector<QVX_CalcJob*> voJobs;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        voJobs << qobject_cast<QVX_CalcJob*>(poJob);
    // The loop below pairs job i with entry i of vlsAnnounced, so the numbers have to match.
    QCOMPARE(voJobs.size(), vlsAnnounced.size());

    QVector<QStringList> vlsSeen;
    // Connected before the first announcement. The lambda copies the names at once and keeps
    // neither the list nor its pointers, so it does not matter how long the list lives after the
    // emission.
    connect(m_poCalc, &QVX_CalculationControl::sigAddChToDisplays, this,
            [&vlsSeen](std::vector<QVX_Channel*>* pvpo) {
                QStringList ls;
                for (QVX_Channel* poChannel : *pvpo)
                    ls << poChannel->sGetName();
                vlsSeen << ls;
            });
    // Each job announces from its own thread, with a list of its own.
    for (int i = 0; i < voJobs.size(); ++i)
        vOnOtherThread([&] {
            // Allocated on the heap because the emitting thread has ended by the time the queued
            // relay reads the list. Ownership passes on with the signal.
            auto* pvpoList = new std::vector<QVX_Channel*>;
            for (const QString& sName : vlsAnnounced.at(i))
                pvpoList->push_back(mapResults.value(sName));
            // The group id tells the control where the list belongs; in the row with one channel
            // it is -1 and the list passes through alone. The threads run one after another, so
            // the announcements arrive in job order, which the row with two results each depends
            // on.
            Q_EMIT voJobs.at(i)->sigAddChToDisplays(voJobs.at(i)->lGetCalcGroupId(), pvpoList);
        });
    // Runs the event loop until the queued announcements have arrived. The number is awaited
    // first, then the contents are compared.
    QTRY_COMPARE(vlsSeen.size(), vlsShown.size());
    QCOMPARE(vlsSeen, vlsShown);
    // A group is dropped once its results have been shown; otherwise its id would still be taken
    // when the counter wraps round to it.
    QVERIFY(!m_poCalc->bHasGroup(voJobs.front()->lGetCalcGroupId()));
    // The jobs go first, then the result channels leave the settings, so no job is left that could
    // refer to a removed channel.
    QVX_JobControl::vDeleteInstance();
    for (QVX_FileAIChannel* poChannel : qAsConst(mapResults))
        poSettings->vRemoveFileChannel(poChannel);
}

void QVX_CalculationControlTest::connectionRows_data()
{
    // Every row of a job's connections for a value job, a result-channel job
    // and a duplicated result-channel job: whether the row's receiver hears
    // its sender once.
    QTest::addColumn<int>("iRow");
    QTest::addColumn<int>("lType");
    QTest::addColumn<bool>("bClone");
    QTest::addColumn<bool>("bConnected");
    const struct
    {
        const char* pcName;
        int32_t lType;
        bool bClone;
    } aoKinds[] = {{"value job", kRowValueType, false},
                   {"signal job", kRowSignalType, false},
                   {"cloned signal job", kRowSignalType, true}};
    // Rows 1 to 15 belong to both kinds, 16 to 18 to value jobs and 19 to 26 to signal jobs. The
    // clone lacks 2, 5, 22 and 23. That makes 18 connected rows for the value job, 23 for the
    // signal job and 19 for the clone; the unconnected ones are tested as well.
    for (const auto& roKind : aoKinds)
        for (int iRow = 1; iRow <= 26; ++iRow) {
            bool bConnected = true;
            if (iRow >= 16 && iRow <= 18)
                bConnected = roKind.lType == kRowValueType;
            if (iRow >= 19)
                bConnected = roKind.lType == kRowSignalType;
            // Has to come after the two range checks, as it takes back rows 22 and 23, which the
            // range from 19 on has just set for signal jobs.
            if (roKind.bClone && (iRow == 2 || iRow == 5 || iRow == 22 || iRow == 23))
                bConnected = false;
            QTest::addRow("%s, row %d", roKind.pcName, iRow) << iRow << int(roKind.lType) << roKind.bClone
                                                              << bConnected;
        }
}

void QVX_CalculationControlTest::connectionRows()
{
    QFETCH(int, iRow);
    QFETCH(int, lType);
    QFETCH(bool, bClone);
    QFETCH(bool, bConnected);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_JobControl::vRegisterAsJobHost();
    // Real objects instead of the null control from init(), because rows 6 to 12 start from
    // signals of the acquisition control. They are destroyed in reverse order, the calculation
    // control first.
    QVX_Interface oInterface(poSettings);
    QVX_Control oControl(poSettings, &oInterface);
    QVX_CalculationControl oCalc(&oControl, poSettings, nullptr);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    RowJob* poJob = nullptr;
    if (bClone) {
        // What the channel list hands over after duplicating a job.
        poJob = static_cast<RowJob*>(poJobs->poCreateJob(lType));
        oCalc.vAddClonedJob(poJob);
    } else {
        // The ordinary way: the control creates the job and connects it in one call. The clone
        // above comes straight from the job control, so its connections can stem from
        // vAddClonedJob() alone.
        poJob = static_cast<RowJob*>(oCalc.poCreateCalcJob(lType, {}, false));
    }
    QVERIFY(poJob);
    // The view of display 2 (type 0) in the loop: the cut-off rows act.
    poJob->vSetLoopMode(true);
    // The area and the pair (2, 0) must match what rows 8 to 11 emit. A job set to another display
    // would leave the cut-off signals unanswered even with the connection in place.
    poJob->slSetCalcArea(QVX_CalcJob::kAreaView);
    poJob->slSetDisplay(2, 0);
    // The job control's timer is the visible sign of a wake-up. It is stopped because creating the
    // job may already have started it, and row 3 would then see it active without any relay.
    QTimer* poWakeUpTimer = poJobs->findChild<QTimer*>();
    QVERIFY(poWakeUpTimer);
    poWakeUpTimer->stop();

    int iSeen = 0;
    // The generic parameter pack accepts whatever arguments a signal has, so one lambda can be
    // connected to nearly all of the signals below.
    auto count = [&iSeen](auto&&...) { ++iSeen; };
    QVX_FileAIChannel oChannel(5);
    QThread* poEmittedOn = nullptr;
    QThread* poEmitter = nullptr;
    // Each case emits the sender's signal and leaves in iSeen how often the receiver reacted,
    // either through the lambda, a counter of the job or a state turned into 0 or 1. The
    // comparison after the switch is common to them.
    switch (iRow) {
    case 1:
        connect(&oControl, &QVX_Control::sigShowErrorMessage, this, count);
        Q_EMIT poJob->sigErrorOccurred(0x1100000Du, 0x2200000Cu);
        break;
    case 2: {
        // Blocking: the job's thread goes on only after the GUI thread has
        // taken the message.
        connect(&oControl, &QVX_Control::sigShowMessage, this, count);
        std::atomic<bool> bReturned{false};
        std::thread oThread([&] {
            Q_EMIT poJob->sigShowMessage(1, "Title", "Text");
            bReturned = true;
        });
        // QTRY_VERIFY keeps the event loop running so that the message can be taken; joining first
        // would deadlock. For the clone nothing is connected, the emission returns at once and
        // join() is enough.
        if (bConnected)
            QTRY_VERIFY(bReturned.load());
        oThread.join();
        if (bConnected)
            QCOMPARE(iSeen, 1);
        break;
    }
    case 3:
        Q_EMIT poJob->sigWakeUpJobThreads();
        // The result is read directly after the emission, so the relay must have started the timer
        // by then.
        iSeen = poWakeUpTimer->isActive() ? 1 : 0;
        break;
    case 4:
        // The request is set before the signal, in the same order as in
        // loopJobGoesWhenItsThreadEnds(), where it precedes vStartJobs().
        poJob->vSetStartRequest(true);
        Q_EMIT poJob->sigStartJob();
        iSeen = poJob->bIsRunning() ? 1 : 0;
        break;
    case 5:
        connect(&oCalc, &QVX_CalculationControl::sigMessage, this, count);
        Q_EMIT poJob->sigMessage("text");
        break;
    case 6:
        // The wake-up is observed at the job's own signal: the control's update request must make
        // the job emit it.
        connect(poJob, &QVX_CalcJob::sigWakeUpJobThreads, this, count);
        Q_EMIT oControl.sigUpdateCalculations();
        break;
    case 7:
        Q_EMIT oControl.sigAcquisitionAborted();
        iSeen = poJob->m_iAborted;
        break;
    case 8:
        Q_EMIT oControl.sigCursorChanged(2, 0);
        iSeen = poJob->m_iCursorChanged;
        break;
    case 9:
        Q_EMIT oControl.sigCursorUpdated(2, 0);
        iSeen = poJob->m_iCursorUpdated;
        break;
    case 10:
        // The changed cut-off marks the job's data as not valid ...
        connect(poJob, &QVX_CalcJob::sigJobDataNotValid, this, count);
        Q_EMIT oControl.sigCutOffUpdated(2, 0);
        break;
    case 11:
        // ... and the updated one wakes the job.
        connect(poJob, &QVX_CalcJob::sigWakeUpJobThreads, this, count);
        Q_EMIT oControl.sigCutOffUpdated(2, 0);
        break;
    case 12:
        Q_EMIT oControl.sigHwSettingsChanged();
        iSeen = poJob->m_iHwChanged;
        break;
    case 13:
        connect(&oCalc, &QVX_CalculationControl::sigSetCalcJobAborted, this, count);
        Q_EMIT poJob->sigSetCalcJobAborted(poJob->lGetJobId());
        break;
    case 14: {
        connect(&oCalc, &QVX_CalculationControl::sigShowMsgBox, this,
                [&iSeen](QString, QString, QMessageBox::StandardButtons, bool*, QMessageBox::StandardButton* pe) {
                    ++iSeen;
                    *pe = QMessageBox::Yes;
                });
        // Starts as NoButton, so Yes after the call proves that the answer written in the GUI
        // thread reached the waiting job thread through the pointer.
        QMessageBox::StandardButton eAnswer = QMessageBox::NoButton;
        std::atomic<bool> bReturned{false};
        std::thread oThread([&] {
            bool bDoNotAsk = false;
            poJob->vAskGui("Title", "Text", QMessageBox::Yes | QMessageBox::No, &bDoNotAsk, &eAnswer);
            bReturned = true;
        });
        // The job thread waits inside vAskGui() until the GUI thread has answered, so the event
        // loop has to run here before the join.
        QTRY_VERIFY(bReturned.load());
        oThread.join();
        QCOMPARE(eAnswer, QMessageBox::Yes);
        break;
    }
    case 15:
        // Relayed on the job's own thread.
        connect(&oCalc, &QVX_CalculationControl::sigExecCommand, this,
                [&](QVX_Job*, unsigned int, QStringList) {
                    // Because of the direct connection this runs on the thread that emits the
                    // relayed signal. An automatic connection would queue it to the test's thread
                    // and hide where the relay took place. The locals are read after
                    // vOnOtherThread() has joined, so they need no lock.
                    ++iSeen;
                    poEmittedOn = QThread::currentThread();
                },
                Qt::DirectConnection);
        vOnOtherThread([&] {
            Q_EMIT poJob->sigExecCommand(poJob, 3u, {"a"});
            poEmitter = QThread::currentThread();
        });
        if (bConnected)
            QCOMPARE(poEmittedOn, poEmitter);
        break;
    // Rows 16 to 18 are relayed for value jobs; for both signal job kinds the expected count is 0.
    case 16:
        connect(&oCalc, &QVX_CalculationControl::sigJobDataNotValid, this, count);
        Q_EMIT poJob->sigJobDataNotValid(poJob->lGetJobId());
        break;
    case 17:
        connect(&oCalc, &QVX_CalculationControl::sigSetJobProgress, this, count);
        Q_EMIT poJob->sigSetCalcProgress(poJob->lGetJobId(), 50u);
        break;
    case 18:
        connect(&oCalc, &QVX_CalculationControl::sigSetCalcValueInfo, this, count);
        // The null info is never looked at here, as the counting lambda ignores its arguments. The
        // same goes for the null in row 25.
        Q_EMIT poJob->sigSetCalcValueInfo(5, nullptr);
        break;
    // From here on the rows concern result channels, so the value job must stay silent in them.
    case 19:
        connect(&oCalc, &QVX_CalculationControl::sigSetChCalcProgress, this, count);
        Q_EMIT poJob->sigSetChCalcProgress("ch", 50u);
        break;
    case 20:
        connect(&oCalc, &QVX_CalculationControl::sigCalculatingChannel, this, count);
        Q_EMIT poJob->sigCalculatingChannel(&oChannel);
        break;
    case 21:
        connect(&oCalc, &QVX_CalculationControl::sigChNameChanged, this, count);
        Q_EMIT poJob->sigChNameChanged(&oChannel);
        break;
    case 22:
        connect(&oCalc, &QVX_CalculationControl::sigChColorChanged, this, count);
        Q_EMIT poJob->sigChColorChanged(&oChannel);
        break;
    case 23:
        connect(&oCalc, &QVX_CalculationControl::sigSetCustomUnit, this, count);
        Q_EMIT poJob->sigSetCustomUnit(&oChannel);
        break;
    case 24:
        connect(&oCalc, &QVX_CalculationControl::sigUpdateChannelDialog, this, count);
        Q_EMIT poJob->sigUpdateChannelDialog();
        break;
    case 25:
        connect(&oCalc, &QVX_CalculationControl::sigReadChannelsFromFile, this, count);
        Q_EMIT poJob->sigReadChannelsFromFile(nullptr);
        break;
    case 26: {
        connect(&oCalc, &QVX_CalculationControl::sigAddChToDisplays, this, count);
        // The relay takes the list; nobody does when the row is missing.
        std::unique_ptr<std::vector<QVX_Channel*>> poList(new std::vector<QVX_Channel*>{&oChannel});
        Q_EMIT poJob->sigAddChToDisplays(-1, poList.get());
        // The relay has run by now because sender and receiver share this thread. Having seen the
        // signal means the list has a new owner, so the unique_ptr gives it up to avoid a double
        // delete; otherwise it frees the list itself.
        if (iSeen > 0)
            poList.release();
        break;
    }
    }
    // Exactly one is expected: a row connected twice would give 2 and fail just like a missing
    // one.
    QCOMPARE(iSeen, bConnected ? 1 : 0);
    // Deletes the job while the controls it is connected to and oChannel still exist.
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
        // sigMessage comes last on purpose. Calls queued from one thread to one receiver arrive in
        // order, so once the message is there, the earlier signals have arrived or were not
        // relayed.
        Q_EMIT poValue->sigSetCalcProgress(poValue->lGetJobId(), 40);
        Q_EMIT poValue->sigSetChCalcProgress("not relayed for a value job", 1);
        Q_EMIT poSignal->sigSetChCalcProgress("FFT 1", 50);
        Q_EMIT poSignal->sigSetCalcProgress(poSignal->lGetJobId(), 2);  // nor this for a signal job
        Q_EMIT poSignal->sigSetCalcJobAborted(poSignal->lGetJobId());
        Q_EMIT poValue->sigMessage("done");
    });
    QTRY_COMPARE(oMessage.count(), 1);
    // Two progress signals were sent but one is counted: the value job's 40. The signal job's 2
    // was not relayed, and the channel progress shows the same the other way round.
    QCOMPARE(oProgress.count(), 1);
    QCOMPARE(oProgress.at(0).at(1).toUInt(), 40u);
    QCOMPARE(oChProgress.count(), 1);
    QCOMPARE(oChProgress.at(0).at(0).toString(), QString("FFT 1"));
    QCOMPARE(oAborted.count(), 1);
    // The relay puts the time, the bold job name and the job id before the text. The expected part
    // is escaped for the pattern because it contains parentheses.
    const QString sExpected = QString(": <b>Value job</b> (ID:%1): done").arg(poValue->lGetJobId());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d" + QRegularExpression::escape(sExpected) + "$")
                 .match(oMessage.at(0).at(0).toString())
                 .hasMatch(),
             qPrintable(oMessage.at(0).at(0).toString()));

    // A continuous run drops the value jobs' progress.
    QVX_Settings::poGetInstance()->m_bLoopMode = true;
    // The message after it, from the same thread, arrives after it would have.
    vOnOtherThread([&] {
        Q_EMIT poValue->sigSetCalcProgress(poValue->lGetJobId(), 60);
        Q_EMIT poValue->sigMessage("later");
    });
    QTRY_COMPARE(oMessage.count(), 2);
    // The 60 was dropped, so the count stays at the one from before. Without the message awaited
    // above, this check could pass just because the signal had not arrived yet.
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
    // Returns what vAskGui() has left in eClicked. If the call came back before the question was
    // answered, the result would be NoButton.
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
    // Not vOnOtherThread(), since that would join at once and stop the very thread that has to
    // give the answer.
    std::thread oThread([&] { eFromThread = eAsk(); });
    // One question was asked directly and one comes from the thread, hence 2. Waiting here runs
    // the event loop that delivers the second.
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
    // No event loop has run since the emission, so the announcement is still queued when the job
    // is deleted. Qt discards queued calls to a deleted receiver but not those from a deleted
    // sender, so the relay must not depend on the job object.
    QVERIFY(QVX_JobControl::poGetInstance()->bDeleteJob(poJob->lGetJobId()));
    QTRY_COMPARE(lsAnnounced, QStringList{"Result"});
}

void QVX_CalculationControlTest::restartJobsSharingAChannel()
{
    QVX_FileAIChannel oA(1), oB(2), oC(3);
    QVX_CalcJob* poUsesA = m_poCalc->poCreateCalcJob(kValueType, {&oA}, false);
    QVX_CalcJob* poUsesC = m_poCalc->poCreateCalcJob(kValueType, {&oC}, false);
    QVX_CalcJob* poDependant = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    // The dependant has no sources of its own, so a restart can reach it only through this link.
    poUsesA->vAddDependentJob(poDependant);
    for (QVX_CalcJob* poJob : {poUsesA, poUsesC, poDependant}) {
        poJob->vSetCalculated(true);
        poJob->vSetDone(true);
    }
    // Deliberately not in ascending order of the ids, so sorting the caller's list in place would
    // show. oB is used by no job, and the match on oA has to be found behind it.
    std::vector<QVX_Channel*> vpoNew{&oB, &oA};
    m_poCalc->slRestartJobsWithChannel(&vpoNew);
    // The caller's list keeps its order (a generator's channels go to
    // their outputs in it).
    QVERIFY((vpoNew == std::vector<QVX_Channel*>{&oB, &oA}));
    QVERIFY(!poUsesA->bIsCalculated() && !poUsesA->bIsDone());
    QVERIFY(!poDependant->bIsCalculated() && !poDependant->bIsDone());
    // oC is not in the list, so this job keeps its result.
    QVERIFY(poUsesC->bIsCalculated() && poUsesC->bIsDone());
    poUsesA->vRemoveDependentJob(poDependant);

    // Nothing shared: the job threads are woken all the same.
    QTimer* poWakeUpTimer = QVX_JobControl::poGetInstance()->findChild<QTimer*>();
    QVERIFY(poWakeUpTimer);
    // The restart above may have started the timer. Stopped here, it can be active later only
    // through the call with the empty list.
    poWakeUpTimer->stop();
    std::vector<QVX_Channel*> vpoNone;
    m_poCalc->slRestartJobsWithChannel(&vpoNone);
    QVERIFY(poWakeUpTimer->isActive());
    QVERIFY(poUsesC->bIsCalculated() && poUsesC->bIsDone());
}

void QVX_CalculationControlTest::removeJobWithDependantsAndCycle()
{
    // The source channel carries the values of two jobs, which shows that removing one job takes
    // its own value and leaves the other's.
    QVX_FileAIChannel oSource(1);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QVX_CalcJob* poA = m_poCalc->poCreateCalcJob(kValueType, {&oSource}, false);
    QVX_CalcJob* poB = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poC = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poD = m_poCalc->poCreateCalcJob(kValueType, {}, false);
    QVX_CalcJob* poOther = m_poCalc->poCreateCalcJob(kValueType, {&oSource}, false);
    // Outside the loop the jobs are deleted by the removal itself, so the checks need no waiting.
    // loopJobGoesWhenItsThreadEnds() covers the other case.
    for (QVX_CalcJob* poJob : {poA, poB, poC, poD, poOther})
        poJob->vSetLoopMode(false);
    // The links are A to B, B to C, C back to A, and D below both A and B. The removal has to end
    // despite the cycle and must not touch a job a second time that a deeper step has already
    // deleted.
    poA->vAddDependentJob(poB);
    poB->vAddDependentJob(poC);
    poC->vAddDependentJob(poA);  // formula references can form a cycle
    // D uses results of A and of B: removing B (through A) removes D before
    // A's own turn comes to it.
    poA->vAddDependentJob(poD);
    poB->vAddDependentJob(poD);
    auto* poInfo = new QVX_CalcValueInfo(poA->lGetJobId());
    oSource.vSetCalcValueInfo(poInfo);
    oSource.vSetCalcValueInfo(new QVX_CalcValueInfo(poOther->lGetJobId()));
    // Copied before the removal, because afterwards the four pointers are dangling and the jobs
    // can be looked up by id only.
    const int32_t lA = poA->lGetJobId(), lB = poB->lGetJobId(), lC = poC->lGetJobId(), lD = poD->lGetJobId();

    m_poCalc->vRemoveJob(poA);
    for (int32_t lId : {lA, lB, lC, lD})
        QVERIFY(!poJobs->poGetJob(lId));
    // Sharing a source is no dependency, so this job stays.
    QVERIFY(poJobs->poGetJob(poOther->lGetJobId()));
    QVERIFY(!oSource.poGetCalcValueInfo(lA));
    QVERIFY(oSource.poGetCalcValueInfo(poOther->lGetJobId()));
}

// A job in the loop is not deleted by its removal but by the job control
// once its thread has ended; its value goes at once.
void QVX_CalculationControlTest::loopJobGoesWhenItsThreadEnds()
{
    QVX_FileAIChannel oSource(1);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // The cast gives access to m_iRuns, the run counter of the test job; the kValueType prototype
    // makes ValueJob objects, which derive from that class.
    auto* poJob = static_cast<QVX_TestCalcJob*>(m_poCalc->poCreateCalcJob(kValueType, {&oSource}, false));
    QVERIFY(poJob->bIsLoopMode());
    const int32_t lId = poJob->lGetJobId();
    oSource.vSetCalcValueInfo(new QVX_CalcValueInfo(lId));
    poJob->vSetStartRequest(true);
    poJobs->vStartJobs();
    // Waits for at least one run, so the removal meets a thread that is really working and not one
    // still starting.
    QTRY_VERIFY(poJob->bIsRunning() && poJob->m_iRuns.load() > 0);

    m_poCalc->vRemoveJob(poJob);
    // Checked without running the event loop: the value must be gone when vRemoveJob() returns,
    // while the job itself is still listed.
    QVERIFY(!oSource.poGetCalcValueInfo(lId));
    QVERIFY(poJobs->poGetJob(lId));
    // Runs the event loop for up to 5 seconds, so that the thread can end and the job control can
    // delete the job.
    QTRY_VERIFY_WITH_TIMEOUT(!poJobs->poGetJob(lId), 5000);
}

void QVX_CalculationControlTest::plugInRequestWithoutPath()
{
    QVX_FileAIChannel oSource(1);
    // An empty path gives no job, even with a usable source. No answerer is set up, so the request
    // has to return without a modal window as well.
    m_poCalc->slStartPlugInJob(QString(), {&oSource});
    QVERIFY(QVX_JobControl::poGetInstance()->voGetJobs().isEmpty());
}

void QVX_CalculationControlTest::removedChannelLeavesTheJobs()
{
    QVX_FileAIChannel oGone(1), oKept(2);
    oGone.vSetName("gone");
    oKept.vSetName("kept");
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // Four cases: a job that keeps one source, a value job and a signal job that each lose their
    // only one, and a signal job that never had any.
    QVX_CalcJob* poBoth = m_poCalc->poCreateCalcJob(kValueType, {&oGone, &oKept}, false);
    QVX_CalcJob* poOnlyValue = m_poCalc->poCreateCalcJob(kValueType, {&oGone}, false);
    QVX_CalcJob* poOnlySignal = m_poCalc->poCreateCalcJob(kSignalType, {&oGone}, false);
    QVX_CalcJob* poSourceless = m_poCalc->poCreateCalcJob(kSignalType, {}, false);
    // The id is kept because the job may be deleted during the call. The check below looks it up
    // first and reads the pointer only if the job is still listed.
    const int32_t lOnlyValue = poOnlyValue->lGetJobId();

    m_poCalc->slRemoveChannelFromJobs(&oGone);
    QCOMPARE(poBoth->vpoGetSources(), std::vector<QVX_Channel*>{&oKept});
    // One source is left, so the job goes on in the loop as before.
    QVERIFY(poBoth->bIsLoopMode() && !poBoth->bGetQuitAfterWakeUp());
    // The value job is being removed; the signal job ends after its next
    // wake-up but stays (its result channels remain).
    QVERIFY(!poJobs->poGetJob(lOnlyValue) || poOnlyValue->bGetRemoveRequest());
    QVERIFY(poOnlySignal->vpoGetSources().empty());
    // Leaving the loop and asking to quit belong together: the job wakes once more and then ends.
    QVERIFY(!poOnlySignal->bIsLoopMode() && poOnlySignal->bGetQuitAfterWakeUp());
    QVERIFY(!poOnlySignal->bGetRemoveRequest());
    // Having no sources is not what ends a job; losing the last one is. A job that started without
    // any must keep running.
    QVERIFY(poSourceless->bIsLoopMode() && !poSourceless->bGetQuitAfterWakeUp());
}

// Provides main() with the application object that the dialogs need and runs the test slots. The
// generated moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(QVX_CalculationControlTest)
#include "qvxcalculationcontrol_test.moc"
