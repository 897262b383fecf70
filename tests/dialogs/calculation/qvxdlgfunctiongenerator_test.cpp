// SPDX-License-Identifier: GPL-3.0-or-later
// The two formula dialogs, reached through their jobs: Start with a formula
// the parser refuses keeps the dialog open with the parser's error text;
// a good formula and the manual setup are written into the job, which then
// holds its tree; Cancel leaves the job. The formula colouring on a bare
// document and the bracket marking of the generator's editor. Pictures for
// a look.
#include <QDir>
#include <QLabel>
#include <QtTest>

#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/qvx_channel.h"
#include "dialogs/calculation/qvx_funcgensyntaxhighlighter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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

// Waits (bounded) until the generator's pause-in-typing check has run:
// its label shows sError and Ok is enabled exactly for an empty sError.
A::Action actChecked(const QString& sError)
{
    return [=](QWidget* poDialog) {
        auto* poLabel = poDialog->findChild<QLabel*>("poLabelSyntaxError");
        auto* poDlg = qobject_cast<QVX_DlgFunctionGenerator*>(poDialog);
        for (int i = 0; i < 500 && poLabel && poDlg; ++i) {
            if (poLabel->text() == sError && poDlg->poGetOkButton()->isEnabled() == sError.isEmpty())
                return true;
            QTest::qWait(10);
        }
        return false;
    };
}
}  // namespace

class QvxDlgFunctionGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatorRefusesThenStarts();
    void generatorCancelLeavesTheJob();
    void singleFormulaRefusesThenStarts();
    void formulaCheck_data();
    void formulaCheck();
    void highlighting_data();
    void highlighting();
    void braceMarking_data();
    void braceMarking();
    void pictures();
};

void QvxDlgFunctionGeneratorTest::generatorRefusesThenStarts()
{
    QVX_JobFunctionGenerator oJob("Function Generator", nullptr, -1, 0);
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({A::actSetField("poTextFormula", "sin(x"),
                             actChecked("Numbers of parentheses do not match"),
                             A::actSetField("poTextFormula", "sig1 + 2"), actChecked("No signal selected for sig1"),
                             A::actSetField("poTextFormula", "/* sig2 */ x"), actChecked("No signal selected for sig2"),
                             A::actSetField("poTextFormula", "sin(2*pi*x/100)*range"), actChecked(""),
                             A::actSetField("poCheckManualSetup", true), A::actSetField("poSpinSampleRate", 2e6),
                             A::actSetField("poComboResolution", "12 bit"), A::actSetField("poSpinNumSamples", 5000),
                             A::actSetField("poSpinPosttrigger", 1000), A::actSetField("poSpinRange", 500),
                             A::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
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
    QString sFormula = "sin(2*pi*x/100)*range /* a (marked) bracket */";
    bool bManual = true;
    QVX_DlgFunctionGenerator oGenerator("Function Generator");
    oGenerator.vSetFormula(&sFormula);
    oGenerator.vSetManualSetup(&bManual);
    QTextCursor oCursor = oGenerator.poGetFormulaEditor()->textCursor();
    oCursor.setPosition(3);
    oGenerator.poGetFormulaEditor()->setTextCursor(oCursor);
    QVERIFY(oGenerator.grab().save(sDir + "/generator.png"));
    QVX_DlgFunctionGeneratorSingle oSingle("Formula");
    oSingle.vSetFormula(&sFormula);
    QVERIFY(oSingle.grab().save(sDir + "/single.png"));
}

namespace {
// Per character of a line: 'F' function colour, 'C' comment colour, '.'
// neither.
QString sColours(const QTextBlock& roBlock)
{
    QString s(roBlock.text().size(), QLatin1Char('.'));
    for (const QTextLayout::FormatRange& ro : roBlock.layout()->formats()) {
        const QColor oColor = ro.format.foreground().color();
        const QChar c = oColor == QColor(128, 0, 0) ? QLatin1Char('F') : oColor == QColor(0, 128, 0) ? QLatin1Char('C') : QLatin1Char('?');
        for (int i = ro.start; i < ro.start + ro.length && i < s.size(); ++i)
            s[i] = c;
    }
    return s;
}
}  // namespace

// The checks before the formula engine, on the raw text, then the engine.
void QvxDlgFunctionGeneratorTest::formulaCheck_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<int>("iFilled");  // bit i: slot i holds a channel
    QTest::addColumn<bool>("bOk");
    QTest::addColumn<QString>("sError");
    QTest::newRow("unpaired bracket") << "sin(x" << 0 << false << "Numbers of parentheses do not match";
    QTest::newRow("bracket in a comment counts") << "x /* ( */" << 0 << false << "Numbers of parentheses do not match";
    QTest::newRow("empty slot") << "sig1 + 2" << 1 << false << "No signal selected for sig1";
    QTest::newRow("empty slot named in a comment") << "/* sig2 */ x" << 3 << false << "No signal selected for sig2";
    QTest::newRow("filled slot") << "sig1 + 2" << 2 << true << "";
    QTest::newRow("engine") << "sin(2*pi*x/1024)*1000" << 0 << true << "";
    QTest::newRow("empty") << "" << 0 << false << "";
}

void QvxDlgFunctionGeneratorTest::formulaCheck()
{
    QFETCH(QString, sFormula);
    QFETCH(int, iFilled);
    QFETCH(bool, bOk);
    QFETCH(QString, sError);
    QVX_Channel oChannel(540);
    std::vector<QVX_Channel*> vpoSlots(4, nullptr);
    for (int i = 0; i < 4; ++i)
        if (iFilled & (1 << i))
            vpoSlots[size_t(i)] = &oChannel;
    QString sShown = QStringLiteral("unset");
    QCOMPARE(QVX_DlgFunctionGenerator::bCheckFormula(sFormula, vpoSlots, false, {}, &sShown), bOk);
    QCOMPARE(sShown, sError);
}

void QvxDlgFunctionGeneratorTest::highlighting_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QStringList>("lsColours");  // one per line
    QTest::addColumn<QList<int>>("liStates");
    QTest::newRow("blank before name") << "1 + sin(x)" << QStringList{"...FFFF..."} << QList<int>{0};
    QTest::newRow("nested") << "2+sin(cos(x))" << QStringList{"..FFF.FFF...."} << QList<int>{0};
    QTest::newRow("caret separates nothing") << "x^sin(x)" << QStringList{"........"} << QList<int>{0};
    QTest::newRow("if") << "if(a,b,c)" << QStringList{"FF......."} << QList<int>{0};
    QTest::newRow("rand") << "rand()" << QStringList{"FFFF.."} << QList<int>{0};
    QTest::newRow("atan2") << "atan2(y,x)" << QStringList{"FFFFF....."} << QList<int>{0};
    QTest::newRow("sig0") << "sig0(x)" << QStringList{"FFFF..."} << QList<int>{0};
    QTest::newRow("value before bracket") << "x(2)" << QStringList{"...."} << QList<int>{0};
    QTest::newRow("constant before bracket") << "pi(2)" << QStringList{"....."} << QList<int>{0};
    QTest::newRow("bracket alone") << "(x)" << QStringList{"..."} << QList<int>{0};
    QTest::newRow("two names") << "sin(x)*cos(y)" << QStringList{"FFF....FFF..."} << QList<int>{0};
    QTest::newRow("comma separates nothing") << "if(a,sin(b),c)" << QStringList{"FF............"} << QList<int>{0};
    QTest::newRow("slash star slash closes") << "/*/" << QStringList{"CCC"} << QList<int>{0};
    QTest::newRow("comment across lines")
        << "a /* b\nc */ sin(x)" << QStringList{"..CCCC", "CCCC......."} << QList<int>{1, 0};
    QTest::newRow("name in a closed comment wins") << "/* sin( */" << QStringList{"CCFFFFCCCC"} << QList<int>{0};
}

void QvxDlgFunctionGeneratorTest::highlighting()
{
    QFETCH(QString, sText);
    QFETCH(QStringList, lsColours);
    QFETCH(QList<int>, liStates);
    QTextDocument oDocument;
    auto* poHighlighter = new QVX_FuncGenSyntaxHighlighter(&oDocument);
    oDocument.setPlainText(sText);
    // A document without a view is highlighted by Qt's delayed pass; run it
    // now.
    poHighlighter->rehighlight();
    QCOMPARE(oDocument.blockCount(), lsColours.size());
    QTextBlock oBlock = oDocument.firstBlock();
    for (int i = 0; i < lsColours.size(); ++i, oBlock = oBlock.next()) {
        QCOMPARE(sColours(oBlock), lsColours.at(i));
        QCOMPARE(oBlock.userState(), liStates.at(i));
    }
}

void QvxDlgFunctionGeneratorTest::braceMarking_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<int>("iCursor");
    QTest::addColumn<int>("iMarked");  // -1: nothing marked
    QTest::newRow("open finds its close") << "((a)b)" << 0 << 5;
    QTest::newRow("close finds its open") << "((a)b)" << 3 << 1;
    QTest::newRow("end of text") << "((a)b)" << 6 << -1;
    QTest::newRow("open without partner") << "(a" << 0 << -1;
    QTest::newRow("first bracket closes") << ")x" << 0 << -1;
    QTest::newRow("other line") << "(a\n)" << 0 << -1;
    QTest::newRow("second line") << "x\nsin(a)" << 5 << 7;
}

void QvxDlgFunctionGeneratorTest::braceMarking()
{
    QFETCH(QString, sText);
    QFETCH(int, iCursor);
    QFETCH(int, iMarked);
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText(sText);
    QTextCursor oCursor = poEditor->textCursor();
    oCursor.setPosition(iCursor);
    poEditor->setTextCursor(oCursor);
    // Moving the cursor marks; a cursor already there is marked anew.
    oDialog.slHighlightBraces();
    QList<int> liMarked;
    for (const QTextEdit::ExtraSelection& ro : poEditor->extraSelections()) {
        if (!ro.cursor.hasSelection())
            continue;
        QCOMPARE(ro.format.background().color(), QColor(255, 255, 0));
        QCOMPARE(ro.cursor.selectedText().size(), 1);
        liMarked << ro.cursor.selectionStart();
    }
    QCOMPARE(liMarked, iMarked < 0 ? QList<int>() : QList<int>{iMarked});
}

QTEST_MAIN(QvxDlgFunctionGeneratorTest)
#include "qvxdlgfunctiongenerator_test.moc"
