// SPDX-License-Identifier: GPL-3.0-or-later
// The program started with a demo digitizer and a demo generator in no
// common sync group and no arguments cannot choose the cards itself and
// asks in its start manager while the main window is still being built.
//  - A close that reaches the window then (as an end-to-end row's close
//    at its bound did) is ignored instead of running the exit sequence over
//    a window without its display area; the start manager still asks, its
//    Start brings the window up on the first card, which acquires, and the
//    program ends by its close.
//  - A row that leaves the start manager unanswered fails at its bound
//    naming the open box and ends the program.
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <cstdio>

namespace {
using qvxrow::vCheck;

constexpr const char *kDigitizerAndGenerator = "[Demo Card # 01]\nType = 476224\n[Demo Card # 02]\nType = 484897\n";

void vWriteDriverFile(const QString &sHome)
{
    QFile oConf(sHome + "/.krvm_drv/krvm_drv.conf");
    vCheck(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) && oConf.write(kDigitizerAndGenerator) > 0,
           "the driver setup file cannot be written");
}

bool g_bAnswerStartManager = false;
bool g_bAsked = false;
bool g_bDone = false;

// Closes the window under construction while the start manager asks, then
// starts with the card the manager offers.
bool bCloseThenStart(QWidget *poDialog)
{
    g_bAsked = true;
    QVX_MainWindow *poWindow = qvxrow::poFindWindow();
    vCheck(poWindow && !poWindow->isVisible(), "the start manager came without a window being built behind it");
    if (poWindow) {
        vCheck(!poWindow->close(), "the window still being built took the close");
        vCheck(!poWindow->bClosing, "the close started the exit sequence of a window still being built");
    }
    vCheck(poDialog->isVisible(), "the start manager went with the close of the window");
    auto *poStart = poDialog->findChild<QPushButton *>("poButtonStart");
    if (!poStart)
        return false;
    poStart->click();
    return true;
}

void vOnApplication()
{
    if (!g_bAnswerStartManager)
        return;
    // Lives with the application: it waits for the box inside the window's
    // constructor.
    (new QVX_DialogAnswerer("DlgQuvex6StartSettings", &bCloseThenStart, 60000))->setParent(qApp);
}

int lCloseWhileAsking()
{
    g_bAnswerStartManager = true;
    qvxrow::Row oRow;
    oRow.sName = "qvxstartmanagerwait_close";
    oRow.lsArgs = QStringList{};
    oRow.fnPrepare = &vWriteDriverFile;
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        vCheck(poSettings->dwGetDeviceCount() == 1, "the start manager's Start did not take one card");
        qvxrow::vSingleshot(poWindow, [poWindow] {
            g_bDone = true;
            poWindow->close();
        });
    };
    oRow.fnChecked = [] { return g_bAsked && g_bDone; };
    oRow.sNotChecked = "the start manager did not ask, or the card did not acquire after its Start";
    oRow.sPass = "a close while the start manager asks is ignored; its Start brings the window up and it acquires";
    const int lResult = qvxrow::lRun(oRow);
    g_bAnswerStartManager = false;
    return lResult;
}

int lUnanswered()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxstartmanagerwait_unanswered";
    oRow.lsArgs = QStringList{};
    oRow.fnPrepare = &vWriteDriverFile;
    // Nothing answers the start manager: the window cannot come up. The
    // bound stays well below the modal watchdog's grace, which would
    // otherwise close the manager first: this row is about the row's own
    // bound.
    oRow.llBoundMs = 2000;
    oRow.fnRun = [](QVX_MainWindow *poWindow) { poWindow->close(); };
    oRow.fnChecked = [] { return false; };
    std::printf("The next row is to fail: its start manager is left unanswered.\n");
    std::fflush(stdout);
    if (qvxrow::lRun(oRow) != 1) {
        std::fprintf(stderr, "FAIL: the row with the unanswered start manager did not fail\n");
        return 1;
    }
    const QString sFailures = qvxrow::rlsFailures().join("; ");
    if (!sFailures.contains("did not come up within the bound") || !sFailures.contains("QVX_DlgQuvex6StartSettings")) {
        std::fprintf(stderr, "FAIL: the unanswered start manager was not named: %s\n", qPrintable(sFailures));
        return 1;
    }
    std::printf("PASS: a row left in the start manager fails naming it and ends the program\n");
    return 0;
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main()
{
    int lResult = lCloseWhileAsking();
    lResult |= lUnanswered();
    return lResult;
}
