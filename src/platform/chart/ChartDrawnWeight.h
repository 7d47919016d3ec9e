// What a chart's window takes to draw a series beyond the model that holds it, weighed before the chart
// is read: Open charges it for every window it builds, and Save weighs a chart the same way.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <limits>

namespace chart {

// The plot's own copy of a series and what painting it takes at its peak, a point at a time, measured
// through File > Open on series of two million points (the window drawn once) and rounded up:
//  - points whose x never goes back (no own x, or own x in order): a graph of 16 bytes a point, painted
//    reduced to the picture's pixels (17 bytes a point measured);
//  - own x that goes back: a curve of 24 bytes a point (after a graph was tried and dropped), whose
//    painting makes lines of every point in room that doubles as it fills (35 bytes a point measured
//    beyond the curve for two million points, 68 for 524,289, where the room has just doubled);
//  - bars: 16 bytes a bar, and as much again while bars out of order are merged into it (31 measured).
// A radar and a high-low chart (candles too) paint from the model a point at a time and keep nothing of
// their own: a byte a point measured, within the model's charge. A pie's series is painted straight into
// the chart's picture: nothing measured beyond it (one pie of 2,000 slices).
constexpr qint64 DrawnInOrderWeight = 24;
constexpr qint64 PieWeight = 0;
// A chart's plot, whatever its series: 69 KB measured through File > Open beyond the window that holds it
// (a control window's second chart, a hundred windows alike). The picture it is painted into is made when
// the window paints, at its size, and charged then (ChartView).
constexpr qint64 PlotWeight = qint64(96) << 10;
constexpr qint64 DrawnGoingBackWeight = 96;
constexpr qint64 DrawnBarsOutOfOrderWeight = 40;

// What drawing a series of that chart type takes: points of it, whose own x (if any) is in order or not.
// A series of nothing but holes draws nothing.
inline qint64 drawnSeriesWeight(int chartType, qint64 points, bool xGoesBack, bool onlyHoles)
{
    if (onlyHoles || points <= 0)
        return 0;
    if (chartType == ChartType::Pie)
        return PieWeight;
    if (chartType == ChartType::Radar || chartType == ChartType::HiLo || chartType == ChartType::HiLoOpenClose
        || chartType == ChartType::Candle)
        return 0;
    if (!xGoesBack)
        return DrawnInOrderWeight * points;
    if (chartType == ChartType::Bar)
        return DrawnBarsOutOfOrderWeight * points;
    if (chartType == ChartType::Plot)
        return DrawnGoingBackWeight * points;
    return DrawnInOrderWeight * points;
}

// Whether x values, taken in point order, ever go back as a graph would be drawn through them: a hole is
// passed over, a point without its own x stands at its number.
class XOrder {
public:
    void add(const double* x, size_t n)
    {
        for (size_t i = 0; i < n; ++i, ++at_)
            take(std::isnan(x[i]) ? double(at_ + 1) : x[i]);
    }
    // The points from the next one to `points` have no x of their own.
    void endAt(size_t points)
    {
        if (at_ < points)
            take(double(at_ + 1));
        at_ = points;
    }
    bool goesBack() const { return back_; }

private:
    void take(double x)
    {
        if (isHole(x))
            return;
        back_ = back_ || x < last_;
        last_ = x;
    }
    size_t at_ = 0;
    double last_ = -std::numeric_limits<double>::infinity();
    bool back_ = false;
};

} // namespace chart
