#include "platform/basic/AccurateSums.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

double fromText(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// 1,001 values 10000000.1, .2, .3 ... : a plain sum divided by n gives 10000000.199900163.
// Expected values: Python fractions on the same doubles,
//   vals = [float("10000000.%d" % (1 + (i*7 % 3))) for i in range(1001)]
//   m = sum(map(Fraction, vals)) / 1001; ss = sum((Fraction(v) - m)**2 for v in vals)
TEST(AccurateSums, ShiftedMomentsOfDataFarFromZeroAreTheExactOnesRounded)
{
    std::vector<double> v;
    for (int i = 0; i < 1001; ++i)
        v.push_back(fromText("10000000." + std::to_string(1 + (i * 7 % 3))));
    const basic::ShiftedMoments m = basic::shiftedMoments(v.begin(), v.end());
    EXPECT_EQ(m.n, 1001);
    EXPECT_FALSE(m.constant);
    EXPECT_EQ(m.mean, 10000000.1999001);
    EXPECT_NEAR(m.squaredDeviations, 6.6699900844708075, 6.67 * 1e-14);
    EXPECT_NEAR(m.variance(), 0.006669990084470808, 0.00667 * 1e-14);
}

TEST(AccurateSums, ShiftedMomentsOfEqualAndOverflowingValues)
{
    const std::vector<double> same(7, 0.1);
    const basic::ShiftedMoments s = basic::shiftedMoments(same.begin(), same.end());
    EXPECT_TRUE(s.constant);
    EXPECT_EQ(s.mean, 0.1);
    EXPECT_EQ(s.squaredDeviations, 0.0);

    // The offsets from the first value overflow where the mean does not.
    const std::vector<double> wide{1e308, -1e308, 1e308, -1e308};
    const basic::ShiftedMoments w = basic::shiftedMoments(wide.begin(), wide.end());
    EXPECT_EQ(w.mean, 0.0);
    EXPECT_EQ(w.squaredDeviations, std::numeric_limits<double>::infinity());

    const std::vector<double> none;
    EXPECT_EQ(basic::shiftedMoments(none.begin(), none.end()).n, 0);
}

// Exact values by hand: (1e8 + 1)(1e8 - 1) - 1e16 = -1, which a rounded product loses entirely;
// 0.1 * 0.1 differs from its rounded double by -8.326672684688674e-19 (Python fractions).
TEST(AccurateSums, WideSumAddsProductsExactly)
{
    basic::WideSum s;
    s.addProduct(1e8 + 1, 1e8 - 1);
    s.add(-1e16);
    EXPECT_EQ(s.value(), -1.0);

    basic::WideSum t;
    t.addProduct(0.1, 0.1);
    t.add(-(0.1 * 0.1));
    EXPECT_EQ(t.value(), -8.326672684688674e-19);

    basic::CompensatedSum c;
    for (double x : {1e16, 1.0, -1e16, 1.0})
        c.add(x);
    EXPECT_EQ(c.value(), 2.0);

    basic::WideSum overflow;
    overflow.add(1e308);
    overflow.addProduct(1e308, 10.0);
    EXPECT_EQ(overflow.value(), std::numeric_limits<double>::infinity());
}

// Five pairs near 1e12 and 2e12. Expected values: Python fractions on the same doubles,
//   x = [Fraction(float(t)) for t in xs]; mx = sum(x) / 5; sxx = sum((v - mx)**2 for v in x) ...
//   b = sxy / sxx; a = my - b * mx; sse = syy - sxy**2 / sxx
// A plain two-pass Sxx about the rounded mean is 0.65999536216259.
TEST(AccurateSums, ShiftedCoMomentsAndTheirLineAreTheExactOnesRounded)
{
    const std::vector<std::string> xs{"1000000000000.1", "1000000000000.2", "1000000000000.4", "1000000000000.7",
                                      "1000000000001.1"};
    const std::vector<std::string> ys{"2000000000000.3", "2000000000000.2", "2000000000000.9", "2000000000001.6",
                                      "2000000000002.0"};
    std::vector<double> x, y;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x.push_back(fromText(xs[i]));
        y.push_back(fromText(ys[i]));
    }
    const basic::ShiftedCoMoments m = basic::shiftedCoMoments(x.begin(), x.end(), y.begin());
    EXPECT_EQ(m.n, 5);
    EXPECT_EQ(m.meanX, 1000000000000.5);
    EXPECT_EQ(m.meanY, 2000000000001.0);
    EXPECT_DOUBLE_EQ(m.sxx.value(), 0.6599951207637786);
    EXPECT_DOUBLE_EQ(m.syy.value(), 2.500146508216858);
    EXPECT_DOUBLE_EQ(m.sxy.value(), 1.2500244081020355);
    const basic::WideLine line = basic::wideLine(m);
    EXPECT_DOUBLE_EQ(line.slope.value(), 1.8939903777704388);
    EXPECT_DOUBLE_EQ(line.intercept.value(), 106009622229.61432);
    EXPECT_DOUBLE_EQ(line.sse.value(), 0.13261230729341458);
    EXPECT_DOUBLE_EQ(line.ssr.value() + line.sse.value(), m.syy.value());
    // A deviation far from zero as a pair: x - mean is exactly 3/5 here.
    EXPECT_EQ(m.deviationX(x[4]).value(), 0.6);
}

} // namespace
