// The main() of the benchmark programs that click the workbench's tools headless.
#pragma once

#include "Families.h"
#include "platform/basic/MemoryReuse.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

// A memory line of /proc/self/status ("VmRSS:", "VmHWM:"), in MB; 0 where it cannot be read.
inline double processMemoryMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The program's own memory policy; offscreen unless a platform is asked for; every family registered, since a tool clicked has its row
// only once its family is. atEnd runs after the last benchmark, while the application still stands (for
// windows a benchmark program keeps over several benchmarks).
inline int runWorkbenchBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::registerAllFamilies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd)
        atEnd();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
