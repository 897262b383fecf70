// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets every calculation dialog embeds: the common settings (areas
// offered, display preselection, when the choice is complete), the
// destination (project rule, the calculation folder placeholder in the file
// choice, the name field's default mode) and the result channel properties
// (several channels, names, amplitude entries, probes, custom unit); the
// source table of the numbered inputs (drop-down by type, inverted entries,
// lookup by name).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "settings/devices/channelunitscaling.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalccommonsettings.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include <QTableWidget>
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

using Display = QVX_DlgCalcCommonSettings::DisplayEntry;
// QTest::addColumn and QFETCH move values through QMetaType, which is why the list of display
// entries is declared as a metatype before the test tables use it.
Q_DECLARE_METATYPE(QVector<Display>)

class QVX_DlgCalcWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The settings object made here is shared by the tests that follow. A test that adds channels
    // to it has to take them out again, or a later test would find them in its lists.
    void initTestCase() { QVERIFY(QVX_Settings::poGetInstance()); }
    void commonSettings_data();
    void commonSettings();
    void commonSettingsViewNeedsDisplay();
    void destinationWithoutProject();
    void destinationFileChoice_data();
    void destinationFileChoice();
    void destinationNameDefaultMode();
    void parseAmplitude_data();
    void parseAmplitude();
    void severalChannelsReadOnly();
    void nameAndUnitWriteBack();
    void noUnitGroupForSpectraAndDigital();
    void sourceTableChoices_data();
    void sourceTableChoices();
    void sourceTableRenamedWhileOpen();
};

// lbSetupOK lists the values of sigSetupOK in the order they arrive while the widget is filled. In
// "stored display found", restoring area 1 first gives false because neither of the two displays
// is chosen yet, and restoring display 2 then gives true twice.
void QVX_DlgCalcWidgetsTest::commonSettings_data()
{
    QTest::addColumn<QVector<Display>>("voDisplays");
    QTest::addColumn<int>("iStoredArea");
    QTest::addColumn<int>("iStoredDisplay");
    QTest::addColumn<QStringList>("lsAreas");
    QTest::addColumn<int>("iDisplayIndex");
    QTest::addColumn<bool>("bDisplayGroup");
    QTest::addColumn<QList<bool>>("lbSetupOK");
    QTest::newRow("no display") << QVector<Display>{} << 0 << -1 << QStringList{"Complete"} << -1 << false
                                << QList<bool>{};
    // Nothing here shows cursors, so the test does not add area 2 itself. "Cursor" still appears
    // in the expected list because restoring a stored area adds the entry that is lacking.
    QTest::newRow("stored cursor area, no cursor display")
        << QVector<Display>{} << 2 << -1 << QStringList{"Complete", "Cursor"} << -1 << true << QList<bool>{false};
    // A single display is selected without being asked for, hence index 0. The area stays 0, so
    // the display group is off and no signal is expected.
    QTest::newRow("one display preselected")
        << QVector<Display>{{"Analog (1)", 1, 0, false}} << 0 << -1 << QStringList{"Complete", "Current view"} << 0
        << false << QList<bool>{};
    QTest::newRow("two displays, none preselected")
        << QVector<Display>{{"Analog (1)", 1, 0, false}, {"Analog (2)", 2, 0, true}} << 0 << -1
        << QStringList{"Complete", "Current view", "Cursor"} << -1 << false << QList<bool>{};
    QTest::newRow("stored display found")
        << QVector<Display>{{"Analog (1)", 1, 0, false}, {"Analog (2)", 2, 0, true}} << 1 << 2
        << QStringList{"Complete", "Current view", "Cursor"} << 1 << true << QList<bool>{false, true, true};
    // The stored id 9 matches neither 1 nor 2: the display box stays at -1 and the only signal is
    // the false that says a display is still to be chosen.
    QTest::newRow("stored display no longer open")
        << QVector<Display>{{"Analog (1)", 1, 0, false}, {"Analog (2)", 2, 0, true}} << 1 << 9
        << QStringList{"Complete", "Current view", "Cursor"} << -1 << true << QList<bool>{false};
}

void QVX_DlgCalcWidgetsTest::commonSettings()
{
    QFETCH(QVector<Display>, voDisplays);
    QFETCH(int, iStoredArea);
    QFETCH(int, iStoredDisplay);
    QFETCH(QStringList, lsAreas);
    QFETCH(int, iDisplayIndex);
    QFETCH(bool, bDisplayGroup);
    QFETCH(QList<bool>, lbSetupOK);
    QVX_DlgCalcCommonSettings oWidget;
    oWidget.vAddCalcArea(0);
    // The spy starts after the first area was added, so the recorded list covers only the steps
    // from vSetDisplays onwards.
    QSignalSpy oSetupOK(&oWidget, &QVX_DlgCalcCommonSettings::sigSetupOK);
    // As the dialog base fills it.
    oWidget.vSetDisplays(voDisplays);
    if (!voDisplays.isEmpty())
        oWidget.vAddCalcArea(1);
    // The cursor area needs at least one display with bShowsCursors. For an empty list any_of
    // returns false, so the area is not added.
    if (std::any_of(voDisplays.begin(), voDisplays.end(), [](const Display& ro) { return ro.bShowsCursors; }))
        oWidget.vAddCalcArea(2);
    oWidget.vSetCalcArea(iStoredArea);
    // A stored display of -1 stands for none stored. The area is restored before the display, and
    // the expected signal lists depend on that order.
    if (iStoredDisplay >= 0)
        oWidget.vSetDisplay(iStoredDisplay, 0);
    // The inner widgets are reached by object name, so renaming one in the dialog means changing
    // the test too.
    auto* poAreas = oWidget.findChild<QComboBox*>("poComboBoxCalcArea");
    QStringList ls;
    for (int i = 0; i < poAreas->count(); ++i)
        ls << poAreas->itemText(i);
    QCOMPARE(ls, lsAreas);
    // The getter returns the area number, not the position in the box. With only "Complete" and
    // "Cursor" offered, area 2 sits at index 1 and must still be reported as 2.
    QCOMPARE(oWidget.lGetCalcArea(), iStoredArea);
    QCOMPARE(oWidget.findChild<QComboBox*>("poComboBoxDisplay")->currentIndex(), iDisplayIndex);
    QCOMPARE(oWidget.findChild<QGroupBox*>("poDisplayGroupBox")->isEnabled(), bDisplayGroup);
    QList<bool> lb;
    for (const QList<QVariant>& roArgs : oSetupOK)
        lb << roArgs.at(0).toBool();
    QCOMPARE(lb, lbSetupOK);
}

// Walks through the choices a user would make and reads the newest sigSetupOK value after each.
// takeLast also removes that value, so each step needs a signal of its own.
void QVX_DlgCalcWidgetsTest::commonSettingsViewNeedsDisplay()
{
    QVX_DlgCalcCommonSettings oWidget;
    oWidget.vAddCalcArea(0);
    oWidget.vSetDisplays({{"Analog (1)", 1, 0, false}, {"Analog (2)", 5, 4, false}});
    oWidget.vAddCalcArea(1);
    QSignalSpy oSetupOK(&oWidget, &QVX_DlgCalcCommonSettings::sigSetupOK);
    auto* poAreas = oWidget.findChild<QComboBox*>("poComboBoxCalcArea");
    // Index 1 is "Current view", as the areas were added in the order 0, 1. With two displays none
    // is preselected, so the setup is incomplete until one is picked.
    poAreas->setCurrentIndex(1);
    QCOMPARE(oSetupOK.takeLast().at(0).toBool(), false);
    // The second entry was given as id 5 and type 4. Both differ from its index 1, which shows
    // that the getters return the stored values and not the position.
    oWidget.findChild<QComboBox*>("poComboBoxDisplay")->setCurrentIndex(1);
    QCOMPARE(oSetupOK.takeLast().at(0).toBool(), true);
    QCOMPARE(oWidget.lGetDisplayId(), 5);
    QCOMPARE(oWidget.lGetDisplayType(), 4);
    // Back to the complete signal: complete at once, display group off.
    oWidget.findChild<QComboBox*>("poComboBoxDisplay")->setCurrentIndex(-1);
    QCOMPARE(oSetupOK.takeLast().at(0).toBool(), false);
    poAreas->setCurrentIndex(0);
    QCOMPARE(oSetupOK.takeLast().at(0).toBool(), true);
    QVERIFY(!oWidget.findChild<QGroupBox*>("poDisplayGroupBox")->isEnabled());
}

void QVX_DlgCalcWidgetsTest::destinationWithoutProject()
{
    QVX_DlgCalcSignalDest oWidget;
    auto* poGroup = oWidget.findChild<QGroupBox*>("poGroupBoxDestination");
    QVERIFY(!poGroup->isEnabled());
    QCOMPARE(poGroup->title(), QString("Destination File (only available in projects)"));
    // A child of a disabled widget is itself disabled, so this also shows that the name field lies
    // outside the destination group and can be used without a project.
    QVERIFY(oWidget.findChild<QLineEdit*>("poLineEditDestCh")->isEnabled());
    // The file row follows "Store always to file".
    // (within the disabled group: enabled towards it)
    auto* poFileName = oWidget.findChild<QGroupBox*>("poGroupBoxFileName");
    auto* poAutoStore = oWidget.findChild<QCheckBox*>("poCheckBoxAutoStore");
    QVERIFY(!poFileName->isEnabledTo(poGroup) && !poAutoStore->isEnabledTo(poGroup));
    // isEnabledTo ignores the state of the group passed to it. Plain isEnabled would be false
    // before and after this call, because the surrounding group is off without a project.
    oWidget.vSetUseTmpFile(false);
    QVERIFY(poFileName->isEnabledTo(poGroup) && poAutoStore->isEnabledTo(poGroup));
    QVERIFY(!oWidget.bGetUseTmpFile());
}

// The rows fix two rules: the dialog starts in the folder of the stored path, and a chosen file
// inside the calculation folder is kept with the placeholder instead of its full path.
void QVX_DlgCalcWidgetsTest::destinationFileChoice_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sChosen");  // "" = cancel
    QTest::addColumn<QString>("sStartsIn");
    QTest::addColumn<QString>("sResult");
    // "@" = the calculation folder, "#" = another folder.
    QTest::newRow("in the calculation folder") << "QVX_PRJ_CALC_DIR/a.qvx" << "@b.qvx" << "@" << "QVX_PRJ_CALC_DIR/b.qvx";
    // A file outside the calculation folder keeps its full path, although the path it replaces
    // used the placeholder.
    QTest::newRow("elsewhere") << "QVX_PRJ_CALC_DIR/a.qvx" << "#c.qvx" << "@" << "#c.qvx";
    QTest::newRow("cancelled") << "QVX_PRJ_CALC_DIR/a.qvx" << "" << "@" << "QVX_PRJ_CALC_DIR/a.qvx";
    // The reverse direction: the dialog starts in the other folder because the stored path points
    // there, and picking a file in the calculation folder brings the placeholder back.
    QTest::newRow("full path back into the folder") << "#a.qvx" << "@d.qvx" << "#" << "QVX_PRJ_CALC_DIR/d.qvx";
}

void QVX_DlgCalcWidgetsTest::destinationFileChoice()
{
    QFETCH(QString, sStored);
    QFETCH(QString, sChosen);
    QFETCH(QString, sStartsIn);
    QFETCH(QString, sResult);
    const QString sRoot = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcwidgets";
    const QString sCalc = sRoot + "/calc/";
    const QString sOther = sRoot + "/other/";
    QVERIFY(QDir().mkpath(sCalc) && QDir().mkpath(sOther));
    // The placeholder stands for this folder, so it has to be set before the widget gets its path.
    // The value stays in the shared settings after the test.
    QVX_Settings::poGetInstance()->vSetCalcDir(sCalc);
    // Both folders end in a slash, so "@b.qvx" becomes the calculation folder followed by "b.qvx".
    // A text with the placeholder contains neither mark and passes through unchanged.
    auto sExpand = [&](QString s) { return s.replace("@", sCalc).replace("#", sOther); };
    QVX_DlgCalcSignalDest oWidget;
    oWidget.vSetDestPath(sExpand(sStored));
    oWidget.show();
    QString sStart;
    QVX_DialogAnswerer oAnswer("QFileDialog", [&](QWidget* poDialog) {
        auto* poFiles = qobject_cast<QFileDialog*>(poDialog);
        if (!poFiles)
            return false;
        // absolutePath gives a folder without a closing slash. One is added so that the text can
        // equal the expanded "@" or "#".
        sStart = QDir::fromNativeSeparators(poFiles->directory().absolutePath()) + "/";
        if (sChosen.isEmpty()) {
            poFiles->reject();
            return true;
        }
        return QVX_DialogAnswerer::actSelectFile(sExpand(sChosen))(poDialog);
    });
    // The answerer is set up before this call because the file dialog has to be answered while the
    // slot runs; the result is read directly afterwards.
    oWidget.slSelectFileButton();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sStart, sExpand(sStartsIn));
    QCOMPARE(oWidget.sGetDestPath(), sExpand(sResult));
}

void QVX_DlgCalcWidgetsTest::destinationNameDefaultMode()
{
    QVX_DlgCalcSignalDest oWidget;
    oWidget.show();
    oWidget.vSetDestChNameDefault();
    auto* poLabel = oWidget.findChild<QLabel*>("poLabelDestCh");
    auto* poEdit = oWidget.findChild<QLineEdit*>("poLineEditDestCh");
    QCOMPARE(poLabel->text(), QString("Destination Channel Name (automatically)"));
    QVERIFY(oWidget.bIsDestChNameDefault());
    QTest::mouseClick(poEdit, Qt::LeftButton);
    // The first typed character ends the automatic mode. The name must then be exactly "Sp", with
    // nothing left in front of or behind the typed text.
    QTest::keyClicks(poEdit, "Sp");
    QCOMPARE(poLabel->text(), QString("Destination Channel Name"));
    QCOMPARE(oWidget.sGetDestChName(), QString("Sp"));
    // Two presses remove the two characters typed above. An empty field means the automatic name
    // again, so the label goes back to its first text.
    QTest::keyClick(poEdit, Qt::Key_Backspace);
    QTest::keyClick(poEdit, Qt::Key_Backspace);
    QVERIFY(oWidget.bIsDestChNameDefault());
    QCOMPARE(poLabel->text(), QString("Destination Channel Name (automatically)"));
}

// The prefix is case-sensitive: "mV" is milli and "MV" is mega. The unit letter may be left out
// and the blank is optional, and text without a number gives 0.
void QVX_DlgCalcWidgetsTest::parseAmplitude_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<double>("dMillivolts");
    QTest::newRow("500 mV") << "500 mV" << 500.0;
    QTest::newRow("1V") << "1V" << 1000.0;
    QTest::newRow("mega") << "2 MV" << 2e9;
    QTest::newRow("kilo") << "-1.5k" << -1.5e6;
    QTest::newRow("micro") << "250 uV" << 0.25;
    QTest::newRow("not a number") << "abc" << 0.0;
}

void QVX_DlgCalcWidgetsTest::parseAmplitude()
{
    QFETCH(QString, sText);
    QFETCH(double, dMillivolts);
    // dParseValue returns volts while the table is in millivolts. For example "-1.5k" gives -1500
    // V, which times 1000 is -1.5e6 mV, and "250 uV" gives 0.00025 V, which is 0.25 mV.
    QCOMPARE(QVX_DlgCalcChannelProperties::dParseValue(sText) * 1000.0, dMillivolts);
}

void QVX_DlgCalcWidgetsTest::severalChannelsReadOnly()
{
    QVX_FileAIChannel oA(1), oB(2);
    oA.vSetName("FFT_A");
    oB.vSetName("FFT_B");
    QVX_DlgCalcChannelProperties oWidget;
    // The channels are put straight into the public list. The fields follow only with
    // vUpdateChannels, so the two steps belong together in this order.
    oWidget.vpoChannels = {&oA, &oB};
    oWidget.vUpdateChannels();
    QCOMPARE(oWidget.findChild<QLineEdit*>("poLineEditName")->text(), QString("[FFT_A]   [FFT_B]"));
    QVERIFY(!oWidget.findChild<QGroupBox*>("poGroupName")->isEnabled());
    QVERIFY(!oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->isEnabled());
    QSignalSpy oName(&oWidget, &QVX_DlgCalcChannelProperties::sigChNameChanged);
    // The name field holds the joined text of both channels at this point. Applying must not write
    // it back as a name, so there is no signal and oA keeps its own.
    oWidget.vApplySettings();
    QCOMPARE(oName.count(), 0);
    QCOMPARE(oA.sGetName(), QString("FFT_A"));
}

// The blocks build on each other and cannot be reordered freely. The name "My Result" set in the
// first is expected again in the name clash, and the unit switched on by the probe button is the
// one the loop then switches off.
void QVX_DlgCalcWidgetsTest::nameAndUnitWriteBack()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poChannel = new QVX_FileAIChannel(700);
    poChannel->vSetName("Result");
    // The range is given in millivolts. The probe block relies on it: 1000 mV times 10 gives the
    // 10 V expected there.
    poChannel->vSetRangeMin(-1000);
    poChannel->vSetRangeMax(1000);
    poSettings->vAddFileChannel(poChannel);
    auto* poOther = new QVX_FileAIChannel(701);
    poOther->vSetName("Taken");
    poSettings->vAddFileChannel(poOther);
    // A failed QVERIFY or QCOMPARE leaves the function at once. The guard still removes both
    // channels then, so their names do not stay in the shared settings for later tests.
    auto oRemove = qScopeGuard([&] {
        poSettings->vRemoveFileChannel(poChannel);
        poSettings->vRemoveFileChannel(poOther);
    });
    // Starts with the unit off, so that the first block concerns the name only and the probe block
    // has to switch the unit on itself.
    poChannel->poGetUnitScaling()->bUnitValid = false;

    // Each block uses a fresh widget and loads the channel anew, like a dialog that is opened
    // again; what one block wrote is read back by the next.
    auto oOpen = [&](QVX_DlgCalcChannelProperties& roWidget) {
        roWidget.vpoChannels = {poChannel};
        roWidget.vUpdateChannels();
    };
    {
        // Blanks collapsed and trimmed; the same name with other blanks
        // changes nothing.
        QVX_DlgCalcChannelProperties oWidget;
        oOpen(oWidget);
        QSignalSpy oName(&oWidget, &QVX_DlgCalcChannelProperties::sigChNameChanged);
        oWidget.findChild<QLineEdit*>("poLineEditName")->setText("  Result  ");
        oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->setChecked(false);
        oWidget.vApplySettings();
        QCOMPARE(oName.count(), 0);
        oWidget.findChild<QLineEdit*>("poLineEditName")->setText("  My   Result ");
        oWidget.vApplySettings();
        QCOMPARE(oName.count(), 1);
        QCOMPARE(poChannel->sGetName(), QString("My Result"));
    }
    {
        // "10:1" on ±1000 mV, then confirmed: the unit is on and reported.
        QVX_DlgCalcChannelProperties oWidget;
        oOpen(oWidget);
        // The group must be checked before the probe button is clicked: an unchecked group
        // disables its children, and click does nothing on a disabled button.
        oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->setChecked(true);
        oWidget.findChild<QPushButton*>("poButtonProbe10")->click();
        QVERIFY(oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->isChecked());
        // The field is compared through the parser, so the test depends on the value and not on
        // how the text is formatted.
        QCOMPARE(QVX_DlgCalcChannelProperties::dParseValue(
                     oWidget.findChild<QLineEdit*>("poLineEditCustomValueMin")->text()),
                 -10.0);
        QCOMPARE(QVX_DlgCalcChannelProperties::dParseValue(
                     oWidget.findChild<QLineEdit*>("poLineEditCustomValueMax")->text()),
                 10.0);
        QCOMPARE(oWidget.findChild<QLineEdit*>("poLineEditCustomUnit")->text(), QString("V"));
        QSignalSpy oUnit(&oWidget, &QVX_DlgCalcChannelProperties::sigSetCustomUnit);
        oWidget.vApplySettings();
        QCOMPARE(oUnit.count(), 1);
        QVERIFY(poChannel->poGetUnitScaling()->bUnitValid);
        // The custom maximum is stored in the unit itself, so 10.0 means 10 V and not 10000 mV.
        QCOMPARE(poChannel->poGetUnitScaling()->dAmplMaxCustom, 10.0);
    }
    // Round 1 finds the unit still active from the probe block and expects one signal. Round 2
    // opens the channel after that, finds the unit inactive and expects none.
    for (const int iRound : {1, 2}) {
        // Unchecking an active unit is reported once; an inactive one not.
        QVX_DlgCalcChannelProperties oWidget;
        oOpen(oWidget);
        oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->setChecked(false);
        QSignalSpy oUnit(&oWidget, &QVX_DlgCalcChannelProperties::sigSetCustomUnit);
        oWidget.vApplySettings();
        QCOMPARE(oUnit.count(), iRound == 1 ? 1 : 0);
        QVERIFY(!poChannel->poGetUnitScaling()->bUnitValid);
    }
    {
        // An amplitude of 0 leaves the unit alone.
        QVX_DlgCalcChannelProperties oWidget;
        oOpen(oWidget);
        oWidget.vSetProbe(1);
        // The zero is entered after the probe choice, so it is the last value the maximum field
        // gets before the settings are applied.
        oWidget.findChild<QLineEdit*>("poLineEditAmplMax")->setText("0 mV");
        QSignalSpy oUnit(&oWidget, &QVX_DlgCalcChannelProperties::sigSetCustomUnit);
        oWidget.vApplySettings();
        QCOMPARE(oUnit.count(), 0);
        QVERIFY(!poChannel->poGetUnitScaling()->bUnitValid);
    }
    {
        // A name already used: the information box, the old name kept.
        QVX_DlgCalcChannelProperties oWidget;
        oOpen(oWidget);
        oWidget.findChild<QLineEdit*>("poLineEditName")->setText("Taken");
        QString sText;
        // The text is copied out while the box is open, because the box may be gone by the time it
        // is compared.
        QVX_DialogAnswerer oAnswer("QMessageBox", [&sText](QWidget* poBox) {
            sText = qobject_cast<QMessageBox*>(poBox)->text();
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Ok);
        });
        oWidget.vApplySettings();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(sText, QString("Channel name already exists."));
        QCOMPARE(poChannel->sGetName(), QString("My Result"));
    }
    {
        // A channel removed while the dialog was open is not written.
        QVX_DlgCalcChannelProperties oWidget;
        auto* poGone = new QVX_FileAIChannel(702);
        poGone->vSetName("Gone");
        poSettings->vAddFileChannel(poGone);
        oWidget.vpoChannels = {poGone};
        oWidget.vUpdateChannels();
        // The widget still lists poGone after this line. The test therefore judges by the signal
        // count alone and does not read the name back through the pointer.
        poSettings->vRemoveFileChannel(poGone);
        oWidget.findChild<QLineEdit*>("poLineEditName")->setText("Renamed");
        QSignalSpy oName(&oWidget, &QVX_DlgCalcChannelProperties::sigChNameChanged);
        oWidget.vApplySettings();
        QCOMPARE(oName.count(), 0);
    }
}

void QVX_DlgCalcWidgetsTest::noUnitGroupForSpectraAndDigital()
{
    QVX_FileAIChannel oTime(1), oSpectrum(2);
    oSpectrum.vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    QVX_FileDIChannel oDigital(3);
    const std::vector<std::pair<QVX_Channel*, bool>> voCases{{&oTime, true}, {&oSpectrum, false}, {&oDigital, false}};
    for (const auto& roCase : voCases) {
        QVX_DlgCalcChannelProperties oWidget;
        oWidget.vpoChannels = {roCase.first};
        oWidget.vUpdateChannels();
        // The widget is never shown, so isVisible would be false in each case. isHidden tells
        // whether the group itself was hidden, which is the case for the frequency axis and the
        // digital channel.
        QCOMPARE(!oWidget.findChild<QGroupBox*>("poGroupCustomUnit")->isHidden(), roCase.second);
    }
}

namespace {
// Opens the drop-down of an input as a double click does.
QComboBox* poOpenInput(QVX_DlgCalcSignalSource& roTable, int iRow)
{
    // The editor of an earlier choice goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTableWidget* poTable = roTable.poGetTable();
    poTable->editItem(poTable->item(iRow, 1));
    // The combo box is looked up by name below the table, so an earlier editor that still existed
    // could be found in place of the new one. The result is null if no editor opened, which the
    // callers check.
    return poTable->findChild<QComboBox*>("poComboBoxSignalSource");
}

QStringList lsEntries(const QComboBox* poCombo)
{
    QStringList ls;
    for (int i = 0; i < poCombo->count(); ++i)
        ls << poCombo->itemText(i);
    return ls;
}

// Picks an entry as the user does: the choice closes the editor at once.
void vChoose(QComboBox* poCombo, const QString& sText)
{
    const int i = poCombo->findText(sText);
    // The failure text lists what was offered. QVERIFY2 returns from this helper only, and the
    // calling test goes on with its next line.
    QVERIFY2(i >= 0, qPrintable(sText + " not offered: " + lsEntries(poCombo).join(", ")));
    poCombo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
    // signal is sent by hand.
    Q_EMIT poCombo->activated(i);
}

// A cell without an item reads as an empty text, so callers can compare without checking for null.
QString sCell(QVX_DlgCalcSignalSource& roTable, int iRow, int iColumn)
{
    QTableWidgetItem* poItem = roTable.poGetTable()->item(iRow, iColumn);
    return poItem ? poItem->text() : QString();
}

// U+00AC, the "not" sign, stands in front of the channel name in entries that select the inverted
// signal.
const QString g_sNot = QString(QChar(0x00AC));
}  // namespace

void QVX_DlgCalcWidgetsTest::sourceTableChoices_data()
{
    // An analog channel "SrcA" and a digital one "SrcD" are in the list.
    QTest::addColumn<uint32_t>("dwMask");
    QTest::addColumn<bool>("bInvertMode");
    QTest::addColumn<QStringList>("lsOffered");
    QTest::addColumn<QString>("sChoice");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<int>("iInvertFlag");
    // The flags start as (0, 1, 0): a plain choice in invert mode clears
    // input 1's flag, without invert mode it stays.
    QTest::newRow("analog mask") << 324u << false << QStringList{"SrcA"} << "SrcA" << "SrcA" << 1;
    QTest::newRow("digital, inverted") << 128u << true << QStringList{"SrcD", g_sNot + "SrcD"} << g_sNot + "SrcD"
                                       << g_sNot + "SrcD" << 1;
    QTest::newRow("digital, plain clears") << 128u << true << QStringList{"SrcD", g_sNot + "SrcD"} << "SrcD"
                                           << "SrcD" << 0;
    // The two masks share no bit (324 is 256 + 64 + 4), so adding 128 gives the same 452 as a
    // bitwise or.
    QTest::newRow("both kinds") << 324u + 128u << false << QStringList{"SrcA", "SrcD"} << "SrcD" << "SrcD" << 1;
    // With an empty choice the test stops after checking that the input is still unset, so the
    // flag in the last column is not compared in this row.
    QTest::newRow("mask matches nothing") << 512u << true << QStringList{} << QString() << QString() << 1;
}

void QVX_DlgCalcWidgetsTest::sourceTableChoices()
{
    QFETCH(uint32_t, dwMask);
    QFETCH(bool, bInvertMode);
    QFETCH(QStringList, lsOffered);
    QFETCH(QString, sChoice);
    QFETCH(QString, sShown);
    QFETCH(int, iInvertFlag);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poAnalog = new QVX_FileAIChannel(710);
    poAnalog->vSetName("SrcA");
    poSettings->vAddFileChannel(poAnalog);
    auto* poDigital = new QVX_FileDIChannel(711);
    poDigital->vSetName("SrcD");
    poSettings->vAddFileChannel(poDigital);
    // Removes both channels on every way out, including the early return for the row without
    // entries.
    auto oRemove = qScopeGuard([&] {
        poSettings->vRemoveFileChannel(poAnalog);
        poSettings->vRemoveFileChannel(poDigital);
    });

    QVX_DlgCalcSignalSource oTable;
    oTable.vSetSources({}, 3, dwMask);
    // The length 3 is needed because the literal starts with a zero byte; without it the array
    // would end there and be empty.
    oTable.vSetInvertMode(bInvertMode, QByteArray("\x00\x01\x00", 3));
    QSignalSpy oChanged(&oTable, &QVX_DlgCalcSignalSource::sigSettingsChanged);
    QCOMPARE(oTable.poGetTable()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sCell(oTable, i, 0), QStringLiteral("Signal %1").arg(i));
        QCOMPARE(sCell(oTable, i, 1), QStringLiteral("Double click to select channel"));
    }
    QVERIFY(!oTable.bAllSourcesSet());
    QComboBox* poCombo = poOpenInput(oTable, 1);
    QVERIFY(poCombo);
    QCOMPARE(lsEntries(poCombo), lsOffered);
    if (sChoice.isEmpty()) {
        // Nothing to pick: the input stays empty.
        QCOMPARE(oChanged.count(), 0);
        QVERIFY(!oTable.vpoGetSources()[1]);
        return;
    }
    vChoose(poCombo, sChoice);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(sCell(oTable, 1, 1), sShown);
    // Only the end of the shown text is compared, so "SrcD" with the sign in front still means the
    // digital channel itself. The inversion is kept apart, in the flag checked next.
    QVERIFY(oTable.vpoGetSources()[1] == (sShown.endsWith("SrcA") ? static_cast<QVX_Channel*>(poAnalog)
                                                                 : static_cast<QVX_Channel*>(poDigital)));
    QCOMPARE(int(oTable.baGetInvert().at(1)), iInvertFlag);
    QCOMPARE(int(oTable.baGetInvert().at(0)), 0);
    QVERIFY(!oTable.bAllSourcesSet());
    // The other two inputs complete the table.
    for (int iRow : {0, 2}) {
        QComboBox* poNext = poOpenInput(oTable, iRow);
        QVERIFY(poNext);
        // The same channel may serve several inputs: in the "analog mask" row all three end up on
        // "SrcA", and the table still counts as complete.
        vChoose(poNext, lsOffered.first());
    }
    QVERIFY(oTable.bAllSourcesSet());
}

// The drop-down keeps the names from the moment it was opened. A channel renamed after that is no
// longer found under the chosen text, and the input must then keep what it had.
void QVX_DlgCalcWidgetsTest::sourceTableRenamedWhileOpen()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poFirst = new QVX_FileAIChannel(720);
    poFirst->vSetName("Before");
    poSettings->vAddFileChannel(poFirst);
    auto* poSecond = new QVX_FileAIChannel(721);
    poSecond->vSetName("Other");
    poSettings->vAddFileChannel(poSecond);
    auto oRemove = qScopeGuard([&] {
        poSettings->vRemoveFileChannel(poFirst);
        poSettings->vRemoveFileChannel(poSecond);
    });
    QVX_DlgCalcSignalSource oTable;
    // Two inputs but only one source given: input 0 starts on "Other" and input 1 is left empty.
    oTable.vSetSources({poSecond}, 2, 64);
    QCOMPARE(sCell(oTable, 0, 1), QStringLiteral("Other"));
    QSignalSpy oChanged(&oTable, &QVX_DlgCalcSignalSource::sigSettingsChanged);
    QComboBox* poCombo = poOpenInput(oTable, 0);
    QVERIFY(poCombo);
    // The drop-down opens on the input's channel.
    QCOMPARE(poCombo->currentText(), QStringLiteral("Other"));
    // The open box still offers "Before", so the choice below can be made, but by then no channel
    // in the settings has that name.
    poFirst->vSetName("After");
    vChoose(poCombo, "Before");
    QCOMPARE(oChanged.count(), 0);
    QVERIFY(oTable.vpoGetSources()[0] == poSecond);
    QCOMPARE(sCell(oTable, 0, 1), QStringLiteral("Other"));
}

// Creates the application object the widgets need and runs the private slots as tests, using each
// slot ending in _data as the table for its namesake. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QVX_DlgCalcWidgetsTest)
#include "qvxdlgcalcwidgets_test.moc"
