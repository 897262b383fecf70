// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the integration, decimation and moving average
// jobs, reached through the jobs as the program registers them: Start
// writes the job's fields, Cancel leaves them, the ranges of the boxes and
// the odd window widths; pictures for a look.
#include <QCheckBox>
#include <QDir>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/calculation/qvx_dlgcalcdecimation.h"
#include "dialogs/calculation/qvx_dlgcalcintegration.h"
#include "dialogs/calculation/qvx_dlgcalcmovingaverage.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/jobs/qvx_jobintegration.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

class QVX_DlgCalcSignalJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVX_DlgCalcIntegration::vRegister();
        QVX_DlgCalcDecimation::vRegister();
        QVX_DlgCalcMovingAverage::vRegister();
    }
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void boxRanges();
    void pictures();
};

void QVX_DlgCalcSignalJobsTest::startWritesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobIntegration oIntegration("Integration", nullptr, -1, 0);
    {
        A oAnswer("QVX_DlgCalcIntegration",
                  A::actAll({A::actSetField("poCheckSumOnly", true), A::actClickText("Start")}));
        QVERIFY(oIntegration.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Integration"));
    }
    QVERIFY(oIntegration.bGetSumOnly());
    // The dialog proposes the job's own result file.
    QCOMPARE(oIntegration.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oIntegration.sGetResultFileName());

    QVX_JobCalcDecimation oDecimation("Decimation", nullptr, -1, 0);
    {
        A oAnswer("QVX_DlgCalcDecimation",
                  A::actAll({A::actSetField("poSpinDecimationFactor", 16), A::actClickText("Start")}));
        QVERIFY(oDecimation.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oDecimation.lGetDecimationFactor(), 16);

    QVX_JobMovingAverage oAverage("Moving Average", nullptr, -1, 0);
    {
        // An even entry is lowered to the odd width below.
        A oAnswer("QVX_DlgCalcMovingAverage",
                  A::actAll({A::actSetField("poSpinWindowWidth", 10), A::actClickText("Start")}));
        QVERIFY(oAverage.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oAverage.lGetWindowWidth(), 9);
}

void QVX_DlgCalcSignalJobsTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobCalcDecimation oDecimation("Decimation", nullptr, -1, 0);
    oDecimation.vSetDecimationFactor(5);
    oDecimation.vSetDestChBaseName("Kept");
    A oAnswer("QVX_DlgCalcDecimation", A::actAll({A::actSetField("poSpinDecimationFactor", 100), A::actReject()}));
    QVERIFY(!oDecimation.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oDecimation.lGetDecimationFactor(), 5);
    QCOMPARE(oDecimation.sGetDestChBaseName(), QStringLiteral("Kept"));
}

void QVX_DlgCalcSignalJobsTest::boxRanges()
{
    QVX_DlgCalcDecimation oDecimation("Decimation");
    auto* poFactor = oDecimation.findChild<QSpinBox*>("poSpinDecimationFactor");
    QVERIFY(poFactor);
    QCOMPARE(poFactor->minimum(), 2);
    QCOMPARE(poFactor->maximum(), 1024);
    QVX_DlgCalcMovingAverage oAverage("Moving Average");
    auto* poWidth = oAverage.findChild<QSpinBox*>("poSpinWindowWidth");
    QVERIFY(poWidth);
    QCOMPARE(poWidth->minimum(), 3);
    QCOMPARE(poWidth->maximum(), 999);
    QCOMPARE(poWidth->singleStep(), 2);
    QCOMPARE(poWidth->value(), 5);
    poWidth->setValue(4);
    QCOMPARE(poWidth->value(), 3);
    poWidth->stepBy(1);
    QCOMPARE(poWidth->value(), 5);
}

void QVX_DlgCalcSignalJobsTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcsignaljobs";
    QVERIFY(QDir().mkpath(sDir));
    QVX_DlgCalcIntegration oIntegration("Integration");
    QVX_DlgCalcDecimation oDecimation("Decimation");
    QVX_DlgCalcMovingAverage oAverage("Moving Average");
    QVERIFY(oIntegration.grab().save(sDir + "/integration.png"));
    QVERIFY(oDecimation.grab().save(sDir + "/decimation.png"));
    QVERIFY(oAverage.grab().save(sDir + "/movingaverage.png"));
}

QTEST_MAIN(QVX_DlgCalcSignalJobsTest)
#include "qvxdlgcalcsignaljobs_test.moc"
