// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the channel arithmetic, multi-average and signal
// averaging jobs, reached through the jobs as the program registers them:
// Start writes the job's fields, Cancel leaves them, the boxes' ranges, the
// arithmetic dialog's confirmation rules (source checks, operation, default
// result name); pictures for a look.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/calculation/qvx_dlgaveragesignal.h"
#include "dialogs/calculation/qvx_dlgcalcmultiaverage.h"
#include "dialogs/calculation/qvx_dlgcalcsignalcalculate.h"
#include "calculation/jobs/qvx_jobanalogcalculation.h"
#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "calculation/jobs/qvx_jobaveragesignal.h"
#include "calculation/jobs/qvx_jobdigitalcalculation.h"
#include "calculation/calcgroupentry.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

// The first two tests open the dialogs through the jobs' bExecSettingsDialog and drive them with
// an answerer. The others build the dialogs directly, which gives access to their boxes and to the
// variables they write.
class QVX_DlgCalcArithmeticAveragingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function. The jobs are asked to open their dialogs without
    // any dialog class being named, so the registration has to come first.
    void initTestCase()
    {
        QVX_DlgCalcSignalCalculate::vRegister();
        QVX_DlgCalcMultiAverage::vRegister();
        QVX_DlgAverageSignal::vRegister();
    }
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void boxRanges();
    void arithmeticConfirm_data();
    void arithmeticConfirm();
    void pictures();
};

void QVX_DlgCalcArithmeticAveragingTest::startWritesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobDigitalCalculation oDigital("Digital Calculation", nullptr, -1, 0);
    auto* poLine = new QVX_FileDIChannel(501);
    poLine->vSetName("Line");
    QVX_Settings::poGetInstance()->vAddFileChannel(poLine);
    // A failed check returns from the function at once, so the channel is taken out of the shared
    // settings by a scope guard and not by a last statement that might never be reached.
    auto oRemoveLine = qScopeGuard([poLine] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poLine); });
    // The same line serves as both inputs. Only the invert flag of input 1 tells them apart, and
    // the result name checked below shows both.
    oDigital.vSetSourceChannels({poLine, poLine});
    // The second input inverted: the name says so.
    oDigital.vSetInvert(1, true);
    {
        // Each entry pairs the shown text with the operation's id. The text is taken from the job
        // itself, and the check against kXor after Start proves that the third entry carries that
        // id.
        const QString sXor = oDigital.roGetOperations().at(2).first;
        // The steps run in the order given: the operation is chosen first, then Start closes the
        // dialog. The answerer is in place before bExecSettingsDialog(), which returns only when
        // the dialog is done.
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboBoxOperation", sXor), A::actClickText("Start")}));
        QVERIFY(oDigital.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Calculation"));
    }
    QCOMPARE(oDigital.dwGetOperation(), uint32_t(QVX_JobCalculation::kXor));
    // The dialog writes the flags back by input index, so choosing an operation must neither swap
    // nor clear them.
    QVERIFY(!oDigital.bGetInvert(0));
    QVERIFY(oDigital.bGetInvert(1));
    // 0x00AC is the Unicode not sign. The expected name is the operation, the first input and the
    // marked second input joined by underscores.
    QCOMPARE(oDigital.sGetResultName(), QString("XOR_Line_") + QChar(0x00AC) + "Line");
    // The destination path follows the generated name, with the calculation folder kept as a
    // symbolic prefix and not written out.
    QCOMPARE(oDigital.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oDigital.sGetResultFileName());
    // A typed name is the user's.
    {
        // The second run opens on the same job, which now has a generated name, and a name put
        // into the field has to replace it.
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poLineEditDestCh", "Gate"), A::actClickText("Start")}));
        QVERIFY(oDigital.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oDigital.sGetResultName(), QStringLiteral("Gate"));

    // Start needs a source: one of the settings' analog channels.
    auto* poSource = new QVX_FileAIChannel(500);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    CalcGroupEntry oGroup;
    // The multi-average job gets its source through the group entry passed to bExecSettingsDialog,
    // while the digital job above had its sources set beforehand.
    oGroup.vpoRequestedChannels = {poSource};
    QVX_JobAverageMulti oMulti("Average Multi", nullptr, -1, 0);
    {
        // 8 lies inside the box's range of 1 to 100; a spin box would cut off a larger number and
        // the check below would see the limit instead.
        A oAnswer("QVX_DlgCalcMultiAverage",
                  A::actAll({A::actSetField("poNumAvgSegmentsSpinBox", 8), A::actSetField("poDivideSumCheckBox", true),
                             A::actClickText("Start")}));
        QVERIFY(oMulti.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Average Multi"));
    }
    QCOMPARE(oMulti.dwGetSegmentsToAverage(), 8u);
    QVERIFY(oMulti.bGetDivideSum());

    // The averaging job's Start is covered with real inputs by
    // tests/app/qvxaveragesignalloops_test.cpp and its rules by
    // tests/dialogs/qvxdlgaveragesignal_test.cpp.
}

// In both cases a field is changed in the dialog before it is rejected. Without that step an
// unchanged job would prove nothing about Cancel.
void QVX_DlgCalcArithmeticAveragingTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobAnalogCalculation oAnalog("Analog Calculation", nullptr, -1, 0);
    // The job starts at kDiv and the dialog is moved to the first list entry, so a write on Cancel
    // would show up as a different id.
    oAnalog.vSetOperation(QVX_JobCalculation::kDiv);
    {
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboBoxOperation", oAnalog.roGetOperations().at(0).first),
                             A::actReject()}));
        QVERIFY(!oAnalog.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oAnalog.dwGetOperation(), uint32_t(QVX_JobCalculation::kDiv));
    QVX_JobAverageSignal oSignal("Average Signal", nullptr, -1, 0);
    oSignal.vSetAverageCount(7);
    {
        A oAnswer("QVX_DlgAverageSignal", A::actAll({A::actSetField("poSpinBoxCount", 99), A::actReject()}));
        // A cancelled dialog makes bExecSettingsDialog return false, which is how the caller
        // learns that nothing was taken.
        QVERIFY(!oSignal.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oSignal.dwGetAverageCount(), 7u);
    // No name was set on this job, so AV is the name it has by itself, and Cancel leaves it.
    QCOMPARE(oSignal.sGetResultName(), QStringLiteral("AV"));
}

void QVX_DlgCalcArithmeticAveragingTest::boxRanges()
{
    // The dialogs are not shown here: child lookup and the ranges work on a hidden dialog as well.
    QVX_DlgCalcMultiAverage oMulti("Average Multi");
    auto* poSegments = oMulti.findChild<QSpinBox*>("poNumAvgSegmentsSpinBox");
    QVERIFY(poSegments && oMulti.findChild<QCheckBox*>("poDivideSumCheckBox"));
    QCOMPARE(poSegments->minimum(), 1);
    QCOMPARE(poSegments->maximum(), 100);
    QVX_DlgAverageSignal oSignal(true, "Average Signal");
    auto* poCount = oSignal.findChild<QSpinBox*>("poSpinBoxCount");
    auto* poUpdate = oSignal.findChild<QSpinBox*>("poSpinBoxUpdate");
    QVERIFY(poCount && poUpdate);
    QCOMPARE(poCount->minimum(), 1);
    QCOMPARE(poCount->maximum(), 100000);
    QCOMPARE(poUpdate->minimum(), 0);
    // The update follows the count.
    poCount->setValue(50);
    // No count or update variable was handed to this dialog, so the boxes follow each other
    // without a job behind them.
    QCOMPARE(poUpdate->maximum(), 50);
    // 40 fits only because the count was raised to 50 first. Lowering the count to 30 then has to
    // cut the update from 40 to 30.
    poUpdate->setValue(40);
    poCount->setValue(30);
    QCOMPARE(poUpdate->value(), 30);
}

void QVX_DlgCalcArithmeticAveragingTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcarithmeticaveraging";
    // save() does not create folders, so the target folder has to exist before the first picture.
    QVERIFY(QDir().mkpath(sDir));
    QVX_JobDigitalCalculation oDigital("Digital Calculation", nullptr, -1, 0);
    // The first argument is a channel mask; arithmeticConfirm takes it from the job instead.
    QVX_DlgCalcSignalCalculate oCalc(128, "Calculation");
    for (const auto& roEntry : oDigital.roGetOperations())
        oCalc.vAddOperation(roEntry.first, roEntry.second);
    // One plain and one inverted input, so the picture can show the two side by side.
    bool abInvert[2] = {false, true};
    oCalc.vSetDigitalMode(true, abInvert);
    QVX_FileDIChannel oLine(502);
    oLine.vSetName("Line");
    std::vector<QVX_Channel*> vpoSources{&oLine};
    oCalc.vSetSourceSignals(&vpoSources);
    oCalc.vSetJobRunning(false);
    QVX_DlgCalcMultiAverage oMulti("Average Multi");
    QVX_DlgAverageSignal oSignal(true, "Average Signal");
    QVERIFY(oCalc.grab().save(sDir + "/calculate.png"));
    QVERIFY(oMulti.grab().save(sDir + "/multiaverage.png"));
    QVERIFY(oSignal.grab().save(sDir + "/averagesignal.png"));
}

namespace {
// The channels the confirmation rows name: A and B 1000 samples, C 500,
// F an FFT result, D digital, N a source without data of its own.
struct ArithmeticFixture
{
    QVX_FileAIChannel oA{530}, oB{531}, oC{532}, oF{533};
    QVX_FileDIChannel oD{534};
    // N is a plain QVX_Channel and not a file channel, which is what lets the row using it pass
    // without the source checks.
    QVX_Channel oN{535};
    ArithmeticFixture()
    {
        // The analog and digital channels share the base QVX_FileChannel, so one loop can name
        // them and set their length. N has no such base and is named on its own.
        const std::pair<QVX_FileChannel*, const char*> aoNames[] = {{&oA, "A"}, {&oB, "B"}, {&oC, "C"},
                                                                   {&oF, "F"}, {&oD, "D"}};
        for (const auto& ro : aoNames) {
            ro.first->vSetName(ro.second);
            ro.first->vSetLen(1000);
        }
        // This has to come after the loop, which gives all five file channels 1000 samples and
        // would overwrite the 500.
        oC.vSetLen(500);
        oF.vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
        oN.vSetName("N");
    }
    // Any letter without a case of its own gives N, so a mistyped letter in a row does not fail
    // here but tests with the wrong channel.
    QVX_Channel* po(QChar c)
    {
        switch (c.toLatin1()) {
        case 'A': return &oA;
        case 'B': return &oB;
        case 'C': return &oC;
        case 'F': return &oF;
        case 'D': return &oD;
        default: return &oN;
        }
    }
    // Turns a row's letters into channel pointers in the same order. A repeated letter gives the
    // same pointer twice, so AA is one channel in both inputs. The pointers are valid as long as
    // the fixture lives.
    std::vector<QVX_Channel*> vpo(const QString& s)
    {
        std::vector<QVX_Channel*> v;
        for (QChar c : s)
            v.push_back(po(c));
        return v;
    }
    // The way back from vpo(): ABC gives ABC again, so a row can state the expected selection as
    // text. A null entry appears as a dash.
    QString sNames(const std::vector<QVX_Channel*>& v) const
    {
        QString s;
        for (QVX_Channel* p : v)
            s += p ? p->sGetName() : QStringLiteral("-");
        return s;
    }
};
}  // namespace

void QVX_DlgCalcArithmeticAveragingTest::arithmeticConfirm_data()
{
    // The columns ending in Out hold what the job's variables must contain after the click; the
    // others hold what the dialog is given.
    QTest::addColumn<bool>("bDigital");
    QTest::addColumn<uint32_t>("dwOperation");
    QTest::addColumn<QString>("sSources");
    QTest::addColumn<int>("iInvert");  // bit i: input i inverted in the job
    QTest::addColumn<int>("iArea");
    QTest::addColumn<QString>("sBase");
    QTest::addColumn<QString>("sWarning");  // empty: accepted
    QTest::addColumn<uint32_t>("dwOperationOut");
    QTest::addColumn<QString>("sSourcesOut");
    QTest::addColumn<QString>("sBaseOut");
    const QString sNot(QChar(0x00AC));
    // No entry has the id 99, so nothing is selected in the box, and confirming writes 0, the id
    // of ADD.
    QTest::newRow("id not in the list writes ADD")
        << false << 99u << "AB" << 0 << 0 << "" << "" << 0u << "AB" << "ADD_A_B";
    // A source used for both inputs appears once in the name, so the result is DIV_A and not
    // DIV_A_A.
    QTest::newRow("kept id, same source twice") << false << 3u << "AA" << 0 << 0 << "" << "" << 3u << "AA" << "DIV_A";
    // A has 1000 samples and C has 500. Area 1, the current view, accepts that; area 0 in the next
    // row, the complete signals, does not.
    QTest::newRow("lengths differ, current view") << false << 1u << "AC" << 0 << 1 << "" << "" << 1u << "AC" << "SUB_A_C";
    QTest::newRow("lengths differ, complete")
        << false << 1u << "AC" << 0 << 0 << "" << "Signal length not valid" << 1u << "AC" << "";
    // F has 1000 samples like A, so the frequency axis alone causes this warning.
    QTest::newRow("time and FFT") << false << 0u << "AF" << 0 << 1 << "" << "Different data types" << 0u << "AF" << "";
    // F's frequency axis would clash with a time signal, but as N is no file channel the pair is
    // accepted even for the complete area.
    QTest::newRow("no file channel skips the checks")
        << false << 2u << "NF" << 0 << 0 << "" << "" << 2u << "NF" << "MUL_N_F";
    QTest::newRow("typed name stays") << false << 0u << "AB" << 0 << 0 << "Mine" << "" << 0u << "AB" << "Mine";
    // The value 3 sets both flags, yet the name carries no not sign.
    QTest::newRow("analog ignores invert flags") << false << 0u << "AB" << 3 << 0 << "" << "" << 0u << "AB" << "ADD_A_B";
    QTest::newRow("digital inverted input")
        << true << 6u << "DD" << 2 << 0 << "" << "" << 6u << "DD" << "XOR_D_" + sNot + "D";
    // The third source is dropped from the caller's vector, which shrinks from three entries to
    // two.
    QTest::newRow("more than two sources keep the two shown")
        << false << 0u << "ABC" << 0 << 0 << "" << "" << 0u << "AB" << "ADD_A_B";
}

void QVX_DlgCalcArithmeticAveragingTest::arithmeticConfirm()
{
    QFETCH(bool, bDigital);
    QFETCH(uint32_t, dwOperation);
    QFETCH(QString, sSources);
    QFETCH(int, iInvert);
    QFETCH(int, iArea);
    QFETCH(QString, sBase);
    QFETCH(QString, sWarning);
    QFETCH(uint32_t, dwOperationOut);
    QFETCH(QString, sSourcesOut);
    QFETCH(QString, sBaseOut);
    ArithmeticFixture oFix;
    QVX_JobAnalogCalculation oAnalog("Analog Calculation", nullptr, -1, 0);
    QVX_JobDigitalCalculation oDigitalJob("Digital Calculation", nullptr, -1, 0);
    // The two jobs have different types, so one branch is cast to the common base. The other then
    // converts to it too, and the reference binds to the job itself, not to a copy.
    QVX_JobCalculation& roJob = bDigital ? static_cast<QVX_JobCalculation&>(oDigitalJob) : oAnalog;
    QVX_DlgCalcSignalCalculate oDialog(roJob.dwGetDialogChannelMask(), "Calculation");
    for (const auto& roEntry : roJob.roGetOperations())
        oDialog.vAddOperation(roEntry.first, roEntry.second);
    // Unpacks the bits: 2 gives false for the first input and true for the second.
    bool abInvert[2] = {bool(iInvert & 1), bool(iInvert & 2)};
    std::vector<QVX_Channel*> vpoSources = oFix.vpo(sSources);
    // The dialog writes through pointers, so it gets local copies. sBase is one as well: it goes
    // in as the row's name and is compared afterwards with the expected one.
    uint32_t dwOp = dwOperation;
    QString sPath = QStringLiteral("QVX_PRJ_CALC_DIR/arith.qvx");
    bool bUseTmp = true;
    oDialog.vSetDigitalMode(bDigital, abInvert);
    oDialog.vSetSourceSignals(&vpoSources);
    oDialog.vSetOperation(&dwOp);
    // Ids missing from the list leave the box without a current entry, at index -1. The rows use
    // listed ids below 10 and the unlisted 99, so the comparison with 9 separates the two.
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxOperation")->currentIndex() < 0, dwOperation > 9);
    oDialog.vSetDestPath(&sPath);
    oDialog.vSetDestChBaseName(&sBase);
    oDialog.vSetJobRunning(false);
    oDialog.vSetDisplayList({{QStringLiteral("Display 1"), 1, 0, false}});
    // The display list is set before the area, because the current view is offered only when there
    // is a display to take it from.
    oDialog.vSetCalcArea(iArea);
    oDialog.vSetUseTmpFile(&bUseTmp);
    // Invert flags are shown only in digital mode.
    if (!bDigital)
        QVERIFY(!oDialog.poGetSourceTable()->poGetTable()->item(0, 1)->text().startsWith(QChar(0x00AC)));
    // The button is enabled even for sources that will be refused: the checks run on the click,
    // not while choosing.
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    {
        // Set up for every row but asked only when a warning is expected. The other rows are
        // judged by the start signal and the result.
        QVX_DialogAnswerer oWarning("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 2000);
        oDialog.poGetOkButton()->click();
        if (!sWarning.isEmpty()) {
            QVERIFY2(oWarning.bAnswered(), qPrintable(oWarning.sGetFailure()));
            QCOMPARE(oWarning.sGetTitle(), sWarning);
        }
    }
    QCOMPARE(oFix.sNames(vpoSources), sSourcesOut);
    QCOMPARE(dwOp, dwOperationOut);
    QCOMPARE(abInvert[0], bool(iInvert & 1));
    QCOMPARE(abInvert[1], bool(iInvert & 2));
    // After a warning the job must not start. The dialog has not been accepted then, so the row
    // ends here and its empty sBaseOut is not compared.
    QCOMPARE(oStart.count(), sWarning.isEmpty() ? 1 : 0);
    if (!sWarning.isEmpty())
        return;
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // An empty name was replaced by the generated one, such as ADD_A_B, while a name given by the
    // row comes back as it was.
    QCOMPARE(sBase, sBaseOut);
}

QTEST_MAIN(QVX_DlgCalcArithmeticAveragingTest)
#include "qvxdlgcalcarithmeticaveraging_test.moc"
