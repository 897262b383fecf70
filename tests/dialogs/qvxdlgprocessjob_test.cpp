// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The progress dialog of one job run by the job control: percentage or
// busy indicator, closing at 100 with or without deleting the job, and the
// abort question behind the abort button and the window's close button.
#include "qvx_dlgprocessjob.h"
#include "qvx_job.h"
#include "qvx_jobcontrol.h"
#include "qvxdialoganswerer.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A job whose progress the test sets; its body runs until the progress is
// 100 or it is aborted (with a 10 s way out), then reports itself complete.
class ProgressJob : public QVX_Job
{
public:
    ProgressJob() : QVX_Job(QVX_JobControl::poGetInstance()->lNewJobId(), 2) { vSetLoopMode(false); }
    uint32_t dwExecute() override
    {
        for (int i = 0; i < 1000 && m_lProgress < 100 && !m_bAbort; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        vSetComplete(true);
        return 0;
    }
    int32_t lGetProgress() const override { return m_lProgress; }
    void vAbort() override { m_bAbort = true; }
    std::atomic<int32_t> m_lProgress{0};
    std::atomic<bool> m_bAbort{false};
};

}  // namespace

class QvxDlgProcessJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void run_data();
    void run();
};

void QvxDlgProcessJobTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
}

void QvxDlgProcessJobTest::run_data()
{
    QTest::addColumn<int>("lOptions");
    QTest::addColumn<QString>("sUser");   // "", "close, no", "abort, yes"
    QTest::addColumn<bool>("bJobKept");

    QTest::newRow("percentage, the dialog deletes the job") << 0 << "" << false;
    QTest::newRow("busy indicator, the job stays") << 3 << "" << true;
    QTest::newRow("close button asks; no keeps it running") << 0 << "close, no" << false;
    QTest::newRow("abort ends a job short of 100") << 2 << "abort, yes" << true;
}

void QvxDlgProcessJobTest::run()
{
    QFETCH(int, lOptions);
    QFETCH(QString, sUser);
    QFETCH(bool, bJobKept);

    auto* poJob = new ProgressJob;
    QPointer<QVX_Job> poGuard(poJob);
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    poJob->vSetStartRequest(true);
    poControl->vAddJob(poJob);

    QVX_DlgProcessJob oDialog(poJob, "Save Project", nullptr, lOptions);
    auto* poBar = oDialog.findChild<QProgressBar*>("poProgressBar");
    auto* poAbort = oDialog.findChild<QPushButton*>("poButtonAbort");
    QVERIFY(poBar && poAbort);
    QCOMPARE(poBar->maximum(), (lOptions & 1) ? 0 : 100);

    int lShown = -1;
    bool bOpenAfterQuestion = false;
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(sUser.endsWith("yes") ? QMessageBox::Yes
                                                                                                  : QMessageBox::No));
    QTimer::singleShot(100, &oDialog, [&]() { poJob->m_lProgress = 40; });
    QTimer::singleShot(1300, &oDialog, [&]() {
        lShown = poBar->value();
        if (sUser.startsWith("close"))
            oDialog.close();
        else if (sUser.startsWith("abort"))
            poAbort->click();
        bOpenAfterQuestion = oDialog.isVisible();
        if (!sUser.startsWith("abort"))
            poJob->m_lProgress = 100;
    });
    oDialog.exec();
    QCOMPARE(lShown, (lOptions & 1) ? 0 : 40);
    QVERIFY(bOpenAfterQuestion);
    QCOMPARE(oDialog.bAborted(), sUser == "abort, yes");
    QCOMPARE(oQuestion.bAnswered(), !sUser.isEmpty());
    if (!sUser.isEmpty())
        QCOMPARE(oQuestion.sGetTitle(), QString("Abort operation"));
    if (sUser == "abort, yes") {
        QVERIFY(poJob->bGetAbortRequest() && poJob->m_bAbort);
        QCOMPARE(poJob->lGetProgress(), 40);
    }
    // A deleted job goes once its thread has ended.
    if (bJobKept) {
        QTest::qWait(200);
        QVX_Job* const poLive = poGuard.data();
        QVERIFY(poLive);
        QTRY_VERIFY(!poLive->bIsRunning());
        QVERIFY(poControl->bDeleteJob(poLive->lGetJobId()));
    } else {
        QTRY_VERIFY(!poGuard);
    }
}

QTEST_MAIN(QvxDlgProcessJobTest)
#include "qvxdlgprocessjob_test.moc"
