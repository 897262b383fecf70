// SPDX-License-Identifier: GPL-3.0-or-later
// Stored window geometry meets the screen it is restored on. The program
// (runQuvex6, demo digitizer) is started with a user settings file named on
// its command line that holds nothing but a MainWindowGeometry far larger
// than any screen, written in QWidget::saveGeometry's layout: the window
// opens inside the screen's available area. A second row loads a setup the
// program wrote of its own (maximised) window: the window keeps its size.
#include "qvx_mainwindow.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <cstdio>

namespace {
using qvxrow::vCheck;

QString g_sDir;
bool g_bDone = false;

// saveGeometry's layout (version 3.0) of a window at (0, 0) of w x h.
QByteArray oStoredGeometry(int w, int h)
{
    QByteArray o;
    QDataStream s(&o, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    const QRect oFrame(0, 0, w, h);
    const QRect oClient(0, 20, w, h - 20);
    s << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << oFrame << oClient << qint32(0) << quint8(0) << quint8(0)
      << qint32(w) << oClient;
    return o;
}

QString sRect(const QRect &o)
{
    return QString("%1x%2 at %3,%4").arg(o.width()).arg(o.height()).arg(o.x()).arg(o.y());
}

void vCheckInsideScreen(QVX_MainWindow *poWindow)
{
    // On a desktop's screen the window fits the available area. The
    // offscreen platform's screen (800 x 600) is smaller than what the
    // window's docks need (about 1000 x 1000), which the window keeps: there
    // it stays within twice the screen. Either way the stored size is not
    // taken and the window's corner is on the screen.
    const QRect oArea = QGuiApplication::primaryScreen()->availableGeometry();
    const bool bOffscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const QRect oAllowed(oArea.topLeft(), bOffscreen ? oArea.size() * 2 : oArea.size());
    vCheck(oAllowed.contains(poWindow->frameGeometry()) && oArea.contains(poWindow->frameGeometry().topLeft()),
           "the window " + sRect(poWindow->frameGeometry()) + " is not fitted to the screen's " + sRect(oArea));
    g_bDone = true;
    poWindow->close();
}

void vLoadOwnSetup(QVX_MainWindow *poWindow)
{
    // The window's pending layouts first: on a loaded machine the docks'
    // minimum sizes may not have reached the window yet when this runs, and
    // the load's own layout pass would then count as a change of size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QSize oBefore = poWindow->size();
    const QString sSetup = g_sDir + "/own.qvxcfg";
    poWindow->vWriteSetupFile(sSetup, false);
    poWindow->vLoadSetupFile(sSetup, false);
    // The offscreen platform's screen (800 x 600) is smaller than the
    // window's docks need, so a layout pass during the load may still grow
    // the window to its minimum there; what must never happen is the load
    // taking it to another size of its own (the stored normal rectangle).
    const bool bOffscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const QSize oAfter = poWindow->size();
    const bool bKept = oAfter == oBefore ||
                       (bOffscreen && oAfter == oBefore.expandedTo(poWindow->minimumSizeHint()));
    vCheck(bKept, QString("the setup load made the window %1x%2 from %3x%4")
                                            .arg(poWindow->width())
                                            .arg(poWindow->height())
                                            .arg(oBefore.width())
                                            .arg(oBefore.height()));
    g_bDone = true;
    poWindow->close();
}
}  // namespace

int main()
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxwindowgeometry";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir);
    const QString sUserFile = g_sDir + "/huge.qvxusr";
    {
        QSettings oFile(sUserFile, QSettings::IniFormat);
        oFile.setValue("MainWindowGeometry", oStoredGeometry(32767, 32767));
    }

    qvxrow::Row oHuge;
    oHuge.sName = "qvxwindowgeometry_huge";
    oHuge.lsArgs = QStringList{"-sn100000", sUserFile};
    oHuge.fnRun = &vCheckInsideScreen;
    oHuge.fnChecked = [] { return g_bDone; };
    oHuge.sNotChecked = "the window's geometry was not checked";
    oHuge.sPass = "a stored 32767 x 32767 window opens inside the screen";
    int lResult = qvxrow::lRun(oHuge);

    g_bDone = false;
    qvxrow::Row oLoad;
    oLoad.sName = "qvxwindowgeometry_load";
    oLoad.fnRun = &vLoadOwnSetup;
    oLoad.fnChecked = [] { return g_bDone; };
    oLoad.sNotChecked = "the window's size after the load was not checked";
    oLoad.sPass = "the window keeps its size across a setup load";
    lResult |= qvxrow::lRun(oLoad);
    return lResult;
}
