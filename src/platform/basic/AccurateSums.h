// Sums that keep every digit the data hold: a compensated running sum, a double-double running sum of
// values and exact products, and the mean and squared deviations of a sample taken about a shift.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace basic {

// Neumaier's compensated running sum: a million terms keep their last digits.
class CompensatedSum {
public:
    void add(double v)
    {
        const double t = sum_ + v;
        if (std::fabs(sum_) >= std::fabs(v))
            carry_ += (sum_ - t) + v;
        else
            carry_ += (v - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0;
    double carry_ = 0;
};

template <typename It> double compensatedSum(It first, It last)
{
    CompensatedSum s;
    for (It it = first; it != last; ++it)
        s.add(static_cast<double>(*it));
    return s.value();
}

// A running sum held as an unevaluated pair hi + lo (about 32 significant digits), for sums whose
// result must keep more than a double's digits: cross products of regression, the residual sum beside a
// total that is 10^6 times larger. Products are added exactly (Dekker's split), not rounded first.
class WideSum {
public:
    void add(double v)
    {
        const double s = hi_ + v;
        if (!std::isfinite(s)) {
            hi_ = s;
            lo_ = 0;
            return;
        }
        const double b = s - hi_;
        const double err = (hi_ - (s - b)) + (v - b);
        normalise(s, lo_ + err);
    }
    void addProduct(double a, double b)
    {
        const double p = a * b;
        add(p);
        if (std::isfinite(p))
            normalise(hi_, lo_ + productError(a, b, p));
    }
    void add(const WideSum& other)
    {
        add(other.hi_);
        normalise(hi_, lo_ + other.lo_);
    }
    // The sum rounded to the nearest double.
    double value() const { return hi_ + lo_; }
    double high() const { return hi_; }
    double low() const { return lo_; }

private:
    void normalise(double hi, double lo)
    {
        hi_ = hi + lo;
        lo_ = std::isfinite(hi_) ? lo - (hi_ - hi) : 0.0;
    }
    // a * b - p exactly, where p is the rounded product a * b.
    static double productError(double a, double b, double p)
    {
        const auto split = [](double x, double& high, double& low) {
            constexpr double factor = 134217729.0; // 2^27 + 1
            const double t = factor * x;
            high = t - (t - x);
            low = x - high;
        };
        double ah, al, bh, bl;
        split(a, ah, al);
        split(b, bh, bl);
        const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
        return std::isfinite(e) ? e : 0.0;
    }

    double hi_ = 0;
    double lo_ = 0;
};

// Count, mean and sum of squared deviations of a sample. Both are taken about the first value, so a large
// part that every value shares (10,000,000.1 ...) never enters a rounded sum, and the second pass
// corrects the mean's own rounding error.
struct ShiftedMoments {
    std::int64_t n = 0;
    double shift = 0;      // the first value
    double meanOffset = 0; // mean - shift, unrounded by the shift's magnitude
    double mean = 0;
    double squaredDeviations = 0; // sum of (x - mean)^2; +infinity when it passes the largest double
    bool constant = true;         // every value equal (then mean is that value and the deviations 0)

    // Sample variance with divisor n - 1; 0 below two values.
    double variance() const { return n > 1 ? squaredDeviations / double(n - 1) : 0.0; }
};

template <typename It> ShiftedMoments shiftedMoments(It first, It last)
{
    ShiftedMoments m;
    if (first == last)
        return m;
    m.shift = static_cast<double>(*first);
    CompensatedSum offsets;
    for (It it = first; it != last; ++it) {
        const double x = static_cast<double>(*it);
        ++m.n;
        if (x != m.shift)
            m.constant = false;
        offsets.add(x - m.shift);
    }
    if (m.constant) {
        m.mean = m.shift;
        return m;
    }
    const double n = double(m.n);
    m.meanOffset = offsets.value() / n;
    m.mean = m.shift + m.meanOffset;
    if (!std::isfinite(m.meanOffset)) {
        // Values of both signs near the largest double: the offsets overflow where the mean does not.
        CompensatedSum scaled;
        for (It it = first; it != last; ++it)
            scaled.add(static_cast<double>(*it) / n);
        m.mean = scaled.value();
        m.meanOffset = m.mean - m.shift;
    }
    CompensatedSum squares;
    double deviations = 0;
    for (It it = first; it != last; ++it) {
        const double d = (static_cast<double>(*it) - m.shift) - m.meanOffset;
        squares.add(d * d);
        deviations += d;
    }
    const double ss = squares.value() - deviations * deviations / n;
    // Squares past the largest double leave inf or NaN: that spread is infinite, not 0.
    if (!std::isfinite(ss))
        m.squaredDeviations = std::numeric_limits<double>::infinity();
    else
        m.squaredDeviations = ss > 0 ? ss : 0.0;
    return m;
}

// The exact sum held by `sum` divided by d (not 0), rounded once to a double: the quotient of the pair, not
// of its rounded value.
inline double wideQuotient(const WideSum& sum, double d)
{
    const double q = sum.high() / d;
    if (!std::isfinite(q) || q == 0)
        return sum.value() / d;
    // hi - q d is exact for the rounded quotient q.
    const double rest = std::fma(-q, d, sum.high()) + sum.low();
    return q + rest / d;
}

} // namespace basic
