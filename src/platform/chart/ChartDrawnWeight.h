// What a chart's window takes to draw a series beyond the model that holds it, weighed before the chart
// is read: Open charges it for every window it builds, and Save weighs a chart the same way.
#pragma once

#include "platform/chart/ChartGroup.h"
#include "platform/chart/ChartTypes.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_set>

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
// bytes a point, and as much again where they go back and are merged (charged so even where the x are point
// numbers alone, whose slot is found without them). A pie's series is painted straight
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

// Symbols are stamped from small pictures of each look (shape, size, colour), 16 of them for the
// quarter-pixel places of a point (ChartSymbolStamps.h), kept in one cache that every window shares and that
// holds at most SymbolStampsBudget. A look whose pictures would take more than a quarter of that, or whose
// stamp is larger than the area its symbols are drawn in, is never kept: its symbols are stamped from one
// picture at whole pixels, made for the drawing alone and given back after it, or drawn as paths where even
// that one would take more than SymbolStampMost (times the square of a screen's pixel ratio above 1, as the
// chart's own picture grows).
constexpr qint64 SymbolStampsBudget = qint64(16) << 20;
constexpr qint64 SymbolLookMost = SymbolStampsBudget / 4;
constexpr qint64 SymbolStampMost = qint64(8) << 20;
constexpr int SymbolStampPhases = 16;
// A picture's own record beside its pixels (the image's head, the stamp's, the blocks' own heads).
constexpr qint64 SymbolStampRecord = 512;
// The pixels across the stamps of a symbol that reaches `reach` pixels from its centre, its pen included.
inline int symbolStampSide(double reach)
{
    return 2 * (int(std::ceil(std::min(reach, 1e6))) + 1) + 2;
}
// What one stamp of that side takes: 4 bytes a pixel, and the ends of each row's ink; a look's pictures
// together.
inline qint64 symbolStampBytes(int side)
{
    return qint64(side) * side * 4 + qint64(side) * 8 + SymbolStampRecord;
}
inline qint64 symbolLookBytes(int side)
{
    return SymbolStampPhases * symbolStampBytes(side);
}
// A chart's symbol of `size` pixels reaches at most 3.3 sixths of its size from its centre (the paths of its
// shapes, chart::symbolPath, reach 3.3 of 6), and its pen a pixel beyond.
constexpr double SymbolPathReach = 3.3;
inline int chartSymbolSide(int size)
{
    return symbolStampSide(size * SymbolPathReach / 6 + 1);
}
inline qint64 chartSymbolLookBytes(int size)
{
    return symbolLookBytes(chartSymbolSide(size));
}

// Whether a group of that chart type stamps its series' symbols: a plot (and any type the scene draws as
// one) and a radar do; bars, pies and high-low charts draw none.
inline bool stampsSymbols(int chartType)
{
    return chartType != ChartType::Bar && chartType != ChartType::Pie && chartType != ChartType::HiLo
        && chartType != ChartType::HiLoOpenClose && chartType != ChartType::Candle;
}

// What a chart's symbol pictures take: its looks' (each once, no more than the cache holds) and the one
// picture of its largest look too large for the cache, made while the chart draws.
struct SymbolPictures {
    qint64 looks = 0;
    qint64 single = 0;
    qint64 total() const { return looks + single; }
};

// The symbol pictures of every chart of a project: its windows draw through the one cache, so the looks of
// all its charts together take no more than the cache holds, and the one picture a look too large for it
// draws from is made for a drawing alone, one window painting at a time: the largest of them counts once.
// (Two hundred windows of six looks each, each charged the cache, would be charged it two hundred times.)
class ProjectSymbolPictures {
public:
    // Takes in the pictures of a chart whose drawing takes drawn, own of it its pictures': what drawing it
    // adds to the project, its pictures charged what they add to those of the charts before.
    qint64 add(qint64 drawn, const SymbolPictures& own)
    {
        const qint64 before = total();
        looks_ = std::min(looks_ + std::min(own.looks, SymbolStampsBudget), SymbolStampsBudget);
        single_ = std::max(single_, own.single);
        return drawn - own.total() + total() - before;
    }
    qint64 total() const { return looks_ + single_; }

private:
    qint64 looks_ = 0;
    qint64 single_ = 0;
};

// What a chart's symbol stamps take: each look it draws its series in once, all of them together no more
// than the cache holds, and besides the one picture of its largest look too large for the cache, made while
// the chart draws. Looks are told apart by their shape, size and colour (the pen and brush a symbol is
// drawn with follow from those). The few looks of most charts are noted without taking memory, so that
// weighing them takes none.
class SymbolLooks {
public:
    // A series of that chart type whose symbol is that, with points to draw or not.
    void add(int chartType, const SymbolStyle& symbol, bool drawsPoints)
    {
        if (!drawsPoints || !stampsSymbols(chartType) || symbol.shape == Shape::None || symbol.size <= 0)
            return;
        const qint64 look = chartSymbolLookBytes(symbol.size);
        if (look > SymbolLookMost) {
            single(symbol.size);
            return;
        }
        if (bytes_ >= SymbolStampsBudget)
            return;
        const quint64 key = quint64(quint32(symbol.shape) & 0xffff) << 48
            | quint64(quint32(symbol.size) & 0xffff) << 32 | symbol.color;
        if (std::find(few_.begin(), few_.begin() + fewCount_, key) != few_.begin() + fewCount_)
            return;
        if (fewCount_ < few_.size())
            few_[fewCount_++] = key;
        else if (!many_.insert(key).second)
            return;
        bytes_ += look;
    }
    // A look of that size not told apart from any other: charged whatever looks came before.
    void addUnmatched(int chartType, int shape, int size)
    {
        if (!stampsSymbols(chartType) || shape == Shape::None || size <= 0)
            return;
        const qint64 look = chartSymbolLookBytes(size);
        if (look > SymbolLookMost)
            single(size);
        else if (bytes_ < SymbolStampsBudget)
            bytes_ += look;
    }
    SymbolPictures pictures() const { return { std::min(bytes_, SymbolStampsBudget), single_ }; }
    qint64 total() const { return pictures().total(); }

private:
    void single(int size)
    {
        const qint64 bytes = symbolStampBytes(chartSymbolSide(size));
        if (bytes <= SymbolStampMost)
            single_ = std::max(single_, bytes);
    }
    std::array<quint64, 32> few_ {};
    std::size_t fewCount_ = 0;
    std::unordered_set<quint64> many_;
    qint64 bytes_ = 0;
    qint64 single_ = 0; // the largest look's one picture, made while the chart draws
};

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

// Whether a series of that symbol draws symbols.
inline bool drawsSymbols(const SymbolStyle& symbol)
{
    return symbol.shape != Shape::None && symbol.size > 0;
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

// What drawing a chart takes: its plot, what each series keeps, what its largest series takes on its way,
// and its symbols' stamps; and apart, what painting the symbols of its largest series takes (painting),
// given back before any other window paints: a project is charged its largest alone, as what a part holds
// only while it is read.
class DrawnWeight {
public:
    void add(int chartType, qint64 points, bool xGoesBack, bool onlyHoles, const SymbolStyle& symbol,
        bool oneValue = false)
    {
        kept_ += drawnSeriesWeight(chartType, points, xGoesBack, onlyHoles);
        passing_ = std::max(passing_, drawnPassingWeight(chartType, points, xGoesBack, onlyHoles));
        symbols_.add(chartType, symbol, points > 0 && !onlyHoles);
        if (drawsSymbols(symbol))
            painting_ = std::max(
                painting_, symbolsPaintingWeight(chartType, points, xGoesBack, onlyHoles, oneValue));
    }
    qint64 total() const { return PlotWeight + kept_ + passing_ + symbols_.total(); }
    qint64 painting() const { return painting_; }
    // Of total(), what its symbols' pictures take.
    SymbolPictures symbols() const { return symbols_.pictures(); }

private:
    qint64 kept_ = 0;
    qint64 passing_ = 0;
    qint64 painting_ = 0;
    SymbolLooks symbols_;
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
