// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog of the dynamic-parameter jobs and that of the
// histogram job. Dynamic parameters: what a job's stored numbers show, what
// Start, Stop and Cancel write and report, and the one dialog every
// dynamic-parameter job opens. Histogram: when Start may be pressed and
// what a new and a running job's Ok report. Pictures for review are saved
// under the build tree.
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <memory>
#include <future>
#include <thread>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "calculation/jobs/qvx_jobcalcenobsinad.h"
#include "calculation/jobs/qvx_jobcalcenobsnr.h"
#include "calculation/jobs/qvx_jobcalcharmonics.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "calculation/jobs/qvx_jobcalcsfdrexcl.h"
#include "calculation/jobs/qvx_jobcalcsfdrincl.h"
#include "calculation/jobs/qvx_jobcalcsinad.h"
#include "calculation/jobs/qvx_jobcalcsnr.h"
#include "calculation/jobs/qvx_jobcalcthd.h"
#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalchistogram.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

namespace dynparamtest {
// Returns the folder for the saved pictures. mkpath creates missing parent folders too and accepts
// a folder that is already there, so the function can be called for each picture.
QString sPictureDir()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcdynamicparameters";
    QDir().mkpath(sDir);
    return sDir;
}

// Searches in two steps by object name: first the channel chooser, then the list inside it, so a
// list elsewhere in the dialog is not taken by mistake. Returns null when either is missing, and
// callers test for that in their loop condition.
QListWidget* poRows(QWidget* poDialog)
{
    QWidget* poChooser = poDialog->findChild<QWidget*>("poDlgCheckedChannelList");
    return poChooser ? poChooser->findChild<QListWidget*>("poListWidgetChannels") : nullptr;
}

// What the list view does on a click into a row's check box.
bool bToggle(QWidget* poDialog, const QString& sName)
{
    // A dialog without the list gives null here; the loop is then skipped and the function returns
    // false, as it does for a name that no row carries.
    QListWidget* poList = poRows(poDialog);
    for (int i = 0; poList && i < poList->count(); ++i) {
        QListWidgetItem* poItem = poList->item(i);
        if (poItem->text() != sName)
            continue;
        // Setting the state from code emits no itemClicked, so the signal is sent by hand. The
        // state has to change first, because a slot on itemClicked reads the new state from the
        // item.
        poItem->setCheckState(poItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        Q_EMIT poList->itemClicked(poItem);
        return true;
    }
    return false;
}

// Keeps the order of the vector, so comparing the result with an expected list checks order as
// well as content. The pointers must not be null.
QStringList lsNames(const std::vector<QVX_Channel*>& rvpo)
{
    QStringList ls;
    for (const QVX_Channel* po : rvpo)
        ls << po->sGetName();
    return ls;
}

// A histogram job whose first run may be said to be over and that may be
// said to run.
struct OpenedHistogram : QVX_JobCalcHistogram
{
    using QVX_JobCalcHistogram::QVX_JobCalcHistogram;
    using QVX_JobCalcHistogram::vSetNewJob;
};
}  // namespace dynparamtest

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// exists, and initTestCase once before them all. The dynamic-parameter dialog is tested both on
// its own, with pointers to local variables, and through real jobs; the histogram dialog only
// through its job.
class QVX_DlgCalcDynamicParametersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The jobs open the dialog the program's start-up registers.
    void initTestCase() { QVX_DlgCalcDynamicParameters::vRegister(); }
    void dynamicParameters_data();
    void dynamicParameters();
    void everyJobOpensTheOneDialog();
    void stopEndsTheRunningJob();
    void numbersWaitForARunningJob();
    void histogram_data();
    void histogram();
};

// The dialog as the opener fills it: the job's numbers (150 harmonics is
// more than the dialog offers), its running state and selection, then one
// user action.
void QVX_DlgCalcDynamicParametersTest::dynamicParameters_data()
{
    // The values of each row below follow the order of these columns, and the test fetches them by
    // column name. The first three columns are input, the others what is expected.
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<QString>("sAction");  // start, cancel, stop, uncheck+start
    QTest::addColumn<int>("lHarmonicsShown");
    QTest::addColumn<QString>("sStartText");
    QTest::addColumn<bool>("bStopEnabled");
    QTest::addColumn<int>("lResult");
    // Unsigned like the job's number, which is why the rows write 99u and 150u: Qt Test checks the
    // type of each value against its column.
    QTest::addColumn<uint>("dwHarmonicsAfter");
    QTest::addColumn<QStringList>("lsSelectedAfter");
    QTest::addColumn<int>("lStarts");
    QTest::addColumn<int>("lStops");
    QTest::newRow("150 harmonics show and write 99") << false << QStringList{"fft"} << "start" << 99 << "Start"
                                                     << false << 1 << 99u << QStringList{"fft"} << 1 << 0;
    // "imp" is among the offered channels and preselected, yet the selection is empty afterwards.
    // Start must work all the same and report once.
    QTest::newRow("a time signal is dropped, Start still accepts")
        << false << QStringList{"imp"} << "start" << 99 << "Start" << false << 1 << 99u << QStringList{} << 1 << 0;
    QTest::newRow("unticking the last source keeps Start") << false << QStringList{"fft"} << "uncheck+start" << 99
                                                           << "Start" << false << 1 << 99u << QStringList{} << 1 << 0;
    // Of the two preselected channels only "fft" survives. The button reads "Ok" on a running job
    // but sends the same start signal.
    QTest::newRow("a running job: Ok and Stop") << true << QStringList{"fft", "hist"} << "start" << 99 << "Ok"
                                                << true << 1 << 99u << QStringList{"fft"} << 1 << 0;
    // The field shows 99 while the variable keeps 150: the limit applies to what is shown and
    // reaches the variable only through Start.
    QTest::newRow("Cancel writes nothing") << false << QStringList{"fft"} << "cancel" << 99 << "Start" << false << 0
                                           << 150u << QStringList{"fft"} << 0 << 0;
    // Stop ends the dialog with the same result 0 as Cancel; only the count of stop signals, the
    // last column, tells the two apart.
    QTest::newRow("Stop writes nothing and asks the job to stop") << true << QStringList{"fft"} << "stop" << 99 << "Ok"
                                                                  << true << 0 << 150u << QStringList{"fft"} << 0 << 1;
}

void QVX_DlgCalcDynamicParametersTest::dynamicParameters()
{
    QFETCH(bool, bRunning);
    QFETCH(QStringList, lsSelected);
    QFETCH(QString, sAction);
    QFETCH(int, lHarmonicsShown);
    QFETCH(QString, sStartText);
    QFETCH(bool, bStopEnabled);
    QFETCH(int, lResult);
    QFETCH(uint, dwHarmonicsAfter);
    QFETCH(QStringList, lsSelectedAfter);
    QFETCH(int, lStarts);
    QFETCH(int, lStops);
    ChannelFixture oChannels;
    std::vector<QVX_Channel*> vpoSelected;
    for (const QString& sName : lsSelected)
        vpoSelected.push_back(oChannels.ch(sName));
    // 150 lies above the dialog's largest number and 5 within its range, so a write by Start
    // changes the first and leaves the second as it was. Both variables are declared before the
    // dialog, which receives their addresses, and so outlive it.
    uint32_t dwHarmonics = 150;
    uint32_t dwBinSize = 5;
    QVX_DlgCalcDynamicParameters oDialog("Dynamic parameters");
    // The selection is handed over by pointer, and the dialog edits this very vector: it drops
    // unsuitable channels and follows the check boxes.
    oDialog.vSetChannelLists({oChannels.ch("fft"), oChannels.ch("hist"), oChannels.ch("imp")}, &vpoSelected, true);
    oDialog.vSetNumHarmonics(&dwHarmonics);
    oDialog.vSetBinSize(&dwBinSize);
    oDialog.vSetJobRunning(bRunning);
    // Handed over by value, unlike the two numbers above, so the dialog can return it only through
    // sigSetAvgLoops.
    oDialog.vSetAvgLoops(4);
    // The spies are created after the setters and before the first click, so they count only what
    // showing the dialog and the user action cause.
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcDynamicParameters::sigStart);
    QSignalSpy oStop(&oDialog, &QVX_DlgCalcDynamicParameters::sigStop);
    QSignalSpy oLoops(&oDialog, &QVX_DlgCalcDynamicParameters::sigSetAvgLoops);
    QSignalSpy oArea(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea);
    oDialog.show();
    // The dialog must really be on screen first; otherwise the later check that it is no longer
    // visible would pass without any button having closed it.
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poStart = oDialog.findChild<QPushButton*>("poButtonStart");
    auto* poStop = oDialog.findChild<QPushButton*>("poButtonStop");
    auto* poCancel = oDialog.findChild<QPushButton*>("poButtonCancel");
    QVERIFY(poStart && poStop && poCancel);
    QCOMPARE(oDialog.findChild<QSpinBox*>("poSpinBoxNumHarmonics")->value(), lHarmonicsShown);
    QCOMPARE(poStart->text(), sStartText);
    QCOMPARE(poStop->isEnabled(), bStopEnabled);
    // Holds for each row, also for the one where the only preselected channel has been dropped and
    // nothing is selected.
    QVERIFY(poStart->isEnabled());
    // Unticking empties the caller's vector at once, before Start is pressed. The action then goes
    // on to the click on Start below.
    if (sAction == "uncheck+start") {
        QVERIFY(dynparamtest::bToggle(&oDialog, "fft"));
        QVERIFY(vpoSelected.empty());
        QVERIFY(poStart->isEnabled());
    }
    if (sAction == "cancel")
        poCancel->click();
    else if (sAction == "stop")
        poStop->click();
    else
        poStart->click();
    // 1 is QDialog::Accepted and 0 is QDialog::Rejected.
    QCOMPARE(oDialog.result(), lResult);
    QVERIFY(!oDialog.isVisible());
    QCOMPARE(dwHarmonics, uint32_t(dwHarmonicsAfter));
    QCOMPARE(dwBinSize, 5u);
    QCOMPARE(dynparamtest::lsNames(vpoSelected), lsSelectedAfter);
    QCOMPARE(oStart.count(), lStarts);
    QCOMPARE(oStop.count(), lStops);
    // The calculation area and the number of averages are reported exactly as often as Start
    // itself: once with Start or Ok, not at all with Cancel or Stop.
    QCOMPARE(oArea.count(), lStarts);
    QCOMPARE(oLoops.count(), lStarts);
    // Without a start the spy is empty and first() must not be called on it. With one, the first
    // argument of the first signal has to be the 4 set above.
    if (lStarts)
        QCOMPARE(oLoops.first().first().toUInt(), 4u);
}

// Every dynamic-parameter job opens the same dialog, offered the FFT
// results while it is new; Start writes the numbers into the job.
void QVX_DlgCalcDynamicParametersTest::everyJobOpensTheOneDialog()
{
    using A = QVX_DialogAnswerer;
    // Declared before the jobs, so that the channels are destroyed after the jobs that were given
    // them.
    ChannelFixture oChannels;
    std::vector<std::unique_ptr<QVX_JobCalcDynamicParameters>> vpoJobs;
    vpoJobs.emplace_back(new QVX_JobCalcDynamicParameters("All Dynamic parameters", nullptr, 1, 0));
    vpoJobs.emplace_back(new QVX_JobCalcHarmonics("Harmonics", nullptr, 2, 0));
    vpoJobs.emplace_back(new QVX_JobCalcSNR("SNR", nullptr, 3, 0));
    vpoJobs.emplace_back(new QVX_JobCalcTHD("THD", nullptr, 4, 0));
    vpoJobs.emplace_back(new QVX_JobCalcSFDRincl("SFDR (incl)", nullptr, 5, 0));
    vpoJobs.emplace_back(new QVX_JobCalcSFDRexcl("SFDR (excl)", nullptr, 6, 0));
    vpoJobs.emplace_back(new QVX_JobCalcSINAD("SINAD", nullptr, 7, 0));
    vpoJobs.emplace_back(new QVX_JobCalcENOBsnr("ENOB (SNR)", nullptr, 8, 0));
    vpoJobs.emplace_back(new QVX_JobCalcENOBsinad("ENOB (SINAD)", nullptr, 9, 0));
    for (auto& rpoJob : vpoJobs) {
        rpoJob->vSetSettings(QVX_Settings::poGetInstance());
        CalcGroupEntry oGroup;
        oGroup.vpoRequestedChannels = {oChannels.ch("fft")};
        // Created anew for each job; otherwise the rows seen in earlier dialogs would add up and
        // the comparison with a single name would fail from the second job on.
        QStringList lsOffered;
        // The answerer has to exist before bExecSettingsDialog is called, because that call
        // returns only once the dialog has been closed.
        A oAnswer("QVX_DlgCalcDynamicParameters", [&lsOffered](QWidget* poDialog) {
            for (int i = 0; dynparamtest::poRows(poDialog) && i < dynparamtest::poRows(poDialog)->count(); ++i)
                lsOffered << dynparamtest::poRows(poDialog)->item(i)->text();
            // actAll only builds an action, which is called here at once with the open dialog.
            // Start comes last since it closes the dialog. The bin size 0 is a valid entry and
            // must arrive as 0.
            return A::actAll({A::actSetField("poSpinBoxNumHarmonics", 3), A::actSetField("poSpinBoxBinSize", 0),
                              A::actSetField("poAverageSpin", 7), A::actClickText("Start")})(poDialog);
        });
        // The job's name goes into the message because nine jobs share this one test and a failure
        // ends the loop at the first of them.
        QVERIFY2(rpoJob->bExecSettingsDialog(&oGroup), qPrintable(rpoJob->sGetName()));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Dynamic parameters"));
        // Compares the whole list, so the fixture's other channels, such as "hist" and "imp", must
        // not be offered.
        QCOMPARE(lsOffered, QStringList{"fft"});
        // No run holds the job lock here, so the numbers are in the job as soon as the dialog has
        // closed.
        QCOMPARE(rpoJob->dwGetNumHarmonics(), 3u);
        QCOMPARE(rpoJob->dwGetBinSize(), 0u);
        QCOMPARE(rpoJob->dwGetAvgLoops(), 7u);
    }
}

// Stop on a job that runs: its pass is aborted and it takes no further
// pass, and nothing is written; Start later lifts the stop.
void QVX_DlgCalcDynamicParametersTest::stopEndsTheRunningJob()
{
    using A = QVX_DialogAnswerer;
    ChannelFixture oChannels;
    QVX_JobCalcDynamicParameters oJob("All Dynamic parameters", nullptr, 1, 0);
    oJob.vSetChannelsFromSettings(false);
    oJob.vSetSourceChannels({oChannels.ch("fft")});
    // Only sets the running state; no calculation is going on. That is enough for the dialog to
    // offer Stop and to label its start button "Ok".
    oJob.vSetRunning(true);
    {
        // Each answerer lives in its own block, so the first is gone before the second dialog
        // opens and cannot answer it.
        A oAnswer("QVX_DlgCalcDynamicParameters",
                  A::actAll({A::actSetField("poSpinBoxNumHarmonics", 40), A::actClickText("Stop")}));
        QVERIFY(!oJob.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // To the caller a stopped dialog looks like a cancelled one, since both return false. The
    // request left in the job is what makes the difference.
    QVERIFY(oJob.bGetStopRequest());
    // 40 was typed in before Stop, but the job still has the 6 it was created with.
    QCOMPARE(oJob.dwGetNumHarmonics(), 6u);
    {
        A oAnswer("QVX_DlgCalcDynamicParameters", A::actClickText("Ok"));
        // No field was touched, yet Ok on the running job counts as accepted here and clears the
        // stop request.
        QVERIFY(oJob.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!oJob.bGetStopRequest());
    oJob.vSetRunning(false);
}

// A run holds the job lock: the dialog's numbers wait for it. Asked from
// inside another wait for the same job, they cannot wait again and are
// taken over when the next run starts.
void QVX_DlgCalcDynamicParametersTest::numbersWaitForARunningJob()
{
    QVX_FileAIChannel oSpectrum(3);
    oSpectrum.vSetXAxisType(1);
    QVX_JobCalcDynamicParameters oJob("All Dynamic parameters", nullptr, 1, 0);
    oJob.vSetChannelsFromSettings(false);
    oJob.vSetSourceChannels({&oSpectrum});
    // Two signals between the threads: oHeld says that the lock has been taken, oRelease that it
    // may be given back.
    std::promise<void> oHeld;
    std::promise<void> oRelease;
    std::future<void> oReleased = oRelease.get_future();
    // Plays the part of the run. The lock has to be taken in a second thread so that this one
    // finds it held, and the thread that locks a mutex must also be the one to unlock it.
    std::thread oRun([&] {
        oJob.roGetJobMutex().lock();
        oHeld.set_value();
        // The limit of ten seconds keeps the test from hanging: if no release comes, the thread
        // still gives the lock back and ends.
        oReleased.wait_for(std::chrono::seconds(10));
        oJob.roGetJobMutex().unlock();
    });
    // Without this wait the main thread could reach the lock first, and there would be no running
    // job to wait for.
    oHeld.get_future().wait();
    bool bAccepted = false;
    QString sFailure;
    // A timer of 0 ms fires only when events are processed, which happens while the locker below
    // waits for the job. That is how the dialog comes to be opened from inside another wait.
    QTimer::singleShot(0, [&] {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcDynamicParameters",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poSpinBoxNumHarmonics", 9),
                                                               QVX_DialogAnswerer::actSetField("poSpinBoxBinSize", 4),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        // Returns true although the job is still locked: the entries are accepted and kept until
        // the next run.
        bAccepted = oJob.bExecSettingsDialog(nullptr);
        // The failure is noted and checked later. A QVERIFY here would leave only the lambda, and
        // before the lock is released.
        if (!oAnswer.bAnswered())
            sFailure = oAnswer.sGetFailure();
        // Comes after the dialog has closed, so the run has held the lock for the dialog's whole
        // life.
        oRelease.set_value();
    });
    {
        // Waits until the thread gives the lock back, which the timer's code above brings about.
        // The block ends the lock again before the job is executed below.
        QVX_CalcJob::GuiJobLocker oOuter(&oJob);
        QVERIFY(oOuter.bIsLocked());
    }
    // From here on no other thread uses the job or the promises, and the values can be checked.
    oRun.join();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVERIFY(bAccepted);
    QCOMPARE(oJob.dwGetNumHarmonics(), 6u);  // not while the run held the job
    oJob.dwExecute();                        // a run without data takes them over
    QCOMPARE(oJob.dwGetNumHarmonics(), 9u);
    QCOMPARE(oJob.dwGetBinSize(), 4u);
}

// The histogram job's dialog: a new job is offered the analog channels and
// starts from an untouched Start; once a source was ticked Start stays
// enabled; a running job shows its results' properties, and its untouched
// Ok is a Cancel.
void QVX_DlgCalcDynamicParametersTest::histogram_data()
{
    // In lsToggles a name given twice is ticked and then unticked. lsOffered is a minimum: further
    // rows are allowed, and an empty list checks nothing.
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<QStringList>("lsPreset");
    QTest::addColumn<QStringList>("lsToggles");
    QTest::addColumn<bool>("bStartEnabled");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<QStringList>("lsOffered");  // all among the rows
    QTest::newRow("a new job: one tick enables Start, Start accepts")
        << false << QStringList{} << QStringList{"imp"} << true << true << QStringList{"imp", "nodata", "seg"};
    // No source is ticked at the end, and still Start is enabled and the dialog is accepted. A
    // single tick is enough to enable it for good.
    QTest::newRow("a new job: unticking again leaves Start enabled")
        << false << QStringList{} << QStringList{"imp", "imp"} << true << true
        << QStringList{"imp", "nodata", "seg"};
    QTest::newRow("a new job: nothing ticked, Start disabled")
        << false << QStringList{} << QStringList{} << false << false << QStringList{"imp", "nodata", "seg"};
    // The button is enabled and is clicked, but without a change bExecSettingsDialog returns
    // false.
    QTest::newRow("a running job: an untouched Ok is a Cancel")
        << true << QStringList{"hist"} << QStringList{} << true << false << QStringList{};
}

void QVX_DlgCalcDynamicParametersTest::histogram()
{
    using A = QVX_DialogAnswerer;
    QFETCH(bool, bRunning);
    QFETCH(QStringList, lsPreset);
    QFETCH(QStringList, lsToggles);
    QFETCH(bool, bStartEnabled);
    QFETCH(bool, bAccepted);
    QFETCH(QStringList, lsOffered);
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    QVX_DlgCalcHistogram::vRegister();
    dynparamtest::OpenedHistogram oJob("Histogram", nullptr, 1, 0);
    oJob.vSetSettings(QVX_Settings::poGetInstance());
    // Callable from here through the using declaration in OpenedHistogram. In these rows a job is
    // either new or running, never both.
    oJob.vSetNewJob(!bRunning);
    oJob.vSetRunning(bRunning);
    // Opened with a request, as the channel menu opens it: a running job
    // with the results it made.
    CalcGroupEntry oGroup;
    // The rows for a new job have no preset, so their request stays empty and the dialog opens
    // with nothing selected.
    for (const QString& sName : lsPreset)
        oGroup.vpoRequestedChannels.push_back(oChannels.ch(sName));
    // The dialog can be examined only while it is open, so the action stores what it sees in these
    // variables and the checks follow after it has closed.
    QStringList lsSeen;
    bool bEnabled = false;
    bool bPropertiesShown = false;
    bool bSourcesShown = false;
    // The order matters: the rows are read first, then toggled, then the state is recorded, and
    // only then is the dialog closed. Returning false marks a step that could not be done.
    A oAnswer("QVX_DlgCalcHistogram", [&](QWidget* poDialog) {
        for (int i = 0; dynparamtest::poRows(poDialog) && i < dynparamtest::poRows(poDialog)->count(); ++i)
            lsSeen << dynparamtest::poRows(poDialog)->item(i)->text();
        for (const QString& sName : lsToggles)
            if (!dynparamtest::bToggle(poDialog, sName))
                return false;
        bPropertiesShown = poDialog->findChild<QWidget*>("poDlgCalcChannelProperties")->isVisible();
        bSourcesShown = poDialog->findChild<QWidget*>("poGroupSource")->isVisible();
        auto* poStart = poDialog->findChild<QPushButton*>("poButtonStart");
        bEnabled = poStart->isEnabled();
        // True for just one row, the new job without toggles, so the picture is written once and
        // shows the untouched dialog. A picture that cannot be saved makes the action fail.
        if (lsToggles.isEmpty() && !bRunning && !poDialog->grab().save(dynparamtest::sPictureDir() + "/dlgcalchistogram.png"))
            return false;
        // A disabled button ignores click(), and the dialog would stay open. Cancel closes it in
        // that case.
        if (bEnabled)
            poStart->click();
        else
            QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        return true;
    });
    const bool bResult = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Histogram"));
    QCOMPARE(bEnabled, bStartEnabled);
    QCOMPARE(bResult, bAccepted);
    // Together with the next check: exactly one of the two parts is visible, the properties for a
    // running job and the sources for a new one.
    QCOMPARE(bPropertiesShown, bRunning);
    QCOMPARE(bSourcesShown, !bRunning);
    for (const QString& sName : lsOffered)
        QVERIFY2(lsSeen.contains(sName), qPrintable(sName + " not offered: " + lsSeen.join(", ")));
    // The other half of the offer: these channels of the fixture must be missing from the rows of
    // a new job. For a running job no statement is made about them.
    if (!bRunning)
        for (const char* pszName : {"fft", "hist", "adi0", "digfile"})
            QVERIFY2(!lsSeen.contains(pszName), qPrintable(QString(pszName) + " offered"));
    oJob.vSetRunning(false);
}

// Creates the QApplication that widgets need and runs the test slots. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(QVX_DlgCalcDynamicParametersTest)
#include "qvxdlgcalcdynamicparameters_test.moc"
