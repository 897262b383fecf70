// SPDX-License-Identifier: GPL-3.0-or-later
// The six display types in the main window: creation per type, the tool-bar
// relay over a sync group, the update slots, the sync buttons and dialog,
// bulk creation, lists and jumps, closing across types, distribution and
// duplication. The displays other than analog draw nothing yet; the tests
// release their pending commands to drive them.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/control/qvx_displaycontrol.h"
#include "widgets/qvx_dockwidget.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "settings/setupfile/qvx_fftdisplaysetup.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "widgets/toolbars/qvx_toolbutton.h"
#include "displays/xy/qvx_xydisplay.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

// Drives a real main window through its public slots, actions and signals and checks what reaches
// the displays, the tool bars and the display registry. A test builds its window with poBuild(),
// which starts with one display, adds more with poNew() and brings one to the front with
// vActivate(). Display types are plain numbers from 0 (analog) to 5 (X-Y), and the same numbers
// index the tables of tool bars, counts and update slots. Where a relay is tested, vRecord() turns
// the window's signals into text lines that are compared with an expected list, order included.
// The window lives in m_poWindow from poBuild() until cleanup(), so raw display pointers are good
// only within one test run.
class QVX_DisplayTypesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test pairs this with the slot of the same name without "_data": it supplies the rows, and
    // the test then runs once per row with init() and cleanup() around each run. Renaming one
    // without the other breaks the pairing.
    void createEachType_data();
    void createEachType();
    void ownTypeActionsFollowDisplay();
    void relayOverGroup_data();
    void relayOverGroup();
    void syncCommandPushesSettings_data();
    void syncCommandPushesSettings();
    void updateSlots_data();
    void updateSlots();
    void fftBesideAnalogKeepsAnalogToolBar();
    void syncDialogAndConnection();
    void syncAllAndJumpToLocation();
    void startDisplays_data();
    void startDisplays();
    void checkCreateDisplays_data();
    void checkCreateDisplays();
    void multipleDisplays_data();
    void multipleDisplays();
    void listsAndJumps();
    void closingAcrossTypes();
    void distributeFFTColours();
    void duplicateXY();
    void activationIgnoresForeignNames();

private:
    // The returned pointer is borrowed; m_poWindow keeps the ownership. The default serial number
    // is the one the start-display test lists as an analog card.
    QVX_MainWindow *poBuild(int lSerial = 100000);
    // Fetches the singleton on each call instead of caching it, so there is no stored pointer to
    // go stale between tests.
    QVX_DisplayControl *R() const { return QVX_DisplayControl::poGetInstance(); }
    // Needs poBuild() first, because the new display is created in m_poWindow.
    QVX_BaseDisplay *poNew(int lType);
    void vActivate(QVX_BaseDisplay *poDisplay);
    QVX_ToolBar *poBar(const char *pszName) const
    {
        // Looks the tool bar up by its Qt object name and class, so a renamed bar comes back as
        // null. The names in use are those of apszBars.
        return m_poWindow->findChild<QVX_ToolBar *>(QString::fromLatin1(pszName));
    }
    // Records "<prefix><id>=<arg>" for every tool-bar signal a relay test looks at.
    void vRecord(QStringList &rlsLog);

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

namespace {
// The position is the display type: entry 2 is the FFT bar, for example. The visibility loops
// compare the index with lType, so the order must stay that of the type numbers.
const char *const apszBars[] = {"ADisplayToolBar",         "DDisplayToolBar",      "FFTDisplayToolBar",
                                "HistogramDisplayToolBar", "SpreadDisplayToolBar", "XYDisplayToolBar"};

// Finishes the closing of a display. processEvents() alone does not deliver DeferredDelete events,
// so objects released with deleteLater() would still exist; the second call sends those events
// explicitly. Call it after a close and before asking the registry what is left.
void vSettle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

void QVX_DisplayTypesTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaytypes";
    // A failed check here makes Qt Test skip the test functions, so none of them runs without its
    // prepared directory.
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

// Runs before every data row too, so a row starts from reset settings even if the row before it
// changed, say, the default palettes.
void QVX_DisplayTypesTest::init()
{
    vResetAppProgramSettings();
}

// Qt Test calls this after a failed test function as well, so the window is closed even when a
// check returned early.
void QVX_DisplayTypesTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

QVX_MainWindow *QVX_DisplayTypesTest::poBuild(int lSerial)
{
    // Assigning to the unique_ptr would destroy a window still held there; cleanup() has normally
    // closed it by then.
    m_poWindow = poOpenDisplayTestWindow(lSerial);
    return m_poWindow.get();
}

QVX_BaseDisplay *QVX_DisplayTypesTest::poNew(int lType)
{
    return poNewTestDisplay(m_poWindow.get(), lType);
}

// Brings a docked display to the front and checks that the main window agrees. The QVERIFY and
// QCOMPARE inside return from this helper only: after a failure the calling test is marked as
// failed but carries on with its next line.
void QVX_DisplayTypesTest::vActivate(QVX_BaseDisplay *poDisplay)
{
    // A docked display is the direct child of its sub-window. For a floating one this cast is not
    // expected to succeed, so the helper is for docked displays.
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    m_poWindow->poGetMdiArea()->setActiveSubWindow(poSub);
    // Lets events queued by the activation run before the result is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_poWindow->poGetActiveDisplay(), poDisplay);
}

// Connects the recorder to the main window, not to the displays, so the log shows what the window
// sends out and to which display id. Grid on for analog display 1 becomes "Agrid1=1". Connect it
// after the preparation steps, or their signals end up in the log too.
void QVX_DisplayTypesTest::vRecord(QStringList &rlsLog)
{
    using W = QVX_MainWindow;
    QVX_MainWindow *poW = m_poWindow.get();
    // Taking the signal as a member pointer lets one lambda serve all signals with an (int, bool)
    // signature. The prefix is captured by value because the QString passed in is gone once the
    // call returns; the log is captured by reference so that the caller sees the lines.
    auto vBool = [&](void (W::*pfn)(int, bool), const QString &sName) {
        connect(poW, pfn, this, [&rlsLog, sName](int lId, bool b) { rlsLog << sName + QString::number(lId) + "=" + QString::number(b); });
    };
    // The same for signals that carry a mode number: mode 3 for analog display 0 reads "Azr0=3".
    auto vInt = [&](void (W::*pfn)(int, int), const QString &sName) {
        connect(poW, pfn, this, [&rlsLog, sName](int lId, int l) { rlsLog << sName + QString::number(lId) + "=" + QString::number(l); });
    };
    vBool(&W::sigADispGridButton, "Agrid");
    vBool(&W::sigDDispGridButton, "Dgrid");
    vBool(&W::sigSpreadDispGridButton, "Sgrid");
    vBool(&W::sigFFTDispGridButton, "Fgrid");
    vBool(&W::sigHistDispGridButton, "Hgrid");
    vBool(&W::sigADispTrigLvlButton, "Alvl");
    vBool(&W::sigADispHideCursorButton, "Ahide");
    vBool(&W::sigFFTDispHideCursorButton, "Fhide");
    vBool(&W::sigHistDispHideCursorButton, "Hhide");
    vBool(&W::sigFFTDispHistoryModeButton, "Fhist");
    vBool(&W::sigHistDispHistoryModeButton, "Hhist");
    vBool(&W::sigFFTDispZoomScaleButton, "Fscale");
    vBool(&W::sigHistDispZoomScaleButton, "Hscale");
    vInt(&W::sigADispZoomRectButton, "Azr");
    vInt(&W::sigDDispZoomRectButton, "Dzr");
    vInt(&W::sigFFTDispZoomRectButton, "Fzr");
    vInt(&W::sigHistDispZoomRectButton, "Hzr");
    vInt(&W::sigADispSampleDrawMode, "Adraw");
    vInt(&W::sigDDispSampleDrawMode, "Ddraw");
    // This signal carries an id and no value, so its line has no "=" part and reads "Sfull0" for
    // display 0.
    connect(poW, &W::sigSpreadDispZoomFullAreaButton, this, [&rlsLog](int lId) { rlsLog << "Sfull" + QString::number(lId); });
}

void QVX_DisplayTypesTest::createEachType_data()
{
    // The type number and the accessible name belong together: the test expects a new display to
    // carry exactly this name.
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sName");
    QTest::newRow("digital") << 1 << "DigitalDisplay";
    QTest::newRow("FFT") << 2 << "FFTDisplay";
    QTest::newRow("histogram") << 3 << "HistogramDisplay";
    QTest::newRow("spread") << 4 << "SpreadDisplay";
    QTest::newRow("X-Y") << 5 << "XYDisplay";
}

void QVX_DisplayTypesTest::createEachType()
{
    QFETCH(int, lType);
    QFETCH(QString, sName);
    QVX_MainWindow *poWindow = poBuild();
    // The type's own stored default colours, not those of analog displays.
    QVX_DisplayColorPalettes &roDefaults = QVX_Settings::poGetInstance()->roGetPalettes(lType);
    QVERIFY(roDefaults.lPaletteCount >= 1);
    // Changed before the display is created, because the check is that a new display takes its
    // colours from the stored defaults of its type. The unusual colour makes a match by chance
    // unlikely.
    roDefaults.loBackground[0] = QColor(7, 8, 9);
    QVX_BaseDisplay *poFirst = poNew(lType);
    QVERIFY(poFirst);
    QCOMPARE(poFirst->getDisplayType(), lType);
    QCOMPARE(poFirst->lDisplayId, 0);
    QCOMPARE(poFirst->accessibleName(), sName);
    QCOMPARE(poFirst->poScreen->getBackgroundColor(0), QColor(7, 8, 9));
    QVERIFY(poWindow->poGetActiveDisplay() != nullptr);
    auto *poSub = qobject_cast<QMdiSubWindow *>(poFirst->parentWidget());
    QVERIFY(poSub && !poSub->windowIcon().isNull());
    QVERIFY(poWindow->poActCloseDisplays->isEnabled());
    // Ids count per type: the analog display 0 of the start does not matter.
    QCOMPARE(poNew(lType)->lDisplayId, 1);
    vActivate(poFirst);
    // Exactly one of the six bars may be shown. isHidden() is used because it reports the bar's
    // own state, whereas isVisible() would also depend on whether the parent window is on the
    // screen.
    for (int t = 0; t < 6; ++t)
        QCOMPARE(poBar(apszBars[t])->isHidden(), t != lType);
    // Its own close slot takes it out again.
    poFirst->close();
    vSettle();
    QVERIFY(!R()->findDisplay(lType, 0));
    // Display 1 of this type is still open, yet the next id is 0: a freed id is filled again
    // before higher ones are used.
    QCOMPARE(poWindow->lNextDisplayId(lType), 0);
}

void QVX_DisplayTypesTest::ownTypeActionsFollowDisplay()
{
    QVX_MainWindow *poWindow = poBuild();
    QVX_BaseDisplay *poXY = poNew(5);
    QVX_BaseDisplay *poSpread = poNew(4);
    // The analog twins are switched off first, so that a signal of the X-Y display wired to the
    // wrong type would be seen as an enabled analog action.
    poWindow->poActADispStop->setEnabled(false);
    poWindow->poActADispUndo->setEnabled(false);
    // The signals are emitted by hand in place of real work in the display. Neither display is
    // activated first in this test, so the checks concern the wiring per type.
    Q_EMIT poXY->sigDisplayIsBusy(true);
    Q_EMIT poXY->sigShowZoomUndoButton(true);
    Q_EMIT poXY->sigShowZoomRedoButton(true);
    QVERIFY(poWindow->poActXYDispStop->isEnabled());
    QVERIFY(poWindow->poActXYDispUndo->isEnabled());
    QVERIFY(poWindow->poActXYDispRedo->isEnabled());
    QVERIFY(!poWindow->poActADispStop->isEnabled());
    QVERIFY(!poWindow->poActADispUndo->isEnabled());
    // The spread display drives the spread segment actions only.
    poWindow->poActADispJumpFirstSegment->setEnabled(false);
    Q_EMIT static_cast<QVX_SpreadDisplay *>(poSpread)->sigSegmentedChSelected(true);
    QVERIFY(poWindow->poActSpreadDispJumpFirstSegment->isEnabled());
    QVERIFY(poWindow->poActSpreadDispJumpSegmentTrigger->isEnabled());
    QVERIFY(!poWindow->poActADispJumpFirstSegment->isEnabled());
}

void QVX_DisplayTypesTest::relayOverGroup_data()
{
    // With a group, the members are analog 0, analog 1, digital 0 and spread 0; the FFT display
    // exists but is left out. The expected lists are compared in order, so they also fix the
    // sequence in which the signals are sent.
    QTest::addColumn<int>("lActive");   // type of the active display (its id 0)
    QTest::addColumn<bool>("bSync");
    QTest::addColumn<bool>("bGroup");
    QTest::addColumn<QString>("sPress");
    QTest::addColumn<QStringList>("lsExpected");
    // Shared by the analog and the digital grid row: whichever of the two buttons is pressed, the
    // analog members come first and the digital one last.
    const QStringList lsAD = {"Agrid0=1", "Agrid1=1", "Dgrid0=1"};
    QTest::newRow("analog grid, S+") << 0 << true << true << "A grid" << lsAD;
    QTest::newRow("digital grid, S+") << 1 << true << true << "D grid" << lsAD;
    QTest::newRow("analog grid, sync off") << 0 << false << true << "A grid" << QStringList{"Agrid0=1"};
    QTest::newRow("trigger levels, analog members only") << 0 << true << true << "A lvl"
                                                         << QStringList{"Alvl0=1", "Alvl1=1"};
    // The zoom rectangle modes are translated between types. The analog Y button sends 3 to the
    // analog members but 2 to the digital one.
    QTest::newRow("analog zoom rectangle Y") << 0 << true << true << "A zry"
                                             << QStringList{"Azr0=3", "Azr1=3", "Dzr0=2"};
    // In the other direction the digital X button sends 1 to the analog members and 2 to the
    // digital one, so the digital display gets 2 in both rows.
    QTest::newRow("digital zoom rectangle X") << 1 << true << true << "D zrx"
                                              << QStringList{"Azr0=1", "Azr1=1", "Dzr0=2"};
    // Mode 4 is the step-with-points entry. The digital member gets no "Ddraw" line although it is
    // in the group.
    QTest::newRow("draw mode, own type only") << 0 << true << true << "A draw"
                                              << QStringList{"Adraw0=4", "Adraw1=4"};
    // Taking the check mark off a draw mode is no command by itself, so nothing may be logged.
    QTest::newRow("unchecked draw mode") << 0 << true << true << "A undraw" << QStringList();
    // The spread display is a member of the group here, yet its grid button reaches neither the
    // analog nor the digital members.
    QTest::newRow("spread grid, active only") << 4 << true << true << "S grid" << QStringList{"Sgrid0=1"};
    QTest::newRow("spread push, active only") << 4 << true << true << "S full" << QStringList{"Sfull0"};
    // Sync on while the display is in no group: the active display, as F does.
    QTest::newRow("analog grid, no group") << 0 << true << false << "A grid" << QStringList{"Agrid0=1"};
    QTest::newRow("digital grid, no group") << 1 << true << false << "D grid" << QStringList{"Dgrid0=1"};
    QTest::newRow("FFT grid, no group") << 2 << true << false << "F grid" << QStringList{"Fgrid0=1"};
}

void QVX_DisplayTypesTest::relayOverGroup()
{
    QFETCH(int, lActive);
    QFETCH(bool, bSync);
    QFETCH(bool, bGroup);
    QFETCH(QString, sPress);
    QFETCH(QStringList, lsExpected);
    QVX_MainWindow *poW = poBuild();
    // The window opens with analog display 0, so it is looked up and not created; the next analog
    // display gets id 1.
    QVX_BaseDisplay *poA0 = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poA1 = poNew(0);
    QVX_BaseDisplay *poD0 = poNew(1);
    QVX_BaseDisplay *poS0 = poNew(4);
    // Never joins the group, so the FFT row can test a display without one.
    QVX_BaseDisplay *poF0 = poNew(2);
    if (bGroup) {
        QVX_SyncDispControl *poSync = QVX_SyncDispControl::poGetInstance();
        // The first group gets number 0, which is the number the members are added to below.
        QCOMPARE(poSync->createSyncGroup(poA0, true, true, true), 0);
        for (QVX_BaseDisplay *poMember : {poA1, poD0, poS0})
            poSync->addToSyncGroup(0, poMember);
        // Four entries are the creating display and the three added ones. A member that failed to
        // join would otherwise show up only as a puzzling gap in the log.
        QCOMPARE(poSync->getSyncGroup(0, 0)->size(), size_t(4));
    }
    // Indexed by type number. No histogram display is built here, so slot 3 is null and no row may
    // use 3 as its active type.
    QVX_BaseDisplay *apoActive[] = {poA0, poD0, poF0, nullptr, poS0};
    // Must come before the buttons are prepared and pressed, because the relay starts from the
    // active display and its group.
    vActivate(apoActive[lActive]);
    // Start from unchecked buttons; the recorder listens from here on.
    for (QAction *poAction : {static_cast<QAction *>(poW->poActADispGrid), static_cast<QAction *>(poW->poActDDispGrid),
                              static_cast<QAction *>(poW->poActSpreadDispGrid), static_cast<QAction *>(poW->poActFFTDispGrid),
                              static_cast<QAction *>(poW->poActADispTrigLvl), static_cast<QAction *>(poW->poActDDispZoomRectX),
                              static_cast<QAction *>(poW->poActADispZoomRect), static_cast<QAction *>(poW->poActADispZoomRectX),
                              static_cast<QAction *>(poW->poActADispZoomRectY)})
        poAction->setChecked(false);
    // Set before the recorder is connected. Switching this command on sends the display's settings
    // to its group, and those lines would otherwise precede the ones under test.
    poW->poActDispSyncCmd->setChecked(bSync);
    QStringList lsLog;
    vRecord(lsLog);
    // setChecked(true) signals only when the state really changes, which is why the buttons were
    // unchecked above. With a button already on, the press would send nothing and the log would
    // stay empty.
    if (sPress == "A grid")
        poW->poActADispGrid->setChecked(true);
    else if (sPress == "D grid")
        poW->poActDDispGrid->setChecked(true);
    else if (sPress == "S grid")
        poW->poActSpreadDispGrid->setChecked(true);
    else if (sPress == "F grid")
        poW->poActFFTDispGrid->setChecked(true);
    else if (sPress == "A lvl")
        poW->poActADispTrigLvl->setChecked(true);
    else if (sPress == "A zry")
        poW->poActADispZoomRectY->trigger();
    else if (sPress == "D zrx")
        poW->poActDDispZoomRectX->setChecked(true);
    else if (sPress == "A draw")
        poW->poActADispSampleDrawModeStepPoints->trigger();
    else if (sPress == "A undraw") {
        // The mode has to be on before it can be taken off. The lines logged by switching it on
        // are cleared, so the comparison sees only what the unchecking sends.
        poW->poActADispSampleDrawModeStepPoints->setChecked(true);
        lsLog.clear();
        poW->poActADispSampleDrawModeStepPoints->setChecked(false);
    } else if (sPress == "S full")
        poW->poActSpreadDispZoomFullArea->trigger();
    // An empty expected list is a real check too: it fails as soon as one recorded signal is sent.
    QCOMPARE(lsLog, lsExpected);
    if (sPress == "A zry") {
        QVERIFY(!poW->poActADispZoomRect->isChecked());
        QVERIFY(!poW->poActADispZoomRectX->isChecked());
    }
}

// Ten lines per row: five settings, each for display 0 and then display 1. Both types follow the
// same pattern and differ only in the prefix.
void QVX_DisplayTypesTest::syncCommandPushesSettings_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QStringList>("lsExpected");
    QTest::newRow("FFT") << 2
                         << QStringList{"Fgrid0=0", "Fgrid1=0", "Fhide0=1", "Fhide1=1", "Fhist0=1", "Fhist1=1",
                                        "Fscale0=0", "Fscale1=0", "Fzr0=2", "Fzr1=2"};
    QTest::newRow("histogram") << 3
                               << QStringList{"Hgrid0=0", "Hgrid1=0", "Hhide0=1", "Hhide1=1", "Hhist0=1", "Hhist1=1",
                                              "Hscale0=0", "Hscale1=0", "Hzr0=2", "Hzr1=2"};
}

void QVX_DisplayTypesTest::syncCommandPushesSettings()
{
    QFETCH(int, lType);
    QFETCH(QStringList, lsExpected);
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poFirst = poNew(lType);
    QVX_BaseDisplay *poSecond = poNew(lType);
    // Creates the group around the first display only; the second joins through addToSyncGroup()
    // with the same group number.
    QVX_SyncDispControl::poGetInstance()->createSyncGroup(poFirst, true, true, true, 0);
    QVX_SyncDispControl::poGetInstance()->addToSyncGroup(0, poSecond);
    vActivate(poFirst);
    QVX_BaseDisplayControl *C = poFirst->poControl;
    // The fields are written directly into the first display, with no button pressed, and the
    // second display is left alone. Both ids must still receive the first one's values, which
    // shows that the active display is the source of the push.
    C->bShowGrid = false;
    // Reaches the log inverted: cursor mode off is sent as hide cursor on, hence "Fhide0=1". The
    // others pass straight through, such as grid off as "Fgrid0=0" and rectangle mode 2 as
    // "Fzr0=2".
    C->bCursorMode = false;
    C->bHistoryMode = true;
    C->bZoomScaleMode = false;
    C->lZoomRectMode = 2;
    QStringList lsLog;
    vRecord(lsLog);
    // Switching the command on is what sends the settings; the display states above were changed
    // without any relay.
    poW->poActDispSyncCmd->setChecked(true);
    QCOMPARE(lsLog, lsExpected);
    // Switching it off sends nothing.
    lsLog.clear();
    poW->poActDispSyncCmd->setChecked(false);
    QVERIFY(lsLog.isEmpty());
}

void QVX_DisplayTypesTest::updateSlots_data()
{
    // lDrawMode is also the index into the draw mode actions of a bar. bDrawModeShown is false
    // where the bar has no action for that mode, as for mode 1 on the digital bar.
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lDrawMode");
    QTest::addColumn<bool>("bDrawModeShown");
    QTest::newRow("digital, points with line") << 1 << 2 << true;
    QTest::newRow("digital, points: no such action") << 1 << 1 << false;
    QTest::newRow("FFT, points") << 2 << 1 << true;
    QTest::newRow("histogram, line") << 3 << 0 << true;
    QTest::newRow("spread, step with points") << 4 << 4 << true;
    QTest::newRow("X-Y, points with line") << 5 << 2 << true;
}

void QVX_DisplayTypesTest::updateSlots()
{
    QFETCH(int, lType);
    QFETCH(int, lDrawMode);
    QFETCH(bool, bDrawModeShown);
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poDisplay = poNew(lType);
    vActivate(poDisplay);
    // Gathers the actions that correspond across the five tool bars, so that one test body can
    // check them all.
    struct Bar
    {
        QAction *poGrid, *poHistory, *poClear, *poStop;
        QVX_ToolButton *poDrawButton;
        // Indexed by draw mode: line, points, points with line, step, step with points. Entries
        // left out of an initialiser become null, so a bar with three modes has null at 3 and 4.
        QAction *apoModes[5];
    };
    // Indexed by type. Entry 0 is left empty because no row tests the analog bar; reading it would
    // give null actions.
    const Bar aoBars[] = {
        {},
        {poW->poActDDispGrid, poW->poActDDispHistoryMode, poW->poActDDispClearHistory, poW->poActDDispStop,
         poW->poToolButtonDDispDrawMode, {poW->poActDDispSampleDrawModeLine, nullptr, poW->poActDDispSampleDrawModeLinePoints}},
        {poW->poActFFTDispGrid, poW->poActFFTDispHistoryMode, poW->poActFFTDispClearHistory, poW->poActFFTDispStop,
         poW->poToolButtonFFTDispDrawMode,
         {poW->poActFFTDispSampleDrawModeLine, poW->poActFFTDispSampleDrawModePoints, poW->poActFFTDispSampleDrawModeLinePoints}},
        {poW->poActHistDispGrid, poW->poActHistDispHistoryMode, poW->poActHistDispClearHistory, poW->poActHistDispStop,
         poW->poToolButtonHistDispDrawMode,
         {poW->poActHistDispSampleDrawModeLine, poW->poActHistDispSampleDrawModePoints, poW->poActHistDispSampleDrawModeLinePoints}},
        {poW->poActSpreadDispGrid, poW->poActSpreadDispHistoryMode, poW->poActSpreadDispClearHistory,
         poW->poActSpreadDispStop, poW->poToolButtonSpreadDispDrawMode,
         {poW->poActSpreadDispSampleDrawModeLine, poW->poActSpreadDispSampleDrawModePoints,
          poW->poActSpreadDispSampleDrawModeLinePoints, poW->poActSpreadDispSampleDrawModeStep,
          poW->poActSpreadDispSampleDrawModeStepPoints}},
        {poW->poActXYDispGrid, poW->poActXYDispHistoryMode, poW->poActXYDispClearHistory, poW->poActXYDispStop,
         poW->poToolButtonXYDispDrawMode,
         {poW->poActXYDispSampleDrawModeLine, poW->poActXYDispSampleDrawModePoints, poW->poActXYDispSampleDrawModeLinePoints}},
    };
    const Bar &b = aoBars[lType];
    // Unchecked while this display is active: a command to it, before its state is set.
    b.poGrid->setChecked(false);
    // The state is placed directly in the display, with no signal sent, so the buttons cannot know
    // of it until the window updates them.
    QVX_BaseDisplayControl *C = poDisplay->poControl;
    // Available and shown are set to opposite values on purpose: the grid button must end up
    // disabled and checked at once, so neither may be derived from the other.
    C->bAvailGrid = false;
    C->bShowGrid = true;
    C->bHistoryMode = true;
    C->bBusy = true;
    poDisplay->poScreen->setDrawMode(lDrawMode);
    // An update request while another display is active changes nothing.
    vActivate(R()->findDisplay(0, 0));
    using Update = void (QVX_MainWindow::*)(QVX_BaseDisplay *);
    // Same order as the type numbers, like apszBars. All six slots share one signature, so the one
    // for lType can be picked without a switch.
    const Update apfnUpdate[] = {&QVX_MainWindow::slUpdateAnalogDisplayToolBar, &QVX_MainWindow::slUpdateDigitalDisplayToolBar,
                                 &QVX_MainWindow::slUpdateFFTDisplayToolBar,    &QVX_MainWindow::slUpdateHistDisplayToolBar,
                                 &QVX_MainWindow::slUpdateSpreadDisplayToolBar, &QVX_MainWindow::slUpdateXYDisplayToolBar};
    // Taken out of the table before the call: GCC 12's bounds sanitizer
    // instruments a call straight through an indexed table of member-function
    // pointers wrongly (it checks a garbage index, then reads out of bounds).
    const Update pfnUpdate = apfnUpdate[lType];
    (poW->*pfnUpdate)(poDisplay);
    // The display's grid is on by now, so a button that is still unchecked proves that the request
    // of the inactive display was ignored.
    QVERIFY(!b.poGrid->isChecked());
    QVERIFY(poBar(apszBars[lType])->isHidden());
    // Keeps the draw mode marks from before the activation. The digital points row needs them:
    // with no action for mode 1, the marks must stay as they were.
    QVector<bool> vbModesBefore;
    for (QAction *poMode : b.apoModes)
        vbModesBefore << (poMode && poMode->isChecked());
    // No update slot is called after this. The activation alone has to carry the display's state
    // to the buttons.
    vActivate(poDisplay);
    // Disabled comes from bAvailGrid being false, while the check mark below comes from bShowGrid
    // being true.
    QVERIFY(!b.poGrid->isEnabled());
    QVERIFY(b.poGrid->isChecked());
    QVERIFY(b.poHistory->isChecked());
    QVERIFY(b.poClear->isEnabled());
    QVERIFY(b.poStop->isEnabled());
    if (bDrawModeShown) {
        QVERIFY(b.apoModes[lDrawMode]->isChecked());
    } else {
        // The null test covers modes without an action: they count as unchecked in both the old
        // and the new reading, so the comparison holds for them.
        for (int m = 0; m < 5; ++m)
            QCOMPARE(b.apoModes[m] && b.apoModes[m]->isChecked(), vbModesBefore[m]);
    }
    // The updated buttons are no commands: the display keeps its state.
    QVERIFY(C->bShowGrid);
    for (int t = 0; t < 6; ++t)
        QCOMPARE(poBar(apszBars[t])->isHidden(), t != lType);
    // The sync buttons follow the display's group, spread included.
    QVERIFY(!poW->poActDispSyncCmd->isVisible());
    // The group is created while the display is active. Activating another display and then this
    // one again makes the window look at the group afresh before the button is checked.
    QVX_SyncDispControl::poGetInstance()->createSyncGroup(poDisplay, true, true, true, 0);
    vActivate(R()->findDisplay(0, 0));
    vActivate(poDisplay);
    QVERIFY(poW->poActDispSyncCmd->isVisible());
}

// Both displays have id 0. Code that compared ids without the type would take the FFT display for
// the active analog one and swap the tool bars.
void QVX_DisplayTypesTest::fftBesideAnalogKeepsAnalogToolBar()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poAnalog = R()->findDisplay(0, 0);
    auto *poFFT = static_cast<QVX_FFTDisplay *>(poNew(2));
    QCOMPARE(poFFT->lDisplayId, 0);
    vActivate(poAnalog);
    QVERIFY(!poBar("ADisplayToolBar")->isHidden());
    // Same id, other type: its update request must not take the tool bar.
    Q_EMIT poFFT->sigUpdateFFTToolBar(poFFT);
    QVERIFY(!poBar("ADisplayToolBar")->isHidden());
    QVERIFY(poBar("FFTDisplayToolBar")->isHidden());
    QCOMPARE(poW->poGetActiveDisplay(), poAnalog);
}

void QVX_DisplayTypesTest::syncDialogAndConnection()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poHist = poNew(3);
    vActivate(poHist);
    QSignalSpy oTitle(poW, &QVX_MainWindow::windowTitleChanged);
    {
        // Closed without a change: rejected, no group.
        QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", QVX_DialogAnswerer::actClickText("Close"));
        // The answerer already exists when the action is triggered, since it has to be ready for
        // the dialog that opens during this call. Its result is read right after the call returns.
        poW->poActHistDispSyncDisp->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // -1 is the value for a display without a group; valid group numbers start at 0.
    QCOMPARE(poHist->lSyncGroup, -1);
    QVERIFY(!poW->poActHistDispSyncConnection->isVisible());
    {
        // Creating a group brings up a second dialog from within the first. Its answerer is
        // therefore set up in advance as well, and both are checked afterwards, so a missing
        // dialog is reported by itself.
        QVX_DialogAnswerer oSetup("QVX_DlgSyncDisplaySetup", QVX_DialogAnswerer::actClickText("Ok"));
        QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", QVX_DialogAnswerer::actClickText("Create new sync group"));
        poW->poActHistDispSyncDisp->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY2(oSetup.bAnswered(), qPrintable(oSetup.sGetFailure()));
    }
    QCOMPARE(poHist->lSyncGroup, 0);
    QVERIFY(poW->poActHistDispSyncConnection->isVisible());
    QVERIFY(poW->poActDispSyncCmd->isVisible());
    // The connection button toggles the synchronised flag, twice back.
    QVERIFY(poHist->bSyncEnabled);
    // A new group leaves the flag on, so the first press switches it off and the second on again.
    // Group membership itself is not what this button changes.
    poW->poActHistDispSyncConnection->trigger();
    QVERIFY(!poHist->bSyncEnabled);
    poW->poActHistDispSyncConnection->trigger();
    QVERIFY(poHist->bSyncEnabled);
}

void QVX_DisplayTypesTest::syncAllAndJumpToLocation()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poDigital = poNew(1);
    QVX_BaseDisplay *poXY = poNew(5);
    // Puts the displays of different types into a group without opening a dialog, unlike the path
    // through the sync dialog.
    poW->slSyncAllDisplays();
    QCOMPARE(R()->findDisplay(0, 0)->lSyncGroup, 0);
    QCOMPARE(poDigital->lSyncGroup, 0);
    QCOMPARE(poXY->lSyncGroup, 0);
    // Three displays carry group number 0, but the set fetched with (0, 0) holds two. The number
    // stored in a display is therefore no measure of the size of this set.
    QCOMPARE(QVX_SyncDispControl::poGetInstance()->getSyncGroup(0, 0)->size(), size_t(2));
    for (QAction *poAction : {poW->poActADispSyncConnection, poW->poActXYDispSyncConnection, poW->poActDispSyncCmd})
        QVERIFY(poAction->isVisible());
    // Hidden tool bars stay hidden.
    QVERIFY(poBar("FFTDisplayToolBar")->isHidden());

    vActivate(poDigital);
    // The jump-to-location panel works on the activated digital display and
    // follows its active cursor, not another display's.
    QCOMPARE(poW->poDlgJumpToLocation->poGetDisplay(), poDigital);
    // Id 7 is not the id of the display the panel works on, which is 0, so the panel must keep its
    // -1 for no cursor.
    Q_EMIT static_cast<QVX_DigitalDisplay *>(poDigital)->sigDigActiveCursorChanged(7, CURSOR_B);
    QCOMPARE(poW->poDlgJumpToLocation->eGetActiveCursor(), -1);
    // The same signal with the matching id 0 is accepted. Only the id argument differs from the
    // call before.
    Q_EMIT static_cast<QVX_DigitalDisplay *>(poDigital)->sigDigActiveCursorChanged(0, CURSOR_B);
    QCOMPARE(poW->poDlgJumpToLocation->eGetActiveCursor(), CURSOR_B);
    auto *poDock = poW->findChild<QVX_DockWidget *>(QStringLiteral("DigJumpToLocation"));
    QVERIFY(poDock);
    // Remembered instead of assumed, so the two presses are checked as a toggle whichever state
    // the dock starts in.
    const bool bHidden = poDock->isHidden();
    poW->poActDDispJumpToLocation->trigger();
    QCOMPARE(poDock->isHidden(), !bHidden);
    poW->poActDDispJumpToLocation->trigger();
    QCOMPARE(poDock->isHidden(), bHidden);
}

void QVX_DisplayTypesTest::startDisplays_data()
{
    QTest::addColumn<int>("lSerial");
    QTest::addColumn<int>("lAnalog");
    QTest::addColumn<int>("lDigital");
    QTest::addColumn<bool>("bMaximised");
    QTest::newRow("analog card") << 100000 << 1 << 0 << true;
    QTest::newRow("digital card") << 100002 << 0 << 1 << true;
    // An output card has no inputs to show, but the expectation is still one analog display, so
    // the main window does not start empty.
    QTest::newRow("output card only") << 100001 << 1 << 0 << true;
}

void QVX_DisplayTypesTest::startDisplays()
{
    QFETCH(int, lSerial);
    QFETCH(int, lAnalog);
    QFETCH(int, lDigital);
    QFETCH(bool, bMaximised);
    QVX_MainWindow *poW = poBuild(lSerial);
    // Removes the display the window opened with. Without this the counts would mix it with those
    // made by createStartDisplays().
    poW->slCloseDisplays();
    vSettle();
    // Filled in by createStartDisplays(). Both begin as false, so a type that was not created must
    // leave its flag that way or clear it.
    bool bAnalog = false;
    bool bDigital = false;
    poW->createStartDisplays(bAnalog, bDigital);
    QCOMPARE(static_cast<int>(R()->getNrOfDisplays(0)), lAnalog);
    QCOMPARE(static_cast<int>(R()->getNrOfDisplays(1)), lDigital);
    QCOMPARE(bAnalog, lAnalog == 1);
    QCOMPARE(bDigital, lDigital == 1);
    // 255 has the bits of types 0 to 5 set and so asks for displays of any type. The counts
    // checked above make sure that the loop does not pass merely because the list is empty.
    for (QVX_BaseDisplay *poDisplay : R()->getDisplayList(255))
        QCOMPARE(qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget())->isMaximized(), bMaximised);
}

void QVX_DisplayTypesTest::checkCreateDisplays_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::addColumn<QVector<int>>("vlExpected");  // displays per type afterwards
    // The display that is already open is enough for the analog inputs: the count of analog
    // displays stays 0 and the spread display stays the only one.
    QTest::newRow("analog inputs beside a spread display") << "spread+ai" << QVector<int>{0, 0, 0, 0, 1, 0};
    // Two channels but one display: the results are expected to share a single new FFT display.
    QTest::newRow("two FFT results") << "fft" << QVector<int>{0, 0, 1, 0, 0, 0};
    QTest::newRow("analog outputs") << "ao" << QVector<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("FFT result in tab mode") << "fft tab" << QVector<int>{0, 0, 1, 0, 0, 0};
}

void QVX_DisplayTypesTest::checkCreateDisplays()
{
    QFETCH(QString, sCase);
    QFETCH(QVector<int>, vlExpected);
    // Only the output case needs the other card; its outputs are the channels handed over below.
    QVX_MainWindow *poW = poBuild(sCase == "ao" ? 100001 : 100000);
    poW->slCloseDisplays();
    vSettle();
    std::vector<QVX_Channel *> vpoChannels;
    QVX_Device *poDevice = QVX_Settings::poGetInstance()->poGetDevice(0);
    // Owns the result channels, whereas vpoChannels only borrows pointers. It is declared outside
    // the branch because the displays use the channels after the branch has ended.
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoResults;
    if (sCase == "spread+ai") {
        poNew(4);
        for (QVX_DevAIChannel *poChannel : poDevice->m_voAIChannels)
            vpoChannels.push_back(poChannel);
    } else if (sCase == "ao") {
        for (QVX_DevAOChannel *poChannel : poDevice->m_voAOChannels)
            vpoChannels.push_back(poChannel);
    } else {
        for (int i = 0; i < 2; ++i) {
            vpoResults.push_back(std::make_unique<QVX_FileAIChannel>(900 + i));
            // Both results get the same X-axis type, and the rows expect them in one display of
            // type 2.
            vpoResults.back()->vSetXAxisType(1);
            vpoChannels.push_back(vpoResults.back().get());
        }
    }
    // Without channels there would be nothing to create, and the output row, which expects zero
    // displays, would pass without testing anything.
    QVERIFY(!vpoChannels.empty());
    // "fft tab" and "fft" take the same branch above and differ only here, so tab mode must not
    // change the number of displays.
    poW->poGetMdiArea()->bTabMode = sCase.endsWith("tab");
    poW->slCheckCreateDisplays(&vpoChannels);
    for (int t = 0; t < 6; ++t)
        QCOMPARE(static_cast<int>(R()->getNrOfDisplays(t)), vlExpected[t]);
    // Closes the displays while the file channels still exist. Left to cleanup(), this would
    // happen after vpoResults had been destroyed at the end of this function.
    poW->slCloseDisplays();
    vSettle();
}

void QVX_DisplayTypesTest::multipleDisplays_data()
{
    // Indexed by type. The rows that end without acceptance use non-zero counts, so displays
    // created by mistake would be noticed.
    QTest::addColumn<QVector<int>>("vlCounts");
    // How the dialog ends: "Ok", "Cancel", "escape", "close", or "typed"
    // (the digital count typed beyond its range, then Return).
    QTest::addColumn<QString>("sEnd");
    QTest::newRow("two analog, one X-Y") << QVector<int>{2, 0, 0, 0, 0, 1} << "Ok";
    QTest::newRow("all zero") << QVector<int>{0, 0, 0, 0, 0, 0} << "Ok";
    // 144 new displays in all: 64 digital and 16 of each of the five other types.
    QTest::newRow("the most of each type") << QVector<int>{16, 64, 16, 16, 16, 16} << "Ok";
    QTest::newRow("cancelled") << QVector<int>{1, 1, 1, 1, 1, 1} << "Cancel";
    QTest::newRow("escape") << QVector<int>{1, 1, 1, 1, 1, 1} << "escape";
    QTest::newRow("window closed") << QVector<int>{1, 1, 1, 1, 1, 1} << "close";
    QTest::newRow("typed beyond the range") << QVector<int>{0, 0, 0, 0, 0, 0} << "typed";
}

void QVX_DisplayTypesTest::multipleDisplays()
{
    QFETCH(QVector<int>, vlCounts);
    QFETCH(QString, sEnd);
    QVX_MainWindow *poW = poBuild();
    QList<QMdiSubWindow *> lpoBefore = poW->poGetMdiArea()->subWindowList();
    // The later checks treat the first sub-window as the start display and the rest as new, which
    // holds only with exactly one at this point.
    QCOMPARE(lpoBefore.size(), 1);
    // Set apart, so that tiling would move it.
    const QRect oOddPlace(7, 9, 211, 97);
    // Leaves the maximised state first, so that the geometry set next applies to the normal window
    // and can serve as a marker.
    lpoBefore[0]->showNormal();
    lpoBefore[0]->setGeometry(oOddPlace);
    const char *const apszSpins[] = {"poSpinBoxAnalog", "poSpinBoxDigital", "poSpinBoxFFT",
                                     "poSpinBoxHist",   "poSpinBoxSpread",  "poSpinBoxXY"};
    // Stays -1 if the typing step is never reached, and the range check below then fails.
    int lTyped = -1;
    // Runs while slNewMultipleDisplays() is still busy with the dialog, so the captured locals are
    // alive. Returning false tells the answerer that the dialog was not handled.
    QVX_DialogAnswerer oAnswer("QVX_DlgCreateMultipleDisplays", [&](QWidget *poDialog) {
        if (poDialog->windowTitle() != "Multiple Displays")
            return false;
        // The fields are filled for the cancelled endings too; otherwise cancelling would prove
        // nothing, as zero counts create no displays anyway.
        for (int t = 0; t < 6; ++t) {
            if (!QVX_DialogAnswerer::bSetField(poDialog, QString::fromLatin1(apszSpins[t]), vlCounts[t]))
                return false;
        }
        if (sEnd == "escape") {
            QTest::keyClick(poDialog, Qt::Key_Escape);
            return true;
        }
        if (sEnd == "close")
            return poDialog->close();
        if (sEnd == "typed") {
            auto *poSpin = poDialog->findChild<QSpinBox *>("poSpinBoxDigital");
            // Selects the present number so that the digits replace it instead of being added to
            // it.
            QTest::keyClick(poSpin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(poSpin, "999");
            // Read back instead of predicted, because a QSpinBox checks its range while typing and
            // may refuse digits. It is read before Return, which can end the dialog.
            lTyped = poSpin->value();
            QTest::keyClick(poSpin, Qt::Key_Return);
            return true;
        }
        // The remaining endings, "Ok" and "Cancel", double as the text of the button to click.
        return QVX_DialogAnswerer::bClickText(poDialog, sEnd);
    });
    poW->slNewMultipleDisplays();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    const bool bAccept = sEnd == "Ok" || sEnd == "typed";
    if (sEnd == "typed") {
        QVERIFY(lTyped >= 0 && lTyped <= 64);
        // The row lists 0 for digital; the value the spin box really accepted takes its place, so
        // the expectation matches whatever was left after the range check.
        vlCounts[1] = lTyped;
    }
    // The start display stays, the new ones follow it in type order.
    const QList<QMdiSubWindow *> lpoAfter = poW->poGetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    QVector<int> vlOrder;
    // Starts at 1 to skip the start display, which is checked on its own below.
    for (int i = 1; i < lpoAfter.size(); ++i)
        vlOrder << qobject_cast<QVX_BaseDisplay *>(lpoAfter[i]->widget())->getDisplayType();
    QVector<int> vlExpected;
    // Adds the type number t as many times as displays were asked for. Counts of 2 analog and 1
    // X-Y give 0, 0, 5; an ending without acceptance gives an empty list.
    for (int t = 0; t < 6; ++t)
        vlExpected += QVector<int>(bAccept ? vlCounts[t] : 0, t);
    QCOMPARE(vlOrder, vlExpected);
    QCOMPARE(lpoAfter.first(), lpoBefore.first());
    // Tiled only when something was asked for.
    QCOMPARE(lpoBefore[0]->geometry() == oOddPlace, vlExpected.isEmpty());
}

void QVX_DisplayTypesTest::listsAndJumps()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poSpread = poNew(4);
    poNew(2);
    QVX_BaseDisplay *poAnalog1 = poNew(0);
    QList<QVX_BaseDisplay *> loList;
    // A bit mask by type: 0x11 has bits 0 and 4 set, so analog and spread are listed and FFT (bit
    // 2) is not. The spread display comes last although it was created before analog display 1, so
    // the order follows the type and not the creation.
    poW->slGetDisplayList(&loList, 0x11);
    QCOMPARE(loList, (QList<QVX_BaseDisplay *>{R()->findDisplay(0, 0), poAnalog1, poSpread}));
    // Without a mask all types are listed. The list still held three entries, so a size of 4 also
    // shows that the slot replaces the contents instead of appending, which would give 7.
    poW->slGetDisplayList(&loList);
    QCOMPARE(loList.size(), 4);

    // The signal exists both as (int, double) and as (int), so the overload has to be named. The
    // first carries a position; the second only asks a display to jump.
    QSignalSpy oAPos(poW, qOverload<int, double>(&QVX_MainWindow::sigADispJumpPositionX));
    QSignalSpy oHistPos(poW, &QVX_MainWindow::sigHistDispJumpPositionX);
    QSignalSpy oSpreadInterval(poW, &QVX_MainWindow::sigSpreadDispJumpIntervalX);
    QSignalSpy oSpreadAsk(poW, qOverload<int>(&QVX_MainWindow::sigSpreadDispJumpPositionX));
    QSignalSpy oAAsk(poW, qOverload<int>(&QVX_MainWindow::sigADispJumpPositionX));
    // The arguments are type, id and position. The type selects the signal and the id is passed on
    // in it.
    poW->slScrollToPosition(0, 1, 2.5);
    // There is no histogram display at all here, yet the signal goes out with id 4: the slot
    // relays the id without looking the display up.
    poW->slScrollToPosition(3, 4, 1.0);
    // A pair stands for an interval, so it goes out through the interval signal instead of the
    // position signal.
    poW->slScrollToPosition(4, 0, qMakePair(1.0, 2.0));
    // X-Y and unknown types do nothing.
    poW->slScrollToPosition(5, 0, 1.0);
    poW->slScrollToPosition(6, 0, 1.0);
    poW->slScrollToPosition(-1, 0, qMakePair(1.0, 2.0));
    // Still one each, although three more calls with unsupported types were made in between.
    QCOMPARE(oAPos.size(), 1);
    QCOMPARE(oAPos.at(0).at(0).toInt(), 1);
    QCOMPARE(oAPos.at(0).at(1).toDouble(), 2.5);
    QCOMPARE(oHistPos.size(), 1);
    QCOMPARE(oHistPos.at(0).at(0).toInt(), 4);
    QCOMPARE(oSpreadInterval.size(), 1);
    vActivate(poSpread);
    {
        // The request reaches the spread display, which asks for the sample.
        QVX_DialogAnswerer oAnswer("JumpToSampleDialog", QVX_DialogAnswerer::actReject());
        // Called without arguments, the slot works on the active display and sends the signal that
        // carries only an id.
        poW->slScrollToPosition();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oSpreadAsk.size(), 1);
    QCOMPARE(oSpreadAsk.at(0).at(0).toInt(), 0);
    // An active FFT display has no jump-to-position request.
    vActivate(R()->findDisplay(2, 0));
    poW->slScrollToPosition();
    // The single count is the earlier spread request. The sum would be 2 if the call with the
    // active FFT display had asked either type.
    QCOMPARE(oAAsk.size() + oSpreadAsk.size(), 1);
}

void QVX_DisplayTypesTest::closingAcrossTypes()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poAnalog = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poXY = poNew(5);
    vActivate(poAnalog);
    // Emitting the signal takes the display out of the MDI area into a window of its own. From
    // here on it is reached through floatingWindowOf(), not through a sub-window.
    Q_EMIT poXY->sigDisplayFloating(true);
    QVERIFY(poXY->bFloating);
    // Closing the floating X-Y display leaves the active docked analog one.
    poW->floatingWindowOf(poXY)->close();
    vSettle();
    QVERIFY(!R()->findDisplay(5, 0));
    QCOMPARE(poW->poGetActiveDisplay(), poAnalog);
    QVERIFY(poAnalog->isVisible());
    // The last docked analog display goes while an FFT display stays.
    QVX_BaseDisplay *poFFT = poNew(2);
    vActivate(poAnalog);
    poAnalog->close();
    vSettle();
    // The analog bar goes with the last analog display, while closing and tiling stay enabled
    // because the FFT display is still docked.
    QVERIFY(poBar("ADisplayToolBar")->isHidden());
    QVERIFY(poW->poActCloseDisplays->isEnabled());
    QVERIFY(poW->poActTileSubWindows->isEnabled());
    QVERIFY(R()->findDisplay(2, 0) == poFFT);
    // The last digital display hides the jump-to-location dock.
    QVX_BaseDisplay *poDigital = poNew(1);
    auto *poDock = poW->findChild<QVX_DockWidget *>(QStringLiteral("DigJumpToLocation"));
    // Shown explicitly, so that finding it hidden afterwards can only come from closing the
    // digital display.
    poDock->show();
    poDigital->close();
    vSettle();
    QVERIFY(poDock->isHidden());
    poFFT->close();
    vSettle();
    // With no display left, the active display must be null and not a pointer to the one just
    // deleted.
    QVERIFY(!poW->poGetActiveDisplay());
    QVERIFY(!poW->poActCloseDisplays->isEnabled());
}

void QVX_DisplayTypesTest::distributeFFTColours()
{
    QVX_MainWindow *poW = poBuild();
    auto *poSource = static_cast<QVX_FFTDisplay *>(poNew(2));
    auto *poOther = static_cast<QVX_FFTDisplay *>(poNew(2));
    auto *poAnalog = static_cast<QVX_AnalogDisplay *>(R()->findDisplay(0, 0));
    QVX_FFTDisplaySetup oSource = poSource->getDisplaySetup();
    QVERIFY(oSource.dwNrOfColorPalettes >= 1);
    // One mark colour is written over the whole of six colour lists, so a copied list can be told
    // from the receiver's own.
    const QColor oMark(11, 22, 33);
    for (QVector<QColor> *plo : {&oSource.voBackgroundColor, &oSource.voCursorAColor, &oSource.voTriggerlineColor,
                                 &oSource.voZeroLineColor, &oSource.voTimestampColor, &oSource.voCommentTextColor})
        std::fill(plo->begin(), plo->end(), oMark);
    poSource->applyDisplaySetup(oSource, true);
    // Snapshots taken before the distribution; the later checks need them to tell unchanged
    // colours from copied ones.
    const QVX_FFTDisplaySetup oBefore = poOther->getDisplaySetup();
    const QVector<QColor> loAnalogBefore = poAnalog->getDisplaySetup().voBackgroundColor;

    // First with the flag left at its initial value: the background colours must not travel to the
    // other display.
    poW->slDistrDisplaySettings(poSource);
    QCOMPARE(poOther->getDisplaySetup().voBackgroundColor, oBefore.voBackgroundColor);

    // The same call again with the flag set. The difference between the two results is the effect
    // of lDistrColorsOnly alone.
    poSource->lDistrColorsOnly = 1;
    poW->slDistrDisplaySettings(poSource);
    const QVX_FFTDisplaySetup oAfter = poOther->getDisplaySetup();
    // Background and cursor A colours are copied to the other FFT display. Four of the marked
    // lists are not, as the checks below show.
    QCOMPARE(oAfter.voBackgroundColor, oSource.voBackgroundColor);
    QCOMPARE(oAfter.voCursorAColor, oSource.voCursorAColor);
    // Trigger line, zero line, timestamp and comment text stay its own.
    QCOMPARE(oAfter.voTriggerlineColor, oBefore.voTriggerlineColor);
    QCOMPARE(oAfter.voZeroLineColor, oBefore.voZeroLineColor);
    QCOMPARE(oAfter.voTimestampColor, oBefore.voTimestampColor);
    QCOMPARE(oAfter.voCommentTextColor, oBefore.voCommentTextColor);
    // The choice of palette stays with the receiver, even though the colours inside its palettes
    // were replaced.
    QCOMPARE(oAfter.dwActiveColorPalette, oBefore.dwActiveColorPalette);
    // Never another type.
    QCOMPARE(poAnalog->getDisplaySetup().voBackgroundColor, loAnalogBefore);
}

void QVX_DisplayTypesTest::duplicateXY()
{
    QVX_MainWindow *poW = poBuild();
    auto *poXY = static_cast<QVX_XYDisplay *>(poNew(5));
    poNew(5);
    poNew(5);
    // Ids 0, 1 and 2 exist at this point; closing 1 leaves a gap in the middle. The copy must fill
    // it, so it is looked up as 1 and not as 3.
    poW->slXYDispClose(1);
    vSettle();
    vActivate(poXY);
    // Grid and title are given values of their own, so that the copy can be recognised as taken
    // from this display and not made from defaults.
    poXY->poControl->bShowGrid = false;
    poXY->updateTitle(QStringLiteral("Lissajous"));
    // Switched on so that the copy is made in tab mode, where it is still expected to be docked.
    poW->poGetMdiArea()->bTabMode = true;
    poW->poActDuplicateDisplay->trigger();
    // The next free X-Y id, and the source's record.
    auto *poCopy = static_cast<QVX_XYDisplay *>(R()->findDisplay(5, 1));
    QVERIFY(poCopy);
    // Displays 0 and 2 and the new 1. The suffix in 3u keeps both sides of the comparison
    // unsigned.
    QCOMPARE(R()->getNrOfDisplays(5), 3u);
    QVERIFY(!poCopy->poControl->bShowGrid);
    QCOMPARE(poCopy->getDisplaySetup().sTitle, QStringLiteral("Lissajous"));
    QVERIFY(!poCopy->bFloating);
    // A floating source yields a floating copy.
    QVX_XYDisplaySetup oFloating = poXY->getDisplaySetup();
    // Only the record is changed; the source display stays docked. The record is then applied to a
    // fresh display, which must leave the MDI area.
    oFloating.bFloating = true;
    auto *poThird = static_cast<QVX_XYDisplay *>(poNew(5));
    poThird->applyDisplaySetup(oFloating, true);
    QVERIFY(poThird->bFloating);
    QVERIFY(poW->floatingWindowOf(poThird));
}

void QVX_DisplayTypesTest::activationIgnoresForeignNames()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poAnalog = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poOther = poNew(3);
    vActivate(poAnalog);
    // The main window goes by the accessible name to recognise a display, as createEachType()
    // checks for each type. With an unknown name the sub-window is no longer taken for a display.
    poOther->setAccessibleName(QStringLiteral("NoDisplay"));
    auto *poSub = qobject_cast<QMdiSubWindow *>(poOther->parentWidget());
    // Set directly and not through vActivate(), which would fail here because it requires the
    // display to become the active one.
    poW->poGetMdiArea()->setActiveSubWindow(poSub);
    QCoreApplication::processEvents();
    QCOMPARE(poW->poGetActiveDisplay(), poAnalog);
    QCOMPARE(poW->lGetActiveDisplayId(), 0);
    QVERIFY(poBar("HistogramDisplayToolBar")->isHidden());
    // While the window closes, activation is ignored altogether.
    QVX_BaseDisplay *poXY = poNew(5);
    vActivate(poAnalog);
    // Raised only after the normal activation above, which would itself be ignored with the flag
    // set.
    poW->bClosing = true;
    poW->poGetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(poXY->parentWidget()));
    QCoreApplication::processEvents();
    QCOMPARE(poW->poGetActiveDisplay(), poAnalog);
    // Set back before cleanup() closes the window, so that the closing starts from the normal
    // state.
    poW->bClosing = false;
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QVX_DisplayTypesTest)
#include "qvxdisplaytypes_test.moc"
