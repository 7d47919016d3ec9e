// Work done in a child process: its output arrives in pieces while the child works, the parent can stop or
// cancel it, and a child that crashes, fails or hangs is a failure with a reason while this process goes on.
#include "platform/basic/ChildProcess.h"

#include "TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Writes 200,000 digits (more than a pipe holds at once), then sleeps for sleepSeconds.
std::function<bool(basic::ChildOutput&)> digitsThenSleep(unsigned sleepSeconds)
{
    return [sleepSeconds](basic::ChildOutput& o) {
        for (int i = 0; i < 200000; ++i)
            o.append("0123456789"[i % 10]);
        o.flush();
        ::sleep(sleepSeconds);
        return true;
    };
}

} // namespace

TEST(ChildProcess, OutputArrivesInPiecesWhileTheChildWorks)
{
    QByteArray got;
    int pieces = 0;
    basic::ChildWatch watch;
    watch.receive = [&](const char* data, std::size_t size) {
        got.append(data, qsizetype(size));
        ++pieces;
        return true;
    };
    ASSERT_EQ(basic::runInChild(digitsThenSleep(0), watch), basic::ChildEnd::Done);
    ASSERT_EQ(got.size(), 200000);
    EXPECT_EQ(got.at(199999), '9');
    EXPECT_GT(pieces, 1);

    // Texts and numbers written by the child read back the same, whatever the pieces.
    basic::ChildReport report;
    watch.receive = [&report](const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            report.add(data + i, 1);
        return true;
    };
    ASSERT_EQ(basic::runInChild(
                  [](basic::ChildOutput& o) {
                      o.appendNumber(74002);
                      o.appendText(QStringLiteral("\u00e9t\u00e9 \uC2DC\uD2B8"));
                      return true;
                  },
                  watch),
        basic::ChildEnd::Done);
    quint32 n = 0;
    QString text;
    ASSERT_TRUE(report.getNumber(n));
    ASSERT_TRUE(report.getText(text));
    report.commit();
    EXPECT_EQ(n, 74002u);
    EXPECT_EQ(text, QStringLiteral("\u00e9t\u00e9 \uC2DC\uD2B8"));
    EXPECT_TRUE(report.empty());
}

// A stopping receiver and a cancelling watcher end the child at once, long before its 30 s of work end.
TEST(ChildProcess, StopAndCancelEndTheChildAtOnce)
{
    struct Case {
        const char* what;
        bool stop;
        basic::ChildEnd end;
    };
    for (const Case& c : { Case { "stop", true, basic::ChildEnd::Stopped },
             Case { "cancel", false, basic::ChildEnd::Cancelled } }) {
        SCOPED_TRACE(c.what);
        basic::ChildWatch watch;
        int asked = 0;
        watch.receive = [&c](const char*, std::size_t) { return !c.stop; };
        watch.keepWaiting = [&]() { return c.stop || ++asked < 3; };
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(basic::runInChild(digitsThenSleep(30), watch), c.end);
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

TEST(ChildProcess, CrashFailureAndHangAreRefusalsWithReasons)
{
    struct Case {
        const char* what;
        std::function<bool(basic::ChildOutput&)> work;
        int timeoutMs;
        basic::ChildEnd end;
        const char* reason;
    };
    const Case cases[] = {
        { "crash",
            [](basic::ChildOutput&) {
                ::raise(SIGSEGV);
                return true;
            },
            60000, basic::ChildEnd::Crashed, "The file is damaged: its reader stopped." },
        { "failure",
            [](basic::ChildOutput& o) {
                o.append('x');
                return false;
            },
            60000, basic::ChildEnd::Failed, "The file could not be read." },
        { "hang",
            [](basic::ChildOutput&) {
                ::sleep(30);
                return true;
            },
            300, basic::ChildEnd::TimedOut, "Reading the file took too long." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        basic::ChildWatch watch;
        watch.timeoutMs = c.timeoutMs;
        EXPECT_EQ(basic::runInChild(c.work, watch, &error), c.end);
        EXPECT_EQ(error, QString::fromLatin1(c.reason));
    }
}
