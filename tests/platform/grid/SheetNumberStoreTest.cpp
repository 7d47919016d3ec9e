// Numbers written as doubles (setNumbers, setNumber) against the same numbers written as texts and
// against a plain row -> cell map: texts, numeric flags and values agree after every edit, copy, sort,
// move and a save/load round trip. A number written as a double reads back as that exact double; its
// text is numberText of it, and a saved and reopened sheet reads the value of that text.
#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/SheetModel.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <limits>
#include <map>
#include <random>
#include <vector>

using namespace grid;

namespace {

struct RefCell {
    QString text;
    bool numeric = false;
    double value = 0.0;
};
using RefSheet = std::map<int, std::map<int, RefCell>>; // col -> row -> cell

constexpr double NumInf = std::numeric_limits<double>::infinity();

// The values that matter at the edges: signed zero, the extremes of the double range, non-finite ones
// (texts, not numbers), a 15-digit text past the largest double (a text), long computed fractions.
const std::vector<double>& edgeValues()
{
    static const std::vector<double> v {
        0.0, -0.0, 1e300, -1e300, 5e-324, -5e-324, 2.2250738585072014e-308, std::nan(""), NumInf, -NumInf,
        std::numeric_limits<double>::max(), 1.0 / 3, 74.002, 74.00200000000001, 0.1 + 0.2, 1e15, 999999999999999.4,
        123456789012345678.0, -1e-11, 1e-10, 2.5, -12345.678, 2.0 / 3 * 1e6, 100.0, 73.99380578 - 74,
    };
    return v;
}

// What a number written as a double holds: its text, numeric when that text reads as a finite number,
// then the exact double (0 for -0).
RefCell refOfNumber(double v)
{
    RefCell c;
    c.text = basic::numberText(v);
    double parsed = 0;
    c.numeric = basic::tryNumericValue(c.text, parsed);
    c.value = c.numeric ? (v == 0 ? 0.0 : v) : 0.0;
    return c;
}

RefCell refOfText(const QString& text)
{
    RefCell c;
    c.text = text;
    c.numeric = basic::tryNumericValue(text, c.value);
    if (!c.numeric)
        c.value = 0.0;
    return c;
}

void refPutNumbers(RefSheet& ref, int col, int first, const std::vector<double>& values, int maxRows)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = first + int(i);
        if (row >= 1 && row <= maxRows)
            ref[col][row] = refOfNumber(values[i]);
    }
}

int refLastRow(const RefSheet& ref)
{
    int last = 0;
    for (const auto& [col, cells] : ref)
        if (!cells.empty())
            last = std::max(last, cells.rbegin()->first);
    return last;
}

void refShiftRows(RefSheet& ref, int at, int count, int maxRows)
{
    for (auto& [col, cells] : ref) {
        std::map<int, RefCell> moved;
        for (const auto& [row, cell] : cells) {
            int to = row;
            if (row >= at) {
                if (count < 0 && row < at - count)
                    continue;
                to = row + count;
            }
            if (to <= maxRows)
                moved[to] = cell;
        }
        cells = moved;
    }
}

void refClear(RefSheet& ref, int c1, int r1, int c2, int r2)
{
    for (auto& [col, cells] : ref)
        if (col >= c1 && col <= c2)
            cells.erase(cells.lower_bound(r1), cells.upper_bound(r2));
}

// Numbers by value, then texts without letter case, then empty cells; equal keys keep their order.
void refSort(RefSheet& ref, int keyCol, bool ascending, int r1, int r2)
{
    std::vector<int> order;
    for (int r = r1; r <= r2; ++r)
        order.push_back(r);
    auto cls = [&](int r) {
        const auto it = ref[keyCol].find(r);
        return it == ref[keyCol].end() ? 2 : it->second.numeric ? 0 : 1;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int ca = cls(a), cb = cls(b);
        if (ca != cb)
            return ca < cb;
        if (ca == 2)
            return false;
        const RefCell& x = ref[keyCol][a];
        const RefCell& y = ref[keyCol][b];
        if (ca == 0)
            return ascending ? x.value < y.value : y.value < x.value;
        const int cmp = x.text.compare(y.text, Qt::CaseInsensitive);
        return ascending ? cmp < 0 : cmp > 0;
    });
    for (auto& [col, cells] : ref) {
        std::map<int, RefCell> sorted;
        for (const auto& [row, cell] : cells)
            if (row < r1 || row > r2)
                sorted[row] = cell;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (const auto it = cells.find(order[i]); it != cells.end())
                sorted[r1 + int(i)] = it->second;
        cells = sorted;
    }
}

void expectSheet(const SheetModel& m, const RefSheet& ref, int cols, int rows, const char* step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(m.dataRowCnt(), refLastRow(ref));
    for (int c = 1; c <= cols; ++c) {
        const auto refCol = ref.find(c);
        const std::map<int, RefCell> none;
        const std::map<int, RefCell>& cells = refCol == ref.end() ? none : refCol->second;
        for (int r = 1; r <= rows; ++r) {
            const auto it = cells.find(r);
            const RefCell want = it == cells.end() ? RefCell {} : it->second;
            ASSERT_EQ(m.text(c, r), want.text) << "col " << c << " row " << r;
            ASSERT_EQ(m.isNumeric(c, r), want.numeric) << "col " << c << " row " << r;
            // Bit for bit: -0 and 0 must not be mixed up.
            ASSERT_EQ(std::signbit(m.value(c, r)), std::signbit(want.value)) << "col " << c << " row " << r;
            ASSERT_EQ(m.value(c, r), want.value) << "col " << c << " row " << r;
        }
        std::vector<std::tuple<int, QString, bool, double>> walked, expected;
        m.forEachFilledCell(c, rows, 1, [&](int row, const QString& text, bool numeric, double value) {
            walked.emplace_back(row, text, numeric, value);
        });
        std::vector<std::pair<int, double>> numbers, expectedNumbers;
        m.visitNumbers(c, 1, rows, [&](int row, double v) { numbers.emplace_back(row, v); });
        std::vector<std::pair<int, QString>> texts, expectedTexts;
        m.forEachTextCell(c, rows, 1, [&](int row, const QString& text) { texts.emplace_back(row, text); });
        for (const auto& [row, cell] : cells) {
            if (row > rows)
                continue;
            expected.emplace_back(row, cell.text, cell.numeric, cell.value);
            if (cell.numeric)
                expectedNumbers.emplace_back(row, cell.value);
            else
                expectedTexts.emplace_back(row, cell.text);
        }
        ASSERT_EQ(walked, expected) << "col " << c;
        ASSERT_EQ(numbers, expectedNumbers) << "col " << c;
        ASSERT_EQ(texts, expectedTexts) << "col " << c;
    }
}

// The sheet as copied: every row to the last data row, every column to the last data column.
QString refBlockText(const RefSheet& ref, int cols)
{
    QStringList lines;
    const int last = refLastRow(ref);
    int lastCol = 0;
    for (const auto& [col, cells] : ref)
        if (!cells.empty())
            lastCol = std::max(lastCol, col);
    for (int r = 1; r <= last; ++r) {
        QStringList fields;
        for (int c = 1; c <= std::min(cols, lastCol); ++c) {
            const auto col = ref.find(c);
            const auto it = col == ref.end() ? std::map<int, RefCell>::const_iterator() : col->second.find(r);
            fields.append(col != ref.end() && it != col->second.end() ? it->second.text : QString());
        }
        lines.append(fields.join(QLatin1Char('\t')));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Values of a long result column: the edge values spread among computed ones.
std::vector<double> longColumn(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = 74.0 + noise(gen);
    const auto& edges = edgeValues();
    for (std::size_t k = 0; k < edges.size(); ++k)
        v[(k * 7919 + seed) % v.size()] = edges[k];
    return v;
}

} // namespace

// Each number written as a double shows the text the text path writes, and reads as the exact double
// when its text is a number.
TEST(SheetNumberStore, NumbersWrittenAsDoublesMatchTheTextPath)
{
    const std::vector<double>& values = edgeValues();
    SheetModel dense, each, texts;
    for (SheetModel* m : { &dense, &each, &texts })
        m->setMaxRows(100);
    dense.setNumbers(1, 1, values);
    for (std::size_t i = 0; i < values.size(); ++i) {
        each.setNumber(1, int(i) + 1, values[i]);
        texts.setText(1, int(i) + 1, basic::numberText(values[i]));
    }
    RefSheet ref;
    refPutNumbers(ref, 1, 1, values, 100);
    expectSheet(dense, ref, 1, 100, "setNumbers");
    expectSheet(each, ref, 1, 100, "setNumber");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int r = int(i) + 1;
        SCOPED_TRACE(r);
        EXPECT_EQ(texts.text(1, r), dense.text(1, r));
        EXPECT_EQ(texts.isNumeric(1, r), dense.isNumeric(1, r));
        EXPECT_EQ(texts.displayText(1, r), dense.displayText(1, r));
        // The text path reads the value of the 15-digit text: within a part in 10^14 of the double.
        EXPECT_NEAR(texts.value(1, r), dense.value(1, r), std::fabs(dense.value(1, r)) * 1e-14);
    }
    EXPECT_EQ(dense.text(1, 2), QStringLiteral("0"));
    EXPECT_EQ(dense.text(1, 8), QStringLiteral("NaN"));
    EXPECT_FALSE(dense.isNumeric(1, 8));
    EXPECT_EQ(dense.text(1, 11), QStringLiteral("1.79769313486232E+308"));
    EXPECT_FALSE(dense.isNumeric(1, 11));
    EXPECT_EQ(dense.value(1, 12), 1.0 / 3);
}

// Long columns written as doubles beside texts, then edited every way a sheet is edited; the plain
// map follows each step.
TEST(SheetNumberStore, EditsKeepNumbersTextsAndValues)
{
    constexpr int Rows = 30000, Cols = 4;
    SheetModel m;
    m.setMaxRows(Rows);
    m.setMaxCols(Cols);
    RefSheet ref;
    const std::vector<double> a = longColumn(20000, 1), b = longColumn(9000, 2), c = longColumn(17000, 3);
    m.setNumbers(1, 1, a);
    refPutNumbers(ref, 1, 1, a, Rows);
    m.setNumbers(2, 5, b);
    refPutNumbers(ref, 2, 5, b, Rows);
    // Column 3: a caption above a long run of numbers, texts between, a run written over its end.
    m.setText(3, 1, QStringLiteral("Mean"));
    ref[3][1] = refOfText(QStringLiteral("Mean"));
    for (int r = 2; r <= 12000; ++r) {
        if (r % 997 == 0) {
            m.setText(3, r, QStringLiteral("t%1").arg(r));
            ref[3][r] = refOfText(QStringLiteral("t%1").arg(r));
        } else {
            m.setNumber(3, r, c[std::size_t(r)]);
            ref[3][r] = refOfNumber(c[std::size_t(r)]);
        }
    }
    m.setNumbers(3, 11000, b);
    refPutNumbers(ref, 3, 11000, b, Rows);
    expectSheet(m, ref, Cols, Rows, "written");

    // Texts, numeric texts in other forms and single numbers written into the runs; cells removed.
    const std::vector<std::pair<int, QString>> edits {
        { 3, QStringLiteral("x") }, { 8191, QStringLiteral("1.50") }, { 8192, QStringLiteral(" 7") },
        { 8193, QStringLiteral("abc") }, { 16385, QStringLiteral("+2") }, { 100, QString() }, { 101, QString() },
        { 19999, QStringLiteral("1e3") }, { 20000, QString() }, { 4, QStringLiteral("74.002") },
    };
    for (const auto& [row, text] : edits) {
        for (int col : { 1, 2 }) {
            m.setText(col, row, text);
            if (text.isEmpty())
                ref[col].erase(row);
            else
                ref[col][row] = refOfText(text);
        }
    }
    m.setNumber(1, 3, -0.0);
    ref[1][3] = refOfNumber(-0.0);
    m.setNumber(1, 8193, std::nan(""));
    ref[1][8193] = refOfNumber(std::nan(""));
    m.setNumber(2, 2, 1e300); // an empty row just above a run
    ref[2][2] = refOfNumber(1e300);
    m.setNumber(2, 9005, 5e-324); // just below the run's end
    ref[2][9005] = refOfNumber(5e-324);
    expectSheet(m, ref, Cols, Rows, "edited");

    // A run rewritten over part of itself, and over its start from an empty row before it.
    const std::vector<double> d = longColumn(3000, 4);
    m.setNumbers(1, 9000, d);
    refPutNumbers(ref, 1, 9000, d, Rows);
    m.setNumbers(2, 1, d);
    refPutNumbers(ref, 2, 1, d, Rows);
    expectSheet(m, ref, Cols, Rows, "rewritten");

    m.clearRange(1, 7000, 3, 9500);
    refClear(ref, 1, 7000, 3, 9500);
    m.insertSheetRows(300, 1234);
    refShiftRows(ref, 300, 1234, Rows);
    m.deleteRows(12000, 4321);
    refShiftRows(ref, 12000, -4321, Rows);
    expectSheet(m, ref, Cols, Rows, "cleared, inserted, deleted");

    m.sortRows(3, true);
    refSort(ref, 3, true, 1, refLastRow(ref));
    expectSheet(m, ref, Cols, Rows, "sorted up");
    m.sortRows(1, false, 200, 9000);
    refSort(ref, 1, false, 200, 9000);
    expectSheet(m, ref, Cols, Rows, "sorted down");

    // A block moved right and down keeps its cells as they were, exact doubles included.
    m.moveBlock(Block { 1, 100, 2, 8500 }, 3, 150);
    {
        RefSheet moved = ref;
        refClear(moved, 1, 100, 2, 8500);
        refClear(moved, 3, 150, 4, 8550);
        for (int col = 1; col <= 2; ++col)
            for (const auto& [row, cell] : ref[col])
                if (row >= 100 && row <= 8500)
                    moved[col + 2][row + 50] = cell;
        ref = moved;
    }
    expectSheet(m, ref, Cols, Rows, "moved");

    EXPECT_EQ(m.blockText(-1, -1, -1, -1), refBlockText(ref, Cols));

    // Saved and reopened: the same texts and flags; the values are those of the texts.
    SheetModel loaded;
    ASSERT_TRUE(loaded.load(m.save()));
    RefSheet reread = ref;
    for (auto& [col, cells] : reread)
        for (auto& [row, cell] : cells)
            cell = refOfText(cell.text);
    expectSheet(loaded, reread, Cols, Rows, "reopened");
    EXPECT_EQ(loaded.save(), m.save());
    // From the packed form a project keeps: every double as it was, every text as shown.
    SheetModel unpacked;
    ASSERT_TRUE(unpacked.load(m.savePacked()));
    expectSheet(unpacked, ref, Cols, Rows, "reopened from the packed form");
}

// The numbers pasted as text keep their texts exactly, whatever form they come in.
TEST(SheetNumberStore, PastedNumbersKeepTheirTexts)
{
    const QStringList fields {
        QStringLiteral("74.002"), QStringLiteral("74.010"), QStringLiteral("-0"), QStringLiteral("0"),
        QStringLiteral("1E+20"), QStringLiteral("1e20"), QStringLiteral("0.0000000001"),
        QStringLiteral("0.00000000001"), QStringLiteral("123456789012345"), QStringLiteral("1234567890123456"),
        QStringLiteral("007"), QStringLiteral("+5"), QStringLiteral(" 5"), QStringLiteral("5."),
        QStringLiteral(".5"), QStringLiteral("0.5"), QStringLiteral("-0.5"), QStringLiteral("1,5"),
        QStringLiteral("NaN"), QStringLiteral("Infinity"), QStringLiteral("1.79769313486232E+308"),
        QStringLiteral("100"), QStringLiteral("0.100000000000001"), QStringLiteral("0.1000000000000001"),
        QStringLiteral("\"7\t8\""), QString(),
    };
    QString text;
    for (const QString& f : fields)
        text += f + QStringLiteral("\tx\r\n");
    SheetModel m;
    m.pasteText(2, 3, text);
    RefSheet ref;
    for (int i = 0; i < fields.size(); ++i) {
        QString f = fields[i];
        if (f.startsWith(QLatin1Char('"')))
            f = f.mid(1, f.size() - 2);
        if (!f.isEmpty())
            ref[2][3 + i] = refOfText(f);
        ref[3][3 + i] = refOfText(QStringLiteral("x"));
    }
    expectSheet(m, ref, 3, int(fields.size()) + 3, "pasted");
    EXPECT_EQ(m.text(2, 3 + 2), QStringLiteral("-0"));
    EXPECT_TRUE(std::signbit(m.value(2, 3 + 2)));
}

// Rows at the sheet's end: the writes stop at the last row, and header rows take texts.
TEST(SheetNumberStore, RowsAtTheSheetsEnds)
{
    SheetModel m;
    m.setMaxRows(MaxGridSize);
    m.setMaxCols(3);
    const std::vector<double> v { 1.5, 2.5, 3.5, 4.5, 5.5 };
    m.setNumbers(2, MaxGridSize - 2, v);
    EXPECT_EQ(m.dataRowCnt(), MaxGridSize);
    EXPECT_EQ(m.text(2, MaxGridSize), QStringLiteral("3.5"));
    EXPECT_EQ(m.text(2, MaxGridSize - 3), QString());
    m.setNumbers(3, -1, v);
    EXPECT_EQ(m.text(3, 0), QStringLiteral("2.5")); // row 0: the first header row
    EXPECT_EQ(m.text(3, 1), QStringLiteral("3.5"));
    EXPECT_EQ(m.text(3, 3), QStringLiteral("5.5"));
    m.setNumbers(0, 1, v); // column 0: the row headers
    EXPECT_EQ(m.text(0, 2), QStringLiteral("2.5"));
    EXPECT_EQ(m.dataColCnt(), 3);
    m.setNumbers(4, 1, v); // beyond the last column: nothing
    EXPECT_EQ(m.dataColCnt(), 3);
    // An insertion that would push the last row's data off the largest sheet is refused.
    EXPECT_FALSE(m.insertSheetRows(1, 1));
    EXPECT_EQ(m.text(2, MaxGridSize), QStringLiteral("3.5"));
    EXPECT_EQ(m.text(3, 2), QStringLiteral("4.5"));
    // With the last row empty, the rows move up to it.
    m.clearRange(2, MaxGridSize, 2, MaxGridSize);
    EXPECT_TRUE(m.insertSheetRows(1, 1));
    EXPECT_EQ(m.text(2, MaxGridSize), QStringLiteral("2.5"));
    EXPECT_EQ(m.text(3, 2), QStringLiteral("3.5"));
    m.deleteRows(MaxGridSize - 1, 2);
    EXPECT_EQ(m.dataRowCnt(), 4);
}

// Pasted measurement columns in which some numbers show texts of their own ("74.010": a trailing zero)
// and words stand among the numbers, then edited every way: every cell's text, flag and value against
// the plain map after each step.
TEST(SheetNumberStore, PastedRunsWithTextsKeepEveryCellThroughEdits)
{
    constexpr int Rows = 40000, Cols = 3, Pasted = 30000;
    SheetModel m;
    m.setMaxRows(Rows);
    m.setMaxCols(Cols);
    RefSheet ref;
    std::mt19937 gen(11);
    auto measurement = [&gen] { return QString::number(74.0 + (int(gen() % 21) - 10) / 1000.0, 'f', 3); };
    // Column 1: three fixed decimals (one in ten shows a trailing zero). Column 2: the same under a
    // caption, with a word now and then. Column 3: every fourth row a number with a trailing zero, every
    // other even row a number in E notation (a text of its own: more than a run takes), an empty field
    // now and then.
    auto pasteBlock = [&](int firstRow, int rows) {
        QString text;
        for (int i = 0; i < rows; ++i) {
            const int r = firstRow + i;
            QStringList fields;
            for (int c = 1; c <= Cols; ++c) {
                QString f = measurement();
                if (c == 2 && (r == 1 || r % 1777 == 0))
                    f = r == 1 ? QStringLiteral("Diameter") : QStringLiteral("n/a");
                if (c == 3 && r % 2 == 0)
                    f = QString::number(r % 50) + (r % 4 == 0 ? QStringLiteral(".50") : QStringLiteral(".5E0"));
                if (c == 3 && r % 3001 == 0)
                    f = QString();
                fields << f;
                if (f.isEmpty())
                    ref[c].erase(r);
                else
                    ref[c][r] = refOfText(f);
            }
            text += fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        }
        m.pasteText(1, firstRow, text);
    };
    pasteBlock(1, Pasted);
    expectSheet(m, ref, Cols, Rows, "pasted");
    // Pasted again over part of itself: own texts become numbers and numbers own texts.
    pasteBlock(9000, 5000);
    expectSheet(m, ref, Cols, Rows, "pasted over");

    // Numbers over own texts and over plain numbers; texts of every kind into the runs, many of them in
    // one run (beyond what a run takes as exceptions).
    for (int r = 2; r <= Pasted; r += 13) {
        const double v = 70.0 + r / 1000.0;
        m.setNumber(1, r, v);
        ref[1][r] = refOfNumber(v);
    }
    for (int r = 100; r <= 5000; r += 3) {
        const QString t = r % 2 ? QStringLiteral("t%1").arg(r)
                                : QString::fromLatin1(r % 4 == 0 ? "%1.0" : "%1.0E0").arg(r);
        m.setText(2, r, t);
        ref[2][r] = refOfText(t);
    }
    for (int r : { 8191, 8192, 8193, 16384, 16385, 24000 }) {
        m.setText(1, r, QStringLiteral(" 7"));
        ref[1][r] = refOfText(QStringLiteral(" 7"));
        m.setText(3, r, QString());
        ref[3].erase(r);
    }
    expectSheet(m, ref, Cols, Rows, "edited");

    // Runs written as doubles over rows holding own texts, inside one run and across runs.
    const std::vector<double> d = longColumn(2500, 5);
    m.setNumbers(1, 3000, d);
    refPutNumbers(ref, 1, 3000, d, Rows);
    m.setNumbers(3, 7000, d);
    refPutNumbers(ref, 3, 7000, d, Rows);
    expectSheet(m, ref, Cols, Rows, "rewritten");

    m.clearRange(1, 10000, 3, 10500);
    refClear(ref, 1, 10000, 3, 10500);
    m.clearRange(2, 20001, 2, 20001);
    refClear(ref, 2, 20001, 2, 20001);
    m.insertSheetRows(12345, 777);
    refShiftRows(ref, 12345, 777, Rows);
    m.deleteRows(20000, 1500);
    refShiftRows(ref, 20000, -1500, Rows);
    expectSheet(m, ref, Cols, Rows, "cleared, inserted, deleted");

    m.sortRows(1, true, 5000, 25000);
    refSort(ref, 1, true, 5000, 25000);
    expectSheet(m, ref, Cols, Rows, "sorted");

    m.moveBlock(Block { 2, 1, 3, 6000 }, 1, 31000);
    {
        RefSheet moved = ref;
        refClear(moved, 2, 1, 3, 6000);
        refClear(moved, 1, 31000, 2, 36999);
        for (int col = 2; col <= 3; ++col)
            for (const auto& [row, cell] : ref[col])
                if (row >= 1 && row <= 6000)
                    moved[col - 1][row + 30999] = cell;
        ref = moved;
    }
    expectSheet(m, ref, Cols, Rows, "moved");
    EXPECT_EQ(m.blockText(-1, -1, -1, -1), refBlockText(ref, Cols));

    // Reopened: the same texts; numbers written as doubles read as their texts' values.
    SheetModel loaded;
    ASSERT_TRUE(loaded.load(m.save()));
    RefSheet reread = ref;
    for (auto& [col, cells] : reread)
        for (auto& [row, cell] : cells)
            cell = refOfText(cell.text);
    expectSheet(loaded, reread, Cols, Rows, "reopened");
    EXPECT_EQ(loaded.save(), m.save());
    // From the packed form a project keeps: every double as it was, every text as shown.
    SheetModel unpacked;
    ASSERT_TRUE(unpacked.load(m.savePacked()));
    expectSheet(unpacked, ref, Cols, Rows, "reopened from the packed form");
}

// A run of numbers written into the middle of a column of texts (cells kept as rows and cells) lands
// between the texts before and after it: every text stays readable.
TEST(SheetNumberStore, NumbersWrittenAmongTextsKeepTheTextsAround)
{
    struct Case {
        const char* name;
        int first, count;
    };
    const Case cases[] = {
        { "middle", 50, 10 }, { "one row", 7, 1 }, { "from the first row", 1, 30 }, { "to the last text", 90, 11 },
        { "past the last text", 95, 20 }, { "long", 20, 9000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setMaxRows(10000);
        RefSheet ref;
        for (int r = 1; r <= 100; ++r) {
            const QString t = QStringLiteral("item %1").arg(r);
            m.setText(1, r, t);
            ref[1][r] = refOfText(t);
        }
        std::vector<double> v(std::size_t(c.count));
        for (int i = 0; i < c.count; ++i)
            v[std::size_t(i)] = 0.5 + i;
        m.setNumbers(1, c.first, v);
        refPutNumbers(ref, 1, c.first, v, 10000);
        expectSheet(m, ref, 1, 10000, "written");
    }
}

namespace {

// Sets the number of cores the grid may use while it lives.
struct NumStoreWorkers {
    explicit NumStoreWorkers(unsigned n) { basic::setWorkerLimit(n); }
    ~NumStoreWorkers() { basic::setWorkerLimit(0); }
};

// Two sheets agree in every cell: text, numeric flag and the value bit for bit, header cells included.
void expectSameSheets(const SheetModel& got, const SheetModel& want, int cols, int rows, const char* step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(got.dataRowCnt(), want.dataRowCnt());
    ASSERT_EQ(got.dataColCnt(), want.dataColCnt());
    std::vector<int> rowList { HeaderRow1, HeaderRow2 };
    for (int r = 1; r <= rows; ++r)
        rowList.push_back(r);
    for (int c = 0; c <= cols; ++c)
        for (int r : rowList) {
            ASSERT_EQ(got.text(c, r), want.text(c, r)) << "col " << c << " row " << r;
            ASSERT_EQ(got.isNumeric(c, r), want.isNumeric(c, r)) << "col " << c << " row " << r;
            ASSERT_EQ(std::signbit(got.value(c, r)), std::signbit(want.value(c, r))) << "col " << c << " row " << r;
            ASSERT_EQ(got.value(c, r), want.value(c, r)) << "col " << c << " row " << r;
        }
    EXPECT_EQ(got.save(), want.save());
}

} // namespace

// Runs of several columns written at once (made and stored on several threads) against the same runs
// written one after the other with setNumbers, on one core and on eight: every cell, across the seams of
// the grid's pages (8,192 rows), over cells already there, with values kept as texts, then edited.
TEST(SheetNumberStore, RunsWrittenAtOnceMatchRunsWrittenInTurn)
{
    constexpr int Rows = 40000, Cols = 5;
    constexpr int Page = int(SheetModel::NumberRunPart);
    struct Case {
        const char* name;
        std::function<void(SheetModel&)> before; // what the sheet holds before the runs
        std::vector<SheetModel::NumberRun> runs;
    };
    const auto texts = [](SheetModel& m, int col, int from, int to, int step, const char* form) {
        for (int r = from; r <= to; r += step)
            m.setText(col, r, QString::fromLatin1(form).arg(r));
    };
    std::vector<double> nanBlock = longColumn(20000, 9);
    std::fill(nanBlock.begin() + Page, nanBlock.begin() + Page + 1500, std::nan(""));
    std::vector<double> edgeRun(edgeValues());
    const Case cases[] = {
        { "fresh columns, seams of pages", {},
            { { 1, 1, std::size_t(3 * Page + 5) }, { 2, 1, std::size_t(Page) }, { 3, Page + 1, std::size_t(Page - 1) },
                { 4, 5, 1 }, { 5, 2, std::size_t(Page + 1) } } },
        { "below the first row, across two seams", {}, { { 1, Page - 2, 20000 }, { 2, 3 * Page - 1, 2 } } },
        { "over texts, numbers and own texts already there",
            [&](SheetModel& m) {
                texts(m, 1, 1, 100, 1, "item %1");
                m.setNumbers(1, 200, longColumn(20000, 21));
                m.setText(1, 5000, QStringLiteral("74.010"));
                m.setText(1, 9000, QStringLiteral("abc"));
                m.setText(1, 19000, QStringLiteral("tail"));
                texts(m, 2, 1, 12000, 37, "t%1");
                m.setNumber(2, 40, -0.0);
                texts(m, 3, 10, 30, 1, "w%1"); // a page of texts on both sides of the run
                m.setNumbers(4, 1, longColumn(9000, 22));
            },
            { { 1, 50, 15000 }, { 2, 1, 9000 }, { 3, 15, 11 }, { 4, 4000, 3000 } } },
        { "values kept as texts, many in one page", {}, { { 1, 1, 30000 }, { 2, 1, 20000 }, { 3, 7, edgeRun.size() } } },
        { "one column written twice: the later run wins", {}, { { 1, 1, 10000 }, { 1, 5000, 10000 }, { 2, 1, 100 } } },
        { "runs beyond the data cells", {},
            { { 0, 1, 50 }, { Cols + 1, 1, 50 }, { 3, -1, 40 }, { 4, Rows - 10, 50 }, { 2, 1, 12000 } } },
        { "after a window's edits",
            [&](SheetModel& m) {
                m.setNumbers(1, 1, longColumn(30000, 31));
                texts(m, 1, 2, 30000, 4001, "x%1");
                m.insertSheetRows(100, 5000);
                m.deleteRows(20000, 3000);
                m.sortRows(1, false, 50, 9000);
                m.setNumbers(2, 1, longColumn(25000, 32));
                m.moveBlock(Block { 2, 1, 2, 10000 }, 3, 300);
            },
            { { 1, 10000, 12000 }, { 3, 1, 20000 }, { 2, 9000, 500 } } },
        { "no rows", {}, { { 1, 1, 0 }, { 2, 3, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> values;
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            values.push_back(longColumn(std::max<int>(int(c.runs[i].count), 50), unsigned(40 + i)));
        if (std::string(c.name).starts_with("values kept as texts")) {
            values[1] = nanBlock;
            values[2] = edgeRun;
        }
        for (unsigned workers : { 1u, 8u }) {
            SCOPED_TRACE(workers);
            const NumStoreWorkers limit(workers);
            SheetModel atOnce, inTurn;
            for (SheetModel* m : { &atOnce, &inTurn }) {
                m->setMaxRows(Rows);
                m->setMaxCols(Cols);
                if (c.before)
                    c.before(*m);
            }
            std::atomic<bool> wrongPart { false };
            QSignalSpy told(&atOnce, &QAbstractItemModel::dataChanged);
            atOnce.setNumberRuns(c.runs, [&](std::size_t i, std::size_t k, std::span<double> out) {
                if (k % SheetModel::NumberRunPart != 0 || out.size() > SheetModel::NumberRunPart
                    || k + out.size() > c.runs[i].count)
                    wrongPart = true;
                std::copy_n(values[i].begin() + std::ptrdiff_t(k), out.size(), out.begin());
            });
            EXPECT_FALSE(wrongPart);
            EXPECT_EQ(told.count(), 1); // the views hear once
            for (std::size_t i = 0; i < c.runs.size(); ++i)
                inTurn.setNumbers(c.runs[i].col, c.runs[i].firstRow,
                    std::span<const double>(values[i].data(), c.runs[i].count));
            expectSameSheets(atOnce, inTurn, Cols + 1, Rows, "written");
            if (testing::Test::HasFatalFailure())
                return;
            // Against the plain map too, where the sheet held nothing before.
            if (!c.before) {
                RefSheet ref;
                for (std::size_t i = 0; i < c.runs.size(); ++i)
                    if (c.runs[i].col >= 1 && c.runs[i].col <= Cols)
                        refPutNumbers(ref, c.runs[i].col, c.runs[i].firstRow,
                            std::vector<double>(values[i].begin(), values[i].begin() + std::ptrdiff_t(c.runs[i].count)),
                            Rows);
                expectSheet(atOnce, ref, Cols, Rows, "against the map");
            }
            // The runs take edits as runs written in turn do.
            for (SheetModel* m : { &atOnce, &inTurn }) {
                texts(*m, 1, 3, 30000, 2999, "e%1");
                m->setText(2, Page, QStringLiteral("74.010"));
                m->setText(2, Page + 1, QString());
                m->setNumber(3, Page + 2, 1.5);
                m->insertSheetRows(Page - 1, 3);
                m->deleteRows(2 * Page - 5, 10);
                m->sortRows(1, true, 1, 12000);
            }
            expectSameSheets(atOnce, inTurn, Cols + 1, Rows, "edited");
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

// A run whose values cannot be made (the maker throws on one part): the call fails, the rows the runs
// were to fill are left empty, every other cell stays, and the sheet takes edits as before.
TEST(SheetNumberStore, RunsThatFailLeaveTheirRowsEmpty)
{
    constexpr int Rows = 30000;
    constexpr std::size_t Page = SheetModel::NumberRunPart;
    for (unsigned workers : { 1u, 8u }) {
        SCOPED_TRACE(workers);
        const NumStoreWorkers limit(workers);
        SheetModel m;
        m.setMaxRows(Rows);
        m.setMaxCols(3);
        m.setText(1, 1, QStringLiteral("head"));
        m.setNumbers(1, 2, longColumn(25000, 51));
        m.setText(3, 5, QStringLiteral("keep"));
        const std::vector<SheetModel::NumberRun> runs { { 1, 100, 3 * Page }, { 2, 1, 2 * Page } };
        EXPECT_THROW(m.setNumberRuns(runs,
                         [&](std::size_t i, std::size_t k, std::span<double> out) {
                             if (i == 1 && k == Page)
                                 throw std::runtime_error("no values");
                             std::fill(out.begin(), out.end(), 1.5);
                         }),
            std::runtime_error);
        RefSheet ref;
        ref[1][1] = refOfText(QStringLiteral("head"));
        const std::vector<double> before = longColumn(25000, 51);
        for (int r = 2; r < 100; ++r)
            ref[1][r] = refOfNumber(before[std::size_t(r - 2)]);
        for (int r = 100 + int(3 * Page); r <= 25001; ++r)
            ref[1][r] = refOfNumber(before[std::size_t(r - 2)]);
        ref[3][5] = refOfText(QStringLiteral("keep"));
        expectSheet(m, ref, 3, Rows, "failed");
        m.setNumbers(2, 10, longColumn(9000, 52));
        refPutNumbers(ref, 2, 10, longColumn(9000, 52), Rows);
        m.setText(1, 150, QStringLiteral("again"));
        ref[1][150] = refOfText(QStringLiteral("again"));
        expectSheet(m, ref, 3, Rows, "written again");
    }
}
