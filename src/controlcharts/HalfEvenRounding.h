// Half-to-even rounding to a number of decimals for the long per-sample loops of the attribute and
// time-weighted charts: the same result as basic::roundHalfEven, without its power and rounding-mode
// calls per value.
#pragma once

#include "controlcharts/ControlChartContent.h"
#include "controlcharts/FifteenDigits.h"
#include "platform/basic/NumberRules.h"

#include <cmath>

namespace controlcharts {

inline double roundDecimalsHalfEven(double x, int decimals)
{
    if (decimals < 0 || decimals > 15 || !std::isfinite(x))
        return basic::roundHalfEven(x, decimals);
    const double scale = exactPowersOfTen[decimals];
    const double scaled = x * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15)
        return x;
    // Below 2^53 a double less its floor is exact: the tie test needs no rounding mode.
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    double r = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        r = whole + 1;
    // rint keeps the sign of a zero result (-0.4 gives -0); floor alone would not.
    if (r == 0)
        r = std::copysign(0.0, scaled);
    return r / scale;
}

// shownValue of a value rounded to `decimals` places (0..15): the double nearest a decimal of at most
// that many places and 15 digits has a shortest form of at most 15 digits, so it is its own shown value
// and its digits need not be written. Any other value goes to shownValue.
inline double shownValueOfRounded(double v, int decimals)
{
    if (decimals >= 0 && decimals <= 15 && std::fabs(v) < exactPowersOfTen[15 - decimals]) {
        const double scale = exactPowersOfTen[decimals];
        const double n = std::nearbyint(v * scale);
        if (n / scale == v)
            return v;
    }
    return shownValue(v);
}

} // namespace controlcharts
