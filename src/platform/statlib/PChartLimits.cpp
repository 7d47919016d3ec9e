// Three-sigma limits of a p chart for one sample.
#include "platform/statlib/PChartLimits.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <cmath>

namespace statlib {

namespace {

// Three binomial standard errors of a proportion, NaN outside the domain.
double threeSigma(double pbar, double n)
{
    if (!(pbar >= 0 && pbar <= 1) || !(n > 0) || !std::isfinite(n))
        return detail::NaN;
    return 3.0 * std::sqrt(pbar * (1.0 - pbar) / n);
}

}  // namespace

double PChart(double pbar, double n) { return pbar + threeSigma(pbar, n); }

double PChart2(double pbar, double n) { return pbar - threeSigma(pbar, n); }

}  // namespace statlib
