// The xbar-R chart computation.
#include "controlcharts/XbarRChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <cmath>
#include <utility>

namespace controlcharts {

namespace {

// Computes the paired charts of subgroup means and ranges and returns either a complete window
// description or a refusal. Limits are typed or estimated from the data, and both kinds go through
// the same checks. The rounded means and ranges become two chart specifications, which are filled
// and tested for rule codes. The grid takes over means, ranges and codes only after that. Three
// precisions are used on purpose: 4 decimals for the grid and the points, 6 for the means behind
// the centre line and 8 for estimated limits.
constexpr int XbarRGridDecimals = 4;
constexpr int MeanSumDecimals = 6;
constexpr int XbarRLimitDecimals = 8;

double xbarRRound8(double x)
{
    return basic::roundHalfEven(x, XbarRLimitDecimals);
}

ChartRefusal improper()
{
    return { XbarRTexts::ImproperData, XbarRTexts::Cancel, false, true };
}

} // namespace

ControlWindowOutcome computeXbarRChart(const XbarRInput& in)
{
    ControlWindowOutcome out;
    const ParsedBlock block = parseBlock(in.block);
    const int k = block.firstColumnCount();
    // With no data in the first column there is nothing to divide by later, so the run ends here,
    // with different refusal flags from the later cases.
    if (k == 0) {
        out.refusal = ChartRefusal { XbarRTexts::ImproperData, {}, false, false };
        return out;
    }

    // A column without any data value in the block does not count; a gap in a column with data does.
    const std::vector<char> columnHasData = block.columnsWithData();
    std::vector<double> means(static_cast<std::size_t>(block.rows));
    std::vector<double> ranges(static_cast<std::size_t>(block.rows));
    // The means as the centre line takes them (6 decimals), averaged about the first: means far from zero
    // keep the digits they share.
    std::vector<double> centreMeans(static_cast<std::size_t>(block.rows));
    basic::CompensatedSum rangeTotal;
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(block.cols));
    int n = 0;
    for (int r = 0; r < block.rows; ++r) {
        basic::workDone(block.cols);
        double smallest = 0, largest = 0;
        int m = 0;
        row.clear();
        for (int c = 0; c < block.cols; ++c) {
            // With data in columns 1 and 2 and none in column 3, column 3 is skipped and n becomes
            // 2. A gap in column 2 refuses the block instead, as its rows would differ in size.
            if (!block.data(r, c)) {
                if (columnHasData[static_cast<std::size_t>(c)]) {
                    out.refusal = ChartRefusal { XbarRTexts::ConfirmData, XbarRTexts::Cancel, false, true };
                    return out;
                }
                continue;
            }
            const double v = block.value(r, c);
            row.push_back(v);
            // The test is on the count of values, not on the column, because the first columns of
            // the block may be skipped.
            if (m == 0)
                smallest = largest = v;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            ++m;
        }
        const double mean = basic::shiftedMoments(row.begin(), row.end()).mean;
        const double range = basic::dataDifference(largest, smallest);
        if (!std::isfinite(mean) || !std::isfinite(range)) {
            out.refusal = improper();
            return out;
        }
        // A mean of 10.12345678 is listed and plotted as 10.1235 but enters the centre line as
        // 10.123457. The range is rounded only for display; its total takes the full value.
        means[static_cast<std::size_t>(r)] = basic::roundHalfEven(mean, XbarRGridDecimals);
        ranges[static_cast<std::size_t>(r)] = basic::roundHalfEven(range, XbarRGridDecimals);
        centreMeans[static_cast<std::size_t>(r)] = basic::roundHalfEven(mean, MeanSumDecimals);
        rangeTotal.add(range);
        // Skipped columns are the same in every row, so the last row's count holds for all.
        n = m;
    }

    ControlLimitSet xbar, rng;
    // Typed limits replace the estimates for both charts together. The means and ranges above are
    // still needed, since they are the plotted points.
    if (in.typedLimits) {
        const TypedLimitTexts& t = *in.typedLimits;
        xbar = typedLimitSet(t.UCL1, t.CL1, t.LCL1);
        rng = typedLimitSet(t.UCL2, t.CL2, t.LCL2);
    } else {
        const double xbarbar = basic::shiftedMoments(centreMeans.begin(), centreMeans.end()).mean;
        const double rbar = rangeTotal.value() / k;
        xbar.CL = xbarbar;
        rng.CL = rbar;
        // The limits other than the centre lines are set only if this subgroup size has factors.
        if (const auto f = rangeChartFactors(n)) {
            xbar.UCL = xbarRRound8(xbarbar + f->A2 * rbar);
            xbar.LCL = xbarRRound8(xbarbar - f->A2 * rbar);
            xbar.UpperZone = xbarRRound8(xbarbar + (f->A2 * ZoneFactor::XbarFromA2) * rbar);
            xbar.LowerZone = xbarRRound8(xbarbar - (f->A2 * ZoneFactor::XbarFromA2) * rbar);
            // The range limits scale the average range directly: with a D4 of 2.114 and an average
            // range of 2, the upper limit is 4.228.
            rng.UCL = xbarRRound8(f->D4 * rbar);
            rng.LCL = xbarRRound8(f->D3 * rbar);
            // Each zone line lies a fixed fraction of the way from the centre to its own limit.
            // The two distances are worked out separately because range limits need not be
            // symmetric.
            rng.UpperZone = xbarRRound8(rbar + ZoneFactor::RFromD3D4 * (f->D4 * rbar - rbar));
            rng.LowerZone = xbarRRound8(rbar - ZoneFactor::RFromD3D4 * (rbar - f->D3 * rbar));
        }
    }
    if (!limitsFinite(xbar) || !limitsFinite(rng)) {
        out.refusal = improper();
        return out;
    }
    // Only the limits of the means must strictly enclose their centre line; those of the ranges
    // are tested just for being finite. Constant data with estimated limits end here, because
    // their average range is 0.
    if (xbar.UCL <= xbar.CL || xbar.LCL >= xbar.CL) {
        out.refusal = ChartRefusal { XbarRTexts::Fail, XbarRTexts::Cancel, true, true };
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::TwoCharts;
    w.startLine = XbarRTexts::Start;
    w.completedLine = XbarRTexts::Completed;
    w.sampleCount = k;
    w.subgroupSize = n;

    // Separate vectors serve the charts, as the originals are moved into the grid afterwards.
    std::vector<double> shownMeans(means.size()), shownRanges(ranges.size());
    for (std::size_t i = 0; i < means.size(); ++i) {
        shownMeans[i] = shownValue(means[i]);
        shownRanges[i] = shownValue(ranges[i]);
    }
    // The labels are built once: the first chart gets a copy and the second takes the original, so
    // the charts must be set up in this order.
    chart::ValueLabels labels = SampleAxisLabels(k, in.labelTexts ? &*in.labelTexts : nullptr);

    ControlChartSpec one;
    one.shown = shownMeans;
    one.limits = xbar;
    one.lclSeries = LclSeriesRule::EveryPoint;
    one.zoneSeries = true;
    one.limitLabels = LimitLabelStyle::RoundedAll;
    one.sampleLabels = labels;
    one.labelAngle = in.labelAngle;
    one.yTitle = QStringLiteral("xbar");
    one.rescale = RescaleConfig::XbarRChartOne;
    ControlChartOutcome chartOne = FillControlSeries(std::move(one));

    ControlChartSpec two;
    two.shown = shownRanges;
    two.limits = rng;
    // A negative lower limit has no meaning for a range, so this chart uses the rule that depends
    // on its sign, while the means chart draws its lower limit at every point.
    two.lclSeries = LclSeriesRule::WhenNotNegative;
    two.zoneSeries = false;
    two.limitLabels = LimitLabelStyle::RoundedUpperAndCentreWithPlainLower;
    two.sampleLabels = std::move(labels);
    two.labelAngle = in.labelAngle;
    two.yTitle = QStringLiteral("R");
    two.rescale = RescaleConfig::XbarRChartTwo;
    ControlChartOutcome chartTwo = FillControlSeries(std::move(two));
    // Both charts must be tested before their codes are moved into the grid below.
    TestRulesChartOne(chartOne);
    TestRulesChartTwo(chartTwo, false);

    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::xbarRCaptions(), k);
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::One, std::move(means));
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::Two, std::move(ranges));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::One, k, xbar.UCL, xbar.CL, xbar.LCL);
    ControlGridLayout::writeLimits(w.grid, ChartBlock::Two, k, rng.UCL, rng.CL, rng.LCL);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::One, std::move(chartOne.codes));
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chartTwo.codes));
    CodeLegend::append(w.grid, w.kind, CodeLegend::XbarRTitle);

    w.chartOne = ControlChartPart { std::move(chartOne.chart), xbar, {}, false };
    w.chartTwo = ControlChartPart { std::move(chartTwo.chart), rng, {}, false };
    return out;
}

} // namespace controlcharts
