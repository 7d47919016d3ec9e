// The test program's operator new, which fails once on request (see FailingAllocation.h).
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <stdexcept>

namespace {

// Allocations left before the failing one; negative: none is to fail.
std::atomic<long> left { -1 };
std::atomic<bool> thrown { false };
// Only an allocation the program's own code asks for may fail, and the one due waits for it.
std::atomic<bool> ownCodeOnly { false };
std::atomic<bool> waitingForOwnCode { false };
// The size from which the one allocation due fails (0: none), and what it throws.
std::atomic<std::size_t> failingFrom { 0 };
std::atomic<bool> lengthError { false };

// Whether the code at that address is part of the test program itself (the program's code is linked
// into it), not of a shared library such as Qt's.
bool inOwnCode(const void* address)
{
    static const void* ownBase = [] {
        Dl_info self {};
        return dladdr(reinterpret_cast<const void*>(&inOwnCode), &self) ? self.dli_fbase : nullptr;
    }();
    Dl_info from {};
    return ownBase && dladdr(address, &from) && from.dli_fbase == ownBase;
}

void arm(long allocations, bool ownCode)
{
    left = -1;
    thrown = false;
    waitingForOwnCode = false;
    ownCodeOnly = ownCode;
    left = allocations;
}

[[noreturn]] void fail()
{
    thrown = true;
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocation {

void failAfter(long allocations)
{
    arm(allocations, false);
}

void failInOwnCodeAfter(long allocations)
{
    arm(allocations, true);
}

void failFirstOfAtLeast(std::size_t bytes, Thrown kind)
{
    left = -1;
    waitingForOwnCode = false;
    thrown = false;
    lengthError = kind == Thrown::LengthError;
    failingFrom = bytes;
}

bool hasThrown()
{
    return thrown.load();
}

bool disarm()
{
    left = -1;
    failingFrom = 0;
    waitingForOwnCode = false;
    return thrown.exchange(false);
}

} // namespace failing_allocation

void* operator new(std::size_t size)
{
    if (std::size_t from = failingFrom.load(std::memory_order_relaxed);
        from != 0 && size >= from && failingFrom.compare_exchange_strong(from, 0)) {
        thrown = true;
        if (lengthError)
            throw std::length_error("a size no allocation takes");
        throw std::bad_alloc();
    }
    if (left.load(std::memory_order_relaxed) >= 0 && left.fetch_sub(1) == 0) {
        if (!ownCodeOnly || inOwnCode(__builtin_return_address(0)))
            fail();
        waitingForOwnCode = true;
    } else if (waitingForOwnCode.load(std::memory_order_relaxed) && inOwnCode(__builtin_return_address(0))
        && waitingForOwnCode.exchange(false)) {
        fail();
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
