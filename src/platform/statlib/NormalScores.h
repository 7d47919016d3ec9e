// Normal scores: expected order statistics of a standard normal sample.
#pragma once

namespace statlib {

// The expected value of the i-th smallest of n independent standard normal values, by quadrature.
// n and i are read by their whole part; the scores are antisymmetric (score(n, i) = -score(n, n + 1 - i))
// and the middle score of an odd n is exactly 0. NaN unless 1 <= i <= n.
double NormalScore(double n, double i);

}  // namespace statlib
