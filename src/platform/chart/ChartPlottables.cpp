// The plot library's graphs, curves and symbols as the chart scene draws them: clipped with room for
// symbols, symbols stamped, crowds of them drawn from the top down (ChartCrowd.h); their long lines are drawn
// in ChartLines.cpp, the bars in ChartColumnBars.cpp.
#include "platform/chart/ChartPlottables.h"

#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/PixelReduction.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace chart {

namespace {

// A crowd member's symbols at scatters, behind what the layer holds: stamped where they are not covered,
// else drawn by draw and moved behind.
template <class Draw>
void symbolsBehind(QCPPainter* painter, SymbolStamps& stamps, const QVector<QPointF>& scatters,
    const QCPScatterStyle& style, const QPen& pen, BehindLayer& layer, const Draw& draw)
{
    const SymbolStamps::PointAt pointAt = [&scatters](std::size_t i, QPointF& pixel) {
        pixel = scatters[qsizetype(i)];
        return true;
    };
    if (!stamps.blendBehind(
            painter, size_t(scatters.size()), pointAt, style, pen, layer.pixels(), layer.cover())) {
        draw();
        layer.moveBehind(layer.pixels().rect());
        layer.tally(size_t(scatters.size()), 0);
        return;
    }
    layer.tally(stamps.behindShown(), stamps.behindLeftOut());
}

} // namespace

void RoomyGraph::drawBehind(BehindLayer& layer)
{
    if (!mKeyAxis || !mValueAxis || mKeyAxis->range().size() <= 0 || mDataContainer->isEmpty()
        || (mLineStyle == lsNone && mScatterStyle.isNone()))
        return;
    QCPPainter* painter = layer.painter();
    painter->save();
    painter->setAntialiasing(false); // the clip is set as the plot sets it, on whole pixels
    painter->setClipRect(clipRect().translated(0, -1));
    // The points QCPGraph draws: those in the key range and one beyond either end. Thinned to their pixel
    // columns (adaptive sampling), they are drawn whole; else a stretch of them whose pixels are all
    // covered, lines and symbols, is left out before anything of it is worked out.
    QCPGraphDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
    const int first = int(begin - mDataContainer->constBegin());
    const int count = int(end - begin);
    const double span = count > 0
        ? std::abs(mKeyAxis->coordToPixel(begin->key) - mKeyAxis->coordToPixel((end - 1)->key))
        : 0.0;
    const bool sampled = mAdaptiveSampling && double(count) > 2 * span + 2;
    std::vector<QCPDataRange> stretches;
    // A dashed line's dashes run on along the whole of it: it is not drawn in stretches.
    const bool whole = sampled || count < 2 * int(CrowdStretchPoints)
        || (mLineStyle != lsNone && mPen.style() != Qt::SolidLine && mPen.style() != Qt::NoPen);
    if (whole) {
        stretches.push_back(QCPDataRange(0, dataCount()));
    } else {
        const QPen linePen = mLineStyle == lsNone ? QPen(Qt::NoPen) : mPen;
        // In the device's pixels, which a screen of another pixel ratio scales.
        const QTransform t = painter->deviceTransform();
        const double scale = std::max(std::abs(t.m11()), std::abs(t.m22()));
        const double margin
            = std::max(linePen.style() == Qt::NoPen
                      ? 0.0
                      : strokeReach(linePen.isCosmetic() ? linePen.widthF() : linePen.widthF() * scale),
                  mScatterStyle.isNone() ? 0.0
                                         : (mScatterStyle.size() + std::max(1.0, mPen.widthF())) * scale + 2)
            + 1;
        for (int a = first; a < first + count; a += int(CrowdStretchPoints)) {
            const int b = std::min(a + int(CrowdStretchPoints), first + count); // its points a .. b - 1
            // Its symbols and lines, the one to the next stretch's first point included.
            double keyLo = 0, keyHi = 0, valueLo = 0, valueHi = 0;
            bool any = false;
            for (int i = a; i <= std::min(b, first + count - 1); ++i) {
                const QCPGraphData& d = *(mDataContainer->constBegin() + i);
                if (std::isnan(d.value))
                    continue;
                keyLo = any ? std::min(keyLo, d.key) : d.key;
                keyHi = any ? std::max(keyHi, d.key) : d.key;
                valueLo = any ? std::min(valueLo, d.value) : d.value;
                valueHi = any ? std::max(valueHi, d.value) : d.value;
                any = true;
            }
            if (!any)
                continue;
            const QRectF box
                = t.mapRect(
                       QRectF(coordsToPixels(keyLo, valueLo), coordsToPixels(keyHi, valueHi)).normalized())
                      .adjusted(-margin, -margin, margin, margin);
            const bool hidden = withinPixelReach(box)
                && layer.cover().covered(
                    QRect(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                        QPoint(int(std::floor(box.right())), int(std::floor(box.bottom())))));
            if (hidden) {
                layer.tally(0, size_t(b - a));
                continue;
            }
            if (!stretches.empty() && stretches.back().end() == a) // one with the stretch before it
                stretches.back().setEnd(b);
            else
                stretches.push_back(QCPDataRange(a, b));
        }
    }
    // Unthinned, a stretch is worked out as the whole would be: it is not thinned on its own.
    const bool sampling = mAdaptiveSampling;
    mAdaptiveSampling = sampled;
    // As QCPGraph::draw draws it, in the other order: its symbols, the last first, then its line behind.
    if (!mScatterStyle.isNone()) {
        applyScattersAntialiasingHint(painter);
        QVector<QPointF> scatters;
        for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
            // The library sets the positions of the points it draws and leaves those of holes as it finds
            // them: a stretch's holes would stamp the stretch before's symbols again.
            scatters.clear();
            getScatters(&scatters, *it);
            symbolsBehind(painter, m_stamps, scatters, mScatterStyle, mPen, layer,
                [&] { drawScatterPlot(painter, scatters, mScatterStyle); });
        }
    }
    if (mLineStyle != lsNone) {
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        painter->setAntialiasing(false); // a crowd's lines are not smoothed
        QVector<QPointF> lines;
        bool dense = isDenseLine(count, QCPGraph::clipRect());
        for (const QCPDataRange& stretch : stretches) {
            // A stretch's line with the covered segments before and after it (drawLineBehind); its own
            // segments start at its first point and end at the next stretch's first.
            const QCPDataRange drawn
                = whole ? stretch.adjusted(-1, 1) : stretch.adjusted(-LeadSegments - 1, 2);
            getLines(&lines, drawn);
            if (whole)
                dense = isDenseLine(lines.size(), QCPGraph::clipRect());
            const qsizetype leading = whole ? 0 : stretch.begin() - std::max(drawn.begin(), first);
            drawLineBehind(layer, lines, leading, whole ? lines.size() : leading + stretch.size(),
                [&](const QVector<QPointF>& run) {
                    drawLongPolyline(painter, run, QCPGraph::clipRect(), dense,
                        [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
                });
        }
    }
    mAdaptiveSampling = sampling;
    painter->restore();
}

void RoomyCurve::drawBehind(BehindLayer& layer)
{
    if (mDataContainer->isEmpty())
        return;
    // As QCPCurve::draw draws it, in the other order: its symbols, then its line behind them.
    QCPPainter* painter = layer.painter();
    painter->save();
    painter->setAntialiasing(false); // the clip is set as the plot sets it, on whole pixels
    painter->setClipRect(clipRect().translated(0, -1));
    const QCPDataRange all(0, dataCount());
    if (!mScatterStyle.isNone()) {
        QVector<QPointF> scatters;
        getScatters(&scatters, all, mScatterStyle.size());
        applyScattersAntialiasingHint(painter);
        symbolsBehind(painter, m_stamps, scatters, mScatterStyle, mPen, layer,
            [&] { drawScatterPlot(painter, scatters, mScatterStyle); });
    }
    if (mLineStyle != lsNone) {
        QVector<QPointF> lines;
        getCurveLines(&lines, all.adjusted(-1, 1), mPen.widthF());
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        painter->setAntialiasing(false); // a crowd's lines are not smoothed
        const bool dense = isDenseLine(lines.size(), QCPCurve::clipRect());
        drawLineBehind(layer, lines, 0, lines.size(), [&](const QVector<QPointF>& run) {
            drawLongPolyline(painter, run, QCPCurve::clipRect(), dense,
                [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
        });
    }
    painter->restore();
}

void RoomyGraph::drawScatterPlot(
    QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle& style) const
{
    applyScattersAntialiasingHint(painter);
    if (!m_stamps.draw(painter, scatters, style, mPen))
        drawShapes(painter, scatters, style, mPen);
}

void RoomyGraph::getOptimizedScatterData(QVector<QCPGraphData>* scatterData,
    QCPGraphDataContainer::const_iterator begin, QCPGraphDataContainer::const_iterator end) const
{
    const QCPAxis* keyAxis = mKeyAxis.data();
    const QCPAxis* valueAxis = mValueAxis.data();
    if (!scatterData || !keyAxis || !valueAxis || !mAdaptiveSampling || mScatterSkip > 0 || begin == end) {
        QCPGraph::getOptimizedScatterData(scatterData, begin, end);
        return;
    }
    // Fewer than two points a pixel across: every point, as the library keeps them.
    const double keyPixels
        = std::trunc(std::abs(keyAxis->coordToPixel(begin->key) - keyAxis->coordToPixel((end - 1)->key)));
    if (double(end - begin) < 2 * keyPixels + 2) {
        QCPGraph::getOptimizedScatterData(scatterData, begin, end);
        return;
    }
    // The library's pixel columns: a column starts at the pixel of its first point (rounded towards the
    // axis's start) and takes the points whose keys lie less than a pixel beyond that.
    const double lowest = valueAxis->range().lower;
    const double highest = valueAxis->range().upper;
    const auto drawn = [&](double v) { return v > lowest && v < highest; };
    const int orientation = keyAxis->pixelOrientation();
    const double roundUp = orientation == -1 ? 1 : 0;
    const bool logarithmic = keyAxis->scaleType() == QCPAxis::stLogarithmic;
    const auto columnStart
        = [&](double key) { return keyAxis->pixelToCoord(int(keyAxis->coordToPixel(key) + roundUp)); };
    const auto pixelWidth = [&](double start) {
        return std::abs(start - keyAxis->pixelToCoord(keyAxis->coordToPixel(start) + orientation));
    };
    double start = columnStart(begin->key);
    double width = pixelWidth(start);
    for (auto column = begin; column != end;) {
        auto lowestAt = end, highestAt = end;
        auto next = column;
        for (; next != end && (next == column || next->key < start + width); ++next) {
            if (!drawn(next->value))
                continue;
            if (lowestAt == end || next->value < lowestAt->value)
                lowestAt = next;
            else if (next->value > highestAt->value)
                highestAt = next;
            if (highestAt == end)
                highestAt = next;
        }
        const qsizetype count = next - column;
        if (count == 1) {
            if (drawn(column->value))
                scatterData->append(*column);
        } else if (lowestAt != end) {
            // About one point every 4 value pixels of the column's spread, and its lowest and highest; a
            // spread of 0 keeps its first point drawn, which is the lowest.
            const double spread = std::abs(
                valueAxis->coordToPixel(lowestAt->value) - valueAxis->coordToPixel(highestAt->value));
            const double every = spread > 0 ? double(count) / (spread / 4) : double(count);
            const qsizetype step
                = every < double(count) ? std::max<qsizetype>(1, qsizetype(std::llround(every))) : count;
            qsizetype k = 0;
            for (auto it = column; it != next; ++it, ++k)
                if ((k % step == 0 || it == lowestAt || it == highestAt) && drawn(it->value))
                    scatterData->append(*it);
        }
        column = next;
        if (column != end) {
            start = columnStart(column->key);
            if (logarithmic)
                width = pixelWidth(start);
        }
    }
}

void RoomyGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    if (inCrowd())
        painter->setAntialiasing(false);
    drawLongPolyline(
        painter, lines, QCPGraph::clipRect(), [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
}

void RoomyCurve::drawScatterPlot(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style) const
{
    applyScattersAntialiasingHint(painter);
    if (!m_stamps.draw(painter, points, style, mPen))
        drawShapes(painter, points, style, mPen);
}

void RoomyCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    if (inCrowd())
        painter->setAntialiasing(false);
    drawLongPolyline(
        painter, lines, QCPCurve::clipRect(), [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
}

void drawShapes(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& pen)
{
    style.applyTo(painter, pen);
    const qint64 units = symbolDrawingUnits(style.size() * deviceScale(painter));
    for (const QPointF& point : points) {
        if (!drawingGoesOn(units))
            return;
        if (!qIsNaN(point.x()) && !qIsNaN(point.y()))
            style.drawShape(painter, point);
    }
}

void clearPlot(QCustomPlot* plot)
{
    while (plot->plottableCount() > 0)
        plot->removePlottable(0);
    while (plot->itemCount() > 0)
        plot->removeItem(0);
}

std::size_t RoomyGraph::drawnPoints() const
{
    if (!mKeyAxis || mDataContainer->isEmpty())
        return 0;
    QCPGraphDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
    return std::size_t(std::max<qsizetype>(0, end - begin));
}

std::size_t RoomyCurve::drawnPoints() const
{
    if (!mKeyAxis)
        return 0;
    const QCPRange keys = mKeyAxis->range();
    std::size_t n = 0;
    bool shownBefore = false;
    const auto end = mDataContainer->constEnd();
    for (auto it = mDataContainer->constBegin(); it != end; ++it) {
        const bool shown = keys.contains(it->key);
        const auto next = it + 1;
        if (shown || shownBefore || (next != end && keys.contains(next->key)))
            ++n;
        shownBefore = shown;
    }
    return n;
}

std::size_t ModelSymbols::drawnPoints() const
{
    if (!mKeyAxis || !mValueAxis || m_scatter.isNone())
        return 0;
    QCPRange keyRange, valueRange;
    symbolRanges(keyRange, valueRange);
    const Placed& placed = placedPoints();
    if (placed.count == 0)
        return 0;
    if (keyRange.contains(placed.xLo) && keyRange.contains(placed.xHi) && valueRange.contains(placed.yLo)
        && valueRange.contains(placed.yHi))
        return placed.count;
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    const size_t first = r.holesOutsideWindow() ? std::min(r.windowBegin, r.windowEnd) : 0;
    const size_t last = r.holesOutsideWindow() ? r.windowEnd : r.count;
    std::size_t n = 0;
    for (size_t i = first; i < last; ++i) {
        const double x = r.x(i);
        const double y = r.y(i);
        if (!isHole(x) && !isHole(y) && keyRange.contains(x) && valueRange.contains(y))
            ++n;
    }
    return n;
}

const ModelSymbols::Placed& ModelSymbols::placedPoints() const
{
    const quint64 revision = m_model->revision();
    if (m_placed.known && m_placed.revision == revision)
        return m_placed;
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    const size_t first = r.holesOutsideWindow() ? std::min(r.windowBegin, r.windowEnd) : 0;
    const size_t last = r.holesOutsideWindow() ? r.windowEnd : r.count;
    const auto take = [](Placed& into, std::size_t count, double xLo, double xHi, double yLo, double yHi) {
        if (count == 0)
            return;
        if (into.count == 0) {
            into.xLo = xLo;
            into.xHi = xHi;
            into.yLo = yLo;
            into.yHi = yHi;
        } else {
            into.xLo = std::min(into.xLo, xLo);
            into.xHi = std::max(into.xHi, xHi);
            into.yLo = std::min(into.yLo, yLo);
            into.yHi = std::max(into.yHi, yHi);
        }
        into.count += count;
    };
    // Parts of the series over the threads (a long series' pass is the main thread's otherwise).
    Placed placed;
    std::mutex merging;
    basic::parallelParts(last - first, 65536, [&](std::size_t begin, std::size_t end) {
        Placed part;
        for (size_t i = first + begin; i < first + end; ++i) {
            const double x = r.x(i);
            const double y = r.y(i);
            if (!isHole(x) && !isHole(y))
                take(part, 1, x, x, y, y);
        }
        const std::lock_guard lock(merging);
        take(placed, part.count, part.xLo, part.xHi, part.yLo, part.yHi);
    });
    placed.revision = revision;
    placed.known = true;
    m_placed = placed;
    return m_placed;
}

void ModelSymbols::symbolRanges(QCPRange& keyRange, QCPRange& valueRange) const
{
    const QCPAxis* keyAxis = mKeyAxis.data();
    const QCPAxis* valueAxis = mValueAxis.data();
    const double width = m_scatter.size();
    keyRange = keyAxis->range();
    valueRange = valueAxis->range();
    keyRange.lower
        = keyAxis->pixelToCoord(keyAxis->coordToPixel(keyRange.lower) - width * keyAxis->pixelOrientation());
    keyRange.upper
        = keyAxis->pixelToCoord(keyAxis->coordToPixel(keyRange.upper) + width * keyAxis->pixelOrientation());
    valueRange.lower = valueAxis->pixelToCoord(
        valueAxis->coordToPixel(valueRange.lower) - width * valueAxis->pixelOrientation());
    valueRange.upper = valueAxis->pixelToCoord(
        valueAxis->coordToPixel(valueRange.upper) + width * valueAxis->pixelOrientation());
}

void ModelSymbols::drawBehind(BehindLayer& layer)
{
    QCPPainter* painter = layer.painter();
    painter->save();
    painter->setAntialiasing(false); // the clip is set as the plot sets it, on whole pixels
    painter->setClipRect(clipRect().translated(0, -1));
    drawSymbols(painter, &layer);
    painter->restore();
}

void ModelSymbols::drawSymbols(QCPPainter* painter, BehindLayer* layer)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || m_scatter.isNone())
        return;
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    QCPRange keyRange, valueRange;
    symbolRanges(keyRange, valueRange);
    const size_t first = r.holesOutsideWindow() ? std::min(r.windowBegin, r.windowEnd) : 0;
    const size_t last = r.holesOutsideWindow() ? r.windowEnd : r.count;
    // Straight into the picture's pixels where the painter allows it; the pixels are worked out
    // where the stamps are blended.
    applyScattersAntialiasingHint(painter);
    const SymbolStamps::PointAt pointAt = [&](size_t k, QPointF& pixel) {
        const size_t i = first + k;
        const double x = r.x(i);
        const double y = r.y(i);
        if (isHole(x) || isHole(y) || !keyRange.contains(x) || !valueRange.contains(y))
            return false;
        pixel = coordsToPixels(x, y);
        return true;
    };
    if (layer) {
        if (first >= last)
            return;
        if (m_stamps.blendBehind(
                painter, last - first, pointAt, m_scatter, mPen, layer->pixels(), layer->cover())) {
            layer->tally(m_stamps.behindShown(), m_stamps.behindLeftOut());
            return;
        }
        // Stamps that cannot be blended straight: drawn in point order as below, then moved behind.
        drawSymbols(painter, nullptr);
        layer->moveBehind(layer->pixels().rect());
        layer->tally(last - first, 0);
        return;
    }
    if (first < last && m_stamps.blend(painter, last - first, pointAt, m_scatter, mPen))
        return;
    // Otherwise pixel positions go to the painter a block at a time, in point order.
    constexpr qsizetype Block = 4096;
    QVector<QPointF> block;
    block.reserve(Block);
    auto flush = [&] {
        if (block.isEmpty())
            return;
        applyScattersAntialiasingHint(painter);
        if (!m_stamps.draw(painter, block, m_scatter, mPen))
            drawShapes(painter, block, m_scatter, mPen);
        block.clear();
    };
    for (size_t i = first; i < last; ++i) {
        const double x = r.x(i);
        const double y = r.y(i);
        if (isHole(x) || isHole(y) || !keyRange.contains(x) || !valueRange.contains(y))
            continue;
        block.append(coordsToPixels(x, y));
        if (block.size() == Block)
            flush();
    }
    flush();
}

QCPRange ModelSymbols::symbolsRange(
    bool keys, bool& found, QCP::SignDomain domain, const QCPRange& inKeyRange) const
{
    found = false;
    QCPRange range;
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    const bool restrictKeys = !keys && inKeyRange != QCPRange();
    for (size_t i = 0; i < r.count; ++i) {
        const double x = r.x(i);
        const double y = r.y(i);
        if (isHole(x) || isHole(y) || (restrictKeys && !inKeyRange.contains(x)))
            continue;
        const double v = keys ? x : y;
        if ((domain == QCP::sdPositive && !(v > 0)) || (domain == QCP::sdNegative && !(v < 0)))
            continue;
        if (!found) {
            range = QCPRange(v, v);
            found = true;
        } else {
            range.lower = std::min(range.lower, v);
            range.upper = std::max(range.upper, v);
        }
    }
    return range;
}

} // namespace chart
