// A value rounded to 15 significant digits, found in floating point without writing its digits: what the
// grid's plain number text shows of it, and the value that text reads back as.
#pragma once

#include "platform/basic/PowersOfTen.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace controlcharts {

using basic::exactPowersOfTen;

// The magnitude of value rounded to 15 significant digits as digits / 10^power, digits a whole number
// from 1e14 to 1e15 (1e15 when the rounding carries into a new digit), for magnitudes from 1e-7 up to
// 1e15; false outside that range (and for zero and non-finite values).
//
// Why it is exact: with 10^power exact (power <= 22), the product |value| * 10^power is hi + lo exactly
// (fma gives the error of the rounded product hi). Below 2^52, hi has a fixed point at 2^52, so adding
// and taking away 2^52 rounds hi half to even; hi less that whole number is exact, and a multiple of the
// unit of hi's last place. Only when it is exactly a half does lo (below half that unit) decide: lo
// above 0 rounds up, below 0 down, 0 leaves the tie to the even neighbour, as the decimal printer does.
inline bool fifteenDigits(double value, double& digits, int& power)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e15))
        return false;
    // magnitude lies in [2^e, 2^(e+1)); floor(e * log10(2)) is its decimal exponent or one less.
    const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
    const int decimalExponent = (binaryExponent * 78913) >> 18;
    int p = 14 - decimalExponent;
    double hi = magnitude * exactPowersOfTen[p];
    if (hi >= 1e15) {
        --p;
        hi = magnitude * exactPowersOfTen[p];
    }
    constexpr double Shift = 4503599627370496.0; // 2^52
    double m = (hi + Shift) - Shift;
    const double off = hi - m;
    if (off == 0.5 || off == -0.5) {
        const double lo = std::fma(magnitude, exactPowersOfTen[p], -hi);
        if (lo != 0)
            m = lo > 0 ? hi + 0.5 : hi - 0.5;
    }
    digits = m;
    power = p;
    return true;
}

} // namespace controlcharts
