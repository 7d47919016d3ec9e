// The printed factor table, its invariants, and the exact continuation beyond subgroups of 25.
#include "controlcharts/C4Factor.h"
#include "controlcharts/ControlChartFactors.h"
#include "TestSupport.h"
#include "controlcharts/RangeDistribution.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controlcharts;

TEST(ControlChartFactors, PrintedEntries)
{
    // The factor table as printed.
    const struct {
        int n;
        double a2, d3, d4;
    } cases[] = { { 2, 1.88, 0, 3.267 }, { 5, 0.577, 0, 2.115 }, { 11, 0.285, 0.256, 1.744 },
        { 12, 0.266, 0.284, 1.716 }, { 25, 0.153, 0.459, 1.541 } };
    for (const auto& c : cases) {
        const auto f = rangeChartFactors(c.n);
        ASSERT_TRUE(f) << c.n;
        EXPECT_EQ(f->A2, c.a2) << c.n;
        EXPECT_EQ(f->D3, c.d3) << c.n;
        EXPECT_EQ(f->D4, c.d4) << c.n;
    }
}

TEST(ControlChartFactors, TableInvariants)
{
    using namespace ControlChartFactors;
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(D3[std::size_t(n - 2)], 0.0) << n;
    for (int n = 7; n <= 25; ++n)
        EXPECT_NEAR(D3[std::size_t(n - 2)] + D4[std::size_t(n - 2)], 2.0, 1e-12) << n;
    for (std::size_t i = 1; i < 24; ++i) {
        EXPECT_LT(A2[i], A2[i - 1]) << i;
        EXPECT_LT(D4[i], D4[i - 1]) << i;
        if (i >= 6) {
            EXPECT_GT(D3[i], D3[i - 1]) << i;
        }
    }
}

TEST(ControlChartFactors, NoFactorsBelowTwo)
{
    EXPECT_FALSE(rangeChartFactors(1));
    EXPECT_FALSE(rangeChartFactors(0));
    EXPECT_FALSE(rangeChartFactors(-3));
}

// Reference moments from a python3 standard-library script (not kept): d2 = integral of
// 1 - Phi^n - (1 - Phi)^n by the trapezoid rule, E[W^2] = 2 * integral over x < y of
// 1 - Phi(y)^n - (1 - Phi(x))^n + (Phi(y) - Phi(x))^n by Simpson in y - x and the trapezoid in x,
// Phi from math.erfc, step 0.01 on [-9, 9]; halving the step changed nothing above 1e-13.
// Printed tables agree to their three decimals: d2(25) 3.931, d2(30) 4.086, d2(40) 4.322, d3(25) 0.708.
// n = 3 in closed form: d2 = 3 / sqrt(pi), d3 = sqrt(2 + 3 sqrt(3) / pi - 9 / pi).
TEST(RangeDistribution, ThreeValuesToTheClosedForm)
{
    const RangeMoments m = rangeMoments(3);
    EXPECT_NEAR(m.d2, 3 / std::sqrt(M_PI), 1e-13);
    EXPECT_NEAR(m.d3, std::sqrt(2 + 3 * std::sqrt(3.0) / M_PI - 9 / M_PI), 1e-12);
    EXPECT_NEAR(m.d3, 0.8883680040452043, 1e-12);
}

TEST(RangeDistribution, MomentsOfTheNormalRange)
{
    const struct {
        int n;
        double d2, d3;
    } cases[] = {
        { 2, 2 / std::sqrt(M_PI), std::sqrt(2 - 4 / M_PI) }, // |X1 - X2| with X1 - X2 ~ N(0, 2)
        { 5, 2.325928947281039, 0.8640819411037673 },
        { 25, 3.930629219507116, 0.7084407658886325 },
        { 26, 3.964315679522629, 0.7049883378034209 },
        { 30, 4.085521688343018, 0.6926650988833871 },
        { 40, 4.321554356350033, 0.6691871998451774 },
        { 1000, 6.482871538266866, 0.49673518578263665 },
    };
    for (const auto& c : cases) {
        const RangeMoments m = rangeMoments(c.n);
        EXPECT_NEAR(m.d2, c.d2, 1e-10) << c.n;
        EXPECT_NEAR(m.d3, c.d3, 1e-10) << c.n;
    }
}

TEST(ControlChartFactors, BeyondTheTableFromExactMoments)
{
    // A2 = 3/(d2 sqrt n), D3 = 1 - 3 d3/d2, D4 = 1 + 3 d3/d2 from the python reference moments above.
    const struct {
        int n;
        double a2, d3, d4;
    } cases[] = { { 26, 0.1484110885653282, 0.466499344556501, 1.5335006554434991 },
        { 40, 0.1097618148267106, 0.535453812680697, 1.464546187319303 } };
    for (const auto& c : cases) {
        const auto f = rangeChartFactors(c.n);
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->A2, c.a2, 1e-10) << c.n;
        EXPECT_NEAR(f->D3, c.d3, 1e-10) << c.n;
        EXPECT_NEAR(f->D4, c.d4, 1e-10) << c.n;
    }
    // The old substitute 3/sqrt(26) treated the average range as a standard deviation: about 4x too wide.
    EXPECT_LT(rangeChartFactors(26)->A2 * 3.9, 3 / std::sqrt(26.0));
}

TEST(StdDevChartFactors, PrintedEntriesAndNoneBelowTwo)
{
    const struct {
        int n;
        double a3, b3, b4;
    } cases[] = { { 2, 2.659, 0, 3.267 }, { 5, 1.427, 0, 2.089 }, { 6, 1.287, 0.030, 1.970 },
        { 11, 0.927, 0.321, 1.679 }, { 12, 0.886, 0.354, 1.646 }, { 25, 0.606, 0.565, 1.435 } };
    for (const auto& c : cases) {
        const auto f = stdDevChartFactors(c.n);
        ASSERT_TRUE(f) << c.n;
        EXPECT_EQ(f->A3, c.a3) << c.n;
        EXPECT_EQ(f->B3, c.b3) << c.n;
        EXPECT_EQ(f->B4, c.b4) << c.n;
    }
    EXPECT_FALSE(stdDevChartFactors(1));
    EXPECT_FALSE(stdDevChartFactors(0));
}

// Beyond 25 the factors come from the exact c4. Reference values from a python3 standard-library
// script: c4 = sqrt(2/(n-1)) exp(lgamma(n/2) - lgamma((n-1)/2)), A3 = 3/(c4 sqrt(n)),
// B3/B4 = 1 -/+ 3 sqrt(1 - c4^2)/c4.
TEST(StdDevChartFactors, ExactC4BeyondTheTable)
{
    const struct {
        long long n;
        double c4, a3, b3, b4, tolerance;
    } cases[] = {
        { 26, 0.9900524688409064, 0.5942598235256713, 0.5736630625012555, 1.4263369374987445, 1e-13 },
        { 50, 0.9949113046697302, 0.4264340617305246, 0.6961901084565489, 1.303809891543451, 1e-13 },
        { 200, 0.9987445126645358, 0.21239869823166319, 0.8495293978844207, 1.1504706021155793, 1e-11 },
        { 1000, 0.9997497811016857, 0.09489207359516512, 0.932876001383747, 1.0671239986162528, 1e-9 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c4Exact(c.n), c.c4, c.tolerance) << c.n;
        const auto f = stdDevChartFactors(c.n);
        ASSERT_TRUE(f) << c.n;
        EXPECT_NEAR(f->A3, c.a3, c.tolerance) << c.n;
        EXPECT_NEAR(f->B3, c.b3, c.tolerance) << c.n;
        EXPECT_NEAR(f->B4, c.b4, c.tolerance) << c.n;
    }
    // Not the large-sample shortcut 1 +/- 3/sqrt(2n): at 26 that gives 1.416025 and 0.583975.
    EXPECT_GT(std::fabs(stdDevChartFactors(26)->B4 - (1 + 3 / std::sqrt(52.0))), 0.01);
    // The exact c4 rounds to the printed table.
    for (int n = 2; n <= 25; ++n)
        EXPECT_NEAR(c4Exact(n), ControlChartFactors::C4[std::size_t(n - 2)], 0.00005 + 1e-12) << n;
}
