// A line cut to the box where its stroke can show, its dashes placed as QPainter's dasher places them, and
// its stroke's outline cut to a box.
#include "platform/chart/ChartLineClip.h"

#include "platform/chart/ChartPixelCover.h"

#include <QLineF>
#include <QList>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// The subpaths a stroker is handed, each segment kept whole where any of it lies within a box (CutLine); a
// subpath goes on only where its segments do.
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
    void lineTo(QPointF q)
    {
        const QPointF p = m_at;
        m_at = q;
        double t0 = 0, t1 = 1;
        if (!partWithin(p, q, m_box, t0, t1)) {
            m_open = false;
            return;
        }
        m_into.length += QLineF(p, q).length() * (t1 - t0); // what it costs is what lies within
        if (!m_open)
            m_into.path.moveTo(p);
        m_into.path.lineTo(q);
        m_open = true;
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

void cutSolidLine(const QPointF* points, qsizetype count, const QRectF& box, CutLine& into)
{
    BoxCut cut(box, into);
    cut.moveTo(points[0]);
    for (qsizetype i = 1; i < count; ++i)
        cut.lineTo(points[i]);
}

void cutSegments(
    const QPointF* points, const qsizetype* segments, qsizetype count, const QRectF& box, CutLine& into)
{
    BoxCut cut(box, into);
    qsizetype before = -2;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = segments[k];
        if (i != before + 1)
            cut.moveTo(points[i]);
        cut.lineTo(points[i + 1]);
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
    const QRectF& box, CutLine& into)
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
                cut.lineTo(e);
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
                    ++into.steps; // a jump, however far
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
                    cut.lineTo(p2);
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

Outline outlineOf(const QPainterPath& path, double scale)
{
    // As QPainter's filling flattens a cubic: halved (de Casteljau) until its control points lie within a
    // quarter of a device pixel of its chord (measured as it measures it), at most 31 times deep.
    struct Cubic {
        double x1, y1, x2, y2, x3, y3, x4, y4;
    };
    const double flatness = scale > 0 ? 0.25 / scale : 0.25;
    const auto flatten = [&](OutlinePolygon& into, const Cubic& whole) {
        Cubic stack[32];
        stack[0] = whole;
        int top = 0;
        while (top >= 0) {
            const Cubic b = stack[top];
            const double y4y1 = b.y4 - b.y1, x4x1 = b.x4 - b.x1;
            double l = std::abs(x4x1) + std::abs(y4y1);
            double d;
            if (l > 1.) {
                d = std::abs(x4x1 * (b.y1 - b.y2) - y4y1 * (b.x1 - b.x2))
                    + std::abs(x4x1 * (b.y1 - b.y3) - y4y1 * (b.x1 - b.x3));
            } else {
                d = std::abs(b.x1 - b.x2) + std::abs(b.y1 - b.y2) + std::abs(b.x1 - b.x3)
                    + std::abs(b.y1 - b.y3);
                l = 1.;
            }
            if (d < flatness * l || top == 31) {
                into.emplace_back(b.x4, b.y4);
                --top;
                continue;
            }
            // The first half goes on top, the second where the whole was.
            Cubic first {}, second {};
            double c = (b.x2 + b.x3) * .5;
            first.x2 = (b.x1 + b.x2) * .5;
            second.x3 = (b.x3 + b.x4) * .5;
            first.x1 = b.x1;
            second.x4 = b.x4;
            first.x3 = (first.x2 + c) * .5;
            second.x2 = (second.x3 + c) * .5;
            first.x4 = second.x1 = (first.x3 + second.x2) * .5;
            c = (b.y2 + b.y3) / 2;
            first.y2 = (b.y1 + b.y2) * .5;
            second.y3 = (b.y3 + b.y4) * .5;
            first.y1 = b.y1;
            second.y4 = b.y4;
            first.y3 = (first.y2 + c) * .5;
            second.y2 = (second.y3 + c) * .5;
            first.y4 = second.y1 = (first.y3 + second.y2) * .5;
            stack[top] = second;
            stack[++top] = first;
        }
    };
    Outline outline;
    // Closes the last polygon: a last corner where it started is that corner.
    const auto close = [&] {
        if (!outline.empty() && outline.back().size() >= 2 && outline.back().back() == outline.back().front())
            outline.back().pop_back();
    };
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element& el = path.elementAt(e);
        if (el.isMoveTo()) {
            close();
            outline.emplace_back(1, QPointF(el));
        } else if (outline.empty()) {
            continue;
        } else if (el.isLineTo()) {
            outline.back().emplace_back(el);
        } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
            const QPointF a = outline.back().back(), c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
            flatten(outline.back(), { a.x(), a.y(), el.x, el.y, c2.x(), c2.y(), end.x(), end.y() });
            e += 2;
        }
    }
    close();
    return outline;
}

QPainterPath outlinePath(const Outline& outline)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const OutlinePolygon& polygon : outline) {
        if (polygon.size() < 2)
            continue;
        path.moveTo(polygon.front());
        for (size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(polygon[i]);
        path.closeSubpath();
    }
    return path;
}

Outline cutOutline(const Outline& outline, const QRectF& box)
{
    // Each polygon clipped to one side of the box after another (Sutherland and Hodgman): a corner inside is
    // kept, an edge that crosses the side is cut where it does, and the polygon runs along the side between
    // where it leaves and comes back, which keeps the winding of every point inside.
    const auto side = [](const OutlinePolygon& in, const auto& inside) {
        OutlinePolygon out;
        const size_t n = in.size();
        for (size_t i = 0; i < n; ++i) {
            const QPointF s = in[(i + n - 1) % n], e = in[i];
            const double vs = inside(s), ve = inside(e);
            if ((vs < 0) != (ve < 0))
                out.push_back(s + (e - s) * (vs / (vs - ve)));
            if (ve >= 0)
                out.push_back(e);
        }
        return out;
    };
    Outline cut;
    for (const OutlinePolygon& polygon : outline) {
        OutlinePolygon p = side(polygon, [&](QPointF q) { return q.x() - box.left(); });
        p = side(p, [&](QPointF q) { return box.right() - q.x(); });
        p = side(p, [&](QPointF q) { return q.y() - box.top(); });
        p = side(p, [&](QPointF q) { return box.bottom() - q.y(); });
        if (p.size() < 3)
            continue;
        cut.push_back(std::move(p));
    }
    return cut;
}

} // namespace chart
