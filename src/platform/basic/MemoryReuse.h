// How the process keeps memory it has freed.
#pragma once

#include <cstddef>

namespace basic {

// An analysis of a million rows fills and frees a few hundred MB at once. By default the C library
// hands large freed blocks straight back to the system, so the next analysis takes fresh pages again,
// and on virtual machines whose host reclaims freed guest memory each fresh page costs a host fault
// (about 4 ms per MB measured). Keeping up to 256 MB of freed memory for reuse makes a repeated
// analysis touch no fresh memory; blocks of 32 MB or more still go back at once. Under an address-space
// limit every thread allocates from the C library's main arena (see mallocArenaLimit). Call once, before
// any threads start.
void keepFreedMemoryForReuse();
// The most arenas the C library makes for the threads that allocate, the main one counted: its own limit
// of eight a core, or the main one alone under an address-space limit once keepFreedMemoryForReuse set
// that.
unsigned mallocArenaLimit();

// Takes about `bytes` of fresh memory from the system for the allocations this thread makes next, its
// pages made present in one call (or touched on every core at once), and hands it back to the C library, which keeps it for them (as
// keepFreedMemoryForReuse has it do). A reading that is about to allocate that much in small blocks on
// one thread then finds its pages present: taking them one page fault at a time on one core is what a
// big read spends most of its time on, on a virtual machine. Nothing is done where the library is not
// glibc, or for more than the library keeps.
void prepareFreshMemory(std::size_t bytes);

}  // namespace basic
