// The R chart computation.
#include "controlcharts/RChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <cmath>
#include <utility>

namespace controlcharts {

namespace {
// Turns the rows of a worksheet block into an R chart result. Each row gives one range; the
// unrounded ranges feed the mean that becomes the centre line, while copies rounded to
// GridDecimals go to the grid and the plotted points. The limits follow from that mean and the
// factors for the row width, and the tested chart then supplies the codes for the grid. Every
// refusal returns before the result is filled in.
constexpr int GridDecimals = 5;
constexpr int LimitDecimals = 8;
double round8(double x)
{
    return basic::roundHalfEven(x, LimitDecimals);
}
} // namespace

ControlWindowOutcome computeRChart(const SubgroupBlock& input)
{
    ControlWindowOutcome out;
    const ParsedBlock block = parseBlock(input);
    const int k = block.firstColumnCount();
    // Refusing here also keeps k from being 0 when the total is divided by it below.
    if (k == 0) {
        out.refusal = ChartRefusal { RTexts::Fail, {}, false, false };
        return out;
    }
    const ChartRefusal overflow { RTexts::Fail, RTexts::Cancel, false, true };

    std::vector<double> ranges(static_cast<std::size_t>(block.rows));
    basic::CompensatedSum rangeTotal; // the centre line shows 15 digits of its mean
    int n = 0;
    for (int r = 0; r < block.rows; ++r) {
        basic::workDone(block.cols);
        double smallest = 0, largest = 0;
        int c = 0;
        for (int col = 0; col < block.cols; ++col) {
            if (!block.data(r, col)) {
                out.refusal = ChartRefusal { RTexts::InvalidData, {}, false, true };
                return out;
            }
            const double v = block.value(r, col);
            // The first column seeds both extremes, so the starting zeros never count: 3, 5, 4
            // ends with 3 and 5, a range of 2.
            if (col == 0)
                smallest = largest = v;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            ++c;
        }
        const double range = basic::dataDifference(largest, smallest);
        // Two finite values can lie further apart than a double can hold, as 1e308 and -1e308 do.
        if (!std::isfinite(range)) {
            out.refusal = overflow;
            return out;
        }
        ranges[static_cast<std::size_t>(r)] = basic::roundHalfEven(range, GridDecimals);
        rangeTotal.add(range);
        n = c;
    }

    // Below subgroups of 2 the upper limit and zone line stay unset: an empty grid cell, 0 elsewhere.
    ControlLimitSet lim;
    std::optional<double> gridUcl;
    const double rbar = rangeTotal.value() / k;
    lim.CL = rbar;
    if (const auto f = rangeChartFactors(n)) {
        lim.UCL = round8(f->D4 * rbar);
        // Built on the already rounded UCL, so it has to follow that line.
        lim.UpperZone = round8(rbar + (lim.UCL - rbar) * ZoneFactor::RFromD3D4);
        lim.LCL = round8(f->D3 * rbar);
        gridUcl = lim.UCL;
    }
    // Finite ranges can still give an infinite limit: a mean of 1e308 times a factor of 2.1
    // exceeds a double.
    if (!std::isfinite(lim.UCL) || !std::isfinite(lim.CL) || !std::isfinite(lim.UpperZone)
        || !std::isfinite(lim.LCL)) {
        out.refusal = overflow;
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartTwoAndGrid;
    w.startLine = RTexts::Start;
    w.completedLine = RTexts::Completed;
    w.sampleCount = k;
    w.subgroupSize = n;

    std::vector<double> shown(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        shown[i] = shownValue(ranges[i]);

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = lim;
    spec.lclSeries = LclSeriesRule::WhenPositive;
    spec.zoneSeries = false;
    spec.limitLabels = LimitLabelStyle::None;
    spec.yTitle = QStringLiteral("R");
    // Leaves the lower axis end unwidened; a top of 4.5 set by the y data goes up to 5.
    spec.rescale = RescaleConfig::RChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    TestRulesChartTwo(chart, false);

    w.grid
        = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("R")), k);
    // Moves the ranges away, so the plotted copy must be made earlier.
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::Two, std::move(ranges));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::Two, k, gridUcl, lim.CL, lim.LCL);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chart.codes));
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);

    w.chartTwo = ControlChartPart { std::move(chart.chart), lim, {}, true };
    return out;
}

} // namespace controlcharts
