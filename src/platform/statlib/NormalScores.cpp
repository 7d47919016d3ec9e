// Normal scores by Gauss-Legendre quadrature over the density of the order statistic.
#include "platform/statlib/NormalScores.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss.hpp>

#include <algorithm>
#include <cmath>
#include <math.h>

namespace statlib {

namespace {

constexpr double Sqrt2 = 1.41421356237309504880;
constexpr double LogSqrt2Pi = 0.91893853320467274178;

// ln Gamma(x) as std::lgamma gives it, without writing the sign to the global signgam: scores are
// computed on several cores at once.
double scoreLogGamma(double x)
{
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

// log P(Z <= x), kept accurate in both tails.
double logPhi(double x)
{
    if (x < 0)
        return std::log(0.5 * std::erfc(-x / Sqrt2));
    return std::log1p(-0.5 * std::erfc(x / Sqrt2));
}

// Mean of the i-th smallest of n, for i in the lower half (the upper half follows by symmetry).
double lowerHalfScore(double n, double i)
{
    const double below = i - 1;
    const double above = n - i;
    const double logCoefficient = scoreLogGamma(n + 1) - scoreLogGamma(i) - scoreLogGamma(n - i + 1);
    auto density = [&](double x) {
        double logDensity = logCoefficient - x * x / 2 - LogSqrt2Pi;
        if (below > 0)
            logDensity += below * logPhi(x);
        if (above > 0)
            logDensity += above * logPhi(-x);
        return std::exp(logDensity);
    };

    // The density is a single peak near Blom's approximation of the score, about `spread` wide (the
    // delta-method standard deviation). Panels of half a spread each let a fixed rule resolve the peak
    // however large n is, including the steep flank of an extreme score; the window ends where the
    // density has fallen far below double precision relative to its peak.
    const boost::math::normal_distribution<double, detail::QuietPolicy> standard;
    const double centre = boost::math::quantile(standard, (i - 0.375) / (n + 0.25));
    const double p = i / (n + 1);
    const double spread = std::sqrt(p * (1 - p) / (n + 2)) / boost::math::pdf(standard, centre);
    const double low = std::max(centre - 12 * spread, -40.0);
    const double high = std::min(centre + 12 * spread, 40.0);
    constexpr int Panels = 48;
    const double width = (high - low) / Panels;

    using Rule = boost::math::quadrature::gauss<double, 20>;
    const auto& nodes = Rule::abscissa();
    const auto& weights = Rule::weights();
    double mass = 0;
    double moment = 0;
    for (int panel = 0; panel < Panels; ++panel) {
        const double mid = low + (panel + 0.5) * width;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            for (const double sign : { -1.0, 1.0 }) {
                const double x = mid + sign * nodes[k] * width / 2;
                const double w = weights[k] * density(x);
                mass += w;
                moment += w * x;
            }
        }
    }
    // Dividing by the computed mass cancels the rounding of the coefficient and the truncated tails.
    return moment / mass;
}

}  // namespace

double NormalScore(double n, double i)
{
    if (!std::isfinite(n) || !std::isfinite(i))
        return detail::NaN;
    const double count = std::floor(n);
    const double rank = std::floor(i);
    if (count < 1 || rank < 1 || rank > count)
        return detail::NaN;
    const double mirror = count + 1 - rank;
    if (rank == mirror)
        return 0.0;
    return detail::guarded([&] {
        return rank < mirror ? lowerHalfScore(count, rank) : -lowerHalfScore(count, mirror);
    });
}

}  // namespace statlib
