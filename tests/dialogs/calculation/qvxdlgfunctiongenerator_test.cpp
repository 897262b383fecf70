// SPDX-License-Identifier: GPL-3.0-or-later
// The two formula dialogs, reached through their jobs: Start with a formula
// the parser refuses keeps the dialog open with the parser's error text;
// a good formula and the manual setup are written into the job, which then
// holds its tree; Cancel leaves the job. Pictures for a look.
#include <QDir>
#include <QLabel>
#include <QtTest>

#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
using A = QVX_DialogAnswerer;

// Start with a bad formula: the dialog must stay, showing sError.
A::Action actRefused(const QString& sFormula, const QString& sError, QString* psShown)
{
    return A::actAll({A::actSetField("poTextFormula", sFormula), A::actClickText("Start"), [=](QWidget* poDialog) {
                          auto* poLabel = poDialog->findChild<QLabel*>("poLabelFormulaError");
                          *psShown = poLabel && poLabel->isVisibleTo(poDialog) ? poLabel->text() : QString();
                          return poDialog->isVisible() && *psShown == sError;
                      }});
}
}  // namespace

class QvxDlgFunctionGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatorRefusesThenStarts();
    void generatorCancelLeavesTheJob();
    void singleFormulaRefusesThenStarts();
    void pictures();
};

void QvxDlgFunctionGeneratorTest::generatorRefusesThenStarts()
{
    QVX_JobFunctionGenerator oJob("Function Generator", nullptr, -1, 0);
    QString sShown;
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({actRefused("sin(x", "Missing braces", &sShown),
                             A::actSetField("poTextFormula", "sin(2*pi*x/100)*range"),
                             A::actSetField("poCheckManualSetup", true), A::actSetField("poSpinSampleRate", 2e6),
                             A::actSetField("poComboResolution", "12 bit"), A::actSetField("poSpinNumSamples", 5000),
                             A::actSetField("poSpinPosttrigger", 1000), A::actSetField("poSpinRange", 500),
                             A::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure() + " / shown: " + sShown));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Function Generator"));
    }
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("sin(2*pi*x/100)*range"));
    QVERIFY(oJob.bGetManualSetup());
    QCOMPARE(oJob.dGetSampleRate(), 2e6);
    QCOMPARE(oJob.lGetResolution(), 12);
    QCOMPARE(oJob.llGetNumSamples(), int64_t(5000));
    QCOMPARE(oJob.llGetPosttrigger(), int64_t(1000));
    QCOMPARE(oJob.dGetRange(), 0.5);
    QVERIFY(oJob.poGetTree());
    QVERIFY(oJob.bGetRecalculate());
    QVERIFY(oJob.sGetDestFilePath().startsWith("QVX_PRJ_CALC_DIR/qvx_function_"));
}

void QvxDlgFunctionGeneratorTest::generatorCancelLeavesTheJob()
{
    QVX_JobFunctionGenerator oJob("Function Generator", nullptr, -1, 0);
    oJob.vSetFormula("x");
    A oAnswer("QVX_DlgFunctionGenerator",
              A::actAll({A::actSetField("poTextFormula", "2*x"), A::actSetField("poSpinNumSamples", 77),
                         A::actReject()}));
    QVERIFY(!oJob.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("x"));
    QCOMPARE(oJob.llGetNumSamples(), int64_t(16384));
    QVERIFY(!oJob.poGetTree());
}

// The single formula's language has no "x": the dialog says so.
void QvxDlgFunctionGeneratorTest::singleFormulaRefusesThenStarts()
{
    QVX_JobFunctionGeneratorSingle oJob("Formula", nullptr, -1, 0);
    QString sShown;
    {
        A oAnswer("QVX_DlgFunctionGeneratorSingle",
                  A::actAll({actRefused("x*2", "Unknown number starting with x", &sShown),
                             A::actSetField("poTextFormula", "sqrt"), A::actClickText("Start"),
                             A::actSetField("poTextFormula", "10/4"), A::actSetField("poEditResultName", "Peak"),
                             A::actSetField("poEditUnit", "V"), A::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure() + " / shown: " + sShown));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Formula"));
    }
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("10/4"));
    QCOMPARE(oJob.sGetResultName(), QStringLiteral("Peak"));
    QCOMPARE(oJob.sGetUnit(), QStringLiteral("V"));
    QVERIFY(oJob.poGetTree());
}

void QvxDlgFunctionGeneratorTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgfunctiongenerator";
    QVERIFY(QDir().mkpath(sDir));
    QString sFormula = "sin(2*pi*x/100)*range";
    bool bManual = true;
    QVX_DlgFunctionGenerator oGenerator("Function Generator");
    oGenerator.vSetFormula(&sFormula);
    oGenerator.vSetManualSetup(&bManual);
    QVERIFY(oGenerator.grab().save(sDir + "/generator.png"));
    QVX_DlgFunctionGeneratorSingle oSingle("Formula");
    oSingle.vSetFormula(&sFormula);
    QVERIFY(oSingle.grab().save(sDir + "/single.png"));
}

QTEST_MAIN(QvxDlgFunctionGeneratorTest)
#include "qvxdlgfunctiongenerator_test.moc"
