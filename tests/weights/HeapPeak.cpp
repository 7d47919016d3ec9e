// Tests: the C library's allocation functions, counted on their way, so that the true peak of the heap is
// known, not a sample of it (Qt allocates through malloc, the program through operator new, which calls it).
#include "HeapPeak.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<qint64> held { 0 };
std::atomic<qint64> most { 0 };
std::atomic<qint64> made { 0 };
std::atomic<std::size_t> refusing { 0 };
std::atomic<qint64> refusals { 0 };

// Whether a block of that size is refused now.
bool refuse(std::size_t size)
{
    if (size == 0 || size != refusing.load(std::memory_order_relaxed))
        return false;
    refusals.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The usable size the C library gives a block of that many bytes cut from a heap with room for it: its
// chunks are whole 16 bytes, with an 8-byte head, and never below 32.
std::size_t nominalUsable(std::size_t size)
{
    return std::max<std::size_t>(32, (size + 8 + 15) & ~std::size_t(15)) - 8;
}

// While watched, the blocks the library handed out with more than their size takes: it hands out a free
// piece whole when what is left of it could hold no block, so where a block lands on a heap other work
// has cut into pieces gives it up to 16 bytes more. Kept by address, so a block released takes its own
// extra with it.
constexpr std::size_t SlackSlots = std::size_t(1) << 16;
constexpr std::size_t SlackProbes = 64;
void* const Vacated = reinterpret_cast<void*>(std::uintptr_t(1));
std::atomic<void*> slackBlock[SlackSlots];
std::atomic<qint64> slackOf[SlackSlots];
std::atomic<bool> watching { false };
std::atomic<qint64> slackHeld { 0 };
std::atomic<qint64> slackLost { 0 };

std::size_t slotOf(const void* p)
{
    return std::size_t((std::uintptr_t(p) >> 4) * 0x9E3779B97F4A7C15ull) >> 48;
}

void noteSlack(void* p, std::size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    const qint64 extra = qint64(malloc_usable_size(p)) - qint64(nominalUsable(size));
    // Larger differences are the page rounding of a block mapped on its own, the same on any heap.
    if (extra <= 0 || extra >= 32)
        return;
    const std::size_t home = slotOf(p);
    for (std::size_t i = 0; i < SlackProbes; ++i) {
        const std::size_t k = (home + i) % SlackSlots;
        for (void* seen : { static_cast<void*>(nullptr), Vacated }) {
            if (slackBlock[k].compare_exchange_strong(seen, p)) {
                slackOf[k].store(extra);
                slackHeld.fetch_add(extra);
                return;
            }
        }
    }
    slackLost.fetch_add(1);
}

void dropSlack(void* p)
{
    if (slackHeld.load(std::memory_order_relaxed) == 0)
        return;
    const std::size_t home = slotOf(p);
    for (std::size_t i = 0; i < SlackProbes; ++i) {
        const std::size_t k = (home + i) % SlackSlots;
        void* seen = slackBlock[k].load();
        if (seen == nullptr)
            return;
        if (seen == p) {
            slackHeld.fetch_sub(slackOf[k].load());
            slackBlock[k].store(Vacated);
            return;
        }
    }
}

void* counted(void* p)
{
    if (p) {
        made.fetch_add(1, std::memory_order_relaxed);
        const qint64 now = held.fetch_add(qint64(malloc_usable_size(p)), std::memory_order_relaxed)
            + qint64(malloc_usable_size(p));
        qint64 seen = most.load(std::memory_order_relaxed);
        while (now > seen && !most.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
    }
    return p;
}

void released(void* p)
{
    if (p)
        dropSlack(p);
    if (p)
        held.fetch_sub(qint64(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    if (refuse(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    void* p = counted(__libc_malloc(size));
    if (p)
        noteSlack(p, size);
    return p;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* p = counted(__libc_calloc(count, size));
    if (p)
        noteSlack(p, count * size);
    return p;
}

void* realloc(void* p, std::size_t size)
{
    if (!p)
        return malloc(size);
    if (size == 0) {
        released(p);
        __libc_free(p);
        return nullptr;
    }
    const qint64 old = qint64(malloc_usable_size(p));
    void* moved = __libc_realloc(p, size);
    if (!moved)
        return nullptr;
    dropSlack(p);
    held.fetch_sub(old, std::memory_order_relaxed);
    counted(moved);
    noteSlack(moved, size);
    return moved;
}

void free(void* p)
{
    released(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** into, std::size_t alignment, std::size_t size)
{
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *into = counted(p);
    return 0;
}

void* valloc(std::size_t size)
{
    return counted(__libc_memalign(4096, size));
}

void* pvalloc(std::size_t size)
{
    return counted(__libc_memalign(4096, (size + 4095) / 4096 * 4096));
}

} // extern "C"

namespace heappeak {

qint64 inUse()
{
    return held.load();
}

qint64 peak()
{
    return most.load();
}

void restart()
{
    most.store(held.load());
}

qint64 allocations()
{
    return made.load();
}

void endSlackWatch()
{
    watching.store(false);
    for (std::size_t k = 0; k < SlackSlots; ++k)
        slackBlock[k].store(nullptr);
    slackHeld.store(0);
}

void watchSlack()
{
    endSlackWatch();
    slackLost.store(0);
    watching.store(true);
}

qint64 slack()
{
    return slackHeld.load();
}

qint64 slackUnkept()
{
    return slackLost.load();
}

void refuseBlocksOf(std::size_t bytes)
{
    refusals.store(0);
    refusing.store(bytes);
}

qint64 refused()
{
    return refusals.load();
}

} // namespace heappeak
