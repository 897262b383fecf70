// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Exit during a Loop while a display reads the run's blocks, end to end:
// starts the program as Quvex6 starts (runQuvex6) on the demo digitizer,
// acquires once, starts the Loop and, a few cycles on, holds the analog
// display's next read of the run storage in flight (the display thread's
// test hook, for at most 3 s) and chooses "Exit", which asks about the user
// file. When the exit asks, the run must have ended and no display may read
// its blocks any more (the recording is whole and nothing is freed under a
// reader); no engine error may be shown at any time, and the program must
// end.
#include "displays/thread/qvx_basedisplaythread.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "widgets/toolbars/qvx_action.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;

std::atomic<bool> g_bArmed{false};
std::atomic<bool> g_bInFlight{false};
std::atomic<bool> g_bRelease{false};
std::atomic<const QVX_File *> g_poRunStorage{nullptr};
bool g_bExited = false;
std::unique_ptr<QVX_BoxRecorder> g_poBoxes;
// What the recorder saw, kept once the program has ended.
QStringList g_lsBoxes;

// Holds the first read of the run storage after arming, until released or
// for 3 s.
void vHoldRunRead(const QVX_File *poStorage)
{
    if (poStorage != g_poRunStorage.load() || !g_bArmed.exchange(false))
        return;
    g_bInFlight = true;
    QDeadlineTimer oBound(3000);
    while (!g_bRelease && !oBound.hasExpired())
        QThread::msleep(5);
    g_bInFlight = false;
}

void vExit(QVX_MainWindow *poWindow)
{
    using A = QVX_DialogAnswerer;
    bool bBusyWhenAsked = true;
    bool bReadingWhenAsked = true;
    A oExit("QVX_DlgExitSettings", [&](QWidget *poDialog) {
        bBusyWhenAsked = poWindow->poGetControl()->bIsHardwareBusy();
        bReadingWhenAsked = g_bInFlight;
        g_bRelease = true;
        QPushButton *poNo = poDialog->findChild<QPushButton *>("poButtonNo");
        if (!poNo)
            return false;
        poNo->click();
        return true;
    }, 60000);
    g_bExited = true;
    poWindow->poActExit->trigger();
    g_bRelease = true;
    vCheck(oExit.bAnswered(), "the exit dialog: " + oExit.sGetFailure());
    vCheck(!bBusyWhenAsked, "the exit asked while the loop still ran");
    vCheck(!bReadingWhenAsked, "the exit asked while a display still read the run's blocks");
}

void vLoop(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(3);
    poSettings->vSetProjectFileSave(0);
    g_poBoxes = std::make_unique<QVX_BoxRecorder>();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        g_lsBoxes = g_poBoxes->m_lsBoxes;
        g_poBoxes.reset();
    });
    poWindow->poActLoop->trigger();
    vPoll(
        poWindow,
        [poWindow] { return poWindow->poGetControl()->poGetInterface()->poGetControl()->llGetRunCounter() >= 3; },
        [poWindow, poSettings] {
            g_poRunStorage = poSettings->poGetCurrentFileStorage();
            QVX_BaseDisplayThread::s_pfnBeforeStorageRead = &vHoldRunRead;
            g_bArmed = true;
            vPoll(
                poWindow, [] { return g_bInFlight.load(); }, [poWindow] { vExit(poWindow); },
                "no display read the run storage during the loop");
        },
        "the loop did not run three cycles");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxexitdisplayread";
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        poWindow->poActToggleTriggerEnable->setChecked(true);
        qvxrow::vSingleshot(poWindow, [poWindow] { vLoop(poWindow); });
    };
    oRow.fnChecked = [] { return g_bExited; };
    oRow.sNotChecked = "the exit was never reached";
    oRow.sPass = "exit during a loop with a display read in flight: asked after the run and the read, no engine error";
    int lResult = qvxrow::lRun(oRow);
    QVX_BaseDisplayThread::s_pfnBeforeStorageRead = nullptr;
    // The boxes the program showed, looked at once it has ended.
    if (g_poBoxes) {
        g_lsBoxes = g_poBoxes->m_lsBoxes;
        g_poBoxes.reset();
    }
    for (const QString &sBox : qAsConst(g_lsBoxes)) {
        if (sBox.contains("QVXEng")) {
            std::fprintf(stderr, "FAIL: an engine error was shown: %s\n", qPrintable(sBox));
            lResult = 1;
        }
    }
    return lResult;
}
