// Ranges and moving ranges of values typed with more digits than a double holds (1e12 with five decimals),
// through the real tools: the xbar-R and x-MR windows, the CUSUM's estimated sigma and the descriptive
// statistics' range take the same differences, each with every decimal the held values carry. Expected
// texts from long_decimals_reference.py beside this file (fractions on the held doubles).
#include "TimeWeightedViewFixture.h"

#include "analysis/DataChart.h"

#include <QTabWidget>

using namespace controlcharts::testing;

namespace {

// Eight subgroups of four, row by row; the double of each keeps four of its five decimals
// (1000000000000.03250 is held as 1000000000000.0325).
const QStringList LongRows[8] = {
    { "1000000000000.03250", "1000000000000.15898", "1000000000000.44384", "1000000000000.88708" },
    { "1000000000000.48870", "1000000000000.24870", "1000000000000.16708", "1000000000000.24384" },
    { "1000000000000.47898", "1000000000000.87250", "1000000000000.42440", "1000000000000.13468" },
    { "1000000000000.00334", "1000000000000.03038", "1000000000000.21580", "1000000000000.55960" },
    { "1000000000000.06178", "1000000000000.72234", "1000000000000.54128", "1000000000000.51860" },
    { "1000000000000.65430", "1000000000000.94838", "1000000000000.40084", "1000000000000.01168" },
    { "1000000000000.78090", "1000000000000.70850", "1000000000000.79448", "1000000000000.03884" },
    { "1000000000000.44158", "1000000000000.00270", "1000000000000.72220", "1000000000000.60008" },
};

} // namespace

class LongDecimalsView : public TwView {
protected:
    void SetUp() override
    {
        TwView::SetUp();
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 4; ++c)
                sheet().setText(c + 1, r + 1, LongRows[r][c]);
    }
};

TEST_F(LongDecimalsView, RangesAndMovingRangesKeepTheDecimalsTheValuesCarry)
{
    // xbar-R over the four columns: the ranges to 4 decimals, R UCL, R CL and R LCL (the rule at the 15th
    // significant digit showed 0.85|0.32|... and R CL 0.69375).
    select(1, 1, 4, 8);
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    analysis::ControlForm* xbarR = current();
    ASSERT_NE(xbarR, nullptr);
    const grid::SheetModel& rGrid = *xbarR->DataView();
    EXPECT_EQ(columnTexts(rGrid, 6, 1, 8),
        QStringLiteral("0.8546|0.3215|0.7379|0.5563|0.6605|0.9366|0.7556|0.7195"));
    EXPECT_EQ(rGrid.text(7, 1) + u'|' + rGrid.text(8, 1) + u'|' + rGrid.text(9, 1),
        QStringLiteral("1.58099812|0.6928125|0"));
    EXPECT_EQ(labels(xbarR->ChartTwo()->model().axis(3)),
        (QStringList { "UCL= 1.58099812@1.58099812", "CL= 0.6928125@0.6928125", "LCL= 0@0" }));
    shot(xbarR, QStringLiteral("long-decimals-xbar-r.png"));
    xbarR->ControlTab()->setCurrentIndex(1);
    shot(xbarR, QStringLiteral("long-decimals-xbar-r-data.png"));

    // x-MR over the first column: the moving ranges to 8 decimals, MR UCL and MR CL (before: 0.46|0.01|...
    // and MR CL 0.29571429).
    activateWorksheet();
    select(1, 1, 1, 8);
    estimatedLimits();
    orderLabels();
    click("mnuX-Rs");
    analysis::ControlForm* xmr = current();
    ASSERT_NE(xmr, nullptr);
    ASSERT_NE(xmr, xbarR);
    const grid::SheetModel& mrGrid = *xmr->DataView();
    EXPECT_EQ(
        columnTexts(mrGrid, 6, 2, 8), QStringLiteral("0.4562|0.0096|0.4757|0.0585|0.5925|0.1266|0.3394"));
    EXPECT_EQ(mrGrid.text(7, 2) + u'|' + mrGrid.text(8, 2), QStringLiteral("0.96073136|0.29407143"));
    EXPECT_EQ(
        labels(xmr->ChartTwo()->model().axis(3)).mid(0, 1), QStringList { "UCL= 0.96073136@0.96073136" });
    shot(xmr, QStringLiteral("long-decimals-x-mr.png"));

    // The CUSUM estimates sigma from the same moving ranges: MR CL / 1.128 (before: 0.26069803).
    activateWorksheet();
    select(1, 1, 1, 8);
    orderLabels();
    optionForm(QStringLiteral("1000000000000.4"), QString(), QStringLiteral("0.5"), QStringLiteral("5"));
    click("mnuCUSUM");
    analysis::ControlForm* cusum = current();
    ASSERT_NE(cusum, nullptr);
    ASSERT_NE(cusum, xmr);
    EXPECT_TRUE(cusum->ChartOne()->model().header().text.endsWith(
        QStringLiteral("(Target : 1000000000000.4 , Standard deviation : 0.26070162)")))
        << cusum->ChartOne()->model().header().text.toStdString();

    // The descriptive statistics' range of the same column (before: 0.777588, the plain difference).
    activateWorksheet();
    select(1, 1, 1, 8);
    click("mnuBasicStat");
    auto* stats = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->DataView()->text(1, 8), QStringLiteral("Range"));
    EXPECT_EQ(stats->DataView()->text(2, 8), QStringLiteral("0.7776"));
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}
