// What this process can take in memory: the least of what the machine, the process's own limits and its
// control groups leave it, less the room the program needs beside the data it reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace basic {

// What the system says about the memory of this process, in bytes; -1 where it says nothing (no such
// limit, or nowhere to read it from).
struct MemoryReadings {
    std::int64_t physical = -1; // the machine's memory
    std::int64_t available = -1; // what can be taken now without pushing others out (MemAvailable)
    std::int64_t addressSpaceLimit = -1; // RLIMIT_AS
    std::int64_t addressSpaceInUse = 0; // what the process maps now (VmSize), which that limit counts
    std::int64_t dataLimit = -1; // RLIMIT_DATA
    std::int64_t dataInUse = 0; // its private writable mappings (VmData), which that limit counts
    std::int64_t groupLeft = -1; // the least any of them has left under its limit, file cache counted free
    std::int64_t threadStack = std::int64_t(8) << 20; // the stack a thread started now maps
    int cores = 1;
    int mallocArenas = 8; // the most arenas the C library makes, the main one counted (mallocArenaLimit)
    // Threads the program may start whatever it reads: those of Qt's painting pool not running now. Qt's
    // raster painting spreads a fill of more than a few dozen lines over that pool, so a window of any
    // size paints with it; the pool starts its threads as a painting asks and ends those idle for half a
    // minute, and those running have their stacks mapped already.
    int threadsToStart = 0;
    // Threads a reading of some size starts besides: the workers of parallel jobs not started yet, and a
    // read-ahead.
    int readingThreads = 0;
};

// The readings of this process now.
MemoryReadings readMemory();

// Whether a reading starts threads of its own (readingThreads). A small one starts none: its jobs are too
// short to be split over the cores and its parts too short to be unpacked ahead.
enum class ReadingThreads { None, Started };

// What one reading (Open, Import) may take now: the least of half of the machine's memory, what is
// available, what the control groups leave and what the address-space and data limits leave beside what
// the process maps already; each less the headroom the program keeps (see MemoryBudget.cpp): the room
// the threads still to start may map (the painting pool's not running now, and those of the reading when
// it starts threads), and as much again as the reading may take, at most 256 MB, for the windows built
// from it. Never negative.
std::int64_t memoryBudget(const MemoryReadings& readings, ReadingThreads threads = ReadingThreads::None);

// The room memoryBudget keeps under an address-space limit for the threads still to start: their stacks,
// and the arenas the C library may make or grow for them.
std::int64_t addressSpaceThreadRoom(const MemoryReadings& readings, ReadingThreads threads);

// The least a refusal names: a tenth of a megabyte.
constexpr std::int64_t LeastNamedBytes = ((std::int64_t(1) << 20) + 9) / 10;

// Where the program's own room is what leaves a reading nothing: under the address-space limit (or the
// data limit, addressSpace false), what the process maps (holds as data) now and the room it keeps for
// the threads it may start leave a reading less than a refusal names (LeastNamedBytes). Nothing where
// memoryBudget leaves the reading that much, or where it is the machine or a control group that has
// nothing left.
struct OwnRoom {
    bool addressSpace = true;
    std::int64_t limit = 0;
    std::int64_t held = 0;
    std::int64_t threads = 0;
};
std::optional<OwnRoom> ownRoomShort(
    const MemoryReadings& readings, ReadingThreads threads = ReadingThreads::None);
// What one project may take on this machine: half of its memory. Save holds a project to it, not to
// what this run of the program may take (its limits, what is free now): the project is in memory
// already, and refusing it for the memory it takes itself would lose it. Whether there is room to read
// it again is Open's question.
std::int64_t memoryCeiling(const MemoryReadings& readings);

// The control groups' hold on this process's memory, from the texts of /proc/self/mountinfo and
// /proc/self/cgroup and the groups' own files (readFile gives a file's text, empty when there is none):
// on the way from the process's group up to the root of its hierarchy, the least limit and the least
// left under a limit. Version 2 (memory.max) or version 1 (memory.limit_in_bytes), whichever holds the
// memory controller. -1 for both where no group limits the memory.
struct GroupMemory {
    std::int64_t limit = -1;
    std::int64_t left = -1;
};
GroupMemory groupMemory(const std::string& mountinfo, const std::string& cgroups,
    const std::function<std::string(const std::string& path)>& readFile);

} // namespace basic
