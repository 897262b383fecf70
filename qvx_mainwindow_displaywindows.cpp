// SPDX-License-Identifier: GPL-3.0-or-later
// Display windows: activation, closing, floating and docking, display lists.
#include "qvx_mainwindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include <functional>

#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "calculation/qvx_calculationdata.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_names.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "settings/qvx_settings.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "widgets/toolbars/qvx_toolbar.h"

namespace {
// Watches a floating display window: closing the window closes its display,
// and the Escape key, which would reject the dialog, is swallowed.
class FloatingWindowWatcher : public QObject
{
public:
    // The watcher belongs to the window passed as parent, so it and the callback it holds go when
    // that window is destroyed.
    FloatingWindowWatcher(std::function<void()> fnClosed, QObject *poParent)
        : QObject(poParent), m_fnClosed(std::move(fnClosed))
    {
    }

protected:
    // Returning true keeps an event from the watched window; all other events pass on to the base
    // class unchanged.
    bool eventFilter(QObject *poObject, QEvent *poEvent) override
    {
        // Rejecting a QDialog only hides it, which would leave the display open and registered in
        // a window nobody can see.
        if (poEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(poEvent)->key() == Qt::Key_Escape)
            return true;
        if (poEvent->type() == QEvent::Close && m_fnClosed) {
            // The window is not closed by this event. It stays up until vCloseDisplay hides it and
            // schedules its deletion along with the display.
            poEvent->ignore();
            m_fnClosed();
            return true;
        }
        return QObject::eventFilter(poObject, poEvent);
    }

private:
    // If empty, close events reach the window as usual.
    std::function<void()> m_fnClosed;
};

// Dynamic property names under which slSetDisplayFloating keeps a window's last rectangle and
// state. They are set on the display, because the window is destroyed on docking while the display
// lives on.
const char *const pszFloatGeometry = "qvxFloatGeometry";
const char *const pszFloatState = "qvxFloatState";
} // namespace

// Null while no display is active: closing or floating the active display clears the pointer until
// another activation sets it.
QVX_BaseDisplay *QVX_MainWindow::poGetActiveDisplay() const
{
    return poActiveDisplay.data();
}

// Maps a name to the type number used throughout this code: 0 analog, 1 digital, 2 FFT, 3
// histogram, 4 spread, 5 XY. The function tables further down are indexed by the same numbers, so
// their order and this one must stay in step. An unknown name gives -1.
int QVX_MainWindow::lDisplayTypeOfName(const QString &sName)
{
    const QString *const apsNames[] = {&QVX_Names::sAnalogDisplay, &QVX_Names::sDigitalDisplay, &QVX_Names::sFFTDisplay,
                                       &QVX_Names::sHistogramDisplay, &QVX_Names::sSpreadDisplay, &QVX_Names::sXYDisplay};
    for (int i = 0; i < 6; ++i) {
        if (sName == *apsNames[i])
            return i;
    }
    return -1;
}

void QVX_MainWindow::slWindowActivated(QMdiSubWindow *poSubWindow)
{
    // QMdiArea reports a null window when none is active any more; the last active display is then
    // kept.
    if (!poSubWindow || bClosing)
        return;
    auto *poDisplay = qobject_cast<QVX_BaseDisplay *>(poSubWindow->widget());
    // A repeated activation of the same display is dropped, so its picture is not saved and
    // restored again for nothing.
    if (!poDisplay || poDisplay == poActiveWindowWidget)
        return;
    // Kept apart from poActiveDisplay, because activateDisplay leaves that one unchanged for a
    // window of unknown kind. Both are cleared together when the active display closes or floats,
    // so that the same widget can be activated again later.
    poActiveWindowWidget = poDisplay;
    activateDisplay(poDisplay);
}

void QVX_MainWindow::activateDisplay(QVX_BaseDisplay *poDisplay)
{
    // A window of a kind this window does not know is no display to follow;
    // the info panel then shows no display's items.
    const int lType = lDisplayTypeOfName(poDisplay->accessibleName());
    if (lType < 0) {
        if (poDlgInfo)
            poDlgInfo->vSetActiveDisplay(nullptr);
        return;
    }
    // The outgoing display saves its picture in history mode. This must come before
    // poActiveDisplay is overwritten below; the incoming display gets its counterpart,
    // restorePicture, near the end.
    if (poActiveDisplay && poActiveDisplay->poControl && poActiveDisplay->poScreen &&
        poActiveDisplay->poControl->bHistoryMode)
        poActiveDisplay->poScreen->savePicture();
    lActiveDisplayId = poDisplay->lDisplayId;
    poActiveDisplay = poDisplay;
    // The digital id is stored separately and survives a switch to another type: after digital
    // display 3 and then an FFT display, lActiveDigitalDisplayId is still 3.
    if (lType == 1) {
        lActiveDigitalDisplayId = poDisplay->lDisplayId;
        if (poDlgJumpToLocation)
            poDlgJumpToLocation->vSetDisplay(poDisplay);
    }
    // Only analog (0) and spread (4) displays feed the preview. Activating another type detaches
    // the source only when no display of either kind is left.
    if (lType == 0 || lType == 4) {
        vAttachPreview(poPreviewDisplay, poDisplay);
    } else if (poPreviewDisplay && poDisplayControl->getNrOfDisplays(0) == 0 &&
               poDisplayControl->getNrOfDisplays(4) == 0) {
        // The preview keeps the last analog or spread display while one is open.
        poPreviewDisplay->detachSource();
    }
    vUpdateToolBarOf(poDisplay);
    vUpdatePrintActions();
    if (poDisplay->poControl && poDisplay->poScreen && poDisplay->poControl->bHistoryMode)
        poDisplay->poScreen->restorePicture();
    if (poDlgInfo)
        poDlgInfo->vSetActiveDisplay(poDisplay);
}

// Points a preview at a display and brings its look in line with it. Used for the dock's preview
// as well as for the preview inside a floating window.
void QVX_MainWindow::vAttachPreview(QVX_PreviewDisplay *poPreview, QVX_BaseDisplay *poDisplay)
{
    if (!poPreview || !poDisplay)
        return;
    poPreview->setSourceDisplay(poDisplay->getDataRequest(), poDisplay->getCurrentDisplaySettings());
    // A display without a control leaves the preview's cursor mode, and further down its trigger
    // line visibility, as they were.
    if (poDisplay->poControl)
        poPreview->slSetCursorMode(poDisplay->lDisplayId, poDisplay->poControl->bCursorMode);
    // Display colour indices used here: 0 background, 3 trigger line, 4 cursor A, 5 cursor B.
    poPreview->slCursorColorChanged(CURSOR_A, poDisplay->getDisplayColor(4));
    poPreview->slCursorColorChanged(CURSOR_B, poDisplay->getDisplayColor(5));
    poPreview->slBackgroundColorChanged(poDisplay->getDisplayColor(0));
    poPreview->slTrigLineColorChanged(poDisplay->getDisplayColor(3));
    if (poDisplay->poControl)
        poPreview->slTrigLineVisibilityChanged(poDisplay->poControl->bShowTrigLine);
}

void QVX_MainWindow::vSetDisplayToolsVisible(int lType, bool bVisible)
{
    using Set = void (QVX_MainWindow::*)(bool);
    // Indexed by display type, so the entries follow the order of lDisplayTypeOfName. A type
    // outside 0 to 5, such as its -1, changes nothing.
    static const Set apfnSet[] = {&QVX_MainWindow::setAnalogDisplayToolsVisible,
                                  &QVX_MainWindow::setDigitalDisplayToolsVisible,
                                  &QVX_MainWindow::setFFTDisplayToolsVisible,
                                  &QVX_MainWindow::setHistogramDisplayToolsVisible,
                                  &QVX_MainWindow::setSpreadDisplayToolsVisible,
                                  &QVX_MainWindow::setXYDisplayToolsVisible};
    if (lType >= 0 && lType < 6)
        (this->*apfnSet[lType])(bVisible);
}

// These slots receive only an id, so each adds its type number: findDisplay looks a display up by
// type and id together.
void QVX_MainWindow::slADispClose(int lDisplayId) { vDisplayClosed(0, lDisplayId); }
void QVX_MainWindow::slDDispClose(int lDisplayId) { vDisplayClosed(1, lDisplayId); }
void QVX_MainWindow::slFFTDispClose(int lDisplayId) { vDisplayClosed(2, lDisplayId); }
void QVX_MainWindow::slHistogramDispClose(int lDisplayId) { vDisplayClosed(3, lDisplayId); }
void QVX_MainWindow::slSpreadDispClose(int lDisplayId) { vDisplayClosed(4, lDisplayId); }
void QVX_MainWindow::slXYDispClose(int lDisplayId) { vDisplayClosed(5, lDisplayId); }

// Closes the display and then tidies up what depended on it. The order matters: vCloseDisplay
// takes the display out of poDisplayControl, so the counts below no longer include it. If it was
// the last one counted for its type, the count is 0 and that type's tools are hidden.
void QVX_MainWindow::vDisplayClosed(int lType, int lDisplayId)
{
    if (QVX_BaseDisplay *poDisplay = poDisplayControl->findDisplay(static_cast<uint32_t>(lType), lDisplayId))
        vCloseDisplay(poDisplay);
    if (poDisplayControl->getNrOfDisplaysInMode(static_cast<uint32_t>(lType), 1) == 0)
        vSetDisplayToolsVisible(lType, false);
    // With no display left in this count there is nothing to act on, so the active pointers are
    // dropped and the window actions disabled.
    if (poDisplayControl->getNrOfAllDisplays(1) == 0) {
        poActiveDisplay = nullptr;
        poActiveWindowWidget = nullptr;
        enableDisplayWindowActions(false);
    }
    if (lType == 1 && poDisplayControl->getNrOfDisplaysInMode(1, 1) == 0 && poDockDigJumpToLocation)
        poDockDigJumpToLocation->hide();
    // Also for an id that matched no display: the calculations must not keep
    // a description of a display that is not open.
    using Remove = void (QVX_CalculationData::*)(int);
    // Also indexed by display type; the range check at the call keeps an unknown type from reading
    // past the table.
    static const Remove apfnRemove[] = {&QVX_CalculationData::vRemoveAnalogDisplayInfo,
                                        &QVX_CalculationData::vRemoveDigitalDisplayInfo,
                                        &QVX_CalculationData::vRemoveFFTDisplayInfo,
                                        &QVX_CalculationData::vRemoveHistogramDisplayInfo,
                                        &QVX_CalculationData::vRemoveSpreadDisplayInfo,
                                        &QVX_CalculationData::vRemoveXYDisplayInfo};
    if (poCalculationData && lType >= 0 && lType < 6)
        (poCalculationData->*apfnRemove[lType])(lDisplayId);
    slAppSettingsChanged();
}

// Takes a display out of every place that refers to it, then closes the window around it. Does
// nothing for null or for a display whose closing is already under way.
void QVX_MainWindow::vCloseDisplay(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || setClosingDisplays.contains(poDisplay))
        return;
    // Closing the window below can lead back here for the same display; the entry makes that
    // nested call return at once.
    setClosingDisplays.insert(poDisplay);
    QVX_SyncDispControl::poGetInstance()->deregisterDisplay(poDisplay);
    // Cuts only the connections leading to the display, from the main window and from the control.
    // Signals the display itself emits still arrive.
    disconnect(this, nullptr, poDisplay, nullptr);
    if (poControl)
        disconnect(poControl, nullptr, poDisplay, nullptr);
    poDisplayControl->removeDisplay(poDisplay);
    if (poActiveDisplay == poDisplay) {
        poActiveDisplay = nullptr;
        poActiveWindowWidget = nullptr;
    }
    if (poDisplay->bFloating) {
        // The floating window goes with its display.
        QWidget *poWindow = floatingWindowOf(poDisplay);
        // bFloating must still be set at this point, or floatingWindowOf would return null and the
        // window would stay behind.
        lpoFloatingWindows.removeAll(QPointer<QWidget>(poWindow));
        if (poWindow) {
            poWindow->hide();
            // Deletion is deferred because the call may come from the window's own close event,
            // with its watcher still on the call stack.
            poWindow->deleteLater();
        }
    } else if (auto *poSubWindow = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget())) {
        // The display's own window, not the active one: a close-all pass or an
        // inactive window's close button must not close another display.
        poSubWindow->close();
    }
    // The entry is a bare address. Left in the set, it would block the closing of a later display
    // that happened to be allocated at the same place.
    setClosingDisplays.remove(poDisplay);
}

void QVX_MainWindow::slCloseDisplays()
{
    enableDisplayWindowActions(false);
    // A list of its own, so displays that leave poDisplayControl while closing do not disturb the
    // loops. The mask 255 has all eight low bits set.
    const QList<QVX_BaseDisplay *> loDisplays = poDisplayControl->getDisplayList(255);
    // A closed display is deleted later, but the engine may go right after
    // this call (program close): its worker must not read any more.
    for (QVX_BaseDisplay *poDisplay : loDisplays)
        poDisplay->vStopWorker();
    for (QVX_BaseDisplay *poDisplay : loDisplays) {
        // Floating displays are not in the MDI area, so closeAllSubWindows would miss them.
        if (poDisplay->bFloating)
            poDisplay->close();
    }
    poMdiArea->closeAllSubWindows();
}

void QVX_MainWindow::slDisplaysAbortProgress()
{
    if (poPreviewDisplay)
        poPreviewDisplay->slAbortPreview();
    for (QVX_BaseDisplay *poDisplay : poDisplayControl->getDisplayList(255)) {
        if (poDisplay->poControl)
            poDisplay->poControl->abortUpdate(false);
    }
}

void QVX_MainWindow::slMdiAreaTabClosed(int lIndex)
{
    // The tab index is taken as a position in creation order: index 1 closes the window created
    // second. Stacking or activation order would make the same index name a different window.
    const QList<QMdiSubWindow *> loWindows = poMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (lIndex >= 0 && lIndex < loWindows.size())
        loWindows.at(lIndex)->close();
}

void QVX_MainWindow::slSetActiveSubWindow(QWidget *poWidget)
{
    // Widgets that are not MDI sub-windows are ignored.
    if (auto *poSubWindow = qobject_cast<QMdiSubWindow *>(poWidget))
        poMdiArea->setActiveSubWindow(poSubWindow);
}

void QVX_MainWindow::slGetDisplayList(QList<QVX_BaseDisplay *> *ploDisplays, uint dwDisplayTypeMask)
{
    // Replaces the caller's list rather than appending to it; a null pointer is ignored.
    if (ploDisplays)
        *ploDisplays = poDisplayControl->getDisplayList(dwDisplayTypeMask);
}

void QVX_MainWindow::slGetDisplayList(QList<QVX_BaseDisplay *> *ploDisplays)
{
    slGetDisplayList(ploDisplays, 255u);
}

// Asks the active display to jump, without giving a position. Only analog, digital and spread
// displays have such a signal; for other types the call has no effect.
void QVX_MainWindow::slScrollToPosition()
{
    if (!poActiveDisplay)
        return;
    switch (poActiveDisplay->getDisplayType()) {
    case 0:
        Q_EMIT sigADispJumpPositionX(lActiveDisplayId);
        break;
    case 1:
        Q_EMIT sigDDispJumpPositionX(lActiveDisplayId);
        break;
    case 4:
        Q_EMIT sigSpreadDispJumpPositionX(lActiveDisplayId);
        break;
    default:
        break;
    }
}

// Unlike the overload without arguments, this addresses a display by type and id, so it need not
// be the active one.
void QVX_MainWindow::slScrollToPosition(int lDisplayType, int lDisplayId, double dPosX)
{
    using Sig = void (QVX_MainWindow::*)(int, double);
    // Ordered by display type. XY (5) has no entry, hence the limit of 5 below. qOverload picks
    // the form with a position where a signal of the same name also exists with the id alone.
    static const Sig apfnSig[] = {qOverload<int, double>(&QVX_MainWindow::sigADispJumpPositionX),
                                  qOverload<int, double>(&QVX_MainWindow::sigDDispJumpPositionX),
                                  &QVX_MainWindow::sigFFTDispJumpPositionX, &QVX_MainWindow::sigHistDispJumpPositionX,
                                  qOverload<int, double>(&QVX_MainWindow::sigSpreadDispJumpPositionX)};
    if (lDisplayType >= 0 && lDisplayType < 5)
        (this->*apfnSig[lDisplayType])(lDisplayId, dPosX);
}

// Same dispatch as for a single position, but with an interval on the X axis; XY displays are
// again left out.
void QVX_MainWindow::slScrollToPosition(int lDisplayType, int lDisplayId, QPair<double, double> pairddInterval)
{
    using Sig = void (QVX_MainWindow::*)(int, QPair<double, double>);
    static const Sig apfnSig[] = {&QVX_MainWindow::sigADispJumpIntervalX, &QVX_MainWindow::sigDDispJumpIntervalX,
                                  &QVX_MainWindow::sigFFTDispJumpIntervalX, &QVX_MainWindow::sigHistDispJumpIntervalX,
                                  &QVX_MainWindow::sigSpreadDispJumpIntervalX};
    if (lDisplayType >= 0 && lDisplayType < 5)
        (this->*apfnSig[lDisplayType])(lDisplayId, pairddInterval);
}

void QVX_MainWindow::slDigCursorLockedStateChanged(QVX_BaseDisplay *poDisplay)
{
    if (poDlgJumpToLocation)
        poDlgJumpToLocation->vSetDisplay(poDisplay);
}

void QVX_MainWindow::slDigActiveCursorChanged(int lDisplayId, DISPLAY_CURSOR eActiveCursor)
{
    if (poDlgJumpToLocation)
        poDlgJumpToLocation->vSetActiveCursor(lDisplayId, eActiveCursor);
}

// Climbs from the display through the splitter to the parentless dialog that slSetDisplayFloating
// created. The bFloating check is essential: from a docked display the climb would end at the
// top-level window holding the MDI area, and callers hide and delete what they get.
QWidget *QVX_MainWindow::floatingWindowOf(QVX_BaseDisplay *poDisplay) const
{
    if (!poDisplay || !poDisplay->bFloating)
        return nullptr;
    QWidget *poWindow = poDisplay->parentWidget();
    while (poWindow && poWindow->parentWidget())
        poWindow = poWindow->parentWidget();
    return poWindow;
}

// Moves the sending display between the MDI area and a window of its own. It works only as a slot,
// since the display comes from sender(), and only for a display still registered with
// poDisplayControl. A request for the state the display is already in does nothing.
void QVX_MainWindow::slSetDisplayFloating(bool bFloating)
{
    auto *poDisplay = qobject_cast<QVX_BaseDisplay *>(sender());
    if (!poDisplay || !poDisplayControl->findDisplay(static_cast<uint32_t>(poDisplay->getDisplayType()),
                                                     poDisplay->lDisplayId))
        return;
    const int lType = poDisplay->getDisplayType();
    const bool bWithPreview = lType == 0 || lType == 4;
    if (bFloating) {
        if (poDisplay->bFloating)
            return;
        // Fetched before removeSubWindow, which takes the display out of its parent and so would
        // lose this link.
        auto *poSubWindow = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
        // Without a parent the window is independent of the main window, but nothing owns it;
        // lpoFloatingWindows keeps track of it for vDeleteFloatingWindows.
        auto *poWindow = new QDialog(nullptr, Qt::Window);
        poWindow->setWindowTitle(poDisplay->sGetTitle());
        connect(poDisplay, &QVX_BaseDisplay::sigNewDisplayTitle, poWindow, &QWidget::setWindowTitle);
        auto *poLayout = new QVBoxLayout(poWindow);
        poLayout->setContentsMargins(0, 0, 0, 0);
        auto *poSplitter = new QSplitter(Qt::Vertical, poWindow);
        poLayout->addWidget(poSplitter);
        QVX_PreviewDisplay *poOwnPreview = nullptr;
        if (bWithPreview) {
            // Detaches the display from the dock's preview before its own preview is connected, so
            // that the two do not both follow it.
            connectPreviewDisplay(poDisplay, false);
            // Its parent is the splitter, not the window: the preview titles
            // its parent ("Preview - ..."), and the window keeps the
            // display's own title.
            poOwnPreview = new QVX_PreviewDisplay(poSettings, poSplitter);
            poOwnPreview->setMinimumHeight(50);
            // The preview in the floating window is shown and hidden together with the preview
            // dock.
            if (poDockPreview)
                connect(poDockPreview, &QDockWidget::visibilityChanged, poOwnPreview, &QVX_PreviewDisplay::slSetVisible);
            if (poControl) {
                connect(poOwnPreview, &QVX_PreviewDisplay::sigErrorOccurred, poControl,
                        qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
                connect(poControl, &QVX_Control::sigEnablePreview, poOwnPreview, &QVX_PreviewDisplay::slSetEnabled);
                connect(poControl, &QVX_Control::sigUpdatePreview, poOwnPreview, qOverload<>(&QVX_PreviewDisplay::slUpdate));
            }
            if (poDlgChannels)
                connect(poDlgChannels, &QVX_DlgChannels::sigChColorChanged, poOwnPreview,
                        qOverload<>(&QVX_PreviewDisplay::slUpdate));
            connect(poOwnPreview, &QVX_PreviewDisplay::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
            connectPreviewDisplay(poDisplay, poOwnPreview, true);
            poSplitter->addWidget(poOwnPreview);
        }
        if (poSubWindow) {
            // Passing the inner widget releases the display but leaves its sub-window in place.
            // Closing the sub-window with the display still inside would close the display too.
            poMdiArea->removeSubWindow(poDisplay);
            // The emptied sub-window of this display, not the active one.
            poSubWindow->close();
        }
        // From here on floatingWindowOf and vCloseDisplay treat the display as floating.
        poDisplay->bFloating = true;
        if (poOwnPreview) {
            vAttachPreview(poOwnPreview, poDisplay);
            poOwnPreview->slSetVisible(true);
            const int lState = poSettings ? poSettings->lGetGUIState() : 0;
            if (lState == 5 || lState == 8)
                poOwnPreview->slSetEnabled(false);
        }
        // Added after the preview, so the display sits below it in the vertical splitter. Changing
        // parents hides a widget, hence the explicit show.
        poSplitter->addWidget(poDisplay);
        poDisplay->show();
        // The window owns the watcher. Closing the window is turned into closing the display,
        // which then takes the window with it.
        poWindow->installEventFilter(new FloatingWindowWatcher(
            [poDisplay] { poDisplay->close(); }, poWindow));
        // A floating display is no longer activated through the MDI area. Clearing both pointers
        // also lets slWindowActivated accept it again after docking.
        if (poActiveDisplay == poDisplay) {
            poActiveDisplay = nullptr;
            poActiveWindowWidget = nullptr;
        }
        if (poDisplayControl->getNrOfAllDisplays(1) == 0)
            vSetDisplayToolsVisible(lType, false);
        // The dock's preview no longer hears from this display, so it must not
        // keep it as its source (it acts only when it is).
        if (bWithPreview && poPreviewDisplay)
            poPreviewDisplay->slDisplayClose(poDisplay);
        poWindow->show();
        const QVariant oGeometry = poDisplay->property(pszFloatGeometry);
        // The first time a display floats there is no stored rectangle, and the window keeps its
        // default place. The rectangle is applied before the state, so a window restored as
        // maximised still has a normal size to return to.
        if (oGeometry.isValid() && !oGeometry.toRect().isEmpty()) {
            poWindow->move(oGeometry.toRect().topLeft());
            poWindow->resize(oGeometry.toRect().size());
            poWindow->setWindowState(static_cast<Qt::WindowStates>(poDisplay->property(pszFloatState).toInt()));
        }
        lpoFloatingWindows.append(poWindow);
    } else {
        if (!poDisplay->bFloating)
            return;
        // Has to be looked up while bFloating is still true; afterwards the result would be null
        // and the window would never be removed.
        QWidget *poWindow = floatingWindowOf(poDisplay);
        lpoFloatingWindows.removeAll(QPointer<QWidget>(poWindow));
        if (poWindow) {
            poDisplay->setProperty(pszFloatState, static_cast<int>(poWindow->windowState()));
            // Position (of the frame) and size, as move and resize take them back.
            const QRect oNormal = poWindow->normalGeometry();
            // A maximised window's own position and size cover the whole screen. For one that was
            // 800 by 600 before, the 800 by 600 rectangle is stored and the maximised state is
            // kept separately.
            const bool bMaximised = poWindow->windowState() & Qt::WindowMaximized;
            poDisplay->setProperty(pszFloatGeometry, bMaximised && oNormal.isValid()
                                                         ? oNormal
                                                         : QRect(poWindow->pos(), poWindow->size()));
            // With the watcher still installed, the close call at the end would be turned into
            // closing the display that has just been docked. The watcher class has no Q_OBJECT
            // macro, so qobject_cast cannot find it and dynamic_cast is used.
            for (QObject *poChild : poWindow->children()) {
                if (auto *poWatcher = dynamic_cast<FloatingWindowWatcher *>(poChild))
                    poWindow->removeEventFilter(poWatcher);
            }
        }
        poDisplay->bFloating = false;
        if (bWithPreview) {
            // The window's own preview goes with the window.
            if (poWindow) {
                for (QVX_PreviewDisplay *poOwnPreview : poWindow->findChildren<QVX_PreviewDisplay *>())
                    connectPreviewDisplay(poDisplay, poOwnPreview, false);
            }
            connectPreviewDisplay(poDisplay, true);
        }
        // The display must move to its new sub-window before the floating window is deleted below,
        // since a widget deletes its children with it.
        QMdiSubWindow *poSubWindow =
            poMdiArea->addDisplaySubWindow(poDisplay, QIcon(poDisplay->getDisplayIcon()), Qt::WindowFlags());
        poDisplay->show();
        poSubWindow->setFocus(Qt::OtherFocusReason);
        // Reverses the detaching done on floating: the dock's preview takes this display as its
        // source first and then asks for its data.
        if (bWithPreview && poPreviewDisplay) {
            vAttachPreview(poPreviewDisplay, poDisplay);
            poPreviewDisplay->slGetData(poDisplay);
        }
        vUpdateToolBarOf(poDisplay);
        if (poWindow) {
            // The watcher is gone by now, so this closes only the empty window.
            poWindow->close();
            poWindow->deleteLater();
        }
    }
}

void QVX_MainWindow::vDeleteFloatingWindows()
{
    // Parentless windows would outlive the main window and keep displays
    // wired to singletons that the destructor deletes.
    const QList<QPointer<QWidget>> lpoWindows = lpoFloatingWindows;
    lpoFloatingWindows.clear();
    // Deletes at once, together with the display inside. A window that has already been destroyed
    // reads as null here, and deleting null does nothing.
    for (const QPointer<QWidget> &poWindow : lpoWindows)
        delete poWindow.data();
}
