// The questions whether to go on that long work asks: told by the work done, a no ending the work, and
// none asked by work that runs inside an event loop the questions were not installed at or while one is
// being asked.
#include "platform/basic/WorkQuestions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the questions; says no at the question stopAt; runs during() inside the first one.
class CountedQuestions : public basic::WorkQuestions {
public:
    bool keepGoing() override
    {
        ++asked;
        if (asked == 1 && during)
            during();
        return asked != stopAt;
    }
    bool lastQuestion() override
    {
        ++last;
        if (during)
            during();
        return lastAnswer;
    }
    int asked = 0;
    int last = 0;
    int stopAt = -1;
    bool lastAnswer = true;
    std::function<void()> during;
};

// Work of every kind that asks: units done, a question now, the last question.
void askingWork()
{
    basic::workDone(5);
    basic::askWhetherToGoOn();
    basic::askLastQuestion();
}

} // namespace

// A question every 10 units of work; the newest questions installed are asked, the outer ones again once
// it goes; a no throws where it was asked, and the last question is its own.
TEST(WorkQuestions, AskedByTheWorkDoneAndANoStopsTheWork)
{
    const basic::ScopedQuestionWork every { 10 };
    basic::workDone(100); // nothing installed: nothing asked, nothing thrown
    CountedQuestions outer;
    for (int i = 0; i < 25; ++i)
        basic::workDone();
    EXPECT_EQ(outer.asked, 2);
    {
        CountedQuestions inner;
        inner.stopAt = 2;
        basic::workDone(10);
        int done = 0;
        EXPECT_THROW(
            {
                for (;; ++done)
                    basic::workDone(3);
            },
            basic::WorkCancelled);
        EXPECT_EQ(done, 3); // 12 units since the first question: the second one said no
        EXPECT_EQ(inner.asked, 2);
        inner.lastAnswer = false;
        EXPECT_THROW(basic::askLastQuestion(), basic::WorkCancelled);
        EXPECT_EQ(inner.last, 1);
    }
    EXPECT_EQ(outer.asked, 2);
    basic::askWhetherToGoOn();
    EXPECT_EQ(outer.asked, 3);
    EXPECT_EQ(outer.last, 0);
}

// Work that an event let through does (a window painted, a dialog's own work) asks nothing: inside an
// event loop run within the level the questions were installed at (a modal dialog's), nor inside a
// question while it lets the events through. The questions are asked again once back at their level.
TEST(WorkQuestions, NeverAskedInsideAnotherEventLoopNorWithinAQuestion)
{
    const basic::ScopedQuestionWork every { 1 };
    const struct {
        const char* what;
        std::function<void(CountedQuestions&)> run;
        int asked, last; // the questions asked by the run itself
    } cases[] = {
        { "a nested event loop",
            [](CountedQuestions&) {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&loop] {
                    askingWork();
                    loop.quit();
                });
                loop.exec();
            },
            0, 0 },
        { "events let through by a question",
            [](CountedQuestions& q) {
                q.during = [] { QCoreApplication::processEvents(); };
                QTimer::singleShot(0, [] { askingWork(); });
                basic::askWhetherToGoOn();
            },
            1, 0 },
        { "events let through by the last question",
            [](CountedQuestions& q) {
                q.during = [] { QCoreApplication::processEvents(); };
                QTimer::singleShot(0, [] { askingWork(); });
                basic::askLastQuestion();
            },
            0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountedQuestions q;
        c.run(q);
        EXPECT_EQ(q.asked, c.asked);
        EXPECT_EQ(q.last, c.last);
        q.during = {};
        askingWork();
        EXPECT_EQ(q.asked, c.asked + 2);
        EXPECT_EQ(q.last, c.last + 1);
    }
}
