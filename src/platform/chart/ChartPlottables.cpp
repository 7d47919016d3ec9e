// The plot library's graphs, curves and symbols as the chart scene draws them: clipped with room for
// symbols, symbols stamped, long lines drawn as the picture's pixels can show them (PixelReduction.h); the
// bars are in ChartColumnBars.cpp.
#include "platform/chart/ChartPlottables.h"

#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/PixelReduction.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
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

// A line wider than a pixel, stroked whole, has an outline that crosses itself on every row as often as
// the line does, and filling it costs time growing with the square of the crossings (seconds for a line
// graph of a thousand rows two pixels wide). Such a line is drawn a strip of pixel columns at a time: in
// each strip, the runs of its segments that come within the pen's reach of the strip, as one path clipped
// to the strip. A run ends at points beyond that reach (or where the line itself ends or breaks), so no end
// of a run shows in the strip, and the runs of a strip are filled as one: each pixel of the strip is what
// stroking the whole line makes it, but for its smoothed edges, which may round differently where strips
// meet. Only smoothed lines are drawn so (a line not smoothed is filled without that cost). False (nothing
// drawn) where the painter or the pen does not allow it: a dashed line's dashes run on along the whole of it.
constexpr int StripPixels = 16;
constexpr qsizetype StripLeastPoints = 48;
bool drawWideLineInStrips(QCPPainter* painter, const QVector<QPointF>& line)
{
    const QPen pen = painter->pen();
    if (!pixelReduction() || !painter->antialiasing() || line.size() < StripLeastPoints
        || pen.style() != Qt::SolidLine || pen.isCosmetic() || pen.widthF() <= 1
        || painter->modes().testFlag(QCPPainter::pmVectorized) || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    // A miter reaches out by its limit; other joins and the caps within strokeReach.
    const double width = pen.widthF();
    const double reach = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin
        ? std::max(strokeReach(width), pen.miterLimit() * width / 2 + 1)
        : strokeReach(width);
    QVector<QPointF> device(line.size());
    double left = PixelReach, right = -PixelReach;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QPointF& p = line[i];
        if (std::isnan(p.x()) || std::isnan(p.y())) {
            device[i] = p;
            continue;
        }
        device[i] = t.map(p);
        if (!withinPixelReach(device[i])) // a point far out is left to QPainter
            return false;
        left = std::min(left, device[i].x());
        right = std::max(right, device[i].x());
    }
    if (left > right)
        return true; // no point drawn
    const QRect onDevice(0, 0, painter->device()->width(), painter->device()->height());
    const QRect clip = painter->hasClipping()
        ? t.mapRect(painter->clipBoundingRect()).toAlignedRect().intersected(onDevice)
        : onDevice;
    const int first = std::max(clip.left(), int(std::floor(left - reach)));
    const int last = std::min(clip.right(), int(std::floor(right + reach)));
    if (first > last)
        return true;
    const auto drawn = [&](qsizetype i) {
        const QPointF& a = device[i];
        const QPointF& b = device[i + 1];
        return !std::isnan(a.x()) && !std::isnan(a.y()) && !std::isnan(b.x()) && !std::isnan(b.y());
    };
    painter->save();
    painter->resetTransform();
    painter->setBrush(Qt::NoBrush);
    for (int x0 = first; x0 <= last && drawingGoesOn(device.size()); x0 += StripPixels) {
        const int x1 = std::min(x0 + StripPixels, last + 1); // past the strip's last column
        QPainterPath path;
        bool open = false;
        for (qsizetype i = 0; i + 1 < device.size(); ++i) {
            const bool near = drawn(i) && std::max(device[i].x(), device[i + 1].x()) >= x0 - reach
                && std::min(device[i].x(), device[i + 1].x()) < x1 + reach;
            if (!near) {
                open = false;
                continue;
            }
            if (!open)
                path.moveTo(device[i]);
            path.lineTo(device[i + 1]);
            open = true;
        }
        if (path.isEmpty())
            continue;
        painter->save();
        painter->setClipRect(QRect(x0, clip.top(), x1 - x0, clip.height()), Qt::IntersectClip);
        painter->drawPath(path);
        painter->restore();
    }
    painter->restore();
    return true;
}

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

void setPixelReduction(bool on)
{
    reduceToPixels.store(on, std::memory_order_relaxed);
}

bool pixelReduction()
{
    return reduceToPixels.load(std::memory_order_relaxed);
}

bool isDenseLine(qsizetype points, const QRect& plotArea)
{
    return points > std::max(1, plotArea.width()) + 1;
}

void drawShapes(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& pen)
{
    style.applyTo(painter, pen);
    const qint64 units = symbolDrawingUnits(style.size());
    for (const QPointF& point : points) {
        if (!drawingGoesOn(units))
            return;
        if (!qIsNaN(point.x()) && !qIsNaN(point.y()))
            style.drawShape(painter, point);
    }
}

void drawLongPolyline(QCPPainter* painter, const QVector<QPointF>& line, const QRect& plotArea,
    const std::function<void(const QVector<QPointF>&)>& drawPolyline)
{
    drawLongPolyline(painter, line, plotArea, isDenseLine(line.size(), plotArea), drawPolyline);
}

void drawLongPolyline(QCPPainter* painter, const QVector<QPointF>& line, const QRect& plotArea, bool dense,
    const std::function<void(const QVector<QPointF>&)>& drawPolyline)
{
    // Where the line has more segments than the plot has pixels across, its smoothed edges are lost in
    // the crowd, and smoothing them costs most of the drawing; it is drawn in pieces (forEachPiece).
    if (dense) {
        painter->setAntialiasing(false);
        QPen pen = painter->pen();
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
    }
    auto draw = [&](const QVector<QPointF>& l) {
        if (!dense) {
            if (!drawWideLineInStrips(painter, l))
                drawPolyline(l);
            return;
        }
        forEachPiece(size_t(l.size()), painter->pen().isCosmetic() ? 0.0 : painter->pen().widthF(),
            [&](size_t first, size_t count) {
                if (drawingGoesOn(qint64(count)))
                    drawPolyline(l.mid(qsizetype(first), qsizetype(count)));
            });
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

void drawLineBehind(BehindLayer& layer, const QVector<QPointF>& line, qsizetype ownFirst, qsizetype ownEnd,
    const std::function<void(const QVector<QPointF>&)>& drawRun)
{
    QCPPainter* painter = layer.painter();
    const QPen pen = painter->pen();
    if (pen.style() == Qt::NoPen || pen.color().alpha() == 0 || line.size() < 2)
        return;
    const QTransform t = painter->deviceTransform();
    const double reach = strokeReach(pen.isCosmetic() ? 1.0 : pen.widthF() * std::max(t.m11(), t.m22()));
    // The points in the layer's pixels.
    QVector<QPointF> device(line.size());
    for (qsizetype i = 0; i < line.size(); ++i)
        device[i] = t.map(line[i]);
    const auto at = [&](qsizetype i) { return device[i]; };
    const auto drawn = [&](qsizetype i) {
        const QPointF& a = line[i];
        const QPointF& b = line[i + 1];
        return !std::isnan(a.x()) && !std::isnan(a.y()) && !std::isnan(b.x()) && !std::isnan(b.y());
    };
    const qsizetype segments = line.size() - 1;
    const auto shortSegment = [&](qsizetype i) {
        return std::abs(at(i + 1).x() - at(i).x()) + std::abs(at(i + 1).y() - at(i).y()) < 1.5;
    };
    const PixelCover& cover = layer.cover();
    // Segments a block at a time first: the box round a block's points covered, each of its segments is.
    constexpr qsizetype Block = 16;
    std::vector<char> blockCovered(size_t((segments + Block - 1) / Block), 0);
    for (qsizetype b = 0; b * Block < segments; ++b) {
        double left = PixelReach, right = -PixelReach, top = PixelReach, bottom = -PixelReach;
        bool finite = true;
        for (qsizetype k = b * Block; k <= std::min(segments, (b + 1) * Block) && finite; ++k) {
            const QPointF v = at(k);
            finite = withinPixelReach(v);
            left = std::min(left, v.x());
            right = std::max(right, v.x());
            top = std::min(top, v.y());
            bottom = std::max(bottom, v.y());
        }
        blockCovered[size_t(b)] = finite
            && cover.covered(QRect(QPoint(int(std::floor(left - reach)), int(std::floor(top - reach))),
                QPoint(int(std::floor(right + reach)), int(std::floor(bottom + reach)))));
    }
    const auto covered = [&](qsizetype i) {
        if (blockCovered[size_t(i / Block)])
            return true;
        const QPointF p = at(i), q = at(i + 1);
        // The box round the segment first: most segments of a crowd lie where every pixel is covered.
        const double left = std::min(p.x(), q.x()) - reach, right = std::max(p.x(), q.x()) + reach;
        const double top = std::min(p.y(), q.y()) - reach, bottom = std::max(p.y(), q.y()) + reach;
        if (withinPixelReach(QPointF(left, top)) && withinPixelReach(QPointF(right, bottom))
            && cover.covered(QRect(QPoint(int(std::floor(left)), int(std::floor(top))),
                QPoint(int(std::floor(right)), int(std::floor(bottom))))))
            return true;
        return segmentCovered(cover, p, q, reach);
    };
    const auto shows = [&](qsizetype i) { return i >= ownFirst && i < ownEnd && drawn(i) && !covered(i); };
    // Drawn into the scratch picture, then moved behind where its segments may lie.
    const auto move = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (drawn(i))
                layer.moveSegmentBehind(at(i), at(i + 1), reach);
    };
    qsizetype own = 0;
    for (qsizetype i = std::max<qsizetype>(ownFirst, 0); i < std::min(ownEnd, segments); ++i)
        own += drawn(i) ? 1 : 0;
    if (pen.style() != Qt::SolidLine) {
        for (qsizetype i = 0; i < segments; ++i) {
            if (shows(i)) {
                drawRun(line);
                // What it drew on covered pixels is cleared where it lies, not over the whole picture.
                for (qsizetype k = 0; k < segments; ++k)
                    if (drawn(k))
                        layer.moveSegmentBehindClearing(at(k), at(k + 1), reach);
                layer.tally(size_t(own), 0);
                return;
            }
        }
        layer.tally(0, size_t(own));
        return;
    }
    qsizetype drawnOwn = 0;
    qsizetype shownBefore = -1; // the last segment of the run before, shown
    for (qsizetype i = 0; i < segments; ++i) {
        if (!shows(i))
            continue;
        // The run: shown segments, and covered ones between them fewer than RunGap at a time.
        qsizetype last = i;
        for (qsizetype k = i + 1; k < segments && k - last <= RunGap; ++k)
            if (shows(k))
                last = k;
        const qsizetype end = last + 1;
        // Drawn after covered segments before it and with one after it, which change nothing: the pixels
        // QPainter draws a segment on hang on how the line comes to it (where the last segment that drew
        // anything ended, as one shorter than a pixel draws nothing and the next starts where it started;
        // which way it went) and on whether it ends the line.
        qsizetype from = i;
        for (int back = 0;
             back < LeadSegments && from - 1 > shownBefore && drawn(from - 1) && covered(from - 1); ++back) {
            --from;
            if (back >= 1 && !shortSegment(from))
                break;
        }
        const qsizetype to = end < segments && drawn(end) && covered(end) ? end + 1 : end;
        drawRun(line.mid(from, to - from + 1));
        drawnOwn += end - i;
        painter->setPen(pen); // as the run's drawing may leave it
        // What it drew of its covered segments stays in the scratch picture, on covered pixels, where
        // nothing is moved behind again.
        move(i, end);
        shownBefore = last;
        i = end;
    }
    drawnOwn = std::min(drawnOwn, own);
    layer.tally(size_t(drawnOwn), size_t(own - drawnOwn));
}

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
        const double margin
            = std::max(linePen.style() == Qt::NoPen ? 0.0 : strokeReach(linePen.widthF()),
                  mScatterStyle.isNone() ? 0.0 : mScatterStyle.size() + std::max(1.0, mPen.widthF()) + 2)
            + 1;
        const QTransform t = painter->deviceTransform();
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
    const ChartGroup::SeriesReader r = m_model->group(m_group).reader(m_series);
    QCPRange keyRange, valueRange;
    symbolRanges(keyRange, valueRange);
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
