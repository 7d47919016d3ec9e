// d2 and d3 from the integrals of the range of n standard normal values.
#include "controlcharts/RangeDistribution.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace controlcharts {

namespace {

// The integrands are smooth and vanish (below 1e-30 for any int n) beyond +-12, so a uniform grid
// is spectrally accurate in x; the step was chosen by halving until d2 and d3 changed by < 1e-13.
constexpr double Bound = 12.0;
constexpr double Step = 0.025;

double lowerTail(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

double powerOf(double p, int n)
{
    return p <= 0 ? 0.0 : std::exp(n * std::log(p));
}

} // namespace

RangeMoments rangeMoments(int n)
{
    const int steps = static_cast<int>(std::lround(2 * Bound / Step)); // even
    std::vector<double> below(steps + 1), above(steps + 1), belowN(steps + 1), aboveN(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double x = -Bound + i * Step;
        below[i] = lowerTail(x); // Phi(x)
        above[i] = lowerTail(-x); // 1 - Phi(x), without cancellation
        belowN[i] = powerOf(below[i], n);
        aboveN[i] = powerOf(above[i], n);
    }

    // d2 = integral of P(min <= x < max) = 1 - Phi(x)^n - (1 - Phi(x))^n; trapezoid, ends are 0.
    double d2 = 0;
    for (int i = 0; i <= steps; ++i)
        d2 += 1.0 - belowN[i] - aboveN[i];
    d2 *= Step;

    // E[W^2] = 2 * integral over x < y of P(min <= x, max >= y)
    //        = 2 * integral over w >= 0 of integral over x of G(x, x + w).
    // With y = x + w on the same grid; y beyond the grid makes G vanish. Simpson in w, trapezoid in x.
    // The w-integrand is not smooth across w = 0, so Simpson's h^4 error term stays (1.5e-9 for n = 3);
    // Simpson on every other w step as well and Richardson's combination cancel it.
    double outer = 0;
    double outerHalf = 0; // Simpson with step 2h over the even w steps
    const int halfSteps = steps / 2; // steps is a multiple of 4
    for (int j = 0; j <= steps; ++j) {
        double inner = 0;
        for (int i = 0; i + j <= steps; ++i) {
            const int k = i + j;
            const double between = below[i] < 0.5 ? below[k] - below[i] : above[i] - above[k];
            inner += 1.0 - belowN[k] - aboveN[i] + powerOf(between, n);
        }
        const double weight = (j == 0 || j == steps) ? 1.0 : (j % 2 ? 4.0 : 2.0);
        outer += weight * inner;
        if (j % 2 == 0) {
            const int m = j / 2;
            outerHalf += ((m == 0 || m == halfSteps) ? 1.0 : (m % 2 ? 4.0 : 2.0)) * inner;
        }
    }
    const double fine = 2.0 * outer * Step * Step / 3.0;
    const double coarse = 2.0 * outerHalf * (2 * Step) * Step / 3.0;
    const double squareMean = (16.0 * fine - coarse) / 15.0;
    return { d2, std::sqrt(std::max(squareMean - d2 * d2, 0.0)) };
}

} // namespace controlcharts
