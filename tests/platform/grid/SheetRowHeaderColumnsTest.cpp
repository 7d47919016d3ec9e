// Several row-header columns, the row-number switch and merged header cells: model, saving, view width.
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

void threeHeaderColumns(grid::SheetModel& s)
{
    s.setMaxCols(4);
    s.setMaxRows(6);
    s.setRowHeaderCols(3);
    s.setRowHeadersAutoText(false);
    s.setText(grid::rowHeaderColumn(0), 2, QStringLiteral("first"));
    s.setText(grid::rowHeaderColumn(2), 2, QStringLiteral("+"));
    s.setText(grid::rowHeaderColumn(2), grid::HeaderRow1, QStringLiteral("corner C"));
    s.setForeColor(grid::Block::cell(grid::rowHeaderColumn(2), 2), 0xff0000);
    s.setFontBold(grid::Block::cell(grid::rowHeaderColumn(1), grid::HeaderRow1), true);
    s.setColWidth(grid::rowHeaderColumn(2), 7);
    s.setRowHeaderColMerged(1, true);
    s.setHeaderRowMerged(0, true);
}

} // namespace

TEST(SheetRowHeaderColumns, CellsOfEveryHeaderColumn)
{
    grid::SheetModel s;
    threeHeaderColumns(s);
    EXPECT_EQ(s.rowHeaderCols(), 3);
    EXPECT_EQ(s.text(0, 2), QStringLiteral("first")); // column 0 is the first header column
    EXPECT_EQ(s.rowHeaderText(2), QStringLiteral("first"));
    EXPECT_EQ(s.rowHeaderText(3), QString()); // no automatic row number
    EXPECT_EQ(s.text(grid::rowHeaderColumn(2), 2), QStringLiteral("+"));
    EXPECT_EQ(s.text(grid::rowHeaderColumn(2), grid::HeaderRow1), QStringLiteral("corner C"));
    EXPECT_EQ(s.text(2, 2), QString()); // data cells are untouched
    EXPECT_EQ(s.dataRowCnt(), 0);
    EXPECT_EQ(s.foreColor(grid::rowHeaderColumn(2), 2), 0xff0000u);
    EXPECT_TRUE(s.fontBold(grid::rowHeaderColumn(1), grid::HeaderRow1));
    EXPECT_FALSE(s.fontBold(grid::rowHeaderColumn(1), 2));
    EXPECT_EQ(s.colWidth(grid::rowHeaderColumn(2)), 7);
    // A column beyond the count takes nothing.
    s.setText(grid::rowHeaderColumn(3), 2, QStringLiteral("lost"));
    EXPECT_EQ(s.text(grid::rowHeaderColumn(3), 2), QString());
    // Fewer rows drop the header texts beyond them; fewer columns drop the columns' texts.
    s.setMaxRows(1);
    EXPECT_EQ(s.text(grid::rowHeaderColumn(2), 2), QString());
    s.setMaxRows(6);
    s.setText(grid::rowHeaderColumn(2), 4, QStringLiteral("x"));
    s.setRowHeaderCols(2);
    s.setRowHeaderCols(3);
    EXPECT_EQ(s.text(grid::rowHeaderColumn(2), 4), QString());
}

TEST(SheetRowHeaderColumns, SavedAndLoaded)
{
    grid::SheetModel s;
    threeHeaderColumns(s);
    grid::SheetModel copy;
    ASSERT_TRUE(copy.load(s.save()));
    EXPECT_EQ(copy.rowHeaderCols(), 3);
    EXPECT_FALSE(copy.rowHeadersAutoText());
    EXPECT_EQ(copy.text(grid::rowHeaderColumn(2), 2), QStringLiteral("+"));
    EXPECT_EQ(copy.text(grid::rowHeaderColumn(2), grid::HeaderRow1), QStringLiteral("corner C"));
    EXPECT_EQ(copy.foreColor(grid::rowHeaderColumn(2), 2), 0xff0000u);
    EXPECT_EQ(copy.colWidth(grid::rowHeaderColumn(2)), 7);
    EXPECT_TRUE(copy.rowHeaderColMerged(1));
    EXPECT_FALSE(copy.rowHeaderColMerged(0));
    EXPECT_TRUE(copy.headerRowMerged(0));
    EXPECT_FALSE(copy.headerRowMerged(1));
    // A plain sheet keeps its single numbered header column.
    grid::SheetModel plain;
    ASSERT_TRUE(copy.load(plain.save()));
    EXPECT_EQ(copy.rowHeaderCols(), 1);
    EXPECT_EQ(copy.rowHeaderText(3), QStringLiteral("3"));
}

TEST(SheetRowHeaderColumns, ViewGivesEveryColumnItsWidth)
{
    grid::SheetModel s;
    threeHeaderColumns(s);
    grid::SheetView view;
    view.setSheetModel(&s);
    view.resize(400, 300);
    const int expected = view.widthToPixels(s.colWidth(grid::rowHeaderColumn(0)))
        + view.widthToPixels(s.colWidth(grid::rowHeaderColumn(1))) + view.widthToPixels(7);
    EXPECT_EQ(view.verticalHeader()->sizeHint().width(), expected);
}
