// The selection check: shapes and grid extents → data block, steps and message.
#include "TestSupport.h"

#include "ShellFixture.h"

#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"
#include "shell/SheetSelection.h"

#include <gtest/gtest.h>

using shell::checkSelection;
using shell::DataBlock;
using shell::SelectionKind;
using shell::SelectionOptions;
using shell::SheetSelectionInput;

namespace {

// Takes the corners as column, row, column, row, but the braces fill the struct with both columns
// first and then both rows, so the order in them matters. sel(10, 5, 4, 20, 2, 1) means 10 data
// rows, 5 data columns, from D20 to B1. -1 in both rows stands for whole columns, -1 in both
// columns for whole rows, and -1 in all four for the whole sheet. block = false means that only a
// current cell exists, with no block selected.
SheetSelectionInput sel(int dataRows, int dataCols, int c, int r, int c2, int r2, bool block = true)
{
    return {dataRows, dataCols, c, c2, r, r2, block};
}

SelectionOptions standard(const char* noBlock = "Select valid data")
{
    SelectionOptions o;
    o.kind = SelectionKind::Standard;
    o.noBlockMessage = QString::fromLatin1(noBlock);
    return o;
}

// Carries two different refusal texts, so a test can tell from the message which rule refused: the
// one for a single whole column or the general one.
SelectionOptions subgroups()
{
    SelectionOptions o;
    o.kind = SelectionKind::SubgroupsInRows;
    o.noBlockMessage = QStringLiteral("Please, input valid data");
    o.refuseOneWholeColumn = true;
    o.oneWholeColumnMessage = QStringLiteral("If n=1, please select x-MR control chart");
    return o;
}

// shape is the text expected when the selection covers more than one column. Tests that expect
// acceptance pass a dummy such as "x".
SelectionOptions oneColumn(const char* shape)
{
    SelectionOptions o;
    o.kind = SelectionKind::OneColumn;
    o.noBlockMessage = QStringLiteral("Select valid data");
    o.shapeMessage = QString::fromLatin1(shape);
    return o;
}

// Sets no noBlockMessage, so a selection with too few columns has to be refused with shapeMessage.
// min is inclusive: with 2, two columns are enough.
SelectionOptions columnChoice(int min = 2)
{
    SelectionOptions o;
    o.kind = SelectionKind::ColumnChoice;
    o.minColumns = min;
    o.shapeMessage = QStringLiteral("Please, select two columns");
    return o;
}

}  // namespace

TEST(SelectionCheck, StandardBoundsByShape)
{
    struct Case {
        const char* what;
        SheetSelectionInput in;
        // Reads as first column, last column, first row, last row, column step, row step. First
        // and last follow the direction of drawing, so a block drawn backwards has first greater
        // than last and a step of -1.
        DataBlock expected;
    };
    // In these cases only the second corner is cut to the data. B1 to D50 over 10 rows and 3
    // columns ends at column 3 and row 10, while D20 to B1 over 10 rows keeps its starting row 20.
    // A -1 pair becomes the full extent: whole rows 3 to 7 on 5 columns give columns 1 to 5.
    const Case cases[] = {
        {"whole sheet", sel(20, 3, -1, -1, -1, -1), {1, 3, 1, 20, 1, 1}},
        {"columns B to D by headers", sel(20, 5, 2, -1, 4, -1), {2, 4, 1, 20, 1, 1}},
        {"whole rows 3 to 7", sel(20, 5, -1, 3, -1, 7), {1, 5, 3, 7, 1, 1}},
        {"D20 up to B1 inside the data", sel(10, 5, 4, 20, 2, 1), {4, 2, 20, 1, -1, -1}},
        {"B1 down to D50 past both ends", sel(10, 3, 2, 1, 4, 50), {2, 3, 1, 10, 1, 1}},
        {"past the last data row only", sel(10, 5, 1, 2, 3, 40), {1, 3, 2, 10, 1, 1}},
        {"past the last data column only", sel(10, 3, 1, 2, 9, 5), {1, 3, 2, 5, 1, 1}},
        {"inside the data", sel(10, 5, 2, 2, 4, 6), {2, 4, 2, 6, 1, 1}},
        {"drawn right to left inside", sel(10, 5, 4, 2, 1, 6), {4, 1, 2, 6, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = checkSelection(c.in, standard());
        // A refusal ends the whole test here, so later cases do not run; the message is printed to
        // show which rule refused.
        ASSERT_TRUE(r.accepted) << r.message.toStdString();
        EXPECT_EQ(r.block, c.expected);
    }
}

TEST(SelectionCheck, Refusals)
{
    struct Case {
        const char* what;
        SheetSelectionInput in;
        SelectionOptions options;
        const char* message;
    };
    // The two empty-sheet cases fix the order of the checks. The second also has no block, which
    // would call for the subgroup text "Please, input valid data", yet the empty-sheet message
    // must win.
    const Case cases[] = {
        {"empty sheet before anything else", sel(0, 0, 1, 1, 2, 2), standard(), "Select data from worksheet"},
        {"empty sheet, subgroup kind", sel(0, 0, 1, 1, 2, 2, false), subgroups(), "Select data from worksheet"},
        {"current cell only", sel(5, 5, 2, 2, 2, 2, false), standard("Please, select valid data"),
         "Please, select valid data"},
        {"xbar-R on one whole column", sel(20, 5, 1, -1, 1, -1), subgroups(),
         "If n=1, please select x-MR control chart"},
        {"c chart over two columns", sel(20, 5, 1, 1, 2, 10), oneColumn("Please select one column only "),
         "Please select one column only "},
        {"one-column kind on the whole sheet", sel(20, 5, -1, -1, -1, -1), oneColumn("Please select one column only"),
         "Please select one column only"},
        {"column choice over one column", sel(20, 5, 3, 1, 3, 10), columnChoice(), "Please, select two columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = checkSelection(c.in, c.options);
        EXPECT_FALSE(r.accepted);
        // The texts are compared exactly, so the trailing space in the c chart's message counts.
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

TEST(SelectionCheck, SubgroupKindTakesTwoOrMoreWholeColumns)
{
    const auto r = checkSelection(sel(25, 5, 1, -1, 5, -1), subgroups());
    ASSERT_TRUE(r.accepted);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(r.block, (DataBlock{1, 5, 1, 25, 1, 1}));
    // Without the n=1 rule (xbar alone) one whole column is still no subgroup layout.
    SelectionOptions xbar = subgroups();
    // Turning the flag off changes only the message, not the outcome: the column is still refused,
    // now with the general text.
    xbar.refuseOneWholeColumn = false;
    const auto one = checkSelection(sel(25, 5, 2, -1, 2, -1), xbar);
    EXPECT_FALSE(one.accepted);
    EXPECT_EQ(one.message, QStringLiteral("Please, input valid data"));
}

TEST(SelectionCheck, OneColumnShapes)
{
    const auto whole = checkSelection(sel(30, 4, 2, -1, 2, -1), oneColumn("x"));
    ASSERT_TRUE(whole.accepted);
    EXPECT_EQ(whole.block, (DataBlock{2, 2, 1, 30, 1, 1}));
    const auto upwards = checkSelection(sel(30, 4, 3, 12, 3, 4), oneColumn("x"));
    ASSERT_TRUE(upwards.accepted);
    // Rows 12 up to 4 give a row step of -1. The two columns are equal, and that counts as
    // forward: the column step is 1, not 0.
    EXPECT_EQ(upwards.block, (DataBlock{3, 3, 12, 4, 1, -1}));
}

TEST(SelectionCheck, ColumnChoiceListsCoveredColumns)
{
    const auto r = checkSelection(sel(10, 4, -1, -1, -1, -1), columnChoice());
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.columns, (QVector<int>{1, 2, 3, 4}));
    const auto back = checkSelection(sel(10, 6, 5, 1, 3, 8), columnChoice());
    // The columns are listed in the order drawn, not sorted: from column 5 back to 3 gives 5, 4,
    // 3.
    EXPECT_EQ(back.columns, (QVector<int>{5, 4, 3}));
    // Columns 2 and 3 make two, one short of the minimum of 3.
    EXPECT_FALSE(checkSelection(sel(10, 6, 2, 1, 3, 8), columnChoice(3)).accepted);
}

TEST(SelectionCheck, BoxPlotAtMostTenColumns)
{
    SelectionOptions o = standard();
    o.kind = SelectionKind::ColumnsSideBySide;
    o.maxColumns = 10;
    o.shapeMessage = QStringLiteral("Exceed selected available columns");
    // The limit is inclusive: ten columns pass and the eleventh is refused, though the sheet has
    // data in twelve.
    EXPECT_TRUE(checkSelection(sel(10, 12, 1, 1, 10, 10), o).accepted);
    const auto r = checkSelection(sel(10, 12, 1, 1, 11, 10), o);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, QStringLiteral("Exceed selected available columns"));
}

TEST(SelectionCheck, ParetoKeepsStepsWithoutABlock)
{
    SelectionOptions o = columnChoice();
    o.stepsOnlyWhenSelected = true;
    // The corners run from C5 back to A1, which as a block would give two steps of -1. With block
    // = false the result must report that no steps were written.
    const auto r = checkSelection(sel(10, 3, 3, 5, 1, 1, false), o);
    EXPECT_FALSE(r.stepsWritten);
}

TEST(SelectionCheck, AttributePairOutsideTheData)
{
    SelectionOptions o = columnChoice();
    o.refuseOutsideData = true;
    const auto right = checkSelection(sel(10, 3, 5, 1, 6, 4), o);
    EXPECT_EQ(right.message, QStringLiteral("Select data from worksheet"));
    // Row 11 is the first row below the ten data rows, so this checks the edge itself.
    const auto below = checkSelection(sel(10, 3, 1, 11, 2, 14), o);
    EXPECT_EQ(below.message, QStringLiteral("Select data from worksheet"));
}

TEST(SelectionCheck, BlockRightOfOrBelowTheDataIsRefused)
{
    struct Kind {
        const char* name;
        SelectionOptions options;
    };
    // Each kind listed here runs through every shape below, so a further kind needs only one more
    // row.
    const Kind kinds[] = {
        {"column choice", columnChoice()},
    };
    struct Case {
        const char* what;
        SheetSelectionInput in;
    };
    // Data in A1:C10.
    const Case cases[] = {
        {"F1:H5", sel(10, 3, 6, 1, 8, 5)},
        {"H5 back to F1", sel(10, 3, 8, 5, 6, 1)},
        {"whole columns F to H", sel(10, 3, 6, -1, 8, -1)},
        {"A12:C15", sel(10, 3, 1, 12, 3, 15)},
        {"whole rows 12 to 15", sel(10, 3, -1, 12, -1, 15)},
    };
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            const auto r = checkSelection(c.in, k.options);
            EXPECT_FALSE(r.accepted);
            EXPECT_EQ(r.message, QStringLiteral("Select data from worksheet"));
            // A refused selection must not leave columns behind from a partly built list.
            EXPECT_TRUE(r.columns.isEmpty());
        }
    }
    // A block that starts inside the data is still cut at its end.
    const auto partly = checkSelection(sel(10, 3, 2, 1, 8, 5), columnChoice());
    ASSERT_TRUE(partly.accepted);
    // B1 to H5 covers columns 2 to 8, but the data ends at column 3, so only 2 and 3 remain.
    EXPECT_EQ(partly.columns, (QVector<int>{2, 3}));
}

namespace {
using SelectionCheckOnSheet = ShellFixture;
}

TEST_F(SelectionCheckOnSheet, HistogramLeavesTheSharedBlockAndItsStepsAlone)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    // Stops the test before the pointer is used if the active child is not an OrvexDoc.
    ASSERT_NE(doc, nullptr);
    doc->OrvexSheet()->pasteText(1, 1, QStringLiteral("1\t2\r\n3\t4\r\n5\t6"));
    doc->OrvexSheet()->setSelection(2, 3, 1, 1);  // drawn up and to the left: both steps -1
    // Has to be a reference: the checks below read the window's own state after each call, and a
    // copy would not show what was written.
    shell::SharedState& st = main->state();
    // The starting values differ from all that the selection would give (columns 2 to 1, rows 3 to
    // 1, steps -1), so any write to the shared block shows up.
    st.BlockCol = 7, st.BlockCol2 = 8, st.BlockRow = 9, st.BlockRow2 = 10;
    st.BlockColStep = 1, st.BlockRowStep = 1;

    SelectionOptions histogram = standard("Please, select valid data");
    histogram.kind = SelectionKind::Histogram;
    histogram.writeBlock = false;
    shell::SelectionResult r;
    ASSERT_TRUE(shell::ReadSheetSelection(*main, histogram, &r));
    // The caller still gets the block through r, with its direction kept, even though writeBlock
    // is off.
    EXPECT_EQ(r.block, (DataBlock{2, 1, 3, 1, -1, -1}));
    EXPECT_EQ(st.BlockCol, 7);
    EXPECT_EQ(st.BlockCol2, 8);
    EXPECT_EQ(st.BlockRow, 9);
    EXPECT_EQ(st.BlockRow2, 10);
    EXPECT_EQ(st.BlockColStep, 1);
    EXPECT_EQ(st.BlockRowStep, 1);

    // The single-sample kind writes all six.
    ASSERT_TRUE(shell::ReadSheetSelection(*main, standard()));
    // The sheet's selection has not changed since the histogram call, so the new values come from
    // the options alone.
    EXPECT_EQ(st.BlockCol, 2);
    EXPECT_EQ(st.BlockColStep, -1);
    EXPECT_EQ(st.BlockRowStep, -1);
}

TEST(SelectionCheck, DataCellRule)
{
    double v = 0;
    // Blanks around the number are ignored, and the parsed value comes back through the pointer.
    // The calls below leave the pointer out when only the yes or no matters.
    EXPECT_TRUE(shell::isDataCell(QStringLiteral(" 74.01 "), &v));
    EXPECT_DOUBLE_EQ(v, 74.01);
    EXPECT_FALSE(shell::isDataCell(QStringLiteral("1,000")));  // a thousands separator is no number
    EXPECT_FALSE(shell::isDataCell(QStringLiteral("   ")));
    EXPECT_FALSE(shell::isDataCell(QString()));
}
