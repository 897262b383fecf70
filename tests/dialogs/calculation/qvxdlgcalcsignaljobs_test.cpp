// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the integration, single integration, decimation,
// segment average and moving average jobs, reached through the jobs as the
// program registers them: what a stored value shows, what Ok or Start
// writes back, when the dialog counts as changed, Start's need of a
// source, the odd window widths, the grown integration dialog; pictures for
// a look.
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <functional>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/jobs/qvx_jobintegration.h"
#include "calculation/jobs/qvx_jobintegrationsingle.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "dialogs/calculation/qvx_dlgcalcdecimation.h"
#include "dialogs/calculation/qvx_dlgcalcintegration.h"
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"
#include "dialogs/calculation/qvx_dlgcalcmovingaverage.h"
#include "dialogs/calculation/qvx_dlgcalcmultiaverage.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

namespace {
using A = QVX_DialogAnswerer;

// What the answered dialog showed and sent.
struct Seen
{
    // The field's text as the dialog opened, taken before any input: the spin box's displayed
    // text, so a special text such as "all" is seen, or "checked" / "unchecked" for a check box.
    QString sShown;
    QString sOkText;
    bool bOkEnabled = false;
    // Counts sigStart alone, so a test can tell a confirmed change from an Ok that changed
    // nothing.
    int lStarts = 0;
    // Counts the loop, area, display and average-loops signals together. The last one is connected
    // only for the single integration dialog, so only there can one Ok bring the count to 4.
    int lSignals = 0;
};

// Records the field, then (unless oInput is invalid) sets it, then Ok.
A::Action actAnswer(const QString& sField, const QVariant& oInput, Seen* poSeen)
{
    // The field name and the input are copied into the action, but poSeen is kept as a plain
    // pointer: the Seen must outlive the dialog. The action returns false when the dialog is not a
    // calculation dialog, when neither a spin box nor a check box has the field's name, or when
    // setting the field or clicking Ok fails.
    return [sField, oInput, poSeen](QWidget* poDialog) {
        auto* poCalc = qobject_cast<QVX_DlgCalcBase*>(poDialog);
        if (!poCalc)
            return false;
        // The counters are connected before anything is set or clicked, because the signals sent
        // by the Ok click at the end would otherwise be missed.
        QObject::connect(poCalc, &QVX_DlgCalcBase::sigStart, [poSeen] { ++poSeen->lStarts; });
        QObject::connect(poCalc, &QVX_DlgCalcBase::sigSetLoop, [poSeen] { ++poSeen->lSignals; });
        QObject::connect(poCalc, &QVX_DlgCalcBase::sigSetCalcArea, [poSeen] { ++poSeen->lSignals; });
        QObject::connect(poCalc, &QVX_DlgCalcBase::sigSetDisplay, [poSeen] { ++poSeen->lSignals; });
        if (auto* poSingle = qobject_cast<QVX_DlgCalcIntegrationSingle*>(poDialog))
            QObject::connect(poSingle, &QVX_DlgCalcIntegrationSingle::sigSetAvgLoops, [poSeen] { ++poSeen->lSignals; });
        // The lookup goes by type as well as by name, so the same action serves spin boxes and
        // check boxes. text() is used rather than value() because the rows expect what the user
        // reads, for example "all" for a segment count of 1.
        if (auto* poSpin = poDialog->findChild<QSpinBox*>(sField))
            poSeen->sShown = poSpin->text();
        else if (auto* poCheck = poDialog->findChild<QCheckBox*>(sField))
            poSeen->sShown = poCheck->isChecked() ? "checked" : "unchecked";
        else
            return false;
        poSeen->sOkText = poCalc->poGetOkButton()->text();
        poSeen->bOkEnabled = poCalc->poGetOkButton()->isEnabled();
        // An invalid input short-circuits past bSetField, so the dialog is confirmed exactly as it
        // opened. The shown text was recorded above and stays that of the stored value, not of the
        // input.
        if (oInput.isValid() && !A::bSetField(poDialog, sField, oInput))
            return false;
        return A::bClick(poDialog, QDialogButtonBox::Ok);
    };
}

// A job as a finished run leaves it (no longer new).
template <class Job>
struct RanJob : Job
{
    using Job::Job;
    using Job::vSetNewJob;
};

// A job of the kind with its field at the stored value, new or running.
struct JobCase
{
    // Owns the job. fnRead holds a plain pointer to the same object, so it may be called only
    // while this member still holds the job; moving the JobCase keeps both valid.
    std::unique_ptr<QVX_CalcJob> poJob;
    QString sDialog;
    QString sField;
    // Reads the tested setting straight from the job, not from the dialog. Flags come back as 0 or
    // 1, so one int column can hold the expected value for all kinds.
    std::function<int()> fnRead;
};

// sKind must be "integration", "decimation", "segments", "divide" or "width": any other text
// leaves poJob null, and it is dereferenced after the chain. For the flag kinds a stored value
// other than 0 means set. bRunning makes the job both running and no longer new.
JobCase oMakeJob(const QString& sKind, int lStored, bool bRunning)
{
    JobCase o;
    if (sKind == "integration") {
        // The typed pointer is kept beside the owning one because the setters used here and the
        // getter in fnRead are called on the concrete job type, while o.poJob only knows the base.
        auto* poJob = new RanJob<QVX_JobIntegration>("Integration", nullptr, -1, 0);
        poJob->vSetSumOnly(lStored != 0);
        poJob->vSetNewJob(!bRunning);
        o.poJob.reset(poJob);
        o.sDialog = "QVX_DlgCalcIntegration";
        o.sField = "poCheckBoxSumOnly";
        o.fnRead = [poJob] { return int(poJob->bGetSumOnly()); };
    } else if (sKind == "decimation") {
        auto* poJob = new RanJob<QVX_JobCalcDecimation>("Decimation", nullptr, -1, 0);
        *poJob->plDecimationFactor() = lStored;
        poJob->vSetNewJob(!bRunning);
        o.poJob.reset(poJob);
        o.sDialog = "QVX_DlgCalcDecimation";
        o.sField = "poSpinBoxDecimationFactor";
        o.fnRead = [poJob] { return poJob->lGetDecimationFactor(); };
    } else if (sKind == "segments" || sKind == "divide") {
        // Two kinds share this job and its dialog: "segments" tests the spin box and "divide" the
        // check box, each storing lStored in its own setting.
        auto* poJob = new RanJob<QVX_JobAverageMulti>("Average Multi", nullptr, -1, 0);
        if (sKind == "segments")
            *poJob->pdwSegmentsToAverage() = uint32_t(lStored);
        else
            *poJob->pbDivideSum() = lStored != 0;
        // The count is pinned to 1 so that only the flag can count as a change. A count of 0, for
        // instance, would be raised to 1 by the dialog and accepted even with the flag untouched,
        // as the row "segments: stored 0 written as 1" shows.
        if (sKind == "divide")
            *poJob->pdwSegmentsToAverage() = 1;
        poJob->vSetNewJob(!bRunning);
        o.poJob.reset(poJob);
        o.sDialog = "QVX_DlgCalcMultiAverage";
        o.sField = sKind == "segments" ? "poNumAvgSegmentsSpinBox" : "poDivideSumCheckBox";
        // Both branches are wrapped in std::function explicitly: two lambdas have two unrelated
        // types, and the conditional operator needs a common one.
        o.fnRead = sKind == "segments" ? std::function<int()>([poJob] { return int(*poJob->pdwSegmentsToAverage()); })
                                       : std::function<int()>([poJob] { return int(*poJob->pbDivideSum()); });
    } else if (sKind == "width") {
        auto* poJob = new RanJob<QVX_JobMovingAverage>("Moving Average", nullptr, -1, 0);
        *poJob->plWindowWidth() = lStored;
        poJob->vSetNewJob(!bRunning);
        o.poJob.reset(poJob);
        o.sDialog = "QVX_DlgCalcMovingAverage";
        o.sField = "poWindowWidthSpinBox";
        o.fnRead = [poJob] { return poJob->lGetWindowWidth(); };
    }
    o.poJob->vSetRunning(bRunning);
    // The first Start sent the chosen display (none open: 0, 0).
    if (bRunning)
        o.poJob->slSetDisplay(0, 0);
    return o;
}
}  // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row with fresh jobs and dialogs.
class QVX_DlgCalcSignalJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. The five dialog classes are registered here for the tests
    // that open them through a job's bExecSettingsDialog; other tests construct their dialogs
    // directly.
    void initTestCase()
    {
        QVERIFY(QVX_Settings::poGetInstance());
        QVX_DlgCalcIntegration::vRegister();
        QVX_DlgCalcDecimation::vRegister();
        QVX_DlgCalcMultiAverage::vRegister();
        QVX_DlgCalcMovingAverage::vRegister();
        QVX_DlgCalcIntegrationSingle::vRegister();
    }
    void confirm_data();
    void confirm();
    void cancelLeavesTheJob();
    void startNeedsASource();
    void typedWidthsTurnOdd_data();
    void typedWidthsTurnOdd();
    void widthSteps();
    void integrationGrowsToItsContent();
    void singleIntegration_data();
    void singleIntegration();
    void singleIntegrationOkOnOpening();
    void pictures();
};

// lStored is put into the job, lStored2 is expected there afterwards. With a running job Ok is
// accepted only if a value differs from the stored one, and a correction by the field's range
// counts too: 5000 is shown as 1024, so Ok without input is accepted and writes 1024. With a new
// job an untouched dialog is accepted as well.
void QVX_DlgCalcSignalJobsTest::confirm_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<int>("lStored");
    // The column's type is QVariant, so a row must wrap its input, as in QVariant(16): QTest
    // checks each value's type against its column.
    QTest::addColumn<QVariant>("oInput");  // invalid: untouched
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<int>("lStored2");
    const QVariant none;
    QTest::newRow("integration: set flag shown, running untouched") << "integration" << true << 1 << none << "checked" << false << 1;
    QTest::newRow("integration: running, only sum only") << "integration" << true << 0 << QVariant(true) << "unchecked" << true << 1;
    QTest::newRow("integration: new untouched") << "integration" << false << 0 << none << "unchecked" << true << 0;
    QTest::newRow("decimation: stored 1 written as 2") << "decimation" << true << 1 << none << "2" << true << 2;
    QTest::newRow("decimation: above 1024") << "decimation" << true << 5000 << none << "1024" << true << 1024;
    QTest::newRow("decimation: only the factor") << "decimation" << true << 8 << QVariant(16) << "8" << true << 16;
    QTest::newRow("decimation: unchanged") << "decimation" << true << 8 << none << "8" << false << 8;
    QTest::newRow("segments: 1 is all") << "segments" << true << 1 << none << "all" << false << 1;
    // Shows the same "all" as a stored 1, yet is accepted: what counts is the stored 0 against the
    // field's 1, not the text.
    QTest::newRow("segments: stored 0 written as 1") << "segments" << true << 0 << none << "all" << true << 1;
    QTest::newRow("segments: above 100") << "segments" << true << 250 << none << "100" << true << 100;
    QTest::newRow("divide: only divide sum") << "divide" << true << 0 << QVariant(true) << "unchecked" << true << 1;
    QTest::newRow("divide: nothing") << "divide" << true << 1 << none << "checked" << false << 1;
    QTest::newRow("width: stored 1 written as 3") << "width" << true << 1 << none << "3" << true << 3;
    // The odd rule does not touch a value loaded from the job: 10 is shown as 10, equals the
    // stored width and so is no change. Typed even widths are corrected, see typedWidthsTurnOdd.
    QTest::newRow("width: stored even stays") << "width" << true << 10 << none << "10" << false << 10;
    QTest::newRow("width: only the width") << "width" << true << 5 << QVariant(9) << "5" << true << 9;
    QTest::newRow("width: new untouched") << "width" << false << 7 << none << "7" << true << 7;
}

// Runs one row: builds the job, lets the answerer record, fill in and confirm the dialog, then
// compares what was shown, the result, the number of starts and the value now in the job.
void QVX_DlgCalcSignalJobsTest::confirm()
{
    QFETCH(QString, sKind);
    QFETCH(bool, bRunning);
    QFETCH(int, lStored);
    QFETCH(QVariant, oInput);
    QFETCH(QString, sShown);
    QFETCH(bool, bAccepted);
    QFETCH(int, lStored2);
    // A new job is offered the settings' analog channels.
    auto* poSource = new QVX_FileAIChannel(500);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    // The guard also takes the channel out of the settings when a failed check returns early, so
    // it does not leak into later rows. As it is declared before oCase, it runs after the job has
    // been destroyed.
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {poSource};
    JobCase oCase = oMakeJob(sKind, lStored, bRunning);
    Seen oSeen;
    // The answerer has to stand before bExecSettingsDialog is called, since that call returns only
    // with the dialog's outcome.
    A oAnswer(oCase.sDialog, actAnswer(oCase.sField, oInput, &oSeen));
    const bool bResult = oCase.poJob->bExecSettingsDialog(&oGroup);
    // Checked first, so that a dialog that never appeared or lacked the field is reported with its
    // reason rather than as an empty shown text.
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oSeen.sShown, sShown);
    QCOMPARE(oSeen.sOkText, bRunning ? QString("Ok") : QString("Start"));
    QCOMPARE(bResult, bAccepted);
    // An Ok that is not accepted must not send sigStart either, so an unchanged running job is not
    // started again.
    QCOMPARE(oSeen.lStarts, bAccepted ? 1 : 0);
    QCOMPARE(oCase.fnRead(), lStored2);
}

// Covers both ways a cancel could leak: the decimation field is changed to 100 before the reject
// and the job must still hold 1, while the moving average dialog is rejected untouched and must
// keep its even 10.
void QVX_DlgCalcSignalJobsTest::cancelLeavesTheJob()
{
    QVX_FileAIChannel oSource(0);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {&oSource};
    // Shown clamped, but a cancel writes nothing back.
    QVX_JobCalcDecimation oDecimation("Decimation", nullptr, -1, 0);
    *oDecimation.plDecimationFactor() = 1;
    // A recognisable base name, to prove that the destination name survives the cancel along with
    // the factor.
    oDecimation.vSetDestChBaseName("Kept");
    A oAnswer("QVX_DlgCalcDecimation", A::actAll({A::actSetField("poSpinBoxDecimationFactor", 100), A::actReject()}));
    QVERIFY(!oDecimation.bExecSettingsDialog(&oGroup));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oDecimation.lGetDecimationFactor(), 1);
    QCOMPARE(oDecimation.sGetDestChBaseName(), QStringLiteral("Kept"));
    QVX_JobMovingAverage oAverage("Moving Average", nullptr, -1, 0);
    *oAverage.plWindowWidth() = 10;
    A oAnswer2("QVX_DlgCalcMovingAverage", A::actReject());
    QVERIFY(!oAverage.bExecSettingsDialog(&oGroup));
    QVERIFY2(oAnswer2.bAnswered(), qPrintable(oAnswer2.sGetFailure()));
    QCOMPARE(oAverage.lGetWindowWidth(), 10);
}

// Unticking every source disables Start, ticking one enables it again, in
// each of the four signal dialogs.
void QVX_DlgCalcSignalJobsTest::startNeedsASource()
{
    auto* poSource = new QVX_FileAIChannel(501);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    const std::vector<QVX_Channel*> vpoOffered = {poSource};
    std::unique_ptr<QVX_DlgCalcIntegration> poIntegration(new QVX_DlgCalcIntegration("Integration"));
    std::unique_ptr<QVX_DlgCalcDecimation> poDecimation(new QVX_DlgCalcDecimation("Decimation"));
    std::unique_ptr<QVX_DlgCalcMultiAverage> poMulti(new QVX_DlgCalcMultiAverage("Average Multi"));
    std::unique_ptr<QVX_DlgCalcMovingAverage> poMoving(new QVX_DlgCalcMovingAverage("Moving Average"));
    std::vector<QVX_Channel*> avpoSelected[4];
    int i = 0;
    // The dialog is passed twice: as the base for its Ok button, and in its own type for
    // vSetChannelLists. A failing QVERIFY or QCOMPARE in here returns from the lambda only, so the
    // remaining dialogs are still checked.
    auto fnCheck = [&](QVX_DlgCalcBase* poDialog, auto* poTyped) {
        // Takes the next vector on each call, so fnCheck can be called at most four times, once
        // per array element.
        std::vector<QVX_Channel*>& rvSelected = avpoSelected[i++];
        // Start is disabled from construction, before any list is handed over; the same check
        // after vSetChannelLists shows that offering a channel without ticking it is not enough.
        QVERIFY(!poDialog->poGetOkButton()->isEnabled());
        poTyped->vSetChannelLists(vpoOffered, &rvSelected, true);
        QVERIFY(!poDialog->poGetOkButton()->isEnabled());
        auto* poList = poDialog->findChild<QVX_DlgCheckedChannelList*>("poDlgCheckedChannelList");
        QVERIFY(poList);
        poList->slListWidgetCheckAll();
        // The tick arrives in the caller's own vector: the dialog works on the vector it was
        // given, not on a copy.
        QCOMPARE(rvSelected.size(), size_t(1));
        QVERIFY(poDialog->poGetOkButton()->isEnabled());
        poList->slListWidgetUncheckAll();
        QVERIFY(!poDialog->poGetOkButton()->isEnabled());
    };
    fnCheck(poIntegration.get(), poIntegration.get());
    fnCheck(poDecimation.get(), poDecimation.get());
    fnCheck(poMulti.get(), poMulti.get());
    fnCheck(poMoving.get(), poMoving.get());
}

// An even typed width falls to the odd number below it, 4 to 3 and 998 to 997; an odd one such as
// 7 stays.
void QVX_DlgCalcSignalJobsTest::typedWidthsTurnOdd_data()
{
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<int>("lShown");
    QTest::newRow("4") << "4" << 3;
    QTest::newRow("998") << "998" << 997;
    QTest::newRow("7") << "7" << 7;
}

void QVX_DlgCalcSignalJobsTest::typedWidthsTurnOdd()
{
    QFETCH(QString, sTyped);
    QFETCH(int, lShown);
    QVX_DlgCalcMovingAverage oDialog("Moving Average");
    auto* poWidth = oDialog.findChild<QSpinBox*>("poWindowWidthSpinBox");
    QVERIFY(poWidth);
    // Selecting the old text first makes the typed digits replace it instead of being added to the
    // preset 5.
    poWidth->selectAll();
    QTest::keyClicks(poWidth, sTyped);
    // Return finishes the edit, so the comparison sees the corrected width and not a half-typed
    // one.
    QTest::keyClick(poWidth, Qt::Key_Return);
    QCOMPARE(poWidth->value(), lShown);
}

// One step moves the width by two, which keeps an odd width odd: 5, 7, 9 going up.
void QVX_DlgCalcSignalJobsTest::widthSteps()
{
    QVX_DlgCalcMovingAverage oDialog("Moving Average");
    auto* poWidth = oDialog.findChild<QSpinBox*>("poWindowWidthSpinBox");
    QVERIFY(poWidth);
    QCOMPARE(poWidth->value(), 5);
    QList<int> lUp;
    for (int n = 0; n < 2; ++n) {
        poWidth->stepUp();
        lUp << poWidth->value();
    }
    QCOMPARE(lUp, QList<int>({7, 9}));
    // Starts again from 5 to reach the lower end: the first step down gives 3 and the second has
    // no effect, as 3 is the minimum.
    poWidth->setValue(5);
    poWidth->stepDown();
    poWidth->stepDown();
    QCOMPARE(poWidth->value(), 3);
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcmovingaverage.html"));
}

// Opened too small for its right-hand side, the dialog grows to show it,
// at most to 90 % of the screen's available area, and is centred there.
void QVX_DlgCalcSignalJobsTest::integrationGrowsToItsContent()
{
    QVX_DlgCalcIntegration oDialog("Integration");
    // Deliberately smaller than the content, so that the dialog has a reason to grow once it is
    // shown.
    oDialog.resize(260, 120);
    auto* poScroll = oDialog.findChild<QScrollArea*>("poScrollArea");
    QVERIFY(poScroll);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    const QRect oAvailable = QGuiApplication::primaryScreen()->availableGeometry();
    // Polled rather than checked at once, because the growth may come only after the window has
    // been exposed. The size and position checks below rely on it having happened.
    QTRY_VERIFY(oDialog.height() > 120);
    QVERIFY(oDialog.width() <= int(0.9 * oAvailable.width()));
    QVERIFY(oDialog.height() <= int(0.9 * oAvailable.height()));
    // Centred within the available area, including its offset: with an area 1920 wide starting at
    // 0 and a dialog 900 wide, x is (1920 - 900) / 2 = 510.
    QCOMPARE(oDialog.x(), oAvailable.left() + (oAvailable.width() - oDialog.width()) / 2);
    QCOMPARE(oDialog.y(), oAvailable.top() + (oAvailable.height() - oDialog.height()) / 2);
    // Below the cap the whole content fits: no vertical bar is left.
    if (oDialog.height() < int(0.9 * oAvailable.height()))
        QTRY_VERIFY(!poScroll->verticalScrollBar()->isVisible());
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcintegration.html"));
}

// The loop count is held to 1 to 999: a stored 0 is shown and sent as 1, and 1500 as 999. The u
// suffixes are needed because the values must match the uint columns.
void QVX_DlgCalcSignalJobsTest::singleIntegration_data()
{
    QTest::addColumn<uint>("dwStoredLoops");
    QTest::addColumn<QVariant>("oSumOnly");  // invalid: untouched
    QTest::addColumn<QString>("sShownLoops");
    QTest::addColumn<uint>("dwSentLoops");
    QTest::addColumn<QString>("sResult");
    QTest::newRow("untouched") << 4u << QVariant() << "4" << 4u << "Integration Vs";
    QTest::newRow("count 0") << 0u << QVariant() << "1" << 1u << "Integration Vs";
    QTest::newRow("count above 999") << 1500u << QVariant() << "999" << 999u << "Integration Vs";
    QTest::newRow("sum only") << 1u << QVariant(true) << "1" << 1u << "Sum V";
}

// Ok always closes with result 1 and sends all five signals; the opener
// then names the result after "Sum only".
void QVX_DlgCalcSignalJobsTest::singleIntegration()
{
    QFETCH(uint, dwStoredLoops);
    QFETCH(QVariant, oSumOnly);
    QFETCH(QString, sShownLoops);
    QFETCH(uint, dwSentLoops);
    QFETCH(QString, sResult);
    // Known only to the group entry and not added to the settings, unlike the source in confirm.
    // Declared ahead of the job, it also outlives it.
    QVX_FileAIChannel oSource(0);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {&oSource};
    QVX_JobIntegrationSingle oJob("Integration Single", nullptr, -1, 0);
    oJob.vSetChannelsFromSettings(false);
    oJob.slSetAvgLoops(dwStoredLoops);
    Seen oSeen;
    // Wraps actAnswer to watch a second field: the check box is the one set, while the loop count
    // is the one whose shown text matters.
    A oAnswer("QVX_DlgCalcIntegrationSingle", [&](QWidget* poDialog) {
        auto* poSpin = poDialog->findChild<QSpinBox*>("poAverageSpin");
        if (!poSpin)
            return false;
        // Read before actAnswer runs, because that ends with the click on Ok.
        const QString sLoops = poSpin->text();
        if (!actAnswer("poCheckBoxSumOnly", oSumOnly, &oSeen)(poDialog))
            return false;
        // Replaces the check box state that actAnswer stored in sShown with the loop count the row
        // expects.
        oSeen.sShown = sLoops;
        return true;
    });
    // True even for the untouched row: this dialog has no "nothing changed" outcome like the one
    // confirm checks for running jobs.
    QVERIFY(oJob.bExecSettingsDialog(&oGroup));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Integration"));
    QCOMPARE(oSeen.sShown, sShownLoops);
    // Loop, area, display and average loops, one each; sigStart is counted separately below and
    // makes the fifth.
    QCOMPARE(oSeen.lSignals, 4);
    QCOMPARE(oSeen.lStarts, 1);
    QCOMPARE(oJob.dwGetAvgLoops(), dwSentLoops);
    // Name and unit are compared as one text: the integral over time gives "Integration Vs", the
    // plain sum keeps the source's unit and gives "Sum V".
    QCOMPARE(oJob.sGetResultName() + " " + oJob.sGetResultUnit(), sResult);
}

// Ok is usable on opening even without a ticked source; a selection change
// that leaves none disables it.
void QVX_DlgCalcSignalJobsTest::singleIntegrationOkOnOpening()
{
    auto* poSource = new QVX_FileAIChannel(502);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    QVX_DlgCalcIntegrationSingle oDialog("Integration");
    std::vector<QVX_Channel*> vpoSelected;
    oDialog.vSetChannelLists({poSource}, &vpoSelected, true);
    // The selection is still empty here. The four dialogs in startNeedsASource have their button
    // disabled at this same point.
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    auto* poList = oDialog.findChild<QVX_DlgCheckedChannelList*>("poDlgCheckedChannelList");
    QVERIFY(poList);
    poList->slListWidgetCheckAll();
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    poList->slListWidgetUncheckAll();
    QVERIFY(!oDialog.poGetOkButton()->isEnabled());
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcintegrationsingle.html"));
}

// Only checks that each dialog can be drawn and its picture saved; nothing compares the contents.
// grab() renders the dialogs without showing them.
void QVX_DlgCalcSignalJobsTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcsignaljobs";
    QVERIFY(QDir().mkpath(sDir));
    QVX_DlgCalcIntegration oIntegration("Integration");
    QVX_DlgCalcIntegrationSingle oSingle("Integration");
    QVX_DlgCalcDecimation oDecimation("Decimation");
    QVX_DlgCalcMultiAverage oMulti("Average Multi");
    QVX_DlgCalcMovingAverage oAverage("Moving Average");
    QVERIFY(oIntegration.grab().save(sDir + "/integration.png"));
    QVERIFY(oSingle.grab().save(sDir + "/integrationsingle.png"));
    QVERIFY(oDecimation.grab().save(sDir + "/decimation.png"));
    QVERIFY(oMulti.grab().save(sDir + "/multiaverage.png"));
    QVERIFY(oAverage.grab().save(sDir + "/movingaverage.png"));
}

// Supplies main() with an application object, which the widgets need. The .moc include after it
// brings in the meta-object code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(QVX_DlgCalcSignalJobsTest)
#include "qvxdlgcalcsignaljobs_test.moc"
