// Long lines, polygons and bars drawn as the picture's pixels can show them: a run of consecutive points
// that fall on one pixel column (or one pixel of a radar's rim) is drawn through its first, lowest,
// highest and last points, which cover the same pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

namespace chart {

// Whether long lines, polygons and bars are drawn reduced (the default). Off, every point and bar is drawn
// as it is, for tests that compare the two pictures.
void setPixelReduction(bool on);
bool pixelReduction();

// The bin of a point that breaks the line (a hole): kept as it is, and it ends the run before it.
inline constexpr long long BreakBin = std::numeric_limits<long long>::min();

// The bin of a pixel coordinate: its pixel, counted from 0; BreakBin for a coordinate that is not finite.
inline long long pixelBin(double coordinate)
{
    if (!(coordinate > -1e15 && coordinate < 1e15))
        return BreakBin;
    return static_cast<long long>(coordinate < 0 ? coordinate - 1 : coordinate); // rounded down
}

// Calls keep(i), in order, for the points of a polyline of count points to draw: of each run of
// consecutive points in one bin (binOf(i)), its first point, the points of least and of greatest
// measureOf(i), and its last, each once. Along the run the line goes through those extremes, and it enters
// and leaves the bin where it did.
template <class BinOf, class MeasureOf, class Keep>
void keepBinExtremes(std::size_t count, BinOf binOf, MeasureOf measureOf, Keep keep)
{
    std::size_t i = 0;
    while (i < count) {
        const long long bin = binOf(i);
        if (bin == BreakBin) {
            keep(i++);
            continue;
        }
        std::size_t last = i, lo = i, hi = i;
        double least = measureOf(i), greatest = least;
        while (last + 1 < count && binOf(last + 1) == bin) {
            ++last;
            const double v = measureOf(last);
            if (v < least) {
                least = v;
                lo = last;
            } else if (v > greatest) {
                greatest = v;
                hi = last;
            }
        }
        const std::size_t a = std::min(lo, hi), b = std::max(lo, hi);
        keep(i);
        if (a != i)
            keep(a);
        if (b != a)
            keep(b);
        if (last != b)
            keep(last);
        i = last + 1;
    }
}

// A line wider than a pixel with more segments than the picture has pixels across is drawn a few segments
// at a time: stroked whole, its outline crosses itself on every row thousands of times, and filling that
// outline costs time that grows with the square of the crossings (a line a pixel wide is not stroked into
// an outline). Calls draw(first, count) for pieces of at most
// PieceVertices points, each starting where the last ended; drawn with round caps, two pieces meet as
// the round joint of the whole line would.
inline constexpr std::size_t PieceVertices = 32;
template <class Draw> void forEachPiece(std::size_t count, double penWidth, Draw draw)
{
    if (count <= PieceVertices || penWidth <= 1) {
        draw(std::size_t(0), count);
        return;
    }
    for (std::size_t first = 0; first + 1 < count; first += PieceVertices - 1)
        draw(first, std::min(PieceVertices, count - first));
}

} // namespace chart
