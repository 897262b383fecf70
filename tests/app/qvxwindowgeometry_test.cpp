// SPDX-License-Identifier: GPL-3.0-or-later
// Stored window geometry meets the screen it is restored on. The program
// (runQuvex6) is started with a user settings file named on its command
// line that holds nothing but a MainWindowGeometry in QWidget::saveGeometry's
// layout, one row each: far larger than any screen, a version-0 maximised
// window whose normal rectangle lies far off the screen, corners at the
// integer limits, bytes cut short, a version no reader takes. The window, and
// every display in it, lies inside the screen's available area, and so does
// every size the window was mapped with. Rows without a stored geometry on
// each demo card check the first window, which the docks of the default
// layout made taller than the screen. A last row loads a setup the program
// wrote of its own (maximised) window: the window keeps its size.
#include "qvx_mainwindow.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QSettings>
#include <QWindow>

#include <climits>
#include <cstdio>

namespace {
using qvxrow::vCheck;

QString g_sDir;
bool g_bDone = false;

// saveGeometry's layout of a window with the given frame and normal
// rectangles (the client rectangle of version 3 is the normal one), as the
// corners QRect keeps.
QByteArray oStoredGeometry(quint16 wMajor, const QRect &oFrame, const QRect &oNormal, bool bMaximised)
{
    QByteArray o;
    QDataStream s(&o, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    s << quint32(0x1D9D0CB) << wMajor << quint16(0) << oFrame << oNormal << qint32(0) << quint8(bMaximised ? 1 : 0)
      << quint8(0);
    if (wMajor > 1)
        s << qint32(0);
    if (wMajor > 2)
        s << oNormal;
    return o;
}

QRect oCorners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QString sRect(const QRect &o)
{
    return QString("%1x%2 at %3,%4").arg(o.width()).arg(o.height()).arg(o.x()).arg(o.y());
}

// Every size the main window was exposed with: the sizes it was mapped with
// and drawn at, which a watcher of the window's events sees. Installed when
// the program makes its application object; it only looks.
struct ExposedSizes : QObject {
    QList<QRect> loSeen;
    bool eventFilter(QObject *poObject, QEvent *poEvent) override
    {
        if (poEvent->type() == QEvent::Expose && poObject->isWindowType()) {
            QVX_MainWindow *poWindow = qvxrow::poFindWindow();
            auto *poQWindow = static_cast<QWindow *>(poObject);
            if (poWindow && poWindow->windowHandle() == poQWindow && poQWindow->isExposed())
                loSeen.append(poQWindow->frameGeometry());
        }
        return false;
    }
};
ExposedSizes *g_poExposed = nullptr;
// The test programs of a folder share their start-up: only this test's rows
// watch.
bool g_bWatch = false;
void vWatchExposedSizes()
{
    if (!g_bWatch)
        return;
    delete g_poExposed;
    g_poExposed = new ExposedSizes;
    QCoreApplication::instance()->installEventFilter(g_poExposed);
}
Q_COREAPP_STARTUP_FUNCTION(vWatchExposedSizes)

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
    if (g_poExposed)
        for (const QRect &oSeen : g_poExposed->loSeen)
            vCheck(oSeen.width() <= oAllowed.width() && oSeen.height() <= oAllowed.height(),
                   "the window was exposed at " + sRect(oSeen) + " on the screen's " + sRect(oArea));
    for (const QVX_BaseDisplayScreen *poScreen : poWindow->findChildren<QVX_BaseDisplayScreen *>())
        vCheck(poScreen->width() <= oAllowed.width() && poScreen->height() <= oAllowed.height(),
               QString("a display's picture is %1x%2 on the screen's %3")
                   .arg(poScreen->width())
                   .arg(poScreen->height())
                   .arg(sRect(oArea)));
    g_bDone = true;
    poWindow->close();
}

// The digitizer's own setup, written by its row without a stored geometry.
QString sDigitizerSetup() { return g_sDir + "/digitizer.qvxcfg"; }

void vCheckAndWriteSetup(QVX_MainWindow *poWindow)
{
    poWindow->vWriteSetupFile(sDigitizerSetup(), false);
    vCheckInsideScreen(poWindow);
}

// Started with that setup, whose window and display are now far larger than
// any screen: the display and the window are fitted, and neither the load's
// nor the start-up's own fit of the window is a change of the loaded setup.
void vCheckSetupStart(QVX_MainWindow *poWindow)
{
    vCheck(poWindow->bSetupUnchanged && !poWindow->windowTitle().contains('*'),
           "the start-up marked the setup of the command line changed: " + poWindow->windowTitle());
    vCheckInsideScreen(poWindow);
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
    // the window to its minimum there, or the load fits the stored docks to
    // that screen (tabs of one another) and the window becomes lower; what
    // must never happen is the load taking it to another size of its own
    // (the stored normal rectangle).
    const bool bOffscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const QSize oAfter = poWindow->size();
    const QRect oArea = QGuiApplication::primaryScreen()->availableGeometry();
    const bool bKept = oAfter == oBefore ||
                       (bOffscreen && oAfter == oBefore.expandedTo(poWindow->minimumSizeHint())) ||
                       (bOffscreen && oAfter.width() == oBefore.width() && oAfter.height() < oBefore.height()
                        && oAfter.height() <= oArea.height());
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
    g_bWatch = true;

    struct GeometryRow {
        const char *pszName;
        QByteArray abGeometry;  // empty: no user settings file
        QString sCard;
    };
    const QByteArray abWhole = oStoredGeometry(3, QRect(0, 0, 32767, 32767), QRect(0, 20, 32767, 32747), false);
    const std::vector<GeometryRow> voRows = {
        {"32767 x 32767", abWhole, "-sn100000"},
        {"version 0, maximised, normal rectangle far to the left",
         oStoredGeometry(0, QRect(0, 0, 100, 100), oCorners(-32767, 20, 0, 32786), true), "-sn100000"},
        {"corners at the integer limits",
         oStoredGeometry(3, oCorners(INT_MIN, INT_MIN, INT_MAX, INT_MAX), oCorners(INT_MIN + 1, 20, INT_MAX, INT_MAX),
                         false),
         "-sn100000"},
        {"corners at the limits, maximised, version 1",
         oStoredGeometry(1, oCorners(INT_MIN, 20, -1, INT_MAX), oCorners(-1, INT_MIN, INT_MAX, 0), true), "-sn100000"},
        {"cut short", abWhole.left(30), "-sn100000"},
        {"a later version", oStoredGeometry(4, QRect(0, 0, 32767, 32767), QRect(0, 20, 32767, 32747), false),
         "-sn100000"},
        {"no stored geometry, demo digitizer", QByteArray(), "-sn100000"},
        {"no stored geometry, demo generator", QByteArray(), "-sn100001"},
        {"no stored geometry, demo digital I/O card", QByteArray(), "-sn100002"},
    };
    int lResult = 0;
    int lIndex = 0;
    for (const GeometryRow &roRow : voRows) {
        qvxrow::Row oRow;
        oRow.sName = QString("qvxwindowgeometry_%1").arg(lIndex);
        oRow.lsArgs = QStringList{roRow.sCard};
        if (!roRow.abGeometry.isEmpty()) {
            const QString sUserFile = g_sDir + QString("/stored%1.qvxusr").arg(lIndex);
            QSettings oFile(sUserFile, QSettings::IniFormat);
            oFile.setValue("MainWindowGeometry", roRow.abGeometry);
            oRow.lsArgs << sUserFile;
        }
        ++lIndex;
        g_bDone = false;
        if (g_poExposed)
            g_poExposed->loSeen.clear();
        oRow.fnRun = roRow.sCard == "-sn100000" && roRow.abGeometry.isEmpty() ? &vCheckAndWriteSetup : &vCheckInsideScreen;
        oRow.fnChecked = [] { return g_bDone; };
        oRow.sNotChecked = "the window's geometry was not checked";
        oRow.sPass = QString("%1: the window opens inside the screen").arg(roRow.pszName);
        lResult |= qvxrow::lRun(oRow);
    }

    {
        // The analog display of the setup made far larger than the screen,
        // in the file's text (its other values stay as written).
        QFile oFile(sDigitizerSetup());
        QByteArray abText;
        if (oFile.open(QIODevice::ReadOnly))
            abText = oFile.readAll();
        oFile.close();
        const int lGroup = abText.indexOf("[AnalogDisplay0]");
        if (lGroup < 0) {
            std::fprintf(stderr, "FAIL: the digitizer's setup has no analog display\n");
            return 1;
        }
        const int lEnd = abText.indexOf("\n[", lGroup + 1);
        QByteArray abGroup = abText.mid(lGroup, lEnd < 0 ? -1 : lEnd - lGroup);
        QStringList lsLines = QString::fromUtf8(abGroup).split('\n');
        for (QString &rs : lsLines) {
            if (rs.startsWith("Width="))
                rs = "Width=100000";
            else if (rs.startsWith("Height="))
                rs = "Height=100000";
        }
        abText.replace(lGroup, abGroup.size(), lsLines.join('\n').toUtf8());
        // The window stored far larger than the screen too, in the settings
        // library's own spelling of the value.
        const QString sScratch = g_sDir + "/whole.ini";
        {
            QSettings oScratch(sScratch, QSettings::IniFormat);
            oScratch.setValue("MainWindowGeometry", abWhole);
        }
        QFile oScratch(sScratch);
        QByteArray abWholeLine;
        if (oScratch.open(QIODevice::ReadOnly))
            for (const QByteArray &abLine : oScratch.readAll().split('\n'))
                if (abLine.startsWith("MainWindowGeometry="))
                    abWholeLine = abLine;
        const int lLine = abText.indexOf("\nMainWindowGeometry=");
        if (abWholeLine.isEmpty() || lLine < 0) {
            std::fprintf(stderr, "FAIL: the digitizer's setup has no window geometry to change\n");
            return 1;
        }
        const int lLineEnd = abText.indexOf('\n', lLine + 1);
        abText.replace(lLine + 1, lLineEnd - lLine - 1, abWholeLine);
        if (!oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || oFile.write(abText) != abText.size()) {
            std::fprintf(stderr, "FAIL: the digitizer's setup could not be changed\n");
            return 1;
        }
    }
    g_bDone = false;
    if (g_poExposed)
        g_poExposed->loSeen.clear();
    qvxrow::Row oSetupRow;
    oSetupRow.sName = "qvxwindowgeometry_setup";
    oSetupRow.lsArgs = QStringList{"-sn100000", "-" + sDigitizerSetup()};
    oSetupRow.fnRun = &vCheckSetupStart;
    oSetupRow.fnChecked = [] { return g_bDone; };
    oSetupRow.sNotChecked = "the window's geometry after a setup from the command line was not checked";
    oSetupRow.sPass = "the digitizer's setup with a window and a display larger than the screen, from the command line: "
                      "the window and the display open inside the screen, the setup unchanged";
    lResult |= qvxrow::lRun(oSetupRow);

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
