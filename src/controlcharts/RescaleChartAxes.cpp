// Axis rescaling of a loaded control chart.
#include "controlcharts/RescaleChartAxes.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace controlcharts {

int fractionDigitCount(double v)
{
    if (!std::isfinite(v))
        return 0;
    const float f = static_cast<float>(v - std::floor(v));
    if (f == 0.0f)
        return 0;
    char buf[32];
    // d.dddddde-xx, with a point whatever the desktop's locale
    char* end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::scientific, 6).ptr;
    const char* e = std::find(buf, end, 'e') + 1;
    int exponent = 0;
    std::from_chars(e + (*e == '+' ? 1 : 0), end, exponent);
    if (exponent >= 0) // the fraction rounded up to 1 at 7 digits: written as a whole number
        return 0;
    int mantissaDigits = 7;
    for (int i = 7; i >= 2 && buf[i] == '0'; --i)
        --mantissaDigits;
    return -exponent + mantissaDigits - 1;
}

namespace {

// A whole bound moves by a share of its size, always away from the data.
double widenWholeMax(double v, double share)
{
    return v + std::fabs(v) * share;
}
double widenWholeMin(double v, double share)
{
    return v - std::fabs(v) * share;
}

// The next multiple of 10^(1 - k) strictly above v.
double nextStepAbove(double v, int k)
{
    const double r = basic::roundHalfEven(v, k - 1);
    return v < r ? r : r + std::pow(10.0, 1 - k);
}

double roundedMax(double v, int k, double dataMax)
{
    // A rounding that falls below the data would cut the top line off; step up one unit instead.
    const double r = basic::roundHalfEven(v, k - 1);
    return r >= dataMax ? r : nextStepAbove(v, k);
}

double textRoundTrip(double v)
{
    return basic::leadingNumber(basic::numberText(v));
}

// v moved by step (either way), written with no more decimals than the step has, so the axis end
// reads cleanly.
double movedBy(double v, double step)
{
    const int decimals = std::max(0, static_cast<int>(std::lround(-std::log10(std::fabs(step)))));
    const double r = basic::roundHalfEven(v + step, decimals);
    return std::isfinite(r) ? r : v + step;
}

// The axis end v widened outward (outward +1 for the top, -1 for the bottom) to the usual widened.
// Round typed limits can sit far from the data: a widening larger than the span of everything drawn
// would squeeze the points into a thin band. Then the end moves by the unit of its own last decimal
// instead (1 for a whole bound), or by the largest power of ten within the span where that unit is
// larger still. A widening within the span, or a span of nothing, keeps its step.
double outwardEnd(double v, double widened, int outward, int k, double span)
{
    if (!(span > 0) || !(outward * (widened - v) > span))
        return widened;
    const double step = std::min(std::pow(10.0, -k), std::pow(10.0, std::floor(std::log10(span))));
    return movedBy(v, outward * step);
}

} // namespace

ChartAxisBounds RescaleChartAxes(const RescaleInput& in, const RescaleOptions& opt)
{
    // An axis with nothing drawn on it takes part in no range: an empty y2 axis follows the y axis, so
    // its 0 to 0 never stretches the y range to zero.
    const bool y2Drawn = in.y2Data.has_value();
    const AxisRange y2Data = y2Drawn ? *in.y2Data : in.yData;
    ChartAxisBounds b;
    b.y = in.yData; // automatic ranges: the data extremes
    b.y2 = y2Data;

    // One common range: the larger maximum, the smaller minimum.
    if (b.y.max > b.y2.max)
        b.y2.max = b.y.max;
    else
        b.y.max = b.y2.max;
    if (b.y.min < b.y2.min || (opt.ZeroMinimumRule && b.y2.min == 0))
        b.y2.min = b.y.min;
    else
        b.y.min = b.y2.min;

    b.x.max = std::floor(in.xDataMax) + 0.05;
    b.x.min = 0.95;

    const double span = b.y.max - b.y.min; // of everything drawn, before any widening

    const double dataMax = opt.UpperMatchByText ? textRoundTrip(in.yData.max) : in.yData.max;
    if (dataMax == b.y.max) {
        const int k = fractionDigitCount(b.y.max);
        const double v = b.y.max;
        b.y.max = outwardEnd(v, k >= 1 ? nextStepAbove(v, k) : widenWholeMax(v, opt.wholeWidening), +1, k, span);
    } else if (opt.upperFallback == UpperFallback::ExtendToDataMax) {
        if (in.yData.max > b.y.max) {
            b.y.max = in.yData.max;
            const int k = fractionDigitCount(b.y.max);
            b.y.max = k >= 1 ? roundedMax(b.y.max, k, in.yData.max) : widenWholeMax(b.y.max, opt.wholeWidening);
        }
    } else if (y2Drawn && y2Data.max == b.y2.max) {
        // The top is the y2 data's: the rounding may not cut it off either.
        const int k = fractionDigitCount(b.y2.max);
        b.y.max = k >= 1 ? roundedMax(b.y.max, k, std::max(in.yData.max, y2Data.max))
                         : widenWholeMax(b.y.max, opt.wholeWidening);
    }

    if (opt.WidenLowerBound) {
        int k = -1;
        double wholeWiden = opt.wholeWidening;
        if (in.yData.min == b.y.min) {
            k = fractionDigitCount(b.y.min);
            if (opt.wholeMinOnDataWiden >= 0)
                wholeWiden = opt.wholeMinOnDataWiden;
        } else if (y2Drawn && y2Data.min == b.y2.min) {
            k = fractionDigitCount(b.y2.min);
        }
        if (k >= 0) {
            const double v = b.y.min;
            const double widened = k >= 1 ? v - 1.0 / std::pow(10.0, k - 1) : widenWholeMin(v, wholeWiden);
            b.y.min = outwardEnd(v, widened, -1, k, span);
        }
    }

    // Whatever the steps did, every drawn value stays on the axis, and overflow falls back to the data.
    if (!std::isfinite(b.y.max) || b.y.max < in.yData.max)
        b.y.max = in.yData.max;
    if (!std::isfinite(b.y.min) || b.y.min > in.yData.min)
        b.y.min = in.yData.min;
    b.y2 = b.y;
    return b;
}

} // namespace controlcharts
