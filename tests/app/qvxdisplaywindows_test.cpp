// SPDX-License-Identifier: GPL-3.0-or-later
// Display windows of the main window on the digitizer demo card: the start
// display, display ids, activation, closing one or all, tab close, floating
// and docking, the analog tool bar's commands reaching the right display, and
// a card input added before the first run drawn after it.
#include "tests/guisupport/qvxapptesthome.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "settings/setupfile/qvx_analogdisplaysetup.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "automation/qvx_debuglog.h"
#include "displays/qvx_basedisplaychannels.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "automation/qvx_network.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_toolbar.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

// Drives a QVX_MainWindow through its slots, actions and signals and checks the outcome on the
// display control singleton, the MDI area and the tool bar buttons. QtTest calls init() and
// cleanup() around each test function and each data row: init() resets the stored settings, the
// test builds its own window with poBuild(), and cleanup() closes it and drops the singletons. The
// helpers for new displays and activation work on the window held in m_poWindow, so poBuild() has
// to come first. Where a test expects a closed window to be deleted, it first flushes the deferred
// deletions by hand.
class QVX_DisplayWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startDisplay();
    void displayIds();
    void closeInactiveDisplay();
    void closeLastDisplay();
    void tabClosed_data();
    void tabClosed();
    void commandReachesActiveDisplayOnly_data();
    void commandReachesActiveDisplayOnly();
    void updateFromInactiveDisplayChangesNothing();
    void floatDockRoundTrip();
    void floatingWindowClosedByHand();
    void checkCreateDisplays_data();
    void checkCreateDisplays();
    void duplicateDisplay();
    void distributeColours();
    void channelAddedBeforeFirstDataIsDrawn();

private:
    // The returned pointer is borrowed: m_poWindow owns the window, and the pointer ends with the
    // reset in cleanup().
    QVX_MainWindow *poBuild();
    // Fetched anew on each call and not cached, because cleanup() drops the singletons between
    // tests.
    QVX_DisplayControl *R() const { return QVX_DisplayControl::poGetInstance(); }
    // Looks up by display id, not by position, and gives null when no open display has that id;
    // several tests use the null as proof of closing.
    QVX_BaseDisplay *poAnalog(int lId) const { return R()->findDisplay(0, lId); }
    QVX_BaseDisplay *poNewAnalog();
    void vActivate(QVX_BaseDisplay *poDisplay);

    QString m_sDir;
    // Owner of the window under test. It is null before poBuild() and after a test has reset it
    // itself, as floatingWindowClosedByHand() does.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_DisplayWindowsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaywindows";
    // A failure here makes QtTest skip the test functions, so none runs without the prepared home.
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_DisplayWindowsTest::init()
{
    // QSettings finds its store by the organisation and application name, so the values below
    // reach only code that opens the same pair.
    QSettings oStore("Halvaro GmbH", "Quvex6");
    // Has to come before the setValue() calls, as it would remove their values too. It drops what
    // the window of an earlier test has stored.
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    // Written out now, so that the values are in the store before the test builds its window.
    oStore.sync();
}

void QVX_DisplayWindowsTest::cleanup()
{
    // A test may have closed or reset the window already; the two conditions keep it from being
    // closed a second time or through a null pointer.
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    // The window goes before the singletons; in the other order a living window would be left with
    // deleted objects.
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_DisplayWindowsTest::poBuild()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    QStringList lsStart;
    m_poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    m_poWindow->show();
    // Delivers what construction and show() have queued, so that the tests start from a settled
    // window.
    QCoreApplication::processEvents();
    return m_poWindow.get();
}

// Takes the new display by position, as the last in the list, and not by id, since a new display
// may reuse a freed id. In displayIds() the display that gets id 2 is the fourth one open and is
// fetched at index 3.
QVX_BaseDisplay *QVX_DisplayWindowsTest::poNewAnalog()
{
    m_poWindow->slNewAnalogDisplay();
    return R()->getAnalogDisplay(R()->getNrOfDisplays(0) - 1);
}

// For docked displays: a floating one does not sit in a QMdiSubWindow, so the cast gives null. The
// QVERIFY then records the failure but leaves just this helper; the calling test runs on.
void QVX_DisplayWindowsTest::vActivate(QVX_BaseDisplay *poDisplay)
{
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    m_poWindow->poGetMdiArea()->setActiveSubWindow(poSub);
    QCoreApplication::processEvents();
}

void QVX_DisplayWindowsTest::startDisplay()
{
    QVX_MainWindow *poWindow = poBuild();
    // The demo digitizer is an analog card: one analog display, maximised.
    QCOMPARE(R()->getNrOfDisplays(0), 1u);
    QCOMPARE(R()->getNrOfAllDisplays(0), 1u);
    QVX_BaseDisplay *poDisplay = poAnalog(0);
    QVERIFY(poDisplay);
    QCOMPARE(poDisplay->accessibleName(), QStringLiteral("AnalogDisplay"));
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    QVERIFY(!poSub->windowIcon().isNull());
    QVERIFY(poSub->isMaximized());
    QCOMPARE(poWindow->poGetActiveDisplay(), poDisplay);
    // Its channels came with the start: the analog inputs of the card.
    QVERIFY(poDisplay->getDataRequest());
    // The analog, FFT and histogram commands are released.
    QVERIFY(poWindow->poActNewAnalogDisplay->isEnabled());
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActNewAnalogDisplay));
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActNewFFTDisplay));
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActNewHistogramDisplay));
    QVERIFY(poWindow->poActNewHistogramDisplay->isEnabled());
    QVERIFY(poWindow->poActCloseDisplays->isEnabled());
    QVERIFY(poWindow->poActTileSubWindows->isEnabled());
    auto *poBar = poWindow->findChild<QVX_ToolBar *>(QStringLiteral("ADisplayToolBar"));
    QVERIFY(poBar);
    // isHidden() tells whether the bar itself was hidden; isVisible() would also depend on its
    // parents being shown.
    QVERIFY(!poBar->isHidden());
    // The new-display action creates the next one.
    poWindow->poActNewAnalogDisplay->trigger();
    // The count goes from 1 to 2 with no event processing in between, so the display has to be
    // created within trigger().
    QCOMPARE(R()->getNrOfDisplays(0), 2u);
    QVERIFY(poAnalog(1));
}

// Ids are given out as the lowest free number of a display type, not as the highest plus one.
void QVX_DisplayWindowsTest::displayIds()
{
    QVX_MainWindow *poWindow = poBuild();
    poNewAnalog();
    poNewAnalog();
    poNewAnalog();
    // 0, 1, 2, 3 open; close 2: the free 2 comes first, then 4.
    poWindow->slADispClose(2);
    QVERIFY(!poAnalog(2));
    // With 0, 1 and 3 open the first gap is 2. Asking does not reserve the id: the next new
    // display still gets 2.
    QCOMPARE(poWindow->lNextDisplayId(0), 2);
    QCOMPARE(poNewAnalog()->lDisplayId, 2);
    // 0 to 3 are taken again by now, so the next number is 4.
    QCOMPARE(poNewAnalog()->lDisplayId, 4);
    poWindow->slADispClose(0);
    // 1, 2, 3 and 4 are open, so the gap at the front is found first.
    QCOMPARE(poWindow->lNextDisplayId(0), 0);
    // Other types do not share the analog numbers.
    QCOMPARE(poWindow->lNextDisplayId(2), 0);
    // A type number outside the known range gives -1, which is no id; a caller has to test for it
    // before using the result.
    QCOMPARE(poWindow->lNextDisplayId(6), -1);
    QCOMPARE(poWindow->lNextDisplayId(-1), -1);
}

void QVX_DisplayWindowsTest::closeInactiveDisplay()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poFirst = poAnalog(0);
    QVX_BaseDisplay *poSecond = poNewAnalog();
    // A QPointer turns null when its object is deleted, which a raw pointer could not show.
    QPointer<QMdiSubWindow> poSecondSub = qobject_cast<QMdiSubWindow *>(poSecond->parentWidget());
    vActivate(poFirst);
    QCOMPARE(poWindow->poGetActiveDisplay(), poFirst);
    // Closing the inactive one closes its own window, never the active one.
    poWindow->slADispClose(1);
    // Objects released with deleteLater() live on until their event is handled. This handles those
    // events at once; without it the window could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(poSecondSub.isNull());
    QCOMPARE(R()->getNrOfDisplays(0), 1u);
    // The same object under the same id: closing display 1 neither replaced nor renumbered display
    // 0.
    QCOMPARE(poAnalog(0), poFirst);
    QVERIFY(poFirst->isVisible());
    QCOMPARE(poWindow->poGetActiveDisplay(), poFirst);
    QCOMPARE(poWindow->poGetMdiArea()->subWindowList().size(), 1);
    // The close button of the window itself takes the same way, once.
    QPointer<QMdiSubWindow> poFirstSub = qobject_cast<QMdiSubWindow *>(poFirst->parentWidget());
    poFirstSub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(poFirstSub.isNull());
    QCOMPARE(R()->getNrOfAllDisplays(0), 0u);
}

void QVX_DisplayWindowsTest::closeLastDisplay()
{
    QVX_MainWindow *poWindow = poBuild();
    poNewAnalog();
    poWindow->slCloseDisplays();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(R()->getNrOfAllDisplays(0), 0u);
    QVERIFY(!poWindow->poGetActiveDisplay());
    QVERIFY(poWindow->poGetMdiArea()->subWindowList().isEmpty());
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QAction *poAction : {static_cast<QAction *>(poWindow->poActCloseDisplays),
                              static_cast<QAction *>(poWindow->poActTileSubWindows),
                              static_cast<QAction *>(poWindow->poActCascadeSubWindows)})
        QVERIFY(!poAction->isEnabled());
    // The bar is hidden and not deleted, so it is still found by its object name.
    QVERIFY(poWindow->findChild<QVX_ToolBar *>(QStringLiteral("ADisplayToolBar"))->isHidden());
    // A new display brings the window actions back.
    poNewAnalog();
    QVERIFY(poWindow->poActCloseDisplays->isEnabled());
    QCOMPARE(poAnalog(0) != nullptr, true);
}

// The test opens two displays, so 0 and 1 are valid tab indices and leave one display. Index 2 and
// index -1 are just outside the range and must leave both open.
void QVX_DisplayWindowsTest::tabClosed_data()
{
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<int>("lLeft");
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("last") << 1 << 1;
    QTest::newRow("past the end") << 2 << 2;
    QTest::newRow("negative") << -1 << 2;
}

void QVX_DisplayWindowsTest::tabClosed()
{
    QFETCH(int, lIndex);
    QFETCH(int, lLeft);
    QVX_MainWindow *poWindow = poBuild();
    poNewAnalog();
    poWindow->slMdiAreaTabClosed(lIndex);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QCOMPARE wants the same type on both sides, and the count is unsigned.
    QCOMPARE(static_cast<int>(R()->getNrOfDisplays(0)), lLeft);
    QCOMPARE(poWindow->poGetMdiArea()->subWindowList().size(), lLeft);
}

void QVX_DisplayWindowsTest::commandReachesActiveDisplayOnly_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<bool>("bSyncCmd");
    QTest::newRow("grid") << "grid" << false;
    QTest::newRow("hide cursor") << "hidecursor" << false;
    QTest::newRow("history") << "history" << false;
    QTest::newRow("draw mode step points") << "drawmode" << false;
    QTest::newRow("zoom rectangle Y") << "zoomrecty" << false;
    // Display sync on, but the display is in no group: still its own command.
    QTest::newRow("grid, sync on without group") << "grid" << true;
    QTest::newRow("zoom rectangle Y, sync on without group") << "zoomrecty" << true;
}

// Reads the state of both displays, sends one command through the tool bar actions and reads
// again: the active display must have changed, the other must not.
void QVX_DisplayWindowsTest::commandReachesActiveDisplayOnly()
{
    QFETCH(QString, sCommand);
    QFETCH(bool, bSyncCmd);
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poOther = poAnalog(0);
    QVX_BaseDisplay *poTarget = poNewAnalog();
    vActivate(poTarget);
    // Makes sure the second display is the active one; otherwise the comparison below would look
    // at the wrong target.
    QCOMPARE(poWindow->lGetActiveDisplayId(), 1);
    poWindow->poActDispSyncCmd->setChecked(bSyncCmd);

    // Reads the display's own state and not the button's, so a button that flips without reaching
    // the display does not pass. Flags come back as 0 or 1, and a command not named here falls
    // through to the zoom rectangle mode.
    auto lRead = [&](QVX_BaseDisplay *poDisplay) -> int {
        QVX_BaseDisplayControl *C = poDisplay->poControl;
        if (sCommand == "grid")
            return C->bShowGrid;
        if (sCommand == "hidecursor")
            return C->bCursorMode;
        if (sCommand == "history")
            return C->bHistoryMode;
        if (sCommand == "drawmode")
            return poDisplay->poScreen->lGetDrawMode();
        return C->lZoomRectMode;
    };
    const int lOtherBefore = lRead(poOther);
    const int lBefore = lRead(poTarget);
    if (sCommand == "grid") {
        // setChecked() emits toggled only on a change, so this also needs the button to show the
        // target's state beforehand.
        poWindow->poActADispGrid->setChecked(!lBefore);
    } else if (sCommand == "hidecursor") {
        // Not negated, unlike the grid: the button hides what bCursorMode shows. With the mode at
        // 1 the button is checked and the mode has to become 0.
        poWindow->poActADispHideCursor->setChecked(lBefore);
    } else if (sCommand == "history") {
        poWindow->poActADispHistoryMode->setChecked(!lBefore);
    } else if (sCommand == "drawmode") {
        poWindow->poActADispSampleDrawModeStepPoints->trigger();
        // The common check further down also needs the mode to have been something other than 4
        // before.
        QCOMPARE(lRead(poTarget), 4);
    } else {
        // Switches the plain rectangle on and off first, so the 3 read below must come from the Y
        // button. trigger() flips a checkable action, which is why it unchecks here.
        poWindow->poActADispZoomRect->setChecked(true);
        poWindow->poActADispZoomRect->trigger(); // unchecks: mode 0 again
        poWindow->poActADispZoomRectY->trigger();
        QCOMPARE(lRead(poTarget), 3);
        QVERIFY(!poWindow->poActADispZoomRect->isChecked());
        QVERIFY(!poWindow->poActADispZoomRectX->isChecked());
    }
    QVERIFY(lRead(poTarget) != lBefore);
    // Holds in the rows with sync on too, since no display was put in a group.
    QCOMPARE(lRead(poOther), lOtherBefore);
}

void QVX_DisplayWindowsTest::updateFromInactiveDisplayChangesNothing()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poActive = poAnalog(0);
    QVX_BaseDisplay *poInactive = poNewAnalog();
    vActivate(poActive);
    // The opposite of the active display's grid, so that an update wrongly taken over would show
    // on the button. With the active grid on, the inactive one is off and would uncheck it.
    const bool bInactiveGrid = !poActive->poControl->bShowGrid;
    // Written straight into the control, past the tool bar, so the button learns of it through the
    // update slot at most.
    poInactive->poControl->bShowGrid = bInactiveGrid;
    poWindow->slUpdateAnalogDisplayToolBar(poInactive);
    QCOMPARE(poWindow->poActADispGrid->isChecked(), poActive->poControl->bShowGrid);
    // The active display's own update does take effect.
    poActive->poControl->bShowGrid = !poActive->poControl->bShowGrid;
    poWindow->slUpdateAnalogDisplayToolBar(poActive);
    QCOMPARE(poWindow->poActADispGrid->isChecked(), poActive->poControl->bShowGrid);
    // Writing the buttons is no command: the display keeps its state.
    QCOMPARE(poInactive->poControl->bShowGrid, bInactiveGrid);
    // setChecked() called by code emits toggled just as a click does. Were that taken as a
    // command, it would be written back into a display.
    QCOMPARE(poActive->poControl->bShowGrid, poWindow->poActADispGrid->isChecked());
}

void QVX_DisplayWindowsTest::floatDockRoundTrip()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poDocked = poNewAnalog();
    QVX_BaseDisplay *poDisplay = poAnalog(0);
    vActivate(poDocked);
    // Qt signals are public, so the test can emit the request in the display's place.
    Q_EMIT poDisplay->sigDisplayFloating(true);
    QVERIFY(poDisplay->bFloating);
    QWidget *poWindowOf = poWindow->floatingWindowOf(poDisplay);
    QVERIFY(poWindowOf);
    // Without a parent widget it is a top-level window, free of the main window's area.
    QVERIFY(!poWindowOf->parentWidget());
    // Its own preview above the display.
    QVERIFY(poWindowOf->findChild<QWidget *>() != nullptr);
    // The window carries the display's title and follows a rename; its
    // preview does not retitle it.
    QCoreApplication::processEvents();
    QCOMPARE(poWindowOf->windowTitle(), poDisplay->sGetTitle());
    poDisplay->updateTitle(QStringLiteral("Renamed"));
    QCoreApplication::processEvents();
    QCOMPARE(poWindowOf->windowTitle(), poDisplay->sGetTitle());
    QVERIFY(!poWindowOf->windowTitle().startsWith(QLatin1String("Preview")));
    // Two displays are open, but the floating one has left the area.
    QCOMPARE(poWindow->poGetMdiArea()->subWindowList().size(), 1);
    QCOMPARE(poWindow->poGetActiveDisplay(), poDocked);
    poWindowOf->move(40, 50);
    poWindowOf->resize(420, 310);
    QCoreApplication::processEvents();
    // Read back instead of using the numbers set above, because a window system may adjust them.
    const QRect oSet(poWindowOf->pos(), poWindowOf->size());
    Q_EMIT poDisplay->sigDisplayFloating(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!poDisplay->bFloating);
    QCOMPARE(poWindow->poGetMdiArea()->subWindowList().size(), 2);
    QVERIFY(qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget()));
    Q_EMIT poDisplay->sigDisplayFloating(true);
    // Fetched again, as docking may have deleted the window the old pointer refers to.
    poWindowOf = poWindow->floatingWindowOf(poDisplay);
    QVERIFY(poWindowOf);
    QCoreApplication::processEvents();
    // The position and size from before docking are restored, so they must be remembered beyond
    // the life of the floating window.
    QCOMPARE(QRect(poWindowOf->pos(), poWindowOf->size()), oSet);
    // Docking twice or floating twice changes nothing.
    Q_EMIT poDisplay->sigDisplayFloating(true);
    // The same window as before, so the repeated request neither made a second one nor replaced
    // the first.
    QCOMPARE(poWindow->floatingWindowOf(poDisplay), poWindowOf);
}

void QVX_DisplayWindowsTest::floatingWindowClosedByHand()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poDocked = poNewAnalog();
    QVX_BaseDisplay *poDisplay = poAnalog(0);
    vActivate(poDocked);
    Q_EMIT poDisplay->sigDisplayFloating(true);
    QPointer<QWidget> poFloating = poWindow->floatingWindowOf(poDisplay);
    QVERIFY(poFloating);
    poFloating->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window and its display are gone; the docked one stays active.
    QVERIFY(poFloating.isNull());
    // Closing the floating window closes its display; going back to the area takes
    // sigDisplayFloating(false).
    QVERIFY(!poAnalog(0));
    QCOMPARE(R()->getNrOfDisplays(0), 1u);
    QCOMPARE(poWindow->poGetActiveDisplay(), poDocked);
    // A floating window still open when the main window goes is deleted with it.
    Q_EMIT poDocked->sigDisplayFloating(true);
    poFloating = poWindow->floatingWindowOf(poDocked);
    QVERIFY(poFloating);
    poWindow->close();
    // Reset here and not left to cleanup(), so that the deletion can be checked.
    m_poWindow.reset();
    // The floating window has no parent widget that would delete it, so the main window must see
    // to it. No deferred deletions are flushed here: it has to be gone when the destructor
    // returns.
    QVERIFY(poFloating.isNull());
}

// lExpected is the total afterwards, not the number created: with the start display still open the
// count stays at 1 although channels are passed.
void QVX_DisplayWindowsTest::checkCreateDisplays_data()
{
    QTest::addColumn<bool>("bCloseFirst");
    QTest::addColumn<bool>("bEmpty");
    QTest::addColumn<int>("lExpected");
    QTest::newRow("analog inputs, no display") << true << false << 1;
    QTest::newRow("analog inputs, a display is open") << false << false << 1;
    QTest::newRow("empty list") << true << true << 0;
}

void QVX_DisplayWindowsTest::checkCreateDisplays()
{
    QFETCH(bool, bCloseFirst);
    QFETCH(bool, bEmpty);
    QFETCH(int, lExpected);
    QVX_MainWindow *poWindow = poBuild();
    if (bCloseFirst) {
        poWindow->slCloseDisplays();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Holds borrowed pointers; the channels stay with the device.
    std::vector<QVX_Channel *> vpoChannels;
    QVX_Device *poDevice = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poDevice);
    if (!bEmpty) {
        for (int i = 0; i < poDevice->m_voAIChannels.size(); ++i)
            vpoChannels.push_back(poDevice->m_voAIChannels.at(i));
        QVERIFY(!vpoChannels.empty());
    }
    poWindow->slCheckCreateDisplays(&vpoChannels);
    QCOMPARE(static_cast<int>(R()->getNrOfDisplays(0)), lExpected);
    if (lExpected == 1 && bCloseFirst) {
        // The new display got the channels.
        QCOMPARE(poAnalog(0)->getDataRequest() != nullptr, true);
        // The cast is unchecked and relies on poAnalog() finding analog displays. One name per
        // channel passed is expected.
        QCOMPARE(static_cast<QVX_AnalogDisplay *>(poAnalog(0))->getDisplaySetup().oChNamesList.size(),
                 static_cast<int>(vpoChannels.size()));
    }
}

void QVX_DisplayWindowsTest::duplicateDisplay()
{
    QVX_MainWindow *poWindow = poBuild();
    auto *poSource = static_cast<QVX_AnalogDisplay *>(poAnalog(0));
    // Copied before duplicating, so the later comparison does not depend on the source.
    const QStringList lsNames = poSource->getDisplaySetup().oChNamesList;
    QVERIFY(!lsNames.isEmpty());
    vActivate(poSource);
    poWindow->poActDuplicateDisplay->trigger();
    // The copy gets the lowest free id, 1. A null result stays null through the cast and is caught
    // by the next check.
    auto *poCopy = static_cast<QVX_AnalogDisplay *>(poAnalog(1));
    QVERIFY(poCopy);
    QCOMPARE(poCopy->getDisplaySetup().oChNamesList, lsNames);
    QCOMPARE(R()->getNrOfDisplays(0), 2u);
    // Without an active display nothing is duplicated.
    poWindow->slCloseDisplays();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Called directly, because trigger() does nothing on a disabled action and the slot's own
    // handling would go untested.
    poWindow->slDuplicateDisplay();
    QCOMPARE(R()->getNrOfAllDisplays(0), 0u);
}

// Marks two colour sets of the source with different values: the background must reach the other
// display, the comment text colour must not.
void QVX_DisplayWindowsTest::distributeColours()
{
    QVX_MainWindow *poWindow = poBuild();
    auto *poSource = static_cast<QVX_AnalogDisplay *>(poAnalog(0));
    auto *poOther = static_cast<QVX_AnalogDisplay *>(poNewAnalog());
    QVX_AnalogDisplaySetup oSource = poSource->getDisplaySetup();
    QVERIFY(oSource.dwNrOfColorPalettes >= 1);
    for (QColor &roColor : oSource.voBackgroundColor)
        roColor = QColor(1, 2, 3);
    for (QColor &roColor : oSource.voCommentTextColor)
        roColor = QColor(4, 5, 6);
    poSource->applyDisplaySetup(oSource, true);
    const QVX_AnalogDisplaySetup oOtherBefore = poOther->getDisplaySetup();

    // Without the source's request nothing changes.
    poWindow->slDistrDisplaySettings(poSource);
    // The other display has to differ from the marked source here, so this shows that the call
    // alone copies nothing.
    QCOMPARE(poOther->getDisplaySetup().voBackgroundColor, oOtherBefore.voBackgroundColor);

    // This field on the source is the request the slot looks for; it has to be set before the
    // call.
    poSource->lDistrColorsOnly = 1;
    poWindow->slDistrDisplaySettings(poSource);
    const QVX_AnalogDisplaySetup oOtherAfter = poOther->getDisplaySetup();
    QCOMPARE(oOtherAfter.voBackgroundColor, poSource->getDisplaySetup().voBackgroundColor);
    // The source now has QColor(4, 5, 6) here, so an unchanged value shows that this set was left
    // out.
    QCOMPARE(oOtherAfter.voCommentTextColor, oOtherBefore.voCommentTextColor);
    QCOMPARE(oOtherAfter.dwActiveColorPalette, oOtherBefore.dwActiveColorPalette);
    QCOMPARE(oOtherAfter.oChNamesList, oOtherBefore.oChNamesList);
}

// A card input added to a new analog display before the card has recorded
// anything (the display lists the card channel, no file channel yet) is
// drawn once the Singleshot is over, as the start display's inputs are.
void QVX_DisplayWindowsTest::channelAddedBeforeFirstDataIsDrawn()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_Device *poDevice = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poDevice && poDevice->poGetAIChannel(1));
    QVX_DevAIChannel *poInput = poDevice->poGetAIChannel(1);
    // The precondition of the case: with a file channel already there, the test would not cover
    // the time before the first run.
    QVERIFY(!poInput->poGetFileAIChannel());
    QVX_BaseDisplay *poDisplay = poNewAnalog();
    QVERIFY(poDisplay && poDisplay != poAnalog(0));
    // As the panel's chooser adds it.
    std::vector<QVX_Channel *> vpoAdd{poInput};
    Q_EMIT poDisplay->poChannels->sigAddChannels(&vpoAdd);
    // Checked right after the emit, so the request has to be filled within it. The signal carries
    // the address of a local vector, which a later delivery could not rely on.
    QCOMPARE(poDisplay->getDataRequest()->lGetNumChannelIds(), 1);

    // Taken as the user takes it: once a display pass no longer holds the
    // button disabled.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    // trigger() on a disabled action is silently ignored, so the test waits for the button first.
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    poWindow->poActStartSingle->trigger();
    // The wait below takes an unchecked button as the end of the run; without this check a start
    // that never happened would pass as finished.
    QVERIFY(poWindow->poActStartSingle->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked() && !poWindow->poGetControl()->bIsHardwareBusy(),
                             60000);
    // The end of the run and valid data are waited for separately, as the file channel may be
    // filled later.
    QTRY_VERIFY_WITH_TIMEOUT(poInput->poGetFileAIChannel() && poInput->poGetFileAIChannel()->bIsDataValid(), 10000);

    // The input's row has points that follow the demo sine (not one level).
    auto bDrawn = [](QVX_BaseDisplay *d, int32_t lChId) {
        // False means not drawn yet, and the caller's wait asks again. The index is checked at
        // both ends because lCurCopy can be negative or point past the copies held.
        QVX_BaseDisplayControl *c = d->poControl;
        if (!c || c->bBusy || c->lCurCopy < 0 || size_t(c->lCurCopy) >= c->vvoDataCopies.size())
            return false;
        for (const QVX_DisplayData &o : c->vvoDataCopies[size_t(c->lCurCopy)]) {
            // One point alone could not show a change of level.
            if (int32_t(o.getChannelId()) != lChId || o.getNrOfPoints() < 2)
                continue;
            // Starts at the reversed extremes, so the first point sets both limits.
            int32_t lMin = INT32_MAX, lMax = INT32_MIN;
            for (uint32_t k = 0; k < o.getNrOfPoints(); ++k) {
                lMin = std::min({lMin, o.getPosY(k), o.getPosYMin(k)});
                lMax = std::max({lMax, o.getPosY(k), o.getPosYMax(k)});
            }
            // Points between 100 and 160 give 60 and pass; a flat row at 120 gives 0 and does not.
            // The first matching row decides.
            return lMax - lMin > 10;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(bDrawn(poDisplay, poInput->lGetChID()), 20000);
    // The start display shows the same input, so adding it to a second display must not have taken
    // it away there.
    QTRY_VERIFY_WITH_TIMEOUT(bDrawn(poAnalog(0), poInput->lGetChID()), 20000);
}

// Supplies main() with a QApplication, which the widgets need. As the Q_OBJECT class stands in a
// .cpp file, its moc output is included after it.
QTEST_MAIN(QVX_DisplayWindowsTest)
#include "qvxdisplaywindows_test.moc"
