// Level tables and the t and F table rows.
#include "platform/statlib/Levels.h"

#include "TestSupport.h"
#include "StatTestSupport.h"

#include <cmath>

using namespace statlib;

// Pins the lookups behind the critical values: level codes to labels, fractions and rounded
// quantiles, and degrees of freedom to table rows and back. Values are compared exactly, so a
// lookup has to return the very double written here. Out of range, a label is empty, a number is
// NaN and a row is -1.
TEST(StatLevels, ConfidenceLevelsHoldTheRoundedQuantiles)
{
    EXPECT_EQ(ConfidenceLevels::label(3), QStringLiteral("90.0%"));
    EXPECT_EQ(ConfidenceLevels::quantile(3), 1.645);
    EXPECT_EQ(ConfidenceLevels::label(7), QStringLiteral("99.0%"));
    EXPECT_EQ(ConfidenceLevels::quantile(7), 2.575);  // the constant as written, not 2.5758
    EXPECT_EQ(ConfidenceLevels::quantile(5), 2.05);
    EXPECT_EQ(ConfidenceLevels::label(0), QStringLiteral("60.0%"));
    EXPECT_EQ(ConfidenceLevels::label(10), QStringLiteral("99.9%"));
    // The fraction is two-sided coverage: 0.995 leaves (1 - 0.995) / 2 = 0.0025 in each tail.
    EXPECT_EQ(ConfidenceLevels::fraction(8), 0.995);
    EXPECT_TRUE(ConfidenceLevels::label(11).isEmpty());
    EXPECT_TRUE(ConfidenceLevels::label(-1).isEmpty());
    EXPECT_NAN(ConfidenceLevels::quantile(11));
    EXPECT_NAN(ConfidenceLevels::fraction(-1));
}

// These codes are a scale of their own: code 3 means 98 % here but 90 % in ConfidenceLevels, so a
// code must stay with its table.
TEST(StatLevels, VarianceRatioLevels)
{
    const char* labels[] = { "80.0%", "90.0%", "95.0%", "98.0%" };
    const double fractions[] = { 0.80, 0.90, 0.95, 0.98 };
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(VarianceRatioLevels::label(code), QString::fromLatin1(labels[code]));
        EXPECT_EQ(VarianceRatioLevels::fraction(code), fractions[code]);
    }
    EXPECT_TRUE(VarianceRatioLevels::label(4).isEmpty());
    EXPECT_NAN(VarianceRatioLevels::fraction(4));
}

// Bands are probed on both sides of their edges: df 40 still gives row 30, df 41 already row 31.
// Below df 1 there is no row.
TEST(StatLevels, TTableRowBandsIncludeTheirUpperEnd)
{
    struct Case { long long df; int row; };
    const Case cases[] = { { 1, 0 }, { 30, 29 }, { 31, 30 }, { 40, 30 }, { 41, 31 }, { 50, 31 }, { 51, 32 },
        { 60, 32 }, { 61, 33 }, { 80, 33 }, { 81, 34 }, { 100, 34 }, { 101, 35 }, { 120, 35 }, { 121, 36 },
        { 1000, 36 }, { 1001, 37 }, { 100000, 37 }, { 5000000000LL, 37 }, { 0, -1 }, { -3, -1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.df);
        EXPECT_EQ(TTableRow(c.df), c.row);
    }
}

// A banded row is evaluated at its upper end: df 31 gets row 30 and so the t value of df 40,
// slightly smaller than its own.
TEST(StatLevels, TTableRowsStandForTheNextTabulatedDf)
{
    EXPECT_EQ(tTableRowDf(0), 1);
    EXPECT_EQ(tTableRowDf(29), 30);
    const double bands[] = { 40, 50, 60, 80, 100, 120, 1000 };
    for (int row = 30; row <= 36; ++row)
        EXPECT_EQ(tTableRowDf(row), bands[row - 30]);
    EXPECT_TRUE(std::isinf(tTableRowDf(37)));
    EXPECT_NAN(tTableRowDf(38));
    EXPECT_NAN(tTableRowDf(-1));
}

TEST(StatLevels, FTableRows)
{
    // In terms of the sample size n (df = n - 1): 2..31 give n - 2, 32..41 give 30, 42..61 give 31,
    // 62..121 give 32, above 121 give 33.
    struct Case { int n; int row; };
    const Case cases[] = { { 2, 0 }, { 10, 8 }, { 31, 29 }, { 32, 30 }, { 41, 30 }, { 42, 31 }, { 61, 31 },
        { 62, 32 }, { 121, 32 }, { 122, 33 }, { 100000, 33 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The cases hold sample sizes but the lookup takes df: n 42 is passed as 41 and gives row
        // 31.
        EXPECT_EQ(FTableRow(c.n - 1), c.row);
    }
    EXPECT_EQ(FTableRow(0), -1);
    EXPECT_EQ(fTableRowDf(8), 9);
    EXPECT_EQ(fTableRowDf(30), 40);
    // F bands are wider than t bands: row 31 stands for df 60 here but 50 in the t table, so row
    // numbers can't be swapped between them.
    EXPECT_EQ(fTableRowDf(31), 60);
    EXPECT_EQ(fTableRowDf(32), 120);
    EXPECT_TRUE(std::isinf(fTableRowDf(33)));
    EXPECT_NAN(fTableRowDf(34));
}
