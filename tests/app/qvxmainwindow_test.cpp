// SPDX-License-Identifier: GPL-3.0-or-later
// The main window built on the digitizer demo card: construction, title,
// status label, language switch and closing.
#include "automation/qvx_debuglog.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_statustext.h"
#include "automation/qvx_network.h"
#include "widgets/qvx_mdiarea.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QSettings>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

// Runs QtTest cases on the main window, with the stored settings rewritten by init() before each
// case or data row and the window and singletons torn down by cleanup() after it. The cases call
// poBuild() themselves, because some must change the settings store or the start list before the
// window is constructed. The delayed start-up needs a running event loop, so cases that depend on
// it wait with QTRY_VERIFY or an answerer. The toolkit translation case checks a static function
// and builds no window.
class QVX_MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void statusLabel();
    void titleMark_data();
    void titleMark();
    void languageEnglish();
    void toolkitTranslation_data();
    void toolkitTranslation();
    void closeClosesProject();
    void dataFileFailures();

private:
    // Builds the window on the digitizer, without the start manager.
    QVX_MainWindow *poBuild(StartFlags &oFlags);

    QString m_sDir;
    // Handed to the window's constructor by poBuild(). cleanup() does not reset it, so a case that
    // fills it has to empty it again.
    QStringList m_lsStartList;
    // Owned by the fixture rather than by a case, so that cleanup() still destroys the window when
    // a failed QVERIFY has returned early.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

// Runs once before all cases. If the home cannot be prepared, QtTest skips them, so none runs
// against another settings store.
void QVX_MainWindowTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindow";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_MainWindowTest::init()
{
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    // A close neither stores nor asks about the setup (the exit options
    // have a test of their own).
    oStore.setValue("ConfigFileSave", 0);
    // Writes the values out now instead of leaving it to the destructor or the event loop.
    oStore.sync();
}

// Also runs after a failed case. A case that closed the window itself left bClosing set, so no
// second close is sent; with no window built, only the singletons are deleted.
void QVX_MainWindowTest::cleanup()
{
    // As the restart loop ends a pass: close (which releases the card),
    // destroy, then the singletons.
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

// oFlags works both ways: the serial number goes in, and the caller reads bContinue and the layout
// flags after construction. The returned pointer is borrowed and ends with cleanup(). The window
// is not shown here; a case that needs that calls show().
QVX_MainWindow *QVX_MainWindowTest::poBuild(StartFlags &oFlags)
{
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    return m_poWindow.get();
}

void QVX_MainWindowTest::construction()
{
    // As a first start finds it: the welcome dialog is on.
    QSettings("Halvaro GmbH", "Quvex6").remove("ShowProjectWelcomeDlg");
    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    QVERIFY(oFlags.bContinue);
    QVERIFY(!oFlags.bLoadUserLayout);
    QVERIFY(!oFlags.bTileHorizontally);
    QCOMPARE(poWindow->windowTitle(), QVX_Settings::poGetInstance()->sGetProgramTitle());
    QVERIFY(poWindow->windowState() & Qt::WindowMaximized);
    QCOMPARE(poWindow->poGetStatusLabel()->text(), QString("Ready"));
    QVERIFY(qobject_cast<QVX_MdiArea *>(poWindow->centralWidget()));
    QVERIFY(poWindow->bShowWelcomeDialog);

    // The delayed start-up runs the welcome dialog over the window once the
    // event loop has run for 100 ms; after Cancel it opens the default
    // project, not before.
    bool bProjectBehind = true;
    // Has to exist before the event loop runs, since the dialog appears inside the wait below. The
    // handler notes the project's state before it clicks Cancel, and reports success only if the
    // parent, the title and the click all match.
    QVX_DialogAnswerer oWelcome("QVX_DlgProjectStartup", [&](QWidget *poDialog) {
        bProjectBehind = poWindow->poGetProject()->bIsOpen();
        return poDialog->parentWidget() == poWindow && poDialog->windowTitle() == "Welcome"
               && QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    // No events have been processed since construction, so the delayed start-up cannot have run
    // yet.
    QVERIFY(!poWindow->poGetProject()->bIsOpen());
    QTRY_VERIFY(poWindow->poGetProject()->bIsOpen());
    QVERIFY2(oWelcome.bAnswered(), qPrintable(oWelcome.sGetFailure()));
    // The flag starts as true, so this also fails if the handler never ran.
    QVERIFY(!bProjectBehind);
    QVERIFY(poWindow->poGetProject()->bIsTemporary());
    QVERIFY(poWindow->poGetProject()->oGetData().sFilePath.endsWith("/~unknown/~unknown.qvxprj"));
}

void QVX_MainWindowTest::statusLabel()
{
    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    poWindow->slShowStatusBarMessage("Acquisition running");
    QCOMPARE(poWindow->poGetStatusLabel()->text(), QString("Acquisition running"));
    // An empty message empties the label; it does not bring back "Ready".
    poWindow->slShowStatusBarMessage(QString());
    QCOMPARE(poWindow->poGetStatusLabel()->text(), QString());
}

// The title is marked only when all three conditions hold: one row has them all, and each other
// row switches off exactly one.
void QVX_MainWindowTest::titleMark_data()
{
    QTest::addColumn<bool>("bMarkChanges");
    QTest::addColumn<bool>("bSetupFileCurrent");
    QTest::addColumn<bool>("bSetupUnchanged");
    QTest::addColumn<bool>("bMarked");
    QTest::newRow("all set") << true << true << true << true;
    QTest::newRow("marking off") << false << true << true << false;
    QTest::newRow("no setup file") << true << false << true << false;
    QTest::newRow("already changed") << true << true << false << false;
}

void QVX_MainWindowTest::titleMark()
{
    QFETCH(bool, bMarkChanges);
    QFETCH(bool, bSetupFileCurrent);
    QFETCH(bool, bSetupUnchanged);
    QFETCH(bool, bMarked);

    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // The mark shows the file's base name: setups/bench.qvxcfg appears as [bench*].
    poSettings->vSetSetupFilePath(m_sDir + "/setups/bench.qvxcfg");
    poWindow->bMarkChanges = bMarkChanges;
    poWindow->bSetupFileCurrent = bSetupFileCurrent;
    poWindow->bSetupUnchanged = bSetupUnchanged;
    const QString sPlain = poSettings->sGetProgramTitle();
    const QString sMarked = sPlain + "     [bench*]";

    poWindow->slAppSettingsChanged();
    QCOMPARE(poWindow->windowTitle(), bMarked ? sMarked : sPlain);
    // Marking uses up the unchanged flag. In "all set" it goes from true to false; in "marking
    // off" it stays true, because nothing was marked.
    QCOMPARE(poWindow->bSetupUnchanged, bSetupUnchanged && !bMarked);
    // A resize counts as a change, and marks at most once.
    poWindow->setWindowTitle(sPlain);
    poWindow->resize(poWindow->size() + QSize(10, 10));
    QCOMPARE(poWindow->windowTitle(), sPlain);
}

void QVX_MainWindowTest::languageEnglish()
{
    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // Starts from index 0, so that the -1 checked below can only come from the slot.
    poSettings->vSetLanguageIdx(0);
    QAction oEnglish("English");
    // The slot takes the language index from the action's data. -1 stands for English, which
    // leaves both translators empty.
    oEnglish.setData(-1);
    poWindow->slSetLanguage(&oEnglish);
    QCOMPARE(poSettings->lGetLanguageIdx(), -1);
    QVERIFY(poWindow->oGetAppTranslator().isEmpty());
    QVERIFY(poWindow->oGetToolkitTranslator().isEmpty());
    QCOMPARE(poWindow->windowTitle(), poSettings->sGetProgramTitle());
}

void QVX_MainWindowTest::toolkitTranslation_data()
{
    QTest::addColumn<QString>("sLanguage");
    QTest::addColumn<QString>("sFile");
    QTest::newRow("english") << "English" << "/qt_en.qm";
    QTest::newRow("german") << "german" << "/qt_de.qm";
    QTest::newRow("french") << "French" << "";
    QTest::newRow("none") << "" << "";
}

// Compares path strings only, so the .qm files need not be installed. For French and for an empty
// name the result is the bare translations directory.
void QVX_MainWindowTest::toolkitTranslation()
{
    QFETCH(QString, sLanguage);
    QFETCH(QString, sFile);
    QCOMPARE(QVX_MainWindow::sToolkitTranslationPath(sLanguage),
             QLibraryInfo::location(QLibraryInfo::TranslationsPath) + sFile);
}

void QVX_MainWindowTest::closeClosesProject()
{
    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    poWindow->show();
    QTRY_VERIFY(poWindow->poGetProject()->bIsOpen());
    // Noted while the project is still open, so that the folder can be looked for after the close.
    const QString sFolder = QFileInfo(poWindow->poGetProject()->oGetData().sFilePath).path();
    QVERIFY(QFileInfo::exists(sFolder));
    // A language chosen during the run is stored by the close for the next
    // start.
    QVX_Settings::poGetInstance()->vSetLanguageFiles({"qvx_french.qm", "qvx_german.qm"}, 0);
    QVX_Settings::poGetInstance()->vSetLanguageIdx(1);
    QVERIFY(poWindow->close());
    QSettings oStore("Halvaro GmbH", "Quvex6");
    QCOMPARE(oStore.value("Settings/LanguageAvailable").toInt(), 2);
    // Index 1, the second of the two files, is stored as 2, one higher than the index in the
    // settings object.
    QCOMPARE(oStore.value("Settings/LanguageId").toInt(), 2);
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poWindow->poGetProject()->bIsOpen());
    // The temporary project leaves nothing behind.
    QVERIFY(!QFileInfo::exists(sFolder));
    // An exit under way ignores further close requests.
    poWindow->show();
    QVERIFY(!poWindow->close());
}

void QVX_MainWindowTest::dataFileFailures()
{
    // Each file that cannot be imported gets its own box; the next file is
    // still tried.
    const QStringList lsFiles{m_sDir + "/missing/a.qvxdat", m_sDir + "/missing/b.qvxdat"};
    // Must be filled before poBuild(), which passes it to the constructor. It is emptied right
    // after the build, ahead of the first check that could leave the case early.
    m_lsStartList = lsFiles;
    QVX_DialogAnswerer oFirst("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QVX_DialogAnswerer oSecond("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    StartFlags oFlags;
    QVX_MainWindow *poWindow = poBuild(oFlags);
    m_lsStartList.clear();
    QVERIFY(oFlags.bContinue);
    QVERIFY(oFirst.bWaitAnswered());
    QVERIFY(oSecond.bWaitAnswered());
    QStringList lsTexts{oFirst.sGetText(), oSecond.sGetText()};
    // Either answerer may have caught either box. Sorting puts a.qvxdat before b.qvxdat, the order
    // of lsFiles, so index i matches in both lists.
    lsTexts.sort();
    for (int i = 0; i < 2; ++i) {
        const QString sHead = "Loading of File: [" + lsFiles.at(i) + "] failed\n\n";
        QVERIFY2(lsTexts.at(i).startsWith(sHead), qPrintable(lsTexts.at(i)));
        // The heading alone is not enough: some text has to follow it.
        QVERIFY(lsTexts.at(i).size() > sHead.size());
    }
    QCOMPARE(oFirst.eGetIcon(), QMessageBox::Critical);
    QCOMPARE(oSecond.eGetIcon(), QMessageBox::Critical);
    QCOMPARE(oFirst.sGetTitle(), QVX_Settings::poGetInstance()->sGetProgramTitle());
    QCOMPARE(poWindow->poGetStatusLabel()->text(), QString("Ready"));
}

QTEST_MAIN(QVX_MainWindowTest)
#include "qvxmainwindow_test.moc"
