// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A long Loop on the demo digitizer with two calculations in the loop, end
// to end: starts the program as Quvex6 starts (runQuvex6), asks the
// calculation control for an "Average" and an "FFT" of the first input with
// the loop on (answering their dialogs as the user does), then runs Loop
// for QVX_ENDURANCE_SEC seconds (20 by default; the half-hour run of a
// release check sets 1800) and stops it. Counted on the way: the
// acquisitions the calculations are told of, each job's finished runs, the
// analog display's finished updates, every error or message box the
// program raises (each is answered so that the run goes on), and the
// memory: the resident size from /proc/self/status, or under a sanitizer
// (known at run time) the heap its allocator counts. Checked: no box at
// all, every acquisition computed by both jobs, drawn by the display, and
// the memory after the first tenth of the run (caches and first fills are
// done by then) grows by less than kRssGrowthMB. The counts and the memory are
// printed ("ENDURANCE: ...") for the run's report.
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsanitizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <map>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
constexpr int32_t kAverageType = 5;
constexpr int32_t kFFTType = 27;
constexpr double kRssGrowthMB = 40.0;

struct Counts {
    qint64 llAcquisitions = 0;
    std::map<int, qint64> oJobRuns;       // job id -> finished runs
    std::map<QString, qint64> oDisplays;  // display title -> finished updates
    QStringList lsBoxes;                  // every error or message box text
    double dMemStartMB = 0;
    double dMemMaxMB = 0;
    double dMemEndMB = 0;
    qint64 llElapsedMs = 0;
};
Counts g_oCounts;
QElapsedTimer g_oClock;
int g_lRunSec = 20;

double dRssMB()
{
    QFile oStatus(QStringLiteral("/proc/self/status"));
    if (!oStatus.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& roLine : oStatus.readAll().split('\n'))
        if (roLine.startsWith("VmRSS:"))
            return roLine.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// What the growth check measures: the resident size; under a sanitizer,
// whose quarantine and history grow the resident size by design, the heap
// its allocator says the program holds.
double dMemoryMB()
{
    if (bUnderSanitizer()) {
        const int64_t llHeap = llSanitizerHeapBytes();
        return llHeap < 0 ? 0 : static_cast<double>(llHeap) / (1024.0 * 1024.0);
    }
    return dRssMB();
}

QVX_CalcJob* poJobOfType(int32_t lType)
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && poCalc->lGetJobType() == lType)
            return poCalc;
    return nullptr;
}

// Every message box that shows up is noted and answered, so that one box
// does not hold the rest of the run.
void vWatchBoxes(QVX_MainWindow* poWindow)
{
    auto* poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [] {
        for (QWidget* poWidget : QApplication::topLevelWidgets()) {
            auto* poBox = qobject_cast<QMessageBox*>(poWidget);
            if (!poBox || !poBox->isVisible() || poBox->property("qvxEnduranceSeen").toBool())
                continue;
            poBox->setProperty("qvxEnduranceSeen", true);
            g_oCounts.lsBoxes << QString("%1 s: %2: %3")
                                     .arg(g_oClock.elapsed() / 1000)
                                     .arg(poBox->windowTitle(), poBox->text());
            QTimer::singleShot(0, poBox, [poBox] { poBox->done(QMessageBox::Ok); });
        }
    });
    poTimer->start(100);
}

void vSampleMemory(QVX_MainWindow* poWindow)
{
    auto* poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [] {
        const double d = dMemoryMB();
        if (g_oCounts.dMemStartMB == 0 && g_oClock.elapsed() >= g_lRunSec * 100)
            g_oCounts.dMemStartMB = d;
        if (g_oCounts.dMemStartMB != 0 && d > g_oCounts.dMemMaxMB)
            g_oCounts.dMemMaxMB = d;
        if (g_lRunSec >= 600 && g_oClock.elapsed() % 60000 < 1000)
            std::printf("ENDURANCE: %lld s, %lld acquisitions, memory %.1f MB\n",
                        static_cast<long long>(g_oClock.elapsed() / 1000),
                        static_cast<long long>(g_oCounts.llAcquisitions), d),
                std::fflush(stdout);
    });
    poTimer->start(1000);
}

bool bAsk(QVX_CalculationControl* poControl, QVX_DevAIChannel* poInput, int32_t lType, const char* pszDialog)
{
    using A = QVX_DialogAnswerer;
    A oAnswer(pszDialog, A::actAll({A::actSetField("poCheckBoxLoop", true), A::actClickText("Start")}));
    poControl->slDoCalculation(lType, {poInput});
    vCheck(oAnswer.bAnswered(), QString(pszDialog) + ": " + oAnswer.sGetFailure());
    QVX_CalcJob* poJob = poJobOfType(lType);
    vCheck(poJob && poJob->bIsLoopMode(), QString("no job of type %1 in the loop").arg(lType));
    if (!poJob)
        return false;
    g_oCounts.oJobRuns[poJob->lGetJobId()] = 0;
    return true;
}

void vFinish(QVX_MainWindow* poWindow)
{
    g_bChecked = true;
    Counts& c = g_oCounts;
    c.dMemEndMB = dMemoryMB();
    QStringList lsJobs, lsDisplays;
    for (const auto& [lId, llRuns] : c.oJobRuns)
        lsJobs << QString("job %1: %2 runs").arg(lId).arg(llRuns);
    for (const auto& [sTitle, llDone] : c.oDisplays)
        lsDisplays << QString("%1: %2 updates").arg(sTitle).arg(llDone);
    std::printf("ENDURANCE: %lld s, %lld acquisitions; %s; %s; %s %.1f MB after the first "
                "tenth, %.1f MB at most, %.1f MB at the end; %lld boxes\n",
                static_cast<long long>(c.llElapsedMs / 1000), static_cast<long long>(c.llAcquisitions), qPrintable(lsJobs.join(", ")),
                qPrintable(lsDisplays.join(", ")), bUnderSanitizer() ? "heap in use" : "RSS", c.dMemStartMB, c.dMemMaxMB, c.dMemEndMB,
                static_cast<long long>(c.lsBoxes.size()));
    for (const QString& s : c.lsBoxes)
        std::printf("BOX: %s\n", qPrintable(s));
    vCheck(c.lsBoxes.isEmpty(), "boxes during the loop: " + c.lsBoxes.join(" | "));
    vCheck(c.llAcquisitions >= 3, QString("only %1 acquisitions").arg(c.llAcquisitions));
    for (const auto& [lId, llRuns] : c.oJobRuns)
        vCheck(llRuns >= c.llAcquisitions,
               QString("job %1 computed %2 of %3 acquisitions").arg(lId).arg(llRuns).arg(c.llAcquisitions));
    vCheck(!c.oDisplays.empty(), "no display drew anything");
    for (const auto& [sTitle, llDone] : c.oDisplays)
        vCheck(llDone >= c.llAcquisitions,
               QString("%1 drew %2 of %3 acquisitions").arg(sTitle).arg(llDone).arg(c.llAcquisitions));
    if (bUnderSanitizer() && llSanitizerHeapBytes() < 0)
        std::printf("ENDURANCE: the memory growth is not checked: a sanitizer without its allocator's count\n");
    else
        vCheck(c.dMemMaxMB - c.dMemStartMB < kRssGrowthMB,
               QString("%1 grew from %2 MB to %3 MB")
                   .arg(bUnderSanitizer() ? "the sanitizer's heap in use" : "memory")
                   .arg(c.dMemStartMB)
                   .arg(c.dMemMaxMB));
    poWindow->close();
}

void vStop(QVX_MainWindow* poWindow)
{
    g_oCounts.llElapsedMs = g_oClock.elapsed();
    poWindow->poActLoop->setChecked(false);
    vPoll(
        poWindow,
        [poWindow] {
            return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                   QVX_JobControl::poGetInstance()->bAllJobsReady() && qvxrow::bAtRest(poWindow);
        },
        [poWindow] { vFinish(poWindow); },
        "the loop did not come to rest after Stop");
}

void vRun(QVX_MainWindow* poWindow)
{
    g_lRunSec = qEnvironmentVariableIsSet("QVX_ENDURANCE_SEC") ? qEnvironmentVariableIntValue("QVX_ENDURANCE_SEC") : 20;
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poControl) {
        g_lsFailures.append("no analog input to calculate with");
        poWindow->close();
        return;
    }
    vWatchBoxes(poWindow);
    if (!bAsk(poControl, poInput, kAverageType, "QVX_DlgCalcSingleValueDefault") ||
        !bAsk(poControl, poInput, kFFTType, "QVX_DlgCalcFFT")) {
        poWindow->close();
        return;
    }
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (g_oCounts.oJobRuns.count(poJob->lGetJobId()))
            QObject::connect(poJob, &QVX_Job::sigJobDone, poWindow, [](int lId) { ++g_oCounts.oJobRuns[lId]; });
    QObject::connect(poWindow->poGetControl(), &QVX_Control::sigUpdateCalculations, poWindow,
                     [] { ++g_oCounts.llAcquisitions; });
    vPoll(
        poWindow, [] { return QVX_JobControl::poGetInstance()->bAllJobsReady(); },
        [poWindow] {
            // The jobs' first runs on the input without data are not counted.
            for (auto& roJob : g_oCounts.oJobRuns)
                roJob.second = 0;
            for (QVX_BaseDisplay* poDisplay : poWindow->findChildren<QVX_BaseDisplay*>()) {
                const QString sTitle = poDisplay->windowTitle().isEmpty() ? poDisplay->objectName() : poDisplay->windowTitle();
                g_oCounts.oDisplays[sTitle] = 0;
                QObject::connect(poDisplay, &QVX_BaseDisplay::sigDisplayUpdateDone, poWindow,
                                 [sTitle] { ++g_oCounts.oDisplays[sTitle]; });
            }
            poWindow->poActToggleTriggerEnable->setChecked(true);
            g_oClock.start();
            vSampleMemory(poWindow);
            poWindow->poActLoop->setChecked(true);
            vCheck(poWindow->poActLoop->isChecked(), "Loop did not start");
            QTimer::singleShot(g_lRunSec * 1000, poWindow, [poWindow] { vStop(poWindow); });
        },
        "the new jobs never became ready");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxloopendurance";
    oRow.llBoundMs = 120000;
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the loop's counts were never checked";
    oRow.sPass = "a Loop with an Average and an FFT ran without a box, every acquisition computed and drawn";
    return qvxrow::lRun(oRow);
}
