// The axis ranges of the analysis-of-variance charts, case by case.
#include "anova/AnovaAxisScaling.h"

#include <gtest/gtest.h>

using anova::IntervalChartScaleInput;
using anova::scaleIntervalChart;
using anova::ValueRange;

namespace {

// A chart whose automatic ranges are its data extremes, both axes alike.
IntervalChartScaleInput onData(ValueRange y)
{
    IntervalChartScaleInput in;
    in.yData = in.y2Data = in.yAuto = in.y2Auto = y;
    in.xDataMax = 3;
    return in;
}

} // namespace

TEST(AnovaAxisScaling, MaximumOnTheDataMovesToTheNextShorterNumber)
{
    // Worked cases of the scaling rules: decimals d of the bound, rounded to d - 1 places and one step
    // up unless the rounding already went up; a whole bound by 1 %, outwards below 0.
    const struct {
        double max;
        double expected;
    } cases[] = { { 12.34, 12.4 }, { 12.37, 12.4 }, { 12.3, 13 }, { -12.34, -12.3 }, { 40, 40.4 }, { 0, 0 },
        { 12.345678, 12.34568 }, { -5, -4.95 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(scaleIntervalChart(onData({ -100, c.max })).y.max, c.expected) << c.max;
}

TEST(AnovaAxisScaling, MinimumOnTheDataDropsOneStepOfItsLastDecimalButOne)
{
    const struct {
        double min;
        double expected;
    } cases[] = { { 2.35, 2.25 }, { 2.5, 1.5 }, { 2.05, 1.95 }, { -2.3, -3.3 }, { -12.34, -12.44 },
        { 20, 19.8 }, { 0, 0 }, { 2.99999999, 2.99999999 * 0.99 }, { 5.1234567, 5.1234557 } };
    for (const auto& c : cases)
        EXPECT_NEAR(scaleIntervalChart(onData({ c.min, 100 })).y.min, c.expected, 1e-12) << c.min;
}

TEST(AnovaAxisScaling, CommonRangeOfBothAxesAndTheLevelAxis)
{
    IntervalChartScaleInput in;
    in.yAuto = { 0.5, 2.0 };
    in.y2Auto = { -1.0, 5.0 };
    in.yData = { 0.7, 1.8 };
    in.y2Data = { -0.9, 4.9 };
    in.xDataMax = 4;
    anova::IntervalChartScale s = scaleIntervalChart(in);
    EXPECT_EQ(s.y.max, 5.0);
    EXPECT_EQ(s.y.min, -1.0);
    EXPECT_EQ(s.x.min, 0.95);
    EXPECT_EQ(s.x.max, 4.05);
    in.xDataMax = 4.6;
    EXPECT_EQ(scaleIntervalChart(in).x.max, 4.05);

    // A maximum the data pass: the data maximum, then moved off it. A minimum that only the y2 data reach
    // moves as well.
    in.yAuto = in.y2Auto = { 1, 12.0 };
    in.yData = { 3, 12.34 };
    in.y2Data = { 1, 5 };
    s = scaleIntervalChart(in);
    EXPECT_DOUBLE_EQ(s.y.max, 12.4);
    EXPECT_DOUBLE_EQ(s.y.min, 0.99);
}

TEST(AnovaAxisScaling, AutomaticRangeLeavesAMargin)
{
    const struct {
        ValueRange data;
        ValueRange expected;
    } cases[] = { { { 1, 3 }, { 0.9, 3.1 } }, { { 2, 2 }, { 1.9, 2.1 } }, { { 0, 0 }, { -1, 1 } },
        { { -4, -4 }, { -4.2, -3.8 } } };
    for (const auto& c : cases) {
        const ValueRange r = anova::automaticRange(c.data);
        EXPECT_DOUBLE_EQ(r.min, c.expected.min);
        EXPECT_DOUBLE_EQ(r.max, c.expected.max);
    }
}
