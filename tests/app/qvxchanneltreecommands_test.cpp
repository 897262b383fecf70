// SPDX-License-Identifier: GPL-3.0-or-later
// The channel commands of the "Input Channels" dock in the program as it
// starts (runQuvex6, no serial number) on the demo digitizer SN100000 and
// the demo digital I/O card SN100002:
// - "Show Report Template Name" on analog input 2 in the Range column shows
//   "AnalogCh#2.InputRange";
// - lines 0-3 of SN100002 selected, "Combine signals to bus", OK: a row
//   "Bus" under "Digital Input" and a bus of those four lines in the
//   settings' channel list;
// - a data file imported through a symbolic link: "Copy file path to
//   clipboard" leaves its canonical path on the clipboard; "Delete" on all
//   its channels removes its node and closes the engine's file, and the file
//   stays on disk.
// With the argument "desktop" (run under xvfb-run) the desktop is asked as
// well: a stub "xdg-open" first on PATH logs what "Open file in default
// application" hands it (two channels of the file: two calls, each
// "file://" and the canonical path), and "xclip -o -selection clipboard"
// reads the copied path back (skipped without xclip).
// Exit code 0 when every check holds.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;
bool g_bDesktop = false;
QString g_sDir;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QAction *poEntry(QMenu *poMenu, const QString &sText)
{
    for (QAction *poAction : poMenu ? poMenu->actions() : QList<QAction *>())
        if (!poAction->isSeparator() && poAction->text().remove('&') == sText)
            return poAction;
    return nullptr;
}

bool bServeUntil(const std::function<bool()> &bDone, int lBoundMs);

// A real right click on the row; the entries' enabled states while the
// menu is open, by text. The menu is closed again.
QMap<QString, bool> oRightClick(QVX_DlgChannelList *poTree, QTreeWidgetItem *poRow, const QStringList &lsEntries)
{
    poTree->scrollToItem(poRow);
    const QPoint oAt = poTree->visualItemRect(poRow).center();
    QMap<QString, bool> oStates;
    // On a desktop without a window manager a popup whose window is not
    // mapped yet (a busy machine) closes at once; the user clicks again.
    QString sFailure;
    for (int lTry = 0; lTry < 3; ++lTry) {
        QVX_DialogAnswerer oAnswer("QMenu", [&](QWidget *po) {
            auto *poMenu = qobject_cast<QMenu *>(po);
            for (const QString &sEntry : lsEntries) {
                QAction *poAction = poEntry(poMenu, sEntry);
                oStates.insert(sEntry, poAction && poAction->isEnabled() && poAction->isVisible());
            }
            po->close();
            return poMenu != nullptr;
        });
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poTree->viewport()->mapToGlobal(oAt));
        QApplication::sendEvent(poTree->viewport(), &oEvent);
        if (oAnswer.bAnswered()) {
            sFailure.clear();
            break;
        }
        sFailure = oAnswer.sGetFailure();
        bServeUntil([] { return false; }, 500);
    }
    vCheck(sFailure.isEmpty(), "context menu: " + sFailure);
    for (const QString &sEntry : lsEntries)
        vCheck(oStates.value(sEntry), "the menu does not offer \"" + sEntry + "\"");
    return oStates;
}

// Serves events until bDone or the bound; false at the bound.
bool bServeUntil(const std::function<bool()> &bDone, int lBoundMs = 20000)
{
    QElapsedTimer oClock;
    oClock.start();
    while (!bDone()) {
        if (oClock.elapsed() > lBoundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A small native data file of two channels written through the engine.
QString sWriteDataFile(const QString &sPath)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_File oFile(0, sPath, QVX_File::kFormatNative);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_FileAIChannel oFirst(0), oSecond(1);
    oFirst.vSetName("pressure");
    oSecond.vSetName("flow");
    for (QVX_FileAIChannel *po : {&oFirst, &oSecond}) {
        po->vSetLen(256);
        po->vSetSampleRate(1e6);
    }
    ST_QVXE_GENSINE astSine[2] = {{2, 0.0, 1000, -1000, 0}, {5, 0.0, 500, -500, 0}};
    const uint32_t adwCodes[2] = {QVXE_GEN_SINE, QVXE_GEN_SINE};
    const void *apvParams[2] = {&astSine[0], &astSine[1]};
    if (oAccess.openFile(&oFile, 6) != 0 ||
        oAccess.writeChannelInfo(oFirst.oGetChInfo(), oFirst.dwGetType(), 0, &oFile) != 0 ||
        oAccess.writeChannelInfo(oSecond.oGetChInfo(), oSecond.dwGetType(), 1, &oFile) != 0 ||
        QVXFile_dwGenerateData(poSettings->poGetEngine(), oFile.hGetHandle(), adwCodes, apvParams) != 0 ||
        oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

void vReportName(QVX_DlgChannelList *poTree)
{
    QTreeWidgetItem *poCard = poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    QTreeWidgetItem *poInput2 = poCard && poCard->childCount() > 2 ? poCard->child(2) : nullptr;
    vCheck(poInput2, "analog input 2 has no row");
    if (!poInput2)
        return;
    poTree->setCurrentItem(poInput2, 8);
    oRightClick(poTree, poInput2, {"Show Report Template Name"});
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
    poTree->poActShowReportName->trigger();
    vCheck(oAnswer.bAnswered(), "report name: " + oAnswer.sGetFailure());
    vCheck(oAnswer.sGetTitle() == "Report template name", "the report name box is titled " + oAnswer.sGetTitle());
    vCheck(oAnswer.sGetText() == "AnalogCh#2.InputRange", "the report name box shows " + oAnswer.sGetText());
    vCheck(QApplication::clipboard()->text() == "AnalogCh#2.InputRange",
           "the clipboard holds " + QApplication::clipboard()->text());
}

void vCombineLines(QVX_DlgChannelList *poTree)
{
    QTreeWidgetItem *poCard = poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    vCheck(poCard && poCard->childCount() >= 4, "the digital card has no four lines");
    if (!poCard || poCard->childCount() < 4)
        return;
    // The current row first: making a row current selects it alone.
    poTree->setCurrentItem(poCard->child(0), 0);
    for (int i = 0; i < 4; ++i)
        poCard->child(i)->setSelected(true);
    oRightClick(poTree, poCard->child(0), {"Combine signals to bus"});
    QVX_DialogAnswerer oAnswer("QVX_DlgCombineSignalsToBus", QVX_DialogAnswerer::actClickText("Ok"));
    poTree->poActCombineToBus->trigger();
    vCheck(oAnswer.bAnswered(), "bus dialog: " + oAnswer.sGetFailure());
    QStringList lsUnder;
    for (int i = 0; poTree->poItemDIGroup && i < poTree->poItemDIGroup->childCount(); ++i)
        lsUnder << poTree->poItemDIGroup->child(i)->text(0);
    vCheck(lsUnder.contains("Bus"), "\"Digital Input\" holds " + lsUnder.join(", "));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DigitalBus *poBus = poSettings->dwGetNumDigitalBuses() == 1 ? poSettings->poGetDigitalBus(0) : nullptr;
    vCheck(poBus && poBus->sGetName() == "Bus", "the channel list has no bus \"Bus\"");
    QStringList lsLines;
    for (uint32_t i = 0; poBus && i < poBus->dwGetNumLines(); ++i)
        if (QVX_DevDIChannel *poLine = poBus->poGetDevDIChannel(i))
            lsLines << poLine->sGetName() + "@" + QString::number(poLine->lGetCardSerial());
    vCheck(lsLines == QStringList({"DI-Ch00@-1", "DI-Ch01@-1", "DI-Ch02@-1", "DI-Ch03@-1"}) &&
               poBus->poGetDevDIChannel(0)->poGetDevice() &&
               poBus->poGetDevDIChannel(0)->poGetDevice()->m_sSerialNumber.contains("100002"),
           "the bus's lines are " + lsLines.join(", "));
}

// Copy, open (on a desktop) and delete on the imported file's channels.
void vFileCommands(QVX_MainWindow *poWindow, QVX_DlgChannelList *poTree)
{
    const QString sFiles = g_sDir + "/files";
    QDir(sFiles).removeRecursively();
    QDir().mkpath(sFiles);
    const QString sTarget = sWriteDataFile(sFiles + "/bench.qvxdat");
    vCheck(!sTarget.isEmpty(), "the data file could not be written");
    const QString sLink = sFiles + "/latest.qvxdat";
    vCheck(QFile::link(sTarget, sLink), "the symbolic link could not be made");
    const QString sCanonical = QFileInfo(sTarget).canonicalFilePath();
    const QStringList lsPaths{sLink};
    const uint32_t dwResult = poWindow->openDataFiles(&lsPaths);
    vCheck(dwResult == 0, QString("the import gave 0x%1").arg(dwResult, 8, 16, QChar('0')));
    QVX_TreeChannelItem *poNode = nullptr;
    vCheck(bServeUntil([&] {
               poNode = poTree->oFileNodes.isEmpty() ? nullptr : poTree->oFileNodes.first();
               return poNode && poNode->childCount() == 2;
           }),
           "the imported file shows no node with its two channels");
    if (!poNode)
        return;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sRecordPath = poNode->sFilePath;
    QVX_File *poRecord = poSettings->poFindFileStorage(sRecordPath);
    vCheck(poRecord && poRecord->bIsOpen(), "the engine has not opened the imported file");

    poTree->setCurrentItem(poNode->child(0), 0);
    poNode->child(1)->setSelected(true);
    oRightClick(poTree, poNode->child(0),
                {"Open file in default application", "Copy file path to clipboard", "Delete"});
    QApplication::clipboard()->clear();
    poTree->poActCopyFilePath->trigger();
    vCheck(QApplication::clipboard()->text() == QDir::toNativeSeparators(sCanonical),
           "the clipboard holds " + QApplication::clipboard()->text());

    if (g_bDesktop) {
        // The desktop's own reading of the clipboard, while the program
        // serves it.
        const QString sXclip = QStandardPaths::findExecutable("xclip");
        if (sXclip.isEmpty()) {
            std::printf("SKIP: xclip is not installed; the clipboard is checked through Qt only\n");
        } else {
            QProcess oXclip;
            oXclip.start(sXclip, {"-o", "-selection", "clipboard"});
            const bool bEnded = bServeUntil([&] { return oXclip.state() == QProcess::NotRunning; }, 10000);
            vCheck(bEnded, "xclip did not end");
            if (!bEnded)
                oXclip.kill();
            const QString sRead = QString::fromLocal8Bit(oXclip.readAllStandardOutput());
            vCheck(sRead == QDir::toNativeSeparators(sCanonical), "xclip reads \"" + sRead + "\"");
        }
        const QString sLog = g_sDir + "/xdg-open.log";
        poTree->poActOpenFileExternal->trigger();
        QStringList lsCalls;
        bServeUntil([&] {
            QFile oLog(sLog);
            lsCalls = oLog.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(oLog.readAll()).split('\n', Qt::SkipEmptyParts)
                                                     : QStringList();
            return lsCalls.size() >= 2;
        });
        vCheck(lsCalls == QStringList({"file://" + sCanonical, "file://" + sCanonical}),
               "xdg-open was called with: " + lsCalls.join(" | "));
    }

    // "Delete" on both channels: the node goes, the engine closes the file,
    // the file itself stays.
    poTree->setCurrentItem(poNode->child(0), 0);
    poNode->child(1)->setSelected(true);
    oRightClick(poTree, poNode->child(0), {"Delete"});
    poTree->poActDelete->trigger();
    vCheck(poTree->oFileNodes.isEmpty(), "the file node is still shown");
    int lLeft = 0;
    for (QVX_Channel *po : poSettings->oGetChannels())
        if (po->sGetName() == "pressure" || po->sGetName() == "flow")
            ++lLeft;
    vCheck(lLeft == 0, QString("%1 channels of the file are still listed").arg(lLeft));
    QVX_File *poAfter = poSettings->poFindFileStorage(sRecordPath);
    vCheck(!poAfter || !poAfter->bIsOpen(), "the engine still has the deleted channels' file open");
    vCheck(QFile::exists(sTarget) && QFileInfo(sTarget).size() > 0, "the data file was touched on disk");
}

void vCheckAll(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    vCheck(poTree, "the dock has no channel tree");
    if (poTree) {
        vReportName(poTree);
        vCombineLines(poTree);
        vFileCommands(poWindow, poTree);
    }
    poWindow->close();
}

void vPoll()
{
    static QPointer<QVX_MainWindow> s_poSeen;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        // Looked at once the delayed start-up has returned and the program
        // is at rest, as a user finds it.
        if (!poWindow || !qvxwait::bStartupReturned(poWindow) || !poWindow->isVisible() || s_poSeen ||
            !qvxrow::bAtRest(poWindow))
            continue;
        s_poSeen = poWindow;
        QTimer::singleShot(0, poWindow, [poWindow]() { vCheckAll(poWindow); });
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    // A start that never shows its window ends as a failure, not a hang.
    QTimer::singleShot(150000, qApp, [] {
        g_lsFailures.append("the checks did not end within 150 s");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char *argv[])
{
    g_bDesktop = argc > 1 && QByteArray(argv[1]) == "desktop";
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxchanneltreecommands" + (g_bDesktop ? "_desktop" : "");
    if (!bPrepareAppTestHome(g_sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(g_sDir));
        return 1;
    }
    vResetAppProgramSettings();
    if (!bPrepareDigitizerAndDigitalCards(g_sDir)) {
        std::fprintf(stderr, "FAIL: cannot write the driver setup file\n");
        return 1;
    }
    if (g_bDesktop) {
        // The desktop's opener, as the desktop finds it: the first
        // "xdg-open" on PATH, here one that only logs its argument.
        const QString sBin = g_sDir + "/bin";
        QDir().mkpath(sBin);
        QFile oStub(sBin + "/xdg-open");
        if (!oStub.open(QIODevice::WriteOnly) ||
            oStub.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/xdg-open.log'\n").arg(g_sDir).toLocal8Bit()) < 0) {
            std::fprintf(stderr, "FAIL: cannot write the xdg-open stub\n");
            return 1;
        }
        oStub.close();
        oStub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (sBin + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
    }
    const int lResult = lRunQuvex6({});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the commands were never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf(g_bDesktop ? "PASS: the dock's commands reach the desktop's opener and clipboard\n"
                               : "PASS: the dock's report name, bus and file commands work in the program\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
