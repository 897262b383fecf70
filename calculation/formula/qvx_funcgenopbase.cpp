// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopbase.h"

#include <QCoreApplication>

#include <cmath>

#include "calculation/formula/qvx_funcgenopexception.h"

// Owns, prepares and orders the nodes of a formula's operator tree, and holds two helpers for job
// references and integer conversion. prepare() works out from the leaves up which subtrees are
// constant and drops the step list, which the first evaluateSample() rebuilds through
// vMakeOrder(). Deleting a node deletes its operands recursively, so a node may sit in one operand
// slot only.
QVX_FuncGenOpBase::~QVX_FuncGenOpBase()
{
    delete m_poOperand1;
    delete m_poOperand2;
    delete m_poOperand3;
}

void QVX_FuncGenOpBase::prepare()
{
    if (m_poOperand1)
        m_poOperand1->prepare();
    if (m_poOperand2)
        m_poOperand2->prepare();
    if (m_poOperand3)
        m_poOperand3->prepare();
    // Reads the flags the operands' prepare() calls have just set, so it must follow them. In
    // '2*pi*x' the node for 2*pi becomes constant, the product with x does not.
    m_bConstant = bIsPure() && (!m_poOperand1 || m_poOperand1->m_bConstant) &&
                  (!m_poOperand2 || m_poOperand2->m_bConstant) && (!m_poOperand3 || m_poOperand3->m_bConstant);
    // Makes even a constant subtree compute once more in the new run.
    m_bValid = false;
    // Which subtrees are constant may have changed.
    m_voOrder.clear();
}

void QVX_FuncGenOpBase::vMakeOrder()
{
    vAppendOrder(m_voOrder);
}

void QVX_FuncGenOpBase::vAppendOrder(std::vector<Step>& rvo)
{
    // A constant subtree adds only its root, whose evaluate() computes the nodes below it.
    // '2*pi*x' thus gives three steps: 2*pi, x, then their product.
    if (!m_bConstant)
    {
        if (m_poOperand1)
            m_poOperand1->vAppendOrder(rvo);
        if (m_poOperand2)
            m_poOperand2->vAppendOrder(rvo);
        if (m_poOperand3)
            m_poOperand3->vAppendOrder(rvo);
    }
    const bool bBinary = m_eKind != Kind::kSine && m_eKind != Kind::kCosine;
    // A missing operand is left to calculate(), which reports it.
    const bool bComplete = m_poOperand1 && (!bBinary || m_poOperand2);
    // Pushed after its operands, so that evaluateSample() finds their values already computed for
    // the same sample.
    rvo.push_back({this, bComplete ? m_eKind : Kind::kOther});
}

void QVX_FuncGenOpBase::finishRun()
{
    m_voOrder.clear();
    if (m_poOperand1)
        m_poOperand1->finishRun();
    if (m_poOperand2)
        m_poOperand2->finishRun();
    if (m_poOperand3)
        m_poOperand3->finishRun();
}

bool QVX_FuncGenOpBase::isRawData() const
{
    return false;
}

double QVX_FuncGenOpBase::getRawResult() const
{
    throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpBase", "No valid raw result"));
}

QVX_FileChannel* QVX_FuncGenOpBase::getFileChannel() const
{
    throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpBase", "No file channel"));
}

QVX_CalcJob* QVX_FuncGenOpBase::getReferencedJob() const
{
    return nullptr;
}

void QVX_FuncGenOpBase::vThrowOperandMissing()
{
    throw QVX_FuncGenOpException(QCoreApplication::translate("QVX_FuncGenOpBase", "Operand missing for operator"));
}

void QVX_FuncGenOpBase::vReplace(QVX_FuncGenOpBase*& rpoSlot, QVX_FuncGenOpBase* po)
{
    // Setting the operand already held must not delete it, or the slot would keep a dangling
    // pointer.
    if (rpoSlot == po)
        return;
    delete rpoSlot;
    rpoSlot = po;
}

QList<QVX_CalcJob*> oCollectReferencedJobs(const QVX_FuncGenOpBase* poRoot)
{
    QList<QVX_CalcJob*> lpoJobs;
    if (!poRoot)
        return lpoJobs;
    lpoJobs += oCollectReferencedJobs(poRoot->poGetOperand1());
    lpoJobs += oCollectReferencedJobs(poRoot->poGetOperand2());
    lpoJobs += oCollectReferencedJobs(poRoot->poGetOperand3());
    if (QVX_CalcJob* poJob = poRoot->getReferencedJob())
        lpoJobs.append(poJob);
    return lpoJobs;
}

int64_t llTruncToInt64(double dValue)
{
    // NaN fails both comparisons below and would reach the cast.
    if (std::isnan(dValue))
        return 0;
    // 2^63 is exact as a double; everything below it truncates into range.
    if (dValue >= 9223372036854775808.0)
        return INT64_MAX;
    // Strictly less, because -2^63 itself fits the type.
    if (dValue < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(dValue);
}
