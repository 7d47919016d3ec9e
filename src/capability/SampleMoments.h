// Sum, mean and sum of squared deviations of a sample, exact enough for data far from zero: a compensated
// sum and a corrected two-pass sum of squares, never negative.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace capability {

struct SampleMoments {
    long long n = 0;
    double sum = 0;
    double mean = 0;
    double squaredDeviations = 0; // sum of (x - mean)^2

    // Sample variance with divisor n - 1; 0 below two values.
    double variance() const { return n > 1 ? squaredDeviations / double(n - 1) : 0.0; }
};

// Neumaier's compensated sum.
template <typename It> double compensatedSum(It first, It last)
{
    double sum = 0, carry = 0;
    for (It it = first; it != last; ++it) {
        const double x = *it;
        const double t = sum + x;
        if ((sum < 0 ? -sum : sum) >= (x < 0 ? -x : x))
            carry += (sum - t) + x;
        else
            carry += (x - t) + sum;
        sum = t;
    }
    return sum + carry;
}

template <typename It> SampleMoments sampleMoments(It first, It last)
{
    SampleMoments m;
    m.n = static_cast<long long>(std::distance(first, last));
    if (m.n == 0)
        return m;
    m.sum = compensatedSum(first, last);
    m.mean = m.sum / double(m.n);
    // The second pass, with the first-order correction of the mean's own rounding error.
    double ss = 0, dev = 0;
    bool allEqual = true;
    for (It it = first; it != last; ++it) {
        const double d = *it - m.mean;
        ss += d * d;
        dev += d;
        allEqual = allEqual && *it == *first;
    }
    ss -= dev * dev / double(m.n);
    // Equal values have no spread, whatever the mean's last bit says. Squares past the largest double
    // leave inf - inf = NaN here: that spread is infinite, not 0, so callers refuse it.
    if (allEqual)
        m.squaredDeviations = 0.0;
    else if (std::isnan(ss))
        m.squaredDeviations = std::numeric_limits<double>::infinity();
    else
        m.squaredDeviations = ss > 0 ? ss : 0.0;
    return m;
}

} // namespace capability
