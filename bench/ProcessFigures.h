// A whole-process probe's figures: CPU time of the process or of one thread, and the peak resident memory.
#pragma once

#include <QtGlobal>

#include <sys/resource.h>
#include <time.h>

namespace benchsupport {

// CPU time in ms of the process (every thread), or of the clock given: on a shared machine it moves far
// less than the wall clock.
inline qint64 cpuMilliseconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t {};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The process's peak resident memory in MB.
inline long peakMegabytes()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace benchsupport
