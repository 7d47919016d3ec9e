// Edits that write or shift many cells land whole or not at all: refused at the largest sheet's edge
// before anything moves, and left undone when memory runs out on the way.
#include "platform/grid/SheetModel.h"

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

using namespace grid;

namespace {

// Rows 1..n of a column filled with numbers 74.000, 74.001, ...
void numberColumn(SheetModel& m, int col, int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = 74.0 + i / 1000.0;
    m.setNumbers(col, 1, v);
}

// A sheet as an import leaves it (the largest size) with cells in its last row and last column.
void fullSheetWithEdges(SheetModel& m)
{
    m.setMaxRows(MaxGridSize);
    m.setMaxCols(MaxGridSize);
    m.setText(1, 1, QStringLiteral("first"));
    m.setText(1, MaxGridSize, QStringLiteral("last row"));
    m.setText(MaxGridSize, 2, QStringLiteral("last column"));
    m.setNumber(3, MaxGridSize - 5, -0.25);
}

} // namespace

TEST(SheetWholeEdit, EditsThatWouldPushDataOffTheLargestSheetAreRefused)
{
    struct Case {
        const char* what;
        std::function<bool(SheetModel&)> edit;
    };
    QString tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines += QString::number(i) + QStringLiteral("\r\n");
    const Case cases[] = {
        { "a row inserted above the last row's data", [](SheetModel& m) { return m.insertSheetRows(1, 1); } },
        { "a row inserted at the last row", [](SheetModel& m) { return m.insertSheetRows(MaxGridSize, 1); } },
        { "a column inserted before the last column's data",
            [](SheetModel& m) { return m.insertCols(2, 1); } },
        { "ten lines pasted at row 999,995",
            [&](SheetModel& m) { return m.pasteText(1, 999995, tenLines); } },
        { "a line of three pasted at column 999,999",
            [](SheetModel& m) { return m.pasteText(999999, 4, QStringLiteral("a\tb\tc")); } },
        { "a block moved past the last row",
            [](SheetModel& m) {
                return m.moveBlock(Block { 3, MaxGridSize - 9, 3, MaxGridSize - 2 }, 3, MaxGridSize - 4);
            } },
        { "a block copied past the last column",
            [](SheetModel& m) {
                return m.copyBlock(Block { 1, 1, 2, 1 }, MaxGridSize, 7);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel m;
        fullSheetWithEdges(m);
        const QByteArray before = m.save();
        EXPECT_FALSE(c.edit(m));
        EXPECT_EQ(m.save(), before);
    }
}

TEST(SheetWholeEdit, InsertingBesideTheDataStillWorksOnTheLargestSheet)
{
    SheetModel m;
    fullSheetWithEdges(m);
    // Below the last data row nothing is pushed off; a row title in the last row counts as data.
    m.setText(1, MaxGridSize, QString());
    EXPECT_TRUE(m.insertSheetRows(1, 1));
    EXPECT_EQ(m.text(1, 2), QStringLiteral("first"));
    EXPECT_EQ(m.text(3, MaxGridSize - 4), QStringLiteral("-0.25"));
    m.setText(RowNumberCol, MaxGridSize, QStringLiteral("Lot 9"));
    EXPECT_FALSE(m.insertSheetRows(1, 1));
    EXPECT_EQ(m.text(1, 2), QStringLiteral("first"));
    // A column title in the last column is the user's data too.
    m.setText(MaxGridSize, 3, QString());
    m.setText(MaxGridSize, HeaderRow2, QStringLiteral("Weight"));
    EXPECT_FALSE(m.insertCols(1, 1));
    EXPECT_EQ(m.text(MaxGridSize, HeaderRow2), QStringLiteral("Weight"));
    m.setText(MaxGridSize, HeaderRow2, QString());
    EXPECT_TRUE(m.insertCols(1, 1));
    EXPECT_EQ(m.text(2, 2), QStringLiteral("first"));
}

TEST(SheetWholeEdit, MemoryRunningOutOnTheWayLeavesTheSheetAsItWas)
{
    // Long columns of numbers, one with texts of its own, formatted blocks, sizes and a merge: every
    // kind of page and record the edits have to rebuild or move.
    const auto make = [](SheetModel& m) {
        m.setMaxRows(10000);
        m.setMaxCols(10);
        numberColumn(m, 1, 3000);
        numberColumn(m, 4, 2500);
        for (int r = 1; r <= 40; ++r)
            m.setText(2, r * 7, r % 2 ? QStringLiteral("74.010") : QStringLiteral("n/a"));
        m.setFontBold(Block { 1, 5, 2, 9 }, true);
        m.setForeColor(Block { 2, 14, 2, 14 }, 0x0000FF);
        m.setFontItalic(Block { 1, 2000, 3, 4000 }, true); // large enough to be kept as one range
        m.setRowHeight(2500, 30);
        m.setColWidth(2, 14);
        m.mergeCells(Block { 1, 2600, 2, 2600 });
    };
    struct Case {
        const char* what;
        std::function<bool(SheetModel&)> edit;
        bool allocates; // false: the edit takes no memory at all, so it cannot fail half way
    };
    QString pasted;
    for (int i = 0; i < 30; ++i)
        pasted += QStringLiteral("%1\t\tx%2\r\n").arg(-i).arg(i);
    const Case cases[] = {
        { "paste over both columns", [&](SheetModel& m) { return m.pasteText(1, 100, pasted); }, true },
        { "move a block down",
            [](SheetModel& m) {
                return m.moveBlock(Block { 1, 1, 2, 200 }, 2, 150);
            },
            true },
        { "copy a block aside",
            [](SheetModel& m) {
                return m.copyBlock(Block { 1, 3, 2, 120 }, 3, 1);
            },
            true },
        // A row inserted or deleted inside the long column splits its run of numbers.
        { "insert rows", [](SheetModel& m) { return m.insertSheetRows(1500, 3); }, true },
        { "delete rows",
            [](SheetModel& m) {
                m.deleteRows(1500, 700);
                return true;
            },
            true },
        { "sort by the column with texts",
            [](SheetModel& m) {
                m.sortRows(2, false, 1, 3000);
                return true;
            },
            true },
        { "clear a block inside the long columns",
            [](SheetModel& m) {
                m.clearRange(1, 1000, 4, 2100, false);
                return true;
            },
            true },
        { "insert a column", [](SheetModel& m) { return m.insertCols(2, 1); }, false },
        { "delete a column",
            [](SheetModel& m) {
                m.deleteCols(1, 1);
                return true;
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel reference;
        make(reference);
        const QByteArray before = reference.save();
        ASSERT_TRUE(c.edit(reference));
        const QByteArray after = reference.save();
        ASSERT_NE(after, before);
        long n = 0;
        for (;; ++n) {
            SheetModel m;
            make(m);
            bool threw = false;
            failing_allocation::failAfter(n);
            try {
                c.edit(m);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool failed = failing_allocation::disarm();
            // A failure the edit could do without (a sort's spare buffer) leaves it complete; one that
            // stops it leaves the sheet as it was.
            ASSERT_EQ(m.save(), threw ? before : after) << "allocation " << n;
            if (!failed)
                break;
        }
        if (c.allocates)
            EXPECT_GT(n, 0);
        else
            EXPECT_EQ(n, 0);
    }
}
