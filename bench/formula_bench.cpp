// SPDX-License-Identifier: GPL-3.0-or-later
// The function generator's per-sample work: the operator tree of
// 'sin(2*pi*x/100)*range' evaluated as the formula job does (reset, evaluate,
// read the root, step x) over 16 M samples, beside a hand-written loop
// computing the same expression. Reports samples per second; the tree
// should stay within 3 times the loop's time.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "qvx_formulaparser.h"
#include "qvx_funcgenopconst.h"
#include "qvx_funcgenopconstpi.h"
#include "qvx_funcgenopdiv.h"
#include "qvx_funcgenopmult.h"
#include "qvx_funcgenopsine.h"
#include "qvx_funcgenoptime.h"
#include "qvx_funcgentimes.h"

namespace {

constexpr int64_t kSamples = 16 * 1024 * 1024;
constexpr double kRange = 1000.0;
constexpr int32_t kJobId = 4242;

// The few tokens of this formula, built from the parser's postfix the way
// the formula job reads it.
std::unique_ptr<QVX_FuncGenOpBase> poBuild()
{
    const QString sPostfix = sFormulaToPostfix("sin(2*pi*x/100)*range", true, false);
    std::vector<std::unique_ptr<QVX_FuncGenOpBase>> vStack;
    for (const QString& t : sPostfix.split(' ', Qt::SkipEmptyParts))
    {
        std::unique_ptr<QVX_FuncGenOpBase> po;
        int iOperands = 0;
        if (t == "*" || t == "/")
        {
            po.reset(t == "*" ? static_cast<QVX_FuncGenOpBase*>(new QVX_FuncGenOpMult) : new QVX_FuncGenOpDiv);
            iOperands = 2;
        }
        else if (t == "sin")
        {
            po.reset(new QVX_FuncGenOpSine);
            iOperands = 1;
        }
        else if (t == "x")
            po.reset(new QVX_FuncGenOpTime(kJobId));
        else if (t == "pi")
            po.reset(new QVX_FuncGenOpConstPI);
        else if (t == "range")
            po.reset(new QVX_FuncGenOpConst(kRange));
        else
            po.reset(new QVX_FuncGenOpConst(t.toDouble()));
        if (iOperands == 2)
        {
            po->vSetOperand2(vStack.back().release());
            vStack.pop_back();
        }
        if (iOperands >= 1)
        {
            po->vSetOperand1(vStack.back().release());
            vStack.pop_back();
        }
        vStack.push_back(std::move(po));
    }
    return std::move(vStack.back());
}

void BM_FormulaTree(benchmark::State& roState)
{
    std::unique_ptr<QVX_FuncGenOpBase> poRoot = poBuild();
    // The job looks its x entry up once and steps it per sample.
    std::atomic<double>* padX = QVX_FuncGenTimes::padEntry(kJobId);
    for (auto _ : roState)
    {
        poRoot->prepare();
        double dSum = 0.0;
        for (int64_t i = 0; i < kSamples; ++i)
        {
            poRoot->resetValue();
            if (!poRoot->bIsValid())
                poRoot->evaluate();
            dSum += poRoot->dGetValue();
            padX->store(padX->load(std::memory_order_relaxed) + 1.0, std::memory_order_relaxed);
        }
        poRoot->finishRun();
        benchmark::DoNotOptimize(dSum);
    }
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(kSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
}

void BM_HandWrittenLoop(benchmark::State& roState)
{
    // The same operations in the same order, x counted as a double.
    volatile double dRange = kRange;
    const double dPi = 3.141592653589793;
    for (auto _ : roState)
    {
        double dSum = 0.0;
        double dX = 0.0;
        const double dR = dRange;
        for (int64_t i = 0; i < kSamples; ++i)
        {
            dSum += std::sin(2.0 * dPi * dX / 100.0) * dR;
            dX += 1.0;
        }
        benchmark::DoNotOptimize(dSum);
    }
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(kSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaTree)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
