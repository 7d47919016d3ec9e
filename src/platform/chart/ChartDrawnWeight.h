// What a chart's window takes to draw a series beyond the model that holds it, weighed before the chart
// is read: Open charges it for every window it builds, and Save weighs a chart the same way.
#pragma once

#include "platform/chart/ChartGroup.h"
#include "platform/chart/ChartTypes.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace chart {

// The plot's own copy of a series and what painting it takes at its peak, a point at a time, measured
// through File > Open on series of two million points (the window drawn once) and rounded up:
//  - points whose x never goes back (no own x, or own x in order): a graph of 16 bytes a point, painted
//    reduced to the picture's pixels (17 bytes a point measured);
//  - x that goes back: a curve of 24 bytes a point (after a graph was tried and dropped), whose painting
//    makes lines of every point in room that doubles as it fills (35 bytes a point measured beyond the
//    curve for two million points, 68 for 524,289, where the room has just doubled);
//  - bars: 16 bytes a bar, and as much again while bars out of order are merged into it (31 measured).
// What painting or merging a series takes on its way is given back before the next series is drawn: a
// chart is charged it for its largest series alone (ten series of 200,000 points going back took 84 MB,
// where each charged whole came to 2.7 times that), and what each keeps: 28 bytes a point measured for a
// curve, each series added to those ten.
// A radar paints from the model a point at a time and keeps nothing of its own: a byte a point measured,
// within the model's charge. A high-low chart (candles too) paints so as well, its bodies across their x:
// the x of every point of its group is gathered at once for the slot they are drawn in (barSlotWidth), 8
// bytes a point, and as much again where they go back and are merged. A pie's series is painted straight
// into the chart's picture: nothing measured beyond it (one pie of 2,000 slices).
constexpr qint64 DrawnInOrderWeight = 24;
constexpr qint64 PieWeight = 0;
// A chart's plot, whatever its series: 69 KB measured through File > Open beyond the window that holds it
// (a control window's second chart, a hundred windows alike). The picture it is painted into is made when
// the window paints, at its size, and charged then (ChartView).
constexpr qint64 PlotWeight = qint64(96) << 10;
// A curve kept, and on its way beyond that: painting a curve, merging bars (beyond DrawnInOrderWeight).
constexpr qint64 DrawnCurveWeight = 32;
constexpr qint64 PaintingGoingBackWeight = 64;
constexpr qint64 MergingBarsWeight = 16;
constexpr qint64 DrawnAcrossXWeight = 8;
// A series drawn as a graph, a curve or bars takes besides about 2 KB whatever its points (its plottable,
// its data's container, and what painting it takes at the least): 25.7 bytes a point measured on a thousand
// series of a thousand points, where one series of two million takes 17.
constexpr qint64 DrawnSeriesWeight = qint64(2) << 10;

// A graph drawn with symbols, its x in order, paints them from the points its pixel columns keep
// (RoomyGraph::getOptimizedScatterData): at most about three in eight pixels of a column's height and its
// two ends, as points and then as their pixels, the pixels in room that may double: 48 bytes a point kept,
// given back once the series is drawn. Weighed at the plot a result window shows as Open opens it (634
// pixel columns of 419 measured): a series of 200,000 points kept 68,000 of them, in 5 MB as they moved
// through room that doubled, where its graph keeps 3.2 MB.
// A series of one value throughout keeps a point a column.
constexpr qint64 SymbolPointWeight = 48;
constexpr qint64 SymbolColumns = 634 + 2;
constexpr qint64 SymbolPointsKept = SymbolColumns * (3 * 419 / 8 + 3);

// Whether a series of that look draws symbols.
inline bool drawsSymbols(const SeriesStyle& style)
{
    return style.symbol.shape != Shape::None && style.symbol.size > 0;
}

// Types painted straight from the model, which keep nothing of their own per series.
inline bool paintedFromModel(int chartType)
{
    return chartType == ChartType::Pie || chartType == ChartType::Radar || chartType == ChartType::HiLo
        || chartType == ChartType::HiLoOpenClose || chartType == ChartType::Candle;
}

// What drawing a series of that chart type keeps while its window lives: points of it, whose x (pointX) is
// in order or not. A series of nothing but holes draws nothing.
inline qint64 drawnSeriesWeight(int chartType, qint64 points, bool xGoesBack, bool onlyHoles)
{
    if (onlyHoles || points <= 0)
        return 0;
    if (chartType == ChartType::Pie)
        return PieWeight;
    if (chartType == ChartType::Radar)
        return 0;
    if (paintedFromModel(chartType))
        return (xGoesBack ? 2 : 1) * DrawnAcrossXWeight * points;
    // A plot that goes back, and any type the scene draws as one, is a curve.
    const bool curve = xGoesBack && chartType != ChartType::Bar;
    return DrawnSeriesWeight + (curve ? DrawnCurveWeight : DrawnInOrderWeight) * points;
}

// What drawing such a series takes on its way and gives back before the next is drawn.
inline qint64 drawnPassingWeight(int chartType, qint64 points, bool xGoesBack, bool onlyHoles)
{
    if (onlyHoles || points <= 0 || !xGoesBack || paintedFromModel(chartType))
        return 0;
    // A plot, and any type the scene draws as one.
    return (chartType == ChartType::Bar ? MergingBarsWeight : PaintingGoingBackWeight) * points;
}

// What painting a series' symbols takes on its way: only a graph's (its x in order) paints them from
// points of its own.
inline qint64 symbolsPaintingWeight(
    int chartType, qint64 points, bool xGoesBack, bool onlyHoles, bool oneValue)
{
    if (onlyHoles || points <= 0 || xGoesBack || paintedFromModel(chartType) || chartType == ChartType::Bar)
        return 0;
    return SymbolPointWeight * std::min(points, oneValue ? SymbolColumns : SymbolPointsKept);
}

// What drawing a chart takes: its plot, what each series keeps, and what its largest series takes on its
// way; and apart, what painting the symbols of its largest series takes (painting), given back before any
// other window paints: a project is charged its largest alone, as what a part holds only while it is read.
class DrawnWeight {
public:
    void add(int chartType, qint64 points, bool xGoesBack, bool onlyHoles, bool symbols = false,
        bool oneValue = false)
    {
        kept_ += drawnSeriesWeight(chartType, points, xGoesBack, onlyHoles);
        passing_ = std::max(passing_, drawnPassingWeight(chartType, points, xGoesBack, onlyHoles));
        if (symbols)
            painting_ = std::max(
                painting_, symbolsPaintingWeight(chartType, points, xGoesBack, onlyHoles, oneValue));
    }
    qint64 total() const { return PlotWeight + kept_ + passing_; }
    qint64 painting() const { return painting_; }

private:
    qint64 kept_ = 0;
    qint64 passing_ = 0;
    qint64 painting_ = 0;
};

// Whether the x values a series is drawn at (pointX), taken in point order, ever go back as a graph would
// be drawn through them: a hole is passed over. first is series 1's own x, which points without their own
// take (none for series 1 itself); the series' own x are told a stretch at a time.
class XOrder {
public:
    explicit XOrder(const double* first = nullptr, size_t firstCount = 0)
        : first_(first)
        , firstCount_(firstCount)
    {
    }
    // The own x of the next n points (NaN: none of its own).
    void add(const double* own, size_t n)
    {
        for (size_t i = 0; i < n; ++i, ++at_)
            take(pointX(own[i], first_, firstCount_, at_));
    }
    // The points from the next one to `points` have no x of their own: series 1's, then their numbers.
    void endAt(size_t points)
    {
        for (; at_ < std::min(points, firstCount_) && !back_; ++at_)
            take(pointX(std::numeric_limits<double>::quiet_NaN(), first_, firstCount_, at_));
        // Past series 1's x the points stand alike, in order (at their numbers): the first of them is all
        // that may go back.
        const size_t next = std::max(at_, firstCount_);
        if (next < points)
            take(pointX(std::numeric_limits<double>::quiet_NaN(), first_, firstCount_, next));
        at_ = std::max(at_, points);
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
    const double* first_;
    size_t firstCount_;
    size_t at_ = 0;
    double last_ = -std::numeric_limits<double>::infinity();
    bool back_ = false;
};

} // namespace chart
