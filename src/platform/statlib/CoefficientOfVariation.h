// Distribution of the sample coefficient of variation and the start values of the CV chart's limits.
#pragma once

namespace statlib {

// The variable of these functions is the sample CV V = s_n / |mean| of a subgroup of n values from a
// normal population with a positive mean and coefficient of variation cv, where s_n is the standard
// deviation with divisor n. sqrt(n - 1) / V is the absolute value of a noncentral t variable with n - 1
// degrees of freedom and noncentrality sqrt(n) / cv, which gives the probabilities exactly. Taking the
// magnitude of the mean makes V a proper variable on [0, infinity), so its probabilities rise to 1 for
// every cv.

// P(a <= V <= b) for a subgroup size n >= 2 (whole part) and cv > 0 (finite). The interval is cut to
// V >= 0, so an empty interval (b <= a, or b <= 0) gives 0. m, the subinterval count of the integration
// rule this function is named after, is accepted for the callers' sake and does not change the result,
// which is exact. NaN for any NaN argument or n, cv outside their domain.
double Simpson38(double a, double b, double m, double n, double cv);

// Start values of the CV chart's upper and lower limit: the 0.99865 and the 0.00135 point of V for
// cv = (row + 1) % (rows 0..99; row -1, which stands for a cv below 1 %, uses 0.5 %) and the subgroup
// size of column 0..21: 2..10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100. NaN for any other
// row or column.
double CVHighBT(int row, int column);
double CVLowBT(int row, int column);

}  // namespace statlib
