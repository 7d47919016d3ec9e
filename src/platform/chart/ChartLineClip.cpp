// A line cut to the box where its stroke can show, its dashes placed as QPainter's dasher places them.
#include "platform/chart/ChartLineClip.h"

#include "platform/chart/ChartPixelCover.h"

#include <QLineF>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

namespace {

// How much of the segments at a join QPainter's stroker (a pen `width` wide) looks at: where the sides of
// the two segments on the inside of the turn meet, measured along them from the join, it strokes that side
// straight through the join, else as it strokes the outside (round or pointed) if the segments end before
// that point. A segment cut shorter than that would be stroked otherwise at a join that shows. Infinite
// where they hardly turn back or a segment has no length (such a segment is kept whole).
double innerJoinReach(QPointF before, QPointF at, QPointF after, double width)
{
    const QPointF a = before - at, b = after - at;
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    const double half = width / 2;
    if (!(la > 0) || !(lb > 0))
        return std::numeric_limits<double>::infinity();
    const double cosine = std::clamp((a.x() * b.x() + a.y() * b.y()) / (la * lb), -1.0, 1.0);
    const double sine = std::sqrt(1 - cosine * cosine);
    if (sine < 1e-9)
        return cosine < 0 ? half + 1 : std::numeric_limits<double>::infinity();
    // Half the width over the tangent of half the angle between them, and room for the sides' own ends.
    return half * (1 + cosine) / sine + half + 1;
}

// The subpaths a stroker is handed, each segment cut to its part within a box, or kept whole where any of
// it lies there: QPainter fills a line not smoothed with its edges worked out from their ends, to a 65536th
// of a pixel a row, so that a far end places the edge up to a pixel away from where a cut end does; a dash,
// short, is kept whole either way. A subpath goes on only where its segments do.
class BoxCut {
public:
    BoxCut(const QRectF& box, CutLine& into)
        : m_box(box)
        , m_into(into)
    {
    }
    void moveTo(QPointF p)
    {
        m_at = p;
        m_open = false;
    }
    // keepFrom and keepTo: at least that much of the segment from p (from q) is kept where it is cut and p
    // (q) is not, so that its join there strokes as it does in the whole line (innerJoinReach).
    void lineTo(QPointF q, bool whole, double keepFrom = 0, double keepTo = 0)
    {
        const QPointF p = m_at;
        m_at = q;
        double t0 = 0, t1 = 1;
        if (!partWithin(p, q, m_box, t0, t1)) {
            m_open = false;
            return;
        }
        const QPointF from = t0 > 0 ? p + (q - p) * t0 : p;
        const QPointF to = t1 < 1 ? p + (q - p) * t1 : q;
        m_into.length += QLineF(from, to).length(); // what it costs is what lies within
        if (whole) {
            t0 = 0;
            t1 = 1;
        } else if ((t0 > 0) != (t1 < 1)) {
            const double length = QLineF(p, q).length();
            if (t0 > 0)
                t0 = length > 0 ? std::max(0.0, std::min(t0, 1 - keepTo / length)) : 0;
            else
                t1 = length > 0 ? std::min(1.0, std::max(t1, keepFrom / length)) : 1;
        }
        if (!m_open || t0 > 0)
            m_into.path.moveTo(t0 > 0 ? p + (q - p) * t0 : p);
        m_into.path.lineTo(t1 < 1 ? p + (q - p) * t1 : q);
        m_open = t1 >= 1;
    }

private:
    QRectF m_box;
    CutLine& m_into;
    QPointF m_at;
    bool m_open = false;
};

// QPainter's dasher's two looks at its clip (a rectangle tl .. br): whether the boxes round a segment and
// the clip overlap, and whether the segment itself crosses the clip.
bool boxesOverlap(QPointF p1, QPointF p2, QPointF tl, QPointF br)
{
    return (p1.x() > tl.x() || p2.x() > tl.x()) && (p1.x() < br.x() || p2.x() < br.x())
        && (p1.y() > tl.y() || p2.y() > tl.y()) && (p1.y() < br.y() || p2.y() < br.y());
}

bool segmentCrosses(QPointF p1, QPointF p2, QPointF tl, QPointF br)
{
    if (!boxesOverlap(p1, p2, tl, br))
        return false;
    if (p1.x() == p2.x() || p1.y() == p2.y())
        return true;
    if (p1.y() > p2.y())
        std::swap(p1, p2);
    const QPointF w = p2 - p1;
    // The clip's two corners across the segment's way: on either side of it where it crosses.
    const QPointF u = p1.x() < p2.x() ? QPointF(tl.x() - p1.x(), br.y() - p1.y())
                                      : QPointF(tl.x() - p1.x(), tl.y() - p1.y());
    const QPointF v = p1.x() < p2.x() ? QPointF(br.x() - p1.x(), tl.y() - p1.y())
                                      : QPointF(br.x() - p1.x(), br.y() - p1.y());
    const double a = u.x() * w.y() - u.y() * w.x();
    const double b = v.x() * w.y() - v.y() * w.x();
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// Beyond this many repetitions of its pattern, QPainter's dasher draws an element solid.
constexpr double DashRepetitionLimit = 10000;
// Coordinates within this reach keep a line's length to far below a pixel in a double.
constexpr double DashedReach = 1e9;

} // namespace

bool partWithin(QPointF p, QPointF q, const QRectF& box, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    // Where the segment crosses each side's line: it stays on the inner side of each for t0 .. t1.
    const auto side = [&](double toward, double room) {
        if (toward == 0)
            return room >= 0;
        const double t = room / toward;
        if (toward < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!side(-dx, p.x() - box.left()) || !side(dx, box.right() - p.x()) || !side(-dy, p.y() - box.top())
        || !side(dy, box.bottom() - p.y()))
        return false;
    return t0 < t1 || p == q;
}

double penReach(const QPen& pen, double width)
{
    const bool miter = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    return miter ? std::max(strokeReach(width), pen.miterLimit() * width / 2 + 1) : strokeReach(width);
}

void cutSolidLine(
    const QPointF* points, qsizetype count, const QRectF& box, bool smoothed, double width, CutLine& into)
{
    BoxCut cut(box, into);
    cut.moveTo(points[0]);
    for (qsizetype i = 1; i < count; ++i) {
        const double keepFrom = i >= 2 ? innerJoinReach(points[i - 2], points[i - 1], points[i], width) : 0;
        const double keepTo
            = i + 1 < count ? innerJoinReach(points[i - 1], points[i], points[i + 1], width) : 0;
        cut.lineTo(points[i], !smoothed, keepFrom, keepTo);
    }
}

void cutSegments(const QPointF* points, qsizetype pointCount, const qsizetype* segments, qsizetype count,
    const QRectF& box, bool smoothed, double width, CutLine& into)
{
    const auto drawn = [&](qsizetype i) { return i >= 0 && i < pointCount && !breaksLine(points[i]); };
    BoxCut cut(box, into);
    qsizetype before = -2;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = segments[k];
        if (i != before + 1)
            cut.moveTo(points[i]);
        const double keepFrom
            = drawn(i - 1) ? innerJoinReach(points[i - 1], points[i], points[i + 1], width) : 0;
        const double keepTo
            = drawn(i + 2) ? innerJoinReach(points[i], points[i + 1], points[i + 2], width) : 0;
        cut.lineTo(points[i + 1], !smoothed, keepFrom, keepTo);
        before = i;
    }
}

double lengthWithin(const QPointF* points, qsizetype count, const QRectF& box)
{
    double length = 0;
    for (qsizetype i = 1; i < count; ++i) {
        const QPointF p = points[i - 1], q = points[i];
        double t0 = 0, t1 = 1;
        if (partWithin(p, q, box, t0, t1))
            length += QLineF(p, q).length() * (t1 - t0);
    }
    return length;
}

bool dashesCanBeCut(const QPen& pen, const QPointF* points, qsizetype count, const QRectF& device)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return false;
    const QList<qreal> pattern = pen.dashPattern();
    if (pattern.size() < 2 || pattern.size() > 32 || pattern.size() % 2 != 0)
        return false;
    double sum = 0;
    for (qreal d : pattern)
        sum += std::max(d, qreal(0));
    sum *= pen.widthF() == 0 ? 1 : pen.widthF();
    if (qFuzzyIsNull(sum) || std::max(device.width(), device.height()) / sum > DashRepetitionLimit)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (!(std::abs(points[i].x()) < DashedReach && std::abs(points[i].y()) < DashedReach))
            return false;
    return true;
}

void cutDashedLine(const QPointF* points, qsizetype count, const QPen& pen, const QRectF& device,
    const QRectF& box, bool smoothed, CutLine& into)
{
    if (count < 2)
        return;
    // The pattern as the dasher scales it, and the state it keeps along the line: the dash it is in, how far
    // into it the line has come, and where along the line its last boundary lies.
    const double width = pen.widthF() == 0 ? 1 : pen.widthF();
    const QList<qreal> pattern = pen.dashPattern();
    const int dashCount = int(pattern.size()) & -2;
    double dashes[32];
    double longest = 0, sum = 0;
    for (int i = 0; i < dashCount; ++i) {
        dashes[i] = std::max(pattern[i], qreal(0)) * width;
        sum += dashes[i];
        longest = std::max(longest, dashes[i]);
    }
    const double inverse = 1 / sum;
    int dash = 0;
    double pos = 0;
    double offset = pen.dashOffset() * width;
    offset -= std::floor(offset * inverse) * sum;
    while (offset >= dashes[dash]) {
        offset -= dashes[dash];
        if (++dash >= dashCount)
            dash = 0;
    }
    // The device as the dasher pads it, so that no part of a wide pen's stroke is left out.
    const double padding = std::max(width, pen.miterLimit()) * longest;
    const QPointF tl(device.left() - padding, device.top() - padding);
    const QPointF br(device.right() + padding, device.bottom() + padding);
    BoxCut cut(box, into);
    QPointF prev = points[0];
    QPointF movePos = prev;
    bool hasMoveTo = false;
    double start = 0;
    for (qsizetype k = 1; k < count; ++k) {
        const QPointF e = points[k];
        const QLineF line(prev, e);
        double length = line.length();
        const double stop = start + length;
        bool done = pos >= stop;
        const bool beyond = !segmentCrosses(prev, e, tl, br);
        const bool solid = length * inverse > DashRepetitionLimit;
        if (beyond || solid) {
            // The dasher passes whole patterns over and then at most a pattern's dashes, where the element
            // ends whatever is left.
            length -= std::floor(length * inverse) * sum;
            int left = dashCount;
            while (!done) {
                const double at = pos + dashes[dash] - offset - start;
                if (at > length) {
                    offset = dashes[dash] - (at - length);
                    pos = stop;
                    done = true;
                } else {
                    pos = --left > 0 ? at + start : stop;
                    done = pos >= stop;
                    if (++dash >= dashCount)
                        dash = 0;
                    offset = 0;
                }
                ++into.steps;
            }
            if (beyond) {
                hasMoveTo = false;
            } else {
                if (!hasMoveTo) {
                    cut.moveTo(movePos);
                    hasMoveTo = true;
                }
                cut.lineTo(e, !smoothed);
            }
            movePos = e;
        }
        // Where the element comes within box: the dashes before and after it are passed over a pattern at
        // a time (their boundaries where the dasher puts them, to far below a pixel), all but the last
        // pattern of the element, whose dashes leave the dasher as it ends the element.
        double t0 = 1, t1 = 0;
        const bool near = !done && partWithin(prev, e, box, t0, t1);
        const double enters = near ? t0 * length - sum : length;
        const double leaves = near ? t1 * length + sum : length;
        while (!done) {
            if (offset == 0) {
                const double at = pos - start;
                const double to = at < enters ? enters : at > leaves ? length - sum : at;
                const double patterns = std::floor((to - at) * inverse) - 1;
                if (patterns >= 1) {
                    pos += patterns * sum;
                    movePos = line.pointAt((pos - start) / length);
                    into.steps += qint64(patterns);
                }
            }
            QPointF p2;
            const bool hasOffset = offset > 0;
            const bool evenDash = (dash & 1) == 0;
            const double at = pos + dashes[dash] - offset - start;
            if (at > length) {
                offset = dashes[dash] - (at - length);
                pos = stop;
                done = true;
                p2 = line.p2();
            } else {
                p2 = line.pointAt(at / length);
                pos = at + start;
                done = pos >= stop;
                if (++dash >= dashCount)
                    dash = 0;
                offset = 0;
            }
            ++into.steps;
            if (evenDash) {
                if (boxesOverlap(movePos, p2, tl, br)) {
                    if (!hasOffset || !hasMoveTo) {
                        cut.moveTo(movePos);
                        hasMoveTo = true;
                    }
                    cut.lineTo(p2, true);
                } else {
                    hasMoveTo = false;
                }
            }
            movePos = p2;
        }
        start = stop;
        prev = e;
    }
}

} // namespace chart
