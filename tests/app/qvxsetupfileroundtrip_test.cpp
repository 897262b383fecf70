// SPDX-License-Identifier: GPL-3.0-or-later
// A setup saved and loaded back in the program as it starts (runQuvex6 on
// the demo digitizer SN100000): "Setup save as..." writes the chosen file, a
// dock is hidden, and "Setup load ..." of that file brings the dock back and names the setup in the title;
// two analog displays in sync group 1 and a renamed channel, closed and
// changed after the save, come back with the load. Exit code 0 when every
// check holds.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include "widgets/toolbars/qvx_action.h"
#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;
QString g_sSetup;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

void vRoundTrip(QVX_MainWindow *poWindow)
{
    g_bChecked = true;

    QDockWidget *poDock = nullptr;
    for (QDockWidget *po : poWindow->findChildren<QDockWidget *>()) {
        if (!poDock && po->isVisible() && !po->isFloating())
            poDock = po;
    }
    vCheck(poDock != nullptr, "no dock is shown");
    if (!poDock)
        return;

    // Two analog displays in sync group 1 and a renamed first input.
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    while (poRegistry->getNrOfDisplays(0) < 2)
        poWindow->slNewAnalogDisplay();
    QVX_SyncDispControl::poGetInstance()->createSyncGroup(
        std::vector<QVX_BaseDisplay *>{poRegistry->getAnalogDisplay(0), poRegistry->getAnalogDisplay(1)}, true, true,
        true, 1);
    QVX_Settings *poSettingsNow = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poInput = poSettingsNow->poGetDevice(0) ? poSettingsNow->poGetDevice(0)->poGetAIChannel(0) : nullptr;
    vCheck(poInput != nullptr, "no analog input");
    if (!poInput)
        return;
    poInput->vSetName(QStringLiteral("Pressure"));
    // A page state: the trigger page's sample/time switch and its AND mask.
    QVX_DlgTrigSettings *poTrigPage = poWindow->poDlgTrigSettings;
    vCheck(poTrigPage != nullptr, "no trigger page");
    if (!poTrigPage)
        return;
    TrigDialogState oTrigSaved = poTrigPage->oGetDialogState();
    oTrigSaved.lSampleTimeMode = 1 - oTrigSaved.lSampleTimeMode;
    oTrigSaved.bANDMaskEnabled = !oTrigSaved.bANDMaskEnabled;
    poTrigPage->vSetDialogState(oTrigSaved);
    oTrigSaved = poTrigPage->oGetDialogState();

    {
        QVX_DialogAnswerer oSave("QFileDialog", QVX_DialogAnswerer::actSelectFile(g_sSetup));
        poWindow->slFileSetupSaveAs();
        vCheck(oSave.bAnswered(), "save: " + oSave.sGetFailure());
    }
    vCheck(QFile::exists(g_sSetup), "no setup file was written");
    vCheck(poWindow->windowTitle().contains("     [roundtrip]"), "title after the save: " + poWindow->windowTitle());

    poDock->hide();
    poWindow->slCloseDisplays();
    poInput->vSetName(QStringLiteral("Other"));
    {
        TrigDialogState oOther = oTrigSaved;
        oOther.lSampleTimeMode = 1 - oOther.lSampleTimeMode;
        oOther.bANDMaskEnabled = !oOther.bANDMaskEnabled;
        poTrigPage->vSetDialogState(oOther);
    }
    QApplication::processEvents();
    vCheck(!poDock->isVisible(), "the dock did not hide");

    {
        QVX_DialogAnswerer oLoad("QFileDialog", QVX_DialogAnswerer::actSelectFile(g_sSetup));
        poWindow->slFileSetupLoad();
        vCheck(oLoad.bAnswered(), "load: " + oLoad.sGetFailure());
    }
    vCheck(poDock->isVisible(), "the dock \"" + poDock->objectName() + "\" did not come back");
    vCheck(poInput->sGetName() == QStringLiteral("Pressure"), "channel name after the load: " + poInput->sGetName());
    vCheck(poTrigPage->oGetDialogState() == oTrigSaved, "the trigger page's state did not come back");
    vCheck(poRegistry->getNrOfDisplays(0) == 2,
           QString("%1 analog displays after the load").arg(poRegistry->getNrOfDisplays(0)));
    for (uint32_t i = 0; i < poRegistry->getNrOfDisplays(0); ++i) {
        QVX_BaseDisplay *poDisplay = poRegistry->getAnalogDisplay(i);
        vCheck(poDisplay && poDisplay->windowTitle().contains(QStringLiteral("SyncGroup [1]")),
               "display title after the load: " + (poDisplay ? poDisplay->windowTitle() : QString()));
    }
    vCheck(poWindow->windowTitle().contains("     [roundtrip]"), "title after the load: " + poWindow->windowTitle());
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    vCheck(poSettings->sGetSetupFilePath() == g_sSetup, "current setup: " + poSettings->sGetSetupFilePath());
    vCheck(poSettings->lsGetRecentConfigs().value(0) == g_sSetup, "the setup is not first of the recent setups");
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
            vRoundTrip(poWindow);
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
    QTimer::singleShot(60000, qApp, [] {
        g_lsFailures.append("no main window within 60 s");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupfileroundtrip";
    if (!bPrepareAppTestHome(sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(sDir));
        return 1;
    }
    vResetAppProgramSettings();
    g_sSetup = sDir + "/roundtrip.qvxcfg";
    const int lResult = lRunQuvex6({"-sn100000"});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the round trip never ran");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: a saved setup brings the window's layout back\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
