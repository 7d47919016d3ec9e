// What one reading may take: the least of what the machine, the process's limits and its control groups
// leave, less the headroom the program keeps; read from the system as it stands.
#include "platform/basic/MemoryBudget.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace {

constexpr std::int64_t MB = std::int64_t(1) << 20;

// A machine of 16 GB with nothing else said, eight cores, eight painting threads still to start and eight
// more a reading may start (seven workers, a read-ahead), of 8 MB stacks, and glibc's own limit of arenas.
basic::MemoryReadings machine()
{
    basic::MemoryReadings r;
    r.physical = 16384 * MB;
    r.threadStack = 8 * MB;
    r.cores = 8;
    r.mallocArenas = 64;
    r.threadsToStart = 8;
    r.readingThreads = 8;
    return r;
}

} // namespace

// The headroom of a reading that starts threads, by hand: under an address-space limit 8 MB of stack for
// each of the 16 threads (128 MB)
// and 64 MB for each arena beside the main one that may be made or grow, the least of the arenas the C
// library allows less its main one and the threads to start and cores (16 + 8 = 24); under a data limit
// the stacks alone. Of what is then left a reading may take half, and all but 256 MB where that leaves it
// more. What Save holds a project to is half of the machine whatever else limits this run.
TEST(MemoryBudget, TheLeastOfWhatEveryLimitLeavesLessTheHeadroom)
{
    struct Case {
        const char* what;
        void (*set)(basic::MemoryReadings&);
        std::int64_t budget, ceiling; // in MB
    };
    const Case cases[] = {
        { "the machine alone: half of it", [](basic::MemoryReadings&) {}, 8192, 8192 },
        { "little available now", [](basic::MemoryReadings& r) { r.available = 3072 * MB; }, 3072 - 256, 8192 },
        // 2048 - 500 - (128 + 1 x 64) = 1356, less 256
        { "an address-space limit, two shared arenas",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 2048 * MB;
                r.addressSpaceInUse = 500 * MB;
                r.mallocArenas = 2;
            },
            1100, 8192 },
        // 600 - 260 - (128 + 64) = 148 leaves too little for 256 MB beside: half of it. A program of
        // 260 MB under a limit of 600 MB or 700 MB (248 left) still opens a small project.
        { "a tight address-space limit",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 600 * MB;
                r.addressSpaceInUse = 260 * MB;
                r.mallocArenas = 2;
            },
            74, 8192 },
        { "a tight address-space limit, 100 MB more",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 700 * MB;
                r.addressSpaceInUse = 260 * MB;
                r.mallocArenas = 2;
            },
            124, 8192 },
        // Exactly twice 256 MB left, and less than the threads need.
        { "512 MB available", [](basic::MemoryReadings& r) { r.available = 512 * MB; }, 256, 8192 },
        { "300 MB available", [](basic::MemoryReadings& r) { r.available = 300 * MB; }, 150, 8192 },
        { "an address-space limit below what the threads need",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 400 * MB;
                r.addressSpaceInUse = 260 * MB;
                r.mallocArenas = 2;
            },
            0, 8192 },
        // 2048 - 500 - (128 + 24 x 64) is below nothing.
        { "an address-space limit, an arena a thread",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 2048 * MB;
                r.addressSpaceInUse = 500 * MB;
            },
            0, 8192 },
        // 1024 - 100 - (256 + 128)
        { "a data limit",
            [](basic::MemoryReadings& r) {
                r.dataLimit = 1024 * MB;
                r.dataInUse = 100 * MB;
            },
            540, 8192 },
        { "a control group", [](basic::MemoryReadings& r) { r.groupLeft = 1024 * MB; }, 1024 - 256, 8192 },
        { "every limit at once: the least",
            [](basic::MemoryReadings& r) {
                r.available = 3072 * MB;
                r.groupLeft = 2048 * MB;
                r.dataLimit = 1024 * MB;
                r.dataInUse = 100 * MB;
            },
            540, 8192 },
        { "a machine that tells nothing", [](basic::MemoryReadings& r) { r.physical = -1; }, 1024, 1024 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basic::MemoryReadings r = machine();
        c.set(r);
        EXPECT_EQ(basic::memoryBudget(r, basic::ReadingThreads::Started), c.budget * MB);
        EXPECT_EQ(basic::memoryCeiling(r), c.ceiling * MB);
    }
}

// A reading that starts no thread keeps room for the painting threads alone (8 x 8 MB and the one arena
// they share): under a limit of 450 MB a program that maps 274 MB leaves such a reading 450 - 274 - 128 =
// 48 MB, of which it may take half, where room for the reading's own threads too (64 MB more) would leave
// it nothing. Where the program's own room is what leaves nothing, that room is told: what it maps (or
// holds as data) and keeps for threads, and the limit; not where it is the machine that has nothing left,
// nor where a reading is left something.
TEST(MemoryBudget, ASmallReadingKeepsRoomForThePaintingThreadsAloneAndTheProgramsOwnRoomIsTold)
{
    struct Case {
        const char* what;
        void (*set)(basic::MemoryReadings&);
        basic::ReadingThreads threads;
        std::int64_t budget; // in MB
        std::optional<basic::OwnRoom> own; // in MB
    };
    const auto tight = [](basic::MemoryReadings& r) {
        r.addressSpaceLimit = 450 * MB;
        r.addressSpaceInUse = 274 * MB;
        r.mallocArenas = 2;
    };
    const Case cases[] = {
        { "a small reading", tight, basic::ReadingThreads::None, 24, std::nullopt },
        { "a reading that starts threads", tight, basic::ReadingThreads::Started, 0,
            basic::OwnRoom { true, 450, 274, 192 } },
        { "the painting threads alone fill the limit",
            [](basic::MemoryReadings& r) {
                r.addressSpaceLimit = 400 * MB;
                r.addressSpaceInUse = 274 * MB;
                r.mallocArenas = 2;
            },
            basic::ReadingThreads::None, 0, basic::OwnRoom { true, 400, 274, 128 } },
        // 300 - 250 - 8 x 8 MB of stacks
        { "a data limit",
            [](basic::MemoryReadings& r) {
                r.dataLimit = 300 * MB;
                r.dataInUse = 250 * MB;
            },
            basic::ReadingThreads::None, 0, basic::OwnRoom { false, 300, 250, 64 } },
        { "nothing available on the machine", [](basic::MemoryReadings& r) { r.available = 0; },
            basic::ReadingThreads::None, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basic::MemoryReadings r = machine();
        c.set(r);
        EXPECT_EQ(basic::memoryBudget(r, c.threads), c.budget * MB);
        const std::optional<basic::OwnRoom> own = basic::ownRoomShort(r, c.threads);
        ASSERT_EQ(own.has_value(), c.own.has_value());
        if (!own)
            continue;
        EXPECT_EQ(own->addressSpace, c.own->addressSpace);
        EXPECT_EQ(own->limit, c.own->limit * MB);
        EXPECT_EQ(own->held, c.own->held * MB);
        EXPECT_EQ(own->threads, c.own->threads * MB);
    }
}

// Painting threads that run already have their stacks mapped: where every thread of Qt's pool runs and the
// reading starts none, nothing is kept for threads (450 - 274 = 176 MB left, half of it the reading's);
// where one is to start, its stack, and with the threads' own arena of the C library its 64 MB (450 - 274
// - 72 = 104, half of it), but none where every thread shares the main arena, as the program has it under
// an address-space limit (450 - 274 - 8 = 168, half of it). A reading that starts threads keeps its own
// eight stacks and the one arena they share (450 - 274 - 128 = 48, half of it).
// Where the program's own room leaves a reading less than a refusal names (a tenth of a MB), that room is
// told, with no thread room where none is kept: 0.15 MB left beside what the program maps leaves a reading
// 0.075 MB; 0.25 MB leaves it 0.125 MB, which a refusal names.
TEST(MemoryBudget, NoRoomIsKeptForPaintingThreadsThatRunAndTheOwnRoomIsToldBelowATenthOfAMegabyte)
{
    constexpr std::int64_t KB = 1024;
    struct Case {
        const char* what;
        std::int64_t limit; // in KB
        int arenas; // the most the C library makes, the main one counted
        int toStart; // painting threads
        basic::ReadingThreads threads;
        std::int64_t budget; // in KB
        std::int64_t ownThreads; // the thread room told, in KB; -1 where the own room is not told
    };
    const Case cases[] = {
        { "a small reading", 450 * 1024, 2, 0, basic::ReadingThreads::None, 88 * 1024, -1 },
        { "a painting thread to start, an arena for threads", 450 * 1024, 2, 1, basic::ReadingThreads::None,
            52 * 1024, -1 },
        { "a painting thread to start, the main arena alone", 450 * 1024, 1, 1, basic::ReadingThreads::None,
            84 * 1024, -1 },
        { "a reading that starts threads", 450 * 1024, 2, 0, basic::ReadingThreads::Started, 24 * 1024, -1 },
        { "0.15 MB left", 274 * 1024 + 154, 2, 0, basic::ReadingThreads::None, 77, 0 },
        { "0.25 MB left", 274 * 1024 + 256, 2, 0, basic::ReadingThreads::None, 128, -1 },
        { "0.25 MB left, a reading that starts threads", 274 * 1024 + 256, 2, 0,
            basic::ReadingThreads::Started, 0, 128 * 1024 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basic::MemoryReadings r = machine();
        r.threadsToStart = c.toStart;
        r.addressSpaceLimit = c.limit * KB;
        r.addressSpaceInUse = 274 * MB;
        r.mallocArenas = c.arenas;
        EXPECT_EQ(basic::memoryBudget(r, c.threads), c.budget * KB);
        const std::optional<basic::OwnRoom> own = basic::ownRoomShort(r, c.threads);
        ASSERT_EQ(own.has_value(), c.ownThreads >= 0);
        if (!own)
            continue;
        EXPECT_TRUE(own->addressSpace);
        EXPECT_EQ(own->limit, c.limit * KB);
        EXPECT_EQ(own->held, 274 * MB);
        EXPECT_EQ(own->threads, c.ownThreads * KB);
        EXPECT_EQ(own->threads, basic::addressSpaceThreadRoom(r, c.threads));
    }
}

// Qt's pool is read as it stands: with every one of its threads running, none of them is still to start.
TEST(MemoryBudget, ThePaintingThreadsRunningAreNoneToStart)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int most = pool->maxThreadCount();
    QSemaphore started, release;
    for (int k = 0; k < most; ++k)
        pool->start([&] {
            started.release();
            release.acquire();
        });
    ASSERT_TRUE(started.tryAcquire(most, 10000));
    const basic::MemoryReadings r = basic::readMemory();
    release.release(most);
    pool->waitForDone();
    EXPECT_EQ(r.threadsToStart, 0);
}

// The control groups' limits, read from the system's listings as the kernel writes them: version 2 and
// version 1, from the process's group up to the root of the hierarchy, file cache counted as free.
TEST(MemoryBudget, TheControlGroupsLimitsAreReadFromTheProcesssGroupUp)
{
    const std::string v2Mount = "25 1 0:22 / / rw - ext4 /dev/vda rw\n"
                                "30 23 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    const std::string v1Mount = "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                                "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                                "35 31 0:32 / /sys/fs/cgroup/mem\\040ory rw,relatime - cgroup cgroup rw,memory\n"
                                "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
    using Files = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::string mountinfo, cgroups;
        Files files;
        std::int64_t limit, left;
    };
    const Case cases[] = {
        // 2147483648 - (1073741824 - 100000000 - 73741824); the parent says "max", the root has no file.
        { "version 2", v2Mount, "0::/user.slice/app.scope\n",
            { { "/sys/fs/cgroup/user.slice/app.scope/memory.max", "2147483648\n" },
                { "/sys/fs/cgroup/user.slice/app.scope/memory.current", "1073741824\n" },
                { "/sys/fs/cgroup/user.slice/app.scope/memory.stat",
                    "anon 900000000\nfile 173741824\nactive_file 100000000\ninactive_file 73741824\n" },
                { "/sys/fs/cgroup/user.slice/memory.max", "max\n" } },
            2147483648, 1247483648 },
        // The parent's 1073741824 - 1000000000 leaves less than the group's own limit.
        { "version 2, a parent that leaves less", v2Mount, "0::/user.slice/app.scope\n",
            { { "/sys/fs/cgroup/user.slice/app.scope/memory.max", "2147483648\n" },
                { "/sys/fs/cgroup/user.slice/app.scope/memory.current", "1073741824\n" },
                { "/sys/fs/cgroup/user.slice/memory.max", "1073741824\n" },
                { "/sys/fs/cgroup/user.slice/memory.current", "1000000000\n" } },
            1073741824, 73741824 },
        { "version 2 mounted from a group below the root",
            "30 23 0:26 /kubepods/pod1 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "0::/kubepods/pod1/app\n",
            { { "/sys/fs/cgroup/app/memory.max", "536870912\n" }, { "/sys/fs/cgroup/app/memory.current", "0\n" },
                { "/sys/fs/cgroup/memory.max", "1073741824\n" } },
            536870912, 536870912 },
        { "version 2, the group outside what is mounted",
            "30 23 0:26 /kubepods/pod1 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "0::/other\n",
            { { "/sys/fs/cgroup/memory.max", "1073741824\n" } }, -1, -1 },
        // The group's own limit is "none" (a count of pages near 2^63); its parent's 4294967296 less
        // 3221225472 in use of which 1073741824 is file cache. The unified hierarchy holds no memory.
        { "version 1 beside an empty version 2", v1Mount, "4:memory:/process_api/abc\n1:cpu:/\n0::/\n",
            { { "/sys/fs/cgroup/mem ory/process_api/abc/memory.limit_in_bytes", "9223372036854771712\n" },
                { "/sys/fs/cgroup/mem ory/process_api/memory.limit_in_bytes", "4294967296\n" },
                { "/sys/fs/cgroup/mem ory/process_api/memory.usage_in_bytes", "3221225472\n" },
                { "/sys/fs/cgroup/mem ory/process_api/memory.stat",
                    "cache 2000000000\nactive_file 1\ntotal_active_file 536870912\ntotal_inactive_file "
                    "536870912\n" },
                { "/sys/fs/cgroup/mem ory/memory.limit_in_bytes", "9223372036854771712\n" },
                { "/sys/fs/cgroup/unified/memory.max", "1\n" } },
            4294967296, 2147483648 },
        { "no group limits the memory", v1Mount, "4:memory:/\n0::/\n",
            { { "/sys/fs/cgroup/mem ory/memory.limit_in_bytes", "9223372036854771712\n" } }, -1, -1 },
        { "no control groups at all", "25 1 0:22 / / rw - ext4 /dev/vda rw\n", "", {}, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const basic::GroupMemory g = basic::groupMemory(c.mountinfo, c.cgroups, [&c](const std::string& path) {
            const auto it = c.files.find(path);
            return it == c.files.end() ? std::string() : it->second;
        });
        EXPECT_EQ(g.limit, c.limit);
        EXPECT_EQ(g.left, c.left);
    }
}

// This machine as it stands: its memory is read, and the budget follows an address-space limit set while
// the program runs, read anew at each call.
TEST(MemoryBudget, ThisMachineAndALimitSetWhileTheProgramRuns)
{
    const basic::MemoryReadings r = basic::readMemory();
    ASSERT_GT(r.physical, 0);
    EXPECT_GT(r.addressSpaceInUse, 0);
    EXPECT_GE(r.threadStack, 64 * 1024);
    if (r.available >= 0) {
        EXPECT_LE(r.available, r.physical);
        EXPECT_LE(basic::memoryBudget(r), r.available - std::min(256 * MB, r.available / 2));
    }
    EXPECT_LE(basic::memoryBudget(r), r.physical / 2);
    EXPECT_LE(basic::memoryBudget(r), basic::memoryCeiling(r));

    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto underALimit = [] {
        const std::int64_t inUse = basic::readMemory().addressSpaceInUse;
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(inUse + 3072 * MB);
        ::setrlimit(RLIMIT_AS, &limit);
        const basic::MemoryReadings limited = basic::readMemory();
        const std::int64_t budget = basic::memoryBudget(limited);
        const std::int64_t left = limited.addressSpaceLimit - limited.addressSpaceInUse;
        std::fprintf(stderr, "budget %lld MB of %lld MB left\n", static_cast<long long>(budget / MB),
            static_cast<long long>(left / MB));
        // Below what the limit leaves by the headroom, which is more than 256 MB.
        const bool followed = limited.addressSpaceLimit == std::int64_t(limit.rlim_cur) && budget < left - 256 * MB;
        std::_Exit(followed ? 0 : 1);
    };
    EXPECT_EXIT(underALimit(), ::testing::ExitedWithCode(0), "budget");
}
