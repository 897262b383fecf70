// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Channels" dock of the program as it starts (runQuvex6, no
// serial number, no start manager) on the demo digitizer SN100000 and the
// demo digital I/O card SN100002 of one sync group, stored as the default
// devices: the dock's tree lists the digitizer's four inputs with their
// range texts under "Analog Input" and the digital card's 16 lines under
// "Digital Input", while "Import" and "Calculation" stay hidden. With
// "Trigger Enable" on, one Singleshot turns the four analog rows from grey
// to valid; a data file opened through the window gets its node under
// "Import", and removing its channels from the settings takes the node and
// hides "Import" again; the tree's own import entry for native data files
// brings it back. Exit code 0 when every check holds.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QStringList lsChildren(const QTreeWidgetItem *po)
{
    QStringList ls;
    for (int i = 0; po && i < po->childCount(); ++i)
        ls << po->child(i)->text(0);
    return ls;
}

QTreeWidgetItem *poAICardRow(QVX_DlgChannelList *poTree)
{
    return poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
}

// The analog rows whose text is black (valid), out of those of the card.
int lValidInputRows(QVX_DlgChannelList *poTree)
{
    QTreeWidgetItem *poCard = poAICardRow(poTree);
    int n = 0;
    for (int i = 0; poCard && i < poCard->childCount(); ++i) {
        auto *poRow = static_cast<QVX_TreeChannelItem *>(poCard->child(i));
        if (poRow->bValid && poRow->foreground(0).color() == QColor(Qt::black))
            ++n;
    }
    return n;
}

// Polls bOk every 20 ms; then runs vThen, or records sFailure and closes
// the window once the bound ran out.
void vWaitFor(QVX_MainWindow *poWindow, std::function<bool()> bOk, std::function<void()> vThen,
              const QString &sFailure, int lBoundMs = 30000)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        if (bOk()) {
            poTimer->stop();
            poTimer->deleteLater();
            vThen();
        } else if (poClock->elapsed() > lBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append(sFailure);
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// A small native data file of two sine channels, written through the
// engine; the path, or an empty text when the engine refused.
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

// The tree's own import entry for native data files asks for the file and
// imports it through the main window: its node appears under "Import". (The
// first file is still open in the engine: only its channels went.)
void vImportFromTree(QVX_MainWindow *poWindow, QVX_DlgChannelList *poTree, const QString &sFirst)
{
    const QString sPath = sWriteDataFile(QFileInfo(sFirst).absolutePath() + "/second run.qvxdat");
    vCheck(!sPath.isEmpty(), "the second data file could not be written");
    auto poAnswer = std::make_shared<QVX_DialogAnswerer>("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPath));
    poTree->poActImportQVX->trigger();
    vWaitFor(
        poWindow, [poTree]() { return !poTree->oFileNodes.isEmpty(); },
        [poWindow, poTree, poAnswer, sPath]() {
            vCheck(poTree->oFileNodes.contains(sPath), "the tree's import made no node for " + sPath);
            vCheck(poAnswer->bAnswered(), "file question: " + poAnswer->sGetFailure());
            vCheck(poAnswer->sGetTitle() == "Select files to import", "file question titled " + poAnswer->sGetTitle());
            vCheck(poTree->poItemImportGroup && !poTree->poItemImportGroup->isHidden(),
                   "\"Import\" stays hidden after the tree's import");
            poWindow->close();
        },
        "the tree's import entry brought no file node", 20000);
}

// An opened data file gets its node under "Import"; removing its channels
// from the settings (as the tree's delete command will) takes the node and
// hides "Import" again.
void vImportAndRemove(QVX_MainWindow *poWindow, QVX_DlgChannelList *poTree)
{
    const QString sFiles = QString(QVX_TEST_TMPDIR) + "/qvxchanneltree_files";
    QDir(sFiles).removeRecursively();
    QDir().mkpath(sFiles);
    const QString sPath = sWriteDataFile(sFiles + "/bench run.qvxdat");
    vCheck(!sPath.isEmpty(), "the data file could not be written");
    const QStringList lsPaths{sPath};
    const uint32_t dwResult = poWindow->openDataFiles(&lsPaths);
    vCheck(dwResult == 0, QString("the import gave 0x%1").arg(dwResult, 8, 16, QChar('0')));
    vWaitFor(
        poWindow, [poTree, sPath]() { return poTree->oFileNodes.value(sPath, nullptr) != nullptr; },
        [poWindow, poTree, sPath]() {
            QVX_TreeChannelItem *poNode = poTree->oFileNodes.value(sPath);
            vCheck(poNode->parent() == poTree->poItemImportGroup, "the file node is not under \"Import\"");
            vCheck(!poTree->poItemImportGroup->isHidden(), "\"Import\" stays hidden");
            vCheck(poNode->childCount() == 2, QString("the file node holds %1 rows").arg(poNode->childCount()));
            std::vector<QVX_FileChannel *> vpoChannels;
            for (int i = 0; i < poNode->childCount(); ++i) {
                auto *poRow = static_cast<QVX_TreeChannelItem *>(poNode->child(i));
                if (poRow->poChannel && poRow->poChannel->poGetFileChannel())
                    vpoChannels.push_back(poRow->poChannel->poGetFileChannel());
            }
            for (QVX_FileChannel *poChannel : vpoChannels)
                QVX_Settings::poGetInstance()->vRemoveFileChannel(poChannel);
            vCheck(!poTree->oFileNodes.contains(sPath), "the file node stays after its channels went");
            vCheck(poTree->poItemImportGroup && poTree->poItemImportGroup->isHidden(),
                   "\"Import\" is shown without a file");
            vImportFromTree(poWindow, poTree, sPath);
        },
        "the opened file got no node under \"Import\"", 10000);
}

// One Singleshot with the trigger enabled: the card's rows turn valid.
void vSingleshot(QVX_MainWindow *poWindow, QVX_DlgChannelList *poTree)
{
    vCheck(lValidInputRows(poTree) == 0, "input rows are valid before any acquisition");
    poWindow->poActToggleTriggerEnable->setChecked(true);
    vWaitFor(
        poWindow, [poWindow]() { return poWindow->poActStartSingle->isEnabled(); },
        [poWindow, poTree]() {
            poWindow->poActStartSingle->trigger();
            vWaitFor(
                poWindow,
                [poWindow, poTree]() {
                    return !poWindow->poGetControl()->bIsHardwareBusy() && !poWindow->poActStartSingle->isChecked() &&
                           lValidInputRows(poTree) == 4;
                },
                [poWindow, poTree]() { vImportAndRemove(poWindow, poTree); },
                QString("after the Singleshot not all four input rows are valid"));
        },
        "Singleshot never became available");
}

bool vCheckDock(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    QVX_DlgChannels *poPage = poWindow->findChild<QVX_DlgChannels *>();
    QVX_DlgChannelList *poTree = poPage ? poPage->findChild<QVX_DlgChannelList *>("poChannelList") : nullptr;
    vCheck(poTree != nullptr, "the input channel page holds no tree");
    if (!poTree)
        return false;
    vCheck(poTree->isVisible(), "the tree is not shown in the dock");
    QStringList lsShown;
    for (int i = 0; i < poTree->topLevelItemCount(); ++i)
        if (!poTree->topLevelItem(i)->isHidden())
            lsShown << poTree->topLevelItem(i)->text(0);
    vCheck(lsShown == QStringList({"Analog Input", "Digital Input"}),
           "shown groups: " + lsShown.join(", "));
    vCheck(lsChildren(poTree->poItemAIGroup) == QStringList{"Quaz.4440-x8 SN100000"},
           "analog cards: " + lsChildren(poTree->poItemAIGroup).join(", "));
    vCheck(lsChildren(poTree->poItemDIGroup) == QStringList{"Quaz.7510-x8 SN100002"},
           "digital cards: " + lsChildren(poTree->poItemDIGroup).join(", "));
    QTreeWidgetItem *poAICard = poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    vCheck(poAICard && poAICard->childCount() == 4, "the digitizer row does not hold four inputs");
    for (int i = 0; poAICard && i < poAICard->childCount(); ++i) {
        auto *poRow = static_cast<QVX_TreeChannelItem *>(poAICard->child(i));
        QVX_DevAIChannel *poChannel = poRow->poChannel ? poRow->poChannel->poToDevAIChannel() : nullptr;
        vCheck(poChannel && poRow->text(0) == poChannel->sGetName(), QString("input row %1 names no input").arg(i));
        vCheck(poChannel && poChannel->lGetChannelIndex() == i, QString("input row %1 out of order").arg(i));
        // The demo digitizer starts in its ±1 V range.
        vCheck(poRow->text(8) == QString::fromUtf8("± 1.00 V"), QString("range of row %1: %2").arg(i).arg(poRow->text(8)));
    }
    vCheck(!poTree->isColumnHidden(8), "the Range column is hidden");
    QTreeWidgetItem *poDICard = poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    vCheck(poDICard && poDICard->childCount() == 16,
           QString("the digital card row holds %1 lines").arg(poDICard ? poDICard->childCount() : -1));
    vCheck(poTree->poItemImportGroup && poTree->poItemImportGroup->isHidden(), "\"Import\" is shown");
    vCheck(poTree->poItemCalcGroup && poTree->poItemCalcGroup->isHidden(), "\"Calculation\" is shown");
    return true;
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
        QTimer::singleShot(0, poWindow, [poWindow]() {
            if (vCheckDock(poWindow))
                vSingleshot(poWindow, poWindow->findChild<QVX_DlgChannelList *>("poChannelList"));
            else
                poWindow->close();
        });
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    // A start that never shows its window ends as a failure, not a hang.
    QTimer::singleShot(120000, qApp, [] {
        g_lsFailures.append("the checks did not end within 120 s");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxchanneltree";
    if (!bPrepareAppTestHome(sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(sDir));
        return 1;
    }
    vResetAppProgramSettings();
    if (!bPrepareDigitizerAndDigitalCards(sDir)) {
        std::fprintf(stderr, "FAIL: cannot write the driver setup file\n");
        return 1;
    }
    const int lResult = lRunQuvex6({});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the dock was never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the dock lists both demo cards' inputs, marks them valid after a Singleshot and "
                    "follows imports and a removal\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
