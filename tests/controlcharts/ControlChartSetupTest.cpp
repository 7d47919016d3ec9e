// The fixed look of the two control charts before any point goes in.
#include "controlcharts/ControlChartSetup.h"
#include "TestSupport.h"

#include "platform/chart/ChartModel.h"

#include <gtest/gtest.h>

using namespace controlcharts;

namespace {

constexpr quint32 Red = chart::rgb(255, 0, 0);
constexpr quint32 Blue = chart::rgb(0, 0, 255);
constexpr quint32 White = chart::rgb(255, 255, 255);

// One row of the style table: line pattern and colour, symbol shape, colour and size; 0 where the
// set-up leaves the chart's own value.
struct Look {
    // The pattern and the shape are compared for all eleven rows, even when they are None. Only
    // the two colours and the size use 0 as "not checked", so a colour whose value is itself 0
    // cannot be demanded through this table.
    int pattern;
    quint32 lineColor;
    int shape;
    quint32 symbolColor;
    int symbolSize;
};

// Compares series 1 to 11 of group 1 with a fixed table; only the pattern of series 2, the lower
// limit, varies between callers. The function returns void because ASSERT_EQ needs that, and a
// failed ASSERT_EQ leaves this helper only: the calling test goes on with its own checks.
void expectLooks(const chart::ChartModel& c, int lclPattern)
{
    using chart::LinePattern::Dot, chart::LinePattern::None, chart::LinePattern::ShortDash,
        chart::LinePattern::Solid;
    // Row order is series order: the row at index s - 1 describes series s, so inserting or
    // swapping rows moves the expectations to other series.
    const Look looks[11] = {
        { ShortDash, Red, chart::Shape::None, 0, 0 },
        { lclPattern, Red, chart::Shape::None, 0, 0 },
        { Solid, Red, chart::Shape::None, 0, 0 },
        { Solid, Blue, chart::Shape::FilledCircle, Blue, 9 },
        { None, 0, chart::Shape::Circle, Blue, 13 },
        { None, 0, chart::Shape::Circle, White, 11 },
        { None, 0, chart::Shape::FilledCircle, Red, 9 },
        { None, 0, chart::Shape::Circle, Red, 13 },
        { None, 0, chart::Shape::Circle, White, 11 },
        { Dot, Red, chart::Shape::None, 0, 0 },
        { Dot, Red, chart::Shape::None, 0, 0 },
    };
    const chart::ChartGroup& g = c.group(1);
    ASSERT_EQ(g.numSeries(), 11);
    EXPECT_EQ(g.chartType(), chart::ChartType::Plot);
    for (int s = 1; s <= 11; ++s) {
        // Both chart tests come through this loop, so the trace is what tells which series a
        // failed check belongs to.
        SCOPED_TRACE(s);
        const chart::SeriesStyle st = g.style(s);
        const Look& l = looks[s - 1];
        EXPECT_EQ(st.line.pattern, l.pattern);
        if (l.lineColor) {
            EXPECT_EQ(st.line.color, l.lineColor);
        }
        EXPECT_EQ(st.symbol.shape, l.shape);
        if (l.symbolColor) {
            EXPECT_EQ(st.symbol.color, l.symbolColor);
        }
        if (l.symbolSize) {
            EXPECT_EQ(st.symbol.size, l.symbolSize);
        }
    }
}

// Every setting the set-up must write starts away from the model's default (and from the set-up's
// value), so that each check below fails when the set-up leaves it alone.
void startAwayFromTheSetUp(chart::ChartModel& c)
{
    // Green is none of the colours the set-up is expected to write, so a line, symbol or
    // background left alone shows up as a mismatch.
    constexpr quint32 Green = chart::rgb(0, 128, 0);
    chart::ChartGroup& g = c.group(1);
    g.setChartType(chart::ChartType::Bar);
    g.setNumSeries(11);
    for (int s = 1; s <= 11; ++s) {
        chart::SeriesStyle& st = g.style(s);
        st.line = { chart::LinePattern::LongShortLongDash, 3, Green };
        st.symbol = { chart::Shape::Cross, 3, Green };
        // The tests that check a solid fill look at series 3 for chart one and at series 1 and 2
        // for chart two, and set those fills again themselves just before the set-up runs.
        st.fill.pattern = chart::FillPattern::Percent50;
    }
    chart::Axis& x = c.axis(1);
    x.isShowing = false;
    x.annotationMethod = chart::Annotation::ValueLabels;
    x.font.size = 14;
    x.font.bold = true;
    c.axis(3).isShowing = true;
    for (int a : { 1, 2 }) {
        c.axis(a).gridSpacing.isDefault = true;
        c.axis(a).gridStyle.pattern = chart::LinePattern::Solid;
    }
    c.chartArea().plotBackground = Green;
    c.chartArea().background = Green;
    c.chartArea().plotAreaBoxed = false;
    c.frame().borderWidth = 4;
    c.frame().borderType = chart::Border::Shadow;
    c.header().font.size = 20;
    c.footer().font.size = 20;
}

// Holds what both charts share. Header and footer stay with the individual tests because they
// differ: chart one has its title in the header, chart two has "Sample" in the footer.
void expectCommonAxesAndBackgrounds(const chart::ChartModel& c)
{
    EXPECT_TRUE(c.axis(1).isShowing);
    EXPECT_FALSE(c.axis(3).isShowing);
    EXPECT_EQ(c.axis(1).annotationMethod, chart::Annotation::Values);
    EXPECT_EQ(c.axis(1).font.size, 9);
    EXPECT_FALSE(c.axis(1).font.bold);
    for (int a : { 1, 2 }) {
        EXPECT_FALSE(c.axis(a).gridSpacing.isDefault) << a;
        EXPECT_EQ(c.axis(a).gridStyle.pattern, chart::LinePattern::None) << a;
    }
    EXPECT_EQ(c.chartArea().plotBackground, White);
    EXPECT_EQ(c.chartArea().background, White);
    EXPECT_EQ(c.frame().borderWidth, 0);
    EXPECT_EQ(c.frame().borderType, 0);
    EXPECT_TRUE(c.chartArea().plotAreaBoxed);
}

} // namespace

TEST(ControlChartSetup, ChartOne)
{
    chart::ChartModel c;
    startAwayFromTheSetUp(c);
    c.group(1).style(3).fill.pattern = chart::FillPattern::None;
    SetupChartOne(c, QStringLiteral("xbar-R control chart"));
    expectLooks(c, chart::LinePattern::ShortDash);
    expectCommonAxesAndBackgrounds(c);
    EXPECT_EQ(c.header().text, QStringLiteral("xbar-R control chart"));
    EXPECT_EQ(c.header().font.size, 12);
    // A null and an empty QString compare equal, so this accepts either form of "no text".
    EXPECT_EQ(c.footer().text, QString());
    EXPECT_EQ(c.group(1).style(3).fill.pattern, chart::FillPattern::Solid);
    for (int s = 1; s <= 11; ++s) // nothing drawn yet
        EXPECT_EQ(c.group(1).numPoints(s), 0);

    // A model straight from its constructor, with a null title: the set-up must cope without the
    // series that the helper above creates beforehand.
    chart::ChartModel empty;
    SetupChartOne(empty, QString());
    EXPECT_EQ(empty.header().text, QString());
}

TEST(ControlChartSetup, ChartTwoDrawsTheLowerLimitUnlessItIsZero)
{
    // Only zero hides the line. Negative zero compares equal to 0.0 and hides it too, while 0.001
    // and -5 are both drawn, so neither a tolerance around zero nor a test for "positive" would
    // pass.
    const std::pair<double, int> cases[] = {
        { 0.0, chart::LinePattern::None },
        { -0.0, chart::LinePattern::None },
        { 0.001, chart::LinePattern::ShortDash },
        { -5, chart::LinePattern::ShortDash },
    };
    for (const auto& [lcl, pattern] : cases) {
        SCOPED_TRACE(lcl);
        chart::ChartModel c;
        startAwayFromTheSetUp(c);
        c.group(1).style(1).fill.pattern = chart::FillPattern::None;
        c.group(1).style(2).fill.pattern = chart::FillPattern::Percent50;
        SetupChartTwo(c, lcl);
        expectLooks(c, pattern);
        expectCommonAxesAndBackgrounds(c);
        EXPECT_EQ(c.footer().text, QStringLiteral("Sample"));
        EXPECT_EQ(c.footer().font.size, 12);
        EXPECT_EQ(c.header().text, QString());
        EXPECT_EQ(c.group(1).style(1).fill.pattern, chart::FillPattern::Solid);
        EXPECT_EQ(c.group(1).style(2).fill.pattern, chart::FillPattern::Solid);
    }
}

// Compares whole models, so anything that a second call adds to the first one's result, rather
// than replacing it, makes the two differ.
TEST(ControlChartSetup, SettingUpAgainGivesTheSameChart)
{
    chart::ChartModel once, twice;
    SetupChartTwo(once, 1.5);
    SetupChartTwo(twice, 1.5);
    SetupChartTwo(twice, 1.5);
    EXPECT_TRUE(once == twice);
}
