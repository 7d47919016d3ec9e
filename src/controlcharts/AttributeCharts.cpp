// The p, u, c and np chart computations.
#include "controlcharts/AttributeCharts.h"

#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/statlib/PChartLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace controlcharts {

namespace {

double attrRound(double x, int decimals)
{
    return basic::roundHalfEven(x, decimals);
}

bool attrFinite(const ControlLimitSet& l)
{
    return std::isfinite(l.UCL) && std::isfinite(l.CL) && std::isfinite(l.LCL) && std::isfinite(l.UpperZone)
        && std::isfinite(l.LowerZone);
}

bool attrDataValue(const QString& text, double& value)
{
    value = 0;
    return basic::tryNumericValue(text, value) && std::isfinite(value);
}

chart::ValueLabels attrSampleLabels(int k, const std::optional<QStringList>& texts)
{
    return SampleAxisLabels(k, texts ? &*texts : nullptr);
}

// The range of every value a chart group holds, holes left out (every value is finite here).
void attrWiden(std::optional<AxisRange>& range, const SeriesValues& values)
{
    double lo = 0, hi = 0;
    if (!values.valueRange(lo, hi))
        return;
    if (!range)
        range = AxisRange { lo, hi };
    range->min = std::min(range->min, lo);
    range->max = std::max(range->max, hi);
}

// The u chart draws a lower zone below 0 at 0, where its lower limit is drawn too; the rules still judge
// against the zone as computed. The p and np charts draw it where it falls, below 0 as well.
double attrDrawnZone(double zone, bool floorAtZero)
{
    return floorAtZero && zone < 0 && zone != NoPointValue ? 0.0 : zone;
}

// Room at the ends of the y axis for what is drawn there: a marker on the very edge is cut in half, and
// a limit or zone line on it hides under the plot's frame. When anything drawn (points or lines, of both
// chart groups) lies within 2 % of the span of an end, that end moves out by 3 % of the span.
void attrEdgeRoom(ChartAxisBounds& b, const ControlChartContent& c)
{
    std::optional<AxisRange> drawn;
    for (const auto& s : c.series)
        attrWiden(drawn, s);
    if (c.limitSteps) {
        for (const auto& s : c.limitSteps->y)
            for (double v : s)
                if (v != NoPointValue) {
                    if (!drawn)
                        drawn = AxisRange { v, v };
                    drawn->min = std::min(drawn->min, v);
                    drawn->max = std::max(drawn->max, v);
                }
    }
    const double span = b.y.max - b.y.min;
    if (!drawn || !(span > 0) || !std::isfinite(span))
        return;
    if (b.y.max - drawn->max < 0.02 * span)
        b.y.max += 0.03 * span;
    if (drawn->min - b.y.min < 0.02 * span)
        b.y.min -= 0.03 * span;
    b.y2 = b.y;
}

// What a p or u chart computed for its samples.
struct VaryingChartData {
    QString letter;
    std::vector<double> stats; // the statistic as its grid cell shows it, rounded to 11 decimals
    std::vector<ControlLimitSet> sets; // each sample's own limits; CL is the centre the rules use
    double centre = 0; // the centre line drawn and labelled
    double gridCentre = 0; // the centre line the grid shows
    std::optional<QStringList> labelTexts;
    double labelAngle = 0;
    QString startLine, completedLine;
    bool lowerZoneFloorAtZero = false;
};

// The window of a p or u chart: limits as steps in chart group 2, one label ("CL= ") on the y2 axis,
// each sample judged against its own limits and zone lines.
ControlWindowOutcome varyingLimitWindow(VaryingChartData d)
{
    ControlWindowOutcome out;
    ControlWindowResult& w = out.result;
    const int k = static_cast<int>(d.stats.size());
    const auto count = static_cast<std::size_t>(k);
    w.kind = ControlWindowKind::ChartTwoAndGrid;
    w.startLine = d.startLine;
    w.completedLine = d.completedLine;
    w.sampleCount = k;

    std::vector<double> shown(count);
    for (std::size_t i = 0; i < count; ++i)
        shown[i] = shownValueOfRounded(d.stats[i], 11); // the statistics are rounded to 11 places

    // Each sample's limits once, before they go to the chart: its two step points in chart group 2,
    // the range of the steps (holes left out), and its UCL and LCL grid cells.
    LimitStepSeries steps;
    steps.x.reserve(2 * count);
    for (auto& s : steps.y)
        s.reserve(2 * count);
    std::vector<double>& uclSteps = steps.at(LimitStep::UclStep);
    std::vector<double>& lclSteps = steps.at(LimitStep::LclStep);
    std::vector<double>& upperSteps = steps.at(LimitStep::UpperZoneStep);
    std::vector<double>& lowerSteps = steps.at(LimitStep::LowerZoneStep);
    std::vector<double> gridUcl(count), gridLcl(count);
    double stepLow = std::numeric_limits<double>::infinity(), stepHigh = -stepLow;
    const auto widenSteps = [&](double v) {
        if (v == NoPointValue)
            return;
        stepLow = std::min(stepLow, v);
        stepHigh = std::max(stepHigh, v);
    };
    for (std::size_t i = 0; i < count; ++i) {
        basic::workDone();
        const ControlLimitSet& l = d.sets[i];
        const double at = static_cast<double>(i + 1);
        steps.x.push_back(at - 0.5);
        steps.x.push_back(at + 0.5);
        uclSteps.push_back(l.UCL);
        uclSteps.push_back(l.UCL);
        // A lower limit of 0 is drawn across its whole sample too: a step of one point would show nothing.
        lclSteps.push_back(l.LCL);
        lclSteps.push_back(l.LCL);
        upperSteps.push_back(l.UpperZone);
        upperSteps.push_back(l.UpperZone);
        const double lowerZone = attrDrawnZone(l.LowerZone, d.lowerZoneFloorAtZero);
        lowerSteps.push_back(lowerZone);
        lowerSteps.push_back(lowerZone);
        widenSteps(l.UCL);
        widenSteps(l.LCL);
        widenSteps(l.UpperZone);
        widenSteps(lowerZone);
        gridUcl[i] = shownValueOfRounded(l.UCL, 8); // the limits are rounded to 8 places
        gridLcl[i] = shownValueOfRounded(l.LCL, 8);
    }
    std::optional<AxisRange> y2Data;
    if (stepLow <= stepHigh)
        y2Data = AxisRange { stepLow, stepHigh };
    // The set-up of chart two takes the last sample's lower limit.
    const ControlLimitSet last = d.sets.back();

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = PointLimits::perPoint(std::move(d.sets));
    spec.zoneSeries = false;
    spec.limitLabels = LimitLabelStyle::None;
    spec.yTitle = d.letter;
    spec.rescale = RescaleConfig::XbarChart;
    ControlChartOutcome chart = FillControlSeries(std::move(spec));
    ControlChartContent& c = chart.chart;
    // The sample labels go straight into the chart: one label per sample, not copied again.
    c.sampleLabels = true;
    c.labelAngle = d.labelAngle;
    c.xLabels = attrSampleLabels(k, d.labelTexts);
    // The limits are drawn by the steps; the limit lines of group 1 stay empty.
    for (ControlSeries s : { ControlSeries::UclLine, ControlSeries::LclLine, ControlSeries::UpperZoneLine,
             ControlSeries::LowerZoneLine })
        c.y(s).fill(NoPointValue);
    c.y(ControlSeries::CenterLine).fill(d.centre);
    c.limitLabels = true;
    c.y2Labels = { { d.centre, QStringLiteral("CL= ") + basic::numberText(attrRound(d.centre, 8)) } };

    // Group 1 is drawn against y, the steps against y2; both axes end on one common range. The x axis
    // spans the steps, half a sample beyond the first and the last point.
    std::optional<AxisRange> yData;
    for (const auto& s : c.series)
        attrWiden(yData, s);
    RescaleInput range;
    range.yData = yData.value_or(AxisRange {});
    range.y2Data = y2Data;
    range.xDataMax = k;
    c.bounds = RescaleChartAxes(range, RescaleConfig::XbarChart);
    c.bounds.x = { 0.5, k + 0.5 };
    c.limitSteps = std::move(steps);
    attrEdgeRoom(c.bounds, c);

    TestRulesChartTwo(chart, true);

    // The grid shows every sample's own UCL and LCL, and the one centre it shows on every row.
    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(d.letter), k);
    const int statCol = ControlGridLayout::statisticColumn(ChartBlock::Two);
    ControlGridLayout::writeShownNumbers(w.grid, statCol, 1, std::move(shown));
    ControlGridLayout::writeShownNumbers(w.grid, statCol + 1, 1, std::move(gridUcl));
    ControlGridLayout::writeRepeated(w.grid, statCol + 2, 1, k, d.gridCentre);
    ControlGridLayout::writeShownNumbers(w.grid, statCol + 3, 1, std::move(gridLcl));
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, chart.codes);
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);

    w.chartTwo = ControlChartPart { std::move(chart.chart), last, QStringLiteral("Sample"), true };
    return out;
}

} // namespace

AttributeCell attributeCell(const QString& text)
{
    AttributeCell c;
    c.data = attrDataValue(text, c.value);
    return c;
}

std::optional<std::vector<double>> readCounts(const std::vector<QString>& texts)
{
    std::vector<double> values;
    values.reserve(texts.size());
    for (const QString& t : texts) {
        basic::workDone();
        double v = 0;
        if (!attrDataValue(t, v))
            return std::nullopt;
        values.push_back(v);
    }
    return values;
}

ControlWindowOutcome computePChart(const AttributePairInput& in)
{
    using namespace AttributeTexts;
    ControlWindowOutcome out;
    const ChartRefusal improper { PImproper, PCancel, true, true };
    int k = 0, m = 0;
    double sumN = 0, sumD = 0;
    std::vector<double> sizes, stats;
    const std::size_t rows = std::min(in.sizes.size(), in.counts.size());
    sizes.reserve(rows);
    stats.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const double n = in.sizes[r].value, d = in.counts[r].value;
        k += in.sizes[r].data ? 1 : 0;
        m += in.counts[r].data ? 1 : 0;
        // A size of 0 or below divides by zero or makes p negative; a negative count likewise.
        if (n < d || (n == 0 && d == 0) || n <= 0 || d < 0) {
            out.refusal = improper;
            return out;
        }
        sumD += d;
        sumN += n;
        sizes.push_back(n);
        stats.push_back(attrRound(d / n, 11));
    }
    if (m != k || m == 0 || k == 0) {
        out.refusal = ChartRefusal { PUnequal, PCountCancel, true, true };
        return out;
    }
    const double pbar = sumD / sumN;
    // With p-bar 0 or 1 the limits have no width: every point would sit on them.
    if (!std::isfinite(pbar) || pbar <= 0 || pbar >= 1) {
        out.refusal = improper;
        return out;
    }

    std::vector<ControlLimitSet> sets;
    sets.reserve(sizes.size());
    for (double n : sizes) {
        ControlLimitSet l;
        const double sigma = std::sqrt((1 - pbar) * pbar / n);
        l.CL = pbar;
        l.UCL = attrRound(statlib::PChart(pbar, n), 8);
        l.UpperZone = attrRound(pbar + 2 * sigma, 8);
        l.LCL = std::max(attrRound(statlib::PChart2(pbar, n), 8), 0.0);
        l.LowerZone = attrRound(pbar - 2 * sigma, 8);
        if (!attrFinite(l)) {
            out.refusal = improper;
            return out;
        }
        sets.push_back(l);
    }
    return varyingLimitWindow({ QStringLiteral("p"), std::move(stats), std::move(sets), pbar,
        attrRound(pbar, 8), in.labelTexts, in.labelAngle, PStart, PCompleted });
}

ControlWindowOutcome computeUChart(const AttributePairInput& in)
{
    using namespace AttributeTexts;
    ControlWindowOutcome out;
    // The u chart writes no log line when it refuses its data.
    const ChartRefusal improper { UImproper, {}, false, false };
    int k = 0, kc = 0;
    double sumN = 0, sumC = 0;
    std::vector<double> sizes, stats;
    const std::size_t rows = std::min(in.sizes.size(), in.counts.size());
    sizes.reserve(rows);
    stats.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        if (!in.sizes[r].data) {
            out.refusal = ChartRefusal { InvalidData, {}, false, false };
            return out;
        }
        const double n = in.sizes[r].value;
        ++k;
        double c = 0;
        if (in.counts[r].data) {
            c = in.counts[r].value;
            ++kc;
        }
        if (n <= 0 || c < 0) {
            out.refusal = improper;
            return out;
        }
        sumC += c;
        sumN += n;
        sizes.push_back(n);
        stats.push_back(attrRound(c / n, 11));
    }
    if (kc != k || kc == 0 || k == 0) {
        out.refusal = improper;
        return out;
    }
    const double ubar = attrRound(sumC / sumN, 8);
    if (!std::isfinite(ubar) || ubar <= 0) {
        out.refusal = improper;
        return out;
    }

    std::vector<ControlLimitSet> sets;
    sets.reserve(sizes.size());
    for (double n : sizes) {
        const double s = std::sqrt(ubar / n);
        ControlLimitSet l;
        l.CL = ubar;
        l.UCL = attrRound(ubar + 3 * s, 8);
        l.UpperZone = attrRound(ubar + 2 * s, 8);
        l.LCL = std::max(attrRound(ubar - 3 * s, 8), 0.0);
        // Not clamped: a lower zone at 0 would count every zero-count sample as a zone hit.
        l.LowerZone = attrRound(ubar - 2 * s, 8);
        if (!attrFinite(l)) {
            out.refusal = improper;
            return out;
        }
        sets.push_back(l);
    }
    return varyingLimitWindow({ QStringLiteral("u"), std::move(stats), std::move(sets), ubar, ubar,
        in.labelTexts, in.labelAngle, UStart, UCompleted, true });
}

ControlWindowOutcome computeCChart(const AttributeCountInput& in)
{
    using namespace AttributeTexts;
    ControlWindowOutcome out;
    const ChartRefusal improper { CImproper, CCancel, true, true };
    const int n = static_cast<int>(in.counts.size());
    double sum = 0;
    for (double c : in.counts) {
        // A negative count leaves the square root of the estimate undefined.
        if (!in.typed && c < 0) {
            out.refusal = improper;
            return out;
        }
        sum += c;
    }

    ControlLimitSet l;
    constexpr double CZoneFactor = 0.66666;
    if (in.typed) {
        l.CL = in.typed->CL;
        l.UCL = in.typed->UCL;
        l.LCL = in.typed->LCL > 0 ? in.typed->LCL : 0;
    } else {
        l.CL = attrRound(sum / n, 8);
        l.UCL = attrRound(l.CL + 3 * std::sqrt(l.CL), 8);
        l.LCL = std::max(attrRound(l.CL - 3 * std::sqrt(l.CL), 8), 0.0);
    }
    // Typed or estimated, the zones lie between the centre line and the limits as drawn: a lower limit
    // below 0 has become 0 first.
    l.UpperZone = l.CL + CZoneFactor * (l.UCL - l.CL);
    l.LowerZone = l.CL - CZoneFactor * (l.CL - l.LCL);
    if (!attrFinite(l) || l.UCL <= l.CL || l.CL <= l.LCL) {
        out.refusal = improper;
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartTwoAndGrid;
    w.startLine = CStart;
    w.completedLine = CCompleted;
    w.sampleCount = n;
    std::vector<double> stats(in.counts.size()), shown(in.counts.size());
    for (std::size_t i = 0; i < stats.size(); ++i) {
        stats[i] = attrRound(in.counts[i], 8);
        shown[i] = shownValue(stats[i]);
    }

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = l;
    spec.lclSeries = LclSeriesRule::WhenPositive;
    spec.zoneSeries = false;
    spec.limitLabels = LimitLabelStyle::None;
    spec.sampleLabels = attrSampleLabels(n, in.labelTexts);
    spec.labelAngle = in.labelAngle;
    spec.yTitle = QStringLiteral("c");
    spec.rescale = RescaleConfig::XbarChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    ControlChartContent& c = chart.chart;
    c.limitLabels = true;
    c.y2Labels = { { l.UCL, QStringLiteral("UCL= ") + basic::numberText(l.UCL) } };
    if (l.LCL > 0)
        c.y2Labels.push_back({ l.LCL, QStringLiteral("LCL= ") + basic::numberText(l.LCL) });
    c.y2Labels.push_back({ l.CL, QStringLiteral("CL= ") + basic::numberText(l.CL) });
    attrEdgeRoom(c.bounds, c);
    TestRulesChartTwo(chart, true);

    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("c")), n);
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::Two, std::move(stats));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::Two, n, l.UCL, l.CL, l.LCL);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, chart.codes);
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);
    w.chartTwo = ControlChartPart { std::move(chart.chart), l, QStringLiteral("Sample"), true };
    return out;
}

ControlWindowOutcome computeNpChart(const AttributeCountInput& in)
{
    using namespace AttributeTexts;
    ControlWindowOutcome out;
    const ChartRefusal improper { NpImproper, NpCancel, true, true };
    const int k = static_cast<int>(in.counts.size());
    double sum = 0;
    for (double c : in.counts)
        sum += c;

    ControlLimitSet l;
    constexpr double NpZoneFactor = 0.666666;
    if (in.typed) {
        l.CL = in.typed->CL;
        l.UCL = in.typed->UCL;
        l.UpperZone = attrRound(l.CL + NpZoneFactor * std::fabs(l.UCL - l.CL), 12);
        // A lower limit of 0 or below is 0, and the lower zone lies between it and the centre line.
        l.LCL = in.typed->LCL > 0 ? in.typed->LCL : 0;
        l.LowerZone = attrRound(l.CL - NpZoneFactor * std::fabs(l.LCL - l.CL), 12);
    } else {
        const double n = in.subgroupSize;
        // A non-positive subgroup, a negative count or one above n has no binomial variance; a subgroup
        // size with a fraction is used as it stands.
        const bool countsFit = std::all_of(in.counts.begin(), in.counts.end(),
            [n](double c) { return c >= 0 && c <= n; });
        if (!std::isfinite(n) || n <= 0 || !countsFit) {
            out.refusal = improper;
            return out;
        }
        const double npbar = attrRound(sum / k, 12);
        const double variance = npbar * (1 - sum / (k * n));
        const double s = std::sqrt(std::max(variance, 0.0));
        l.CL = npbar;
        l.UCL = attrRound(npbar + 3 * s, 12);
        l.UpperZone = attrRound(npbar + 2 * s, 12);
        l.LCL = std::max(attrRound(npbar - 3 * s, 12), 0.0);
        l.LowerZone = attrRound(npbar - 2 * s, 12);
    }
    if (!attrFinite(l) || l.UCL <= l.CL || l.CL <= l.LCL) {
        out.refusal = ChartRefusal { NpCannot, NpCancel, true, true };
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::ChartOneAndGrid;
    w.startLine = NpStart;
    w.completedLine = NpCompleted;
    w.sampleCount = k;
    std::vector<double> stats(in.counts.size()), shown(in.counts.size());
    for (std::size_t i = 0; i < stats.size(); ++i) {
        stats[i] = attrRound(in.counts[i], 8);
        shown[i] = shownValue(stats[i]);
    }

    ControlChartSpec spec;
    spec.shown = shown;
    spec.limits = l;
    spec.lclSeries = LclSeriesRule::WhenPositive;
    spec.zoneSeries = true;
    spec.limitLabels = LimitLabelStyle::None;
    spec.sampleLabels = attrSampleLabels(k, in.labelTexts);
    spec.labelAngle = in.labelAngle;
    spec.yTitle = QStringLiteral("np");
    spec.rescale = RescaleConfig::XbarChart;
    ControlChartOutcome chart = FillControlSeries(spec);
    ControlChartContent& c = chart.chart;
    c.limitLabels = true;
    c.y2Labels = { { l.UCL, QStringLiteral("UCL= ") + basic::numberText(attrRound(l.UCL, 8)) } };
    if (l.LCL > 0)
        c.y2Labels.push_back({ l.LCL, QStringLiteral("LCL= ") + basic::numberText(attrRound(l.LCL, 8)) });
    c.y2Labels.push_back({ l.CL, QStringLiteral("CL= ") + basic::numberText(attrRound(l.CL, 8)) });
    attrEdgeRoom(c.bounds, c);
    TestRulesChartOne(chart);

    w.grid = ControlGridLayout::makeGrid(w.kind, ControlGridLayout::singleChartCaptions(QStringLiteral("np")), k);
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::One, std::move(stats));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::One, k, l.UCL, l.CL, l.LCL);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::One, chart.codes);
    CodeLegend::append(w.grid, w.kind, CodeLegend::SingleChartTitle);
    w.chartOne = ControlChartPart { std::move(chart.chart), l, QStringLiteral("Sample"), false };
    return out;
}

} // namespace controlcharts
