// Long number runs whose memory is made present in one call. On this kind of machine the first write to
// each fresh page of a long run costs far more than the write itself; asking the kernel for all of the
// run's pages at once spares the fault of each (on a loaded machine, a GB written in 4 to 6 s instead of
// 9.5, and a fifth of the time in the kernel).
#pragma once

#include <cstddef>
#include <vector>

namespace basic {

// Makes the whole pages inside [begin, begin + bytes) present in one call, their contents as they were
// (fresh ones read as zeros). False where the kernel cannot (before Linux 5.14): the writes then take
// their pages one fault at a time, as before.
bool makePagesPresent(void* begin, std::size_t bytes);

// Gives v room for n values (v.reserve(n)). Where that room is a large block, its pages are made present
// at once, so that writing the values later takes no page fault; pages already present cost nothing
// more. The values of v are left as they are.
void reserveTouched(std::vector<double>& v, std::size_t n);

// n zeros in a vector whose room was reserved by reserveTouched.
std::vector<double> touchedDoubles(std::size_t n);

}  // namespace basic
