// The bias factor c4 of the sample standard deviation: the printed table for subgroups of 2 to 25 and its
// continuation above. Shared by the capability analysis and the time-weighted charts.
#pragma once

#include <array>

namespace controlcharts {

namespace ControlChartFactors {
// c4(n) = sqrt(2/(n-1)) Gamma(n/2) / Gamma((n-1)/2) to 4 decimals, at index n - 2, used as printed.
extern const std::array<double, 24> C4;
} // namespace ControlChartFactors

// c4 for a sample of n values: the table for 2..25, 4(n - 1)/(4n - 3) unrounded above 25; 0 below 2,
// where no standard deviation exists.
double c4Factor(long long n);

// c4 = sqrt(2/(n-1)) Gamma(n/2) / Gamma((n-1)/2) unrounded, for every n >= 2; 0 below 2.
double c4Exact(long long n);

} // namespace controlcharts
