// SPDX-License-Identifier: GPL-3.0-or-later
// The target data file chooser in a tool bar: when it and its tool bar hide,
// typing a path or a project file name (stored after the pause in typing,
// with the folder question), the file dialog, and what "Open target
// directory" hands to the desktop. The last needs a desktop's opener: under
// xvfb-run (argument openTargetDirectory) a stub "xdg-open" first on PATH
// logs its argument; elsewhere that case is skipped.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "dialogs/storage/qvx_dlgselectfile.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

namespace {

// initTestCase sets this before any test runs, and sMakeDir, sLog and the stub opener build their
// paths from it. The tests use absolute paths throughout, so none depends on the working
// directory.
QString g_sRoot;

// The chooser in a shown tool bar, as the main window builds it.
struct Chooser
{
    // The bar is owned here. The chooser is a plain pointer because QToolBar::addWidget gives the
    // bar ownership of it, so it dies with the bar and must not be deleted separately.
    std::unique_ptr<QToolBar> poBar = std::make_unique<QToolBar>();
    QVX_DlgSelectFile* poChooser = nullptr;

    Chooser(QVX_Settings* poSettings, QVX_Project* poProject)
    {
        poChooser = new QVX_DlgSelectFile(poSettings, poProject, poBar.get());
        poBar->addWidget(poChooser);
        poBar->show();
        poChooser->slUpdate();
        poBar->activateWindow();
        // Typing tests need an active window for the focus to be real. A failure here only warns,
        // because a test that merely looks at visibility can still pass without activation.
        if (!QTest::qWaitForWindowActive(poBar.get()))
            qWarning("the tool bar did not become active");
    }
};

// Deleting first matters for data-driven tests: openTargetDirectory asks for the same folder once
// per row, and QFile::link would fail on the link left by the row before. The returned path has no
// trailing slash, so callers begin their suffix with one.
QString sMakeDir(const QString& sName)
{
    const QString sDir = g_sRoot + QLatin1Char('/') + sName;
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir);
    return sDir;
}

// The old instance is deleted first, so pointers taken from an earlier call are invalid
// afterwards. The two switches set to false are the ones that hide the chooser on their own in
// hideRules, so a test starts with it visible. The caller does not own the result; the next call
// or cleanupTestCase releases it.
QVX_Settings* poFreshSettings(const QString& sDataFile)
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetFileType(1);
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetUseContinFiles(false);
    poSettings->vSetDataFilePath(sDataFile);
    return poSettings;
}

// Replaces the field's text by typing, as a user does.
void vType(QLineEdit* poEdit, const QString& sText)
{
    poEdit->setFocus();
    poEdit->selectAll();
    // Clearing goes through a key event because QLineEdit emits textEdited for user edits but not
    // for setText. With an empty sText this Backspace is all that happens, which is how
    // projectFileName empties the field.
    QTest::keyClick(poEdit, Qt::Key_Backspace);
    QTest::keyClicks(poEdit, sText);
}

// A missing log and an empty one both give an empty string, so a test can poll this until the
// opener, a separate process, has written its line.
QString sLog()
{
    QFile oFile(g_sRoot + QStringLiteral("/xdg-open.log"));
    return oFile.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(oFile.readAll()) : QString();
}

}  // namespace

class QVX_DlgSelectFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hideRules_data();
    void hideRules();
    void projectFileName();
    void typedPathAsksForFolder();
    void fileDialogStoresWithoutCheck();
    void openTargetDirectory_data();
    void openTargetDirectory();
    void cleanupTestCase();
};

void QVX_DlgSelectFileTest::initTestCase()
{
    g_sRoot = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdlgselectfile");
    QDir(g_sRoot).removeRecursively();
    QDir().mkpath(g_sRoot + QStringLiteral("/home"));
    // HOME and the settings path are redirected before the first poFreshSettings call, since
    // QSettings::setPath has no effect on QSettings objects that already exist. This keeps the
    // tests away from the settings of the user who runs them.
    qputenv("HOME", (g_sRoot + QStringLiteral("/home")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sRoot + QStringLiteral("/config"));
    // The desktop's opener, found as the desktop finds it: the first
    // "xdg-open" on PATH, here one that only logs its argument.
    const QString sBin = g_sRoot + QStringLiteral("/bin");
    QDir().mkpath(sBin);
    QFile oStub(sBin + QStringLiteral("/xdg-open"));
    QVERIFY(oStub.open(QIODevice::WriteOnly));
    // Only %1 is replaced by arg(); the %s is left for the shell's printf, which adds a newline
    // after the argument. The script appends, so two calls would leave two lines and the exact
    // comparison in openTargetDirectory could notice the second.
    oStub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/xdg-open.log'\n").arg(g_sRoot).toLocal8Bit());
    oStub.close();
    QVERIFY(oStub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The stub's folder goes in front of the old PATH, so it is found before an installed opener
    // while sh and other tools stay reachable. Child processes inherit this value.
    qputenv("PATH", (sBin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
}

void QVX_DlgSelectFileTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_DlgSelectFileTest::hideRules_data()
{
    // The first five columns are the switches under test and bShown is the expected result. Cache
    // or auto store hides the bar alone, whereas overwrite and the hide flag do so only together,
    // which is why each of those two also has a row of its own.
    QTest::addColumn<bool>("bCache");
    QTest::addColumn<bool>("bAuto");
    QTest::addColumn<bool>("bOverwrite");
    QTest::addColumn<bool>("bHideFlag");
    QTest::addColumn<bool>("bProject");
    QTest::addColumn<bool>("bShown");

    QTest::newRow("store to cache") << true << false << false << false << false << false;
    QTest::newRow("auto store") << false << true << false << false << false << false;
    QTest::newRow("store always to file") << false << false << false << false << false << true;
    QTest::newRow("overwrite alone") << false << false << true << false << false << true;
    QTest::newRow("hide flag alone") << false << false << false << true << false << true;
    QTest::newRow("overwrite and hide flag") << false << false << true << true << false << false;
    QTest::newRow("file with a project") << false << false << false << false << true << true;
    QTest::newRow("cache with a project") << true << false << false << false << true << false;
}

void QVX_DlgSelectFileTest::hideRules()
{
    QFETCH(bool, bCache);
    QFETCH(bool, bAuto);
    QFETCH(bool, bOverwrite);
    QFETCH(bool, bHideFlag);
    QFETCH(bool, bProject);
    QFETCH(bool, bShown);

    const QString sDir = sMakeDir(QStringLiteral("hide"));
    QVX_Settings* poSettings = poFreshSettings(sDir + QStringLiteral("/run.qvxdat"));
    QVX_Project oProject;
    oProject.oGetData().bOpen = bProject;
    // The path is set even in rows where the project is closed, so those rows also show that a
    // project path without bOpen does not bring up the project fields. The test does not create
    // the folder P.
    oProject.oGetData().vSetFilePath(sDir + QStringLiteral("/P/P.qvxprj"));
    Chooser oChooser(poSettings, &oProject);
    QVX_DlgSelectFile* poChooser = oChooser.poChooser;
    // Shown first, then switched by the settings, as after the storage dialog.
    poSettings->vSetUseTmpFile(bCache);
    poSettings->vSetUseContinFiles(bAuto);
    poSettings->vSetDataFileOverwrite(bOverwrite);
    poSettings->vSetHideFileToolbar(bHideFlag);
    poChooser->slUpdate();

    QCOMPARE(oChooser.poBar->isVisible(), bShown);
    // isVisibleTo tells whether a control would show if the bar were shown. A false result for a
    // hidden bar therefore means that something below the bar is hidden too, which plain isVisible
    // could not distinguish.
    QWidget* poTop = oChooser.poBar.get();
    QCOMPARE(poChooser->poButtonOpenPath->isVisibleTo(poTop), bShown);
    QCOMPARE(poChooser->poLineEditPath->isVisibleTo(poTop), bShown && !bProject);
    QCOMPARE(poChooser->poButtonSelectFile->isVisibleTo(poTop), bShown && !bProject);
    QCOMPARE(poChooser->poLabelDir->isVisibleTo(poTop), bShown && bProject);
    QCOMPARE(poChooser->poLineEditFileName->isVisibleTo(poTop), bShown && bProject);
    if (!bShown)
        return;
    if (bProject) {
        // With an open project the folder comes from the project file and only the file name from
        // the settings: the stored hide/run.qvxdat is shown as the folder hide/P/data/ and the
        // name run.qvxdat.
        QCOMPARE(poChooser->poLabelDir->text(), sDir + QStringLiteral("/P/data/"));
        QCOMPARE(poChooser->poLineEditFileName->text(), QStringLiteral("run.qvxdat"));
    } else {
        QCOMPARE(poChooser->poLineEditPath->path(), sDir + QStringLiteral("/run.qvxdat"));
    }
    QCOMPARE(poChooser->poButtonSelectFile->toolTip(), QStringLiteral("Select a new file to store data in"));
    QCOMPARE(poChooser->poButtonOpenPath->toolTip(), QStringLiteral("Open target directory"));
    QVERIFY(!poChooser->poButtonOpenPath->icon().isNull());
}

void QVX_DlgSelectFileTest::projectFileName()
{
    const QString sDir = sMakeDir(QStringLiteral("project"));
    QDir().mkpath(sDir + QStringLiteral("/p/data"));
    QVX_Settings* poSettings = poFreshSettings(sDir + QStringLiteral("/p/data/old.qvxdat"));
    QVX_Project oProject;
    oProject.oGetData().bOpen = true;
    oProject.oGetData().vSetFilePath(sDir + QStringLiteral("/p/p.qvxprj"));
    Chooser oChooser(poSettings, &oProject);
    QVX_DlgSelectFile* poChooser = oChooser.poChooser;
    QCOMPARE(poChooser->poLabelDir->text(), sDir + QStringLiteral("/p/data/"));
    QCOMPARE(poChooser->poLineEditFileName->text(), QStringLiteral("old.qvxdat"));

    // The project's data folder exists: no question about it. A box that
    // comes anyway is answered and fails the test rather than hanging it.
    QVX_DialogAnswerer oNoQuestion(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::No));

    // Stored once, after the last keystroke; the signal carries the path as
    // typed, the settings have it with the format's extension.
    QSignalSpy oChanged(poChooser, &QVX_DlgSelectFile::sigFilePathChanged);
    vType(poChooser->poLineEditFileName, QStringLiteral("run1"));
    // The wait returns as soon as the signal arrives. Its result is kept rather than checked at
    // once, so that an unexpected question is reported with its own text first and not as a mere
    // timeout.
    const bool bStored = oChanged.wait(5000);
    QVERIFY2(!oNoQuestion.bAnswered(), qPrintable(oNoQuestion.sGetText()));
    QVERIFY(bStored);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oChanged.at(0).at(0).toString(), sDir + QStringLiteral("/p/data/run1"));
    QCOMPARE(poSettings->sGetDataFilePath(), sDir + QStringLiteral("/p/data/run1.qvxdat"));
    // Nothing more to come: the typing pause's timer is idle.
    QVERIFY(!poChooser->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)->isActive());
    QCOMPARE(oChanged.count(), 1);

    // An emptied name names no file: nothing is stored.
    vType(poChooser->poLineEditFileName, QString());
    // This wait is expected to run out: a signal within the 800 ms would mean that the bare folder
    // had been stored as a data file.
    QVERIFY(!oChanged.wait(800));
    QCOMPARE(poSettings->sGetDataFilePath(), sDir + QStringLiteral("/p/data/run1.qvxdat"));
    QVERIFY2(!oNoQuestion.bAnswered(), qPrintable(oNoQuestion.sGetText()));
}

// The three rounds share one chooser and one folder and build on each other. "No" must leave the
// folder missing so that "Yes" can prove it gets made, and the failing round then checks that the
// path and the signal count from the "Yes" round are unchanged.
void QVX_DlgSelectFileTest::typedPathAsksForFolder()
{
    const QString sDir = sMakeDir(QStringLiteral("typed"));
    QVX_Settings* poSettings = poFreshSettings(sDir + QStringLiteral("/old.qvxdat"));
    QVX_Project oProject;
    Chooser oChooser(poSettings, &oProject);
    QVX_DlgSelectFile* poChooser = oChooser.poChooser;
    QSignalSpy oChanged(poChooser, &QVX_DlgSelectFile::sigFilePathChanged);
    const QString sTarget = sDir + QStringLiteral("/new/dir/x.qvxdat");

    // No: nothing stored, the field selected for another try.
    {
        // The block ends this answerer's life before the next round installs one that clicks Yes;
        // otherwise two would be waiting for a box of the same class.
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::No));
        vType(poChooser->poLineEditPath, sTarget);
        QTRY_VERIFY_WITH_TIMEOUT(oAsk.bAnswered(), 10000);
        QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Destination path does not exist"));
        QCOMPARE(oAsk.eGetIcon(), QMessageBox::Critical);
        QCOMPARE(oAsk.sGetText(), QStringLiteral("The selected destination path does not exist:\n") + sDir
                                      + QStringLiteral("/new/dir\nCreate destination path?"));
    }
    // No second question can come: the question comes at the end of the
    // typing pause, whose timer is idle now.
    QVERIFY(!poChooser->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)->isActive());
    QCOMPARE(oChanged.count(), 0);
    QCOMPARE(poSettings->sGetDataFilePath(), sDir + QStringLiteral("/old.qvxdat"));
    // The upper folder is checked, not just new/dir, so a partly made path would be noticed as
    // well.
    QVERIFY(!QFileInfo::exists(sDir + QStringLiteral("/new")));
    QCOMPARE(poChooser->poLineEditPath->selectedText(), poChooser->poLineEditPath->text());
    QCOMPARE(poChooser->focusWidget(), poChooser->poLineEditPath);

    // Yes: the folder is made with its parents and the path stored.
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        vType(poChooser->poLineEditPath, sTarget);
        // Waits for the signal and not for the answer, because storing happens after the box has
        // been closed.
        QVERIFY(oChanged.wait(10000));
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    }
    QVERIFY(QFileInfo(sDir + QStringLiteral("/new/dir")).isDir());
    QCOMPARE(oChanged.count(), 1);
    // The typed name already ends in the format's extension, so signal and settings agree here,
    // unlike "run1" in projectFileName.
    QCOMPARE(oChanged.at(0).at(0).toString(), sTarget);
    QCOMPARE(poSettings->sGetDataFilePath(), sTarget);

    // A folder that cannot be made: the failure is told, nothing stored.
    QFile oPlain(sDir + QStringLiteral("/plain"));
    // A plain file stands where a parent folder would be needed, so plain/sub cannot be made.
    // Unlike a read-only folder, this also fails for a privileged user.
    QVERIFY(oPlain.open(QIODevice::WriteOnly));
    oPlain.close();
    std::unique_ptr<QVX_DialogAnswerer> poFailure;
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), [&](QWidget* poBox) {
            // The second answerer is made just before Yes is clicked, since that click leads to
            // the failure box. Made any earlier, it would also match the first question and could
            // answer that with Ok. It is declared outside the block so that its records can be
            // read afterwards.
            poFailure = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                             QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Yes);
        });
        vType(poChooser->poLineEditPath, sDir + QStringLiteral("/plain/sub/y"));
        // poFailure is null until the first box has been handled, hence the null test inside the
        // polled condition.
        QTRY_VERIFY_WITH_TIMEOUT(poFailure && poFailure->bAnswered(), 10000);
    }
    QCOMPARE(poFailure->sGetTitle(), QStringLiteral("Could not create directory"));
    QCOMPARE(poFailure->sGetText(), QStringLiteral("Could not create directory\n") + sDir + QStringLiteral("/plain/sub"));
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(poSettings->sGetDataFilePath(), sTarget);
}

void QVX_DlgSelectFileTest::fileDialogStoresWithoutCheck()
{
    const QString sDir = sMakeDir(QStringLiteral("dialog"));
    QVX_Settings* poSettings = poFreshSettings(sDir + QStringLiteral("/old.qvxdat"));
    QVX_Project oProject;
    Chooser oChooser(poSettings, &oProject);
    QVX_DlgSelectFile* poChooser = oChooser.poChooser;
    QSignalSpy oChanged(poChooser, &QVX_DlgSelectFile::sigFilePathChanged);
    QString sStart;
    QVX_DialogAnswerer oPick(QStringLiteral("QFileDialog"), [&](QWidget* poWidget) {
        // The starting folder is noted before the file is selected, because selecting may change
        // the dialog's directory.
        sStart = qobject_cast<QFileDialog*>(poWidget)->directory().absolutePath();
        return QVX_DialogAnswerer::actSelectFile(sDir + QStringLiteral("/chosen"))(poWidget);
    });
    QTest::mouseClick(poChooser->poButtonSelectFile, Qt::LeftButton);
    // Checked without waiting: the click is expected to return only when the file dialog has been
    // closed.
    QVERIFY2(oPick.bAnswered(), qPrintable(oPick.sGetFailure()));
    QCOMPARE(oPick.sGetTitle(), QStringLiteral("Choose a filename to save under"));
    QCOMPARE(sStart, sDir);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oChanged.at(0).at(0).toString(), sDir + QStringLiteral("/chosen"));
    QCOMPARE(poSettings->sGetDataFilePath(), sDir + QStringLiteral("/chosen.qvxdat"));
    // The field takes over the stored form: "chosen" was picked and signalled, while the settings
    // and the field both hold chosen.qvxdat.
    QCOMPARE(poChooser->poLineEditPath->path(), sDir + QStringLiteral("/chosen.qvxdat"));
}

void QVX_DlgSelectFileTest::openTargetDirectory_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::newRow("existing file through a link") << "file";
    QTest::newRow("file not written yet") << "missing";
    QTest::newRow("project data folder") << "project";
}

void QVX_DlgSelectFileTest::openTargetDirectory()
{
    QFETCH(QString, sCase);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the desktop's opener is reached on a desktop only (run under xvfb-run)");
    const QString sDir = sMakeDir(QStringLiteral("open"));
    QDir().mkpath(sDir + QStringLiteral("/real/p/data"));
    QFile oData(sDir + QStringLiteral("/real/run.qvxdat"));
    QVERIFY(oData.open(QIODevice::WriteOnly));
    oData.close();
    // The settings and the project name their paths through the link, while the expected addresses
    // use the real folder. This shows whether links are resolved before the path is handed over.
    QVERIFY(QFile::link(sDir + QStringLiteral("/real"), sDir + QStringLiteral("/link")));
    const QString sCanonical = QFileInfo(sDir + QStringLiteral("/real")).canonicalFilePath();

    // The project row gets the same data file as the "file" row, so only the open project accounts
    // for its different result.
    QVX_Settings* poSettings = poFreshSettings(sCase == QLatin1String("missing")
                                                   ? sDir + QStringLiteral("/link/later.qvxdat")
                                                   : sDir + QStringLiteral("/link/run.qvxdat"));
    QVX_Project oProject;
    oProject.oGetData().bOpen = sCase == QLatin1String("project");
    oProject.oGetData().vSetFilePath(sDir + QStringLiteral("/link/p/p.qvxprj"));
    Chooser oChooser(poSettings, &oProject);
    // The log lies outside the folder that sMakeDir clears. Without this removal the line from the
    // previous row would end the wait below at once.
    QFile::remove(g_sRoot + QStringLiteral("/xdg-open.log"));
    QTest::mouseClick(oChooser.poChooser->poButtonOpenPath, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!sLog().isEmpty(), 10000);
    // sCanonical itself begins with a slash, so a complete address has four of them after "file:".
    // For "missing" the path part is empty, as QFileInfo::canonicalFilePath is for a file that
    // does not exist.
    const QString sExpected = sCase == QLatin1String("file")      ? "file:///" + sCanonical + "/run.qvxdat"
                              : sCase == QLatin1String("missing") ? QStringLiteral("file:///")
                                                                  : "file:///" + sCanonical + "/p/data";
    QCOMPARE(sLog(), sExpected + QLatin1Char('\n'));
}

QTEST_MAIN(QVX_DlgSelectFileTest)
#include "qvxdlgselectfile_test.moc"
