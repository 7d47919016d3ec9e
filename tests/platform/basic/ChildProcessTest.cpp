// Work done in a child process: its output comes back whole, and a child that crashes, fails or hangs is
// a failure with a reason while this process goes on.
#include "platform/basic/ChildProcess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

TEST(ChildProcess, OutputComesBackWhole)
{
    // Larger than a pipe holds at once, so the parent must read while the child writes.
    const auto out = basic::runInChild(
        [](std::string& o) {
            for (int i = 0; i < 200000; ++i)
                o += "0123456789"[i % 10];
            return true;
        },
        60000);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->size(), 200000);
    EXPECT_EQ(out->at(199999), '9');
}

TEST(ChildProcess, CrashFailureAndHangAreRefusals)
{
    struct Case {
        const char* what;
        std::function<bool(std::string&)> work;
        int timeoutMs;
    };
    const Case cases[] = {
        { "crash", [](std::string&) { ::raise(SIGSEGV); return true; }, 60000 },
        { "failure", [](std::string& o) { o = "partial"; return false; }, 60000 },
        { "hang", [](std::string&) { ::sleep(30); return true; }, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(basic::runInChild(c.work, c.timeoutMs, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}
