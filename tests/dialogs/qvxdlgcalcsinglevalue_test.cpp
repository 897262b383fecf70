// SPDX-License-Identifier: GPL-3.0-or-later
// The value-job dialogs opened for real: the crossing levels edited in
// place, the averaging count among the accept signals, the sine info's
// reference box, and the dialogs run by their jobs; pictures for review.
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "calcgroupentry.h"
#include "crosslevelsettings.h"
#include "qvx_dlgcalcsinglevaluedefault.h"
#include "qvx_dlgcalcsinusinfo.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobcalcsignalinfo.h"
#include "qvx_jobcalcsinusinfo.h"
#include "qvx_testpaths.h"
#include "qvxdialoganswerer.h"

namespace {
// Gives the folder for the saved pictures. mkpath() also creates missing parents and succeeds when
// the folder is already there, so the tests can call this in any order. Its result is not looked
// at here: a folder that could not be made shows up in the caller as a failed save().
QString sPictureDir()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcsinglevalue";
    QDir().mkpath(sDir);
    return sDir;
}
}  // namespace

// Three tests build a dialog directly, find its widgets by object name and work them without an
// event loop of their own. jobsRunTheirDialogs() lets the jobs open the dialogs, so the answers
// have to be prepared before the call. Each test creates its own channels, records and dialogs, so
// the tests do not depend on their order. Renaming a widget in a dialog breaks the lookups here.
class QVX_DlgCalcSingleValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelsAndAveraging();
    void withoutLevels();
    void sineReference();
    void jobsRunTheirDialogs();
};

// Every level row edits its record only on Start; the count of averaged
// acquisitions goes out between the loop flag and the start.
void QVX_DlgCalcSingleValueTest::levelsAndAveraging()
{
    CrossLevelSettings oLevels;
    QVX_FileAIChannel oFirst(3);
    oFirst.vSetName("AI 0");
    QVX_FileAIChannel oSecond(4);
    oSecond.vSetName("AI 1");
    // The dialog gets plain pointers to the channels, this vector and the level record. They are
    // declared before it and so are destroyed after it.
    std::vector<QVX_Channel*> vpoSelected{&oFirst};
    QVX_DlgCalcSingleValueDefault oDialog("Cycle Info", nullptr, true, true, true, &oLevels);
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcsingle.html"));
    oDialog.vSetChannels({&oFirst, &oSecond}, &vpoSelected, true);
    oDialog.vSetAvgLoops(3);
    // One list for all five signals, so that the comparison after Start checks their order and
    // their number together.
    QStringList lsSignals;
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, this, [&lsSignals](int) { lsSignals << "area"; });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, this, [&lsSignals](int, int) { lsSignals << "display"; });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, this, [&lsSignals](bool) { lsSignals << "loop"; });
    // Records the value as well: "avg 4" can come only from the edited box, since 3 was handed in
    // beforehand.
    connect(&oDialog, &QVX_DlgCalcSingleValueDefault::sigSetAvgLoops, this,
            [&lsSignals](unsigned int dwLoops) { lsSignals << QString("avg %1").arg(dwLoops); });
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, this, [&lsSignals] { lsSignals << "start"; });
    // isVisible() is true only once the window itself is shown, so this has to precede the check
    // of the group.
    oDialog.show();
    auto* poGroup = oDialog.findChild<QGroupBox*>("poGroupCrossLevels");
    QVERIFY(poGroup && poGroup->isVisible());
    auto* poZeroText = oDialog.findChild<QLabel*>("poLabelZeroLevel");
    QVERIFY(poZeroText);
    QCOMPARE(poZeroText->text(), QString("Auto (50%)"));
    // Index 1 is the fixed mode: the text turns from "Auto (50%)" to "Fixed (120 mV)", and
    // bZeroAuto is false after Start.
    oDialog.findChild<QComboBox*>("poComboZeroMode")->setCurrentIndex(1);
    oDialog.findChild<QSpinBox*>("poSpinZeroLevel")->setValue(120);
    QCOMPARE(poZeroText->text(), QString("Fixed (120 mV)"));
    // The low level is edited while its mode stays automatic. After Start the record holds 20 with
    // bLowAuto still true, so value and mode are stored independently.
    oDialog.findChild<QSpinBox*>("poSpinLowLevel")->setValue(20);
    oDialog.findChild<QComboBox*>("poComboHysteresisMode")->setCurrentIndex(1);
    oDialog.findChild<QSpinBox*>("poSpinHysteresisLevel")->setValue(5);
    QCOMPARE(oDialog.findChild<QSpinBox*>("poSpinAvgLoops")->value(), 3);
    oDialog.findChild<QSpinBox*>("poSpinAvgLoops")->setValue(4);
    QVERIFY(oDialog.grab().save(sPictureDir() + "/dlgcalcsinglevaluedefault.png"));
    // Nothing is written before Start.
    QCOMPARE(oLevels.lZeroLevel, 50);

    // click() runs the connected slots before it returns, so result, signals and record can be
    // compared at once.
    oDialog.findChild<QPushButton*>("poButtonStart")->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(lsSignals, QStringList({"area", "display", "loop", "avg 4", "start"}));
    QVERIFY(!oLevels.bZeroAuto);
    QCOMPARE(oLevels.lZeroLevel, 120);
    QVERIFY(oLevels.bLowAuto);
    QCOMPARE(oLevels.lLowLevel, 20);
    // The high level was not touched and keeps the record's defaults, automatic and 90.
    QVERIFY(oLevels.bHighAuto);
    QCOMPARE(oLevels.lHighLevel, 90);
    QVERIFY(!oLevels.bHysteresisAuto);
    QCOMPARE(oLevels.lHysteresis, 5);
}

// The signal-info kinds have no levels: the group is not there.
void QVX_DlgCalcSingleValueTest::withoutLevels()
{
    // A real record is passed although no levels are wanted, so the missing group follows from the
    // flags and not from a null pointer.
    CrossLevelSettings oLevels;
    QVX_DlgCalcSingleValueDefault oDialog("Signal Info", nullptr, false, false, false, &oLevels);
    oDialog.show();
    // findChild() would also find a hidden group; null means that it was never built.
    QVERIFY(!oDialog.findChild<QGroupBox*>("poGroupCrossLevels"));
    QVERIFY(oDialog.findChild<QSpinBox*>("poSpinAvgLoops")->isVisible());
    QVERIFY(oDialog.grab().save(sPictureDir() + "/dlgcalcsignalinfo.png"));
}

void QVX_DlgCalcSingleValueTest::sineReference()
{
    // The dialog writes the reference through this pointer, so the variable must outlive it. The 0
    // is also the start value that the box shows as words.
    double dRef = 0.0;
    QVX_DlgCalcSinusInfo oDialog("Sine Info");
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcsinusinfo.html"));
    oDialog.vSetRefValue(&dRef);
    oDialog.show();
    auto* poGroup = oDialog.findChild<QGroupBox*>("poGroupReference");
    QVERIFY(poGroup);
    QCOMPARE(poGroup->title(), QString("Reference (Peak to Peak) in mV"));
    auto* poRef = oDialog.findChild<QDoubleSpinBox*>("poSpinRefValue");
    QVERIFY(poRef);
    QCOMPARE(poRef->decimals(), 0);
    QCOMPARE(poRef->maximum(), 100000.0);
    QCOMPARE(poRef->suffix(), QString(" mV"));
    // At 0 the box shows its special text without the suffix; 1500 below reads as a number with
    // the unit.
    QCOMPARE(poRef->text(), QString("Peak to Peak"));
    QVERIFY(oDialog.grab().save(sPictureDir() + "/dlgcalcsinusinfo.png"));
    poRef->setValue(1500.0);
    QCOMPARE(poRef->text(), QString("1500 mV"));
    oDialog.findChild<QPushButton*>("poButtonStart")->click();
    QCOMPARE(dRef, 1500.0);
}

// The jobs build their dialogs: an accepted dialog requests the
// calculation with what the user chose; a cancelled one changes nothing.
void QVX_DlgCalcSingleValueTest::jobsRunTheirDialogs()
{
    // The numbers 3 and 4 are the keys under which the channel references are read back below.
    QVX_FileAIChannel oFirst(3);
    oFirst.vSetName("AI 0");
    QVX_FileAIChannel oSecond(4);
    oSecond.vSetName("AI 1");

    QVX_JobCalcSinusInfo oSine("Sine Info", nullptr, 1, 0);
    oSine.vSetChannelsFromSettings(false);
    oSine.vSetSourceChannels({&oFirst, &oSecond});
    // Cleared so that a true value afterwards can come only from the accepted dialog.
    oSine.vSetRecalculate(false);
    {
        // Must exist before bExecSettingsDialog(), which returns only after the dialog has closed.
        // The fields are set before Start is clicked, because the click ends the dialog. The block
        // ends this answerer before the next one is created.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSinusInfo",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poSpinRefValue", 1000),
                                                               QVX_DialogAnswerer::actSetField("poSpinAvgLoops", 2),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        QVERIFY(oSine.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Sine Info"));
    }
    QVERIFY(oSine.bGetRecalculate());
    QCOMPARE(oSine.dGetRefValue(), 1000.0);
    QCOMPARE(oSine.dwGetAvgLoops(), 2u);
    // The dialog has one reference box, and its value applies to both source channels.
    QCOMPARE(oSine.dGetChannelReference(3), 1000.0);
    QCOMPARE(oSine.dGetChannelReference(4), 1000.0);

    QVX_JobCalcSignalInfo oSignal("Signal Info", nullptr, 2, 0);
    oSignal.vSetChannelsFromSettings(false);
    oSignal.vSetSourceChannels({&oFirst});
    oSignal.vSetRecalculate(false);
    // The group requests two channels while the job has one source channel, so a dialog that
    // replaced the requests by the job's own channels would be noticed at the end.
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {&oFirst, &oSecond};
    {
        // The loop box is unticked before Cancel, so bIsLoopMode() staying true shows that the
        // edit was dropped.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Cancel")}));
        QVERIFY(!oSignal.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!oSignal.bGetRecalculate());
    QVERIFY(oSignal.bIsLoopMode());
    {
        // The same edit, now ended with Start: this time the loop mode goes off and a
        // recalculation is requested.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        QVERIFY(oSignal.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(oSignal.bGetRecalculate());
    QVERIFY(!oSignal.bIsLoopMode());
    QCOMPARE(oGroup.vpoRequestedChannels.size(), size_t(2));
}

// QTEST_MAIN creates the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(QVX_DlgCalcSingleValueTest)
#include "qvxdlgcalcsinglevalue_test.moc"
