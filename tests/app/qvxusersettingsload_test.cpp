// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the user settings file at the window's start and on request: which
// file is read, what each group puts into force, bad values, the limits of
// the counts and the question about a plug-in folder from another file.
#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "widgets/qvx_mdiarea.h"
#include "widgets/toolbars/qvx_toolbar.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include "tests/support/qvx_testpaths.h"

// Checks the loading of user settings against a real main window: a test writes a settings file,
// starts the window through poBuild() and compares what the settings singleton, shortcut table,
// palettes and tool bars then hold. The file reaches the loader as a start argument, through the
// "UserSettings" key of the program settings, or by one of the fallback places. Program settings,
// the home folder and one environment variable outlive a single test, so init() and cleanup() put
// them back around each data row. The window has to be gone before the singletons are deleted, and
// both before another window is built.
class QVX_UserSettingsLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fileChoice_data();
    void fileChoice();
    void optionsAndRecords();
    void shortcutsOverTheBindings();
    void palettes();
    void toolBarsAndLanguage();
    void badValues_data();
    void badValues();
    void countsAreBounded();
    void plugInFolderFromAChosenFile();
    void fileOfAnotherWriter();

private:
    using Writer = std::function<void(QSettings &)>;
    // A fixture file written with QSettings.
    QString sWrite(const QString &sName, const Writer &fnWrite);
    // Returns a borrowed pointer, as m_poWindow keeps the ownership, or nullptr when the start
    // left bContinue false. The assignment inside builds the new window before it destroys an old
    // one, so a test that needs two windows resets the member in between, as sState does.
    QVX_MainWindow *poBuild(const QStringList &lsStart = {});
    QString sUserFolderFile() const;

    QString m_sDir;
    // A member and not a local of poBuild(), so the list handed to the window's constructor lives
    // on after that method returns.
    QStringList m_lsStartList;
    // Declared after the start list, so it is destroyed before it.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_UserSettingsLoadTest::initTestCase()
{
    // Set before the test home is prepared, because the call takes it as its argument; sWrite()
    // later puts files with relative names below it.
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxusersettingsload";
    // A failure here keeps Qt Test from running the test functions, so none of them starts without
    // the prepared home.
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

// Qt Test calls this before each test function and again before each data row, so the rows of
// fileChoice() don't see each other's files.
void QVX_UserSettingsLoadTest::init()
{
    vResetAppProgramSettings();
    // Rows of fileChoice() write this file. Left in place, it would be read in the row "nothing
    // readable", and the interval would be 333 instead of 1000.
    QFile::remove(sUserFolderFile());
    // The variable belongs to the process and would otherwise carry the system file of one row
    // into the next test.
    qunsetenv("QVX_TEST_SYSTEM_USERFILE");
}

void QVX_UserSettingsLoadTest::cleanup()
{
    // A test may end early with the window open, closed or not built. The flag avoids a second
    // close() on a window that is already closing.
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    // The window goes first and the singletons after it, so its destructor still finds them.
    m_poWindow.reset();
    vDeleteAppSingletons();
    qunsetenv("QVX_TEST_SYSTEM_USERFILE");
}

// The fallback place for the user's file, and the path reported as current when neither a
// requested nor a named file could be taken.
QString QVX_UserSettingsLoadTest::sUserFolderFile() const
{
    return QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr";
}

// Creates the fixture from nothing and returns its full path. A name that starts with a slash is
// taken as it is, which sUserFolderFile() needs; other names land below m_sDir.
QString QVX_UserSettingsLoadTest::sWrite(const QString &sName, const Writer &fnWrite)
{
    const QString sPath = sName.startsWith('/') ? sName : m_sDir + "/" + sName;
    // The user folder need not exist yet, and QFileInfo gives the folder part without touching the
    // file.
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    // QSettings merges into an existing file, so keys of an earlier fixture with the same name
    // would stay in the new one.
    QFile::remove(sPath);
    {
        // The inner block matters: the destructor of QSettings writes pending keys to disk, so the
        // file is complete before its path is returned.
        QSettings oFile(sPath, QSettings::IniFormat);
        fnWrite(oFile);
    }
    return sPath;
}

// Builds and shows the window with the given start arguments and waits for its delayed start-up,
// so callers compare settings after the load and not during it.
QVX_MainWindow *QVX_UserSettingsLoadTest::poBuild(const QStringList &lsStart)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_lsStartList = lsStart;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    // The window object stays in m_poWindow even on this early return, so cleanup() still closes
    // and deletes it.
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

// Each candidate file carries its own status interval, so the value in force
// names the file that was read.
void QVX_UserSettingsLoadTest::fileChoice_data()
{
    QTest::addColumn<QString>("requested");  // "", "ok" or "missing"
    QTest::addColumn<QString>("named");      // "UserSettings": "absent", "empty", "missing", "ok"
    QTest::addColumn<bool>("userFolderFile");
    QTest::addColumn<bool>("systemFile");
    // A row with 0 expects the built-in interval of 1000, which none of the fixture files uses.
    QTest::addColumn<uint>("readInterval");  // 0: nothing read
    QTest::addColumn<QString>("current");    // "requested", "named", "user"

    // All four files exist here, so 111 shows that the request goes before the named, user folder
    // and system files.
    QTest::newRow("requested file") << "ok" << "ok" << true << true << 111u << "requested";
    // A failed request doesn't fall back to the other three files, though they exist: the defaults
    // stay in force and the user folder path becomes the current one.
    QTest::newRow("requested file missing") << "missing" << "ok" << true << true << 0u << "user";
    QTest::newRow("named file") << "" << "ok" << true << true << 222u << "named";
    // The named file is on disk but no key points to it, and 333 instead of 444 puts the user
    // folder before the system file.
    QTest::newRow("no key, user folder file") << "" << "absent" << true << true << 333u << "user";
    // The file read and the current file differ here: the values come from the system file, while
    // the current path is the user's own.
    QTest::newRow("empty key, system file") << "" << "empty" << false << true << 444u << "user";
    // Unlike a missing request, a missing named file does lead on to the user folder file.
    QTest::newRow("named file missing") << "" << "missing" << true << true << 333u << "user";
    QTest::newRow("nothing readable") << "" << "absent" << false << false << 0u << "user";
}

void QVX_UserSettingsLoadTest::fileChoice()
{
    QFETCH(QString, requested);
    QFETCH(QString, named);
    QFETCH(bool, userFolderFile);
    QFETCH(bool, systemFile);
    QFETCH(uint, readInterval);
    QFETCH(QString, current);

    // The outer lambda returns a writer that holds its own copy of the number, as the parameter is
    // gone by the time sWrite() calls it.
    auto fnInterval = [](uint dw) { return [dw](QSettings &o) { o.setValue("StreamModeStatusUpdate_ms", dw); }; };
    // For a row without a request this path is worked out too, but it isn't put into the start
    // list below.
    const QString sRequested = requested == "ok" ? sWrite("requested.qvxusr", fnInterval(111))
                                                 : m_sDir + "/no-such-request.qvxusr";
    // Written in each row, also where the key is absent or points elsewhere, so the file's mere
    // presence must not be enough to have it read.
    const QString sNamed = sWrite("named.qvxusr", fnInterval(222));
    if (userFolderFile)
        sWrite(sUserFolderFile(), fnInterval(333));
    const QString sSystem = systemFile ? sWrite("system.qvxusr", fnInterval(444)) : m_sDir + "/no-system.qvxusr";
    // Has to be set before poBuild(), since the window loads its settings while it starts.
    qputenv("QVX_TEST_SYSTEM_USERFILE", sSystem.toLocal8Bit());
    {
        // "absent" has no branch, so the key is left out altogether, which is a different case
        // from the stored empty text of "empty". The block ends before the window is built and so
        // writes the key out.
        QSettings oProgram("Halvaro GmbH", "Quvex6");
        if (named == "ok")
            oProgram.setValue("UserSettings", sNamed);
        else if (named == "empty")
            oProgram.setValue("UserSettings", QString());
        else if (named == "missing")
            oProgram.setValue("UserSettings", m_sDir + "/gone.qvxusr");
    }

    QStringList lsStart;
    if (!requested.isEmpty())
        lsStart << sRequested;
    QVX_MainWindow *poWindow = poBuild(lsStart);
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // With nothing read the expected value is the default: a readInterval of 0 turns into 1000,
    // while 333 stays 333.
    QCOMPARE(poSettings->m_dwStreamModeStatusUpdate, readInterval ? readInterval : 1000u);
    const QString sCurrent = current == "requested" ? sRequested : current == "named" ? sNamed : sUserFolderFile();
    QCOMPARE(poSettings->sGetUserSettingsFile(), sCurrent);
    QSettings oProgram("Halvaro GmbH", "Quvex6");
    // A missing key is filled in by the start, even in the row where no file was readable.
    if (named == "absent")
        QCOMPARE(oProgram.value("UserSettings").toString(), requested == "ok" ? sRequested : sUserFolderFile());
    // A request that was read replaces the stored name: the key held the path of named.qvxusr
    // before the start and holds that of requested.qvxusr after it.
    if (requested == "ok")
        QCOMPARE(oProgram.value("UserSettings").toString(), sRequested);
    // Without a file: default shortcuts, maximised; a file without shortcuts binds none.
    const int32_t lF9 = poWindow->poGetShortcutTable()->commandForKey(Qt::Key_F9, 0);
    QCOMPARE(lF9, readInterval ? 0 : 0x1000);
    QCOMPARE(poWindow->isMaximized(), readInterval == 0);
}

// One file with some keys of each kind; a missing key takes its table value,
// the print record's run-only paths stay.
void QVX_UserSettingsLoadTest::optionsAndRecords()
{
    const QString sFile = sWrite("options.qvxusr", [](QSettings &o) {
        o.setValue("StreamModePreviewCalc", 3);
        o.setValue("AskForTimestampAct", false);
        o.setValue("PopupChNamesFadeOut", 7);
        // A negative number has to come back as -1 and not as a large unsigned value.
        o.setValue("MinTimeToShowCalcProgress_ms", -1);
        o.setValue("AutoStartBarChartModeAfterAcquisition", true);
        o.setValue("InternalGUIDrawRawDataInfo", true);
        // An empty folder is stored on purpose; the check below wants a working folder that isn't
        // empty all the same.
        o.setValue("WorkingDir", "");
        o.setValue("ReportDir", "/tmp/reports/");
        o.setValue("MdiTabBar", true);
        // 1 is the value of QTabWidget::South, which the MDI area has to report after the load.
        o.setValue("MdiTabPosition", 1);
        o.beginGroup("PrintSettings");
        o.setValue("ImageQuality", 80);
        o.setValue("ImageFileType", "JPG");
        o.setValue("BlackWhite", false);
        o.setValue("Title", "Lab 3");
        o.endGroup();
        o.beginGroup("ReportSettings");
        o.setValue("GridShow", true);
        o.setValue("GridColor", QColor(1, 2, 3));
        // The right-hand partner is left out, so that one list is filled partly from the file and
        // partly from the defaults.
        o.setValue("SplitterLeft", 300);
        o.endGroup();
    });
    QVX_MainWindow *poWindow = poBuild({sFile});
    QVERIFY(poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // The value in force follows the open project; the user's own is the file's.
    QCOMPARE(s->m_dwStreamModePreviewCalcUser, 3u);
    QCOMPARE(s->m_bAskForTimestampAct, false);
    QCOMPARE(s->m_dwPopupChNamesFadeOut, 7u);
    QCOMPARE(s->m_lMinTimeToShowCalcProgress, -1);
    QVERIFY(s->m_bAutoStartBarChartModeAfterAcquisition.load());
    // Missing keys: the table's values, also where the member started otherwise.
    QCOMPARE(s->m_bDisplayChannelConversion, false);
    QCOMPARE(s->m_lDefaultCommentFontSize, 12);
    QCOMPARE(s->m_dwFifoOnlineDataLimitMBs, 30u);
    // The internal flags: the stored one set, the absent ones as they were, all cached.
    QVERIFY(s->bDisplayRawData() && s->m_bDrawRawDataInfo);
    QVERIFY(s->bUnlimitedZoom());
    QVERIFY(!s->sGetWorkingDir().isEmpty());
    // The closing slash comes back exactly as stored.
    QCOMPARE(s->sGetReportDir(), QString("/tmp/reports/"));
    QVERIFY(poWindow->poGetMdiArea()->bTabMode);
    QCOMPARE(poWindow->poGetMdiArea()->tabPosition(), QTabWidget::South);

    const QVX_PrintSettings &roPrint = s->m_oPrintSettings;
    QCOMPARE(roPrint.lImageQuality, 80);
    QCOMPARE(roPrint.sImageFileType, QString("JPG"));
    QCOMPARE(roPrint.bBlackWhite, false);
    QCOMPARE(roPrint.sTitle, QString("Lab 3"));
    // No key was stored for the pixel width or the grid, so these two show the defaults inside a
    // group that is otherwise present.
    QCOMPARE(roPrint.lPixelWidth, 800);
    QCOMPARE(roPrint.bGrid, true);

    const QVX_Settings::ReportEditorSettings &roReport = s->m_oReportEditorSettings;
    QVERIFY(roReport.bGridShow);
    QCOMPARE(roReport.oGridColor, QColor(1, 2, 3));
    // 300 is the stored left size and 1 the default for the missing right one, so the list has two
    // entries although the file carries one.
    QCOMPARE(roReport.llSplitterSizes, (QList<int32_t>{300, 1}));
    QCOMPARE(roReport.dGridSize, 5.0);
    QCOMPARE(roReport.dZoomFactor, 0.0);
    QCOMPARE(roReport.lGridStyle, 1);
}

// Stored shortcuts go over the bindings in force; groups past the count
// are ignored, a count past the groups binds key 0 to 0.
void QVX_UserSettingsLoadTest::shortcutsOverTheBindings()
{
    // Writes one numbered shortcut group. The command text is a word that fits no command, so a
    // right binding can only have come from the number under "Command".
    auto fnShortcut = [](QSettings &o, int n, int lKey, int lMod, const char *pszText, int lCommand) {
        o.beginGroup(QString("ShortCut%1").arg(n));
        o.setValue("KeyID", lKey);
        o.setValue("KeyMod", lMod);
        o.setValue("KeyText", pszText);
        o.setValue("Command", lCommand);
        o.setValue("CommandText", "ignored");
        o.endGroup();
    };
    const QString sFile = sWrite("keys.qvxusr", [&](QSettings &o) {
        // A count of 3 covers the groups 0, 1 and 2. Group 2 is not written and stands for a gap,
        // and group 3 lies past the count.
        o.setValue("NrShortCuts", 3);
        fnShortcut(o, 0, Qt::Key_F9, 0, "F9", 0x2000);
        fnShortcut(o, 1, Qt::Key_F2, Qt::ControlModifier, "Ctrl+F2", 0x30);
        // If this group were read, F4 would be bound to 0x7000; the last check of the test expects
        // 0x40.
        fnShortcut(o, 3, Qt::Key_F4, 0, "F4", 0x7000);
    });
    QVX_MainWindow *poWindow = poBuild({sFile});
    QVERIFY(poWindow);
    ShortcutTable *poTable = poWindow->poGetShortcutTable();
    // Three texts for three counted groups: two stored ones and the empty text of the missing
    // group 2. No default key shows up, so this load didn't start from the default bindings.
    QCOMPARE(poTable->boundKeyTexts(), QStringList({"", "Ctrl+F2", "F9"}));
    QCOMPARE(poTable->commandForKey(0, 0), 0);
    QCOMPARE(poTable->commandForKey(Qt::Key_F2, Qt::ControlModifier), 0x30);

    // Read again over defaults: the stored keys change, the others stay.
    poTable->setDefaultBindings();
    // Reads the same file again, because the start wrote the requested path into "UserSettings",
    // as fileChoice() shows.
    poWindow->slLoadUserSettings();
    // The stored value wins over the default 0x1000 for F9, the one that fileChoice() sees without
    // a file.
    QCOMPARE(poTable->commandForKey(Qt::Key_F9, 0), 0x2000);
    // F10 keeps its default, so two keys now lead to the same command: a stored shortcut does not
    // take the command away from another key.
    QCOMPARE(poTable->commandForKey(Qt::Key_F10, 0), 0x2000);
    QCOMPARE(poTable->commandForKey(Qt::Key_F3, 0), 0x30);
    QCOMPARE(poTable->commandForKey(Qt::Key_F4, 0), 0x40);
}

// Three analog palettes: all eleven lists get three entries, the list the
// file does not carry keeps the built-in colours and an unset third; a
// missing colour is the key's default, not the built-in palette's.
void QVX_UserSettingsLoadTest::palettes()
{
    // A freshly built object gives the built-in colours to compare with, untouched by the load.
    const QVX_DisplayColorPalettes oBuiltIn;
    const QString sFile = sWrite("colours.qvxusr", [](QSettings &o) {
        o.beginGroup("ADispColors");
        o.setValue("NumberColorPalettes", 3);
        for (int i = 0; i < 3; ++i) {
            o.beginGroup(QString("ColorPalette%1").arg(i));
            // Palette 1 gets no background, which makes it the case for the default of a missing
            // colour. In the others the red part is the palette's index.
            if (i != 1)
                o.setValue("BackgroundColor", QColor(i, 100, 200));
            o.setValue("CursorAColor", QColor(255, 255, i));
            o.endGroup();
        }
        o.endGroup();
        o.beginGroup("FFTDispColors");
        // The colour below is present but the count is 0, so it must not be taken over.
        o.setValue("NumberColorPalettes", 0);
        o.setValue("ColorPalette0/BackgroundColor", QColor(9, 9, 9));
        o.endGroup();
    });
    // Fetched before the window exists, so this call creates the singleton. The window has to go
    // on with the same object, or the marker set next would be lost.
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // A marker colour for the type whose group has the count 0. It differs from the file's (9, 9,
    // 9), so the later check tells "left alone" from "read".
    s->roGetPalettes(2).loBackground[0] = QColor(7, 7, 7);
    QVX_MainWindow *poWindow = poBuild({sFile});
    QVERIFY(poWindow);
    const QVX_DisplayColorPalettes &ro = s->roGetPalettes(0);
    QCOMPARE(ro.lPaletteCount, 3);
    // The lists are indexed by palette number, so a list shorter than the count would be read past
    // its end; the size is checked for each one.
    for (const QVector<QColor> *plo : {&ro.loBackground, &ro.loGrid, &ro.loSmallGrid, &ro.loTriggerLine,
                                        &ro.loZeroLine, &ro.loCursorA, &ro.loCursorB, &ro.loXAxisText,
                                        &ro.loYAxisText, &ro.loTimestamp, &ro.loCommentText})
        QCOMPARE(plo->size(), 3);
    QCOMPARE(ro.loBackground[0], QColor(0, 100, 200));
    // Palette 1 had no background in the file, while its neighbours did: the gap is filled with
    // black and not with the colour of palette 0.
    QCOMPARE(ro.loBackground[1], QColor(Qt::black));
    QCOMPARE(ro.loCursorA[2], QColor(255, 255, 2));
    QCOMPARE(ro.loTimestamp[1], QColor(Qt::gray));
    QCOMPARE(ro.loCommentText[0], oBuiltIn.loCommentText[0]);
    QCOMPARE(ro.loCommentText[1], oBuiltIn.loCommentText[1]);
    QVERIFY(!ro.loCommentText[2].isValid());
    // A count of 0 leaves the type's palettes.
    QCOMPARE(s->roGetPalettes(2).loBackground[0], QColor(7, 7, 7));

    // A new analog display starts with them.
    const int lBefore = QVX_DisplayControl::poGetInstance()->getNrOfDisplays(0);
    poWindow->slNewAnalogDisplay();
    QCOMPARE(QVX_DisplayControl::poGetInstance()->getNrOfDisplays(0), lBefore + 1);
    QVX_BaseDisplay *poNew = QVX_DisplayControl::poGetInstance()->getDisplayList(1).last();
    QVERIFY(poNew && poNew->poScreen);
    // Compares the whole list, so all three backgrounds have to arrive, not just the first.
    QCOMPARE(poNew->poScreen->oGetColorPalettes().loBackground, ro.loBackground);
}

// A false key hides its button after the rebuild, a missing one takes its
// default; "DrawHighLevelShade" missing keeps its flag; "LanguageId" 0 is English.
void QVX_UserSettingsLoadTest::toolBarsAndLanguage()
{
    const QString sFile = sWrite("bars.qvxusr", [](QSettings &o) {
        o.setValue("ControlToolbar/SingleNormal", false);
        o.setValue("ControlToolbar/Reset", true);
        o.setValue("ControlToolbar/Signal Info", false);
        o.setValue("WinToolbar/NewAnalogDisplay", false);
        o.setValue("LanguageId", 0);
    });
    {
        QVX_MainWindow *poWindow = poBuild();
        QVERIFY(poWindow);
        // The states before the load are the reverse of what the file holds, so the checks after
        // it can't pass without a change.
        QVERIFY(poWindow->poActStartSingle->bShowInToolBar);
        QVERIFY(!poWindow->poActResetHardware->bShowInToolBar);
        // Set by hand because the file has no key for this button: a load that applied a default
        // of true would show up.
        poWindow->poActDDispDrawHighLevelShade->bShowInToolBar = false;
        // The temporary object is destroyed at the end of the statement, which writes the key
        // before the load looks for it. The window was started without a request, so the key
        // decides.
        QSettings("Halvaro GmbH", "Quvex6").setValue("UserSettings", sFile);
        poWindow->slLoadUserSettings();
        QVERIFY(!poWindow->poActStartSingle->bShowInToolBar);
        QVERIFY(poWindow->poActResetHardware->bShowInToolBar);
        QVERIFY(!poWindow->poActNewAnalogDisplay->bShowInToolBar);
        // Missing: Loop shown, Calibration hidden, the shading unchanged.
        QVERIFY(poWindow->poActLoop->bShowInToolBar);
        QVERIFY(!poWindow->poActCalibration->bShowInToolBar);
        QVERIFY(!poWindow->poActDDispDrawHighLevelShade->bShowInToolBar);
        // The bar's object name is spelled "ControlToolBar", unlike the file's group
        // "ControlToolbar"; findChild() compares names by exact case.
        auto *poBar = poWindow->findChild<QVX_ToolBar *>("ControlToolBar");
        QVERIFY(poBar);
        // The flag alone isn't enough: the action must also have left the bar, which shows that
        // the bars were rebuilt after the load.
        QVERIFY(!poBar->actions().contains(poWindow->poActStartSingle));
        QVERIFY(poBar->actions().contains(poWindow->poActLoop));
        QVERIFY(poWindow->poActLanguageEnglish->isChecked());
    }
}

// The same text goes in for a bool, a number and a colour, and the columns tell what the first two
// turn into. The colour has no column, as it is invalid in each row.
void QVX_UserSettingsLoadTest::badValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<uint>("asNumber");
    QTest::newRow("0") << "0" << false << 0u;
    QTest::newRow("false") << "false" << false << 0u;
    // Upper case counts as false too, as in QVariant's conversion from text to bool.
    QTest::newRow("FALSE") << "FALSE" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    // Other text is true as a bool, but no number, so the count becomes 0 instead of keeping its
    // default.
    QTest::newRow("yes") << "yes" << true << 0u;
    QTest::newRow("number") << "12" << true << 12u;
}

// Texts where a bool, a number or a colour belongs, written raw into the file.
void QVX_UserSettingsLoadTest::badValues()
{
    QFETCH(QString, text);
    QFETCH(bool, asBool);
    QFETCH(uint, asNumber);
    const QString sFile = m_sDir + "/raw.qvxusr";
    // Written as plain text, so the lines look the way a user could have typed them and QSettings
    // has no part in their form.
    QFile oFile(sFile);
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One arg() call replaces all three %1 marks. Keys under [General] are top-level keys for
    // QSettings, and the backslash in the last key separates a subgroup.
    oFile.write(QString("[General]\nAskForTimestampAct=%1\nPopupChNamesFadeOut=%1\n"
                        "[ADispColors]\nNumberColorPalettes=1\nColorPalette0\\BackgroundColor=%1\n")
                    .arg(text)
                    .toUtf8());
    // Closing flushes the buffered text, so the window finds the whole file.
    oFile.close();
    QVX_MainWindow *poWindow = poBuild({sFile});
    QVERIFY(poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    QCOMPARE(s->m_bAskForTimestampAct, asBool);
    QCOMPARE(s->m_dwPopupChNamesFadeOut, asNumber);
    // A colour that is present but unreadable ends up invalid, unlike a missing one, for which
    // palettes() expects the default.
    QVERIFY(!s->roGetPalettes(0).loBackground[0].isValid());
    // Reading never writes the file.
    QCOMPARE(QFileInfo(sFile).size(), oFile.size());
}

// Counts from a file are cut to 1000 shortcuts and 64 palettes.
void QVX_UserSettingsLoadTest::countsAreBounded()
{
    const QString sFile = sWrite("huge.qvxusr", [](QSettings &o) {
        // The number fits an unsigned 32-bit value but exceeds 2147483647, so it would turn
        // negative if it were cut to a signed one before the limit is applied.
        o.setValue("NrShortCuts", 4000000000u);
        o.setValue("ADispColors/NumberColorPalettes", 4000000000u);
    });
    QVX_MainWindow *poWindow = poBuild({sFile});
    QVERIFY(poWindow);
    QCOMPARE(QVX_Settings::poGetInstance()->roGetPalettes(0).lPaletteCount, 64);
    // The lists must follow the cut count, not just the count field itself.
    QCOMPARE(QVX_Settings::poGetInstance()->roGetPalettes(0).loGrid.size(), 64);
    // Every missing group binds key 0: one binding.
    QCOMPARE(poWindow->poGetShortcutTable()->boundKeyTexts().size(), 1);
}

// A chosen file's plug-in folder is taken only after a Yes; the user's own
// file at start needs no question.
void QVX_UserSettingsLoadTest::plugInFolderFromAChosenFile()
{
    // Empty folders: the start-up scans the one in force.
    const QString sOwnDir = m_sDir + "/own-plugins/";
    const QString sOtherDir = m_sDir + "/other-plugins/";
    QDir().mkpath(sOwnDir);
    QDir().mkpath(sOtherDir);
    const QString sOwn = sWrite("own.qvxusr", [&](QSettings &o) { o.setValue("PlugInsDir", sOwnDir); });
    const QString sOther = sWrite("other.qvxusr", [&](QSettings &o) { o.setValue("PlugInsDir", sOtherDir); });
    // The own file is named in the program settings and not requested as a start argument, which
    // makes it the user's own at the start.
    QSettings("Halvaro GmbH", "Quvex6").setValue("UserSettings", sOwn);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // No answerer was set up for this start, in keeping with a load that asks nothing.
    QCOMPARE(s->sGetPlugInsDir(), sOwnDir);

    // No comes first: the own folder is then still in force and has to stay. After a Yes the other
    // folder would already be set, and a No could no longer be told apart.
    for (const bool bYes : {false, true}) {
        // Stored again in each round, so both load the other file whatever the first round left in
        // the key.
        QSettings("Halvaro GmbH", "Quvex6").setValue("UserSettings", sOther);
        // Must exist before the load raises its box. It is local to the loop, so each round has
        // its own answerer and its own text.
        QVX_DialogAnswerer oAnswer("QMessageBox",
                                   QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
        poWindow->slLoadUserSettings();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // The question has to name the folder, as that is what the user decides on.
        QVERIFY(oAnswer.sGetText().contains(sOtherDir));
        QCOMPARE(s->sGetPlugInsDir(), bYes ? sOtherDir : sOwnDir);
    }
}

// A file written by Python's configparser in the documented layout loads to
// the same state as its twin written with QSettings.
void QVX_UserSettingsLoadTest::fileOfAnotherWriter()
{
    QVX_Oracle oOracle("qvxusersettingsload");
    const QString sPython = oOracle.sGetFolder() + "/python.qvxusr";
    // The script gets the path to write to; if it fails, its report becomes the test's message.
    QVERIFY2(oOracle.bRun("user_settings_ini.py", {sPython}), qPrintable(oOracle.sGetReport()));
    const QString sTwin = sWrite("twin.qvxusr", [](QSettings &o) {
        o.setValue("NrShortCuts", 1u);
        o.setValue("AskForTimestampAct", false);
        o.setValue("PopupChNamesFadeOut", 4u);
        o.setValue("MdiTabBar", true);
        o.setValue("MdiTabPosition", 1);
        // The numeric values of Qt::Key_F5 and, in the next line, Qt::ControlModifier, which the
        // state below looks up by their names.
        o.setValue("ShortCut0/KeyID", 0x01000034);
        o.setValue("ShortCut0/KeyMod", 0x04000000);
        o.setValue("ShortCut0/KeyText", "Ctrl+F5");
        o.setValue("ShortCut0/Command", 0x100000);
        o.setValue("ShortCut0/CommandText", "Displays - New analog display");
        o.setValue("PrintSettings/ImageQuality", 70);
        o.setValue("PrintSettings/Title", "From Python");
        o.setValue("PrintSettings/Grid", false);
        o.setValue("ReportSettings/GridColor", QColor(12, 34, 56));
        o.setValue("ReportSettings/GridSize", 2.5);
        o.setValue("ADispColors/NumberColorPalettes", 1u);
        o.setValue("ADispColors/ColorPalette0/BackgroundColor", QColor(1, 2, 3));
        o.setValue("ADispColors/ColorPalette0/CursorBColor", QColor(200, 100, 50));
        o.setValue("WinToolbar/NewAnalogDisplay", false);
    });
    // Puts the loaded state into one comma-separated text, so that two loads can be compared at
    // once and a difference is readable in the message. Bools come out as 0 or 1.
    auto sState = [this](const QString &sFile) {
        QVX_MainWindow *poWindow = poBuild({sFile});
        if (!poWindow)
            return QString("no window");
        QVX_Settings *s = QVX_Settings::poGetInstance();
        const QVX_DisplayColorPalettes &roA = s->roGetPalettes(0);
        QStringList ls;
        ls << QString::number(s->m_bAskForTimestampAct) << QString::number(s->m_dwPopupChNamesFadeOut)
           << QString::number(poWindow->poGetMdiArea()->bTabMode)
           << QString::number(poWindow->poGetMdiArea()->tabPosition())
           << poWindow->poGetShortcutTable()->boundKeyTexts().join('|')
           << QString::number(poWindow->poGetShortcutTable()->commandForKey(Qt::Key_F5, Qt::ControlModifier))
           << QString::number(s->m_oPrintSettings.lImageQuality) << s->m_oPrintSettings.sTitle
           << QString::number(s->m_oPrintSettings.bGrid) << s->m_oReportEditorSettings.oGridColor.name()
           << QString::number(s->m_oReportEditorSettings.dGridSize) << QString::number(roA.lPaletteCount)
           << roA.loBackground[0].name() << roA.loCursorB[0].name() << roA.loGrid[0].name()
           << QString::number(poWindow->poActNewAnalogDisplay->bShowInToolBar);
        // The same order as in cleanup(). Without it the second call would meet the settings left
        // by the first, and equal texts would prove nothing.
        m_poWindow->close();
        m_poWindow.reset();
        vDeleteAppSingletons();
        return ls.join(',');
    };
    const QString sFromPython = sState(sPython);
    // Pins the state down, as two equally wrong loads would also match each other. 1048576 is the
    // command 0x100000, #0c2238 the colour (12, 34, 56) and #c86432 the colour (200, 100, 50);
    // #008000 is a grid colour that the twin does not store.
    QCOMPARE(sFromPython, QString("0,4,1,1,Ctrl+F5,1048576,70,From Python,0,#0c2238,2.5,1,#010203,#c86432,#008000,0"));
    QCOMPARE(sState(sTwin), sFromPython);
}

QTEST_MAIN(QVX_UserSettingsLoadTest)
#include "qvxusersettingsload_test.moc"
