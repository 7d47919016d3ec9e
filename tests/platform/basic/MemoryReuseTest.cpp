// How the process keeps memory: memory taken ahead of a big read (the small blocks allocated next find their
// pages present), and every thread allocating from the C library's main arena under an address-space limit.
#include "platform/basic/MemoryReuse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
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

#if defined(__GLIBC__)
namespace {

// What the process maps now, in bytes.
std::int64_t mappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

} // namespace
#endif

// Under an address-space limit every thread allocates from the main arena: a thread started afterwards that
// allocates maps its stack (8 MB) and no arena of 64 MB of its own, which it would otherwise take from
// under whatever the program reads then.
TEST(MemoryReuse, UnderAnAddressSpaceLimitEveryThreadSharesTheMainArena)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library gives threads arenas this way";
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto underALimit = [] {
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(mappedBytes() + (std::int64_t(1) << 30));
        ::setrlimit(RLIMIT_AS, &limit);
        basic::keepFreedMemoryForReuse();
        const bool set = basic::mallocArenaLimit() == 1;
        std::int64_t grown = -1;
        std::thread([&grown] {
            const std::int64_t before = mappedBytes();
            void* volatile block = std::malloc(4096);
            std::free(block);
            grown = mappedBytes() - before;
        }).join();
        std::fprintf(stderr, "limit set %d, a new thread's first block mapped %lld bytes\n", int(set),
            static_cast<long long>(grown));
        std::_Exit(set && grown >= 0 && grown < (std::int64_t(32) << 20) ? 0 : 1);
    };
    EXPECT_EXIT(underALimit(), ::testing::ExitedWithCode(0), "limit set");
#endif
}
