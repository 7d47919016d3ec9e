// The heap in use as the C library counts it, and a measurement of it that other threads cannot move.
#pragma once

#include "platform/basic/ParallelParts.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <cstddef>
#include <malloc.h>

// Bytes of the heap in use, over every arena: blocks handed out (a block a thread keeps cached for its own
// reuse counts as handed out) and mapped ones. A sanitizer's allocator is not seen: 0 throughout.
inline std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// While it lives, the heap changes only by what the work of this thread does, and of the cores it gives
// parallel jobs. The threads of Qt's pool (started by the painting of earlier tests) are ended first, and
// waited for until the system no longer lists them: each gives the blocks it keeps cached back as it ends,
// half a minute after its last task, at a moment nobody chose, which inside a measurement reads as hundreds
// of kilobytes less taken. Parallel jobs run on this thread alone unless cores says more, so that no block
// comes out of the cache another thread keeps.
class QuietHeap {
public:
    explicit QuietHeap(unsigned cores = 1)
    {
        QThreadPool::globalInstance()->waitForDone();
        // The pool has let its threads go; each still gives its blocks back on its way out.
        while (poolThreadsListed())
            QThread::yieldCurrentThread();
        basic::setWorkerLimit(cores);
    }
    ~QuietHeap() { basic::setWorkerLimit(0); }
    QuietHeap(const QuietHeap&) = delete;
    QuietHeap& operator=(const QuietHeap&) = delete;

private:
    // The pool names its threads so, and the system lists each thread of the process with its name.
    static bool poolThreadsListed()
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(t + QStringLiteral("/comm")));
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
                return true;
        }
        return false;
    }
};
