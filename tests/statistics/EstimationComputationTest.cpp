// Sample statistics, number texts and the degenerate cases of the interval and test computations.
#include "TestSupport.h"

#include "platform/statlib/CriticalValues.h"
#include "statistics/EstimationIntervals.h"
#include "statistics/HypothesisTests.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace statistics;

TEST(EstimationSample, TwoPassVarianceKeepsSmallSpreadOfLargeValues)
{
    // 100000000.1, .2, .4 as doubles: their variance by exact rational arithmetic (python fractions of the
    // stored doubles) is 0.02333333502213164; one-pass sums give a negative number here.
    const SampleStats s = sampleStats({ 100000000.1, 100000000.2, 100000000.4 });
    EXPECT_EQ(s.n, 3);
    EXPECT_DOUBLE_EQ(s.variance, 0.02333333502213164);
    EXPECT_FALSE(s.constant);
    // Equal values, however awkward in binary, have variance exactly 0.
    const SampleStats same = sampleStats({ 123456.789, 123456.789, 123456.789 });
    EXPECT_TRUE(same.constant);
    EXPECT_EQ(same.variance, 0.0);
    EXPECT_EQ(same.mean, 123456.789);
    // Data measured in small units keep their variance: 1e-9 steps (by hand: variance 1e-18).
    const SampleStats tiny = sampleStats({ 1e-9, 2e-9, 3e-9 });
    EXPECT_NEAR(tiny.variance, 1e-18, 1e-30);
}

TEST(EstimationSample, NumberTexts)
{
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    // The pattern "0.000000" after rounding half to even to 8 decimals (worked examples of the report).
    const Case cases[] = {
        { 0.0123456789, 8, "0.012346" },
        { 1, 8, "1.000000" },
        { 0.0000004, 8, "0.000000" },
        { 0.12345650, 8, "0.123457" },
        { -1.4401646, 6, "-1.440165" },
        { -1.3587324, 8, "-1.358732" },
        { 0.00000049, 8, "0.000000" },
        { 3.7005778, 6, "3.700578" },
        { -0.0000001, 8, "0.000000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixed6(c.x, c.decimals), QString::fromLatin1(c.text)) << c.x;
    EXPECT_EQ(singleText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(singleText(0.05), QStringLiteral("0.05"));
    EXPECT_EQ(singleText(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(singleText(1.0 / 3), QStringLiteral("0.3333333"));
    EXPECT_EQ(intervalText(general(2), general(4)), QStringLiteral("(2 , 4)"));
    EXPECT_EQ(intervalText(general(-0.5), general(1.25)), QStringLiteral("(-0.5 , 1.25)"));
}

TEST(EstimationIntervals, LargeSamplesUseTheirOwnDegreesOfFreedom)
{
    // Beyond 801 values the variance interval is still computed (chi-square quantiles of any df).
    std::vector<double> big;
    for (int i = 0; i < 900; ++i)
        big.push_back((i * 7) % 13 + 0.5 * (i % 3));
    const ReportOutcome v = varianceInterval(big);
    ASSERT_FALSE(v.refused());
    // mpmath 40 digits: chi-square quantiles of 899 df, (n - 1) s^2 divided by them.
    EXPECT_EQ(v.grid.text(2, 1), QStringLiteral("(13.1676997 , 15.3790357)"));
    EXPECT_EQ(v.grid.text(2, 3), QStringLiteral("(12.61975825 , 16.093654)"));
    // The F points of 199 and 199 df, not the infinite row that would collapse the interval to (R , R).
    std::vector<double> c, d;
    for (int i = 0; i < 200; ++i) {
        c.push_back((i * 37) % 101);
        d.push_back((i * 53) % 97);
    }
    const ReportOutcome r = varianceRatioInterval(c, d);
    ASSERT_FALSE(r.refused());
    EXPECT_EQ(r.grid.text(2, 1), QStringLiteral("(0.85903815 , 1.37104965)"));
    EXPECT_EQ(r.grid.text(2, 3), QStringLiteral("(0.77944903 , 1.51104679)"));
    EXPECT_TRUE(std::isnan(statlib::EstFdf(0, 5, 1)));
}

TEST(HypothesisTests, OneSidedPValuesAtAZeroStatistic)
{
    // t exactly 0: each one-sided p-value is one half and the two-sided one is 1.
    const ReportOutcome o = meanTest({ 9, 11 }, 10, -1, 5);
    ASSERT_FALSE(o.refused());
    EXPECT_EQ(o.grid.text(3, 3), QStringLiteral("t = 0"));
    EXPECT_EQ(o.grid.text(3, 4), QStringLiteral("1.000000"));
    EXPECT_EQ(o.grid.text(4, 4), QStringLiteral("0.500000"));
    EXPECT_EQ(o.grid.text(5, 4), QStringLiteral("0.500000"));
}

TEST(HypothesisTests, DecisionsUseTheUnroundedProbability)
{
    // An upper tail of 0.0499996 rejects at 5 %: mpmath gives z = 1.6448575053515527 for
    // 1 - Phi(z) = 0.0499996, so x = n p0 + z sqrt(n p0 (1 - p0)) = 5082.2428752676 with n = 10000, p0 = 0.5.
    const ReportOutcome o = proportionTest(0.5, 10000, 5082.2428752676, 5);
    ASSERT_FALSE(o.refused());
    EXPECT_EQ(o.grid.text(4, 4), QStringLiteral("0.050000"));
    EXPECT_EQ(o.grid.text(4, 5), QStringLiteral("Reject H0"));
}

TEST(HypothesisTests, DegenerateInputsAreRefused)
{
    struct Case {
        const char* what;
        ReportOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        { "mean test at level 0", meanTest({ 1, 2, 3 }, 0, -1, 0),
            "Improper data for hypothesis test for 1-sample mean" },
        { "mean test at level 100", meanTest({ 1, 2, 3 }, 0, 1, 100),
            "Improper data for hypothesis test for 1-sample mean" },
        { "t test of equal values", meanTest({ 4, 4, 4 }, 0, -1, 5),
            "Improper data for hypothesis test for 1-sample mean" },
        { "variance test at level 100", varianceTest({ 1, 2, 3 }, 1, 100),
            "Improper data for hypothesis test for 1-sample variance" },
        { "variance test against 0", varianceTest({ 1, 2, 3 }, 0, 5),
            "Improper data for hypothesis test for 1-sample variance" },
        { "t test of two constant columns", twoMeanTest({ 1, 1 }, { 2, 2 }, 1, 2, 5),
            "Improper data for Hypothesis for 2-sample mean(2-sample t test)" },
        { "t test of an empty column", twoMeanTest({}, { 1, 2 }, 1, 2, 5),
            "All data are not enough to analysis" },
        { "paired test of equal differences", pairedTest({ 1, 2, 3 }, { 0, 1, 2 }, 0, 5),
            "Improper data for Hypothesis for 2-sample mean(paired t test)" },
        { "variance ratio test at level 0", twoVarianceTest({ 1, 2 }, { 1, 3 }, 1, 2, 0),
            "Improper data for hypothesis test for 2-sample variance" },
        { "proportion test n = 0", proportionTest(0.5, 0, 0, 5),
            "Improper data for hypothesis test for 1-sample proportion" },
        { "proportion test p0 = 0", proportionTest(0, 10, 1, 5),
            "Improper data for hypothesis test for 1-sample proportion" },
        { "proportion test p0 = 1", proportionTest(1, 10, 1, 5),
            "Improper data for hypothesis test for 1-sample proportion" },
        { "proportion test level 0", proportionTest(0.5, 10, 1, 0),
            "Improper data for hypothesis test for 1-sample proportion" },
        { "two proportions, n = 0", twoProportionTest(0, 0, 10, 2, 0, 5),
            "Improper data for hypothesis test for 2-sample proportion" },
        { "two proportions pooled 0", twoProportionTest(10, 0, 10, 0, 0, 5),
            "Improper data for hypothesis test for 2-sample proportion" },
        { "two proportions pooled 1", twoProportionTest(10, 10, 10, 10, 0, 5),
            "Improper data for hypothesis test for 2-sample proportion" },
        { "two proportions level 100", twoProportionTest(10, 1, 10, 2, 0, 100),
            "Improper data for hypothesis test for 2-sample proportion" },
        { "proportion interval n = 0", proportionInterval(0, 0),
            "Improper data for estimation for 1-sample proportion" },
        { "two proportion interval n2 = 0", twoProportionInterval(10, 0.5, 0, 0),
            "Improper data for estimation for 2-sample proportion" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.outcome.refused());
        EXPECT_EQ(c.outcome.refusal->message, QString::fromLatin1(c.message));
        for (const ReportCell& cell : c.outcome.grid.cells)
            EXPECT_FALSE(
                cell.text.contains(QStringLiteral("nan")) || cell.text.contains(QStringLiteral("inf")));
    }
}

TEST(HypothesisTests, LargeSamplesKeepTheExactStandardError)
{
    // Four million items per sample: 1/n1 + 1/n2 = 5e-7 (rounding it to six decimals would leave 0).
    // mpmath: pooled p = 0.0010005, Z = (0.001001 - 0.001) / sqrt(p (1 - p) 5e-7) = 0.04473256646733
    const ReportOutcome o = twoProportionTest(4e6, 4004, 4e6, 4000, 0, 5);
    ASSERT_FALSE(o.refused());
    EXPECT_EQ(o.grid.text(3, 3), QStringLiteral("Z = 0.044733"));
}
