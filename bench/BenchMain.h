// The main() of the benchmark programs that click the workbench's tools headless.
#pragma once

#include "BenchRun.h"
#include "Families.h"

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

// As runBenchmarks, with every family registered, since a tool clicked has its row only once its family is.
inline int runWorkbenchBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    return runBenchmarks(argc, argv, [] { app::registerAllFamilies(); }, atEnd);
}

} // namespace benchsupport
