// Which pixels of a picture drawn from the top down are opaque already, and the pixels a stroke may touch.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace chart {

// The pixels a fill paints, where its pattern repeats every 64 pixels (or a divisor of that) both ways:
// bit r of rows[c] tells whether it paints row r of column c, both counted modulo 64.
struct FillRows {
    std::uint64_t rows[64];
};

// The opaque pixels of a picture that is drawn behind what it holds (the last drawing first, each one with
// QPainter::CompositionMode_DestinationOver): anything drawn on an opaque pixel leaves it as it is, so a
// stroke, a symbol or a bar whose pixels are all opaque need not be drawn. Only the pixels noted after
// they were drawn count (one bit a pixel, by columns): what is not noted only costs a drawing that changes
// nothing. Pixels outside the picture count as opaque: nothing is drawn there.
class PixelCover {
public:
    explicit PixelCover(QImage& picture);
    // Pixels of a picture of that size that are only marked, never looked at (note and putBehind not used).
    explicit PixelCover(const QSize& size);
    int width() const { return m_width; }

    // Whether the pixels of the column from row top to row bottom (both included) are all opaque.
    bool covered(int column, int top, int bottom) const;
    bool covered(const QRect& pixels) const;
    // Whether the pixels of the box that the fill paints are all opaque: a patterned fill paints only some
    // of them, and a box of it is hidden once those are.
    bool covered(const QRect& pixels, const FillRows& fill) const;
    // Looks at the picture's pixels there and notes those that are opaque.
    void note(int column, int top, int bottom);
    void note(const QRect& pixels);
    // Marks those pixels opaque, as the caller knows them to be.
    void mark(int column, int top, int bottom);
    // Puts the pixels of `above` (a picture of the same size) there behind the picture's pixels, clearing
    // them in `above`, and notes those that become opaque. Pixels noted already are left as they are, in
    // both: whatever `above` holds there, it would change nothing.
    void putBehind(QImage& above, int column, int top, int bottom);

private:
    void set(int column, int word, std::uint64_t rows);

    QImage* m_picture;
    int m_width;
    int m_height;
    int m_words; // of rows, per column
    int m_stride; // per column: a word whose bit k tells that word k of rows is full, then the words of rows
    std::vector<std::uint64_t> m_bits;
    // Per word of rows, a bit a column: its word is full (a box of whole words is looked at in a few steps).
    int m_columnWords;
    std::vector<std::uint64_t> m_fullWords;
};

// Each channel of a premultiplied pixel p times a / 255, with QPainter's rounding (its BYTE_MUL).
inline quint32 pixelTimes(quint32 p, quint32 a)
{
    quint32 t = (p & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    quint32 x = ((p >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// QPainter's destination-over of premultiplied pixels, to the bit: s goes behind d, each channel of s
// times (255 - the alpha of d) / 255 with QPainter's rounding, added to d; behind an opaque d, d is left.
inline quint32 pixelBehind(quint32 d, quint32 s)
{
    const quint32 a = 255 - (d >> 24);
    if (a == 0 || s == 0)
        return d;
    return d + pixelTimes(s, a);
}

// QPainter's source-over of a premultiplied pixel s onto d, to the bit: s plus each channel of d times
// (255 - the alpha of s) / 255 with QPainter's rounding.
inline quint32 pixelOver(quint32 d, quint32 s)
{
    return s + pixelTimes(d, 255 - (s >> 24));
}

// What the pixel arithmetic here and in the drawing takes: a coordinate within a million pixels of the
// picture's origin, whose whole pixel an int holds with room to spare however it is rounded or widened. A
// hole (NaN), an infinity or a coordinate farther out is left to QPainter, which draws what of it shows.
constexpr double PixelReach = 1e6;
constexpr bool withinPixelReach(double v)
{
    return v > -PixelReach && v < PixelReach;
}
inline bool withinPixelReach(QPointF p)
{
    return withinPixelReach(p.x()) && withinPixelReach(p.y());
}
inline bool withinPixelReach(const QRectF& r)
{
    return withinPixelReach(r.topLeft()) && withinPixelReach(r.bottomRight());
}

// How far from a line's path (in pixels, either way, across or along) the pixels its pen may touch reach:
// half its width and the corner of a square end, and a pixel for smoothing and rounding.
inline double strokeReach(double penWidth)
{
    return 0.75 * std::max(1.0, penWidth) + 1.0;
}

// Calls f(column, top, bottom) for each pixel column the segment from p to q (device pixels, pixel (i, j)
// spanning [i, i + 1) x [j, j + 1)) may touch with a pen reaching `reach` from it, with the rows it may
// touch there; columns from first to last only. f returns false to stop; forEach... then returns false.
template <class F> bool forEachSegmentColumn(QPointF p, QPointF q, double reach, int first, int last, F f)
{
    if (p.x() > q.x())
        std::swap(p, q);
    const double dx = q.x() - p.x();
    const double slope = dx > 0 ? (q.y() - p.y()) / dx : 0;
    // The line's y at x, from the nearer end: from the farther one, a point a million million pixels out
    // leaves nothing of the near end's place.
    const auto yAt = [&](double x) {
        return x - p.x() <= q.x() - x ? p.y() + (x - p.x()) * slope : q.y() - (q.x() - x) * slope;
    };
    const double from = std::max(double(first), std::floor(p.x() - reach));
    const double to = std::min(double(last), std::floor(q.x() + reach));
    for (double c = from; c <= to; c += 1) {
        // The part of the segment within reach of the column, and its rows.
        double ya = p.y(), yb = q.y(); // a segment straight down: all of it
        if (dx > 0) {
            ya = yAt(std::clamp(c - reach, p.x(), q.x()));
            yb = yAt(std::clamp(c + 1 + reach, p.x(), q.x()));
        }
        double top = std::floor(std::min(ya, yb) - reach);
        double bottom = std::floor(std::max(ya, yb) + reach);
        if (std::isnan(top) || std::isnan(bottom)) { // the whole column
            top = -1;
            bottom = 1e9;
        }
        if (!f(int(c), int(std::clamp(top, -1.0, 1e9)), int(std::clamp(bottom, -2.0, 1e9))))
            return false;
    }
    return true;
}

// The pixels a stroke of a segment may touch: those within `across` of it (as forEachSegmentColumn takes a
// reach), the segment first made longer by `along` at either end in the direction it mostly runs.
struct StrokeReach {
    double along;
    double across;
};

// A pen a device pixel wide, not smoothed: QPainter steps along the way the segment mostly runs a pixel at
// a time and sets, at each step, the pixel the line passes through there, so what it draws hugs the line.
// Its steps start up to half a pixel before the segment's end rounded to the pixel, a square end or a turn
// back adds half a pixel and a step put in to close a gap at a join one more: two pixels along. Across, the
// line's place is worked out in fixed point, its ends to a 64th of a pixel and its slope to a 65536th of a
// pixel a step: it misses by less than a 32nd of a pixel and a 65536th a step. Only so tight a reach lets a
// steep line's end be covered where lines fan out from it, leaving the next column bare.
inline StrokeReach thinStrokeReach(QPointF p, QPointF q)
{
    const double steps = std::max(std::abs(q.x() - p.x()), std::abs(q.y() - p.y()));
    return { 2, 1.0 / 32 + (steps + 64) / 65536 };
}

// The reach of segment i (from line[i] to line[i + 1], device pixels, a NaN breaking the line) of a
// polyline QPainter draws with a pen reaching `wide` (strokeReach), or with a thin one (thinStrokeReach).
// A thin pen starts a segment where the one before it ended unless that one drew nothing: then where
// that one started. One that comes less than a pixel (across and along) from where it starts may draw
// nothing, and so may those before it, all starting where the first of them did, within a pixel of each
// one's own start; a segment two pixels long after them draws, and the next starts where it is given.
inline StrokeReach polylineSegmentReach(const QVector<QPointF>& line, qsizetype i, bool thin, double wide)
{
    const QPointF p = line[i], q = line[i + 1];
    if (thin && withinPixelReach(p) && withinPixelReach(q)) {
        const QPointF before = i > 0 ? line[i - 1] : QPointF();
        if (i == 0 || !withinPixelReach(before) || std::abs(p.x() - before.x()) + std::abs(p.y() - before.y()) >= 2)
            return thinStrokeReach(p, q);
    }
    return { 0, wide };
}

// forEachSegmentColumn of the pixels a stroke may touch (StrokeReach).
template <class F> bool forEachStrokeColumn(QPointF p, QPointF q, StrokeReach reach, int first, int last, F f)
{
    if (reach.along > 0) {
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        const double major = std::max(std::abs(dx), std::abs(dy));
        if (major > 0) {
            const QPointF step(dx / major * reach.along, dy / major * reach.along);
            p -= step;
            q += step;
        } else {
            // A point: the pixels round it both ways.
            return forEachSegmentColumn(p, q, reach.along + reach.across, first, last, f);
        }
    }
    return forEachSegmentColumn(p, q, reach.across, first, last, f);
}

// Whether every pixel a segment may touch within the clip (where anything is drawn, in the cover's pixels)
// is opaque already; a segment wholly outside counts as covered.
inline bool segmentCovered(
    const PixelCover& cover, const QRect& clip, QPointF p, QPointF q, StrokeReach reach)
{
    const int top = clip.top(), bottom = clip.bottom();
    return forEachStrokeColumn(p, q, reach, std::max(0, clip.left()),
        std::min(cover.width() - 1, clip.right()), [&](int column, int from, int to) {
            return cover.covered(column, std::max(from, top), std::min(to, bottom));
        });
}

inline void noteSegment(PixelCover& cover, QPointF p, QPointF q, double reach)
{
    forEachSegmentColumn(p, q, reach, 0, cover.width() - 1, [&](int column, int top, int bottom) {
        cover.note(column, top, bottom);
        return true;
    });
}

} // namespace chart
