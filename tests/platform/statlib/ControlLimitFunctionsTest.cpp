// p-chart limits, the sample-CV probabilities and the CV chart's start values.
#include "platform/statlib/CoefficientOfVariation.h"
#include "platform/statlib/PChartLimits.h"

#include "TestSupport.h"
#include "StatTestSupport.h"

#include <cmath>
#include <limits>

using namespace statlib;

TEST(StatPChart, ThreeSigmaLimits)
{
    // python3: pbar +- 3 * math.sqrt(pbar * (1 - pbar) / n)
    expectRelative(PChart(0.1, 50), 0.22727922061357855, 1e-15);
    expectRelative(PChart2(0.1, 50), -0.027279220613578542, 1e-13);
    expectRelative(PChart(0.02, 20), 0.11391485505499117, 1e-15);
    expectRelative(PChart2(0.02, 20), -0.07391485505499117, 1e-14);  // negative, left to the caller to clamp
    EXPECT_EQ(PChart(0.5, 1), 2.0);
    EXPECT_EQ(PChart(0, 30), 0.0);
    EXPECT_EQ(PChart2(1, 30), 1.0);
    EXPECT_NAN(PChart(0.1, 0));
    EXPECT_NAN(PChart2(0.1, -5));
    EXPECT_NAN(PChart(1.2, 10));
    EXPECT_NAN(PChart2(-0.1, 10));
}

// Reference for the sample CV V = s_n / |mean| (sigma 1, mean 1 / cv), from its definition rather than
// the noncentral t: P(V <= v) = E[Phi(delta - sqrt(W) / v) + Phi(-delta - sqrt(W) / v)] with
// W ~ chi-square(n - 1) and delta = sqrt(n) / cv, integrated over W with mpmath 1.3 quad (30 digits);
// the start values by bisection on that integral.

TEST(StatCoefficientOfVariation, Simpson38Probabilities)
{
    struct Case { double a, b, n, cv, p; };
    const Case cases[] = {
        { 0, 0.15, 5, 0.1, 0.97420127660952 },
        { 0, 0.05, 5, 0.1, 0.130929698610408 },
        { 0, 0.2, 10, 0.15, 0.957265304502564 },
        { 0, 2.0, 3, 0.5, 0.996319545232153 },
        { 0, 0.012, 100, 0.01, 0.997862331090384 },
        { 0, 30, 3, 1.0, 0.992554070799228 },  // a large cv, where negative means matter
        { 0, 0.09, 4, 0.05, 0.995078243150881 },
        { 0.08, 0.12, 5, 0.1, 0.396490507279257 },
        { 0.5, 1.5, 3, 0.7, 0.418270448036546 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " n " << c.n << " cv " << c.cv);
        expectRelative(Simpson38(c.a, c.b, 10000, c.n, c.cv), c.p, 1e-9);
    }
}

TEST(StatCoefficientOfVariation, Simpson38WithAVeryLargeNoncentrality)
{
    // A tiny cv makes sqrt(n) / cv huge. mpmath 1.3 (30 digits): quad over Z of
    // phi(z) P(chi-square(n - 1) <= v^2 (z + delta)^2), the same law written with Z outside.
    struct Case { double b, n, cv, p; };
    const Case cases[] = {
        { 1e-4, 1000, 1e-4, 0.51486851054685 },
        { 1.001e-4, 1000, 1e-4, 0.532669659089862 },
        { 1.5e-4, 10, 1e-4, 0.992577549708898 },
        { 0.8e-4, 10, 1e-4, 0.300687430185332 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " n " << c.n << " cv " << c.cv);
        expectRelative(Simpson38(0, c.b, 10000, c.n, c.cv), c.p, 1e-10);
    }
}

TEST(StatCoefficientOfVariation, Simpson38GrowsFromZeroToOne)
{
    for (double n : { 2.0, 3.0, 8.0, 50.0 }) {
        for (double cv : { 0.01, 0.2, 0.63, 1.0 }) {
            SCOPED_TRACE(testing::Message() << "n " << n << " cv " << cv);
            EXPECT_EQ(Simpson38(0, 0, 10000, n, cv), 0.0);
            double previous = 0;
            for (double b = cv / 50; b < 1e4; b *= 1.3) {
                const double p = Simpson38(0, b, 10000, n, cv);
                EXPECT_GE(p, previous) << b;
                previous = p;
            }
            EXPECT_GT(previous, 0.9999);
            EXPECT_NEAR(Simpson38(0, std::numeric_limits<double>::infinity(), 10000, n, cv), 1.0, 1e-12);
        }
    }
}

TEST(StatCoefficientOfVariation, Simpson38Arguments)
{
    // The subinterval count does not change an exact probability.
    EXPECT_EQ(Simpson38(0, 0.15, 10000, 5, 0.1), Simpson38(0, 0.15, 7, 5, 0.1));
    // An empty interval, and bounds below 0 cut to 0.
    EXPECT_EQ(Simpson38(0.2, 0.1, 10000, 5, 0.1), 0.0);
    EXPECT_EQ(Simpson38(-1, -0.5, 10000, 5, 0.1), 0.0);
    EXPECT_EQ(Simpson38(-1, 0.15, 10000, 5, 0.1), Simpson38(0, 0.15, 10000, 5, 0.1));
    // Additive over adjacent intervals.
    EXPECT_NEAR(Simpson38(0, 0.08, 10000, 5, 0.1) + Simpson38(0.08, 0.12, 10000, 5, 0.1),
        Simpson38(0, 0.12, 10000, 5, 0.1), 1e-14);
    EXPECT_NAN(Simpson38(0, 0.1, 10000, 1, 0.1));
    EXPECT_NAN(Simpson38(0, 0.1, 10000, 5, 0));
    EXPECT_NAN(Simpson38(0, 0.1, 10000, 5, -0.2));
    EXPECT_NAN(Simpson38(0, NAN, 10000, 5, 0.1));
}

TEST(StatCoefficientOfVariation, StartValuesAreTheLimitPoints)
{
    struct Case { int row, column; double high, low; };
    const Case cases[] = {
        { 4, 3, 0.0946916414301244, 0.00726685458548463 },  // n 5, cv 5 %
        { 0, 21, 0.0121073436754334, 0.00787746989323414 },  // n 100, cv 1 %
        { 99, 1, 165.287649781229, 0.0259972202631735 },  // n 3, cv 100 %
        { 62, 1, 17.1076344577597, 0.017770197794502 },  // n 3, cv 63 %
        { 19, 9, 0.315932556225119, 0.0912960252222279 },  // n 15, cv 20 %
        { -1, 8, 0.00823019171915251, 0.00176155602550458 },  // n 10, below 1 %: cv 0.5 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        expectRelative(CVHighBT(c.row, c.column), c.high, 1e-9);
        expectRelative(CVLowBT(c.row, c.column), c.low, 1e-9);
    }
}

TEST(StatCoefficientOfVariation, StartValuesMatchSimpson38)
{
    const int sizes[] = { 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100 };
    for (int column = 0; column < 22; column += 3) {
        for (int row : { 0, 9, 33, 48, 77, 99 }) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const double cv = (row + 1) / 100.0;
            EXPECT_NEAR(Simpson38(0, CVHighBT(row, column), 10000, sizes[column], cv), 0.99865, 1e-10);
            EXPECT_NEAR(Simpson38(0, CVLowBT(row, column), 10000, sizes[column], cv), 0.00135, 1e-10);
        }
    }
}

TEST(StatCoefficientOfVariation, StartValuesOutsideTheTableGiveNaN)
{
    EXPECT_NAN(CVHighBT(-2, 3));
    EXPECT_NAN(CVHighBT(100, 3));
    EXPECT_NAN(CVLowBT(5, -1));
    EXPECT_NAN(CVLowBT(5, 22));
}
