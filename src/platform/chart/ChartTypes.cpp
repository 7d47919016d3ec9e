// Default looks of new series.
#include "platform/chart/ChartTypes.h"

#include <array>
#include <cstddef>

namespace chart {

namespace {

constexpr std::array<quint32, 12> SeriesColours {
    rgb(0, 0, 255),
    rgb(255, 0, 0),
    rgb(0, 160, 0),
    rgb(255, 0, 255),
    rgb(0, 160, 160),
    rgb(255, 128, 0),
    rgb(128, 0, 128),
    rgb(128, 64, 0),
    rgb(96, 96, 96),
    rgb(128, 128, 0),
    rgb(0, 0, 128),
    rgb(128, 0, 0),
};

// Shapes repeat every 8 series and colours every 12, so the two drift apart and a repeated colour
// comes with another shape.
constexpr std::array<int, 8> SeriesShapes {
    Shape::FilledCircle,
    Shape::FilledBox,
    Shape::FilledTriangle,
    Shape::FilledDiamond,
    Shape::FilledInvertedTriangle,
    Shape::Circle,
    Shape::Box,
    Shape::Triangle,
};

// Finds the least common multiple by stepping through the multiples of a: for 12 and 8, 12 leaves
// 4 and 24 leaves 0, so the result is 24. b must not be 0.
constexpr std::size_t cycleOf(std::size_t a, std::size_t b)
{
    std::size_t m = a;
    while (m % b != 0)
        m += a;
    return m;
}
static_assert(cycleOf(SeriesColours.size(), SeriesShapes.size()) == std::size_t(SeriesStyle::DefaultLooks));

} // namespace

SeriesStyle SeriesStyle::defaultFor(int series)
{
    // Series 0 and below get the look of series 1. Series 13 has index 12: the first colour again,
    // but shape 12 % 8 = 4, the inverted triangle.
    const size_t i = size_t(series > 0 ? series - 1 : 0);
    const quint32 colour = SeriesColours[i % SeriesColours.size()];
    SeriesStyle s;
    s.line = { LinePattern::Solid, 1, colour };
    s.symbol = { SeriesShapes[i % SeriesShapes.size()], 5, colour };
    s.fill = { FillPattern::Solid, colour };
    return s;
}

} // namespace chart
