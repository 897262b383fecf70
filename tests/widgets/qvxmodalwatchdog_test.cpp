// SPDX-License-Identifier: GPL-3.0-or-later
// The modal watchdog every GUI test program runs: a dialog waited on in
// exec() that nothing of the test answers is closed and fails the running
// test with its title and text, in each kind of test program (a QtTest
// function, an end-to-end row, a plain main), each run as a child of this
// one; a dialog an answerer or recorder takes, also one made after the
// dialog opened, and a modal dialog only shown are left alone.
#include "qvx_mainwindow.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxmodalwatchdog.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScopedPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdio>

namespace {
// The child's kind of test program, in its environment.
constexpr const char *kChildMode = "QVX_WATCHDOG_CHILD";
const QString kBoxTitle = QStringLiteral("Delete channels");
const QString kBoxText = QStringLiteral("The calculations FFT did not stop within 5 s.");
const QString kDialogTitle = QStringLiteral("Setup");
const QString kDialogLabel = QStringLiteral("Nothing answers this dialog.");

// A modal dialog with a label and nothing else.
class QVX_LabelDialog : public QDialog
{
public:
    QVX_LabelDialog()
    {
        setWindowTitle(kDialogTitle);
        setModal(true);
        (new QVBoxLayout(this))->addWidget(new QLabel(kDialogLabel, this));
    }
};

// Prints what exec() returned: the caller goes on once the watchdog closed it.
void vPrintReturned(int lResult)
{
    std::printf("exec returned %d\n", lResult);
    std::fflush(stdout);
}
}  // namespace

// Run in a child only: each function opens a dialog nothing answers.
class QVX_ModalWatchdogChild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unanswered_data()
    {
        QTest::addColumn<bool>("bMessageBox");
        QTest::newRow("message box") << true;
        QTest::newRow("dialog") << false;
    }
    void unanswered()
    {
        QFETCH(bool, bMessageBox);
        if (bMessageBox) {
            vPrintReturned(QMessageBox::question(nullptr, kBoxTitle, kBoxText, QMessageBox::Yes | QMessageBox::No));
        } else {
            QVX_LabelDialog oDialog;
            vPrintReturned(oDialog.exec());
        }
    }
};

class QVX_ModalWatchdogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takenOrOnlyShownIsLeftAlone_data();
    void takenOrOnlyShownIsLeftAlone();
    void unansweredFailsTheTest_data();
    void unansweredFailsTheTest();
};

void QVX_ModalWatchdogTest::takenOrOnlyShownIsLeftAlone_data()
{
    QTest::addColumn<QString>("sHow");
    QTest::newRow("answerer made before the box") << "answerer before";
    QTest::newRow("answerer made once the box stood a while") << "answerer after";
    QTest::newRow("answerer's dialog left open past the grace") << "answerer holds";
    QTest::newRow("box recorder") << "recorder";
    QTest::newRow("modal dialog only shown, past the grace") << "shown";
}

void QVX_ModalWatchdogTest::takenOrOnlyShownIsLeftAlone()
{
    QFETCH(QString, sHow);
    const int lCaughtBefore = QVX_ModalWatchdog::lCaught();
    using A = QVX_DialogAnswerer;
    if (sHow == "answerer before") {
        A oAnswer("QMessageBox", A::actClick(QMessageBox::Yes));
        QCOMPARE(QMessageBox::question(nullptr, kBoxTitle, kBoxText, QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::Yes);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    } else if (sHow == "answerer after") {
        // Made from a timer while the box waits, half the grace after it opened.
        QScopedPointer<A> poAnswer;
        QTimer::singleShot(QVX_ModalWatchdog::lGraceMs() / 2, [&poAnswer] {
            poAnswer.reset(new A("QMessageBox", A::actClick(QMessageBox::Yes)));
        });
        QCOMPARE(QMessageBox::question(nullptr, kBoxTitle, kBoxText, QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::Yes);
        QVERIFY(poAnswer);
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
    } else if (sHow == "answerer holds") {
        // The dialog it acted on stays the answerer's until its own bound,
        // past the grace, and the answerer reports it.
        QVX_LabelDialog oDialog;
        A oAnswer("QDialog", [](QWidget *) { return true; }, QVX_ModalWatchdog::lGraceMs() + 1000);
        QCOMPARE(oDialog.exec(), int(QDialog::Rejected));
        QVERIFY2(oAnswer.sGetFailure().contains("still open"), qPrintable(oAnswer.sGetFailure()));
    } else if (sHow == "recorder") {
        // The recorder closes every box it sees; the watchdog's grace is
        // long enough for it under any load.
        QVX_BoxRecorder oRecorder;
        QMessageBox::warning(nullptr, kBoxTitle, kBoxText);
        QCOMPARE(oRecorder.m_lsBoxes, QStringList{kBoxTitle + ": " + kBoxText});
    } else {
        // Nothing waits on a dialog a test drives after show().
        QVX_LabelDialog oDialog;
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        QCOMPARE(QApplication::activeModalWidget(), &oDialog);
        QTest::qWait(QVX_ModalWatchdog::lGraceMs() + 1000);
        QVERIFY2(oDialog.isVisible(), "a modal dialog only shown was closed");
    }
    QCOMPARE(QVX_ModalWatchdog::lCaught(), lCaughtBefore);
}

void QVX_ModalWatchdogTest::unansweredFailsTheTest_data()
{
    QTest::addColumn<QString>("sMode");
    QTest::addColumn<QStringList>("lsArgs");
    // What the child's output must hold: where it failed, the dialog, and
    // that the caller went on.
    QTest::addColumn<QStringList>("lsExpected");
    QTest::newRow("QtTest function, message box")
        << "qtest" << QStringList{"unanswered:message box"}
        << QStringList{"FAIL!  : QVX_ModalWatchdogChild::unanswered(message box)",
                       "unanswered(message box): a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
                       // Escape answers No.
                       QString("exec returned %1").arg(int(QMessageBox::No))};
    QTest::newRow("QtTest function, dialog")
        << "qtest" << QStringList{"unanswered:dialog"}
        << QStringList{"FAIL!  : QVX_ModalWatchdogChild::unanswered(dialog)",
                       "a modal QDialog \"" + kDialogTitle + "\"", kDialogLabel,
                       QString("exec returned %1").arg(int(QDialog::Rejected))};
    QTest::newRow("end-to-end row")
        << "row" << QStringList{}
        << QStringList{"FAIL: qvxmodalwatchdog_test: a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
                       QString("exec returned %1").arg(int(QMessageBox::Ok))};
    QTest::newRow("plain main")
        << "plain" << QStringList{}
        << QStringList{"FAIL: qvxmodalwatchdog_test: a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
                       QString("exec returned %1").arg(int(QMessageBox::Ok)), "1 modal dialog(s) stood unanswered"};
}

void QVX_ModalWatchdogTest::unansweredFailsTheTest()
{
    QFETCH(QString, sMode);
    QFETCH(QStringList, lsArgs);
    QFETCH(QStringList, lsExpected);
    QProcess oChild;
    QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
    oEnv.insert(kChildMode, sMode);
    oChild.setProcessEnvironment(oEnv);
    oChild.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer oClock;
    oClock.start();
    oChild.start(QCoreApplication::applicationFilePath(), lsArgs);
    // Bounded far above the grace: a child that hangs in its box is what
    // this test is about.
    if (!oChild.waitForFinished(4 * QVX_ModalWatchdog::lGraceMs() + 120000)) {
        oChild.kill();
        oChild.waitForFinished();
        QFAIL(qPrintable("the child did not end: " + QString::fromLocal8Bit(oChild.readAll())));
    }
    const QString sOutput = QString::fromLocal8Bit(oChild.readAll());
    std::printf("the child ended after %lld ms\n", static_cast<long long>(oClock.elapsed()));
    QVERIFY2(oChild.exitStatus() == QProcess::NormalExit && oChild.exitCode() != 0,
             qPrintable("the child did not fail:\n" + sOutput));
    for (const QString &sExpected : lsExpected)
        QVERIFY2(sOutput.contains(sExpected), qPrintable("no \"" + sExpected + "\" in:\n" + sOutput));
}

namespace {
int lRowChild()
{
    static bool s_bReturned = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxmodalwatchdog";
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        vPrintReturned(QMessageBox::warning(poWindow, kBoxTitle, kBoxText));
        s_bReturned = true;
        poWindow->close();
    };
    oRow.fnChecked = [] { return s_bReturned; };
    oRow.sNotChecked = "the box never returned";
    oRow.sPass = "the box returned";
    return qvxrow::lRun(oRow);
}
}  // namespace

int main(int argc, char *argv[])
{
    const QByteArray abMode = qgetenv(kChildMode);
    if (abMode == "row")
        return lRowChild();
    QApplication oApp(argc, argv);
    if (abMode == "plain") {
        vPrintReturned(QMessageBox::warning(nullptr, kBoxTitle, kBoxText));
        return 0;
    }
    if (abMode == "qtest") {
        QVX_ModalWatchdogChild oChild;
        return QTest::qExec(&oChild, argc, argv);
    }
    QVX_ModalWatchdogTest oTest;
    return QTest::qExec(&oTest, argc, argv);
}

#include "qvxmodalwatchdog_test.moc"
