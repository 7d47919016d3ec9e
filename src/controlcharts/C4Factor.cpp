// The printed c4 table and its continuation beyond 25.
#include "controlcharts/C4Factor.h"

#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

namespace controlcharts {

namespace ControlChartFactors {
const std::array<double, 24> C4
    = { 0.7979, 0.8862, 0.9213, 0.9400, 0.9515, 0.9594, 0.9650, 0.9693, 0.9727, 0.9754, 0.9776, 0.9794,
          0.9810, 0.9823, 0.9835, 0.9845, 0.9854, 0.9862, 0.9869, 0.9876, 0.9882, 0.9887, 0.9892, 0.9896 };
} // namespace ControlChartFactors

double c4Factor(long long n)
{
    if (n < 2)
        return 0;
    if (n <= 25)
        return ControlChartFactors::C4[static_cast<std::size_t>(n - 2)];
    const double m = static_cast<double>(n);
    return 4.0 * (m - 1.0) / (4.0 * m - 3.0);
}

double c4Exact(long long n)
{
    if (n < 2)
        return 0;
    const double m = static_cast<double>(n);
    // The gamma ratio directly: through log-gamma the two large logarithms would cancel most digits.
    return std::sqrt(2.0 / (m - 1.0)) / boost::math::tgamma_delta_ratio((m - 1.0) / 2.0, 0.5);
}

} // namespace controlcharts
