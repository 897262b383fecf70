// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Channels" dock of the program as it starts (runQuvex6) on the
// demo digitizer SN100000 and the demo digital I/O card SN100002, driven
// with real mouse events on the tree's viewport: a click, a Shift-click and
// a Control-click select as a user expects; the drag data of inputs 0 and 1
// dropped onto "Analog Display(0)" (emptied first) puts both ids into its
// data request, and after one Singleshot both traces are drawn; a digital
// line's drag data is taken by the display and adds no channel; a double
// click on input 0 opens "Setup AI channel : " + its name. Exit code 0 when
// every check holds.
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/devices/qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

namespace {

// Runs the real program inside main() and checks it from within its own event loop. A start-up
// hook on the application object begins polling for the main window; once that is at rest, the
// tree and drop checks run in one go, and the trace checks follow as a chain of timed waits that
// ends by closing the window. Failures don't stop the run: they gather in a global list that
// outlives the application, and main() prints it and turns it into the exit code after the program
// has returned.
QStringList g_lsFailures;
// Set as soon as the tree checks begin. Without it, a program that quit early with code 0 would
// leave the failure list empty and pass.
bool g_bChecked = false;
// Bound of a single wait, not of the test: each vWaitFor starts its own clock.
constexpr int kBoundMs = 60000;

// Records and goes on, so one run can report several failures. Code that can't continue after a
// failed check has to return by itself.
void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

// Scrolling comes first because visualItemRect gives viewport coordinates, which move with the
// scroll position. A point taken before another scroll may lie on a different row.
QPoint oCentre(QVX_DlgChannelList *poTree, QTreeWidgetItem *poRow)
{
    poTree->scrollToItem(poRow);
    return poTree->visualItemRect(poRow).center();
}

void vClick(QVX_DlgChannelList *poTree, QTreeWidgetItem *poRow, Qt::KeyboardModifiers eMods = Qt::NoModifier)
{
    QTest::mouseClick(poTree->viewport(), Qt::LeftButton, eMods, oCentre(poTree, poRow));
}

QList<QTreeWidgetItem *> loRows(QTreeWidgetItem *poCard, std::initializer_list<int> llIndices)
{
    QList<QTreeWidgetItem *> lo;
    for (int i : llIndices)
        lo << poCard->child(i);
    return lo;
}

// The tree's drag data of its selection, as a drop delivers it (enter,
// then drop) onto the display; true when the display took it.
bool bDropSelection(QVX_DlgChannelList *poTree, QWidget *poDisplay, QString &rsFormat)
{
    QByteArray ay;
    // The data is built from whatever is selected now, so callers set the selection with clicks
    // first. The format goes back to the caller, which checks it apart from the acceptance.
    rsFormat = poTree->sBuildDragData(poTree->loSelectedRows(), ay);
    QMimeData oMime;
    oMime.setData(rsFormat, ay);
    const QPoint oAt = poDisplay->rect().center();
    QDragEnterEvent oEnter(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    // The enter event can't be left out: QApplication hands a drop to the widget that accepted the
    // enter before it. A refused enter therefore also ends in false below, as the drop then
    // reaches nobody and stays unaccepted.
    QApplication::sendEvent(poDisplay, &oEnter);
    QDropEvent oDrop(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poDisplay, &oDrop);
    return oDrop.isAccepted();
}

// Compares per colour channel, with 10 still counting as equal: red 200 matches 210 but not 211.
// Alpha is ignored.
bool bNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

// A valid colour of the input's file channel wins over the input's own. It is asked for after the
// run, just before the picture is searched.
QColor oTraceColour(QVX_DevAIChannel *poInput)
{
    QVX_FileChannel *poFile = poInput->poGetFileChannel();
    return poFile && poFile->oGetColor().isValid() ? poFile->oGetColor() : poInput->oGetColor();
}

// Plot columns in which the colour is drawn somewhere.
int lColumnsWith(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay, const QColor &oColour, int &rlWidth)
{
    const QPixmap oPicture = poWindow->grab();
    const QImage oImage = oPicture.toImage();
    // The grabbed picture is in device pixels while the plot geometry is in logical ones, hence
    // the scaling below. With a ratio of 2 and the plot at (100, 50), plot point (3, 4) is read at
    // picture pixel (206, 108).
    const qreal dRatio = oPicture.devicePixelRatio();
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    const QPoint oTopLeft = poScreen->mapTo(poWindow, QPoint(poScreen->lGetPlotLeft(), poScreen->lGetPlotTop()));
    rlWidth = poScreen->lGetPlotWidth();
    int lColumns = 0;
    // The outermost column on either side is skipped, yet rlWidth keeps the full width: a plot 500
    // wide can give at most 498 columns.
    for (int x = 1; x < rlWidth - 1; ++x)
        for (int y = 0; y < poScreen->lGetPlotHeight(); ++y) {
            const QPoint o((oTopLeft.x() + x) * dRatio, (oTopLeft.y() + y) * dRatio);
            if (oImage.valid(o) && bNear(oImage.pixelColor(o), oColour)) {
                ++lColumns;
                // One hit is enough for a column; going on would count a steep trace several times
                // in it.
                break;
            }
        }
    return lColumns;
}

// Returns at once; vThen runs later from the event loop, at the earliest on the first tick after
// 20 ms. The window is both parent and context of the timer, so neither callback runs once the
// window is destroyed. The lambda keeps its own copies of the callbacks and shares the clock, as
// the caller's locals are gone by then.
void vWaitFor(QVX_MainWindow *poWindow, std::function<bool()> bOk, std::function<void()> vThen, const QString &sFailure)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        if (bOk()) {
            // Stopped before vThen, which may open a dialog with an event loop of its own; a timer
            // still running would fire there and start vThen a second time. It is deleted later
            // because this code is running from its own signal.
            poTimer->stop();
            poTimer->deleteLater();
            vThen();
        } else if (poClock->elapsed() > kBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append(sFailure);
            poWindow->close();
        }
    });
    poTimer->start(20);
}

void vRunSingle(QVX_MainWindow *poWindow, QPointer<QVX_AnalogDisplay> poDisplay, QVX_DevAIChannel *poIn0,
                QVX_DevAIChannel *poIn1);

void vCheckTraces(QVX_MainWindow *poWindow, QPointer<QVX_AnalogDisplay> poDisplay, QVX_DevAIChannel *poIn0,
                  QVX_DevAIChannel *poIn1)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    // Singleshot is offered once the delayed start-up is through.
    vWaitFor(
        poWindow, [poWindow]() { return poWindow->poActStartSingle->isEnabled(); },
        [poWindow, poDisplay, poIn0, poIn1]() { vRunSingle(poWindow, poDisplay, poIn0, poIn1); },
        "Singleshot was never offered");
}

void vRunSingle(QVX_MainWindow *poWindow, QPointer<QVX_AnalogDisplay> poDisplay, QVX_DevAIChannel *poIn0,
                QVX_DevAIChannel *poIn1)
{
    poWindow->poActStartSingle->trigger();
    vWaitFor(
        poWindow,
        [poWindow, poDisplay]() {
            // The QPointer turns null if the display is destroyed during the wait. The index is
            // tested for being negative before the cast to size_t, which would turn -1 into a huge
            // index.
            QVX_BaseDisplayControl *poControl = poDisplay ? poDisplay->poGetControl() : nullptr;
            const bool bDrawn = poControl && !poControl->bBusy && poControl->lCurCopy >= 0 &&
                                !poControl->vvoDataCopies[static_cast<size_t>(poControl->lCurCopy)].empty();
            // A vanished display ends the wait at once, and the next step reports it instead of
            // letting the bound run out. Otherwise data in the display isn't enough: the hardware
            // must be idle, the action enabled and unchecked again, and the program at rest, so
            // that the picture is taken of a finished run.
            return !poDisplay || (bDrawn && !poWindow->poGetControl()->bIsHardwareBusy() &&
                                  poWindow->poActStartSingle->isEnabled() && !poWindow->poActStartSingle->isChecked() &&
                                  qvxrow::bAtRest(poWindow));
        },
        [poWindow, poDisplay, poIn0, poIn1]() {
            vCheck(poDisplay, "the analog display closed during the run");
            if (poDisplay) {
                for (QVX_DevAIChannel *poInput : {poIn0, poIn1}) {
                    int lWidth = 0;
                    const QColor oColour = oTraceColour(poInput);
                    const int lColumns = lColumnsWith(poWindow, poDisplay, oColour, lWidth);
                    // At least half of the plot columns must show the colour: at a width of 640,
                    // 320 columns pass and 319 fail. The minimum width keeps a collapsed plot from
                    // passing, since 0 of 0 columns would satisfy the second test.
                    vCheck(lWidth > 100 && lColumns * 2 >= lWidth,
                           QString("the trace of %1 (%2) is in %3 of %4 plot columns")
                               .arg(poInput->sGetName(), oColour.name())
                               .arg(lColumns)
                               .arg(lWidth));
                }
            }
            poWindow->close();
        },
        "the Singleshot was not drawn within the bound");
}

void vCheckTree(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    QTreeWidgetItem *poDICard = poTree && poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    QPointer<QVX_AnalogDisplay> poDisplay =
        qobject_cast<QVX_AnalogDisplay *>(QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0));
    // Four inputs are needed because the Shift-click below goes to the child at index 3.
    if (!poCard || poCard->childCount() < 4 || !poDICard || poDICard->childCount() < 1 || !poDisplay) {
        g_lsFailures.append("the dock lacks the card's inputs or line 0, or there is no analog display");
        poWindow->close();
        return;
    }
    poCard->setExpanded(true);
    poDICard->setExpanded(true);

    // The mouse's selection rules on the real viewport.
    vClick(poTree, poCard->child(0));
    vClick(poTree, poCard->child(3), Qt::ShiftModifier);
    // The lists are compared element by element, so the rows must also come back in tree order.
    vCheck(poTree->loSelectedRows() == loRows(poCard, {0, 1, 2, 3}), "Shift-click did not select inputs 0 to 3");
    vClick(poTree, poCard->child(2), Qt::ControlModifier);
    vCheck(poTree->loSelectedRows() == loRows(poCard, {0, 1, 3}), "Control-click did not deselect input 2 alone");
    vClick(poTree, poCard->child(0));
    vCheck(poTree->loSelectedRows() == loRows(poCard, {0}), "a plain click did not leave input 0 alone");
    // Leaves inputs 0 and 1 selected, which is the selection the first drop below carries.
    vClick(poTree, poCard->child(1), Qt::ControlModifier);
    vCheck(poTree->loSelectedRows() == loRows(poCard, {0, 1}), "Control-click did not add input 1");

    // The main road: inputs 0 and 1 dragged onto the emptied display.
    QVX_DataRequestSettings *poRequest = poDisplay->getDataRequest();
    // The ids are copied before any removal: walking the request by index while it shrinks would
    // skip entries, as the second id moves to index 0 once the first is gone.
    QList<int> llShown;
    for (int i = 0; i < poRequest->lGetNumChannelIds(); ++i)
        llShown << poRequest->lGetChannelIdAt(i);
    for (int lId : llShown)
        poDisplay->poChannels->slRemoveChannel(lId);
    vCheck(poRequest->lGetNumChannelIds() == 0, "the display still shows channels after removing them all");
    auto *poIn0 = static_cast<QVX_TreeChannelItem *>(poCard->child(0))->poChannel->poToDevAIChannel();
    auto *poIn1 = static_cast<QVX_TreeChannelItem *>(poCard->child(1))->poChannel->poToDevAIChannel();
    QString sFormat;
    vCheck(bDropSelection(poTree, poDisplay, sFormat), "the display refused the two inputs");
    vCheck(sFormat == "analogchannel", "the two inputs were dragged as \"" + sFormat + "\"");
    // The count is checked along with both ids, so an extra or doubled entry fails too.
    vCheck(poRequest->bContainsChannelId(poIn0->lGetChID()) && poRequest->bContainsChannelId(poIn1->lGetChID()) &&
               poRequest->lGetNumChannelIds() == 2,
           QString("the display requests %1 channels after the drop").arg(poRequest->lGetNumChannelIds()));

    // A digital line: taken, but nothing to add until it is converted; the
    // conversion's dialog, when the display offers one, is cancelled.
    vClick(poTree, poDICard->child(0));
    // Set up before the drop, since a modal dialog would open inside the event delivery and hold
    // it up. Whether it was answered is not checked here, unlike for the double click below.
    QVX_DialogAnswerer oNoConversion("QVX_DlgCalcConvertDigitalToAnalog", QVX_DialogAnswerer::actReject(), 5000);
    vCheck(bDropSelection(poTree, poDisplay, sFormat), "the display refused the digital line");
    vCheck(sFormat == "digitalchannel", "the line was dragged as \"" + sFormat + "\"");
    vCheck(poRequest->lGetNumChannelIds() == 2, "the digital line added a channel to the analog display");

    // A double click opens the input's setup, not the row's expansion.
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupAIChannel", QVX_DialogAnswerer::actReject());
        const QPoint oAt = oCentre(poTree, poCard->child(0));
        QTest::mouseClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
        QTest::mouseDClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
        vCheck(oAnswer.bAnswered(), "double click: " + oAnswer.sGetFailure());
        vCheck(oAnswer.sGetTitle() == "Setup AI channel : " + poIn0->sGetName(),
               "the double click opened \"" + oAnswer.sGetTitle() + "\"");
    }
    // Only starts the first wait and returns; the window stays open and the remaining checks run
    // from timers.
    vCheckTraces(poWindow, poDisplay, poIn0, poIn1);
}

void vPoll()
{
    // Keeps later ticks from starting a second chain of checks while the first window exists.
    static QPointer<QVX_MainWindow> s_poSeen;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        if (!poWindow || !poWindow->isVisible() || s_poSeen)
            continue;
        s_poSeen = poWindow;
        // The start display comes with the delayed start-up.
        vWaitFor(
            poWindow,
            [poWindow]() {
                return QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0) != nullptr &&
                       qvxwait::bStartupReturned(poWindow) && qvxrow::bAtRest(poWindow);
            },
            [poWindow]() { vCheckTree(poWindow); },
            "no analog display came up");
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    // Bounds the run as a whole, including a start that never shows a window. The three waits in a
    // row could take up to 180 s by themselves, so this limit can end the test before the last of
    // them does.
    QTimer::singleShot(150000, qApp, [] {
        g_lsFailures.append("the checks did not end within 150 s");
        QApplication::exit(1);
    });
}

}  // namespace

// Qt calls the function while the application object is being constructed. That happens inside
// lRunQuvex6, so main() has no other point at which to install the timers.
Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxchanneltreedrag";
    if (!bPrepareAppTestHome(sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(sDir));
        return 1;
    }
    vResetAppProgramSettings();
    if (!bPrepareDigitizerAndDigitalCards(sDir)) {
        std::fprintf(stderr, "FAIL: cannot write the driver setup file\n");
        return 1;
    }
    // Returns only when the program has ended, so the home, the settings and the cards are
    // prepared before it, and the results are read after it.
    const int lResult = lRunQuvex6({});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the tree was never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the tree selects by mouse, its channels dragged onto the display are drawn\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
