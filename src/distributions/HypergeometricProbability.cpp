// Hypergeometric point probability through binomial terms, so no sum runs over the sample.
#include "distributions/HypergeometricProbability.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/special_functions/beta.hpp>

#include <cmath>

namespace distributions {

namespace {

// C(a, k) q^k (1-q)^(a-k) for a whole k >= 0 and a real a > k - 1.
double binomialTerm(double k, double a, double q)
{
    return boost::math::ibeta_derivative(k + 1, a - k + 1, q, statlib::detail::QuietPolicy()) / (a + 1);
}

} // namespace

double hypergeometricProbability(double x, double populationSize, double successFraction, double sampleSize)
{
    const double successes = populationSize * successFraction;
    const double failures = populationSize - successes;
    const double draws = std::floor(sampleSize);
    if (!(x >= 0) || x > draws)
        return 0.0;
    const double failuresDrawn = draws - x;
    if (!(successes - x + 1 > 0) || !(failures - failuresDrawn + 1 > 0))
        return 0.0;
    if (draws == 0)
        return 1.0;
    // C(M, x) C(F, n - x) / C(N, n) equals this ratio of binomial terms for any q in (0, 1); a q near n/N
    // puts the denominator at its mode, so it never underflows and the quotient keeps full precision.
    const double q = draws / (populationSize + 1);
    // An evaluation that did not converge gives NaN, as the statistics library's functions do.
    const double p = statlib::detail::guarded([&] {
        return binomialTerm(x, successes, q) * binomialTerm(failuresDrawn, failures, q)
            / binomialTerm(draws, populationSize, q);
    });
    if (std::isnan(p))
        return p;
    return std::isfinite(p) ? p : 0.0;
}

} // namespace distributions
