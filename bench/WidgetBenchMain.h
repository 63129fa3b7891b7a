#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

namespace cantomelle::bench {

// The main of a benchmark that needs a GUI application on whatever display it is given.
inline int runApplicationBenchmarks(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark of widgets: they lay out and paint without a display.
inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runApplicationBenchmarks(argc, argv);
}

} // namespace cantomelle::bench
