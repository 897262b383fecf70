// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <cmath>
#include <cstdint>
#include <vector>

class QVX_CalcJob;
class QVX_FileChannel;

// One node of a formula's operator tree: one postfix token. A node owns its
// up to three operands; operand 1 is the left operand of a binary operator
// and the first argument of a function.
//
// Run protocol (the formula jobs): prepare() once, then per sample
// evaluateSample() on the root (or resetValue() and evaluate() when the
// root is not valid), and read dGetValue(); finishRun() once after the last
// sample. Failures are thrown
// as QVX_FuncGenOpException or QVX_FuncGenOpExceptionDiv; a node whose
// evaluation throws keeps its old value and stays not valid. Arithmetic
// domain errors are not failures: they give NaN or infinity.
//
// A subtree of pure nodes over constants (as '2*pi') has the same value on
// every sample: after prepare() it is computed on its first evaluation and
// then stays valid for the rest of the run instead of being recomputed.
// Results are the same; a formula of constants costs one computation per run.
//
// A tree belongs to one job and is used by that job's thread only.
class QVX_FuncGenOpBase
{
public:
    QVX_FuncGenOpBase() = default;
    // Destroys the operands.
    virtual ~QVX_FuncGenOpBase();
    QVX_FuncGenOpBase(const QVX_FuncGenOpBase&) = delete;
    QVX_FuncGenOpBase& operator=(const QVX_FuncGenOpBase&) = delete;

    // Before a run: the operands' preparation, in order.
    virtual void prepare();
    // Before every sample: the operands' reset, then not valid (a constant
    // subtree that is valid stays so). Inline: it runs once per node and
    // sample.
    void resetValue()
    {
        if (m_bConstant && m_bValid)
            return;
        if (m_poOperand1)
            m_poOperand1->resetValue();
        if (m_poOperand2)
            m_poOperand2->resetValue();
        if (m_poOperand3)
            m_poOperand3->resetValue();
        m_bValid = false;
    }
    // After the run: the operands' finish, in order.
    virtual void finishRun();
    // True for nodes holding an integer raw sample or a bitwise result.
    virtual bool isRawData() const;
    // The raw value; throws "No valid raw result" where there is none.
    virtual double getRawResult() const;
    // The file channel the node's raw value belongs to; throws "No file
    // channel" where there is none.
    virtual QVX_FileChannel* getFileChannel() const;
    // The calculation job whose result the node reads, or null.
    virtual QVX_CalcJob* getReferencedJob() const;

    // Evaluates every operand (valid or not), then this node, then marks it
    // valid. Inline: it runs once per node and sample.
    void evaluate()
    {
        if (m_bConstant && m_bValid)
            return;
        if (m_poOperand1)
            m_poOperand1->evaluate();
        if (m_poOperand2)
            m_poOperand2->evaluate();
        if (m_poOperand3)
            m_poOperand3->evaluate();
        calculate();
        m_bValid = true;
    }

    // One sample of the whole tree: the same values as resetValue() and
    // evaluate(), computed from a list of the tree's nodes in evaluation
    // order (operands before their operator) made on the first sample after
    // prepare(). No walk of the tree per sample and one call per node: the
    // walks cost the generator several times its arithmetic. A node whose
    // calculation throws stays not valid; the next sample computes every
    // node afresh. Call it on the root only, between prepare() and
    // finishRun().
    void evaluateSample()
    {
        if (m_voOrder.empty())
            vMakeOrder();
        for (const Step& st : m_voOrder)
        {
            QVX_FuncGenOpBase* const po = st.poNode;
            if (po->m_bConstant)
            {
                // A constant subtree: computed once, then kept.
                if (!po->m_bValid)
                    po->evaluate();
                continue;
            }
            po->m_bValid = false;
            // The commonest operators are computed here, without a call;
            // their operands are earlier in the list and valid. The same
            // expressions as their calculate().
            switch (st.eKind)
            {
            case Kind::kAdd:
                po->m_dValue = po->m_poOperand1->m_dValue + po->m_poOperand2->m_dValue;
                break;
            case Kind::kSub:
                po->m_dValue = po->m_poOperand1->m_dValue - po->m_poOperand2->m_dValue;
                break;
            case Kind::kMult:
                po->m_dValue = po->m_poOperand1->m_dValue * po->m_poOperand2->m_dValue;
                break;
            case Kind::kDiv:
                // Division by zero: calculate() throws its exception.
                if (po->m_poOperand2->m_dValue == 0.0)
                    po->calculate();
                po->m_dValue = po->m_poOperand1->m_dValue / po->m_poOperand2->m_dValue;
                break;
            case Kind::kSine:
                po->m_dValue = std::sin(po->m_poOperand1->m_dValue);
                break;
            case Kind::kCosine:
                po->m_dValue = std::cos(po->m_poOperand1->m_dValue);
                break;
            default:
                po->calculate();
                break;
            }
            po->m_bValid = true;
        }
    }

    double dGetValue() const { return m_dValue; }
    bool bIsValid() const { return m_bValid; }

    // Operands are taken over (owned); an operand already set is destroyed.
    void vSetOperand1(QVX_FuncGenOpBase* po)
    {
        vReplace(m_poOperand1, po);
        m_bConstant = false;
        m_voOrder.clear();
    }
    void vSetOperand2(QVX_FuncGenOpBase* po)
    {
        vReplace(m_poOperand2, po);
        m_bConstant = false;
        m_voOrder.clear();
    }
    void vSetOperand3(QVX_FuncGenOpBase* po)
    {
        vReplace(m_poOperand3, po);
        m_bConstant = false;
        m_voOrder.clear();
    }
    QVX_FuncGenOpBase* poGetOperand1() const { return m_poOperand1; }
    QVX_FuncGenOpBase* poGetOperand2() const { return m_poOperand2; }
    QVX_FuncGenOpBase* poGetOperand3() const { return m_poOperand3; }

protected:
    // Operators that evaluateSample() computes itself.
    enum class Kind : uint8_t
    {
        kOther,
        kAdd,
        kSub,
        kMult,
        kDiv,
        kSine,
        kCosine
    };
    // Set by the constructors of those operators (their calculate() stays
    // the reference and serves evaluate()).
    explicit QVX_FuncGenOpBase(Kind eKind) : m_eKind(eKind) {}

    // Computes the value from the operands.
    virtual void calculate() = 0;
    // Whether the value follows from the operands' values alone (false for
    // x, rand, signals and references).
    virtual bool bIsPure() const { return true; }

    // The operand's value, evaluating it first when it is not valid. A
    // missing operand (a tree built from broken postfix) fails instead of
    // crashing.
    static double dValueOf(QVX_FuncGenOpBase* poOperand) { return poRequire(poOperand)->m_dValue; }
    static QVX_FuncGenOpBase* poRequire(QVX_FuncGenOpBase* poOperand)
    {
        if (!poOperand)
            vThrowOperandMissing();
        if (!poOperand->m_bValid)
            poOperand->evaluate();
        return poOperand;
    }
    [[noreturn]] static void vThrowOperandMissing();

    QVX_FuncGenOpBase* m_poOperand1 = nullptr;
    QVX_FuncGenOpBase* m_poOperand2 = nullptr;
    QVX_FuncGenOpBase* m_poOperand3 = nullptr;
    double m_dValue = 0.0;
    bool m_bValid = false;
    // Set by prepare(): pure, and every operand constant.
    bool m_bConstant = false;

private:
    static void vReplace(QVX_FuncGenOpBase*& rpoSlot, QVX_FuncGenOpBase* po);
    struct Step
    {
        QVX_FuncGenOpBase* poNode;
        // The node's kind, or kOther where an operand it needs is missing.
        Kind eKind;
    };
    // Fills m_voOrder: the nodes below and with this one, operands first;
    // a constant subtree is one entry, its root.
    void vMakeOrder();
    void vAppendOrder(std::vector<Step>& rvo);

    Kind m_eKind = Kind::kOther;
    // evaluateSample()'s list; emptied by prepare(), finishRun() and a new
    // operand.
    std::vector<Step> m_voOrder;
};

// The calculation jobs the tree refers to: operand 1's, operand 2's and
// operand 3's lists, then the node's own job; duplicates stay.
QList<QVX_CalcJob*> oCollectReferencedJobs(const QVX_FuncGenOpBase* poRoot);

// A double truncated toward zero to a signed 64-bit integer, saturating at
// the ends of the range; NaN gives 0. (A plain cast of such values is
// undefined.)
int64_t llTruncToInt64(double dValue);
