// SPDX-License-Identifier: GPL-3.0-or-later
// The user settings dialog of the running program (demo card 100000), opened
// from the Settings menu: stored values as the widgets show them and as "Ok"
// writes them back, the widgets that depend on the cards, the project
// handling and each other, the file actions with real files in the test
// home, and the window's follow-up on the display area.
#include "dialogs/usersettings/qvx_dlgusersettings.h"
#include "automation/checkfornewversion.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "widgets/qvx_mdiarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Searches all descendants by object name and class together, so a right name with the wrong W
// gives null too. The default W is enough where a test needs only visibility, the enabled state or
// a click target. The warning names the widget that the calling expression goes on to use.
template <class W = QWidget>
W *po(QWidget *poDialog, const char *pszName)
{
    W *p = poDialog->findChild<W *>(QLatin1String(pszName));
    if (!p)
        qWarning("no widget \"%s\"", pszName);
    return p;
}

// Reads the stored key through a QSettings object of its own instead of the getters of
// QVX_Settings, so a comparison sees what was written out and not just what the settings object
// holds in memory. A missing key gives an invalid QVariant, which converts to 0, false or an empty
// string.
QVariant oProgramValue(const char *pszKey)
{
    return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6")).value(QLatin1String(pszKey));
}

// Gives the object name of the first checked radio button at any depth below the group, or an
// empty string if none is checked. Names instead of button pointers let the data rows state the
// expected choice as plain text.
QString sCheckedRadio(QWidget *poDialog, const char *pszGroup)
{
    for (QRadioButton *p : po(poDialog, pszGroup)->findChildren<QRadioButton *>()) {
        if (p->isChecked())
            return p->objectName();
    }
    return QString();
}

// A combo box as the user reads it: its text, "" without a current item.
QString sCombo(QWidget *poDialog, const char *pszName)
{
    return po<QComboBox>(poDialog, pszName)->currentText();
}

using Set = std::function<void(QVX_Settings *)>;
using Shown = std::function<QString(QWidget *)>;
using Edit = std::function<void(QWidget *)>;
using Written = std::function<QString(QVX_Settings *)>;

// Rows change the exit choices; a close must neither ask nor store.
void vNoExitQuestions()
{
    // 0 is the value that "Ok" writes for the "Never" radio buttons, as the rows with out-of-range
    // values in valuesShownAndWritten_data() show.
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->vSetUserFileSave(0);
    s->vSetConfigFileSave(0);
    s->vSetProjectFileSave(0);
}

} // namespace

// QTest::addColumn() and QFETCH pass values through the meta-type system, which needs these
// declarations at global scope, outside the unnamed namespace. The four aliases have four
// different signatures; two aliases of the same signature would specialise the same template twice
// and not compile.
Q_DECLARE_METATYPE(Set)
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Written)

class QVX_DlgUserSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void valuesShownAndWritten_data();
    void valuesShownAndWritten();
    void keysWrittenByOk();
    void dependentWidgets();
    void withoutCardsOrProjects();
    void digitalCardOnly();
    void chooseAndLoadFile();
    void storeToCurrentFile();
    void createNewFiles();
    void resetLayoutAndPlugInsFolder();
    void followUpOnTheDisplayArea();

private:
    // Replaces m_poWindow and returns it, or returns null if the start flags say that the program
    // must not continue. Callers wrap the call in QVERIFY, so a failed start ends the test
    // function there.
    QVX_MainWindow *poBuild(int lSerial = 100000);
    // Opens the dialog through the Settings menu, runs fnAct on it (which
    // ends it) and returns whether it was answered.
    bool bRunDialog(const std::function<bool(QWidget *)> &fnAct);

    // Folder for the user files of the tests. Each test uses file names of its own in it and
    // removes leftovers first, so a file from an earlier run can't satisfy a check.
    QString m_sDir;
    QStringList m_lsStartList;
    // Shared by all test functions. A test that closes the window has to build a new one before it
    // ends, because init() requires one for the next test.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_DlgUserSettingsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgusersettings";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    QVERIFY(poBuild());
}

void QVX_DlgUserSettingsTest::init()
{
    // Qt Test calls init() before every test function and every data row. If an earlier test left
    // no window, the failure shows here and the test body is not run on a null pointer.
    QVERIFY(m_poWindow);
    vNoExitQuestions();
}

void QVX_DlgUserSettingsTest::cleanupTestCase()
{
    // Reset once more, since the last test function may have written exit choices through "Ok"
    // after init() had run.
    vNoExitQuestions();
    vCloseAppTestWindow(m_poWindow);
}

QVX_MainWindow *QVX_DlgUserSettingsTest::poBuild(int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    // The new window is constructed before the assignment releases an old one. Tests that rebuild
    // therefore close the old window first, so that two main windows don't exist at once.
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    // The flags are passed by address and read back after the constructor has run.
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    // Part of the start-up runs only after the window is shown; waiting here keeps it from falling
    // into the middle of a test.
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

bool QVX_DlgUserSettingsTest::bRunDialog(const std::function<bool(QWidget *)> &fnAct)
{
    QAction *poEntry = m_poWindow->poActSetUserSettings;
    // Triggering a disabled action does nothing, so without this check the only symptom would be a
    // dialog that was never answered.
    if (!poEntry->isEnabled()) {
        qWarning("\"User settings...\" is not enabled");
        return false;
    }
    // Set up before trigger(), because the dialog is opened and ended within that call and fnAct
    // has to run in between. The callbacks report through their bool result: QVERIFY returns
    // without a value and so can't be used inside them.
    QVX_DialogAnswerer oAnswer("QVX_DlgUserSettings", fnAct);
    poEntry->trigger();
    if (!oAnswer.bAnswered())
        qWarning("%s", qPrintable(oAnswer.sGetFailure()));
    return oAnswer.bAnswered();
}

void QVX_DlgUserSettingsTest::valuesShownAndWritten_data()
{
    // Per row: the stored value, what the widget shows, an optional edit, what Ok writes.
    QTest::addColumn<Set>("fnSet");
    QTest::addColumn<Shown>("fnShown");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<Edit>("fnEdit");
    QTest::addColumn<Written>("fnWritten");
    QTest::addColumn<QString>("sWritten");
    // Typed as Edit and not left as a bare lambda: the type streamed into a row must be the
    // column's type exactly. The other lambdas are wrapped in Set(), Shown(), Edit() or Written()
    // for the same reason.
    const Edit fnNone = [](QWidget *) {};

    // 7 matches none of the choices: the dialog falls back to "Never", and "Ok" replaces the
    // stored 7 by 0 although nothing was edited.
    QTest::addRow("UserFileSave 7")
        << Set([](QVX_Settings *s) { s->vSetUserFileSave(7); })
        << Shown([](QWidget *d) { return sCheckedRadio(d, "poGroupUserFile"); }) << "poRadioButtonUserSaveNever"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->dwGetUserFileSave()); }) << "0";
    // The counterpart with a valid value: 2 selects its own button and comes back as 2.
    QTest::addRow("UserFileSave 2")
        << Set([](QVX_Settings *s) { s->vSetUserFileSave(2); })
        << Shown([](QWidget *d) { return sCheckedRadio(d, "poGroupUserFile"); }) << "poRadioButtonUserSaveSet"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->dwGetUserFileSave()); }) << "2";
    QTest::addRow("ConfigFileSave 3")
        << Set([](QVX_Settings *s) { s->vSetConfigFileSave(3); })
        << Shown([](QWidget *d) { return sCheckedRadio(d, "poGroupConfigFile"); }) << "poRadioButtonConfigSaveNever"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->dwGetConfigFileSave()); }) << "0";
    QTest::addRow("ProjectFileSave 3")
        << Set([](QVX_Settings *s) { s->vSetProjectFileSave(3); })
        << Shown([](QWidget *d) { return sCheckedRadio(d, "poGroupProjectFile"); })
        << "poRadioButtonProjectSaveNever" << fnNone
        << Written([](QVX_Settings *s) { return QString::number(s->dwGetProjectFileSave()); }) << "0";
    // Shared by the three tab position rows. The stored numbers are those of
    // QTabWidget::TabPosition, where North is 0, West 2 and East 3.
    const Written fnTabPosition = [](QVX_Settings *s) { return QString::number(s->m_lMdiTabPosition); };
    const Shown fnTabShown = [](QWidget *d) { return sCombo(d, "poComboBoxMdiTabPosition"); };
    // 9 is no tab position, so the combo box has no current item and shows an empty text; "Ok"
    // then writes 0, which is North.
    QTest::addRow("MdiTabPosition 9") << Set([](QVX_Settings *s) { s->m_lMdiTabPosition = 9; }) << fnTabShown << ""
                                      << fnNone << fnTabPosition << "0";
    QTest::addRow("MdiTabPosition East")
        << Set([](QVX_Settings *s) { s->m_lMdiTabPosition = 0; }) << fnTabShown << "North"
        << Edit([](QWidget *d) { po<QComboBox>(d, "poComboBoxMdiTabPosition")->setCurrentText("East"); })
        << fnTabPosition << "3";
    // Starts from 3 and ends at 2, so this row also shows that a stored value other than 0 selects
    // the right entry.
    QTest::addRow("MdiTabPosition West")
        << Set([](QVX_Settings *s) { s->m_lMdiTabPosition = 3; }) << fnTabShown << "East"
        << Edit([](QWidget *d) { po<QComboBox>(d, "poComboBoxMdiTabPosition")->setCurrentText("West"); })
        << fnTabPosition << "2";
    // Condenses three states into one text: box checked, spin box value, spin box enabled. The
    // bools print as 0 or 1, so "0 1 0" means box off, height 1, spin box disabled.
    const Shown fnHandles = [](QWidget *d) {
        auto *p = po<QSpinBox>(d, "poSpinBoxHandleHeightSpread");
        return QString("%1 %2 %3")
            .arg(po<QCheckBox>(d, "poCheckBoxShowSplitterHandlesSpread")->isChecked())
            .arg(p->value())
            .arg(p->isEnabled());
    };
    const Written fnHandleWritten = [](QVX_Settings *s) { return QString::number(s->m_dwHandlePixHeightSpread); };
    // A stored height of 0 stands for "no handles": the box is off and the spin box rests at 1.
    // setValue() also works on a disabled spin box, so the 6 does arrive there, yet "Ok" writes 0
    // because the box decides.
    QTest::addRow("HandlePixHeightSpread 0, spin box moved")
        << Set([](QVX_Settings *s) { s->m_dwHandlePixHeightSpread = 0; }) << fnHandles << "0 1 0"
        << Edit([](QWidget *d) { po<QSpinBox>(d, "poSpinBoxHandleHeightSpread")->setValue(6); }) << fnHandleWritten
        << "0";
    QTest::addRow("HandlePixHeightSpread checked at 4")
        << Set([](QVX_Settings *s) { s->m_dwHandlePixHeightSpread = 0; }) << fnHandles << "0 1 0"
        << Edit([](QWidget *d) {
               po<QCheckBox>(d, "poCheckBoxShowSplitterHandlesSpread")->click();
               auto *p = po<QSpinBox>(d, "poSpinBoxHandleHeightSpread");
               // The value is set only if the click has enabled the spin box. If it hasn't, the
               // spin box stays at 1 and the row can't reach the expected 4.
               if (p->isEnabled())
                   p->setValue(4);
           })
        << fnHandleWritten << "4";
    // The spin box limits the stored 2000000 to its maximum of 1000000, and "Ok" writes the
    // limited value back even without an edit.
    QTest::addRow("FifoOnlineDataLimitMBs 2000000")
        << Set([](QVX_Settings *s) { s->m_dwFifoOnlineDataLimitMBs = 2000000; })
        << Shown([](QWidget *d) { return po<QSpinBox>(d, "poSpinBoxFifoOnlineDataLimit")->text(); }) << "1000000"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->m_dwFifoOnlineDataLimitMBs); })
        << "1000000";
    // Reads text() and not value(), since the point is that -1 appears as a word. The same -1 must
    // come back from "Ok", not a duration.
    QTest::addRow("calculation progress never")
        << Set([](QVX_Settings *s) { s->m_lMinTimeToShowCalcProgress = -1; })
        << Shown([](QWidget *d) { return po<QSpinBox>(d, "poSpinBoxMinTimeCalcProgress")->text(); }) << "Never"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->m_lMinTimeToShowCalcProgress); })
        << "-1";
    QTest::addRow("display progress never")
        << Set([](QVX_Settings *s) { s->m_lMinTimeToShowDisplayProgress = -1; })
        << Shown([](QWidget *d) { return po<QSpinBox>(d, "poSpinBoxMinTimeDisplayProgress")->text(); }) << "Never"
        << fnNone << Written([](QVX_Settings *s) { return QString::number(s->m_lMinTimeToShowDisplayProgress); })
        << "-1";
    QTest::addRow("line widths at their least")
        << Set([](QVX_Settings *s) { s->m_lDefaultCommentLineWidth = 3; })
        << Shown([](QWidget *d) { return po<QSpinBox>(d, "poSpinBoxCommentLineWidth")->text(); }) << "3"
        << Edit([](QWidget *d) {
               // 0 is requested for all four widths and each spin box raises it to its own
               // minimum. The comment line may be 0 while data, cursor and grid lines stop at 1,
               // hence "0 1 1 1".
               for (const char *psz : {"poSpinBoxCommentLineWidth", "poSpinBoxDataLineWidth",
                                       "poSpinBoxCursorLineWidth", "poSpinBoxGridLineWidth"})
                   po<QSpinBox>(d, psz)->setValue(0);
           })
        << Written([](QVX_Settings *s) {
               return QString("%1 %2 %3 %4")
                   .arg(s->m_lDefaultCommentLineWidth)
                   .arg(s->m_lDefaultDataLineWidth)
                   .arg(s->m_lDefaultCursorLineWidth)
                   .arg(s->m_lDefaultGridLineWidth);
           })
        << "0 1 1 1";
    QTest::addRow("preview choice into both copies")
        << Set([](QVX_Settings *s) {
               // The two copies start with different values, so the expected "3 3" can only come
               // from "Ok" writing both of them.
               s->m_dwStreamModePreviewCalc = 1;
               s->m_dwStreamModePreviewCalcUser = 2;
           })
        << Shown([](QWidget *d) { return sCheckedRadio(d, "poGroupPreviewCalc"); }) << "poRadioButtonPreviewCalcNever"
        << Edit([](QWidget *d) { po<QRadioButton>(d, "poRadioButtonPreviewCalcAlways")->click(); })
        << Written([](QVX_Settings *s) {
               return QString("%1 %2").arg(s->m_dwStreamModePreviewCalc).arg(s->m_dwStreamModePreviewCalcUser);
           })
        << "3 3";
    QTest::addRow("Fifo online display always disabled")
        << Set([](QVX_Settings *s) {
               // The check box has the opposite sense of the option: online data disabled shows as
               // checked. It is enabled because the question is switched off. One click unchecks
               // it, and "Ok" writes the option as 1.
               s->m_bAskDisableFifoOnlineData = false;
               s->m_bFifoOnlineDataEnabled = false;
           })
        << Shown([](QWidget *d) {
               auto *p = po<QCheckBox>(d, "poCheckBoxDisableFifoOnlineDisplay");
               return QString("%1 %2").arg(p->isChecked()).arg(p->isEnabled());
           })
        << "1 1" << Edit([](QWidget *d) { po<QCheckBox>(d, "poCheckBoxDisableFifoOnlineDisplay")->click(); })
        << Written([](QVX_Settings *s) { return QString::number(s->m_bFifoOnlineDataEnabled); }) << "1";
}

// Each row: a stored value, the widget showing it, and "Ok" writing it back
// (after an edit where the row makes one).
void QVX_DlgUserSettingsTest::valuesShownAndWritten()
{
    QFETCH(Set, fnSet);
    QFETCH(Shown, fnShown);
    QFETCH(QString, sShown);
    QFETCH(Edit, fnEdit);
    QFETCH(Written, fnWritten);
    QFETCH(QString, sWritten);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Has to happen before the dialog opens, as the widgets take their values from the settings at
    // that point.
    fnSet(s);
    // Filled inside the dialog and compared after it has closed, so a mismatch can't leave the
    // dialog open.
    QString sSeen;
    QVERIFY(bRunDialog([&](QWidget *d) {
        // Taken before the edit, which would otherwise change what the widget shows.
        sSeen = fnShown(d);
        fnEdit(d);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    QCOMPARE(sSeen, sShown);
    QCOMPARE(fnWritten(s), sWritten);
}

// The persistent start and exit keys are written by "Ok" at once.
void QVX_DlgUserSettingsTest::keysWrittenByOk()
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Both start as shown, so that hiding the start manager below is a real change while the
    // project welcome dialog, which is left alone, has to stay at 1.
    s->vSetShowStartDlg(true);
    s->vSetShowProjectWelcomeDlg(true);
    QVERIFY(bRunDialog([](QWidget *d) {
        // setChecked() works whichever tab page is current; a simulated mouse click would need the
        // page to be in front.
        po<QRadioButton>(d, "poRadioButtonUserSaveLaySet")->setChecked(true);
        po<QRadioButton>(d, "poRadioButtonConfigSaveAlways")->setChecked(true);
        po<QRadioButton>(d, "poRadioButtonProjectSaveAsk")->setChecked(true);
        po<QCheckBox>(d, "poCheckBoxHideStartManager")->setChecked(true);
        po<QCheckBox>(d, "poCheckBoxCheckForUpdates")->setChecked(false);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    // The numbers belong to the buttons chosen above: 1 for layout and settings, 1 for always, 2
    // for ask. ShowStartDlg is the inverse of its "hide" box, so checking that box stores 0.
    QCOMPARE(oProgramValue("UserFileSave").toInt(), 1);
    QCOMPARE(oProgramValue("ConfigFileSave").toInt(), 1);
    QCOMPARE(oProgramValue("ProjectFileSave").toInt(), 2);
    QCOMPARE(oProgramValue("ShowStartDlg").toInt(), 0);
    QCOMPARE(oProgramValue("ShowProjectWelcomeDlg").toInt(), 1);
    QCOMPARE(oProgramValue("CheckNewVersions").toBool(), false);
    // The object in memory has to agree with the stored key.
    QVERIFY(!s->bGetShowStartDlg());
    // The second opening first checks that the widgets show what was stored, then turns both boxes
    // round. This proves each of the two keys in both directions, so a default value alone can't
    // pass.
    QVERIFY(bRunDialog([](QWidget *d) {
        const bool bShown = po<QCheckBox>(d, "poCheckBoxHideStartManager")->isChecked()
                            && !po<QCheckBox>(d, "poCheckBoxCheckForUpdates")->isChecked();
        po<QCheckBox>(d, "poCheckBoxHideStartManager")->setChecked(false);
        po<QCheckBox>(d, "poCheckBoxCheckForUpdates")->setChecked(true);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return bShown;
    }));
    QCOMPARE(oProgramValue("ShowStartDlg").toInt(), 1);
    QCOMPARE(oProgramValue("CheckNewVersions").toBool(), true);
    // These keys outlast the dialog and the window, so they are cleared for the tests that follow.
    vResetAppProgramSettings();
}

// With the project handling of the running program: the setup-file group
// hidden and its choice written back as it was; the Fifo boxes and the
// create button follow their boxes at once.
void QVX_DlgUserSettingsTest::dependentWidgets()
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // A value other than 0, so that the final comparison would notice if the hidden group were
    // written back as "Never".
    s->vSetConfigFileSave(1);
    s->m_bAskDisableFifoOnlineData = true;
    QVERIFY(bRunDialog([](QWidget *d) {
        // isVisible() is false for everything on a tab page that isn't current, so the page has to
        // be brought to the front before visibility means anything.
        d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        // Collects the names of the failed steps instead of stopping at the first: one run reports
        // them all, and the dialog still gets its closing click.
        QStringList lsFails;
        if (po(d, "poGroupConfigFile")->isVisible() || !po(d, "poGroupProjectFile")->isVisible()
            || !po(d, "poCheckBoxHideProjectWelcomeDlg")->isVisible())
            lsFails << "project widgets";
        d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(2);
        auto *poAsk = po<QCheckBox>(d, "poCheckBoxAskFifoOnlineDisplay");
        auto *poAlways = po<QCheckBox>(d, "poCheckBoxDisableFifoOnlineDisplay");
        // While the program is to ask, the "always disable" box has no effect and is disabled. The
        // two clicks that follow check that it changes at once, in both directions.
        if (!poAsk->isChecked() || poAlways->isEnabled())
            lsFails << "ask checked";
        poAsk->click();
        if (!poAlways->isEnabled())
            lsFails << "ask unchecked";
        poAsk->click();
        if (poAlways->isEnabled())
            lsFails << "ask checked again";
        d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(0);
        auto *poCreate = po<QPushButton>(d, "poButtonCreateNewFile");
        // The layout box is checked and the settings box unchecked when the dialog opens, so one
        // click clears both.
        po<QCheckBox>(d, "poCheckBoxLayout")->click();  // both store boxes off
        if (poCreate->isEnabled())
            lsFails << "create with nothing to store";
        // Toggling the set-current box must not enable the button by itself: it says what happens
        // to the new file, not what goes into it.
        po<QCheckBox>(d, "poCheckBoxSetCurrent")->click();
        if (poCreate->isEnabled())
            lsFails << "create with only set-current";
        po<QCheckBox>(d, "poCheckBoxSettings")->click();
        if (!poCreate->isEnabled())
            lsFails << "create with settings";
        if (!lsFails.isEmpty())
            qWarning("%s", qPrintable(lsFails.join(", ")));
        // Ends with "Ok" and not "Cancel", because only "Ok" writes the choice of the hidden
        // setup-file group back.
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return lsFails.isEmpty();
    }));
    QCOMPARE(s->dwGetConfigFileSave(), 1u);
}

// No card and no project object (the settings alone, as before the window
// exists): the preview page enabled, the project widgets hidden and their
// stored values written back unchanged.
void QVX_DlgUserSettingsTest::withoutCardsOrProjects()
{
    vNoExitQuestions();
    // With the window gone there is neither a project object nor a card, which the next check
    // confirms before the dialog is built directly.
    vCloseAppTestWindow(m_poWindow);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // With no card at all bAllDevicesDigital() has to be false; otherwise the preview page would
    // be disabled as in digitalCardOnly().
    QVERIFY(s->poGetProject() == nullptr && !s->bAllDevicesDigital());
    s->vSetProjectFileSave(1);
    s->vSetShowProjectWelcomeDlg(false);
    s->m_bAskForProjectFileDelete = false;
    s->m_bAutoStartBarChartModeOnProgramStart = true;
    // The dialog gets a pointer to this object, so it is declared first and outlives the inner
    // block.
    CheckForNewVersion oCheck;
    {
        // The inner block destroys the dialog before the singletons are deleted further down; the
        // dialog works on the settings object s.
        QVX_DlgUserSettings oDialog(s, &oCheck, nullptr);
        oDialog.show();
        // The dialog is shown with show() and not run modally, so the test waits for the window
        // itself before it checks visibility and sends a mouse click.
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        auto *poTabs = oDialog.findChild<QTabWidget *>("poTabDisplaySettings");
        QVERIFY(poTabs->isTabEnabled(4));
        QVERIFY(po<QCheckBox>(&oDialog, "poCheckBoxBarChartAutoStartAfterQVXStart")->isChecked());
        oDialog.findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        QVERIFY(po(&oDialog, "poGroupConfigFile")->isVisible());
        QVERIFY(!po(&oDialog, "poGroupProjectFile")->isVisible());
        // isHidden() tells whether the widget itself was hidden. Unlike a false isVisible(), it
        // isn't satisfied by a widget that merely lies on another page or in a hidden parent.
        QVERIFY(po(&oDialog, "poCheckBoxHideProjectWelcomeDlg")->isHidden());
        QVERIFY(po(&oDialog, "poCheckBoxAskDeleteFileFromProject")->isHidden());
        QTest::mouseClick(po(&oDialog, "poButtonOk"), Qt::LeftButton);
        // There is no exec() whose return value could be checked, so the result is read from the
        // dialog itself.
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(s->dwGetProjectFileSave(), 1u);
    QVERIFY(!s->bGetShowProjectWelcomeDlg());
    QVERIFY(!s->m_bAskForProjectFileDelete);
    QVERIFY(s->m_bAutoStartBarChartModeOnProgramStart);
    // s is not used beyond this point; the tests fetch the settings instance anew.
    vDeleteAppSingletons();
    vResetAppProgramSettings();
    QVERIFY(poBuild());
}

// With only the demo digital I/O card in use the preview page is disabled
// and "Ok" writes false to both auto-start options.
void QVX_DlgUserSettingsTest::digitalCardOnly()
{
    vNoExitQuestions();
    // The card is chosen by the start flags while the window is built, so another card needs a new
    // window.
    vCloseAppTestWindow(m_poWindow);
    vResetAppProgramSettings();
    QVERIFY(poBuild(100002));
    QVX_Settings *s = QVX_Settings::poGetInstance();
    QVERIFY(s->bAllDevicesDigital());
    // Both set to true, so that the false found afterwards must have been written by "Ok".
    s->m_bAutoStartBarChartModeOnProgramStart = true;
    s->m_bAutoStartBarChartModeAfterAcquisition = true;
    // Starts with the value that would fail, so the check passes only if the callback has really
    // read the tab.
    bool bPageEnabled = true;
    QVERIFY(bRunDialog([&](QWidget *d) {
        bPageEnabled = d->findChild<QTabWidget *>("poTabDisplaySettings")->isTabEnabled(4);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    QVERIFY(!bPageEnabled);
    QVERIFY(!s->m_bAutoStartBarChartModeOnProgramStart);
    QVERIFY(!s->m_bAutoStartBarChartModeAfterAcquisition);

    // A digital display lays its channel panel out again only when
    // "VisualRangeMaxChDigital" changed.
    m_poWindow->slNewDigitalDisplay();
    const QList<QVX_BaseDisplay *> lpoDigital = QVX_DisplayControl::poGetInstance()->getDisplayList(1 << 1);
    QVERIFY(!lpoDigital.isEmpty());
    // The re-layout steps the channel scroll bar once each way.
    QScrollBar *poRows = nullptr;
    // Direct children only: scroll bars of nested widgets, which could be vertical as well, must
    // not be picked.
    for (QScrollBar *p : lpoDigital.last()->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (p->orientation() == Qt::Vertical)
            poRows = p;
    }
    QVERIFY(poRows);
    // actionTriggered() is emitted for slider actions such as single steps, not for a plain
    // setValue(), so the spy reacts to the stepping and not to other updates of the position.
    QSignalSpy oLaidOut(poRows, &QScrollBar::actionTriggered);
    s->m_bVisualRangeMaxChDigital = false;
    // The round without a change comes first and must leave the spy empty. It therefore needs no
    // clearing before the second round, where one click turns the option from false to true and
    // the spy must have entries.
    for (const bool bChange : {false, true}) {
        QVERIFY(bRunDialog([bChange](QWidget *d) {
            if (bChange)
                po<QCheckBox>(d, "poCheckBoxDisplayMaxChDigital")->click();
            QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
            return true;
        }));
        QCOMPARE(oLaidOut.isEmpty(), !bChange);
    }
    QVERIFY(s->m_bVisualRangeMaxChDigital);
    s->m_bVisualRangeMaxChDigital = false;
    // Goes back to the default demo card, which the remaining tests work with.
    vNoExitQuestions();
    vCloseAppTestWindow(m_poWindow);
    vResetAppProgramSettings();
    QVERIFY(poBuild());
}

// "..." makes the chosen file current and loads it; the widgets then show
// the loaded options, so "Ok" keeps them together with later edits.
void QVX_DlgUserSettingsTest::chooseAndLoadFile()
{
    const QString sFile = m_sDir + "/chosen.qvxusr";
    QFile::remove(sFile);
    {
        // The inner block ends the life of this QSettings object, which writes the values to disk.
        // The file has to exist before the file chooser is asked to select it.
        QSettings o(sFile, QSettings::IniFormat);
        o.setValue("DefaultCommentFontSize", 33);
        o.setValue("DefaultGridLineWidth", 4);
    }
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Different from the file's 33 and 4, so the values found later can only come from loading it.
    s->m_lDefaultCommentFontSize = 12;
    s->m_lDefaultGridLineWidth = 1;
    QString sShownPath;
    int lShownFont = 0;
    QVERIFY(bRunDialog([&](QWidget *d) {
        // A second answerer for the chooser that opens on top of the settings dialog. It has to
        // exist before the click, because the chooser is answered while the click is still being
        // handled.
        QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sFile));
        QTest::mouseClick(po(d, "poButtonSelectPath"), Qt::LeftButton);
        if (!oChooser.bAnswered() || oChooser.sGetTitle() != "Choose user settings file")
            return false;
        sShownPath = po<QVX_LineEditNativePath>(d, "poLineEditPath")->text();
        lShownFont = po<QSpinBox>(d, "poSpinBoxCommentFontSize")->value();
        // Edited after loading. At the end 33 and 4 come from the file and 7 from this edit, so
        // "Ok" must neither drop the loaded values nor bring back the old ones.
        po<QSpinBox>(d, "poSpinBoxDataLineWidth")->setValue(7);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    // The line edit shows native separators, while the setting and the stored key keep the path
    // with "/".
    QCOMPARE(sShownPath, QDir::toNativeSeparators(sFile));
    QCOMPARE(s->sGetUserSettingsFile(), sFile);
    QCOMPARE(oProgramValue("UserSettings").toString(), sFile);
    QCOMPARE(lShownFont, 33);
    QCOMPARE(s->m_lDefaultCommentFontSize, 33);
    QCOMPARE(s->m_lDefaultGridLineWidth, 4);
    QCOMPARE(s->m_lDefaultDataLineWidth, 7);
    s->m_lDefaultDataLineWidth = 1;
    // The settings object is shared, so the current file is set back for the tests that follow.
    s->vSetUserSettingsFile(QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr");
}

// The two store buttons write into the current file, the settings one with
// the pending edits applied first; each works once per opening.
void QVX_DlgUserSettingsTest::storeToCurrentFile()
{
    const QString sFile = m_sDir + "/current.qvxusr";
    QFile::remove(sFile);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->vSetUserSettingsFile(sFile);
    s->m_lDefaultCommentFontSize = 12;
    bool bDisabled = false;
    QVERIFY(bRunDialog([&](QWidget *d) {
        // The layout is stored before the edit and the settings after it, so the 44 checked below
        // reaches the file through the settings button.
        QTest::mouseClick(po(d, "poButtonStoreLayout"), Qt::LeftButton);
        po<QSpinBox>(d, "poSpinBoxCommentFontSize")->setValue(44);
        QTest::mouseClick(po(d, "poButtonStoreSettings"), Qt::LeftButton);
        bDisabled = !po(d, "poButtonStoreLayout")->isEnabled() && !po(d, "poButtonStoreSettings")->isEnabled();
        // Cancel doesn't take back the 44: the settings button has already applied the pending
        // edits to the options.
        QTest::mouseClick(po(d, "poButtonCancel"), Qt::LeftButton);
        return true;
    }));
    QVERIFY(bDisabled);
    QCOMPARE(s->m_lDefaultCommentFontSize, 44);
    QSettings o(sFile, QSettings::IniFormat);
    // MainWindowState comes from the layout button and DefaultCommentFontSize from the settings
    // button, so the two checks cover one button each, and the second store must not have erased
    // the first.
    QVERIFY(!o.value("MainWindowState").toByteArray().isEmpty());
    QCOMPARE(o.value("DefaultCommentFontSize").toInt(), 44);
    QVERIFY(bRunDialog([&](QWidget *d) {
        const bool bAgain = po(d, "poButtonStoreLayout")->isEnabled() && po(d, "poButtonStoreSettings")->isEnabled();
        QTest::mouseClick(po(d, "poButtonCancel"), Qt::LeftButton);
        return bAgain;
    }));
    s->m_lDefaultCommentFontSize = 12;
    s->vSetUserSettingsFile(QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr");
}

// "Create new user file": ".qvxusr" appended where the name lacks it (also
// after "a.QVXUSR"); the file gets the layout and/or the settings in force,
// not the pending edits; it becomes current when asked; the button can be
// used again. Settings alone write the new file and leave the default file.
void QVX_DlgUserSettingsTest::createNewFiles()
{
    const QString sDefault = QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr";
    const QString sPlain = m_sDir + "/fresh";
    const QString sCaps = m_sDir + "/a.QVXUSR";
    // The default file is removed as well, so that its absence at the end shows that creating
    // other files didn't write it. sCaps without the added suffix is removed for the same kind of
    // check.
    for (const QString &sPath : {sDefault, sPlain + ".qvxusr", sCaps + ".qvxusr", sCaps})
        QFile::remove(sPath);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->vSetUserSettingsFile(sDefault);
    // 12 is the value in force and 55, set in the dialog, is the pending one; the created file
    // must contain 12.
    s->m_lDefaultCommentFontSize = 12;
    QString sTitle;
    bool bStillEnabled = false;
    QVERIFY(bRunDialog([&](QWidget *d) {
        po<QSpinBox>(d, "poSpinBoxCommentFontSize")->setValue(55);
        // Settings only, made current.
        po<QCheckBox>(d, "poCheckBoxLayout")->click();
        // The dialog opens with layout on, settings off and set-current on, so these two clicks
        // leave settings and set-current.
        po<QCheckBox>(d, "poCheckBoxSettings")->click();
        {
            QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPlain));
            QTest::mouseClick(po(d, "poButtonCreateNewFile"), Qt::LeftButton);
            sTitle = oChooser.sGetTitle();
            if (!oChooser.bAnswered())
                return false;
        }
        // Layout only, not made current.
        po<QCheckBox>(d, "poCheckBoxLayout")->click();
        po<QCheckBox>(d, "poCheckBoxSettings")->click();
        // The three clicks turn the state round: layout on, settings off, set-current off.
        po<QCheckBox>(d, "poCheckBoxSetCurrent")->click();
        {
            QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sCaps));
            QTest::mouseClick(po(d, "poButtonCreateNewFile"), Qt::LeftButton);
            if (!oChooser.bAnswered())
                return false;
        }
        bStillEnabled = po(d, "poButtonCreateNewFile")->isEnabled();
        QTest::mouseClick(po(d, "poButtonCancel"), Qt::LeftButton);
        return true;
    }));
    QCOMPARE(sTitle, QString("Choose a filename to save"));
    QVERIFY(bStillEnabled);
    QVERIFY(!QFile::exists(sDefault));
    // The upper-case suffix is not recognised as ".qvxusr", so the file is "a.QVXUSR.qvxusr" and
    // nothing may exist under the chosen name itself.
    QVERIFY(!QFile::exists(sCaps));
    QSettings oPlain(sPlain + ".qvxusr", QSettings::IniFormat);
    QCOMPARE(oPlain.value("DefaultCommentFontSize").toInt(), 12);
    // No layout was asked for, so this key must be missing here. The second file is checked the
    // other way round: a window state but no font size.
    QVERIFY(oPlain.value("MainWindowState").toByteArray().isEmpty());
    QVERIFY(oPlain.contains("NrShortCuts"));
    QSettings oCaps(sCaps + ".qvxusr", QSettings::IniFormat);
    QVERIFY(!oCaps.value("MainWindowState").toByteArray().isEmpty());
    QVERIFY(!oCaps.contains("DefaultCommentFontSize"));
    // The first file stays current, because the second was created with set-current off.
    QCOMPARE(s->sGetUserSettingsFile(), sPlain + ".qvxusr");
    QCOMPARE(oProgramValue("UserSettings").toString(), sPlain + ".qvxusr");
    QCOMPARE(s->m_lDefaultCommentFontSize, 12);
    s->vSetUserSettingsFile(sDefault);
}

// "Reset layout from user file" restores the stored layout and ends the
// dialog accepted without its edits; the plug-ins "..." shows the chosen
// folder with "/" and changes the option only with "Ok".
void QVX_DlgUserSettingsTest::resetLayoutAndPlugInsFolder()
{
    const QString sFile = m_sDir + "/layout.qvxusr";
    QFile::remove(sFile);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->vSetUserSettingsFile(sFile);
    QDockWidget *poClock = m_poWindow->findChild<QDockWidget *>("Clock");
    QVERIFY(poClock && poClock->isVisible());
    // Stores a layout with the clock hidden and then shows the clock again, so that the reset has
    // a visible effect: it must hide the clock.
    poClock->hide();
    m_poWindow->slStoreUserLayout(sFile);
    poClock->show();
    s->m_lDefaultCommentFontSize = 12;
    QVERIFY(bRunDialog([](QWidget *d) {
        po<QSpinBox>(d, "poSpinBoxCommentFontSize")->setValue(66);
        // No "Ok" or "Cancel" follows, since this button ends the dialog by itself. The pending 66
        // must not reach the options.
        QTest::mouseClick(po(d, "poButtonResetLayout"), Qt::LeftButton);
        return true;
    }));
    // Retries for a while, so the test also passes if the layout is restored only after the dialog
    // has returned.
    QTRY_VERIFY(!poClock->isVisible());
    QCOMPARE(s->m_lDefaultCommentFontSize, 12);
    poClock->show();

    const QString sPlugIns = m_sDir + "/myplugins";
    QDir().mkpath(sPlugIns);
    const QString sBefore = s->sGetPlugInsDir();
    QString sShown;
    // Cancel comes first, while the option still has its old value, and must leave it so. In the
    // opposite order the folder would already be set and the Cancel round would prove nothing.
    for (const bool bOk : {false, true}) {
        QVERIFY(bRunDialog([&](QWidget *d) {
            QVX_DialogAnswerer oChooser("QFileDialog", [&](QWidget *poChooser) {
                auto *poFile = qobject_cast<QFileDialog *>(poChooser);
                if (!poFile || poFile->windowTitle() != "Select PlugIns Folder")
                    return false;
                // The folder itself, opened with nothing typed: the chooser
                // gives the folder it shows (a name typed relative to its
                // parent would depend on when the parent's listing arrives).
                poFile->setDirectory(sPlugIns);
                if (auto *poName = poFile->findChild<QLineEdit *>("fileNameEdit"))
                    poName->clear();
                // accept() is protected in QFileDialog but public in QDialog, hence the cast. The
                // call is virtual, so the file dialog's own version still runs.
                static_cast<QDialog *>(poFile)->accept();
                return true;
            });
            QTest::mouseClick(po(d, "poButtonSelectPlugInsFolder"), Qt::LeftButton);
            sShown = po<QLineEdit>(d, "poLineEditPlugInsFolder")->text();
            QTest::mouseClick(po(d, bOk ? "poButtonOk" : "poButtonCancel"), Qt::LeftButton);
            return oChooser.bAnswered();
        }));
        // The line edit shows the folder in both rounds, with a "/" added at the end, although the
        // option follows only in the "Ok" round.
        QCOMPARE(sShown, sPlugIns + "/");
        QCOMPARE(s->sGetPlugInsDir(), bOk ? sPlugIns + "/" : sBefore);
    }
    s->vSetPlugInsDir(sBefore);
    s->vSetUserSettingsFile(QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr");
}

// Accepted with the tab bar on: tabs at the chosen position and the five
// arrangement commands off; "Store current settings" then Cancel keeps the
// options but leaves the display area as it was.
void QVX_DlgUserSettingsTest::followUpOnTheDisplayArea()
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    const QString sFile = m_sDir + "/followup.qvxusr";
    s->vSetUserSettingsFile(sFile);
    QVX_MdiArea *poArea = m_poWindow->poGetMdiArea();
    auto lpoArrange = [this] {
        return QList<QAction *>{m_poWindow->poActTileSubWindows, m_poWindow->poActHorizontalTile,
                                m_poWindow->poActVerticalTile, m_poWindow->poActCustomTile,
                                m_poWindow->poActCascadeSubWindows};
    };
    // Starts with the tab bar off, so that the stored true and the unchanged sub-window view below
    // can be told apart.
    s->m_bMdiTabBar = false;
    QVERIFY(bRunDialog([](QWidget *d) {
        po<QGroupBox>(d, "poGroupBoxMdiTabBar")->setChecked(true);
        po<QComboBox>(d, "poComboBoxMdiTabPosition")->setCurrentText("West");
        QTest::mouseClick(po(d, "poButtonStoreSettings"), Qt::LeftButton);
        QTest::mouseClick(po(d, "poButtonCancel"), Qt::LeftButton);
        return true;
    }));
    QVERIFY(s->m_bMdiTabBar);
    // The options have moved on to West, which is 2, while the display area still shows
    // sub-windows: storing the settings doesn't carry out the follow-up, an accepted dialog does.
    QCOMPARE(s->m_lMdiTabPosition, 2);
    QCOMPARE(poArea->viewMode(), QMdiArea::SubWindowView);
    for (QAction *p : lpoArrange())
        QVERIFY(p->isEnabled());

    QVERIFY(bRunDialog([](QWidget *d) {
        // The tab bar box needs no click here, because the dialog opens with the option stored in
        // the previous step. "Ok" then applies both the tab bar and the new position.
        po<QComboBox>(d, "poComboBoxMdiTabPosition")->setCurrentText("East");
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    QCOMPARE(poArea->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(poArea->tabPosition(), QTabWidget::East);
    for (QAction *p : lpoArrange())
        QVERIFY(!p->isEnabled());

    // The way back: the tab bar switched off must restore the sub-window view and enable the
    // arrangement commands again.
    QVERIFY(bRunDialog([](QWidget *d) {
        po<QGroupBox>(d, "poGroupBoxMdiTabBar")->setChecked(false);
        QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
        return true;
    }));
    QCOMPARE(poArea->viewMode(), QMdiArea::SubWindowView);
    for (QAction *p : lpoArrange())
        QVERIFY(p->isEnabled());

    // A spread display lays its bands out again (and applies its scroll
    // position) only when one of its two options changed.
    m_poWindow->slNewSpreadDisplay();
    const QList<QVX_BaseDisplay *> lpoSpread = QVX_DisplayControl::poGetInstance()->getDisplayList(1 << 4);
    QVERIFY(!lpoSpread.isEmpty());
    auto *poBands = lpoSpread.last()->findChild<QVX_SpreadDisplayChannels *>();
    QVERIFY(poBands);
    QSignalSpy oScrolled(poBands, &QVX_SpreadDisplayChannels::sigScrollBarYChanged);
    // With a height of 1 the handles box opens checked, so the click in the second round turns the
    // handles off and stores 0.
    s->m_dwHandlePixHeightSpread = 1;
    // Three rounds: no change, the handles option, the visible range option. The empty string
    // stands for "click nothing".
    for (const char *pszChange : {"", "poCheckBoxShowSplitterHandlesSpread", "poCheckBoxDisplayMaxChSpread"}) {
        // Cleared for each round, because the second and third round must each cause a signal of
        // their own.
        oScrolled.clear();
        QVERIFY(bRunDialog([pszChange](QWidget *d) {
            if (*pszChange)
                po<QCheckBox>(d, pszChange)->click();
            QTest::mouseClick(po(d, "poButtonOk"), Qt::LeftButton);
            return true;
        }));
        // For the empty string *pszChange is 0, so the spy must be empty; for a widget name it
        // must not be. The name also serves as the failure message and tells which round went
        // wrong.
        QVERIFY2(oScrolled.isEmpty() == !*pszChange, pszChange);
    }
    QCOMPARE(s->m_dwHandlePixHeightSpread, 0u);
    QVERIFY(s->m_bVisualRangeMaxChSpread);
    // Puts both options back and closes the display, since the settings object and the window stay
    // in use after this test.
    s->m_dwHandlePixHeightSpread = 1;
    s->m_bVisualRangeMaxChSpread = false;
    m_poWindow->slCloseDisplays();
    s->vSetUserSettingsFile(QDir::homePath() + "/QVX_ApplicationData/user/default.qvxusr");
}

// Creates the QApplication that widgets need and runs the test class. The .moc file has to be
// included after the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object
// code this way.
QTEST_MAIN(QVX_DlgUserSettingsTest)
#include "qvxdlgusersettings_test.moc"
