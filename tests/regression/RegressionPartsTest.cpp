// The regression's long runs: the sort, normal scores and plot heights computed in parts over the cores,
// the sort and the scores sharing one working run, the heights written into a run given back, the rounding of
// report columns without a call per value, the fitted values in room made present at once, and the
// pairs read from the grid in blocks. Each against the plain computation (and one core against eight),
// bit for bit.
#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/Distributions.h"
#include "platform/statlib/NormalScores.h"
#include "regression/NormalPlot.h"
#include "regression/Normality.h"
#include "regression/RegressionFit.h"
#include "shell/SharedState.h"
#include "statistics/EstimationColumnChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs f with the work limited to one core, then with eight.
template <typename F>
auto regPartsOneAndEight(F&& f)
{
    basic::setWorkerLimit(1);
    auto one = f();
    basic::setWorkerLimit(8);
    auto eight = f();
    basic::setWorkerLimit(0);
    return std::make_pair(std::move(one), std::move(eight));
}

// The first index where two runs differ in their bits, or -1.
long long regPartsFirstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return static_cast<long long>(i);
    return -1;
}

// The plain sort the sort on keys stands in for: std::sort on the IEEE total order of the bit patterns
// (-NaN, -infinity, ..., -0, +0, ..., +infinity, +NaN), written out here on its own.
std::vector<double> regPartsPlainSort(std::vector<double> v)
{
    auto order = [](double d) {
        const std::int64_t s = std::bit_cast<std::int64_t>(d);
        return s < 0 ? std::numeric_limits<std::int64_t>::min() - s - 1 : s;
    };
    std::sort(v.begin(), v.end(), [&](double a, double b) { return order(a) < order(b); });
    return v;
}

// Values of one kind of run: a generator for each index.
struct RegPartsSortCase {
    const char* name;
    std::function<double(std::mt19937&, std::size_t)> value;
};

}  // namespace

TEST(RegressionParts, SortedAscendingAsThePlainSortOnAnyNumberOfCores)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::normal_distribution<double> z;
    std::uniform_int_distribution<int> pick(0, 9);
    const RegPartsSortCase cases[] = {
        {"residuals", [&](std::mt19937& g, std::size_t) { return z(g) * 0.004; }},
        {"zeros of both signs, ties",
         [&](std::mt19937& g, std::size_t) {
             const int k = pick(g);
             return k < 3 ? 0.0 : k < 6 ? -0.0 : std::round(z(g) * 3) / 4;
         }},
        {"every kind",
         [&](std::mt19937& g, std::size_t) {
             switch (pick(g)) {
             case 0: return 0.0;
             case 1: return -0.0;
             case 2: return std::ldexp(z(g), -1070);  // subnormal
             case 3: return z(g) * 1e300;
             case 4: return pick(g) < 5 ? inf : -inf;
             case 5: return pick(g) < 5 ? nan : -nan;
             default: return z(g);
             }
         }},
        // Only the lowest bits differ.
        {"low digits only",
         [&](std::mt19937& g, std::size_t) { return std::bit_cast<double>(0x3ff0000000000000ULL + pick(g) * 97ULL); }},
        // Only some middle bits differ.
        {"a middle digit only",
         [&](std::mt19937& g, std::size_t) {
             return std::bit_cast<double>(0x3ff0000000000000ULL + (static_cast<std::uint64_t>(pick(g)) << 33));
         }},
        {"all equal", [](std::mt19937&, std::size_t) { return 74.002; }},
        {"descending", [](std::mt19937&, std::size_t i) { return -static_cast<double>(i); }},
    };
    // Runs of 2^17 values and more are dealt into buckets sorted on several cores.
    const std::size_t part = std::size_t(1) << 17;
    for (const RegPartsSortCase& c : cases) {
        for (std::size_t n : {std::size_t(3), std::size_t(4095), std::size_t(4096), 2 * part - 1, 2 * part,
                              2 * part + 1, 8 * part - 1, 8 * part + 7, std::size_t(1000003)}) {
            std::mt19937 gen(static_cast<unsigned>(n));
            std::vector<double> v(n);
            for (std::size_t i = 0; i < n; ++i)
                v[i] = c.value(gen, i);
            const auto [one, eight] = regPartsOneAndEight([&] {
                // A working run given with numbers in it, shorter or longer than the values.
                std::vector<double> scratch(n % 2 ? n / 2 : n + 9, 1.25);
                return regression::sortedAscending(v, scratch);
            });
            EXPECT_EQ(regPartsFirstDifference(one, eight), -1) << c.name << ", " << n << " values";
            EXPECT_EQ(regPartsFirstDifference(regression::sortedAscending(v), eight), -1) << c.name << ", " << n;
            const std::vector<double> plain = regPartsPlainSort(v);
            if (n < 4096) {
                // Short runs keep std::sort: equal values (the two zeros) in any order, NaN anywhere.
                if (std::any_of(v.begin(), v.end(), [](double d) { return std::isnan(d); }))
                    continue;
                ASSERT_EQ(eight.size(), plain.size());
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_EQ(eight[i], plain[i]) << c.name << ", " << n << " values, at " << i;
                continue;
            }
            EXPECT_EQ(regPartsFirstDifference(eight, plain), -1) << c.name << ", " << n << " values";
        }
    }
}

TEST(RegressionParts, NormalScoresAsOneByOneOnAnyNumberOfCores)
{
    // The library's scores up to 5,000 values, Blom's beyond; sizes about the parts' bounds of both.
    for (int n : {3, 4, 129, 1000, 5000, 5001, 65535, 65536, 65537, 262147, 1000003}) {
        const auto [one, eight] = regPartsOneAndEight([n] {
            // Written over a run that held other numbers (shorter or longer), as after the sort.
            std::vector<double> m(static_cast<std::size_t>(n % 2 ? n / 2 : n + 3), -7.5);
            regression::normalScores(n, m);
            return m;
        });
        EXPECT_EQ(regPartsFirstDifference(one, eight), -1) << n;
        EXPECT_EQ(regPartsFirstDifference(regression::normalScores(n), eight), -1) << n;
        ASSERT_EQ(eight.size(), static_cast<std::size_t>(n));
        // Every score as the plain call gives it (the library's every 7th, they are slow), mirrored.
        const double count = n;
        for (int i = 1; i <= n / 2; i += n <= regression::NormalityMaxValues ? 7 : 1) {
            const double score = n <= regression::NormalityMaxValues
                                     ? statlib::NormalScore(count, i)
                                     : statlib::GetInvNormal((i - 0.375) / (count + 0.25));
            ASSERT_EQ(std::bit_cast<std::uint64_t>(eight[static_cast<std::size_t>(i - 1)]),
                      std::bit_cast<std::uint64_t>(score))
                << i << " of " << n;
            ASSERT_EQ(eight[static_cast<std::size_t>(n - i)], -score) << i << " of " << n;
        }
        if (n % 2 == 1) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(eight[static_cast<std::size_t>(n / 2)]), 0u) << n;
        }
    }
}

TEST(RegressionParts, PlotHeightsAsTheExactQuantilesOnAnyNumberOfCores)
{
    namespace S = regression::NormalPlotScale;
    for (int n : {3, 32767, 32768, 65535, 65536, 65537, 262143, 262145, 1000003}) {
        const auto [one, eight] = regPartsOneAndEight([n] {
            // Written into a run given back (shorter or longer, with numbers in it).
            return S::heights(n, std::vector<double>(static_cast<std::size_t>(n % 2 ? n / 3 : n + 5), 9.0));
        });
        EXPECT_EQ(regPartsFirstDifference(one, eight), -1) << n;
        EXPECT_EQ(regPartsFirstDifference(S::heights(n), eight), -1) << n;
        ASSERT_EQ(eight.size(), static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(eight[static_cast<std::size_t>(i - 1)], S::height(S::position(i, n))) << i << " of " << n;
    }
}

TEST(RegressionParts, RoundingAllAsOneByOneAtTheEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double twoTo52 = 4503599627370496.0;
    // Scaled values at and about 2^52 (below it halves still occur, above it every value is whole), just
    // under and at the 9e15 limit, ties of both parities and signs, zeros and values rounding to zero.
    const std::vector<double> scaledEdges = {twoTo52 - 1.5, twoTo52 - 0.5, twoTo52 - 1,  twoTo52,      twoTo52 + 1,
                                             twoTo52 + 3,   8999999999999999, 9e15 - 2,  9e15,         9.1e15,
                                             0.5,           1.5,              2.5,        -0.5,         -1.5,
                                             -2.5,          0.49999999999999994, -0.4,    0.0,          -0.0,
                                             1e-300,        -1e-300,          inf,        -inf,         12345.5};
    for (int decimals : {0, 6, 8, 15}) {
        const double scale = std::pow(10.0, decimals);
        std::vector<double> v;
        for (double s : scaledEdges) {
            v.push_back(s);
            v.push_back(s / scale);
            v.push_back(-s / scale);
            v.push_back(std::nextafter(s / scale, inf));
            v.push_back(std::nextafter(s / scale, -inf));
        }
        std::vector<double> all = v;
        regression::roundHalfEvenAll(all, decimals);
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(all[i]), std::bit_cast<std::uint64_t>(basic::roundHalfEven(v[i], decimals)))
                << v[i] << " at " << decimals;
    }
}

TEST(RegressionParts, FittedValuesAndResidualsAsThePlainFit)
{
    for (int n : {3, 32767, 1000003}) {
        std::mt19937 gen(static_cast<unsigned>(n));
        std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
        std::vector<double> x(static_cast<std::size_t>(n)), y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = std::round(part(gen) * 1e4) / 1e4;
            y[i] = i % 3 == 0 ? -0.0 : -3.2 * (x[i] - 74) + noise(gen);
        }
        regression::LineFit fit;
        ASSERT_TRUE(regression::fitLine(x, y, fit)) << n;
        ASSERT_EQ(fit.fitted.size(), x.size());
        ASSERT_EQ(fit.residuals.size(), x.size());
        // The plain fit in long double (two passes about the means): y less a + b x per pair, in index
        // order, and the error sum of squares. The fit's values are the exact ones rounded to doubles;
        // the long double ones are within about 1e-15 of them here.
        long double sx = 0, sy = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sx += x[i];
            sy += y[i];
        }
        const long double mx = sx / n, my = sy / n;
        long double sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sxx += (x[i] - mx) * (x[i] - mx);
            sxy += (x[i] - mx) * (y[i] - my);
        }
        const long double b = sxy / sxx;
        long double sse = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const long double e = (y[i] - my) - b * (x[i] - mx);
            ASSERT_NEAR(fit.residuals[i], static_cast<double>(e), 1e-14) << i << " of " << n;
            ASSERT_NEAR(fit.fitted[i], static_cast<double>(y[i] - e), 1e-13) << i << " of " << n;
            sse += e * e;
        }
        EXPECT_NEAR(fit.sse, static_cast<double>(sse), 1e-12 * static_cast<double>(sse)) << n;
    }
}

namespace {

// The plain reading of pairs: every numeric cell handed over one by one with its row, the rows of the
// two columns compared one by one.
bool regPartsPlainPairs(const grid::SheetModel& sheet, int c1, int c2, const shell::SharedState& st,
                        std::vector<double>& x, std::vector<double>& y)
{
    x.clear();
    y.clear();
    const int lo = std::min(st.BlockRow, st.BlockRow2);
    const int hi = std::min(std::max(st.BlockRow, st.BlockRow2), sheet.dataRowCnt());
    std::vector<int> rows1, rows2;
    sheet.visitNumbers(c1, lo, hi, [&](int row, double v) {
        rows1.push_back(row);
        x.push_back(v);
    });
    sheet.visitNumbers(c2, lo, hi, [&](int row, double v) {
        rows2.push_back(row);
        y.push_back(v);
    });
    if (rows1 != rows2) {
        x.clear();
        y.clear();
        return false;
    }
    if (st.BlockRowStep < 0) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    return true;
}

struct RegPartsSheetCase {
    const char* name;
    int rows;
    // Fills the two columns of the sheet.
    std::function<void(grid::SheetModel&, int rows)> fill;
    bool paired;
};

void regPartsDense(grid::SheetModel& s, int rows, int col, double offset)
{
    std::vector<double> v(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        v[static_cast<std::size_t>(i)] = offset + 0.001 * (i % 977) - (i % 5 == 0 ? 0.5 : 0);
    s.setNumbers(col, 1, v);
}

}  // namespace

TEST(RegressionParts, PairsReadInBlocksAsReadCellByCell)
{
    const int page = 8192;
    const RegPartsSheetCase cases[] = {
        {"dense columns", 3 * page + 5,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
         },
         true},
        {"numbers with texts of their own and -0",
         2 * page + 1,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
             for (int r = 1; r <= n; r += 7)
                 s.setText(1, r, QStringLiteral("74.010"));
             for (int r = 3; r <= n; r += 11)
                 s.setText(2, r, QStringLiteral("-0.50"));
             s.setNumber(1, page, -0.0);
             s.setText(2, page + 1, QStringLiteral("-0"));
         },
         true},
        {"texts and holes in the same rows of both",
         2 * page + 3,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
             for (int r : {1, 2, page, page + 1, n}) {
                 s.setText(1, r, QStringLiteral("part"));
                 s.setText(2, r, QStringLiteral("x"));
             }
             for (int r : {5, page - 1, page + 9}) {
                 s.setText(1, r, QString());
                 s.setText(2, r, QString());
             }
         },
         true},
        {"scattered rows (general pages)", 5000,
         [](grid::SheetModel& s, int n) {
             for (int r = 1; r <= n; r += 3) {
                 s.setNumber(1, r, r * 0.5);
                 s.setText(2, r, r % 2 ? QStringLiteral("1.50") : QString::number(r));
             }
             s.setText(1, 4, QStringLiteral("t"));
             s.setText(2, 4, QStringLiteral("u"));
         },
         true},
        {"a hole in the second column only", 2 * page + 1,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
             s.setText(2, page + 1, QString());
         },
         false},
        {"a text in the first column only", 2 * page + 1,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
             s.setText(1, 5, QStringLiteral("abc"));
         },
         false},
        {"the second column shorter", page + 1,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n - 1, 2, -3);
         },
         false},
        {"the first column empty", 100,
         [](grid::SheetModel& s, int n) { regPartsDense(s, n, 2, -3); }, false},
        {"a million and three rows, own texts", 1000003,
         [](grid::SheetModel& s, int n) {
             regPartsDense(s, n, 1, 74);
             regPartsDense(s, n, 2, -3);
             for (int r = 2; r <= n; r += 97)
                 s.setText(2, r, QStringLiteral("2.50"));
         },
         true},
    };
    for (const RegPartsSheetCase& c : cases) {
        grid::SheetModel sheet;
        sheet.setMaxCols(4);
        sheet.setMaxRows(c.rows + 10);
        c.fill(sheet, c.rows);
        // The whole column, a block inside it, and both read upwards.
        const int blocks[][3] = {{1, c.rows, 1}, {3, c.rows - 40, 1}, {c.rows, 1, -1}, {c.rows - 2, 2, -1}};
        for (const auto& b : blocks) {
            shell::SharedState st;
            st.BlockRow = b[0];
            st.BlockRow2 = b[1];
            st.BlockRowStep = b[2];
            std::vector<double> x, y, px, py;
            const bool read = statistics::readPairs(sheet, 1, 2, st, x, y);
            const bool plain = regPartsPlainPairs(sheet, 1, 2, st, px, py);
            const std::string where = std::string(c.name) + ", rows " + std::to_string(b[0]) + ".." + std::to_string(b[1]);
            EXPECT_EQ(read, plain) << where;
            EXPECT_EQ(regPartsFirstDifference(x, px), -1) << where;
            EXPECT_EQ(regPartsFirstDifference(y, py), -1) << where;
            if (b[0] == 1 && b[1] == c.rows) {
                EXPECT_EQ(read, c.paired) << where;
                if (read) {
                    EXPECT_GT(x.size(), static_cast<std::size_t>(c.rows) / 4) << where;
                }
            }
        }
    }
}

TEST(RegressionParts, TouchedRunsAreZerosAndKeepTheirValues)
{
    for (std::size_t n : {std::size_t(0), std::size_t(5), std::size_t(131071), std::size_t(1000003)}) {
        const std::vector<double> z = basic::touchedDoubles(n);
        ASSERT_EQ(z.size(), n);
        EXPECT_TRUE(std::all_of(z.begin(), z.end(), [](double d) { return std::bit_cast<std::uint64_t>(d) == 0; }))
            << n;
        // Room given to a vector that holds values already leaves them as they were.
        std::vector<double> v = {1.5, -2.5, 3.25};
        basic::reserveTouched(v, n + 3);
        EXPECT_GE(v.capacity(), n + 3);
        EXPECT_EQ(v, (std::vector<double>{1.5, -2.5, 3.25}));
    }
}
