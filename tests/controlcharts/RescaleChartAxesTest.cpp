// Axis rescaling: the documented worked results, the joins, and bounds that never cut the drawn data.
#include "controlcharts/RescaleChartAxes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace controlcharts;

TEST(RescaleChartAxes, FractionDigitCount)
{
    // Decimals of the fractional part at 7 significant digits (worked by hand).
    const struct {
        double v;
        int k;
    } cases[] = { { 12.34, 2 }, { 0.0123, 4 }, { 100, 0 }, { 0, 0 }, { -3.7, 1 }, { 2.5, 1 }, { 3.540625, 6 },
        { 12.345678912, 7 } };
    for (const auto& c : cases)
        EXPECT_EQ(fractionDigitCount(c.v), c.k) << c.v;
}

namespace {
// A chart whose y2 axis carries nothing drawn (at most labels).
ChartAxisBounds rescale(double dataMin, double dataMax, const RescaleOptions& opt, int points = 5)
{
    return RescaleChartAxes({ { dataMin, dataMax }, std::nullopt, double(points) }, opt);
}
} // namespace

TEST(RescaleChartAxes, UpperBoundMatchingTheData)
{
    // The worked results: the next multiple of one unit of the last decimal but one, strictly above.
    const struct {
        double max, expected;
    } cases[]
        = { { 12.34, 12.4 }, { 12.36, 12.4 }, { 0.0123, 0.013 }, { 2.5, 3 }, { 100, 101 }, { 12.3, 13 } };
    for (const auto& c : cases) {
        const ChartAxisBounds b = rescale(1, c.max, RescaleConfig::XbarRChartOne);
        EXPECT_DOUBLE_EQ(b.y.max, c.expected) << c.max;
        EXPECT_EQ(b.y2.max, b.y.max);
    }
}

TEST(RescaleChartAxes, NegativeMaximumWithDataOnTheSecondAxis)
{
    // -3.7: Round(-3.7, 0) = -4 lies below, so one unit up: -3.
    const ChartAxisBounds b
        = RescaleChartAxes({ { -9, -3.7 }, AxisRange { -20, -10 }, 3 }, RescaleConfig::XbarRChartOne);
    EXPECT_DOUBLE_EQ(b.y.max, -3.0);
}

TEST(RescaleChartAxes, LowerBoundMatchingTheData)
{
    // ZeroMinimumRule keeps the empty y2 axis (minimum 0) from pulling the minimum down to 0.
    const struct {
        double min, expected;
    } cases[] = { { 3.2, 2.2 }, { 3.25, 3.15 }, { 0.55, 0.45 }, { -3.7, -4.7 }, { 40, 39.6 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rescale(c.min, 50, RescaleConfig::XbarRChartOne).y.min, c.expected) << c.min;
}

// The CV chart's ends, with the worked results of its axis rules: decimal steps as for every chart, whole
// ends moved by a tenth of a percent. The negative whole minimum widens outward, as for every chart.
TEST(RescaleChartAxes, CvChartEnds)
{
    const struct {
        double max, expected;
    } tops[] = { { 2, 2.002 }, { 2.5, 3 }, { 0.75, 0.8 }, { 0.25, 0.3 }, { 1.125, 1.13 } };
    for (const auto& c : tops) {
        const ChartAxisBounds b = rescale(0.01, c.max, RescaleConfig::CvChart);
        EXPECT_DOUBLE_EQ(b.y.max, c.expected) << c.max;
        EXPECT_EQ(b.y2.max, b.y.max);
    }
    const struct {
        double min, expected;
    } bottoms[] = { { 0.25, 0.15 }, { 2, 1.998 }, { 0, 0 }, { -2.5, -3.5 }, { -2, -2.002 } };
    for (const auto& c : bottoms) {
        const ChartAxisBounds b = rescale(c.min, 5.5, RescaleConfig::CvChart);
        EXPECT_DOUBLE_EQ(b.y.min, c.expected) << c.min;
        EXPECT_EQ(b.y2.min, b.y.min);
    }
}

TEST(RescaleChartAxes, WholeNegativeBoundsWidenOutward)
{
    // A plain x1.01 / x0.99 would pull -100 inward and cut the line there off.
    ChartAxisBounds b
        = RescaleChartAxes({ { -300, -100 }, AxisRange { -400, -200 }, 3 }, RescaleConfig::XbarRChartOne);
    EXPECT_DOUBLE_EQ(b.y.max, -99);
    b = rescale(-100, 50, RescaleConfig::XbarRChartOne);
    EXPECT_DOUBLE_EQ(b.y.min, -101);
}

TEST(RescaleChartAxes, AnEmptySecondAxisTakesNoPartInTheRange)
{
    // Data around 74.00 +- 0.01 on a chart whose y2 axis carries only labels: the range stays around the
    // data (widened by one unit of the last decimal but one), not 0 to 74.
    const struct {
        RescaleOptions opt;
        double lo, hi, min, max;
    } cases[] = {
        // The unit of the last decimal but one (0.1) is more than the span (0.02): one unit of the last
        // decimal instead, so the data keep the height.
        { RescaleConfig::XbarChart, 73.99, 74.01, 73.98, 74.02 },
        { RescaleConfig::XbarChart, 3.2, 12.34, 2.2, 12.4 },
        { RescaleConfig::XbarRChartOne, -12.34, -3.2, -12.44, -3 }, // all negative: no pull up to 0
        { RescaleConfig::RChart, 0.5, 3.540625, 0.5, 3.54063 },
    };
    for (const auto& c : cases) {
        const ChartAxisBounds b = rescale(c.lo, c.hi, c.opt);
        EXPECT_NEAR(b.y.min, c.min, 1e-12) << c.lo;
        EXPECT_NEAR(b.y.max, c.max, 1e-12) << c.hi;
        EXPECT_EQ(b.y2.min, b.y.min);
        EXPECT_EQ(b.y2.max, b.y.max);
    }
}

TEST(RescaleChartAxes, WithoutZeroMinimumRuleAFilledSecondAxisAtZeroPullsToZero)
{
    const ChartAxisBounds b
        = RescaleChartAxes({ { 3.2, 12.34 }, AxisRange { 0, 5 }, 5 }, RescaleConfig::XbarChart);
    EXPECT_EQ(b.y.min, 0);
    EXPECT_EQ(b.y2.min, 0);
    EXPECT_DOUBLE_EQ(b.y.max, 12.4);
}

TEST(RescaleChartAxes, XAxisRunsAroundTheSamples)
{
    for (int n : { 1, 7, 250 }) {
        const ChartAxisBounds b = rescale(1, 2, RescaleConfig::RChart, n);
        EXPECT_DOUBLE_EQ(b.x.min, 0.95);
        EXPECT_DOUBLE_EQ(b.x.max, n + 0.05);
    }
}

TEST(RescaleChartAxes, FlatData)
{
    const ChartAxisBounds b
        = RescaleChartAxes({ { 5, 5 }, AxisRange { 5, 5 }, 4 }, RescaleConfig::XbarRChartOne);
    EXPECT_DOUBLE_EQ(b.y.max, 5.05);
    EXPECT_DOUBLE_EQ(b.y.min, 4.95);
}

TEST(RescaleChartAxes, RangeChartMatchesByText)
{
    // 0.1 + 0.2 writes as 0.3, which is not the maximum itself: the bound stays at the data.
    ChartAxisBounds b = rescale(0, 0.1 + 0.2, RescaleConfig::RChart);
    EXPECT_EQ(b.y.max, 0.1 + 0.2);
    EXPECT_EQ(b.y.min, 0);
    // 3.540625 reads back exactly: Round(3.540625, 5) = 3.54062 is not above it, so 3.54063.
    b = rescale(0, 3.540625, RescaleConfig::XbarRChartTwo);
    EXPECT_DOUBLE_EQ(b.y.max, 3.54063);
    EXPECT_EQ(b.y.min, 0); // no widening of the lower bound
}

TEST(RescaleChartAxes, SecondAxisMatchNeverRoundsBelowTheData)
{
    // y2 maximum 12.35 (k = 2) rounds to 12.3, below both 12.34 and 12.35: one unit up instead.
    const ChartAxisBounds b
        = RescaleChartAxes({ { 1, 12.34 }, AxisRange { 0, 12.35 }, 3 }, RescaleConfig::RChart);
    EXPECT_DOUBLE_EQ(b.y.max, 12.4);
    EXPECT_EQ(b.y2.max, b.y.max);
}

TEST(RescaleChartAxes, NeverCutsDrawnData)
{
    // Every configuration, on data of many shapes, keeps every drawn value inside both axes.
    const RescaleOptions configs[] = { RescaleConfig::XbarRChartOne, RescaleConfig::XbarRChartTwo,
        RescaleConfig::XbarChart, RescaleConfig::RChart };
    const double values[] = { -1e6, -100, -12.34, -3.7, -1, -0.0123, 0, 0.0123, 0.55, 2.5, 12.34, 12.36, 100,
        1e6, 1.7976931348623157e308 };
    for (const auto& opt : configs)
        for (double lo : values)
            for (double hi : values) {
                if (hi < lo)
                    continue;
                const ChartAxisBounds b = rescale(lo, hi, opt);
                EXPECT_LE(b.y.min, lo) << lo << " " << hi;
                EXPECT_GE(b.y.max, hi) << lo << " " << hi;
                EXPECT_TRUE(std::isfinite(b.y.max) && std::isfinite(b.y.min));
                EXPECT_EQ(b.y2.min, b.y.min);
                EXPECT_EQ(b.y2.max, b.y.max);
            }
}

// Round typed limits far from the points: where the documented step would widen a bound by more than the
// span of everything drawn, the bound moves by the unit of its last decimal (1 for a whole one), or by the
// largest power of ten within the span where that is smaller. Worked by hand:
// - -0.02 .. -0.002 (span 0.018): the top -0.002 steps to 0 (by 0.002, within the span); the bottom
//   would go to -0.12 (by 0.1), so it goes by 0.01 to -0.03.
// - 74 .. 74.02 (span 0.02): 74 x 0.99 = 73.26 is 0.74 away, so by min(1, 0.01) to 73.99; 74.1 is 0.08
//   above 74.02, so by 0.01 to 74.03.
// - 73.98 .. 74 (span 0.02): 74 x 1.01 = 74.74, so 74.01; 73.88 is 0.1 below 73.98, so 73.97.
// - -0.02 .. -0.0196 (span 0.0004): the bottom by 10^-4 to -0.0201; the top's step to -0.019 is 0.0006,
//   so by 10^-4 to -0.0195.
// - 3.2 .. 5 (span 1.8): 2.2 is within the span and stays; 5 x 1.01 = 5.05 likewise.
TEST(RescaleChartAxes, RoundBoundsFarFromTheDataWidenByTheirOwnUnit)
{
    const struct {
        RescaleOptions opt;
        double lo, hi, min, max;
    } cases[] = {
        { RescaleConfig::XbarChart, -0.02, -0.002, -0.03, 0 },
        { RescaleConfig::XbarRChartOne, 74, 74.02, 73.99, 74.03 },
        { RescaleConfig::XbarChart, 73.98, 74, 73.97, 74.01 },
        { RescaleConfig::XbarChart, -0.02, -0.0196, -0.0201, -0.0195 },
        { RescaleConfig::XbarChart, 3.2, 5, 2.2, 5.05 },
    };
    for (const auto& c : cases) {
        const ChartAxisBounds b = rescale(c.lo, c.hi, c.opt);
        EXPECT_NEAR(b.y.min, c.min, 1e-12) << c.lo << " .. " << c.hi;
        EXPECT_NEAR(b.y.max, c.max, 1e-12) << c.lo << " .. " << c.hi;
        EXPECT_EQ(b.y2.min, b.y.min);
        EXPECT_EQ(b.y2.max, b.y.max);
    }
}
