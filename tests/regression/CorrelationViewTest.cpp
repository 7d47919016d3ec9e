// The correlation analysis from its tool through the column choice to its report, headless.
#include "statistics/StatisticsViewFixture.h"

using namespace statistics::testing;

// Runs the correlation tool from its menu entry and compares the transcript, the report cells and
// the stored significance level with independently computed values. Each test writes and selects
// its data first, then gives the dialog answers through selection(), and only then clicks. The
// hypothesised coefficient picks the test: 0 gives the t statistic, another value strictly between
// -1 and 1 gives Fisher's Z.
class CorrelationView : public StatisticsViewFixture {
protected:
    // Seven pairs in columns 1 and 3. Nothing is written to column 2 though the selected block
    // spans it, so the two chosen columns are not neighbours.
    void corData()
    {
        column(1, {"1", "2", "3", "4", "5", "6", "7"});
        column(3, {"2", "1", "4", "3", "7", "8", "6"});
        select(1, 1, 3, 7);
    }
};

// Expected values: python3 with the textbook formulas; t-distribution tail by mpmath's regularized
// incomplete beta, normal tail by math.erf. r 0.848548317, t 3.58599041, two-sided p 0.015775,
// upper 0.007887; Fisher z against 0.5: Z 1.40327698, F 0.919733, two-sided 0.160534.
TEST_F(CorrelationView, TTestAgainstZero)
{
    corData();
    QString labels;
    selection("1", "3", QStringLiteral("5"), QStringLiteral("0"), nullptr, &labels);
    click("mnuCorrelation");
    EXPECT_EQ(transcript(), (QStringList{"Correlation coefficient analysis is completed"}));
    // A fatal failure inside a helper ends only the helper; this wrapper ends the test as well,
    // before report() is dereferenced.
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Correlation analysis")));
    const grid::SheetModel& g = *report()->DataView();
    EXPECT_EQ(g.maxCols(), 7);
    EXPECT_EQ(g.maxRows(), 16);
    // r is 4.83333333 / sqrt(4.66666667 * 6.95238095) = 0.84854832, and t is r * sqrt(5 / (1 -
    // r^2)) with 7 - 2 = 5 degrees of freedom. Cells 3, 6 and 7 hold the two-sided, upper and
    // lower tests; the one-sided p-values add up to 1.
    EXPECT_EQ(rows(g, 1, 16), (QStringList{
                                  "1. Correlation coefficient||||||",
                                  "|r = 0.84854832|||||",
                                  "   Covariance||||||",
                                  "|Covariance(1,3) = 4.83333333|||||",
                                  "|Covariance(1,1) = 4.66666667|||||",
                                  "|Covariance(3,3) = 6.95238095|||||",
                                  "   Variance 1|   4.66666667|||||",
                                  "   Variance 2|   6.95238095|||||",
                                  "||||||",
                                  "2. Correlation coefficient test||||||",
                                  "  A. Hypothesis|H0|Correlation coefficient = 0|||Correlation coefficient = 0|Correlation coefficient = 0",
                                  "  B. Test statistics|H1|Correlation coefficient >< 0|||Correlation coefficient > 0|Correlation coefficient < 0",
                                  "||t = 3.585990||||",
                                  "  C. Test result|p-value|0.015775|||0.007887|0.992113",
                                  "|Result|Reject H0|||Reject H0|Fail to reject H0",
                                  "|significance level|5%|||5%|5%",
                              }));
    // The level typed as 5 percent is held as a fraction once the analysis completes.
    EXPECT_DOUBLE_EQ(main->state().DialogValue4, 0.05);
}

TEST_F(CorrelationView, FisherTestAgainstGivenValues)
{
    corData();
    // Z = (atanh 0.848548 - atanh 0.5) * sqrt(7 - 3) = (1.250945 - 0.549306) * 2 = 1.403277; its
    // two-sided p of 0.160534 exceeds 0.05, so H0 stands.
    selection("1", "3", QStringLiteral("5"), QStringLiteral("0.5"));
    click("mnuCorrelation");
    ASSERT_NE(report(), nullptr);
    const grid::SheetModel& g = *report()->DataView();
    // text() takes the column before the row.
    EXPECT_EQ(g.text(3, 11), QStringLiteral("Correlation coefficient = 0.5"));
    EXPECT_EQ(g.text(3, 13), QStringLiteral("Z = 1.403277"));
    EXPECT_EQ(g.text(3, 14), QStringLiteral("0.160534"));
    EXPECT_EQ(g.text(3, 15), QStringLiteral("Fail to reject H0"));

    // A negative value runs the same test: Z = (atanh r - atanh(-0.5)) * sqrt(4) = 3.60050156 (python3).
    selection("1", "3", QStringLiteral("5"), QStringLiteral("-0.5"));
    click("mnuCorrelation");
    ASSERT_NE(report(), nullptr);
    EXPECT_EQ(report()->DataView()->text(3, 13), QStringLiteral("Z = 3.600502"));
    EXPECT_EQ(report()->DataView()->text(3, 11), QStringLiteral("Correlation coefficient = -0.5"));
}

TEST_F(CorrelationView, ImproperDataRefused)
{
    struct Case {
        const char* what;
        QStringList x, y;
        const char* rho;
    };
    // A constant column has zero variance, so r would be 0 / 0; atanh is infinite at -1 and 1; y =
    // 2x + 1 gives r = 1 and a zero divisor in t.
    const Case cases[] = {
        {"four pairs", {"1", "2", "3", "4"}, {"2", "1", "4", "3"}, "0"},
        {"a row with one value", {"1", "2", "3", "4", "5", "6"}, {"2", "", "4", "3", "7", "8"}, "0"},
        {"constant column", {"1", "2", "3", "4", "5"}, {"4", "4", "4", "4", "4"}, "0"},
        {"rho0 -1", {"1", "2", "3", "4", "5", "6"}, {"2", "1", "4", "3", "7", "8"}, "-1"},
        {"rho0 1", {"1", "2", "3", "4", "5", "6"}, {"2", "1", "4", "3", "7", "8"}, "1"},
        {"perfect line", {"1", "2", "3", "4", "5"}, {"3", "5", "7", "9", "11"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The columns differ in length: without clearing, the five-row constant case would keep 6
        // and 8 in row 6 from the case before.
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.x);
        column(2, c.y);
        select(1, 1, 2, 6);
        restartTranscript();
        selection("1", "2", QStringLiteral("5"), QString::fromLatin1(c.rho));
        click("mnuCorrelation");
        EXPECT_EQ(transcript(), (QStringList{"! Improper data for correlation coefficient",
                                             "Cancel correlation coefficient"}));
        messages();
        EXPECT_EQ(openReports(), 0);
        // A refused run leaves the percent value 5, not the fraction 0.05.
        EXPECT_DOUBLE_EQ(main->state().DialogValue4, 5);
    }
}
