// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshot check: starts the program as Quvex6 starts (runQuvex6) on the
// digitizer demo card without the start manager, waits until the window is
// on screen and the delayed start-up has run, saves what the window shows as
// a PNG under the build tree and checks the picture and the window.
// Exit code 0 when every check holds.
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
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <cstdio>

namespace {

QString g_sOutDir;
QStringList g_lsFailures;
bool g_bChecked = false;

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
    vCheck(poWindow->windowTitle() == QVX_Settings::poGetInstance()->sGetProgramTitle(),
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

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_" + qEnvironmentVariable("QT_QPA_PLATFORM");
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
        std::printf("PASS: the main window starts maximised, titled and ready\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
