// t, chi-square and F critical values by table row and level code.
#include "platform/statlib/CriticalValues.h"

#include "platform/statlib/Distributions.h"
#include "platform/statlib/Levels.h"

#include "TestSupport.h"
#include "StatTestSupport.h"

#include <limits>

using namespace statlib;

// Expected quantiles: mpmath 1.3 at 40 digits, bisection on betainc (t, F) and gammainc (chi-square);
// the t value for df 10 at 95 % is the familiar table value 2.228138852.

TEST(StatCriticalValues, EsttByRowAndLevel)
{
    struct Case { double row, level, t; };
    const Case cases[] = {
        { 0, 3, 6.3137515146750445 },  // df 1
        { 0, 4, 12.706204736174693 },
        { 0, 7, 63.656741162871524 },
        { 9, 3, 1.8124611228116765 },  // df 10
        { 9, 4, 2.2281388519862742 },
        { 9, 7, 3.1692726726169507 },
        { 29, 4, 2.0422724563012379 },  // df 30
        { 30, 3, 1.6838510133356528 },  // the row of df 40
        { 30, 7, 2.7044592674331621 },
        { 36, 4, 1.9623390808264081 },  // df 1000
        { 37, 0, 0.84162123357291417 },  // unlimited df: the normal quantile
        { 37, 3, 1.6448536269514728 },
        { 37, 4, 1.9599639845400539 },
        { 37, 7, 2.5758293035489005 },
        { 37, 10, 3.2905267314918945 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " level " << c.level);
        expectRelative(Estt(c.row, c.level), c.t, 1e-11);
    }
}

TEST(StatCriticalValues, EsttMatchesTheDistributionFunction)
{
    for (int row = 0; row <= 36; ++row) {
        for (int level = 0; level < ConfidenceLevels::Count; ++level) {
            SCOPED_TRACE(testing::Message() << "row " << row << " level " << level);
            const double t = Estt(row, level);
            expectRelative(1 - GetDFT(t, tTableRowDf(row)), (1 - ConfidenceLevels::fraction(level)) / 2, 1e-9);
        }
    }
}

TEST(StatCriticalValues, ChiSquarePointsBothTails)
{
    struct Case { double row, level, upper, lower; };
    const Case cases[] = {
        { 0, 0, 1.6423744151498163, 0.064184754667301588 },
        { 0, 4, 5.0238861873148874, 0.00098206911717525766 },
        { 0, 10, 12.115665146397174, 3.9269913310292319e-7 },  // lower tail near 0
        { 9, 3, 18.307038053275148, 3.9402991361190598 },
        { 9, 4, 20.483177350807394, 3.2469727802368419 },
        { 9, 7, 25.188179571971169, 2.1558564813046394 },
        { 799, 3, 866.91140210937935, 735.36234812349787 },  // last row the analyses pass: df 800
        { 799, 7, 906.78618119221187, 700.72500653179899 },
        { 799, 10, 938.20529566450095, 674.89304297166543 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " level " << c.level);
        expectRelative(EstChi(c.row, c.level), c.upper, 1e-11);
        expectRelative(EstinvChi(c.row, c.level), c.lower, 1e-10);
    }
    for (int row : { 0, 4, 99, 500 }) {
        for (int level : { 3, 4, 7 }) {
            const double tail = (1 - ConfidenceLevels::fraction(level)) / 2;
            expectRelative(GetDFChisq(EstinvChi(row, level), row + 1), tail, 1e-10);
            expectRelative(1 - GetDFChisq(EstChi(row, level), row + 1), tail, 1e-9);
        }
    }
}

TEST(StatCriticalValues, EstFByRowsAndLevel)
{
    struct Case { double row1, row2, level, f; };
    const Case cases[] = {
        { 8, 30, 0, 1.7929016710169436 },  // df 9 over the row of df 40
        { 8, 30, 1, 2.1240292640166966 },
        { 8, 30, 2, 2.4519392170299259 },
        { 8, 30, 3, 2.887560440333618 },
        { 30, 8, 2, 3.5054738998743187 },
        { 30, 8, 3, 4.5666487210434648 },
        { 0, 0, 0, 39.863458189061419 },  // df 1, 1
        { 0, 0, 3, 4052.1806954768219 },
        { 29, 32, 2, 1.6899436336036112 },  // df 30 over the row of df 120
        { 3, 4, 3, 11.39192807134976 },
        { 33, 4, 3, 9.0204173709429118 },  // unlimited over df 5: 5 / lower chi-square(5) point
        { 4, 33, 3, 3.0172544938777976 },  // df 5 over unlimited: upper chi-square(5) point / 5
        { 33, 33, 1, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row1 << ", " << c.row2 << " level " << c.level);
        expectRelative(EstF(c.row1, c.row2, c.level), c.f, 1e-11);
    }
}

TEST(StatCriticalValues, EstFReciprocalSymmetry)
{
    // qF(p; a, b) = 1 / qF(1 - p; b, a): the reciprocal of the swapped upper point is the lower point.
    for (int row1 : { 0, 3, 8, 29, 30, 32 }) {
        for (int row2 : { 0, 4, 19, 31, 32 }) {
            for (int level = 0; level < VarianceRatioLevels::Count; ++level) {
                SCOPED_TRACE(testing::Message() << row1 << ", " << row2 << " level " << level);
                const double tail = (1 - VarianceRatioLevels::fraction(level)) / 2;
                const double df1 = fTableRowDf(row1);
                const double df2 = fTableRowDf(row2);
                expectRelative(GetDFF(1 / EstF(row2, row1, level), df1, df2), tail, 1e-9);
                expectRelative(1 - GetDFF(EstF(row1, row2, level), df1, df2), tail, 1e-9);
            }
        }
    }
}

TEST(StatCriticalValues, RowsAndLevelsOutsideTheirRangesGiveNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NAN(Estt(-1, 4));
    EXPECT_NAN(Estt(38, 4));
    EXPECT_NAN(Estt(5, 11));
    EXPECT_NAN(Estt(5, -1));
    EXPECT_NAN(Estt(nan, 4));
    EXPECT_NAN(EstChi(-1, 4));
    EXPECT_NAN(EstChi(3, 11));
    EXPECT_NAN(EstinvChi(-0.5, 4));
    EXPECT_NAN(EstinvChi(3, nan));
    EXPECT_NAN(EstF(34, 2, 1));
    EXPECT_NAN(EstF(2, -1, 1));
    EXPECT_NAN(EstF(2, 2, 4));
    // Rows and codes are read by their whole part.
    EXPECT_EQ(Estt(9.7, 4.2), Estt(9, 4));
}
