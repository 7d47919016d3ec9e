// Which pixels of a picture drawn from the top down are opaque already, and the pixels a stroke may touch.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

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
    const double from = std::max(double(first), std::floor(p.x() - reach));
    const double to = std::min(double(last), std::floor(q.x() + reach));
    for (double c = from; c <= to; c += 1) {
        // The part of the segment within reach of the column, and its rows.
        const double a = std::clamp(c - reach, p.x(), q.x());
        const double b = std::clamp(c + 1 + reach, p.x(), q.x());
        double ya = p.y(), yb = q.y();
        if (dx > 0) {
            ya = p.y() + (a - p.x()) * slope;
            yb = p.y() + (b - p.x()) * slope;
        }
        const double top = std::floor(std::min(ya, yb) - reach);
        const double bottom = std::floor(std::max(ya, yb) + reach);
        if (!f(int(c), int(std::max(top, -1.0)), int(std::min(bottom, 1e9))))
            return false;
    }
    return true;
}

// Whether every pixel a segment may touch is opaque already (a segment wholly outside counts as covered).
inline bool segmentCovered(const PixelCover& cover, QPointF p, QPointF q, double reach)
{
    return forEachSegmentColumn(p, q, reach, 0, cover.width() - 1,
        [&](int column, int top, int bottom) { return cover.covered(column, top, bottom); });
}

inline void noteSegment(PixelCover& cover, QPointF p, QPointF q, double reach)
{
    forEachSegmentColumn(p, q, reach, 0, cover.width() - 1, [&](int column, int top, int bottom) {
        cover.note(column, top, bottom);
        return true;
    });
}

} // namespace chart
