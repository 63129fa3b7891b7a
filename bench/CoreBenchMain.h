#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <sched.h>

namespace cantomelle::bench {

enum class BenchCores { all, one };

// The main of a benchmark without widgets. With `one`, every thread it makes runs on the core
// the benchmark started on: the figures are those of a one-core machine.
inline int runCoreBenchmarks(int argc, char** argv, BenchCores cores = BenchCores::all)
{
    QCoreApplication app(argc, argv);
    if (cores == BenchCores::one) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace cantomelle::bench
