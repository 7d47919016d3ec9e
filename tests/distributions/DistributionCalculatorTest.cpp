// The calculator's computation without a dialog: the hypergeometric probability, the text form and the
// curves.
#include "TestSupport.h"

#include "distributions/DistributionCalculator.h"
#include "distributions/HypergeometricProbability.h"
#include "distributions/NormalDensityTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

using namespace distributions;

namespace {

CalculatorInput input(int distribution, const char* x, const char* a, const char* b = "1",
    const char* c = "1", double yMin = 0, double yMax = 0.4)
{
    CalculatorInput in;
    in.distribution = distribution;
    in.boxes
        = { QString::fromLatin1(x), QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c) };
    in.yAxisMin = yMin;
    in.yAxisMax = yMax;
    return in;
}

} // namespace

TEST(NormalDensityTable, EntriesOfTheWorkedExample)
{
    EXPECT_EQ(NormalDensityTable.size(), 81u);
    const double first[] = { 0.39894228, 0.398443914, 0.396952547, 0.394479331, 0.391042694 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(NormalDensityTable[size_t(i)], first[i]);
    EXPECT_EQ(NormalDensityTable[20], 0.241970725);
    EXPECT_EQ(NormalDensityTable[40], 0.053990967);
    EXPECT_EQ(NormalDensityTable[80], 0.00013383);
}

TEST(ProbabilityText, ShortestFormAndExponentBelowOneTenThousandth)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0" },
        { 1, "1" },
        { 0.5, "0.5" },
        { 0.4166666667, "0.4166666667" },
        { 0.0001, "0.0001" },
        { 0.00012345, "0.00012345" },
        { 0.0000002867, "2.867E-07" },
        { 0.0000033977, "3.3977E-06" },
        { 1e-10, "1E-10" },
        { 0.0000265962, "2.65962E-05" },
        { 0.9999966023, "0.9999966023" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(probabilityText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ResultText, RoundsTheValueOrItsComplementToTenDecimals)
{
    EXPECT_EQ(resultText(0.123456789049, false), QStringLiteral("0.123456789"));
    EXPECT_EQ(resultText(0.123456789051, false), QStringLiteral("0.1234567891"));
    EXPECT_EQ(resultText(1e-12, false), QStringLiteral("0"));
    EXPECT_EQ(resultText(1e-12, true), QStringLiteral("1"));
    EXPECT_EQ(resultText(0.25, true), QStringLiteral("0.75"));
}

TEST(HypergeometricProbability, ValuesInsideAndOutsideTheSupport)
{
    // Inside the support: mpmath 1.3 (50 digits), C(M, x) C(N-M, n-x) / C(N, n) with real binomials.
    struct Case {
        double x, N, p, n, expected;
    };
    const Case cases[] = {
        { 1, 10, 0.5, 3, 50.0 / 120 },
        { 0, 10, 0.5, 3, 10.0 / 120 },
        { 2, 20, 0.5, 5, 0.34829721362229102 },
        { 1, 10, 0.25, 3, 0.5078125 }, // M = 2.5, F = 7.5 used as they are
        { 3, 10, 0.25, 3, 0.3125 / 120 }, // last factor of C(2.5, 3) is 0.5
        { 2, 10, 0.25, 5, 0.33249627976190476 },
        { 3, 12.5, 0.4, 9.6, 0.36182527926 }, // fractional N; n counts as 9
        { 300, 1e6, 0.3, 1000, 0.027534774603 },
        { 5e8, 1e10, 0.5, 1e9, 0.0000265962 },
        { 0, 10, 0, 3, 1 },
        { 3, 10, 1, 3, 1 }, // p 0 and p 1 at the only possible x
        { 0, 7, 0.5, 0.5, 1 }, // a sample of less than one item
        // Outside the support the probability is 0.
        { 6, 10, 0.5, 8, 0 },
        { 1, 10, 0.5, 8, 0 }, // more successes, more failures than there are
        { 1, 10, 0, 3, 0 },
        { 2, 10, 1, 3, 0 },
        { 4, 10, 0.5, 3, 0 },
        { -1, 10, 0.5, 3, 0 }, // x above n, below 0
        { 4, 10, 0.25, 5, 0 }, // x beyond M + 1 with a fractional M
        { 3e9, 10, 0.5, 3, 0 },
        { -3e9, 10, 0.5, 3, 0 },
    };
    for (const Case& c : cases) {
        const double p = hypergeometricProbability(c.x, c.N, c.p, c.n);
        if (c.expected == 0)
            EXPECT_EQ(p, 0.0) << c.x << " " << c.N << " " << c.p << " " << c.n;
        else
            EXPECT_NEAR(p, c.expected, 1e-10 * std::max(1.0, c.expected)) << c.x << " " << c.N << " " << c.p;
    }
}

TEST(HypergeometricProbability, TimeDoesNotGrowWithTheSample)
{
    const auto start = std::chrono::steady_clock::now();
    const double p = hypergeometricProbability(5e9, 1e10, 0.5, 1e10); // the whole population drawn
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR(p, 1.0, 1e-9);
    EXPECT_LT(seconds, 1.0);
}

TEST(CalculatorEvaluation, NormalCurveFollowsTheAxisTopAndTheMarkerSpansTheAxis)
{
    const CalculatorResult r = evaluate(input(NormalIndex, "0.5", "2", "3", "1", 0, 0.4));
    ASSERT_TRUE(r.plotted);
    ASSERT_EQ(r.curve.size(), size_t(CurvePoints));
    EXPECT_DOUBLE_EQ(r.curve[0].x(), 2 - 4 * 3);
    EXPECT_DOUBLE_EQ(r.curve[0].y(), 0.95 * 0.4 * 0.00013383 / 0.4);
    EXPECT_DOUBLE_EQ(r.curve[80].x(), 2);
    EXPECT_DOUBLE_EQ(r.curve[80].y(), 0.95 * 0.4 * 0.39894228 / 0.4);
    EXPECT_DOUBLE_EQ(r.curve[79].y(), 0.95 * 0.4 * 0.398443914 / 0.4); // z = -0.05 takes the entry of 0.05
    // 80 additions of 0.05 end at 3.999999999999994 (python3: a loop of float additions).
    EXPECT_EQ(r.curve[160].x(), 3 * 3.999999999999994 + 2);
    EXPECT_FALSE(r.yAxisMax.has_value());
    EXPECT_EQ(r.markerX, 0.5);
    EXPECT_EQ(r.markerBottom, 0);
    EXPECT_EQ(r.markerTop, 0.4);
}

TEST(CalculatorEvaluation, TGridAndAxisTopFromTheCurveAlone)
{
    // The axis top left by an earlier press (here 5) plays no part: no creeping upper end.
    const CalculatorResult r = evaluate(input(TIndex, "1", "1", "1", "1", 0, 5));
    ASSERT_TRUE(r.plotted);
    for (int p = 1; p <= CurvePoints; ++p)
        EXPECT_EQ(r.curve[size_t(p - 1)].x(), -10 + 0.125 * (p - 1)) << p;
    // Cauchy density at 0 is 1/pi (mpmath); the top is 1.001 times it.
    EXPECT_NEAR(r.curve[80].y(), 0.31830988618379067, 1e-15);
    ASSERT_TRUE(r.yAxisMax.has_value());
    EXPECT_NEAR(*r.yAxisMax, 0.31862819606997446, 1e-15);
    EXPECT_EQ(r.markerTop, *r.yAxisMax);
    EXPECT_EQ(r.resultText, QStringLiteral("0.75")); // 1/2 + atan(1)/pi
}

TEST(CalculatorEvaluation, ChiSquareAndFGrids)
{
    const CalculatorResult chi = evaluate(input(ChiSquareIndex, "79", "80.5"));
    ASSERT_TRUE(chi.plotted);
    for (int k = 1; k <= CurvePoints; ++k)
        EXPECT_EQ(chi.curve[size_t(k - 1)].x(), k); // h = 161/161
    // mpmath: largest density of chi-square(80.5) on 1..161 is at 79; the top is 1.001 times it.
    EXPECT_NEAR(*chi.yAxisMax, 0.031778101913391825, 1e-15);

    const CalculatorResult f = evaluate(input(FIndex, "1", "3", "8"));
    ASSERT_TRUE(f.plotted);
    EXPECT_EQ(f.curve[0], QPointF(0, 0));
    EXPECT_DOUBLE_EQ(f.curve[1].x(), 0.05);
    EXPECT_DOUBLE_EQ(f.curve[160].x(), 4.025);
    // F(3, 8) densities from mpmath.
    EXPECT_NEAR(f.curve[1].y(), 0.45637364825873426, 1e-13);
    EXPECT_NEAR(f.curve[160].y(), 0.028772645912155792, 1e-13);
    EXPECT_NEAR(*f.yAxisMax, 0.69162694186447253, 1e-13);
}

TEST(CalculatorEvaluation, DiscreteDistributionsBlankTheChartEvenWhenRefused)
{
    for (int d : { BinomialIndex, PoissonIndex, HypergeometricIndex }) {
        EXPECT_TRUE(evaluate(input(d, "1", "10", "0.5", "3")).blankChart) << d;
        const CalculatorResult refused = evaluate(input(d, "1", "0", "0.5", "3"));
        EXPECT_TRUE(refused.blankChart) << d;
        EXPECT_TRUE(refused.refusal.has_value()) << d;
        EXPECT_FALSE(refused.plotted);
    }
    const CalculatorResult none = evaluate(input(-1, "1", "1"));
    EXPECT_FALSE(none.blankChart || none.plotted || none.hasResult || none.refusal);
}

// A peak narrower than four steps of the fixed grid is drawn on a grid centred on it, 20 points to a
// standard deviation, 4 of them either side: point 81 at the peak, the axis top 1.001 times its density.
// Chi-square with 1E9 degrees of freedom stepped past its peak and drew nothing; F with a million each
// drew one spike. Peaks, deviations and densities from mpmath (50 digits); the chi-square probability is
// R's, F(d, d) at 1 is a half.
TEST(CalculatorEvaluation, NarrowPeaksAreDrawnOnAGridCentredOnThem)
{
    const struct {
        int distribution;
        const char* x;
        const char* df1;
        const char* df2;
        double peak, sd, peakDensity;
        const char* shown;
    } cases[] = {
        { ChiSquareIndex, "1000000000", "1000000000", "1", 999999998, 44721.359549995794,
            8.9206205881977061e-06, "0.5000059471" },
        { FIndex, "1", "1000000", "1000000", 0.99999600000799998, 0.0020000070000237501, 199.47148927551713,
            "0.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.df1);
        const CalculatorResult r = evaluate(input(c.distribution, c.x, c.df1, c.df2));
        ASSERT_TRUE(r.plotted);
        ASSERT_EQ(r.curve.size(), size_t(CurvePoints));
        for (int p = 1; p <= CurvePoints; ++p)
            EXPECT_NEAR(r.curve[size_t(p - 1)].x(), c.peak + 0.05 * (p - 81) * c.sd, 1e-15 * c.peak) << p;
        EXPECT_NEAR(r.curve[80].y(), c.peakDensity, 1e-9 * c.peakDensity);
        ASSERT_TRUE(r.yAxisMax.has_value());
        EXPECT_NEAR(*r.yAxisMax, 1.001 * c.peakDensity, 1e-9 * c.peakDensity);
        EXPECT_EQ(r.markerTop, *r.yAxisMax);
        EXPECT_TRUE(r.plotNote.isEmpty());
        EXPECT_EQ(r.resultText, QString::fromLatin1(c.shown));
    }
}

// Where the fixed grid gives way: chi-square keeps its grid h = 2 DF / 161 apart while 4 h stay within the
// standard deviation sqrt(2 DF), up to 810 degrees of freedom; F keeps its grid 0.025 apart while its
// standard deviation is 0.1 or more (200 and 200: 0.1439; 1000 and 1000: 0.0635).
TEST(CalculatorEvaluation, TheFixedGridsStandWhileTheyResolveThePeak)
{
    const struct {
        int distribution;
        const char* df1;
        const char* df2;
        double point1; // x of the first point; 0: the fixed F grid's (0, 0)
        double point81;
    } cases[] = {
        { ChiSquareIndex, "810", "1", 1620.0 / 161, 81 * 1620.0 / 161 },
        { ChiSquareIndex, "811", "1", 809 - 4 * std::sqrt(1622.0), 809 },
        { FIndex, "200", "200", 0, 0.025 * 81 },
        { FIndex, "1000", "1000",
            (998.0 / 1000) * (1000.0 / 1002) - 4 * std::sqrt(2e6 * 1998 / (1000 * 998.0 * 998 * 996)),
            (998.0 / 1000) * (1000.0 / 1002) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.df1) + " " + c.df2);
        const CalculatorResult r = evaluate(input(c.distribution, "1", c.df1, c.df2));
        ASSERT_TRUE(r.plotted);
        EXPECT_NEAR(r.curve[80].x(), c.point81, 1e-12 * c.point81);
        if (c.point1 != 0)
            EXPECT_NEAR(r.curve[0].x(), c.point1, 1e-12 * c.point81);
        else
            EXPECT_EQ(r.curve[0], QPointF(0, 0));
    }
}

// Densities none of which the plot can draw (no number for denormal degrees of freedom) leave no curve:
// the chart is blanked and says why; the probability is still shown.
TEST(CalculatorEvaluation, NoDrawableDensityBlanksTheChartAndSaysWhy)
{
    for (const int d : { TIndex, FIndex }) {
        const CalculatorResult r = evaluate(input(d, "1", "4.9E-324", "10", "1", 0, 0.4));
        EXPECT_FALSE(r.plotted) << d;
        EXPECT_TRUE(r.blankChart) << d;
        EXPECT_EQ(r.plotNote, messages::NoDensity) << d;
        EXPECT_TRUE(r.hasResult) << d;
    }
    const CalculatorResult drawn = evaluate(input(TIndex, "1", "1", "1", "1", 0, 0.4));
    EXPECT_TRUE(drawn.plotted && !drawn.blankChart && drawn.plotNote.isEmpty());
}
