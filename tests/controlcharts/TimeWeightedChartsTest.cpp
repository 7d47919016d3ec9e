// The computations of the time-weighted and CV charts without a window.
#include "controlcharts/TimeWeightedCharts.h"
#include "controlcharts/C4Factor.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlGridLayout.h"
#include "controlcharts/TimeWeightedGrid.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartGroup.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace controlcharts;

TEST(TwSigma, MovingRangeAndSubgroupEstimates)
{
    // Column 1, 3, 6, 10: moving ranges 2, 3, 4, MRbar 3, sigma = 3 / 1.128.
    NumberBlock col { 4, 1, { 1, 3, 6, 10 } };
    EXPECT_DOUBLE_EQ(EstimateProcessSigma(col).sigma, 3 / 1.128);
    // Rows (1,2,3) and (2,4,6): sbar 1.5, c4(3) = 0.8862.
    NumberBlock rows { 2, 3, { 1, 2, 3, 2, 4, 6 } };
    const SigmaEstimate e = EstimateProcessSigma(rows);
    EXPECT_NEAR(e.sigma, 1.692620176, 1e-9);
    EXPECT_NEAR(e.plotted(), 1.5 / 0.8862 / std::sqrt(3.0), 1e-12);
    // Constant data and a single value leave no spread; so does one subgroup row.
    EXPECT_EQ(EstimateProcessSigma({ 3, 3, { 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2 } }).sigma, 0);
    EXPECT_EQ(EstimateProcessSigma({ 1, 1, { 5 } }).sigma, 0);
    EXPECT_EQ(EstimateProcessSigma({ 1, 3, { 1, 2, 3 } }).sigma, 0);
}

TEST(TwSigma, TwoPassKeepsLargeOffsets)
{
    // 100000000.1, .2, .4: variance 0.0233... (python3 statistics.variance), which one-pass sums lose.
    const double v[3] = { 100000000.1, 100000000.2, 100000000.4 };
    EXPECT_NEAR(sampleStdDev(v, 3), std::sqrt(0.023333333333), 1e-6);
    const double small[3] = { 1e-7, 2e-7, 4e-7 };
    EXPECT_NEAR(sampleStdDev(small, 3), std::sqrt(0.023333333333) * 1e-6, 1e-13);
}

TEST(TwCv, SizeColumnsAndRows)
{
    const std::pair<int, int> columns[] = { { 3, 1 }, { 10, 8 }, { 11, 9 }, { 15, 9 }, { 16, 10 }, { 45, 15 },
        { 50, 16 }, { 59, 16 }, { 60, 17 }, { 61, 18 }, { 90, 20 }, { 99, 20 }, { 100, 21 }, { 250, 21 } };
    for (auto [n, c] : columns)
        EXPECT_EQ(cvSizeColumn(n), c) << n;
    EXPECT_EQ(cvRow(0.05), 4);
    EXPECT_EQ(cvRow(0.0599), 4);
    EXPECT_EQ(cvRow(1.0), 99);
    EXPECT_EQ(cvRow(0.009), -1);
    // The smallest CV the option dialog lets through is the first table row's; just below it has none.
    EXPECT_EQ(cvRow(CvTableLowest), 0);
    EXPECT_EQ(cvRow(std::nextafter(CvTableLowest, 0.0)), -1);
    EXPECT_EQ(cvRow(0.005), -1);
}

// Reference points of s/xbar (divisor n - 1) from python3 with mpmath: sqrt(n)/(s/xbar) is noncentral t
// with n - 1 degrees of freedom and noncentrality sqrt(n)/cv; the 0.99865 and 0.00135 points by
// bisection. Tolerances: one search step carried over by sqrt(n/(n-1)).
TEST(TwCv, LimitsAgainstTheNoncentralT)
{
    struct Case {
        int n;
        double cv, ucl, lcl;
    };
    const Case cases[] = { { 5, 0.1, 0.21413531661, 0.01621415957 }, { 4, 0.05, 0.11461752164, 0.00497282442 },
        { 10, 0.2, 0.36081282163, 0.07330289885 }, { 3, 0.1, 0.26244194781, 0.00366938150 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const CvLimits l = CVLimitSearch(c.n, c.cv);
        ASSERT_TRUE(l.found);
        const double scale = std::sqrt(c.n / (c.n - 1.0));
        EXPECT_NEAR(l.ucl, c.ucl, 0.0003 * scale + 1e-5);
        EXPECT_NEAR(l.lcl, c.lcl, 0.0001 * scale + 1e-8);
    }
}

TEST(TwCv, SubgroupCvsAndShortText)
{
    const auto cvs = subgroupCVs({ 1, 3, { 10, 12, 14 } });
    ASSERT_TRUE(cvs);
    EXPECT_EQ((*cvs)[0], 0.166667);
    EXPECT_FALSE(subgroupCVs({ 1, 3, { -1, 0, 1 } })); // mean 0: no CV
    EXPECT_EQ(shortNumberText(0.1234), " .1234");
    EXPECT_EQ(shortNumberText(1.25), " 1.25");
    EXPECT_EQ(shortNumberText(-0.0031), "-.0031");
    EXPECT_EQ(shortNumberText(0), " 0");
}

// The estimate is the mean CV to 6 decimals; a subgroup is marked by its CV as the grid shows it (4
// decimals) against the limits as they were given, and the y axis spans the shown limits and the CVs as
// they are. Worked by hand: UCL 0.0523456 shows as 0.0523, LCL 0.0100004 as 0.01.
TEST(TwCv, MeanAndMarksOfTheShownCvs)
{
    EXPECT_EQ(meanSubgroupCV({ 0.1, 0.2000016 }), 0.150001);
    EXPECT_EQ(meanSubgroupCV({ 0.2 }), 0.2);
    const struct {
        double cv;
        double shown;
        bool outside;
    } cases[] = {
        { 0.05239, 0.0524, true }, // shown above the UCL
        { 0.05231, 0.0523, false }, // shown below the UCL given, though equal to the UCL shown
        { 0.01004, 0.01, true }, // above the LCL, but shown below it
        { 0.01006, 0.0101, false },
        { 0.03, 0.03, false },
    };
    std::vector<double> cvs;
    for (const auto& c : cases)
        cvs.push_back(c.cv);
    const CvChartResult r = computeCvChart(cvs, 0.0523456, 0.0300004, 0.0100004);
    ASSERT_EQ(r.size(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].cv);
        EXPECT_EQ(r.shown[i], cases[i].shown);
        EXPECT_EQ(bool(r.outside[i]), cases[i].outside);
    }
    EXPECT_EQ(r.ucl, 0.0523);
    EXPECT_EQ(r.cl, 0.03);
    EXPECT_EQ(r.lcl, 0.01);
    EXPECT_EQ(r.low, 0.01);
    EXPECT_EQ(r.high, 0.05239);
}

TEST(TwEwma, WorkedExampleAndLambdaOne)
{
    const EwmaResult r = computeEwma({ 11, 9, 12, 14 }, 10, 1, 3, 0.2);
    ASSERT_EQ(r.size(), 4);
    EXPECT_DOUBLE_EQ(r.z[3], 11.0944);
    EXPECT_DOUBLE_EQ(r.ucl[1], 10.76837491);
    EXPECT_TRUE(r.gridMark[3]);
    EXPECT_FALSE(r.gridMark[2]);
    const EwmaResult one = computeEwma({ 11, 9 }, 10, 1, 3, 1);
    EXPECT_DOUBLE_EQ(one.z[1], 9);
    EXPECT_DOUBLE_EQ(one.ucl[1], 13);
}

TEST(TwCusum, EqualToHIsNotMarked)
{
    // T 0, sigma 1, k 0, h 2: sums 1, 2, 3.
    const CusumResult r = computeCusum({ 1, 1, 1 }, 0, 1, 2, 0);
    EXPECT_FALSE(r.outUp[1]);
    EXPECT_TRUE(r.outUp[2]);
    EXPECT_EQ(r.nPlus[2], 3);
}

// The text length read off a number's digits against the length of the text itself, on the values
// the charts write (rounded to 8 places, counts, raw data) and on those that take the formatted path:
// powers of ten from either side, the 1e6 bound, 14 and 15 digits, tiny, huge, non-finite.
TEST(TwGridText, NumberTextLengthIsThatOfTheText)
{
    std::vector<double> values = { 0.0, -0.0, 1, -1, 0.5, 1e-8, -1e-8, 1.5e-8, 1e-9, 0.001, 0.1, 0.3, 1.0 / 3,
        999999.99999999, 999999.999999999, 1e6, -1e6, 1e6 - 1e-8, 123456.12345678, -123456.12345678,
        12345678901234.0, 1e14, 1e15, 1e16, 1.7976931348623157e308, 5e-324, 1e-11, 1.23456789e-10,
        74.0012, 73.99380578, 10.76837491, 4.88617357, 1e-7 * 3, 0.1 + 0.2, std::nan(""),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (int e = -12; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), { p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p });
    }
    std::mt19937 gen(14);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> places(0, 10), scale(-9, 8);
    for (int i = 0; i < 20000; ++i) {
        const double v = unit(gen) * std::pow(10.0, scale(gen));
        values.push_back(v);
        values.push_back(basic::roundHalfEven(v, places(gen)));
        values.push_back(basic::roundHalfEven(v, 8) + basic::roundHalfEven(unit(gen), 8));
    }
    for (double v : values)
        EXPECT_EQ(numberTextLength(v), basic::numberText(v).size()) << basic::numberText(v).toStdString();
}

// The shortcut of the shown value against the plain one, bit for bit: data of a few decimals, sums and
// roundings to 8 decimals, the 1e6 bound, values with more digits than a grid text shows, tiny, huge,
// signed zeros and non-finite values.
TEST(TwRounding, ShownValueShortcutAgreesWithThePlainOne)
{
    std::vector<double> values = { 0.0, -0.0, 1, -1, 74.0123, -73.9999, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 999999.99999999,
        -999999.99999999, 1e6, 1e6 - 1e-8, 1e6 + 0.5, 123456.123456785, 0.12345678901234567, 1e-8, 5e-9, 1.5e-8,
        1e-300, 5e-324, 1e15, 1e20, 1.7976931348623157e308, -1.7976931348623157e308,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN() };
    std::mt19937_64 gen(31);
    std::normal_distribution<double> data(74, 0.01);
    std::uniform_real_distribution<double> wide(-1, 1);
    std::uniform_int_distribution<int> power(-10, 8);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const double x = basic::roundHalfEven(data(gen), 4);
        values.push_back(x);
        sum += basic::roundHalfEven(x - 74.005, 8);
        values.push_back(sum);
        values.push_back(basic::roundHalfEven(wide(gen) * std::pow(10.0, power(gen)), 8));
        values.push_back(wide(gen) * std::pow(10.0, power(gen)));
    }
    // The CUSUM's sums: the shown sum so far plus an 8-decimal deviation, a unit of the last place or so
    // off a decimal, at every magnitude up to the 1e6 bound, near powers of ten and binade edges.
    for (const double scale : { 1e-7, 1e-4, 0.01, 1.0, 100.0, 1e4, 5e5 }) {
        std::normal_distribution<double> deviation(0, scale);
        double shown = 0;
        for (int i = 0; i < 4000; ++i) {
            const double sum = shown + basic::roundHalfEven(deviation(gen), 8);
            values.push_back(sum);
            shown = shownValue(sum);
        }
    }
    for (const double decimal : { 0.1, 0.3, 1.0, 1e-8, 3e-8, 0.5, 0.25, 1024.00000001, 99999.99999999,
             100000.0, 999999.99999999, 0.09999999, 7.3999999 }) {
        double below = decimal, above = decimal;
        for (int ulps = 1; ulps <= 3; ++ulps) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 2e6);
            for (const double v : { below, above, -below, -above })
                values.push_back(v);
        }
    }
    for (const double v : values) {
        const double plain = shownValue(v);
        const double fast = twShownValue(v);
        if (std::isnan(plain)) {
            EXPECT_TRUE(std::isnan(fast));
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain)) << std::hexfloat << v;
    }
}

// The attribute charts' shortcut, at the 11 places of their proportions and at other counts of places,
// against shownValue bit for bit: proportions of counts over sizes, values at the digit bound of each
// count of places, and values with more places than the count.
TEST(TwRounding, ShownValueOfRoundedAgreesWithThePlainOne)
{
    std::vector<std::pair<double, int>> cases = { { 0.0, 11 }, { -0.0, 11 }, { 1, 11 }, { 9999.99999999999, 11 },
        { 1e4, 11 }, { 1e4 - 1e-11, 11 }, { 0.12345678901234567, 11 }, { 1.0 / 3, 11 }, { 1e15, 0 }, { 1e15 - 1, 0 },
        { 0.5, 15 }, { 0.123456789012345, 15 }, { 1.5, -1 }, { 1.5, 16 },
        { std::numeric_limits<double>::infinity(), 11 }, { std::numeric_limits<double>::quiet_NaN(), 11 } };
    std::mt19937_64 gen(37);
    std::uniform_int_distribution<int> size(1, 100000);
    std::uniform_real_distribution<double> wide(-1, 1);
    std::uniform_int_distribution<int> power(-6, 10), places(0, 15);
    for (int i = 0; i < 20000; ++i) {
        const int n = size(gen);
        std::uniform_int_distribution<int> count(0, n);
        cases.push_back({ basic::roundHalfEven(static_cast<double>(count(gen)) / n, 11), 11 });
        const int d = places(gen);
        cases.push_back({ basic::roundHalfEven(wide(gen) * std::pow(10.0, power(gen)), d), d });
        cases.push_back({ wide(gen) * std::pow(10.0, power(gen)), d });
    }
    for (const auto& [v, d] : cases) {
        const double plain = shownValue(v);
        const double fast = shownValueOfRounded(v, d);
        if (std::isnan(plain)) {
            EXPECT_TRUE(std::isnan(fast));
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
            << std::hexfloat << v << " at " << std::dec << d;
    }
}

TEST(TwSteps, StepSeriesReadAsEveryPointAssigned)
{
    // The step series keeps a settled tail as one value; every point (count, y bit for bit, x) must
    // read as from the plain series that holds each sample's value twice.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> ewmaLike;
    for (int i = 1; i <= 400; ++i) // rising, rounded to 8 decimals, settled after some hundred samples
        ewmaLike.push_back(basic::roundHalfEven(74 + 0.03 * std::sqrt(1 - std::pow(0.9, 2.0 * i)), 8));
    std::vector<double> maLike;
    for (int i = 1; i <= 60; ++i) // falling until the span of 5, then constant
        maLike.push_back(basic::roundHalfEven(74 + 0.03 / std::sqrt(std::min(i, 5)), 8));
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        { "EWMA limits", ewmaLike },
        { "moving-average limits", maLike },
        { "constant from the start", std::vector<double>(50, 73.99) },
        { "one sample", { 74.01 } },
        { "none", {} },
        { "settles at the half", { 1, 2, 3, 4, 4, 4, 4 } },
        { "settles past the half", { 1, 2, 3, 4, 5, 4, 4 } },
        { "last value also early", { 4, 2, 4, 4, 4, 4, 4, 4 } },
        { "zeros of both signs", { -0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 } },
        { "the other zero kept", { 0.0, 0.5, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0 } },
        { "non-finite", { 1, nan, 2, 2, 2, 2, 2, 2 } },
        { "settles on a hole value", { 1, 1e308, 1e308, 1e308, 1e308, 1e308 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chart::ChartGroup plain, stepped;
        for (chart::ChartGroup* g : { &plain, &stepped })
            g->setNumSeries(2);
        std::vector<double> twice;
        for (double v : c.values) {
            twice.push_back(v);
            twice.push_back(v);
        }
        plain.assignY(2, twice);
        loadStepSeries(stepped, 2, c.values);
        std::vector<double> xs;
        for (std::size_t i = 0; i < twice.size(); ++i)
            xs.push_back(static_cast<double>(i) / 2 + 0.5);
        plain.assignX(2, xs);
        stepped.assignX(2, xs);
        ASSERT_EQ(stepped.numPoints(2), plain.numPoints(2));
        EXPECT_EQ(stepped.numPoints(2), static_cast<int>(2 * c.values.size()));
        for (int p = 0; p <= plain.numPoints(2) + 1; ++p) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(stepped.y(2, p)), std::bit_cast<std::uint64_t>(plain.y(2, p))) << p;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(stepped.x(2, p)), std::bit_cast<std::uint64_t>(plain.x(2, p))) << p;
        }
        const chart::ChartGroup::SeriesReader a = plain.reader(2), b = stepped.reader(2);
        ASSERT_EQ(b.count, a.count);
        for (std::size_t i = 0; i < a.count; ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(b.y(i)), std::bit_cast<std::uint64_t>(a.y(i))) << i;
    }
}

namespace {

// The EWMA and moving average computed plainly: every limit and every window afresh for every sample.
EwmaResult twPlainEwma(const std::vector<double>& means, double target, double sigma, double l, double lambda)
{
    EwmaResult res;
    double z = target;
    const double factor = lambda / (2 - lambda);
    for (std::size_t i = 0; i < means.size(); ++i) {
        const double x = twShownValue(means[i]);
        // The nearest double of lambda x + (1 - lambda) z: the plain expression can be a unit of the last
        // place off, which decides a rounding in the middle of two 8-decimal numbers (lambda 0.1, sample
        // 216: 0.1 x 73.9964 + 0.9 x 73.99923045 is 73.998947405, not 73.99894740500001, and rounds to
        // 73.9989474).
        basic::WideSum next;
        next.add(z);
        next.addProduct(lambda, x);
        next.addProduct(-lambda, z);
        z = basic::roundHalfEven(next.value(), 8);
        const double w = std::sqrt(factor * (1 - std::pow(1 - lambda, 2.0 * static_cast<double>(i + 1))));
        const double ucl = target + l * sigma * w;
        const double lcl = target - l * sigma * w;
        if (!std::isfinite(z) || !std::isfinite(ucl) || !std::isfinite(lcl)) {
            res.finite = false;
            return res;
        }
        res.x.push_back(x);
        res.z.push_back(z);
        res.ucl.push_back(basic::roundHalfEven(ucl, 8));
        res.lcl.push_back(basic::roundHalfEven(lcl, 8));
        res.gridMark.push_back(z > ucl || z < lcl);
        res.chartMark.push_back(z > res.ucl.back() || z < res.lcl.back());
    }
    return res;
}

EwmaResult twPlainMovingAverage(const std::vector<double>& means, double target, double sigma, int span)
{
    EwmaResult res;
    std::vector<double> x;
    for (const double m : means)
        x.push_back(twShownValue(m));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int m = std::min(static_cast<int>(i) + 1, span);
        // The nearest double of the window's mean (span 64, sample 67: 74.000246875, which rounds to
        // 74.00024688; a plain sum gives 74.00024687499999 and 74.00024687).
        basic::WideSum window;
        for (int j = 0; j < m; ++j)
            window.add(x[i - static_cast<std::size_t>(j)]);
        const double z = basic::roundHalfEven(basic::roundedQuotient(window, m), 8);
        const double half = 3 * sigma / std::sqrt(static_cast<double>(m));
        const double ucl = target + half;
        const double lcl = target - half;
        if (!std::isfinite(z) || !std::isfinite(ucl) || !std::isfinite(lcl)) {
            res.finite = false;
            break;
        }
        res.z.push_back(z);
        res.ucl.push_back(basic::roundHalfEven(ucl, 8));
        res.lcl.push_back(basic::roundHalfEven(lcl, 8));
        res.gridMark.push_back(z > ucl || z < lcl);
        res.chartMark.push_back(z > res.ucl.back() || z < res.lcl.back());
    }
    x.resize(res.z.size());
    res.x = std::move(x);
    return res;
}

void twExpectSameColumns(const EwmaResult& fast, const EwmaResult& plain)
{
    EXPECT_EQ(fast.finite, plain.finite);
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b, const char* name) {
        ASSERT_EQ(a.size(), b.size()) << name;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i]), std::bit_cast<std::uint64_t>(b[i])) << name << " " << i;
    };
    same(fast.x, plain.x, "x");
    same(fast.z, plain.z, "z");
    same(fast.ucl, plain.ucl, "ucl");
    same(fast.lcl, plain.lcl, "lcl");
    EXPECT_EQ(fast.gridMark, plain.gridMark);
    EXPECT_EQ(fast.chartMark, plain.chartMark);
}

} // namespace

TEST(TwEwma, LimitsComputedOnceWhereTheyRepeatAreThoseComputedEverySample)
{
    // The EWMA stops calling pow once the limits have settled, and both charts reuse the limits of a
    // width (window size) already met: every column, bit for bit, as computing each sample afresh.
    std::mt19937_64 gen(41);
    std::normal_distribution<double> data(74, 0.01);
    std::vector<double> means;
    for (int i = 0; i < 3000; ++i)
        means.push_back(basic::roundHalfEven(data(gen), 4));
    const struct {
        double target, sigma, l, lambda;
    } ewmas[] = { { 74, 0.01, 3, 0.1 }, { 74, 0.01, 3, 0.001 }, { 74, 0.01, 2.7, 0.05 }, { 74.003, 0.0123, 3, 0.5 },
        { 74, 0.01, 3, 1 }, { 74, 0.01, 3, 1.5 }, { 74, 0.01, 3, 1.99 }, { 74, 0.01, 3, 0 }, { 74, 0.01, 3, -0.2 },
        { 74, 1e-9, 3, 0.2 }, { -5, 1e300, 3, 0.3 }, { 0, 1e308, 3, 0.2 }, { 74, 0.01, -3, 0.2 } };
    for (const auto& e : ewmas) {
        SCOPED_TRACE(::testing::Message() << "EWMA lambda " << e.lambda << " sigma " << e.sigma << " L " << e.l);
        twExpectSameColumns(computeEwma(means, e.target, e.sigma, e.l, e.lambda),
            twPlainEwma(means, e.target, e.sigma, e.l, e.lambda));
    }
    for (const int span : { 1, 2, 5, 64, 65, 100, 2999, 3000, 5000 }) {
        SCOPED_TRACE(::testing::Message() << "moving average span " << span);
        twExpectSameColumns(computeMovingAverage(means, 74, 0.01, span), twPlainMovingAverage(means, 74, 0.01, span));
        for (const double sigma : { 1e300, 1e308 })
            twExpectSameColumns(
                computeMovingAverage(means, 74, sigma, span), twPlainMovingAverage(means, 74, sigma, span));
    }
}

TEST(TwGridText, LongestNumberSkippingRepeatsIsTheFirstLongestOfAll)
{
    // The column fit measures a repeated value (or a zero of a sign already seen) once; the row it
    // finds must be the first of the longest texts, strictly longer than the caption, as measuring
    // every row's own text finds it.
    std::mt19937_64 gen(43);
    std::uniform_int_distribution<int> pick(0, 7);
    const double pool[] = { 0.0, -0.0, 1, 12.5, -12.5, 0.00012345, 74.0123, 1234567.8901234 };
    std::vector<std::pair<const char*, std::vector<double>>> runs {
        { "settled limits", { 74.01, 74.012, 74.0123, 74.0123, 74.0123, 74.0123 } },
        { "zeros between sums", { 0.0, 0.5, 0.0, 0.25, 0.0, -0.0, 0.0, 1.125, 0.0 } },
        { "negative zero is longer", { 0.0, 0.0, -0.0, 0.0 } },
        { "longest after repeats", { 3, 3, 3, 3, 3, 3.5, 3.5, 3.25, 3.25 } },
        { "equal lengths: the first", { 1.5, 2.5, 2.5, 1.5, 9.5 } },
        { "one value repeated", { 74.00001 } },
        { "non-finite", { 1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 2 } },
        { "none", {} },
    };
    std::vector<double> mixed;
    for (int i = 0; i < 500; ++i)
        mixed.push_back(pool[pick(gen)]);
    runs.push_back({ "mixed", mixed });
    for (const auto& [name, values] : runs) {
        for (const int longer : { 0, 1, 2, 4, 8, 15, 20 }) {
            SCOPED_TRACE(::testing::Message() << name << ", caption " << longer);
            NumberRun run;
            run.col = 3;
            run.firstRow = 2;
            run.rows = values.size() == 1 ? 40 : static_cast<int>(values.size());
            run.values = values;
            int index = -1, length = longer;
            for (int i = 0; i < (values.size() == 1 ? 1 : run.rows); ++i) {
                const int l = static_cast<int>(basic::numberText(run.at(i)).size());
                if (l > length) {
                    index = i;
                    length = l;
                }
            }
            const TwLongestNumber found = longestNumberText(run, longer);
            EXPECT_EQ(found.index, index);
            EXPECT_EQ(found.length, length);
        }
    }
}
