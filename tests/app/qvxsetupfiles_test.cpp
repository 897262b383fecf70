// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's setup file commands on the demo digitizer SN100000:
// what a load does for each kind of file (version, window state, debug
// flag, damaged and huge files, an apply error), the question about
// unsaved changes, the save-as name rule, a save into a write-protected
// folder, and the saved file as an outside reader sees it.
#include "settings/directdriveraccesslist.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "project/projectdata.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QDateTime>
#include <QStorageInfo>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The window with the apply of a loaded setup answering a chosen code.
class SetupFilesWindow : public QVX_MainWindow
{
public:
    using QVX_MainWindow::QVX_MainWindow;
    uint32_t dwApplyResult = 0;
    int lApplied = 0;

protected:
    uint32_t dwApplySetup() override
    {
        ++lApplied;
        return dwApplyResult;
    }
};

QByteArray oReadAll(const QString &sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

bool bWriteAll(const QString &sPath, const QByteArray &oBytes)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oBytes) == oBytes.size();
}

// The file without its lines that start with sKey.
QByteArray oWithout(QByteArray oBytes, const QByteArray &sKey)
{
    QByteArrayList aoKept;
    for (const QByteArray &oLine : oBytes.split('\n')) {
        if (!oLine.startsWith(sKey))
            aoKept.append(oLine);
    }
    return aoKept.join('\n');
}

// The file with its first line that starts with sKey replaced by sLine.
QByteArray oReplaced(const QByteArray &oBytes, const QByteArray &sKey, const QByteArray &sLine)
{
    QByteArrayList aoLines = oBytes.split('\n');
    for (QByteArray &oLine : aoLines) {
        if (oLine.startsWith(sKey)) {
            oLine = sLine;
            break;
        }
    }
    return aoLines.join('\n');
}

// Answers any message box with its first of Ok, No, Yes.
QVX_DialogAnswerer::Action actDismiss()
{
    return [](QWidget *poDialog) {
        for (auto eButton : {QMessageBox::Ok, QMessageBox::No, QMessageBox::Yes}) {
            if (QVX_DialogAnswerer::bClick(poDialog, static_cast<QDialogButtonBox::StandardButton>(eButton)))
                return true;
        }
        return false;
    };
}
}  // namespace

class QVX_SetupFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loadTable_data();
    void loadTable();
    void handEditedFile();
    void maximisedWindowShownNormal();
    void unsavedChangesPolicy_data();
    void unsavedChangesPolicy();
    void saveAsNameRule();
    void saveWithoutPathAsks();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void staleTemporariesGo();
    void savedFileOutsideReader();
    void startSerialsAreBounded();
    void accessListBesideSetup_data();
    void accessListBesideSetup();

private:
    QString m_sDir;
    QStringList m_lsStartList;
    QString m_sSaved;  // a setup this window wrote
    QString m_sBefore; // the current setup each case starts from
    QString m_sDock;   // a docked page the saved setup hides
    QDockWidget *poDock() const { return m_poWindow->findChild<QDockWidget *>(m_sDock); }
    std::unique_ptr<QVX_MainWindow> m_poOwner;
    SetupFilesWindow *m_poWindow = nullptr;
    QVX_Settings *m_poSettings = nullptr;
};

void QVX_SetupFilesTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupfiles";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    // In debug mode, so that the "Advanced Control" dock with its register
    // list exists; each case then switches the debug flag as it needs.
    m_poWindow = new SetupFilesWindow(m_lsStartList, QStringList(), 0, &oFlags, true);
    m_poOwner.reset(m_poWindow);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow);
    m_poSettings = QVX_Settings::poGetInstance();

    m_sSaved = m_sDir + "/saved.qvxcfg";
    m_sBefore = m_sDir + "/before.qvxcfg";
    for (QDockWidget *po : m_poWindow->findChildren<QDockWidget *>()) {
        if (po->isVisible() && !po->isFloating() && m_sDock.isEmpty())
            m_sDock = po->objectName();
    }
    QVERIFY(poDock());
    poDock()->hide();
    // One kept toggle layout; each case starts without any.
    m_poWindow->layoutToggleStates[1] = QByteArray("toggle one");
    m_poWindow->vWriteSetupFile(m_sSaved, false);
    QVERIFY(QFile::exists(m_sSaved));
}

void QVX_SetupFilesTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poOwner);
}

void QVX_SetupFilesTest::init()
{
    poDock()->show();
    m_poWindow->layoutToggleStates.clear();
    m_poWindow->vWriteSetupFile(m_sBefore, false);
    m_poWindow->dwApplyResult = 0;
    m_poWindow->lApplied = 0;
    m_poSettings->m_bDebugMode = false;
    m_poSettings->vSetConfigFileSave(0);
    m_poWindow->poGetProject()->bProjectMode = true;
}

// Each row loads a file made from a saved setup: whether a box comes (and
// which), whether the load got through (path, title, flags, recent list),
// whether the window took the file's dock layout and whether the apply ran.
void QVX_SetupFilesTest::loadTable_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<bool>("bDebug");
    QTest::addColumn<uint32_t>("dwApply");
    QTest::addColumn<QString>("sBoxTitle");
    QTest::addColumn<QString>("sBoxText");  // %1 the path
    QTest::addColumn<bool>("bLoaded");
    QTest::addColumn<bool>("bState");  // the window took the file's dock layout

    const QString sTitle = QVX_Settings::poGetInstance()->sGetProgramTitle();
    const QString sFailed = "Loading of Configuration: [%1] failed";
    QTest::newRow("as saved") << "saved" << false << 0u << "" << "" << true << true;
    QTest::newRow("version 1") << "v1" << false << 0u << "" << "" << true << true;
    QTest::newRow("no version") << "nov" << false << 0u << "" << "" << true << true;
    QTest::newRow("newer") << "v5016" << false << 0u << "Setup file version mismatch"
                           << "The setup file was created with a newer Quvex6 version and can not be loaded." << false
                           << false;
    QTest::newRow("no state") << "nostate" << false << 0u << sTitle << sFailed << false << false;
    QTest::newRow("no state, debug") << "nostate" << true << 0u << "" << "" << true << false;
    QTest::newRow("missing, debug") << "missing" << true << 0u << sTitle << sFailed << false << false;
    QTest::newRow("does not parse") << "broken" << false << 0u << sTitle << sFailed << false << false;
    QTest::newRow("40 MiB") << "huge" << false << 0u << sTitle
                            << sFailed + "\n\nThe file is larger than 33554432 bytes." << false << false;
    // A count outside its bounds refuses the whole file, naming the count;
    // nothing of the window or the setup changes.
    QTest::newRow("negative count") << "negcount" << false << 0u << sTitle
                                    << sFailed + "\n\nThe count NrAISet is -1, outside 0 to 288." << false << false;
    QTest::newRow("count past its cap")
        << "bigcount" << false << 0u << sTitle
        << sFailed + "\n\nThe count AISettings0/NrChannels is 300, outside 0 to 256." << false << false;
    // A colour the settings library would read as a spec it does not have,
    // or from cut data.
    QTest::newRow("colour spec 9") << "colourspec" << false << 0u << sTitle << sFailed << false << false;
    QTest::newRow("colour cut") << "colourcut" << false << 0u << sTitle << sFailed << false << false;
    // An apply error is told, and the load completes.
    QTest::newRow("apply error") << "saved" << false << 0x1100001Du << "*" << "" << true << true;
}

void QVX_SetupFilesTest::loadTable()
{
    QFETCH(QString, sKind);
    QFETCH(bool, bDebug);
    QFETCH(uint32_t, dwApply);
    QFETCH(QString, sBoxTitle);
    QFETCH(QString, sBoxText);
    QFETCH(bool, bLoaded);
    QFETCH(bool, bState);

    const QByteArray oSaved = oReadAll(m_sSaved);
    QVERIFY(oSaved.contains("SetupFileVersion=5015"));
    const QString sPath = m_sDir + "/" + sKind + ".qvxcfg";
    QFile::remove(sPath);
    if (sKind == "saved")
        QVERIFY(bWriteAll(sPath, oSaved));
    else if (sKind == "v1")
        QVERIFY(bWriteAll(sPath, QByteArray(oSaved).replace("SetupFileVersion=5015", "SetupFileVersion=1")));
    else if (sKind == "v5016")
        QVERIFY(bWriteAll(sPath, QByteArray(oSaved).replace("SetupFileVersion=5015", "SetupFileVersion=5016")));
    else if (sKind == "nov")
        QVERIFY(bWriteAll(sPath, oWithout(oSaved, "SetupFileVersion")));
    else if (sKind == "nostate")
        QVERIFY(bWriteAll(sPath, oWithout(oSaved, "MainWindowState")));
    else if (sKind == "broken")
        QVERIFY(bWriteAll(sPath, "[General\n" + oSaved));
    else if (sKind == "huge")
        QVERIFY(bWriteAll(sPath, oSaved + "\n[Padding]\n" + QByteArray(40 * 1024 * 1024, 'x') + "=1\n"));
    else if (sKind == "negcount")
        QVERIFY(bWriteAll(sPath, oReplaced(oSaved, "NrAISet=", "NrAISet=-1")));
    else if (sKind == "bigcount")
        QVERIFY(bWriteAll(sPath, oReplaced(oSaved, "NrChannels=", "NrChannels=300")));
    else if (sKind == "colourspec")
        QVERIFY(bWriteAll(sPath, oReplaced(oSaved, "ChColor0=",
                                           "ChColor0=@Variant(\\0\\0\\0\\x43\\t\\xff\\xff\\0\\0\\xff\\xff\\xff\\xff\\0\\0)")));
    else if (sKind == "colourcut")
        QVERIFY(bWriteAll(sPath, oReplaced(oSaved, "ChColor0=", "ChColor0=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff)")));
    if (sKind.startsWith("colour") || sKind.endsWith("count"))
        QVERIFY2(oReadAll(sPath) != oSaved, "the case's key is not in the saved file");

    m_poSettings->m_bDebugMode = bDebug;
    m_poWindow->dwApplyResult = dwApply;
    const QStringList lsRecentBefore = m_poSettings->lsGetRecentConfigs();

    // The version and count boxes are kept as the user sees them, for review.
    const bool bKeep = sKind == "v5016" || sKind == "negcount";
    QVX_DialogAnswerer oBox("QMessageBox", !bKeep ? actDismiss() : [sKind](QWidget *poDialog) {
        poDialog->grab().save(QString(QVX_TEST_TMPDIR) + "/qvxsetupfiles_"
                              + (sKind == "v5016" ? "versionmismatch" : "badcount") + ".png");
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    m_poWindow->vLoadSetupFile(sPath, true);

    if (sBoxTitle.isEmpty()) {
        QVERIFY2(!oBox.bAnswered(), qPrintable("unexpected box: " + oBox.sGetTitle() + " / " + oBox.sGetText()));
    } else {
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        if (sBoxTitle == "*") {
            QCOMPARE(oBox.sGetText(), m_poWindow->poGetControl()->errorText(dwApply, 0));
        } else {
            QCOMPARE(oBox.sGetTitle(), sBoxTitle);
            QCOMPARE(oBox.sGetText(), sBoxText.arg(sPath));
        }
    }
    QCOMPARE(m_poWindow->lApplied, bLoaded ? 1 : 0);
    QCOMPARE(poDock()->isHidden(), bState);
    // The file's toggle layout is taken by every load that gets through.
    QCOMPARE(m_poWindow->layoutToggleStates.value(1), bLoaded ? QByteArray("toggle one") : QByteArray());
    QVERIFY(!m_poWindow->layoutToggleStates.contains(0));
    if (bLoaded) {
        QCOMPARE(m_poSettings->sGetSetupFilePath(), sPath);
        // The active display's name may follow.
        QVERIFY2(m_poWindow->windowTitle().startsWith(m_poSettings->sGetProgramTitle() + "     [" + sKind + "]"),
                 qPrintable(m_poWindow->windowTitle()));
        QCOMPARE(m_poSettings->lsGetRecentConfigs().value(0), sPath);
        QVERIFY(m_poWindow->bSetupFileCurrent && m_poWindow->bSetupUnchanged);
        QVERIFY(!m_poWindow->poActFileSetupSave->isEnabled());
    } else {
        QCOMPARE(m_poSettings->sGetSetupFilePath(), m_sBefore);
        QVERIFY2(m_poWindow->windowTitle().contains("     [before"), qPrintable(m_poWindow->windowTitle()));
        QCOMPARE(m_poSettings->lsGetRecentConfigs(), lsRecentBefore);
    }
}

// A setup file edited by hand: raw UTF-8 text reads as UTF-8 (the program's
// own files hold only escapes), and a numbered group with more after its
// number is left out with a log line rather than read as the first one.
void QVX_SetupFilesTest::handEditedFile()
{
    const QString sPath = m_sDir + "/handedited.qvxcfg";
    const QByteArray oTitle = QStringLiteral("Größe in µV").toUtf8();
    QVERIFY(bWriteAll(sPath, oReadAll(m_sSaved) + "\n[AnalogDisplay9]\nDisplayTitle=" + oTitle
                                 + "\n\n[ImportedFile3x]\nFileName=/nowhere/x.wav\nFileType=17\n"));
    QTest::ignoreMessage(QtWarningMsg, "Setup file: group ImportedFile3x has no number at its end; it is ignored");
    m_poWindow->vLoadSetupFile(sPath, false);
    QCOMPARE(m_poWindow->lApplied, 1);
    const SetupRecord *poRecord = m_poWindow->poGetSetupRecord();
    QVERIFY(!poRecord->voAnalogDisplays.isEmpty());
    QCOMPARE(poRecord->voAnalogDisplays.last().sTitle, QStringLiteral("Größe in µV"));
    for (const SetupListEntry &oEntry : poRecord->voImportedFileSetups)
        QVERIFY(oEntry.sFileName != "/nowhere/x.wav");
}

// A maximised window takes the stored normal geometry of a setup saved
// while it was not maximised.
void QVX_SetupFilesTest::maximisedWindowShownNormal()
{
    const QString sNormal = m_sDir + "/normal.qvxcfg";
    // Each state change is taken (the window's resize and move events
    // posted with it) before the next step.
    m_poWindow->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->isMaximized(), 10000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
    m_poWindow->vWriteSetupFile(sNormal, false);
    m_poWindow->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->isMaximized(), 10000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
    m_poWindow->vLoadSetupFile(sNormal, false);
    QVERIFY(!m_poWindow->isMaximized());
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sNormal);
}

void QVX_SetupFilesTest::unsavedChangesPolicy_data()
{
    QTest::addColumn<uint32_t>("dwPolicy");
    QTest::addColumn<bool>("bProjectMode");
    QTest::addColumn<int>("eAnswer");  // 0: no question expected
    QTest::addColumn<bool>("bSaved");
    QTest::newRow("never") << 0u << false << 0 << false;
    QTest::newRow("always") << 1u << false << 0 << true;
    QTest::newRow("ask, yes") << 2u << false << int(QMessageBox::Yes) << true;
    QTest::newRow("ask, no") << 2u << false << int(QMessageBox::No) << false;
    QTest::newRow("other value") << 7u << false << 0 << false;
    QTest::newRow("project mode") << 2u << true << 0 << false;
}

// The current setup was changed after it was saved; a load first deals
// with that as the save policy says.
void QVX_SetupFilesTest::unsavedChangesPolicy()
{
    QFETCH(uint32_t, dwPolicy);
    QFETCH(bool, bProjectMode);
    QFETCH(int, eAnswer);
    QFETCH(bool, bSaved);

    m_poWindow->slAppSettingsChanged();
    QVERIFY(m_poWindow->bSetupFileCurrent && !m_poWindow->bSetupUnchanged);
    QVERIFY(m_poWindow->windowTitle().contains("     [before*]"));
    QVERIFY(QFile::remove(m_sBefore));
    m_poSettings->vSetConfigFileSave(dwPolicy);
    m_poWindow->poGetProject()->bProjectMode = bProjectMode;

    QVX_DialogAnswerer oQuestion("QMessageBox", eAnswer ? QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(eAnswer))
                                                        : actDismiss());
    m_poWindow->vLoadSetupFile(m_sSaved, true);
    if (eAnswer) {
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Settings changed"));
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("Save current setup to 'before.qvxcfg' ?"));
    } else {
        QVERIFY2(!oQuestion.bAnswered(), qPrintable("unexpected box: " + oQuestion.sGetText()));
    }
    QCOMPARE(QFile::exists(m_sBefore), bSaved);
    QCOMPARE(m_poSettings->sGetSetupFilePath(), m_sSaved);
}

void QVX_SetupFilesTest::saveAsNameRule()
{
    const QString sFolder = m_sDir + "/chosen";
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    for (const QString &sName : {QStringLiteral("a.QVXCFG"), QStringLiteral("b"), QStringLiteral("c.qvxcfg")}) {
        QVX_DialogAnswerer oDialog("QFileDialog", QVX_DialogAnswerer::actSelectFile(sFolder + "/" + sName));
        m_poWindow->slFileSetupSaveAs();
        QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
        QCOMPARE(oDialog.sGetTitle(), QStringLiteral("Choose a filename to save setup"));
    }
    QStringList lsFiles = QDir(sFolder).entryList(QDir::Files | QDir::Hidden);
    lsFiles.sort();
    QCOMPARE(lsFiles, QStringList({"a.QVXCFG.qvxcfg", "b.qvxcfg", "c.qvxcfg"}));
    QCOMPARE(m_poSettings->sGetSetupDir(), sFolder + "/");
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sFolder + "/c.qvxcfg");
    QCOMPARE(m_poSettings->lsGetRecentConfigs().mid(0, 2),
             QStringList({sFolder + "/c.qvxcfg", sFolder + "/b.qvxcfg"}));
    QVERIFY(!m_poWindow->poActFileSetupSave->isEnabled());

    // A cancelled dialog writes nothing.
    QVX_DialogAnswerer oCancel("QFileDialog", QVX_DialogAnswerer::actReject());
    m_poWindow->slFileSetupSaveAs();
    QVERIFY(oCancel.bAnswered());
    QCOMPARE(QDir(sFolder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void QVX_SetupFilesTest::saveWithoutPathAsks()
{
    m_poSettings->vSetSetupFilePath(QString());
    QVX_DialogAnswerer oDialog("QFileDialog", QVX_DialogAnswerer::actReject());
    m_poWindow->slFileSetupSave();
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QVERIFY(m_poSettings->sGetSetupFilePath().isEmpty());
}

// A save that cannot write keeps the old file whole and tells the user;
// path and title stay. Three ways to fail: a folder that refuses the new
// file, a file that is cut short (the settings library reports no error for
// that one by itself), and a full disk, which is told as such.
void QVX_SetupFilesTest::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<QString>("sWhy");
    const QString sProtected = "Check if file is write-protected.";
    QTest::newRow("read-only folder") << "readonly" << sProtected;
    QTest::newRow("cut short") << "cut" << sProtected;
    QTest::newRow("full disk") << "full" << "QVXEng: disk is full (0x00030012)";
}

void QVX_SetupFilesTest::failedSaveKeepsOldFile()
{
    QFETCH(QString, sKind);
    QFETCH(QString, sWhy);
    if (sKind == "readonly" && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString sFolder = m_sDir + "/readonly";
    // A small file system of its own for the full disk, unmounted whatever
    // the case's outcome.
    struct Mount {
        QString sPath;
        ~Mount()
        {
            if (!sPath.isEmpty())
                QProcess::execute("umount", {sPath});
        }
    } oMount;
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    if (sKind == "full") {
        if (::geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", sFolder}) != 0)
            QSKIP("no small file system can be mounted here (needs root)");
        oMount.sPath = sFolder;
    }
    const QString sPath = sFolder + "/old.qvxcfg";
    const QByteArray oOld = "[General]\nSetupFileVersion=5015\n[AnalogDisplay5]\nTitle=old\n";
    QVERIFY(bWriteAll(sPath, oOld));
    if (sKind == "full") {
        // All but a few hundred bytes taken: the window state alone is longer.
        const qint64 llFree = QStorageInfo(sFolder).bytesAvailable();
        QVERIFY(llFree > 1024);
        QFile oFiller(sFolder + "/filler");
        QVERIFY(oFiller.open(QIODevice::WriteOnly));
        QVERIFY(oFiller.write(QByteArray(int(llFree - 300), 'f')) > 0);
        oFiller.close();
    }

    rlimit oLimit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oLimit), 0);
    const rlimit oSaved = oLimit;
    void (*pfnOld)(int) = nullptr;
    if (sKind == "readonly") {
        QVERIFY(QFile::setPermissions(sFolder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (sKind == "cut") {
        pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        oLimit.rlim_cur = 200;  // the window state alone is longer
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oLimit), 0);
    }
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->vWriteSetupFile(sPath, true);
    if (sKind == "readonly") {
        QVERIFY(QFile::setPermissions(sFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    } else if (sKind == "cut") {
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oSaved), 0);
        std::signal(SIGXFSZ, pfnOld);
    }
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Error writing setup"));
    QCOMPARE(oBox.sGetText(), "Could not access setup file\n" + sPath + "\nfor writing.\n" + sWhy);
    QCOMPARE(oReadAll(sPath), oOld);
    QStringList lsLeft = QDir(sFolder).entryList(QDir::Files | QDir::Hidden);
    lsLeft.removeAll("filler");
    QCOMPARE(lsLeft, QStringList({"old.qvxcfg"}));
    QCOMPARE(m_poSettings->sGetSetupFilePath(), m_sBefore);
    // (The shown dock of the case's start may mark the setup changed.)
    QVERIFY2(m_poWindow->windowTitle().contains("     [before"), qPrintable(m_poWindow->windowTitle()));

    // Writable again, the new file replaces the old one whole: none of its
    // surplus display groups is left.
    QFile::remove(sFolder + "/filler");
    m_poWindow->vWriteSetupFile(sPath, true);
    const QByteArray oNew = oReadAll(sPath);
    QVERIFY(oNew.contains("MainWindowState="));
    QVERIFY(!oNew.contains("AnalogDisplay5"));
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sPath);
}

// A save killed before its rename leaves its hidden temporary: the next
// save or load of that file removes those older than a minute, and keeps a
// younger one (a save under way elsewhere) and those of other files.
void QVX_SetupFilesTest::staleTemporariesGo()
{
    const QString sFolder = m_sDir + "/stale";
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    const QString sPath = sFolder + "/s.qvxcfg";
    auto vMake = [&sFolder](const QString &sName, int lAgeSeconds) {
        QFile oFile(sFolder + "/" + sName);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("[General]\nMainWindowState=@ByteArray(cut");
        QVERIFY(oFile.flush());
        QVERIFY(oFile.setFileTime(QDateTime::currentDateTime().addSecs(-lAgeSeconds), QFileDevice::FileModificationTime));
    };
    vMake(".s.qvxcfg.Ab12Cd", 3600);
    vMake(".s.qvxcfg.young1", 0);
    vMake(".t.qvxcfg.Ab12Cd", 3600);
    vMake(".s.qvxcfg.short", 3600);
    m_poWindow->vWriteSetupFile(sPath, false);
    QStringList lsLeft = QDir(sFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    lsLeft.removeAll("s.qvxcfg.dda");  // the register list beside the setup
    QCOMPARE(lsLeft, QStringList({".s.qvxcfg.short", ".s.qvxcfg.young1", ".t.qvxcfg.Ab12Cd", "s.qvxcfg"}));

    vMake(".s.qvxcfg.Zz9999", 120);
    m_poWindow->vLoadSetupFile(sPath, false);
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sPath);
    QVERIFY(!QFile::exists(sFolder + "/.s.qvxcfg.Zz9999"));
    QVERIFY(QFile::exists(sFolder + "/.s.qvxcfg.young1"));
}

// Python's configparser reads a saved file, with the top-level keys in
// "[General]"; loading and saving again gives the same bytes apart from the
// info keys.
void QVX_SetupFilesTest::savedFileOutsideReader()
{
    const QString sFirst = m_sDir + "/first.qvxcfg";
    // The offscreen screen is smaller than the window: the toolkit fits the
    // first restored window to it, which changes geometry and dock sizes
    // once. From then on a save gives what was loaded.
    m_poWindow->vWriteSetupFile(sFirst, false);
    m_poWindow->vLoadSetupFile(sFirst, false);
    m_poWindow->vWriteSetupFile(sFirst, false);
    const QByteArray oSecond = oWithout(oReadAll(sFirst), "QVX_Info_");
    QVERIFY(oSecond.contains("MainWindowState="));
    m_poWindow->vLoadSetupFile(sFirst, false);
    m_poWindow->vWriteSetupFile(sFirst, false);
    QCOMPARE(oWithout(oReadAll(sFirst), "QVX_Info_"), oSecond);

    const char *pszScript =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1])\n"
        "g = c['General']\n"
        "for k in ('MainWindowGeometry', 'MainWindowState', 'SetupFileVersion', 'QVX_Info_Vers',\n"
        "          'QVX_Info_VersEngine', 'QVX_Info_VersDrvKernel', 'QVX_Info_VersDrvLib', 'QVX_Info_OS',\n"
        "          'DirectDriverAccess'):\n"
        "    assert k in g, k\n"
        "assert g['SetupFileVersion'] == '5015'\n"
        "assert g['QVX_Info_Vers'].endswith(' (64bit)')\n"
        "assert g['MainWindowState'].startswith('@ByteArray(')\n"
        "print('ok')\n";
    QProcess oPython;
    oPython.start("python3", {"-c", pszScript, sFirst});
    QVERIFY(oPython.waitForFinished(30000));
    QCOMPARE(oPython.exitCode(), 0);
    QCOMPARE(oPython.readAllStandardOutput().trimmed(), QByteArray("ok"));
}

// The serial numbers a start takes from a setup file: at most one per
// device slot of the engine, and none from a file too large to be a setup.
void QVX_SetupFilesTest::startSerialsAreBounded()
{
    QByteArray oMany;
    for (int i = 0; i < 300; ++i)
        oMany += "[DeviceSettings" + QByteArray::number(i) + "]\nSN=" + QByteArray::number(100000 + i) + "\n";
    const QString sMany = m_sDir + "/many.qvxcfg";
    QVERIFY(bWriteAll(sMany, oMany));
    const QVector<uint32_t> loSerials = QVX_MainWindow::oReadSetupSerials(sMany);
    QCOMPARE(loSerials.size(), 288);
    QCOMPARE(loSerials.first(), 100000u);
    QCOMPARE(loSerials.last(), 100287u);

    const QString sHuge = m_sDir + "/hugeserials.qvxcfg";
    QVERIFY(bWriteAll(sHuge, "[DeviceSettings0]\nSN=100000\n[Padding]\n" + QByteArray(40 * 1024 * 1024, 'x') + "=1\n"));
    QVERIFY(QVX_MainWindow::oReadSetupSerials(sHuge).isEmpty());
}

void QVX_SetupFilesTest::accessListBesideSetup_data()
{
    QTest::addColumn<bool>("bProject");    // the program's project open, as after every start
    QTest::addColumn<QString>("sStored");  // DirectDriverAccess as the file holds it; "" as saved
    QTest::addColumn<int>("eAnswer");      // to the question before the list is switched on
    QTest::addColumn<bool>("bListLoaded");
    QTest::newRow("project, yes") << true << "" << int(QMessageBox::Yes) << true;
    QTest::newRow("project, no") << true << "" << int(QMessageBox::No) << true;
    QTest::newRow("project, path climbs out") << true << "../evil/evil.dda" << 0 << false;
    QTest::newRow("project, not a list") << true << "/etc/passwd" << 0 << false;
    // Without a project the list is the setup's own name + ".dda", whatever
    // path the file names.
    QTest::newRow("no project, other list named") << false << "%1/evil/evil.dda" << int(QMessageBox::No) << true;
}

// The dock's register list goes beside the setup as the setup's name +
// ".dda" and comes back from there only (inside a project from its setups
// folder); a list that asks to be switched on is switched on only when the
// user agrees.
void QVX_SetupFilesTest::accessListBesideSetup()
{
    QFETCH(bool, bProject);
    QFETCH(QString, sStored);
    QFETCH(int, eAnswer);
    QFETCH(bool, bListLoaded);
    QVX_DlgAdvancedQVXControl *poDock = m_poWindow->findChild<QVX_DlgAdvancedQVXControl *>();
    QVERIFY(poDock);
    DirectDriverAccessList *poList = m_poSettings->poGetDirectDriverAccessList();
    QVX_Project *poProject = m_poWindow->poGetProject();
    QVERIFY(m_poSettings->bProjectOpen());
    // The state before the program's start opened its project.
    poProject->oGetData().bOpen = bProject;
    struct Reopen {
        QVX_Project *po;
        ~Reopen() { po->oGetData().bOpen = true; }
    } oReopen{poProject};

    poDock->vSetTable({});
    QVERIFY(poDock->bInsertRow(0, "[0][295130][32][WRITE][5000][TRUE][time-out]"));
    QVERIFY(poDock->bInsertRow(1, "[0][2030][32][READ][FALSE][]"));
    QVERIFY(!poDock->bInsertRow(2, "[7][2030][32][READ][FALSE][]"));  // no such card
    QVERIFY(poDock->bSetAccessAtStart(true));
    QCOMPARE(poList->iGetCount(), 2);
    QCOMPARE(poList->dwAccessMode, DirectDriverAccessList::MODE_AT_START);

    const QString sFolder = bProject ? poProject->oGetData().sGetSetupsFolder() : m_sDir + "/";
    QVERIFY(QDir().mkpath(sFolder));
    const QString sPath = sFolder + "dda.qvxcfg";
    QFile::remove(sPath + ".dda");
    m_poWindow->vWriteSetupFile(sPath, false);
    QCOMPARE(oReadAll(sPath + ".dda"),
             QByteArray("[0][295130][32][WRITE][5000][TRUE][time-out]\n[0][2030][32][READ][FALSE][]\nAtStart"));
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // Inside a project only the name travels.
        QCOMPARE(oFile.value("DirectDriverAccess").toString(), bProject ? "dda.qvxcfg.dda" : sPath + ".dda");
        if (!sStored.isEmpty())
            oFile.setValue("DirectDriverAccess", sStored.arg(m_sDir));
    }
    QVERIFY(QDir().mkpath(m_sDir + "/evil"));
    QVERIFY(bWriteAll(m_sDir + "/evil/evil.dda", "[0][295130][32][WRITE][1][TRUE][]\nImmediate"));

    // Something else in the table, and off, before the load.
    poDock->vSetTable({});
    QVERIFY(poDock->bInsertRow(0, "[0][2030][64][READ][TRUE][mine]"));
    QVERIFY(poDock->bSetAccessAtStart(false));
    QCOMPARE(poList->dwAccessMode, DirectDriverAccessList::MODE_NONE);

    QVX_DialogAnswerer oQuestion("QMessageBox", eAnswer ? QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(eAnswer))
                                                        : actDismiss());
    m_poWindow->vLoadSetupFile(sPath, false);
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sPath);
    if (!bListLoaded) {
        QVERIFY2(!oQuestion.bAnswered(), qPrintable(oQuestion.sGetText()));
        QCOMPARE(poDock->loGetTable().size(), 1);
        QCOMPARE(poDock->loGetTable().at(0).sText, QStringLiteral("mine"));
        return;
    }
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Direct driver access"));
    QCOMPARE(oQuestion.sGetText(), "The register list \"dda.qvxcfg.dda\" asks for \"Access driver before start\". "
                                   "Its write entries go to: " + m_poSettings->poGetDevice(0)->sGetName()
                                       + ".\nSwitch it on?");
    QCOMPARE(poDock->loGetTable().size(), 2);
    const DirectDriverAccessEntry oWrite = poDock->loGetTable().at(0);
    QCOMPARE(oWrite.dwRegister, 295130u);
    QCOMPARE(oWrite.dwValue, 5000);
    QVERIFY(oWrite.dwWrite && oWrite.bActive);
    QCOMPARE(poDock->bAccessAtStart(), eAnswer == QMessageBox::Yes);
    QVERIFY(!poDock->bAccessImmediately());
    QCOMPARE(poList->dwAccessMode, eAnswer == QMessageBox::Yes ? DirectDriverAccessList::MODE_AT_START
                                                               : DirectDriverAccessList::MODE_NONE);
    QVERIFY(poDock->bSetAccessAtStart(false));
}

QTEST_MAIN(QVX_SetupFilesTest)
#include "qvxsetupfiles_test.moc"
