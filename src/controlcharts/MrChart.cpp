// The MR chart computation.
#include "controlcharts/MrChart.h"

#include "controlcharts/ControlGridLayout.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace controlcharts {

namespace {

// Turns a column of single measurements into a grid and chart of moving ranges, or into a refusal.
// The ranges are summed unrounded for the centre line and stored rounded for display. Slot 0 of
// the stored ranges is a filler: the chart starts at slot 1 and the grid drops it. Each refusal is
// settled before the result is filled.
constexpr double MrD4 = 3.267;

QString mrLabel(const char* name, double v)
{
    return QString::fromLatin1(name) + basic::numberText(basic::roundHalfEven(v, 6));
}

} // namespace

ControlWindowOutcome computeMrChart(const SubgroupBlock& input)
{
    ControlWindowOutcome out;
    ParsedBlock parsed;
    if (!input.numbers)
        parsed = parseBlock(input);
    // Refers to the caller's parse or to the local one, which is declared outside the if to live
    // as long as the reference.
    const ParsedBlock& block = input.numbers ? *input.numbers : parsed;
    std::vector<double> values;
    for (int r = 0; r < block.rows; ++r)
        if (block.data(r, 0))
            values.push_back(block.value(r, 0));
    const int n = static_cast<int>(values.size());
    if (n == 0) {
        out.refusal = ChartRefusal { MrTexts::InvalidData, {}, false, true }; // after the start line
        return out;
    }
    const ChartRefusal improper { MrTexts::ImproperData, MrTexts::Cancel, true, true };
    // One value has no moving range.
    if (n < 2) {
        out.refusal = improper;
        return out;
    }
    std::vector<double> mr(static_cast<std::size_t>(n), 0.0);
    basic::CompensatedSum mrSum; // the centre line shows 15 digits of its mean
    // Values 5, 8, 6 give ranges 3 and 2 in mr[1] and mr[2]; the sum 5 over n - 1 = 2 makes CL 2.5
    // and UCL 8.1675.
    basic::movingRanges(
        n, [&](int i) { return values[static_cast<std::size_t>(i)]; },
        [&](int i, double range) {
            mrSum.add(range);
            mr[static_cast<std::size_t>(i)] = basic::roundHalfEven(range, 8);
        });
    ControlLimitSet lim;
    lim.CL = mrSum.value() / (n - 1);
    lim.UCL = basic::roundHalfEven(lim.CL * MrD4, 12);
    lim.LCL = 0;
    // Equal values throughout give CL 0 and are refused here, as are limits that overflowed.
    if (!std::isfinite(lim.CL) || !std::isfinite(lim.UCL) || lim.UCL <= lim.CL || lim.CL <= 0) {
        out.refusal = improper;
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartTwoAndGrid;
    w.startLine = MrTexts::Start;
    w.completedLine = MrTexts::Completed;
    w.sampleCount = n;
    w.subgroupSize = 1;

    std::vector<double> shown(mr.size());
    for (std::size_t i = 0; i < mr.size(); ++i)
        shown[i] = shownValueOfRounded(mr[i], 8);
    ControlChartSpec spec;
    spec.shown = shown;
    spec.firstPoint = 1;
    spec.limits = lim;
    spec.lclSeries = LclSeriesRule::WhenPositive;
    spec.zoneSeries = false;
    spec.limitLabels = LimitLabelStyle::RoundedAll;
    spec.yTitle = QStringLiteral("Moving Range");
    spec.rescale = RescaleConfig::XbarChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    // Labels to 6 decimals, the lower one always shown.
    chart.chart.y2Labels = { { lim.UCL, mrLabel("UCL= ", lim.UCL) }, { lim.LCL, mrLabel("LCL= ", lim.LCL) },
        { lim.CL, mrLabel("CL= ", lim.CL) } };
    // The first point stands at sample 2, so the axis starts just left of it. FillControlSeries
    // makes the bounds, so this follows it.
    chart.chart.bounds.x.min = 1.95;
    TestRulesChartTwo(chart, false);

    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("MR")), n);
    // The first value has no moving range: its row stays empty.
    mr.erase(mr.begin());
    // With slot 0 gone, n - 1 ranges go to rows 2 to n, and the limits fill the same rows.
    ControlGridLayout::writeNumbers(w.grid, 6, 2, std::move(mr));
    for (const auto& [col, value] : { std::pair { 7, lim.UCL }, { 8, lim.CL }, { 9, lim.LCL } })
        ControlGridLayout::writeRepeated(w.grid, col, 2, n - 1, value);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chart.codes));

    w.chartTwo = ControlChartPart { std::move(chart.chart), lim, {}, true };
    return out;
}

} // namespace controlcharts
