// SPDX-License-Identifier: GPL-3.0-or-later
// What a running plug-in asks of the real window on the demo digitizer:
// boxes titled with the plug-in job's name or the given title, rows for the
// info panel, queries whose answer goes back to the job, and the commands
// and lists that must do nothing.
#include <QtTest>

#include <memory>

#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "qvx_mainwindow.h"
#include "calculation/jobs/qvx_pluginapi.h"
#include "qvx_runquvex6.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"

class QVX_PlugInCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void boxesAndRows_data();
    void boxesAndRows();
    void queryAnswerReachesTheJobOnly();

private:
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_PlugInCommandsTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxplugincommands"));
    vResetAppProgramSettings();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
}

void QVX_PlugInCommandsTest::cleanupTestCase()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

void QVX_PlugInCommandsTest::boxesAndRows_data()
{
    QTest::addColumn<uint>("dwCommand");
    QTest::addColumn<QStringList>("lsItems");
    QTest::addColumn<bool>("bPlugInJob");
    QTest::addColumn<QString>("sTitle");  // empty: no box
    QTest::addColumn<int>("eIcon");
    QTest::newRow("information, job's name") << 1u << QStringList{"done"} << true << "PlugIn"
                                             << int(QMessageBox::Information);
    QTest::newRow("warning, own title") << 2u << QStringList{"careful", "Heads up"} << true << "Heads up"
                                        << int(QMessageBox::Warning);
    QTest::newRow("error, not a plug-in job") << 3u << QStringList{"broken"} << false << "Quvex6 Plug-In"
                                              << int(QMessageBox::Critical);
    QTest::newRow("information, empty list") << 1u << QStringList{} << true << QString() << 0;
    QTest::newRow("unknown command") << 77u << QStringList{"x"} << true << QString() << 0;
    QTest::newRow("rows, id not a number") << 4u << QStringList{"seven", "g", "h", "a"} << true << QString() << 0;
}

void QVX_PlugInCommandsTest::boxesAndRows()
{
    QFETCH(uint, dwCommand);
    QFETCH(QStringList, lsItems);
    QFETCH(bool, bPlugInJob);
    QFETCH(QString, sTitle);
    QFETCH(int, eIcon);
    QVX_MainWindow *poWindow = m_poWindow.get();
    std::unique_ptr<QVX_CalcJob> poJob(bPlugInJob ? QVX_JobControl::poGetInstance()->poCreateJob(48)
                                                  : new QVX_TestCalcJob(QStringLiteral("Other")));
    QVERIFY(poJob);
    QVX_DlgInfo *poInfo = poWindow->findChild<QVX_DlgInfo *>();
    QVERIFY(poInfo);
    const QList<int32_t> liBefore = poInfo->liGetPlugInIds();
    {
        // A box comes at once or not at all; a short bound keeps the rows
        // without one quick.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok),
                                   sTitle.isEmpty() ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
        poWindow->slExecPlugInCommand(poJob.get(), dwCommand, lsItems);
        QCOMPARE(oAnswer.bAnswered(), !sTitle.isEmpty());
        if (!sTitle.isEmpty()) {
            QCOMPARE(oAnswer.sGetTitle(), sTitle);
            QCOMPARE(oAnswer.sGetText(), lsItems.at(0));
            QCOMPARE(int(oAnswer.eGetIcon()), eIcon);
        }
    }
    QCOMPARE(poInfo->liGetPlugInIds(), liBefore);
}

void QVX_PlugInCommandsTest::queryAnswerReachesTheJobOnly()
{
    QVX_MainWindow *poWindow = m_poWindow.get();
    QVX_DlgInfo *poInfo = poWindow->findChild<QVX_DlgInfo *>();
    QVERIFY(poInfo);
    std::unique_ptr<QVX_CalcJob> poJob(QVX_JobControl::poGetInstance()->poCreateJob(48));
    auto *poPlugIn = qobject_cast<QVX_JobPlugIn *>(poJob.get());
    QVERIFY(poPlugIn);

    // Rows for the info panel: the id comes off the front.
    poWindow->slExecPlugInCommand(poJob.get(), QVX_PLUGIN_CMD_INFO_ROWS, {"7", "Filters", "Gain (7)", "a", "b"});
    QVERIFY(poInfo->liGetPlugInIds().contains(7));
    QCOMPARE(poInfo->oGetPlugInInfo(7).lsRows, QStringList({"a", "b"}));
    QCOMPARE(poInfo->oGetPlugInInfo(7).sHeading, QString("Gain (7)"));

    // A yes/no query of a job the program's calculation control made, as a
    // plug-in asks it: the window's dialog carries the job's name, and the
    // answer "Yes" comes back to the plug-in.
    {
        QVX_CalculationControl *poCalc = poWindow->findChild<QVX_CalculationControl *>();
        QVERIFY(poCalc);
        auto *poAsking = qobject_cast<QVX_JobPlugIn *>(poCalc->poCreateCalcJob(48, {}, false));
        QVERIFY(poAsking);
        QVX_DialogAnswerer oAnswer("QVX_DlgPlugIn", QVX_DialogAnswerer::actClickText("Yes"));
        const PlugInQueryAnswer oYes = poAsking->oExecPlugInCommand(QVX_PLUGIN_CMD_QUERY_YESNO, {"Go on?"});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("PlugIn"));
        QCOMPARE(int(oYes.byAnswered), 1);
        poCalc->vRemoveJob(poAsking);
    }

    // The job is deleted while its query is open: the answer is dropped
    // and nothing touches the deleted job.
    {
        QVX_CalcJob *poRaw = poJob.get();
        QVX_DialogAnswerer oAnswer("QVX_DlgPlugIn", [&poJob](QWidget *poDialog) {
            poJob.reset();
            return QVX_DialogAnswerer::actClickText("Ok")(poDialog);
        });
        poWindow->slExecPlugInCommand(poRaw, QVX_PLUGIN_CMD_QUERY_SINGLE, {"Which?", "one{checked}", "two"});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY(!poJob);
    }
    // A job that is no plug-in job gets no answer (and the query still runs).
    QVX_TestCalcJob oOther(QStringLiteral("Other"));
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgPlugIn", QVX_DialogAnswerer::actClickText("No"));
        poWindow->slExecPlugInCommand(&oOther, QVX_PLUGIN_CMD_QUERY_YESNO, {"Go on?"});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Quvex6 Plug-In"));
    }
}

QTEST_MAIN(QVX_PlugInCommandsTest)
#include "qvxplugincommands_test.moc"
