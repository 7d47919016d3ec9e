// The main() of the benchmark programs that click the workbench's tools headless.
#pragma once

#include "Families.h"
#include "platform/basic/MemoryReuse.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace benchsupport {

// The program's own memory policy; offscreen unless a platform is asked for; every family registered, since a tool clicked has its row
// only once its family is.
inline int runWorkbenchBenchmarks(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::registerAllFamilies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
