// Distribution functions, densities and the normal quantile of the statistics library.
#pragma once

namespace statlib {

// Conventions shared by every function here (no function throws):
// - A parameter outside its domain (sd, df or mean not allowed, p outside [0, 1]) or a NaN argument
//   gives NaN.
// - Degrees of freedom may be fractional. The t and F functions also take +infinity as the limit
//   (the normal and the chi-square/df distribution); the chi-square functions need a finite df.
// - Distribution functions are 0 below the support and 1 at +infinity.
// - The discrete functions take the whole part (floor) of x, so a fractional or negative x below 0
//   gives 0.

// P(X <= x) for a normal variable; sd > 0 and a finite mean.
double GetDFNormal(double x, double mean, double sd);

// P(T <= t), Student's t with df > 0 degrees of freedom.
double GetDFT(double t, double df);

// P(X <= x), chi-square with df > 0 (finite) degrees of freedom; 0 for x <= 0.
double GetDFChisq(double x, double df);

// P(F <= f), F with df1 numerator and df2 denominator degrees of freedom; 0 for f <= 0.
double GetDFF(double f, double df1, double df2);

// The upper tails P(X > x) of the four distributions above, under the same conventions (1 below the
// support, 0 at +infinity), taken from the distribution's complement: a small tail keeps its digits,
// which 1 less the lower tail loses.
double GetUpperDFNormal(double x, double mean, double sd);
double GetUpperDFT(double t, double df);
double GetUpperDFChisq(double x, double df);
double GetUpperDFF(double f, double df1, double df2);

// P(X <= x), binomial with n trials and success probability p in [0, 1]. n >= 0 must be finite; a
// fractional n is rounded half to even to the nearest whole number of trials, the same reading the
// calculator uses to compare it with X. p = 0 and p = 1 give the degenerate distributions (at 0 and at n).
double GetDFBinomial(double x, double n, double p);

// P(X <= x), Poisson with mean >= 0 (mean 0: all mass at 0).
double GetDFPoisson(double x, double mean);

// Density of Student's t with df > 0 degrees of freedom; 0 at x = +-infinity.
double TF(double x, double df);

// Density of chi-square with df > 0 (finite): 0 for x < 0; at x = 0 the limit (infinity for df < 2,
// 0.5 for df = 2, 0 for df > 2).
double ChisqF(double x, double df);

// Density of F with finite df1, df2 > 0: 0 for x < 0; at x = 0 the limit (infinity for df1 < 2,
// 1 for df1 = 2, 0 for df1 > 2).
double FF(double x, double df1, double df2);

// The standard normal quantile z with P(Z <= z) = p; -infinity at p = 0, +infinity at p = 1, NaN outside.
double GetInvNormal(double p);

}  // namespace statlib
