// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_formulatreebuilder.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "calculation/formula/qvx_funcgenopabs.h"
#include "calculation/formula/qvx_funcgenopadd.h"
#include "calculation/formula/qvx_funcgenoparccosine.h"
#include "calculation/formula/qvx_funcgenoparcsine.h"
#include "calculation/formula/qvx_funcgenoparctangens.h"
#include "calculation/formula/qvx_funcgenoparctangenstwo.h"
#include "calculation/formula/qvx_funcgenopbitwiseand.h"
#include "calculation/formula/qvx_funcgenopbitwiseleftshift.h"
#include "calculation/formula/qvx_funcgenopbitwiseor.h"
#include "calculation/formula/qvx_funcgenopbitwiserightshift.h"
#include "calculation/formula/qvx_funcgenopcalculationresult.h"
#include "calculation/formula/qvx_funcgenopconst.h"
#include "calculation/formula/qvx_funcgenopconste.h"
#include "calculation/formula/qvx_funcgenopconstpi.h"
#include "calculation/formula/qvx_funcgenopcosine.h"
#include "calculation/formula/qvx_funcgenopdisplayvalue.h"
#include "calculation/formula/qvx_funcgenopdiv.h"
#include "calculation/formula/qvx_funcgenophyperboliccosine.h"
#include "calculation/formula/qvx_funcgenophyperbolicsine.h"
#include "calculation/formula/qvx_funcgenophyperbolictangens.h"
#include "calculation/formula/qvx_funcgenopif.h"
#include "calculation/formula/qvx_funcgenopln.h"
#include "calculation/formula/qvx_funcgenopmodulo.h"
#include "calculation/formula/qvx_funcgenopmult.h"
#include "calculation/formula/qvx_funcgenoppow.h"
#include "calculation/formula/qvx_funcgenoprand.h"
#include "calculation/formula/qvx_funcgenoprectangle.h"
#include "calculation/formula/qvx_funcgenopsignal.h"
#include "calculation/formula/qvx_funcgenopsignum.h"
#include "calculation/formula/qvx_funcgenopsine.h"
#include "calculation/formula/qvx_funcgenopsub.h"
#include "calculation/formula/qvx_funcgenoptangens.h"
#include "calculation/formula/qvx_funcgenoptime.h"
#include "calculation/formula/qvx_funcgenoptriangle.h"
#include "calculation/formula/formulasampleindextable.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_calcjob.h"

namespace {
// These prefixes mark tokens that name data rather than an operator. The comparison is case
// sensitive, and the operator table is always consulted first: that is why "sign" is the signum
// operator although it starts with "sig".
const QString kSignal = QStringLiteral("sig");
const QString kCalculation = QStringLiteral("Calculation.");
const QString kDisplay = QStringLiteral("Display.");

using Maker = QVX_FuncGenOpBase* (*)();
// Gives each node class a plain function of one common type, so the table can hold a constructor
// as a pointer. The class needs a default constructor, and the caller owns the new node.
template <typename T>
QVX_FuncGenOpBase* poMake()
{
    return new T;
}

// One table entry: how to make the node and how many finished subtrees it takes off the stack. The
// count must not exceed 3, the number of operand slots in poBuild.
struct Operator
{
    Maker fnMake;
    int iOperands;
};

// The table is built on the first call and shared by all later ones; as a function-local static
// its initialisation is thread-safe. Entries with 0 operands are leaves, such as "pi".
const QHash<QString, Operator>& roOperators()
{
    static const QHash<QString, Operator> s_oTable = {
        {QStringLiteral("sin"), {&poMake<QVX_FuncGenOpSine>, 1}},
        {QStringLiteral("cos"), {&poMake<QVX_FuncGenOpCosine>, 1}},
        {QStringLiteral("tan"), {&poMake<QVX_FuncGenOpTangens>, 1}},
        {QStringLiteral("asin"), {&poMake<QVX_FuncGenOpArcSine>, 1}},
        {QStringLiteral("acos"), {&poMake<QVX_FuncGenOpArcCosine>, 1}},
        {QStringLiteral("atan"), {&poMake<QVX_FuncGenOpArcTangens>, 1}},
        {QStringLiteral("atan2"), {&poMake<QVX_FuncGenOpArcTangensTwo>, 2}},
        {QStringLiteral("sinh"), {&poMake<QVX_FuncGenOpHyperbolicSine>, 1}},
        {QStringLiteral("cosh"), {&poMake<QVX_FuncGenOpHyperbolicCosine>, 1}},
        {QStringLiteral("tanh"), {&poMake<QVX_FuncGenOpHyperbolicTangens>, 1}},
        {QStringLiteral("tri"), {&poMake<QVX_FuncGenOpTriangle>, 2}},
        {QStringLiteral("rect"), {&poMake<QVX_FuncGenOpRectangle>, 2}},
        {QStringLiteral("ln"), {&poMake<QVX_FuncGenOpLn>, 1}},
        {QStringLiteral("abs"), {&poMake<QVX_FuncGenOpAbs>, 1}},
        {QStringLiteral("if"), {&poMake<QVX_FuncGenOpIf>, 3}},
        {QStringLiteral("sign"), {&poMake<QVX_FuncGenOpSignum>, 1}},
        {QStringLiteral("+"), {&poMake<QVX_FuncGenOpAdd>, 2}},
        {QStringLiteral("-"), {&poMake<QVX_FuncGenOpSub>, 2}},
        {QStringLiteral("*"), {&poMake<QVX_FuncGenOpMult>, 2}},
        {QStringLiteral("/"), {&poMake<QVX_FuncGenOpDiv>, 2}},
        {QStringLiteral("%"), {&poMake<QVX_FuncGenOpModulo>, 2}},
        {QStringLiteral("^"), {&poMake<QVX_FuncGenOpPow>, 2}},
        {QStringLiteral("&"), {&poMake<QVX_FuncGenOpBitwiseAND>, 2}},
        {QStringLiteral("|"), {&poMake<QVX_FuncGenOpBitwiseOR>, 2}},
        {QStringLiteral("<<"), {&poMake<QVX_FuncGenOpBitwiseLeftShift>, 2}},
        {QStringLiteral(">>"), {&poMake<QVX_FuncGenOpBitwiseRightShift>, 2}},
        {QStringLiteral("pi"), {&poMake<QVX_FuncGenOpConstPI>, 0}},
        {QStringLiteral("e"), {&poMake<QVX_FuncGenOpConstE>, 0}},
        {QStringLiteral("rand"), {&poMake<QVX_FuncGenOpRand>, 0}},
    };
    return s_oTable;
}

// The source index of a "sig" token: the decimal digits behind "sig"; -1
// when they are missing or not all digits.
int iSignalIndex(const QString& sToken)
{
    if (!sToken.startsWith(kSignal) || sToken.size() == kSignal.size())
        return -1;
    int iIndex = 0;
    for (int i = kSignal.size(); i < sToken.size(); ++i)
    {
        const QChar c = sToken.at(i);
        // The limit is tested before the next digit is added, so the largest possible result is
        // 100000 * 10 + 9 = 1000009 and the int cannot overflow. "sig12" runs through 0, 1, 12.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || iIndex > 100000)
            return -1;
        iIndex = iIndex * 10 + (c.unicode() - '0');
    }
    return iIndex;
}
}  // namespace

// Tells poBuild how many operands to pop. Unknown or malformed tokens also count as 0 here; they
// are turned down afterwards by poMakeNode, so 0 does not mean that the token is valid.
int QVX_FormulaTreeBuilder::iOperandCount(const QString& sToken)
{
    const auto it = roOperators().constFind(sToken);
    if (it != roOperators().cend())
        return it->iOperands;
    return iSignalIndex(sToken) >= 0 ? 1 : 0;
}

// Makes the node for one token with its operands still unset, or returns nullptr when the token
// means nothing in this builder. The caller owns the node. The order of the tests matters:
// operators, then prefixed names, then generator names, and numbers last.
QVX_FuncGenOpBase* QVX_FormulaTreeBuilder::poMakeNode(const QString& sToken) const
{
    const auto it = roOperators().constFind(sToken);
    if (it != roOperators().cend())
        return it->fnMake();
    // A token with this prefix ends here either way: "sig" or "sig1a" fails instead of being tried
    // as a name or number.
    if (sToken.startsWith(kSignal))
    {
        const int iIndex = iSignalIndex(sToken);
        // The index must lie inside the source list and its entry must be set; a gap in the list
        // fails the whole formula.
        if (iIndex < 0 || size_t(iIndex) >= vpoSources.size() || !vpoSources[size_t(iIndex)])
            return nullptr;
        return new QVX_FuncGenOpSignal(vpoSources[size_t(iIndex)], hEngine);
    }
    if (sToken.startsWith(kCalculation))
        return new QVX_FuncGenOpCalculationResult(sToken.mid(kCalculation.size()), poReferences);
    if (sToken.startsWith(kDisplay))
        return new QVX_FuncGenOpDisplayValue(sToken.mid(kDisplay.size()), lpoDisplays, poReferences);
    // These names exist only for a generator. Elsewhere "x" or "length" falls through to the
    // number conversion and is rejected there.
    if (bGenerator)
    {
        if (sToken == QLatin1String("x"))
            return new QVX_FuncGenOpTime(lJobId);
        const struct
        {
            const char* pszName;
            double dValue;
        } aoSettings[] = {{"length", dLength},
                          {"post", dPost},
                          {"samplerate", dSampleRate},
                          {"range", dRange},
                          {"resolution", dResolution}};
        for (const auto& roSetting : aoSettings)
            if (sToken == QLatin1String(roSetting.pszName))
                return new QVX_FuncGenOpConst(roSetting.dValue);
    }
    bool bOk = false;
    const double dValue = sToken.toDouble(&bOk);
    return bOk ? new QVX_FuncGenOpConst(dValue) : nullptr;
}

// Evaluates the postfix text with a stack of subtrees instead of numbers. "2 3 + 4 *" pushes 2 and
// 3, replaces them by the sum node, pushes 4 and ends with the product node as root. The caller
// owns the returned root; nullptr means the formula is not usable.
QVX_FuncGenOpBase* QVX_FormulaTreeBuilder::poBuild(const QString& sPostfix) const
{
    // The stack owns what it holds: every return path below destroys the
    // nodes that did not become the root.
    std::vector<std::unique_ptr<QVX_FuncGenOpBase>> vpoStack;
    // Only spaces separate tokens. Repeated spaces yield no empty tokens, and an empty formula
    // skips the loop and fails at the size check below.
    for (const QString& sToken : sPostfix.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    {
        const int iOperands = iOperandCount(sToken);
        // Checked before the node is made: a signal node opens a data
        // access of its own.
        if (int(vpoStack.size()) < iOperands)
            return nullptr;
        std::unique_ptr<QVX_FuncGenOpBase> poNode(poMakeNode(sToken));
        if (!poNode)
            return nullptr;
        std::unique_ptr<QVX_FuncGenOpBase> apoOperands[3];
        // The top of the stack is the last operand, so the slots are filled from the back. For "5
        // 2 -" the 2 goes to slot 1 and the 5 to slot 0, which keeps 5 - 2 from becoming 2 - 5.
        for (int i = iOperands - 1; i >= 0; --i)
        {
            apoOperands[i] = std::move(vpoStack.back());
            vpoStack.pop_back();
        }
        // release() ends the local ownership; from here the operand is reachable only through its
        // parent node.
        if (iOperands > 0)
            poNode->vSetOperand1(apoOperands[0].release());
        if (iOperands > 1)
            poNode->vSetOperand2(apoOperands[1].release());
        if (iOperands > 2)
            poNode->vSetOperand3(apoOperands[2].release());
        vpoStack.push_back(std::move(poNode));
    }
    // A complete formula leaves exactly one tree. "2 3" leaves two and an empty text none.
    if (vpoStack.size() != 1)
        return nullptr;
    // Reached only on success, so a failed build leaves this job's sample index as it was.
    FormulaSampleIndexTable::vSet(lJobId, 0.0);
    return vpoStack.back().release();
}

// Tells whether poJob may not refer to poReferenced because the latter already depends on it,
// directly or through other jobs. If B depends on A, asking for A referring to B walks from A to B
// and returns true. A job referring to itself also counts as a cycle; a null job does not.
bool bFormulaReferenceFormsCycle(const QVX_CalcJob* poJob, const QVX_CalcJob* poReferenced)
{
    if (!poJob || !poReferenced)
        return false;
    // Walks the dependants of poJob; a job seen once is not walked again,
    // so an existing cycle elsewhere cannot loop here.
    QVector<const QVX_Job*> voSeen;
    QVector<const QVX_Job*> voOpen{poJob};
    while (!voOpen.isEmpty())
    {
        // Taking from the end makes the walk depth first. A job can be queued several times when
        // several paths lead to it; the seen list drops the repeats.
        const QVX_Job* po = voOpen.takeLast();
        if (po == poReferenced)
            return true;
        if (voSeen.contains(po))
            continue;
        voSeen.append(po);
        for (QVX_Job* poDepend : po->voGetDependJobs())
            voOpen.append(poDepend);
    }
    return false;
}
