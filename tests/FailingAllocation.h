// Makes one allocation through operator new fail with std::bad_alloc, as memory running out would (or with
// another exception, on request). Only a
// test program that links FailingAllocation.cpp (which replaces the global operator new) may use it.
#pragma once

#include <cstddef>

namespace failing_allocation {

// The allocation after `allocations` more ones throws std::bad_alloc, once; then all succeed again.
void failAfter(long allocations);
// As failAfter, but the failure waits for the first allocation that the program's own code asks for
// (its containers included): Qt's widget and painting code is built without the means to undo a step
// an exception leaves half done, so memory running out inside it cannot be survived by any caller.
void failInOwnCodeAfter(long allocations);
// What the first allocation of at least `bytes` bytes throws, once: memory running out, or a size no
// allocation can take (std::length_error), as a reader's step may throw something other than memory
// running out. Counted from now, in any code; then all succeed again.
enum class Thrown { OutOfMemory, LengthError };
void failFirstOfAtLeast(std::size_t bytes, Thrown thrown);
// Stops a failure still to come; whether one was thrown since failAfter or failFirstOfAtLeast.
bool disarm();
// Whether the failure was thrown since failAfter, leaving it as it is.
bool hasThrown();

} // namespace failing_allocation
