// The pace of a chart's drawing: its long loops count what they draw and stop where the drawing is to stop.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace chart {

// Counts units of drawing done on this thread (a point placed or a line's segment drawn, a symbol by its
// pixels in hundreds: some tens of nanoseconds to a microsecond each) and says whether the drawing goes
// on: false once it is to stop, and from then on until that drawing ends, so that each long loop leaves
// what it has not drawn and the drawing ends soon with a picture that is not kept. True where no pace is
// set (a drawing that has to finish) and on other threads than the drawing's.
bool drawingGoesOn(qint64 units = 1);
// Before a loop of that many units: false, the drawing stopped, where the budget could not hold them (the
// loop would stop part way, and a picture stopped is not kept); true otherwise, nothing counted.
bool drawingCanHold(qint64 units);

// The units of one symbol of that size drawn through QPainter (a stamp blended takes a quarter).
inline qint64 symbolDrawingUnits(double size)
{
    return 1 + qint64(size * size / 64);
}

// The units of a text drawn through QPainter: its glyphs laid out and blended, tens of microseconds.
constexpr qint64 TextDrawingUnits = 64;

// The units of an area of that many device pixels filled through QPainter; setting up a patterned or
// textured fill costs as much as filling some thousands of pixels.
inline qint64 fillDrawingUnits(double pixels, bool patterned)
{
    const double counted = pixels > 0 ? std::min(pixels, 1e15) : 0.0; // a NaN counts nothing
    return 1 + qint64(counted / 64) + (patterned ? 256 : 0);
}

// Set while a picture is drawn on this thread, the newest one counted. The drawing stops once it has done
// budget units (0: no such bound), or when ask, asked once a question's worth of units is done
// (drawingQuestionWork), says no.
class DrawingPace {
public:
    explicit DrawingPace(qint64 budget, std::function<bool()> ask = {});
    ~DrawingPace();
    DrawingPace(const DrawingPace&) = delete;
    DrawingPace& operator=(const DrawingPace&) = delete;

    // The drawing stopped before it was done.
    bool stopped() const { return stopped_; }
    qint64 done() const { return done_; }

private:
    friend bool drawingGoesOn(qint64 units);
    friend bool drawingCanHold(qint64 units);
    DrawingPace* outer_;
    qint64 budget_;
    qint64 done_ = 0;
    qint64 nextQuestion_;
    std::function<bool()> ask_;
    bool stopped_ = false;
};

// The units between two questions of a drawing: 65,536, some milliseconds to some tens of them.
qint64 drawingQuestionWork();
// Tests: another amount of drawing between two questions while it lives, so that a small chart asks often.
class ScopedDrawingQuestionWork {
public:
    explicit ScopedDrawingQuestionWork(qint64 units);
    ~ScopedDrawingQuestionWork();
    ScopedDrawingQuestionWork(const ScopedDrawingQuestionWork&) = delete;
    ScopedDrawingQuestionWork& operator=(const ScopedDrawingQuestionWork&) = delete;

private:
    qint64 before_;
};

} // namespace chart
