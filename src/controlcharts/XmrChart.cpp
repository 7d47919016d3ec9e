// The x-MR chart computation.
#include "controlcharts/XmrChart.h"

#include "controlcharts/ControlChartFactors.h"
#include "controlcharts/ControlGridLayout.h"
#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

namespace controlcharts {

namespace {

constexpr int XmrDecimals = 8;
constexpr double XmrE2 = 2.66; // 3/d2 for moving ranges of two
constexpr double XmrD4 = 3.267;
// The two-sigma lines: 2.659 x 0.66666666666, kept as the product the limits were always drawn with.
constexpr double XmrZone = 1.7726666666489397;

double xmrRound(double x)
{
    return basic::roundHalfEven(x, XmrDecimals);
}

// The values as the grid shows them; the values themselves when each already is its shown value (then
// `kept` stays empty and the span reads `values`).
std::span<const double> xmrShown(const std::vector<double>& values, std::vector<double>& kept, bool rounded)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        basic::workDone();
        const double v = values[i];
        const double s = rounded ? shownValueOfRounded(v, XmrDecimals) : shownValue(v);
        if (s == v && std::signbit(s) == std::signbit(v))
            continue;
        kept.reserve(values.size());
        kept.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i));
        kept.push_back(s);
        for (std::size_t j = i + 1; j < values.size(); ++j)
            kept.push_back(rounded ? shownValueOfRounded(values[j], XmrDecimals) : shownValue(values[j]));
        return kept;
    }
    return values;
}

} // namespace

QStringList xmrCaptions()
{
    return { QStringLiteral("x"), QStringLiteral("x UCL"), QStringLiteral("CL"), QStringLiteral("x LCL"),
        QStringLiteral("x Code"), QStringLiteral("MR"), QStringLiteral("MR UCL"), QStringLiteral("MR CL"),
        QStringLiteral("MR LCL"), QStringLiteral("MR Code") };
}

ControlWindowOutcome computeXmrChart(const XmrInput& in)
{
    ControlWindowOutcome out;
    // The block read as numbers is used where it is; only a block of texts is parsed here.
    ParsedBlock parsed;
    if (!in.block.numbers)
        parsed = parseBlock(in.block);
    const ParsedBlock& block = in.block.numbers ? *in.block.numbers : parsed;
    int n = 0;
    for (int r = 0; r < block.rows; ++r)
        n += block.data(r, 0) ? 1 : 0;
    if (n == 0) {
        out.refusal = ChartRefusal { XmrTexts::InvalidData, {}, false, false };
        return out;
    }
    // Every cell of the block must hold a number: a gap would join two values that are not neighbours.
    if (n != block.rows) {
        out.refusal = ChartRefusal { XmrTexts::InvalidData, {}, false, true };
        return out;
    }

    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> mr(static_cast<std::size_t>(n), 0.0); // element 0 has no moving range
    basic::CompensatedSum mrTotal;
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = block.value(i, 0);
    basic::movingRanges(
        n, [&](int i) { return x[static_cast<std::size_t>(i)]; },
        [&](int i, double range) {
            mrTotal.add(range);
            mr[static_cast<std::size_t>(i)] = xmrRound(range);
        });
    // The mean about the first value: values far from zero keep the digits they share.
    const double mean = basic::shiftedMoments(x.begin(), x.end()).mean;
    const double mrSum = mrTotal.value();

    ControlLimitSet xs, ms;
    if (in.typedLimits) {
        const TypedLimitTexts& t = *in.typedLimits;
        xs = typedLimitSet(t.UCL1, t.CL1, t.LCL1);
        ms = typedLimitSet(t.UCL2, t.CL2, t.LCL2);
    } else {
        // One value has no moving range to estimate the spread from.
        if (n < 2) {
            out.refusal = ChartRefusal { XmrTexts::ImproperData, XmrTexts::Cancel, true, true };
            return out;
        }
        const double mrBar = mrSum / (n - 1);
        xs.CL = mean;
        xs.UCL = xmrRound(mean + XmrE2 * mrBar);
        xs.LCL = xmrRound(mean - XmrE2 * mrBar);
        xs.UpperZone = xmrRound(mean + XmrZone * mrBar);
        xs.LowerZone = xmrRound(mean - XmrZone * mrBar);
        ms.CL = mrBar;
        ms.UCL = xmrRound(XmrD4 * mrBar);
        ms.LCL = 0;
        ms.UpperZone = ms.LowerZone = 0;
    }
    bool finiteData = std::isfinite(mean) && std::isfinite(mrSum);
    if (!finiteData || !limitsFinite(xs) || !limitsFinite(ms)) {
        out.refusal = ChartRefusal { XmrTexts::ImproperData, XmrTexts::Cancel, true, true };
        return out;
    }
    if (xs.UCL <= xs.CL || xs.LCL >= xs.CL) {
        out.refusal = ChartRefusal { XmrTexts::Fail, XmrTexts::Cancel, true, true };
        return out;
    }
    // The lower chart has no zone rules: its zone arguments are 0.
    ms.UpperZone = ms.LowerZone = 0;

    ControlWindowResult& w = out.result;
    w.kind = ControlWindowKind::TwoCharts;
    w.startLine = XmrTexts::Start;
    w.completedLine = XmrTexts::Completed;
    w.sampleCount = n;
    w.subgroupSize = 1;

    // The moving ranges are rounded to 8 decimals: most are their own shown values.
    std::vector<double> shownXKept, shownMrKept;
    const std::span<const double> shownX = xmrShown(x, shownXKept, false);
    const std::span<const double> shownMr = xmrShown(mr, shownMrKept, true);
    chart::ValueLabels labels = SampleAxisLabels(n, in.labelTexts ? &*in.labelTexts : nullptr);
    // The moving ranges start at sample 2: the axis and its labels start there too.
    chart::ValueLabels mrLabels = labels.tail(1);

    ControlChartSpec one;
    one.shown = shownX;
    one.limits = xs;
    one.lclSeries = LclSeriesRule::EveryPoint;
    one.zoneSeries = true;
    one.limitLabels = LimitLabelStyle::RoundedAll;
    one.sampleLabels = std::move(labels);
    one.labelAngle = in.labelAngle;
    one.yTitle = QStringLiteral("x");
    one.rescale = RescaleConfig::XbarRChartOne;
    ControlChartOutcome chartOne = FillControlSeries(std::move(one));

    ControlChartSpec two;
    two.shown = shownMr;
    two.firstPoint = 1;
    const ControlLimitSet mrShown { xmrRound(ms.UCL), xmrRound(ms.CL), xmrRound(ms.LCL), 0, 0 };
    two.limits = ms;
    two.lclSeries = LclSeriesRule::EveryPoint;
    two.zoneSeries = false;
    two.limitLabels = LimitLabelStyle::RoundedWithLowerWhenNotNegative;
    two.sampleLabels = std::move(mrLabels);
    two.labelAngle = in.labelAngle;
    two.yTitle = QStringLiteral("MR");
    two.rescale = RescaleConfig::XbarRChartTwo;
    // The moving ranges share the values' sample axis, so moving range i stands under value i.
    ControlChartOutcome chartTwo = FillControlSeries(std::move(two));
    TestRulesChartOne(chartOne);
    TestRulesChartTwo(chartTwo, false);

    w.grid = ControlGridLayout::makeGrid(w.kind, xmrCaptions(), n);
    ControlGridLayout::writeStatistics(w.grid, ChartBlock::One, std::move(x));
    ControlGridLayout::writeLimits(w.grid, ChartBlock::One, n, xs.UCL, xs.CL, xs.LCL);
    // The first value has no moving range: its row of the MR block stays empty.
    mr.erase(mr.begin());
    ControlGridLayout::writeNumbers(w.grid, 6, 2, std::move(mr));
    for (const auto& [col, value] : { std::pair { 7, mrShown.UCL }, { 8, mrShown.CL }, { 9, mrShown.LCL } })
        ControlGridLayout::writeRepeated(w.grid, col, 2, n - 1, value);
    ControlGridLayout::writeCodes(w.grid, ChartBlock::One, std::move(chartOne.codes));
    ControlGridLayout::writeCodes(w.grid, ChartBlock::Two, std::move(chartTwo.codes));
    CodeLegend::append(w.grid, w.kind, XmrTexts::LegendTitle);

    w.chartOne = ControlChartPart { std::move(chartOne.chart), xs, {}, false };
    w.chartTwo = ControlChartPart { std::move(chartTwo.chart), ms, {}, false };
    return out;
}

} // namespace controlcharts
