// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frame over the simulated cards: for each card mix a child
// process with its own HOME builds the window and reports docks, tool bars, actions
// and the "Show" menu, which the table compares; the catalogue invariants, menus,
// toggles, key relay and retranslation are checked on one window in this process.
#include <algorithm>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QTest>
#include <QLabel>
#include <QTextStream>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>

#include <cstdio>

#include "widgets/toolbars/qvx_action.h"
#include "qvx_actioncatalogue.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "report/editor/qvx_dlgreporteditor.h"
#include "widgets/toolbars/qvx_toolbutton.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"

namespace {

// First argument that turns a start of this program into the child role. tFrameByCards passes it
// and main compares argv[1] with it, so both ends share this one string.
const char *const pszChildOption = "--frame-child";

// Prepares a HOME: program settings without start manager and welcome dialog, and a
// driver setup file with the given "Demo Card # NN" type codes (none: the default set).
QString sMakeHome(const QString &sName, const QList<uint32_t> &ldwCardTypes)
{
    // The directory is emptied before it is filled, so settings that a window saved there in an
    // earlier run cannot change the frame that is checked now. Two callers must not share a name,
    // because the second call would wipe the first one's home.
    const QString sHome = (QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxmainwindowframe/")) + sName;
    QDir(sHome).removeRecursively();
    // mkpath also makes the parents. This matters for the row tag "digital I/O", which arrives
    // here as "digital_I/O" and so becomes a directory O inside a directory digital_I.
    QDir().mkpath(sHome + QStringLiteral("/.config/Halvaro GmbH"));
    QFile oSettings(sHome + QStringLiteral("/.config/Halvaro GmbH/Quvex6.conf"));
    if (oSettings.open(QIODevice::WriteOnly)) {
        // The unnamed stream is destroyed at the end of this statement and writes its text out
        // then. If the file cannot be opened, the path is still returned and the window starts
        // without these two settings.
        QTextStream(&oSettings) << "[General]\nShowStartDlg=0\nShowProjectWelcomeDlg=0\n";
    }
    if (!ldwCardTypes.isEmpty()) {
        QDir().mkpath(sHome + QStringLiteral("/.krvm_drv"));
        QFile oDriver(sHome + QStringLiteral("/.krvm_drv/krvm_drv.conf"));
        if (oDriver.open(QIODevice::WriteOnly)) {
            // The stream is declared after the file, so it is destroyed first and can still flush
            // into the open file.
            QTextStream oOut(&oDriver);
            // Sections count from 01 with two digits, and the type code is written in decimal. The
            // first entry of the list in tFrameByCards, 0x074440, becomes "[Demo Card # 01]" with
            // "Type = 476224". The first arg call fills %1 and the second the remaining %2.
            for (int i = 0; i < ldwCardTypes.size(); ++i)
                oOut << QStringLiteral("[Demo Card # %1]\nType = %2\n").arg(i + 1, 2, 10, QLatin1Char('0')).arg(ldwCardTypes.at(i));
        }
    }
    return sHome;
}

// Points this process at a home from sMakeHome. main calls it before it builds the QApplication,
// so whatever reads the environment during start-up sees the prepared directory. XDG_CONFIG_HOME
// is set as well, because a value inherited from the user's session would win over HOME/.config.
void vUseHome(const QString &sHome)
{
    qputenv("HOME", sHome.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (sHome + QStringLiteral("/.config")).toLocal8Bit());
}

// Flattens a menu to one line that the table can compare as a whole: entries joined by commas, a
// separator shown as "|". A menu with "Show all", a separator and "Show Clock" gives "Show
// all,|,Show Clock". Order counts, sub-menus are not followed, and entries are listed whether or
// not they are visible. The menu must not be null.
QString sMenuLayout(const QMenu *poMenu)
{
    QStringList ls;
    for (const QAction *poAction : poMenu->actions())
        ls << (poAction->isSeparator() ? QStringLiteral("|") : poAction->text());
    return ls.join(QLatin1Char(','));
}

// --- child: build the window and report its frame as "key=value" lines ---

int lRunChild(int argc, char *argv[])
{
    // Arguments after the option: serial number, "debug" or "-", language id, languages.
    const uint32_t dwSerial = QString::fromLocal8Bit(argv[2]).toUInt();
    // One argument selects the mode. "debug" goes to the window's constructor, "viewer" to the
    // settings object, and other text such as "-" sets neither. Reading argv[3] and argv[4] relies
    // on main having checked that argc is at least 5.
    const bool bDebug = QString::fromLocal8Bit(argv[3]) == QLatin1String("debug");
    const bool bViewer = QString::fromLocal8Bit(argv[3]) == QLatin1String("viewer");
    const int32_t lLanguageId = QString::fromLocal8Bit(argv[4]).toInt();
    // Whatever follows the language id is taken as a language file name. The "language" row starts
    // the child with argc 7, so indexes 5 and 6 give the list qvx_german.qm, qvx_french.qm; with
    // argc 5 the list stays empty.
    QStringList lsLanguages;
    for (int i = 5; i < argc; ++i)
        lsLanguages << QString::fromLocal8Bit(argv[i]);

    // The arguments are read before this point because the QApplication constructor may remove
    // options it recognises from argc and argv.
    QApplication oApp(argc, argv);
    // The mode has to be on the settings singleton before the window is constructed, since the
    // viewer row expects whole docks and tool bars not to exist rather than to be hidden.
    if (bViewer)
        QVX_Settings::poGetInstance()->vSetViewerMode(true);
    QStringList lsStart;
    StartFlags oFlags;
    oFlags.lSerialNumber = static_cast<int32_t>(dwSerial);
    QVX_MainWindow *poWindow = new QVX_MainWindow(lsStart, lsLanguages, lLanguageId, &oFlags, bDebug);
    // The constructor reports through oFlags whether the program may go on. The child still ends
    // with 0 here, so the parent does not take it for a crash; the row then fails at its first
    // expected line and quotes "continue=0" as the report.
    if (!oFlags.bContinue) {
        std::printf("continue=0\n");
        return 0;
    }
    poWindow->show();
    // The docks' last state comes with the delayed start-up.
    if (!bWaitForDelayedStartup(poWindow) || !qvxwait::bQueuedRoundTrip(poWindow))
        std::printf("startup=late\n");

    // The report begins after the start-up wait, so it shows the settled state. No row expects the
    // "startup=late" line that may come before it; it is there for the reader of a failed row,
    // whose message quotes the whole report.
    QTextStream oOut(stdout);
    oOut << "cards=" << QVX_Settings::poGetInstance()->dwGetDeviceCount() << '\n';
    // isHidden reads the widget's own hide state, while isVisible would also depend on its parents
    // being shown. The search covers all descendants, so a dock that does not exist gives no line
    // at all, which is what the "absent:" entries test.
    for (QDockWidget *poDock : poWindow->findChildren<QDockWidget *>())
        oOut << "dock:" << poDock->objectName() << '=' << (poDock->isHidden() ? "hidden" : "shown") << '\n';
    // The area is printed as the number of the Qt enum: 4 is the top area, 2 the right one. A bar
    // that starts a new row gets " break" added, as in "toolbar:FileSelectToolBar=hidden 4 break".
    for (QToolBar *poBar : poWindow->findChildren<QToolBar *>())
        oOut << "toolbar:" << poBar->objectName() << '=' << (poBar->isHidden() ? "hidden" : "shown") << ' '
             << poWindow->toolBarArea(poBar) << (poWindow->toolBarBreak(poBar) ? " break" : "") << '\n';
    // Booleans are written to a QTextStream as 0 or 1, so the table expects
    // "action:EasyGenerator=0" and not "false". The trigger line below carries two such values,
    // visible and then configurable.
    oOut << "action:EasyGenerator=" << poWindow->poActStartEasyGenerator->isVisible() << '\n';
    oOut << "action:BarChartMode=" << poWindow->poActStartBarChartMode->isVisible() << '\n';
    oOut << "action:TriggerEnable=" << poWindow->poActToggleTriggerEnable->isVisible() << ' '
         << poWindow->poActToggleTriggerEnable->bConfigurable << '\n';
    // The line is written only when the window has a timestamp table. A row that expects
    // "timestampcolumn1=hidden" therefore also checks that the table was built.
    if (poWindow->poDlgTimestampTable)
        oOut << "timestampcolumn1=" << (poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamps"))->widget()
                                            ->findChild<QTreeView *>()->isColumnHidden(1) ? "hidden" : "shown") << '\n';
    // This asks whether the action was put into the tool bar at all, not whether it can be seen.
    // The digitizer row expects 0 and the same card with the debug flag expects 1.
    oOut << "action:TrigPosInterpolationListed="
         << poWindow->findChild<QToolBar *>(QStringLiteral("ADisplayToolBar"))->actions().contains(poWindow->poActADispTrigPosInterpolation)
         << '\n';
    // The checked languages are joined by "+", so two check marks at once would show as
    // "English+French" instead of hiding one another. With nothing checked the line ends in a
    // blank after the count. The count includes English: two files give 3.
    QStringList lsChecked;
    for (QAction *poLanguage : poWindow->poActGroupLanguage->actions()) {
        if (poLanguage->isChecked())
            lsChecked << poLanguage->text();
    }
    oOut << "languages=" << poWindow->poActGroupLanguage->actions().size() << ' ' << lsChecked.join(QLatin1Char('+'))
         << '\n';
    // Nobody opens the menu in the child, so its update is called by hand before the entries are
    // read.
    poWindow->slUpdateWinMenu();
    oOut << "show=" << sMenuLayout(poWindow->poMenuShow) << '\n';
    QStringList lsMenus;
    for (QAction *poMenu : poWindow->menuBar()->actions())
        lsMenus << poMenu->text();
    oOut << "menubar=" << lsMenus.join(QLatin1Char(',')) << '\n';
    oOut.flush();
    // The window has to be gone before oApp leaves its scope, because widgets must not outlive the
    // application object. The report was flushed just before, so it is complete even if the
    // destruction goes wrong.
    delete poWindow;
    return 0;
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and all of them but tFrameByCards work
// on one shared window. The order matters: tCatalogueInvariants reads initial states before later
// tests trigger actions, and tToggleTwiceRestoresLayout needs the clock dock that the test before
// it leaves shown. A test that changes titles, flags or translators puts them back at its end.
class QVX_MainWindowFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void tFrameByCards_data();
    void tFrameByCards();

    void tCatalogueInvariants();
    void tActionChangedMarksSettings_data();
    void tActionChangedMarksSettings();
    void tPendingCommandsStayDisabled();

    void tRecentFiles();
    void tRecentImports();
    void tPopupMenuTwiceThenRetranslate();
    void tWindowsMenuMarksSettings();
    void tDisplayToolBarSwitches();
    void tDrawModeButtons();

    void tShowMenuFollowsDocks();
    void tToggleTwiceRestoresLayout();
    void tFloatingDockRelaysKeys();

    void tRetranslation();
    void tQuickReportToolTip();
    void tUnknownCalculationKeepsText();
    void tProjectState();
    void tEditReportTemplate();
    void tGenerateReportTemplate();

private:
    // Owned by the test object: made in initTestCase, deleted in cleanupTestCase. It starts as
    // null, so the delete does nothing if the window was never built.
    QVX_MainWindow *m_poWindow = nullptr;
    // The constructor gets the address of the flags and writes bContinue into them. As members,
    // the flags and the start list live longer than the window, which is deleted in
    // cleanupTestCase.
    StartFlags m_oFlags;
    QStringList m_lsStart;
};

// The window of the in-process tests: the demo digitizer 100000 of the default set.
void QVX_MainWindowFrameTest::initTestCase()
{
    m_oFlags.lSerialNumber = 100000;
    m_poWindow = new QVX_MainWindow(m_lsStart, QStringList(), 0, &m_oFlags, false);
    QVERIFY(m_oFlags.bContinue);
    m_poWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poWindow));
    bWaitForDelayedStartup(m_poWindow);  // the delayed start-up opens the default project
    // The frame is checked without display windows: a maximised display
    // would add its title to the window title.
    m_poWindow->slCloseDisplays();
    // Objects released with deleteLater wait for an event loop, and a plain processEvents call
    // need not remove them. Sending the deferred deletes here makes sure that displays closed this
    // way are gone before the first test looks at the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QVX_MainWindowFrameTest::cleanupTestCase()
{
    // This runs while the QApplication in main still exists, which the window's destruction needs.
    delete m_poWindow;
}

// A row holds the child's serial number, its mode, the language arguments and the report lines
// that must occur. Lines that are not listed are not checked, so a row names just what is special
// to it. An entry "absent:Name" is no report line; it demands that no line reports an object of
// that name.
void QVX_MainWindowFrameTest::tFrameByCards_data()
{
    QTest::addColumn<QString>("sSerial");
    QTest::addColumn<QString>("sDebug");
    QTest::addColumn<QStringList>("lsLanguage");
    QTest::addColumn<QStringList>("lsExpected");

    // The file select tool bar waits hidden in its place while the data goes to the
    // cache, as it does by default.
    const QStringList lsTopRow = {
        QStringLiteral("toolbar:ControlToolBar=shown 4"), QStringLiteral("toolbar:FileToolBar=shown 4"),
        QStringLiteral("toolbar:WinToolBar=shown 4"), QStringLiteral("toolbar:FileSelectToolBar=hidden 4 break"),
        QStringLiteral("toolbar:ADisplayToolBar=hidden 2"), QStringLiteral("toolbar:DDisplayToolBar=hidden 2"),
        QStringLiteral("toolbar:FFTDisplayToolBar=hidden 2"), QStringLiteral("toolbar:HistogramDisplayToolBar=hidden 2"),
        QStringLiteral("toolbar:SpreadDisplayToolBar=hidden 2"), QStringLiteral("toolbar:XYDisplayToolBar=hidden 2")};

    // The timestamp entries come with cards that have timestamps, the bar chart and card
    // monitor entries with their docks, the expert entries with the debug flag.
    const QString sShowDigitizer = QStringLiteral(
        "show=Show all,|,Show Input Channels,Show Input Mode,Show Clock,Show Trigger,Show Timestamp,|,"
        "Show Preview,Show Info,Show Timestamp Table,Show Channel Input Preview,Show Card Monitor,"
        "|,Toggle setup windows,Toggle setup and info windows,"
        "Toggle setup and info and preview windows");
    // Compared with the digitizer's line, the debug flag adds one group, "|,Show Advanced
    // Control,Show Advanced Output", between the monitor entry and the toggles. The whole line
    // must match, so a changed entry text or order has to be changed in both strings.
    const QString sShowDebug = QStringLiteral(
        "show=Show all,|,Show Input Channels,Show Input Mode,Show Clock,Show Trigger,Show Timestamp,|,"
        "Show Preview,Show Info,Show Timestamp Table,Show Channel Input Preview,Show Card Monitor,"
        "|,Show Advanced Control,Show Advanced Output,"
        "|,Toggle setup windows,Toggle setup and info windows,"
        "Toggle setup and info and preview windows");

    // This row checks the complete tool bar arrangement. Its entry for ADisplayToolBar says
    // hidden, which is the state without a display; tFrameByCards changes it to shown for cards
    // that open the analog start display.
    QTest::newRow("digitizer") << "100000" << "-" << QStringList{QStringLiteral("0")}
                               << lsTopRow + QStringList{
                                      QStringLiteral("dock:Clock=shown"), QStringLiteral("dock:Input Mode=shown"),
                                      QStringLiteral("dock:Trigger=shown"), QStringLiteral("dock:Info=shown"),
                                      QStringLiteral("dock:Input Channels=shown"), QStringLiteral("dock:Preview=shown"),
                                      QStringLiteral("dock:Output Mode=hidden"), QStringLiteral("dock:Output Channels=hidden"),
                                      QStringLiteral("dock:Channel Input Preview=hidden"),
                                      QStringLiteral("dock:Card Monitor=hidden"),
                                      QStringLiteral("dock:Project Navigator=hidden"),
                                      QStringLiteral("dock:Project Properties=hidden"),
                                      QStringLiteral("dock:DigJumpToLocation=hidden"),
                                      QStringLiteral("action:EasyGenerator=0"), QStringLiteral("action:BarChartMode=1"),
                                      QStringLiteral("action:TrigPosInterpolationListed=0"),
                                      QStringLiteral("action:TriggerEnable=1 1"),
                                      QStringLiteral("dock:Timestamps=shown"), QStringLiteral("timestampcolumn1=hidden"),
                                      QStringLiteral("languages=1 English"), sShowDigitizer,
                                      QStringLiteral("menubar=&File,&New,&Hardware,&Settings,&Windows,Help (&?)")};
    // The input mode dock is expected as hidden, not as absent: a generator's window still builds
    // it. The menu line does without the input mode and timestamp entries and has the output
    // entries in their place.
    QTest::newRow("generator") << "100001" << "-" << QStringList{QStringLiteral("0")}
                               << QStringList{
                                      QStringLiteral("dock:Input Mode=hidden"), QStringLiteral("dock:Output Mode=shown"),
                                      QStringLiteral("dock:Output Channels=shown"),
                                      QStringLiteral("action:EasyGenerator=1"), QStringLiteral("action:BarChartMode=0"),
                                      QStringLiteral("show=Show all,|,Show Input Channels,|,Show Output Channels,"
                                                     "Show Output Mode,Show Clock,Show Trigger,|,Show Preview,Show Info,"
                                                     "Show Card Monitor,|,Toggle setup windows,Toggle setup and info windows,"
                                                     "Toggle setup and info and preview windows")};
    // The tag is more than a label. tFrameByCards compares it to decide whether an analog start
    // display is expected, and it also names the home directory, so renaming the row changes both.
    QTest::newRow("digital I/O") << "100002" << "-" << QStringList{QStringLiteral("0")}
                                 << QStringList{QStringLiteral("dock:Input Mode=shown"),
                                                QStringLiteral("action:EasyGenerator=0"),
                                                QStringLiteral("action:BarChartMode=0")};
    QTest::newRow("debug") << "100000" << "debug" << QStringList{QStringLiteral("0")}
                           << QStringList{QStringLiteral("dock:Output=hidden"), QStringLiteral("dock:Advanced Control=shown"),
                                          QStringLiteral("action:TrigPosInterpolationListed=1"), sShowDebug};
    // The viewer needs no card, so this row still runs when the report says "cards=0". The control
    // tool bar and the input, trigger and monitor docks must not exist at all here, while the
    // clock, info and preview docks remain.
    QTest::newRow("viewer") << "0" << "viewer" << QStringList{QStringLiteral("0")}
                            << QStringList{QStringLiteral("toolbar:FileToolBar=shown 4"),
                                           QStringLiteral("toolbar:WinToolBar=shown 4"), QStringLiteral("dock:Clock=shown"),
                                           QStringLiteral("dock:Info=shown"), QStringLiteral("dock:Preview=shown"),
                                           QStringLiteral("absent:ControlToolBar"), QStringLiteral("absent:FileSelectToolBar"),
                                           QStringLiteral("absent:Input Mode"), QStringLiteral("absent:Trigger"),
                                           QStringLiteral("absent:Card Monitor"), QStringLiteral("absent:Advanced Control")};
    // Language id 2 = the second file; an id past the list checks no language.
    QTest::newRow("language") << "100000" << "-"
                              << QStringList{QStringLiteral("2"), QStringLiteral("qvx_german.qm"), QStringLiteral("qvx_french.qm")}
                              << QStringList{QStringLiteral("languages=3 French")};
    // The blank at the end of the expected line is part of the check: the count 3 is followed by
    // an empty list of checked languages. The report is split at line ends without trimming, so
    // the blank survives.
    QTest::newRow("language out of range") << "100000" << "-"
                                           << QStringList{QStringLiteral("4"), QStringLiteral("qvx_german.qm"),
                                                          QStringLiteral("qvx_french.qm")}
                                           << QStringList{QStringLiteral("languages=3 ")};
}

// Checks one row by starting this same program as a child. A process of its own is needed because
// the cards come from the driver setup in the home directory and the settings are a singleton, so
// one process cannot go through several card mixes from a fresh start. The child's lines are then
// searched for each expected one.
void QVX_MainWindowFrameTest::tFrameByCards()
{
    QFETCH(QString, sSerial);
    QFETCH(QString, sDebug);
    QFETCH(QStringList, lsLanguage);
    QFETCH(QStringList, lsExpected);

    // The default set written out: digitizer 100000, generator 100001, digital I/O 100002.
    const QString sHome = sMakeHome(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')),
                                    {0x074440, 0x076621, 0x077510});
    QProcess oChild;
    QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
    oEnv.insert(QStringLiteral("HOME"), sHome);
    oEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), sHome + QStringLiteral("/.config"));
    // The offscreen platform lets the child show its window without a display server and without
    // disturbing the desktop.
    oEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    oChild.setProcessEnvironment(oEnv);
    // The order of the arguments is the one lRunChild reads. For the "language" row they are the
    // option, 100000, "-", 2, qvx_german.qm and qvx_french.qm. The language list must hold at
    // least the id, or main would not see the five arguments that the child role needs.
    oChild.start(QCoreApplication::applicationFilePath(),
                 QStringList{QString::fromLatin1(pszChildOption), sSerial, sDebug} + lsLanguage);
    // The wait also returns false when the child could not be started. If it is still running
    // after 60 seconds, the failed check leaves the function and the QProcess destructor kills it.
    QVERIFY2(oChild.waitForFinished(60000), "the child window did not finish");
    const QString sReport = QString::fromLocal8Bit(oChild.readAllStandardOutput());
    if (oChild.exitCode() != 0) {
        // What the child printed last, or from a sanitizer's report on.
        const QString sErr = QString::fromLocal8Bit(oChild.readAllStandardError());
        // A sanitizer's message begins with "==", the process id and "==ERROR: ". Going back 16
        // characters keeps the id in the quoted text, and std::max stops at the start: for
        // "==12345==ERROR: " at the very beginning the match is at 7, so the text starts at 0 and
        // not at -9. Without such a message the last 4000 characters are quoted.
        const int lReport = sErr.indexOf(QStringLiteral("==ERROR: "));
        QFAIL(qPrintable(QStringLiteral("the child window ended with %1: %2")
                             .arg(oChild.exitCode())
                             .arg(lReport >= 0 ? sErr.mid(std::max(0, lReport - 16), 12000) : sErr.right(4000))));
    }
    const QStringList lsLines = sReport.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without a card the rows on docks and actions have nothing to compare, so they are skipped.
    // The viewer and the two language rows do not depend on a card and go on.
    if (sDebug != QLatin1String("viewer") && !QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("language"))
        && lsLines.contains(QStringLiteral("cards=0")))
        QSKIP("no card was taken into use: the acquisition control is not part of this build yet");
    // An analog card (or the viewer) opens the analog start display, whose
    // tool bar is then shown; digital cards open none yet.
    const bool bAnalogStart = QString::fromLatin1(QTest::currentDataTag()) != QLatin1String("digital I/O");
    // The loop takes copies because the expected text may be replaced before it is compared; the
    // table's own list stays as it is.
    for (QString sExpected : lsExpected) {
        if (bAnalogStart && sExpected == QLatin1String("toolbar:ADisplayToolBar=hidden 2"))
            sExpected = QStringLiteral("toolbar:ADisplayToolBar=shown 2");
        // "absent:" has 7 characters, so "absent:Trigger" leaves "Trigger", and the search is for
        // ":Trigger=". The colon and the equals sign keep "action:TriggerEnable=1 1" from
        // matching, while the same search covers both the dock and the tool bar lines.
        if (sExpected.startsWith(QLatin1String("absent:"))) {
            const QString sName = sExpected.mid(7);
            for (const QString &sLine : lsLines)
                QVERIFY2(!sLine.contains(QLatin1Char(':') + sName + QLatin1Char('=')), qPrintable(sLine));
            continue;
        }
        // contains on a string list compares whole lines, so "toolbar:FileSelectToolBar=hidden 4"
        // would not pass for the line that ends in " break".
        QVERIFY2(lsLines.contains(sExpected), qPrintable(sExpected + QStringLiteral(" not in\n") + sReport));
    }
}

// Every catalogue row made its action under its member, of its class, with its flags.
void QVX_MainWindowFrameTest::tCatalogueInvariants()
{
    // Two rows naming the same member fail inside the loop, so the size of this set at the end
    // equals the number of rows.
    QSet<QString> setMembers;
    for (const QVX_ActionCatalogue::ST_MainRow &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        const QString sMember = QString::fromLatin1(roRow.pszMember);
        QVERIFY2(!setMembers.contains(sMember), qPrintable(sMember));
        setMembers.insert(sMember);
        QAction *poAction = QVX_ActionCatalogue::poGetAction(m_poWindow, roRow);
        QVERIFY2(poAction, qPrintable(sMember));
        // The cast gives null for a plain QAction. A row must have ppoAction set exactly when its
        // action is a QVX_Action; the two flags below exist just in that class.
        QVX_Action *poOwn = qobject_cast<QVX_Action *>(poAction);
        QCOMPARE(poOwn != nullptr, roRow.ppoAction != nullptr);
        // The trigger action is left out here. Its configurable flag is part of the child's report
        // instead, where the digitizer row compares it for a known card.
        if (poOwn && roRow.ppoAction != &QVX_MainWindow::poActToggleTriggerEnable) {
            QCOMPARE(poOwn->bShowInToolBar, roRow.bShowInToolBar);
            QCOMPARE(poOwn->bConfigurable, roRow.bConfigurable);
        }
        QCOMPARE(poAction->isCheckable(), roRow.bCheckable);
        QVERIFY2(poAction->shortcut().isEmpty() && poAction->objectName().isEmpty(), qPrintable(sMember));
        QCOMPARE(poAction->parent(), m_poWindow);
        // A QIcon made from a path that does not exist is still not null. The check therefore
        // looks for the file and then asks for a 16 pixel pixmap, which is null if the picture
        // cannot be loaded.
        if (roRow.pszIcon) {
            QVERIFY2(QFile::exists(QString::fromLatin1(roRow.pszIcon)), roRow.pszIcon);
            QVERIFY2(!poAction->icon().pixmap(16).isNull(), roRow.pszIcon);
        }
        // This is checked in one direction only: a row marked hidden must still be hidden, but a
        // row without the mark may have been hidden since by the window for the card in use.
        if (roRow.dwInitial & QVX_ActionCatalogue::dwHidden)
            QVERIFY2(!poAction->isVisible(), qPrintable(sMember));
        // A pending row must be disabled and known to the window as pending. For the others,
        // enabled is expected only if the row does not start disabled and the action is visible,
        // because a hidden QAction reads as disabled.
        if (roRow.pszPending)
            QVERIFY2(!poAction->isEnabled() && m_poWindow->bIsPendingAction(poAction), qPrintable(sMember));
        else if (!(roRow.dwInitial & QVX_ActionCatalogue::dwDisabled) && poAction->isVisible()
                 && !m_poWindow->bIsPendingAction(poAction))
            QVERIFY2(poAction->isEnabled(), qPrintable(sMember));
    }
    // The number of catalogue rows. Adding or removing a main row has to change it.
    QCOMPARE(setMembers.size(), 92);

    QHash<QString, int> mapKindCount;
    for (const QVX_ActionCatalogue::ST_DisplayRow &roRow : QVX_ActionCatalogue::voGetDisplayRows()) {
        QVX_Action *poAction = QVX_ActionCatalogue::poGetAction(m_poWindow, roRow);
        QVERIFY2(poAction, roRow.pszMember);
        QCOMPARE(poAction->bShowInToolBar, roRow.bShowInToolBar);
        QCOMPARE(poAction->bConfigurable, roRow.bConfigurable);
        QCOMPARE(poAction->isCheckable(), roRow.bCheckable);
        // The catalogue stores the exception, the action the rule: a row with dwNoSettingsNotify
        // must give an action whose bNotifySettingsChange is false.
        QCOMPARE(poAction->bNotifySettingsChange, !(roRow.dwInitial & QVX_ActionCatalogue::dwNoSettingsNotify));
        // The analog tool bar has followed the start display (and the actions
        // shared with it, like the sync command), so only the other types still
        // show their initial state.
        if (roRow.lDisplayType != 0 && poAction != m_poWindow->poActDispSyncCmd) {
            QCOMPARE(poAction->isVisible(), !(roRow.dwInitial & QVX_ActionCatalogue::dwHidden));
            if (poAction->isVisible())  // a hidden action always reads disabled
                QVERIFY2(poAction->isEnabled() == !(roRow.dwInitial & QVX_ActionCatalogue::dwDisabled),
                         roRow.pszMember);
        }
        QVERIFY2(!poAction->icon().pixmap(16).isNull(), roRow.pszIcon);
        // The actions share their pictures: each one still shows its own row's.
        if (roRow.lDisplayType != 0 && poAction != m_poWindow->poActDispSyncCmd)
            QVERIFY2(poAction->icon().pixmap(16).toImage()
                         == QIcon(QString::fromLatin1(roRow.pszIcon)).pixmap(16).toImage(),
                     roRow.pszMember);
        QVERIFY(poAction->shortcut().isEmpty() && poAction->objectName().isEmpty());
        ++mapKindCount[QString::fromLatin1(roRow.pszKind)];
    }
    // The rows of all display types are counted by their kind. value returns 0 for a kind that did
    // not occur, so a kind renamed in the catalogue fails here.
    QCOMPARE(mapKindCount.value(QStringLiteral("SyncDisp")), 6);
    QCOMPARE(mapKindCount.value(QStringLiteral("Grid")), 6);
    QCOMPARE(mapKindCount.value(QStringLiteral("ZoomRectX")), 5);

    // In an exclusive group a click could not uncheck the active zoom entry. These three groups
    // must leave that possible, so they are not exclusive although their entries are checkable.
    for (QActionGroup *poGroup : {m_poWindow->poActGroupADispZoomRect, m_poWindow->poActGroupFFTDispZoomRect,
                                  m_poWindow->poActGroupHistDispZoomRect}) {
        QVERIFY(!poGroup->isExclusive());
        QCOMPARE(poGroup->actions().size(), 3);
        for (QAction *poAction : poGroup->actions())
            QVERIFY(poAction->isCheckable());
    }
    QVERIFY(m_poWindow->poActGroupLanguage->isExclusive());
    QCOMPARE(m_poWindow->poActLanguageEnglish->data().toInt(), -1);
    QVERIFY(m_poWindow->poActLanguageEnglish->isChecked());
}

void QVX_MainWindowFrameTest::tActionChangedMarksSettings_data()
{
    QTest::addColumn<QString>("sAction");
    QTest::addColumn<bool>("bMarks");
    // The empty name falls through to the null pointer in the test, which shows that
    // slAppActionChanged accepts null and marks nothing.
    QTest::newRow("null") << QString() << false;
    QTest::newRow("plain action") << QStringLiteral("exit") << false;
    QTest::newRow("synchronize displays") << QStringLiteral("sync") << false;
    QTest::newRow("display grid") << QStringLiteral("grid") << true;
}

void QVX_MainWindowFrameTest::tActionChangedMarksSettings()
{
    QFETCH(QString, sAction);
    QFETCH(bool, bMarks);
    QAction *poAction = sAction == QLatin1String("exit")   ? m_poWindow->poActExit
                        : sAction == QLatin1String("sync") ? static_cast<QAction *>(m_poWindow->poActSpreadDispSyncDisp)
                        : sAction == QLatin1String("grid") ? static_cast<QAction *>(m_poWindow->poActFFTDispGrid)
                                                           : nullptr;
    // The flags are set for each row, because the "grid" row leaves bSetupUnchanged false and the
    // window is shared. With a current setup file and changes being marked, an action that counts
    // as a setting clears bSetupUnchanged and puts "*]" at the end of the title.
    m_poWindow->bMarkChanges = true;
    m_poWindow->bSetupFileCurrent = true;
    m_poWindow->bSetupUnchanged = true;
    // The temporary project's setup file is current from the start-up on.
    m_poWindow->setWindowTitle(QVX_Settings::poGetInstance()->sGetProgramTitle());
    m_poWindow->slAppActionChanged(poAction);
    QCOMPARE(!m_poWindow->bSetupUnchanged, bMarks);
    QCOMPARE(m_poWindow->windowTitle().endsWith(QLatin1String("*]")), bMarks);
    // Puts the shared window back to a plain title with no current setup, so the change mark does
    // not reach the later tests.
    m_poWindow->bSetupFileCurrent = false;
    m_poWindow->setWindowTitle(QVX_Settings::poGetInstance()->sGetProgramTitle());
}

// Every command of the window's menus and tool bars is built: none is held
// back as pending, and what the window enables stays enabled.
void QVX_MainWindowFrameTest::tPendingCommandsStayDisabled()
{
    QStringList lsPending;
    for (const QVX_ActionCatalogue::ST_MainRow &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        QAction *poAction = QVX_ActionCatalogue::poGetAction(m_poWindow, roRow);
        if (poAction && m_poWindow->bIsPendingAction(poAction))
            lsPending << QString::fromLatin1(roRow.pszMember);
    }
    QCOMPARE(lsPending, QStringList());
    QAction *poShortcuts = m_poWindow->poActSetShortcuts;
    // Enabling it first makes the check independent of the state the action had so far; what is
    // tested is that the window does not take it back.
    poShortcuts->setEnabled(true);
    QVERIFY(poShortcuts->isEnabled());
    QVERIFY(m_poWindow->poActExit->isEnabled());
    QVERIFY(m_poWindow->poActShowWinClock->isEnabled());
}

// File -> "Edit Report Template" runs the editor on a new template, modal,
// and deletes it when it closes.
void QVX_MainWindowFrameTest::tEditReportTemplate()
{
    QAction *poAction = m_poWindow->poActEditReportTemplate;
    QVERIFY(poAction->isEnabled());
    QVERIFY(!m_poWindow->bIsPendingAction(poAction));
    QString sSeen;
    // The answerer must exist before the trigger, because the editor is modal and trigger returns
    // only after it has closed. sSeen is declared before it, so the captured reference stays valid
    // for as long as the answerer can use it.
    QVX_DialogAnswerer oAnswer("QVX_DlgReportEditor", [&sSeen](QWidget *poEditor) {
        sSeen = poEditor->windowTitle() + QStringLiteral(" ") +
                poEditor->findChild<QLabel *>(QStringLiteral("poLabelCurrentPage"))->text() +
                (poEditor->isModal() ? QStringLiteral(" modal") : QString());
        return poEditor->close();
    });
    poAction->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The parts are the title "Report Template Editor [new*]", a blank, the page label "1 / 1" and
    // " modal". One comparison so covers the new template, its single page and the modality.
    QCOMPARE(sSeen, QStringLiteral("Report Template Editor [new*] 1 / 1 modal"));
    // The editor's deletion may still be queued at this point. Delivering the deferred deletes
    // first makes the search below tell an editor that was left behind from one that is about to
    // go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_poWindow->findChildren<QVX_DlgReportEditor *>().isEmpty());
}

// File -> "Generate Report Template" is released and runs the dialog
// modally over the window; Cancel writes nothing and opens no editor.
void QVX_MainWindowFrameTest::tGenerateReportTemplate()
{
    QAction *poAction = m_poWindow->poActGenerateReportDefaultTemplate;
    QVERIFY(poAction->isEnabled());
    QVERIFY(!m_poWindow->bIsPendingAction(poAction));
    // Taken before the dialog runs, so the comparison at the end shows that Cancel added nothing
    // to the recent reports.
    const QStringList lsRecent = QVX_Settings::poGetInstance()->lsGetRecentReports();
    QString sSeen;
    QVX_DialogAnswerer oDialog("QVX_DlgReportTemplate", [&sSeen](QWidget *poDialog) {
        sSeen = poDialog->windowTitle() + (poDialog->isModal() ? QStringLiteral(" modal") : QString());
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    // Watches for an editor that should not appear. If one did, it would be rejected rather than
    // block the test, and the check of bAnswered below would fail.
    QVX_DialogAnswerer oEditor("QVX_DlgReportEditor", QVX_DialogAnswerer::actReject(), 1000);
    poAction->trigger();
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QCOMPARE(sSeen, QStringLiteral("Generate report template modal"));
    QVERIFY(!oEditor.bAnswered());
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports(), lsRecent);
}

void QVX_MainWindowFrameTest::tRecentFiles()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // The newest entry is listed first, so adding d, c, b, a gives the menu order a, b, c, d. The
    // count of exactly four relies on the fresh home that main prepared.
    for (const char *pszPath : {"d.txt", "c.QVXPRJ", "b.qvxcfg", "a.qvxprj"})
        poSettings->vAddRecentConfig(QString::fromLatin1(pszPath), QString());
    m_poWindow->slFileMenuAboutToShow();
    m_poWindow->slFileMenuAboutToShow();  // a rebuild replaces the entries
    const QList<QAction *> loEntries = m_poWindow->poMenuRecentFiles->actions();
    QCOMPARE(loEntries.size(), 4);
    QVERIFY(m_poWindow->poMenuRecentFiles->isEnabled());
    const QStringList lsTexts = {QStringLiteral("1: a.qvxprj"), QStringLiteral("2: b.qvxcfg"), QStringLiteral("3: c.QVXPRJ"),
                                 QStringLiteral("4: d.txt")};
    // The third entry has no icon although it is a project by its letters: the extension is
    // compared with regard to case, so "QVXPRJ" is not recognised.
    const QList<bool> lbIcons = {true, true, false, false};
    QSignalSpy oMapped(m_poWindow->poMapperRecentFiles, &QSignalMapper::mappedString);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(loEntries.at(i)->text(), lsTexts.at(i));
        QCOMPARE(!loEntries.at(i)->icon().isNull(), lbIcons.at(i));
    }
    // The mapper must hand on the stored path "c.QVXPRJ", not the menu text "3: c.QVXPRJ" with its
    // number.
    m_poWindow->poMapperRecentFiles->map(loEntries.at(2));
    QCOMPARE(oMapped.size(), 1);
    QCOMPARE(oMapped.at(0).at(0).toString(), QStringLiteral("c.QVXPRJ"));
    QVERIFY(loEntries.at(0)->isEnabled());
}

void QVX_MainWindowFrameTest::tRecentImports()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_poWindow->slFileMenuAboutToShow();
    // Both sub-menus are enabled exactly when their lists have entries. The expected value is read
    // from the settings, so this holds whatever the earlier tests stored.
    QCOMPARE(m_poWindow->poMenuRecentImports->isEnabled(), !poSettings->oGetRecentImports().isEmpty());
    QCOMPARE(m_poWindow->poMenuRecentReports->isEnabled(), !poSettings->lsGetRecentReports().isEmpty());
    poSettings->vAddRecentImport(QStringLiteral("/data/first.txt"), 4);
    poSettings->vAddRecentImport(QStringLiteral("/data/second.bin"), 99);
    m_poWindow->slFileMenuAboutToShow();
    const QList<QAction *> loEntries = m_poWindow->poMenuRecentImports->actions();
    // The entry added last comes first: index 0 is second.bin, whose id 99 gives no icon, and
    // index 1 is first.txt, whose id 4 gives one.
    QCOMPARE(loEntries.size(), 2);
    QCOMPARE(loEntries.at(0)->text(), QStringLiteral("1: /data/second.bin"));
    QVERIFY(loEntries.at(0)->icon().isNull());
    QVERIFY(!loEntries.at(1)->icon().isNull());
    QSignalSpy oMapped(m_poWindow->poMapperRecentImports, &QSignalMapper::mappedInt);
    // The entry imports for real: the missing file's error box is answered.
    QVX_DialogAnswerer oError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->poMapperRecentImports->map(loEntries.at(1));
    QVERIFY2(oError.bAnswered(), qPrintable(oError.sGetFailure()));
    QCOMPARE(oMapped.size(), 1);
    // The mapper sends the index in the list, which counts from 0, while the menu text counts from
    // 1. The entry "2: /data/first.txt" therefore gives 1.
    QCOMPARE(oMapped.at(0).at(0).toInt(), 1);
}

// The popup's "Show" menu goes with the popup; the retranslation after it still finds
// the Windows menu's own "Show" sub-menu alive.
void QVX_MainWindowFrameTest::tPopupMenuTwiceThenRetranslate()
{
    // The caller owns the menu that createPopupMenu returns and deletes it here, which is why it
    // must not be the window's own poMenuShow. The second pass shows that the shared actions, such
    // as the clock entry, outlived the first popup.
    for (int i = 0; i < 2; ++i) {
        QMenu *poPopup = m_poWindow->createPopupMenu();
        QVERIFY(poPopup);
        QVERIFY(poPopup != m_poWindow->poMenuShow);
        QVERIFY(poPopup->actions().contains(m_poWindow->poActShowWinClock));
        delete poPopup;
    }
    QCoreApplication::processEvents();
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);
    QVERIFY(m_poWindow->poMenuShow);
    QCOMPARE(m_poWindow->poMenuShow->title(), QStringLiteral("Show"));
    // Rebuilds do not pile up "Show" sub-menus.
    for (int i = 0; i < 3; ++i)
        m_poWindow->slUpdateWinMenu();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counts the sub-menus twice, by different means. The entries show what the user would see;
    // the search for child QMenu objects also finds a sub-menu that was taken out of the menu but
    // not deleted.
    int lShowMenus = 0;
    for (QAction *poEntry : m_poWindow->poMenuWindows->actions())
        lShowMenus += poEntry->menu() ? 1 : 0;
    QCOMPARE(lShowMenus, 1);
    QCOMPARE(m_poWindow->poMenuWindows->findChildren<QMenu *>().size(), 1);
}

void QVX_MainWindowFrameTest::tWindowsMenuMarksSettings()
{
    m_poWindow->bMarkChanges = true;
    m_poWindow->bSetupFileCurrent = true;
    m_poWindow->bSetupUnchanged = true;
    // The menu's signal is sent directly instead of triggering the action, so the dock keeps its
    // state and just the connection from the menu to the change mark is tested.
    Q_EMIT m_poWindow->poMenuWindows->triggered(m_poWindow->poActShowWinClock);
    QVERIFY(!m_poWindow->bSetupUnchanged);
    m_poWindow->bSetupFileCurrent = false;
    m_poWindow->setWindowTitle(QVX_Settings::poGetInstance()->sGetProgramTitle());
}

void QVX_MainWindowFrameTest::tDisplayToolBarSwitches()
{
    auto bShown = [this](const char *pszName) { return !m_poWindow->findChild<QToolBar *>(QLatin1String(pszName))->isHidden(); };
    m_poWindow->setAnalogDisplayToolsVisible(true);
    QVERIFY(bShown("ADisplayToolBar"));
    // Showing one display type's tools must put away those of another: the analog bar goes without
    // having been switched off itself.
    m_poWindow->setFFTDisplayToolsVisible(true);
    QVERIFY(!bShown("ADisplayToolBar"));
    QVERIFY(bShown("FFTDisplayToolBar"));
    // Switching off the current type leaves all six bars hidden; the analog bar shown earlier does
    // not come back.
    m_poWindow->setFFTDisplayToolsVisible(false);
    for (const char *pszName : {"ADisplayToolBar", "DDisplayToolBar", "FFTDisplayToolBar", "HistogramDisplayToolBar",
                                "SpreadDisplayToolBar", "XYDisplayToolBar"})
        QVERIFY2(!bShown(pszName), pszName);
    QCOMPARE(m_poWindow->findChild<QToolBar *>(QStringLiteral("ControlToolBar"))->windowTitle(), QStringLiteral("Control Toolbar"));
    QCOMPARE(m_poWindow->findChild<QToolBar *>(QStringLiteral("XYDisplayToolBar"))->windowTitle(),
             QStringLiteral("X-Y Display Toolbar"));
}

void QVX_MainWindowFrameTest::tDrawModeButtons()
{
    // Each button holds the draw modes of its own display type, so the counts differ: 2 for
    // digital, 3 for FFT, histogram and X-Y, 5 for analog and spread. A new mode has to be entered
    // here.
    QCOMPARE(m_poWindow->poToolButtonDDispDrawMode->actionCount(), 2);
    QCOMPARE(m_poWindow->poToolButtonFFTDispDrawMode->actionCount(), 3);
    QCOMPARE(m_poWindow->poToolButtonHistDispDrawMode->actionCount(), 3);
    QCOMPARE(m_poWindow->poToolButtonXYDispDrawMode->actionCount(), 3);
    QCOMPARE(m_poWindow->poToolButtonADispDrawMode->actionCount(), 5);
    QCOMPARE(m_poWindow->poToolButtonSpreadDispDrawMode->actionCount(), 5);
    QCOMPARE(m_poWindow->poToolButtonADispDrawMode->toolTip(), QStringLiteral("Sample draw mode"));
    QCOMPARE(m_poWindow->poActSpreadDispSampleDrawModeStepPoints->text(), QStringLiteral("Step Points + Line"));
}

// The "Show" entries' check marks follow the docks; "Show all" shows the setup and
// info docks but leaves the project docks and the floating jump dock alone.
void QVX_MainWindowFrameTest::tShowMenuFollowsDocks()
{
    QDockWidget *poClock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    QDockWidget *poInfo = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Info"));
    QDockWidget *poJump = m_poWindow->findChild<QDockWidget *>(QStringLiteral("DigJumpToLocation"));
    QVERIFY(poJump->isFloating() && poJump->isHidden());
    // The two docks are hidden in different ways, the clock through the window's slot and the info
    // dock directly. The update of the menu must find both states from the docks themselves.
    m_poWindow->slShowWinClock(false);
    poInfo->hide();
    m_poWindow->slUpdateWinMenu();
    QVERIFY(!m_poWindow->poActShowWinClock->isChecked());
    QVERIFY(!m_poWindow->poActShowWinInfo->isChecked());
    QVERIFY(m_poWindow->poActShowWinPreview->isChecked());
    QVERIFY(poClock->isHidden());
    m_poWindow->poActShowWinAllWindows->trigger();
    QVERIFY(!poClock->isHidden() && !poInfo->isHidden());
    QVERIFY(m_poWindow->poActShowWinClock->isChecked());
    QVERIFY(poJump->isHidden());
    QVERIFY(m_poWindow->findChild<QDockWidget *>(QStringLiteral("Project Navigator"))->isHidden());
    // Checking an entry shows its dock.
    m_poWindow->poActShowWinClock->trigger();
    // "Show all" left the entry checked, so this first trigger unchecked it and hid the dock. The
    // second one shows it again, which also gives the next test the clock dock it starts from.
    QVERIFY(poClock->isHidden());
    m_poWindow->poActShowWinClock->trigger();
    QVERIFY(!poClock->isHidden());
}

// Pressing a toggle twice brings back the layout of before the first press.
void QVX_MainWindowFrameTest::tToggleTwiceRestoresLayout()
{
    auto lsShownDocks = [this] {
        QStringList ls;
        for (QDockWidget *poDock : m_poWindow->findChildren<QDockWidget *>()) {
            if (poDock->isVisible())
                ls << poDock->objectName();
        }
        // Sorting makes the lists comparable, because the order in which findChildren returns the
        // docks may change when they are hidden and shown again.
        ls.sort();
        return ls;
    };
    const QStringList lsBefore = lsShownDocks();
    QVERIFY(lsBefore.contains(QStringLiteral("Clock")));
    // Both toggles run on the same window, so the second one starts from lsBefore only because the
    // first pair of presses has restored it. The events are processed after each press to let the
    // layout settle before the docks are read.
    for (void (QVX_MainWindow::*pfnToggle)() :
         {&QVX_MainWindow::slToggleSetup, &QVX_MainWindow::slToggleSetupInfoPreview}) {
        (m_poWindow->*pfnToggle)();
        QCoreApplication::processEvents();
        QVERIFY(!lsShownDocks().contains(QStringLiteral("Clock")));
        QVERIFY(!lsShownDocks().contains(QStringLiteral("Input Channels")));
        (m_poWindow->*pfnToggle)();
        QCoreApplication::processEvents();
        QCOMPARE(lsShownDocks(), lsBefore);
    }
    // The toggles used above keep their entries, under the keys 0 and 2, after the second press as
    // well.
    QVERIFY(m_poWindow->layoutToggleStates.contains(0));
    QVERIFY(m_poWindow->layoutToggleStates.contains(2));
}

// A floating dock passes the keys its page does not use to the window; docked again
// it no longer does.
void QVX_MainWindowFrameTest::tFloatingDockRelaysKeys()
{
    // Counts the F7 presses that arrive at the window. Returning false lets each event go on, so
    // counting does not change who handles the key. Releases are not counted, so one keyClick adds
    // one.
    struct KeyCounter : QObject
    {
        int lCount = 0;
        bool eventFilter(QObject *, QEvent *poEvent) override
        {
            if (poEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(poEvent)->key() == Qt::Key_F7)
                ++lCount;
            return false;
        }
    } oCounter;
    m_poWindow->installEventFilter(&oCounter);
    QDockWidget *poClock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    QWidget *poPage = poClock->widget();
    QVERIFY(qobject_cast<QVX_DlgClockSettings *>(poPage));
    // A floating dock is a window of its own, and Qt stops passing an unused key upwards at a
    // window's edge. Without the relay the count below would stay 0.
    poClock->setFloating(true);
    QTest::keyClick(poPage, Qt::Key_F7);
    QCoreApplication::processEvents();
    QCOMPARE(oCounter.lCount, 1);
    // Docked, the page's unused key reaches the window the usual way, through its
    // parents; a relayed copy would be a second delivery.
    poClock->setFloating(false);
    QTest::keyClick(poPage, Qt::Key_F7);
    QCoreApplication::processEvents();
    // The counter runs on, so 2 means one more delivery. A relay still active after docking would
    // make it 3.
    QCOMPARE(oCounter.lCount, 2);
    // A check that fails above returns before this line; the filter then ends with the counter's
    // destruction.
    m_poWindow->removeEventFilter(&oCounter);
}

// A tiny translation built with lrelease replaces the texts; English comes back after.
void QVX_MainWindowFrameTest::tRetranslation()
{
    const QString sLrelease = QStandardPaths::findExecutable(QStringLiteral("lrelease"));
    if (sLrelease.isEmpty())
        QSKIP("lrelease is not installed (package qttools5-dev-tools): translation not checked");
    const QString sDir = (QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxmainwindowframe"));
    QDir().mkpath(sDir);
    QProcess oLrelease;
    oLrelease.start(sLrelease, {(QString::fromUtf8(QVX_SOURCE_DIR) + QStringLiteral("/tests/app/qvxmainwindowframe_de.ts")), QStringLiteral("-qm"),
                                sDir + QStringLiteral("/qvxframe_de.qm")});
    QVERIFY(oLrelease.waitForFinished(30000));
    QCOMPARE(oLrelease.exitCode(), 0);
    QTranslator oTranslator;
    QVERIFY(oTranslator.load(sDir + QStringLiteral("/qvxframe_de.qm")));
    // Installing the translator is followed by slSetLanguage, which sets the window's texts again.
    // The English action is enough for this, since the translations are taken from the translator
    // installed here.
    QCoreApplication::installTranslator(&oTranslator);
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);
    QCOMPARE(m_poWindow->poActExit->text(), QStringLiteral("Beenden"));
    QCOMPARE(m_poWindow->poMenuFile->title(), QStringLiteral("&Datei"));
    QCOMPARE(m_poWindow->poActADispGrid->text(), QStringLiteral("Gitter an/aus"));
    QCOMPARE(m_poWindow->poActFFTDispGrid->text(), QStringLiteral("Gitter an/aus"));
    QCOMPARE(m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"))->windowTitle(), QStringLiteral("Takt"));
    // The translator has to be removed before the texts are set again, or they would come out in
    // German once more and the later tests, which compare English texts, would fail.
    QCoreApplication::removeTranslator(&oTranslator);
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);

    QCOMPARE(m_poWindow->poActExit->text(), QStringLiteral("Exit"));
    QCOMPARE(m_poWindow->poMenuFile->title(), QStringLiteral("&File"));
    QCOMPARE(m_poWindow->poMenuExport->title(), QStringLiteral("Export / Save"));
    QCOMPARE(m_poWindow->poMenuImport->title(), QStringLiteral("Import / Load"));
    QCOMPARE(m_poWindow->poActFFTDispGrid->text(), QStringLiteral("Grid on/off"));
    QCOMPARE(m_poWindow->poActFFTDispZoomBestFit->toolTip(), QStringLiteral("Show full signal"));
    QCOMPARE(m_poWindow->poActSpreadDispJumpToPosition->toolTip(),
             QStringLiteral("Jumps to selected position with the same zoom settings"));
    QCOMPARE(m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"))->windowTitle(), QStringLiteral("Clock"));
    QCOMPARE(m_poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"))->windowTitle(), QStringLiteral("Preview"));
    QStringList lsMenus;
    for (QAction *poMenu : m_poWindow->menuBar()->actions())
        lsMenus << poMenu->text();
    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators of the macro's arguments.
    QCOMPARE(lsMenus, (QStringList{QStringLiteral("&File"), QStringLiteral("&New"), QStringLiteral("&Hardware"),
                                   QStringLiteral("&Settings"), QStringLiteral("&Windows"), QStringLiteral("Help (&?)")}));
}

void QVX_MainWindowFrameTest::tQuickReportToolTip()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sTemplate = (QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxmainwindowframe/quick.qvxrpt"));
    // An empty file is enough, because the tool tip depends on the template's existence and not on
    // its content. The directory is there already, as main made the "inprocess" home below it.
    QFile oFile(sTemplate);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.close();
    const QString sPlain = QStringLiteral("Generate report from currently selected report template");
    poSettings->vSetTemplateFilePath(sTemplate);
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);
    QCOMPARE(m_poWindow->poActGenerateQuickReport->toolTip(), sPlain + QStringLiteral(" [quick.qvxrpt]"));
    // With a path to no existing file the tool tip must drop the name in brackets and show the
    // plain text. slSetLanguage is called after each change because it builds the text anew.
    poSettings->vSetTemplateFilePath(sTemplate + QStringLiteral(".missing"));
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);
    QCOMPARE(m_poWindow->poActGenerateQuickReport->toolTip(), sPlain);
    poSettings->vSetTemplateFilePath(QString());
}

// A calculation entry whose name is no known job type keeps its text and never
// becomes an entry for job type 0.
void QVX_MainWindowFrameTest::tUnknownCalculationKeepsText()
{
    QMenu *poGroup = m_poWindow->poMenuNew->addMenu(QStringLiteral("Filters"));
    QAction *poEntry = poGroup->addAction(QStringLiteral("Own filter"));
    poEntry->setData(QStringLiteral("OWNFILTER"));
    // Looking up an unknown name with operator[] would insert it with the value 0. Comparing the
    // size before and after, together with the contains check, shows that the retranslation looks
    // names up without adding them.
    const int lKnown = m_poWindow->mapCalcShortNameToJobType.size();
    m_poWindow->slSetLanguage(m_poWindow->poActLanguageEnglish);
    QCOMPARE(poEntry->text(), QStringLiteral("Own filter"));
    QCOMPARE(poGroup->title(), QStringLiteral("Filters"));
    QCOMPARE(m_poWindow->mapCalcShortNameToJobType.size(), lKnown);
    QVERIFY(!m_poWindow->mapCalcShortNameToJobType.contains(QStringLiteral("OWNFILTER")));
    // Deleting the sub-menu also removes its entry from the "New" menu and deletes the action made
    // in it, so the shared window is as before.
    delete poGroup;
}

void QVX_MainWindowFrameTest::tProjectState()
{
    m_poWindow->vClearPendingCommands(QStringLiteral("projects"));
    // The slot is called directly with the state to show, so the window's reaction is tested apart
    // from opening or closing a project.
    m_poWindow->slProjectOpen(false);
    QVERIFY(!m_poWindow->poActFileProjectClose->isVisible());
    QVERIFY(!m_poWindow->poActFileProjectSaveAs->isEnabled());
    QVERIFY(!m_poWindow->poActShowWinProjectInfo->isEnabled());
    QCOMPARE(m_poWindow->windowTitle(), QVX_Settings::poGetInstance()->sGetProgramTitle());

    QVX_Project *poProject = m_poWindow->poGetProject();
    // A temporary project is made only if none is open. The checks below depend on it being
    // temporary: saving is offered, but closing, zipping and saving as a template stay hidden
    // although a project is open.
    if (!poProject->bIsOpen())
        poProject->vCreateTemporaryProject();
    QVERIFY(poProject->bIsTemporary());
    m_poWindow->slProjectOpen(true);
    QVERIFY(m_poWindow->poActFileProjectSave->isEnabled());
    QVERIFY(m_poWindow->poActFileProjectSaveAs->isEnabled());
    QVERIFY(!m_poWindow->poActFileProjectClose->isVisible());
    QVERIFY(!m_poWindow->poActFileProjectZip->isVisible());
    QVERIFY(!m_poWindow->poActFileProjectSaveAsTemplate->isVisible());
    QVERIFY(m_poWindow->poActSetProjectSettings->isEnabled());
}

// A main of its own replaces QTEST_MAIN because the program has two roles, and the choice must
// fall before a QApplication exists: the child builds its own, and a process can have just one.
int main(int argc, char *argv[])
{
    // lRunChild reads argv[2] to argv[4] without checking, hence the minimum of five. With fewer
    // arguments the program runs as the normal test, and Qt Test gets the arguments.
    if (argc >= 5 && qstrcmp(argv[1], pszChildOption) == 0)
        return lRunChild(argc, argv);
    // No card types are given, so no driver setup file is written and the driver's default set is
    // used. The name must differ from the row tags, or a row would empty this home while the
    // shared window is using it.
    vUseHome(sMakeHome(QStringLiteral("inprocess"), {}));
    QApplication oApp(argc, argv);
    QVX_MainWindowFrameTest oTest;
    return QTest::qExec(&oTest, argc, argv);
}

#include "qvxmainwindowframe_test.moc"
