#pragma once

// The main of a benchmark program that makes widgets: an application on the offscreen
// platform unless another is asked, the benchmarks, then the program's own clean-up
// while the application still lives.

#include <functional>

#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QApplication>

namespace benchsupport {

inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = runReportingErrors(argc, argv);
    if (cleanUp)
        cleanUp();
    return status;
}

} // namespace benchsupport
