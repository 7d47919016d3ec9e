// The sample coefficient of variation through the noncentral t distribution.
#include "platform/statlib/CoefficientOfVariation.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/tools/roots.hpp>

#include <array>
#include <cmath>
#include <cstdint>

namespace statlib {

using detail::Infinity;
using detail::NaN;

namespace {

using NoncentralT = boost::math::non_central_t_distribution<double, detail::QuietPolicy>;

// The law of V for one subgroup size and cv, as the noncentral t of sqrt(n - 1) / V.
class SampleCv {
public:
    SampleCv(double n, double cv)
        : scale_(std::sqrt(n - 1))
        , t_(n - 1, std::sqrt(n) / cv)
    {
    }

    // P(V <= v).
    double cdf(double v) const
    {
        if (!(v > 0))
            return 0.0;
        return absTAtLeast(scale_ / v);
    }

    // P(lo <= V <= hi) for 0 <= lo < hi.
    double probability(double lo, double hi) const
    {
        const double tLow = scale_ / hi;
        const double tHigh = lo > 0 ? scale_ / lo : Infinity;
        return positiveBetween(tLow, tHigh) + negativeBetween(tLow, tHigh);
    }

    // The point v with P(V <= v) = p, 0 < p < 1.
    double quantile(double p) const
    {
        // P(V <= v) falls as t = scale / v grows; solve for t in whichever tail keeps the target small.
        auto gap = [&](double t) { return p < 0.5 ? p - absTAtLeast(t) : (1 - p) - absTBelow(t); };
        double high = std::max(1.0, 2 * t_.non_centrality());
        for (int i = 0; i < 200 && gap(high) < 0; ++i)
            high *= 2;
        std::uintmax_t iterations = 200;
        const auto root = boost::math::tools::toms748_solve(
            gap, 0.0, high, boost::math::tools::eps_tolerance<double>(52), iterations, detail::QuietPolicy());
        const double t = (root.first + root.second) / 2;
        return t > 0 ? scale_ / t : Infinity;
    }

private:
    // P(|T| >= t) for t >= 0.
    double absTAtLeast(double t) const
    {
        if (std::isinf(t))
            return 0.0;
        return boost::math::cdf(boost::math::complement(t_, t)) + boost::math::cdf(t_, -t);
    }

    // P(|T| < t) for t >= 0.
    double absTBelow(double t) const
    {
        if (std::isinf(t))
            return 1.0;
        return boost::math::cdf(t_, t) - boost::math::cdf(t_, -t);
    }

    // P(tLow <= T <= tHigh), taken from the tail that keeps both terms small.
    double positiveBetween(double tLow, double tHigh) const
    {
        if (tLow >= t_.non_centrality()) {
            const double beyondHigh = std::isinf(tHigh) ? 0.0 : boost::math::cdf(boost::math::complement(t_, tHigh));
            return boost::math::cdf(boost::math::complement(t_, tLow)) - beyondHigh;
        }
        const double belowHigh = std::isinf(tHigh) ? 1.0 : boost::math::cdf(t_, tHigh);
        return belowHigh - boost::math::cdf(t_, tLow);
    }

    // P(-tHigh <= T <= -tLow): the mass of subgroups whose mean came out negative.
    double negativeBetween(double tLow, double tHigh) const
    {
        const double belowHigh = std::isinf(tHigh) ? 0.0 : boost::math::cdf(t_, -tHigh);
        return boost::math::cdf(t_, -tLow) - belowHigh;
    }

    double scale_;
    NoncentralT t_;
};

bool validSize(double n) { return std::isfinite(n) && n >= 2; }
bool validCv(double cv) { return cv > 0 && std::isfinite(cv); }

constexpr std::array<int, 22> ColumnSize { 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100 };

double startValue(int row, int column, double p)
{
    if (row < -1 || row > 99 || column < 0 || column >= static_cast<int>(ColumnSize.size()))
        return NaN;
    const double cv = row < 0 ? 0.005 : (row + 1) / 100.0;
    return detail::guarded([&] { return SampleCv(ColumnSize[static_cast<std::size_t>(column)], cv).quantile(p); });
}

}  // namespace

double Simpson38(double a, double b, double m, double n, double cv)
{
    static_cast<void>(m);
    if (std::isnan(a) || std::isnan(b) || !validSize(n) || !validCv(cv))
        return NaN;
    const double lo = std::max(a, 0.0);
    if (!(b > lo))
        return 0.0;
    return detail::guarded([&] { return SampleCv(std::floor(n), cv).probability(lo, b); });
}

double CVHighBT(int row, int column) { return startValue(row, column, 0.99865); }

double CVLowBT(int row, int column) { return startValue(row, column, 0.00135); }

}  // namespace statlib
