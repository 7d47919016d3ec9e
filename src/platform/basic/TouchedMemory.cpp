#include "platform/basic/TouchedMemory.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace basic {

namespace {

// Below this a block is left to be touched where it is written: the call would cost more than it saves.
constexpr std::size_t TouchedFrom = std::size_t(1) << 20;  // bytes

}  // namespace

void reserveTouched(std::vector<double>& v, std::size_t n)
{
    v.reserve(n);
    const std::size_t bytes = (v.capacity() - v.size()) * sizeof(double);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (bytes < TouchedFrom || pageSize <= 0)
        return;
    // The whole pages of the room after the values. The kernel only maps them (no object is written),
    // so the room stays as the vector left it. One call: split over several threads the calls contend
    // with each other and cost more than one. Where the kernel cannot do this (before Linux 5.14) the
    // call fails and the writes touch the pages as before.
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(v.data() + v.size());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

std::vector<double> touchedDoubles(std::size_t n)
{
    std::vector<double> out;
    reserveTouched(out, n);
    out.resize(n);
    return out;
}

}  // namespace basic
