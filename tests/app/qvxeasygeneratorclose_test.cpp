// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator goes with the main window. Opened while no window of
// the program is active (another program in front, or an X server without
// a window manager, where it was seen), it used to be made without a
// parent: after Exit it stayed on the screen, kept the program running,
// and its Start reached the released cards ("the engine handle is not
// valid"). Here, on the demo generator, the generator is opened with no
// window active and runs the card once; the main window's close then ends
// the program with the generator gone.
#include "interface/qvx_control.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "qvx_mainwindow.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
using qvxrow::vCheck;

bool g_bClosed = false;
bool g_bOutlived = false;

// Once the window's close has gone through, the generator must not be on
// the screen any more; one that is keeps the program running and is closed
// here so that the row ends.
void vWatchAfterClose(QVX_MainWindow *poWindow)
{
    QPointer<QVX_MainWindow> poHeld(poWindow);
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poHeld] {
        if (poHeld && poHeld->isVisible())
            return;
        poTimer->stop();
        QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
        if (poGenerator && poGenerator->isVisible()) {
            g_bOutlived = true;
            vCheck(false, "the easy generator stayed open after the main window closed");
            poGenerator->close();
        }
    });
    poTimer->start(20);
}

void vRun(QVX_MainWindow *poWindow)
{
    // No window of the program is active, as with another program in front.
    QApplication::setActiveWindow(nullptr);
    poWindow->poActStartEasyGenerator->trigger();
    QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
    auto *poStart = poGenerator ? poGenerator->findChild<QPushButton *>("poButtonStartStop") : nullptr;
    vCheck(poGenerator && poGenerator->isVisible() && poStart, "the easy generator did not open");
    if (!poStart) {
        poWindow->close();
        return;
    }
    poStart->click();
    qvxrow::vPoll(
        poWindow, [poWindow] { return poWindow->poGetControl()->bIsHardwareBusy(); },
        [poWindow, poStart] {
            poStart->click();
            qvxrow::vPoll(
                poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); },
                [poWindow] {
                    g_bClosed = true;
                    vWatchAfterClose(poWindow);
                    poWindow->close();
                },
                "the easy generator's Stop did not stop the card");
        },
        "the easy generator's Start did not run the card");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxeasygeneratorclose";
    oRow.fnPrepare = [](const QString &sHome) { qvxrow::vWriteDemoCards(sHome, "[Demo Card # 01]\nType = 484897\n"); };
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bClosed && !g_bOutlived; };
    oRow.sNotChecked = "the main window was not closed with the easy generator open";
    oRow.sPass = "the easy generator opened with no window active goes with the main window's close";
    return qvxrow::lRun(oRow);
}
