// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The progress dialog of one job run by the job control, over a job whose
// progress the test scripts: percentage or busy indicator, closing at 100
// or at an error with or without deleting the job, a job stuck at 0, and
// the abort question behind Abort, Escape and the window's close button,
// with its "do not ask again" tied to the settings.
#include "project/dialogs/qvx_dlgprocessjob.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
using A = QVX_DialogAnswerer;

// A job whose progress the test sets; its body runs until the progress is
// 100 or below 0, or it is aborted (with a 10 s way out), then reports
// itself complete. Its result is what the test gave it.
class ProgressJob : public QVX_Job
{
public:
    ProgressJob() : QVX_Job(QVX_JobControl::poGetInstance()->lNewJobId(), 2) { vSetLoopMode(false); }
    uint32_t dwExecute() override
    {
        for (int i = 0; i < 1000 && m_lProgress >= 0 && m_lProgress < 100 && !m_bAbort; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        vSetComplete(true);
        return 0;
    }
    int32_t lGetProgress() const override { return m_lProgress; }
    void vAbort() override { m_bAbort = true; }
    std::atomic<int32_t> m_lProgress{0};
    std::atomic<bool> m_bAbort{false};
    std::atomic<int32_t> m_lResult{-7};
};

ProgressJob* poStartJob()
{
    auto* poJob = new ProgressJob;
    poJob->vSetStartRequest(true);
    QVX_JobControl::poGetInstance()->vAddJob(poJob);
    return poJob;
}

// Ticks "Remember and do not ask again", then answers.
A::Action actRemember(QMessageBox::StandardButton eAnswer)
{
    return A::actAll({A::actSetField("poCheckBoxDoNotAsk", true), A::actClick(eAnswer)});
}

// After the dialog: a job it deleted goes once its thread has ended; a
// kept one is still there and the test deletes it.
void vCheckJobGone(QPointer<QVX_Job>& rpoGuard, bool bKept)
{
    if (bKept) {
        QVX_Job* const poLive = rpoGuard.data();
        QVERIFY(poLive);
        QTRY_VERIFY(!poLive->bIsRunning());
        QVERIFY(QVX_JobControl::poGetInstance()->bDeleteJob(poLive->lGetJobId()));
    }
    QTRY_VERIFY(!rpoGuard);
}
// Runs fnAct inside the dialog's own loop once the dialog is shown.
void vWhenShown(QWidget* poDialog, std::function<void()> fnAct)
{
    auto* poWatch = new QTimer(poDialog);
    QObject::connect(poWatch, &QTimer::timeout, poDialog, [poDialog, poWatch, fnAct] {
        if (!poDialog->isVisible())
            return;
        poWatch->stop();
        poWatch->deleteLater();
        fnAct();
    });
    poWatch->start(5);
}
}  // namespace

class QvxDlgProcessJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void progress_data();
    void progress();
    void abortQuestion_data();
    void abortQuestion();
    void rememberedAnswer();
};

void QvxDlgProcessJobTest::cleanup()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(poWidget))
            poWidget->close();
    QVX_JobControl::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

void QvxDlgProcessJobTest::progress_data()
{
    QTest::addColumn<int>("lOptions");
    QTest::addColumn<int>("lEnd");        // the progress the job jumps to
    QTest::addColumn<int>("lShownEnd");   // the bar afterwards

    QTest::newRow("100 between two polls, deleted") << 0 << 100 << 100;
    QTest::newRow("100, kept") << 2 << 100 << 100;
    QTest::newRow("error ends it too") << 0 << -1 << 0;
    QTest::newRow("error, kept") << 2 << -1 << 0;
    QTest::newRow("busy: never a percentage") << 1 << 100 << -1;
    QTest::newRow("busy, kept, no abort button") << 7 << 100 << -1;
}

void QvxDlgProcessJobTest::progress()
{
    QFETCH(int, lOptions);
    QFETCH(int, lEnd);
    QFETCH(int, lShownEnd);
    const bool bBusy = lOptions & 1;

    ProgressJob* poJob = poStartJob();
    QPointer<QVX_Job> poGuard(poJob);
    QVX_DlgProcessJob oDialog(poJob, "Export", nullptr, lOptions);
    QCOMPARE(oDialog.windowTitle(), QString("Export"));
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcprocess.html"));
    auto* poBar = oDialog.findChild<QProgressBar*>("poProgressBar");
    auto* poAbort = oDialog.findChild<QPushButton*>("poButtonAbort");
    QVERIFY(poBar && poAbort);
    QCOMPARE(poBar->maximum(), bBusy ? 0 : 100);
    QCOMPARE(poBar->isTextVisible(), !bBusy);

    // 40 is shown before the end; the end comes between two polls.
    int lShown = -2;
    bool bVisible = false;
    QTimer::singleShot(50, &oDialog, [&]() { poJob->m_lProgress = 40; });
    QTimer::singleShot(bBusy ? 2500 : 700, &oDialog, [&]() {
        lShown = poBar->value();
        bVisible = oDialog.isVisible();
        poJob->m_lProgress = lEnd;
    });
    QCOMPARE(oDialog.exec(), 0);
    QVERIFY(bVisible);
    QCOMPARE(lShown, bBusy ? -1 : 40);
    QCOMPARE(poBar->value(), lShownEnd);
    QCOMPARE(poAbort->isHidden(), bool(lOptions & 4));
    QVERIFY(!oDialog.bAborted());
    // The dialog closing tells nothing of success: the job's result is its
    // own (a kept failed job still reports its failure).
    if (lOptions & 2)
        QCOMPARE(static_cast<ProgressJob*>(poGuard.data())->m_lResult.load(), -7);
    vCheckJobGone(poGuard, lOptions & 2);
}

void QvxDlgProcessJobTest::abortQuestion_data()
{
    QTest::addColumn<QString>("sHow");      // "button", "escape", "close"
    QTest::addColumn<bool>("bYes");
    QTest::addColumn<int>("lOptions");

    QTest::newRow("Abort, No: the job continues") << "button" << false << 0;
    QTest::newRow("Abort, Yes: a stuck job ends") << "button" << true << 0;
    QTest::newRow("Abort, Yes, kept") << "button" << true << 2;
    QTest::newRow("Escape asks the same") << "escape" << false << 0;
    QTest::newRow("Escape, Yes") << "escape" << true << 0;
    QTest::newRow("close button, Yes") << "close" << true << 3;
}

// A job stuck at 0 keeps the dialog open until the user aborts it; every
// way to close the window asks first.
void QvxDlgProcessJobTest::abortQuestion()
{
    QFETCH(QString, sHow);
    QFETCH(bool, bYes);
    QFETCH(int, lOptions);

    ProgressJob* poJob = poStartJob();
    QPointer<QVX_Job> poGuard(poJob);
    QVX_DlgProcessJob oDialog(poJob, "Export", nullptr, lOptions);
    A oQuestion("QMessageBox", A::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
    bool bOpenBefore = false;
    bool bOpenAfterNo = false;
    // Several polls (also in busy mode) pass at 0 before the user acts.
    QTimer::singleShot(2200, &oDialog, [&]() {
        bOpenBefore = oDialog.isVisible();
        if (sHow == "button")
            oDialog.findChild<QPushButton*>("poButtonAbort")->click();
        else if (sHow == "escape")
            QTest::keyClick(&oDialog, Qt::Key_Escape);
        else
            oDialog.close();
        bOpenAfterNo = oDialog.isVisible();
        if (!bYes) {
            QVERIFY(!poJob->bGetAbortRequest());
            poJob->m_lProgress = 100;
        }
    });
    QCOMPARE(oDialog.exec(), 0);
    QVERIFY(bOpenBefore);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(oQuestion.sGetTitle(), QString("Abort operation"));
    QCOMPARE(oQuestion.sGetText(), QString("Do you really want to abort the running operation?"));
    QCOMPARE(oDialog.bAborted(), bYes);
    if (!bYes)
        QVERIFY(bOpenAfterNo);
    if (bYes && poGuard) {
        QVERIFY(poJob->bGetAbortRequest());
        QVERIFY(poJob->m_bAbort);
    }
    // The question without a tick leaves it on.
    QVERIFY(QVX_Settings::poGetInstance()->bGetAskAbortOperation());
    vCheckJobGone(poGuard, lOptions & 2);
}

// "Remember and do not ask again" switches the question off in the
// settings, also with a No; a later abort then asks nothing.
void QvxDlgProcessJobTest::rememberedAnswer()
{
    QVERIFY(QVX_Settings::poGetInstance()->bGetAskAbortOperation());
    ProgressJob* poJob = poStartJob();
    QPointer<QVX_Job> poGuard(poJob);
    {
        QVX_DlgProcessJob oDialog(poJob, "Export", nullptr, 2);
        A oQuestion("QMessageBox", actRemember(QMessageBox::No));
        vWhenShown(&oDialog, [&]() {
            oDialog.findChild<QPushButton*>("poButtonAbort")->click();
            QVERIFY(oDialog.isVisible());
            // The question is off now: the next click aborts at once.
            oDialog.findChild<QPushButton*>("poButtonAbort")->click();
        });
        QCOMPARE(oDialog.exec(), 0);
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QVERIFY(oDialog.bAborted());
    }
    QVERIFY(!QVX_Settings::poGetInstance()->bGetAskAbortOperation());
    QVERIFY(poJob->m_bAbort);
    vCheckJobGone(poGuard, true);

    ProgressJob* poSecond = poStartJob();
    QPointer<QVX_Job> poSecondGuard(poSecond);
    QVX_DlgProcessJob oDialog(poSecond, "Export", nullptr, 0);
    A oNoQuestion("QMessageBox", A::actClick(QMessageBox::Yes), 300);
    vWhenShown(&oDialog, [&]() { QTest::keyClick(&oDialog, Qt::Key_Escape); });
    QCOMPARE(oDialog.exec(), 0);
    QVERIFY(oDialog.bAborted());
    QVERIFY(!oNoQuestion.bAnswered());
    vCheckJobGone(poSecondGuard, false);
}

QTEST_MAIN(QvxDlgProcessJobTest)
#include "qvxdlgprocessjob_test.moc"
