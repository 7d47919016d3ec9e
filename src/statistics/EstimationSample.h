// One sample's working statistics for the intervals and tests, and the number texts of their reports.
#pragma once

#include <QString>

#include <cmath>
#include <vector>

namespace statistics {

// Count, mean and sample variance from one reading of each value, taken about the first value with
// compensated sums: values sharing a large part (10,000,000.1 ...) keep every digit. The variance is
// unrounded; a sample whose values are all equal has variance exactly 0.
struct SampleStats {
    int n = 0;
    double mean = 0;
    double variance = 0; // n - 1 divisor; 0 for n < 2
    bool constant = true;
    double shift = 0;      // the first value
    double meanOffset = 0; // mean - shift, unrounded by the shift's magnitude
};

SampleStats sampleStats(const std::vector<double>& values);

// mean - value + add, rounded once: a statistic that subtracts a value near the mean keeps the digits
// the mean's own rounding would lose.
double meanMinus(const SampleStats& s, double value, double add = 0);
// a's mean - b's mean, rounded once.
double meanDifference(const SampleStats& a, const SampleStats& b);

// Mean and variance are finite numbers. Values spread beyond about 1e154 have a variance past the largest
// double (sampleStats gives +infinity then); no report can show or use it.
inline bool statsFinite(const SampleStats& s)
{
    return std::isfinite(s.mean) && std::isfinite(s.variance);
}

// Paired samples: the statistics of the first values, the second values and their differences x - y.
struct PairedStats {
    SampleStats x, y, d;
};
PairedStats pairedStats(const std::vector<double>& x, const std::vector<double>& y);

// The general number format of a report: at most 15 significant digits, no trailing zeros.
QString general(double x);
// A single-precision value in its own general form: at most 7 significant digits.
QString singleText(double x);
// x as the pattern "0.000000" shows it after rounding half to even to `decimals` decimals: a leading
// digit and six decimals, a 5 in the seventh decimal rounding away from zero.
QString fixed6(double x, int decimals);
// An interval "(" low " , " high ")".
QString intervalText(const QString& low, const QString& high);

} // namespace statistics
