// SPDX-License-Identifier: GPL-3.0-or-later
// Storing the user settings file: a store read back by a fresh window and
// stored again (compared by Python's configparser), the store's special
// cases over an older file, the default display colours, the window layout,
// and failed writes.
#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"

#include <QDir>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QPushButton>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

// Checks the storing of user settings by changing a real window's state, storing it and looking at
// the resulting file through QSettings, a comparison script or a fresh window. Settings and layout
// are stored by slots that take a path, whereas display colours go to the file set as current in
// the settings singleton, so tests set that path before they emit the colour signal. A store
// merges into an existing file, which is why tests remove old files first or plant marker keys in
// them. vClose() ends a window together with the singletons, so that the next one knows just what
// was on disk.
class QVX_UserSettingsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void storeReadStoreAgain();
    void storeOverAnOlderFile();
    void defaultColours();
    void layout();
    void failedWritesAndReads();
    void closeStoresUserFile_data();
    void closeStoresUserFile();

private:
    // The result is nullptr when the start is refused. Otherwise it is valid until vClose() runs
    // or another window is built.
    QVX_MainWindow *poBuild(const QStringList &lsStart = {});
    void vClose();
    // Creates a display in the window and returns it without passing on ownership, or nullptr when
    // the type's list is empty.
    QVX_BaseDisplay *poNewDisplay(int lType);
    static QVX_DisplayColorPalettes oThreePalettes();

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_UserSettingsStoreTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxusersettingsstore";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_UserSettingsStoreTest::init()
{
    vResetAppProgramSettings();
    // Some tests start without a file argument, and a default file left by an earlier one would
    // then be loaded; failedWritesAndReads() also checks that it does not exist.
    QFile::remove(QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr");
}

void QVX_UserSettingsStoreTest::cleanup()
{
    vClose();
}

// May run twice in a test: after a call in the test's body, cleanup() finds m_poWindow empty and
// skips the close.
void QVX_UserSettingsStoreTest::vClose()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    // Pointers to the window, its displays and the settings singleton held by a test are invalid
    // from here on.
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_UserSettingsStoreTest::poBuild(const QStringList &lsStart)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_lsStartList = lsStart;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    // Read after the constructor, which gets the flags by address.
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

QVX_BaseDisplay *QVX_UserSettingsStoreTest::poNewDisplay(int lType)
{
    // Any type other than 0 makes an X-Y display here, so the argument must be 0 or the X-Y type's
    // own number; with another one the lookup below would search the wrong list.
    if (lType == 0)
        m_poWindow->slNewAnalogDisplay();
    else
        m_poWindow->slNewXYDisplay();
    // The list is chosen by a bit mask, so type 0 becomes 1 and type 5 becomes 32. The last entry
    // is taken as the display just made.
    const QList<QVX_BaseDisplay *> lpo = QVX_DisplayControl::poGetInstance()->getDisplayList(1 << lType);
    return lpo.isEmpty() ? nullptr : lpo.last();
}

QVX_DisplayColorPalettes QVX_UserSettingsStoreTest::oThreePalettes()
{
    QVX_DisplayColorPalettes o;
    // The count and the list sizes are set separately and have to agree, here at 3.
    o.lPaletteCount = 3;
    o.resizePalettes(3);
    // Ten of the lists are filled and the comment text colours are left out, as they have no key
    // in the file. The red part tells the palettes apart: 1, 11 and 21 for the indexes 0, 1 and 2.
    for (QVector<QColor> *plo : {&o.loBackground, &o.loGrid, &o.loSmallGrid, &o.loTriggerLine, &o.loZeroLine,
                                  &o.loCursorA, &o.loCursorB, &o.loXAxisText, &o.loYAxisText, &o.loTimestamp})
        for (int i = 0; i < 3; ++i)
            (*plo)[i] = QColor(10 * i + 1, static_cast<int>(plo - &o.loBackground) * 20, 99);
    return o;
}

// The strong check: a changed state stored, read by a fresh window and
// stored again gives the same sections, keys and value texts.
void QVX_UserSettingsStoreTest::storeReadStoreAgain()
{
    const QString sFirst = m_sDir + "/first.qvxusr";
    const QString sSecond = m_sDir + "/second.qvxusr";
    // Keys left from an earlier run would survive the store and could hide a key that is no longer
    // written.
    QFile::remove(sFirst);
    QFile::remove(sSecond);
    {
        QVX_MainWindow *poWindow = poBuild();
        QVERIFY(poWindow);
        QVX_Settings *s = QVX_Settings::poGetInstance();
        // From here on, values of each kind are changed, so that the files carry more than the
        // defaults and a key that is not read back shows up in the second file.
        s->m_bAskForTimestampAct = false;
        s->m_dwPopupChNamesFadeOut = 5;
        s->m_lDefaultCommentFontSize = 17;
        s->m_oPrintSettings.lImageQuality = 33;
        s->m_oPrintSettings.sTitle = "Bench 2";
        s->m_oPrintSettings.lPdfOrientation = 1;
        s->m_oReportEditorSettings.bGridShow = true;
        s->m_oReportEditorSettings.oGridColor = QColor(1, 2, 3);
        // The list is stored as two keys, left and right; the check at the end finds 480 under
        // "SplitterRight".
        s->m_oReportEditorSettings.llSplitterSizes = {120, 480};
        s->m_oReportEditorSettings.dZoomFactor = 1.25;
        poWindow->poActLoop->bShowInToolBar = false;
        poWindow->poActADispGrid->bShowInToolBar = false;
        poWindow->poGetShortcutTable()->bindKey({Qt::Key_F2, Qt::ControlModifier, "Ctrl+F2"}, 0x100000);
        // The signal below carries no path, so the colours go to the file set here. Set later,
        // they would end up in another file.
        s->vSetUserSettingsFile(sFirst);
        QVX_BaseDisplay *poDisplay = poNewDisplay(0);
        QVERIFY(poDisplay && poDisplay->poScreen);
        poDisplay->poScreen->setColorPalettes(oThreePalettes());
        // Emitted from outside in place of the user's action. It writes the palettes and makes
        // them the default for new displays of this type.
        Q_EMIT poDisplay->sigStoreDisplayColors(poDisplay);
        // Comes second on the same file and has to leave the palette groups just written in place.
        poWindow->slStoreQVXUserSettings(sFirst);
        // Deletes the singletons as well. Otherwise the next window could show the changed values
        // without having read them from the file.
        vClose();
    }
    {
        QVX_MainWindow *poWindow = poBuild({sFirst});
        QVERIFY(poWindow);
        QVX_Settings *s = QVX_Settings::poGetInstance();
        QCOMPARE(s->m_oPrintSettings.sTitle, QString("Bench 2"));
        QCOMPARE(s->roGetPalettes(0).lPaletteCount, 3);
        QCOMPARE(poWindow->poGetShortcutTable()->commandForKey(Qt::Key_F2, Qt::ControlModifier), 0x100000);
        // Turned to the second file before the colours are stored again, so the first one stays as
        // it was for the comparison.
        s->vSetUserSettingsFile(sSecond);
        // No palettes are set on this display. It starts with those loaded from the first file, so
        // storing its colours takes them once around the whole circle.
        QVX_BaseDisplay *poDisplay = poNewDisplay(0);
        QVERIFY(poDisplay);
        Q_EMIT poDisplay->sigStoreDisplayColors(poDisplay);
        poWindow->slStoreQVXUserSettings(sSecond);
    }
    QVX_Oracle oOracle("qvxusersettingsstore");
    // The script's report goes into the failure message, so a difference can be seen without
    // running it by hand.
    QVERIFY2(oOracle.bRun("user_settings_compare.py", {sFirst, sSecond}), qPrintable(oOracle.sGetReport()));
    // Looks at single keys too, because a key missing from both files would pass the comparison.
    QSettings oFirst(sFirst, QSettings::IniFormat);
    QCOMPARE(oFirst.value("ControlToolbar/LoopNormal").toString(), QString("false"));
    QCOMPARE(oFirst.value("ReportSettings/SplitterRight").toInt(), 480);
    QCOMPARE(oFirst.value("ADispColors/ColorPalette2/TimestampColor").value<QColor>(), oThreePalettes().loTimestamp[2]);
}

// Keys the store does not write stay: layout keys, palette groups and
// shortcut groups past the new count.
void QVX_UserSettingsStoreTest::storeOverAnOlderFile()
{
    const QString sFile = m_sDir + "/older.qvxusr";
    QFile::remove(sFile);
    {
        QSettings o(sFile, QSettings::IniFormat);
        o.setValue("MainWindowState", QByteArray("old state"));
        o.setValue("DDispColors/NumberColorPalettes", 1);
        // Fifteen groups with the marker numbers 1000 to 1014 let the checks tell an old group
        // from a newly written one.
        o.setValue("NrShortCuts", 15);
        for (int n = 0; n < 15; ++n)
            o.setValue(QString("ShortCut%1/KeyID").arg(n), 1000 + n);
        o.setValue("ControlToolbar/SingleNormal", "kept in viewer mode");
    }
    // Started without the older file, which is handed to the store alone, so its values don't get
    // into the window first.
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    ShortcutTable *poTable = poWindow->poGetShortcutTable();
    // Two keys are unbound to bring the count down to 12, below the 15 of the older file, so that
    // old groups are left over.
    poTable->unbindKeyText("F7");
    poTable->unbindKeyText("F6");
    QCOMPARE(poTable->boundKeyTexts().size(), 12);
    // One size is no left and right pair, and the check below expects that neither splitter key is
    // written then.
    s->m_oReportEditorSettings.llSplitterSizes = {300};
    // -1 is no index of a language, and the file has to get 0 for it.
    s->vSetLanguageIdx(-1);
    // The two names are much alike and get opposite flags, so swapped keys would be noticed.
    poWindow->poActGenerateQuickReport->bShowInToolBar = false;
    poWindow->poActGenerateReport->bShowInToolBar = true;
    poWindow->slStoreQVXUserSettings(sFile);

    QSettings o(sFile, QSettings::IniFormat);
    QCOMPARE(o.value("NrShortCuts").toInt(), 12);
    // Index 11 is the last of the 12 groups, so the texts have to be stored up to the end and in
    // the table's order.
    QCOMPARE(o.value("ShortCut11/KeyText").toString(), poTable->boundKeyTexts().at(11));
    // The groups 12 to 14 keep 1012 to 1014. A reader has to go by the count, since the groups in
    // the file can outnumber it.
    for (int n = 12; n < 15; ++n)
        QCOMPARE(o.value(QString("ShortCut%1/KeyID").arg(n)).toInt(), 1000 + n);
    QCOMPARE(o.value("MainWindowState").toByteArray(), QByteArray("old state"));
    QCOMPARE(o.value("DDispColors/NumberColorPalettes").toInt(), 1);
    QCOMPARE(o.value("LanguageId").toInt(), 0);
    QVERIFY(!o.contains("ReportSettings/SplitterLeft") && !o.contains("ReportSettings/SplitterRight"));
    QCOMPARE(o.value("FileToolBar/GenerateQuickReport").toBool(), false);
    QCOMPARE(o.value("FileToolBar/GenerateReport").toBool(), true);
    QCOMPARE(o.value("ControlToolbar/SingleNormal").toBool(), true);
    o.beginGroup("SpreadDisplayToolbar");
    QCOMPARE(o.childKeys().count("SyncDisplay"), 1);
    o.endGroup();
}

// An analog display writes ten colour keys per palette, an X-Y display
// eight; three palettes over five leave groups 3 and 4; the type's default
// is replaced and the next display starts with it.
void QVX_UserSettingsStoreTest::defaultColours()
{
    const QString sFile = m_sDir + "/colours.qvxusr";
    QFile::remove(sFile);
    {
        QSettings o(sFile, QSettings::IniFormat);
        o.setValue("XYDispColors/NumberColorPalettes", 5);
        // The grey value is the palette's index, so each old group can be recognised after the
        // store.
        for (int i = 0; i < 5; ++i)
            o.setValue(QString("XYDispColors/ColorPalette%1/GridColor").arg(i), QColor(i, i, i));
    }
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Both colour stores below go to this file, as the signal names none.
    s->vSetUserSettingsFile(sFile);
    // The numbers of the analog and the X-Y type, which write to different groups of the file.
    for (const int lType : {0, 5}) {
        QVX_BaseDisplay *poDisplay = poNewDisplay(lType);
        QVERIFY(poDisplay && poDisplay->poScreen);
        poDisplay->poScreen->setColorPalettes(oThreePalettes());
        Q_EMIT poDisplay->sigStoreDisplayColors(poDisplay);
        // Checks the default in memory, apart from what went to the file.
        QCOMPARE(s->roGetPalettes(lType).loCursorB, oThreePalettes().loCursorB);
        QVX_BaseDisplay *poNext = poNewDisplay(lType);
        // poNewDisplay() returns the last of the list, so if no display had been added it would
        // give the first one again, with the right colours from the start.
        QVERIFY(poNext && poNext != poDisplay);
        QCOMPARE(poNext->poScreen->oGetColorPalettes().loGrid, oThreePalettes().loGrid);
    }
    QSettings o(sFile, QSettings::IniFormat);
    o.beginGroup("ADispColors/ColorPalette1");
    // Each palette has one key per colour, and the list for comment texts has none.
    QCOMPARE(o.childKeys().size(), 10);
    o.endGroup();
    o.beginGroup("XYDispColors/ColorPalette1");
    // The X-Y display writes two colours fewer, the timestamp being one of them.
    QCOMPARE(o.childKeys().size(), 8);
    // contains() looks inside the open group, so the group has to be closed before the full paths
    // below are used.
    QVERIFY(!o.contains("TimestampColor"));
    o.endGroup();
    QCOMPARE(o.value("XYDispColors/NumberColorPalettes").toInt(), 3);
    // Palette 4 lies past the new count of 3 and keeps its old grey, whereas palette 2 was (2, 2,
    // 2) and has the new colour.
    QCOMPARE(o.value("XYDispColors/ColorPalette4/GridColor").value<QColor>(), QColor(4, 4, 4));
    QCOMPARE(o.value("XYDispColors/ColorPalette2/GridColor").value<QColor>(), oThreePalettes().loGrid[2]);
}

// The four layout keys; the load restores a hidden dock and shows a
// maximised window normal first; without layout keys nothing changes.
void QVX_UserSettingsStoreTest::layout()
{
    const QString sFile = m_sDir + "/layout.qvxusr";
    QFile::remove(sFile);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    // The store below is given its path, but slLoadUserLayout() takes none and reads the current
    // file, so both have to name the same one.
    QVX_Settings::poGetInstance()->vSetUserSettingsFile(sFile);
    // Found by its object name. It must be visible at first, or hiding it would change nothing
    // that could be restored.
    QDockWidget *poClock = poWindow->findChild<QDockWidget *>("Clock");
    QVERIFY(poClock && poClock->isVisible());
    // Leaves the maximised state of a start without a file, so a normal window is what gets
    // stored.
    poWindow->showNormal();
    poWindow->resize(900, 700);
    poClock->hide();
    QVERIFY(QTest::qWaitFor([&] { return !poClock->isVisible(); }));
    poWindow->slStoreUserLayout(sFile);
    {
        QSettings o(sFile, QSettings::IniFormat);
        QVERIFY(!o.value("MainWindowGeometry").toByteArray().isEmpty());
        QVERIFY(!o.value("MainWindowState").toByteArray().isEmpty());
        QCOMPARE(o.value("InputAvailable").toBool(), true);
        QCOMPARE(o.value("OutputAvailable").toBool(), false);
    }
    // Dock and window are put into the opposite of the stored state, so the load has something to
    // undo.
    poClock->show();
    poWindow->showMaximized();
    QVERIFY(QTest::qWaitFor([&] { return poWindow->isMaximized(); }));
    poWindow->slLoadUserLayout();
    QVERIFY(!poWindow->isMaximized());
    // Tries again until the dock is hidden, as the change need not be visible at once.
    QTRY_VERIFY(!poClock->isVisible());

    // A file without layout keys, and a missing file, restore nothing.
    for (const QString &sOther : {m_sDir + "/nolayout.qvxusr", m_sDir + "/absent.qvxusr"}) {
        QFile::remove(sOther);
        // One key unrelated to the layout makes this file exist; the other path is left without a
        // file.
        if (sOther.endsWith("nolayout.qvxusr"))
            QSettings(sOther, QSettings::IniFormat).setValue("MdiTabBar", false);
        QVX_Settings::poGetInstance()->vSetUserSettingsFile(sOther);
        // Shown again before each load, so that a state restored by mistake would be seen in the
        // hidden dock.
        poClock->show();
        poWindow->slLoadUserLayout();
        QVERIFY(poClock->isVisible());
    }
    // A load from a missing path must not create the file.
    QVERIFY(!QFile::exists(m_sDir + "/absent.qvxusr"));
}

// A path below a regular file cannot be written: an error box names it and
// the cause, and nothing is stored elsewhere. A file that cannot be read is reported.
void QVX_UserSettingsStoreTest::failedWritesAndReads()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QString sBlocker = m_sDir + "/plainfile";
    {
        // The block closes the file, so its single byte is on disk before the store meets it.
        QFile oFile(sBlocker);
        QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        oFile.write("x");
    }
    const QString sBad = sBlocker + "/inside.qvxusr";
    const QString sDefault = QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr";
    // Settings and layout have separate slots but have to fail with the same message.
    for (const bool bLayout : {false, true}) {
        // In place before the store that raises the box, and new for each round, so an answer from
        // the first can't count for the second.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        if (bLayout)
            poWindow->slStoreUserLayout(sBad);
        else
            poWindow->slStoreQVXUserSettings(sBad);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // The box names the file and why it could not be written.
        QCOMPARE(oAnswer.sGetText(),
                 "Storing of user setting file failed: " + sBad + "\nThe folder " + sBlocker + " does not exist.");
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
    }
    // The failed store must not turn to the user's default file instead.
    QVERIFY(!QFile::exists(sDefault));
    // Still the one byte written above, so the file standing in the way was not replaced by a
    // folder or overwritten.
    QCOMPARE(QFileInfo(sBlocker).size(), 1);

    // A named file that does not exist yet is created, not replaced by the default file.
    const QString sNew = m_sDir + "/brand-new.qvxusr";
    QFile::remove(sNew);
    poWindow->slStoreQVXUserSettings(sNew);
    QVERIFY(QFile::exists(sNew));
    QVERIFY(!QFile::exists(sDefault));

    // Both the key and the current path name files that do not exist, and the default file was
    // just shown to be absent.
    QSettings("Halvaro GmbH", "Quvex6").setValue("UserSettings", m_sDir + "/gone.qvxusr");
    QVX_Settings::poGetInstance()->vSetUserSettingsFile(m_sDir + "/gone-too.qvxusr");
    // Kept from before the load, as a failed one has to leave the bindings as they are.
    const int lF9 = poWindow->poGetShortcutTable()->commandForKey(Qt::Key_F9, 0);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    poWindow->slLoadUserSettings();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetText(), QString("Loading of user setting file failed"));
    QCOMPARE(oAnswer.sGetTitle(), QVX_Settings::poGetInstance()->sGetProgramTitle());
    QCOMPARE(poWindow->poGetShortcutTable()->commandForKey(Qt::Key_F9, 0), lF9);
}

void QVX_UserSettingsStoreTest::closeStoresUserFile_data()
{
    QTest::addColumn<int>("lUserFileSave");
    // For "UserFileSave" 3: the boxes ticked in the exit dialog ("layout",
    // "settings", "none") and whether the choice is remembered.
    QTest::addColumn<QString>("sAnswer");
    QTest::addColumn<bool>("bRemember");
    QTest::addColumn<bool>("bLayoutWritten");
    QTest::addColumn<bool>("bSettingsWritten");

    QTest::newRow("0 leaves the file") << 0 << QString() << false << false << false;
    QTest::newRow("1 layout and settings") << 1 << QString() << false << true << true;
    QTest::newRow("2 settings only") << 2 << QString() << false << false << true;
    // With the layout ticked the settings are expected as well; the dialog does not offer the
    // layout alone.
    QTest::newRow("3 asked: layout, remembered") << 3 << "layout" << true << true << true;
    QTest::newRow("3 asked: settings") << 3 << "settings" << false << false << true;
    // Remembering "none" is a choice too: the file stays untouched and the stored mode becomes 0.
    QTest::newRow("3 asked: nothing, remembered") << 3 << "none" << true << false << false;
}

// Closing the real window stores the current user file as "UserFileSave"
// says; 3 asks in the exit dialog and its remember box writes the choice.
void QVX_UserSettingsStoreTest::closeStoresUserFile()
{
    QFETCH(int, lUserFileSave);
    QFETCH(QString, sAnswer);
    QFETCH(bool, bRemember);
    QFETCH(bool, bLayoutWritten);
    QFETCH(bool, bSettingsWritten);

    const QString sFile = m_sDir + "/atexit.qvxusr";
    QFile::remove(sFile);
    {
        // An older file the close writes over; "LanguageId" 7 is no store's.
        QSettings o(sFile, QSettings::IniFormat);
        o.setValue("LanguageId", 7);
        // Brings the key to disk, so the bytes read next are those of the finished file.
        o.sync();
    }
    QFile oOld(sFile);
    QVERIFY(oOld.open(QIODevice::ReadOnly));
    const QByteArray abyOld = oOld.readAll();
    oOld.close();

    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // Set after the start, so the window doesn't load the marker file but has it as its target
    // when closing.
    poSettings->vSetUserSettingsFile(sFile);
    poSettings->vSetUserFileSave(static_cast<uint32_t>(lUserFileSave));

    bool bDialogSeen = false;
    // The handler refers to this function's variables, so the answerer is created after them and
    // destroyed before them. It must be ready before close(), which opens the dialog.
    QVX_DialogAnswerer oAnswer(
        "QVX_DlgExitSettings",
        [&](QWidget *poDialog) {
            // Noted before the widgets are looked up, so a dialog that appears in the wrong row is
            // noticed even if it can't be answered.
            bDialogSeen = true;
            auto *poSet = poDialog->findChild<QCheckBox *>("poCheckBoxUserSettings");
            auto *poLay = poDialog->findChild<QCheckBox *>("poCheckBoxUserLayout");
            auto *poKeep = poDialog->findChild<QCheckBox *>("poRememberCheckBox");
            auto *poYes = poDialog->findChild<QPushButton *>("poButtonYes");
            // Reports the dialog as not answered when a widget is missing or not yet visible,
            // instead of clicking on it.
            if (!poSet || !poLay || !poKeep || !poYes || !poSet->isVisible())
                return false;
            // Settings first: unticking them unticks the layout too.
            poSet->setChecked(sAnswer != "none");
            poLay->setChecked(sAnswer == "layout");
            poKeep->setChecked(bRemember);
            // The Yes button is pressed in each asked row, also for "none", so there it is the
            // empty boxes that prevent a store.
            QTest::mouseClick(poYes, Qt::LeftButton);
            return true;
        },
        sAnswer.isEmpty() ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
    // False would mean that the window refused to close; the exit dialog is answered while this
    // call runs.
    QVERIFY(poWindow->close());
    // The modes 0 to 2 have an empty answer and must close without the dialog.
    QCOMPARE(bDialogSeen, !sAnswer.isEmpty());
    if (!sAnswer.isEmpty())
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The window and singletons are gone before the file is read, so a late write from their
    // destructors would be included.
    vClose();

    QFile oNew(sFile);
    QVERIFY(oNew.open(QIODevice::ReadOnly));
    const QByteArray abyNew = oNew.readAll();
    // Compares the contents byte for byte through their hashes, so even a rewrite with the same
    // keys in another form would fail.
    if (!bLayoutWritten && !bSettingsWritten)
        QCOMPARE(QCryptographicHash::hash(abyNew, QCryptographicHash::Sha256),
                 QCryptographicHash::hash(abyOld, QCryptographicHash::Sha256));
    QSettings oFile(sFile, QSettings::IniFormat);
    QCOMPARE(oFile.contains("MainWindowState"), bLayoutWritten);
    QCOMPARE(oFile.contains("MainWindowGeometry"), bLayoutWritten);
    // The marker 7 survives unless the settings were stored, as the store writes its own language
    // number.
    QCOMPARE(oFile.value("LanguageId").toInt() != 7, bSettingsWritten);

    const QSettings oProgram("Halvaro GmbH", "Quvex6");
    // The ticked boxes map to the modes that do the same without asking: layout to 1, settings to
    // 2 and none to 0.
    const int lRemembered = sAnswer == "layout" ? 1 : sAnswer == "settings" ? 2 : 0;
    // Without the remember box the mode stays 3, so the next close would ask again.
    QCOMPARE(oProgram.value("UserFileSave").toInt(), bRemember ? lRemembered : lUserFileSave);
}

QTEST_MAIN(QVX_UserSettingsStoreTest)
#include "qvxusersettingsstore_test.moc"
