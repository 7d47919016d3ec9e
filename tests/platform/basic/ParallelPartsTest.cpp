#include "platform/basic/ParallelParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct LimitGuard {
    explicit LimitGuard(unsigned n) { basic::setWorkerLimit(n); }
    ~LimitGuard() { basic::setWorkerLimit(0); }
};

// Every index is covered once, in consecutive parts of at least the asked length, whatever the number
// of cores; a job shorter than one part is one call on the calling thread.
TEST(ParallelParts, PartsCoverTheJobOnceInOrder)
{
    const struct {
        std::size_t n, minPart;
        unsigned cores;
    } cases[] = {{1, 1, 8}, {7, 100, 8}, {100, 1, 3}, {100, 1, 1}, {1000003, 4096, 8}, {10, 3, 8}, {64, 8, 8}};
    for (const auto& c : cases) {
        LimitGuard limit(c.cores);
        std::mutex m;
        std::vector<std::pair<std::size_t, std::size_t>> seen;
        std::set<std::thread::id> threads;
        std::vector<int> hits(c.n, 0);
        basic::parallelParts(c.n, c.minPart, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                ++hits[i];
            std::lock_guard lock(m);
            seen.emplace_back(b, e);
            threads.insert(std::this_thread::get_id());
        });
        std::sort(seen.begin(), seen.end());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().first, 0u);
        EXPECT_EQ(seen.back().second, c.n);
        for (std::size_t k = 1; k < seen.size(); ++k)
            EXPECT_EQ(seen[k].first, seen[k - 1].second);
        if (seen.size() > 1) {
            for (const auto& [b, e] : seen)
                EXPECT_GE(e - b, c.minPart) << c.n;
        }
        EXPECT_EQ(seen.size(), basic::partCount(c.n, c.minPart));
        EXPECT_LE(seen.size(), std::min<std::size_t>(c.cores, std::thread::hardware_concurrency()));
        EXPECT_EQ(threads.size(), seen.size());
        for (int h : hits)
            ASSERT_EQ(h, 1);
    }
}

TEST(ParallelParts, FailureInAPartReachesTheCaller)
{
    LimitGuard limit(4);
    const std::size_t parts = basic::partCount(4000, 1000);
    std::vector<int> done(4000, 0);
    // The last part fails; the others still run to their end before the failure comes back.
    EXPECT_THROW(basic::parallelParts(4000, 1000,
                                      [&](std::size_t b, std::size_t e) {
                                          for (std::size_t i = b; i < e; ++i)
                                              done[i] = 1;
                                          if (e == 4000)
                                              throw std::runtime_error("part");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), 4000);
    EXPECT_GE(parts, 1u);
}

// A part may start a job of its own, and two threads may start jobs at once: every index is still
// covered once, in the same parts, and nothing waits forever.
TEST(ParallelParts, NestedAndConcurrentJobsCoverTheirIndices)
{
    LimitGuard limit(4);
    const std::size_t n = 4000, inner = 3000;
    std::vector<std::vector<int>> hits(n);
    basic::parallelParts(n, 1000, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) {
            if (i % 997 != 0)
                continue;
            hits[i].assign(inner, 0);
            basic::parallelParts(inner, 500, [&](std::size_t ib, std::size_t ie) {
                for (std::size_t k = ib; k < ie; ++k)
                    ++hits[i][k];
            });
        }
    });
    for (std::size_t i = 0; i < n; i += 997)
        EXPECT_EQ(std::count(hits[i].begin(), hits[i].end(), 1), static_cast<long>(inner)) << i;

    std::vector<int> a(100000, 0), b(100000, 0);
    for (int round = 0; round < 20; ++round) {
        std::thread other([&] {
            basic::parallelParts(b.size(), 1000, [&](std::size_t lo, std::size_t hi) {
                for (std::size_t i = lo; i < hi; ++i)
                    ++b[i];
            });
        });
        basic::parallelParts(a.size(), 1000, [&](std::size_t lo, std::size_t hi) {
            for (std::size_t i = lo; i < hi; ++i)
                ++a[i];
        });
        other.join();
    }
    EXPECT_EQ(std::count(a.begin(), a.end(), 20), static_cast<long>(a.size()));
    EXPECT_EQ(std::count(b.begin(), b.end(), 20), static_cast<long>(b.size()));
}

// A job started inside a part, on the calling thread's part as on the workers', two levels deep: its parts
// run one after another on the thread of the part that started it, each covers its own indices, and
// the sums are those of the plain loop (n(n-1)/2 for 0..n-1). Run on a thread of its own with a time
// limit, so that a job waiting on itself fails the test instead of hanging the suite.
TEST(ParallelParts, AJobStartedInAPartRunsOnThatPartsThread)
{
    LimitGuard limit(4);
    const std::size_t outer = 4 * 2000, middle = 3 * 700, inner = 2 * 300;
    auto job = [=] {
        std::mutex m;
        std::map<std::size_t, std::thread::id> outerThread;  // outer part's begin -> its thread
        std::vector<std::pair<std::size_t, bool>> middleSums;  // (outer begin, sum right and on its thread)
        bool innerOnItsThread = true;
        std::size_t innerTotal = 0;
        basic::parallelParts(outer, 2000, [&](std::size_t b, std::size_t) {
            const std::thread::id self = std::this_thread::get_id();
            {
                std::lock_guard lock(m);
                outerThread[b] = self;
            }
            std::vector<std::size_t> sums(basic::partCount(middle, 700), 0);
            basic::parallelParts(middle, 700, [&](std::size_t mb, std::size_t me) {
                const bool here = std::this_thread::get_id() == self;
                std::size_t s = 0;
                for (std::size_t i = mb; i < me; ++i)
                    s += i;
                std::vector<std::size_t> counted(inner, 0);
                basic::parallelParts(inner, 300, [&](std::size_t ib, std::size_t ie) {
                    for (std::size_t k = ib; k < ie; ++k)
                        ++counted[k];
                    std::lock_guard lock(m);
                    innerOnItsThread = innerOnItsThread && std::this_thread::get_id() == self;
                });
                std::lock_guard lock(m);
                innerTotal += std::accumulate(counted.begin(), counted.end(), std::size_t(0));
                sums[mb / (middle / sums.size())] = here ? s : 0;
            });
            const std::size_t total = std::accumulate(sums.begin(), sums.end(), std::size_t(0));
            std::lock_guard lock(m);
            middleSums.emplace_back(b, total == middle * (middle - 1) / 2);
        });
        std::set<std::thread::id> threads;
        for (const auto& [b, id] : outerThread)
            threads.insert(id);
        std::sort(middleSums.begin(), middleSums.end());
        return std::make_tuple(outerThread.size(), threads.size(), middleSums, innerOnItsThread, innerTotal);
    };
    auto done = std::async(std::launch::async, job);
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "A job started inside a part did not finish within a minute\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    const auto [parts, threads, middleSums, innerOnItsThread, innerTotal] = done.get();
    EXPECT_EQ(parts, basic::partCount(outer, 2000));
    EXPECT_EQ(threads, std::min<std::size_t>(parts, std::thread::hardware_concurrency()));
    ASSERT_EQ(middleSums.size(), parts);
    for (const auto& [b, right] : middleSums)
        EXPECT_TRUE(right) << "outer part from " << b;
    EXPECT_TRUE(innerOnItsThread);
    EXPECT_EQ(innerTotal, parts * basic::partCount(middle, 700) * inner);
}

}  // namespace
