// SPDX-License-Identifier: GPL-3.0-or-later
// The modal watchdog every GUI test program runs: a dialog waited on in
// exec() that nothing of the test answers is closed and fails the running
// test with its title and text, in each kind of test program (a QtTest
// function, an end-to-end row, a plain main), each run as a child of this
// one; a dialog an answerer or recorder takes, also one made after the
// dialog opened, a modal dialog only shown, and a progress dialog its work
// closes after a question's grace are left alone.
#include "qvx_mainwindow.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxmodalwatchdog.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QScopedPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdio>
#include <vector>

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

namespace {
// The children, each a test program of another kind that opens a box
// nothing answers, and what its output must hold: where it failed, the
// dialog, and that the caller went on.
struct Child {
    const char *pszName;
    const char *pszMode;
    QStringList lsArgs;
    QStringList lsExpected;
};

const std::vector<Child> &voChildren()
{
    static const std::vector<Child> s_voChildren{
        {"QtTest function, message box", "qtest", {"unanswered:message box"},
         {"FAIL!  : QVX_ModalWatchdogChild::unanswered(message box)",
          "unanswered(message box): a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
          // Escape answers No.
          QString("exec returned %1").arg(int(QMessageBox::No))}},
        {"QtTest function, dialog", "qtest", {"unanswered:dialog"},
         {"FAIL!  : QVX_ModalWatchdogChild::unanswered(dialog)", "a modal QDialog \"" + kDialogTitle + "\"",
          kDialogLabel, QString("exec returned %1").arg(int(QDialog::Rejected))}},
        {"end-to-end row", "row", {},
         {"FAIL: qvxmodalwatchdog_test: a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
          QString("exec returned %1").arg(int(QMessageBox::Ok))}},
        {"plain main", "plain", {},
         {"FAIL: qvxmodalwatchdog_test: a modal QMessageBox \"" + kBoxTitle + "\"", kBoxText,
          QString("exec returned %1").arg(int(QMessageBox::Ok)), "1 modal dialog(s) stood unanswered"}},
    };
    return s_voChildren;
}
}  // namespace

class QVX_ModalWatchdogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takenOrOnlyShownIsLeftAlone_data();
    void takenOrOnlyShownIsLeftAlone();
    void unansweredFailsTheTest_data();
    void unansweredFailsTheTest();

private:
    // Started at once, so that their graces pass side by side and beside
    // the rows of this process.
    std::vector<QProcess *> m_vpoChildren;
};

void QVX_ModalWatchdogTest::initTestCase()
{
    for (const Child &oChild : voChildren()) {
        auto *poChild = new QProcess(this);
        QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
        oEnv.insert(kChildMode, oChild.pszMode);
        poChild->setProcessEnvironment(oEnv);
        poChild->setProcessChannelMode(QProcess::MergedChannels);
        poChild->start(QCoreApplication::applicationFilePath(), oChild.lsArgs);
        m_vpoChildren.push_back(poChild);
    }
}

void QVX_ModalWatchdogTest::takenOrOnlyShownIsLeftAlone_data()
{
    QTest::addColumn<QString>("sHow");
    QTest::newRow("answerer made before the box") << "answerer before";
    QTest::newRow("answerer made once the box stood a while") << "answerer after";
    QTest::newRow("answerer's dialog left open past the grace") << "answerer holds";
    QTest::newRow("box recorder") << "recorder";
    QTest::newRow("modal dialog only shown, past the grace") << "shown";
    QTest::newRow("progress its work closes past a question's grace") << "progress";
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
    } else if (sHow == "progress") {
        // A save on a loaded disk: the work ends after the grace of a box.
        QProgressDialog oProgress("Saving", "Cancel", 0, 100);
        QTimer::singleShot(QVX_ModalWatchdog::lGraceMs() + 1500, &oProgress, [&oProgress] { oProgress.accept(); });
        QCOMPARE(oProgress.exec(), int(QDialog::Accepted));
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
    QTest::addColumn<int>("lChild");
    for (size_t i = 0; i < voChildren().size(); ++i)
        QTest::newRow(voChildren()[i].pszName) << int(i);
}

void QVX_ModalWatchdogTest::unansweredFailsTheTest()
{
    QFETCH(int, lChild);
    QProcess *poChild = m_vpoChildren.at(lChild);
    // Bounded far above the grace: a child that hangs in its box is what
    // this test is about. (A child that has ended already gives false.)
    if (poChild->state() != QProcess::NotRunning &&
        !poChild->waitForFinished(4 * QVX_ModalWatchdog::lGraceMs() + 120000)) {
        poChild->kill();
        poChild->waitForFinished();
        QFAIL(qPrintable("the child did not end: " + QString::fromLocal8Bit(poChild->readAll())));
    }
    const QString sOutput = QString::fromLocal8Bit(poChild->readAll());
    QVERIFY2(poChild->exitStatus() == QProcess::NormalExit && poChild->exitCode() != 0,
             qPrintable("the child did not fail:\n" + sOutput));
    for (const QString &sExpected : voChildren()[lChild].lsExpected)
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
