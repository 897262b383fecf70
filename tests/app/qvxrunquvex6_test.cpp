// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as Quvex6 runs it (runQuvex6), pass by pass:
// leaving the start manager, a card start-up error, a restart with fresh
// singletons, a second start on the card the first one used, the demo
// digital card's trigger enable, the temporary project's files, and a card
// that another running Quvex6 holds.
// Modal dialogs are answered by QVX_DialogAnswerer; exit code 0 when every
// scenario holds.
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_statustext.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "qvxe_interface.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPushButton>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include "tests/support/qvx_testpaths.h"

namespace {

// What one scenario watches while the program runs.
struct Watch
{
    QSet<QWidget *> aoBoxes;          // message boxes seen
    int lWindowsShown = 0;            // main windows seen visible
    int lSettingsObjects = 0;         // distinct settings objects seen
    QPointer<QVX_Settings> poLastSettings;
    QVX_DialogAnswerer *poAnswerer = nullptr;
    bool bAnswered = false;
    QString sBoxTitle;
    QString sBoxText;
    QMessageBox::Icon eBoxIcon = QMessageBox::NoIcon;
};

Watch g_oWatch;
// Run once per application object, on its first event-loop turn.
std::function<void()> g_fnOnStart;
// Run for every main window once its delayed start-up has opened the project.
std::function<void(QVX_MainWindow *)> g_fnOnReady;
QStringList g_lsFailures;
QString g_sScenario;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(g_sScenario + ": " + sWhat);
}

void vPoll()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        if (auto *poBox = qobject_cast<QMessageBox *>(poWidget)) {
            if (poBox->isVisible()) {
                g_oWatch.aoBoxes.insert(poBox);
                // A box nobody answers would stop the run for good.
                if (!poBox->property("qvxSeenAt").isValid())
                    poBox->setProperty("qvxSeenAt", QDateTime::currentMSecsSinceEpoch());
                else if (QDateTime::currentMSecsSinceEpoch() - poBox->property("qvxSeenAt").toLongLong() > 5000)
                    poBox->reject();
            }
        }
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        // A window of a later pass may get the address of an earlier one, so
        // the window itself carries the mark.
        if (poWindow && qvxwait::bStartupReturned(poWindow) && poWindow->isVisible() && !poWindow->property("qvxSeen").toBool()
            && poWindow->poGetProject()->bIsOpen()) {
            poWindow->setProperty("qvxSeen", true);
            ++g_oWatch.lWindowsShown;
            if (g_fnOnReady)
                QTimer::singleShot(0, poWindow, [poWindow]() { g_fnOnReady(poWindow); });
        }
    }
    QVX_Settings *poSettings = QVX_Settings::poGetExistingInstance();
    if (poSettings && poSettings != g_oWatch.poLastSettings) {
        ++g_oWatch.lSettingsObjects;
        g_oWatch.poLastSettings = poSettings;
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(5);
    if (g_fnOnStart)
        g_fnOnStart();
}

void vAnswer(const QString &sMatch, QVX_DialogAnswerer::Action fnAction)
{
    // Goes with the application object.
    g_oWatch.poAnswerer = new QVX_DialogAnswerer(sMatch, std::move(fnAction), 20000);
    g_oWatch.poAnswerer->setParent(qApp);
}

int lRun(const QString &sScenario, const QStringList &lsArgs)
{
    g_sScenario = sScenario;
    std::printf("scenario: %s\n", qPrintable(sScenario));
    std::fflush(stdout);
    g_oWatch = Watch();
    return lRunQuvex6(lsArgs);
}

QSettings oStore()
{
    return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
}

void vResetStore(bool bShowStartDlg)
{
    QSettings o = oStore();
    o.clear();
    o.setValue("ShowStartDlg", bShowStartDlg ? 1 : 0);
    o.setValue("ShowProjectWelcomeDlg", 0);
    o.setValue("ProjectFileSave", 0);
    o.setValue("UserFileSave", 0);
    o.sync();
}

// The start manager's Cancel ends the program silently with 0.
void vCancel()
{
    vResetStore(true);
    g_fnOnStart = []() {
        vAnswer("DlgQuvex6StartSettings", [](QWidget *poDialog) {
            g_oWatch.bAnswered = QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            return g_oWatch.bAnswered;
        });
    };
    g_fnOnReady = [](QVX_MainWindow *poWindow) { poWindow->close(); };
    const int lResult = lRun("cancel", {});
    vCheck(g_oWatch.bAnswered, "the start manager was not answered");
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.aoBoxes.isEmpty(), "a message box was shown");
    vCheck(g_oWatch.lWindowsShown == 0, "the main window was shown");
    vCheck(oStore().value("ShowStartDlg").toInt() == 1, "ShowStartDlg was changed");
}

// A card start-up error: one critical box with the control's text, exit 0,
// and the start manager switched on for the next start.
void vStartError()
{
    vResetStore(false);
    qputenv("QVX_KRVM_SIM_DRIVER_BUILD", "100");
    g_fnOnStart = []() {
        vAnswer("QMessageBox", [](QWidget *poBox) {
            g_oWatch.sBoxTitle = poBox->windowTitle();
            g_oWatch.sBoxText = qobject_cast<QMessageBox *>(poBox)->text();
            g_oWatch.eBoxIcon = qobject_cast<QMessageBox *>(poBox)->icon();
            g_oWatch.bAnswered = true;
            g_oWatch.aoBoxes.insert(poBox);
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Ok);
        });
    };
    g_fnOnReady = [](QVX_MainWindow *poWindow) { poWindow->close(); };
    const int lResult = lRun("start error", {"-sn100000"});
    qunsetenv("QVX_KRVM_SIM_DRIVER_BUILD");
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.bAnswered, "no message box was answered");
    vCheck(g_oWatch.aoBoxes.size() == 1, QString("%1 message boxes").arg(g_oWatch.aoBoxes.size()));
    vCheck(g_oWatch.eBoxIcon == QMessageBox::Critical, "the box is not critical");
    vCheck(g_oWatch.sBoxText.contains("(0x"), "the box does not show an error text: " + g_oWatch.sBoxText);
    vCheck(g_oWatch.lWindowsShown == 0, "the main window was shown");
    vCheck(oStore().value("ShowStartDlg").toInt() == 1, "ShowStartDlg is not switched on");
}

// bRestart set and the window closed: a second pass with a fresh window and
// fresh settings, then a plain close ends with 0.
void vRestart()
{
    vResetStore(false);
    // The first pass's project is the unnamed default one, whose files go
    // with its window: the second pass opens nothing of it and shows the
    // welcome dialog, which the user cancels.
    g_fnOnStart = []() { vAnswer("QVX_DlgProjectStartup", QVX_DialogAnswerer::actClickText("Cancel")); };
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        if (g_oWatch.lWindowsShown == 1)
            poWindow->bRestart = true;
        poWindow->close();
    };
    const int lResult = lRun("restart", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.lWindowsShown == 2, QString("%1 windows shown").arg(g_oWatch.lWindowsShown));
    vCheck(g_oWatch.lSettingsObjects == 2, QString("%1 settings objects").arg(g_oWatch.lSettingsObjects));
    vCheck(g_oWatch.aoBoxes.isEmpty(), "a message box was shown");
}

// "Advanced" is written back; "debug" in any letter case gives the debug
// flag with its card-status button before the status label. The meta types
// that queued connections need are registered under their names.
void vAdvancedAndMetaTypes()
{
    vResetStore(false);
    {
        QSettings o = oStore();
        o.setValue("Settings/Advanced", "xDEBUGx");
        // A first start records the user settings file it looks for; here
        // that entry is there already.
        o.setValue("UserSettings", "/nonexistent/user.qvxusr");
    }
    g_fnOnStart = nullptr;
    static bool s_bDebug = false;
    static bool s_bButtonFirst = false;
    static QStringList s_lsMissingTypes;
    // A start with the key present writes nothing: no write, no sync of the
    // settings file before the window is up.
    // (The settings are saved as a new file: its inode and time tell.)
    static const QByteArray s_oStoreFile = QFile::encodeName(oStore().fileName());
    static struct stat s_oBefore {};
    static bool s_bStored = false;
    static bool s_bStoreUnchanged = false;
    s_bStored = ::stat(s_oStoreFile.constData(), &s_oBefore) == 0;
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        struct stat oNow {};
        s_bStoreUnchanged = ::stat(s_oStoreFile.constData(), &oNow) == 0 && oNow.st_ino == s_oBefore.st_ino &&
                            oNow.st_mtim.tv_sec == s_oBefore.st_mtim.tv_sec &&
                            oNow.st_mtim.tv_nsec == s_oBefore.st_mtim.tv_nsec;
        s_bDebug = QVX_Settings::poGetInstance()->m_bDebugMode;
        auto *poButton = poWindow->statusBar()->findChild<QToolButton *>("poButtonCardStatus");
        s_bButtonFirst = poButton && poButton->x() < poWindow->poGetStatusLabel()->x();
        for (const char *pszType : {"int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64",
                                     "DISP_SETTING_TYPE", "QList < QUrl >", "QMessageBox::StandardButtons"}) {
            if (QMetaType::type(pszType) == QMetaType::UnknownType)
                s_lsMissingTypes.append(pszType);
        }
        poWindow->close();
    };
    const int lResult = lRun("advanced", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(s_bDebug, "no debug flag");
    vCheck(s_bButtonFirst, "the card status button is not left of the status label");
    vCheck(s_lsMissingTypes.isEmpty(), "meta types missing: " + s_lsMissingTypes.join(", "));
    vCheck(oStore().value("Settings/Advanced").toString() == "xDEBUGx", "Advanced was not kept");
    vCheck(s_bStored && s_bStoreUnchanged, "the start wrote the unchanged settings file");

    oStore().remove("Settings/Advanced");
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        s_bDebug = QVX_Settings::poGetInstance()->m_bDebugMode;
        poWindow->close();
    };
    lRun("advanced absent", {"-sn100000"});
    vCheck(!s_bDebug, "debug flag without \"debug\"");
    vCheck(oStore().value("Settings/Advanced").toString() == "none", "Advanced was not written back as none");
}

// Runs fnShown for every object shown.
class ShowWatch : public QObject
{
public:
    ShowWatch(QObject *poParent, std::function<void(QObject *)> fnShown)
        : QObject(poParent), m_fnShown(std::move(fnShown))
    {
    }

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override
    {
        if (poEvent->type() == QEvent::Show)
            m_fnShown(poObject);
        return false;
    }

private:
    std::function<void(QObject *)> m_fnShown;
};

// A first start (neither "Advanced" nor "UserSettings" stored) records both,
// in a write of the settings file made once the window is shown: none
// before it (each write syncs the file to disk). Each write
// replaces the file by a rename into its name, which inotify reports from
// outside Qt's settings code (a read opens the file for writing as well, so
// a closed file says nothing). The kernel merges a rename with the one just
// before it when nothing came between: the new file and the lock file each
// write makes first keep them apart.
void vFirstStartWritesOnce()
{
    vResetStore(false);
    const QFileInfo oStoreFile(oStore().fileName());
    static int s_fdNotify = -1;
    s_fdNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    vCheck(s_fdNotify >= 0 && inotify_add_watch(s_fdNotify, QFile::encodeName(oStoreFile.absolutePath()).constData(),
                                                IN_MOVED_TO | IN_CREATE) >= 0,
           "no inotify watch on the settings folder");
    static QByteArray s_oStoreName;
    static int s_lWrites = 0;
    static QString s_sUserFile;
    s_oStoreName = QFile::encodeName(oStoreFile.fileName());
    s_lWrites = 0;
    static int s_lWritesBefore = 0;
    auto fnCountWrites = [] {
        alignas(inotify_event) char acBuffer[8192];
        ssize_t llRead = 0;
        while ((llRead = ::read(s_fdNotify, acBuffer, sizeof acBuffer)) > 0) {
            for (ssize_t i = 0; i < llRead;) {
                const auto *poEvent = reinterpret_cast<const inotify_event *>(acBuffer + i);
                if ((poEvent->mask & IN_MOVED_TO) && poEvent->len && s_oStoreName == poEvent->name)
                    ++s_lWrites;
                i += static_cast<ssize_t>(sizeof(inotify_event) + poEvent->len);
            }
        }
    };
    // The main window's show event comes inside its show(), before the
    // start goes on.
    s_lWritesBefore = -1;
    g_fnOnStart = [fnCountWrites] {
        qApp->installEventFilter(new ShowWatch(qApp, [fnCountWrites](QObject *poObject) {
            if (s_lWritesBefore < 0 && qobject_cast<QVX_MainWindow *>(poObject)) {
                fnCountWrites();
                s_lWritesBefore = s_lWrites;
            }
        }));
    };
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        s_sUserFile = QVX_Settings::poGetInstance()->sGetUserSettingsFile();
        poWindow->close();
    };
    const int lResult = lRun("first start", {"-sn100000"});
    ::close(s_fdNotify);
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(s_lWritesBefore == 0,
           QString("the settings file was written %1 times before the window was shown").arg(s_lWritesBefore));
    vCheck(oStore().value("Settings/Advanced").toString() == "none", "Advanced was not written back as none");
    vCheck(!s_sUserFile.isEmpty() && oStore().value("UserSettings").toString() == s_sUserFile,
           "UserSettings is not the user file the window looked for: " + oStore().value("UserSettings").toString());
}

// The engine's text setting of an id, as the running engine holds it.
QString sEngineText(uint32_t dwId)
{
    ST_QVXE_SETUPINFO stInfo{};
    if (QVXSet_dwGetSetup(QVX_Settings::poGetInstance()->poGetEngine(), dwId, &stInfo) != 0)
        return QStringLiteral("<no setting>");
    const QString sValue = QString::fromLocal8Bit(stInfo.u.stString.pszValue);
    delete[] stInfo.pszKey;
    delete[] stInfo.pszDescription;
    return sValue;
}

// After a closed run the same card can be taken again. Such runs write no
// GUI log file, and the engine logs into the program data folder.
void vSecondStart()
{
    vResetStore(false);
    g_fnOnStart = nullptr;
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        const QString sLogPath = QDir::cleanPath(sEngineText(10002));
        vCheck(sLogPath == QDir::homePath() + "/QVX_ApplicationData/qvxe_debug.txt",
               "engine log path " + sLogPath);
        poWindow->close();
    };
    for (int i = 0; i < 2; ++i) {
        const int lResult = lRun(QString("start %1 on the same card").arg(i + 1), {"-sn100000"});
        vCheck(lResult == 0, QString("exit code %1").arg(lResult));
        vCheck(g_oWatch.lWindowsShown == 1, "the main window was not shown");
        vCheck(g_oWatch.aoBoxes.isEmpty(), "a message box was shown");
    }
    QDirIterator oFiles(QDir::homePath(), {"qvx_debug.txt"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
    vCheck(!oFiles.hasNext(), "a GUI log file was written");
}

// Runs the event loop until fnDone holds, at most lBoundMs.
bool bWaitFor(const std::function<bool()> &fnDone, int lBoundMs)
{
    QElapsedTimer oTimer;
    oTimer.start();
    while (!fnDone()) {
        if (oTimer.elapsed() > lBoundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The demo digital I/O card through its Hardware menu, as a user goes: the
// trigger starts enabled; switched off, a Singleshot waits for the trigger and records
// nothing; "Trigger Enable" during that wait lets the card record, and a
// second Singleshot with the trigger enabled records at once. Every line of
// the card then holds the run's samples.
void vDigitalCardTriggerEnable()
{
    vResetStore(false);
    g_fnOnStart = nullptr;
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        QAction *poSingle = poWindow->poActStartSingle;
        QAction *poEnable = poWindow->poActToggleTriggerEnable;
        QVX_Control *poControl = poWindow->poGetControl();
        vCheck(poEnable->isVisible() && poEnable->isEnabled() && poEnable->isChecked(),
               "\"Trigger Enable\" is not offered checked");
        auto bReady = [poSingle] { return poSingle->isEnabled() && QVX_JobControl::poGetInstance()->bAllJobsReady(); };
        auto bIdle = [poSingle, poControl] { return !poSingle->isChecked() && !poControl->bIsHardwareBusy(); };
        auto sStatus = [poWindow] { return poWindow->poGetStatusLabel()->text(); };
        QVX_DevDIChannel *poLine = nullptr;
        if (QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0))
            poLine = poCard->poGetDIChannel(0);
        vCheck(poLine != nullptr, "the card has no digital line 0");
        auto llRecorded = [poLine]() -> int64_t {
            QVX_FileDIChannel *poFile = poLine ? poLine->poGetFileDIChannel() : nullptr;
            return poFile && poFile->bIsDataValid() ? poFile->qwGetLen(true) : 0;
        };

        vCheck(bWaitFor(bReady, 20000), "Singleshot was not ready");
        poEnable->trigger();
        vCheck(!poEnable->isChecked(), "\"Trigger Enable\" did not uncheck");
        poSingle->trigger();
        // The card waits for a trigger that is not enabled.
        bWaitFor([] { return false; }, 1500);
        vCheck(poControl->bIsHardwareBusy() && !bIdle(), "the run without the trigger ended: " + sStatus());
        vCheck(!sStatus().startsWith("Finished"), "finished without the trigger: " + sStatus());
        vCheck(llRecorded() == 0, QString("%1 samples without the trigger").arg(llRecorded()));
        poEnable->trigger();
        vCheck(poEnable->isChecked(), "\"Trigger Enable\" did not check");
        vCheck(bWaitFor(bIdle, 20000), "the run did not end once the trigger was enabled");
        vCheck(sStatus().startsWith("Finished ........ "), "status after enabling: " + sStatus());
        const int64_t llFirst = llRecorded();
        vCheck(llFirst > 0, "nothing recorded after enabling the trigger");

        vCheck(bWaitFor(bReady, 20000), "Singleshot was not ready again");
        poSingle->trigger();
        vCheck(bWaitFor([&] { return bIdle() && sStatus().startsWith("Finished"); }, 20000),
               "the Singleshot with the trigger enabled did not finish: " + sStatus());
        vCheck(llRecorded() == llFirst, QString("second run: %1 samples, first %2").arg(llRecorded()).arg(llFirst));
        poWindow->close();
    };
    const int lResult = lRun("digital card: Singleshot and Trigger Enable", {"-sn100002"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.lWindowsShown == 1, "the main window was not shown");
    vCheck(g_oWatch.aoBoxes.isEmpty(), "a message box was shown");
}

// A user's first Singleshot on the demo digitizer, straight after the
// start: it ends, the analog display holds the run, and every channel holds
// the run's samples.
void vFirstSingleshot()
{
    vResetStore(false);
    g_fnOnStart = nullptr;
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        QAction *poSingle = poWindow->poActStartSingle;
        QVX_Control *poControl = poWindow->poGetControl();
        auto sStatus = [poWindow] { return poWindow->poGetStatusLabel()->text(); };
        vCheck(bWaitFor([poSingle] { return poSingle->isEnabled() && QVX_JobControl::poGetInstance()->bAllJobsReady(); },
                        20000),
               "Singleshot was not ready");
        poSingle->trigger();
        vCheck(bWaitFor([&] { return !poSingle->isChecked() && !poControl->bIsHardwareBusy() &&
                                     sStatus().startsWith("Finished"); },
                        20000),
               "the first Singleshot did not finish: " + sStatus());
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        vCheck(poCard != nullptr, "no card");
        int64_t llFirst = -1;
        for (uint32_t i = 0; poCard && i < 4; ++i) {
            QVX_DevAIChannel *poChannel = poCard->poGetAIChannel(i);
            QVX_FileAIChannel *poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
            const int64_t llLen = poFile && poFile->bIsDataValid() ? poFile->qwGetLen(true) : 0;
            vCheck(llLen > 0, QString("channel %1 holds no samples").arg(i));
            if (llFirst < 0)
                llFirst = llLen;
            vCheck(llLen == llFirst, QString("channel %1: %2 samples, channel 0 %3").arg(i).arg(llLen).arg(llFirst));
        }
        poWindow->close();
    };
    const int lResult = lRun("first Singleshot on the digitizer", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.lWindowsShown == 1, "the main window was not shown");
    vCheck(g_oWatch.aoBoxes.isEmpty(), "a message box was shown");
}

// The temporary project's project file and setup (written at every start,
// without the settings library's waits for the disk) hold what the library
// itself writes for their keys: read back and written again by it, the
// bytes are the same.
void vTemporaryProjectFiles()
{
    vResetStore(false);
    g_fnOnStart = nullptr;
    static QStringList s_lsProblems;
    s_lsProblems.clear();
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        const QString sProject = poWindow->poGetProject()->oGetData().sFilePath;
        const QString sSetup = QFileInfo(sProject).absolutePath() + "/setups/~unknown.qvxcfg";
        const QList<QPair<QString, QString>> aoFiles{{sProject, "SetupFile0"}, {sSetup, "MainWindowState"}};
        for (const auto &roFile : aoFiles) {
            auto oBytes = [](const QString &sPath) {
                QFile o(sPath);
                return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray();
            };
            const QString sAgain = roFile.first + ".again";
            QStringList lsKeys;
            {
                QSettings oRead(roFile.first, QSettings::IniFormat);
                QSettings oAgain(sAgain, QSettings::IniFormat);
                lsKeys = oRead.allKeys();
                for (const QString &rsKey : qAsConst(lsKeys))
                    oAgain.setValue(rsKey, oRead.value(rsKey));
            }
            const QByteArray oWritten = oBytes(roFile.first);
            if (!lsKeys.contains(roFile.second))
                s_lsProblems << roFile.first + " has no key " + roFile.second;
            else if (oWritten != oBytes(sAgain))
                s_lsProblems << roFile.first + " differs from the settings library's file of its keys";
            QFile::remove(sAgain);
        }
        poWindow->close();
    };
    const int lResult = lRun("temporary project files", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    vCheck(g_oWatch.lWindowsShown == 1, "the main window was not shown");
    vCheck(s_lsProblems.isEmpty(), s_lsProblems.join("; "));
}

// Whether process lPid holds an flock on the file sPath, as the kernel lists
// it: seen from outside, without taking the lock.
bool bHoldsLock(qint64 lPid, const QString &sPath)
{
    struct stat st{};
    if (::stat(QFile::encodeName(sPath).constData(), &st) != 0)
        return false;
    QFile oLocks(QStringLiteral("/proc/locks"));
    if (!oLocks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString sInode = QLatin1Char(':') + QString::number(st.st_ino);
    for (const QString &sLine : QString::fromLatin1(oLocks.readAll()).split(QLatin1Char('\n'))) {
        const QStringList ls = sLine.simplified().split(QLatin1Char(' '));
        // "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"
        if (ls.size() >= 6 && ls[1] == QLatin1String("FLOCK") && ls[4] == QString::number(lPid)
            && ls[5].endsWith(sInode))
            return true;
    }
    return false;
}

// How the start manager lists the demo digitizer SN100000.
struct CardEntry
{
    bool bFound = false;
    bool bDisabled = false;
    bool bIcon = false;
    QString sStatus;
};

// Reads the entry and leaves the start manager with Cancel.
void vReadCardEntryAndCancel(CardEntry *po)
{
    vResetStore(true);
    g_fnOnStart = [po]() {
        vAnswer("DlgQuvex6StartSettings", [po](QWidget *poDialog) {
            auto *poTree = poDialog->findChild<QTreeWidget *>("poTreeDev");
            if (!poTree)
                return false;
            for (int i = 0; i < poTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *poItem = poTree->topLevelItem(i);
                if (!poItem->text(0).endsWith(QLatin1String(" SN100000")))
                    continue;
                po->bFound = true;
                po->bDisabled = poItem->isDisabled();
                po->bIcon = !poItem->icon(0).isNull();
                po->sStatus = poItem->text(1);
            }
            g_oWatch.bAnswered = QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            return g_oWatch.bAnswered;
        });
    };
    g_fnOnReady = [](QVX_MainWindow *poWindow) { poWindow->close(); };
}

// A second Quvex6 (its own HOME) on the demo digitizer while this one
// starts: the driver refuses the card, so the start manager lists it
// locked, with the driver's reason, and cannot pick it. Once that program
// is killed, the card is free again. The two programs share the user's
// run-time folder; the suite's knob that keeps the holds inside each test
// process is off for both.
void vCardHeldByAnotherProcess()
{
    const QString sRuntime = QString(QVX_TEST_TMPDIR) + "/qvxrunquvex6_run";
    const QString sOtherHome = QString(QVX_TEST_TMPDIR) + "/qvxrunquvex6_other";
    QDir(sRuntime).removeRecursively();
    QDir(sOtherHome).removeRecursively();
    QDir().mkpath(sRuntime);
    ::chmod(QFile::encodeName(sRuntime).constData(), 0700);
    {
        QSettings oOther(sOtherHome + "/config/Halvaro GmbH/Quvex6.conf", QSettings::IniFormat);
        oOther.setValue("ShowStartDlg", 0);
        oOther.setValue("ShowProjectWelcomeDlg", 0);
        oOther.setValue("ProjectFileSave", 0);
        oOther.setValue("UserFileSave", 0);
    }
    const QByteArray oKnob = qgetenv("QVX_KRVM_SIM_LOCKS");
    const QByteArray oRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("QVX_KRVM_SIM_LOCKS");
    qputenv("XDG_RUNTIME_DIR", sRuntime.toLocal8Bit());

    QProcess oOther;
    QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
    oEnv.insert("HOME", sOtherHome);
    oEnv.insert("XDG_CONFIG_HOME", sOtherHome + "/config");
    oEnv.insert("QT_QPA_PLATFORM", "offscreen");
    oOther.setProcessEnvironment(oEnv);
    oOther.setProcessChannelMode(QProcess::ForwardedChannels);
    oOther.start(QString(QVX_BIN_DIR) + "/Quvex6", {"-sn100000"});
    g_sScenario = "a card another process holds";
    vCheck(oOther.waitForStarted(10000), "the other Quvex6 did not start");
    const QString sLock = sRuntime + "/krvm_sim/demo100000.lock";
    vCheck(bWaitFor([&]() { return bHoldsLock(oOther.processId(), sLock); }, 60000),
           "the other Quvex6 does not hold the card");

    CardEntry oHeld;
    vReadCardEntryAndCancel(&oHeld);
    lRun("a card another process holds", {});
    vCheck(g_oWatch.bAnswered, "the start manager was not answered");
    vCheck(oHeld.bFound, "SN100000 is not listed");
    vCheck(oHeld.bDisabled && oHeld.bIcon, "SN100000 is not shown locked");
    vCheck(oHeld.sStatus.contains("already in use"), "SN100000's status: " + oHeld.sStatus);

    // Asked for by "-sn100000" while the other program holds it: the start
    // manager says which card is busy and who holds it, picks nothing in
    // its place (so Start waits for a pick or Viewer), and while it waits
    // this program holds none of the cards.
    struct BusyAsked {
        bool bAsked = false;
        QString sNote;
        QStringList lsTicked;
        QStringList lsHeld;
        bool bStartEnabled = true;
        bool bStatusWhole = false;
    };
    static BusyAsked s_oBusy;
    s_oBusy = BusyAsked();
    vResetStore(false);
    g_fnOnStart = [sRuntime]() {
        vAnswer("DlgQuvex6StartSettings", [sRuntime](QWidget *poDialog) {
            auto *poTree = poDialog->findChild<QTreeWidget *>("poTreeDev");
            auto *poNote = poDialog->findChild<QLabel *>("poLabelBusyCard");
            auto *poStart = poDialog->findChild<QPushButton *>("poButtonStart");
            if (!poTree || !poStart)
                return false;
            s_oBusy.bAsked = true;
            s_oBusy.sNote = poNote && poNote->isVisible() ? poNote->text() : QString();
            for (QTreeWidgetItemIterator it(poTree); *it; ++it) {
                if ((*it)->checkState(0) == Qt::Checked)
                    s_oBusy.lsTicked << (*it)->text(0);
                if ((*it)->text(0).endsWith(" SN100000"))
                    s_oBusy.bStatusWhole = poTree->columnWidth(1) >= poTree->fontMetrics().horizontalAdvance((*it)->text(1));
            }
            for (const char *pszCard : {"100000", "100001", "100002"})
                if (bHoldsLock(QCoreApplication::applicationPid(), sRuntime + "/krvm_sim/demo" + pszCard + ".lock"))
                    s_oBusy.lsHeld << pszCard;
            s_oBusy.bStartEnabled = poStart->isEnabled();
            g_oWatch.bAnswered = QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            return g_oWatch.bAnswered;
        });
    };
    g_fnOnReady = [](QVX_MainWindow *poWindow) { poWindow->close(); };
    lRun("the card asked for, held by another process", {"-sn100000"});
    vCheck(s_oBusy.bAsked, "the start manager did not ask when the card asked for was busy");
    const QString sHolder = QString("held by Quvex6, process %1").arg(oOther.processId());
    vCheck(s_oBusy.sNote.contains("SN100000 is in use") && s_oBusy.sNote.contains(sHolder),
           "the start manager's note on the busy card: '" + s_oBusy.sNote + "'");
    vCheck(s_oBusy.lsTicked.isEmpty(), "ticked without being asked: " + s_oBusy.lsTicked.join(", "));
    vCheck(s_oBusy.lsHeld.isEmpty(), "the waiting start manager holds the cards " + s_oBusy.lsHeld.join(", "));
    vCheck(!s_oBusy.bStartEnabled, "Start is enabled with nothing picked");
    vCheck(s_oBusy.bStatusWhole, "the busy card's status is cut in the tree");

    oOther.kill();
    vCheck(oOther.waitForFinished(10000), "the other Quvex6 did not end");
    CardEntry oFree;
    vReadCardEntryAndCancel(&oFree);
    lRun("the card of a killed process", {});
    vCheck(oFree.bFound && !oFree.bDisabled && !oFree.bIcon && oFree.sStatus.isEmpty(),
           "SN100000 is not free after the other program was killed");

    qputenv("QVX_KRVM_SIM_LOCKS", oKnob);
    qputenv("XDG_RUNTIME_DIR", oRuntime);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxrunquvex6";
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");

    // The passes that end with a closed window come first: a pass that stops
    // before its window runs leaves its engine to the process.
    vRestart();
    vSecondStart();
    vDigitalCardTriggerEnable();
    vFirstSingleshot();
    vTemporaryProjectFiles();
    vAdvancedAndMetaTypes();
    vFirstStartWritesOnce();
    // After the passes that close their window, when this process holds no
    // card, so that the driver reads its knobs afresh.
    vCardHeldByAnotherProcess();
    vCancel();
    vStartError();

    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: cancel, start-up error, restart, a second start, the digital card's trigger enable, a first Singleshot, the temporary project files and a card another process holds\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
