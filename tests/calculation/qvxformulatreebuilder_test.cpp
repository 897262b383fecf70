// SPDX-License-Identifier: GPL-3.0-or-later
// The formula jobs' tree builder: postfix text to operator tree as a table
// (the shape of every tree written out, operand order included; malformed
// postfix, unknown words and signal indices beyond the sources failing),
// the job's "x" after a build, the settings constants of the generator,
// each display node keeping the list of its own build, and the cycle test
// of references.
#include <QtTest>

#include <memory>
#include <typeinfo>

#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/jobs/qvx_formulatreebuilder.h"
#include "calculation/formula/qvx_funcgenopcalculationresult.h"
#include "calculation/formula/qvx_funcgenopdisplayvalue.h"
#include "calculation/formula/formulasampleindextable.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "tests/calculation/qvxformulatesttree.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/formula/qvx_funcgenopsignal.h"

namespace {
using namespace formulatest;

// The tree as "(token operand ...)"; constants as their value.
QString sShape(const QVX_FuncGenOpBase* po)
{
    // A failed build gives a null root, and the table writes that as the word "null". The check
    // must come first, since typeid on a dereferenced null pointer throws std::bad_typeid.
    if (!po)
        return QStringLiteral("null");
    // Pairs an exact class with its token. The lookup compares typeid, so a class derived from a
    // listed one is not taken for its base.
    struct
    {
        // A reference is enough here: type_info objects cannot be copied and live until the
        // program ends.
        const std::type_info& roType;
        const char* pszToken;
    } const aoNames[] = {
        {typeid(QVX_FuncGenOpAdd), "+"},      {typeid(QVX_FuncGenOpSub), "-"},
        {typeid(QVX_FuncGenOpMult), "*"},     {typeid(QVX_FuncGenOpDiv), "/"},
        {typeid(QVX_FuncGenOpModulo), "%"},   {typeid(QVX_FuncGenOpPow), "^"},
        {typeid(QVX_FuncGenOpBitwiseAND), "&"}, {typeid(QVX_FuncGenOpBitwiseOR), "|"},
        {typeid(QVX_FuncGenOpBitwiseLeftShift), "<<"}, {typeid(QVX_FuncGenOpBitwiseRightShift), ">>"},
        {typeid(QVX_FuncGenOpSine), "sin"},   {typeid(QVX_FuncGenOpCosine), "cos"},
        {typeid(QVX_FuncGenOpTangens), "tan"}, {typeid(QVX_FuncGenOpArcSine), "asin"},
        {typeid(QVX_FuncGenOpArcCosine), "acos"}, {typeid(QVX_FuncGenOpArcTangens), "atan"},
        {typeid(QVX_FuncGenOpArcTangensTwo), "atan2"}, {typeid(QVX_FuncGenOpHyperbolicSine), "sinh"},
        {typeid(QVX_FuncGenOpHyperbolicCosine), "cosh"}, {typeid(QVX_FuncGenOpHyperbolicTangens), "tanh"},
        {typeid(QVX_FuncGenOpTriangle), "tri"}, {typeid(QVX_FuncGenOpRectangle), "rect"},
        {typeid(QVX_FuncGenOpLn), "ln"},      {typeid(QVX_FuncGenOpAbs), "abs"},
        {typeid(QVX_FuncGenOpIf), "if"},      {typeid(QVX_FuncGenOpSignum), "sign"},
        {typeid(QVX_FuncGenOpConstPI), "pi"}, {typeid(QVX_FuncGenOpConstE), "e"},
        {typeid(QVX_FuncGenOpRand), "rand"},  {typeid(QVX_FuncGenOpTime), "x"},
        {typeid(QVX_FuncGenOpSignal), "sig"},
    };
    QString sName;
    // Constants come first because their text is their value, not a fixed word. With format 'g'
    // and 12 digits, 1e3 prints as 1000 and -2.5 stays -2.5.
    if (typeid(*po) == typeid(QVX_FuncGenOpConst))
        sName = QString::number(po->dGetValue(), 'g', 12);
    else if (const auto* poCalc = dynamic_cast<const QVX_FuncGenOpCalculationResult*>(po))
        sName = QStringLiteral("calc:") + poCalc->sGetReference();
    else if (const auto* poDisplay = dynamic_cast<const QVX_FuncGenOpDisplayValue*>(po))
        sName = QStringLiteral("display:") + poDisplay->sGetReference();
    else
        for (const auto& roName : aoNames)
            if (typeid(*po) == roName.roType)
                sName = QString::fromLatin1(roName.pszToken);
    // A node class without an entry shows up as "?" in the compared text, so the failing row still
    // prints the rest of its tree.
    if (sName.isEmpty())
        sName = QStringLiteral("?");
    QStringList ls{sName};
    // Operands are visited as first, second, third, so swapped operands change the text. Empty
    // slots add nothing, which ends the recursion at the leaves.
    for (const QVX_FuncGenOpBase* poOperand : {po->poGetOperand1(), po->poGetOperand2(), po->poGetOperand3()})
        if (poOperand)
            ls << sShape(poOperand);
    // A node without operands is printed bare, one with operands in parentheses: 2 and 3 under *
    // give "(* 2 3)", which then stands as one operand of the node above.
    return ls.size() == 1 ? sName : QLatin1Char('(') + ls.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Records the display list each expansion is asked with.
class ListRecorder : public QVX_FormulaReferences
{
public:
    QVX_CalcJob* poFindCalcJobForMacro(const QString&, bool) override { return nullptr; }
    QString sExpandCalcValueMacros(const QString& s, bool) override { return s; }
    QString sExpandDisplayMacros(const QString&, const QList<QVX_BaseDisplay*>& lpo, bool, bool) override
    {
        // The list is kept as a copy, so it can still be compared after the call that passed it
        // has returned.
        m_lpoLast = lpo;
        // A fixed number for every reference: a display node sampled against this recorder must
        // evaluate to 1.5.
        return QStringLiteral("1.5");
    }
    QVX_BaseDisplay* poFindDisplayByReportName(const QString&, const QList<QVX_BaseDisplay*>&) override
    {
        return nullptr;
    }
    // Holds the latest call only. A test has to compare it before sampling the next node.
    QList<QVX_BaseDisplay*> m_lpoLast;
};
}  // namespace

class QvxFormulaTreeBuilderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postfixToTree_data();
    void postfixToTree();
    void buildResetsTheJobsX();
    void generatorConstantsFromTheJob();
    void displayNodesKeepTheirOwnList();
    void referenceCycles();
};

// Each row gives a postfix text, whether the generator's own words are allowed, and the expected
// shape; "null" means that the build has to fail.
void QvxFormulaTreeBuilderTest::postfixToTree_data()
{
    QTest::addColumn<QString>("sPostfix");
    QTest::addColumn<bool>("bGenerator");
    QTest::addColumn<QString>("sShape");
    // The numbers are stacked as 1, 2, 3; * takes 2 and 3, then + takes 1 and that product.
    QTest::newRow("sum and product") << " 1 2 3 * +" << true << "(+ 1 (* 2 3))";
    // The operand pushed first becomes the first one, so this is 7 - 2. A builder that pops
    // without swapping would give (- 2 7).
    QTest::newRow("left operand first") << " 7 2 -" << true << "(- 7 2)";
    QTest::newRow("x over 2") << " x 2 /" << true << "(/ x 2)";
    QTest::newRow("functions") << " x sin cos abs ln sign" << true << "(sign (ln (abs (cos (sin x)))))";
    // Each operator takes the tree built so far as its left operand and the number just before it
    // as its right one, so the first operator ends up innermost.
    QTest::newRow("all binary operators")
        << " 1 2 % 3 ^ 4 & 5 | 6 << 7 >>" << true << "(>> (<< (| (& (^ (% 1 2) 3) 4) 5) 6) 7)";
    QTest::newRow("two-argument functions") << " 1 2 atan2 3 tri 4 rect" << true << "(rect (tri (atan2 1 2) 3) 4)";
    QTest::newRow("if with three operands") << " x 2 3 if" << true << "(if x 2 3)";
    QTest::newRow("constants and rand") << " pi e rand + +" << true << "(+ pi (+ e rand))";
    // The test supplies two sources, so index 1 is the last valid one. The 5 before the word
    // becomes the signal's operand.
    QTest::newRow("signal of the second source") << " 5 sig1" << true << "(sig 5)";
    QTest::newRow("signal beyond the sources") << " 5 sig2" << true << "null";
    QTest::newRow("signal without index") << " 5 sig" << true << "null";
    // Both kinds of reference are built without the generator's words. The shape shows the
    // reference with its leading "Calculation." or "Display." removed.
    QTest::newRow("references")
        << " Calculation.Peak.Value Display.AnalogDisplay#0.CursorA.x *" << false
        << "(* calc:Peak.Value display:AnalogDisplay#0.CursorA.x)";
    // A sign attached to digits belongs to the number; it is not a subtraction lacking an operand.
    QTest::newRow("numbers with sign and exponent") << " -2.5 1e3 +" << false << "(+ -2.5 1000)";
    QTest::newRow("x in the single formula") << " x" << false << "null";
    QTest::newRow("length in the single formula") << " length" << false << "null";
    QTest::newRow("unknown word") << " 1 foo +" << true << "null";
    QTest::newRow("case matters") << " 1 SIN" << true << "null";
    QTest::newRow("operator without operands") << " +" << true << "null";
    // The stack holds one node when + asks for two.
    QTest::newRow("operator short of one operand") << " 1 +" << true << "null";
    QTest::newRow("if short of one operand") << " 1 2 if" << true << "null";
    QTest::newRow("function without operand") << " sin" << true << "null";
    // A finished build must leave exactly one node, the root; here nothing joins the 1 and the 2.
    QTest::newRow("two nodes left") << " 1 2" << true << "null";
    // Both signals have their operand and are complete, yet no operator combines them, so two
    // roots remain.
    QTest::newRow("signals left over") << " 1 sig0 2 sig1" << true << "null";
    QTest::newRow("empty") << "" << true << "null";
}

void QvxFormulaTreeBuilderTest::postfixToTree()
{
    QFETCH(QString, sPostfix);
    QFETCH(bool, bGenerator);
    // This local hides the function of the same name, hence the leading :: in the call at the end.
    QFETCH(QString, sShape);
    // The sources are declared before the tree, so they are destroyed after it and the pointers
    // handed to the builder stay valid throughout.
    QVX_FileAIChannel oFirst(1);
    QVX_FileAIChannel oSecond(2);
    QVX_FormulaTreeBuilder oBuilder;
    oBuilder.lJobId = 4242;
    oBuilder.bGenerator = bGenerator;
    oBuilder.vpoSources = {&oFirst, &oSecond};
    std::unique_ptr<QVX_FuncGenOpBase> poRoot(oBuilder.poBuild(sPostfix));
    QCOMPARE(::sShape(poRoot.get()), sShape);
}

// A successful build sets the job's "x" to 0; a failed one leaves it.
void QvxFormulaTreeBuilderTest::buildResetsTheJobsX()
{
    // bGenerator stays at its default here, under which "x" is a known word.
    QVX_FormulaTreeBuilder oBuilder;
    oBuilder.lJobId = 4343;
    // 17 is an arbitrary mark that cannot be confused with the 0 written by a reset.
    FormulaSampleIndexTable::vSet(4343, 17.0);
    std::unique_ptr<QVX_FuncGenOpBase> poFailed(oBuilder.poBuild(" 1 +"));
    QVERIFY(!poFailed);
    QCOMPARE(FormulaSampleIndexTable::dGet(4343), 17.0);
    std::unique_ptr<QVX_FuncGenOpBase> poRoot(oBuilder.poBuild(" x 1 +"));
    QVERIFY(poRoot);
    QCOMPARE(FormulaSampleIndexTable::dGet(4343), 0.0);
    // Moves x away from 0 again, so that the next check shows prepare() doing its own reset, apart
    // from the one done by the build.
    FormulaSampleIndexTable::vSet(4343, 41.0);
    poRoot->prepare();
    QCOMPARE(FormulaSampleIndexTable::dGet(4343), 0.0);
    // x is 0, so x + 1 gives 1. Sampling does not advance x: the later call gives 1 again.
    QCOMPARE(dSample(poRoot.get()), 1.0);
    // Another job's "x" is another entry.
    FormulaSampleIndexTable::vSet(4344, 9.0);
    // Still 1 and not 10: the node reads the entry of job 4343, for which it was built.
    QCOMPARE(dSample(poRoot.get()), 1.0);
}

// The generator's words are the job's settings at build time.
void QvxFormulaTreeBuilderTest::generatorConstantsFromTheJob()
{
    QVX_JobFunctionGenerator oJob(QStringLiteral("Function Generator"), nullptr, 77, 0);
    // The settings differ in size, so a word bound to the wrong setting changes the sum.
    oJob.vSetNumSamples(1000);
    oJob.vSetPosttrigger(250);
    oJob.vSetSampleRate(2e6);
    oJob.vSetRange(0.5);
    oJob.vSetResolution(12);
    // poBuildOperatorTree takes postfix, so the infix formula is converted first.
    std::unique_ptr<QVX_FuncGenOpBase> poRoot(
        oJob.poBuildOperatorTree(sFormulaToPostfix("length+post*10+samplerate+range*100+resolution", true, false)));
    QVERIFY(poRoot);
    // 250 * 10 gives 2500 and 0.5 * 100 gives 50; with 1000, 2e6 and 12 the sum is 2003562.
    QCOMPARE(dSample(poRoot.get()), 1000.0 + 2500.0 + 2e6 + 50.0 + 12.0);
    // The single formula job has no sample sequence words: neither "length" nor "x" builds there.
    QVX_JobFunctionGeneratorSingle oSingle(QStringLiteral("Formula"), nullptr, 78, 0);
    QVERIFY(!oSingle.poBuildOperatorTree(" length"));
    QVERIFY(!oSingle.poBuildOperatorTree(" x"));
}

void QvxFormulaTreeBuilderTest::displayNodesKeepTheirOwnList()
{
    ListRecorder oRecorder;
    // Made-up addresses that serve as identities only. They are compared and never dereferenced;
    // doing so would crash.
    auto* poA = reinterpret_cast<QVX_BaseDisplay*>(quintptr(0x1000));
    auto* poB = reinterpret_cast<QVX_BaseDisplay*>(quintptr(0x2000));
    QVX_FormulaTreeBuilder oBuilder;
    oBuilder.poReferences = &oRecorder;
    oBuilder.lpoDisplays = {poA};
    std::unique_ptr<QVX_FuncGenOpBase> poFirst(oBuilder.poBuild(" Display.AnalogDisplay#0.CursorA.x"));
    // The builder is reused with another list before the first tree is sampled. A node that looked
    // at the builder's current list would then ask with two displays instead of one.
    oBuilder.lpoDisplays = {poB, poA};
    std::unique_ptr<QVX_FuncGenOpBase> poSecond(oBuilder.poBuild(" Display.AnalogDisplay#1.CursorA.x"));
    QVERIFY(poFirst && poSecond);
    poFirst->prepare();
    QCOMPARE(dSample(poFirst.get()), 1.5);
    QCOMPARE(oRecorder.m_lpoLast, (QList<QVX_BaseDisplay*>{poA}));
    poSecond->prepare();
    dSample(poSecond.get());
    // QList comparison includes the order, so {poA, poB} would fail.
    QCOMPARE(oRecorder.m_lpoLast, (QList<QVX_BaseDisplay*>{poB, poA}));
}

// A job's own result, or that of a job depending on it, cannot feed its
// formula.
void QvxFormulaTreeBuilderTest::referenceCycles()
{
    QVX_JobFunctionGeneratorSingle oA(QStringLiteral("Formula"), nullptr, 1, 0);
    QVX_JobFunctionGeneratorSingle oB(QStringLiteral("Formula"), nullptr, 2, 0);
    QVX_JobFunctionGeneratorSingle oC(QStringLiteral("Formula"), nullptr, 3, 0);
    // The chain is A to B to C, with C leading back to B.
    oA.vAddDependentJob(&oB);
    oB.vAddDependentJob(&oC);
    oC.vAddDependentJob(&oB);  // a cycle elsewhere is walked once
    QVERIFY(bFormulaReferenceFormsCycle(&oA, &oA));
    QVERIFY(bFormulaReferenceFormsCycle(&oA, &oB));
    // C depends on A only by way of B, so the test has to follow dependents of dependents.
    QVERIFY(bFormulaReferenceFormsCycle(&oA, &oC));
    // The walk from C meets B and then C again without ever finding A. It has to remember visited
    // jobs, or it would not end.
    QVERIFY(!bFormulaReferenceFormsCycle(&oC, &oA));
    // A reference that resolves to no job closes no cycle.
    QVERIFY(!bFormulaReferenceFormsCycle(&oA, nullptr));
}

QTEST_MAIN(QvxFormulaTreeBuilderTest)
#include "qvxformulatreebuilder_test.moc"
