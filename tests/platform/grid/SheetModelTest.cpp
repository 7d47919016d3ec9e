// The grid model: cells and numbers, headers, bounds, selection conventions, editing, search and sort.
#include "platform/grid/SheetModel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <functional>

using namespace grid;

namespace {

// Cells of a block as text rows, for compact expectations: "a|b||d".
QStringList rowsOf(const SheetModel& m, int col, int row, int col2, int row2)
{
    QStringList out;
    for (int r = row; r <= row2; ++r) {
        QStringList line;
        for (int c = col; c <= col2; ++c)
            line << m.text(c, r);
        out << line.join(QLatin1Char('|'));
    }
    return out;
}

void fill(SheetModel& m, int col, int row, const QStringList& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(QLatin1Char('|'));
        for (int j = 0; j < cells.size(); ++j)
            m.setText(col + j, row + i, cells[j]);
    }
}

} // namespace

TEST(SheetModel, ColumnLetters)
{
    // Bijective base 26, worked by hand: 26 = Z, 27 = AA, 52 = AZ, 53 = BA, 702 = 26 + 26*26 = ZZ.
    const std::pair<int, const char*> cases[] = {
        { 1, "A" },
        { 2, "B" },
        { 26, "Z" },
        { 27, "AA" },
        { 52, "AZ" },
        { 53, "BA" },
        { 702, "ZZ" },
        { 703, "AAA" },
        { 16384, "XFD" },
    };
    for (const auto& [col, letters] : cases)
        EXPECT_EQ(columnLetters(col), QString::fromLatin1(letters)) << col;
}

TEST(SheetModel, TextValueAndNumberRule)
{
    SheetModel m;
    m.setText(2, 3, QStringLiteral(" 12.5 "));
    m.setText(3, 3, QStringLiteral("1,000"));
    m.setText(4, 3, QStringLiteral("abc"));
    EXPECT_EQ(m.text(2, 3), QStringLiteral(" 12.5 "));
    EXPECT_TRUE(m.isNumeric(2, 3));
    EXPECT_DOUBLE_EQ(m.value(2, 3), 12.5);
    EXPECT_FALSE(m.isNumeric(3, 3)); // thousands separators make a text
    EXPECT_DOUBLE_EQ(m.value(3, 3), 0.0);
    EXPECT_FALSE(m.isNumeric(4, 3));
    EXPECT_FALSE(m.isNumeric(5, 3)); // empty

    // Number text keeps 15 significant digits and reads back: 1/3 -> 0.333333333333333 (15 threes).
    m.setNumber(1, 1, 1.0 / 3.0);
    EXPECT_EQ(m.text(1, 1), QStringLiteral("0.333333333333333"));
    m.setNumber(1, 2, 1234567.125);
    EXPECT_EQ(m.text(1, 2), QStringLiteral("1234567.125"));
    EXPECT_DOUBLE_EQ(m.value(1, 2), 1234567.125);

    // Outside the bounds nothing is stored.
    m.setText(m.maxCols() + 1, 1, QStringLiteral("x"));
    m.setText(1, m.maxRows() + 1, QStringLiteral("x"));
    EXPECT_EQ(m.dataColCnt(), 4);
    EXPECT_EQ(m.dataRowCnt(), 3);
}

TEST(SheetModel, DataCountsFollowTheLastFilledCell)
{
    SheetModel m;
    EXPECT_EQ(m.dataColCnt(), 0);
    EXPECT_EQ(m.dataRowCnt(), 0);
    m.setText(1, 1, QStringLiteral("x"));
    EXPECT_EQ(m.dataColCnt(), 1);
    EXPECT_EQ(m.dataRowCnt(), 1);
    m.setText(7, 2, QStringLiteral("y"));
    m.setText(3, 40, QStringLiteral("z"));
    EXPECT_EQ(m.dataColCnt(), 7);
    EXPECT_EQ(m.dataRowCnt(), 40);
    m.setText(3, 40, QString()); // emptying a cell removes it
    EXPECT_EQ(m.dataRowCnt(), 2);
    m.setText(7, 2, QString());
    EXPECT_EQ(m.dataColCnt(), 1);
    // Header texts and formats are not data.
    m.setText(9, HeaderRow2, QStringLiteral("title"));
    m.setFontBold(Block::cell(20, 20), true);
    EXPECT_EQ(m.dataColCnt(), 1);
    EXPECT_EQ(m.dataRowCnt(), 1);
}

TEST(SheetModel, SparseMillionByMillionSheet)
{
    SheetModel m;
    m.setMaxCols(1000000);
    m.setMaxRows(1000000);
    EXPECT_EQ(m.maxCols(), 1000000);
    EXPECT_EQ(m.rowCount(), 1000000);
    // 100,000 cells spread by a fixed linear congruential sequence; the expected extremes are
    // tracked here while filling, independently of the model.
    quint64 x = 12345;
    int maxCol = 0, maxRow = 0;
    for (int i = 0; i < 100000; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const int col = int((x >> 33) % 999000) + 1;
        const int row = int((x >> 13) % 999000) + 1;
        m.setText(col, row, QString::number(i));
        maxCol = std::max(maxCol, col);
        maxRow = std::max(maxRow, row);
    }
    EXPECT_EQ(m.dataColCnt(), maxCol);
    EXPECT_EQ(m.dataRowCnt(), maxRow);
    m.setText(1000000, 1000000, QStringLiteral("corner"));
    EXPECT_EQ(m.dataColCnt(), 1000000);
    EXPECT_EQ(m.dataRowCnt(), 1000000);
    m.deleteRows(1000000, 1);
    EXPECT_EQ(m.dataColCnt(), maxCol);
    EXPECT_EQ(m.dataRowCnt(), maxRow);
}

TEST(SheetModel, ShrinkingBoundsDropsCells)
{
    SheetModel m;
    m.setMaxCols(10);
    m.setMaxRows(10);
    fill(m, 1, 1, { "a|b|c", "d|e|f", "g|h|i" });
    m.setText(2, HeaderRow2, QStringLiteral("T2"));
    m.setText(3, HeaderRow2, QStringLiteral("T3"));
    m.setMaxRows(2);
    m.setMaxCols(2);
    EXPECT_EQ(m.dataRowCnt(), 2);
    EXPECT_EQ(m.dataColCnt(), 2);
    m.setMaxRows(10);
    m.setMaxCols(10);
    EXPECT_EQ(rowsOf(m, 1, 1, 3, 3), (QStringList { "a|b|", "d|e|", "||" }));
    EXPECT_EQ(m.text(2, HeaderRow2), QStringLiteral("T2"));
    EXPECT_EQ(m.text(3, HeaderRow2), QString());
}

TEST(SheetModel, HeaderRowsAndAutomaticText)
{
    SheetModel m;
    m.setColHeaderRows(2);
    m.setColHeadersAutoText(1);
    m.setColHeadersAutoTextIndex(0);
    EXPECT_EQ(m.headerText(1, 0), QStringLiteral("A"));
    EXPECT_EQ(m.headerText(28, 0), QStringLiteral("AB"));
    EXPECT_EQ(m.headerText(1, 1), QString());
    m.setText(1, HeaderRow2, QStringLiteral("Weight"));
    EXPECT_EQ(m.headerText(1, 1), QStringLiteral("Weight"));
    EXPECT_EQ(m.text(1, HeaderRow2), QStringLiteral("Weight"));
    EXPECT_EQ(m.text(1, HeaderRow1), QString()); // own text only; the letter is automatic
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("A"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, SheetModel::TitleRole).toString(), QStringLiteral("Weight"));

    // Row 0 is the first header row: result grids write captions there.
    m.setBlockText(Block { 1, 0, 3, 0 }, QStringLiteral("x\tUCL\tLCL"));
    EXPECT_EQ(m.text(2, HeaderRow1), QStringLiteral("UCL"));
    EXPECT_EQ(m.text(3, 0), QStringLiteral("LCL"));
    EXPECT_EQ(m.headerText(2, 0), QStringLiteral("UCL"));
    EXPECT_EQ(m.dataRowCnt(), 0);

    m.setColHeadersAutoText(0);
    EXPECT_EQ(m.headerText(5, 0), QString());
    m.setColHeadersAutoText(2);
    EXPECT_EQ(m.headerText(5, 0), QStringLiteral("5"));

    EXPECT_EQ(m.rowHeaderText(12), QStringLiteral("12"));
    m.setText(RowNumberCol, 12, QStringLiteral("n"));
    EXPECT_EQ(m.rowHeaderText(12), QStringLiteral("n"));
}

TEST(SheetModel, SelectionConventions)
{
    struct Case {
        const char* name;
        int col, row, col2, row2; // as given to setSelection
        int eCol, eRow, eCol2, eRow2; // as reported
        bool block;
    };
    const Case cases[] = {
        { "forward B1:D20", 2, 1, 4, 20, 2, 1, 4, 20, true },
        { "backward D20 to B1", 4, 20, 2, 1, 4, 20, 2, 1, true },
        { "right to left on one row", 5, 3, 2, 3, 5, 3, 2, 3, true },
        { "whole columns C..E", 3, -1, 5, -1, 3, -1, 5, -1, true },
        { "whole columns drawn leftwards", 5, -1, 3, -1, 5, -1, 3, -1, true },
        { "whole rows 4..9", -1, 4, -1, 9, -1, 4, -1, 9, true },
        { "whole rows upwards", -1, 9, -1, 4, -1, 9, -1, 4, true },
        { "whole sheet", -1, -1, -1, -1, -1, -1, -1, -1, true },
        { "select all from the headers", 0, 0, 500, 1000, -1, -1, -1, -1, true },
        { "from the header row", 2, 0, 3, 1000, 2, -1, 3, -1, true },
        { "a single cell is no block", 6, 7, 6, 7, 6, 7, 6, 7, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setMaxCols(500);
        m.setMaxRows(1000);
        m.setSelection(c.col, c.row, c.col2, c.row2);
        EXPECT_EQ(m.selBlockCol(), c.eCol);
        EXPECT_EQ(m.selBlockRow(), c.eRow);
        EXPECT_EQ(m.selBlockCol2(), c.eCol2);
        EXPECT_EQ(m.selBlockRow2(), c.eRow2);
        EXPECT_EQ(m.isBlockSelected(), c.block);
        EXPECT_EQ(m.selectionCount(), c.block ? 1 : 0);
    }
}

TEST(SheetModel, ActiveCellAndSelectionWithoutBlock)
{
    SheetModel m;
    QSignalSpy active(&m, &SheetModel::activeCellChanged);
    m.setActiveCell(3, 8);
    EXPECT_EQ(m.activeCol(), 3);
    EXPECT_EQ(m.activeRow(), 8);
    ASSERT_EQ(active.count(), 1);
    // Without a block the selection is the active cell, so a clear acts on it.
    EXPECT_FALSE(m.isBlockSelected());
    EXPECT_EQ(m.selection(), Block::cell(3, 8));
    m.setSelection(2, 2, 4, 4);
    EXPECT_EQ(m.activeCol(), 2); // the anchor becomes the active cell
    EXPECT_EQ(m.activeRow(), 2);
    m.setActiveCell(5, 5);
    EXPECT_FALSE(m.isBlockSelected());
    // Out-of-range cells are clamped into the sheet.
    m.setActiveCell(0, 100000);
    EXPECT_EQ(m.activeCol(), 1);
    EXPECT_EQ(m.activeRow(), m.maxRows());
}

// The active cell never rests on a hidden row or column while one is shown: wherever a call would put it,
// or wherever a change of the hidden rows and columns leaves it, it goes to the shown cell nearest (the
// next shown row below, else the nearest above; the next shown column to the right, else to the left),
// and the views hear of it. On a sheet of 40 rows and 30 columns, rows 5 to 7 and 38 to 40 and columns 3
// and 29 to 30 hidden, the active cell at B4.
TEST(SheetModel, TheActiveCellGoesToTheShownCellNearest)
{
    struct Case {
        const char* name;
        std::function<void(SheetModel&)> act;
        int col, row; // the active cell afterwards
        Block selection; // the selection afterwards
    };
    const Case cases[] = {
        { "onto a hidden row", [](SheetModel& m) { m.setActiveCell(2, 5); }, 2, 8, Block::cell(2, 8) },
        { "onto the last hidden rows", [](SheetModel& m) { m.setActiveCell(2, 39); }, 2, 37,
            Block::cell(2, 37) },
        { "onto a hidden column", [](SheetModel& m) { m.setActiveCell(3, 4); }, 4, 4, Block::cell(4, 4) },
        { "onto the last hidden columns", [](SheetModel& m) { m.setActiveCell(30, 6); }, 28, 8,
            Block::cell(28, 8) },
        { "past the sheet's end", [](SheetModel& m) { m.setActiveCell(99, 99); }, 28, 37,
            Block::cell(28, 37) },
        { "a block from a hidden corner", [](SheetModel& m) { m.setSelection(3, 6, 5, 12); }, 4, 8,
            Block { 3, 6, 5, 12 } },
        { "a block moved onto a hidden row",
            [](SheetModel& m) {
                m.setText(2, 10, QStringLiteral("x"));
                m.moveBlock(Block { 2, 10, 2, 11 }, 2, 5);
            },
            2, 8, Block { 2, 5, 2, 6 } },
        { "its row hidden", [](SheetModel& m) { m.setRowHidden(4, true); }, 2, 8, Block::cell(2, 8) },
        { "its column hidden", [](SheetModel& m) { m.setColHidden(2, true); }, 4, 4, Block::cell(4, 4) },
        { "its row deleted, the next ones hidden", [](SheetModel& m) { m.deleteRows(4, 1); }, 2, 7,
            Block::cell(2, 7) },
        { "its column deleted, the next one hidden", [](SheetModel& m) { m.deleteCols(2, 1); }, 3, 4,
            Block::cell(3, 4) },
        { "a row put in above it, a hidden one coming onto it",
            [](SheetModel& m) {
                m.setRowHidden(3, true);
                m.insertSheetRows(1, 1);
            },
            2, 5, Block::cell(2, 5) },
        { "a sheet read with A1 hidden",
            [](SheetModel& m) {
                ASSERT_TRUE(m.load(
                    QByteArray("<?xml version=\"1.0\"?><OrvexSheet version=\"1\" maxCols=\"9\" "
                               "maxRows=\"9\"><HiddenRow row=\"1\"/><HiddenCol col=\"1\"/></OrvexSheet>")));
            },
            2, 2, Block::cell(2, 2) },
        { "the sheet cut to end on hidden rows",
            [](SheetModel& m) {
                m.setActiveCell(2, 37);
                m.setMaxRows(7);
            },
            2, 4, Block::cell(2, 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setMaxCols(30);
        m.setMaxRows(40);
        for (const int row : { 5, 6, 7, 38, 39, 40 })
            m.setRowHidden(row, true);
        for (const int col : { 3, 29, 30 })
            m.setColHidden(col, true);
        m.setActiveCell(2, 4);
        QSignalSpy told(&m, &SheetModel::activeCellChanged);
        c.act(m);
        EXPECT_EQ(m.activeCol(), c.col);
        EXPECT_EQ(m.activeRow(), c.row);
        EXPECT_EQ(m.selection(), c.selection);
        EXPECT_FALSE(told.isEmpty());
        if (!told.isEmpty()) {
            EXPECT_EQ(told.last().at(0).toInt(), c.col);
            EXPECT_EQ(told.last().at(1).toInt(), c.row);
        }
    }

    // With every row hidden no cell is shown: the active cell stays where it is asked to go, and goes to the
    // first row shown again.
    SheetModel all;
    all.setMaxRows(5);
    for (int r = 1; r <= 5; ++r)
        all.setRowHidden(r, true);
    all.setActiveCell(2, 3);
    EXPECT_EQ(all.activeRow(), 3);
    all.setRowHidden(5, false);
    EXPECT_EQ(all.activeRow(), 5);
}

TEST(SheetModel, ClearRange)
{
    struct Case {
        const char* name;
        int col, row, col2, row2;
        QStringList expected; // A1:C3 afterwards
    };
    const Case cases[] = {
        { "inner block", 2, 2, 3, 3, { "a|b|c", "d||", "g||" } },
        { "reversed block", 3, 3, 2, 2, { "a|b|c", "d||", "g||" } },
        { "whole column B", 2, -1, 2, -1, { "a||c", "d||f", "g||i" } },
        { "whole row 1", -1, 1, -1, 1, { "||", "d|e|f", "g|h|i" } },
        { "whole sheet", -1, -1, -1, -1, { "||", "||", "||" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        fill(m, 1, 1, { "a|b|c", "d|e|f", "g|h|i" });
        m.clearRange(c.col, c.row, c.col2, c.row2);
        EXPECT_EQ(rowsOf(m, 1, 1, 3, 3), c.expected);
    }

    // Formatting goes with a full clear and stays with a data-only clear.
    SheetModel m;
    fill(m, 1, 1, { "a|b", "c|d" });
    m.setFontBold(Block { 1, 1, 2, 2 }, true);
    m.clearRange(1, 1, 1, 2, true);
    EXPECT_TRUE(m.fontBold(1, 1));
    EXPECT_EQ(m.text(1, 1), QString());
    m.clearRange(1, 1, 2, 2, false);
    EXPECT_FALSE(m.fontBold(1, 1));
    EXPECT_FALSE(m.fontBold(2, 2));
    EXPECT_EQ(m.dataRowCnt(), 0);
}

TEST(SheetModel, InsertAndDeleteShiftCells)
{
    struct Case {
        const char* name;
        void (*op)(SheetModel&);
        QStringList expected; // A1:C4
    };
    const Case cases[] = {
        { "insert row 2", [](SheetModel& m) { m.insertSheetRows(2, 1); },
            { "a|b|c", "||", "d|e|f", "g|h|i" } },
        { "insert 2 rows at 1", [](SheetModel& m) { m.insertSheetRows(1, 2); },
            { "||", "||", "a|b|c", "d|e|f" } },
        { "delete row 2", [](SheetModel& m) { m.deleteRows(2, 1); }, { "a|b|c", "g|h|i", "||", "||" } },
        { "delete rows past the data", [](SheetModel& m) { m.deleteRows(3, 50); },
            { "a|b|c", "d|e|f", "||", "||" } },
        { "insert column B", [](SheetModel& m) { m.insertCols(2, 1); }, { "a||b", "d||e", "g||h", "||" } },
        { "delete column A", [](SheetModel& m) { m.deleteCols(1, 1); }, { "b|c|", "e|f|", "h|i|", "||" } },
        { "delete columns B..C", [](SheetModel& m) { m.deleteCols(2, 2); }, { "a||", "d||", "g||", "||" } },
        { "row 0 does nothing", [](SheetModel& m) { m.insertSheetRows(0, 1); },
            { "a|b|c", "d|e|f", "g|h|i", "||" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        fill(m, 1, 1, { "a|b|c", "d|e|f", "g|h|i" });
        c.op(m);
        EXPECT_EQ(rowsOf(m, 1, 1, 3, 4), c.expected);
    }
}

TEST(SheetModel, InsertMovesTitlesFormatsAndSizesWithTheirColumn)
{
    SheetModel m;
    fill(m, 1, 1, { "a|b|c" });
    m.setText(2, HeaderRow2, QStringLiteral("Bee"));
    m.setFontBold(Block::cell(2, 1), true);
    m.setColWidth(2, 20);
    m.setRowHeight(1, 30);
    m.setColHidden(3, true);
    m.insertCols(1, 1);
    EXPECT_EQ(m.text(3, HeaderRow2), QStringLiteral("Bee"));
    EXPECT_EQ(m.text(2, HeaderRow2), QString());
    EXPECT_TRUE(m.fontBold(3, 1));
    EXPECT_FALSE(m.fontBold(2, 1));
    EXPECT_DOUBLE_EQ(m.colWidth(3), 20);
    EXPECT_TRUE(m.colHidden(4));
    EXPECT_FALSE(m.colHidden(3));
    m.insertSheetRows(1, 2);
    EXPECT_TRUE(m.fontBold(3, 3));
    EXPECT_DOUBLE_EQ(m.rowHeight(3), 30);
    EXPECT_DOUBLE_EQ(m.rowHeight(1), m.defaultRowHeight());
    m.deleteCols(3, 1);
    EXPECT_EQ(m.text(3, HeaderRow2), QString());
    EXPECT_FALSE(m.fontBold(3, 3));
}

TEST(SheetModel, InsertGrowsTheSheetRatherThanDropData)
{
    SheetModel m;
    m.setMaxRows(5);
    m.setMaxCols(3);
    m.setText(1, 5, QStringLiteral("last"));
    m.setText(3, 1, QStringLiteral("right"));
    m.insertSheetRows(2, 2);
    EXPECT_EQ(m.maxRows(), 7);
    EXPECT_EQ(m.text(1, 7), QStringLiteral("last"));
    m.insertCols(1, 1);
    EXPECT_EQ(m.maxCols(), 4);
    EXPECT_EQ(m.text(4, 1), QStringLiteral("right"));
    // Without data at the end the bounds stay.
    SheetModel e;
    e.setMaxRows(5);
    e.setText(1, 1, QStringLiteral("x"));
    e.insertSheetRows(3, 1);
    EXPECT_EQ(e.maxRows(), 5);
}

TEST(SheetModel, SearchColumnAndRow)
{
    SheetModel m;
    fill(m, 1, 1, { "abc|x|12", "ABC|abcd|12.0", "q|abc|1.2E1" });
    struct Case {
        const char* name;
        bool inColumn; // searchCol(index, from, to) else searchRow
        int index, from, to;
        const char* text;
        unsigned flags;
        int expected;
    };
    const Case cases[] = {
        { "whole text, any case", true, 1, 0, 3, "ABC", SearchNone, 1 },
        { "start is inclusive", true, 1, 2, 3, "abc", SearchNone, 2 },
        { "not a part", true, 2, 0, 3, "ab", SearchNone, -1 },
        { "partial match", true, 2, 0, 3, "bcd", SearchPartialMatch, 2 },
        { "case sensitive", true, 1, 0, 3, "ABC", SearchCaseSensitive, 2 },
        { "end bounds the search", true, 1, 0, 1, "q", SearchNone, -1 },
        { "start past end", true, 1, 3, 2, "q", SearchNone, -1 },
        { "texts differ though values agree", true, 3, 0, 3, "12", SearchNone, 1 },
        { "by value", true, 3, 2, 3, "12", SearchByValue, 2 },
        { "empty text finds nothing", true, 1, 0, 3, "", SearchNone, -1 },
        { "along a row", false, 3, 0, 3, "ABC", SearchNone, 2 },
        { "along a row from a start", false, 1, 2, 3, "abc", SearchNone, -1 },
        { "empty column", true, 9, 0, 100, "abc", SearchNone, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString t = QString::fromLatin1(c.text);
        const int got = c.inColumn ? m.searchCol(c.index, c.from, c.to, t, c.flags)
                                   : m.searchRow(c.index, c.from, c.to, t, c.flags);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SheetModel, BlockTextIsTabAndCrLfSeparated)
{
    SheetModel m;
    fill(m, 1, 1, { "1|2|3", "4||6", "7|8|9" });
    EXPECT_EQ(m.blockText(1, 1, 3, 2), QStringLiteral("1\t2\t3\r\n4\t\t6"));
    EXPECT_EQ(m.blockText(3, 2, 1, 1), QStringLiteral("1\t2\t3\r\n4\t\t6")); // reversed block
    EXPECT_EQ(m.blockText(2, -1, 2, -1), QStringLiteral("2\r\n\r\n8")); // whole column to the data
    EXPECT_EQ(m.blockText(-1, 3, -1, 3), QStringLiteral("7\t8\t9"));
    // The far end stops at the data; a block wholly outside it is empty.
    EXPECT_EQ(m.blockText(2, 2, 50, 90), QStringLiteral("\t6\r\n8\t9"));
    EXPECT_EQ(m.blockText(10, 10, 12, 12), QString());
    // Cells holding TABs or line breaks are quoted as spreadsheets do.
    m.setText(1, 1, QStringLiteral("a\tb"));
    m.setText(2, 1, QStringLiteral("say \"hi\"\nbye"));
    EXPECT_EQ(m.blockText(1, 1, 2, 1), QStringLiteral("\"a\tb\"\t\"say \"\"hi\"\"\nbye\""));
}

TEST(SheetModel, BlockTextFromTheFilledCellsIsTheCellByCellText)
{
    // Scattered cells over 3,000 columns (so the cells are gathered a few rows at a time): numbers, a
    // number typed in its own form, texts that need quoting. The reference reads the block cell by cell.
    SheetModel m;
    m.setMaxCols(3000);
    m.setMaxRows(400);
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const QString texts[] = { QStringLiteral("74.010"), QStringLiteral("a\tb"), QStringLiteral("\"quoted\" start"),
        QStringLiteral("two\r\nlines"), QStringLiteral("-1.5E-07"), QStringLiteral("plain") };
    std::vector<std::pair<int, int>> filled; // (row, col)
    for (int i = 0; i < 2000; ++i) {
        const int col = int(next(3000)) + 1, row = int(next(400)) + 1;
        if (i % 3 == 0)
            m.setNumber(col, row, int(next(100000)) / 1000.0 - 50);
        else
            m.setText(col, row, texts[next(6)]);
        filled.emplace_back(row, col);
    }
    auto field = [](const QString& t) {
        if (!t.contains(u'\t') && !t.contains(u'\r') && !t.contains(u'\n') && !t.startsWith(u'"'))
            return t;
        QString q = t;
        return u'"' + q.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    };
    auto reference = [&](int c1, int r1, int c2, int r2) {
        QStringList lines;
        for (int r = r1; r <= r2; ++r) {
            QStringList fields;
            for (int c = c1; c <= c2; ++c)
                fields << field(m.text(c, r));
            lines << fields.join(u'\t');
        }
        return lines.join(QStringLiteral("\r\n"));
    };
    const int lastCol = m.dataColCnt(), lastRow = m.dataRowCnt();
    EXPECT_EQ(m.blockText(-1, -1, -1, -1), reference(1, 1, lastCol, lastRow));
    EXPECT_EQ(m.blockText(2900, 350, 17, 3), reference(17, 3, 2900, 350));
    EXPECT_EQ(m.blockText(500, -1, 520, -1), reference(500, 1, 520, lastRow));

    // The cells in reading order, each once.
    std::sort(filled.begin(), filled.end());
    filled.erase(std::unique(filled.begin(), filled.end()), filled.end());
    std::vector<std::pair<int, int>> visited;
    m.forEachFilledCellByRow(Block { 1, 1, 3000, 400 }, [&](int col, int row, const QString& text, bool, double) {
        visited.emplace_back(row, col);
        EXPECT_EQ(text, m.text(col, row));
    });
    EXPECT_EQ(visited, filled);

    // At its length the text is made; one character less and it is refused.
    const QString whole = m.blockText(10, 10, 1500, 200);
    EXPECT_EQ(m.blockText(10, 10, 1500, 200, whole.size()), std::optional<QString>(whole));
    EXPECT_EQ(m.blockText(10, 10, 1500, 200, whole.size() - 1), std::nullopt);
    // A block whose TABs alone pass the limit is refused before anything is made.
    SheetModel far;
    far.setMaxCols(MaxGridSize);
    far.setMaxRows(MaxGridSize);
    far.setText(1, 1, QStringLiteral("near"));
    far.setText(MaxGridSize, MaxGridSize, QStringLiteral("far"));
    EXPECT_EQ(far.blockText(-1, -1, -1, -1, SheetModel::MaxClipboardChars), std::nullopt);
}

TEST(SheetModel, PasteSpreadsheetText)
{
    struct Case {
        const char* name;
        QString text;
        QStringList expected; // B2:D4 afterwards, over a sheet holding "old" in every cell of it
    };
    const Case cases[] = {
        // What a spreadsheet puts on the clipboard for B2:D3: CR LF after every row.
        { "CR LF with trailing break", QStringLiteral("1\t2\t3\r\n4\t\t6\r\n"),
            { "1|2|3", "4||6", "old|old|old" } },
        { "LF only", QStringLiteral("1\t2\n3\t4"), { "1|2|old", "3|4|old", "old|old|old" } },
        { "CR only", QStringLiteral("x\ry\r"), { "x|old|old", "y|old|old", "old|old|old" } },
        { "single value", QStringLiteral("7"), { "7|old|old", "old|old|old", "old|old|old" } },
        { "an empty line clears one cell", QStringLiteral("a\r\n\r\nb\r\n"),
            { "a|old|old", "|old|old", "b|old|old" } },
        { "quoted cell with a line break", QStringLiteral("\"p\r\nq\"\tr\r\n"),
            { "p\r\nq|r|old", "old|old|old", "old|old|old" } },
        { "unclosed quote is plain text", QStringLiteral("\"abc\tdef"),
            { "\"abc|def|old", "old|old|old", "old|old|old" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        fill(m, 2, 2, { "old|old|old", "old|old|old", "old|old|old" });
        m.pasteText(2, 2, c.text);
        EXPECT_EQ(rowsOf(m, 2, 2, 4, 4), c.expected);
    }
}

TEST(SheetModel, ClipboardRoundTrip)
{
    SheetModel source;
    fill(source, 1, 1, { "Lot|Weight|Note", "1|12.5|", "2|-3E-05|a \"b\"", "3||x\ty" });
    source.setSelection(1, 1, 3, 4);
    source.clipboardCopy();

    SheetModel target;
    target.setActiveCell(5, 10);
    target.clipboardPaste();
    EXPECT_EQ(rowsOf(target, 5, 10, 7, 13), rowsOf(source, 1, 1, 3, 4));
    EXPECT_DOUBLE_EQ(target.value(6, 12), -3e-05);

    // Cut empties the source block.
    source.setSelection(2, 2, 2, 3);
    source.clipboardCut();
    EXPECT_EQ(rowsOf(source, 1, 1, 3, 3), (QStringList { "Lot|Weight|Note", "1||", "2||a \"b\"" }));
}

TEST(SheetModel, PasteGrowsTheSheet)
{
    SheetModel m;
    m.setMaxRows(3);
    m.setMaxCols(2);
    m.pasteText(2, 2, QStringLiteral("a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n"));
    EXPECT_EQ(m.maxRows(), 4);
    EXPECT_EQ(m.maxCols(), 4);
    EXPECT_EQ(m.text(4, 4), QStringLiteral("i"));
}

TEST(SheetModel, SetBlockTextStopsAtTheBlock)
{
    SheetModel m;
    m.setBlockText(Block { 3, 2, 2, 1 }, QStringLiteral("a\tb\tc\rd\te\rf"));
    EXPECT_EQ(rowsOf(m, 1, 1, 4, 3), (QStringList { "|a|b|", "|d|e|", "|||" }));
}

TEST(SheetModel, SortRowsByColumn)
{
    SheetModel m;
    fill(m, 1, 1, { "10|a", "b|x", "|e", "2|c", "B|y", "1E1|d" });
    m.setFontBold(Block::cell(2, 4), true); // travels with its row ("2|c")
    m.sortRows(1, true);
    // Numbers by value (10 and 1E1 equal: stable), then texts without case (b, B stable), empties last.
    EXPECT_EQ(rowsOf(m, 1, 1, 2, 6), (QStringList { "2|c", "10|a", "1E1|d", "b|x", "B|y", "|e" }));
    EXPECT_TRUE(m.fontBold(2, 1));
    m.sortRows(1, false);
    EXPECT_EQ(rowsOf(m, 1, 1, 2, 6), (QStringList { "10|a", "1E1|d", "2|c", "b|x", "B|y", "|e" }));
    EXPECT_TRUE(m.fontBold(2, 3));
}

TEST(SheetModel, MoveBlock)
{
    SheetModel m;
    fill(m, 1, 1, { "a|b|", "c|d|", "||z" });
    m.setFontItalic(Block::cell(1, 1), true);
    m.moveBlock(Block { 1, 1, 2, 2 }, 2, 2);
    EXPECT_EQ(rowsOf(m, 1, 1, 3, 3), (QStringList { "||", "|a|b", "|c|d" }));
    EXPECT_TRUE(m.fontItalic(2, 2));
    EXPECT_FALSE(m.fontItalic(1, 1));
    EXPECT_EQ(m.selection(), (Block { 2, 2, 3, 3 }));
}

TEST(SheetModel, HoldsTextLooksAtTheTargetButNotAtTheMovedBlock)
{
    // B2:C4 filled, a number in B3; E7 far off. Each answer worked out by hand from that layout.
    SheetModel m;
    m.setMaxRows(10);
    fill(m, 2, 2, { "a|b", "74.002|c", "d|e" });
    m.setText(5, 7, QStringLiteral("far"));
    const Block own { 2, 2, 3, 4 };
    struct Case {
        const char* what;
        Block target;
        std::optional<Block> except;
        bool holds;
    };
    const Case cases[] = {
        { "empty cells", Block { 4, 1, 6, 6 }, std::nullopt, false },
        { "a filled cell, bounds in either order", Block { 6, 8, 5, 7 }, std::nullopt, true },
        { "a number", Block { 2, 3, 2, 3 }, std::nullopt, true },
        { "the block itself, left out", Block { 2, 2, 3, 4 }, own, false },
        { "one row down over its own cells", Block { 2, 3, 3, 5 }, own, false },
        { "one column right over its own cells", Block { 3, 2, 4, 4 }, own, false },
        { "its own cells and a filled one below them", Block { 2, 3, 5, 7 }, own, true },
        { "a filled cell above the left-out block", Block { 2, 1, 3, 3 }, Block { 2, 3, 3, 4 }, true },
        { "a filled cell below the left-out block", Block { 2, 2, 3, 4 }, Block { 2, 2, 3, 3 }, true },
        { "a filled cell beside the left-out block", Block { 2, 2, 3, 4 }, Block { 2, 2, 2, 4 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.holdsText(c.target, c.except), c.holds);
    }
}

TEST(SheetModel, FormatsOnReversedBlocksReachEveryCell)
{
    struct Case {
        const char* name;
        Block block;
    };
    const Case cases[] = {
        { "forward", Block { 2, 1, 4, 20 } },
        { "drawn from D20 up to B1", Block { 4, 20, 2, 1 } },
        { "drawn right to left", Block { 4, 1, 2, 20 } },
        { "drawn bottom to top", Block { 2, 20, 4, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setFontBold(c.block, true);
        m.setTypeHAlign(c.block, HAlign::Center);
        m.setForeColor(c.block, 0x0000FF);
        int bold = 0;
        for (int col = 1; col <= 5; ++col)
            for (int row = 1; row <= 21; ++row)
                bold += m.fontBold(col, row) ? 1 : 0;
        EXPECT_EQ(bold, 3 * 20);
        EXPECT_TRUE(m.fontBold(2, 1));
        EXPECT_TRUE(m.fontBold(4, 20));
        EXPECT_FALSE(m.fontBold(5, 20));
        EXPECT_EQ(m.typeHAlign(3, 10), HAlign::Center);
        EXPECT_EQ(m.foreColor(4, 1), 0x0000FFu);
        EXPECT_EQ(m.foreColor(1, 1), 0u);
    }
}

TEST(SheetModel, LaterFormatSettingsWin)
{
    SheetModel m;
    m.setMaxRows(100000);
    m.setTypeHAlign(Block::cell(2, 5), HAlign::Right);
    EXPECT_EQ(m.typeHAlign(2, 5), HAlign::Right);
    m.setTypeHAlign(Block { 2, -1, 2, -1 }, HAlign::Center); // the whole column, later
    EXPECT_EQ(m.typeHAlign(2, 5), HAlign::Center);
    EXPECT_EQ(m.typeHAlign(2, 99999), HAlign::Center);
    EXPECT_EQ(m.typeHAlign(3, 5), HAlign::Left);
    m.setTypeHAlign(Block::cell(2, 5), HAlign::Right);
    EXPECT_EQ(m.typeHAlign(2, 5), HAlign::Right);
    m.setTypeHAlign(Block { -1, 5, -1, 5 }, HAlign::Left); // the whole row
    EXPECT_EQ(m.typeHAlign(2, 5), HAlign::Left);
    EXPECT_EQ(m.typeHAlign(2, 6), HAlign::Center);

    // A large block is stored as one range and still resolves per cell; fields combine.
    m.setFontItalic(Block { 1, 1, 300, 50000 }, true);
    EXPECT_TRUE(m.fontItalic(300, 50000));
    EXPECT_FALSE(m.fontItalic(301, 50000));
    EXPECT_EQ(m.typeHAlign(2, 6), HAlign::Center);
    m.clearRange(100, 100, 200, 200);
    EXPECT_FALSE(m.fontItalic(150, 150));
    EXPECT_TRUE(m.fontItalic(150, 99));
    EXPECT_TRUE(m.fontItalic(99, 150));
    EXPECT_TRUE(m.fontItalic(201, 150));
    EXPECT_TRUE(m.fontItalic(150, 201));
    // A later large block over the same cells sets its own field and leaves the italic alone.
    m.setFontBold(Block { 1, 1, 400, 60000 }, true);
    EXPECT_TRUE(m.fontBold(300, 50000));
    EXPECT_TRUE(m.fontItalic(300, 50000));
    m.setFontItalic(Block { 1, 1, 400, 60000 }, false);
    EXPECT_FALSE(m.fontItalic(300, 50000));
    EXPECT_TRUE(m.fontBold(300, 50000));

    // The whole sheet's font size, as a new worksheet sets it, reaches the headers too.
    m.setDefaultFontSize(8.25);
    EXPECT_DOUBLE_EQ(m.fontSize(7, 7), 8.25);
    m.setFontSize(Block::cell(3, HeaderRow2), 10);
    EXPECT_DOUBLE_EQ(m.fontSize(3, HeaderRow2), 10);
    EXPECT_DOUBLE_EQ(m.fontSize(3, HeaderRow1), 8.25);
    EXPECT_DOUBLE_EQ(m.fontSize(3, 1), 8.25);
    EXPECT_EQ(m.typeHAlign(3, HeaderRow2), HAlign::Center);
}

TEST(SheetModel, CellTypesShapeTheDisplayedText)
{
    struct Case {
        const char* name;
        CellType type;
        const char* text;
        const char* shown;
    };
    // Expected texts worked by hand; rounding is half to even on the binary double.
    const Case cases[] = {
        { "general", CellType::general(), "1234.5", "1234.5" },
        { "number 2 places with separator", CellType::number(2, true), "1234.5", "1,234.50" },
        { "number 0 places, half to even", CellType::number(0, false), "2.5", "2" },
        { "number 0 places, 3.5", CellType::number(0, false), "3.5", "4" },
        { "number large with separator", CellType::number(0, true), "-1234567", "-1,234,567" },
        { "number keeps a text", CellType::number(2, true), "n/a", "n/a" },
        { "tiny negative shows no sign", CellType::number(2, false), "-0.001", "0.00" },
        { "currency with symbol", CellType::currency(2, true, true), "-1234.567", "-$1,234.57" },
        { "currency without symbol", CellType::currency(1, false, false), "99.25", "99.2" },
        { "text", CellType::text(CharSet::Ascii), "007", "007" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setCellType(Block::cell(1, 1), c.type);
        m.setText(1, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(m.displayText(1, 1), QString::fromLatin1(c.shown));
        EXPECT_EQ(m.text(1, 1), QString::fromLatin1(c.text));
    }
}

TEST(SheetModel, EditingRespectsTheCellType)
{
    SheetModel m;
    m.setCellType(Block::cell(1, 1), CellType::number(2, true));
    m.setCellType(Block::cell(2, 1), CellType::text(CharSet::Numeric));
    m.setCellType(Block::cell(3, 1), CellType::text(CharSet::Alpha));
    m.setCellType(Block::cell(4, 1), CellType::button(QStringLiteral("Start ANOVA")));
    m.setMaxTextLength(Block::cell(5, 1), 3);
    EXPECT_TRUE(m.acceptsText(1, 1, QStringLiteral("-12.5")));
    EXPECT_FALSE(m.acceptsText(1, 1, QStringLiteral("abc")));
    EXPECT_TRUE(m.acceptsText(2, 1, QStringLiteral("0123")));
    EXPECT_FALSE(m.acceptsText(2, 1, QStringLiteral("12a")));
    EXPECT_TRUE(m.acceptsText(3, 1, QStringLiteral("abc")));
    EXPECT_FALSE(m.acceptsText(3, 1, QStringLiteral("a1")));
    EXPECT_FALSE(m.acceptsText(4, 1, QStringLiteral("x")));
    EXPECT_FALSE(m.flags(m.cellIndex(4, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(
        m.data(m.cellIndex(4, 1), SheetModel::ButtonTextRole).toString(), QStringLiteral("Start ANOVA"));
    EXPECT_TRUE(m.acceptsText(5, 1, QStringLiteral("abc")));
    EXPECT_FALSE(m.acceptsText(5, 1, QStringLiteral("abcd")));
    EXPECT_FALSE(m.setData(m.cellIndex(1, 1), QStringLiteral("abc")));
    EXPECT_TRUE(m.setData(m.cellIndex(1, 1), QStringLiteral("3")));
    EXPECT_EQ(m.text(1, 1), QStringLiteral("3"));
}
