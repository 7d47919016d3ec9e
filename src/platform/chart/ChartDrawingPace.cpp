// The pace of a chart's drawing; see ChartDrawingPace.h.
#include "platform/chart/ChartDrawingPace.h"

#include <algorithm>
#include <utility>

namespace chart {

namespace {

thread_local DrawingPace* paceNow = nullptr;
qint64 drawingUnitsPerQuestion = qint64(1) << 16;

} // namespace

DrawingPace::DrawingPace(qint64 budget, std::function<bool()> ask)
    : outer_(paceNow)
    , budget_(budget)
    , nextQuestion_(drawingUnitsPerQuestion)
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
    if (pace->done_ < pace->nextQuestion_)
        return true;
    pace->nextQuestion_ = pace->done_ + drawingUnitsPerQuestion;
    if (pace->ask_ && !pace->ask_())
        pace->stopped_ = true;
    return !pace->stopped_;
}

bool drawingCanHold(qint64 units)
{
    DrawingPace* pace = paceNow;
    if (!pace)
        return true;
    if (pace->budget_ > 0 && pace->done_ + std::max<qint64>(units, 0) >= pace->budget_)
        pace->stopped_ = true;
    return !pace->stopped_;
}

qint64 drawingQuestionWork()
{
    return drawingUnitsPerQuestion;
}

ScopedDrawingQuestionWork::ScopedDrawingQuestionWork(qint64 units)
    : before_(drawingUnitsPerQuestion)
{
    drawingUnitsPerQuestion = std::max<qint64>(1, units);
}

ScopedDrawingQuestionWork::~ScopedDrawingQuestionWork()
{
    drawingUnitsPerQuestion = before_;
}

} // namespace chart
