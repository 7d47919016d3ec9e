// Long columns: cells written in any order, cleared, shifted, sorted and read back in one walk agree
// with a plain row -> text map kept beside the model.
#include "platform/grid/SheetModel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace grid;

namespace {

using ReferenceColumn = std::map<int, QString>;

// Every cell of the column through the one-walk read and through single look-ups, against the map.
void expectColumn(const SheetModel& m, int col, const ReferenceColumn& ref, int lastRow)
{
    std::vector<std::pair<int, QString>> walked;
    m.forEachFilledCell(col, lastRow, 1, [&](int row, const QString& text, bool, double) {
        walked.emplace_back(row, text);
    });
    ASSERT_EQ(walked.size(), ref.size());
    auto it = ref.begin();
    for (const auto& [row, text] : walked) {
        ASSERT_EQ(row, it->first);
        ASSERT_EQ(text, it->second);
        ++it;
    }
    for (int r = 1; r <= lastRow; ++r) {
        const auto found = ref.find(r);
        ASSERT_EQ(m.text(col, r), found == ref.end() ? QString() : found->second) << "row " << r;
    }
    std::vector<std::pair<int, double>> numbers;
    m.visitNumbers(col, 1, lastRow, [&](int row, double v) { numbers.emplace_back(row, v); });
    std::vector<std::pair<int, double>> expected;
    for (const auto& [row, text] : ref) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok)
            expected.emplace_back(row, v);
    }
    EXPECT_EQ(numbers, expected);
}

int lastOf(const std::vector<ReferenceColumn>& cols)
{
    int last = 0;
    for (const ReferenceColumn& c : cols)
        if (!c.empty())
            last = std::max(last, c.rbegin()->first);
    return last;
}

} // namespace

TEST(SheetLongColumn, WritesInAnyOrderReadBackInRowOrder)
{
    SheetModel m;
    m.setMaxRows(20000);
    m.setMaxCols(3);
    std::vector<ReferenceColumn> ref(3);
    // Column 1 bottom-up, column 2 top-down, column 3 in a shuffled order: every way a long column
    // can grow, with texts and numbers mixed.
    std::vector<int> shuffled(6000);
    for (int i = 0; i < 6000; ++i)
        shuffled[size_t(i)] = 3 * i + 1;
    std::mt19937 gen(7);
    std::shuffle(shuffled.begin(), shuffled.end(), gen);
    for (int r = 6000; r >= 1; --r) {
        const QString t = r % 7 == 0 ? QStringLiteral("t%1").arg(r) : QString::number(r * 0.5);
        m.setText(1, r, t);
        ref[0][r] = t;
    }
    for (int r = 1; r <= 6000; ++r) {
        m.setText(2, 2 * r, QString::number(-r));
        ref[1][2 * r] = QString::number(-r);
    }
    for (int r : shuffled) {
        m.setText(3, r, QString::number(r));
        ref[2][r] = QString::number(r);
    }
    EXPECT_EQ(m.dataRowCnt(), 17998);
    for (int c = 1; c <= 3; ++c)
        expectColumn(m, c, ref[size_t(c - 1)], 18000);

    // Overwrites and single removals spread over the column.
    for (int r = 5; r <= 6000; r += 11) {
        m.setText(1, r, QStringLiteral("w"));
        ref[0][r] = QStringLiteral("w");
        m.setText(3, 3 * r + 1, QString());
        ref[2].erase(3 * r + 1);
    }
    m.setText(3, 17998, QString());
    ref[2].erase(17998);
    EXPECT_EQ(m.dataRowCnt(), lastOf(ref));
    for (int c = 1; c <= 3; ++c)
        expectColumn(m, c, ref[size_t(c - 1)], 18000);
}

TEST(SheetLongColumn, ClearInsertDeleteAndSortAcrossLongColumns)
{
    SheetModel m;
    m.setMaxRows(30000);
    m.setMaxCols(2);
    std::vector<ReferenceColumn> ref(2);
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> value(-500, 500);
    for (int r = 1; r <= 9000; ++r) {
        const QString a = QString::number(value(gen));
        m.setText(1, r, a);
        ref[0][r] = a;
        if (r % 3 != 0) {
            const QString b = QStringLiteral("r%1").arg(r);
            m.setText(2, r, b);
            ref[1][r] = b;
        }
    }
    // A cleared stretch that spans many hundred rows.
    m.clearRange(1, 1200, 2, 3100);
    for (ReferenceColumn& c : ref)
        c.erase(c.lower_bound(1200), c.upper_bound(3100));
    // Rows inserted and deleted in the middle move every later cell.
    auto shift = [&](int at, int count) {
        for (ReferenceColumn& c : ref) {
            ReferenceColumn moved;
            for (const auto& [row, text] : c) {
                if (row < at)
                    moved[row] = text;
                else if (count > 0)
                    moved[row + count] = text;
                else if (row >= at - count)
                    moved[row + count] = text;
            }
            c = moved;
        }
    };
    m.insertSheetRows(500, 700);
    shift(500, 700);
    m.deleteRows(4000, 1500);
    shift(4000, -1500);
    EXPECT_EQ(m.dataRowCnt(), lastOf(ref));
    for (int c = 1; c <= 2; ++c)
        expectColumn(m, c, ref[size_t(c - 1)], 12000);

    // Sorting by column 1 over its data rows: numbers by value, equal ones keep their order, empty
    // cells last; column 2 travels with its rows. The expected order is a stable sort of the map.
    const int last = m.dataRowCnt();
    std::vector<int> order;
    for (int r = 1; r <= last; ++r)
        order.push_back(r);
    auto key = [&](int r) {
        const auto it = ref[0].find(r);
        return it == ref[0].end() ? std::pair { 1, 0.0 } : std::pair { 0, it->second.toDouble() };
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<ReferenceColumn> sorted(2);
    for (size_t i = 0; i < order.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            const auto it = ref[size_t(c)].find(order[i]);
            if (it != ref[size_t(c)].end())
                sorted[size_t(c)][int(i) + 1] = it->second;
        }
    }
    m.sortRows(1, true);
    for (int c = 1; c <= 2; ++c)
        expectColumn(m, c, sorted[size_t(c - 1)], 12000);
}
