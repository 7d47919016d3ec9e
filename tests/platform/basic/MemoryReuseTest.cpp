// Memory taken ahead of a big read: the small blocks allocated next find their pages present.
#include "platform/basic/MemoryReuse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace {

#if defined(__GLIBC__)
// The page faults this thread has taken so far.
long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates `bytes` in blocks of 64 KB, as a sheet's pages are, writes every byte, and frees them; the
// page faults that took.
long faultsOfSmallBlocks(std::size_t bytes)
{
    constexpr std::size_t Block = 64 * 1024;
    std::vector<char*> blocks;
    const long before = minorFaults();
    for (std::size_t got = 0; got < bytes; got += Block) {
        auto* p = static_cast<char*>(std::malloc(Block));
        for (std::size_t i = 0; i < Block; ++i)
            p[i] = char(i);
        blocks.push_back(p);
    }
    const long faults = minorFaults() - before;
    for (char* p : blocks)
        std::free(p);
    return faults;
}
#endif

} // namespace

TEST(MemoryReuse, MemoryTakenAheadIsFoundPresentByTheBlocksAllocatedNext)
{
#if defined(__GLIBC__)
    constexpr std::size_t Bytes = std::size_t(24) << 20;
    const std::size_t pages = Bytes / 4096;
    basic::keepFreedMemoryForReuse();
    // Freed memory given back first, so that the blocks meet fresh pages: a fault for nearly each.
    malloc_trim(0);
    const long fresh = faultsOfSmallBlocks(Bytes);
    EXPECT_GT(fresh, long(pages / 2));
    // The trim leaves holes of given-back pages among the blocks still in use, which the preparation
    // does not fill; a program never trims, and has none.
    malloc_trim(0);
    basic::prepareFreshMemory(Bytes + (std::size_t(8) << 20));
    EXPECT_LT(faultsOfSmallBlocks(Bytes), fresh / 4);
#else
    GTEST_SKIP() << "only the GNU C library keeps freed memory this way";
#endif
}
