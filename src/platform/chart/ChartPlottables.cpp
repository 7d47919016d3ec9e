// The plot library's graphs, curves and bars as the chart scene draws them: clipped with room for symbols,
// symbols stamped, long lines and bars drawn as the picture's pixels can show them (PixelReduction.h).
#include "platform/chart/ChartPlottables.h"

#include "platform/chart/PixelReduction.h"

#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace chart {

namespace {

std::atomic<bool> reduceToPixels { true };

// Where x coordinates of the painter land in the device's pixel columns; false when the painter turns or
// shears (nothing is reduced then).
bool deviceColumns(const QPainter* painter, double& scale, double& shift)
{
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale)
        return false;
    scale = t.m11();
    shift = t.dx();
    return true;
}

} // namespace

void setPixelReduction(bool on)
{
    reduceToPixels.store(on, std::memory_order_relaxed);
}

bool pixelReduction()
{
    return reduceToPixels.load(std::memory_order_relaxed);
}

void drawLongPolyline(QCPPainter* painter, const QVector<QPointF>& line, const QRect& plotArea,
    const std::function<void(const QVector<QPointF>&)>& drawPolyline)
{
    // Where the line has more segments than the plot has pixels across, its smoothed edges are lost in
    // the crowd, and smoothing them costs most of the drawing; it is drawn in pieces (forEachPiece).
    const bool dense = line.size() > std::max(1, plotArea.width()) + 1;
    if (dense) {
        painter->setAntialiasing(false);
        QPen pen = painter->pen();
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
    }
    auto draw = [&](const QVector<QPointF>& l) {
        if (!dense) {
            drawPolyline(l);
            return;
        }
        forEachPiece(size_t(l.size()), painter->pen().isCosmetic() ? 0.0 : painter->pen().widthF(),
            [&](size_t first, size_t count) { drawPolyline(l.mid(qsizetype(first), qsizetype(count))); });
    };
    double scale = 1, shift = 0;
    if (!pixelReduction() || line.size() < 8 || !deviceColumns(painter, scale, shift)) {
        draw(line);
        return;
    }
    QVector<QPointF> reduced;
    reduced.reserve(std::min<qsizetype>(line.size(), 4 * qsizetype(plotArea.width() + 2)));
    keepBinExtremes(
        size_t(line.size()),
        [&](size_t i) {
            const QPointF& p = line[qsizetype(i)];
            return std::isnan(p.y()) ? BreakBin : pixelBin(p.x() * scale + shift);
        },
        [&](size_t i) { return line[qsizetype(i)].y(); },
        [&](size_t i) { reduced.append(line[qsizetype(i)]); });
    draw(reduced);
}

void RoomyGraph::drawScatterPlot(
    QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle& style) const
{
    applyScattersAntialiasingHint(painter);
    if (!m_stamps.draw(painter, scatters, style, mPen))
        QCPGraph::drawScatterPlot(painter, scatters, style);
}

void RoomyGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    drawLongPolyline(
        painter, lines, QCPGraph::clipRect(), [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
}

void RoomyCurve::drawScatterPlot(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style) const
{
    applyScattersAntialiasingHint(painter);
    if (!m_stamps.draw(painter, points, style, mPen))
        QCPCurve::drawScatterPlot(painter, points, style);
}

void RoomyCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    drawLongPolyline(
        painter, lines, QCPCurve::clipRect(), [&](const QVector<QPointF>& l) { drawPolyline(painter, l); });
}

void ModelSymbols::draw(QCPPainter* painter)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || m_scatter.isNone())
        return;
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    // The ranges the library's curve keeps scatter points in: the axis ranges grown by the symbol size.
    const double width = m_scatter.size();
    QCPRange keyRange = keyAxis->range();
    QCPRange valueRange = valueAxis->range();
    keyRange.lower
        = keyAxis->pixelToCoord(keyAxis->coordToPixel(keyRange.lower) - width * keyAxis->pixelOrientation());
    keyRange.upper
        = keyAxis->pixelToCoord(keyAxis->coordToPixel(keyRange.upper) + width * keyAxis->pixelOrientation());
    valueRange.lower = valueAxis->pixelToCoord(
        valueAxis->coordToPixel(valueRange.lower) - width * valueAxis->pixelOrientation());
    valueRange.upper = valueAxis->pixelToCoord(
        valueAxis->coordToPixel(valueRange.upper) + width * valueAxis->pixelOrientation());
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
        if (!m_stamps.draw(painter, block, m_scatter, mPen)) {
            m_scatter.applyTo(painter, mPen);
            for (const QPointF& point : std::as_const(block))
                if (!qIsNaN(point.x()) && !qIsNaN(point.y()))
                    m_scatter.drawShape(painter, point);
        }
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

void ColumnBars::draw(QCPPainter* painter)
{
    // Bars narrower than a pixel (more bars than the plot has pixels across) are drawn unsmoothed, reduced
    // or not: the smoothing of thousands of slivers costs most of the drawing and shows nothing.
    setAntialiased(!(mKeyAxis && mKeyAxis->orientation() == Qt::Horizontal && mWidthType == wtPlotCoords
        && std::abs(mKeyAxis->coordToPixel(mWidth) - mKeyAxis->coordToPixel(0)) < 1));
    if (!pixelReduction() || !mKeyAxis || !mValueAxis || mKeyAxis->orientation() != Qt::Horizontal
        || mPen.style() != Qt::SolidLine || mPen.color().alpha() == 0 || mDataContainer->size() < 2) {
        QCPBars::draw(painter);
        return;
    }
    // The painter's shift for smoothing set first: the pixel columns are those the bars are drawn on.
    applyDefaultAntialiasingHint(painter);
    double scale = 1, shift = 0;
    if (painter->antialiasing() || !deviceColumns(painter, scale, shift)) {
        QCPBars::draw(painter);
        return;
    }
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    painter->setBrush(mBrush);
    painter->setPen(mPen);
    // Unsmoothed, the solid outline of a bar that lies within one pixel column fills that column from the
    // bar's top to its foot: of consecutive such bars on one column only the one reaching highest and the
    // one reaching lowest are drawn, and they cover the pixels all the others would.
    QRectF highest, lowest; // normalized: top() is the highest pixel
    bool any = false;
    long long column = 0;
    auto flush = [&] {
        if (!any)
            return;
        painter->drawPolygon(QPolygonF(highest));
        if (lowest != highest)
            painter->drawPolygon(QPolygonF(lowest));
        any = false;
    };
    for (auto it = begin; it != end; ++it) {
        const QRectF bar = getBarRect(it->key, it->value).normalized();
        const long long c = pixelBin(bar.left() * scale + shift);
        if (c == BreakBin || c != pixelBin(bar.right() * scale + shift)) {
            flush();
            painter->drawPolygon(QPolygonF(bar));
            continue;
        }
        if (any && c == column) {
            if (bar.top() < highest.top())
                highest = bar;
            if (bar.bottom() > lowest.bottom())
                lowest = bar;
            continue;
        }
        flush();
        highest = lowest = bar;
        column = c;
        any = true;
    }
    flush();
}

} // namespace chart
