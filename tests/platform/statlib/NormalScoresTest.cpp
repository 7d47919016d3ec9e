// Normal scores and the Shapiro-Wilk critical values.
#include "platform/statlib/NormalScores.h"
#include "platform/statlib/ShapiroWilk.h"

#include "TestSupport.h"
#include "StatTestSupport.h"

#include <cmath>

using namespace statlib;

TEST(StatNormalScores, ExpectedOrderStatistics)
{
    // mpmath 1.3 (30 digits): quad of x n!/((i-1)!(n-i)!) phi(x) Phi(x)^(i-1) (1-Phi(x))^(n-i) over the
    // real line. n = 2 gives 1/sqrt(pi).
    struct Case { double n, i, score; };
    const Case cases[] = {
        { 2, 1, -0.564189583547756 },
        { 2, 2, 0.564189583547756 },
        { 3, 1, -0.846284375321634 },
        { 3, 3, 0.846284375321634 },
        { 5, 1, -1.16296447364052 },
        { 5, 2, -0.495018970457742 },
        { 10, 1, -1.53875273083517 },
        { 10, 2, -1.00135704457581 },
        { 10, 3, -0.656059105364761 },
        { 10, 4, -0.375764696997878 },
        { 10, 5, -0.122667752284338 },
        { 20, 20, 1.86747505979832 },
        { 20, 11, 0.0619962864942923 },
        { 50, 1, -2.24907362938985 },
        { 50, 13, -0.67117455952054 },
        { 100, 1, -2.50759363644168 },
        { 100, 37, -0.344355316971093 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " i " << c.i);
        expectRelative(NormalScore(c.n, c.i), c.score, 1e-11);
    }
    EXPECT_NEAR(NormalScore(2, 1), -1 / std::sqrt(3.14159265358979323846), 1e-12);
}

TEST(StatNormalScores, AntisymmetricWithAZeroMiddle)
{
    for (int n : { 1, 3, 7, 51, 999 })
        EXPECT_EQ(NormalScore(n, (n + 1) / 2), 0.0) << n;
    for (int n : { 4, 9, 30, 250 }) {
        double previous = -INFINITY;
        for (int i = 1; i <= n; ++i) {
            const double score = NormalScore(n, i);
            EXPECT_EQ(score, -NormalScore(n, n + 1 - i));
            EXPECT_GT(score, previous);  // strictly increasing, so the scores of one n are never all equal
            previous = score;
        }
    }
}

TEST(StatNormalScores, LargeSamples)
{
    // The scores of one sample sum to 0; the extreme score of 10000 from mpmath quad as above.
    double sum = 0;
    for (int i = 1; i <= 2000; ++i)
        sum += NormalScore(2000, i);
    EXPECT_NEAR(sum, 0.0, 1e-9);
    expectRelative(NormalScore(10000, 1), -3.85161581706667, 1e-11);
}

TEST(StatNormalScores, OutsideTheDomainGivesNaN)
{
    EXPECT_NAN(NormalScore(0, 1));
    EXPECT_NAN(NormalScore(5, 0));
    EXPECT_NAN(NormalScore(5, 6));
    EXPECT_NAN(NormalScore(INFINITY, 1));
    EXPECT_NAN(NormalScore(5, NAN));
}

TEST(StatShapiroWilk, FivePercentPoints)
{
    // Shapiro and Wilk (1965), percentage points of W, 5 % column; k = n - 1.
    struct Case { double k, w; };
    const Case cases[] = { { 2, 0.767 }, { 3, 0.748 }, { 4, 0.762 }, { 9, 0.842 }, { 10, 0.850 }, { 19, 0.905 },
        { 29, 0.927 }, { 39, 0.940 }, { 44, 0.945 }, { 45, 0.945 }, { 47, 0.947 }, { 49, 0.947 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(WValue(c.k), c.w);
    }
}

TEST(StatShapiroWilk, TwoValuesNeverRejectAndLargeSamplesUseFifty)
{
    EXPECT_EQ(WValue(1), 0.0);  // W of two values is 1 and W lies in (0, 1]
    EXPECT_EQ(WValue(50), 0.947);
    EXPECT_EQ(WValue(1000), 0.947);
    EXPECT_NAN(WValue(0));
    EXPECT_NAN(WValue(-3));
    EXPECT_NAN(WValue(NAN));
}
