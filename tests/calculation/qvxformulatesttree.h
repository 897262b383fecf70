// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds operator trees from postfix text for the formula tests: numbers,
// "x" (a time operand with the given key), "pi", "e", the operators and the
// functions, and "sig0" on one given source channel. The formula jobs have
// their own builder; this one only lets the tests evaluate what the parser
// gives without going through a job.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "calculation/formula/qvx_formulaparser.h"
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
#include "calculation/formula/qvx_funcgenopconst.h"
#include "calculation/formula/qvx_funcgenopconste.h"
#include "calculation/formula/qvx_funcgenopconstpi.h"
#include "calculation/formula/qvx_funcgenopcosine.h"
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
#include "calculation/formula/qvx_funcgenopsignum.h"
#include "calculation/formula/qvx_funcgenopsine.h"
#include "calculation/formula/qvx_funcgenopsub.h"
#include "calculation/formula/qvx_funcgenoptangens.h"
#include "calculation/formula/qvx_funcgenoptime.h"
#include "calculation/formula/qvx_funcgenoptriangle.h"

namespace formulatest {

using NodePtr = std::unique_ptr<QVX_FuncGenOpBase>;
// Makes the node of "sig0"; null when the test has no source.
using SignalMaker = std::function<QVX_FuncGenOpBase*()>;

// Turns one postfix token into a new node and tells through riOperands how many values it takes
// from the stack. The caller owns the node; null means that the token is unknown or that no signal
// source is given.
inline QVX_FuncGenOpBase* poNewNode(const QString& t, int32_t lKey, const SignalMaker& fnSignal, int& riOperands)
{
    // Reset for each token, so that operands such as x, pi, rand and numbers report that they take
    // nothing.
    riOperands = 0;
    // Must stay in step with the node lines below. A name added there but not here, and not a
    // unary function to the parser, would count as an operand and leave its arguments on the
    // stack.
    static const QStringList s_lsBinary = {"+", "-", "*", "/", "%", "^", "&", "|", "<<", ">>", "tri", "rect", "atan2"};
    if (s_lsBinary.contains(t))
        riOperands = 2;
    else if (t == "if")
        riOperands = 3;
    else if (bIsUnaryFunction(t))
        riOperands = 1;
    if (t == "+") return new QVX_FuncGenOpAdd;
    if (t == "-") return new QVX_FuncGenOpSub;
    if (t == "*") return new QVX_FuncGenOpMult;
    if (t == "/") return new QVX_FuncGenOpDiv;
    if (t == "%") return new QVX_FuncGenOpModulo;
    if (t == "^") return new QVX_FuncGenOpPow;
    if (t == "&") return new QVX_FuncGenOpBitwiseAND;
    if (t == "|") return new QVX_FuncGenOpBitwiseOR;
    if (t == "<<") return new QVX_FuncGenOpBitwiseLeftShift;
    if (t == ">>") return new QVX_FuncGenOpBitwiseRightShift;
    if (t == "tri") return new QVX_FuncGenOpTriangle;
    if (t == "rect") return new QVX_FuncGenOpRectangle;
    if (t == "atan2") return new QVX_FuncGenOpArcTangensTwo;
    if (t == "if") return new QVX_FuncGenOpIf;
    if (t == "sin") return new QVX_FuncGenOpSine;
    if (t == "cos") return new QVX_FuncGenOpCosine;
    if (t == "tan") return new QVX_FuncGenOpTangens;
    if (t == "asin") return new QVX_FuncGenOpArcSine;
    if (t == "acos") return new QVX_FuncGenOpArcCosine;
    if (t == "atan") return new QVX_FuncGenOpArcTangens;
    if (t == "sinh") return new QVX_FuncGenOpHyperbolicSine;
    if (t == "cosh") return new QVX_FuncGenOpHyperbolicCosine;
    if (t == "tanh") return new QVX_FuncGenOpHyperbolicTangens;
    if (t == "ln") return new QVX_FuncGenOpLn;
    if (t == "abs") return new QVX_FuncGenOpAbs;
    if (t == "sign") return new QVX_FuncGenOpSignum;
    // Calling an empty std::function throws std::bad_function_call, so a missing source is turned
    // into null instead.
    if (t == "sig0") return fnSignal ? fnSignal() : nullptr;
    if (t == "rand") return new QVX_FuncGenOpRand;
    if (t == "x") return new QVX_FuncGenOpTime(lKey);
    if (t == "pi") return new QVX_FuncGenOpConstPI;
    if (t == "e") return new QVX_FuncGenOpConstE;
    bool bOk = false;
    const double d = t.toDouble(&bOk);
    // What is left must be a number, signed ones like "-5.00000000000000000000" included. A
    // reference or another signal such as "sig3" does not read as one and gives null.
    return bOk ? new QVX_FuncGenOpConst(d) : nullptr;
}

// The tree of the postfix text; null when a token is unknown or the
// operands do not add up to one root.
inline NodePtr poBuildTree(const QString& sPostfix, int32_t lKey = 0, const SignalMaker& fnSignal = SignalMaker())
{
    // The stack owns the nodes on it, so the early returns below free whatever has been built so
    // far.
    std::vector<NodePtr> vStack;
    for (const QString& sToken : sPostfix.split(' ', Qt::SkipEmptyParts))
    {
        int iOperands = 0;
        NodePtr poNode(poNewNode(sToken, lKey, fnSignal, iOperands));
        // Checked before anything is taken off, because back() on an empty vector is undefined. A
        // postfix such as "1 +" ends here with null.
        if (!poNode || int(vStack.size()) < iOperands)
            return nullptr;
        // The last operand lies on top, so they are taken off in reverse: for "x 0 1 if" the 1
        // becomes operand 3, the 0 operand 2 and x operand 1.
        if (iOperands == 3)
        {
            poNode->vSetOperand3(vStack.back().release());
            vStack.pop_back();
        }
        // Reached by nodes with three operands too, which still need the other two. The order
        // matters: "5 3 -" must give 5 as operand 1 and 3 as operand 2.
        if (iOperands >= 2)
        {
            poNode->vSetOperand2(vStack.back().release());
            vStack.pop_back();
        }
        if (iOperands >= 1)
        {
            // release() hands the raw pointer to the node, and pop_back() then removes only the
            // emptied holder without deleting the operand.
            poNode->vSetOperand1(vStack.back().release());
            vStack.pop_back();
        }
        vStack.push_back(std::move(poNode));
    }
    // A null or blank postfix, as from a refused formula, leaves the stack empty, and "1 2" leaves
    // two values. Both give null.
    if (vStack.size() != 1)
        return nullptr;
    // back() refers to an element of the vector and a unique_ptr cannot be copied, so the root has
    // to be moved out.
    return std::move(vStack.back());
}

// One sample as the formula jobs compute it.
inline double dSample(QVX_FuncGenOpBase* poRoot)
{
    // The sample is evaluated before its value is read. The root is used unchecked, so a null
    // result of poBuildTree must be caught by the caller.
    poRoot->evaluateSample();
    return poRoot->dGetValue();
}

} // namespace formulatest
