// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the channel arithmetic, multi-average and signal
// averaging jobs, reached through the jobs as the program registers them:
// Start writes the job's fields, Cancel leaves them, the boxes' ranges;
// pictures for a look.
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
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

class QVX_DlgCalcArithmeticAveragingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVX_DlgCalcSignalCalculate::vRegister();
        QVX_DlgCalcMultiAverage::vRegister();
        QVX_DlgAverageSignal::vRegister();
    }
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void boxRanges();
    void pictures();
};

void QVX_DlgCalcArithmeticAveragingTest::startWritesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobDigitalCalculation oDigital("Digital Calculation", nullptr, -1, 0);
    {
        const QString sXor = oDigital.roGetOperations().at(2).first;
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboOperation", sXor), A::actSetField("poCheckInvert1", true),
                             A::actSetField("poLineEditDestCh", "Gate"), A::actClickText("Start")}));
        QVERIFY(oDigital.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Calculation"));
    }
    QCOMPARE(oDigital.dwGetOperation(), uint32_t(QVX_JobCalculation::kXor));
    QVERIFY(!oDigital.bGetInvert(0));
    QVERIFY(oDigital.bGetInvert(1));
    QCOMPARE(oDigital.sGetResultName(), QStringLiteral("Gate"));
    QCOMPARE(oDigital.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oDigital.sGetResultFileName());

    // Start needs a source: one of the settings' analog channels.
    auto* poSource = new QVX_FileAIChannel(500);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {poSource};
    QVX_JobAverageMulti oMulti("Average Multi", nullptr, -1, 0);
    {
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

void QVX_DlgCalcArithmeticAveragingTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobAnalogCalculation oAnalog("Analog Calculation", nullptr, -1, 0);
    oAnalog.vSetOperation(QVX_JobCalculation::kDiv);
    {
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboOperation", oAnalog.roGetOperations().at(0).first),
                             A::actReject()}));
        QVERIFY(!oAnalog.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oAnalog.dwGetOperation(), uint32_t(QVX_JobCalculation::kDiv));
    QVX_JobAverageSignal oSignal("Average Signal", nullptr, -1, 0);
    oSignal.vSetAverageCount(7);
    {
        A oAnswer("QVX_DlgAverageSignal", A::actAll({A::actSetField("poSpinBoxCount", 99), A::actReject()}));
        QVERIFY(!oSignal.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oSignal.dwGetAverageCount(), 7u);
    QCOMPARE(oSignal.sGetResultName(), QStringLiteral("AV"));
}

void QVX_DlgCalcArithmeticAveragingTest::boxRanges()
{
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
    QCOMPARE(poUpdate->maximum(), 50);
    poUpdate->setValue(40);
    poCount->setValue(30);
    QCOMPARE(poUpdate->value(), 30);
    // The analog job offers no inversion.
    QVX_DlgCalcSignalCalculate oCalc("Calculation");
    bool abInvert[2] = {true, false};
    oCalc.vSetInvert(false, abInvert);
    QVERIFY(!oCalc.findChild<QCheckBox*>("poCheckInvert0")->isVisibleTo(&oCalc));
}

void QVX_DlgCalcArithmeticAveragingTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcarithmeticaveraging";
    QVERIFY(QDir().mkpath(sDir));
    QVX_JobDigitalCalculation oDigital("Digital Calculation", nullptr, -1, 0);
    QVX_DlgCalcSignalCalculate oCalc("Calculation");
    for (const auto& roEntry : oDigital.roGetOperations())
        oCalc.vAddOperation(roEntry.first, roEntry.second);
    bool abInvert[2] = {false, true};
    oCalc.vSetInvert(true, abInvert);
    QVX_DlgCalcMultiAverage oMulti("Average Multi");
    QVX_DlgAverageSignal oSignal(true, "Average Signal");
    QVERIFY(oCalc.grab().save(sDir + "/calculate.png"));
    QVERIFY(oMulti.grab().save(sDir + "/multiaverage.png"));
    QVERIFY(oSignal.grab().save(sDir + "/averagesignal.png"));
}

QTEST_MAIN(QVX_DlgCalcArithmeticAveragingTest)
#include "qvxdlgcalcarithmeticaveraging_test.moc"
