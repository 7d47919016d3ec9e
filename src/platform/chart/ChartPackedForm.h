// The packed form of a chart as project files keep it: its records, its limits and what reading it takes.
#pragma once

#include "platform/chart/ChartGroup.h"
#include "platform/chart/ChartXmlScan.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace chart::packed {

// The mark, the form's version and the length of the XML head (little-endian 32-bit numbers), that XML (the
// chart without its series' points, value labels and point labels), then records of one tag byte each:
//   'F' group series count value
//                         series `series` (32-bit) of chart group `group` (one byte) is count points (32-bit)
//                         all of one y value (8 bytes; 1E308: all holes)
//   'Y' group series count
//                         the series is count points, whose y values follow as number records
//   'X' group series count
//                         the series' own x values of its points 1..count (NaN: none of its own) follow as
//                         number records; after the series' 'F' or 'Y' record, and count at most its points
//   'V' axis first count  axis (one byte) has the value labels first, first + 1, ... (first 64-bit), count of
//                         them, each with its number's digits as its text
//   'L' axis count        the axis's count value labels: their values as number records, then their texts
//   'P' group count       the group's count point labels, as texts
//   'E'                   the end.
// Number records of count numbers hold the numbers 0, 1, ..., count - 1 in turn, in the records of the
// sheet's packed form: 'N' first count and count doubles, or 'D' first count scale width base and the
// planes of short decimals (see platform/grid/PackedNumbers.h).
// A text is its length in UTF-16 code units (one byte below LongText; LongText, then 32 bits) and those
// units. A part is walked for what its records state, and weighed, before anything is made for it.
constexpr char Mark[8] = { '\x89', 'O', 'R', 'X', 'C', 'H', 'T', '\n' };
constexpr quint32 Version = 1;
constexpr char Fill = 'F', Ys = 'Y', Xs = 'X', Numbered = 'V', Labels = 'L', PointLabels = 'P', End = 'E';
constexpr std::uint8_t LongText = 255;
// The most labels of one list: the most points a series holds.
constexpr quint32 MostLabels = quint32(ChartGroup::MaxPoints);
// Numbered labels stand for doubles: their numbers stay below 2^53 in size, where each is exact.
constexpr qint64 LargestExact = qint64(1) << 53;
static_assert(
    std::endian::native == std::endian::little, "the packed form is written as the memory holds it");

// What reading a list takes in memory at its peak, charged from its record's statement before anything is
// made for it. The reading takes room for each list once, exactly as long as stated, and keeps the room
// it took: a series is 8 bytes a point (one of a single value too, whose drawing and ranges walk its
// points); value labels are their values as read, then the labels' own values, ends and characters;
// point labels are a string each in the group's list, each text beyond the empty one a block of its own
// (its characters, a terminating unit, the string's header and the C library's header and rounding). A
// group that had point labels before the list moves them to a list long enough for both. The records'
// bytes pass through a window of a megabyte at most (a text straight into its place): a project charges
// a packed part its bytes once for them.
// The head, read whole and then as the XML form is (see ChartXmlScan.h): its bytes, the room Qt's reader
// takes them through (twice the bytes of a small head, 512 KB at most: its own room of two texts of 128
// KB and the pieces handed to it, 0.3 MB measured for heads of 0.7 to 7.4 MB of text labels and markers),
// and the scan's charges besides. A head holds no point lists, whose reading takes room beside.
inline qint64 headWeight(qint64 bytes)
{
    return bytes + std::min(2 * bytes, qint64(512) << 10);
}
// A list of y or own x values (tag Ys or Xs) is kept as read, 8 bytes a point. A series of one value
// throughout (tag Fill) keeps that value alone, however many points it states, and is charged for
// drawing them (ChartDrawnWeight.h); one of holes throughout draws nothing and is charged as a list, so
// that what a few bytes state stays bound by what one project may take.
inline qint64 seriesWeight(char tag, qint64 points, bool holes = false)
{
    return tag == Fill && !holes ? 0 : 8 * points;
}
inline qint64 valueLabelsWeight(qint64 count, qint64 chars)
{
    return 20 * count + 2 * chars;
}
inline qint64 pointLabelsWeight(qint64 count)
{
    return 24 * count;
}
inline qint64 pointLabelTextWeight(qint64 chars)
{
    return chars == 0 ? 0 : 40 + 2 * chars;
}
static_assert(sizeof(QString) == 24, "a point label is weighed as a string of three pointers");

} // namespace chart::packed
