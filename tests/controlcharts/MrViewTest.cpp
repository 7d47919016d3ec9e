// The MR chart alone from its menu tool, headless.
#include "ControlChartViewFixture.h"
#include "GridCellsShown.h"

#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetView.h"

using namespace controlcharts::testing;

class MrView : public ControlChartViewFixture {};

namespace {

const QString MrStart = QStringLiteral("MR control chart generation is starting");
const QString MrCompleted = QStringLiteral("MR control chart generation is completed");
const QString MrCancel = QStringLiteral("Cancel MR control chart generation");

} // namespace

TEST_F(MrView, CellsWithoutANumberArePassedOver)
{
    // Worked by hand: 5, 7, 4 give the moving ranges 2 and 3, MRbar 2.5, UCL 3.267 x 2.5 = 8.1675.
    fill({ { "5" }, { "abc" }, { "7" }, { "" }, { "4" } });
    select(1, 1, 1, 5);
    click("mnuMR");
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(transcript(), (QStringList { MrStart, MrCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("MR control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("7"));
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxRows(), 3); // no legend
    EXPECT_EQ(captions(g).mid(5).join(u'|'), QStringLiteral("MR|UCL|CL|LCL|Out-of-control Code"));
    EXPECT_EQ(gridRows(g, 1, 3),
        (QStringList { "|||||||||", "|||||2|8.1675|2.5|0|", "|||||3|8.1675|2.5|0|" }));
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(points(two, 4), (QStringList { "2:2", "3:3" }));
    EXPECT_EQ(points(two, 1), (QStringList { "2:8.1675", "3:8.1675" }));
    EXPECT_TRUE(points(two, 2).isEmpty()); // no lower limit line
    EXPECT_EQ(labels(two.axis(3)), (QStringList { "UCL= 8.1675@8.1675", "LCL= 0@0", "CL= 2.5@2.5" }));
    EXPECT_EQ(two.axis(2).title, QStringLiteral("Moving Range"));
    EXPECT_EQ(range(two, 1), QStringLiteral("1.95..3.05"));
}

TEST_F(MrView, DigitsOfOtherScriptsMakeATextThatIsPassedOver)
{
    // Fullwidth and Arabic-Indic digits are no number: the same moving ranges as 5, 7, 4 alone.
    fill({ { "5" }, { "１２" }, { "7" }, { "٣" }, { "4" } });
    select(1, 1, 1, 5);
    click("mnuMR");
    EXPECT_TRUE(runner.shown.isEmpty());
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 1, 3),
        (QStringList { "|||||||||", "|||||2|8.1675|2.5|0|", "|||||3|8.1675|2.5|0|" }));
    EXPECT_EQ(points(form->ChartTwo()->model(), 4), (QStringList { "2:2", "3:3" }));
}

TEST_F(MrView, LimitLabelsAreRoundedToSixDecimalsAndTheFirstRowIsNotRead)
{
    // Independent python3 computation: MR = 0.1 x 6 then 3.9, 4, 5; MRbar = 13.5 / 9 = 1.5,
    // UCL = round(3.267 x 1.5, 12) = 4.9005.
    // Rows 2 to 7 lie below the centre line: six points only, so rule A must not fire there, which it
    // would if the empty first row were read as a seventh.
    fill({ { "1" }, { "1.1" }, { "1" }, { "1.1" }, { "1" }, { "1.1" }, { "1" }, { "4.9" }, { "0.9" }, { "5.9" } });
    select(1, 1, 1, 10);
    click("mnuMR");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(g.text(10, row), QString()) << row;
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(labels(two.axis(3)).value(2), QStringLiteral("CL= 1.5@1.5"));
    EXPECT_EQ(points(two, 5).size(), 0);
}

TEST_F(MrView, MovingRangeFinerThanTheGridIsAveragedUnrounded)
{
    // moving_range_reference.py: the range 0.000000006 shows as 0.00000001 (8 decimals), but the centre line
    // is the range as taken and the UCL 3.267 times it (0.00000001 and 0.00000003267 from the shown range).
    fill({ { "0" }, { "0.000000006" } });
    select(1, 1, 1, 2);
    click("mnuMR");
    EXPECT_EQ(transcript(), (QStringList { MrStart, MrCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 2, 2).front(),
        QStringLiteral("|||||0.00000001|0.000000019602|0.000000006|0|"));
    EXPECT_EQ(points(form->ChartTwo()->model(), 3), QStringList { "2:6e-09" });
}

// Thirty readings alternating 74.010 and 74.000, then 74.110: the moving ranges are 0.01 but the last,
// 0.1. By hand: CL = 0.38 / 29 = 0.0131034482758621 (15 digits), UCL = Round(3.267 x 0.38 / 29, 12) =
// 0.042808965517, LCL 0; the last range lies above the UCL. The grid has no code legend, so its last rows
// are sample rows like the others: no cell of theirs is merged away.
TEST_F(MrView, EveryRowOfThirtyShowsItsLimitsAndCode)
{
    for (int i = 1; i <= 29; ++i)
        sheet().setText(1, i, i % 2 == 1 ? QStringLiteral("74.010") : QStringLiteral("74.000"));
    sheet().setText(1, 30, QStringLiteral("74.110"));
    select(1, 1, 1, 30);
    click("mnuMR");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    const grid::SheetView& view = *form->dataViewWidget();
    EXPECT_EQ(g.maxRows(), 30);
    for (int row = 2; row <= 30; ++row) {
        EXPECT_EQ(g.text(6, row), row == 30 ? QStringLiteral("0.1") : QStringLiteral("0.01")) << row;
        EXPECT_EQ(g.text(7, row), QStringLiteral("0.042808965517")) << row;
        EXPECT_EQ(g.text(8, row), QStringLiteral("0.0131034482758621")) << row;
        EXPECT_EQ(g.text(9, row), QStringLiteral("0")) << row;
        for (int col = 6; col <= 10; ++col)
            EXPECT_GE(view.widthToPixels(g.colWidth(col)),
                grid::cellTextPixels(g.style(col, row), g.text(col, row)))
                << col << "," << row;
    }
    EXPECT_TRUE(g.text(10, 30).startsWith(QStringLiteral("* "))) << g.text(10, 30).toStdString();
    EXPECT_TRUE(g.mergedBlocks().isEmpty());
    EXPECT_EQ(testing_support::unseenCells(g, view), QStringList {});
}

// Every moving range is 1 but the last sample's, which is long: a new window sizes its columns from every
// row, the last one included, so that this one text alone sets its column's width.
TEST_F(MrView, TheLastSamplesMovingRangeAloneWidensItsColumn)
{
    constexpr int n = 21;
    for (int i = 1; i < n; ++i)
        sheet().setText(1, i, i % 2 == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    // The last range, 12345678.87654321, is shown to 8 decimals at most: some 16 digits.
    sheet().setText(1, n, QStringLiteral("12345680.87654321"));
    select(1, 1, 1, n);
    click("mnuMR");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    const grid::SheetView& view = *form->dataViewWidget();
    ASSERT_EQ(g.maxRows(), n);
    const QString last = g.text(6, n);
    EXPECT_TRUE(last.startsWith(QStringLiteral("12345678.87654"))) << last.toStdString();
    for (int row = 2; row < n; ++row)
        ASSERT_EQ(g.text(6, row), QStringLiteral("1")) << row;
    // The caption is narrower too: only the last row can have set the width.
    EXPECT_LT(grid::cellTextPixels(g.defaultStyle(), g.text(6, grid::HeaderRowAlias)),
        grid::cellTextPixels(g.style(6, n), last));
    for (int row = 2; row <= n; ++row)
        for (int col = 6; col <= 10; ++col)
            EXPECT_GE(view.widthToPixels(g.colWidth(col)),
                grid::cellTextPixels(g.style(col, row), g.text(col, row)))
                << col << "," << row;
    EXPECT_EQ(testing_support::unseenCells(g, view), QStringList {});
}

TEST_F(MrView, Refusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        int col, row, col2, row2;
        QStringList transcript;
    };
    const QString notOne = QStringLiteral("! If n=1, please select x-MR control chart");
    const QString improper = QStringLiteral("! Improper data for MR control chart");
    const Case cases[] = {
        { "empty worksheet", {}, 1, 1, 1, 5, { "! Select data from worksheet" } },
        { "two columns", { { "1", "2" }, { "3", "4" } }, 1, 1, 2, 2, { notOne, MrCancel } },
        { "whole rows", { { "1", "2" }, { "3", "4" } }, 0, 1, 0, 2, { notOne, MrCancel } },
        { "no number", { { "a" }, { "b" } }, 1, 1, 1, 2, { MrStart, "! Please, input valid data", MrCancel } },
        { "all equal", { { "2" }, { "x" }, { "2" } }, 1, 1, 1, 3, { MrStart, MrCancel, improper } },
        { "one value", { { "2" }, { "x" } }, 1, 1, 1, 2, { MrStart, MrCancel, improper } },
        { "overflow", { { "1E308" }, { "-1E308" } }, 1, 1, 1, 2, { MrStart, MrCancel, improper } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (int r = 0; r < c.rows.size(); ++r)
            for (int k = 0; k < c.rows[r].size(); ++k)
                sheet().setText(k + 1, r + 1, c.rows[r][k]);
        select(c.col, c.row, c.col2, c.row2);
        click("mnuMR");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
    }
}
