// The questions whether to go on of long work; see WorkQuestions.h.
#include "platform/basic/WorkQuestions.h"

#include <QThread>

#include <algorithm>

namespace basic {

namespace {

thread_local WorkQuestions* installed = nullptr;
thread_local qint64 workSinceQuestion = 0;
thread_local bool asking = false;
qint64 unitsPerQuestion = qint64(1) << 16;

} // namespace

class AskedQuestions {
public:
    // The questions to ask now, or none: none installed, one already being asked, or the work runs in
    // an event loop within the one the questions were installed at.
    static WorkQuestions* due()
    {
        WorkQuestions* q = installed;
        if (!q || asking || QThread::currentThread()->loopLevel() != q->loopLevel_)
            return nullptr;
        return q;
    }
    static void ask(bool last)
    {
        workSinceQuestion = 0;
        WorkQuestions* q = due();
        if (!q)
            return;
        asking = true;
        bool go = true;
        try {
            go = last ? q->lastQuestion() : q->keepGoing();
        } catch (...) {
            asking = false;
            throw;
        }
        asking = false;
        if (!go)
            throw WorkCancelled {};
    }
    static void install(WorkQuestions* q, WorkQuestions*& outer, int& loopLevel)
    {
        outer = installed;
        loopLevel = QThread::currentThread()->loopLevel();
        installed = q;
    }
    static void remove(WorkQuestions* q, WorkQuestions* outer)
    {
        if (installed == q)
            installed = outer;
    }
};

WorkQuestions::WorkQuestions()
{
    AskedQuestions::install(this, outer_, loopLevel_);
}

WorkQuestions::~WorkQuestions()
{
    AskedQuestions::remove(this, outer_);
}

void workDone(qint64 units)
{
    if (!installed)
        return;
    workSinceQuestion += units;
    if (workSinceQuestion >= unitsPerQuestion)
        AskedQuestions::ask(false);
}

void askWhetherToGoOn()
{
    AskedQuestions::ask(false);
}

void askLastQuestion()
{
    AskedQuestions::ask(true);
}

std::function<bool()> workQuestion()
{
    return [] {
        askWhetherToGoOn();
        return true;
    };
}

qint64 questionWork()
{
    return unitsPerQuestion;
}

ScopedQuestionWork::ScopedQuestionWork(qint64 units)
    : before_(unitsPerQuestion)
{
    unitsPerQuestion = std::max<qint64>(1, units);
}

ScopedQuestionWork::~ScopedQuestionWork()
{
    unitsPerQuestion = before_;
}

} // namespace basic
