// The CUSUM and moving-average windows show the decimals their sums and means stand for, without the
// binary errors of the doubles that hold them. Expected texts from time_weighted_decimals_reference.py
// beside this file (fractions on the held doubles).
#include "TimeWeightedViewFixture.h"

#include <QTabWidget>

using namespace controlcharts::testing;


TEST_F(TwView, CusumOfEightDecimalValuesShowsNoBinaryNoise)
{
    // Target 0, sigma 1, k 0.5: C+ falls from 0.63404347 by 0.56390926, and C- from 0.77777777 by 0.7;
    // summed as doubles they showed 0.0701342100000001 and 0.0777777700000001.
    analysis::ControlForm* form = cusum({ "1.13404347", "-0.06390926", "0.52752678", "0.41171529",
                                            "-1.27777777", "0.2", "-0.57654321", "0.98765431" },
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("5"));
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(columnTexts(g, 2, 1, 8),
        QStringLiteral("0.63404347|0.07013421|0.09766099|0.00937628|0|0|0|0.48765431"));
    EXPECT_EQ(columnTexts(g, 4, 1, 8), QStringLiteral("0|0|0|0|0.77777777|0.07777777|0.15432098|0"));
    const chart::ChartModel& c = form->ChartOne()->model();
    EXPECT_EQ(points(c, 4).mid(1, 3), (QStringList { "2:0.07013421", "3:0.09766099", "4:0.00937628" }));
    EXPECT_EQ(points(c, 10).mid(5, 1), QStringList { "6:-0.07777777" });
    shot(form, QStringLiteral("cusum-eight-decimals.png"));
    form->ControlTab()->setCurrentIndex(1);
    shot(form, QStringLiteral("cusum-eight-decimals-data.png"));
}

TEST_F(TwView, CusumGoesOnFromTheFifteenDigitsItShows)
{
    // Target -0.5, sigma 1, k 0.5 (T + k sigma = 0): C+ of the first two samples is 15445377.84282565, shown
    // to 15 digits as 15445377.8428256; the third sample goes on from the shown sum, to 0.0428256
    // (0.04282565 from the sum's 16 digits, 0.0428256001323462 summed as doubles).
    analysis::ControlForm* form = cusum({ "8476161.18135742", "6969216.66146823", "-15445377.8" },
        QStringLiteral("-0.5"), QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("5"));
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(columnTexts(g, 2, 1, 3), QStringLiteral("8476161.18135742|15445377.8428256|0.0428256"));
    EXPECT_EQ(columnTexts(g, 3, 1, 3), QStringLiteral("1|2|3"));
    EXPECT_EQ(columnTexts(g, 4, 1, 3), QStringLiteral("0|0|15445376.8"));
    EXPECT_EQ(points(form->ChartOne()->model(), 4),
        (QStringList { "1:8476161.18135742", "2:15445377.8428256", "3:0.0428256" }));
}

TEST_F(TwView, MovingAverageSamplesAreTheExactRowMeans)
{
    // Subgroups of three whose means lie far below their values: the mean as the first value plus the
    // mean of the rounded offsets showed 0.0599999999999998, 0.0700000000000001, -0.0333333333333332 and
    // -0.0066666666666666.
    fill({ { "1.33", "0.71", "-1.86" }, { "-1.59", "1.07", "0.73" }, { "1.68", "-1.96", "0.18" },
        { "0.4", "-1.43", "-0.1" }, { "-0.74", "-0.06", "0.78" } });
    select(1, 1, 3, 5);
    orderLabels();
    ewmaForm("0", "1", "", "3");
    click("mnuMA");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(columnTexts(g, 6, 1, 5),
        QStringLiteral("0.06|0.07|-0.0333333333333333|-0.376666666666667|-0.00666666666666665"));
    EXPECT_EQ(columnTexts(g, 7, 1, 5), QStringLiteral("0.06|0.065|0.03222222|-0.11333333|-0.13888889"));
}

TEST_F(TwView, MovingAverageDividesTheWholeWindowSum)
{
    // Span 6 over six values near 1e9: the window's sum needs both parts of its double-double pair; its
    // rounded high part alone gives 1000000000.60749.
    column({ "1000000000.86426", "1000000000.27385", "1000000000.55867", "1000000000.86605",
        "1000000000.1655101", "1000000000.91663" });
    select(1, 1, 1, 6);
    orderLabels();
    ewmaForm("1000000000.5", "1", "", "6");
    click("mnuMA");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->DataView()->text(7, 6), QStringLiteral("1000000000.6075"));
}
