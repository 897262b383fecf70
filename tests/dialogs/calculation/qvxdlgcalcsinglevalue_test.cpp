// SPDX-License-Identifier: GPL-3.0-or-later
// The value-job dialogs opened for real: a crossing level edited in its own
// dialog is written to the job's record at once, the rows follow the job's
// flags, Ok reports every setting; the sine info's reference; the dialogs
// run by their jobs; pictures for review.
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/crosslevelsettings.h"
#include "dialogs/calculation/qvx_dlgcalcsetupcrosslevel.h"
#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"
#include "dialogs/calculation/qvx_dlgcalcsinusinfo.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcfrequency.h"
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
using A = QVX_DialogAnswerer;

// Creates the directory on each call. mkpath() also makes missing parents and succeeds when the
// path already exists, so callers can save into it straight away. Its result is not looked at
// here; a directory that could not be made shows up as a failed save() in the calling test.
QString sPictureDir()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcsinglevalue";
    QDir().mkpath(sDir);
    return sDir;
}

// The user's click on a group's check box (Space on the box, as the
// keyboard does it: the group then emits clicked()).
bool bClickGroup(QWidget* poDialog, const char* pszGroup)
{
    auto* poGroup = poDialog->findChild<QGroupBox*>(pszGroup);
    if (!poGroup)
        return false;
    // keyClick() sends both press and release, and a checkable group box toggles on the release.
    // The return value only tells that the group was found, not that it changed, so callers that
    // care check isChecked() themselves.
    QTest::keyClick(poGroup, Qt::Key_Space);
    return true;
}

// Types into a field as the user does (so its length limit applies).
A::Action actType(const char* pszField, const QString& sText)
{
    // The action runs later, when the dialog is open, so the text is captured by value. The field
    // name is kept as a bare pointer and has to outlive the action; the callers here pass string
    // literals.
    return [pszField, sText](QWidget* poDialog) {
        auto* poLine = poDialog->findChild<QLineEdit*>(pszField);
        // A disabled field counts as a failure: typing into the field of the inactive group would
        // otherwise be lost without notice and the offered default would be accepted in its place.
        if (!poLine || !poLine->isEnabled())
            return false;
        // The field opens with an offered value, so it is emptied first; otherwise "-30" would be
        // added to that text. Key clicks pass through the line edit's input checks one character
        // at a time, which setText() would not do for a validator.
        poLine->selectAll();
        QTest::keyClick(poLine, Qt::Key_Delete);
        QTest::keyClicks(poLine, sText);
        return true;
    };
}

// Records the settings signals of a value dialog in their order.
QStringList* plsRecord(QVX_DlgCalcSingleValueDefault& roDialog, QObject* poContext)
{
    // The list belongs to the dialog: it is freed by the dialog's destroyed() signal, so callers
    // neither delete it nor read it once the dialog is gone. destroyed() comes late in
    // destruction, after the derived destructors, so a signal sent from one of those would still
    // find the list.
    auto* plsSignals = new QStringList;
    QObject::connect(&roDialog, &QObject::destroyed, [plsSignals] { delete plsSignals; });
    // Sender and receiver live in the same thread, so each lambda runs inside the emit and the
    // list holds the exact order of emission.
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetCalcArea, poContext,
                     [plsSignals](int lArea) { *plsSignals << QString("area %1").arg(lArea); });
    // The two values are dropped on purpose of the format: the entry shows that the display
    // setting was reported and when, not what it was.
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetDisplay, poContext,
                     [plsSignals](int, int) { *plsSignals << "display"; });
    // arg() turns the bool into a number, so true is recorded as "loop 1" and false as "loop 0".
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetLoop, poContext,
                     [plsSignals](bool bLoop) { *plsSignals << QString("loop %1").arg(bLoop); });
    QObject::connect(&roDialog, &QVX_DlgCalcSingleValueDefault::sigSetAvgLoops, poContext,
                     [plsSignals](unsigned int dwLoops) { *plsSignals << QString("avg %1").arg(dwLoops); });
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigStart, poContext, [plsSignals] { *plsSignals << "start"; });
    return plsSignals;
}
}  // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class QVX_DlgCalcSingleValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The value jobs open the dialogs the program's start-up registers.
    void initTestCase()
    {
        // initTestCase() runs once before all tests. The registration has to come before
        // jobsRunTheirDialogs(), where the jobs open dialogs that the test never constructs
        // itself.
        QVX_DlgCalcSingleValueDefault::vRegister();
        QVX_DlgCalcSinusInfo::vRegister();
    }
    void cleanup();
    void crossLevelInput_data();
    void crossLevelInput();
    void crossLevelGroups();
    void rowsFollowTheJob_data();
    void rowsFollowTheJob();
    void untouchedOk();
    void sineReference();
    void jobsRunTheirDialogs();
};

// Runs after every test function and every data row, also after a failed check, so a dialog left
// open cannot disturb the next row. Top-level widgets that are not dialogs are left alone.
void QVX_DlgCalcSingleValueTest::cleanup()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(poWidget))
            poWidget->close();
}

void QVX_DlgCalcSingleValueTest::crossLevelInput_data()
{
    // The level name is also the tail of the widget names, so a new row has to use the spelling of
    // the button and label it addresses.
    QTest::addColumn<QString>("sLevel");     // which "..." button
    QTest::addColumn<bool>("bSwitch");       // click the other group first
    QTest::addColumn<QString>("sText");      // typed into the active field
    QTest::addColumn<bool>("bRelative");     // stored
    QTest::addColumn<int>("lValue");         // stored
    QTest::addColumn<QString>("sShown");     // the row's text afterwards

    QTest::newRow("relative below 0 stores 0") << "Low" << false << "-5" << true << 0 << "Auto (0%)";
    // The third character is refused: "1", "10", then the last "0" has no effect, so 10 is stored
    // and not 100 or a capped 99.
    QTest::newRow("relative 100 cannot be typed") << "High" << false << "100" << true << 10 << "Auto (10%)";
    QTest::newRow("relative 99") << "Zero" << false << "99" << true << 99 << "Auto (99%)";
    QTest::newRow("relative no number stores 0") << "Hysteresis" << false << "x" << true << 0 << "Auto (0%)";
    QTest::newRow("absolute no number stores 0") << "Low" << true << "abc" << false << 0 << "Fixed (0 mV)";
    QTest::newRow("absolute -30 as typed") << "Low" << true << "-30" << false << -30 << "Fixed (-30 mV)";
    QTest::newRow("absolute beyond 100 as typed") << "Zero" << true << "1500" << false << 1500 << "Fixed (1500 mV)";
    // An empty text means that nothing is typed at all. The row accepts what the absolute field
    // offers after the switch, which differs by level: -25 for low, 25 for high, 100 for
    // hysteresis.
    QTest::newRow("absolute default offered for low") << "Low" << true << "" << false << -25 << "Fixed (-25 mV)";
    QTest::newRow("absolute default offered for high") << "High" << true << "" << false << 25 << "Fixed (25 mV)";
    QTest::newRow("absolute default offered for hyst.") << "Hysteresis" << true << "" << false << 100
                                                        << "Fixed (100 mV)";
}

// A level edited in its dialog is the job's at once: the value dialog is
// cancelled afterwards and the record keeps the edit.
void QVX_DlgCalcSingleValueTest::crossLevelInput()
{
    QFETCH(QString, sLevel);
    QFETCH(bool, bSwitch);
    QFETCH(QString, sText);
    QFETCH(bool, bRelative);
    QFETCH(int, lValue);
    QFETCH(QString, sShown);

    // The dialog works on this record through the pointer, so it is declared first and outlives
    // the dialog. oDefaults is never handed out and serves as the reference for the levels that
    // must stay as they were.
    CrossLevelSettings oLevels;
    const CrossLevelSettings oDefaults;
    QVX_DlgCalcSingleValueDefault oDialog("Cycle Info", nullptr, true, true, true, &oLevels);
    oDialog.show();
    // Hysteresis lacks the "Cross" part in its widget names: "Low" gives "poButtonCrossLow",
    // "Hysteresis" gives "poButtonHysteresis".
    const QString sButton = "poButton" + QString(sLevel == "Hysteresis" ? "" : "Cross") + sLevel;
    auto* poButton = oDialog.findChild<QPushButton*>(sButton);
    QVERIFY(poButton);
    {
        // Has to exist before the button is clicked: the answer is given while click() is still
        // running, and bAnswered() is read right after it returns.
        A oAnswer("QVX_DlgCalcSetupCrossLevel", [&](QWidget* poCross) {
            if (bSwitch && !bClickGroup(poCross, "poGroupAbsolute"))
                return false;
            // Only the field of the active group is enabled. Without the switch that is the
            // relative one, because the levels start out automatic.
            const char* pszField = bSwitch ? "poLineAbsolute" : "poLineRelative";
            if (!sText.isEmpty() && !actType(pszField, sText)(poCross))
                return false;
            return A::bClickText(poCross, "Ok");
        });
        poButton->click();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Cancelling comes before the record is compared, so the checks below prove that the edit was
    // stored by the inner dialog's Ok and does not depend on accepting the outer one.
    oDialog.reject();

    struct Level
    {
        QString sName;
        bool bAuto;
        int32_t lLevel;
        bool bDefaultAuto;
        int32_t lDefault;
    };
    // The values are copied here, so the table has to be built after both dialogs are finished.
    const Level aoLevels[] = {
        {"Zero", oLevels.bZeroAuto, oLevels.lZeroLevel, oDefaults.bZeroAuto, oDefaults.lZeroLevel},
        {"Low", oLevels.bLowAuto, oLevels.lLowLevel, oDefaults.bLowAuto, oDefaults.lLowLevel},
        {"High", oLevels.bHighAuto, oLevels.lHighLevel, oDefaults.bHighAuto, oDefaults.lHighLevel},
        {"Hysteresis", oLevels.bHystAuto, oLevels.lHysteresis, oDefaults.bHystAuto, oDefaults.lHysteresis},
    };
    for (const Level& roLevel : aoLevels) {
        // Only the edited level changes.
        const bool bEdited = roLevel.sName == sLevel;
        // For the row "absolute -30 as typed", Low must read not automatic and -30, while Zero,
        // High and Hysteresis must still equal a freshly constructed record. This catches a button
        // wired to the wrong level.
        QCOMPARE(roLevel.bAuto, bEdited ? bRelative : roLevel.bDefaultAuto);
        QCOMPARE(roLevel.lLevel, bEdited ? lValue : roLevel.lDefault);
    }
    const QString sText2 = "poText" + QString(sLevel == "Hysteresis" ? "" : "Cross") + sLevel;
    // The dialog is closed but still exists, so its label can be read. It must show the edit even
    // though the dialog was rejected.
    QCOMPARE(oDialog.findChild<QLabel*>(sText2)->text(), sShown);
}

// The two groups exclude each other; the inactive field offers the level's
// default, so a level switched to absolute and back shows both defaults.
void QVX_DlgCalcSingleValueTest::crossLevelGroups()
{
    // The arguments after the title are the mode, the current value, the default percent and the
    // default in mV. Here the current value and the default percent are both 10; the second dialog
    // below, opened with -25, tells them apart.
    QVX_DlgCalcSetupCrossLevel oLow("Low Crosslevel Setup", true, 10, 10, -25);
    QCOMPARE(oLow.sHelpDocument, QString("setupcalccrosslevel.html"));
    QVERIFY(oLow.width() >= 350 && oLow.height() >= 165);
    oLow.show();
    auto* poRelative = oLow.findChild<QGroupBox*>("poGroupRelative");
    auto* poAbsolute = oLow.findChild<QGroupBox*>("poGroupAbsolute");
    auto* poLineRelative = oLow.findChild<QLineEdit*>("poLineRelative");
    auto* poLineAbsolute = oLow.findChild<QLineEdit*>("poLineAbsolute");
    QVERIFY(poRelative && poAbsolute && poLineRelative && poLineAbsolute);
    QCOMPARE(poLineRelative->text(), QString("10"));
    QCOMPARE(poLineAbsolute->text(), QString("-25"));
    QVERIFY(poRelative->isChecked() && !poAbsolute->isChecked());
    QVERIFY(poLineRelative->isEnabled() && !poLineAbsolute->isEnabled());
    QVERIFY(oLow.grab().save(sPictureDir() + "/crosslevel.png"));

    QVERIFY(bClickGroup(&oLow, "poGroupAbsolute"));
    QVERIFY(poAbsolute->isChecked() && !poRelative->isChecked());
    QVERIFY(!poLineRelative->isEnabled() && poLineAbsolute->isEnabled());
    // Unticking the active group ticks the other.
    QVERIFY(bClickGroup(&oLow, "poGroupAbsolute"));
    QVERIFY(!poAbsolute->isChecked() && poRelative->isChecked());
    // Space on a ticked group unticks it, which ticks the other one. Clicking the relative group
    // while it is active therefore ends in absolute mode.
    QVERIFY(bClickGroup(&oLow, "poGroupRelative"));
    QVERIFY(poAbsolute->isChecked() && !poRelative->isChecked());
    oLow.slOk();
    QCOMPARE(oLow.result(), int(QDialog::Accepted));
    // The result follows the group that is active at Ok: the value is -25 from the absolute field,
    // although the dialog was opened as relative with 10.
    QVERIFY(!oLow.bIsRelative());
    QCOMPARE(oLow.lGetValue(), -25);

    // Reopened absolute: the relative field offers the default percent.
    QVX_DlgCalcSetupCrossLevel oAgain("Low Crosslevel Setup", false, -25, 10, -25);
    QCOMPARE(oAgain.findChild<QLineEdit*>("poLineRelative")->text(), QString("10"));
    QCOMPARE(oAgain.findChild<QLineEdit*>("poLineAbsolute")->text(), QString("-25"));
    QVERIFY(oAgain.findChild<QGroupBox*>("poGroupAbsolute")->isChecked());
    // Cancel keeps what the opener gave.
    oAgain.findChild<QPushButton*>("poButtonCancel")->click();
    QCOMPARE(oAgain.result(), int(QDialog::Rejected));
    QVERIFY(!oAgain.bIsRelative());
    QCOMPARE(oAgain.lGetValue(), -25);
}

void QVX_DlgCalcSingleValueTest::rowsFollowTheJob_data()
{
    QTest::addColumn<bool>("bZero");
    QTest::addColumn<bool>("bLowHigh");
    QTest::addColumn<bool>("bHyst");
    QTest::addColumn<bool>("bGroup");

    // The expected group visibility depends on the zero and low/high flags alone. Hysteresis has
    // its row outside that decision, so the last row expects the hysteresis widgets to be shown
    // while the group stays hidden.
    QTest::newRow("simple measurement: none") << false << false << false << false;
    QTest::newRow("frequency: zero and hysteresis") << true << false << true << true;
    QTest::newRow("rise time: low and high") << false << true << false << true;
    QTest::newRow("cycle info: zero, low and high") << true << true << false << true;
    QTest::newRow("hysteresis alone: no group") << false << false << true << false;
}

void QVX_DlgCalcSingleValueTest::rowsFollowTheJob()
{
    QFETCH(bool, bZero);
    QFETCH(bool, bLowHigh);
    QFETCH(bool, bHyst);
    QFETCH(bool, bGroup);

    CrossLevelSettings oLevels;
    // A value that differs from the default, so the label check below can pass only if the text is
    // taken from the record.
    oLevels.bLowAuto = false;
    oLevels.lLowLevel = -40;
    QVX_DlgCalcSingleValueDefault oDialog("Measurement", nullptr, bZero, bLowHigh, bHyst, &oLevels);
    oDialog.show();
    // isVisible() is true only when all parents are shown too, hence the show() before it.
    QCOMPARE(oDialog.findChild<QGroupBox*>("poGroupCross")->isVisible(), bGroup);
    const struct
    {
        const char* pszName;
        bool bShown;
    } aoRows[] = {{"CrossZero", bZero}, {"CrossLow", bLowHigh}, {"CrossHigh", bLowHigh}, {"Hysteresis", bHyst}};
    for (const auto& roRow : aoRows)
        for (const char* pszKind : {"poLabel", "poText", "poButton"}) {
            auto* poWidget = oDialog.findChild<QWidget*>(QString(pszKind) + roRow.pszName);
            QVERIFY2(poWidget, pszKind);
            // Asks whether the widget would be visible if its parent were. Plain isVisible() would
            // also depend on the parents, and so could not tell a hidden row from a row inside a
            // hidden container.
            QCOMPARE(poWidget->isVisibleTo(poWidget->parentWidget()), roRow.bShown);
        }
    // Checked for every data row, so the labels must be filled from the record even when their
    // rows are hidden, as in "simple measurement: none".
    QCOMPARE(oDialog.findChild<QLabel*>("poTextCrossLow")->text(), QString("Fixed (-40 mV)"));
    QCOMPARE(oDialog.findChild<QLabel*>("poTextCrossZero")->text(), QString("Auto (50%)"));
    if (bZero && bLowHigh)
        QVERIFY(oDialog.grab().save(sPictureDir() + "/singlevalue_levels.png"));
}

// Ok without any change still reports all five settings and result 1; it
// is possible only with a source.
void QVX_DlgCalcSingleValueTest::untouchedOk()
{
    CrossLevelSettings oLevels;
    QVX_FileAIChannel oFirst(3);
    oFirst.vSetName("AI 0");
    QVX_FileAIChannel oSecond(4);
    oSecond.vSetName("AI 1");
    // The dialog writes the selection into this vector through the pointer. It starts empty, which
    // is why Ok is disabled at first.
    std::vector<QVX_Channel*> vpoSelected;
    QVX_DlgCalcSingleValueDefault oDialog("Frequency", nullptr, true, false, true, &oLevels);
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcsingle.html"));
    oDialog.vSetChannelLists({&oFirst, &oSecond}, &vpoSelected, true);
    oDialog.vSetCalcArea(0);
    oDialog.vSetLoop(true);
    oDialog.vSetAvgLoops(3);
    // Connected after the setters above, so the list holds only what is reported from here on and
    // not anything the setup itself might emit.
    QStringList* plsSignals = plsRecord(oDialog, this);
    oDialog.show();
    auto* poOk = oDialog.findChild<QPushButton*>("poButtonStart");
    QVERIFY(poOk);
    QVERIFY(!poOk->isEnabled());
    auto* poList = oDialog.findChild<QListWidget*>();
    QVERIFY(poList && poList->count() == 2);
    oDialog.findChild<QPushButton*>("poButtonCheckAll")->click();
    QVERIFY(poOk->isEnabled());
    // The selection keeps the order of the offered channels and refers to the same objects;
    // nothing is copied.
    QCOMPARE(vpoSelected, (std::vector<QVX_Channel*>{&oFirst, &oSecond}));
    oDialog.findChild<QPushButton*>("poButtonUncheckAll")->click();
    QVERIFY(!poOk->isEnabled());
    oDialog.findChild<QPushButton*>("poButtonCheckAll")->click();
    poOk->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // The order matters as well as the content: "start" is last, so a receiver has all settings
    // before it begins. The numbers are those handed in above: area 0, loop on, 3 averages.
    QCOMPARE(*plsSignals, QStringList({"area 0", "display", "loop 1", "avg 3", "start"}));
    // The spin box keeps its range whatever the job hands in.
    oDialog.vSetAvgLoops(5000);
    // 5000 is cut to the upper end 999, and 0 below is raised to the lower end 1.
    QCOMPARE(oDialog.findChild<QSpinBox*>("poAverageSpin")->value(), 999);
    oDialog.vSetAvgLoops(0);
    QCOMPARE(oDialog.findChild<QSpinBox*>("poAverageSpin")->value(), 1);
}

void QVX_DlgCalcSingleValueTest::sineReference()
{
    QVX_FileAIChannel oFirst(3);
    // The channel is selected before the dialog sees the list, so Ok becomes enabled by
    // vSetChannelLists() alone, without a click.
    std::vector<QVX_Channel*> vpoSelected{&oFirst};
    double dRef = 1234.6;
    QVX_DlgCalcSinusInfo oDialog("Sine Info");
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcsinusinfo.html"));
    auto* poOk = oDialog.findChild<QPushButton*>("poButtonStart");
    QVERIFY(poOk && !poOk->isEnabled());
    oDialog.vSetChannelLists({&oFirst}, &vpoSelected, true);
    QVERIFY(poOk->isEnabled());
    // The dialog gets a pointer: it takes its start value from dRef and writes the result back
    // there on Ok, so dRef has to outlive the dialog.
    oDialog.vSetRefValue(&dRef);
    QStringList* plsSignals = plsRecord(oDialog, this);
    oDialog.show();
    QVERIFY(!oDialog.findChild<QGroupBox*>("poGroupCross")->isVisible());
    auto* poGroup = oDialog.findChild<QGroupBox*>("poGroupRefValue");
    QVERIFY(poGroup);
    QCOMPARE(poGroup->title(), QString("Reference (Peak to Peak) in mV"));
    auto* poRef = oDialog.findChild<QDoubleSpinBox*>("poSpinBoxRefValue");
    QVERIFY(poRef);
    // Fractions round to whole mV.
    QCOMPARE(poRef->text(), QString("1235 mV"));
    poRef->setValue(0.0);
    // Zero is shown as words instead of "0 mV".
    QCOMPARE(poRef->text(), QString("Peak to Peak"));
    QVERIFY(oDialog.grab().save(sPictureDir() + "/dlgcalcsinusinfo.png"));
    // Above 100000 cannot be entered.
    poRef->selectAll();
    QTest::keyClicks(poRef, "250000");
    // Only the upper bound is checked here, since what remains in the field depends on which of
    // the typed digits are accepted. setValue() below has a definite result: 250000 is cut to
    // 100000.
    QVERIFY(poRef->value() <= 100000.0);
    poRef->setValue(250000.0);
    QCOMPARE(poRef->value(), 100000.0);
    poOk->click();
    // The caller's variable now holds the limited value, replacing 1234.6.
    QCOMPARE(dRef, 100000.0);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(plsSignals->size(), 5);
    QCOMPARE(plsSignals->last(), QString("start"));
}

// The jobs build their dialogs: an accepted dialog requests the
// calculation with what the user chose; a cancelled one changes nothing.
void QVX_DlgCalcSingleValueTest::jobsRunTheirDialogs()
{
    QVX_FileAIChannel oFirst(3);
    oFirst.vSetName("AI 0");
    QVX_FileAIChannel oSecond(4);
    oSecond.vSetName("AI 1");

    QVX_JobCalcSinusInfo oSine("Sine Info", nullptr, 1, 0);
    oSine.vSetChannelsFromSettings(false);
    oSine.vSetSourceChannels({&oFirst, &oSecond});
    // Cleared first, so that a true flag afterwards can only stem from the accepted dialog.
    oSine.vSetRecalculate(false);
    QString sShownAtOpen;
    {
        // The actions run in the order given. The text has to be read before the field is set to
        // 2000, otherwise the start value would be lost.
        A oAnswer("QVX_DlgCalcSinusInfo", A::actAll({[&](QWidget* poDialog) {
                                                         sShownAtOpen =
                                                             poDialog->findChild<QDoubleSpinBox*>("poSpinBoxRefValue")
                                                                 ->text();
                                                         return true;
                                                     },
                                                     A::actSetField("poSpinBoxRefValue", 2000),
                                                     A::actSetField("poAverageSpin", 2), A::actClickText("Start")}));
        QVERIFY(oSine.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Sine Info"));
    }
    QCOMPARE(sShownAtOpen, QString("Peak to Peak"));
    QVERIFY(oSine.bGetRecalculate());
    QCOMPARE(oSine.dGetRefValue(), 2000.0);
    QCOMPARE(oSine.dwGetAvgLoops(), 2u);
    // One reference entered in the dialog is stored for each source channel, here under the
    // channel numbers 3 and 4.
    QCOMPARE(oSine.dGetChannelReference(3), 2000.0);
    QCOMPARE(oSine.dGetChannelReference(4), 2000.0);
    // Opened again it shows "Peak to Peak"; Cancel leaves the table.
    {
        A oAnswer("QVX_DlgCalcSinusInfo", A::actAll({[&](QWidget* poDialog) {
                                                         sShownAtOpen =
                                                             poDialog->findChild<QDoubleSpinBox*>("poSpinBoxRefValue")
                                                                 ->text();
                                                         return true;
                                                     },
                                                     A::actSetField("poSpinBoxRefValue", 500), A::actReject()}));
        QVERIFY(!oSine.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // The stored 2000 is not offered again: each opening starts from "Peak to Peak", while the
    // per-channel values stay. The 500 entered before the cancel reaches neither channel.
    QCOMPARE(sShownAtOpen, QString("Peak to Peak"));
    QCOMPARE(oSine.dGetChannelReference(3), 2000.0);
    QCOMPARE(oSine.dGetChannelReference(4), 2000.0);

    QVX_JobCalcSignalInfo oSignal("Signal Info", nullptr, 2, 0);
    oSignal.vSetChannelsFromSettings(false);
    oSignal.vSetSourceChannels({&oFirst});
    oSignal.vSetRecalculate(false);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {&oFirst, &oSecond};
    {
        A oAnswer("QVX_DlgCalcSingleValueDefault",
                  A::actAll({A::actSetField("poCheckBoxLoop", false), A::actClickText("Cancel")}));
        QVERIFY(!oSignal.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // The unticked loop box is thrown away with the cancel, and no calculation is requested. The
    // same edit followed by Start takes effect below.
    QVERIFY(!oSignal.bGetRecalculate());
    QVERIFY(oSignal.bIsLoopMode());
    {
        A oAnswer("QVX_DlgCalcSingleValueDefault",
                  A::actAll({A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        QVERIFY(oSignal.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(oSignal.bGetRecalculate());
    QVERIFY(!oSignal.bIsLoopMode());
    // The group's requested channels are not narrowed to the job's single source; both are still
    // there after the cancelled and the accepted run.
    QCOMPARE(oGroup.vpoRequestedChannels.size(), size_t(2));

    // A level edited in the frequency's dialog, which is then cancelled:
    // the job keeps the edited level.
    QVX_JobCalcFrequency oFrequency("Frequency", nullptr, 3, 0);
    oFrequency.vSetChannelsFromSettings(false);
    oFrequency.vSetSourceChannels({&oFirst});
    {
        // Two answerers wait at the same time, told apart by the dialog class they name. This one
        // must be in place before the outer action clicks the level button, because its dialog
        // opens inside that click.
        A oLevel("QVX_DlgCalcSetupCrossLevel", [](QWidget* poCross) {
            return bClickGroup(poCross, "poGroupAbsolute") && actType("poLineAbsolute", "-30")(poCross) &&
                   A::bClickText(poCross, "Ok");
        });
        A oAnswer("QVX_DlgCalcSingleValueDefault", [&oLevel](QWidget* poDialog) {
            auto* poButton = poDialog->findChild<QPushButton*>("poButtonCrossZero");
            if (!poButton)
                return false;
            poButton->click();
            // The click returns after the level dialog is finished, so its answer can be checked
            // here. Cancel is pressed only if that went well.
            return oLevel.bAnswered() && A::bClickText(poDialog, "Cancel");
        });
        QVERIFY(!oFrequency.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY2(oLevel.bAnswered(), qPrintable(oLevel.sGetFailure()));
    }
    // Unlike the loop setting above, the level survives the cancel: zero is now fixed at -30 mV.
    // Hysteresis was not touched and stays automatic.
    QVERIFY(!oFrequency.roGetCrossLevels().bZeroAuto);
    QCOMPARE(oFrequency.roGetCrossLevels().lZeroLevel, -30);
    QVERIFY(oFrequency.roGetCrossLevels().bHystAuto);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QVX_DlgCalcSingleValueTest)
#include "qvxdlgcalcsinglevalue_test.moc"
