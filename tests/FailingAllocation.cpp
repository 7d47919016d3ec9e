// The test program's operator new, which fails once on request (see FailingAllocation.h).
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing one; negative: none is to fail.
std::atomic<long> left { -1 };
std::atomic<bool> thrown { false };

} // namespace

namespace failing_allocation {

void failAfter(long allocations)
{
    thrown = false;
    left = allocations;
}

bool disarm()
{
    left = -1;
    return thrown.exchange(false);
}

} // namespace failing_allocation

void* operator new(std::size_t size)
{
    if (left.load(std::memory_order_relaxed) >= 0 && left.fetch_sub(1) == 0) {
        thrown = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
