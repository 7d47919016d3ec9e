// The pace of a chart's drawing; see ChartDrawingPace.h.
#include "platform/chart/ChartDrawingPace.h"

#include <algorithm>
#include <utility>

namespace chart {

namespace {

// The newest DrawingPace on this thread; each keeps the one before it, so nested paces must end in
// reverse order. drawingGoesOn charges units to it and sets stopped_, which stays set, when the
// budget is spent or the question is answered no.
thread_local DrawingPace* paceNow = nullptr;
basic::QuestionWorth drawingUnitsPerQuestion(qint64(1) << 16);

} // namespace

DrawingPace::DrawingPace(qint64 budget, std::function<bool()> ask)
    : outer_(paceNow)
    , budget_(budget)
    , ask_(std::move(ask))
{
    paceNow = this;
}

DrawingPace::~DrawingPace()
{
    if (paceNow == this)
        paceNow = outer_;
}

bool drawingGoesOn(qint64 units)
{
    DrawingPace* pace = paceNow;
    if (!pace)
        return true;
    if (pace->stopped_)
        return false;
    pace->done_ += std::max<qint64>(units, 0);
    if (pace->budget_ > 0 && pace->done_ >= pace->budget_) {
        pace->stopped_ = true;
        return false;
    }
    if (!pace->sinceQuestion_.count(units, drawingUnitsPerQuestion.units()))
        return true;
    // Starts the count afresh before asking; an empty ask_ counts as a yes.
    pace->sinceQuestion_.asked();
    if (pace->ask_ && !pace->ask_())
        pace->stopped_ = true;
    return !pace->stopped_;
}

bool drawingCanHold(qint64 units)
{
    DrawingPace* pace = paceNow;
    if (!pace)
        return true;
    // Reaching the budget counts as spending it, as in drawingGoesOn: with 60 of 100 done, a loop
    // of 40 units stops the drawing here.
    if (pace->budget_ > 0 && pace->done_ + std::max<qint64>(units, 0) >= pace->budget_)
        pace->stopped_ = true;
    return !pace->stopped_;
}

qint64 drawingQuestionWork()
{
    return drawingUnitsPerQuestion.units();
}

ScopedDrawingQuestionWork::ScopedDrawingQuestionWork(qint64 units)
    : scoped_(drawingUnitsPerQuestion, units)
{
}

} // namespace chart
