// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A long Loop on the demo digitizer, as Quvex6 runs it (runQuvex6): after
// "Trigger Enable" and "Loop", 2000 acquisitions after a warm-up must make
// no thread (every thread id seen during the cycles was there before them)
// and must leave the resident memory where it was (at most 1 MiB more; a
// loop that kept a little of every acquisition ends out of memory in an
// unattended day). Counts only, no times. Exit code 0 when both hold.
#include "widgets/toolbars/qvx_action.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsanitizer.h"

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>


namespace {

constexpr long kWarmup = 200;
constexpr long kCycles = 2000;
constexpr long kMaxGrowthKiB = 1024;
// A loop that stops acquiring is a failure, not a hang: two minutes
// without a new acquisition (or without the first) end the test. Only
// progress counts: the cycles take about 20 s on the demo card, several
// minutes under a sanitizer on a loaded machine.
constexpr qint64 kStallMs = 120000;

std::set<long> oThreadIds()
{
    std::set<long> o;
    for (const QString &s : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        o.insert(s.toLong());
    return o;
}

struct Run
{
    QVX_MainWindow *poWindow = nullptr;
    long lAcquired = 0;
    long lResidentAtStart = 0;
    long lResidentAtEnd = 0;
    std::set<long> oThreadsAtStart;
    std::set<long> oThreadsMade;
    bool bDone = false;
    QString sFailure;
};
Run g_oRun;

void vFinish(const QString &sFailure)
{
    if (g_oRun.bDone)
        return;
    g_oRun.bDone = true;
    g_oRun.sFailure = sFailure;
    g_oRun.lResidentAtEnd = lResidentKiB();
    QVX_MainWindow *poWindow = g_oRun.poWindow;
    if (!poWindow) {
        QCoreApplication::exit(1);
        return;
    }
    // The user's way out: "Loop" again stops, then the window closes.
    if (poWindow->poActLoop->isChecked())
        poWindow->poActLoop->trigger();
    // It closes once the stopped loop is at rest (the card idle, every job
    // and display pass ready).
    auto *poTimer = new QTimer(poWindow);
    const QDeadlineTimer oBound(30000);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [poWindow, poTimer, oBound] {
        const bool bRest = qvxrow::bAtRest(poWindow);
        if (!bRest && !oBound.hasExpired())
            return;
        if (!bRest && g_oRun.sFailure.isEmpty())
            g_oRun.sFailure = "the loop did not come to rest after Stop";
        poTimer->stop();
        poWindow->close();
    });
    poTimer->start(20);
}

void vAcquired()
{
    if (g_oRun.bDone)
        return;
    ++g_oRun.lAcquired;
    if (g_oRun.lAcquired == kWarmup) {
        g_oRun.lResidentAtStart = lResidentKiB();
        g_oRun.oThreadsAtStart = oThreadIds();
        return;
    }
    if (g_oRun.lAcquired < kWarmup)
        return;
    for (long l : oThreadIds())
        if (!g_oRun.oThreadsAtStart.count(l))
            g_oRun.oThreadsMade.insert(l);
    if (g_oRun.lAcquired >= kWarmup + kCycles)
        vFinish(QString());
}

void vPoll()
{
    if (g_oRun.poWindow)
        return;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        if (!poWindow || !poWindow->isVisible() || !poWindow->poGetProject()->bIsOpen() ||
            !poWindow->poActLoop->isEnabled())
            continue;
        g_oRun.poWindow = poWindow;
        QObject::connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, poWindow, &vAcquired);
        poWindow->poActToggleTriggerEnable->setChecked(true);
        poWindow->poActLoop->trigger();
        return;
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    auto poSinceLast = std::make_shared<QElapsedTimer>();
    poSinceLast->start();
    auto plLast = std::make_shared<long>(0);
    auto *poStall = new QTimer(qApp);
    QObject::connect(poStall, &QTimer::timeout, [poStall, poSinceLast, plLast] {
        if (g_oRun.bDone) {
            poStall->stop();
        } else if (g_oRun.lAcquired != *plLast) {
            *plLast = g_oRun.lAcquired;
            poSinceLast->restart();
        } else if (poSinceLast->elapsed() > kStallMs) {
            vFinish(QString("no acquisition for %1 s after %2 of them").arg(kStallMs / 1000).arg(g_oRun.lAcquired));
        }
    });
    poStall->start(1000);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const int lResult = lRunOnDemoDigitizer(QString(QVX_TEST_TMPDIR) + "/qvxloopcycles");
    if (lResult < 0)
        return 2;

    QStringList lsFailures;
    if (!g_oRun.sFailure.isEmpty())
        lsFailures.append(g_oRun.sFailure);
    if (lResult != 0)
        lsFailures.append(QString("exit code %1").arg(lResult));
    if (!g_oRun.oThreadsMade.empty())
        lsFailures.append(QString("%1 threads made during %2 acquisitions")
                              .arg(g_oRun.oThreadsMade.size())
                              .arg(g_oRun.lAcquired - kWarmup));
    const long lGrowth = g_oRun.lResidentAtEnd - g_oRun.lResidentAtStart;
    // Under a sanitizer freed memory waits in its quarantine, so
    // the resident size grows by design; its own leak check stands in there.
    if (g_oRun.sFailure.isEmpty() && lGrowth > kMaxGrowthKiB && !bUnderSanitizer())
        lsFailures.append(QString("resident memory grew by %1 KiB in %2 acquisitions")
                              .arg(lGrowth)
                              .arg(g_oRun.lAcquired - kWarmup));
    std::printf("%ld acquisitions, %zu threads at the start of the cycles, %zu made, resident memory %+ld KiB\n",
                g_oRun.lAcquired, g_oRun.oThreadsAtStart.size(), g_oRun.oThreadsMade.size(), lGrowth);
    for (const QString &sFailure : qAsConst(lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (lsFailures.isEmpty())
        std::printf("PASS: no thread made and the memory flat over %ld loop cycles\n", kCycles);
    return lsFailures.isEmpty() ? 0 : 1;
}
