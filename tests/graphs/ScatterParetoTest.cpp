// The scatterplot and the Pareto chart from their tools through the column dialog.
#include "GraphViewFixture.h"

#include "analysis/ColumnChoice.h"

using namespace graphs::testing;

class ScatterView : public GraphViewFixture {};

class ParetoView : public GraphViewFixture {};

namespace {

const QString ScStart = QStringLiteral("Scatterplot generation is starting");
const QString ScCompleted = QStringLiteral("Scatterplot generation is completed");
const QString ScCancel = QStringLiteral("Cancel scatterplot generation");
const QString PaStart = QStringLiteral("Pareto chart generation is starting");
const QString PaCompleted = QStringLiteral("Pareto chart generation is completed");
const QString PaCancel = QStringLiteral("Cancel pareto chart generation");

}  // namespace

TEST_F(ScatterView, WorkedExamplesGiveTheHeaderAndSumRow)
{
    struct Case {
        std::initializer_list<QStringList> rows;
        QString header;
        QString sumRow;
    };
    const Case cases[] = {
        {{{"1", "2"}, {"2", "4"}, {"3", "6"}},
         "Scatterplot ( fitted regression line : Y = 0 + 2 X,   correlation coefficient(r) = 1 )",
         "Sum|2|4|0|0|4|2"},
        {{{"1", "6"}, {"2", "4"}, {"3", "2"}},
         "Scatterplot ( fitted regression line : Y = 8 -2 X,   correlation coefficient(r) = -1 )",
         "Sum|2|4|0|0|-4|2"},
        {{{"1", "1"}, {"2", "2"}, {"3", "1"}},
         "Scatterplot ( fitted regression line : Y = 1.333333,          correlation coefficient(r) = 0 )",
         "Sum|2|1.333333|0|0|0|2"},
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 5);
        fill(c.rows);
        select(1, 1, 2, 3);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuDotplot");
        EXPECT_EQ(captionsSeen, (QStringList{"X-Axis", "Y-Axis"}));
        EXPECT_EQ(transcript(), (QStringList{ScStart, ScCompleted}));
        ASSERT_NE(chartWindow(), nullptr);
        EXPECT_EQ(chartWindow()->tag(), QStringLiteral("1"));
        EXPECT_EQ(model().header().text, c.header);
        EXPECT_EQ(cells(resultGrid(), 0, 6, 4, 4).front(), c.sumRow);
        EXPECT_FALSE(main->state().SelectionConfirmed);
    }
    // The points, the fitted line and the axis titles of the last case.
    const chart::ChartModel& m = model();
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:1", "2:2", "3:1"}));
    // The fitted line through its two ends, the least and the greatest x.
    EXPECT_EQ(seriesPoints(m, 1, 2), (QStringList{"1:1.333333", "3:1.333333"}));
    EXPECT_EQ(m.group(1).style(1).symbol.shape, chart::Shape::Circle);
    EXPECT_EQ(m.group(1).style(2).line.color, chart::rgb(255, 0, 0));
    EXPECT_EQ(m.axis(1).title, QStringLiteral("X"));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Y"));
}

// The header's equation by the sign of the slope, worked by hand for x = 1, 2, 3 (Sxx = 2, b = (y3 - y1) / 2,
// a = mean y - 2 b). y1 = y2 with y3 apart gives r = |Sxy| / sqrt(Sxx Syy) = sqrt(3) / 2 = 0.866025403784
// (to 12 decimals) whatever y3 - y1 is. A slope of 2E-7 is 0 at 6 decimals: its sign and operator stay.
TEST_F(ScatterView, TheEquationKeepsTheSlopesSign)
{
    struct Case {
        const char* what;
        std::initializer_list<QStringList> rows;
        const char* equation;
    };
    const Case cases[] = {
        { "rising", { { "1", "3" }, { "2", "5" }, { "3", "7" } },
            "Y = 1 + 2 X,   correlation coefficient(r) = 1 )" },
        { "falling", { { "1", "7" }, { "2", "5" }, { "3", "3" } },
            "Y = 9 -2 X,   correlation coefficient(r) = -1 )" },
        // b = -2E-7, a = 499.5159998667 + 4E-7 = 499.5160002667.
        { "falling, 0 at 6 decimals", { { "1", "499.516" }, { "2", "499.516" }, { "3", "499.5159996" } },
            "Y = 499.516 -0 X,   correlation coefficient(r) = -0.866025403784 )" },
        // b = 2E-7, a = 500.0000001333 - 4E-7 = 499.9999997333.
        { "rising, 0 at 6 decimals", { { "1", "500" }, { "2", "500" }, { "3", "500.0000004" } },
            "Y = 500 + 0 X,   correlation coefficient(r) = 0.866025403784 )" },
        { "falling below 0", { { "1", "-4" }, { "2", "-6" }, { "3", "-8" } },
            "Y = -2 -2 X,   correlation coefficient(r) = -1 )" },
        { "rising below 0", { { "1", "-5" }, { "2", "-3" }, { "3", "-1" } },
            "Y = -7 + 2 X,   correlation coefficient(r) = 1 )" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 5);
        fill(c.rows);
        select(1, 1, 2, 3);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuDotplot");
        EXPECT_EQ(transcript(), (QStringList { ScStart, ScCompleted }));
        ASSERT_NE(chartWindow(), nullptr);
        EXPECT_EQ(model().header().text,
            QStringLiteral("Scatterplot ( fitted regression line : ") + QString::fromLatin1(c.equation));
    }
}

TEST_F(ScatterView, SmallScaleDataAreFittedWithoutRounding)
{
    // Squared deviations of 1e-12 vanish at 10 decimals; the unrounded sums keep them. Expected from a
    // python3 two-pass computation in the same order: b = 999999.9999712443, a = -999994.9999712444,
    // r = 0.9999999999999999 (shown to 12 decimals as 1).
    fill({{"1", "5"}, {"1.000001", "6"}, {"1.000002", "7"}});
    sheet().setText(1, grid::HeaderRow2, QStringLiteral("Gap"));
    select(1, 1, 2, 3);
    chooseColumns("1", "2");
    click("mnuDotplot");
    EXPECT_EQ(transcript(), (QStringList{ScStart, ScCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    const QString header = model().header().text;
    EXPECT_TRUE(header.contains(QStringLiteral("Y = -999994.999971 + 999999.999971 X"))) << header.toStdString();
    EXPECT_TRUE(header.endsWith(QStringLiteral("correlation coefficient(r) = 1 )"))) << header.toStdString();
    EXPECT_EQ(model().axis(1).title, QStringLiteral("Gap"));
}

TEST_F(ScatterView, Refusals)
{
    struct Case {
        std::initializer_list<QStringList> rows;
        QStringList transcript;
    };
    const Case cases[] = {
        {{{"a", "2"}, {"2", "4"}, {"3", "5"}}, {ScStart, "! Fail scatterplot generation", ScCancel}},
        {{{"1", "2"}, {"1", "4"}, {"1", "5"}},
         {ScStart, "! Fail scatterplot generation because of same data ", ScCancel}},
        {{{"1", "2"}, {"2", "2"}, {"3", "2"}},
         {ScStart, "! Fail scatterplot generation because of same data", ScCancel}},
        {{{"1", "2"}, {"2", ""}, {"3", "5"}}, {ScStart, "! Fail scatterplot generation", ScCancel}},
        // Deviations past 1e154 square beyond the largest double: no sum of squares to show or fit. Where no
        // chart's axis could span the values either, the message says so in the words such a chart shows.
        {{{"1e300", "2"}, {"5e300", "4"}, {"9e300", "5"}},
         {ScStart,
          "! Fail scatterplot generation\r\n\rThis chart is not drawn: its x axis would run from 1E+300 to 9E+300, and "
          "a chart's axis reaches no further than 1E+250 either side of 0.",
          ScCancel}},
        {{{"1e200", "2"}, {"5e200", "4"}, {"9e200", "5"}}, {ScStart, "! Fail scatterplot generation", ScCancel}},
        {{{"1", "-1e300"}, {"2", "1e300"}, {"3", "5"}},
         {ScStart,
          "! Fail scatterplot generation\r\n\rThis chart is not drawn: its y axis would run from -1E+300 to 1E+300, "
          "and a chart's axis reaches no further than 1E+250 either side of 0.",
          ScCancel}},
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 5);
        fill(c.rows);
        select(1, 1, 2, 3);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuDotplot");
        EXPECT_EQ(transcript(), c.transcript);
        EXPECT_EQ(openResultWindows(), 0);
        EXPECT_EQ(main->state().CurrentDataChart, nullptr);
    }
    // Cancel in the dialog: only the dialog's line.
    restartTranscript();
    cancelColumns(analysis::Selection::FormName);
    click("mnuDotplot");
    EXPECT_EQ(transcript(), QStringList{"Cancel selection of variables"});
}

// The block unselected while the column dialog is open: the message, and the cancel line that ends the run
// the starting line began.
TEST_F(ScatterView, BlockLostWhileChoosingEndsTheRun)
{
    fill({{"1", "2"}, {"2", "3"}, {"3", "5"}});
    select(1, 1, 2, 3);
    activateWorksheet();
    restartTranscript();
    runner.expect(analysis::Selection::FormName, [this](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        sheet().clearSelection();
        s->SelOk->click();
    });
    click("mnuDotplot");
    EXPECT_EQ(transcript(), (QStringList{ScStart, "! Select valid data", ScCancel}));
    EXPECT_EQ(openResultWindows(), 0);
}

TEST_F(ScatterView, SelectionShapesOfTheColumnChoice)
{
    fill({{"1", "2", "3"}, {"2", "3", "4"}});
    struct Case {
        int c1, r1, c2, r2;
        QString message;
    };
    const Case cases[] = {
        {1, 0, 3, 0, QString()},  // whole columns: dialog
        {0, 1, 0, 2, "Please, select two columns."},
        {1, 0, 1, 0, "Please, select two columns"},
        {1, 1, 1, 2, "Please,select two columns"},
        {5, 1, 7, 2, "Select data from worksheet"},  // wholly right of the data
        {5, 1, 3, 2, QString()},  // dragged leftwards onto the last data column: dialog
    };
    for (const Case& c : cases) {
        sheet().setSelection(c.c1, c.r1, c.c2, c.r2);
        activateWorksheet();
        restartTranscript();
        if (c.message.isEmpty())
            cancelColumns(analysis::Selection::FormName);
        click("mnuDotplot");
        if (c.message.isEmpty()) {
            EXPECT_EQ(runner.shown, QStringList{"Selection"});
        } else {
            EXPECT_EQ(transcript(), QStringList{"! " + c.message}) << c.c1 << "," << c.r1;
            EXPECT_TRUE(runner.shown.isEmpty());
        }
    }
}

// The sum row follows the pairs and the grid ends at 1,000,000 rows: at most 999,999 pairs leave it
// room. That many are drawn with the sum row in place; a whole sheet of pairs is refused before any
// window. Pairs x = 1..n, y = 2x + (-1)^x: the sum row holds the means (n + 1) / 2 and n + 1 - 1/n
// (n = 999,999: 500000 and 999999.999998999..., shown to 6 decimals as 999999.999999).
TEST_F(ScatterView, PairsUpToTheRoomTheSumRowNeeds)
{
    constexpr int largest = 999999;
    std::vector<double> x(largest + 1), y(largest + 1);
    for (int i = 1; i <= largest + 1; ++i) {
        x[static_cast<size_t>(i - 1)] = i;
        y[static_cast<size_t>(i - 1)] = 2.0 * i + (i % 2 == 0 ? 1 : -1);
    }
    sheet().setMaxRows(largest + 1);
    sheet().setNumbers(1, 1, x);
    sheet().setNumbers(2, 1, y);

    runOnColumnsOneAndTwo("mnuDotplot", 1, largest + 1);
    EXPECT_EQ(transcript(), (QStringList{ScStart, "! Fail scatterplot generation\r\n\r"
                                                  "The report holds at most 999999 pairs.",
                                         ScCancel}));
    EXPECT_EQ(openResultWindows(), 0);

    runOnColumnsOneAndTwo("mnuDotplot", 1, largest);
    EXPECT_EQ(transcript(), (QStringList{ScStart, ScCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    const grid::SheetModel& g = resultGrid();
    EXPECT_EQ(g.maxRows(), grid::MaxGridSize);
    EXPECT_EQ(g.text(0, grid::MaxGridSize), QStringLiteral("Sum"));
    EXPECT_EQ(g.text(1, grid::MaxGridSize), QStringLiteral("500000"));
    EXPECT_EQ(g.text(2, grid::MaxGridSize), QStringLiteral("999999.999999"));
}

TEST_F(ParetoView, WorkedExampleWithOtherRows)
{
    fill({{"A", "2"}, {"B", "2"}, {"Other", "1"}, {"C", "1"}, {" Other ", "1"}, {"D", "3"}});
    select(1, 1, 2, 6);
    chooseColumns("1", "2");
    click("mnuPareto");
    EXPECT_EQ(captionsSeen, (QStringList{"Item", "Quantity"}));
    EXPECT_EQ(offered, (QStringList{"1", "2"}));
    EXPECT_EQ(transcript(), (QStringList{PaStart, PaCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Pareto chart"));
    EXPECT_EQ(chartWindow()->tag(), QStringLiteral("2"));
    const grid::SheetModel& g = resultGrid();
    EXPECT_EQ(cells(g, 0, 5, 0, 0).front(),
              QStringLiteral("No.|Item|Quantity|Percent(%)|Cumulative quantity|Cumulative percent(%)"));
    EXPECT_EQ(cells(g, 1, 5, 1, 5),
              (QStringList{"D|3|30|3|30", "B|2|20|5|50", "A|2|20|7|70", "C|1|10|8|80", "Other|2|20|10|100"}));
    const chart::ChartModel& m = model();
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:3", "2:2", "3:2", "4:1", "5:2"}));
    EXPECT_EQ(seriesPoints(m, 2, 1), (QStringList{"0.5:0", "1.5:30", "2.5:50", "3.5:70", "4.5:80", "5.5:100"}));
    EXPECT_EQ(labels(m.axis(1)), (QStringList{"D@1", "B@2", "A@3", "C@4", "Other@5"}));
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), 10);
    EXPECT_DOUBLE_EQ(m.bound(3, chart::ChartModel::Bound::Max), 100);
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Quantity"));
    EXPECT_EQ(m.axis(3).title, QStringLiteral("Cumulative percent(%)"));
    EXPECT_EQ(m.group(1).style(1).fill.color, chart::rgb(128, 128, 255));
}

TEST_F(ParetoView, EqualQuantitiesFollowTheExchangeSort)
{
    struct Case {
        std::initializer_list<QStringList> rows;
        QString order;
    };
    const Case cases[] = {
        {{{"A", "5"}, {"B", "3"}, {"C", "5"}}, "C,A,B"},
        {{{"a", "5"}, {"b", "5"}, {"c", "7"}}, "c,b,a"},
        {{{"a", "7"}, {"b", "5"}, {"c", "5"}, {"d", "9"}}, "d,a,b,c"},
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 10);
        fill(c.rows);
        select(1, 1, 2, static_cast<int>(c.rows.size()));
        activateWorksheet();
        chooseColumns("1", "2");
        click("mnuPareto");
        ASSERT_NE(chartWindow(), nullptr);
        QStringList items;
        for (int r = 1; r <= resultGrid().maxRows(); ++r)
            items << resultGrid().text(1, r);
        EXPECT_EQ(items.join(u','), c.order);
    }
}

TEST_F(ParetoView, RowsThatCannotBePairedAndZeroTotalsAreRefused)
{
    struct Case {
        std::initializer_list<QStringList> rows;
        QString message;
    };
    const QString mismatch = QStringLiteral("Confirm selected columns data");
    const Case cases[] = {
        {{{"A", "4"}, {"B", ""}, {"", "5"}}, mismatch},  // equal counts, but B has no quantity and 5 no item
        {{{"A", "0"}, {"B", "0"}}, mismatch},
        {{{"A", "4"}, {"B", "x"}}, mismatch},
        // A total past the largest double gives no percentages.
        {{{"A", "1.7E308"}, {"B", "1.5E308"}}, mismatch},
        // A share of a whole has no negative part, not even one that would bring a sum back in range.
        {{{"A", "1.7E308"}, {"B", "-1.7E308"}, {"C", "1.6E308"}},
         mismatch + "\r\n\rRow 2 holds a negative quantity (-1.7E+308)."},
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 10);
        fill(c.rows);
        select(1, 1, 2, 3);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuPareto");
        EXPECT_EQ(transcript(), (QStringList{PaStart, "! " + c.message, PaCancel}));
        EXPECT_EQ(openResultWindows(), 0);
    }
}

TEST_F(ParetoView, OtherSumsOfZeroTakeNoShare)
{
    fill({{"A", "3"}, {"Other", "0"}, {"B", "1"}});
    select(1, 1, 2, 3);
    chooseColumns("1", "2");
    click("mnuPareto");
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(cells(resultGrid(), 1, 5, 1, 2), (QStringList{"A|3|75|3|75", "B|1|25|4|100"}));
}

// A negative quantity is refused with the worksheet row that holds it; a zero is a share like any other.
// Scratch 40, Dent 0, Crack 25, Chip 5 of 70: percents 57.1429, 35.7143, 7.1429, 0 and cumulative
// 57.1429, 92.8571, 100, 100 (exact fractions of 70, rounded half to even to 4 decimals).
TEST_F(ParetoView, NegativeQuantitiesAreRefusedWithTheirRow)
{
    const QString refused = QStringLiteral("Confirm selected columns data\r\n\r");
    struct Case {
        int firstRow;
        std::initializer_list<QStringList> rows;
        QString message;
    };
    const Case cases[] = {
        {1, {{"Scratch", "40"}, {"Burr", "-10"}, {"Dent", "0"}, {"Crack", "25"}, {"Chip", "5"}},
         refused + "Row 2 holds a negative quantity (-10)."},
        {4, {{"Scratch", "40"}, {"Dent", "0"}, {"Other", "-0.5"}, {"Chip", "5"}},
         refused + "Row 6 holds a negative quantity (-0.5)."},
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 12);
        fill(c.rows, 1, c.firstRow);
        runOnColumnsOneAndTwo("mnuPareto", c.firstRow, c.firstRow + static_cast<int>(c.rows.size()) - 1);
        EXPECT_EQ(transcript(), (QStringList{PaStart, "! " + c.message, PaCancel}));
        EXPECT_EQ(openResultWindows(), 0);
    }

    sheet().clearRange(1, 1, 3, 12);
    fill({{"Scratch", "40"}, {"Dent", "0"}, {"Crack", "25"}, {"Chip", "5"}});
    runOnColumnsOneAndTwo("mnuPareto", 1, 4);
    EXPECT_EQ(transcript(), (QStringList{PaStart, PaCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(cells(resultGrid(), 1, 5, 1, 4),
              (QStringList{"Scratch|40|57.1429|40|57.1429", "Crack|25|35.7143|65|92.8571", "Chip|5|7.1429|70|100",
                           "Dent|0|0|70|100"}));
    EXPECT_EQ(seriesPoints(model(), 2, 1),
              (QStringList{"0.5:0", "1.5:57.1429", "2.5:92.8571", "3.5:100", "4.5:100"}));
}

// A quantity is the number its cell shows: a computed 0.1 + 0.2 (shown as 0.3) ties with a typed 0.3 and
// keeps its place among equal quantities. Shares of 0.7 (exact fractions 3/7, 6/7, 1/7 rounded half to
// even to 4 decimals): 42.8571, 85.7143, 14.2857.
TEST_F(ParetoView, ComputedQuantitiesCountAsTheNumbersTheirCellsShow)
{
    fill({{"X", "0"}, {"Y", "0.3"}, {"Z", "0.1"}});
    sheet().setNumber(2, 1, 0.1 + 0.2);
    ASSERT_EQ(sheet().text(2, 1), QStringLiteral("0.3"));
    runOnColumnsOneAndTwo("mnuPareto", 1, 3);
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(cells(resultGrid(), 1, 5, 1, 3),
              (QStringList{"Y|0.3|42.8571|0.3|42.8571", "X|0.3|42.8571|0.6|85.7143", "Z|0.1|14.2857|0.7|100"}));
}

TEST_F(ParetoView, SelectionRefusalsEndTheRunTheyStarted)
{
    fill({{"A", "3"}, {"B", "1"}});
    struct Case {
        int c1, r1, c2, r2;
        QString message;
    };
    const Case cases[] = {
        {0, 1, 0, 2, "Please, select two columns"},
        {1, 0, 1, 0, "Select valid data"},
        {1, 1, 1, 2, "Select valid data"},
    };
    for (const Case& c : cases) {
        sheet().setSelection(c.c1, c.r1, c.c2, c.r2);
        activateWorksheet();
        restartTranscript();
        click("mnuPareto");
        EXPECT_EQ(transcript(), (QStringList{PaStart, "! " + c.message, PaCancel}));
    }
}

TEST_F(ScatterView, VariableSelectServesTheRegressionAndBothAnalysesOfVariance)
{
    fill({{"1", "2", "3"}, {"2", "3", "5"}});
    sheet().setText(2, grid::HeaderRow2, QStringLiteral("Load"));
    shell::SharedState& st = main->state();

    // Regression: the column titles are kept by worksheet column, also for a block dragged leftwards.
    st.AnalysisMode = shell::ModeRegression;
    select(3, 1, 2, 2);
    runner.expect(analysis::Selection::FormName, [this](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        captionsSeen = QStringList{s->Label1->text(), s->Label2->text()};
        offered.clear();
        for (int i = 0; i < s->SelList1->count(); ++i)
            offered << s->SelList1->item(i)->text();
        s->SelCancel->click();
    });
    analysis::VariableSelect(*main);
    EXPECT_EQ(captionsSeen, (QStringList{"X-Axis", "Y-Axis"}));
    EXPECT_EQ(offered, (QStringList{"2", "3"}));
    ASSERT_GT(st.ColumnHeaders.size(), 2);
    EXPECT_EQ(st.ColumnHeaders[2], QStringLiteral("Load"));
    EXPECT_EQ(st.BlockColStep, -1);

    // One-way analysis of variance: its own captions.
    st.AnalysisMode = shell::ModeOnewayAnova;
    select(1, 1, 3, 2);
    activateWorksheet();
    runner.expect(analysis::Selection::FormName, [this](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        captionsSeen = QStringList{s->Label1->text(), s->Label2->text()};
        s->SelCancel->click();
    });
    analysis::VariableSelect(*main);
    EXPECT_EQ(captionsSeen, (QStringList{"Input Factor", "Response Factor"}));

    // Two-way analysis of variance: three columns, or "Select three columns".
    st.AnalysisMode = shell::ModeTwowayOrLineGraph;
    restartTranscript();
    select(1, 1, 2, 2);
    analysis::VariableSelect(*main);
    EXPECT_EQ(transcript(), QStringList{"! Select three columns"});
    select(1, 1, 3, 2);
    runner.expect(analysis::Selection2::FormName, [](QDialog* d) {
        static_cast<analysis::Selection2*>(d)->SelCancel->click();
    });
    analysis::VariableSelect(*main);
    EXPECT_EQ(runner.shown, QStringList{"Selection2"});
}
