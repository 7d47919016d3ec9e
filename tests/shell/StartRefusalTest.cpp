// The program refuses to start, in words, where its address-space limit leaves no room for the threads
// of Qt's painting pool and its first windows (there its first painting would wait for ever).
#include "shell/OrvexApplication.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 MB = qint64(1) << 20;

basic::MemoryReadings readingsUnder(qint64 limit)
{
    basic::MemoryReadings r;
    r.addressSpaceLimit = limit;
    r.addressSpaceInUse = 90 * MB;
    r.threadStack = 8 * MB + 4096;
    r.threadsToStart = 8;
    r.mallocArenas = 1; // every thread on the main arena, as under any address-space limit
    return r;
}

TEST(StartRefusal, RefusedWhereThePaintingThreadsAndFirstWindowsCannotBeMapped)
{
    // 90 MB mapped, 8 stacks of 8 MB and a page (64.03 MB), 12 MB and an 800 x 600 picture (1.83 MB).
    const qint64 screen = 800 * 600 * 4;
    struct Case {
        qint64 limit;
        const char* said; // nullptr: starts
    } cases[] = {
        { -1, nullptr },
        { 170 * MB, nullptr },
        { 90 * MB + 8 * (8 * MB + 4096) + 12 * MB + screen, nullptr }, // exactly enough
        { 90 * MB + 8 * (8 * MB + 4096) + 12 * MB + screen - 1, "" },
        { 165 * MB,
            "Orvex 2.0 cannot start: it maps 90 MB and keeps 65 MB for its threads, of the 165 MB it may "
            "map, and its first windows need 14 MB more." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const auto refusal = shell::startRefusal(readingsUnder(c.limit), screen);
        ASSERT_EQ(refusal.has_value(), c.said != nullptr);
        if (c.said && *c.said) {
            EXPECT_EQ(refusal->toStdString(), c.said);
        }
    }
}

} // namespace
