// Loading one control chart from its statistic and limits.
#include "controlcharts/ControlChartContent.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace controlcharts {

double shownValue(double value)
{
    // The plain number text is the shortest form of the value at 15 significant digits, so reading it
    // back gives the 15-digit value itself.
    if (!std::isfinite(value))
        return value;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const double shown = std::strtod(buf, nullptr);
    return std::isfinite(shown) ? shown : value; // next to the largest double the rounding overflows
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

ControlChartOutcome FillControlSeries(const ControlChartSpec& spec)
{
    const auto k = spec.shown.size();
    const ControlLimitSet& lim = spec.limits;
    ControlChartOutcome out;
    ControlChartContent& c = out.chart;
    c.pointCount = static_cast<int>(k);
    for (auto& s : c.series)
        s.assign(k, NoPointValue);
    out.outside.assign(k, false);

    const bool lclGiven = lclLineGiven(spec.lclSeries, lim.LCL);
    for (std::size_t i = 0; i < k; ++i) {
        const double v = spec.shown[i];
        c.y(ControlSeries::UclLine)[i] = lim.UCL;
        if (lclGiven)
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
        c.xLabels = *spec.sampleLabels;
    }
    c.limitLabels = spec.limitLabels != LimitLabelStyle::None;
    c.y2Labels = LimitValueLabels(lim, spec.limitLabels);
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

    out.marks = OutOfControlRules(spec.shown, lim, spec.zoneRules);
    out.codes.resize(k);
    for (std::size_t i = 0; i < k; ++i) {
        if (!out.marks[i].empty()) {
            c.y(ControlSeries::RuleMarkOuter)[i] = spec.shown[i];
            c.y(ControlSeries::RuleMarkInner)[i] = spec.shown[i];
        }
        out.codes[i] = OutOfControlCode(out.outside[i], out.marks[i]);
    }
    return out;
}

} // namespace controlcharts
