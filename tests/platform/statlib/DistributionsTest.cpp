// Distribution functions, densities and the normal quantile against independently computed values.
#include "platform/statlib/Distributions.h"

#include "TestSupport.h"
#include "StatTestSupport.h"

#include <cmath>
#include <limits>

using namespace statlib;

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = 3.14159265358979323846;
}

// Expected values: mpmath 1.3 at 40 digits (ncdf; betainc for t and F; gammainc for chi-square;
// exact sums for binomial and Poisson), computed once and written here.

TEST(StatDistributions, NormalDistributionFunction)
{
    struct Case { double x, mean, sd, p; };
    const Case cases[] = {
        { 1.96, 0, 1, 0.97500210485177956 },
        { -1.96, 0, 1, 0.024997895148220436 },
        { 12, 10, 2, 0.84134474606854295 },
        { -8.5, 0, 1, 9.4795348222033184e-18 },  // deep lower tail keeps its relative accuracy
        { -1, 2, 0.5, 9.8658764503769814e-10 },
        { 0.3, 0.3, 7, 0.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        expectRelative(GetDFNormal(c.x, c.mean, c.sd), c.p, 1e-12);
    }
    EXPECT_EQ(GetDFNormal(Inf, 0, 1), 1.0);
    EXPECT_EQ(GetDFNormal(-Inf, 0, 1), 0.0);
}

TEST(StatDistributions, NormalQuantile)
{
    struct Case { double p, z; };
    const Case cases[] = {
        { 0.975, 1.9599639845400542 },
        { 1e-10, -6.3613409024040562 },
        { 0.99999, 4.2648907939228246 },
        { 0.7 / 3.4, -0.82079208833238041 },  // plotting position of the first of three values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        expectRelative(GetInvNormal(c.p), c.z, 1e-12);
    }
    EXPECT_NEAR(GetInvNormal(0.5), 0.0, 1e-15);
    EXPECT_EQ(GetInvNormal(0), -Inf);
    EXPECT_EQ(GetInvNormal(1), Inf);
    for (double p : { 1e-300, 0.01, 0.3, 0.8, 1 - 1e-15 })
        expectRelative(GetDFNormal(GetInvNormal(p), 0, 1), p, 1e-12);
}

TEST(StatDistributions, StudentT)
{
    struct Case { double t, df, p; };
    const Case cases[] = {
        { 2.228138852, 10, 0.97500000000058174 },
        { 1.3, 2.5, 0.84975660536464588 },  // fractional df
        { -0.8, 0.5, 0.32737036783257373 },
        { 0.25, 7.3, 0.5952612286977111 },
        { -40, 3, 1.7190340394579264e-5 },
        { 40, 3, 0.99998280965960542 },
        { -2, 30, 0.027312522481491552 },
        { 3.5, 1e6, 0.99976736080315948 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectRelative(GetDFT(c.t, c.df), c.p, 1e-11);
    }
    for (double df : { 0.3, 1.0, 7.5, 1e9 })
        EXPECT_EQ(GetDFT(0, df), 0.5);
    EXPECT_EQ(GetDFT(Inf, 4), 1.0);
    EXPECT_EQ(GetDFT(-Inf, 4), 0.0);
    // Unlimited df: the normal limit.
    expectRelative(GetDFT(1.96, Inf), 0.97500210485177956, 1e-13);
}

TEST(StatDistributions, StudentTWithOneDfIsCauchy)
{
    for (double x : { -1000.0, -50.0, -2.0, -0.3, 0.0, 0.7, 3.0, 1e5 }) {
        SCOPED_TRACE(x);
        expectRelative(GetDFT(x, 1), 0.5 + std::atan(x) / Pi, 1e-12);
        expectRelative(TF(x, 1), 1 / (Pi * (1 + x * x)), 1e-12);
    }
}

TEST(StatDistributions, ChiSquare)
{
    struct Case { double x, df, p; };
    const Case cases[] = {
        { 20.48317735, 10, 0.97499999999340142 },
        { 2.2, 3.7, 0.34654448388094427 },
        { 1e-4, 1, 0.0079787126292632076 },
        { 0.5, 0.4, 0.79322691235175516 },
        { 850, 800, 0.89278038837393593 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        expectRelative(GetDFChisq(c.x, c.df), c.p, 1e-11);
    }
    EXPECT_EQ(GetDFChisq(0, 3), 0.0);
    EXPECT_EQ(GetDFChisq(-3, 3), 0.0);  // below the support
    EXPECT_EQ(GetDFChisq(Inf, 3), 1.0);
}

TEST(StatDistributions, ChiSquareWithTwoDfIsExponential)
{
    for (double x : { 1e-6, 0.01, 1.0, 5.0, 30.0 }) {
        SCOPED_TRACE(x);
        expectRelative(GetDFChisq(x, 2), -std::expm1(-x / 2), 1e-12);
        expectRelative(ChisqF(x, 2), std::exp(-x / 2) / 2, 1e-12);
    }
}

TEST(StatDistributions, FDistribution)
{
    struct Case { double f, df1, df2, p; };
    const Case cases[] = {
        { 2.5, 3.5, 7.2, 0.86229115135788974 },
        { 4.256, 3, 9, 0.96050327921899656 },
        { 0.3, 2, 5, 0.24672259046311537 },
        { 1, 1, 1, 0.5 },
        { 50, 4, 2.5, 0.99080424732002235 },
        // Unlimited df: chi-square(4) at 4 f, and the upper tail of chi-square(6) at 6 / f.
        { 2, 4, Inf, 0.9084218055563291 },
        { 0.5, Inf, 6, 0.061968804416658961 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        expectRelative(GetDFF(c.f, c.df1, c.df2), c.p, 1e-11);
    }
    EXPECT_EQ(GetDFF(-2, 3, 4), 0.0);
    EXPECT_EQ(GetDFF(0, 3, 4), 0.0);
    EXPECT_EQ(GetDFF(0.999, Inf, Inf), 0.0);
    EXPECT_EQ(GetDFF(1, Inf, Inf), 1.0);
}

// The upper tails come from each distribution's complement: a tail of 1e-13 or 1e-198 keeps its relative
// accuracy, where 1 less the lower tail keeps none. Expected values: mpmath 1.3 at 40 digits (ncdf of -x;
// betainc for t and F; gammainc for chi-square).
TEST(StatDistributions, UpperTailsFromTheComplement)
{
    struct Case {
        const char* what;
        double upper, expected;
    };
    const Case cases[] = {
        { "normal 8.5", GetUpperDFNormal(8.5, 0, 1), 9.4795348222033183542e-18 },
        { "normal 1.96", GetUpperDFNormal(1.96, 0, 1), 0.024997895148220436213 },
        { "normal -1 about 2", GetUpperDFNormal(-1, 2, 0.5), 0.99999999901341235496 },
        { "normal 30", GetUpperDFNormal(30, 0, 1), 4.9067139271481870595e-198 },
        { "t 40 on 5", GetUpperDFT(40, 5), 9.2059810858864771776e-8 },
        { "t -3 on 10", GetUpperDFT(-3, 10), 0.9933281724887152114 },
        { "t 12 on 2.5", GetUpperDFT(12, 2.5), 0.0014181075150391619145 },
        { "t 1e200 on 1", GetUpperDFT(1e200, 1), 3.1830988618379068117e-201 },
        { "chi-square 150 on 10", GetUpperDFChisq(150, 10), 3.7274850550625096223e-27 },
        { "chi-square 0.5 on 3", GetUpperDFChisq(0.5, 3), 0.91889141165467585936 },
        { "chi-square 400 on 2", GetUpperDFChisq(400, 2), 1.3838965267367375306e-87 },
        { "F 237.814147 on 2, 9", GetUpperDFF(237.814147, 2, 9), 1.6208836663336305049e-8 },
        { "F 500 on 3, 12", GetUpperDFF(500, 3, 12), 7.3038158076946909574e-13 },
        { "F 2.5 on 3.5, 7.2", GetUpperDFF(2.5, 3.5, 7.2), 0.13770884864211026328 },
        { "F 1e6 on 1, 1", GetUpperDFF(1e6, 1, 1), 0.00063661956016111787775 },
        // Unlimited df: the upper tail of chi-square(4) at 4 f, and chi-square(6) below 6 / f.
        { "F 2 on 4, inf", GetUpperDFF(2, 4, Inf), 0.091578194443670901469 },
        { "F 0.5 on inf, 6", GetUpperDFF(0.5, Inf, 6), 0.93803119558334103942 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRelative(c.upper, c.expected, 1e-11);
    }
    // The ends of the supports, as the lower tails have them.
    EXPECT_EQ(GetUpperDFNormal(Inf, 0, 1), 0.0);
    EXPECT_EQ(GetUpperDFNormal(-Inf, 0, 1), 1.0);
    EXPECT_EQ(GetUpperDFT(-1e200, 30), 1.0);
    EXPECT_EQ(GetUpperDFT(1e200, 30), 0.0);
    EXPECT_EQ(GetUpperDFChisq(0, 3), 1.0);
    EXPECT_EQ(GetUpperDFChisq(Inf, 3), 0.0);
    EXPECT_EQ(GetUpperDFF(-2, 3, 4), 1.0);
    EXPECT_EQ(GetUpperDFF(Inf, 3, 4), 0.0);
    EXPECT_EQ(GetUpperDFF(0.999, Inf, Inf), 1.0);
    EXPECT_EQ(GetUpperDFF(1, Inf, Inf), 0.0);
    EXPECT_NAN(GetUpperDFF(2, 0, 4));
    EXPECT_NAN(GetUpperDFT(std::nan(""), 4));
}

TEST(StatDistributions, Binomial)
{
    struct Case { double x, n, p, cdf; };
    const Case cases[] = {
        { 3, 10, 0.3, 0.64961071840000003 },
        { 3.9, 10, 0.3, 0.64961071840000003 },  // the whole part of x
        { 0, 10, 0.3, 0.028247524900000004 },
        { 480, 1000, 0.5, 0.10872414660207047 },
        { 9, 10, 0.99, 0.095617924991195591 },
        { 2, 2.6, 0.9, 0.271 },  // n 2.6 is read as 3 trials
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        expectRelative(GetDFBinomial(c.x, c.n, c.p), c.cdf, 1e-11);
    }
    // The degenerate and boundary cases come from the distribution too.
    EXPECT_EQ(GetDFBinomial(10, 10, 1), 1.0);
    EXPECT_EQ(GetDFBinomial(9, 10, 1), 0.0);
    EXPECT_EQ(GetDFBinomial(0, 10, 0), 1.0);
    EXPECT_EQ(GetDFBinomial(-0.5, 10, 0.3), 0.0);
    EXPECT_EQ(GetDFBinomial(-0.5, 10, 0), 0.0);
    EXPECT_EQ(GetDFBinomial(2.5, 2, 0.4), 1.0);
    EXPECT_EQ(GetDFBinomial(2, 2.5, 0.4), 1.0);  // 2.5 trials round half to even to 2
    EXPECT_EQ(GetDFBinomial(1e12, 50, 0.4), 1.0);
    EXPECT_EQ(GetDFBinomial(0, 0, 0.4), 1.0);
}

TEST(StatDistributions, Poisson)
{
    struct Case { double x, mean, cdf; };
    const Case cases[] = {
        { 3, 2.5, 0.75757613313306596 },
        { 3.7, 2.5, 0.75757613313306596 },
        { 0, 0.1, 0.90483741803595957 },
        { 80, 100, 0.02264917664225561 },
        { 120, 100, 0.97733067092164731 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        expectRelative(GetDFPoisson(c.x, c.mean), c.cdf, 1e-11);
    }
    EXPECT_EQ(GetDFPoisson(-0.2, 2), 0.0);
    EXPECT_EQ(GetDFPoisson(0, 0), 1.0);
    EXPECT_EQ(GetDFPoisson(Inf, 3), 1.0);
}

TEST(StatDistributions, Densities)
{
    struct Case { double x, df, density; };
    const Case tCases[] = {
        { 0, 1, 0.31830988618379067 },
        { 1.5, 2.5, 0.11766850421719718 },
        { -3, 0.7, 0.031540139116716034 },
        { 10, 4, 0.00010879223472902221 },
        { 1.5, Inf, 0.12951759566589173 },  // normal density
    };
    for (const Case& c : tCases) {
        SCOPED_TRACE(c.x);
        expectRelative(TF(c.x, c.df), c.density, 1e-12);
    }
    const Case chiCases[] = {
        { 3, 4, 0.16734762011132237 },
        { 0.5, 1.5, 0.44939432749312695 },
        { 30, 10, 0.00032263135365426939 },
        { 0.01, 2.7, 0.0873949864271882 },
    };
    for (const Case& c : chiCases) {
        SCOPED_TRACE(c.x);
        expectRelative(ChisqF(c.x, c.df), c.density, 1e-12);
    }
    struct FCase { double x, df1, df2, density; };
    const FCase fCases[] = {
        { 1.2, 3, 7.5, 0.31785699112084235 },
        { 0.05, 1, 1, 1.3557381779374801 },
        { 4.025, 10, 20, 0.0053757839240936232 },
        { 0.6, 2.5, 3.5, 0.4759219563067426 },
    };
    for (const FCase& c : fCases) {
        SCOPED_TRACE(c.x);
        expectRelative(FF(c.x, c.df1, c.df2), c.density, 1e-12);
    }
}

TEST(StatDistributions, DensitiesAtAndBelowZero)
{
    EXPECT_EQ(ChisqF(-1, 3), 0.0);
    EXPECT_EQ(ChisqF(0, 1), Inf);
    EXPECT_EQ(ChisqF(0, 2), 0.5);
    EXPECT_EQ(ChisqF(0, 3), 0.0);
    EXPECT_EQ(FF(-0.5, 3, 4), 0.0);
    EXPECT_EQ(FF(0, 1, 4), Inf);
    EXPECT_EQ(FF(0, 2, 4), 1.0);
    EXPECT_EQ(FF(0, 5, 4), 0.0);
    EXPECT_EQ(TF(Inf, 3), 0.0);
    EXPECT_EQ(ChisqF(Inf, 3), 0.0);
}

TEST(StatDistributions, ArgumentsOutsideTheDomainGiveNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NAN(GetDFNormal(1, 0, 0));
    EXPECT_NAN(GetDFNormal(1, 0, -1));
    EXPECT_NAN(GetDFNormal(1, Inf, 1));
    EXPECT_NAN(GetDFNormal(nan, 0, 1));
    EXPECT_NAN(GetDFT(1, 0));
    EXPECT_NAN(GetDFT(1, -2));
    EXPECT_NAN(GetDFT(nan, 3));
    EXPECT_NAN(GetDFChisq(1, 0));
    EXPECT_NAN(GetDFChisq(1, Inf));
    EXPECT_NAN(GetDFChisq(nan, 2));
    EXPECT_NAN(GetDFF(1, 0, 3));
    EXPECT_NAN(GetDFF(1, 3, -1));
    EXPECT_NAN(GetDFBinomial(1, 10, 1.5));
    EXPECT_NAN(GetDFBinomial(1, 10, -0.1));
    EXPECT_NAN(GetDFBinomial(1, -1, 0.5));
    EXPECT_NAN(GetDFBinomial(1, Inf, 0.5));
    EXPECT_NAN(GetDFBinomial(nan, 10, 0.5));
    EXPECT_NAN(GetDFPoisson(1, -1));
    EXPECT_NAN(GetDFPoisson(1, Inf));
    EXPECT_NAN(TF(1, 0));
    EXPECT_NAN(ChisqF(1, -1));
    EXPECT_NAN(FF(1, 3, Inf));
    EXPECT_NAN(FF(1, 0, 2));
    EXPECT_NAN(GetInvNormal(-0.1));
    EXPECT_NAN(GetInvNormal(1.5));
    EXPECT_NAN(GetInvNormal(nan));
}

// Beyond |t| of about 1.34e154 the square t*t overflows; the tail is computed without it. Expected
// values: mpmath 1.3 at 60 digits, betainc(df/2, 1/2, 0, df/(df+t^2), regularized)/2.
TEST(StatDistributions, StudentTFarTailsWithoutSquaringT)
{
    struct Case { double t, df, p; };
    const Case cases[] = {
        { -1e200, 1, 3.1830988618379067154e-201 },  // Cauchy: 1/(pi |t|)
        { -1e160, 1.5, 3.7708524320162463515e-241 },
        { -1e300, 0.01, 0.00048526328575587004026 },
        { 1e300, 0.01, 0.99951473671424412996 },
        { -1e155, 0.5, 1.01414553014660574e-78 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectRelative(GetDFT(c.t, c.df), c.p, 1e-12);
    }
    // A tail far below the smallest double is 0, its complement 1.
    EXPECT_EQ(GetDFT(-1e200, 30), 0.0);
    EXPECT_EQ(GetDFT(1e200, 30), 1.0);
    EXPECT_EQ(GetDFT(-1e300, 1e250), 0.0);
}

// A series that does not converge used to come back as a probability (0.341 and 0.659 where the true
// value is near 0.5); the evaluation error now gives the documented NaN.
TEST(StatDistributions, UnconvergedEvaluationGivesNaN)
{
    EXPECT_NAN(GetDFPoisson(1e12, 1e12));
    EXPECT_NAN(GetDFChisq(2e12, 2e12));
}
