// Tests: the C library's allocation functions, counted on their way, so that the true peak of the heap is
// known, not a sample of it (Qt allocates through malloc, the program through operator new, which calls it).
#include "HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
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
    return counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size)
{
    return counted(__libc_calloc(count, size));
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
    held.fetch_sub(old, std::memory_order_relaxed);
    return counted(moved);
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
