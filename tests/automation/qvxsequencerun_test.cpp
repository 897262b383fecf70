// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Sequence scripts run on their thread against a host that stands in for
// the main window and a counting acquisition: loops, timed waits, abort,
// restart, waiting for loads and exports, programs started, the hand-over
// of runs to the GUI thread, destruction during waits, the automation
// window, and one whole script end to end.
#include "automation/qvx_automation.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_network.h"
#include "automation/qvx_seqinstr.h"
#include "automation/qvx_sequencecontrol.h"
#include "automation/qvx_sequencehardware.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

// What the counting acquisition saw; owned by the test, so that it can be
// read after the automation (which owns the acquisition) is gone.
struct SeqRunCounts
{
    std::atomic<int> m_lSingle{0}, m_lLoop{0}, m_lStop{0}, m_lAbort{0}, m_lReset{0};
    std::atomic<int> m_lOffGuiThread{0};
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bJobsReady{true};
    // How often the sequence asked whether the card is busy, the jobs ready.
    std::atomic<int> m_lBusyAsked{0}, m_lJobsAsked{0};
    QStringList *m_plsEvents = nullptr;  // GUI thread only
};

// The acquisition as the sequence sees it: counts every call and notes
// whether it came on the GUI thread.
class SeqRunHardware : public QVX_SequenceHardware
{
public:
    explicit SeqRunHardware(SeqRunCounts &roCounts) : m_roCounts(roCounts) {}
    void vStartSingle() override { vCount(m_roCounts.m_lSingle, "single"); }
    void vStartLoop() override { vCount(m_roCounts.m_lLoop, "loop"); }
    void vStopHardware() override { vCount(m_roCounts.m_lStop, "stop"); }
    void vAbortHardware() override { vCount(m_roCounts.m_lAbort, "abort"); }
    void vResetHardware() override { vCount(m_roCounts.m_lReset, "reset"); }
    bool bIsHardwareBusy() const override
    {
        ++m_roCounts.m_lBusyAsked;
        return m_roCounts.m_bBusy.load();
    }
    bool bAllJobsReady() const override
    {
        ++m_roCounts.m_lJobsAsked;
        return m_roCounts.m_bJobsReady.load();
    }

private:
    void vCount(std::atomic<int> &rl, const char *pszEvent)
    {
        ++rl;
        if (QThread::currentThread() != qApp->thread())
            ++m_roCounts.m_lOffGuiThread;
        else if (m_roCounts.m_plsEvents)
            m_roCounts.m_plsEvents->append(QLatin1String(pszEvent));
    }

    SeqRunCounts &m_roCounts;
};

// Stands in for the main window: loads, exports and the quit are noted
// and answered (after lAnswerDelayMs), progress texts are kept and, as the
// window does, shown in an automation window when one is set.
class SeqRunHost : public QObject
{
    Q_OBJECT

public:
    QStringList m_lsTexts;
    QStringList m_lsEvents;
    QList<int> m_loIds;
    int m_lAnswerDelayMs = 0;
    SeqRunCounts *m_poCounts = nullptr;
    int m_lSinglesAtAnswer = -1;
    QVX_DlgAutomation *m_poWindow = nullptr;

public Q_SLOTS:
    void slAutomationMessage(int lId, QVX_SequenceInstruction *poInstruction)
    {
        m_loIds.append(lId);
        m_lsEvents.append(QString::number(lId));
        if (lId != 5 && lId != 6)
            return;
        QPointer<QVX_SequenceInstruction> po(poInstruction);
        QTimer::singleShot(m_lAnswerDelayMs, this, [this, po]() {
            if (m_poCounts)
                m_lSinglesAtAnswer = m_poCounts->m_lSingle.load();
            if (po)
                Q_EMIT sigAutomationMessage(po, QVariantList());
        });
    }
    void slAutomationExecMessage(const QString &sText)
    {
        m_lsTexts.append(sText);
        if (m_poWindow)
            m_poWindow->slShowMessage(sText + QStringLiteral(" ..."));
    }

Q_SIGNALS:
    void sigAutomationMessage(QVX_SequenceInstruction *poInstruction, const QVariantList &oParams);
};

namespace {
namespace seqrun {
bool bWrite(const QString &sPath, const QByteArray &oBytes)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oBytes) == oBytes.size();
}

// A host and its automation with the counting acquisition.
struct Rig
{
    SeqRunCounts oCounts;
    SeqRunHost oHost;
    std::unique_ptr<QVX_Automation> poAutomation;
    std::unique_ptr<QSignalSpy> poFinished;

    Rig()
    {
        // In the program the host (the main window) is also the parent;
        // here the test deletes the automation itself, first.
        poAutomation = std::make_unique<QVX_Automation>(&oHost, std::make_unique<SeqRunHardware>(oCounts));
        oHost.m_poCounts = &oCounts;
        oCounts.m_plsEvents = &oHost.m_lsEvents;
        poFinished = std::make_unique<QSignalSpy>(poAutomation.get(), &QVX_Automation::sigSequenceFinished);
    }
    ~Rig()
    {
        poFinished.reset();
        poAutomation.reset();
    }
    bool bLoad(const QString &sDir, const QByteArray &oScript)
    {
        const QString sPath = sDir + QStringLiteral("/run.qvxseq");
        return bWrite(sPath, oScript) && poAutomation->dwLoadSequence(sPath) == 0;
    }
    QStringList lsTextsStartingWith(const QString &sPrefix) const
    {
        QStringList ls;
        for (const QString &s : oHost.m_lsTexts)
            if (s.startsWith(sPrefix))
                ls << s;
        return ls;
    }
};
}  // namespace seqrun
}  // namespace

class QvxSequenceRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nestedLoops();
    void timedWaits_data();
    void timedWaits();
    void abortEndlessLoop();
    void startTwiceAndAgain();
    void waitsForLoadAndExport();
    void waitsForIdle();
    void callsPrograms();
    void messageChangesNoRole();
    void destroyedWhileRunning_data();
    void destroyedWhileRunning();
    void automationWindow();
    void wholeScript();

private:
    QTemporaryDir m_oDir{QString::fromUtf8(qvxtest::pszTestTmpDir()) + QStringLiteral("/seqrun-XXXXXX")};
};

void QvxSequenceRunTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    QVERIFY(QVX_Settings::poGetInstance());
}

void QvxSequenceRunTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

// Two passes of three: the body runs six times, the passes are announced
// outer first, and every run is started on the GUI thread. The settings
// know a script runs until it has ended.
void QvxSequenceRunTest::nestedLoops()
{
    seqrun::Rig oRig;
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_LOOP_START 2\nQVX_LOOP_START 3\nQVX_START_SINGLE\nQVX_LOOP_END\n"
                                      "QVX_LOOP_END\n"));
    oRig.poAutomation->slStartSequence();
    QVERIFY(QVX_Settings::poGetInstance()->m_bSequenceRunning);
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 10000);
    QVERIFY(!QVX_Settings::poGetInstance()->m_bSequenceRunning);
    QCOMPARE(oRig.oCounts.m_lSingle.load(), 6);
    QCOMPARE(oRig.oCounts.m_lOffGuiThread.load(), 0);
    QCOMPARE(oRig.oCounts.m_lAbort.load(), 0);
    QCOMPARE(oRig.lsTextsStartingWith(QStringLiteral("Loop")),
             QStringList({"Loop 0/2", "Loop 0/3", "Loop 1/3", "Loop 2/3", "Loop 1/2", "Loop 0/3", "Loop 1/3",
                          "Loop 2/3"}));
    QCOMPARE(oRig.lsTextsStartingWith(QStringLiteral("Start")).size(), 6);
}

void QvxSequenceRunTest::timedWaits_data()
{
    QTest::addColumn<QByteArray>("oScript");
    QTest::addColumn<QStringList>("lsTexts");
    QTest::newRow("3 s counts down") << QByteArray("QVX_WAIT_SEC 3\n") << QStringList({"Wait 3 sec", " 2", " 1"});
    QTest::newRow("1 s, no countdown") << QByteArray("QVX_WAIT_SEC 1\n") << QStringList({"Wait 1 sec"});
    QTest::newRow("0 s") << QByteArray("QVX_WAIT_SEC 0\n") << QStringList({"Wait 0 sec"});
}

// What the window is told while a timed wait runs; the time it took is
// logged, not asserted.
void QvxSequenceRunTest::timedWaits()
{
    QFETCH(QByteArray, oScript);
    QFETCH(QStringList, lsTexts);
    seqrun::Rig oRig;
    QVERIFY(oRig.bLoad(m_oDir.path(), oScript));
    QElapsedTimer oClock;
    oClock.start();
    oRig.poAutomation->slStartSequence();
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 15000);
    qInfo() << "the wait took" << oClock.elapsed() << "ms";
    QCOMPARE(oRig.oHost.m_lsTexts, lsTexts);
}

// An abort inside an endless loop's long wait ends the run at once, and
// the run ends with one acquisition abort (on the GUI thread).
void QvxSequenceRunTest::abortEndlessLoop()
{
    seqrun::Rig oRig;
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_LOOP_START infinite\nQVX_START_SINGLE\nQVX_WAIT_SEC 100\nQVX_LOOP_END\n"
                                      "QVX_RESET\n"));
    oRig.poAutomation->slStartSequence();
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oHost.m_lsTexts.contains(QStringLiteral("Wait 100 sec")), 10000);
    QCOMPARE(oRig.lsTextsStartingWith(QStringLiteral("Loop")), QStringList({"Loop 0"}));
    QElapsedTimer oClock;
    oClock.start();
    oRig.poAutomation->slAbortSequence();
    QVERIFY(!QVX_Settings::poGetInstance()->m_bSequenceRunning);
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 1200);
    qInfo() << "the abort took" << oClock.elapsed() << "ms";
    QCOMPARE(oRig.oCounts.m_lAbort.load(), 1);
    QCOMPARE(oRig.oCounts.m_lReset.load(), 0);
    QCOMPARE(oRig.oCounts.m_lOffGuiThread.load(), 0);
}

// A start while running changes nothing; the finished list runs again
// from its first pass.
void QvxSequenceRunTest::startTwiceAndAgain()
{
    seqrun::Rig oRig;
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_LOOP_START 2\nQVX_START_SINGLE\nQVX_WAIT_SEC 1\nQVX_LOOP_END\n"));
    QVX_SequenceControl *poControl = oRig.poAutomation->poGetSequenceControl();
    QVERIFY(poControl->bStartSequence());
    QVERIFY(!poControl->bStartSequence());
    oRig.poAutomation->slStartSequence();
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 15000);
    QCOMPARE(oRig.oCounts.m_lSingle.load(), 2);
    QTRY_VERIFY(!poControl->bIsRunning());
    oRig.oHost.m_lsTexts.clear();
    QVERIFY(poControl->bStartSequence());
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 2, 15000);
    QCOMPARE(oRig.oCounts.m_lSingle.load(), 4);
    QCOMPARE(oRig.lsTextsStartingWith(QStringLiteral("Loop")), QStringList({"Loop 0/2", "Loop 1/2"}));
}

// A load and an export each hold the script until the host answers (the
// host notes how many runs had started by then); a message right after an
// export goes on at once.
void QvxSequenceRunTest::waitsForLoadAndExport()
{
    seqrun::Rig oRig;
    oRig.oHost.m_lAnswerDelayMs = 300;
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_LOAD_CONFIG /data/a.qvxcfg\nQVX_START_SINGLE\n"
                                      "QVX_EXPORT_DATA ASCII /data/o.txt\nQVX_MESSAGE 1 done\nQVX_START_SINGLE\n"));
    oRig.poAutomation->slStartSequence();
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oHost.m_loIds.size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oHost.m_lSinglesAtAnswer == 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oHost.m_loIds.size() == 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 10000);
    QCOMPARE(oRig.oHost.m_lSinglesAtAnswer, 1);
    QCOMPARE(oRig.oHost.m_loIds, QList<int>({5, 6}));
    QCOMPARE(oRig.oCounts.m_lSingle.load(), 2);
    QCOMPARE(oRig.oHost.m_lsEvents, QStringList({"5", "single", "6", "single"}));
    QVERIFY(oRig.oHost.m_lsTexts.contains(QStringLiteral("Load File: /data/a.qvxcfg")));
    QVERIFY(oRig.oHost.m_lsTexts.contains(QStringLiteral("Export Data: /data/o.txt")));
}

// "QVX_WAIT_JOBS_DONE" holds while the hardware is busy, then while a
// calculation is not ready.
void QvxSequenceRunTest::waitsForIdle()
{
    seqrun::Rig oRig;
    oRig.oCounts.m_bBusy = true;
    oRig.oCounts.m_bJobsReady = false;
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_WAIT_JOBS_DONE\nQVX_RESET\n"));
    oRig.poAutomation->slStartSequence();
    // Asked again after a first "busy": the sequence is held there.
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oCounts.m_lBusyAsked.load() >= 2, 10000);
    QCOMPARE(oRig.oCounts.m_lReset.load(), 0);
    oRig.oCounts.m_bBusy = false;
    QTRY_VERIFY_WITH_TIMEOUT(oRig.oCounts.m_lJobsAsked.load() >= 2, 10000);
    QCOMPARE(oRig.oCounts.m_lReset.load(), 0);
    oRig.oCounts.m_bJobsReady = true;
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 10000);
    QCOMPARE(oRig.oCounts.m_lReset.load(), 1);
    QVERIFY(!oRig.oCounts.m_bBusy);
    QVERIFY(oRig.oCounts.m_bJobsReady);
}

// The program runs detached with its arguments as written (no shell) and
// its file outlives the sequence; one that cannot start is reported.
void QvxSequenceRunTest::callsPrograms()
{
    seqrun::Rig oRig;
    const QString sMarker = m_oDir.filePath(QStringLiteral("marker $(x) ;"));
    QVERIFY(oRig.bLoad(m_oDir.path(), QByteArray("QVX_CALL_PROGRAM \"/bin/touch\" \"") + sMarker.toUtf8()
                                          + "\"\nQVX_CALL_PROGRAM /nonexistent/prog -a\n"));
    oRig.poAutomation->slStartSequence();
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sMarker), 10000);
    QVERIFY(oRig.oHost.m_lsTexts.contains(QStringLiteral("Execute Program: /bin/touch")));
    QVERIFY(oRig.oHost.m_lsTexts.contains(QStringLiteral("Program could not be started: /nonexistent/prog")));
}

// A message goes only to connected peers: it never makes this instance a
// controlled one.
void QvxSequenceRunTest::messageChangesNoRole()
{
    QVX_Network *poNetwork = QVX_Network::poGetInstance();
    QVERIFY(poNetwork);
    poNetwork->vSetRole(0);
    {
        seqrun::Rig oRig;
        QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_MESSAGE 0 \"hello there\"\n"));
        oRig.poAutomation->slStartSequence();
        QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 10000);
        // Runs what the script's end posted, which would be a role change.
        QTest::qWait(0);
        QCOMPARE(poNetwork->lGetRole(), 0);
        QVERIFY(!poNetwork->bGetConnected());
    }
    QVX_Network::vDeleteInstance();
}

void QvxSequenceRunTest::destroyedWhileRunning_data()
{
    QTest::addColumn<QByteArray>("oScript");
    QTest::addColumn<QString>("sWaitFor");
    QTest::newRow("long timed wait") << QByteArray("QVX_WAIT_SEC 100\n") << "Wait 100 sec";
    QTest::newRow("waiting for idle") << QByteArray("QVX_WAIT_JOBS_DONE\n") << "";
    QTest::newRow("waiting for a load") << QByteArray("QVX_LOAD_CONFIG /never/answered.qvxcfg\n") << "Load File";
    QTest::newRow("handing over a start") << QByteArray("QVX_START_SINGLE\nQVX_START_SINGLE\n") << "";
}

// The window closes (the automation goes with it) while the script waits,
// even while it waits for this very thread: the destructor ends it, and
// no run is started afterwards.
void QvxSequenceRunTest::destroyedWhileRunning()
{
    QFETCH(QByteArray, oScript);
    QFETCH(QString, sWaitFor);
    seqrun::Rig oRig;
    oRig.oCounts.m_bBusy = true;
    oRig.oHost.m_lAnswerDelayMs = 1000000;
    QVERIFY(oRig.bLoad(m_oDir.path(), oScript));
    oRig.poAutomation->slStartSequence();
    if (!sWaitFor.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!oRig.lsTextsStartingWith(sWaitFor).isEmpty(), 10000);
    QElapsedTimer oClock;
    oClock.start();
    oRig.poFinished.reset();
    oRig.poAutomation.reset();
    qInfo() << "closing took" << oClock.elapsed() << "ms";
    // What was handed over before is dropped with the automation.
    const int lSingles = oRig.oCounts.m_lSingle.load();
    QVERIFY(lSingles <= 1);
    QCoreApplication::processEvents();
    QCOMPARE(oRig.oCounts.m_lSingle.load(), lSingles);
    QCOMPARE(oRig.oCounts.m_lOffGuiThread.load(), 0);
}

// The window: its form, each line with the time of day, a cleared text on
// every show, Hide keeping the run and its lines, and two presses of
// Abort acting as one.
void QvxSequenceRunTest::automationWindow()
{
    seqrun::Rig oRig;
    QVX_DlgAutomation oWindow(oRig.poAutomation.get());
    oRig.oHost.m_poWindow = &oWindow;
    QCOMPARE(oWindow.objectName(), QStringLiteral("QVX_DlgAutomation"));
    QCOMPARE(oWindow.windowTitle(), QStringLiteral("QVX Automation - Sequence script is running ..."));
    QCOMPARE(oWindow.size(), QSize(523, 394));
    auto *poText = oWindow.findChild<QTextEdit *>(QStringLiteral("poTextEdit"));
    auto *poAbort = oWindow.findChild<QPushButton *>(QStringLiteral("poButtonAbort"));
    auto *poHide = oWindow.findChild<QPushButton *>(QStringLiteral("poButtonHide"));
    QVERIFY(poText && poAbort && poHide);
    QVERIFY(poText->isReadOnly());
    QCOMPARE(poText->font().pointSize(), 10);
    QCOMPARE(poText->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(poText->palette().color(QPalette::Inactive, QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(poText->palette().color(QPalette::Disabled, QPalette::Text), QColor(106, 104, 100));
    QCOMPARE(poAbort->text(), QStringLiteral("Abort Execution"));
    QCOMPARE(poHide->text(), QStringLiteral("Hide Window"));
    QVERIFY(oWindow.layout() && oWindow.layout()->objectName() == QStringLiteral("verticalLayout"));

    oWindow.slShowMessage(QStringLiteral("left over <b>"));
    QVERIFY(oRig.bLoad(m_oDir.path(), "QVX_LOOP_START infinite\nQVX_START_SINGLE\nQVX_WAIT_SEC 2\nQVX_LOOP_END\n"));
    oWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
    QVERIFY(poText->toPlainText().isEmpty());
    oRig.poAutomation->slStartSequence();
    QTRY_VERIFY_WITH_TIMEOUT(poText->toPlainText().contains(QStringLiteral("Wait 2 sec")), 10000);
    const QStringList lsLines = poText->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lsLines.size(), 3);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: Start Single \\.\\.\\.$")).match(lsLines.at(1)).hasMatch(),
             qPrintable(lsLines.at(1)));
    QVERIFY(lsLines.at(0).endsWith(QStringLiteral(": Loop 0 ...")));

    QTest::mouseClick(poHide, Qt::LeftButton);
    QVERIFY(oWindow.isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(poText->toPlainText().contains(QStringLiteral("Loop 1 ...")), 10000);
    QVERIFY(oRig.poAutomation->bIsRunning());

    oWindow.show();
    QVERIFY(poText->toPlainText().isEmpty());
    QTest::mouseClick(poAbort, Qt::LeftButton);
    QTest::mouseClick(poAbort, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 5000);
    QCOMPARE(oRig.oCounts.m_lAbort.load(), 1);
    QVERIFY(!oRig.poAutomation->bIsRunning());
    oWindow.hide();
    oWindow.show();
    QVERIFY(poAbort->isEnabled());
    QVERIFY(poText->toPlainText().isEmpty());
}

// The script a user would write for an unattended measurement, on the
// host: the host is asked to load, export and quit in that order, both
// single runs reach the acquisition, and the program it calls has run.
void QvxSequenceRunTest::wholeScript()
{
    seqrun::Rig oRig;
    const QString sDir = m_oDir.path();
    const QString sMarker = sDir + QStringLiteral("/whole-marker");
    QFile::remove(sMarker);
    const QByteArray oScript = "# unattended\nQVX_LOAD_CONFIG " + sDir.toUtf8() + "/a.qvxcfg\nQVX_LOOP_START 2\n"
                               "QVX_START_SINGLE\nQVX_WAIT_JOBS_DONE\nQVX_LOOP_END\nQVX_EXPORT_DATA ASCII "
                               + sDir.toUtf8() + "/out.txt\nQVX_CALL_PROGRAM /bin/touch " + sMarker.toUtf8()
                               + "\nQVX_WAIT_SEC 1\nQVX_APP_QUIT\n";
    QVERIFY(oRig.bLoad(sDir, oScript));
    oRig.poAutomation->slStartSequence();
    QTRY_COMPARE_WITH_TIMEOUT(oRig.poFinished->count(), 1, 15000);
    QCOMPARE(oRig.oHost.m_loIds, QList<int>({5, 6, 4}));
    QCOMPARE(oRig.oHost.m_lsEvents, QStringList({"5", "single", "single", "6", "4"}));
    QCOMPARE(oRig.oCounts.m_lSingle.load(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sMarker), 10000);
}

QTEST_MAIN(QvxSequenceRunTest)
#include "qvxsequencerun_test.moc"
