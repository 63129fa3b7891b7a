#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

namespace cantomelle::bench {

// The main of a benchmark of widgets: they lay out and paint without a display.
inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace cantomelle::bench
