// Distribution functions, densities and the normal quantile on Boost.Math.
#include "platform/statlib/Distributions.h"

#include "platform/statlib/detail/FisherF.h"
#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

namespace statlib {

using detail::guarded;
using detail::Infinity;
using detail::NaN;
using detail::QuietPolicy;

namespace {

using Normal = boost::math::normal_distribution<double, QuietPolicy>;
using StudentT = boost::math::students_t_distribution<double, QuietPolicy>;
using ChiSquared = boost::math::chi_squared_distribution<double, QuietPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, QuietPolicy>;
using Binomial = boost::math::binomial_distribution<double, QuietPolicy>;
using Poisson = boost::math::poisson_distribution<double, QuietPolicy>;

bool validDf(double df) { return df > 0; }  // false for NaN; +infinity passes
bool validFiniteDf(double df) { return df > 0 && std::isfinite(df); }

double standardNormalCdf(double z) { return boost::math::cdf(Normal(0.0, 1.0), z); }

// Beyond this |t| the square t*t overflows, and Boost's t distribution returns exactly 0 or 1.
constexpr double TSquareLimit = 1e150;

// P(T <= -|t|) for |t| beyond TSquareLimit, without squaring t. With r = sqrt(df)/|t| the tail is
// I_x(df/2, 1/2) / 2 at x = r^2/(1+r^2), and for x that small the incomplete beta is
// x^(df/2) / ((df/2) B(df/2, 1/2)) to a relative error below x; it is summed in logarithms.
double farStudentTTail(double t, double df)
{
    const double logR = 0.5 * std::log(df) - std::log(std::fabs(t));
    if (logR > -115) // r above 1e-50: df is beyond 1e200 and the tail lies far below the smallest double
        return 0.0;
    const double a = df / 2;
    const double logBeta = boost::math::lgamma(a, QuietPolicy()) + boost::math::lgamma(0.5, QuietPolicy())
        - boost::math::lgamma(a + 0.5, QuietPolicy());
    return std::exp(df * logR - std::log(a) - logBeta - std::log(2.0));
}

}  // namespace

namespace {

// The lower tail of d at x, or the upper one taken from the complement: a small upper tail keeps its
// digits, where 1 - the lower one would leave only the rounding of a value near 1.
template <class Dist> double tailOf(const Dist& d, double x, bool upper)
{
    return upper ? boost::math::cdf(boost::math::complement(d, x)) : boost::math::cdf(d, x);
}
// A lower tail's exact edge value, or the upper tail's there.
double edge(double lower, bool upper)
{
    return upper ? 1.0 - lower : lower;
}

double normalTail(double x, double mean, double sd, bool upper)
{
    if (!(sd > 0) || !std::isfinite(sd) || !std::isfinite(mean) || std::isnan(x))
        return NaN;
    if (std::isinf(x))
        return edge(x > 0 ? 1.0 : 0.0, upper);
    return guarded([&] { return tailOf(Normal(mean, sd), x, upper); });
}

double tTail(double t, double df, bool upper)
{
    if (!validDf(df) || std::isnan(t))
        return NaN;
    if (std::isinf(t))
        return edge(t > 0 ? 1.0 : 0.0, upper);
    if (std::isinf(df))
        return guarded([&] { return upper ? tailOf(Normal(0.0, 1.0), t, true) : standardNormalCdf(t); });
    if (std::fabs(t) > TSquareLimit) {
        return guarded([&] {
            // The far tail on t's own side; the other side is 1 less it.
            const double tail = farStudentTTail(t, df);
            return (t > 0) == upper ? tail : 1.0 - tail;
        });
    }
    return guarded([&] { return tailOf(StudentT(df), t, upper); });
}

double chisqTail(double x, double df, bool upper)
{
    if (!validFiniteDf(df) || std::isnan(x))
        return NaN;
    if (x <= 0)
        return edge(0.0, upper);
    if (std::isinf(x))
        return edge(1.0, upper);
    return guarded([&] { return tailOf(ChiSquared(df), x, upper); });
}

double fTail(double f, double df1, double df2, bool upper)
{
    if (!validDf(df1) || !validDf(df2) || std::isnan(f))
        return NaN;
    if (f <= 0)
        return edge(0.0, upper);
    if (std::isinf(f))
        return edge(1.0, upper);
    return guarded([&] {
        if (std::isinf(df1) && std::isinf(df2))
            return edge(f < 1 ? 0.0 : 1.0, upper);
        // With one df unlimited its chi-square/df is the constant 1, leaving a scaled chi-square (with
        // df1 unlimited, F's lower tail is the chi-square's upper one).
        if (std::isinf(df2))
            return tailOf(ChiSquared(df1), df1 * f, upper);
        if (std::isinf(df1))
            return tailOf(ChiSquared(df2), df2 / f, !upper);
        return tailOf(FisherF(df1, df2), f, upper);
    });
}

}  // namespace

double GetDFNormal(double x, double mean, double sd)
{
    return normalTail(x, mean, sd, false);
}
double GetDFT(double t, double df)
{
    return tTail(t, df, false);
}
double GetDFChisq(double x, double df)
{
    return chisqTail(x, df, false);
}
double GetDFF(double f, double df1, double df2)
{
    return fTail(f, df1, df2, false);
}
double GetUpperDFNormal(double x, double mean, double sd)
{
    return normalTail(x, mean, sd, true);
}
double GetUpperDFT(double t, double df)
{
    return tTail(t, df, true);
}
double GetUpperDFChisq(double x, double df)
{
    return chisqTail(x, df, true);
}
double GetUpperDFF(double f, double df1, double df2)
{
    return fTail(f, df1, df2, true);
}

double GetDFBinomial(double x, double n, double p)
{
    if (std::isnan(x) || !(n >= 0) || !std::isfinite(n) || !(p >= 0 && p <= 1))
        return NaN;
    const double trials = std::nearbyint(n);
    const double k = std::floor(x);
    if (k < 0)
        return 0.0;
    if (k >= trials)
        return 1.0;
    if (p == 0)
        return 1.0;
    if (p == 1)
        return 0.0;
    return guarded([&] { return boost::math::cdf(Binomial(trials, p), k); });
}

double GetDFPoisson(double x, double mean)
{
    if (std::isnan(x) || !(mean >= 0) || !std::isfinite(mean))
        return NaN;
    const double k = std::floor(x);
    if (k < 0)
        return 0.0;
    if (std::isinf(k) || mean == 0)
        return 1.0;
    return guarded([&] { return boost::math::cdf(Poisson(mean), k); });
}

double TF(double x, double df)
{
    if (!validDf(df) || std::isnan(x))
        return NaN;
    if (std::isinf(x))
        return 0.0;
    if (std::isinf(df))
        return guarded([&] { return boost::math::pdf(Normal(0.0, 1.0), x); });
    return guarded([&] { return boost::math::pdf(StudentT(df), x); });
}

double ChisqF(double x, double df)
{
    if (!validFiniteDf(df) || std::isnan(x))
        return NaN;
    if (x < 0 || std::isinf(x))
        return 0.0;
    if (x == 0)
        return df < 2 ? Infinity : (df == 2 ? 0.5 : 0.0);
    return guarded([&] { return boost::math::pdf(ChiSquared(df), x); });
}

double FF(double x, double df1, double df2)
{
    if (!validFiniteDf(df1) || !validFiniteDf(df2) || std::isnan(x))
        return NaN;
    if (x < 0 || std::isinf(x))
        return 0.0;
    if (x == 0)
        return df1 < 2 ? Infinity : (df1 == 2 ? 1.0 : 0.0);
    return guarded([&] { return boost::math::pdf(FisherF(df1, df2), x); });
}

double GetInvNormal(double p)
{
    if (!(p >= 0 && p <= 1))
        return NaN;
    if (p == 0)
        return -Infinity;
    if (p == 1)
        return Infinity;
    return guarded([&] { return boost::math::quantile(Normal(0.0, 1.0), p); });
}

}  // namespace statlib
