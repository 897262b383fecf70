// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Two formula jobs at once: two threads parse and evaluate their own
// formulas 10000 times each; every thread sees only its own error text and
// its own x, and the GUI thread's last error stays its own.
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include "calculation/formula/qvx_funcgenopexception.h"
#include "calculation/formula/qvx_funcgenopexceptiondiv.h"
#include "calculation/formula/formulasampleindextable.h"
#include "tests/calculation/qvxformulatesttree.h"

using namespace formulatest;

namespace {

struct Job
{
    int32_t lId;
    QString sFormula;
    std::function<double(double)> fnExpected;
    QString sBadFormula;
    QString sBadText;
    // First mismatch, written by the job's thread, read after the join.
    QString sFailure;
};

void vRunJob(Job& roJob, std::atomic<int>& riStarted)
{
    ++riStarted;
    // Both threads run their loops at the same time.
    while (riStarted.load() < 2)
        std::this_thread::yield();
    for (int iRound = 0; iRound < 10000 && roJob.sFailure.isEmpty(); ++iRound)
    {
        QString sError = QStringLiteral("not written");
        const QString sPostfix = sFormulaToPostfix(roJob.sFormula, true, false, {}, &sError);
        if (sPostfix.isNull() || !sError.isEmpty() || !sGetFuncGenError().isEmpty())
        {
            roJob.sFailure = QString("round %1: '%2' gave error '%3'").arg(iRound).arg(roJob.sFormula, sError);
            break;
        }
        if (!sFormulaToPostfix(roJob.sBadFormula, true, false, {}, &sError).isNull() ||
            sError != roJob.sBadText || sGetFuncGenError() != roJob.sBadText)
        {
            roJob.sFailure = QString("round %1: error '%2' / '%3', expected '%4'")
                                 .arg(iRound)
                                 .arg(sError, sGetFuncGenError(), roJob.sBadText);
            break;
        }
        NodePtr poRoot = poBuildTree(sPostfix, roJob.lId);
        try
        {
            poRoot->prepare();
            for (int i = 0; i < 4; ++i)
            {
                const double dValue = dSample(poRoot.get());
                if (dValue != roJob.fnExpected(i))
                {
                    roJob.sFailure = QString("round %1 sample %2: %3").arg(iRound).arg(i).arg(dValue);
                    break;
                }
                FormulaSampleIndexTable::vAdd(roJob.lId, 1.0);
            }
            poRoot->finishRun();
        }
        catch (const QVX_FuncGenOpException& roError)
        {
            roJob.sFailure = roError.what();
        }
        catch (const QVX_FuncGenOpExceptionDiv& roError)
        {
            roJob.sFailure = roError.what();
        }
    }
}

} // namespace

class QVX_FormulaThreadsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoJobsParseAndEvaluateAtOnce();
};

void QVX_FormulaThreadsTest::twoJobsParseAndEvaluateAtOnce()
{
    // The GUI thread's own last call, before and after the jobs run.
    QVERIFY(sFormulaToPostfix("2*-x", true, false).isNull());
    const QString sOwn = sGetFuncGenError();
    QCOMPARE(sOwn, QStringLiteral("Operator found, should be operand"));

    Job oA{11, "x*2+1", [](double x) { return x * 2 + 1; }, "SIN(x)", "Unknown operator SIN", {}};
    Job oB{12, "if(x,1,2)*100+x", [](double x) { return (x >= 1 && x <= 2 ? 100.0 : 0.0) + x; }, "sin()",
           "Empty braces", {}};
    std::atomic<int> iStarted{0};
    std::thread oThreadA(vRunJob, std::ref(oA), std::ref(iStarted));
    std::thread oThreadB(vRunJob, std::ref(oB), std::ref(iStarted));
    oThreadA.join();
    oThreadB.join();
    QVERIFY2(oA.sFailure.isEmpty(), qPrintable(oA.sFailure));
    QVERIFY2(oB.sFailure.isEmpty(), qPrintable(oB.sFailure));
    QCOMPARE(sGetFuncGenError(), sOwn);
    // Each job's x counted only its own samples.
    QCOMPARE(FormulaSampleIndexTable::dGet(11), 4.0);
    QCOMPARE(FormulaSampleIndexTable::dGet(12), 4.0);
}

QTEST_GUILESS_MAIN(QVX_FormulaThreadsTest)
#include "qvxformulathreads_test.moc"
