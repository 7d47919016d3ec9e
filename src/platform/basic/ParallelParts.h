// Large independent jobs (a million normal scores, a million symbols) split over the machine's cores.
// The parts depend only on the job's size, never on timing, and each part writes only its own
// outputs, so a result is the same on one core or on eight.
#pragma once

#include <cstddef>
#include <functional>

namespace basic {

// Cores the jobs may use: the machine's, unless limited.
unsigned workerCount();
// 0 lifts the limit. For tests that compare one core with many.
void setWorkerLimit(unsigned limit);
// The threads parallel jobs have started so far; they are kept for the jobs to come.
unsigned startedWorkers();

// Calls part(begin, end) for consecutive parts covering [0, n), each at least minPart long (but for a
// job shorter than that), at most one part per core; the calling thread takes the first part and
// returns when all are done. An exception thrown by a part is rethrown here. A part may start a job of
// its own: that job's parts run one after another on the part's thread.
void parallelParts(std::size_t n, std::size_t minPart, const std::function<void(std::size_t, std::size_t)>& part);

// The number of parts parallelParts makes for n and minPart.
std::size_t partCount(std::size_t n, std::size_t minPart);

}  // namespace basic
