// SPDX-License-Identifier: GPL-3.0-or-later
// The operator nodes of a formula: values and failures of the parser's
// postfix evaluated as the formula jobs do; the triangle, rectangle and
// modulo against scipy and math; rand; the x entries; references through
// the expanders; bit operators on raw codes; signal operands reading an
// engine file block by block.
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/formula/qvx_funcgenopcalculationresult.h"
#include "calculation/formula/qvx_funcgenopdisplayvalue.h"
#include "calculation/formula/qvx_funcgenopexception.h"
#include "calculation/formula/qvx_funcgenopexceptiondiv.h"
#include "calculation/formula/qvx_funcgenopsignal.h"
#include "calculation/formula/formulasampleindextable.h"
#include "tests/calculation/qvxformulatesttree.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

using namespace formulatest;

namespace {

// The wave phases and the atan2 rows are multiples of this double, so they carry its rounding.
constexpr double kPi = 3.141592653589793;

// Expanders as the report layer would answer: a fixed text per reference,
// counting the expansions.
class FixedReferences : public QVX_FormulaReferences
{
public:
    // Keyed by the reference's text. A key left out comes back unchanged from the expanders, which
    // is how a test makes a reference that cannot be resolved.
    QMap<QString, QString> m_mapTexts;
    QMap<QString, QVX_CalcJob*> m_mapJobs;
    // Shared by both expanders and never cleared here, so a test sets it to 0 before it counts.
    int m_iExpansions = 0;

    // An unknown text gives a null job, the default of QMap::value. Looking up a job does not
    // count as an expansion.
    QVX_CalcJob* poFindCalcJobForMacro(const QString& sText, bool) override { return m_mapJobs.value(sText); }
    QString sExpandCalcValueMacros(const QString& sText, bool) override
    {
        // Counted before the lookup, so a text without an entry counts as well.
        ++m_iExpansions;
        return m_mapTexts.value(sText, sText);
    }
    QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>&, bool, bool) override
    {
        ++m_iExpansions;
        return m_mapTexts.value(sText, sText);
    }
    QVX_BaseDisplay* poFindDisplayByReportName(const QString&, const QList<QVX_BaseDisplay*>&) override
    {
        return nullptr;
    }
};

// A leaf holding a raw code of a channel, for the bit operators.
class RawLeaf : public QVX_FuncGenOpRawDataBase
{
public:
    // Fills the raw code of the base class directly. The channel is borrowed and has to outlive
    // the leaf.
    RawLeaf(double dRaw, QVX_FileChannel* poChannel) : m_poChannel(poChannel) { m_dRawValue = dRaw; }
    QVX_FileChannel* getFileChannel() const override { return m_poChannel; }

protected:
    // Empty on purpose: evaluating the leaf must leave the code from the constructor as it is.
    void calculate() override {}

private:
    QVX_FileChannel* m_poChannel;
};

// A signal operand that counts its engine block reads and releases (the
// reads themselves are the real ones).
class CountingSignal : public QVX_FuncGenOpSignal
{
public:
    using QVX_FuncGenOpSignal::QVX_FuncGenOpSignal;
    // Both counters rise before the call is passed on, so a read or release that fails is counted
    // too.
    int m_iReads = 0;
    int m_iFrees = 0;

protected:
    uint32_t dwReadBlock(QVX_FileChannel* poChannel, int64_t llPos) override
    {
        ++m_iReads;
        return QVX_FuncGenOpSignal::dwReadBlock(poChannel, llPos);
    }
    uint32_t dwFreeBlock(QVX_FileChannel* poChannel) override
    {
        ++m_iFrees;
        return QVX_FuncGenOpSignal::dwFreeBlock(poChannel);
    }
};

// The value of the postfix's tree at sample x, or the text of what it threw
// ("div: ..." or "op: ...").
QString sEvaluate(const QString& sFormula, double dX, double& rdValue)
{
    // 77 is the job key under which the tree and the index table meet. rdValue is written only
    // when a sample succeeds; after a failure the caller still has its old value.
    const QString sPostfix = sFormulaToPostfix(sFormula, true, false);
    if (sPostfix.isNull())
        return "parse: " + sGetFuncGenError();
    NodePtr poRoot = poBuildTree(sPostfix, 77);
    if (!poRoot)
        return "no tree";
    try
    {
        poRoot->prepare();
        // Has to follow prepare(), which puts the job's x back to 0; set earlier, dX would be lost
        // and every formula would see x = 0.
        FormulaSampleIndexTable::vSet(77, dX);
        rdValue = dSample(poRoot.get());
        poRoot->finishRun();
    }
    catch (const QVX_FuncGenOpExceptionDiv& roError)
    {
        // A division failure has a handler of its own ahead of the general one, so 1/0 reports
        // "div: ..." while 5&3 reports "op: ...".
        return QString("div: ") + roError.what();
    }
    catch (const QVX_FuncGenOpException& roError)
    {
        return QString("op: ") + roError.what();
    }
    // A null string means success. It compares equal to the empty sThrows of a row, since QString
    // treats null and empty as equal.
    return QString();
}

// One sample of a prepared tree by the list (evaluateSample) or by the
// walk of the tree (resetValue, evaluate): the value's bits, or what was
// thrown.
QString sOneSample(QVX_FuncGenOpBase* poRoot, bool bList)
{
    try
    {
        if (bList)
            poRoot->evaluateSample();
        else
        {
            // The old value is dropped first, or the walk could return the previous sample. A node
            // that is still valid after the reset is not evaluated again; its value is taken as it
            // stands.
            poRoot->resetValue();
            if (!poRoot->bIsValid())
                poRoot->evaluate();
        }
    }
    catch (const QVX_FuncGenOpExceptionDiv& roError)
    {
        return QString("div: ") + roError.what();
    }
    catch (const QVX_FuncGenOpException& roError)
    {
        return QString("op: ") + roError.what();
    }
    // The bits are compared as hex text because comparing doubles would hide differences: 0.0
    // gives "0" but -0.0 gives "8000000000000000", and a NaN equals itself only as bits. A failure
    // text starts with "div: " or "op: " and cannot be mistaken for such a number.
    const double d = poRoot->dGetValue();
    uint64_t qw = 0;
    std::memcpy(&qw, &d, sizeof qw);
    return QString::number(qulonglong(qw), 16);
}

// Hangs two constants under the node and returns the same pointer, so that a caller can build the
// node and wrap it in a NodePtr in one expression.
QVX_FuncGenOpBase* poBinary(QVX_FuncGenOpBase* poNode, double a, double b)
{
    poNode->vSetOperand1(new QVX_FuncGenOpConst(a));
    poNode->vSetOperand2(new QVX_FuncGenOpConst(b));
    return poNode;
}

} // namespace

// QtTest runs each slot as a test, and one with a partner ending in _data once for each row that
// partner adds.
class QVX_FormulaNodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
    void sampleListAgainstTreeWalk_data();
    void sampleListAgainstTreeWalk();
    void wavesAgainstScipy();
    void randDrawsOwnNumbers();
    void timeEntriesPerJob();
    void references();
    void bitOperatorsOnRawCodes_data();
    void bitOperatorsOnRawCodes();
    void signalReadsBlockByBlock();
    void signalWithoutSamples();
};

// Every row is evaluated at x = 0.37, which values() passes in; x/4 is therefore 0.0925. For a row
// that throws, dExpected is only a filler.
void QVX_FormulaNodesTest::values_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<double>("dExpected");
    // What the evaluation throws; empty: it gives dExpected (NaN matches
    // NaN).
    QTest::addColumn<QString>("sThrows");

    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    QTest::newRow("1/0") << "1/0" << 0.0 << "div: Function Generator Exception: Division by zero";
    QTest::newRow("1/-0") << "1/-0" << 0.0 << "div: Function Generator Exception: Division by zero";
    QTest::newRow("division") << "x/4" << 0.0925 << "";
    // Unlike the division, a modulo by zero does not throw but gives NaN.
    QTest::newRow("1%0") << "1%0" << dNaN << "";
    // The result follows the dividend as fmod does: -7 = -2*3 - 1. A floored modulo would give 2.
    QTest::newRow("-7%3 keeps the sign") << "-7%3" << -1.0 << "";
    QTest::newRow("ln(0)") << "ln(0)" << -dInf << "";
    QTest::newRow("ln(-1)") << "ln(-1)" << dNaN << "";
    QTest::newRow("asin(2)") << "asin(2)" << dNaN << "";
    // The operator gives 1 when the first argument lies between the other two, bounds included,
    // and 0 otherwise. if(0,0,0) hits both bounds at once.
    QTest::newRow("if(5,0,10)") << "if(5,0,10)" << 1.0 << "";
    QTest::newRow("if(11,0,10)") << "if(11,0,10)" << 0.0 << "";
    QTest::newRow("if(0,0,0)") << "if(0,0,0)" << 1.0 << "";
    QTest::newRow("if below") << "if(-1,0,10)" << 0.0 << "";
    // NaN counts as inside, the outcome of asking "below or above?", since both comparisons are
    // false for NaN.
    QTest::newRow("if of NaN") << "if(ln(-1),0,10)" << 1.0 << "";
    QTest::newRow("atan2(1,-1)") << "atan2(1,-1)" << 3.0 * kPi / 4.0 << "";
    QTest::newRow("atan2(-1,0)") << "atan2(-1,0)" << -kPi / 2.0 << "";
    QTest::newRow("sign(-2)") << "sign(-2)" << -1.0 << "";
    QTest::newRow("sign(-0)") << "sign(-0)" << 0.0 << "";
    QTest::newRow("sign(x)") << "sign(x)" << 1.0 << "";
    // NaN is expected to count as positive here, while either zero gives 0.
    QTest::newRow("sign(NaN)") << "sign(ln(-1))" << 1.0 << "";
    QTest::newRow("power of negative base") << "(-8)^(1/3)" << dNaN << "";
    QTest::newRow("pi") << "pi" << 3.141592653589793 << "";
    QTest::newRow("e") << "e" << 2.718281828459045 << "";
    QTest::newRow("precedence") << "2+3*x^2" << 2.0 + 3.0 * 0.37 * 0.37 << "";
    // With a duty of 50 the triangle climbs from -1 at phase 0 to 1 at pi and falls back over the
    // second half, passing 0 at 3*pi/2.
    QTest::newRow("tri(0,50)") << "tri(0,50)" << -1.0 << "";
    QTest::newRow("tri(pi,50)") << "tri(pi,50)" << 1.0 << "";
    QTest::newRow("tri(3pi/2,50)") << "tri(3*pi/2,50)" << 0.0 << "";
    QTest::newRow("tri(-pi,50) stays in range") << "tri(0-pi,50)" << 1.0 << "";
    QTest::newRow("rect(0,50)") << "rect(0,50)" << 1.0 << "";
    QTest::newRow("rect(pi,50)") << "rect(pi,50)" << -1.0 << "";
    // The phase is about 1e-11 short of pi, yet the second half is expected: a phase that close to
    // an edge counts as having reached it.
    QTest::newRow("rect just below pi snaps") << "rect(3.14159265358,50)" << -1.0 << "";
    // A negative phase wraps into the period: -0.5 becomes about 5.78, past pi, hence -1.
    QTest::newRow("rect(-0.5,50)") << "rect(-0.5,50)" << -1.0 << "";
    QTest::newRow("rect(2pi,50)") << "rect(2*pi,50)" << 1.0 << "";
    // Constants and x carry no raw code, so the bit operators refuse them instead of converting
    // the values to integers.
    QTest::newRow("5&3") << "5&3" << 0.0 << "op: No raw data for bitwise AND";
    QTest::newRow("5|3") << "5|3" << 0.0 << "op: No raw data for bitwise OR";
    QTest::newRow("5<<3") << "5<<3" << 0.0 << "op: No raw data for bitwise left shift";
    QTest::newRow("x>>1") << "x>>1" << 0.0 << "op: No raw data for bitwise right shift";
}

void QVX_FormulaNodesTest::values()
{
    QFETCH(QString, sFormula);
    QFETCH(double, dExpected);
    QFETCH(QString, sThrows);
    // A value no row expects, so a result that was never written cannot pass as right.
    double dValue = -12345.0;
    const QString sResult = sEvaluate(sFormula, 0.37, dValue);
    QCOMPARE(sResult, sThrows);
    if (!sThrows.isEmpty())
        return;
    // NaN and infinity need branches of their own: NaN equals nothing, and infinity minus infinity
    // is NaN, which fails every tolerance. For the rest the tolerance is absolute up to 1 and
    // relative above it, so 2.4107 may be off by about 2.4e-12.
    if (std::isnan(dExpected))
        QVERIFY2(std::isnan(dValue), qPrintable(QString::number(dValue)));
    else if (std::isinf(dExpected))
        QCOMPARE(dValue, dExpected);
    else
        QVERIFY2(std::fabs(dValue - dExpected) <= 1e-12 * std::max(1.0, std::fabs(dExpected)),
                 qPrintable(QString("%1 expected %2").arg(dValue, 0, 'g', 17).arg(dExpected, 0, 'g', 17)));
}

void QVX_FormulaNodesTest::sampleListAgainstTreeWalk_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::newRow("sine of x") << "sin(2*pi*x/100)*1000";
    QTest::newRow("every listed operator") << "cos(x)-x/(x+1)*3+sin(x*x)";
    // Fails at 0.0 and at -0.0 but not in between, so failed and good samples alternate within one
    // run.
    QTest::newRow("division by x") << "1/x";
    // The divisor is zero whatever x is, so each sample of the run has to fail, and with the same
    // text in both trees.
    QTest::newRow("division by a constant zero") << "x/(2-2)";
    QTest::newRow("constants only") << "2*pi/3+e";
    QTest::newRow("other operators between") << "if(x,0,10)*ln(x)+x%3-abs(x)^2";
    QTest::newRow("x alone") << "x";
}

// The list that evaluateSample() runs against the walk of the tree: the
// same bits and the same failures, sample after sample, over x at zero,
// signed zeros, extremes, NaN and infinities; a failed sample leaves the
// next one sound.
void QVX_FormulaNodesTest::sampleListAgainstTreeWalk()
{
    QFETCH(QString, sFormula);
    const QString sPostfix = sFormulaToPostfix(sFormula, true, false);
    QVERIFY(!sPostfix.isNull());
    // Two separate trees with separate job keys, so that neither way of evaluating can lean on
    // values the other has left behind.
    NodePtr poList = poBuildTree(sPostfix, 78);
    NodePtr poWalk = poBuildTree(sPostfix, 79);
    QVERIFY(poList && poWalk);
    const double dInf = std::numeric_limits<double>::infinity();
    // Each zero is followed by an ordinary value (1.0, -1.0, 7.0) that has to come out right after
    // a failed 1/x. 1e308 makes x*x overflow, and 4.9e-324, the smallest double above zero, makes
    // 1/x infinite.
    const std::vector<double> vdX = {0.0, 1.0, -0.0, -1.0, 0.5, 1e308, -1e308, 4.9e-324, 1e15,
                                     std::numeric_limits<double>::quiet_NaN(), dInf, -dInf, 0.0, 7.0};
    // The second run shows that nothing left over from the first, its last sample included,
    // changes the results after a new prepare().
    for (int iRun = 0; iRun < 2; ++iRun)
    {
        poList->prepare();
        poWalk->prepare();
        for (const double dX : vdX)
        {
            FormulaSampleIndexTable::vSet(78, dX);
            FormulaSampleIndexTable::vSet(79, dX);
            const QString sList = sOneSample(poList.get(), true);
            QCOMPARE(sList, sOneSample(poWalk.get(), false));
        }
        poList->finishRun();
        poWalk->finishRun();
    }

    // An operator missing an operand fails the same way in both.
    for (const bool bList : {true, false})
    {
        NodePtr poBroken(new QVX_FuncGenOpMult);
        // Operand 2 stays unset. prepare() has to let this pass; the failure is due only when a
        // sample is taken.
        poBroken->vSetOperand1(new QVX_FuncGenOpTime(78));
        poBroken->prepare();
        QCOMPARE(sOneSample(poBroken.get(), bList), QString("op: Operand missing for operator"));
    }
}

void QVX_FormulaNodesTest::wavesAgainstScipy()
{
    QVX_Oracle oOracle(QStringLiteral("formula_waves"));
    // 1000 steps of 8*pi/1000, about 0.0251 each, cover four periods.
    QVector<double> vdPhases;
    // An odd offset keeps the phases off the waves' edges, where a rounding
    // of the last bit decides the side.
    for (int i = 0; i < 1000; ++i)
        vdPhases << 0.0037 + i * 8.0 * kPi / 1000.0;
    QVERIFY(oOracle.bWriteDoubles("phases", vdPhases));
    const QStringList lsDuties = {"10", "50", "90"};
    for (const QString& sDuty : lsDuties)
    {
        const double dDuty = sDuty.toDouble();
        for (const bool bNegative : {false, true})
        {
            QVector<double> vdTri, vdRect;
            for (const double dPhase : vdPhases)
            {
                const double dAt = bNegative ? -dPhase : dPhase;
                // The phase is a constant operand, so each phase gets nodes of its own.
                NodePtr poTri(poBinary(new QVX_FuncGenOpTriangle, dAt, dDuty));
                NodePtr poRect(poBinary(new QVX_FuncGenOpRectangle, dAt, dDuty));
                vdTri << dSample(poTri.get());
                vdRect << dSample(poRect.get());
                QVERIFY(vdTri.last() >= -1.0 && vdTri.last() <= 1.0);
            }
            // Keeps the mirrored phases apart by name: a duty of 10 gives tri10 and tri10neg,
            // rect10 and rect10neg.
            const QString sSuffix = bNegative ? "neg" : "";
            QVERIFY(oOracle.bWriteDoubles("tri" + sDuty + sSuffix, vdTri));
            QVERIFY(oOracle.bWriteDoubles("rect" + sDuty + sSuffix, vdRect));
        }
    }
    QVector<double> vdA, vdB, vdMod;
    for (int i = 0; i < 200; ++i)
    {
        vdA << (i - 100) * 0.731;
        // The divisors run from -4.55 to 3.25 in steps of 1.3 and are never 0, because i % 7 is
        // whole and 3.5 is not. Together with dividends from -73.1 to 72.369, all four
        // combinations of sign occur.
        vdB << ((i % 7) - 3.5) * 1.3;
        NodePtr poMod(poBinary(new QVX_FuncGenOpModulo, vdA.last(), vdB.last()));
        vdMod << dSample(poMod.get());
    }
    QVERIFY(oOracle.bWriteDoubles("moda", vdA) && oOracle.bWriteDoubles("modb", vdB) &&
            oOracle.bWriteDoubles("mod", vdMod));
    // Runs last, once all the arrays are written; the duties go along as arguments.
    QVERIFY2(oOracle.bRun("formula_waves.py", lsDuties), qPrintable(oOracle.sGetReport()));
}

void QVX_FormulaNodesTest::randDrawsOwnNumbers()
{
    NodePtr poSum = poBuildTree(sFormulaToPostfix("rand(1)+rand(2)", true, false));
    QVERIFY(poSum);
    // Borrowed from the tree. After a sample of the sum they still hold the numbers it was made
    // of; dGetValue() draws no new ones, or the comparison with dL + dR would fail.
    QVX_FuncGenOpBase* poLeft = poSum->poGetOperand1();
    QVX_FuncGenOpBase* poRight = poSum->poGetOperand2();
    poSum->prepare();
    int iDifferent = 0;
    // Both start outside the range of -1 to 1, on the wrong side, so the first draw replaces them.
    double dMin = 2.0, dMax = -2.0;
    for (int i = 0; i < 20000; ++i)
    {
        const double dSum = dSample(poSum.get());
        const double dL = poLeft->dGetValue();
        const double dR = poRight->dGetValue();
        QCOMPARE(dSum, dL + dR);
        iDifferent += dL != dR;
        dMin = std::min({dMin, dL, dR});
        dMax = std::max({dMax, dL, dR});
    }
    // Two generators of their own: not the same sequence twice.
    QVERIFY(iDifferent > 19990);
    QVERIFY2(dMin >= -1.0 && dMax <= 1.0, qPrintable(QString("%1 %2").arg(dMin).arg(dMax)));
    // Spread over the whole range.
    QVERIFY(dMin < -0.99 && dMax > 0.99);
    // Seeded from the system: two nodes do not start where the fixed seed
    // would put them, nor together.
    NodePtr poA = poBuildTree(" rand");
    NodePtr poB = poBuildTree(" rand");
    QVERIFY(dSample(poA.get()) != dSample(poB.get()));
}

void QVX_FormulaNodesTest::timeEntriesPerJob()
{
    NodePtr poA = poBuildTree(sFormulaToPostfix("x*10", true, false), 501);
    NodePtr poB = poBuildTree(sFormulaToPostfix("x+1000", true, false), 502);
    // Both jobs start from a value that is not 0, so that the reset by one prepare() shows, and
    // also that it leaves the other job alone.
    FormulaSampleIndexTable::vSet(501, 99.0);
    FormulaSampleIndexTable::vSet(502, 99.0);
    // prepare starts each job's x at 0.
    poA->prepare();
    QCOMPARE(FormulaSampleIndexTable::dGet(501), 0.0);
    QCOMPARE(FormulaSampleIndexTable::dGet(502), 99.0);
    poB->prepare();
    for (int i = 0; i < 5; ++i)
    {
        // Sampling does not move x; the vAdd calls below do. In the last round x is 4 for job 501
        // and 12 for job 502, giving 40 and 1012.
        QCOMPARE(dSample(poA.get()), 10.0 * i);
        QCOMPARE(dSample(poB.get()), 1000.0 + 3 * i);
        FormulaSampleIndexTable::vAdd(501, 1.0);
        FormulaSampleIndexTable::vAdd(502, 3.0);
    }
    // A second run starts again at 0.
    poA->prepare();
    QCOMPARE(dSample(poA.get()), 0.0);
}

void QVX_FormulaNodesTest::references()
{
    FixedReferences oRefs;
    // Two distinct addresses stand in for jobs. They are only compared, never dereferenced, so no
    // real QVX_CalcJob is needed.
    static char s_acJobs[2];
    QVX_CalcJob* poJobA = reinterpret_cast<QVX_CalcJob*>(&s_acJobs[0]);
    QVX_CalcJob* poJobB = reinterpret_cast<QVX_CalcJob*>(&s_acJobs[1]);
    oRefs.m_mapJobs["AnalogCh#0.Average#0"] = poJobA;
    oRefs.m_mapJobs["AnalogCh#1.Max#0"] = poJobB;
    oRefs.m_mapTexts["AnalogCh#0.Average#0"] = "12.5";
    // Blanks in front and a unit behind must not disturb the number: 12.5 is read from this text
    // too.
    oRefs.m_mapTexts["AnalogCh#1.Max#0"] = "  12.5 mV ";
    oRefs.m_mapTexts["AnalogDisplay#1.CursorA.x"] = "12.5 V";
    oRefs.m_mapTexts["AnalogDisplay#1.Title"] = "Voltage";

    struct Row
    {
        const char* pszReference;
        bool bCalculation;
        double dValue;
        const char* pszThrows;
    };
    // A calculation reference that stays unresolved throws, while a display reference without a
    // number, whether unresolved or plain text such as "Voltage", gives 0.
    const Row aoRows[] = {
        {"AnalogCh#0.Average#0", true, 12.5, ""},
        {"AnalogCh#1.Max#0", true, 12.5, ""},
        {"AnalogCh#2.Min#0", true, 0.0, "Could not replace calculation variables"},
        {"AnalogDisplay#1.CursorA.x", false, 12.5, ""},
        {"AnalogDisplay#1.Title", false, 0.0, ""},
        {"AnalogDisplay#9.CursorB.y", false, 0.0, ""},
    };
    for (const Row& r : aoRows)
    {
        NodePtr poNode;
        if (r.bCalculation)
            poNode.reset(new QVX_FuncGenOpCalculationResult(r.pszReference, &oRefs));
        else
            poNode.reset(new QVX_FuncGenOpDisplayValue(r.pszReference, {}, &oRefs));
        oRefs.m_iExpansions = 0;
        poNode->prepare();
        QString sThrown;
        double dValue = -1.0;
        try
        {
            dValue = dSample(poNode.get());
            // Resolved once per run.
            QCOMPARE(dSample(poNode.get()), dValue);
        }
        catch (const QVX_FuncGenOpException& roError)
        {
            sThrown = roError.what();
            // A failed node must not pass for evaluated, or a later reader would take its stale
            // value.
            QVERIFY(!poNode->bIsValid());
        }
        QCOMPARE(sThrown, QString(r.pszThrows));
        if (sThrown.isEmpty())
        {
            QCOMPARE(dValue, r.dValue);
            // Two samples have been taken by now, but the text was expanded once. The prepare()
            // below drops the result, so the next sample expands again and the count becomes 2.
            QCOMPARE(oRefs.m_iExpansions, 1);
            poNode->prepare();
            dSample(poNode.get());
            QCOMPARE(oRefs.m_iExpansions, 2);
        }
    }

    // The referenced jobs of a tree, operands first, duplicates kept.
    NodePtr poRoot(new QVX_FuncGenOpAdd);
    // Builds the sum of a product and a sine. The raw pointer is kept because the product's second
    // operand is replaced further down, while it already hangs in the tree.
    QVX_FuncGenOpMult* poMult = new QVX_FuncGenOpMult;
    poMult->vSetOperand1(new QVX_FuncGenOpCalculationResult("AnalogCh#1.Max#0", &oRefs));
    poMult->vSetOperand2(new QVX_FuncGenOpDisplayValue("AnalogDisplay#1.CursorA.x", {}, &oRefs));
    poRoot->vSetOperand1(poMult);
    QVX_FuncGenOpSine* poSine = new QVX_FuncGenOpSine;
    poSine->vSetOperand1(new QVX_FuncGenOpCalculationResult("AnalogCh#0.Average#0", &oRefs));
    poRoot->vSetOperand2(poSine);
    // The walk goes left to right: the product gives job B, the sine job A. The display value adds
    // nothing to the list.
    QCOMPARE(oCollectReferencedJobs(poRoot.get()), (QList<QVX_CalcJob*>{poJobB, poJobA}));
    poMult->vSetOperand2(new QVX_FuncGenOpCalculationResult("AnalogCh#1.Max#0", &oRefs));
    QCOMPARE(oCollectReferencedJobs(poRoot.get()), (QList<QVX_CalcJob*>{poJobB, poJobB, poJobA}));
    QVERIFY(oCollectReferencedJobs(nullptr).isEmpty());
}

void QVX_FormulaNodesTest::bitOperatorsOnRawCodes_data()
{
    QTest::addColumn<int>("iOperator");  // 0 &, 1 |, 2 <<, 3 >>
    QTest::addColumn<double>("dRaw");
    QTest::addColumn<double>("dRight");
    QTest::addColumn<bool>("bRightRaw");
    QTest::addColumn<double>("dExpectedRaw");

    QTest::newRow("and") << 0 << 0x1234.p0 << 255.0 << false << double(0x34);
    QTest::newRow("and with raw right") << 0 << 12.0 << 10.0 << true << 8.0;
    // The code is taken as a two's complement integer: -2 ends in the byte 0xFE, which is 254.
    QTest::newRow("and of negative code") << 0 << -2.0 << 255.0 << false << 254.0;
    // The right operand is cut to a whole number: 3.7 becomes 3, and 256 | 3 is 259.
    QTest::newRow("or") << 1 << 0x100.p0 << 3.7 << false << 259.0;
    QTest::newRow("left shift") << 2 << 3.0 << 4.0 << false << 48.0;
    // The bit lands in the sign of a 64-bit integer, so the result is -2^63, not +2^63.
    QTest::newRow("left shift to the top bit") << 2 << 1.0 << 63.0 << false << -9223372036854775808.0;
    // C++ leaves a shift of a 64-bit integer by 64 or more, or by a negative count, undefined.
    // These rows pin down a left shift outside 0 to 63 as 0.
    QTest::newRow("left shift by 64") << 2 << 5.0 << 64.0 << false << 0.0;
    QTest::newRow("left shift by -1") << 2 << 5.0 << -1.0 << false << 0.0;
    QTest::newRow("right shift") << 3 << -8.0 << 1.0 << false << -4.0;
    QTest::newRow("right shift positive") << 3 << 1000.0 << 3.0 << false << 125.0;
    // The sign keeps filling in from the left, so a count past 63 ends at -1 for a negative code
    // and at 0 for a positive one.
    QTest::newRow("right shift by 70, negative") << 3 << -8.0 << 70.0 << false << -1.0;
    QTest::newRow("right shift by 70, positive") << 3 << 8.0 << 70.0 << false << 0.0;
    // A NaN count shifts by nothing.
    QTest::newRow("right shift by NaN") << 3 << 8.0 << std::nan("") << false << 8.0;
}

void QVX_FormulaNodesTest::bitOperatorsOnRawCodes()
{
    QFETCH(int, iOperator);
    QFETCH(double, dRaw);
    QFETCH(double, dRight);
    QFETCH(bool, bRightRaw);
    QFETCH(double, dExpectedRaw);

    // Declared before the tree, so it is destroyed after the nodes that point to it.
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetMaxRawValue(32767);
    oChannel.vSetFullScaleFactor(2.0);
    QVX_FuncGenOpRawDataBase* poNode = nullptr;
    switch (iOperator)
    {
    case 0: poNode = new QVX_FuncGenOpBitwiseAND; break;
    case 1: poNode = new QVX_FuncGenOpBitwiseOR; break;
    case 2: poNode = new QVX_FuncGenOpBitwiseLeftShift; break;
    default: poNode = new QVX_FuncGenOpBitwiseRightShift; break;
    }
    NodePtr poRoot(poNode);
    poNode->vSetOperand1(new RawLeaf(dRaw, &oChannel));
    if (bRightRaw)
        poNode->vSetOperand2(new RawLeaf(dRight, &oChannel));
    else
        poNode->vSetOperand2(new QVX_FuncGenOpConst(dRight));
    const double dValue = dSample(poNode);
    QCOMPARE(poNode->getRawResult(), dExpectedRaw);
    // Scaled like a sample of the channel, without its offset.
    QCOMPARE(dValue, dExpectedRaw * 2.0 / 32767.0);
    // The result keeps the channel of its operand, which is what allows one bit operator to feed
    // another.
    QCOMPARE(poNode->getFileChannel(), &oChannel);
}

void QVX_FormulaNodesTest::signalReadsBlockByBlock()
{
    QVX_JobFixture oStage;
    QVERIFY(oStage.bStart("formula_signal"));
    const uint32_t dwSamples = 100000;
    // A ramp from -30000 to 29999 that then starts over; it fits int16_t, and neighbouring samples
    // differ, so reading one position too far shows.
    QVERIFY(oStage.bMakeFile(1, dwSamples, [](uint32_t, uint32_t i) { return int16_t(int(i % 60000) - 30000); }));
    QVX_FileAIChannel* poChannel = oStage.poGetChannel(0);
    poChannel->vSetMaxRawValue(32767);
    poChannel->vSetFullScaleFactor(4.0);
    // An offset of 0.25 units, in millionths.
    poChannel->vSetUserOffset(250000);
    const std::vector<int16_t>& vnSamples = oStage.vnGetSamples(0);
    // What the signal should give: sample 0 is -30000, so -30000 * 4 / 32767 + 0.25, about -3.412.
    const auto dScaled = [&](int64_t i) { return vnSamples[size_t(i)] * 4.0 / 32767.0 + 0.25; };

    {
        // sig0(x), the test setting x.
        CountingSignal* poSignal = new CountingSignal(poChannel, oStage.hGetEngine());
        poSignal->vSetOperand1(new QVX_FuncGenOpTime(600));
        NodePtr poRoot(poSignal);
        const auto dAt = [&](double dPos) {
            FormulaSampleIndexTable::vSet(600, dPos);
            return dSample(poSignal);
        };
        poSignal->prepare();

        // One read serves every position of the block.
        QCOMPARE(dAt(0), dScaled(0));
        // Asked only after the first sample, once a block has been read. The check below makes
        // sure that a second block exists.
        const int64_t llBlock = int64_t(poSignal->dwGetReadLength());
        QVERIFY2(llBlock > 1 && llBlock < int64_t(dwSamples) / 2, qPrintable(QString::number(llBlock)));
        // The added 0.75 shows that a position is cut, not rounded: 1.75 still reads sample 1.
        for (int64_t i = 1; i < llBlock; ++i)
            QCOMPARE(dAt(double(i) + 0.75), dScaled(i));
        QCOMPARE(poSignal->m_iReads, 1);
        QCOMPARE(poSignal->m_iFrees, 0);
        QCOMPARE(poSignal->getRawResult(), double(vnSamples[size_t(llBlock - 1)]));

        // Leaving the block: the held one goes back, the next is read.
        QCOMPARE(dAt(double(llBlock)), dScaled(llBlock));
        QCOMPARE(poSignal->m_iReads, 2);
        QCOMPARE(poSignal->m_iFrees, 1);
        QCOMPARE(poSignal->llGetBlockStart(), llBlock);
        // A position before the held block: released and read anew, from
        // that position.
        QCOMPARE(dAt(double(llBlock - 3)), dScaled(llBlock - 3));
        QCOMPARE(poSignal->m_iReads, 3);
        QCOMPARE(poSignal->m_iFrees, 2);
        QCOMPARE(poSignal->llGetBlockStart(), llBlock - 3);
        // Five samples after the new start and so inside the held block: no further read.
        QCOMPARE(dAt(double(llBlock + 2)), dScaled(llBlock + 2));
        QCOMPARE(poSignal->m_iReads, 3);

        // Beyond the end the last sample, below 0 the first.
        QCOMPARE(dAt(1e30), dScaled(dwSamples - 1));
        QCOMPARE(dAt(double(dwSamples) + 5.0), dScaled(dwSamples - 1));
        // Counted from here on: -3.5 costs one read for the block at 0, and NaN, also taken as
        // position 0, is served from that same block.
        const int iReads = poSignal->m_iReads;
        QCOMPARE(dAt(-3.5), dScaled(0));
        QCOMPARE(dAt(std::nan("")), dScaled(0));
        QCOMPARE(poSignal->m_iReads, iReads + 1);

        // finishRun gives the block back.
        QVERIFY(poSignal->bIsBlockHeld());
        const int iFrees = poSignal->m_iFrees;
        poRoot->finishRun();
        QVERIFY(!poSignal->bIsBlockHeld());
        QCOMPARE(poSignal->m_iFrees, iFrees + 1);
        // The next run reads again.
        poRoot->prepare();
        QCOMPARE(dAt(10), dScaled(10));
        // One read for the block at 0 and one after finishRun(), which left nothing to reuse.
        QCOMPARE(poSignal->m_iReads, iReads + 2);
        // Destroyed while holding a block: the destructor gives it back.
    }

    // The raw code stays for the bit operators: sig0(x) & 255 on real data.
    NodePtr poAnd = poBuildTree(sFormulaToPostfix("sig0&255", true, false), 601, [&]() {
        // Makes the node for sig0. The formula gives it no argument, so it follows the x of job
        // 601, which the loop moves on.
        return new QVX_FuncGenOpSignal(poChannel, oStage.hGetEngine());
    });
    QVERIFY(poAnd);
    poAnd->prepare();
    for (int i = 0; i < 3; ++i)
    {
        const double dValue = dSample(poAnd.get());
        // The first code is -30000, and -30000 & 255 is 208. The value below is 208 * 4 / 32767,
        // without the 0.25 of the channel.
        QCOMPARE(poAnd->getRawResult(), double(vnSamples[size_t(i)] & 255));
        QCOMPARE(dValue, double(vnSamples[size_t(i)] & 255) * 4.0 / 32767.0);
        FormulaSampleIndexTable::vAdd(601, 1.0);
    }
    poAnd->finishRun();
    // Let go while the engine still runs, since the tree contains a signal built on its handle.
    poAnd.reset();

    // A channel kind that holds values: no scaling, no offset.
    poChannel->vSetDataKind(2);
    {
        NodePtr poSig = poBuildTree(sFormulaToPostfix("sig0(7)", true, false), 602, [&]() {
            return new QVX_FuncGenOpSignal(poChannel, oStage.hGetEngine());
        });
        poSig->prepare();
        // Sample 7 is -29993 and comes out as exactly that, although the factor and the offset are
        // still set on the channel.
        QCOMPARE(dSample(poSig.get()), double(vnSamples[7]));
        poSig->finishRun();
    }
    poChannel->vSetDataKind(0);
    oStage.vStop();
}

void QVX_FormulaNodesTest::signalWithoutSamples()
{
    QVX_JobFixture oStage;
    QVERIFY(oStage.bStart("formula_signal_empty"));
    QVERIFY(oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t i) { return int16_t(i); }));
    QVX_FileAIChannel* poChannel = oStage.poGetChannel(0);
    // The file does hold 1000 samples; only the length says there are none, so the failure has to
    // come from the length.
    poChannel->vSetLen(0);
    CountingSignal* poSignal = new CountingSignal(poChannel, oStage.hGetEngine());
    poSignal->vSetOperand1(new QVX_FuncGenOpConst(5.0));
    NodePtr poRoot(poSignal);
    poRoot->prepare();
    QString sThrown;
    try
    {
        dSample(poRoot.get());
    }
    catch (const QVX_FuncGenOpException& roError)
    {
        sThrown = roError.what();
    }
    QCOMPARE(sThrown, QStringLiteral("GetBlock() failed"));
    // The failure comes before the engine is asked for a block.
    QCOMPARE(poSignal->m_iReads, 0);
    QVERIFY(!poSignal->bIsValid());

    // A channel that is no file channel has nothing to read either.
    QVX_FuncGenOpSignal oNoFile(nullptr, oStage.hGetEngine());
    oNoFile.vSetOperand1(new QVX_FuncGenOpConst(0.0));
    try
    {
        dSample(&oNoFile);
        // Reached only if no exception was thrown; QFAIL records the failure and leaves the test
        // function.
        QFAIL("no exception");
    }
    catch (const QVX_FuncGenOpException& roError)
    {
        QCOMPARE(QString(roError.what()), QStringLiteral("No file channel"));
    }
    // The signal keeps the engine's handle, so the tree goes before the engine stops.
    poRoot.reset();
    oStage.vStop();
}

// Supplies main(), which runs the slots of the class. The moc output is included below because a
// class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(QVX_FormulaNodesTest)
#include "qvxformulanodes_test.moc"
