// The questions whether to go on that a command's long work asks as it goes, told by the work it has done.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace basic {

// The one shape of every pace of questions whether to go on (a command's work here, a chart's drawing in
// chart::DrawingPace): the work counts units as it goes, and a question is due once a question's worth of
// them is done since the last one.
class UnitsSinceQuestion {
public:
    // Counts units (less than none counts none); true once a question's worth is done since the last.
    bool count(qint64 units, qint64 questionWorth)
    {
        since_ += std::max<qint64>(units, 0);
        return since_ >= questionWorth;
    }
    void asked() { since_ = 0; }

private:
    qint64 since_ = 0;
};

// A pace's question's worth of units, and another amount in force while a test's Scoped lives (so that a
// small input asks often).
class QuestionWorth {
public:
    constexpr explicit QuestionWorth(qint64 units)
        : units_(units)
    {
    }
    qint64 units() const { return units_; }

    class Scoped {
    public:
        Scoped(QuestionWorth& worth, qint64 units)
            : worth_(worth)
            , before_(worth.units_)
        {
            worth.units_ = std::max<qint64>(1, units);
        }
        ~Scoped() { worth_.units_ = before_; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        QuestionWorth& worth_;
        qint64 before_;
    };

private:
    qint64 units_;
};

// What a question answered no throws: the work unwinds to the one who installed the questions, which
// gives up what the work made. Not a std::exception, so that no handler of failures takes it for one.
struct WorkCancelled { };

// Installed for as long as it lives, on the thread that makes it; the newest one installed is asked.
// The work counts what it did (workDone) and a question is asked once a question's worth of it is done,
// so that where the questions fall depends on the work alone. A question is asked only at the event
// loop level the questions were installed at and never while one is being asked: what an event let
// through meanwhile does (a window painted, a dialog's own work) asks nothing.
class WorkQuestions {
public:
    WorkQuestions();
    virtual ~WorkQuestions();
    WorkQuestions(const WorkQuestions&) = delete;
    WorkQuestions& operator=(const WorkQuestions&) = delete;

    // One question: false when the work is to stop.
    virtual bool keepGoing() = 0;
    // The last question, asked just before the work's result is shown: false when the work is to stop.
    virtual bool lastQuestion() = 0;

private:
    friend class AskedQuestions;
    WorkQuestions* outer_;
    int loopLevel_;
};

// Counts units of work done (a value read, computed or written: tens of nanoseconds to a microsecond
// each); once a question's worth is done, asks the questions of the work running on this thread, and
// throws WorkCancelled when they say no. Nothing is asked where no questions are installed.
void workDone(qint64 units = 1);
// The same for work of known cost: asks when a question is due and throws on no.
inline void workDone(qint64 units, qint64 unitCost)
{
    workDone(units * unitCost);
}
// Asks now, whatever was done since the last question.
void askWhetherToGoOn();
// Asks the last question (see WorkQuestions::lastQuestion); throws WorkCancelled on no.
void askLastQuestion();
// The questions as the keepGoing that work written to take one asks: a question each call, WorkCancelled
// thrown on no (the work stops where it asked).
std::function<bool()> workQuestion();

// The units of work between two questions: 65,536, a question every few to some tens of milliseconds.
qint64 questionWork();
// Tests: another amount of work between two questions while it lives, so that a small input asks often.
class ScopedQuestionWork {
public:
    explicit ScopedQuestionWork(qint64 units);

private:
    QuestionWorth::Scoped scoped_;
};

} // namespace basic
