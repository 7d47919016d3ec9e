// Critical values of t, chi-square and F by table row and level code, computed exactly.
#include "platform/statlib/CriticalValues.h"

#include "platform/statlib/Levels.h"
#include "platform/statlib/detail/FisherF.h"
#include "platform/statlib/detail/QuietPolicy.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>

namespace statlib {

using detail::guarded;
using detail::NaN;
using detail::QuietPolicy;

namespace {

using boost::math::complement;
using Normal = boost::math::normal_distribution<double, QuietPolicy>;
using StudentT = boost::math::students_t_distribution<double, QuietPolicy>;
using ChiSquared = boost::math::chi_squared_distribution<double, QuietPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, QuietPolicy>;

// The whole part of v when it lies in [low, high]; -1 otherwise (all valid indexes are >= 0).
double wholeIndex(double v, double low, double high)
{
    if (!(v >= low && v < high + 1))
        return -1;
    return std::floor(v);
}

int smallIndex(double v, int high) { return static_cast<int>(wholeIndex(v, 0, high)); }

// The tail area (1 - L) / 2 of a confidence level code, NaN for an unknown code.
double confidenceTail(double level)
{
    return (1.0 - ConfidenceLevels::fraction(smallIndex(level, ConfidenceLevels::Count - 1))) / 2.0;
}

double chiSquareDf(double row)
{
    const double r = wholeIndex(row, 0, std::numeric_limits<double>::max());
    return r < 0 ? NaN : r + 1.0;
}

}  // namespace

double Estt(double row, double level)
{
    const double df = tTableRowDf(smallIndex(row, 37));
    const double tail = confidenceTail(level);
    if (std::isnan(df) || std::isnan(tail))
        return NaN;
    return guarded([&] {
        if (std::isinf(df))
            return boost::math::quantile(complement(Normal(0.0, 1.0), tail));
        return boost::math::quantile(complement(StudentT(df), tail));
    });
}

double EstChi(double row, double level)
{
    const double df = chiSquareDf(row);
    const double tail = confidenceTail(level);
    if (std::isnan(df) || std::isnan(tail))
        return NaN;
    return guarded([&] { return boost::math::quantile(complement(ChiSquared(df), tail)); });
}

double EstinvChi(double row, double level)
{
    const double df = chiSquareDf(row);
    const double tail = confidenceTail(level);
    if (std::isnan(df) || std::isnan(tail))
        return NaN;
    return guarded([&] { return boost::math::quantile(ChiSquared(df), tail); });
}

double EstF(double row1, double row2, double level)
{
    const double df1 = fTableRowDf(smallIndex(row1, 33));
    const double df2 = fTableRowDf(smallIndex(row2, 33));
    const double tail
        = (1.0 - VarianceRatioLevels::fraction(smallIndex(level, VarianceRatioLevels::Count - 1))) / 2.0;
    if (std::isnan(df1) || std::isnan(df2) || std::isnan(tail))
        return NaN;
    return guarded([&] {
        if (std::isinf(df1) && std::isinf(df2))
            return 1.0;
        // An unlimited df makes its chi-square/df the constant 1; the other side stays a chi-square.
        if (std::isinf(df2))
            return boost::math::quantile(complement(ChiSquared(df1), tail)) / df1;
        if (std::isinf(df1))
            return df2 / boost::math::quantile(ChiSquared(df2), tail);
        return boost::math::quantile(complement(FisherF(df1, df2), tail));
    });
}

// The same false report of GCC as at the include, now raised where the quantile is instantiated.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
double EstFdf(double df1, double df2, double level)
{
    const double tail
        = (1.0 - VarianceRatioLevels::fraction(smallIndex(level, VarianceRatioLevels::Count - 1))) / 2.0;
    if (!(df1 > 0) || !(df2 > 0) || std::isinf(df1) || std::isinf(df2) || std::isnan(tail))
        return NaN;
    return guarded([&] { return boost::math::quantile(complement(FisherF(df1, df2), tail)); });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace statlib
