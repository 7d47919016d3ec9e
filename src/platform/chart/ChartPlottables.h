// The plot library's graphs, curves and bars as the chart scene draws them: clipped with room for symbols,
// symbols stamped, long lines and bars drawn as the picture's pixels can show them (PixelReduction.h), and
// crowds of them drawn from the top down (ChartCrowd.h).
#pragma once

#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartElements.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartSymbolStamps.h"

#include <qcustomplot.h>

#include <functional>

namespace chart {

// Graphs and curves clipped to the plot area grown by the symbol room, so that a symbol or a line at an
// end of an axis is drawn whole, within the chart (roomWithinChart).
class RoomyGraph : public QCPGraph, public CrowdMember {
public:
    RoomyGraph(QCPAxis* key, QCPAxis* value, int room)
        : QCPGraph(key, value)
        , m_room(room)
    {
    }
    // Those the key axis shows, and one beyond either end: the points its drawing takes.
    std::size_t drawnPoints() const override;
    QRect drawnArea() const override { return clipRect().translated(0, -1); }
    void drawBehind(BehindLayer& layer) override;
    void drawInOrder(QCPPainter* painter) override
    {
        applyDefaultAntialiasingHint(painter);
        draw(painter);
    }

protected:
    void draw(QCPPainter* painter) override
    {
        if (!drawnByCrowd(painter))
            QCPGraph::draw(painter);
    }
    QRect clipRect() const override
    {
        return roomWithinChart(parentPlot(), QCPGraph::clipRect(), m_room);
    }
    void drawScatterPlot(
        QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle& style) const override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
    // The library's adaptive sampling of symbols, except where a pixel column's points drawn all lie on
    // one value: the library divides by their spread and, for a spread of 0, keeps every one of them
    // (millions of stamps on the same pixels for a long series of one value). Such a column keeps its
    // first point drawn.
    void getOptimizedScatterData(QVector<QCPGraphData>* scatterData,
        QCPGraphDataContainer::const_iterator begin,
        QCPGraphDataContainer::const_iterator end) const override;

private:
    int m_room;
    mutable SymbolStamps m_stamps;
};

class RoomyCurve : public QCPCurve, public CrowdMember {
public:
    RoomyCurve(QCPAxis* key, QCPAxis* value, int room)
        : QCPCurve(key, value)
        , m_room(room)
    {
    }
    // Those whose x the key axis shows, and their neighbours, which its line runs to.
    std::size_t drawnPoints() const override;
    QRect drawnArea() const override { return clipRect().translated(0, -1); }
    void drawBehind(BehindLayer& layer) override;
    void drawInOrder(QCPPainter* painter) override
    {
        applyDefaultAntialiasingHint(painter);
        draw(painter);
    }

protected:
    void draw(QCPPainter* painter) override
    {
        if (!drawnByCrowd(painter))
            QCPCurve::draw(painter);
    }
    QRect clipRect() const override
    {
        return roomWithinChart(parentPlot(), QCPCurve::clipRect(), m_room);
    }
    void drawScatterPlot(
        QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style) const override;
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    int m_room;
    mutable SymbolStamps m_stamps;
};

// Symbols of a series whose x runs back and forth, with no line: drawn straight from the model's
// arrays, as the library's curve draws its scatter points (the same points, in the same order, at the
// same pixels), without the library's own copy of every point and its array of pixel positions.
class ModelSymbols : public QCPAbstractPlottable, public CrowdMember {
public:
    ModelSymbols(QCPAxis* key, QCPAxis* value, int room, const ChartModel* model, int group, int series)
        : QCPAbstractPlottable(key, value)
        , m_room(room)
        , m_model(model)
        , m_group(group)
        , m_series(series)
    {
    }
    void setScatterStyle(const QCPScatterStyle& style) { m_scatter = style; }

    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override
    {
        return symbolsRange(true, foundRange, inSignDomain, QCPRange());
    }
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
        const QCPRange& inKeyRange = QCPRange()) const override
    {
        return symbolsRange(false, foundRange, inSignDomain, inKeyRange);
    }
    // Those within the axes' ranges grown by a symbol, which it draws.
    std::size_t drawnPoints() const override;
    QRect drawnArea() const override { return clipRect().translated(0, -1); }
    void drawBehind(BehindLayer& layer) override;
    void drawInOrder(QCPPainter* painter) override
    {
        applyDefaultAntialiasingHint(painter);
        draw(painter);
    }

protected:
    QRect clipRect() const override
    {
        return roomWithinChart(parentPlot(), QCPAbstractPlottable::clipRect(), m_room);
    }
    void drawLegendIcon(QCPPainter*, const QRectF&) const override { }
    void draw(QCPPainter* painter) override
    {
        if (!drawnByCrowd(painter))
            drawSymbols(painter, nullptr);
    }

private:
    // Draws the symbols; behind what the layer holds, leaving out the covered ones, when one is given.
    void drawSymbols(QCPPainter* painter, BehindLayer* layer);
    // The ranges the library's curve keeps scatter points in: the axes' ranges grown by the symbol size.
    void symbolRanges(QCPRange& keyRange, QCPRange& valueRange) const;
    // The least and greatest key (or value) of the drawn points in the sign domain.
    QCPRange symbolsRange(bool keys, bool& found, QCP::SignDomain domain, const QCPRange& inKeyRange) const;

    // The points with a value and an x, and the box they lie in, as of the model's revision: a drawing asks
    // drawnPoints several times (the crowd's look, its pace, its share of the layer), and where the axes
    // show that box whole, as they do unless zoomed in, the count needs no pass over a long series.
    struct Placed {
        quint64 revision = 0;
        bool known = false;
        std::size_t count = 0;
        double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    };
    const Placed& placedPoints() const;

    int m_room;
    const ChartModel* m_model;
    int m_group;
    int m_series;
    QCPScatterStyle m_scatter;
    mutable SymbolStamps m_stamps;
    mutable Placed m_placed;
};

// Bars too narrow to show their fill inside their outline are drawn as the pixels they touch, in their fill
// (the series' colour, as the legend shows it); where several fall on one pixel column, as one bar over
// the column's extent: thousands of bars a pixel apart cost as much as the pixels, not as the bars.
class ColumnBars : public QCPBars, public CrowdMember {
public:
    using QCPBars::QCPBars;
    // Those the key axis shows.
    std::size_t drawnPoints() const override;
    QRect drawnArea() const override { return clipRect().translated(0, -1); }
    void drawBehind(BehindLayer& layer) override;
    void drawInOrder(QCPPainter* painter) override
    {
        applyDefaultAntialiasingHint(painter);
        draw(painter);
    }

protected:
    void draw(QCPPainter* painter) override
    {
        if (!drawnByCrowd(painter))
            drawBars(painter, nullptr);
    }

private:
    void drawBars(QCPPainter* painter, BehindLayer* layer);
    // As the library draws them, one at a time at the drawing's pace (ChartDrawingPace.h).
    void drawWideBars(QCPPainter* painter);
};

// Removes every plottable and item of the plot, the oldest first. The library removes them the newest
// first and looks each one up from the oldest, in several lists: a chart of thousands of series took a
// time growing with the square of their count to close or rebuild.
void clearPlot(QCustomPlot* plot);

// Symbols drawn one by one through QPainter, in point order, at the drawing's pace (ChartDrawingPace.h);
// a point not a number is left out.
void drawShapes(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& pen);

// Draws a polyline (in pixels) through drawPolyline, reduced to its pixel columns, antialiased as the
// painter is unless it is dense: it has more segments than the plot area has pixels across (then no
// smoothing shows).
void drawLongPolyline(QCPPainter* painter, const QVector<QPointF>& line, const QRect& plotArea,
    const std::function<void(const QVector<QPointF>&)>& drawPolyline);
bool isDenseLine(qsizetype points, const QRect& plotArea);
void drawLongPolyline(QCPPainter* painter, const QVector<QPointF>& line, const QRect& plotArea, bool dense,
    const std::function<void(const QVector<QPointF>&)>& drawPolyline);

// A polyline (in the layer painter's coordinates, NaN breaking it) drawn behind what a layer holds
// (ChartCrowd.h) with the painter's pen: its runs of segments not wholly covered, each by drawRun (as its
// own drawing would draw the whole line), clipped to what its shown segments can change. Only segments
// ownFirst .. ownEnd - 1 (segment i runs from point i to point i + 1) are its own to draw; those around
// them it may draw where they are covered. A dashed line is drawn whole unless every segment is covered:
// its dashes run on along it.
void drawLineBehind(BehindLayer& layer, const QVector<QPointF>& line, qsizetype ownFirst, qsizetype ownEnd,
    const std::function<void(const QVector<QPointF>&)>& drawRun);
// The covered segments a run of shown ones is drawn after, at most; runs fewer covered segments apart are
// drawn as one.
inline constexpr int LeadSegments = 16;
inline constexpr qsizetype RunGap = 3;

} // namespace chart
