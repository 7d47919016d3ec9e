// The capability computation: indices, within sigma, nonconformity, sigma levels, refusals and classes.
#include "TestSupport.h"

#include "capability/CapabilityStatistics.h"
#include "capability/HistogramClasses.h"
#include "controlcharts/C4Factor.h"
#include "platform/basic/NumberRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace capability;

namespace {

CapabilityInput twoSidedInput(std::vector<double> values, double usl, double lsl)
{
    CapabilityInput in;
    in.values = std::move(values);
    in.upperGiven = in.lowerGiven = true;
    in.usl = usl;
    in.lsl = lsl;
    return in;
}

} // namespace

TEST(CapabilityIndices, WorkedExamplesOfBothSidesAndOneSide)
{
    // USL 10.6, LSL 9.7, mean 10.1, overall sigma 0.12, within sigma 0.1.
    const CapabilityIndices two = capabilityIndices(SpecLimitSides::TwoSided, 10.6, 9.7, 10.1, 0.12, 0.1);
    EXPECT_DOUBLE_EQ(two.Cp, 1.5);
    EXPECT_DOUBLE_EQ(two.Cpu, 1.66666667);
    EXPECT_DOUBLE_EQ(two.Cpl, 1.33333333);
    EXPECT_DOUBLE_EQ(two.Cpk, 1.33333333);
    EXPECT_DOUBLE_EQ(two.Pp, 1.25);
    EXPECT_DOUBLE_EQ(two.Ppu, 1.38888889);
    EXPECT_DOUBLE_EQ(two.Ppl, 1.11111111);
    EXPECT_DOUBLE_EQ(two.Ppk, 1.11111111);

    const CapabilityIndices up = capabilityIndices(SpecLimitSides::UpperOnly, 10.6, 0, 10.1, 0.12, 0.1);
    EXPECT_DOUBLE_EQ(up.Pp, 1.38888889);
    EXPECT_DOUBLE_EQ(up.Ppk, 1.38888889);
    EXPECT_DOUBLE_EQ(up.Cpu, 1.66666667);
    EXPECT_DOUBLE_EQ(up.Cpk, 1.66666667);
    EXPECT_EQ(up.Cp, 0);
    EXPECT_EQ(up.Cpl, 0);
    EXPECT_EQ(up.Ppu, 0);
    EXPECT_EQ(up.Ppl, 0);

    const CapabilityIndices low = capabilityIndices(SpecLimitSides::LowerOnly, 0, 9.7, 10.1, 0.12, 0.1);
    EXPECT_DOUBLE_EQ(low.Pp, 1.11111111);
    EXPECT_DOUBLE_EQ(low.Cpk, 1.33333333);
    EXPECT_DOUBLE_EQ(low.Cpl, 1.33333333);
    EXPECT_EQ(low.Cpu, 0);

    // A mean above the USL: the upper indices would be negative and read 0.
    const CapabilityIndices above = capabilityIndices(SpecLimitSides::TwoSided, 10.6, 9.7, 10.7, 0.12, 0.1);
    EXPECT_EQ(above.Cpu, 0);
    EXPECT_EQ(above.Ppu, 0);
    EXPECT_EQ(above.Cpk, 0);
    EXPECT_EQ(above.Ppk, 0);
    EXPECT_DOUBLE_EQ(above.Cp, 1.5);
    EXPECT_DOUBLE_EQ(above.Cpl, 3.33333333);
}

TEST(CapabilityWithinSigma, MovingRangesAndSubgroups)
{
    // Worked examples: 0.7 / 3 / 1.128; two subgroups of 3 with s = 1 over c4(3) = 0.8862.
    EXPECT_DOUBLE_EQ(basic::roundHalfEven(movingRangeWithinSigma({ 10.0, 10.2, 9.9, 10.1 }), 8), 0.20685579);
    EXPECT_DOUBLE_EQ(basic::roundHalfEven(subgroupWithinSigma({ 10, 12, 11, 13, 11, 12 }, 3), 8), 1.12841345);
    // One subgroup holding every value when n is the count.
    EXPECT_DOUBLE_EQ(subgroupWithinSigma({ 10, 12, 11, 13, 11, 12 }, 6), std::sqrt(1.1) / 0.9515);
    // A last short subgroup counts with its own count: (1/0.8862 + sqrt(2)/0.7979) / 2 for 10,12,11 | 13,15.
    EXPECT_DOUBLE_EQ(
        subgroupWithinSigma({ 10, 12, 11, 13, 15 }, 3), (1 / 0.8862 + std::sqrt(2.0) / 0.7979) / 2);
    // One value left over adds nothing.
    EXPECT_DOUBLE_EQ(subgroupWithinSigma({ 10, 12, 11, 13, 15, 11, 99 }, 3), (1 / 0.8862 + 2 / 0.8862) / 2);
    // Far from zero, subgroup sums of squares lose nothing: 100000000.1, .2, .4 have s = sqrt(0.02333...).
    EXPECT_NEAR(subgroupWithinSigma({ 100000000.1, 100000000.2, 100000000.4 }, 3),
        std::sqrt(0.07 / 3) / 0.8862, 1e-7);
    // Constant subgroups have no spread, not a tiny negative one.
    EXPECT_EQ(subgroupWithinSigma({ 0.1, 0.1, 0.1, 0.7, 0.7, 0.7 }, 3), 0);
}

TEST(CapabilityC4, TableAndContinuation)
{
    EXPECT_EQ(controlcharts::c4Factor(2), 0.7979);
    EXPECT_EQ(controlcharts::c4Factor(25), 0.9896);
    EXPECT_DOUBLE_EQ(controlcharts::c4Factor(26), 100.0 / 101.0);
    EXPECT_DOUBLE_EQ(controlcharts::c4Factor(30), 116.0 / 117.0);
    EXPECT_EQ(controlcharts::c4Factor(1), 0);
}

TEST(CapabilityReportNumbers, PotentialNonconformityAndSigmaLevels)
{
    // Mean 10, sigma 1, USL 13, LSL 7: each tail 0.0013498980.
    EXPECT_DOUBLE_EQ(potentialPpm(SpecLimitSides::TwoSided, 13, 7, 10, 1), 2699.8);
    EXPECT_DOUBLE_EQ(potentialPpm(SpecLimitSides::UpperOnly, 13, 0, 10, 1), 1349.9);
    EXPECT_DOUBLE_EQ(potentialPpm(SpecLimitSides::LowerOnly, 0, 7, 10, 1), 1349.9);
    EXPECT_EQ(potentialPpm(SpecLimitSides::TwoSided, 100, -80, 10, 1), 0);
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::TwoSided, 13, 7, 10, 1), 3);
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::UpperOnly, 13, 0, 10, 1), 3);
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::LowerOnly, 0, 9, 10, 1), 1);
    // Two limits: the nearer one sets the level.
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::TwoSided, 13, 9, 10, 1), 1);
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::TwoSided, 10.5, 7, 10, 1), 0.5);
    // A mean beyond the limit gives a negative level.
    EXPECT_EQ(longTermSigmaLevel(SpecLimitSides::UpperOnly, 9, 0, 10, 0.5), -2);
}

TEST(CapabilityRefusals, MessagesAndCancelLines)
{
    using namespace CapabilityTexts;
    struct Case {
        const char* name;
        std::vector<double> values;
        bool subgrouped;
        double size;
        QString message;
        bool cancel;
    };
    const Case cases[] = {
        { "no data", {}, false, 0, NoData, true },
        // Every refusal ends the run its starting line began with the cancel line.
        { "one value", { 5 }, false, 0, AllSame, true },
        { "three equal", { 5, 5, 5 }, false, 0, AllSame, true },
        { "two values", { 5, 6 }, false, 0, NotEnough, true },
        { "beyond the tenth decimal", { 1.00000000001, 1.00000000002, 1.00000000003 }, false, 0, Improper,
            true },
        { "fractional subgroup size", { 1, 2, 3, 4, 5, 6 }, true, 2.5, ImproperSubgroupSize, true },
        { "subgroups larger than the data", { 1, 2, 3, 4, 5, 6 }, true, 7, ImproperSubgroupSize, true },
        { "constant subgroups", { 1, 1, 1, 2, 2, 2 }, true, 3, Improper, true },
        { "limits at the ends of the number range", { 1, 2, 4 }, false, 0, Improper, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapabilityInput in = twoSidedInput(c.values, 3, 1);
        if (QLatin1String(c.name) == QLatin1String("limits at the ends of the number range")) {
            in.usl = 1.7e308;
            in.lsl = -1.7e308;
        }
        in.subgrouped = c.subgrouped;
        in.subgroupSize = c.size;
        const CapabilityOutcome out = computeCapability(in);
        ASSERT_TRUE(out.refused());
        EXPECT_EQ(out.refusal->message, c.message);
        EXPECT_EQ(out.refusal->cancelLine, c.cancel);
        // Numbers overflowed by the limits: the histogram's x axis would reach them.
        const bool overflow = QLatin1String(c.name) == QLatin1String("limits at the ends of the number range");
        const std::vector<chart::AxisSpan> spans
            = overflow ? std::vector<chart::AxisSpan> { { 1, -1.7e308, 1.7e308 } } : std::vector<chart::AxisSpan> {};
        EXPECT_TRUE(out.refusal->spans == spans);
    }
    // Accepted: 5, 6, 5 and 5, 5, 6; a subgroup size equal to the count.
    for (const std::vector<double>& v : { std::vector<double> { 5, 6, 5 }, std::vector<double> { 5, 5, 6 } })
        EXPECT_FALSE(computeCapability(twoSidedInput(v, 7, 4)).refused());
    CapabilityInput whole = twoSidedInput({ 1, 2, 3, 4 }, 5, 0);
    whole.subgrouped = true;
    whole.subgroupSize = 4;
    EXPECT_FALSE(computeCapability(whole).refused());
}

TEST(CapabilityStatistics, LargeValuesCloseTogetherKeepTheirVariance)
{
    // A one-pass sum of squares gives -6 here. The doubles nearest the three texts have the variance
    // 0.02333333502213164 (python3 statistics.variance, exact rational arithmetic), 0.023333335 to 10
    // decimals; their standard deviation over c4(3) is 0.172368008.
    const CapabilityOutcome out
        = computeCapability(twoSidedInput({ 100000000.1, 100000000.2, 100000000.4 }, 100000001, 99999999));
    ASSERT_FALSE(out.refused());
    EXPECT_DOUBLE_EQ(out.stats.DataVariance, 0.023333335);
    EXPECT_DOUBLE_EQ(out.stats.OverallSigma, 0.172368008);
    EXPECT_EQ(out.stats.DataCount, 3);
}

TEST(CapabilityStatistics, SpecOutCountIsStrictAndOnlyOnGivenSides)
{
    CapabilityInput in = twoSidedInput({ 1, 2, 3, 4, 5, 6, 7 }, 6, 2);
    EXPECT_EQ(computeCapability(in).stats.SpecOutCount, 2); // 1 and 7
    EXPECT_DOUBLE_EQ(computeCapability(in).stats.ObservedPpm, 285714.29);
    in.lsl = 1; // on the limit: inside
    EXPECT_EQ(computeCapability(in).stats.SpecOutCount, 1);
    EXPECT_DOUBLE_EQ(computeCapability(in).stats.ObservedPpm, 142857.14); // 1 of 7
    in.upperGiven = false;
    in.lsl = 2;
    EXPECT_EQ(computeCapability(in).stats.SpecOutCount, 1);
    in.upperGiven = true;
    in.lowerGiven = false;
    in.usl = 7;
    EXPECT_EQ(computeCapability(in).stats.SpecOutCount, 0);
    EXPECT_EQ(computeCapability(in).stats.ObservedPpm, 0);
}

TEST(HistogramClassTable, ClassCountsAndStartingDecimals)
{
    const std::pair<long long, int> counts[]
        = { { 3, 4 }, { 4, 4 }, { 5, 5 }, { 10, 6 }, { 20, 7 }, { 25, 8 }, { 30, 8 }, { 50, 10 }, { 100, 12 },
              { 500, 20 }, { 1000, 26 }, { 6912, 48 }, { 6913, 49 }, { 7353, 49 }, { 7354, 50 } };
    for (const auto& [n, k] : counts)
        EXPECT_EQ(histogramClassCount(n), k) << n;
    const std::pair<double, int> decimals[] = { { 12.345, 4 }, { 12.5, 2 }, { 12, 1 }, { 0.25, 2 },
        { -1.25, 2 }, { 9.87, 3 }, { 5, 1 }, { 0, 1 } };
    for (const auto& [v, d] : decimals)
        EXPECT_EQ(startingClassDecimals(v), d) << v;
}

TEST(HistogramClassTable, WorkedExamples)
{
    // 100 values from 9.87 to 10.45: d = 3, k = 12, w = 0.053, start 9.842.
    std::vector<double> a(98, 10.0);
    a.push_back(9.87);
    a.push_back(10.45);
    const HistogramClasses h = histogramClasses(a, 9.87, 10.45);
    EXPECT_EQ(h.ClassCount, 12);
    EXPECT_EQ(h.ClassDecimals, 3);
    EXPECT_DOUBLE_EQ(h.ClassWidth, 0.053);
    EXPECT_DOUBLE_EQ(h.ClassStart, 9.842);
    ASSERT_EQ(h.ClassBound.size(), 13u);
    EXPECT_DOUBLE_EQ(h.ClassBound[1], 9.895);
    EXPECT_DOUBLE_EQ(h.ClassBound[12], 10.478);

    // 100 values from 5 to 5.14: the coverage check adds a decimal: w = 0.013, start 4.992.
    std::vector<double> b(98, 5.07);
    b.push_back(5);
    b.push_back(5.14);
    const HistogramClasses g = histogramClasses(b, 5, 5.14);
    EXPECT_EQ(g.ClassDecimals, 3);
    EXPECT_DOUBLE_EQ(g.ClassWidth, 0.013);
    EXPECT_DOUBLE_EQ(g.ClassStart, 4.992);
    EXPECT_DOUBLE_EQ(g.ClassBound[12], 5.148);
}

TEST(HistogramClassTable, BoundariesAndLargeBlocksCountEveryValue)
{
    // Classes of 1 from 0.5 (values 1..4, k = 4): a value on an inner boundary belongs to the class above.
    const HistogramClasses h = histogramClasses({ 1, 2, 3, 4 }, 1, 4);
    ASSERT_EQ(h.ClassCount, 4);
    EXPECT_DOUBLE_EQ(h.ClassWidth, 1);
    EXPECT_DOUBLE_EQ(h.ClassStart, 0.5);
    EXPECT_EQ(h.ClassFrequency, (std::vector<int> { 1, 1, 1, 1 }));
    const HistogramClasses top = histogramClasses({ 0.5, 1, 4.5, 1.5 }, 0.5, 4.5);
    int total = 0;
    for (int f : top.ClassFrequency)
        total += f;
    EXPECT_EQ(total, 4);
    EXPECT_EQ(top.ClassFrequency.back(), 1); // 4.5, the largest value, is in the last class

    // 7,354 and more values make 50 classes and more; all of them are counted.
    for (int n : { 7354, 20000 }) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(-3.0 + 6.0 * ((i * 7919) % n) / (n - 1));
        const HistogramClasses big = histogramClasses(v, -3.0, 3.0);
        EXPECT_EQ(big.ClassCount, histogramClassCount(n));
        EXPECT_GE(big.ClassCount, 50);
        EXPECT_EQ(int(big.ClassBound.size()), big.ClassCount + 1);
        long long counted = 0;
        for (int f : big.ClassFrequency)
            counted += f;
        EXPECT_EQ(counted, n);
        EXPECT_LE(big.ClassBound.front(), -3.0);
        EXPECT_GE(big.ClassBound.back(), 3.0);
    }
}
