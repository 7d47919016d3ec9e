// Loading one control chart from its statistic and limits.
#include "controlcharts/ControlChartContent.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace controlcharts {

double shownValue(double value)
{
    // The plain number text is the shortest form of the value at 15 significant digits, so reading it
    // back gives the 15-digit value itself.
    if (!std::isfinite(value))
        return value;
    char buf[40];
    // A value whose shortest form has at most 15 digits is its own 15-digit value.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    int digits = 0;
    for (const char* p = buf; p < res.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9';
    if (digits <= 15)
        return value;
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double shown = value;
    // Next to the largest double the rounding overflows: the value stays.
    if (std::from_chars(buf, res.ptr, shown).ec != std::errc {} || !std::isfinite(shown))
        return value;
    return shown;
}

namespace {
constexpr int LimitLabelDecimals = 8;

QString roundedLabel(const QString& name, double value)
{
    return name + basic::numberText(basic::roundHalfEven(value, LimitLabelDecimals));
}

bool lclLineGiven(LclSeriesRule rule, double lcl)
{
    switch (rule) {
    case LclSeriesRule::EveryPoint:
        return true;
    case LclSeriesRule::WhenNotNegative:
        return lcl >= 0;
    case LclSeriesRule::WhenPositive:
        return lcl > 0;
    }
    return true;
}
} // namespace

std::vector<AxisValueLabel> LimitValueLabels(const ControlLimitSet& l, LimitLabelStyle style)
{
    switch (style) {
    case LimitLabelStyle::None:
        return {};
    case LimitLabelStyle::RoundedAll:
        return { { l.UCL, roundedLabel(QStringLiteral("UCL= "), l.UCL) },
            { l.LCL, roundedLabel(QStringLiteral("LCL= "), l.LCL) },
            { l.CL, roundedLabel(QStringLiteral("CL= "), l.CL) } };
    case LimitLabelStyle::RoundedUpperAndCentreWithPlainLower: {
        std::vector<AxisValueLabel> labels { { l.UCL, roundedLabel(QStringLiteral("UCL= "), l.UCL) },
            { l.CL, roundedLabel(QStringLiteral("CL= "), l.CL) } };
        if (l.LCL >= 0)
            labels.push_back({ l.LCL, QStringLiteral("LCL= ") + basic::numberText(l.LCL) });
        return labels;
    }
    }
    return {};
}

LimitStepSeries limitStepsOf(const PointLimits& limits, std::size_t k, bool zoneSteps)
{
    LimitStepSeries steps;
    steps.seriesCount = zoneSteps ? LimitStepCount : 2;
    steps.x.resize(2 * k);
    for (auto& s : steps.y)
        s.assign(2 * k, NoPointValue);
    for (std::size_t i = 0; i < k; ++i) {
        const ControlLimitSet& l = limits.at(i);
        const std::size_t left = 2 * i, right = left + 1;
        steps.x[left] = static_cast<double>(i) + 0.5;
        steps.x[right] = static_cast<double>(i) + 1.5;
        steps.at(LimitStep::UclStep)[left] = steps.at(LimitStep::UclStep)[right] = l.UCL;
        steps.at(LimitStep::LclStep)[left] = steps.at(LimitStep::LclStep)[right] = l.LCL;
        if (zoneSteps) {
            steps.at(LimitStep::UpperZoneStep)[left] = steps.at(LimitStep::UpperZoneStep)[right] = l.UpperZone;
            steps.at(LimitStep::LowerZoneStep)[left] = steps.at(LimitStep::LowerZoneStep)[right] = l.LowerZone;
        }
    }
    return steps;
}

ControlChartOutcome FillControlSeries(const ControlChartSpec& spec)
{
    ControlChartSpec copy = spec;
    return FillControlSeries(std::move(copy));
}

ControlChartOutcome FillControlSeries(ControlChartSpec&& spec)
{
    const auto k = spec.shown.size();
    ControlChartOutcome out;
    out.shown.assign(spec.shown.begin(), spec.shown.end());
    out.firstPoint = std::min(spec.firstPoint, k);
    out.limits = spec.limits;
    ControlChartContent& c = out.chart;
    c.pointCount = static_cast<int>(k);
    for (auto& s : c.series)
        s.assign(k, NoPointValue);
    out.outside.assign(k, false);
    out.marks.assign(k, RuleMarks {});

    for (std::size_t i = out.firstPoint; i < k; ++i) {
        const ControlLimitSet& lim = spec.limits.at(i);
        const double v = spec.shown[i];
        c.y(ControlSeries::UclLine)[i] = lim.UCL;
        if (lclLineGiven(spec.lclSeries, lim.LCL))
            c.y(ControlSeries::LclLine)[i] = lim.LCL;
        c.y(ControlSeries::CenterLine)[i] = lim.CL;
        c.y(ControlSeries::StatPoints)[i] = v;
        if (spec.zoneSeries) {
            c.y(ControlSeries::UpperZoneLine)[i] = lim.UpperZone;
            c.y(ControlSeries::LowerZoneLine)[i] = lim.LowerZone;
        }
        if (v > lim.UCL || v < lim.LCL) {
            out.outside[i] = true;
            c.y(ControlSeries::OutPoint)[i] = v;
            c.y(ControlSeries::OutRingOuter)[i] = v;
            c.y(ControlSeries::OutRingInner)[i] = v;
        }
    }

    if (spec.sampleLabels) {
        c.sampleLabels = true;
        c.labelAngle = spec.labelAngle;
        c.xLabels = std::move(*spec.sampleLabels);
    }
    c.limitLabels = spec.limitLabels != LimitLabelStyle::None;
    c.y2Labels
        = LimitValueLabels(spec.labelLimits ? *spec.labelLimits : spec.limits.front(), spec.limitLabels);
    c.yTitle = spec.yTitle;

    // The rescaling sees every value drawn against the y axis; the rule rings repeat statistic values.
    RescaleInput range;
    bool any = false;
    for (const auto& s : c.series)
        for (double v : s) {
            if (v == NoPointValue)
                continue;
            if (!any) {
                range.yData = { v, v };
                any = true;
            } else {
                range.yData.min = std::min(range.yData.min, v);
                range.yData.max = std::max(range.yData.max, v);
            }
        }
    range.xDataMax = static_cast<double>(k);
    c.bounds = RescaleChartAxes(range, spec.rescale);

    out.codes.resize(k);
    for (std::size_t i = 0; i < k; ++i)
        out.codes[i] = OutOfControlCode(out.outside[i], out.marks[i]);
    return out;
}

namespace {
void applyRuleTests(ControlChartOutcome& out, bool zoneRules)
{
    // Only the points that have a statistic take part: a missing first moving range is no point on the
    // centre line's low side.
    const std::size_t first = out.firstPoint;
    const std::span<const double> tested = std::span<const double>(out.shown).subspan(first);
    PointLimits limits = out.limits;
    if (out.limits.varies() && first > 0) {
        std::vector<ControlLimitSet> sets;
        for (std::size_t i = first; i < out.shown.size(); ++i)
            sets.push_back(out.limits.at(i));
        limits = PointLimits::perPoint(std::move(sets));
    }
    const std::vector<RuleMarks> found = OutOfControlRules(tested, limits, zoneRules);
    ControlChartContent& c = out.chart;
    for (std::size_t j = 0; j < found.size(); ++j) {
        const std::size_t i = j + first;
        if (found[j].empty() || i >= out.marks.size())
            continue;
        // Rules only add: letters already on the point stay first, a letter is never repeated.
        for (int m = 0; m < found[j].size(); ++m)
            out.marks[i].add(found[j].at(m));
        c.y(ControlSeries::RuleMarkOuter)[i] = out.shown[i];
        c.y(ControlSeries::RuleMarkInner)[i] = out.shown[i];
        out.codes[i] = OutOfControlCode(out.outside[i], out.marks[i]);
    }
}
} // namespace

void TestRulesChartOne(ControlChartOutcome& chart)
{
    applyRuleTests(chart, true);
}

void TestRulesChartTwo(ControlChartOutcome& chart, bool zoneRules)
{
    applyRuleTests(chart, zoneRules);
}

} // namespace controlcharts
