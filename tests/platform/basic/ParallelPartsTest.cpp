#include "platform/basic/ParallelParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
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

}  // namespace
