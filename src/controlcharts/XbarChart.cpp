// The xbar chart computation.
#include "controlcharts/XbarChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <cmath>
#include <utility>

namespace controlcharts {

namespace {
// Turns a block of subgroups into a finished window description, or into a refusal, without
// touching any window. Each row gives a mean and a range; their averages give the centre line and
// the limits, which must enclose it before anything is built. The rounded means then go to the
// chart, whose rule tests supply the codes for the grid. Means and codes are moved into the grid
// last, so the chart must be filled and tested first.
constexpr int XbarGridDecimals = 8;
constexpr int XbarLimitDecimals = 8;
double xbarRound8(double x)
{
    return basic::roundHalfEven(x, XbarLimitDecimals);
}
} // namespace

ControlWindowOutcome computeXbarChart(const SubgroupBlock& input)
{
    ControlWindowOutcome out;
    const ParsedBlock block = parseBlock(input);
    const int k = block.firstColumnCount();
    if (k == 0) {
        out.refusal = ChartRefusal { XbarTexts::Fail, {}, false, false };
        return out;
    }
    // Overflowing data are refused like limits that do not enclose the centre line.
    const ChartRefusal failed { XbarTexts::Fail, XbarTexts::Cancel, true, true };

    std::vector<double> means(static_cast<std::size_t>(block.rows));
    // The unrounded means, averaged about the first: means far from zero keep the digits they share.
    std::vector<double> exactMeans(static_cast<std::size_t>(block.rows));
    basic::CompensatedSum rangeTotal;
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(block.cols));
    int n = 0;
    for (int r = 0; r < block.rows; ++r) {
        basic::workDone(block.cols);
        double smallest = 0, largest = 0;
        int c = 0;
        row.clear();
        for (int col = 0; col < block.cols; ++col) {
            // A single gap refuses the whole block, so every row that gets through has the same
            // number of values and n holds for all of them.
            if (!block.data(r, col)) {
                out.refusal = ChartRefusal { XbarTexts::InvalidData, {}, false, true };
                return out;
            }
            const double v = block.value(r, col);
            row.push_back(v);
            // The first value seeds both ends; starting from 0 would stretch the range of data
            // that lie entirely above or below zero.
            if (col == 0)
                smallest = largest = v;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            ++c;
        }
        const double mean = basic::shiftedMoments(row.begin(), row.end()).mean;
        // Finite data can still overflow here: 1e308 and -1e308 have a finite mean but an infinite
        // range.
        if (!std::isfinite(mean) || !std::isfinite(largest - smallest)) {
            out.refusal = failed;
            return out;
        }
        // Two versions are kept: the rounded one is plotted and listed, while the full one feeds
        // the centre line so that rounding does not build up in it.
        means[static_cast<std::size_t>(r)] = basic::roundHalfEven(mean, XbarGridDecimals);
        exactMeans[static_cast<std::size_t>(r)] = mean;
        rangeTotal.add(basic::dataDifference(largest, smallest));
        n = c;
    }

    ControlLimitSet lim;
    const double xbarbar = basic::shiftedMoments(exactMeans.begin(), exactMeans.end()).mean;
    const double rbar = rangeTotal.value() / k;
    lim.CL = xbarbar;
    // The limits are filled only when there are factors for this subgroup size. With an A2 of
    // 0.577, a mean of 10 and an average range of 2, they are 10 + 1.154 = 11.154 and 8.846.
    if (const auto f = rangeChartFactors(n)) {
        lim.UCL = xbarRound8(xbarbar + f->A2 * rbar);
        lim.LCL = xbarRound8(xbarbar - f->A2 * rbar);
        lim.UpperZone = xbarRound8(xbarbar + (f->A2 * ZoneFactor::XbarFromA2) * rbar);
        lim.LowerZone = xbarRound8(xbarbar - (f->A2 * ZoneFactor::XbarFromA2) * rbar);
    }
    const bool finite = std::isfinite(lim.UCL) && std::isfinite(lim.CL) && std::isfinite(lim.LCL)
        && std::isfinite(lim.UpperZone) && std::isfinite(lim.LowerZone);
    // Equality is refused too: constant data have an average range of 0, which leaves no width
    // around the centre line.
    if (!finite || lim.UCL <= lim.CL || lim.LCL >= lim.CL) {
        out.refusal = failed;
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartOneAndGrid;
    w.startLine = XbarTexts::Start;
    w.completedLine = XbarTexts::Completed;
    w.sampleCount = k;
    w.subgroupSize = n;

    std::vector<double> shown(means.size());
    // The chart gets its own vector of shown values, because the means themselves are moved into
    // the grid below.
    for (std::size_t i = 0; i < means.size(); ++i)
        shown[i] = shownValue(means[i]);

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = lim;
    spec.lclSeries = LclSeriesRule::EveryPoint;
    spec.zoneSeries = true;
    spec.limitLabels = LimitLabelStyle::RoundedAll;
    spec.yTitle = QStringLiteral("xbar");
    spec.rescale = RescaleConfig::XbarChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    // The tests must run before the codes are moved into the grid.
    TestRulesChartOne(chart);

    w.grid = ControlGridLayout::makeGrid(
        w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("xbar")), k);
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::One, std::move(means));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::One, k, lim.UCL, lim.CL, lim.LCL);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::One, std::move(chart.codes));
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);

    w.chartOne = ControlChartPart { std::move(chart.chart), lim, QStringLiteral("Sample"), false };
    return out;
}

} // namespace controlcharts
