// SPDX-License-Identifier: GPL-3.0-or-later
// The project commands of the main window on the demo digitizer, through
// its menus: the save question before close, open, a recent file and a
// drop (answered Cancel, No, Yes, and Yes with the save-as dialog
// cancelled), failed opens and their boxes, the change marking after an
// open, and a zipped project read by unzip and Python's zipfile.
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QtTest>

#include <memory>

using A = QVX_DialogAnswerer;

class QVX_MainWindowProjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveQuestion_data();
    void saveQuestion();
    void failedOpen_data();
    void failedOpen();
    void zipProject();
    void savedStaysSaved();
    void cleanupTestCase();

private:
    // "New Project..." named sName in the work folder, then "Save Project";
    // the project file, or empty after a recorded failure.
    QString sCreateProject(const QString &sName);
    // What the open project is: "default" or its file's base name.
    QString sCurrent() const;

    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QString m_sWork;
    QString m_sFirst;
    QString m_sSecond;
};

QString QVX_MainWindowProjectTest::sCreateProject(const QString &sName)
{
    QVX_MainWindow *poWindow = m_poWindow.get();
    A oSettings("QVX_DlgProjectSettings",
                A::actAll({A::actSetField("poLineEditProjectName", sName),
                           A::actSetField("poLineEditProjectLocation", m_sWork),
                           A::actSetField("poRadioButtonSaveCacheDataAlways", true), A::actClickText("Ok")}));
    // A changed project is not in play here: No keeps the test going.
    A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
    poWindow->poActFileProjectNew->trigger();
    if (!oSettings.bAnswered())
        return QString();
    poWindow->poActFileProjectSave->trigger();
    const QString sFile = m_sWork + "/" + sName + "/" + sName + ".qvxprj";
    return QFileInfo(sFile).isFile() ? sFile : QString();
}

QString QVX_MainWindowProjectTest::sCurrent() const
{
    QVX_Project *poProject = m_poWindow->poGetProject();
    if (!poProject->bIsOpen())
        return QStringLiteral("none");
    if (poProject->bIsTemporary())
        return QStringLiteral("default");
    return poProject->oGetData().sGetName();
}

void QVX_MainWindowProjectTest::initTestCase()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowproject";
    QVERIFY(bPrepareAppTestHome(sDir));
    vResetAppProgramSettings();
    m_sWork = sDir + "/work";
    QVERIFY(QDir().mkpath(m_sWork));
    const QString sProblem = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sProblem.isEmpty(), qPrintable(sProblem));
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetProject()->bIsOpen(), 20000);
    QVERIFY(m_poWindow->poActFileProjectNew->isEnabled() && m_poWindow->poActFileProjectOpen->isEnabled());
    m_sFirst = sCreateProject("First");
    QVERIFY(!m_sFirst.isEmpty());
    m_sSecond = sCreateProject("Second");
    QVERIFY(!m_sSecond.isEmpty());
    QCOMPARE(sCurrent(), QStringLiteral("Second"));
    QVERIFY(m_poWindow->bSetupUnchanged);
}

void QVX_MainWindowProjectTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QVX_MainWindowProjectTest::saveQuestion_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<bool>("bFromDefault");  // else "First" is open
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<bool>("bCancelSaveAs");
    QTest::addColumn<QString>("sAfter");     // the project open afterwards
    QTest::addColumn<bool>("bChangedAfter");
    const int lCancel = QMessageBox::Cancel, lNo = QMessageBox::No, lYes = QMessageBox::Yes;
    for (const char *pszCommand : {"close", "open", "recent", "drop"}) {
        const QString sCommand = pszCommand;
        const QString sReplaced = sCommand == "close" ? "default" : "Second";
        QTest::addRow("%s, Cancel", pszCommand) << sCommand << false << lCancel << false << "First" << true;
        QTest::addRow("%s, No", pszCommand) << sCommand << false << lNo << false << sReplaced << false;
        QTest::addRow("%s, Yes", pszCommand) << sCommand << false << lYes << false << sReplaced << false;
    }
    // The default project's save is a save as: cancelled, nothing replaces
    // the unsaved changes.
    for (const char *pszCommand : {"open", "recent", "drop"})
        QTest::addRow("%s, Yes, save as cancelled", pszCommand) << QString(pszCommand) << true << lYes << true
                                                                << "default" << true;
}

void QVX_MainWindowProjectTest::saveQuestion()
{
    QFETCH(QString, sCommand);
    QFETCH(bool, bFromDefault);
    QFETCH(int, eAnswer);
    QFETCH(bool, bCancelSaveAs);
    QFETCH(QString, sAfter);
    QFETCH(bool, bChangedAfter);
    QVX_MainWindow *poWindow = m_poWindow.get();

    // The starting project, then a change the user made in it.
    {
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
        if (bFromDefault) {
            if (!poWindow->poGetProject()->bIsTemporary())
                poWindow->poActFileProjectClose->trigger();
        } else {
            QVERIFY(poWindow->bOpenProject(m_sFirst));
        }
    }
    QCOMPARE(sCurrent(), bFromDefault ? QStringLiteral("default") : QStringLiteral("First"));
    QVERIFY(poWindow->bMarkChanges);
    poWindow->bSetupFileCurrent = true;
    poWindow->slAppSettingsChanged();
    QVERIFY(!poWindow->bSetupUnchanged);
    const QString sTitleBefore = poWindow->windowTitle();

    QString sQuestion;
    A oQuestion("QMessageBox", [&](QWidget *poBox) {
        sQuestion = poBox->windowTitle() + " / " + qobject_cast<QMessageBox *>(poBox)->text();
        return A::actClick(QMessageBox::StandardButton(eAnswer))(poBox);
    });
    A oSaveAs("QVX_DlgProjectSave", A::actClickText("Cancel"), bCancelSaveAs ? A::lDefaultBoundMs : 300);
    A oFiles("QFileDialog", A::actSelectFile(m_sSecond), sCommand == "open" ? A::lDefaultBoundMs : 300);
    if (sCommand == "close")
        poWindow->poActFileProjectClose->trigger();
    else if (sCommand == "open")
        poWindow->poActFileProjectOpen->trigger();
    else if (sCommand == "recent")
        poWindow->slFileLoadRecentFile(m_sSecond);
    else
        poWindow->slDropEventHandler({QUrl::fromLocalFile(m_sSecond)});

    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(sQuestion, QStringLiteral("Current project modified / Save current project ?"));
    QCOMPARE(oSaveAs.bAnswered(), bCancelSaveAs);
    // The file dialog comes only once the question let the command go on.
    if (sCommand == "open")
        QCOMPARE(oFiles.bAnswered(), sAfter == QLatin1String("Second"));
    QCOMPARE(sCurrent(), sAfter);
    QCOMPARE(!poWindow->bSetupUnchanged, bChangedAfter);
    QVERIFY(poWindow->bMarkChanges);
    if (bChangedAfter)
        QCOMPARE(poWindow->windowTitle(), sTitleBefore);
}

void QVX_MainWindowProjectTest::failedOpen_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QByteArray>("abContent");  // empty: no such file
    QTest::newRow("missing project file") << "missing.qvxprj" << QByteArray();
    // The archive's own error: a failed unpacking tells of itself.
    QTest::newRow("archive of text") << "text.qvxprz" << QByteArray("no archive here\n");
}

void QVX_MainWindowProjectTest::failedOpen()
{
    QFETCH(QString, sName);
    QFETCH(QByteArray, abContent);
    QVX_MainWindow *poWindow = m_poWindow.get();
    const QString sPath = m_sWork + "/" + sName;
    QFile::remove(sPath);
    if (!abContent.isEmpty()) {
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write(abContent);
    }
    {
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
        QVERIFY(poWindow->bOpenProject(m_sFirst));
    }
    const bool bArchive = sName.endsWith(".qvxprz");
    A oUnzip("QVX_DlgProjectZip",
             A::actAll({A::actSetField("poLineEditPath", m_sWork + "/unzipped"), A::actClickText("Unzip")}),
             bArchive ? A::lDefaultBoundMs : 300);
    A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
    QVERIFY(!poWindow->bOpenProject(sPath));
    QCOMPARE(oUnzip.bAnswered(), bArchive);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Open Project"));
    QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    QVERIFY2(oBox.sGetText().startsWith("Error: ") && oBox.sGetText().endsWith("\nPath: " + sPath),
             qPrintable(oBox.sGetText()));
    if (bArchive)
        QVERIFY2(oBox.sGetText().startsWith("Error: Unzip error."), qPrintable(oBox.sGetText()));
    // The program is never left without a project, and changes are
    // marked again.
    QVERIFY(poWindow->poGetProject()->bIsOpen());
    QVERIFY(poWindow->bMarkChanges);
}

void QVX_MainWindowProjectTest::savedStaysSaved()
{
    // An opened, then saved project is unchanged until the user changes
    // something: the displays' own layout passes after the open mark nothing.
    QVX_MainWindow *poWindow = m_poWindow.get();
    {
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
        QVERIFY(poWindow->bOpenProject(m_sFirst));
    }
    poWindow->bSetupFileCurrent = true;
    poWindow->slAppSettingsChanged();
    QVERIFY(!poWindow->bSetupUnchanged);
    poWindow->poActFileProjectSave->trigger();
    QVERIFY(poWindow->bSetupUnchanged);
    // The displays' passes the open and the save set off are done, and
    // what they posted has been taken.
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QTRY_VERIFY_WITH_TIMEOUT(QVX_JobControl::poGetInstance()->bAllJobsReady(), 30000);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QVERIFY(poWindow->bSetupUnchanged);
    QVERIFY2(!poWindow->windowTitle().contains('*'), qPrintable(poWindow->windowTitle()));
}

void QVX_MainWindowProjectTest::zipProject()
{
    QVX_MainWindow *poWindow = m_poWindow.get();
    {
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
        QVERIFY(poWindow->bOpenProject(m_sFirst));
    }
    QVERIFY(poWindow->poActFileProjectZip->isVisible() && poWindow->poActFileProjectZip->isEnabled());
    // Unsaved changes: Yes saves first (default Yes), then the archive.
    // Dated back, so that the save's rewrite shows in the file's time
    // whatever the file system's time resolution.
    const QDateTime oSavedBefore = QFileInfo(m_sFirst).lastModified().addSecs(-10);
    {
        QFile oFirst(m_sFirst);
        QVERIFY(oFirst.open(QIODevice::ReadWrite));
        QVERIFY(oFirst.setFileTime(oSavedBefore, QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(m_sFirst).lastModified(), oSavedBefore);
    poWindow->bSetupFileCurrent = true;
    poWindow->slAppSettingsChanged();
    QVERIFY(!poWindow->bSetupUnchanged);
    A oQuestion("QMessageBox", [](QWidget *poBox) {
        auto *po = qobject_cast<QMessageBox *>(poBox);
        return po->windowTitle() == "Unsaved changes" && po->defaultButton() == po->button(QMessageBox::Yes)
               && A::actClick(QMessageBox::Yes)(poBox);
    });
    const QString sArchive = m_sWork + "/First.qvxprz";
    QFile::remove(sArchive);
    A oName("QFileDialog", A::actSelectFile(sArchive));
    A oZip("QVX_DlgProjectZip", A::actClickText("Zip"));
    poWindow->poActFileProjectZip->trigger();
    QVERIFY2(oName.bAnswered(), qPrintable(oName.sGetFailure()));
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));

    QVERIFY(QFileInfo(sArchive).isFile());
    QVERIFY(QFileInfo(m_sFirst).lastModified() > oSavedBefore);
    QProcess oTest;
    oTest.start("unzip", {"-t", sArchive});
    QVERIFY(oTest.waitForFinished(60000));
    QVERIFY2(oTest.exitCode() == 0, oTest.readAllStandardOutput().constData());
    QProcess oList;
    oList.start("python3", {"-c",
                            "import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "assert z.testzip() is None\n"
                            "print('\\n'.join(z.namelist()))\n",
                            sArchive});
    QVERIFY(oList.waitForFinished(60000));
    QVERIFY2(oList.exitCode() == 0, oList.readAllStandardError().constData());
    const QString sNames = QString::fromUtf8(oList.readAllStandardOutput());
    QVERIFY2(sNames.contains("First.qvxprj"), qPrintable(sNames));
}

QTEST_MAIN(QVX_MainWindowProjectTest)
#include "qvxmainwindowproject_test.moc"
