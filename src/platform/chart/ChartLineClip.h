// A line cut to the box where its stroke can show before anything strokes it: a solid line's segments there,
// a dashed line's dashes there (placed as QPainter's dasher places them along the whole line), and the
// outline of their stroke cut to a box.
#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace chart {

// How far from a line's path the pixels a pen that wide (in the same units) may touch reach: its caps and
// joins, a miter's point, and a pixel for smoothing (strokeReach, ChartPixelCover.h).
double penReach(const QPen& pen, double width);

// The part t0 .. t1 (of 0 .. 1) of the segment from p to q within box; false where none of it is.
bool partWithin(QPointF p, QPointF q, const QRectF& box, double& t0, double& t1);

// Whether a point breaks a polyline, as the plot library breaks its lines: a NaN, or an infinite y.
inline bool breaksLine(const QPointF& p)
{
    return qIsNaN(p.x()) || qIsNaN(p.y()) || qIsInf(p.y());
}

// Calls piece(first, count) for each run of points between breaks (count at least 1).
template <class Piece> void forEachUnbroken(const QPointF* points, qsizetype count, Piece piece)
{
    qsizetype first = 0;
    for (qsizetype i = 0; i <= count; ++i)
        if (i == count || breaksLine(points[i])) {
            if (i > first)
                piece(first, i - first);
            first = i + 1;
        }
}

// What a line cut to a box holds: the segments that come within the box, each whole, those next to each
// other in the line one subpath, as the line joins them; the length of its segments within the box and the
// steps its dashes took, which tell what stroking it costs. Each segment is kept whole: every join within
// the box is stroked as in the whole line (QPainter strokes a join by the whole of the segments beside
// it), and QPainter places an edge it fills unsmoothed by the edge's ends. Where a run ends, its cap lies
// where the line goes on beyond the box, so that a box widened by the pen's reach shows none.
struct CutLine {
    QPainterPath path;
    double length = 0;
    qint64 steps = 0;
};

// Adds to `into` the segments within box of a polyline of count points (no break among them, every
// coordinate finite).
void cutSolidLine(const QPointF* points, qsizetype count, const QRectF& box, CutLine& into);

// Adds to `into` the given segments of a line (segment i runs from points[i] to points[i + 1]; in order)
// that come within box, as cutSolidLine keeps them.
void cutSegments(
    const QPointF* points, const qsizetype* segments, qsizetype count, const QRectF& box, CutLine& into);

// The length of the segments of a polyline of count points (no break among them) within box.
double lengthWithin(const QPointF* points, qsizetype count, const QRectF& box);

// Whether cutDashedLine can place a pen's dashes: a pattern of dash and gap pairs, on a line (its points)
// whose lengths a double holds to far below a pixel, on a device whose dashes QPainter does not merge into
// a pale solid line.
bool dashesCanBeCut(const QPen& pen, const QPointF* points, qsizetype count, const QRectF& device);

// Adds to `into` the dashes within box that QPainter's dasher makes of a polyline of count points (no break
// among them) stroked with the pen on a device of that rectangle (all in the line's coordinates): the
// pattern from the line's start, one element wholly beyond the device or repeating the pattern over 10,000
// times taken as the dasher takes it (the latter drawn solid), so that the pen made solid strokes the
// pixels within box that the dashed pen strokes there. Only where dashesCanBeCut.
void cutDashedLine(const QPointF* points, qsizetype count, const QPen& pen, const QRectF& device,
    const QRectF& box, CutLine& into);

// A stroke's outline as QPainter fills it: closed polygons, filled by their winding.
using OutlinePolygon = std::vector<QPointF>;
using Outline = std::vector<OutlinePolygon>;

// The polygons of a path of closed subpaths (a stroker's outline), its curves flattened as QPainter's filling
// flattens them (the path's units to a device pixel: `scale`), so that they fill the pixels the path fills.
Outline outlineOf(const QPainterPath& path, double scale);
// The path that fills it, winding.
QPainterPath outlinePath(const Outline& outline);

// The outline cut to a box: each polygon clipped to it, which keeps the winding of every point within the
// box, so that filling it fills the pixels within the box as the whole outline does.
Outline cutOutline(const Outline& outline, const QRectF& box);

} // namespace chart
