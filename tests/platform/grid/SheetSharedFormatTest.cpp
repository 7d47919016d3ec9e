// Cell formats shared between cells formatted alike: a setting, a sort, a move or a reload of one cell
// never shows in another. Each sheet is checked against a plain cell-by-cell reference kept here.
#include "platform/grid/SheetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

using namespace grid;

namespace {

constexpr int SharedCols = 12;
constexpr int SharedRows = 300;

// What every data cell should show: one style per cell, each setting written into each cell it covers.
struct SharedFormatReference {
    std::vector<CellStyle> cells;

    explicit SharedFormatReference(const SheetModel& m)
    {
        for (int c = 1; c <= SharedCols; ++c)
            for (int r = 1; r <= SharedRows; ++r)
                cells.push_back(m.style(c, r));
    }
    CellStyle& at(int col, int row) { return cells[size_t((col - 1) * SharedRows + (row - 1))]; }
};

// The first data cell whose style differs from the reference, as text; empty when all agree.
std::string sharedFormatMismatch(const SheetModel& m, SharedFormatReference& ref)
{
    for (int c = 1; c <= SharedCols; ++c)
        for (int r = 1; r <= SharedRows; ++r)
            if (!(m.style(c, r) == ref.at(c, r)))
                return "cell " + std::to_string(c) + "," + std::to_string(r);
    return {};
}

// One setting of one field over a block, applied to the sheet and to the reference.
void sharedFormatSetting(SheetModel& m, SharedFormatReference& ref, const Block& b, int field, int value)
{
    auto each = [&](auto write) {
        for (int c = b.col; c <= b.col2; ++c)
            for (int r = b.row; r <= b.row2; ++r)
                write(ref.at(c, r));
    };
    switch (field) {
    case 0:
        m.setTypeHAlign(b, HAlign(value % 3));
        each([&](CellStyle& s) { s.hAlign = HAlign(value % 3); });
        break;
    case 1:
        m.setFontBold(b, value % 2 == 1);
        each([&](CellStyle& s) { s.bold = value % 2 == 1; });
        break;
    case 2:
        m.setForeColor(b, quint32(0x10000 * value + 7));
        each([&](CellStyle& s) { s.foreColor = quint32(0x10000 * value + 7); });
        break;
    case 3:
        m.setFontName(b, QStringLiteral("Font %1").arg(value));
        each([&](CellStyle& s) { s.fontName = QStringLiteral("Font %1").arg(value); });
        break;
    case 4:
        m.setCellType(b, CellType::number(value % 6, value % 2 == 0));
        each([&](CellStyle& s) { s.cellType = CellType::number(value % 6, value % 2 == 0); });
        break;
    default:
        m.setMaxTextLength(b, value);
        each([&](CellStyle& s) { s.maxTextLength = value; });
        break;
    }
}

TEST(SheetSharedFormat, SettingsSortsMovesAndReloadsKeepEachCellItsOwn)
{
    // Long runs of one column formatted at once (what a control window's grid does), single cells
    // inside them, blocks across several runs, alternating cells, then the same again after a sort,
    // a block move and a reload, each compared with the reference over the whole sheet.
    SheetModel m;
    m.setMaxCols(SharedCols);
    m.setMaxRows(SharedRows);
    SharedFormatReference ref(m);
    std::mt19937 gen(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };

    const std::vector<Block> fixed {
        { 2, 1, 2, SharedRows }, { 3, 1, 3, SharedRows }, { 2, 40, 2, 40 }, { 2, 41, 3, 60 }, { 1, 1, 4, 10 },
        { 3, 100, 3, 100 }, { 2, 1, 2, SharedRows }, { 5, 1, 9, SharedRows }, { 7, 150, 7, 150 },
    };
    int value = 1;
    for (const Block& b : fixed) {
        sharedFormatSetting(m, ref, b, value % 3, value);
        ++value;
    }
    for (int r = 1; r <= SharedRows; r += 2)
        sharedFormatSetting(m, ref, Block::cell(10, r), 2, r);
    sharedFormatSetting(m, ref, Block { 10, 1, 10, SharedRows }, 1, 1);
    ASSERT_EQ(sharedFormatMismatch(m, ref), "") << "after the fixed settings";

    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i) {
            const int c = pick(1, SharedCols), r = pick(1, SharedRows);
            const Block b { c, r, std::min(SharedCols, c + pick(0, 3)), std::min(SharedRows, r + pick(0, 120)) };
            sharedFormatSetting(m, ref, b, pick(0, 5), pick(1, 9));
            ASSERT_EQ(sharedFormatMismatch(m, ref), "") << "round " << round << " setting " << i;
        }

        // A sort by a column of distinct numbers: row r takes the formats of the row whose key is r.
        std::vector<int> keys(SharedRows);
        std::iota(keys.begin(), keys.end(), 1);
        std::shuffle(keys.begin(), keys.end(), gen);
        for (int r = 1; r <= SharedRows; ++r)
            m.setNumber(1, r, keys[size_t(r - 1)]);
        m.sortRows(1, true);
        SharedFormatReference sorted = ref;
        for (int c = 1; c <= SharedCols; ++c)
            for (int r = 1; r <= SharedRows; ++r)
                sorted.at(c, keys[size_t(r - 1)]) = ref.at(c, r);
        ref = sorted;
        ASSERT_EQ(sharedFormatMismatch(m, ref), "") << "round " << round << " after the sort";

        // A block moved down: its cells' formats go with it, the cells it leaves show the sheet's.
        const Block from { 2, 20 + round, 4, 80 };
        const int down = 100 + round * 10;
        m.moveBlock(from, from.col, from.row + down);
        SharedFormatReference moved = ref;
        const CellStyle plain = SheetModel().style(1, 1);
        for (int c = from.col; c <= from.col2; ++c)
            for (int r = from.row; r <= from.row2; ++r)
                moved.at(c, r) = plain;
        for (int c = from.col; c <= from.col2; ++c)
            for (int r = from.row; r <= from.row2; ++r)
                moved.at(c, r + down) = ref.at(c, r);
        ref = moved;
        ASSERT_EQ(sharedFormatMismatch(m, ref), "") << "round " << round << " after the move";

        // Saved and read again: the same formats, and the same bytes when saved once more.
        const QByteArray saved = m.save();
        SheetModel reloaded;
        ASSERT_TRUE(reloaded.load(saved));
        EXPECT_EQ(reloaded.save(), saved);
        ASSERT_EQ(sharedFormatMismatch(reloaded, ref), "") << "round " << round << " after the reload";
        // Settings on the reloaded sheet go on from it; the original sheet is left behind.
        ASSERT_TRUE(m.load(saved));
    }
}

} // namespace

// Look-ups of cell styles from several threads at once count every range record they walk: four threads
// looking up cells that each lie in another block of the ranges walk four times what one thread walks,
// none of the counts lost.
TEST(SheetSharedFormat, LookUpsOnSeveralThreadsCountEveryRangeWalked)
{
    SheetModel m;
    m.setMaxRows(1000);
    m.setMaxCols(200);
    // One range (a block of more than 4,096 cells): a cell inside it and one outside stand in two blocks,
    // so that every look-up alternating between them walks the range again.
    m.setFontBold(Block { 1, 1, 100, 100 }, true);
    constexpr int LookUps = 400000;
    const auto lookUps = [&m] {
        for (int i = 0; i < LookUps; ++i)
            (void)m.style(i % 2 == 0 ? 5 : 150, 5);
    };
    qint64 before = m.rangeFormatsWalked();
    lookUps();
    const qint64 oneThread = m.rangeFormatsWalked() - before;
    ASSERT_GE(oneThread, LookUps - 1);

    before = m.rangeFormatsWalked();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(lookUps);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(m.rangeFormatsWalked() - before, 4 * oneThread);
}
