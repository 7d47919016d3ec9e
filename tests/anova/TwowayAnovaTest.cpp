// Two-way analysis of variance from its tool through the three-column dialog to the result window, and
// the second two-way report that no command starts.
#include "AnovaFixture.h"

#include "anova/AnovaProcedures.h"
#include "anova/TwowayAnova.h"
#include "platform/grid/SheetView.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace anovatest;

namespace {

// Factor A with 2 levels, factor B with 3, two replicates per cell and a clear interaction (case T1 of
// tests/anova/anova_reference.py).
const std::vector<QStringList> T1 { { "1", "1", "10.2" }, { "1", "1", "9.8" }, { "1", "2", "12.1" },
    { "1", "2", "12.5" }, { "1", "3", "14.0" }, { "1", "3", "13.6" }, { "2", "1", "11.0" },
    { "2", "1", "11.4" }, { "2", "2", "11.9" }, { "2", "2", "12.3" }, { "2", "3", "10.5" },
    { "2", "3", "10.1" } };
// Three levels of A, two of B, three replicates, negative responses (case T2).
const std::vector<QStringList> T2 { { "1", "1", "-2.31" }, { "1", "1", "-2.35" }, { "1", "1", "-2.28" },
    { "1", "2", "-1.90" }, { "1", "2", "-1.97" }, { "1", "2", "-1.88" }, { "2", "1", "-2.50" },
    { "2", "1", "-2.44" }, { "2", "1", "-2.58" }, { "2", "2", "-2.02" }, { "2", "2", "-2.10" },
    { "2", "2", "-1.99" }, { "3", "1", "-2.20" }, { "3", "1", "-2.27" }, { "3", "1", "-2.21" },
    { "3", "2", "-2.40" }, { "3", "2", "-2.33" }, { "3", "2", "-2.45" } };

const QString TwowayStarting = QStringLiteral("Two-way ANOVA is starting");
const QString TwowayCompleted = QStringLiteral("Two-way ANOVA is completed");
const QString TwowayImproper = QStringLiteral("Improper data for two-way ANOVA");

using TwowayAnova = AnovaFixture;

} // namespace

TEST_F(TwowayAnova, BalancedWithInteractionAgainstAnIndependentAnova)
{
    fillRows(T1);
    runTwoway(1, 1, 3, 12);

    EXPECT_EQ(runner.shown, QStringList { "Selection2" });
    EXPECT_EQ(transcript(), (QStringList { TwowayStarting, TwowayCompleted }));
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("Two-way ANOVA"));
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
    EXPECT_EQ(main->state().AnovaLevelsA, 2);
    EXPECT_EQ(main->state().AnovaLevelsB, 3);
    EXPECT_EQ(main->state().AnovaReplicates, 2);

    // Expected: tests/anova/anova_reference.py case T1 (exact fractions; mpmath F survival and the t point
    // for 6 df), the table R's aov(y ~ factor(A) * factor(B)) gives.
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxRows(), 31);
    const QStringList rows = gridRows(g, 1, 31);
    EXPECT_EQ(rows.mid(0, 2),
        (QStringList { "1. ANOVA Table|||||", "Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-value" }));
    EXPECT_EQ(rows.mid(2, 11),
        (QStringList {
            "A|2.083333|1|2.083333|26.041667|" + g.text(6, 3),
            "B|6.246667|2|3.123333|39.041667|" + g.text(6, 4),
            "A*B|11.646667|2|5.823333|72.791667|" + g.text(6, 5),
            "Error|0.48|6|0.08||",
            "Sum|20.456667|11|||",
            "Test result :|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Reject H0|||",
            "|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Reject H0|||",
            "|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Reject H0|||",
        }));
    EXPECT_NEAR(g.value(6, 3), 0.00221463923344219, 1e-14);
    EXPECT_NEAR(g.value(6, 4), 0.000363349017825934, 1e-14);
    EXPECT_NEAR(g.value(6, 5), 0.0000620153775603006, 1e-14);
    EXPECT_EQ(rows.mid(13),
        (QStringList {
            "2-1. (Factor A) - A 95% CI on the treatment mean|||||",
            "Level|Lower confidence limit|Mean|Upper confidence limit|Replicates|",
            "1|11.750788|12.033333|12.315878|6|",
            "2|10.917455|11.2|11.482545|6|",
            "|||||",
            "2-2. (Factor B) - A 95% CI on the treatment mean|||||",
            "1|10.253954|10.6|10.946046|4|",
            "2|11.853954|12.2|12.546046|4|",
            "3|11.703954|12.05|12.396046|4|",
            "|||||",
            "3. (A,B combination) - A 95% CI on the treatment mean|||||",
            "Level|Lower confidence limit|Mean|Upper confidence limit|Experiment data|",
            "A1B1|9.510618|10|10.489382|2|",
            "A1B2|11.810618|12.3|12.789382|2|",
            "A1B3|13.310618|13.8|14.289382|2|",
            "A2B1|10.710618|11.2|11.689382|2|",
            "A2B2|11.610618|12.1|12.589382|2|",
            "A2B3|9.810618|10.3|10.789382|2|",
        }));
    for (int r = 1; r <= 31; ++r)
        EXPECT_EQ(g.rowHidden(r), r == 18 || r == 23) << r;
    EXPECT_EQ(g.rowHeight(31), 15);
    EXPECT_EQ(g.typeHAlign(1, 14), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 24), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(3, 13), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(2, 13), grid::HAlign::Right);
    EXPECT_GE(g.colWidth(6), 20);
    for (int r : { 1, 14, 19, 24 })
        EXPECT_EQ(w->dataViewWidget()->columnSpan(r - 1, 0), 6) << r;

    // Main Effects: the level means of A and B as two lines over the level numbers, A's line shorter.
    const chart::ChartModel& m = w->DataChartView()->model();
    EXPECT_EQ(m.header().text, QStringLiteral("Main Effects"));
    EXPECT_EQ(m.group(1).numSeries(), 2);
    EXPECT_EQ(m.group(1).numPoints(1), 3);
    EXPECT_EQ(points(m, 1, 1), (QStringList { "1:12.033333", "2:11.2" }));
    EXPECT_EQ(points(m, 1, 2), (QStringList { "1:10.6", "2:12.2", "3:12.05" }));
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList { "Factor A", "Factor B" }));
    // The second group: two high-low-open-close items per level at the levels' x positions 1 to
    // max(a, b), without any value, so it draws nothing and lists nothing in the legend.
    const chart::ChartGroup& limits = m.group(2);
    EXPECT_EQ(limits.chartType(), chart::ChartType::HiLoOpenClose);
    EXPECT_EQ(limits.numSeries(), 8);
    EXPECT_EQ(limits.numPoints(1), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(limits.x(1, p), p);
    for (int s = 1; s <= 8; ++s)
        EXPECT_TRUE(points(m, 2, s).isEmpty()) << s;
    EXPECT_TRUE(limits.seriesLabels().isEmpty());
    EXPECT_EQ(m.legend().text, QStringLiteral("Item"));
    EXPECT_EQ(m.axis(1).title, QStringLiteral("Factor Levels"));
    EXPECT_TRUE(m.axis(2).title.isEmpty());
    EXPECT_FALSE(m.axis(3).isShowing);
    // No marker on the frame: the means run from 10.6 to 12.2 and the range adds 0.08 on each side;
    // x from 0.95 to 3.05.
    EXPECT_EQ(range(m, 1), QStringLiteral("0.95..3.05"));
    EXPECT_EQ(range(m, 2), QStringLiteral("10.52..12.28"));
}

TEST_F(TwowayAnova, NegativeResponsesInShuffledRowsMatchTheSortedBlock)
{
    // The rows of a cell need not lie together: only the last row names the layout's size.
    std::vector<QStringList> shuffled = T2;
    std::reverse(shuffled.begin(), shuffled.end() - 1);
    fillRows(shuffled);
    runTwoway(1, 1, 3, 18);
    ASSERT_NE(current(), nullptr);
    const grid::SheetModel& g = *current()->DataView();
    // Expected: tests/anova/anova_reference.py case T2.
    EXPECT_EQ(gridRows(g, 3, 7).join(u'\n'),
        (QStringList { "A|0.128078|2|0.064039|23.007984|" + g.text(6, 3),
             "B|0.245|1|0.245|88.023952|" + g.text(6, 4), "A*B|0.364033|2|0.182017|65.39521|" + g.text(6, 5),
             "Error|0.0334|12|0.002783||", "Sum|0.770511|17|||" })
            .join(u'\n'));
    EXPECT_NEAR(g.value(6, 4), 7.10202993485703e-7, 1e-15);
    EXPECT_EQ(gridRows(g, 16, 18),
        (QStringList { "1|-2.161927|-2.115|-2.068073|6|", "2|-2.318594|-2.271667|-2.224739|6|",
            "3|-2.356927|-2.31|-2.263073|6|" }));
    EXPECT_EQ(gridRows(g, 21, 22),
        (QStringList { "1|-2.387205|-2.348889|-2.310573|9|", "2|-2.153872|-2.115556|-2.077239|9|" }));
    EXPECT_EQ(gridRows(g, 26, 31).back(), QStringLiteral("A3B2|-2.459699|-2.393333|-2.326968|3|"));
    const chart::ChartModel& m = current()->DataChartView()->model();
    EXPECT_EQ(points(m, 1, 1), (QStringList { "1:-2.115", "2:-2.271667", "3:-2.31" }));
    EXPECT_EQ(points(m, 1, 2), (QStringList { "1:-2.348889", "2:-2.115556" }));
}

TEST_F(TwowayAnova, Refusals)
{
    struct Case {
        const char* what;
        std::vector<QStringList> rows;
        QStringList transcript;
    };
    auto withRow = [](int at, const QStringList& row) {
        std::vector<QStringList> rows = T1;
        rows[static_cast<std::size_t>(at)] = row;
        return rows;
    };
    std::vector<QStringList> thirteen = T1;
    thirteen.insert(thirteen.begin(), { "1", "1", "10.0" });
    std::vector<QStringList> single;
    for (int k = 0; k < 12; k += 2)
        single.push_back(T1[static_cast<std::size_t>(k)]);
    std::vector<QStringList> flat { { "1", "1", "1" }, { "1", "1", "1" }, { "1", "2", "2" },
        { "1", "2", "2" }, { "2", "1", "3" }, { "2", "1", "3" }, { "2", "2", "4" }, { "2", "2", "4" } };
    // Every refusal but the negative factor's gives its reason on a second line (block rows 1 to 12 are
    // worksheet rows 1 to 12).
    const QString balance = "- " + TwowayImproper + "\r\n\r";
    const QString oneFilled = "! " + TwowayImproper + "\r\n\r";
    auto shortCell = [&](const char* cell, const char* holds) {
        return QStringList { balance + QStringLiteral("Cell %1 holds %2; every cell needs 2").arg(cell, holds) };
    };
    const std::vector<Case> cases {
        { "13 rows for 6 cells", thirteen, { balance + "13 rows cannot give the 2 x 3 cells equal replicates" } },
        { "one row per cell", single, { balance + "Every cell needs at least 2 replicates; each holds 1" } },
        { "a single level of A", withRow(11, { "1", "3", "10.1" }), { balance + "Factor A needs at least 2 levels" } },
        { "no spread inside the cells", flat,
            { balance + "The replicates of every cell are equal: no error variation is left" } },
        { "letters as a response", withRow(3, { "1", "2", "abc" }),
            { oneFilled + "Row 4 holds a level of A but no response" } },
        { "empty factor A beside a response", withRow(3, { "", "2", "12.5" }),
            { oneFilled + "Row 4 holds a response but no level of A" } },
        { "negative factor A", withRow(3, { "-1", "2", "12.5" }), { "! Include improper input factor" } },
        { "an empty row counts but leaves its cell short", withRow(3, { "", "", "" }),
            shortCell("A1B2", "1 valid row") },
        { "factor B with a unit", withRow(3, { "1", "2kg", "12.5" }), shortCell("A1B2", "1 valid row") },
        { "a level beyond the last row's", withRow(0, { "3", "1", "10.2" }),
            { balance + "Row 1 holds level 3 of A; the levels of A are whole numbers from 1 to 2" } },
        { "a level of B past the last row's", withRow(5, { "1", "4", "13.6" }),
            { balance + "Row 6 holds level 4 of B; the levels of B are whole numbers from 1 to 3" } },
        { "a row twice in one cell", withRow(2, { "1", "1", "12.1" }), shortCell("A1B1", "3 valid rows") },
        { "last row without factor A", withRow(11, { "", "3", "" }),
            { balance + "Levels are whole numbers from 1 to 1000; the last row holds A 0 and B 3" } },
        { "last row with a fractional level", withRow(11, { "2.5", "3", "10.1" }),
            { balance + "Levels are whole numbers from 1 to 1000; the last row holds A 2.5 and B 3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 100);
        fillRows(c.rows);
        activateWorksheet();
        restartTranscript();
        runTwoway(1, 1, 3, static_cast<int>(c.rows.size()));
        EXPECT_EQ(transcript(), c.transcript);
        EXPECT_EQ(current(), nullptr);
        EXPECT_EQ(openResultWindows(), 0);
    }
}

TEST_F(TwowayAnova, BlockDrawnUpwardsGivesTheSameReport)
{
    fillRows(T1);
    runTwoway(1, 12, 3, 1);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(gridRows(*current()->DataView(), 3, 3),
        QStringList { "A|2.083333|1|2.083333|26.041667|" + current()->DataView()->text(6, 3) });
}

// The row a reason names is the worksheet row, also in a block drawn from its bottom up.
TEST_F(TwowayAnova, ReasonNamesTheWorksheetRowOfAnUpwardBlock)
{
    std::vector<QStringList> rows = T1;
    rows[8] = { "", "2", "11.9" };
    fillRows(rows);
    runTwoway(1, 12, 3, 1);
    EXPECT_EQ(transcript(), QStringList { "! " + TwowayImproper + "\r\n\rRow 9 holds a response but no level of A" });
    EXPECT_EQ(current(), nullptr);
}

TEST_F(TwowayAnova, SecondReportProcedure)
{
    // The eight-row example: SS 18, 72, 8, error 8, sum 106; F0 9, 36, 4 (tests/anova/anova_reference.py
    // case T3, p-values to six decimals).
    fill({ { "1", "1", "1" }, { "1", "1", "3" }, { "1", "2", "5" }, { "1", "2", "7" }, { "2", "1", "2" },
        { "2", "1", "4" }, { "2", "2", "10" }, { "2", "2", "12" } });
    select(1, 1, 3, 8);
    main->state().BlockRow = 1;
    main->state().BlockRow2 = 8;
    main->state().BlockRowStep = 1;
    main->state().SelectedColumn1 = 1;
    main->state().SelectedColumn2 = 2;
    main->state().XLabelColumn = 3;
    anova::TwowayANOVAInfoSave(*main, true);

    EXPECT_EQ(transcript(), QStringList { TwowayCompleted });
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("Two-way ANOVA"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxRows(), 13);
    EXPECT_EQ(gridRows(g, 1, 13),
        (QStringList {
            "1. Two-way ANOVA Table|||||",
            "Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-vlaue",
            "Factor A|18|1|18|9|0.039942",
            "Factor B|72|1|72|36|0.003883",
            "A*B|8|1|8|4|0.116117",
            "Error|8|4|2||",
            "Sum|106|7|||",
            "Test result :|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Fail to reject H0|||",
            "|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Reject H0|||",
            "|(significance level 5%)|Fail to reject H0|||",
            "|(significance level 1%)|Fail to reject H0|||",
        }));
    EXPECT_GE(g.colWidth(6), 18);
    EXPECT_EQ(g.rowHeight(13), 15);
    EXPECT_EQ(w->DataChartView()->model().group(1).maxPoints(), 0);

    // Its own refusal texts: 9 rows for 4 cells, and a row with only one of factor A and response filled.
    sheet().setText(1, 9, QStringLiteral("2"));
    sheet().setText(2, 9, QStringLiteral("2"));
    sheet().setText(3, 9, QStringLiteral("9"));
    restartTranscript();
    main->state().BlockRow2 = 9;
    activateWorksheet();
    anova::TwowayANOVAInfoSave(*main, true);
    EXPECT_EQ(transcript(),
        QStringList { "- Confirm experiment data\r\n\r9 rows cannot give the 2 x 2 cells equal replicates" });
    sheet().clearRange(1, 9, 3, 9);
    sheet().setText(3, 2, QString());
    restartTranscript();
    main->state().BlockRow2 = 8;
    activateWorksheet();
    anova::TwowayANOVAInfoSave(*main, true);
    EXPECT_EQ(transcript(), QStringList { "! Improper data with two columns\r\n\rRow 2 holds a level of A but no response" });
    EXPECT_EQ(current(), nullptr);
}

TEST_F(TwowayAnova, LookAtTheMainEffectsChart)
{
    // Ten levels of A and four of B around 74.002, three replicates: a picture of the chart to look at.
    std::vector<QStringList> rows;
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 4; ++j)
            for (int k = 0; k < 3; ++k)
                rows.push_back({ QString::number(i), QString::number(j),
                    QString::number(74.002 + 0.001 * ((i * 7) % 5) - 0.002 * j + 0.0005 * k, 'f', 4) });
    fillRows(rows);
    runTwoway(1, 1, 3, static_cast<int>(rows.size()));
    ASSERT_NE(current(), nullptr);
    const QByteArray dir = qgetenv("ORVEX_SHOTS");
    if (!dir.isEmpty()) {
        analysis::DataChart* w = current();
        w->resize(900, 600);
        w->dataViewWidget()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/twoway_grid.png"));
        w->DataChartTab()->setCurrentIndex(0);
        w->DataChartView()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/twoway_chart.png"));
    }
}

// The corrected sum of squares both analyses share: a rounding step below 0 is 0, but an overflowed sum
// must stay what it is (a clamp to 0 turned inf - inf into a report of no spread).
TEST(AnovaSums, CorrectedSquaresKeepsOverflowVisible)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(anova::correctedSquares(10, 2, 4), 9);
    EXPECT_EQ(anova::correctedSquares(1e-20, 1e-9, 1), 0); // below 0 by rounding: no spread
    EXPECT_TRUE(std::isinf(anova::correctedSquares(inf, 3, 3)));
    EXPECT_TRUE(std::isnan(anova::correctedSquares(inf, 8.9e284, 3)));
    EXPECT_TRUE(std::isnan(anova::correctedSquares(std::nan(""), 0, 3)));
}

// Cells whose values near 1E300 overflow every square: the two-way analysis refuses them with its
// improper-data message (no icon, no log line), whichever sum gave out first.
TEST(AnovaSums, TwowayRefusesSumsOfSquaresThatAreNotNumbers)
{
    std::vector<anova::TwowayRow> rows;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            for (double y : { 1e300, 2e300, 4e300 })
                rows.push_back({ { true, double(i) }, { true, double(j) }, { true, y } });
    const anova::TwowayTexts texts { "balance", "one filled", "negative", "improper" };
    const anova::TwowayOutcome out = anova::computeTwoway(rows, rows.back(), texts);
    ASSERT_TRUE(out.refusal.has_value());
    EXPECT_EQ(out.refusal->message, QStringLiteral("improper\r\n\rThe responses are too large for sums of squares"));
    EXPECT_FALSE(out.refusal->exclamation);
    EXPECT_TRUE(out.refusal->cancelLine.isEmpty());
}
