// The main() of every Google Benchmark program: the program's own memory policy, offscreen unless a platform
// is asked for, then the benchmarks.
#pragma once

#include "platform/basic/MemoryReuse.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

// setUp runs once the application stands, before the first benchmark; atEnd after the last, while it still
// stands (for windows a program keeps over several benchmarks).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
    const std::function<void()>& atEnd = {})
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd)
        atEnd();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
