// Long lines drawn as the picture's pixels can show them (PixelReduction.h): reduced to their pixel columns,
// their segments cut to where they can show before anything strokes them (ChartLineClip.h), filled a box of
// pixels at a time, and a crowd's lines drawn behind what it holds.
#include "platform/chart/ChartPlottables.h"

#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartLineClip.h"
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
#include <deque>
#include <vector>

namespace chart {

namespace {

std::atomic<bool> reduceToPixels { true };

using DrawPolyline = std::function<void(const QVector<QPointF>&)>;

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

// How the painter strokes a polyline with its pen, as the plot library hands it the line (a pen 1 wide made
// cosmetic on a picture), in its device's pixels: the pen's width there (0: cosmetic) and the painter's clip
// there. Its segments are cut to the clip, widened by the pen's reach, before they are stroked where QPainter
// would stroke them into an outline (not a cosmetic pen, which it steps along its clipped line itself) on a
// raster picture, the painter scaling at most; the box and the device's rectangle are then in the painter's
// coordinates, where the line's points are.
struct LineStroke {
    QPen pen;
    QTransform toDevice;
    QTransform fromDevice; // its inverse
    double scale = 1;
    double width = 0;
    QRect clip;
    bool smoothed = false;
    bool cut = false;
    double reach = 0;
    bool mapped = false; // box and device are known
    QRectF box;
    QRectF device;
};

LineStroke lineStroke(QCPPainter* painter)
{
    LineStroke s;
    s.pen = painter->pen();
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized);
    if (!vector && qFuzzyCompare(s.pen.widthF(), 1.0)
        && !painter->modes().testFlag(QCPPainter::pmNonCosmetic))
        s.pen.setWidth(0);
    s.toDevice = painter->deviceTransform();
    s.scale = deviceScale(painter);
    s.width = s.pen.isCosmetic() ? 0 : s.pen.widthF() * s.scale;
    s.smoothed = painter->antialiasing();
    s.clip = deviceClip(painter).bounds;
    s.reach = penReach(s.pen, std::max(1.0, s.width));
    const QTransform& t = s.toDevice;
    s.fromDevice = t.inverted();
    s.mapped = t.type() <= QTransform::TxScale && t.m11() != 0 && t.m22() != 0;
    if (!s.mapped)
        return s;
    const QTransform& back = s.fromDevice;
    s.box = back.mapRect(QRectF(s.clip).adjusted(-s.reach, -s.reach, s.reach, s.reach));
    s.device = back.mapRect(QRectF(0, 0, painter->device()->width(), painter->device()->height()));
    s.cut = pixelReduction() && !vector && !s.pen.isCosmetic() && s.pen.style() != Qt::NoPen
        && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    return s;
}

bool dashed(const LineStroke& s)
{
    return s.pen.style() != Qt::SolidLine;
}

// Whether every x of the line is finite, and every piece of it dashed (where it is) can be cut.
bool lineCanBeCut(const LineStroke& s, const QVector<QPointF>& line)
{
    for (const QPointF& p : line)
        if (!breaksLine(p) && !std::isfinite(p.x()))
            return false;
    bool dashes = true;
    if (dashed(s))
        forEachUnbroken(line.constData(), line.size(), [&](qsizetype first, qsizetype count) {
            dashes = dashes && dashesCanBeCut(s.pen, line.constData() + first, count, s.device);
        });
    return dashes;
}

// The units of drawing a line as it stands: its segments, and the pixels they cross within the clip.
qint64 lineUnits(const LineStroke& s, const QVector<QPointF>& line)
{
    qint64 units = line.size();
    if (!s.mapped)
        return units;
    double length = 0;
    forEachUnbroken(line.constData(), line.size(), [&](qsizetype first, qsizetype count) {
        length += lengthWithin(line.constData() + first, count, s.box);
    });
    return units + strokeDrawingUnits(length * s.scale, s.width);
}

// Fills the outline the pen, made solid, strokes along a path of the painter's coordinates: the pixels
// QPainter's own stroke of it gives, through the painter's transform as QPainter fills its strokes. (Drawn
// with the pen, a path of lone segments only would go through QPainter's line drawing, which places their
// pixels its own way.)
void fillStroke(QPainter* painter, const QPen& pen, const QPainterPath& path)
{
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    painter->fillPath(QPainterPathStroker(solid).createStroke(path), pen.brush());
}

// Narrows the painter's clip to a rectangle of device pixels.
void clipToPixels(QPainter* painter, const LineStroke& s, const QRect& pixels)
{
    painter->setClipRect(s.fromDevice.mapRect(QRectF(pixels)), Qt::IntersectClip);
}

// The units of filling a stroke whose outline's edges run that long and whose segments run that long, in
// device pixels: a fill's set-up (some microseconds), the cells its edges cross and the pixels it fills.
qint64 fillUnits(const LineStroke& s, double edges, double length)
{
    return 32 + qint64(edges / 4) + strokeDrawingUnits(length, s.width);
}

// QPainter's smoothed filling (its gray rasterizer) keeps the cells an outline's edges cross in a pool of a
// few hundred, and where they are more, it goes over the whole outline again for each band of rows that the
// pool holds: a fill costs time growing with the square of its cells, whatever it clips (two seconds for a
// line of a few dozen segments each crossing a plot zoomed in on; over half a second for a line graph of a
// thousand rows two pixels wide). A smoothed line's stroke is outlined whole (each polyline the plot library
// draws on its own, as QPainter outlines it), and the outline filled a box of pixels at a time, each box
// halved until the cells of the outline cut to it (cutOutline) are few enough, or it is a few pixels across;
// its curves (round joins and caps) flattened first as QPainter flattens them. Each pixel of a box is what
// filling the whole outline makes it, but for smoothed edges, which may round differently where boxes meet.
constexpr double BoxCells = 512;
constexpr int LeastBoxPixels = 8;

// A piece of a line's outline within a box: one of its polygons (in the painter's coordinates), or its part
// within the box where it crosses the box's edge; the box round it in device pixels, the polyline it is of,
// and the lengths (across and along, in device pixels) of its edges within the box.
struct OutlinePiece {
    const OutlinePolygon* polygon;
    QRectF bounds;
    int polyline;
    double edges;
};

// The pieces of a box: those it passes on from the box it is half of, and the parts it cut.
struct OutlineBox {
    std::vector<OutlinePiece> pieces;
    std::deque<OutlinePolygon> cut;
    double edges = 0;
};

QRectF deviceBounds(const LineStroke& s, const OutlinePolygon& polygon)
{
    double left = polygon.front().x(), right = left, top = polygon.front().y(), bottom = top;
    for (const QPointF& p : polygon) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return s.toDevice.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// The lengths of a polygon's edges within a box of device pixels.
double edgesWithin(const LineStroke& s, const OutlinePolygon& polygon, const QRectF& box)
{
    double edges = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF a = s.toDevice.map(polygon[(i + polygon.size() - 1) % polygon.size()]);
        const QPointF b = s.toDevice.map(polygon[i]);
        double t0 = 0, t1 = 1;
        if (partWithin(a, b, box, t0, t1))
            edges += (std::abs(b.x() - a.x()) + std::abs(b.y() - a.y())) * (t1 - t0);
    }
    return edges;
}

// The pieces of those given within a box of device pixels (cut a pixel beyond it), with their edges' cells
// within it (so that what lies beyond the clip splits no box).
OutlineBox piecesWithin(const LineStroke& s, const std::vector<OutlinePiece>& pieces, const QRect& box)
{
    const QRectF counted(box);
    const QRectF within = counted.adjusted(-1, -1, 1, 1);
    const QRectF withinHere = s.fromDevice.mapRect(within);
    OutlineBox part;
    for (const OutlinePiece& piece : pieces) {
        if (!within.intersects(piece.bounds))
            continue;
        if (within.contains(piece.bounds)) {
            OutlinePiece kept = piece;
            kept.edges
                = counted.contains(piece.bounds) ? piece.edges : edgesWithin(s, *piece.polygon, counted);
            part.pieces.push_back(kept);
            part.edges += kept.edges;
            continue;
        }
        Outline cut = cutOutline(Outline { *piece.polygon }, withinHere);
        if (cut.empty())
            continue;
        part.cut.push_back(std::move(cut.front()));
        const OutlinePolygon& polygon = part.cut.back();
        const double edges = edgesWithin(s, polygon, counted);
        part.pieces.push_back({ &polygon, deviceBounds(s, polygon), piece.polyline, edges });
        part.edges += edges;
    }
    return part;
}

bool fillOutlinesInBoxes(QCPPainter* painter, const LineStroke& s, const OutlineBox& boxed, const QRect& box)
{
    if (boxed.edges <= BoxCells || (box.width() <= LeastBoxPixels && box.height() <= LeastBoxPixels)) {
        // Each polyline on its own, in order.
        std::vector<const OutlinePiece*> pieces;
        pieces.reserve(boxed.pieces.size());
        for (const OutlinePiece& piece : boxed.pieces)
            pieces.push_back(&piece);
        std::stable_sort(pieces.begin(), pieces.end(),
            [](const OutlinePiece* a, const OutlinePiece* b) { return a->polyline < b->polyline; });
        for (size_t from = 0; from < pieces.size();) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            double edges = 0;
            size_t to = from;
            for (; to < pieces.size() && pieces[to]->polyline == pieces[from]->polyline; ++to) {
                const OutlinePolygon& polygon = *pieces[to]->polygon;
                path.moveTo(polygon.front());
                for (size_t i = 1; i < polygon.size(); ++i)
                    path.lineTo(polygon[i]);
                path.closeSubpath();
                edges += pieces[to]->edges;
            }
            if (!drawingGoesOn(fillUnits(s, edges, edges / 2) + qint64(to - from)))
                return false;
            painter->save();
            clipToPixels(painter, s, box);
            painter->fillPath(path, s.pen.brush());
            painter->restore();
            from = to;
        }
        return true;
    }
    // Halved: each piece looked at twice, those that cross the halves' edge cut.
    if (!drawingGoesOn(1 + qint64(boxed.pieces.size()) / 2))
        return false;
    const bool across = box.width() >= box.height();
    const int half = (across ? box.width() : box.height()) / 2;
    const QRect first = across ? QRect(box.left(), box.top(), half, box.height())
                               : QRect(box.left(), box.top(), box.width(), half);
    const QRect second = across ? QRect(box.left() + half, box.top(), box.width() - half, box.height())
                                : QRect(box.left(), box.top() + half, box.width(), box.height() - half);
    for (const QRect& part : { first, second }) {
        const OutlineBox within = piecesWithin(s, boxed.pieces, part);
        if (!within.pieces.empty() && !fillOutlinesInBoxes(painter, s, within, part))
            return false;
    }
    return true;
}

// A line not smoothed as it is filled: the segments (or dashes) within the clip of each polyline the plot
// library draws, in the painter's coordinates and in device pixels, a break (a NaN point) after each
// subpath; the polyline each point belongs to, which QPainter fills on its own; and its segments (i: from
// point i to point i + 1).
struct BoxedLine {
    QVector<QPointF> points;
    std::vector<QPointF> device;
    std::vector<int> polyline;
    std::vector<qsizetype> segments;
};

void addSubpaths(BoxedLine& line, const QPainterPath& path, int polyline, const QTransform& toDevice)
{
    const QPointF gap(qQNaN(), qQNaN());
    const auto add = [&](QPointF p) {
        line.points.append(p);
        line.device.push_back(toDevice.map(p));
        line.polyline.push_back(polyline);
    };
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element& el = path.elementAt(e);
        if (el.isMoveTo() && !line.points.isEmpty() && !breaksLine(line.points.back()))
            add(gap);
        if (!el.isMoveTo())
            line.segments.push_back(line.points.size() - 1);
        add(QPointF(el.x, el.y));
    }
    if (!line.points.isEmpty() && !breaksLine(line.points.back()))
        add(gap);
}

// QPainter fills a line not smoothed by scan lines, whose cost grows with the rows its outline's edges
// cross: in one fill, or a strip of columns at a time (the segments that come within each) where it fills
// many pixels, so that no one QPainter call holds the drawing long.
constexpr int StripPixels = 64;
constexpr qint64 SplitUnits = 16384;

// Fills the given segments (in order) that come within a box of device pixels widened by the pen's reach,
// each polyline on its own, within the box; false once the drawing stops.
bool fillBox(QCPPainter* painter, const LineStroke& s, const BoxedLine& line,
    const std::vector<qsizetype>& segments, const QRect& box)
{
    const QRectF reach
        = s.fromDevice.mapRect(QRectF(box).adjusted(-s.reach, -s.reach, s.reach, s.reach));
    for (size_t from = 0; from < segments.size();) {
        const int polyline = line.polyline[size_t(segments[from])];
        size_t to = from;
        while (to < segments.size() && line.polyline[size_t(segments[to])] == polyline)
            ++to;
        CutLine cut;
        cutSegments(line.points.constData(), segments.data() + from, qsizetype(to - from), reach, cut);
        const double length = cut.length * s.scale;
        if (!drawingGoesOn(fillUnits(s, 2 * length, length)))
            return false;
        if (!cut.path.isEmpty()) {
            painter->save();
            clipToPixels(painter, s, box);
            fillStroke(painter, s.pen, cut.path);
            painter->restore();
        }
        from = to;
    }
    return true;
}

// The segments of those given that come within a box of device pixels widened by the pen's reach, and
// their length within it where asked.
std::vector<qsizetype> segmentsWithin(const LineStroke& s, const BoxedLine& line,
    const std::vector<qsizetype>& segments, const QRect& box, double* length = nullptr)
{
    const QRectF reach = QRectF(box).adjusted(-s.reach, -s.reach, s.reach, s.reach);
    std::vector<qsizetype> within;
    if (length)
        *length = 0;
    for (qsizetype i : segments) {
        const QPointF p = line.device[size_t(i)], q = line.device[size_t(i + 1)];
        double t0 = 0, t1 = 1;
        if (!partWithin(p, q, reach, t0, t1))
            continue;
        within.push_back(i);
        if (length)
            *length += QLineF(p, q).length() * (t1 - t0);
    }
    return within;
}

void fillBoxedLine(QCPPainter* painter, const LineStroke& s, const BoxedLine& line)
{
    double length = 0;
    const std::vector<qsizetype> within = segmentsWithin(s, line, line.segments, s.clip, &length);
    if (within.empty())
        return;
    if (fillUnits(s, 2 * length, length) <= SplitUnits) {
        fillBox(painter, s, line, within, s.clip);
        return;
    }
    for (int x0 = s.clip.left(); x0 <= s.clip.right(); x0 += StripPixels) {
        const QRect strip(x0, s.clip.top(), std::min(StripPixels, s.clip.right() + 1 - x0), s.clip.height());
        const std::vector<qsizetype> inStrip = segmentsWithin(s, line, within, strip);
        if (!inStrip.empty() && !fillBox(painter, s, line, inStrip, strip))
            return;
    }
}

// Strokes a polyline with the painter's pen as the plot library's drawPolyline does (each piece between
// breaks on its own, dashed afresh): where it can, its segments or dashes within the clip (ChartLineClip.h)
// filled as the stroke of the whole piece fills the clip, box by box; else through drawPolyline. Counted by
// the pixels its segments cross within the clip.
void strokeLine(
    QCPPainter* painter, const LineStroke& s, const QVector<QPointF>& line, const DrawPolyline& drawPolyline)
{
    if (!s.cut || !lineCanBeCut(s, line)) {
        if (drawingGoesOn(lineUnits(s, line)))
            drawPolyline(line);
        return;
    }
    QPen solid = s.pen;
    solid.setStyle(Qt::SolidLine);
    const QPainterPathStroker stroker(solid);
    Outline outline;
    std::vector<int> polylineOf;
    BoxedLine boxed;
    int polyline = 0;
    bool goesOn = true;
    forEachUnbroken(line.constData(), line.size(), [&](qsizetype first, qsizetype count) {
        if (!goesOn)
            return;
        CutLine cut;
        if (dashed(s))
            cutDashedLine(line.constData() + first, count, s.pen, s.device, s.box, cut);
        else
            cutSolidLine(line.constData() + first, count, s.box, cut);
        goesOn = drawingGoesOn(1 + cut.steps / 16 + qint64(cut.path.elementCount()));
        if (!goesOn || cut.path.isEmpty())
            return;
        if (s.smoothed) {
            Outline polygons = outlineOf(stroker.createStroke(cut.path), s.scale);
            qint64 corners = 0;
            for (const OutlinePolygon& p : polygons)
                corners += qint64(p.size());
            goesOn = drawingGoesOn(corners);
            for (OutlinePolygon& p : polygons)
                if (p.size() >= 3) {
                    outline.push_back(std::move(p));
                    polylineOf.push_back(polyline);
                }
        } else {
            addSubpaths(boxed, cut.path, polyline, s.toDevice);
        }
        ++polyline;
    });
    if (!goesOn)
        return;
    if (!s.smoothed) {
        fillBoxedLine(painter, s, boxed);
        return;
    }
    std::vector<OutlinePiece> pieces;
    pieces.reserve(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        const QRectF bounds = deviceBounds(s, outline[i]);
        pieces.push_back({ &outline[i], bounds, polylineOf[i], 0 });
    }
    if (!drawingGoesOn(qint64(pieces.size())))
        return;
    // Each polygon's edges once: those wholly within a box count them whole.
    for (OutlinePiece& piece : pieces)
        piece.edges = edgesWithin(s, *piece.polygon, piece.bounds.adjusted(-1, -1, 1, 1));
    const OutlineBox clipped = piecesWithin(s, pieces, s.clip);
    if (!clipped.pieces.empty())
        fillOutlinesInBoxes(painter, s, clipped, s.clip);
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
    const LineStroke stroke = lineStroke(painter);
    auto draw = [&](const QVector<QPointF>& l) {
        if (!dense) {
            strokeLine(painter, stroke, l, drawPolyline);
            return;
        }
        forEachPiece(size_t(l.size()), drawnPenWidth(painter), [&](size_t first, size_t count) {
            strokeLine(painter, stroke, l.mid(qsizetype(first), qsizetype(count)), drawPolyline);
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
    const QRect clip = deviceClip(painter).bounds & layer.pixels().rect();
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
        // A look at each column it may touch (within the clip), counted with the drawing.
        drawingGoesOn(1 + qint64(std::min(right - left, double(clip.width())) / 16));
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
    // Moving a run behind costs its pixels, a few times what filling them costs: counted with the drawing
    // (whose own stroke counts itself).
    const auto movingGoesOn = [&](const QRect& box, qint64 pixels) {
        const qint64 moved = boxIsCheap(box, pixels) ? qint64(box.width()) * box.height() : pixels;
        return drawingGoesOn(fillDrawingUnits(4.0 * double(moved), false));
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
        if (!movingGoesOn(box, pixels))
            return; // the picture is not kept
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
        if (!movingGoesOn(box, pixels))
            return; // the picture is not kept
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
