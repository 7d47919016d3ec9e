// A line cut to the box where its stroke can show before anything strokes it: a solid line's runs there, a
// dashed line's dashes there, placed as QPainter's dasher places them along the whole line.
#pragma once

#include "platform/chart/ChartDrawingPace.h"

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <algorithm>

namespace chart {

// How far from a line's path the pixels a pen that wide (in the same units) may touch reach: its caps and
// joins, a miter's point, and a pixel for smoothing (strokeReach, ChartPixelCover.h).
double penReach(const QPen& pen, double width);

// The units (ChartDrawingPace.h) of stroking a length of line with a pen that wide, both in device pixels:
// the pixels its stroke fills, whatever its points.
inline qint64 strokeDrawingUnits(double length, double width)
{
    return fillDrawingUnits((length + width) * std::max(1.0, width), false);
}

// The part t0 .. t1 (of 0 .. 1) of the segment from p to q within box; false where none of it is.
bool partWithin(QPointF p, QPointF q, const QRectF& box, double& t0, double& t1);

// What a line cut to a box holds: its subpaths, each from where the line enters the box to where it leaves
// it (where it starts and ends, inside), the line's own points between; the length of its segments within
// the box and the steps its dashes took, which tell what stroking it costs.
struct CutLine {
    QPainterPath path;
    double length = 0;
    qint64 steps = 0;
};

// Whether point i of a polyline breaks it, as the plot library breaks its lines: a NaN, or an infinite y.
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

// Adds to `into` the runs within box of a polyline of count points (no break among them, every
// coordinate finite), stroked with a pen that wide: its segments cut at the box where the line is smoothed
// (a segment at a join within the box kept as long as the join's stroke looks at), else (QPainter places an
// unsmoothed edge by its far ends) those that come within the box kept whole.
void cutSolidLine(
    const QPointF* points, qsizetype count, const QRectF& box, bool smoothed, double width, CutLine& into);

// Adds to `into` the given segments of a line of pointCount points (breaks among them) cut to box as
// cutSolidLine cuts them (segment i runs from points[i] to points[i + 1]; in order, and those next to each
// other joined as they are in the line).
void cutSegments(const QPointF* points, qsizetype pointCount, const qsizetype* segments, qsizetype count,
    const QRectF& box, bool smoothed, double width, CutLine& into);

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
// pixels within box that the dashed pen strokes there. Only where dashesCanBeCut; the elements drawn solid
// are cut as cutSolidLine cuts a line, each dash kept whole.
void cutDashedLine(const QPointF* points, qsizetype count, const QPen& pen, const QRectF& device,
    const QRectF& box, bool smoothed, CutLine& into);

} // namespace chart
