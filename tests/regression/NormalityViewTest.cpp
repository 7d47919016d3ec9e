// The normality test from its tool through NormalityVariable to its report, headless.
#include "statistics/StatisticsViewFixture.h"

#include "regression/Normality.h"

#include <random>

using namespace statistics::testing;
using namespace regression;

class NormalityView : public StatisticsViewFixture {};

// W' (squared correlation of the ordered values with exact normal scores): python3 with mpmath, the
// scores as E[X(i)] by quadrature of x*phi(x)*Phi^(i-1)*(1-Phi)^(n-i). 5 % points by Royston (1993).
TEST_F(NormalityView, ReportOfWAndVerdict)
{
    struct Case {
        const char* what;
        QStringList data;
        double w;
        const char* wText;
        QString verdict;
    };
    const Case cases[] = {
        {"parts near 74", {"74.002", "73.995", "74.010", "74.008", "73.998", "74.001", "73.992", "74.004", "74.006", "73.999"},
         0.99383632436608, "W = 0.99383632", NormalityTexts::Normal},
        {"one outlier", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "30"}, 0.640264372745655, "W = 0.64026437",
         NormalityTexts::NotNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 20);
        column(1, c.data.mid(0, 5));
        column(2, c.data.mid(5));
        select(1, 1, 2, 5);
        restartTranscript();
        normality();
        click("mnuNormalTest");
        EXPECT_EQ(transcript(), (QStringList{"Normality test is completed"}));
        ASSERT_NE(report(), nullptr);
        EXPECT_EQ(report()->tag(), QStringLiteral("2"));
        EXPECT_EQ(report()->caption(), QStringLiteral("Normality test"));
        EXPECT_EQ(report()->DataChartTab()->currentIndex(), 1);
        const grid::SheetModel& g = *report()->DataView();
        EXPECT_EQ(rows(g, 1, 3), (QStringList{" Shapiro-Wilk Test|Test result",
                                              QString::fromLatin1(c.wText) + u'|' + c.verdict, "|"}));
    }
}

TEST_F(NormalityView, WIsInvariantToShiftAndScaleAndWithinOne)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> nd(0, 1);
    std::vector<double> x(40);
    for (double& v : x)
        v = nd(gen);
    std::vector<double> y;
    for (double v : x)
        y.push_back(74.002 + 0.01 * v);
    std::vector<double> z;
    for (double v : x)
        z.push_back(-1e6 - 3 * v);  // a negative scale reverses the order
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    std::sort(z.begin(), z.end());
    const double wx = regression::ShapiroWilkW(x);
    EXPECT_GT(wx, 0);
    EXPECT_LE(wx, 1);
    EXPECT_NEAR(regression::ShapiroWilkW(y), wx, 1e-9);
    EXPECT_NEAR(regression::ShapiroWilkW(z), wx, 1e-9);
    // Near the end of the number range the squared deviations pass the largest double; W stays the same
    // (it read 1, "normal", for any such data).
    std::vector<double> huge;
    for (double v : x)
        huge.push_back(1e300 * (3 + v));
    EXPECT_NEAR(regression::ShapiroWilkW(huge), wx, 1e-9);
}

TEST_F(NormalityView, CriticalValuesFollowTheSampleSize)
{
    // Royston (1993) at the sample's own n (python3 of the published formula).
    EXPECT_NEAR(regression::normalityCritical(10), 0.8460956210117482, 1e-12);
    EXPECT_NEAR(regression::normalityCritical(51), 0.954936774499257, 1e-12);
    EXPECT_NEAR(regression::normalityCritical(1000), 0.9969400116291522, 1e-12);
}

TEST_F(NormalityView, LevelIsAboutFivePercentOnNormalSamples)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> nd(10, 2);
    for (int n : {20, 100, 1000}) {
        int rejected = 0;
        const int reps = 600;
        const std::vector<double> scores = regression::normalScores(n);
        for (int r = 0; r < reps; ++r) {
            std::vector<double> v(n);
            for (double& d : v)
                d = nd(gen);
            std::sort(v.begin(), v.end());
            if (regression::NormalityVerdict(regression::ShapiroWilkW(v, scores), n) == NormalityTexts::NotNormal)
                ++rejected;
        }
        const double rate = double(rejected) / reps;
        EXPECT_GE(rate, 0.03) << n;
        EXPECT_LE(rate, 0.07) << n;
    }
}

TEST_F(NormalityView, Refusals)
{
    struct Case {
        const char* what;
        QStringList data;
        const char* sigma;
        QString message;
    };
    const Case cases[] = {
        {"all equal", {"3", "3", "3"}, "", NormalityTexts::Improper},
        {"single value", {"3"}, "", NormalityTexts::Improper},
        {"no value", {"abc", "x"}, "", NormalityTexts::NoData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 20);
        column(1, c.data);
        select(1, 1, 1, std::max<int>(2, c.data.size()));  // one cell alone is not a block
        restartTranscript();
        normality(QStringLiteral("0"), QString::fromLatin1(c.sigma));
        click("mnuNormalTest");
        EXPECT_EQ(transcript(), (QStringList{"! " + c.message, "Cancel normality test"}));
        messages();
        EXPECT_EQ(openReports(), 0);
    }
}

// A given standard deviation of 0 has no reference normal: the dialog refuses it and stays open with the
// mean as typed, and a corrected entry draws the plot.
TEST_F(NormalityView, GivenSigmaOfZeroStaysInTheDialog)
{
    column(1, {"1", "2", "4"});
    select(1, 1, 1, 3);
    restartTranscript();
    runner.expect(analysis::NormalityVariable::FormName, [](QDialog* d) {
        auto* v = static_cast<analysis::NormalityVariable*>(d);
        v->inputopt->click();
        v->Averagetxt->setText(QStringLiteral("2.5"));
        v->Stdtxt->setText(QStringLiteral("0"));
        v->CmdOk->click();
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->Averagetxt->text(), QStringLiteral("2.5"));
        EXPECT_TRUE(v->Stdtxt->text().isEmpty());
        v->Stdtxt->setText(QStringLiteral("1.5"));
        v->CmdOk->click();
    });
    click("mnuNormalTest");
    EXPECT_EQ(transcript(), (QStringList{"! Please, input valid numerical data", NormalityTexts::Completed}));
    EXPECT_EQ(openReports(), 1);
}
