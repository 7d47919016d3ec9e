// The result grid's code legend and code cells, and the loading of one chart's series.
#include "controlcharts/ControlGridLayout.h"
#include "ControlChartTestSupport.h"
#include "TestSupport.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlWindowFill.h"
#include "platform/grid/SheetModel.h"

#include <gtest/gtest.h>

using namespace controlcharts;
using namespace controlcharts::testing;

namespace {
// Gives the last cell written at the position, as dumpRows does when cells overlap, or nullptr
// when there is none. It sees only the cells list, not the number and code runs. The pointer goes
// into that list, so it must not be used after more cells are appended.
const GridCell* cellAt(const ControlGridContent& g, int row, int col)
{
    const GridCell* found = nullptr;
    for (const GridCell& c : g.cells)
        if (c.row == row && c.col == col)
            found = &c;
    return found;
}
} // namespace

TEST(CodeLegend, RowsBelowTheSamples)
{
    // The legend starts in the first column of the leftmost block shown: column 1 when chart one's
    // block is there, column 6 when the grid belongs to chart two alone.
    for (auto [kind, col] : { std::pair { ControlWindowKind::TwoCharts, 1 },
             { ControlWindowKind::ChartOneAndGrid, 1 }, { ControlWindowKind::ChartTwoAndGrid, 6 } }) {
        ControlGridContent g = ControlGridLayout::makeGrid(kind, ControlGridLayout::xbarRCaptions(), 3);
        CodeLegend::append(g, kind, CodeLegend::XbarRTitle);
        // Three samples fill rows 1 to 3, row 4 stays empty, the title takes row 5 and the eleven
        // explanations take rows 6 to 16.
        EXPECT_EQ(g.maxRows, 16);
        EXPECT_EQ(cellAt(g, 4, col), nullptr); // row n + 1 stays empty
        const GridCell* title = cellAt(g, 5, col);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text, QStringLiteral(" [xbar & R Code] "));
        EXPECT_EQ(title->foreColor, Blue);
        EXPECT_FALSE(title->fontSize);
        const GridCell* first = cellAt(g, 6, col);
        const GridCell* last = cellAt(g, 16, col);
        ASSERT_TRUE(first && last);
        EXPECT_EQ(first->text, QStringLiteral(" * : outside the control limits"));
        EXPECT_EQ(last->text,
            QStringLiteral(
                " I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));
        // Title and explanations are formatted in opposite ways: the title sets a colour and no
        // font size, an explanation sets a font size and no colour. An unset value is an empty
        // optional, which is why it is tested as false.
        EXPECT_EQ(last->fontSize, 11.0);
        EXPECT_EQ(last->maxTextLength, 1000);
        EXPECT_FALSE(last->foreColor);
    }
}

TEST(CodeLegend, Texts)
{
    const QStringList texts = CodeLegend::explanations();
    ASSERT_EQ(texts.size(), 11);
    int longest = 0;
    for (const QString& t : texts) {
        EXPECT_TRUE(t.startsWith(u' ')) << t.toStdString();
        longest = std::max(longest, int(t.size()));
    }
    // Pins the exact wording through its length: a letter or space added to the longest text
    // changes 81. It also stays far below the 1000 characters that the legend cells allow.
    EXPECT_EQ(longest, 81);
    for (int i : { 8, 9, 10 })
        EXPECT_TRUE(texts[i].endsWith(u' '));
    EXPECT_EQ(texts[2], QStringLiteral(" A : 7 successive points are on the same side of the centerline"));
}

TEST(ControlGridLayout, CodeCellFormats)
{
    ControlGridContent g = ControlGridLayout::makeGrid(ControlWindowKind::TwoCharts, {}, 3);
    const std::vector<QString> codes { QStringLiteral("* A "), QString(), QStringLiteral("B ") };
    ControlGridLayout::writeCodes(g, ChartBlock::Two, codes);
    ASSERT_EQ(g.codes.size(), 1u);
    // The empty code of the second point is dropped, leaving two entries for three points. Each
    // entry therefore carries its own point number, counted from 0: the second entry has point 2
    // and lands in grid row 3.
    ASSERT_EQ(g.codes[0].codes.size(), 2u);
    EXPECT_EQ(g.codes[0].col, 10);
    EXPECT_EQ(g.codes[0].codes[1].point, 2u);
    grid::SheetModel sheet;
    fillControlGrid(sheet, g);
    EXPECT_EQ(sheet.text(10, 1), QStringLiteral("* A "));
    // The leading "* " decides the format: such a code turns red and left-aligned, whatever rule
    // letters follow it.
    EXPECT_EQ(sheet.style(10, 1).hAlign, grid::HAlign::Left);
    EXPECT_EQ(sheet.style(10, 1).foreColor, Red);
    EXPECT_EQ(sheet.text(10, 2), QString());
    EXPECT_EQ(sheet.text(10, 3), QStringLiteral("B "));
    // Rule letters alone keep the grid's look.
    EXPECT_EQ(sheet.style(10, 3).hAlign, sheet.defaultStyle().hAlign);
    EXPECT_EQ(sheet.style(10, 3).foreColor, sheet.defaultStyle().foreColor);
}

TEST(ControlGridLayout, LimitCellsAreNumbers)
{
    ControlGridContent g = ControlGridLayout::makeGrid(ControlWindowKind::TwoCharts, {}, 1);
    // The values go in as upper limit, centre line, lower limit and land in columns 2, 3 and 4 for
    // block one. The dump shows 15 significant digits, so 1.0 / 3 ends after fifteen threes, while
    // the run itself keeps the full double.
    ControlGridLayout::writeLimits(g, ChartBlock::One, 1, 12.3456789012, 1.0 / 3, -0.5);
    EXPECT_EQ(dumpRows(g, 1).first(), QStringLiteral("|12.3456789012|0.333333333333333|-0.5||||||"));
    // Numbers go to the grid as numbers, one value for the whole run of rows.
    ASSERT_EQ(g.numbers.size(), 3u);
    EXPECT_TRUE(g.cells.empty());
    EXPECT_EQ(g.numbers[0].col, 2);
    EXPECT_EQ(g.numbers[0].values, std::vector<double>({ 12.3456789012 }));
}

TEST(FillControlSeries, MarksOnlyPointsStrictlyOutside)
{
    const std::vector<double> shown { 3, -3, 3.0001, -3.0001, 0 };
    ControlChartSpec spec;
    spec.shown = shown;
    // The order is upper limit, centre, lower limit, upper zone line, lower zone line. The points
    // at 3 and -3 lie exactly on a limit and count as inside; 3.0001 and -3.0001 are outside.
    spec.limits = ControlLimitSet { 3, 0, -3, 2, -2 };
    const ControlChartOutcome out = FillControlSeries(spec);
    EXPECT_EQ(out.outside, std::vector<bool>({ false, false, true, true, false }));
    EXPECT_EQ(seriesPoints(out.chart, ControlSeries::OutRingInner), QStringList({ "3:3.0001", "4:-3.0001" }));
    // Codes are indexed from 0 and dumped points are numbered from 1, so codes[2] belongs to the
    // point printed as "3:3.0001".
    EXPECT_EQ(out.codes[2], QStringLiteral("* "));
    EXPECT_EQ(out.codes[0], QString());
    EXPECT_EQ(seriesPoints(out.chart, ControlSeries::LowerZoneLine).size(), 5);
}

TEST(FillControlSeries, PerPointLimitsDrawTheirOwnLinesAndMarks)
{
    // A varying limit, as the sample size changes: 4 is inside the first point's limits only.
    const std::vector<double> shown { 4, 4, 1 };
    // One set per point: 4 lies below the first upper limit of 5 but above the second of 3.5, so
    // the same value is unmarked at point 1 and marked at point 2. The last point, 1, lies between
    // 0.5 and 3.5.
    const std::vector<ControlLimitSet> sets { { 5, 2, -1, 4, 0 }, { 3.5, 2, 0.5, 3, 1 },
        { 3.5, 2, 0.5, 3, 1 } };
    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = PointLimits::perPoint(sets);
    const ControlChartOutcome out = FillControlSeries(spec);
    EXPECT_EQ(seriesPoints(out.chart, ControlSeries::UclLine), QStringList({ "1:5", "2:3.5", "3:3.5" }));
    EXPECT_EQ(seriesPoints(out.chart, ControlSeries::LclLine), QStringList({ "1:-1", "2:0.5", "3:0.5" }));
    EXPECT_EQ(seriesPoints(out.chart, ControlSeries::UpperZoneLine), QStringList({ "1:4", "2:3", "3:3" }));
    EXPECT_EQ(out.outside, std::vector<bool>({ false, true, false }));
    EXPECT_EQ(out.codes.all(), std::vector<QString>({ "", "* ", "" }));
    // The y range holds the widest limit drawn.
    EXPECT_GE(out.chart.bounds.y.max, 5);
    EXPECT_LE(out.chart.bounds.y.min, -1);

    ControlGridContent g = ControlGridLayout::makeGrid(ControlWindowKind::TwoCharts, {}, 3);
    // Block two has its limits in columns 7 to 9, and here each row shows its own set instead of
    // one value repeated down the run.
    ControlGridLayout::writeLimits(g, ChartBlock::Two, 3, spec.limits);
    EXPECT_EQ(dumpRows(g, 3), QStringList({ "||||||5|2|-1|", "||||||3.5|2|0.5|", "||||||3.5|2|0.5|" }));
}

TEST(FillControlSeries, LowerLimitLineRules)
{
    // The line is drawn for both points or for none, so the expected count is 2 or 0. A limit of
    // exactly 0 separates the two conditional rules: WhenNotNegative still draws it, WhenPositive
    // does not.
    const std::vector<double> shown { 1, 2 };
    const struct {
        LclSeriesRule rule;
        double lcl;
        int points;
    } cases[] = { { LclSeriesRule::EveryPoint, -1, 2 }, { LclSeriesRule::WhenNotNegative, 0, 2 },
        { LclSeriesRule::WhenNotNegative, -1, 0 }, { LclSeriesRule::WhenPositive, 0, 0 },
        { LclSeriesRule::WhenPositive, 0.001, 2 } };
    for (const auto& c : cases) {
        ControlChartSpec spec;
        spec.shown = shown;
        spec.limits = ControlLimitSet { 5, 1.5, c.lcl, 0, 0 };
        spec.lclSeries = c.rule;
        EXPECT_EQ(seriesPoints(FillControlSeries(spec).chart, ControlSeries::LclLine).size(), c.points)
            << c.lcl;
    }
}

TEST(LimitValueLabels, RoundedToEightDecimalsAtTheUnroundedValue)
{
    // Only the text is rounded; the part after "@" is the label's position and keeps the full
    // value, so the label sits on its line. 12.3456789012 becomes 12.3456789 because the trailing
    // zero of the eighth decimal is dropped.
    const ControlLimitSet l { 12.3456789012, 10, -0.5, 0, 0 };
    EXPECT_EQ(labelTexts(LimitValueLabels(l, LimitLabelStyle::RoundedAll)),
        QStringList({ "UCL= 12.3456789@12.3456789012", "LCL= -0.5@-0.5", "CL= 10@10" }));
    // In this style the lower limit keeps its ninth decimal, while 3.123456789 is rounded to
    // 3.12345679. The order changes as well: the centre label comes before the lower one here and
    // after it under RoundedAll.
    const ControlLimitSet r { 3.123456789, 1.5, 0.123456789, 0, 0 };
    EXPECT_EQ(labelTexts(LimitValueLabels(r, LimitLabelStyle::RoundedUpperAndCentreWithPlainLower)),
        QStringList({ "UCL= 3.12345679@3.123456789", "CL= 1.5@1.5", "LCL= 0.123456789@0.123456789" }));
    EXPECT_TRUE(LimitValueLabels(r, LimitLabelStyle::None).empty());
}
