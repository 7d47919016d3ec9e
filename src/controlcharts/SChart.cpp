// The s chart computation.
#include "controlcharts/SChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <cmath>
#include <utility>

namespace controlcharts {

namespace {
// Turns the rows of a worksheet block into an s chart result. Each row gives one standard
// deviation, and their unrounded mean is the centre line from which the factors for the block's
// width derive both limits. The deviations are rounded only afterwards, for the grid and the
// plotted points. The chart is filled first, then tested, and its codes are moved into the grid
// last. Every refusal returns before the result is filled in.
constexpr int SGridDecimals = 6; // the standard deviations in the grid and on the chart
// The limits kept with the chart carry 12 decimals; the grid cells round them again to 8.
constexpr int SLimitDecimals = 12;
constexpr int SLimitGridDecimals = 8;
constexpr int SRowHeaderWidth = 6;

double sRound(double x, int decimals)
{
    return basic::roundHalfEven(x, decimals);
}
} // namespace

ControlWindowOutcome computeSChart(const SubgroupBlock& input)
{
    ControlWindowOutcome out;
    const ParsedBlock block = parseBlock(input);
    const int k = block.firstColumnCount();
    if (k == 0) {
        out.refusal = ChartRefusal { STexts::NoSubgroups, {}, false, false };
        return out;
    }

    std::vector<double> devs(static_cast<std::size_t>(block.rows));
    basic::CompensatedSum devTotal;
    const int n = block.cols;
    // One buffer serves all rows: clearing it keeps its capacity, so later rows need no new
    // allocation.
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < block.rows; ++r) {
        basic::workDone(block.cols);
        row.clear();
        for (int c = 0; c < block.cols; ++c) {
            // A single cell without a number refuses the whole chart, not just its row.
            if (!block.data(r, c)) {
                out.refusal = ChartRefusal { STexts::InvalidData, {}, false, true };
                return out;
            }
            row.push_back(block.value(r, c));
        }
        // Tested after the row is read, so a one-column block with a bad first cell is reported as
        // invalid data, not as too small a sample.
        if (n == 1) {
            out.refusal = ChartRefusal { STexts::SampleSize, {}, false, true };
            return out;
        }
        // Two passes about the row's first value.
        const double variance = basic::shiftedMoments(row.begin(), row.end()).variance();
        // Values whose squares overflow have no standard deviation here: refused, never shown as 0.
        if (!std::isfinite(variance)) {
            out.refusal = ChartRefusal { STexts::InvalidData, {}, false, true };
            return out;
        }
        const double s = std::sqrt(variance);
        devs[static_cast<std::size_t>(r)] = s;
        devTotal.add(s);
    }

    const double sbar = devTotal.value() / k;
    // The factors are read without a test for an empty result; subgroups of 1 have already been
    // refused in the loop.
    const StdDevChartFactors f = *stdDevChartFactors(n);
    // With factors 1.716 and 0.284 and a mean of 2, the limits are 3.432 and 0.568. Both zone
    // lines stay 0, as this chart draws none.
    const ControlLimitSet lim { sRound(f.B4 * sbar, SLimitDecimals), sbar, sRound(f.B3 * sbar, SLimitDecimals), 0, 0 };
    // Values so large that their spread overflows are no valid data for a chart.
    if (!limitsFinite(lim)) {
        out.refusal = ChartRefusal { STexts::InvalidData, {}, false, true };
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartTwoAndGrid;
    w.startLine = STexts::Start;
    w.completedLine = STexts::Completed;
    w.sampleCount = k;
    w.subgroupSize = n;

    std::vector<double> gridDevs(devs.size()), shown(devs.size());
    for (std::size_t i = 0; i < devs.size(); ++i) {
        gridDevs[i] = sRound(devs[i], SGridDecimals);
        // Plotted from the rounded value, so a point agrees with its grid cell: 1.5275252 becomes
        // 1.527525 in both.
        shown[i] = shownValue(gridDevs[i]);
    }

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = lim;
    spec.lclSeries = LclSeriesRule::EveryPoint;
    spec.zoneSeries = false;
    spec.limitLabels = LimitLabelStyle::None;
    spec.yTitle = QStringLiteral("s");
    spec.rescale = RescaleConfig::SChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    TestRulesChartTwo(chart, false);

    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("s")), k);
    w.grid.rowHeaderWidth = SRowHeaderWidth;
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::Two, std::move(gridDevs));
    // A lower limit of 0 is no limit: its cells stay empty.
    ControlGridLayout::writeRepeated(w.grid, 7, 1, k, sRound(lim.UCL, SLimitGridDecimals));
    // Only the cell is rounded; lim.CL keeps the full mean for the chart.
    ControlGridLayout::writeRepeated(w.grid, 8, 1, k, sRound(lim.CL, SLimitGridDecimals));
    if (lim.LCL > 0)
        ControlGridLayout::writeRepeated(w.grid, 9, 1, k, sRound(lim.LCL, SLimitGridDecimals));
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chart.codes));
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);

    // Takes the chart member only; the codes were moved out separately just above.
    w.chartTwo = ControlChartPart { std::move(chart.chart), lim, {}, true };
    return out;
}

} // namespace controlcharts
