// How the process keeps memory it has freed, and the arenas its threads allocate from.
#include "platform/basic/MemoryReuse.h"

#include "platform/basic/ParallelParts.h"
#include "platform/basic/TouchedMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace basic {

namespace {

// Arenas under an address-space limit: the main one, which every thread shares.
constexpr unsigned SharedArenas = 1;
std::atomic<unsigned> arenasSet { 0 };

} // namespace

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // A fixed threshold also stops the library from moving it by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Each arena the library gives a thread reserves 64 MB of address space up front (and twice that while
    // it is made), and 64 MB more each time it fills: under an address-space limit the threads of parallel
    // jobs and Qt's painting pool would take a modest limit whole while holding next to nothing, and an
    // arena made when a thread first allocates would take its 64 MB from under whatever is read then, at
    // a moment nobody chose. There every thread allocates from the main arena, grown as it is used, at
    // some cost in speed where many allocate at once.
    rlimit space {};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY
        && mallopt(M_ARENA_MAX, SharedArenas) == 1)
        arenasSet = SharedArenas;
#endif
}

unsigned mallocArenaLimit()
{
    if (const unsigned set = arenasSet.load(); set != 0)
        return set;
    // The library's own limit on a 64-bit system.
    return 8 * std::max(1u, std::thread::hardware_concurrency());
}

void prepareFreshMemory(std::size_t bytes)
{
#if defined(__GLIBC__)
    // Blocks below the mapping threshold come from, and go back to, the heap this thread allocates from;
    // together below the trim threshold, they stay there once freed.
    constexpr std::size_t Most = std::size_t(192) << 20;
    bytes = std::min(bytes, Most);
    // All of it is held at once: no block larger than asked.
    const std::size_t Block = std::min(bytes, std::size_t(16) << 20);
    if (Block == 0)
        return;
    // Both lists take their room before any block: running out of memory past this point leaks none.
    std::vector<char*> blocks;
    blocks.reserve(bytes / Block + 1);
    std::vector<char*> untouched;
    untouched.reserve(blocks.capacity());
    for (std::size_t got = 0; got < bytes; got += Block) {
        auto* p = static_cast<char*>(std::malloc(Block));
        if (!p)
            break;
        blocks.push_back(p);
    }
    // Made present in one call each where the kernel can, else touched a page at a time on every core.
    for (char* block : blocks)
        if (!makePagesPresent(block, Block))
            untouched.push_back(block);
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t Part = std::size_t(1) << 20;
    const std::size_t partsPerBlock = Block / Part;
    try {
        parallelParts(untouched.size() * partsPerBlock, 2, [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                volatile char* p = untouched[k / partsPerBlock] + (k % partsPerBlock) * Part;
                for (std::size_t at = 0; at < Part; at += page)
                    p[at] = 0;
            }
        });
    } catch (...) {
        // Only a lost chance to save time.
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
#else
    (void)bytes;
#endif
}

} // namespace basic
