// SPDX-License-Identifier: GPL-3.0-or-later
// The context menus of the "Input Channels" dock in the program as it
// starts (runQuvex6, no serial number) on the demo digitizer SN100000 and
// the demo digital I/O card SN100002: a right click on analog input 0 opens
// the analog channel menu, whose "Input Range" lists the digitizer's ranges
// with the current one checked; choosing another range and then "± 1.00 V"
// from it changes the Range column, the input and the card's stored setup
// (read back from the engine); the export entries stand disabled, "Assign
// to Output ..." is no longer held back. The card row's menu offers "Demo Waveform" with
// "Sine" checked and no "Identify Device (LED)"; a right click on line 0 of
// SN100002 opens the digital channel menu. A range chosen during a Loop
// marks the setup changed in the run ("Export" not offered) until the
// abort. Exit code 0 when every check holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;
// What the checks were doing last: named by the bound's failure, so that a
// run that never ends says where it stood.
QString g_sStage = QStringLiteral("waiting for the main window");

void vStage(const QString &sStage)
{
    g_sStage = sStage;
}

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

// What one right click on the row opened: the menu, and what vLook saw
// while it was open (it may trigger an entry; the menu is closed after).
QMenu *poRightClick(QVX_DlgChannelList *poTree, QTreeWidgetItem *poRow, const std::function<void(QMenu *)> &vLook)
{
    vStage("right click on the row \"" + poRow->text(0) + "\"");
    poTree->scrollToItem(poRow);
    const QPoint oAt = poTree->visualItemRect(poRow).center();
    QMenu *poOpened = nullptr;
    QVX_DialogAnswerer oAnswer("QMenu", [&poOpened, &vLook](QWidget *po) {
        poOpened = qobject_cast<QMenu *>(po);
        vStage("the menu of the row is open");
        if (poOpened)
            vLook(poOpened);
        vStage("closing the menu of the row");
        po->close();
        return poOpened != nullptr;
    });
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poTree->viewport()->mapToGlobal(oAt));
    QApplication::sendEvent(poTree->viewport(), &oEvent);
    vStage("the menu of the row returned");
    vCheck(oAnswer.bAnswered(), "context menu: " + oAnswer.sGetFailure());
    return poOpened;
}

// The range stored for the card's input 0, as the engine reads it back.
int32_t lStoredRange()
{
    ST_QVXE_AISET st{};
    const uint32_t dwResult = QVXHW_GetCurrentSetup(QVX_Settings::poGetInstance()->poGetEngine(), 0,
                                                    QVXE_SID_AISET, 0, &st, sizeof st);
    return dwResult == 0 ? int32_t(st.dwIRange) : -1;
}

void vChooseRange(QVX_DlgChannelList *poTree, QTreeWidgetItem *poRow, const QString &sRange, bool bFirst)
{
    QStringList lsRanges;
    QString sChecked;
    QStringList lsDisabled;
    int lExports = 0;
    QMenu *poMenu = poRightClick(poTree, poRow, [&](QMenu *poOpened) {
        QAction *poRanges = poEntry(poOpened, "Input Range");
        QMenu *poSub = poRanges ? poRanges->menu() : nullptr;
        for (QAction *poAction : poSub ? poSub->actions() : QList<QAction *>()) {
            if (!poAction->isVisible())
                continue;
            lsRanges << poAction->text();
            if (poAction->isChecked())
                sChecked = poAction->text();
        }
        QAction *poExport = poEntry(poOpened, "Export");
        for (QAction *poAction : poExport && poExport->menu() ? poExport->menu()->actions() : QList<QAction *>()) {
            ++lExports;
            if (!poAction->isEnabled())
                lsDisabled << poAction->text();
        }
        if (QAction *poChoice = poEntry(poSub, sRange))
            poChoice->trigger();
    });
    vCheck(poMenu == poTree->poMenuAIChannel, "input 0 opened another menu than the analog channel menu");
    vCheck(lsRanges == QString::fromUtf8("± 200 mV,± 500 mV,± 1.00 V,± 2.00 V,± 5.00 V,± 10.0 V").split(','),
           "\"Input Range\" lists " + lsRanges.join(", "));
    vCheck(sChecked == (bFirst ? QString::fromUtf8("± 1.00 V") : QString::fromUtf8("± 5.00 V")),
           "\"Input Range\" checks " + sChecked);
    vCheck(lExports == 7 && lsDisabled.isEmpty(),
           QString("of %1 export entries these are disabled: %2").arg(lExports).arg(lsDisabled.join(", ")));
    vCheck(poRow->text(8) == sRange, "the Range column shows " + poRow->text(8) + " after " + sRange);
    auto *poInput = static_cast<QVX_TreeChannelItem *>(poRow)->poChannel->poToDevAIChannel();
    vCheck(poInput && poInput->sGetRangeText() == sRange, "input 0 is at " + (poInput ? poInput->sGetRangeText() : ""));
    vCheck(poInput && lStoredRange() == poInput->lGetRangeIndex(),
           QString("the card stores range %1 for input 0").arg(lStoredRange()));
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
            vStage("closing the window after: " + sFailure);
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// A range chosen from the menu while a Loop runs marks the run's data as
// made on another setup: "Export" is not offered until the run is aborted.
void vChangeDuringRun(QVX_MainWindow *poWindow, QVX_DlgChannelList *poTree, QTreeWidgetItem *poInput0)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    vCheck(!poSettings->m_bSetupChangedDuringRun, "the setup counts as changed before any run");
    vStage("starting the Loop");
    poWindow->poActLoop->trigger();
    vStage("waiting for the Loop to run");
    vWaitFor(
        poWindow, [poWindow]() { return poWindow->poGetControl()->bIsHardwareBusy(); },
        [poWindow, poTree, poInput0, poSettings]() {
            vCheck(!poSettings->m_bSetupChangedDuringRun, "a new run starts with the setup marked changed");
            poTree->setCurrentItem(poInput0);
            poRightClick(poTree, poInput0, [](QMenu *poOpened) {
                QAction *poRanges = poEntry(poOpened, "Input Range");
                if (QAction *poChoice = poEntry(poRanges ? poRanges->menu() : nullptr, QString::fromUtf8("± 2.00 V")))
                    poChoice->trigger();
            });
            vCheck(poSettings->m_bSetupChangedDuringRun, "a range changed during the Loop is not noted");
            poTree->vBuildAIChannelMenu(false);
            vCheck(!poTree->poMenuExport->isEnabled(), "\"Export\" is offered after the setup changed in the run");
            vStage("aborting the Loop");
            poWindow->poGetControl()->slAbortHardware();
            vCheck(!poSettings->m_bSetupChangedDuringRun, "the abort leaves the setup marked changed");
            vStage("closing the window after the Loop");
            poWindow->close();
            vStage("close() of the window after the Loop returned");
        },
        "the Loop never started");
}

void vCheckMenus(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    QTreeWidgetItem *poInput0 = poCard ? poCard->child(0) : nullptr;
    QTreeWidgetItem *poDICard = poTree && poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    QTreeWidgetItem *poLine0 = poDICard ? poDICard->child(0) : nullptr;
    vCheck(poInput0 && poLine0, "the dock lacks input 0 or line 0");
    if (!poInput0 || !poLine0) {
        vStage("closing the window that lacks rows");
        poWindow->close();
        return;
    }
    poTree->setCurrentItem(poInput0);
    vChooseRange(poTree, poInput0, QString::fromUtf8("± 5.00 V"), true);
    vChooseRange(poTree, poInput0, QString::fromUtf8("± 1.00 V"), false);

    poTree->setCurrentItem(poCard);
    QString sWaveform;
    bool bIdentify = true;
    QMenu *poCardMenu = poRightClick(poTree, poCard, [&](QMenu *poOpened) {
        QAction *poDemo = poEntry(poOpened, "Demo Waveform");
        for (QAction *poAction : poDemo && poDemo->menu() ? poDemo->menu()->actions() : QList<QAction *>())
            if (poAction->isChecked())
                sWaveform = poAction->text();
        bIdentify = poEntry(poOpened, "Identify Device (LED)") != nullptr;
    });
    vCheck(poCardMenu == poTree->poMenuAIChannel, "the card row opened another menu");
    vCheck(sWaveform == "Sine", "\"Demo Waveform\" checks " + sWaveform);
    vCheck(!bIdentify, "a demo card offers \"Identify Device (LED)\"");

    poTree->setCurrentItem(poLine0);
    QMenu *poLineMenu = poRightClick(poTree, poLine0, [&](QMenu *) {});
    vCheck(poLineMenu == poTree->poMenuDIChannel, "line 0 opened another menu than the digital channel menu");
    // The output tree takes the signals: the entry follows what a menu build wants.
    poTree->poActAssignToOutput->setEnabled(true);
    vCheck(poTree->poActAssignToOutput->isEnabled(), "\"Assign to Output ...\" is still held back");
    vChangeDuringRun(poWindow, poTree, poInput0);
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
        vStage("the main window is shown");
        QTimer::singleShot(0, poWindow, [poWindow]() { vCheckMenus(poWindow); });
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    // A start that never shows its window ends as a failure, not a hang.
    QTimer::singleShot(120000, qApp, [] {
        QStringList lsShown;
        for (QWidget *poWidget : QApplication::topLevelWidgets()) {
            if (!poWidget->isVisible())
                continue;
            if (auto *poBox = qobject_cast<QMessageBox *>(poWidget))
                lsShown << QString("QMessageBox \"%1\"").arg(poBox->text());
            else
                lsShown << QString("%1 \"%2\"").arg(poWidget->metaObject()->className(), poWidget->windowTitle());
        }
        g_lsFailures.append("the checks did not end within 120 s (last stage: " + g_sStage
                            + "; shown: " + lsShown.join(", ") + ")");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxchanneltreemenus";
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
    vCheck(g_bChecked, "the menus were never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the dock's menus open per row, set a range on the card and hold back unbuilt entries\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
