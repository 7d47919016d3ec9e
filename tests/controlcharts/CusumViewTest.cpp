// The CUSUM chart from its menu tool through the real dialogs, headless: worked example, sums and run
// lengths, subgroups, labels from a column and sums beyond the range of a double.
#include "TimeWeightedViewFixture.h"

using namespace controlcharts::testing;

// Worked example: T = 10, sigma 2 typed, k 0.5, h 5: T + k sigma = 11, T - k sigma = 9, H = 10.
TEST_F(TwView, CusumWorkedExample)
{
    analysis::ControlForm* form = cusum({ "10", "12", "9", "14" }, "10", "2", "0.5", "5");

    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlData", "OptionForm" }));
    EXPECT_EQ(transcript(), (QStringList { "CUSUM control chart generation is starting",
                                "CUSUM control chart generation is completed" }));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tag(), "6");
    EXPECT_EQ(form->caption(), "CUSUM control chart");
    EXPECT_TRUE(form->isVisible());
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 9);
    EXPECT_EQ(captions(g).mid(0, 7), (QStringList { "X", "C+", "N+", "C-", "N-", "H", "Out-of-control" }));
    EXPECT_EQ(gridRows(g, 1, 4),
        (QStringList { "10|0|0|0|0|10||-1|-1", "12|1|1|0|0|10||1|-3", "9|0|0|0|0|10||-2|0",
            "14|3|1|0|0|10||3|-5" }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(m.header().text, "CUSUM control chart (Target : 10 , Standard deviation : 2)");
    EXPECT_EQ(points(m, 4), (QStringList { "1:0", "2:1", "3:0", "4:3" }));
    EXPECT_EQ(points(m, 1).size(), 4);
    EXPECT_TRUE(points(m, 7).isEmpty());
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "H= 10@10", "H= 10@-10" }));
    // The H lines at +-10 are the extremes; whole ends move outward by 1 % (10.1, and -10.1 rather than
    // the inward -9.9 that would cut the lower H line).
    EXPECT_EQ(range(m, 1), "0.95..4.05");
    EXPECT_EQ(range(m, 2), "-10.1..10.1");
    EXPECT_EQ(range(m, 3), "-10.1..10.1");
}

// C+ and C- runs against an independent python3 computation of the tabular recursion
// (c+ = max(0, x - (T + k s) + c+), c- = max(0, (T - k s) - x + c-)), T = 74, sigma 0.01, k 0.5, h 4:
// H = 0.04; marks where a sum exceeds H.
TEST_F(TwView, CusumRunsAndMarksBothSides)
{
    analysis::ControlForm* form =
        cusum({ "74.01", "74.02", "74.015", "74.03", "73.99", "73.97", "73.98", "73.96", "73.99", "74" }, "74", "0.01",
            "0.5", "4");
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    // python3: x - 74.005 and 73.995 - x rounded to 8 decimals, summed.
    EXPECT_EQ(gridColumn(g, 2),
        (QStringList { "0.005", "0.02", "0.03", "0.055", "0.04", "0.005", "0", "0", "0", "0" }));
    EXPECT_EQ(gridColumn(g, 3), (QStringList { "1", "2", "3", "4", "5", "6", "0", "0", "0", "0" }));
    EXPECT_EQ(gridColumn(g, 4),
        (QStringList { "0", "0", "0", "0", "0.005", "0.03", "0.045", "0.08", "0.085", "0.08" }));
    EXPECT_EQ(gridColumn(g, 5), (QStringList { "0", "0", "0", "0", "1", "2", "3", "4", "5", "6" }));
    EXPECT_EQ(gridColumn(g, 7), (QStringList { "", "", "", "* ", "", "", "* ", "* ", "* ", "* " }));
    EXPECT_TRUE(g.fontBold(7, 4));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(m.group(1).numSeries(), 14);
    EXPECT_EQ(points(m, 7), (QStringList { "4:0.055" }));
    const chart::ChartGroup& grp = m.group(1);
    QStringList lower;
    for (int i = 1; i <= 10; ++i)
        if (!chart::isHole(grp.y(12, i)))
            lower << QStringLiteral("%1:%2").arg(i).arg(grp.y(12, i));
    EXPECT_EQ(lower, (QStringList { "7:-0.045", "8:-0.08", "9:-0.085", "10:-0.08" }));
    EXPECT_EQ(points(m, 10).first(), "1:0");
    shot(form, "cusum.png");
}

// The run lengths N+ and N- count the samples since their sum last was 0: each falls back to 0 when its
// sum does and counts again from 1 after. T = 10, sigma 2 typed, k 0.5, h 5 (K = 1, H = 10); the
// python3 recursion c = max(0, c + x - 11), n = n + 1 if c > 0 else 0 (and 9 - x below) gives the columns.
TEST_F(TwView, CusumRunLengthsRestartAfterEachReset)
{
    analysis::ControlForm* form = cusum({ "13", "12", "9", "8", "12", "13", "7", "6", "10", "12" }, "10", "2", "0.5", "5");
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridColumn(g, 2), (QStringList { "2", "3", "1", "0", "1", "3", "0", "0", "0", "1" }));
    EXPECT_EQ(gridColumn(g, 3), (QStringList { "1", "2", "3", "0", "1", "2", "0", "0", "0", "1" }));
    EXPECT_EQ(gridColumn(g, 4), (QStringList { "0", "0", "0", "1", "0", "0", "2", "5", "4", "1" }));
    EXPECT_EQ(gridColumn(g, 5), (QStringList { "0", "0", "0", "1", "0", "0", "1", "2", "3", "4" }));
    EXPECT_EQ(gridColumn(g, 7), QStringList(10, QString()));
}

// A sum that lands exactly on 0 ends its run as one below 0 does: N+ and N- count only samples whose sum
// stays above 0. T = 10, sigma 2 typed, k 0.5, h 5 (T + k sigma = 11, T - k sigma = 9): C+ falls from 1 to 0
// at 10 and stays 0 at 11 (U = 0); C- falls from 1 to 0 at 10 and stays 0 at 9 (L = 0). Columns from the
// python3 recursion c = max(0, c + x - 11), n = n + 1 if c > 0 else 0 (and 9 - x below).
TEST_F(TwView, CusumSumLandingOnZeroEndsItsRun)
{
    analysis::ControlForm* form = cusum({ "12", "10", "11", "8", "10", "9" }, "10", "2", "0.5", "5");
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridColumn(g, 8), (QStringList { "1", "-1", "0", "-3", "-1", "-2" }));
    EXPECT_EQ(gridColumn(g, 9), (QStringList { "-3", "-1", "-2", "1", "-1", "0" }));
    EXPECT_EQ(gridColumn(g, 2), (QStringList { "1", "0", "0", "0", "0", "0" }));
    EXPECT_EQ(gridColumn(g, 3), (QStringList { "1", "0", "0", "0", "0", "0" }));
    EXPECT_EQ(gridColumn(g, 4), (QStringList { "0", "0", "0", "1", "0", "0" }));
    EXPECT_EQ(gridColumn(g, 5), (QStringList { "0", "0", "0", "1", "0", "0" }));
}

// Subgroups: sigma estimated from rows of three is the sigma of single values; the plotted means vary
// by sigma / sqrt(3). Rows (1,2,3) and (2,4,6): s = 1 and 2, sbar 1.5, c4(3) = 0.8862,
// sigma = 1.692620176..., means sigma = 0.97723471... (python3: 1.5/0.8862/sqrt(3)).
TEST_F(TwView, CusumSubgroupSigmaIsThatOfTheMeans)
{
    fill({ { "1", "2", "3" }, { "2", "4", "6" } });
    select(1, 1, 3, 2);
    orderLabels();
    optionForm("3", "", "0.5", "5");
    click("mnuCUSUM");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ChartOne()->model().header().text,
        "CUSUM control chart (Target : 3 , Standard deviation : 0.97723471)");
    EXPECT_EQ(gridColumn(*form->DataView(), 1), (QStringList { "2", "4" }));
    EXPECT_EQ(gridColumn(*form->DataView(), 6), (QStringList { "4.88617357", "4.88617357" }));
}

// Subgroups selected from the bottom-right corner: rows are walked bottom first, the subgroup sigma is
// the same. Rows (1,2,3) and (2,4,6) read as means 4 then 2; T 3, k 0.5, h 5 and
// sigma 1.5/0.8862/sqrt(3) = 0.97723471: U = x - (T + k s) and L = (T - k s) - x rounded to 8 decimals
// (python3): U 0.51138264, -1.48861736; L -1.48861736, 0.51138264.
TEST_F(TwView, CusumRightToLeftBottomUpSubgroupsWithLabels)
{
    fill({ { "1", "2", "3", "L1" }, { "2", "4", "6", "L2" } });
    select(3, 2, 1, 1);
    columnLabels("4", "Angle90");
    optionForm("3", "", "0.5", "5");
    click("mnuCUSUM");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ChartOne()->model().header().text,
        "CUSUM control chart (Target : 3 , Standard deviation : 0.97723471)");
    EXPECT_EQ(gridRows(*form->DataView(), 1, 2),
        (QStringList { "4|0.51138264|1|0|0|4.88617357||0.51138264|-1.48861736",
            "2|0|0|0.51138264|1|4.88617357||-1.48861736|0.51138264" }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(labels(m.axis(1)), (QStringList { "L2@1", "L1@2" }));
    EXPECT_EQ(m.axis(1).annotationRotation, 90);
}

// Sums past the range of a double: C+ of 1e308 + 1e308, C- likewise, and a deviation from a far target
// that overflows by itself. Each is refused before the window: no "Infinity" cell, and no NaN sum
// that the run tests would read as 0.
TEST_F(TwView, CusumRefusesSumsBeyondTheRangeOfADouble)
{
    struct Case {
        QStringList cells;
        QString target;
    };
    const Case cases[] = {
        { { "1e308", "1e308", "1e308" }, "0" },
        { { "-1e308", "-1e308", "-1e308" }, "0" },
        { { "1e308", "5", "6" }, "-1e308" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells.join(' ').toStdString() + " target " + c.target.toStdString());
        sheet().clearRange(1, 1, 5, 20);
        restartTranscript();
        column(c.cells);
        select(1, 1, 1, 3);
        orderLabels();
        optionForm(c.target, "1", "0.5", "5");
        click("mnuCUSUM");
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(transcript(), QStringList { "! Please, input valid data" });
        EXPECT_EQ(openControlWindows(), 0);
    }
}
