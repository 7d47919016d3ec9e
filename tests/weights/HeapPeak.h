// Tests: the heap the program holds and the most it held, as every allocation and release is counted; and
// blocks of one size refused, as memory running out refuses them.
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace heappeak {

// The bytes the heap holds for the program now, counted as the C library hands them out (their usable
// size); 0 where the count is not kept (the allocator is not the C library's).
qint64 inUse();
// The most the heap held since the last restart.
qint64 peak();
// Starts the peak again from what the heap holds now.
void restart();
// How many blocks the heap handed out so far (a block moved by realloc counts again).
qint64 allocations();
// Until refuseBlocksOf(0), every block of exactly that many bytes asked of malloc is refused (null), as
// memory running out refuses it; how many were refused since.
void refuseBlocksOf(std::size_t bytes);
qint64 refused();

// The most the heap held while f ran, beyond what it held before.
template <class F> qint64 peakWhile(F&& f)
{
    const qint64 before = inUse();
    restart();
    f();
    return peak() - before;
}

} // namespace heappeak
