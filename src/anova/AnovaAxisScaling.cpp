// Axis ranges of the one-way interval chart and the Main Effects chart.
#include "anova/AnovaAxisScaling.h"

#include "controlcharts/RescaleChartAxes.h"
#include "platform/basic/NumberRules.h"

#include <cmath>

namespace anova {

ValueRange automaticRange(const ValueRange& data)
{
    const double span = data.max - data.min;
    const double pad = span > 0 ? span / 20 : (data.max != 0 ? std::fabs(data.max) / 20 : 1);
    return { data.min - pad, data.max + pad };
}

namespace {

double raiseOffMaximum(double m)
{
    const int d = controlcharts::fractionDigitCount(m);
    if (d >= 1) {
        const double r = basic::roundHalfEven(m, d - 1);
        return m < r ? r : r + std::pow(10.0, 1 - d);
    }
    // A whole maximum moves up by 1 % of its size; below 0 a plain factor would move it into the data.
    return m + std::fabs(m) * 0.01;
}

double lowerOffMinimum(double m)
{
    const int d = controlcharts::fractionDigitCount(m);
    if (d >= 1)
        return m - 1.0 / std::pow(10.0, d - 1);
    return m - std::fabs(m) * 0.01;
}

} // namespace

IntervalChartScale scaleIntervalChart(const IntervalChartScaleInput& in)
{
    IntervalChartScale s;
    s.y.max = in.yAuto.max > in.y2Auto.max ? in.yAuto.max : in.y2Auto.max;
    s.y.min = in.yAuto.min < in.y2Auto.min ? in.yAuto.min : in.y2Auto.min;
    s.x = { 0.95, std::floor(in.xDataMax) + 0.05 };

    if (s.y.max == in.yData.max) {
        s.y.max = raiseOffMaximum(s.y.max);
    } else if (in.yData.max > s.y.max) {
        s.y.max = raiseOffMaximum(in.yData.max);
    }
    if (s.y.min == in.yData.min || s.y.min == in.y2Data.min)
        s.y.min = lowerOffMinimum(s.y.min);

    // Whatever the steps gave, no drawn value lies outside (an overflow falls back to the data).
    const double top = in.yData.max > in.y2Data.max ? in.yData.max : in.y2Data.max;
    const double bottom = in.yData.min < in.y2Data.min ? in.yData.min : in.y2Data.min;
    if (!std::isfinite(s.y.max) || s.y.max < top)
        s.y.max = top;
    if (!std::isfinite(s.y.min) || s.y.min > bottom)
        s.y.min = bottom;
    return s;
}

} // namespace anova
