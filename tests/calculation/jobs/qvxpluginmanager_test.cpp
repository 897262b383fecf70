// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in manager over the program's own test plug-ins: which files of
// the plug-in folder a scan tests (in child runs of the program, once while
// they stay unchanged), its groups and error boxes, hostile plug-ins that
// crash or hang, selecting by path and by a setup's file name, the folder
// confinement, and the marker that keeps a plug-in that crashes the program
// from stopping every later start.
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kBoxTitle = QStringLiteral("Plug-In initialization error");

QString sBoxText(const QString& sFile, const QString& sError)
{
    return "Plug-In file \"" + sFile + "\" could not be loaded.\n\nError: \"" + sError + "\"\n";
}

// "group[name,name]" per group, names sorted (the folder's order is the file
// system's).
QString sGroups(const QVX_PlugInManager* poManager)
{
    QStringList ls;
    for (auto it = poManager->mapGroupActions.cbegin(); it != poManager->mapGroupActions.cend(); ++it) {
        QStringList lsNames;
        for (const QAction* poAction : it.value())
            lsNames << poAction->text();
        lsNames.sort();
        ls << it.key() + '[' + lsNames.join(',') + ']';
    }
    return ls.join(';');
}

} // namespace

class QVX_PlugInManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void scanOpensOnlyPlugInFiles();
    void groupsAndActions();
    void startupBoxes_data();
    void startupBoxes();
    void forkedProcessEndsWithTest_data();
    void forkedProcessEndsWithTest();
    void missingFolderKeepsGroups();
    void unchangedFilesOpenOnce();
    void selectKeepsLibraries();
    void selectByFile();
    void confinement_data();
    void confinement();
    void crashedScanSkipsFile();
    void folderFromUserFile();

private:
    QString sFolder(const QString& sName);
    QString m_sDir;
    QVX_PlugInManager* m_poManager = nullptr;
};

void QVX_PlugInManagerTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpluginmanager";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    QVX_Settings::poGetInstance();
}

void QVX_PlugInManagerTest::init()
{
    vStartPlugInTrace(m_sDir + "/trace.txt");
    m_poManager = QVX_PlugInManager::poGetInstance();
}

void QVX_PlugInManagerTest::cleanup()
{
    QVX_PlugInManager::vDeleteInstance();
    m_poManager = nullptr;
}

// A fresh plug-in folder of the case's own, made the configured one.
QString QVX_PlugInManagerTest::sFolder(const QString& sName)
{
    const QString sPath = m_sDir + "/folders/" + sName + "/";
    QDir(sPath).removeRecursively();
    QDir().mkpath(sPath);
    QVX_Settings::poGetInstance()->vSetPlugInsDir(sPath);
    return sPath;
}

void QVX_PlugInManagerTest::scanOpensOnlyPlugInFiles()
{
    const QString sDir = sFolder("only");
    QVERIFY(bInstallTestPlugIn("gain4", sDir, "a.qvxplugl64"));
    QVERIFY(bInstallTestPlugIn("gain2", sDir, "b.txt"));
    QVERIFY(QDir().mkpath(sDir + "c.qvxplugl64"));
    QVERIFY(bInstallTestPlugIn("gain2", sDir + "c.qvxplugl64"));
    QVERIFY(bInstallTestPlugIn("gain2", m_sDir, "outside.qvxplugl64"));
    QVERIFY(QFile::link(m_sDir + "/outside.qvxplugl64", sDir + "out.qvxplugl64"));

    QVX_DialogAnswerer oNoBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
    m_poManager->vScanPlugIns(false);
    QVERIFY(!oNoBox.bAnswered());
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));
    QCOMPARE(lCountInTrace("init"), 1);
    QAction* poAction = m_poManager->mapGroupActions.value("Filters").value(0);
    QCOMPARE(poAction->data().toString(), QFileInfo(sDir + "a.qvxplugl64").canonicalFilePath());
    QVERIFY(!poAction->icon().isNull());
}

void QVX_PlugInManagerTest::groupsAndActions()
{
    const QString sDir = sFolder("groups");
    QVERIFY(bInstallTestPlugIn("gain2", sDir));      // group ""
    QVERIFY(bInstallTestPlugIn("nulltexts", sDir));  // group and name null
    QVERIFY(bInstallTestPlugIn("gain4", sDir));      // "Filters"
    m_poManager->vScanPlugIns(false);
    QCOMPARE(m_poManager->mapGroupActions.keys(), QStringList({"Filters", "PlugIns"}));
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2];PlugIns[Gain x2 V2,nulltexts]"));

    QAction* poAction = m_poManager->mapGroupActions.value("PlugIns").value(0);
    QVERIFY(m_poManager->bIsPlugInAction(poAction));
    QAction oOther(nullptr);
    QVERIFY(!m_poManager->bIsPlugInAction(&oOther));
    m_poManager->vSetActionsEnabled(false);
    QVERIFY(!poAction->isEnabled());
    m_poManager->vSetActionsEnabled(true);
    QVERIFY(poAction->isEnabled());
}

// A plug-in that cannot be offered: the box at start-up names it and its
// error, a menu rebuild shows none, and neither offers it. The program itself
// never loads it, not even when a job asks for it by path: plug-ins that
// crash or hang as they are opened or asked take only their test run down.
void QVX_PlugInManagerTest::startupBoxes_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<QString>("sError");
    QTest::addColumn<QString>("sNote");
    const QString sCrashed = "The plug-in ended its test without an answer (it crashed).\n";
    QTest::newRow("no setCustomSettings") << "nosetcustom" << "PlugIn function entry point not found" << "";
    QTest::newRow("no deletePlugInInstance") << "nodelete" << "PlugIn function entry point not found" << "";
    QTest::newRow("version 5") << "version5" << "Quvex6 version is too old to handle this plug-in" << "";
    QTest::newRow("version -1") << "versionneg" << "PlugIn could not be loaded" << "";
    QTest::newRow("throwing entry point") << "throws" << "PlugIn error" << "";
    QTest::newRow("text file") << "" << "PlugIn could not be loaded" << "";
    QTest::newRow("initialiser crashes") << "initcrash" << "PlugIn error" << sCrashed;
    QTest::newRow("version query crashes") << "versioncrash" << "PlugIn error" << sCrashed;
    QTest::newRow("name query kills") << "crashes" << "PlugIn error" << sCrashed;
    QTest::newRow("version query hangs")
        << "versionhang" << "PlugIn error" << "The plug-in did not answer within 5 s; its test was stopped.\n";
}

void QVX_PlugInManagerTest::startupBoxes()
{
    QFETCH(QString, sVariant);
    QFETCH(QString, sError);
    QFETCH(QString, sNote);
    const QString sDir = sFolder("boxes");
    QString sFile = sVariant + ".qvxplugl64";
    if (sVariant.isEmpty()) {
        sFile = "notes.qvxplugl64";
        QFile oText(sDir + sFile);
        QVERIFY(oText.open(QIODevice::WriteOnly));
        oText.write("plain text\n");
    } else {
        QVERIFY(bInstallTestPlugIn(sVariant, sDir));
    }
    const QString sPath = QFileInfo(sDir + sFile).canonicalFilePath();

    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poManager->vScanPlugIns(true);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), kBoxTitle);
    QCOMPARE(oBox.sGetText(), sBoxText(sFile, sError) + sNote);
    QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    QVERIFY(m_poManager->mapGroupActions.isEmpty());

    QVX_DialogAnswerer oNoBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
    m_poManager->vScanPlugIns(false);
    QVERIFY(!oNoBox.bAnswered());
    QVERIFY(m_poManager->mapGroupActions.isEmpty());

    // A select gets the test's answer and loads nothing.
    QVERIFY(m_poManager->dwSelectPlugIn(sPath) != 0);
    QVERIFY(!m_poManager->poGetCurrentPlugIn());
    QVERIFY(!pvTestPlugInExport(sPath, "getPlugInVersion"));
}

// A plug-in that forks as it is opened, then is refused or hangs: the
// process it forked ends with its test, not two minutes later, also when it
// left the test's process group and its parent ended.
void QVX_PlugInManagerTest::forkedProcessEndsWithTest_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::newRow("refused") << "forkrefused";
    QTest::newRow("hangs") << "forkhang";
    QTest::newRow("refused, left the group") << "setsidrefused";
    QTest::newRow("hangs, left the group") << "setsidhang";
}

void QVX_PlugInManagerTest::forkedProcessEndsWithTest()
{
    QFETCH(QString, sVariant);
    const QString sDir = sFolder("forks");
    QVERIFY(bInstallTestPlugIn(sVariant, sDir));
    {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        m_poManager->vScanPlugIns(true);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), kBoxTitle);
    }
    QVERIFY(m_poManager->mapGroupActions.isEmpty());
    const QStringList lsForked = lsPlugInTrace().filter(QRegularExpression("^forked \\d+$"));
    QCOMPARE(lsForked.size(), 1);
    const QString sStat = "/proc/" + lsForked.first().mid(7) + "/stat";
    // Gone, or a zombie that only waits for the system to reap it (the
    // fields after the name in parentheses start with the state).
    auto bEnded = [&sStat] {
        QFile oStat(sStat);
        if (!oStat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray ba = oStat.readAll();
        const int lEnd = ba.lastIndexOf(')');
        return lEnd < 0 || ba.mid(lEnd + 2, 1) == "Z" || ba.mid(lEnd + 2, 1) == "X";
    };
    QTRY_VERIFY_WITH_TIMEOUT(bEnded(), 10000);
}

void QVX_PlugInManagerTest::missingFolderKeepsGroups()
{
    const QString sDir = sFolder("missing");
    QVERIFY(bInstallTestPlugIn("gain4", sDir));
    m_poManager->vScanPlugIns(false);
    QVX_Settings::poGetInstance()->vSetPlugInsDir(sDir + "gone/");

    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poManager->vScanPlugIns(false);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QString("Plug-In directory does not exist"));
    QCOMPARE(oBox.sGetText(), "The selected Plug-In directory " + sDir + "gone/ does not exist.");
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));
}

// Every menu rebuild scans; an unchanged file is not opened again (its
// initialiser would run each time), a changed one is.
void QVX_PlugInManagerTest::unchangedFilesOpenOnce()
{
    const QString sDir = sFolder("cache");
    QVERIFY(bInstallTestPlugIn("gain4", sDir));
    m_poManager->vScanPlugIns(false);
    m_poManager->vScanPlugIns(false);
    QCOMPARE(lCountInTrace("init"), 1);
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));

    QFile oFile(sDir + "gain4.qvxplugl64");
    QVERIFY(oFile.open(QIODevice::ReadWrite));
    QVERIFY(oFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    oFile.close();
    m_poManager->vScanPlugIns(false);
    QCOMPARE(lCountInTrace("init"), 2);
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));
}

// A selected library is loaded once and stays loaded, also across scans
// that find the same file; a file not tested yet is tested first.
void QVX_PlugInManagerTest::selectKeepsLibraries()
{
    const QString sDir = sFolder("select");
    QVERIFY(bInstallTestPlugIn("gain4", sDir));
    const QString sPath = QFileInfo(sDir + "gain4.qvxplugl64").canonicalFilePath();
    QVERIFY(!m_poManager->poGetCurrentPlugIn());
    QCOMPARE(m_poManager->dwSelectPlugIn(sPath), 0u);
    QVX_PlugInLibrary* poFirst = m_poManager->poGetCurrentPlugIn();
    QVERIFY(poFirst);
    QVERIFY(pvTestPlugInExport(sPath, "qvxTestHostCards"));
    // Once in the test run, once in the program.
    QCOMPARE(lCountInTrace("init"), 2);
    QCOMPARE(m_poManager->dwSelectPlugIn(sPath), 0u);
    QCOMPARE(m_poManager->poGetCurrentPlugIn(), poFirst);
    QCOMPARE(lCountInTrace("init"), 2);

    m_poManager->vScanPlugIns(false);
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));
    QCOMPARE(poFirst->sGetPlugInName(), QString("Gain x2"));
    QCOMPARE(lCountInTrace("init"), 2);

    // A failed select leaves nothing current.
    QVERIFY(bInstallTestPlugIn("version5", sDir));
    QCOMPARE(m_poManager->dwSelectPlugIn(QFileInfo(sDir + "version5.qvxplugl64").canonicalFilePath()), 0x1100001Fu);
    QVERIFY(!m_poManager->poGetCurrentPlugIn());
    // The earlier library stays loaded for the jobs that use it.
    QCOMPARE(poFirst->sGetPlugInName(), QString("Gain x2"));
}

// The setup's "PlugInFileName" and "PlugInName" as the setup reader hands
// them over.
void QVX_PlugInManagerTest::selectByFile()
{
    const QString sDir = sFolder("byfile");
    QVERIFY(bInstallTestPlugIn("gain4", sDir, "x.qvxplugl64"));
    QVERIFY(bInstallTestPlugIn("gain4", m_sDir + "/folders", "x.qvxplugl64"));
    QVERIFY(bInstallTestPlugIn("gain4", "/tmp", "qvxpluginmanager_x.qvxplugl64"));

    QCOMPARE(m_poManager->dwSelectPlugInByFile("x.qvxplugl64", "Another name"), 0x1100001Du);
    QVERIFY(!m_poManager->poGetCurrentPlugIn());
    QCOMPARE(m_poManager->dwSelectPlugInByFile("x.qvxplugl64", "Gain x2"), 0u);
    QVERIFY(m_poManager->poGetCurrentPlugIn());
    QCOMPARE(m_poManager->poGetCurrentPlugIn()->sGetPlugInName(), QString("Gain x2"));

    // Names that would leave the folder, each naming a real plug-in there.
    for (const QString& sName : {QString("../x.qvxplugl64"), QString("/tmp/qvxpluginmanager_x.qvxplugl64"),
                                 sDir + "x.qvxplugl64"}) {
        QCOMPARE(m_poManager->dwSelectPlugInByFile(sName, "Gain x2"), 0x1100001Du);
        QVERIFY2(!m_poManager->poGetCurrentPlugIn(), qPrintable(sName));
    }
    QCOMPARE(m_poManager->dwSelectPlugIn(QFileInfo(m_sDir + "/folders/x.qvxplugl64").canonicalFilePath()),
             0x1100001Du);
    QFile::remove("/tmp/qvxpluginmanager_x.qvxplugl64");
}

void QVX_PlugInManagerTest::confinement_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sExpected");  // file name of the result, empty: refused
    QTest::newRow("plain") << "a.qvxplugl64" << "a.qvxplugl64";
    QTest::newRow("link inside") << "in.qvxplugl64" << "a.qvxplugl64";
    QTest::newRow("link outside") << "out.qvxplugl64" << "";
    QTest::newRow("sub-folder") << "c.qvxplugl64" << "";
    QTest::newRow("parent") << "../x.qvxplugl64" << "";
    QTest::newRow("absolute") << "/abs/x.qvxplugl64" << "";
    QTest::newRow("other extension") << "b.txt" << "";
    QTest::newRow("missing") << "none.qvxplugl64" << "";
    QTest::newRow("extension only") << ".qvxplugl64" << "";
}

void QVX_PlugInManagerTest::confinement()
{
    QFETCH(QString, sName);
    QFETCH(QString, sExpected);
    const QString sDir = m_sDir + "/confine/";
    if (!QFile::exists(sDir + "a.qvxplugl64")) {
        QVERIFY(bInstallTestPlugIn("gain4", sDir, "a.qvxplugl64"));
        QVERIFY(bInstallTestPlugIn("gain4", sDir, "b.txt"));
        QVERIFY(bInstallTestPlugIn("gain4", sDir, ".qvxplugl64"));
        QVERIFY(bInstallTestPlugIn("gain4", m_sDir, "x.qvxplugl64"));
        QVERIFY(QDir().mkpath(sDir + "c.qvxplugl64"));
        QVERIFY(QFile::link(sDir + "a.qvxplugl64", sDir + "in.qvxplugl64"));
        QVERIFY(QFile::link(m_sDir + "/x.qvxplugl64", sDir + "out.qvxplugl64"));
    }
    const QString sResult = QVX_PlugInManager::sConfinePlugInPath(sDir, sName);
    QCOMPARE(sResult, sExpected.isEmpty() ? QString() : QFileInfo(sDir + sExpected).canonicalFilePath());
}

// A plug-in that passed its test but ended the program as the program
// loaded it (here in a forked copy of this process) leaves the marker; the
// next start skips that file with its box until the file changes.
void QVX_PlugInManagerTest::crashedScanSkipsFile()
{
    const QString sDir = sFolder("crash");
    QVERIFY(bInstallTestPlugIn("crashonenv", sDir));
    const QString sPath = QFileInfo(sDir + "crashonenv.qvxplugl64").canonicalFilePath();
    m_poManager->vScanPlugIns(false);
    QCOMPARE(sGroups(m_poManager), QString("Filters[Crash on env]"));
    const pid_t lChild = fork();
    QVERIFY(lChild >= 0);
    if (lChild == 0) {
        qputenv("QVX_TESTPLUGIN_CRASH", "1");
        QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPath);
        _exit(0);
    }
    int lStatus = 0;
    QCOMPARE(waitpid(lChild, &lStatus, 0), lChild);
    QVERIFY(WIFSIGNALED(lStatus));
    const int lInits = lCountInTrace("init");

    // The next start of the program.
    QVX_PlugInManager::vDeleteInstance();
    m_poManager = QVX_PlugInManager::poGetInstance();
    for (bool bReport : {true, false}) {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), bReport ? 30000 : 300);
        m_poManager->vScanPlugIns(bReport);
        QCOMPARE(oBox.bAnswered(), bReport);
        if (bReport) {
            QCOMPARE(oBox.sGetTitle(), kBoxTitle);
            QVERIFY2(oBox.sGetText().startsWith(sBoxText("crashonenv.qvxplugl64", "PlugIn error")),
                     qPrintable(oBox.sGetText()));
        }
        QVERIFY(m_poManager->mapGroupActions.isEmpty());
    }
    QCOMPARE(m_poManager->dwSelectPlugIn(sPath), 0x11000020u);
    QVERIFY(!pvTestPlugInExport(sPath, "getPlugInVersion"));
    // Still skipped at the start after that one, and never opened again.
    QVX_PlugInManager::vDeleteInstance();
    m_poManager = QVX_PlugInManager::poGetInstance();
    m_poManager->vScanPlugIns(false);
    QCOMPARE(lCountInTrace("init"), lInits);

    // A new file of that name is tested again.
    QVERIFY(bInstallTestPlugIn("gain4", sDir, "crashonenv.qvxplugl64"));
    m_poManager->vScanPlugIns(false);
    QCOMPARE(sGroups(m_poManager), QString("Filters[Gain x2]"));
    QCOMPARE(lCountInTrace("init"), lInits + 1);
}

// A plug-in folder that a loaded user settings file names is used only
// once the user agreed.
void QVX_PlugInManagerTest::folderFromUserFile()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sOwn = sFolder("own");
    const QString sOther = sFolder("other");
    poSettings->vSetPlugInsDir(sOwn);
    {
        QVX_DialogAnswerer oNo("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        QVERIFY(!m_poManager->bAcceptPlugInsDirFromFile(sOther));
        QVERIFY2(oNo.bAnswered(), qPrintable(oNo.sGetFailure()));
        QCOMPARE(poSettings->sGetPlugInsDir(), sOwn);
    }
    {
        QVX_DialogAnswerer oYes("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        QVERIFY(m_poManager->bAcceptPlugInsDirFromFile(sOther));
        QVERIFY2(oYes.bAnswered(), qPrintable(oYes.sGetFailure()));
        QCOMPARE(poSettings->sGetPlugInsDir(), sOther);
    }
    poSettings->vSetPlugInsDir(sOwn);
    QVX_DialogAnswerer oNoQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 300);
    QVERIFY(m_poManager->bAcceptPlugInsDirFromFile(sOther));
    QVERIFY(!oNoQuestion.bAnswered());
    QCOMPARE(poSettings->sGetPlugInsDir(), sOther);
}

QTEST_MAIN(QVX_PlugInManagerTest)
#include "qvxpluginmanager_test.moc"
