// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshot check: starts the program as Quvex6 starts (runQuvex6) on the
// digitizer demo card without the start manager, waits until the window is
// on screen and the delayed start-up has run, saves what the window shows as
// a PNG under the build tree and checks the picture and the window.
// With the argument "acquisition" it then shows the card's analog inputs in
// an analog display, acquires once with Singleshot and saves the window
// with the drawn signal as quvex6_acquisition_<platform>.png, checking that
// the first input's trace colour is in the plot.
// With the argument "newmenu" it opens the "&New" menu with its calculation
// groups and saves the screen as quvex6_newmenu.png, checking that every
// calculation entry is listed in its group and disabled.
// Exit code 0 when every check holds.
#include "qvx_analogdisplay.h"
#include "qvx_analogdisplayscreen.h"
#include "qvx_analogdisplaycontrol.h"
#include "qvx_control.h"
#include "qvx_datarequestsettings.h"
#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_displaycontrol.h"
#include "qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "qvx_project.h"
#include "qvx_runquvex6.h"
#include "qvx_settings.h"

#include <QApplication>
#include <QDockWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString g_sOutDir;
QStringList g_lsFailures;
bool g_bChecked = false;
bool g_bAcquisition = false;
bool g_bNewMenu = false;
constexpr qint64 kAcquisitionBoundMs = 60000;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QVX_MainWindow *poFindWindow()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        if (auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget))
            return poWindow;
    }
    return nullptr;
}

bool bOnePlainColour(const QImage &oImage)
{
    const QRgb rgbFirst = oImage.pixel(0, 0);
    for (int y = 0; y < oImage.height(); ++y) {
        for (int x = 0; x < oImage.width(); ++x) {
            if (oImage.pixel(x, y) != rgbFirst)
                return false;
        }
    }
    return true;
}

// The frame: the six menus, the four tool bars of the top area, the docks of an
// analog input card, and a strip under the menu bar (the tool bars) that is not one
// plain colour. Under X the whole screen is saved as well, for a person to look at.
void vCheckFrame(QVX_MainWindow *poWindow, const QPixmap &oPicture)
{
    QStringList lsMenus;
    for (QAction *poMenu : poWindow->menuBar()->actions())
        lsMenus << poMenu->text();
    vCheck(lsMenus == QStringList({"&File", "&New", "&Hardware", "&Settings", "&Windows", "Help (&?)"}),
           "the menu bar shows " + lsMenus.join(", "));
    for (const char *pszBar : {"ControlToolBar", "FileToolBar", "WinToolBar", "FileSelectToolBar"}) {
        QToolBar *poBar = poWindow->findChild<QToolBar *>(pszBar);
        vCheck(poBar && poBar->isVisible(), QString("the tool bar %1 is not visible").arg(pszBar));
    }
    for (const char *pszDock : {"Clock", "Input Mode", "Trigger", "Info", "Input Channels", "Preview"}) {
        QDockWidget *poDock = poWindow->findChild<QDockWidget *>(pszDock);
        vCheck(poDock && !poDock->isHidden(), QString("the dock %1 is not shown").arg(pszDock));
    }
    const qreal dRatio = oPicture.devicePixelRatio();
    const int lTop = static_cast<int>(poWindow->menuBar()->geometry().bottom() * dRatio) + 1;
    const QImage oStrip = oPicture.toImage().copy(0, lTop, oPicture.width(), static_cast<int>(40 * dRatio));
    vCheck(!oStrip.isNull() && !bOnePlainColour(oStrip), "the strip under the menu bar is one plain colour");
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen()) {
        const QString sScreen = g_sOutDir + "/quvex6_screen.png";
        vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sScreen, "PNG"), "the screen could not be saved");
        std::printf("screen: %s\n", qPrintable(sScreen));
    }
}

void vCheckWindow(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    const QPixmap oPicture = poWindow->grab();
    const QString sPath = g_sOutDir + "/quvex6_" + QGuiApplication::platformName() + ".png";
    vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
    std::printf("screenshot: %s\n", qPrintable(sPath));

    vCheck(poWindow->isVisible(), "the main window is not visible");
    vCheck(poWindow->windowState() & Qt::WindowMaximized, "the main window is not maximised");
    // A maximised display window adds " - [its title]" to the program title.
    vCheck(poWindow->windowTitle().startsWith(QVX_Settings::poGetInstance()->sGetProgramTitle()),
           "the title is \"" + poWindow->windowTitle() + "\"");
    vCheck(poWindow->poGetStatusLabel() && poWindow->poGetStatusLabel()->text() == "Ready",
           "the status label does not read \"Ready\"");
    const QSize oLogical = oPicture.size() / oPicture.devicePixelRatio();
    vCheck(oLogical == poWindow->size(), QString("the picture is %1x%2, the window %3x%4")
                                             .arg(oLogical.width())
                                             .arg(oLogical.height())
                                             .arg(poWindow->width())
                                             .arg(poWindow->height()));
    vCheck(!oPicture.isNull() && !bOnePlainColour(oPicture.toImage()), "the picture is one plain colour");
    vCheckFrame(poWindow, oPicture);
}

bool bNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

// The window after the run: saved, and the plot of the display holds the
// first input's colour in at least half of its columns.
void vCheckAcquisition(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    const QPixmap oPicture = poWindow->grab();
    const QString sPath = g_sOutDir + "/quvex6_acquisition_" + QGuiApplication::platformName() + ".png";
    vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
    std::printf("screenshot: %s\n", qPrintable(sPath));
    QVX_DevAIChannel *poInput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
    QVX_FileChannel *poFile = poInput ? poInput->poGetFileChannel() : nullptr;
    const QColor oColour = poFile && poFile->oGetColor().isValid() ? poFile->oGetColor()
                           : poInput                                ? poInput->oGetColor()
                                                                    : QColor();
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    const QImage oImage = oPicture.toImage();
    const qreal dRatio = oPicture.devicePixelRatio();
    const QPoint oTopLeft = poScreen->mapTo(poWindow, QPoint(poScreen->lGetPlotLeft(), poScreen->lGetPlotTop()));
    const int lWidth = poScreen->lGetPlotWidth();
    const int lHeight = poScreen->lGetPlotHeight();
    int lColumns = 0;
    for (int x = 1; x < lWidth - 1; ++x) {
        for (int y = 0; y < lHeight; ++y) {
            const QPoint o((oTopLeft.x() + x) * dRatio, (oTopLeft.y() + y) * dRatio);
            if (oImage.valid(o) && bNear(oImage.pixelColor(o), oColour)) {
                ++lColumns;
                break;
            }
        }
    }
    vCheck(oColour.isValid() && lWidth > 100 && lColumns * 2 >= lWidth,
           QString("the trace colour %1 is in %2 of %3 plot columns").arg(oColour.name()).arg(lColumns).arg(lWidth));
    vCheck(poDisplay->windowTitle().startsWith("Analog Display("),
           "the display is titled \"" + poDisplay->windowTitle() + "\"");
}

// Shows the card's analog inputs in an analog display (the start display,
// or a new one), starts Singleshot and waits until the display has drawn the
// run; gives up after a bound.
void vRunAcquisition(QVX_MainWindow *poWindow)
{
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    if (poDisplays->getNrOfDisplays(0) == 0)
        poWindow->slNewAnalogDisplay();
    auto *poDisplay = qobject_cast<QVX_AnalogDisplay *>(poDisplays->getAnalogDisplay(0));
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    if (!poDisplay || !poCard) {
        g_lsFailures.append("no analog display or no card to acquire with");
        poWindow->close();
        return;
    }
    if (poDisplay->getDataRequest()->lGetNumChannelIds() == 0) {
        std::vector<QVX_Channel *> vpoInputs;
        for (uint32_t i = 0; poCard->poGetAIChannel(i); ++i)
            vpoInputs.push_back(poCard->poGetAIChannel(i));
        poDisplay->slAddChannels(&vpoInputs, false);
    }
    // The demo card triggers once the trigger is enabled, as the user does.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto *poClock = new QElapsedTimer();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QPointer<QVX_AnalogDisplay> poShown(poDisplay);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poShown]() {
        if (!poShown) {
            poTimer->stop();
            g_lsFailures.append("the analog display closed during the run");
            poWindow->close();
            return;
        }
        QVX_BaseDisplayControl *poControl = poShown->poGetControl();
        const bool bDrawn = poControl && !poControl->bBusy && poControl->lCurCopy >= 0 &&
                            !poControl->vvoDataCopies[static_cast<size_t>(poControl->lCurCopy)].empty();
        const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                           !poWindow->poActStartSingle->isChecked();
        if (bDrawn && bDone) {
            poTimer->stop();
            QTimer::singleShot(300, poWindow, [poWindow, poShown]() {
                if (poShown)
                    vCheckAcquisition(poWindow, poShown);
                poWindow->close();
            });
        } else if (poClock->elapsed() > kAcquisitionBoundMs) {
            poTimer->stop();
            g_lsFailures.append("the run was not drawn within the bound");
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// "&New" open through the menu bar, as a click opens it, with the group of the
// signal calculations unfolded; the screen is saved with the menus on it.
void vShowNewMenu(QVX_MainWindow *poWindow)
{
    QMenu *poNew = poWindow->poMenuNew;
    poWindow->menuBar()->setActiveAction(poNew->menuAction());
    QTimer::singleShot(300, poWindow, [poWindow, poNew]() {
        QStringList lsGroups;
        QMenu *poSignal = nullptr;
        for (QAction *poEntry : poNew->actions()) {
            if (QMenu *poGroup = poEntry->menu()) {
                lsGroups << poGroup->title();
                if (poGroup->title() == "Signal Calculations")
                    poSignal = poGroup;
                for (QAction *poCalc : poGroup->actions())
                    vCheck(poCalc->isVisible() && !poCalc->isEnabled(),
                           "the entry " + poCalc->text() + " is not shown disabled");
            }
        }
        vCheck(lsGroups == QStringList({"Simple Measurements", "Cycle Based Measurements", "Enhanced Measurements",
                                        "Signal Calculations", "Signal Conversion", "Signal Averaging",
                                        "Dynamic parameters"}),
               "the calculation groups are " + lsGroups.join(", "));
        vCheck(poNew->isVisible(), "the menu \"&New\" did not open");
        if (poSignal)
            poNew->setActiveAction(poSignal->menuAction());
        QTimer::singleShot(600, poWindow, [poWindow, poNew, poSignal]() {
            vCheck(poSignal && poSignal->isVisible(), "the group \"Signal Calculations\" did not open");
            const QString sScreen = g_sOutDir + "/quvex6_newmenu.png";
            if (QGuiApplication::primaryScreen())
                vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sScreen, "PNG"),
                       "the screen could not be saved");
            std::printf("screen: %s\n", qPrintable(sScreen));
            poNew->hide();
            poWindow->close();
        });
    });
}

// Polls until the window is exposed and its delayed start-up has opened the
// default project, then checks and closes it; gives up after a bound.
void vStartWatching()
{
    auto *poClock = new QElapsedTimer();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock]() {
        QVX_MainWindow *poWindow = poFindWindow();
        const bool bReady = poWindow && poWindow->windowHandle() && poWindow->windowHandle()->isExposed()
                            && poWindow->poGetProject() && poWindow->poGetProject()->bIsOpen();
        if (bReady) {
            poTimer->stop();
            // A few more paints, so the picture shows the finished window.
            QTimer::singleShot(300, poWindow, [poWindow]() {
                vCheckWindow(poWindow);
                if (g_bAcquisition)
                    vRunAcquisition(poWindow);
                else if (g_bNewMenu)
                    vShowNewMenu(poWindow);
                else
                    poWindow->close();
            });
        } else if (poClock->elapsed() > 30000) {
            poTimer->stop();
            g_lsFailures.append("the main window did not come up within 30 s");
            if (poWindow)
                poWindow->close();
            else
                QApplication::exit(1);
        }
    });
    poTimer->start(20);
}

void vOnApplication()
{
    QTimer::singleShot(0, &vStartWatching);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char *argv[])
{
    g_bAcquisition = argc > 1 && QByteArray(argv[1]) == "acquisition";
    g_bNewMenu = argc > 1 && QByteArray(argv[1]) == "newmenu";
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_" + qEnvironmentVariable("QT_QPA_PLATFORM") +
                         (g_bAcquisition ? "_acquisition" : "") + (g_bNewMenu ? "_newmenu" : "");
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    g_sOutDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(g_sOutDir);
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("ShowStartDlg", 0);
    }

    char szProgram[] = "Quvex6";
    char szSerial[] = "-sn100000";
    char *apszArgs[] = {szProgram, szSerial, nullptr};
    int lArgs = 2;
    const int lResult = runQuvex6(lArgs, apszArgs);

    if (lResult != 0)
        g_lsFailures.append(QString("the program ended with %1").arg(lResult));
    if (!g_bChecked && g_lsFailures.isEmpty())
        g_lsFailures.append("the window was never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf(g_bAcquisition ? "PASS: one Singleshot run is drawn in the analog display\n"
                    : g_bNewMenu   ? "PASS: \"&New\" lists every calculation, disabled, in its group\n"
                                   : "PASS: the main window starts maximised, titled and ready\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
