// Long lines drawn as the picture's pixels can show them (PixelReduction.h): reduced to their pixel columns,
// a wide smoothed one stroked a strip of columns at a time, and a crowd's lines drawn behind what it holds.
#include "platform/chart/ChartPlottables.h"

#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/PixelReduction.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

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

// The width in pixels the plot library draws a line of the painter's pen with (0: a cosmetic pen's), as a
// polyline of its plottables: on a picture, in its device's pixels, a pen 1 wide made cosmetic (a device
// pixel wide however the screen scales the painter); in vector output, as the pen says.
double drawnPenWidth(const QCPPainter* painter)
{
    const QPen pen = painter->pen();
    if (pen.isCosmetic())
        return 0;
    if (painter->modes().testFlag(QCPPainter::pmVectorized))
        return pen.widthF();
    return qFuzzyCompare(pen.widthF(), 1.0) ? 1.0 : pen.widthF() * deviceScale(painter);
}

// Lines of fewer points are stroked whole: strips and tiles would not pay.
constexpr qsizetype StripLeastPoints = 48;

// The width in device pixels of a long smoothed line a raster picture's painter draws, scaling alike both
// ways: 0 where the line is not one the strips or tiles below may draw (short, not smoothed, cosmetic or
// no wider than a device pixel, vector output, turned or unevenly scaled).
double wideSmoothedLineWidth(const QCPPainter* painter, qsizetype points)
{
    const QPen pen = painter->pen();
    if (!pixelReduction() || !painter->antialiasing() || points < StripLeastPoints || pen.isCosmetic()
        || painter->modes().testFlag(QCPPainter::pmVectorized) || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster)
        return 0;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0))
        return 0;
    const double width = drawnPenWidth(painter);
    return width > 1 ? width : 0;
}

// A line wider than a pixel, stroked whole, has an outline that crosses itself on every row as often as
// the line does, and filling it costs time growing with the square of the crossings (seconds for a line
// graph of a thousand rows two pixels wide). Such a line is drawn a strip of pixel columns at a time: in
// each strip, the runs of its segments that come within the pen's reach of the strip, as one path clipped
// to the strip. A run ends at points beyond that reach (or where the line itself ends or breaks), so no end
// of a run shows in the strip, and the runs of a strip are filled as one: each pixel of the strip is what
// stroking the whole line makes it, but for its smoothed edges, which may round differently where strips
// meet. Only smoothed lines are drawn so (a line not smoothed is filled without that cost). On a screen of
// another pixel ratio the line is stroked in the device's pixels, its pen that much wider. False (nothing
// drawn) where the painter or the pen does not allow it: a dashed line's dashes run on along the whole of it.
constexpr int StripPixels = 16;
constexpr int TilePixels = 64;
bool drawWideLineInStrips(QCPPainter* painter, const QVector<QPointF>& line)
{
    const QPen pen = painter->pen();
    const double width = pen.style() == Qt::SolidLine ? wideSmoothedLineWidth(painter, line.size()) : 0;
    if (width == 0)
        return false;
    const QTransform t = painter->deviceTransform();
    // A miter reaches out by its limit; other joins and the caps within strokeReach.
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
    drawInDevicePixels(painter);
    QPen devicePen = pen;
    devicePen.setWidthF(width);
    painter->setPen(devicePen);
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

// A dashed smoothed line wider than a pixel is as costly to fill whole, its dashes' outline crossing
// itself on every row as often as the line does. Its outline is made once, as QPainter makes it (each piece
// between holes dashed afresh, as the plot library draws it a polyline each), and filled a tile of pixels at
// a time with the dashes that come within a pixel of the tile: a dash farther off adds nothing to the
// tile's pixels. False (nothing drawn) where the painter or the pen does not allow it.
bool drawDashedLineInTiles(QCPPainter* painter, const QVector<QPointF>& line)
{
    const QPen pen = painter->pen();
    const double width
        = pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen && pen.brush().style() == Qt::SolidPattern
        ? wideSmoothedLineWidth(painter, line.size())
        : 0;
    if (width == 0)
        return false;
    const QTransform t = painter->deviceTransform();
    // The pieces between holes, each dashed afresh and filled on its own: where two overlap, their smoothed
    // edges are blended twice, as two polylines drawn one after the other are.
    std::vector<QPainterPath> pieces(1);
    for (const QPointF& p : line) {
        if (std::isnan(p.x()) || std::isnan(p.y()) || std::isinf(p.y())) {
            if (pieces.back().elementCount() > 0)
                pieces.emplace_back();
            continue;
        }
        const QPointF d = t.map(p);
        if (!withinPixelReach(d)) // a point far out is left to QPainter
            return false;
        if (pieces.back().elementCount() == 0)
            pieces.back().moveTo(d);
        else
            pieces.back().lineTo(d);
    }
    QPen devicePen = pen;
    devicePen.setWidthF(width);
    const QPainterPathStroker stroker(devicePen);
    std::vector<QPainterPath> outlines;
    outlines.reserve(pieces.size());
    // The dashes: the outline and the elements of each, and the box round it.
    struct Dash {
        int outline;
        int first;
        int end;
        QRectF box;
    };
    std::vector<Dash> dashes;
    for (const QPainterPath& piece : pieces) {
        if (!drawingGoesOn(piece.elementCount()))
            return true; // the picture is not kept
        outlines.push_back(stroker.createStroke(piece));
        const QPainterPath& outline = outlines.back();
        const int o = int(outlines.size()) - 1;
        for (int e = 0; e < outline.elementCount(); ++e) {
            const QPainterPath::Element& el = outline.elementAt(e);
            if (el.isMoveTo() || dashes.empty() || dashes.back().outline != o)
                dashes.push_back({ o, e, e, QRectF(QPointF(el.x, el.y), QPointF(el.x, el.y)) });
            Dash& d = dashes.back();
            d.end = e + 1;
            d.box.setCoords(std::min(d.box.left(), el.x), std::min(d.box.top(), el.y),
                std::max(d.box.right(), el.x), std::max(d.box.bottom(), el.y));
        }
    }
    QRectF all;
    for (Dash& d : dashes) {
        d.box.adjust(-1, -1, 1, 1);
        all |= d.box;
    }
    if (!withinPixelReach(all))
        return false;
    const QRect onDevice(0, 0, painter->device()->width(), painter->device()->height());
    const QRect clip = painter->hasClipping()
        ? t.mapRect(painter->clipBoundingRect()).toAlignedRect().intersected(onDevice)
        : onDevice;
    const QRect area = all.toAlignedRect().intersected(clip);
    if (area.isEmpty())
        return true;
    // The dashes of each tile, by the tiles their boxes meet.
    const int across = (area.width() + TilePixels - 1) / TilePixels;
    const int down = (area.height() + TilePixels - 1) / TilePixels;
    std::vector<std::vector<int>> ofTile(size_t(across) * size_t(down));
    for (int k = 0; k < int(dashes.size()) && drawingGoesOn(1); ++k) {
        const QRectF& b = dashes[size_t(k)].box;
        const int c0 = std::max(0, int(std::floor((b.left() - area.left()) / TilePixels)));
        const int c1 = std::min(across - 1, int(std::floor((b.right() - area.left()) / TilePixels)));
        const int r0 = std::max(0, int(std::floor((b.top() - area.top()) / TilePixels)));
        const int r1 = std::min(down - 1, int(std::floor((b.bottom() - area.top()) / TilePixels)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ofTile[size_t(r) * size_t(across) + size_t(c)].push_back(k);
    }
    painter->save();
    drawInDevicePixels(painter);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen.brush());
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            const std::vector<int>& mine = ofTile[size_t(r) * size_t(across) + size_t(c)];
            if (mine.empty() || !drawingGoesOn(qint64(mine.size())))
                continue;
            const QRect tile(
                area.left() + c * TilePixels, area.top() + r * TilePixels, TilePixels, TilePixels);
            painter->save();
            painter->setClipRect(tile.intersected(area), Qt::IntersectClip);
            // Each piece's dashes there as one path, the pieces in order.
            for (size_t from = 0; from < mine.size();) {
                const int o = dashes[size_t(mine[from])].outline;
                const QPainterPath& outline = outlines[size_t(o)];
                QPainterPath path;
                path.setFillRule(Qt::WindingFill);
                for (; from < mine.size() && dashes[size_t(mine[from])].outline == o; ++from) {
                    const Dash& d = dashes[size_t(mine[from])];
                    for (int e = d.first; e < d.end; ++e) {
                        const QPainterPath::Element& el = outline.elementAt(e);
                        if (el.isMoveTo()) {
                            path.moveTo(el);
                        } else if (el.isLineTo()) {
                            path.lineTo(el);
                        } else if (el.isCurveTo()) {
                            path.cubicTo(el, outline.elementAt(e + 1), outline.elementAt(e + 2));
                            e += 2;
                        }
                    }
                }
                painter->drawPath(path);
            }
            painter->restore();
        }
    painter->restore();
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

bool isDenseLine(qsizetype points, const QRect& plotArea)
{
    return points > std::max(1, plotArea.width()) + 1;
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
            if (!drawWideLineInStrips(painter, l) && !drawDashedLineInTiles(painter, l))
                drawPolyline(l);
            return;
        }
        forEachPiece(size_t(l.size()), drawnPenWidth(painter), [&](size_t first, size_t count) {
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
    const double scale = std::max(std::abs(t.m11()), std::abs(t.m22()));
    const bool cosmetic = pen.isCosmetic() || pen.widthF() == 0;
    const double wide = strokeReach(cosmetic ? 1.0 : pen.widthF() * scale);
    // A pen no wider than a device pixel, not smoothed, is stepped along the line (thinStrokeReach).
    const bool thin = !painter->antialiasing() && t.type() <= QTransform::TxScale
        && (cosmetic ? pen.widthF() <= 1 : pen.widthF() * scale <= 1);
    // Nothing is drawn outside the clip: pixels there count as covered.
    const QRect onLayer = layer.pixels().rect();
    const QRect clip = painter->hasClipping()
        ? t.mapRect(painter->clipBoundingRect()).toAlignedRect().intersected(onLayer)
        : onLayer;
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
    const auto reachOf = [&](qsizetype i) { return polylineSegmentReach(device, i, thin, wide); };
    const PixelCover& cover = layer.cover();
    const auto boxCovered = [&](double left, double top, double right, double bottom) {
        const QRect box = QRect(QPoint(int(std::floor(left)), int(std::floor(top))),
            QPoint(int(std::floor(right)), int(std::floor(bottom))))
                              .intersected(clip);
        return box.isEmpty() || cover.covered(box);
    };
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
        blockCovered[size_t(b)] = finite && boxCovered(left - wide, top - wide, right + wide, bottom + wide);
    }
    const auto coveredNow = [&](qsizetype i) {
        if (blockCovered[size_t(i / Block)])
            return true;
        const QPointF p = at(i), q = at(i + 1);
        // The box round the segment first: most segments of a crowd lie where every pixel is covered.
        const double left = std::min(p.x(), q.x()) - wide, right = std::max(p.x(), q.x()) + wide;
        const double top = std::min(p.y(), q.y()) - wide, bottom = std::max(p.y(), q.y()) + wide;
        if (withinPixelReach(QPointF(left, top)) && withinPixelReach(QPointF(right, bottom))
            && boxCovered(left, top, right, bottom))
            return true;
        return segmentCovered(cover, clip, p, q, reachOf(i));
    };
    // Nothing is moved behind before the drawing ends, so what is covered stays so while it lasts.
    std::vector<signed char> coveredSeen(size_t(segments), -1);
    const auto covered = [&](qsizetype i) {
        signed char& seen = coveredSeen[size_t(i)];
        if (seen < 0)
            seen = coveredNow(i) ? 1 : 0;
        return seen == 1;
    };
    const auto shows = [&](qsizetype i) { return i >= ownFirst && i < ownEnd && drawn(i) && !covered(i); };
    // The box round the columns where segment i may touch a pixel not covered yet (with all it may touch
    // there), all its drawing can change; `pixels` adds up what it may touch.
    const auto openBox = [&](qsizetype i, qint64& pixels) {
        QRect box;
        const int top = clip.top(), bottom = clip.bottom();
        forEachStrokeColumn(at(i), at(i + 1), reachOf(i), std::max(0, clip.left()),
            std::min(cover.width() - 1, clip.right()), [&](int column, int from, int to) {
                from = std::max(from, top);
                to = std::min(to, bottom);
                if (from <= to) {
                    pixels += to - from + 1;
                    if (!cover.covered(column, from, to))
                        box |= QRect(column, from, 1, to - from + 1);
                }
                return true;
            });
        return box;
    };
    // A run is drawn clipped to the box round what its shown segments may change: QPainter steps along the
    // rest without touching its pixels, and where it steps does not hang on the clip. Then the box is moved
    // behind whole where that costs little more than its segments' pixels.
    const bool wholePixels = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx())
        && t.dy() == std::round(t.dy()) && withinPixelReach(QPointF(t.dx(), t.dy()));
    const auto drawWithin = [&](const QRect& box, const QVector<QPointF>& run) {
        if (wholePixels) {
            painter->save();
            painter->setClipRect(box.translated(-int(t.dx()), -int(t.dy())), Qt::IntersectClip);
        }
        drawRun(run);
        if (wholePixels)
            painter->restore();
        painter->setPen(pen); // as the run's drawing may leave it
    };
    const auto boxIsCheap = [&](const QRect& box, qint64 pixels) {
        return wholePixels && qint64(box.width()) * box.height() <= 4 * pixels;
    };
    qsizetype own = 0;
    for (qsizetype i = std::max<qsizetype>(ownFirst, 0); i < std::min(ownEnd, segments); ++i)
        own += drawn(i) ? 1 : 0;
    if (pen.style() != Qt::SolidLine) {
        // Its dashes run on along the whole line: drawn whole, and moved behind where its shown segments
        // may change a pixel. What it drew elsewhere lies on covered pixels, never moved behind.
        std::vector<qsizetype> shown;
        QRect box;
        qint64 pixels = 0;
        for (qsizetype i = 0; i < segments; ++i)
            if (shows(i)) {
                shown.push_back(i);
                box |= openBox(i, pixels);
            }
        if (shown.empty()) {
            layer.tally(0, size_t(own));
            return;
        }
        drawWithin(box, line);
        if (boxIsCheap(box, pixels)) {
            layer.moveBehind(box);
        } else {
            for (qsizetype i : shown)
                layer.moveSegmentBehind(at(i), at(i + 1), reachOf(i));
        }
        // A thin pen drawn whole costs what drawing it in order costs, however little of it shows; a wide
        // one costs mostly where it fills, which the clip keeps to what shows.
        const size_t leftOut = thin ? 0 : size_t(own) - std::min(size_t(own), shown.size());
        layer.tally(size_t(own) - leftOut, leftOut);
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
        QRect box;
        qint64 pixels = 0;
        for (qsizetype k = i; k < end; ++k)
            if (shows(k))
                box |= openBox(k, pixels);
        drawWithin(box, line.mid(from, to - from + 1));
        drawnOwn += end - i;
        // What it drew of its covered segments stays in the scratch picture, on covered pixels, where
        // nothing is moved behind again.
        if (boxIsCheap(box, pixels)) {
            layer.moveBehind(box);
        } else {
            for (qsizetype k = i; k < end; ++k)
                if (drawn(k))
                    layer.moveSegmentBehind(at(k), at(k + 1), reachOf(k));
        }
        shownBefore = last;
        i = end;
    }
    drawnOwn = std::min(drawnOwn, own);
    layer.tally(size_t(drawnOwn), size_t(own - drawnOwn));
}

} // namespace chart
