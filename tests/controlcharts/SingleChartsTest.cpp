// The xbar-only and R-only computations: documented examples, one-column blocks, refusals.
#include "ControlChartTestSupport.h"
#include "TestSupport.h"
#include "controlcharts/RChart.h"
#include "controlcharts/XbarChart.h"

#include <gtest/gtest.h>

using namespace controlcharts;
using namespace controlcharts::testing;

// Runs the xbar and R computations on small blocks of text cells and checks the returned outcome
// directly, with no window involved. An outcome is either a refusal or a result, so each test that
// expects success reads the grid, the limits and the chart series from the result, while the
// refusal tests read the message and its flags. The xbar result fills the first chart part and the
// R result the second. Expected numbers are exact decimals worked out by hand or from reference
// factors, so a change in rounding or in the order of operations shows up as a failure.
TEST(XbarChart, TwoByTwoBlock)
{
    // Worked by hand: means 2 and 4, xbarbar 3, Rbar 3, A2(2) = 1.88.
    const ControlWindowOutcome out = computeXbarChart(block({ { "1", "3" }, { "2", "6" } }));
    ASSERT_FALSE(out.refused());
    const ControlWindowResult& w = out.result;
    EXPECT_EQ(w.kind, ControlWindowKind::ChartOneAndGrid);
    EXPECT_EQ(w.grid.maxCols, 5);
    EXPECT_EQ(w.grid.captions.join(u'|'), QStringLiteral("xbar|UCL|CL|LCL|Out-of-control Code"));
    EXPECT_EQ(dumpRows(w.grid, 2), QStringList({ "2|8.64|3|-2.64|", "4|8.64|3|-2.64|" }));
    const ControlLimitSet& l = w.chartOne->limits;
    // The zone lines lie two thirds of the way from the centre to a limit: 3 + (8.64 - 3) * 2/3 =
    // 6.76, and 3 - 5.64 * 2/3 = -0.76. EXPECT_EQ compares doubles exactly, so an error in the
    // last place fails here.
    EXPECT_EQ(l.UpperZone, 6.76);
    EXPECT_EQ(l.LowerZone, -0.76);
    EXPECT_EQ(labelTexts(w.chartOne->chart.y2Labels),
        QStringList({ "UCL= 8.64@8.64", "LCL= -2.64@-2.64", "CL= 3@3" }));
    EXPECT_FALSE(w.chartOne->chart.sampleLabels);
    EXPECT_EQ(w.chartOne->footerText, QStringLiteral("Sample"));
    EXPECT_FALSE(w.chartTwo);
    EXPECT_EQ(w.startLine, QStringLiteral("xbar control chart generation is starting"));
    // By hand: the minimum -2.64 (fraction .36, k = 2) moves down 0.1; the maximum 8.64 goes up to 8.7.
    EXPECT_DOUBLE_EQ(w.chartOne->chart.bounds.y.min, -2.74);
    EXPECT_DOUBLE_EQ(w.chartOne->chart.bounds.y.max, 8.7);
}

// Both rows have range 1, so the average range is not zero and the block escapes the zero-range
// refusal tested below.
TEST(XbarChart, MeansToEightDecimals)
{
    // 1, 2, 2 has mean 1.6666...; the grid and the point show 1.66666667, xbarbar uses the exact mean.
    const ControlWindowResult w = computeXbarChart(block({ { "1", "2", "2" }, { "1", "1", "2" } })).result;
    EXPECT_EQ(dumpRows(w.grid, 1).first().section(u'|', 0, 0), QStringLiteral("1.66666667"));
    EXPECT_EQ(w.chartOne->chart.y(ControlSeries::StatPoints)[0], 1.66666667);
    EXPECT_EQ(w.chartOne->limits.CL, (5.0 / 3 + 4.0 / 3) / 2);
}

// The table covers refusals on both sides of the start line: the last flag, afterStart, is false
// only for the unusable first column. The flag before it puts the cancel line ahead of the failure
// message, as the last three cases expect.
TEST(XbarChart, Refusals)
{
    const struct {
        const char* name;
        SubgroupBlock block;
        ChartRefusal expected;
    } cases[] = {
        { "first column without data", block({ { "label", "1" }, { "label", "2" } }),
            { "Fail xbar control chart generation", {}, false, false } },
        { "an empty cell", block({ { "1", "2" }, { "3", "" } }),
            { "Please, input valid data", {}, false, true } },
        { "one column", block({ { "1" }, { "2" }, { "4" } }),
            { "Fail xbar control chart generation", "Cancel xbar control chart generation", true, true } },
        { "zero ranges", block({ { "1", "1" }, { "2", "2" } }),
            { "Fail xbar control chart generation", "Cancel xbar control chart generation", true, true } },
        { "overflow", block({ { "1e308", "-1e308" }, { "1", "2" } }),
            { "Fail xbar control chart generation", "Cancel xbar control chart generation", true, true } },
    };
    for (const auto& c : cases) {
        const ControlWindowOutcome out = computeXbarChart(c.block);
        // This must stay an ASSERT: the lines below read through out.refusal, which has nothing to
        // give if the block was accepted. A failure here ends the whole test, so later cases do
        // not run.
        ASSERT_TRUE(out.refused()) << c.name;
        EXPECT_EQ(out.refusal->message, c.expected.message) << c.name;
        EXPECT_EQ(out.refusal->cancelLine, c.expected.cancelLine) << c.name;
        EXPECT_EQ(out.refusal->cancelLineBeforeMessage, c.expected.cancelLineBeforeMessage) << c.name;
        EXPECT_EQ(out.refusal->afterStart, c.expected.afterStart) << c.name;
    }
}

// One row is enough for an xbar chart as long as it has a spread: 1, 4, 7 gives mean 4 and range
// 6.
TEST(XbarChart, SingleRowDrawsOnePoint)
{
    const ControlWindowOutcome out = computeXbarChart(block({ { "1", "4", "7" } }));
    ASSERT_FALSE(out.refused());
    EXPECT_EQ(out.result.sampleCount, 1);
    // The x axis ends 0.05 past the last sample, here 1 + 0.05.
    EXPECT_EQ(out.result.chartOne->chart.bounds.x.max, 1.05);
}

TEST(RChart, TwoByThreeBlock)
{
    // Worked by hand: ranges 3 and 6, Rbar 4.5, D4(3) = 2.575, D3(3) = 0.
    const ControlWindowOutcome out = computeRChart(block({ { "1", "4", "2" }, { "3", "3", "9" } }));
    ASSERT_FALSE(out.refused());
    const ControlWindowResult& w = out.result;
    EXPECT_EQ(w.kind, ControlWindowKind::ChartTwoAndGrid);
    // The R columns start at grid column 6 even when the chart stands alone; columns 1 to 5 stay
    // empty and hidden, which is why the dumped rows begin with five separators.
    EXPECT_EQ(w.grid.captionFirstCol, 6);
    EXPECT_EQ(w.grid.captions.join(u'|'), QStringLiteral("R|UCL|CL|LCL|Out-of-control Code"));
    EXPECT_EQ(w.grid.hiddenColumns, std::vector<int>({ 1, 2, 3, 4, 5 }));
    EXPECT_EQ(dumpRows(w.grid, 2), QStringList({ "|||||3|11.5875|4.5|0|", "|||||6|11.5875|4.5|0|" }));
    const ControlChartPart& c = *w.chartTwo;
    // 4.5 + (11.5875 - 4.5) * 2/3 = 9.225.
    EXPECT_EQ(c.limits.UpperZone, 9.225);
    EXPECT_EQ(c.limits.LCL, 0);
    // A lower limit of 0 still appears in the grid but gives the chart no points; the next test
    // covers a limit above 0.
    EXPECT_TRUE(seriesPoints(c.chart, ControlSeries::LclLine).isEmpty());
    EXPECT_TRUE(seriesPoints(c.chart, ControlSeries::OutPoint).isEmpty());
    EXPECT_TRUE(c.chart.y2Labels.empty());
    EXPECT_FALSE(c.chart.limitLabels);
    EXPECT_TRUE(c.headerFromCaption);
    EXPECT_FALSE(w.chartOne);
}

TEST(RChart, PositiveLowerLimitIsDrawn)
{
    // Subgroups of 7 with ranges 5 and 7: Rbar 6, UCL 1.924 * 6, LCL 0.076 * 6, zone 6 + 5.544 * 2/3.
    const ControlWindowResult w = computeRChart(
        block({ { "0", "1", "2", "3", "4", "5", "1" }, { "0", "7", "1", "1", "1", "1", "1" } }))
                                      .result;
    const ControlChartPart& c = *w.chartTwo;
    EXPECT_EQ(c.limits.UCL, 11.544);
    EXPECT_EQ(c.limits.LCL, 0.456);
    EXPECT_EQ(c.limits.UpperZone, 9.696);
    EXPECT_EQ(seriesPoints(c.chart, ControlSeries::LclLine), QStringList({ "1:0.456", "2:0.456" }));
}

TEST(RChart, RangesToFiveDecimals)
{
    const ControlWindowResult w = computeRChart(block({ { "0", "0.1234567" }, { "0", "1" } })).result;
    // Section 5 counts from zero, so it is grid column 6, the first one after the hidden five.
    EXPECT_EQ(dumpRows(w.grid, 1).first().section(u'|', 5, 5), QStringLiteral("0.12346"));
    EXPECT_EQ(w.chartTwo->chart.y(ControlSeries::StatPoints)[0], 0.12346);
    // The centre line averages the unrounded ranges: 0.56172835. Averaging the shown 0.12346 and 1
    // would give 0.56173.
    EXPECT_EQ(w.chartTwo->limits.CL, (0.1234567 + 1) / 2);
}

// The flat row has range 0, below 0.57, and is the only one marked; the three ranges of 10 lie
// between the limits.
TEST(RChart, RangeBelowTheLowerLimitIsMarked)
{
    // n = 7, ranges 10, 10, 10, 0: Rbar 7.5, LCL 0.076 * 7.5 = 0.57, UCL 14.43.
    const QStringList spread { "0", "10", "5", "5", "5", "5", "5" },
        flat { "3", "3", "3", "3", "3", "3", "3" };
    const ControlWindowResult w = computeRChart(block({ spread, spread, spread, flat })).result;
    EXPECT_EQ(dumpRows(w.grid, 4).last(), QStringLiteral("|||||0|14.43|7.5|0.57|* {L,red}"));
}

// Unlike the xbar chart, the R chart accepts subgroups of one value.
TEST(RChart, OneColumnHasNoUpperLimit)
{
    const ControlWindowOutcome out = computeRChart(block({ { "4" }, { "5" }, { "6" } }));
    ASSERT_FALSE(out.refused());
    const ControlWindowResult& w = out.result;
    EXPECT_EQ(dumpRows(w.grid, 3), QStringList(3, QStringLiteral("|||||0||0|0|")));
    // The grid leaves the UCL cell blank, while the chart series carries 0 at that sample.
    EXPECT_EQ(seriesPoints(w.chartTwo->chart, ControlSeries::UclLine).first(), QStringLiteral("1:0"));
    EXPECT_TRUE(seriesPoints(w.chartTwo->chart, ControlSeries::OutPoint).isEmpty());
    EXPECT_TRUE(seriesPoints(w.chartTwo->chart, ControlSeries::RuleMarkOuter).isEmpty());
}

TEST(RChart, SubgroupsOf26UseExactFactors)
{
    // Rbar 2; D3, D4 from the python range moments; the zone from the rounded UCL.
    QStringList a, b;
    for (int i = 0; i < 26; ++i) {
        // Row a is 25 ones and a 3, row b a 0 and 25 twos, so both ranges are 2.
        a << (i == 25 ? QStringLiteral("3") : QStringLiteral("1"));
        b << (i == 0 ? QStringLiteral("0") : QStringLiteral("2"));
    }
    // The part is held by value because the outcome it comes from is a temporary destroyed at the
    // end of this statement.
    const ControlChartPart c = *computeRChart(block({ a, b })).result.chartTwo;
    EXPECT_EQ(c.limits.UCL, 3.06700131);
    EXPECT_EQ(c.limits.LCL, 0.93299869);
    // 2 + 1.06700131 * 2/3 = 2.71133421 to eight decimals.
    EXPECT_EQ(c.limits.UpperZone, 2.71133421);
}

// In the overflow case the range would be 3e308, beyond the largest double; here the failure
// message comes before the cancel line, the reverse of the xbar order.
TEST(RChart, Refusals)
{
    const struct {
        const char* name;
        SubgroupBlock block;
        ChartRefusal expected;
    } cases[] = {
        { "first column without data", block({ { "", "1" }, { "a", "2" } }),
            { "Fail R control chart generation", {}, false, false } },
        { "a word in the row", block({ { "1", "2" }, { "3", "four" } }),
            { "Please, input valid data", {}, false, true } },
        { "range overflows", block({ { "1.5e308", "-1.5e308" } }),
            { "Fail R control chart generation", "Cancel R control chart generation", false, true } },
    };
    for (const auto& c : cases) {
        const ControlWindowOutcome out = computeRChart(c.block);
        ASSERT_TRUE(out.refused()) << c.name;
        EXPECT_EQ(out.refusal->message, c.expected.message) << c.name;
        EXPECT_EQ(out.refusal->cancelLine, c.expected.cancelLine) << c.name;
        EXPECT_EQ(out.refusal->cancelLineBeforeMessage, c.expected.cancelLineBeforeMessage) << c.name;
        EXPECT_EQ(out.refusal->afterStart, c.expected.afterStart) << c.name;
    }
}
