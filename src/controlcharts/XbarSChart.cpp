// The xbar-s chart computation.
#include "controlcharts/XbarSChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace controlcharts {

namespace {

constexpr int XbarSStatDecimals = 8; // means and standard deviations in the grid
constexpr int XbarSLimitDecimals = 12; // estimated limits
constexpr int XbarSEqualGridDecimals = 8; // one set of limits in the grid
constexpr int XbarSVaryingGridDecimals = 9; // each subgroup's own limits in the grid
constexpr int XbarSRowHeaderWidth = 6;

double xbarSRound(double x, int decimals)
{
    return basic::roundHalfEven(x, decimals);
}

// One subgroup read once: its size, mean and unrounded variance, both taken about its first value.
struct XbarSSubgroup {
    int n = 0;
    double mean = 0;
    double variance = 0;
};

// `row` is scratch space for the row's observations.
XbarSSubgroup xbarSSubgroup(const ParsedBlock& block, int r, std::vector<double>& row)
{
    row.clear();
    for (int c = 0; c < block.cols; ++c)
        if (block.data(r, c))
            row.push_back(block.value(r, c));
    XbarSSubgroup g;
    g.n = static_cast<int>(row.size());
    if (g.n < 2)
        return g;
    // Values whose squares overflow leave an infinite variance, for the caller to refuse.
    const basic::ShiftedMoments m = basic::shiftedMoments(row.begin(), row.end());
    g.mean = m.mean;
    g.variance = m.variance();
    return g;
}

ChartRefusal xbarSLimitRefusal()
{
    ChartRefusal r { XbarSTexts::ImproperData, XbarSTexts::Cancel, true, true };
    r.progressLines = QStringList { XbarSTexts::Start };
    return r;
}

bool xbarSOrdered(const ControlLimitSet& s)
{
    return s.UCL > s.CL && s.LCL < s.CL;
}

// The xbar limits around the centre line from A3, each rounded to 12 decimals.
ControlLimitSet xbarSMeanLimits(double xbarbar, double sbar, const StdDevChartFactors& f)
{
    ControlLimitSet s;
    s.CL = xbarbar;
    s.UCL = xbarSRound(xbarbar + f.A3 * sbar, XbarSLimitDecimals);
    s.LCL = xbarSRound(xbarbar - f.A3 * sbar, XbarSLimitDecimals);
    s.UpperZone = xbarSRound(xbarbar + (f.A3 * ZoneFactor::XbarFromA3) * sbar, XbarSLimitDecimals);
    s.LowerZone = xbarSRound(xbarbar - (f.A3 * ZoneFactor::XbarFromA3) * sbar, XbarSLimitDecimals);
    return s;
}

ControlLimitSet xbarSDevLimits(double sbar, const StdDevChartFactors& f)
{
    return { xbarSRound(f.B4 * sbar, XbarSLimitDecimals), sbar, xbarSRound(f.B3 * sbar, XbarSLimitDecimals), 0, 0 };
}

ControlLimitSet xbarSRoundedSet(const ControlLimitSet& s, int decimals)
{
    return { xbarSRound(s.UCL, decimals), xbarSRound(s.CL, decimals), xbarSRound(s.LCL, decimals), 0, 0 };
}

void xbarSExtend(std::optional<AxisRange>& range, double v)
{
    if (v == NoPointValue)
        return;
    if (!range)
        range = AxisRange { v, v };
    range->min = std::min(range->min, v);
    range->max = std::max(range->max, v);
}

// Varying sizes: the limit lines of group 1 give way to steps in group 2, drawn against y2, and the
// ranges are taken over both groups so that the steps and the points share one scale.
void xbarSStepLimits(ControlChartOutcome& o, const PointLimits& limits, bool zoneSteps, const RescaleOptions& opt)
{
    ControlChartContent& c = o.chart;
    for (ControlSeries s : { ControlSeries::UclLine, ControlSeries::LclLine, ControlSeries::UpperZoneLine,
             ControlSeries::LowerZoneLine })
        c.y(s).fill(NoPointValue);
    const auto k = static_cast<std::size_t>(c.pointCount);
    LimitStepSeries steps = limitStepsOf(limits, k, zoneSteps);

    std::optional<AxisRange> yData, y2Data;
    for (const auto& s : c.series)
        for (double v : s)
            xbarSExtend(yData, v);
    for (int s = 0; s < steps.seriesCount; ++s)
        for (double v : steps.y[static_cast<std::size_t>(s)])
            xbarSExtend(y2Data, v);
    RescaleInput range;
    range.yData = yData.value_or(AxisRange {});
    range.y2Data = y2Data;
    range.xDataMax = static_cast<double>(k) + 0.5; // the end of the last step
    c.bounds = RescaleChartAxes(range, opt);
    c.limitSteps = std::move(steps);
}

void xbarSLegend(ControlGridContent& grid)
{
    CodeLegend::append(grid, ControlWindowKind::TwoCharts, XbarSTexts::LegendTitle);
    // This chart's G and H explanations end without the blank the other charts give them.
    for (GridCell& c : grid.cells) {
        if (c.col == 1 && (c.row == grid.maxRows - 2 || c.row == grid.maxRows - 1) && c.text.endsWith(u' '))
            c.text.chop(1);
    }
}

} // namespace

QStringList xbarSCaptions()
{
    return { QStringLiteral("xbar"), QStringLiteral("xbar UCL"), QStringLiteral("xbar CL"),
        QStringLiteral("xbar LCL"), QStringLiteral("xbar Code"), QStringLiteral("s"), QStringLiteral("s UCL"),
        QStringLiteral("s CL"), QStringLiteral("s LCL"), QStringLiteral("s Code") };
}

ControlWindowOutcome computeXbarSChart(const XbarSInput& in)
{
    ControlWindowOutcome out;
    const ParsedBlock block = parseBlock(in.block);
    const int m = block.firstColumnCount();
    const ChartRefusal improper { XbarSTexts::ImproperData, {}, false, true };
    if (m == 0) {
        out.refusal = improper;
        return out;
    }

    // First pass: a subgroup needs two observations for a standard deviation; a row without any would
    // divide by zero.
    std::vector<XbarSSubgroup> groups(static_cast<std::size_t>(block.rows));
    std::vector<double> means(groups.size()), devs(groups.size());
    basic::CompensatedSum sumS, sumPooled;
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(block.cols));
    long long totalN = 0;
    int changes = 0;
    bool overflow = false;
    for (int r = 0; r < block.rows; ++r) {
        basic::workDone(block.cols);
        const XbarSSubgroup g = xbarSSubgroup(block, r, row);
        if (g.n < 2) {
            out.refusal = improper;
            return out;
        }
        if (r > 0 && g.n != groups[static_cast<std::size_t>(r - 1)].n)
            ++changes;
        overflow = overflow || !std::isfinite(g.mean) || !std::isfinite(g.variance);
        const double s = std::sqrt(g.variance);
        groups[static_cast<std::size_t>(r)] = g;
        means[static_cast<std::size_t>(r)] = xbarSRound(g.mean, XbarSStatDecimals);
        devs[static_cast<std::size_t>(r)] = xbarSRound(s, XbarSStatDecimals);
        sumS.add(s);
        sumPooled.add(g.variance * (g.n - 1));
        totalN += g.n;
    }
    // Every row written must be one of the m grid rows the first column counted.
    if (m != block.rows) {
        out.refusal = improper;
        return out;
    }
    // The grand mean of the grid's means about the first of them: means far from zero keep the digits they
    // share.
    const double meanOfMeans = basic::shiftedMoments(means.begin(), means.end()).mean;
    if (overflow || !std::isfinite(meanOfMeans) || !std::isfinite(sumS.value())
        || !std::isfinite(sumPooled.value())) {
        out.refusal = xbarSLimitRefusal();
        return out;
    }

    const bool varying = changes != 0;
    const int n = groups.back().n;
    std::vector<ControlLimitSet> meanSets, devSets;
    ControlLimitSet meanLimits, devLimits;
    if (in.typedLimits) {
        const TypedLimitTexts& t = *in.typedLimits;
        meanLimits = typedLimitSet(t.UCL1, t.CL1, t.LCL1);
        devLimits = { basic::numericValue(t.UCL2), basic::numericValue(t.CL2), basic::numericValue(t.LCL2), 0, 0 };
        if (varying) {
            meanSets.assign(groups.size(), meanLimits);
            devSets.assign(groups.size(), devLimits);
        }
    } else if (!varying) {
        const double xbarbar = xbarSRound(meanOfMeans, XbarSLimitDecimals);
        const double sbar = xbarSRound(sumS.value() / m, XbarSLimitDecimals);
        const StdDevChartFactors f = *stdDevChartFactors(n);
        meanLimits = xbarSMeanLimits(xbarbar, sbar, f);
        devLimits = xbarSDevLimits(sbar, f);
    } else {
        // Varying sizes: the grand mean of the means and the pooled standard deviation.
        const double xbarbar = meanOfMeans;
        const double sbar = std::sqrt(sumPooled.value() / static_cast<double>(totalN - m));
        meanSets.reserve(groups.size());
        devSets.reserve(groups.size());
        for (const XbarSSubgroup& g : groups) {
            const StdDevChartFactors f = *stdDevChartFactors(g.n);
            meanSets.push_back(xbarSMeanLimits(xbarbar, sbar, f));
            devSets.push_back(xbarSDevLimits(sbar, f));
        }
        meanLimits = meanSets.back();
        devLimits = devSets.back();
    }
    // Limits out of order (typed so, or a zero spread) refuse the chart with either kind of subgroups.
    bool limitsSound = limitsFinite(meanLimits) && limitsFinite(devLimits) && xbarSOrdered(meanLimits);
    for (std::size_t i = 0; i < meanSets.size() && limitsSound; ++i)
        limitsSound = limitsFinite(meanSets[i]) && limitsFinite(devSets[i]) && xbarSOrdered(meanSets[i]);
    if (!limitsSound) {
        out.refusal = xbarSLimitRefusal();
        return out;
    }

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::TwoCharts;
    w.startLine = XbarSTexts::Start;
    w.completedLine = XbarSTexts::Completed;
    w.progressLines = QStringList { XbarSTexts::Start };
    w.sampleCount = m;
    w.subgroupSize = n;

    std::vector<double> shownMeans(means.size()), shownDevs(devs.size());
    for (std::size_t i = 0; i < means.size(); ++i) {
        shownMeans[i] = shownValue(means[i]);
        shownDevs[i] = shownValue(devs[i]);
    }

    ControlChartSpec one;
    one.shown = shownMeans;
    one.lclSeries = LclSeriesRule::EveryPoint;
    one.zoneSeries = true;
    one.yTitle = QStringLiteral("xbar");
    ControlChartSpec two;
    two.shown = shownDevs;
    two.lclSeries = LclSeriesRule::EveryPoint;
    two.zoneSeries = false;
    two.yTitle = QStringLiteral("s");
    if (!varying) {
        chart::ValueLabels labels = SampleAxisLabels(m, in.labelTexts ? &*in.labelTexts : nullptr);
        for (ControlChartSpec* spec : { &one, &two }) {
            spec->limitLabels = LimitLabelStyle::RoundedAll;
            spec->labelAngle = in.labelAngle;
        }
        one.sampleLabels = labels;
        two.sampleLabels = std::move(labels);
        one.limits = meanLimits;
        two.limits = devLimits;
        one.rescale = RescaleConfig::XbarRChartOne;
        two.rescale = RescaleConfig::XbarRChartTwo;
    } else {
        one.limits = PointLimits::perPoint(meanSets);
        two.limits = PointLimits::perPoint(devSets);
        one.limitLabels = two.limitLabels = LimitLabelStyle::None;
    }
    ControlChartOutcome chartOne = FillControlSeries(std::move(one));
    ControlChartOutcome chartTwo = FillControlSeries(std::move(two));
    if (varying) {
        xbarSStepLimits(chartOne, chartOne.limits, true, RescaleConfig::XbarSVaryingChartOne);
        xbarSStepLimits(chartTwo, chartTwo.limits, false, RescaleConfig::XbarSVaryingChartTwo);
    }
    TestRulesChartOne(chartOne);
    TestRulesChartTwo(chartTwo, false);

    w.grid = ControlGridLayout::makeGrid(w.kind, xbarSCaptions(), m);
    w.grid.rowHeaderWidth = XbarSRowHeaderWidth;
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::One, std::move(means));
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::Two, std::move(devs));
    if (!varying) {
        const ControlLimitSet mg = xbarSRoundedSet(meanLimits, XbarSEqualGridDecimals);
        const ControlLimitSet dg = xbarSRoundedSet(devLimits, XbarSEqualGridDecimals);
        ControlGridLayout::writeLimits(w.grid, ChartBlock::One, m, mg.UCL, mg.CL, mg.LCL);
        ControlGridLayout::writeLimits(w.grid, ChartBlock::Two, m, dg.UCL, dg.CL, dg.LCL);
    } else {
        std::vector<ControlLimitSet> mg, dg;
        mg.reserve(meanSets.size());
        dg.reserve(devSets.size());
        for (std::size_t i = 0; i < meanSets.size(); ++i) {
            mg.push_back(xbarSRoundedSet(meanSets[i], XbarSVaryingGridDecimals));
            dg.push_back(xbarSRoundedSet(devSets[i], XbarSVaryingGridDecimals));
        }
        ControlGridLayout::writeLimits(w.grid, ChartBlock::One, m, PointLimits::perPoint(std::move(mg)));
        ControlGridLayout::writeLimits(w.grid, ChartBlock::Two, m, PointLimits::perPoint(std::move(dg)));
    }
    ControlGridLayout::writeCodes(w.grid, ChartBlock::One, std::move(chartOne.codes));
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chartTwo.codes));
    xbarSLegend(w.grid);

    // The varying-size s chart is set up as without a lower limit: its limits are the steps.
    ControlLimitSet devSetUp = devLimits;
    if (varying)
        devSetUp.LCL = 0;
    w.chartOne = ControlChartPart { std::move(chartOne.chart), meanLimits, {}, false };
    w.chartTwo = ControlChartPart { std::move(chartTwo.chart), devSetUp, {}, false };
    return out;
}

} // namespace controlcharts
