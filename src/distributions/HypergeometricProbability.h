// The probability of exactly x successes in a sample drawn without replacement, for a real number of
// successes.
#pragma once

namespace distributions {

// P(X = x) for a sample of n drawn from a population of N of which N*p are successes. N*p and N - N*p are
// used unrounded (the generalised binomial coefficients C(a, k) = a(a-1)...(a-k+1)/k!); n counts as its whole
// part. Outside the support the probability is 0: x (a whole number) below 0 or above n, or a coefficient
// whose last factor a - k + 1 is not positive (more successes drawn than the population holds, or more
// failures). Expects N > 0, 0 <= p <= 1 and 0 < n <= N; the time taken does not grow with the arguments.
// NaN when the evaluation does not converge.
double hypergeometricProbability(double x, double populationSize, double successFraction, double sampleSize);

} // namespace distributions
