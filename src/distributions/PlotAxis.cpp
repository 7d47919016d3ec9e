// The calculator's plot axes; see PlotAxis.h.
#include "distributions/PlotAxis.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartRange.h"

#include <algorithm>
#include <cmath>

namespace distributions {

namespace {

// Pixels kept clear between two numbers.
constexpr double NumberGap = 10;

// The least of 1, 2 and 5 times a power of ten that is at least x (> 0).
double roundStepAtLeast(double x)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (const double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (x <= m * power * (1 + 1e-12))
            return m * power;
    }
    return 10 * power;
}

// The round step after step.
double nextRoundStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    const double m = step / power;
    return m < 1.5 ? 2 * power : m < 3.5 ? 5 * power : 10 * power;
}

// The step of the numbers along axis: about five steps over it, or where the text widths are known, the
// finest at which every number stands clear of the next.
double numberStep(const PlotAxis& axis, double pixels, const TextWidth& textWidth)
{
    const double span = axis.hi - axis.lo;
    if (!(pixels > 0) || !textWidth)
        return roundStepAtLeast(span / 6);
    double step = roundStepAtLeast(span / 10);
    for (int guard = 0; guard < 12; ++guard, step = nextRoundStep(step)) {
        double widest = 0;
        for (double k = std::ceil(axis.lo / step); k * step <= axis.hi; ++k)
            widest = std::max(widest, textWidth(basic::numberText(axis.offset + k * step * axis.unit)));
        if (widest + NumberGap <= pixels * step / span)
            break;
    }
    return step;
}

} // namespace

PlotAxis plotAxis(double lo, double hi, double room, double pixels, const TextWidth& textWidth)
{
    PlotAxis axis;
    double a = lo, b = hi;
    if (hi > lo) {
        a = lo - (hi - lo) * room;
        b = hi + (hi - lo) * room;
    } else {
        const double half = lo != 0 ? std::abs(lo) * 0.5e-6 : 0.5;
        a = lo - half;
        b = hi + half;
    }
    if (chart::isDrawableRange(a, b)) {
        axis.lo = a;
        axis.hi = b;
        if (textWidth)
            axis.step = numberStep(axis, pixels, textWidth);
        return axis;
    }
    if (!(b > a)) {
        // A line at a value so small that a millionth of it is no number: it stands at 0.
        axis.lo = lo - 0.5;
        axis.hi = hi + 0.5;
        return axis;
    }
    // Too narrow for the plot: a power of ten makes the width between 1 and 10, measured from the middle
    // unless the values straddle 0 or lie within their own width of it.
    const double width = b - a;
    axis.unit = std::pow(10.0, std::floor(std::log10(width)));
    const double middle = a + width / 2;
    axis.offset = std::abs(middle) <= width ? 0 : middle;
    axis.lo = axis.drawn(a);
    axis.hi = axis.drawn(b);
    const double step = numberStep(axis, pixels, textWidth);
    // An axis without room at its end (the y axis, whose top is the curve's) would have a label there
    // stand half beyond the chart, cut.
    const double last = room > 0 ? axis.hi : axis.hi - 0.03 * (axis.hi - axis.lo);
    for (double k = std::ceil(axis.lo / step); k * step <= last; ++k) {
        const double at = k * step;
        axis.labels.push_back({ at, basic::numberText(axis.offset + at * axis.unit) });
    }
    return axis;
}

} // namespace distributions
