// The xbar-R computation: a worked worksheet, typed limits, every refusal, large subgroups.
#include "controlcharts/XbarRChart.h"
#include "ControlChartTestSupport.h"
#include "TestSupport.h"
#include "controlcharts/SampleAxisLabels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controlcharts;
using namespace controlcharts::testing;

namespace {

// Twelve subgroups of three (mean, range): a run of eight above the centre line with one point beyond
// the UCL, a point below the LCL, and eight falling ranges.
XbarRInput worksheet()
{
    // Each inner list is one subgroup and each position in it one observation column. The means
    // add up to 126.3 and the ranges to 16.5, so the centre lines are 126.3 / 12 = 10.525 and 16.5
    // / 12 = 1.375. Changing any cell moves these and with them nearly every expected value in the
    // two worksheet tests.
    XbarRInput in;
    in.block = block({ { "10.6", "11.6", "12.6" }, { "8.9", "10", "11.1" }, { "9.75", "10.7", "11.65" },
        { "9.8", "10.6", "11.4" }, { "10.1", "10.8", "11.5" }, { "9.95", "10.55", "11.15" },
        { "10.1", "10.6", "11.1" }, { "10.25", "10.65", "11.05" }, { "10.4", "10.7", "11.0" },
        { "11.95", "13.2", "14.45" }, { "7.0", "7.5", "8.0" }, { "9.25", "9.4", "9.55" } });
    return in;
}

} // namespace

TEST(XbarRChart, WorkedWorksheetGrid)
{
    // Expected texts from a python3 standard-library script (not kept) that follows the documented
    // arithmetic: means and ranges to 4 decimals in the grid, xbarbar from means rounded to 6 decimals,
    // limits to 8 decimals with A2 = 1.023, D3 = 0, D4 = 2.575, rules read literally from their counters.
    const ControlWindowOutcome out = computeXbarRChart(worksheet());
    // A refusal ends the test here, because the result read below has meaning only for a
    // computation that went through.
    ASSERT_FALSE(out.refused());
    const ControlWindowResult& w = out.result;
    EXPECT_EQ(w.kind, ControlWindowKind::TwoCharts);
    EXPECT_EQ(w.sampleCount, 12);
    EXPECT_EQ(w.subgroupSize, 3);
    EXPECT_EQ(w.grid.maxCols, 10);
    // One row per subgroup plus a fixed 13, so the expected value grows with the worksheet.
    EXPECT_EQ(w.grid.maxRows, 12 + 13);
    EXPECT_EQ(w.grid.captionFirstCol, 1);
    EXPECT_EQ(w.grid.captions.join(u'|'),
        QStringLiteral("xbar|xbar UCL|xbar CL|xbar LCL|xbar Code|R|R UCL|R CL|R LCL|R Code"));
    EXPECT_TRUE(w.grid.hiddenColumns.empty());
    const QString x = QStringLiteral("11.931625|10.525|9.118375|");
    const QString r = QStringLiteral("|3.540625|1.375|0|");
    const QStringList expected {
        "11.6|" + x + "|2" + r,
        "10|" + x + "|2.2" + r + "B ",
        "10.7|" + x + "A |1.9" + r + "B ",
        "10.6|" + x + "A |1.6" + r + "B ",
        "10.8|" + x + "A |1.4" + r + "B ",
        "10.55|" + x + "A |1.2" + r + "B ",
        "10.6|" + x + "A |1" + r + "B ",
        "10.65|" + x + "A |0.8" + r + "B ",
        "10.7|" + x + "A |0.6" + r + "B ",
        "13.2|" + x + "* A {L,red}|2.5" + r,
        "7.5|" + x + "* {L,red}|1" + r,
        "9.4|" + x + "|0.3" + r,
    };
    // Each row holds ten cells, with the limits repeated on every row. A marks the means of
    // subgroups 3 to 10, the eight in a row above 10.525; subgroup 2, at 10, lies below and breaks
    // any earlier run. B marks ranges 2 to 9, which fall from 2.2 to 0.6 before 2.5 ends the run.
    // The star marks a mean outside its limits: 13.2 is above 11.931625 and 7.5 is below 9.118375.
    // Subgroup 10 meets both conditions and carries both marks in one cell, while 9.4 is still
    // inside and stays bare.
    EXPECT_EQ(dumpRows(w.grid, 12), expected);
    EXPECT_EQ(w.startLine, QStringLiteral("xbar-R control chart generation is starting"));
    EXPECT_EQ(w.completedLine, QStringLiteral("xbar-R control chart generation is completed"));
}

TEST(XbarRChart, WorkedWorksheetCharts)
{
    const ControlWindowResult w = computeXbarRChart(worksheet()).result;
    // Both parts are dereferenced below, so a missing one has to stop the test.
    ASSERT_TRUE(w.chartOne && w.chartTwo);
    const ControlChartContent& one = w.chartOne->chart;
    const ControlChartContent& two = w.chartTwo->chart;

    // With estimated limits the zone lines lie two thirds of the way from the centre line to each
    // limit. For the means the half-width is 1.023 * 1.375 = 1.406625, and two thirds of it,
    // 0.93775, gives 10.525 + 0.93775 = 11.46275 and 10.525 - 0.93775 = 9.58725.
    EXPECT_DOUBLE_EQ(w.chartOne->limits.UCL, 11.931625);
    EXPECT_DOUBLE_EQ(w.chartOne->limits.UpperZone, 11.46275);
    EXPECT_DOUBLE_EQ(w.chartOne->limits.LowerZone, 9.58725);
    // The two sides of the R chart differ, since its LCL is 0 and not the mirror of the UCL: 1.375
    // + 2.165625 * 2/3 = 2.81875 above, but 1.375 - 1.375 * 2/3 = 0.45833333 below.
    EXPECT_DOUBLE_EQ(w.chartTwo->limits.UpperZone, 2.81875);
    EXPECT_DOUBLE_EQ(w.chartTwo->limits.LowerZone, 0.45833333);

    EXPECT_EQ(seriesPoints(one, ControlSeries::OutPoint), QStringList({ "10:13.2", "11:7.5" }));
    // These eight marks are the same subgroups 3 to 10 that show A in the grid, so the inner marks
    // also begin at subgroup 3. A point can be in this series and in the out-of-limit series at
    // once, as subgroup 10 is.
    EXPECT_EQ(seriesPoints(one, ControlSeries::RuleMarkOuter).size(), 8);
    EXPECT_EQ(seriesPoints(one, ControlSeries::RuleMarkInner).first(), QStringLiteral("3:10.7"));
    EXPECT_EQ(seriesPoints(one, ControlSeries::UpperZoneLine).size(), 12);
    EXPECT_EQ(seriesPoints(one, ControlSeries::StatPoints).at(2), QStringLiteral("3:10.7"));
    // The R chart has zone values among its limits but draws no zone line from them.
    EXPECT_TRUE(seriesPoints(two, ControlSeries::UpperZoneLine).isEmpty());
    EXPECT_EQ(
        seriesPoints(two, ControlSeries::LclLine).first(), QStringLiteral("1:0")); // LCL 0 is drawn data
    EXPECT_EQ(seriesPoints(two, ControlSeries::RuleMarkOuter).size(), 8);

    // Each entry reads as text@position. The comparison depends on order, and the order differs
    // between the charts: the means list LCL before CL, the ranges list CL before LCL.
    EXPECT_EQ(labelTexts(one.y2Labels),
        QStringList({ "UCL= 11.931625@11.931625", "LCL= 9.118375@9.118375", "CL= 10.525@10.525" }));
    EXPECT_EQ(
        labelTexts(two.y2Labels), QStringList({ "UCL= 3.540625@3.540625", "CL= 1.375@1.375", "LCL= 0@0" }));
    EXPECT_TRUE(one.limitLabels && two.limitLabels);
    EXPECT_TRUE(one.sampleLabels && two.sampleLabels);
    EXPECT_EQ(one.xLabels.size(), 12u);
    EXPECT_EQ(one.xLabels[11].text, QStringLiteral("12"));
    EXPECT_EQ(one.yTitle, QStringLiteral("xbar"));
    EXPECT_EQ(two.yTitle, QStringLiteral("R"));

    // Rescaled by hand: xbar data 7.5..13.2 give 6.5..14; R data 0..3.540625 give 0..3.54063.
    EXPECT_DOUBLE_EQ(one.bounds.y.min, 6.5);
    // The points set both ends here, as the limits 9.118375 and 11.931625 lie inside 7.5 to 13.2.
    // On the R chart the limits set them, because the largest range is only 2.5.
    EXPECT_DOUBLE_EQ(one.bounds.y.max, 14);
    EXPECT_DOUBLE_EQ(two.bounds.y.min, 0);
    EXPECT_DOUBLE_EQ(two.bounds.y.max, 3.54063);
    // The axis runs 0.05 past the last subgroup, which stands at 12.
    EXPECT_DOUBLE_EQ(one.bounds.x.max, 12.05);
}

TEST(XbarRChart, LabelsFromTextsAtAnAngle)
{
    XbarRInput in = worksheet();
    QStringList texts;
    for (int i = 1; i <= 12; ++i)
        texts << QStringLiteral("d%1").arg(i);
    // A blank text keeps its place: the fifth label stays empty and does not fall back to the
    // number 5, and the labels after it do not shift.
    texts[4].clear();
    in.labelTexts = texts;
    in.labelAngle = 90;
    const ControlWindowResult w = computeXbarRChart(in).result;
    EXPECT_EQ(w.chartTwo->chart.xLabels[0].text, QStringLiteral("d1"));
    EXPECT_EQ(w.chartOne->chart.xLabels[4].text, QString());
    EXPECT_EQ(w.chartOne->chart.labelAngle, 90);
}

TEST(XbarRChart, TypedLimits)
{
    XbarRInput in = worksheet();
    // The texts run UCL, CL, LCL for the means and then the same three for the ranges, as the grid
    // row at the end of this test shows.
    in.typedLimits = TypedLimitTexts { "13", "10", "7", "5", "2", "-1" };
    const ControlWindowOutcome out = computeXbarRChart(in);
    ASSERT_FALSE(out.refused());
    const ControlLimitSet& x = out.result.chartOne->limits;
    EXPECT_EQ(x.UCL, 13);
    EXPECT_EQ(x.CL, 10);
    EXPECT_DOUBLE_EQ(x.UpperZone, 11.999998); // 10 + 0.666666 * 3
    // Typed limits use the factor 0.666666 where estimated ones use a full two thirds, so this is
    // 10 - 0.666666 * 3 = 8.000002 and not 8.
    EXPECT_DOUBLE_EQ(x.LowerZone, 8.000002);
    const ControlChartPart& r = *out.result.chartTwo;
    EXPECT_EQ(r.limits.LCL, -1); // handed to SetupChartTwo
    // A negative LCL for the ranges stays in the limits and in the grid but gets neither a line
    // nor a label. An LCL of exactly 0 gets both, as the worksheet chart shows.
    EXPECT_TRUE(seriesPoints(r.chart, ControlSeries::LclLine).isEmpty());
    EXPECT_EQ(labelTexts(r.chart.y2Labels), QStringList({ "UCL= 5@5", "CL= 2@2" }));
    EXPECT_EQ(dumpRows(out.result.grid, 1).first(), QStringLiteral("11.6|13|10|7||2|5|2|-1|"));
}

TEST(XbarRChart, ColumnWithoutDataIsSkipped)
{
    XbarRInput in;
    // The middle column holds no number in either subgroup, so it is left out and n becomes 2, not
    // 3. The subgroups are then 1, 3 and 2, 6, with means 2 and 4 and ranges 2 and 4. One number
    // in that column would turn its other cell into a gap, which is refused.
    in.block = block({ { "1", "", "3" }, { "2", "abc", "6" } });
    const ControlWindowOutcome out = computeXbarRChart(in);
    ASSERT_FALSE(out.refused());
    EXPECT_EQ(out.result.subgroupSize, 2);
    // n = 2: xbarbar 3, Rbar 3, UCL 3 + 1.88 * 3.
    EXPECT_EQ(dumpRows(out.result.grid, 2),
        QStringList({ "2|8.64|3|-2.64||2|9.801|3|0|", "4|8.64|3|-2.64||4|9.801|3|0|" }));
}

TEST(XbarRChart, MeansToFourDecimalsAndCentreFromSixDecimalMeans)
{
    XbarRInput in;
    in.block = block({ { "1", "2", "2" }, { "1", "1", "2" } });
    const ControlWindowResult w = computeXbarRChart(in).result;
    // Means 1.6666667 and 1.3333333: grid 1.6667 and 1.3333; xbarbar (1.666667 + 1.333333) / 2 = 1.5.
    EXPECT_EQ(dumpRows(w.grid, 2).first().section(u'|', 0, 0), QStringLiteral("1.6667"));
    // The expected centre repeats the sum of the six-decimal means, since this comparison of
    // doubles allows no tolerance.
    EXPECT_EQ(w.chartOne->limits.CL, (1.666667 + 1.333333) / 2);
}

TEST(XbarRChart, Refusals)
{
    // An unusable first column is refused with no cancel line and both flags false; it is not
    // skipped as a later empty column is. A later column with at least one number must be filled
    // with numbers throughout. One observation per subgroup and all-equal subgroups both give a
    // mean range of 0, from which no limits can be estimated. 1e308 minus -1e308 is 2e308, past
    // the largest double of about 1.8e308, and typing the limits does not avoid that refusal.
    const struct {
        const char* name;
        SubgroupBlock block;
        bool typed;
        ChartRefusal expected;
    } cases[] = {
        { "first column without data", block({ { "x", "1" }, { "y", "2" } }), false,
            { XbarRTexts::ImproperData, {}, false, false } },
        { "gap in a column with data", block({ { "1", "2" }, { "3", "" } }), false,
            { "Confirm selected data", "Cancel xbar-R control chart generation", false, true } },
        { "words in a column with data", block({ { "1", "2" }, { "3", "4a" } }), false,
            { "Confirm selected data", "Cancel xbar-R control chart generation", false, true } },
        { "n = 1 with estimated limits", block({ { "5", "" }, { "7", "" } }), false,
            { "Fail xbar-R control chart generation", "Cancel xbar-R control chart generation", true,
                true } },
        { "zero ranges", block({ { "5", "5" }, { "7", "7" } }), false,
            { "Fail xbar-R control chart generation", "Cancel xbar-R control chart generation", true,
                true } },
        { "range overflows", block({ { "1e308", "-1e308" }, { "1", "2" } }), false,
            { "Improper data for xbar-R control chart", "Cancel xbar-R control chart generation", false,
                true } },
        { "overflow with typed limits", block({ { "1e308", "-1e308" }, { "1", "2" } }), true,
            { "Improper data for xbar-R control chart", "Cancel xbar-R control chart generation", false,
                true } },
    };
    for (const auto& c : cases) {
        XbarRInput in;
        in.block = c.block;
        if (c.typed)
            in.typedLimits = TypedLimitTexts { "13", "10", "7", "5", "2", "0" };
        const ControlWindowOutcome out = computeXbarRChart(in);
        // The refusal is dereferenced below. A failure here leaves the whole test, so the
        // remaining cases do not run, and the case name in the message tells which one stopped it.
        ASSERT_TRUE(out.refused()) << c.name;
        EXPECT_EQ(out.refusal->message, c.expected.message) << c.name;
        EXPECT_EQ(out.refusal->cancelLine, c.expected.cancelLine) << c.name;
        EXPECT_EQ(out.refusal->cancelLineBeforeMessage, c.expected.cancelLineBeforeMessage) << c.name;
        EXPECT_EQ(out.refusal->afterStart, c.expected.afterStart) << c.name;
    }
}

TEST(XbarRChart, MeansNearTheLargestDoubleHaveTheirCentreLine)
{
    // The means 8.25e307, 9.25e307 and 9.2e307 add up past the largest double, but their mean 8.9e307, the
    // mean range 4.666...e306 and the limits 8.9e307 +- 1.88 x 4.666...e306 are all doubles (exact rational
    // arithmetic): the means are averaged about the first, and the chart is drawn.
    XbarRInput in;
    // The second and third subgroups also pass the largest double when their own two values are
    // added (9e307 + 9.5e307 = 1.85e308), so the subgroup means need the same care as the centre
    // line. About the first mean, the centre is 8.25e307 + (0 + 1e307 + 0.95e307) / 3 = 8.9e307.
    in.block = block({ { "8e307", "8.5e307" }, { "9e307", "9.5e307" }, { "9e307", "9.4e307" } });
    const ControlWindowOutcome out = computeXbarRChart(in);
    ASSERT_FALSE(out.refused());
    // Sections 0 to 8 end at the R LCL and leave out the R code cell; the empty section between
    // the limits and the range is the xbar code.
    EXPECT_EQ(dumpRows(out.result.grid, 1).first().section(u'|', 0, 8),
        QStringLiteral("8.25E+307|9.77733333333333E+307|8.9E+307|8.02266666666667E+307||5E+306|1.5246E+307|"
                       "4.66666666666666E+306|0"));
}

TEST(XbarRChart, OneObservationPerSubgroupWithTypedLimitsIsDrawn)
{
    XbarRInput in;
    in.block = block({ { "5", "" }, { "7", "" } });
    // Typed limits need no estimate from the ranges, so the data refused for n = 1 in the refusals
    // test is charted here. Each mean is the single value and each range is 0. The mean 5 is below
    // the LCL of 7 and is marked; the range 0 equals its LCL and is not.
    in.typedLimits = TypedLimitTexts { "13", "10", "7", "5", "2", "0" };
    const ControlWindowOutcome out = computeXbarRChart(in);
    ASSERT_FALSE(out.refused());
    EXPECT_EQ(out.result.subgroupSize, 1);
    EXPECT_EQ(dumpRows(out.result.grid, 2).first(), QStringLiteral("5|13|10|7|* {L,red}|0|5|2|0|"));
}

TEST(XbarRChart, SubgroupsOf26UseExactFactors)
{
    // Rows 0..25 and 1..26: means 12.5 and 13.5, ranges 25. Expected limits from the python range
    // moments (d2 = 3.964315679522629, d3 = 0.7049883378034209), rounded to 8 decimals.
    XbarRInput in;
    QStringList a, b;
    for (int i = 0; i < 26; ++i) {
        a << QString::number(i);
        b << QString::number(i + 1);
    }
    in.block = block({ a, b });
    const ControlWindowOutcome out = computeXbarRChart(in);
    ASSERT_FALSE(out.refused());
    const ControlLimitSet& x = out.result.chartOne->limits;
    const ControlLimitSet& r = out.result.chartTwo->limits;
    // The centre lines are 13 and 25. The half-width for the means is 3 * 25 / (d2 * sqrt(26)) =
    // 3.71027721, and for the ranges 3 * 25 * d3 / d2 = 13.33751639. Exact comparison works
    // because the limits are rounded to 8 decimals.
    EXPECT_EQ(x.UCL, 16.71027721);
    EXPECT_EQ(x.LCL, 9.28972279);
    EXPECT_EQ(x.UpperZone, 15.47351814);
    EXPECT_EQ(x.LowerZone, 10.52648186);
    EXPECT_EQ(r.UCL, 38.33751639);
    EXPECT_EQ(r.LCL, 11.66248361);
    EXPECT_EQ(r.UpperZone, 33.89167759);
    EXPECT_EQ(r.LowerZone, 16.10832241);
}

TEST(SampleAxisLabels, RowsFollowTheBlockDirection)
{
    // The arguments are the first row, the step and the count; a step of -1 walks up the sheet
    // from the first row.
    EXPECT_EQ(sampleLabelRows(4, 1, 3), std::vector<int>({ 4, 5, 6 }));
    EXPECT_EQ(sampleLabelRows(10, -1, 3), std::vector<int>({ 10, 9, 8 }));
    EXPECT_TRUE(sampleLabelRows(1, 1, 0).empty());
}

TEST(SampleAxisLabels, ByOrderOrByText)
{
    EXPECT_EQ(labelTexts(SampleAxisLabels(3, nullptr)), QStringList({ "1@1", "2@2", "3@3" }));
    const QStringList texts { "Mon", "" };
    // Positions past the end of the texts get empty labels, not numbers, so the label count still
    // equals the sample count.
    EXPECT_EQ(labelTexts(SampleAxisLabels(3, &texts)), QStringList({ "Mon@1", "@2", "@3" }));
}

TEST(XbarRChart, MarksUseTheRoundedRangeShownInTheGrid)
{
    // Range 5.00004 rounds to 5 in the grid: equal to the typed R UCL of 5, so not marked; the mean
    // 2.50002 shows as 2.5, below the xbar LCL of 7, so marked.
    XbarRInput in;
    in.block = block({ { "0", "5.00004" }, { "2", "3" } });
    in.typedLimits = TypedLimitTexts { "13", "10", "7", "5", "2", "0" };
    const ControlWindowResult w = computeXbarRChart(in).result;
    EXPECT_EQ(dumpRows(w.grid, 1).first(), QStringLiteral("2.5|13|10|7|* {L,red}|5|5|2|0|"));
    // The other range, 1, lies between 0 and 5, so an unrounded 5.00004 is the only value that
    // could put a point in this series.
    EXPECT_TRUE(seriesPoints(w.chartTwo->chart, ControlSeries::OutPoint).isEmpty());
}
