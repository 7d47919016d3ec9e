// The pace of a chart's drawing: its long loops count what they draw and stop where the drawing is to stop.
#pragma once

#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartBuildBatches.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <functional>

namespace chart {

// Counts units of drawing done on this thread (see the table below: some tens of nanoseconds to a
// microsecond each) and says whether the drawing goes on: false once it is to stop, and from then on until
// that drawing ends, so that each long loop leaves what it has not drawn and the drawing ends soon with a
// picture that is not kept. True where no pace is set (a drawing that has to finish) and on other threads
// than the drawing's.
bool drawingGoesOn(qint64 units = 1);
// Before a loop of that many units: false, the drawing stopped, where the budget could not hold them (the
// loop would stop part way, and a picture stopped is not kept); true otherwise, nothing counted.
bool drawingCanHold(qint64 units);

// The units of drawing, one table: what each step of a drawing counts, at its cost in the device's pixels
// (a screen of pixel ratio 2 has four of them to each of the chart's own).

// A point placed, a line's segment drawn, a bar, a hole or a spoke looked at.
constexpr qint64 PointDrawingUnits = 1;
// A name round a radar's rim measured and looked at for room.
constexpr qint64 NamePlacingUnits = 2;
// A text label placed and looked at for what covers it.
constexpr qint64 LabelPlacingUnits = 4;
// A text measured through the font's metrics (laid out, not drawn).
constexpr qint64 TextMeasuringUnits = 16;
// A text drawn through QPainter: its glyphs laid out and blended, tens of microseconds.
constexpr qint64 TextDrawingUnits = 64;
// The device pixels filled, or blended from a stamp, for a unit: filling some thousands costs as much as a
// text.
constexpr qint64 PixelsPerDrawingUnit = 64;
// Setting up a patterned or textured fill through QPainter costs as much as filling some thousands of pixels.
constexpr qint64 PatternSetUpUnits = 256;
// The device pixels of a picture of a window's size made and cleared for a drawing, for a unit: its fresh
// pages cost the process a fault each, some nanoseconds a pixel.
constexpr qint64 ClearedPixelsPerDrawingUnit = 16;
inline qint64 clearedDrawingUnits(double pixels)
{
    const double counted = pixels > 0 ? std::min(pixels, 1e15) : 0.0; // a NaN counts nothing
    return qint64(counted / ClearedPixelsPerDrawingUnit);
}
// A path filled or stroked through QPainter: its outline made and set up for filling, as a text's.
constexpr qint64 PathDrawingUnits = 64;
// The device pixels of a stroke's length for a unit: QPainter steps along a line, its rows or columns
// one by one, tens of nanoseconds a pixel however wide the line.
constexpr qint64 StrokeStepsPerDrawingUnit = 4;

// An area of that many device pixels filled through QPainter, patterned or textured or plain.
inline qint64 fillDrawingUnits(double pixels, bool patterned)
{
    const double counted = pixels > 0 ? std::min(pixels, 1e15) : 0.0; // a NaN counts nothing
    return PointDrawingUnits + qint64(counted / PixelsPerDrawingUnit) + (patterned ? PatternSetUpUnits : 0);
}

// A line stroked through QPainter, length device pixels long and width wide there: the steps along it and
// the pixels it covers, its caps' too (a thin line's as if a pixel wide), whatever its points.
inline qint64 strokeDrawingUnits(double length, double width)
{
    const double steps = length > 0 ? std::min(length, 1e15) : 0.0; // a NaN counts nothing
    const double wide = std::max(1.0, width);
    return fillDrawingUnits((steps + wide) * wide, false) + qint64(steps / StrokeStepsPerDrawingUnit);
}

// One symbol of that size (in device pixels across) drawn through QPainter.
inline qint64 symbolDrawingUnits(double size)
{
    return PointDrawingUnits + qint64(size * size / PixelsPerDrawingUnit);
}

// One symbol blended from its stamp, side device pixels square: a quarter of drawing it through QPainter.
inline qint64 stampDrawingUnits(double side)
{
    return PointDrawingUnits + qint64(side * side / (4 * PixelsPerDrawingUnit));
}

// A chart's build for its picture (a plot of a changed chart made again as it is painted): a series put into
// the plot, and a batch of BuildBatch steps (points read, copied or sorted, labels taken), some milliseconds.
constexpr qint64 SeriesBuildingUnits = 256;
constexpr qint64 BuildBatchDrawingUnits = qint64(1) << 16;
// The units of that many steps of a build.
inline qint64 buildStepsDrawingUnits(std::size_t steps)
{
    return qint64(steps / (BuildBatch / BuildBatchDrawingUnits));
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

private:
    friend bool drawingGoesOn(qint64 units);
    friend bool drawingCanHold(qint64 units);
    DrawingPace* outer_;
    qint64 budget_;
    qint64 done_ = 0;
    basic::UnitsSinceQuestion sinceQuestion_;
    std::function<bool()> ask_;
    bool stopped_ = false;
};

// The units between two questions of a drawing: 65,536, some milliseconds to some tens of them.
qint64 drawingQuestionWork();
// Tests: another amount of drawing between two questions while it lives, so that a small chart asks often.
class ScopedDrawingQuestionWork {
public:
    explicit ScopedDrawingQuestionWork(qint64 units);

private:
    basic::QuestionWorth::Scoped scoped_;
};

} // namespace chart
