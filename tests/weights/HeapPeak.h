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
// From watchSlack() to endSlackWatch(), the bytes beyond their size the library gave the blocks made
// since and still held: where a block lands on a heap earlier work has cut into pieces gives it up to 16
// bytes more, which says nothing of what the program asked. slackUnkept() counts blocks with extra that
// found no room to be kept (their extra is not in slack()).
void watchSlack();
qint64 slack();
qint64 slackUnkept();
void endSlackWatch();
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
