// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard shortcuts on the main window over the demo digitizer: keys sent
// to the window run their command in the control, the window or the display
// the user works in; keys bound to nothing, or to a command whose menu entry
// is off, change nothing.
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "displays/qvx_displaysettings.h"
#include "interface/qvx_control.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "widgets/qvx_mdiarea.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_ShortcutKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keysThatChangeNothing_data();
    void keysThatChangeNothing();
    void windowCommands_data();
    void windowCommands();
    void runKeys();
    void displayKeys();
    void targetFollowsTabMode();
    void keyWaitsForItsMenuEntry();
    void keyFromFloatingDock();
    void driverAccessPage();

private:
    QVX_MainWindow *poBuild(bool bDebug = false);
    // What a key could change: display counts per type, the visible docks,
    // the busy flag and the GUI state.
    QString sSnapshot() const;
    QVX_BaseDisplay *poFirstAnalog() const;

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

namespace {
// A key no default binding uses, bound per case.
constexpr Qt::Key keFree = Qt::Key_K;
} // namespace

void QVX_ShortcutKeysTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxshortcutkeys";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_ShortcutKeysTest::init()
{
    vResetAppProgramSettings();
}

void QVX_ShortcutKeysTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_ShortcutKeysTest::poBuild(bool bDebug)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, bDebug);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    QVX_MainWindow *poWindow = m_poWindow.get();
    if (!QTest::qWaitFor([poWindow] {
            return QVX_Settings::poGetInstance()->bProjectOpen() && poWindow->poActStartSingle->isEnabled();
        }, 30000)) {
        qWarning("the start-up did not offer Singleshot within 30 s");
        return nullptr;
    }
    // The demo card's trigger comes once it is enabled, as the user does.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    return poWindow;
}

QString QVX_ShortcutKeysTest::sSnapshot() const
{
    QStringList ls;
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    for (int lType = 0; lType < 6; ++lType)
        ls << QString::number(poDisplays->getNrOfDisplays(lType));
    for (QDockWidget *poDock : m_poWindow->findChildren<QDockWidget *>()) {
        if (poDock->isVisible())
            ls << poDock->windowTitle();
    }
    ls << QString::number(m_poWindow->poGetControl()->bIsHardwareBusy())
       << QString::number(QVX_Settings::poGetInstance()->lGetGUIState());
    return ls.join(',');
}

QVX_BaseDisplay *QVX_ShortcutKeysTest::poFirstAnalog() const
{
    return QVX_DisplayControl::poGetInstance()->findDisplay(0, 0);
}

void QVX_ShortcutKeysTest::keysThatChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("command");  // -1: leave the key unbound
    QTest::newRow("unbound") << int(keFree) << -1;
    QTest::newRow("bound to None") << int(keFree) << 0;
    QTest::newRow("F1 is never a shortcut") << int(Qt::Key_F1) << 0x100000;
    QTest::newRow("align on an analog display") << int(keFree) << 0x200025;
    QTest::newRow("driver access without its page") << int(keFree) << 0x100100;
    QTest::newRow("reset layout, no user file") << int(keFree) << 0xA0000;
    QTest::newRow("stop while idle") << int(Qt::Key_F8) << 0x3000;
}

void QVX_ShortcutKeysTest::keysThatChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, command);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    if (command >= 0)
        poWindow->poGetShortcutTable()->bindKey({key, 0, "test key"}, command);
    const QString sBefore = sSnapshot();
    const QString sStatus = poWindow->poGetStatusLabel()->text();
    QTest::keyClick(poWindow, static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
    QCOMPARE(sSnapshot(), sBefore);
    QCOMPARE(poWindow->poGetStatusLabel()->text(), sStatus);
}

void QVX_ShortcutKeysTest::windowCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<int>>("newDisplays");  // per type
    QTest::addColumn<bool>("previewFlips");
    QTest::newRow("new analog display") << 0x100000 << 1 << QList<int>{1, 0, 0, 0, 0, 0} << false;
    QTest::newRow("new digital display") << 0x200000 << 1 << QList<int>{0, 1, 0, 0, 0, 0} << false;
    QTest::newRow("new XY display") << 0xB00000 << 1 << QList<int>{0, 0, 0, 0, 0, 1} << false;
    // The segment jump has its own id and opens nothing.
    QTest::newRow("jump to first segment") << ShortcutTable::klJumpFirstSegment << 1 << QList<int>{0, 0, 0, 0, 0, 0}
                                           << false;
    QTest::newRow("show preview") << 0x40000 << 1 << QList<int>{0, 0, 0, 0, 0, 0} << true;
    QTest::newRow("show preview twice") << 0x40000 << 2 << QList<int>{0, 0, 0, 0, 0, 0} << false;
}

void QVX_ShortcutKeysTest::windowCommands()
{
    QFETCH(int, command);
    QFETCH(int, presses);
    QFETCH(QList<int>, newDisplays);
    QFETCH(bool, previewFlips);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->poGetShortcutTable()->bindKey({keFree, 0, "K"}, command);
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    QList<int> llBefore;
    for (int lType = 0; lType < 6; ++lType)
        llBefore << poDisplays->getNrOfDisplays(lType);
    QDockWidget *poPreview = poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"));
    QVERIFY(poPreview);
    const bool bPreview = poPreview->isVisible();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(poWindow, keFree);
    QCoreApplication::processEvents();
    for (int lType = 0; lType < 6; ++lType)
        QCOMPARE(poDisplays->getNrOfDisplays(lType) - llBefore[lType], newDisplays[lType]);
    QCOMPARE(poPreview->isVisible(), bPreview != previewFlips);
}

// F9 a single run, F10 a loop that F10 stops again; reset and F8 without a
// visible stop or abort leave a run going, F8 with the stop shown stops it.
void QVX_ShortcutKeysTest::runKeys()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Control *poControl = poWindow->poGetControl();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QStringList lsStatus;
    connect(poControl, &QVX_Control::sigSetStatusBar, this, [&lsStatus](const QString &s) { lsStatus << s; });

    QTest::keyClick(poWindow, Qt::Key_F9);
    QVERIFY(!lsStatus.isEmpty());
    QCOMPARE(lsStatus.first(), QString("Singleshot"));
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2 && poWindow->poActStartSingle->isEnabled(), 20000);
    QVERIFY(!poControl->bIsHardwareBusy());

    QTest::keyClick(poWindow, Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    QVERIFY(poControl->bIsHardwareBusy());
    poWindow->poGetShortcutTable()->bindKey({keFree, 0, "K"}, 0x7000);
    lsStatus.clear();
    QTest::keyClick(poWindow, keFree);
    // A command the key set off would have posted its work by now.
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QVERIFY(poControl->bIsHardwareBusy());
    QCOMPARE(poSettings->lGetGUIState(), 5);

    // Neither stop nor abort on show: F8 has nothing to trigger.
    QVERIFY(poWindow->poActStopHardware->isVisible() && !poWindow->poActAbortHardware->isVisible());
    poWindow->poActStopHardware->setVisible(false);
    QTest::keyClick(poWindow, Qt::Key_F8);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QCOMPARE(poSettings->lGetGUIState(), 5);
    poWindow->poActStopHardware->setVisible(true);
    QTest::keyClick(poWindow, Qt::Key_F8);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy() && poWindow->poActLoop->isEnabled(), 10000);

    QTest::keyClick(poWindow, Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    QTest::keyClick(poWindow, Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 10000);
}

// F3 zooms to full scale as the display's own command does; Q starts the
// quick zoom, its release ends it.
void QVX_ShortcutKeysTest::displayKeys()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_BaseDisplay *poDisplay = poFirstAnalog();
    QVERIFY(poDisplay && poDisplay->getCurrentDisplaySettings());
    // A run gives the display the data its zoom areas are computed from.
    QTest::keyClick(poWindow, Qt::Key_F9);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2 && poWindow->poActStartSingle->isEnabled(), 20000);
    poDisplay->processToolBarCommand(0x30);
    // The full area may take a pass of the display's thread.
    QTRY_VERIFY_WITH_TIMEOUT(!poDisplay->poControl->bBusy, 10000);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    const QVX_DisplaySettings oFull = *poDisplay->getCurrentDisplaySettings();
    poDisplay->processToolBarCommand(0x50);
    QTRY_VERIFY_WITH_TIMEOUT(*poDisplay->getCurrentDisplaySettings() != oFull, 10000);
    QTest::keyClick(poWindow, Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(*poDisplay->getCurrentDisplaySettings() == oFull, 10000);

    QVX_BaseDisplayScreen *poScreen = poDisplay->poScreen;
    poWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(poWindow));
    poScreen->setFocus();
    QTRY_VERIFY(poScreen->hasFocus());
    QTest::keyPress(poWindow, Qt::Key_Q);
    QVERIFY(poScreen->bIsTemporaryZoom());
    // Another key's release leaves it; Q's release ends it.
    QTest::keyRelease(poScreen, Qt::Key_W);
    QVERIFY(poScreen->bIsTemporaryZoom());
    QTest::keyRelease(poScreen, Qt::Key_Q);
    QVERIFY(!poScreen->bIsTemporaryZoom());
}

// In tab mode the display activated last takes the key even with no active
// sub-window; outside tab mode only the active sub-window's display.
void QVX_ShortcutKeysTest::targetFollowsTabMode()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_BaseDisplay *poDisplay = poFirstAnalog();
    QVERIFY(poDisplay && poDisplay->poControl);
    QVX_MdiArea *poArea = poWindow->poGetMdiArea();
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    poWindow->poGetShortcutTable()->bindKey({keFree, 0, "K"}, 0x2);  // grid on/off

    for (const bool bTabs : {true, false}) {
        poArea->slSetTabMode(bTabs);
        poArea->setActiveSubWindow(poSub);
        QCoreApplication::processEvents();
        const bool bGrid = poDisplay->poControl->bShowGrid;
        poArea->setActiveSubWindow(nullptr);
        QVERIFY(!poArea->activeSubWindow());
        QTest::keyClick(poWindow, keFree);
        QCOMPARE(poDisplay->poControl->bShowGrid, bGrid != bTabs);
        // With the sub-window active it is taken in both modes.
        poArea->setActiveSubWindow(poSub);
        QTest::keyClick(poWindow, keFree);
        QCOMPARE(poDisplay->poControl->bShowGrid, bGrid == bTabs);
    }
}

// An export asks for its file while its menu entry is on, and asks nothing
// while a run keeps the entry off.
void QVX_ShortcutKeysTest::keyWaitsForItsMenuEntry()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->poGetShortcutTable()->bindKey({keFree, 0, "K"}, 0x100004);
    QVERIFY(poWindow->poActExportASCIIData->isEnabled());
    {
        QVX_DialogAnswerer oAnswer("", QVX_DialogAnswerer::actReject());
        QTest::keyClick(poWindow, keFree);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QTest::keyClick(poWindow, Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    QVERIFY(!poWindow->poActExportASCIIData->isEnabled());
    {
        QVX_DialogAnswerer oNone("", QVX_DialogAnswerer::actReject(), 300);
        QTest::keyClick(poWindow, keFree);
        // A dialog posted by the key would be open (and answered) by now.
        QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
        QVERIFY(!oNone.poGetDialog());
        QVERIFY(!oNone.bAnswered());
    }
    QTest::keyClick(poWindow, Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
}

// A floating dock page relays the key once; docked again the key reaches
// the window through its parents, also once.
void QVX_ShortcutKeysTest::keyFromFloatingDock()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->poGetShortcutTable()->bindKey({Qt::Key_F11, 0, "F11"}, 0x40000);
    QDockWidget *poClock = poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    QDockWidget *poPreview = poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"));
    QVERIFY(poPreview);
    QVERIFY(poClock && poClock->widget());
    QWidget *poPage = poClock->widget();
    const bool bPreview = poPreview->isVisible();
    poClock->setFloating(true);
    QTest::keyClick(poPage, Qt::Key_F11);
    QCoreApplication::processEvents();
    QCOMPARE(poPreview->isVisible(), !bPreview);
    poClock->setFloating(false);
    QTest::keyClick(poPage, Qt::Key_F11);
    QCoreApplication::processEvents();
    QCOMPARE(poPreview->isVisible(), bPreview);
}

// With the debug flag's advanced-control page the key runs its driver access
// list at once; closing the window switches immediate access off.
void QVX_ShortcutKeysTest::driverAccessPage()
{
    QVX_MainWindow *poWindow = poBuild(true);
    QVERIFY(poWindow);
    auto *poPage = poWindow->findChild<QVX_DlgAdvancedQVXControl *>();
    QVERIFY(poPage);
    QCOMPARE(poWindow->poGetShortcutTable()->commandText(0x100100), QString("Internal - Access driver directly"));
    poWindow->poGetShortcutTable()->bindKey({keFree, 0, "K"}, 0x100100);
    QSignalSpy oDone(poPage, &QVX_DlgAdvancedQVXControl::sigSettingsDone);
    QTest::keyClick(poWindow, keFree);
    QCOMPARE(oDone.count(), 1);

    auto *poImmediate = poPage->findChild<QAbstractButton *>(QStringLiteral("poButtonAccessImmediat"));
    QVERIFY(poImmediate);
    poImmediate->setChecked(true);
    poWindow->close();
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poImmediate->isChecked());
}

QTEST_MAIN(QVX_ShortcutKeysTest)
#include "qvxshortcutkeys_test.moc"
