#include "platform/basic/TouchedMemory.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace basic {

namespace {

// Below this a block is left to be touched where it is written: the call would cost more than it saves.
constexpr std::size_t TouchedFrom = std::size_t(1) << 20;  // bytes

}  // namespace

bool makePagesPresent(void* begin, std::size_t bytes)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    // The kernel only maps the pages (no object is written). One call: split over several threads the
    // calls contend with each other and cost more than one.
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = (from + bytes) / page * page;
    if (last <= first)
        return true;
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}

void reserveTouched(std::vector<double>& v, std::size_t n)
{
    v.reserve(n);
    const std::size_t bytes = (v.capacity() - v.size()) * sizeof(double);
    if (bytes < TouchedFrom)
        return;
    // The room after the values, which stay as the vector left them.
    makePagesPresent(v.data() + v.size(), bytes);
}

std::vector<double> touchedDoubles(std::size_t n)
{
    std::vector<double> out;
    reserveTouched(out, n);
    out.resize(n);
    return out;
}

}  // namespace basic
