// The questions whether to go on of long work; see WorkQuestions.h.
#include "platform/basic/WorkQuestions.h"

#include <QThread>

namespace basic {

namespace {

thread_local WorkQuestions* installed = nullptr;
thread_local UnitsSinceQuestion workSinceQuestion;
thread_local bool asking = false;
QuestionWorth unitsPerQuestion(qint64(1) << 16);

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
        workSinceQuestion.asked();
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
    if (workSinceQuestion.count(units, unitsPerQuestion.units()))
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
    return unitsPerQuestion.units();
}

ScopedQuestionWork::ScopedQuestionWork(qint64 units)
    : scoped_(unitsPerQuestion, units)
{
}

} // namespace basic
