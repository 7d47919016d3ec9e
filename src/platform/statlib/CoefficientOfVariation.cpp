// The sample coefficient of variation through the noncentral t distribution.
#include "platform/statlib/CoefficientOfVariation.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace statlib {

using detail::Infinity;
using detail::NaN;

namespace {

using NoncentralT = boost::math::non_central_t_distribution<double, detail::QuietPolicy>;

// P(lo <= V <= hi) as a normal mixture: with sigma 1, n mean^2 = (Z + delta)^2 for a standard normal Z,
// and V <= v exactly when the chi-square(n - 1) sum of squares is at most v^2 (Z + delta)^2. Used for a
// very large noncentrality, where the noncentral t series grows slow and finally fails. The panels follow
// the places where the integrand bends: y = Z + delta = 0 and the steps of the chi-square distribution
// function at each bound, on both sides of y = 0.
double mixtureProbability(double df, double delta, double lo, double hi)
{
    constexpr double Window = 12;  // the normal density beyond it is below 1e-31
    std::vector<double> edges;
    for (double z = -Window; z <= Window; z += 1)
        edges.push_back(z);
    auto addIfInside = [&](double z) {
        if (z > -Window && z < Window)
            edges.push_back(z);
    };
    addIfInside(-delta);
    for (const double v : { lo, hi }) {
        if (v > 0 && std::isfinite(v)) {
            // The step lies at y = +-sqrt(df) / v and is about 1 / v wide; panels that widen geometrically
            // away from it keep its tails resolved as well.
            const double step = std::sqrt(df) / v;
            const double width = std::min(1.0, 1 / (v * std::sqrt(2.0)));
            for (const double centre : { step - delta, -step - delta, -delta }) {
                addIfInside(centre);
                for (double offset = width / 2; offset < 2 * Window; offset *= 2) {
                    addIfInside(centre - offset);
                    addIfInside(centre + offset);
                }
            }
        }
    }
    std::sort(edges.begin(), edges.end());

    const double a = df / 2;
    auto massBetween = [&](double y) {
        const double x1 = lo * lo * y * y / 2;
        const double x2 = std::isinf(hi) ? Infinity : hi * hi * y * y / 2;
        // Upper tails where both points lie above the bulk, lower tails otherwise, so nothing cancels.
        if (x1 >= a) {
            const double beyond2 = std::isinf(x2) ? 0.0 : boost::math::gamma_q(a, x2, detail::QuietPolicy());
            return boost::math::gamma_q(a, x1, detail::QuietPolicy()) - beyond2;
        }
        const double below2 = std::isinf(x2) ? 1.0 : boost::math::gamma_p(a, x2, detail::QuietPolicy());
        return below2 - boost::math::gamma_p(a, x1, detail::QuietPolicy());
    };

    using Rule = boost::math::quadrature::gauss<double, 20>;
    const auto& nodes = Rule::abscissa();
    const auto& weights = Rule::weights();
    constexpr double InvSqrt2Pi = 0.39894228040143267794;
    double sum = 0;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const double half = (edges[e + 1] - edges[e]) / 2;
        if (!(half > 0))
            continue;
        const double mid = edges[e] + half;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            for (const double sign : { -1.0, 1.0 }) {
                const double z = mid + sign * nodes[k] * half;
                sum += half * weights[k] * InvSqrt2Pi * std::exp(-z * z / 2) * massBetween(z + delta);
            }
        }
    }
    return sum;
}

// The law of V for one subgroup size and cv, as the noncentral t of sqrt(n - 1) / V.
class SampleCv {
public:
    SampleCv(double n, double cv)
        : df_(n - 1)
        , delta_(std::sqrt(n) / cv)
        , scale_(std::sqrt(n - 1))
        , t_(n - 1, std::sqrt(n) / cv)
    {
    }

    // P(lo <= V <= hi) for 0 <= lo < hi.
    double probability(double lo, double hi) const
    {
        if (delta_ <= NoncentralLimit) {
            const double tLow = scale_ / hi;
            const double tHigh = lo > 0 ? scale_ / lo : Infinity;
            const double p = positiveBetween(tLow, tHigh) + negativeBetween(tLow, tHigh);
            if (std::isfinite(p))
                return p;
        }
        return mixtureProbability(df_, delta_, lo, hi);
    }

    // The point v with P(V <= v) = p, 0 < p < 1.
    double quantile(double p) const
    {
        // P(V <= v) rises with v; solve in whichever tail keeps the target small.
        auto gap = [&](double v) { return p < 0.5 ? probability(0, v) - p : (1 - p) - probability(v, Infinity); };
        double low = 1;
        double high = 1;
        for (int i = 0; i < 200 && gap(low) > 0; ++i)
            low /= 2;
        for (int i = 0; i < 200 && gap(high) < 0; ++i)
            high *= 2;
        std::uintmax_t iterations = 200;
        const auto root = boost::math::tools::toms748_solve(
            gap, low, high, boost::math::tools::eps_tolerance<double>(52), iterations, detail::QuietPolicy());
        return (root.first + root.second) / 2;
    }

private:
    // Beyond this noncentrality the noncentral t series costs more than the mixture, and from about 1e5
    // on it stops converging.
    static constexpr double NoncentralLimit = 4e3;

    // P(tLow <= T <= tHigh), taken from the tail that keeps both terms small.
    double positiveBetween(double tLow, double tHigh) const
    {
        if (tLow >= delta_) {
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

    double df_;
    double delta_;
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
