/*
 * Supplies the program entry as a macro that a benchmark source expands once: application object
 * first, then the run of the registered benchmarks.
 */
#pragma once

// main() for benchmarks that need a running QApplication (widgets, fonts, painting on widgets).

#include <QApplication>
#include <benchmark/benchmark.h>

// The application is a local of main, so it outlives every benchmark body that creates widgets. It
// takes Qt's own options out of argc and argv before Initialize parses the rest.
#define QUILLMARK_BENCHMARK_MAIN()                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
