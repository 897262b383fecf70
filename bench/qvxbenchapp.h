// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

// The main of a benchmark program over Qt widgets: offscreen unless
// QT_QPA_PLATFORM says otherwise, one QApplication, Google Benchmark's own
// arguments (an unknown one ends the program with 1). fnAfter runs once the
// benchmarks are done, while the application still exists (what a program
// keeps in statics that hold widgets or engine records goes there).
inline int lRunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& fnAfter = {})
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fnAfter)
        fnAfter();
    return 0;
}
