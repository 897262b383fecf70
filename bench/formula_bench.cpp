// SPDX-License-Identifier: GPL-3.0-or-later
// The function generator's per-sample work: the operator tree of
// 'sin(2*pi*x/100)*range' evaluated as the formula job does (reset, evaluate,
// read the root, step x) over 16 M samples, beside a hand-written loop
// computing the same expression. Reports samples per second; the tree
// should stay within 3 times the loop's time.
//
// The whole job: the function generator writing 16 M and 64 M samples of
// that formula into a native data file, beside the bare tree evaluation
// with the same conversion to 16-bit codes and the engine's plain block
// writes of the same block length into a file of its own. The job should
// stay within 1.5 times the bare road, with the same growth of the
// resident size (reported as rss_growth_MiB).
//
// The formula editor: one pause in typing on a formula of 10 000
// characters (a typed character, the colouring of its line and the check)
// beside the bare parser call ("ratio_to_bare"; the editor should stay
// near the parser, which does the check's work), and the editor's opening
// ("ms_to_shown", aim within 100 ms). Logged only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "calculation/formula/qvx_funcgenopconst.h"
#include "calculation/formula/qvx_funcgenopconstpi.h"
#include "calculation/formula/qvx_funcgenopdiv.h"
#include "calculation/formula/qvx_funcgenopmult.h"
#include "calculation/formula/qvx_funcgenopsine.h"
#include "calculation/formula/qvx_funcgenoptime.h"
#include "calculation/formula/formulasampleindextable.h"
#include "qvxbenchapp.h"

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

// One pass of the tree over kSamples, as the job steps it.
double dTreePass(QVX_FuncGenOpBase* poRoot, std::atomic<double>* padX)
{
    poRoot->prepare();
    double dSum = 0.0;
    for (int64_t i = 0; i < kSamples; ++i)
    {
        poRoot->evaluateSample();
        dSum += poRoot->dGetValue();
        padX->store(padX->load(std::memory_order_relaxed) + 1.0, std::memory_order_relaxed);
    }
    poRoot->finishRun();
    return dSum;
}

// The same operations in the same order, x counted as a double.
double dHandPass(double dR)
{
    const double dPi = 3.141592653589793;
    double dSum = 0.0;
    double dX = 0.0;
    for (int64_t i = 0; i < kSamples; ++i)
    {
        dSum += std::sin(2.0 * dPi * dX / 100.0) * dR;
        dX += 1.0;
    }
    return dSum;
}

double dThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_FormulaTree(benchmark::State& roState)
{
    std::unique_ptr<QVX_FuncGenOpBase> poRoot = poBuild();
    // The job looks its x entry up once and steps it per sample.
    std::atomic<double>* padX = FormulaSampleIndexTable::padEntry(kJobId);
    for (auto _ : roState)
        benchmark::DoNotOptimize(dTreePass(poRoot.get(), padX));
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(kSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
}

void BM_HandWrittenLoop(benchmark::State& roState)
{
    volatile double dRange = kRange;
    for (auto _ : roState)
        benchmark::DoNotOptimize(dHandPass(dRange));
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(kSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
}

// The loop and the tree in turn within every iteration, so that both see
// the same load: "tree_over_loop" is the tree's processor time over the
// loop's (target at most 3), "wall_tree_over_loop" the same of wall time.
// The two sums must agree (the tree computes the loop's expression).
void BM_TreeOverLoop(benchmark::State& roState)
{
    std::unique_ptr<QVX_FuncGenOpBase> poRoot = poBuild();
    std::atomic<double>* padX = FormulaSampleIndexTable::padEntry(kJobId);
    volatile double dRange = kRange;
    double dCpuTree = 0.0;
    double dCpuLoop = 0.0;
    double dWallTree = 0.0;
    double dWallLoop = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : roState)
    {
        const auto t0 = Clock::now();
        const double c0 = dThreadCpuSeconds();
        const double dLoop = dHandPass(dRange);
        const auto t1 = Clock::now();
        const double c1 = dThreadCpuSeconds();
        const double dTree = dTreePass(poRoot.get(), padX);
        const auto t2 = Clock::now();
        const double c2 = dThreadCpuSeconds();
        if (dLoop != dTree)
        {
            roState.SkipWithError("the tree's sum differs from the loop's");
            break;
        }
        dCpuLoop += c1 - c0;
        dCpuTree += c2 - c1;
        dWallLoop += std::chrono::duration<double>(t1 - t0).count();
        dWallTree += std::chrono::duration<double>(t2 - t1).count();
    }
    roState.counters["tree_over_loop"] = dCpuLoop > 0 ? dCpuTree / dCpuLoop : 0.0;
    roState.counters["wall_tree_over_loop"] = dWallLoop > 0 ? dWallTree / dWallLoop : 0.0;
}

calcbench::Stage& roStage()
{
    static calcbench::Stage s_oStage(QStringLiteral("formula"));
    return s_oStage;
}

void BM_GeneratorJob(benchmark::State& roState)
{
    calcbench::Stage& ro = roStage();
    const int64_t llSamples = roState.range(0) * 1024 * 1024;
    QVX_JobFunctionGenerator oJob(QStringLiteral("Function Generator"), ro.poCalcData.get(), 1, 0);
    oJob.vSetSettings(ro.poSettings);
    oJob.vSetFormula(QStringLiteral("sin(2*pi*x/100)*range"));
    oJob.vSetNumSamples(llSamples);
    oJob.vSetUseTmpFile(false);
    oJob.vSetDestFilePath(ro.sDir + QStringLiteral("/generator_job.qvxdat"));
    const double dRssBefore = calcbench::dRssMiB();
    double dRssPeak = dRssBefore;
    for (auto _ : roState)
    {
        oJob.vSetRecalculate(true);
        if (oJob.dwExecute() != 0)
        {
            roState.SkipWithError("the job failed");
            break;
        }
        dRssPeak = std::max(dRssPeak, calcbench::dRssMiB());
    }
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(llSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
    roState.counters["rss_growth_MiB"] = dRssPeak - dRssBefore;
}

// The bare road: the tree, the job's conversion of a value to a 16-bit
// code, and a block write whenever a block of the file's length is full.
void BM_BareTreeAndWrite(benchmark::State& roState)
{
    calcbench::Stage& ro = roStage();
    const int64_t llSamples = roState.range(0) * 1024 * 1024;
    std::unique_ptr<QVX_FuncGenOpBase> poRoot = poBuild();
    std::atomic<double>* padX = FormulaSampleIndexTable::padEntry(kJobId);
    const double dRssBefore = calcbench::dRssMiB();
    double dRssPeak = dRssBefore;
    // The range of the tree's constant, as the job scales by its range.
    const double dPos = 32767.0 / kRange;
    const double dNeg = 32768.0 / kRange;
    for (auto _ : roState)
    {
        QVX_DataAccessInterface oWriter(ro.hEngine);
        QVX_File oTarget(9001, ro.sDir + QStringLiteral("/bare.qvxdat"), QVX_File::kFormatNative);
        ST_QVXE_CHINFO stRecord;
        std::memset(&stRecord, 0, sizeof(stRecord));
        stRecord.Resolution = 16;
        stRecord.MaxADCValue = 32768;
        stRecord.Samplerate = 1000000;
        if (oWriter.writeChannelInfo(stRecord, 64, 0, &oTarget) != 0)
        {
            roState.SkipWithError("no file");
            break;
        }
        const int64_t B = oTarget.dwGetMaxBlockSize() ? oTarget.dwGetMaxBlockSize() : 65536;
        std::vector<int16_t> vnBlock(static_cast<size_t>(B));
        poRoot->prepare();
        int64_t llFill = 0;
        for (int64_t p = 0; p < llSamples; ++p)
        {
            poRoot->evaluateSample();
            double v = poRoot->dGetValue();
            v = v >= 0.0 ? v * dPos : v * dNeg;
            vnBlock[size_t(llFill++)] = int16_t(v >= 0.0 ? int64_t(v + 0.5) : int64_t(v - 0.5));
            padX->store(padX->load(std::memory_order_relaxed) + 1.0, std::memory_order_relaxed);
            if (llFill == B || p == llSamples - 1)
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                stBlock.apvAData[0] = vnBlock.data();
                oWriter.clearChannelSelection();
                oWriter.selectAnalogChannel(0);
                if (oWriter.writeBlock(&stBlock, &oTarget, uint64_t(p + 1 - llFill), int32_t(llFill)) != 0)
                {
                    roState.SkipWithError("a block write failed");
                    break;
                }
                llFill = 0;
            }
        }
        poRoot->finishRun();
        dRssPeak = std::max(dRssPeak, calcbench::dRssMiB());
        oWriter.closeFile(&oTarget);
    }
    roState.counters["samples_per_s"] =
        benchmark::Counter(double(llSamples) * double(roState.iterations()), benchmark::Counter::kIsRate);
    roState.counters["rss_growth_MiB"] = dRssPeak - dRssBefore;
}

} // namespace

BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeOverLoop)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_BareTreeAndWrite)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratorJob)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

namespace {

// A formula of at least 10 000 characters on one line, as pasted.
QString sLongFormula()
{
    QString s;
    while (s.size() < 10000)
        s += QStringLiteral("sin(2*pi*x/1024)*0.5 + cos(x/7)/3 + ");
    return s + QStringLiteral("x");
}

// One pause in typing in the formula editor: a character typed at the end
// of the long formula (the highlighter colours its line again) and the
// dialog's check, beside the bare parser call on the same text.
void BM_EditorCheck10k(benchmark::State& roState)
{
    roStage();
    const QString sFormula = sLongFormula();
    QVX_DlgFunctionGenerator oDialog(QStringLiteral("Function Generator"));
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText(sFormula);
    poEditor->moveCursor(QTextCursor::End);
    double dEditorMs = 0.0;
    double dBareMs = 0.0;
    for (auto _ : roState) {
        QElapsedTimer oClock;
        oClock.start();
        benchmark::DoNotOptimize(sFormulaToPostfix(sFormula, true, false));
        dBareMs += oClock.nsecsElapsed() / 1e6;
        oClock.restart();
        poEditor->insertPlainText(QStringLiteral(" "));
        oDialog.slUpdateGui();
        dEditorMs += oClock.nsecsElapsed() / 1e6;
    }
    const double dRuns = double(roState.iterations());
    roState.counters["chars"] = double(sFormula.size());
    roState.counters["ms_bare"] = dBareMs / dRuns;
    roState.counters["ms_editor"] = dEditorMs / dRuns;
    roState.counters["ratio_to_bare"] = dBareMs > 0.0 ? dEditorMs / dBareMs : 0.0;
}
BENCHMARK(BM_EditorCheck10k)->Unit(benchmark::kMillisecond)->Iterations(20);

// The formula editor from its construction until it is shown and exposed
// (aim within 100 ms).
void BM_EditorOpen(benchmark::State& roState)
{
    roStage();
    double dMs = 0.0;
    for (auto _ : roState) {
        QElapsedTimer oClock;
        oClock.start();
        QVX_DlgFunctionGenerator oDialog(QStringLiteral("Function Generator"));
        oDialog.show();
        while (!oDialog.windowHandle() || !oDialog.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        dMs += oClock.nsecsElapsed() / 1e6;
        oDialog.reject();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv);
}
