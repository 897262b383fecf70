// SPDX-License-Identifier: GPL-3.0-or-later
// Services for stored setups and layouts: the window geometry of a setup and
// bringing the window and its docks back onto the desktop.
#include "qvx_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <climits>

#include "displays/qvx_basedisplay.h"
#include "calculation/qvx_calcjob.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/qvx_mdiarea.h"
#include "widgets/qvx_screenfit.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setuprecord.h"

void QVX_MainWindow::storeCalcJobSetup(QVX_CalcJob *poJob)
{
    if (!poJob)
        return;
    // A calculation is stored only after every calculation it uses; the last of
    // its pre-jobs to be stored reaches it again.
    for (const QVX_Job *poPreJob : poJob->voGetPreJobs()) {
        if (poPreJob && !poPreJob->bGetSaved())
            return;
    }
    {
        // A running pass writes what the setup reads (result pairings, value
        // records): the setup is read under the job's lock, which the GUI
        // thread takes without blocking on the run.
        QVX_CalcJob::GuiJobLocker oLock(poJob);
        poSetupRecord->voCalculationSetups.append(poJob->oGetJobSetup());
    }
    poJob->vSetSaved(true);
    for (QVX_Job *poPostJob : poJob->voGetDependJobs()) {
        QVX_CalcJob *poPostCalc = qobject_cast<QVX_CalcJob *>(poPostJob);
        if (poPostCalc && !poPostCalc->bGetSaved())
            storeCalcJobSetup(poPostCalc);
    }
}

void QVX_MainWindow::applyWindowGeometry(QWidget *poWidget, int32_t lX, int32_t lY, int32_t lWidth, int32_t lHeight,
                                         int32_t lState)
{
    if (!poWidget)
        return;
    // The rectangle is the normal geometry: set it while the window is normal.
    poWidget->setWindowState(Qt::WindowNoState);
    poWidget->setGeometry(lX, lY, lWidth, lHeight);
    poWidget->setWindowState(Qt::WindowStates(lState));
}

void QVX_MainWindow::keepDocksOnScreen()
{
    const int32_t lDesktopWidth = poSettings->lGetDesktopWidth();
    const int32_t lDesktopHeight = poSettings->lGetDesktopHeight();
    // Only a top-left corner beyond the desktop moves the window; one that
    // merely reaches off the desktop stays.
    auto vKeep = [lDesktopWidth, lDesktopHeight](QWidget *poWidget) {
        if (!poWidget)
            return;
        const QRect oGeometry = poWidget->geometry();
        if (lDesktopWidth < oGeometry.x() || lDesktopHeight < oGeometry.y())
            poWidget->move(1, 1);
    };
    vKeep(this);
    for (QWidget *poDock : {poDockPreview, poDockChannelsInput, poDockChannelsOutput, poDockInfo, poDockInputMode,
                            poDockOutputMode, poDockClock, poDockTrigger, poDockTimestamp, poDockAdvancedControl,
                            poDockOutput, poDockTimestampTable})
        vKeep(poDock);
}

void QVX_MainWindow::vRestoreStoredGeometry(const QByteArray &oGeometry)
{
    QVX_ScreenFit::SavedGeometry o;
    if (!QVX_ScreenFit::bFitSavedGeometry(oGeometry, o))
        return;
    // The window takes the stored rectangles itself: QWidget::restoreGeometry
    // puts the normal rectangle of a maximised window at least 20 pixels
    // below the screen's top, and where no window manager maximises the
    // window (a bare X server) the window then lies there, at the normal
    // size instead of the one it was stored with, and is stored so again.
    constexpr Qt::WindowStates eFilling = Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates eStored = (o.bMaximized ? Qt::WindowMaximized : Qt::WindowNoState)
                                     | (o.bFullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    setWindowState(windowState() & ~(eFilling | Qt::WindowMinimized));
    if (eStored) {
        // The normal rectangle, which the window leaves the state to (and
        // keeps where nothing maximises it), then the state.
        setGeometry(o.oNormal);
        setWindowState(windowState() | eStored);
    } else {
        // The stored corner is the frame's: move places the frame.
        move(o.oFrame.topLeft());
        resize(o.oNormal.size());
    }
    // The stored frame's borders are those of the desktop the file was saved
    // on; this window's own may be wider. A shown normal window is brought
    // onto the screen by its real frame (a hidden one at its first show).
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        keepWindowOnScreen();
}

void QVX_MainWindow::vRetakeStoredGeometry(const QByteArray &oGeometry)
{
    QVX_ScreenFit::SavedGeometry o;
    if (!QVX_ScreenFit::bFitSavedGeometry(oGeometry, o))
        return;
    // The docks' own layouts pass their least sizes on to the window's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    // A maximised window keeps the stored rectangle as its normal one.
    const bool bFilling = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QSize oHeld = bFilling ? normalGeometry().size() : size();
    oGeometryHeldByDocks.clear();
    if (oHeld == o.oNormal.size())
        return;
    // One a window manager fills the screen with keeps it filled: taking the
    // normal rectangle again would leave and re-enter the state, and the
    // window manager's answer to that comes later, a change of its own.
    if (bFilling && size() != oHeld)
        return;
    if (QLayout::closestAcceptableSize(this, o.oNormal.size()) != o.oNormal.size()) {
        if (bDefaultDockLayout)
            oGeometryHeldByDocks = oGeometry;
        return;
    }
    // Taken back from a load's own layout passes: no change of the setup.
    const bool bMark = bMarkChanges;
    bMarkChanges = false;
    vRestoreStoredGeometry(oGeometry);
    bMarkChanges = bMark;
}

namespace {
// Of the shown docked docks of one area that stand one above the other
// (bVertical) or side by side, the pair whose later dock lies furthest down
// (right), with the nearest earlier dock: the later one is to join the
// earlier one's tabs. Nulls when there is none.
QPair<QDockWidget *, QDockWidget *> oStackedPair(const QMainWindow *poWindow, bool bVertical)
{
    // Shown, or to be shown with the window: a tab behind another is moved
    // out of the window.
    const auto bShown = [poWindow](const QDockWidget *po) {
        return po->isVisibleTo(poWindow) && !po->isFloating() && po->geometry().intersects(poWindow->rect());
    };
    QPair<QDockWidget *, QDockWidget *> oBest(nullptr, nullptr);
    QPair<int, int> oBestEdges(INT_MIN, INT_MIN);  // the later dock's near edge, the earlier one's far edge
    const QList<QDockWidget *> loDocks = poWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDockWidget *poFirst : loDocks) {
        for (QDockWidget *poLater : loDocks) {
            if (poFirst == poLater || !bShown(poFirst) || !bShown(poLater)
                || poWindow->dockWidgetArea(poFirst) != poWindow->dockWidgetArea(poLater))
                continue;
            const QRect a = poFirst->geometry();
            const QRect b = poLater->geometry();
            const bool bStacked = bVertical ? b.top() > a.bottom() && a.left() <= b.right() && b.left() <= a.right()
                                            : b.left() > a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
            const QPair<int, int> oEdges = bVertical ? qMakePair(b.top(), a.bottom()) : qMakePair(b.left(), a.right());
            if (bStacked && oEdges > oBestEdges) {
                oBestEdges = oEdges;
                oBest = {poFirst, poLater};
            }
        }
    }
    return oBest;
}
} // namespace

bool QVX_MainWindow::bFitDocksToScreen()
{
    if (!isVisible()) {
        bFitDocksAtShow = true;
        return false;
    }
    bFitDocksAtShow = false;
    const QScreen *poScreen = screen();
    if (!poScreen || poScreen->availableGeometry().isEmpty() || !layout())
        return false;
    const QSize oArea = poScreen->availableGeometry().size();
    bool bTabbed = false;
    const int lDocks = findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
    for (int lTurn = 0; lTurn < lDocks; ++lTurn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout()->activate();
        // Before the window is mapped its frame is not known yet.
        const QSize oFrame = frameGeometry().size() - geometry().size();
        const QSize oLeast = minimumSizeHint().expandedTo(minimumSize()) + oFrame;
        const bool bHigh = oLeast.height() > oArea.height();
        const bool bWide = oLeast.width() > oArea.width();
        if (!bHigh && !bWide)
            break;
        QPair<QDockWidget *, QDockWidget *> oPair = oStackedPair(this, bHigh);
        if (!oPair.first && bHigh && bWide)
            oPair = oStackedPair(this, false);
        if (!oPair.first)
            break;
        // The later dock comes with the tabs it has; the earlier one stays
        // in front.
        QList<QDockWidget *> loJoining = tabifiedDockWidgets(oPair.second);
        loJoining.prepend(oPair.second);
        for (QDockWidget *poDock : loJoining) {
            qInfo().noquote() << "Stored dock layout: the dock" << poDock->objectName() << "joins the tabs of"
                              << oPair.first->objectName() << "so that the window fits the screen";
            tabifyDockWidget(oPair.first, poDock);
        }
        oPair.first->raise();
        bTabbed = true;
    }
    if (bTabbed)
        oDockStateRead.clear();
    return bTabbed;
}

void QVX_MainWindow::vRetakeDockState()
{
    if (oDockStateRead.isEmpty() || !isVisible())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QPair<QWidget *, bool>> loHidden;
    for (QWidget *poBar : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QDockWidget *>(poBar) || qobject_cast<QToolBar *>(poBar))
            loHidden.append({poBar, poBar->isHidden()});
    const bool bMark = bMarkChanges;
    bMarkChanges = false;
    restoreState(oDockStateRead, 0);
    for (const auto &roHidden : loHidden)
        if (roHidden.first->isHidden() != roHidden.second)
            roHidden.first->setHidden(roHidden.second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    bMarkChanges = bMark;
}

void QVX_MainWindow::keepWindowOnScreen()
{
    const QRect oFrame = frameGeometry();
    const QRect oFit = QVX_ScreenFit::oFitIntoScreen(oFrame.x(), oFrame.y(), oFrame.width(), oFrame.height(), QSize());
    if (oFit == oFrame)
        return;
    const QRect oInner = geometry();
    const QMargins oFrameMargins(oInner.left() - oFrame.left(), oInner.top() - oFrame.top(),
                                 oFrame.right() - oInner.right(), oFrame.bottom() - oInner.bottom());
    // Set as the normal rectangle: a window manager that maximises the
    // window gives it the maximised one again with the state.
    const Qt::WindowStates eState = windowState();
    // The program's own fit is no change of the setup: at start-up it may
    // come after the setup of the command line was loaded, and the resize
    // would mark that setup changed.
    const bool bMark = bMarkChanges;
    bMarkChanges = false;
    setWindowState(Qt::WindowNoState);
    setGeometry(oFit.marginsRemoved(oFrameMargins));
    setWindowState(eState);
    bMarkChanges = bMark;
}

namespace {
// The window-state flags a setup keeps: minimised, maximised, full screen.
constexpr uint32_t kStoredWindowStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
} // namespace

MainDialogState QVX_MainWindow::oGetMainDialogState() const
{
    MainDialogState o;
    const QRect oGeometry = geometry();
    o.lX = oGeometry.x();
    o.lY = oGeometry.y();
    o.dwWidth = static_cast<uint32_t>(oGeometry.right() - oGeometry.left() + 1);
    o.dwHeight = static_cast<uint32_t>(oGeometry.bottom() - oGeometry.top() + 1);
    o.dwWinState = static_cast<uint32_t>(windowState()) & kStoredWindowStates;
    // A maximised window is stored a little inside its maximised rectangle,
    // so that a window taken out of that state later is not screen-sized.
    if (o.dwWinState == Qt::WindowMaximized) {
        o.lX += 10;
        o.lY += 10;
        o.dwWidth -= 100;
        o.dwHeight -= 100;
    }
    int lActive = 0;
    for (int lType : poMdiArea->oGetDisplayTypes(lActive))
        o.voDisplayTypes.append(lType);
    o.lActiveDisplayIndex = lActive;
    for (const QPointer<QWidget> &poWindow : lpoFloatingWindows) {
        if (!poWindow)
            continue;
        if (const QVX_BaseDisplay *poDisplay = poWindow->findChild<QVX_BaseDisplay *>())
            o.voDisplayTypes.append(poDisplay->getDisplayType());
    }
    return o;
}

void QVX_MainWindow::vApplyMainDialogState(const MainDialogState &oState)
{
    const Qt::WindowStates eStored(static_cast<int>(oState.dwWinState & kStoredWindowStates));
    // A window maximised (or full screen) that stays so, and has a normal
    // rectangle to go back to, keeps its size: the stored rectangle is the
    // smaller one kept for leaving that state, and passing through the
    // normal state would shrink the window to it (Save as and every setup
    // load did) wherever the window system does not maximise it again.
    constexpr Qt::WindowStates eFilling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((eStored & eFilling) && (windowState() & eFilling) == (eStored & eFilling) && !normalGeometry().isEmpty())
        return;
    setWindowState(Qt::WindowNoState);
    QRect oRect = QVX_ScreenFit::oFitIntoScreen(oState.lX, oState.lY, oState.dwWidth, oState.dwHeight, QSize());
    // The window does not shrink below its least size: grown past the fitted
    // rectangle, it moves back so that it ends inside the screen where it can,
    // its top-left corner always on the screen.
    const QSize oTaken = QLayout::closestAcceptableSize(this, oRect.size());
    if (oTaken.width() > oRect.width() || oTaken.height() > oRect.height()) {
        const QScreen *poScreen = QGuiApplication::screenAt(oRect.topLeft());
        if (!poScreen)
            poScreen = QGuiApplication::primaryScreen();
        oRect.setSize(oRect.size().expandedTo(oTaken));
        if (poScreen) {
            const QRect oArea = poScreen->availableGeometry();
            oRect.moveLeft(std::max(oArea.left(), std::min(oRect.left(), oArea.right() + 1 - oRect.width())));
            oRect.moveTop(std::max(oArea.top(), std::min(oRect.top(), oArea.bottom() + 1 - oRect.height())));
        }
    }
    setGeometry(oRect);
    setWindowState(eStored);
}
