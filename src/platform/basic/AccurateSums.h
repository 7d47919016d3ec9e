// Sums that keep every digit the data hold: a compensated running sum, a double-double running sum of
// values and exact products, and the mean and squared deviations of a sample taken about a shift.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace basic {

namespace detail {

// a = high + low, each with half the mantissa (Dekker), so that products of the halves are exact.
inline void split(double a, double& high, double& low)
{
    const double t = 134217729.0 * a; // 2^27 + 1
    high = t - (t - a);
    low = a - high;
}

// p + e = a * b exactly (Dekker), for a product that does not overflow.
inline void twoProduct(double a, double b, double& p, double& e)
{
    double ah = 0, al = 0, bh = 0, bl = 0;
    split(a, ah, al);
    split(b, bh, bl);
    p = a * b;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

} // namespace detail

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
            normalise(hi_, lo_ + productError(a, b));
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
    // a * b less its rounded product, exactly.
    static double productError(double a, double b)
    {
        double product = 0, e = 0;
        detail::twoProduct(a, b, product, e);
        return std::isfinite(e) ? e : 0.0;
    }

    double hi_ = 0;
    double lo_ = 0;
};

// a * b added to sum, a and b double-double numbers: the exact product of their high parts and the cross
// terms (the product of the low parts lies below the pair's precision).
inline void addWideProduct(WideSum& sum, const WideSum& a, const WideSum& b)
{
    sum.addProduct(a.high(), b.high());
    sum.add(a.high() * b.low() + a.low() * b.high());
}

// -a, exactly.
inline WideSum wideNegated(const WideSum& a)
{
    WideSum r;
    r.add(-a.high());
    r.add(-a.low());
    return r;
}

// a / b to about 32 digits: the quotient of the rounded values corrected by its remainder.
inline WideSum wideQuotient(const WideSum& a, const WideSum& b)
{
    WideSum q;
    const double first = a.value() / b.value();
    q.add(first);
    if (!std::isfinite(first))
        return q;
    WideSum remainder = a;
    remainder.addProduct(-first, b.high());
    remainder.add(-first * b.low());
    q.add(remainder.value() / b.value());
    return q;
}

namespace detail {

// s + e = a + b exactly (Knuth).
inline void twoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double back = s - a;
    e = (a - (s - back)) + (b - back);
}

// x - shift - offset as high + low: exact but for the low part's own rounding.
inline void deviation(double x, double shift, double offset, double& high, double& low)
{
    double h = 0, l = 0, e = 0;
    twoSum(x, -shift, h, l);
    twoSum(h, -offset, high, e);
    low = l + e;
}

// A double-double running sum for inner loops over many values: as WideSum, without its checks for
// values past the largest double (they leave infinity or NaN here).
struct PairSum {
    double hi = 0, lo = 0;
    // v and a small extra part of the same term (a product's rounding error).
    void add(double v, double extra = 0)
    {
        double s = 0, e = 0;
        twoSum(hi, v, s, e);
        const double l = lo + (e + extra);
        hi = s + l;
        lo = l - (hi - s);
    }
    WideSum wide() const
    {
        WideSum w;
        w.add(hi);
        w.add(lo);
        return w;
    }
};

} // namespace detail

// The exact sum held by `sum` divided by d (not 0), rounded once to a double: the quotient of the pair, not
// of its rounded value.
inline double roundedQuotient(const WideSum& sum, double d)
{
    const double q = sum.high() / d;
    if (!std::isfinite(q) || q == 0)
        return sum.value() / d;
    // hi - q d is exact for the rounded quotient q.
    const double rest = std::fma(-q, d, sum.high()) + sum.low();
    return q + rest / d;
}

// Count, mean and sum of squared deviations of a sample. Both are taken about the first value, so a large
// part that every value shares (10,000,000.1 ...) never enters a rounded sum; the mean is the exact mean of
// the values rounded once, and the second pass corrects the squares for the mean's own rounding error.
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
    // The offsets from the shift summed exactly: the mean is their exact mean rounded once, and so keeps
    // no trace of the offsets' own rounding where it lies far below the shift.
    detail::PairSum offsets;
    for (It it = first; it != last; ++it) {
        const double x = static_cast<double>(*it);
        ++m.n;
        if (x != m.shift)
            m.constant = false;
        double high = 0, low = 0;
        detail::twoSum(x, -m.shift, high, low);
        offsets.add(high, low);
    }
    if (m.constant) {
        m.mean = m.shift;
        return m;
    }
    const double n = double(m.n);
    // The offsets' mean as high + low: the quotient of the sum's high part, corrected by the exact
    // remainder (q n is near the high part, so the high part less it is exact).
    const double high = offsets.hi / n;
    double product = 0, productError = 0;
    detail::twoProduct(high, n, product, productError);
    const double low = (((offsets.hi - product) - productError) + offsets.lo) / n;
    m.meanOffset = high + low;
    if (std::isfinite(m.meanOffset)) {
        double sum = 0, error = 0;
        detail::twoSum(m.shift, high, sum, error);
        m.mean = sum + (error + low);
    } else {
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

// x - (shift + offset) to about 32 digits: a value's deviation from a mean held as its shift and offset.
inline WideSum wideDeviation(double x, double shift, double offset)
{
    double high = 0, low = 0;
    detail::deviation(x, shift, offset, high, low);
    WideSum d;
    d.add(high);
    d.add(low);
    return d;
}

// Two paired samples: their means, taken about the first pair, and their sums of squares and cross
// products about the means as double-double sums. The error sum of squares of a close fit is the small
// difference of two of them and keeps its digits; so do slope and intercept far from zero.
struct ShiftedCoMoments {
    std::int64_t n = 0;
    double shiftX = 0, shiftY = 0;           // the first pair
    double meanOffsetX = 0, meanOffsetY = 0; // mean - shift, unrounded by the shift's magnitude
    double meanX = 0, meanY = 0;
    WideSum sxx, syy, sxy;

    WideSum deviationX(double x) const { return wideDeviation(x, shiftX, meanOffsetX); }
    WideSum deviationY(double y) const { return wideDeviation(y, shiftY, meanOffsetY); }
    // The means as double-double numbers.
    WideSum wideMeanX() const { return wideMean(shiftX, meanOffsetX); }
    WideSum wideMeanY() const { return wideMean(shiftY, meanOffsetY); }
    // (y - meanY) - slope (x - meanX), the pair's residual from the line of that slope through the
    // means, to about 32 digits before its one rounding.
    double residual(double x, double y, const WideSum& slope) const
    {
        double xh = 0, xl = 0, yh = 0, yl = 0, ah = 0, al = 0, bh = 0, bl = 0, d = 0, de = 0;
        detail::deviation(x, shiftX, meanOffsetX, xh, xl);
        detail::deviation(y, shiftY, meanOffsetY, yh, yl);
        const double b = slope.high();
        const double p = b * xh;
        detail::split(b, bh, bl);
        detail::split(xh, ah, al);
        double pe = ((bh * ah - p) + bh * al + bl * ah) + bl * al;
        if (!std::isfinite(pe)) // a slope too large to split
            pe = 0;
        detail::twoSum(yh, -p, d, de);
        return d + ((de - pe) + (yl - b * xl - slope.low() * xh));
    }

private:
    static WideSum wideMean(double shift, double offset)
    {
        WideSum m;
        m.add(shift);
        m.add(offset);
        return m;
    }
};

// Pairs (x[i], y[i]) for x in [xFirst, xLast). The sums are +-infinity or NaN for values whose squares
// pass the largest double.
template <typename ItX, typename ItY> ShiftedCoMoments shiftedCoMoments(ItX xFirst, ItX xLast, ItY yFirst)
{
    ShiftedCoMoments m;
    if (xFirst == xLast)
        return m;
    m.shiftX = static_cast<double>(*xFirst);
    m.shiftY = static_cast<double>(*yFirst);
    CompensatedSum offsetsX, offsetsY;
    ItY y = yFirst;
    for (ItX x = xFirst; x != xLast; ++x, ++y) {
        ++m.n;
        offsetsX.add(static_cast<double>(*x) - m.shiftX);
        offsetsY.add(static_cast<double>(*y) - m.shiftY);
    }
    const double n = double(m.n);
    m.meanOffsetX = offsetsX.value() / n;
    m.meanOffsetY = offsetsY.value() / n;
    // Deviations from these means, exact as pairs, and their exact products; the deviations' own sums
    // correct the means' rounding.
    detail::PairSum deviationsX, deviationsY, xx, yy, xy;
    y = yFirst;
    for (ItX x = xFirst; x != xLast; ++x, ++y) {
        double xh = 0, xl = 0, yh = 0, yl = 0, ah = 0, al = 0, bh = 0, bl = 0;
        detail::deviation(static_cast<double>(*x), m.shiftX, m.meanOffsetX, xh, xl);
        detail::deviation(static_cast<double>(*y), m.shiftY, m.meanOffsetY, yh, yl);
        deviationsX.add(xh, xl);
        deviationsY.add(yh, yl);
        detail::split(xh, ah, al);
        detail::split(yh, bh, bl);
        const double pxx = xh * xh, pyy = yh * yh, pxy = xh * yh;
        xx.add(pxx, (((ah * ah - pxx) + 2 * ah * al) + al * al) + 2 * xh * xl);
        yy.add(pyy, (((bh * bh - pyy) + 2 * bh * bl) + bl * bl) + 2 * yh * yl);
        xy.add(pxy, (((ah * bh - pxy) + ah * bl + al * bh) + al * bl) + (xh * yl + xl * yh));
    }
    m.sxx = xx.wide();
    m.syy = yy.wide();
    m.sxy = xy.wide();
    const double dX = deviationsX.hi + deviationsX.lo, dY = deviationsY.hi + deviationsY.lo;
    m.sxx.add(-dX * (dX / n));
    m.syy.add(-dY * (dY / n));
    m.sxy.add(-dX * (dY / n));
    m.meanOffsetX += dX / n;
    m.meanOffsetY += dY / n;
    m.meanX = m.shiftX + m.meanOffsetX;
    m.meanY = m.shiftY + m.meanOffsetY;
    return m;
}

// The least-squares line of y on x from the paired samples' sums, and the split of Syy it makes, each
// to about 32 digits: slope Sxy / Sxx, intercept meanY - slope meanX, regression sum of squares
// Sxy^2 / Sxx and error sum of squares Syy less it.
struct WideLine {
    WideSum slope, intercept, ssr, sse;
};

inline WideLine wideLine(const ShiftedCoMoments& m)
{
    WideLine l;
    l.slope = wideQuotient(m.sxy, m.sxx);
    const WideSum down = wideNegated(l.slope);
    l.intercept = m.wideMeanY();
    addWideProduct(l.intercept, down, m.wideMeanX());
    addWideProduct(l.ssr, l.slope, m.sxy);
    l.sse = m.syy;
    addWideProduct(l.sse, down, m.sxy);
    return l;
}

} // namespace basic
