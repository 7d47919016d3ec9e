// Runs of numbers in a report: their text lengths, the texts the grid shows, the column widths and the
// column readers, each against the plain path (one text per cell, one look-up per row).
#include "TestSupport.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "shell/SharedState.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationReportGrid.h"
#include "statistics/EstimationWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace statistics;

namespace {

// Values of every magnitude the grid can meet, with the edges of the counted lengths.
std::vector<double> repAwkwardValues(int randomCount)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = { 0.0, -0.0, 1, -1, 0.5, 2.5, 1e-10, -1e-10, 1e-8, 5e-9, 4.9999999e-9, 0.1,
        0.123456789, 9.99999999, 9.999999995, 99999999.999, 1e7, 9999999.99999999, -9999999.99999999,
        999999.999999995, 1e15, 123456789012345.0, 1e-11, 4.35e-6, 74.00212345678, -0.00123456789, 1e300,
        -1e300, 9e15, 8.99e7, 9.01e7, inf, -inf, 1.0 / 3, -2.0 / 3, 100, 1000000, 1e14, 99999999999999.9 };
    std::mt19937 gen(18);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-13, 17);
    std::uniform_int_distribution<int> places(0, 6);
    for (int i = 0; i < randomCount; ++i) {
        double x = mantissa(gen) * std::pow(10.0, exponent(gen));
        // Half of them typed with a few decimals, as worksheet data are.
        if (i % 2 == 0)
            x = std::round(x * std::pow(10.0, places(gen))) / std::pow(10.0, places(gen));
        v.push_back(x);
    }
    return v;
}

} // namespace

TEST(ReportNumbers, TextLengthIsTheWrittenTextsLength)
{
    const std::vector<double> values = repAwkwardValues(40000);
    for (int decimals = -1; decimals <= 10; ++decimals)
        for (double v : values) {
            const double shown = decimals < 0 ? v : basic::roundHalfEven(v, decimals);
            ASSERT_EQ(numberTextLength(shown, decimals), basic::numberText(shown).size())
                << v << " at " << decimals << " decimals";
        }
}

// One report written twice: every number as a text cell, and as runs of numbers. Long enough for the
// measuring of only the longest texts; column 2 holds one outstanding value, column 3 unrounded numbers,
// column 4 is hidden, column 1 ends with a text wider than its numbers.
TEST(ReportNumbers, RunsShowAndFitAsTheirTexts)
{
    const int n = 9000;
    std::mt19937 gen(7);
    std::normal_distribution<double> part(74.002, 0.01);
    std::vector<double> c1(n), c2(n), c3(n), c4(n);
    for (int i = 0; i < n; ++i) {
        c1[i] = basic::roundHalfEven(part(gen), 8);
        c2[i] = basic::roundHalfEven(part(gen) - 74, 8);
        c3[i] = (part(gen) - 74.002) * (part(gen) - 74.002);
        c4[i] = part(gen) * 1e9;
    }
    c2[7000] = basic::roundHalfEven(-1234567.123456789, 8);
    auto frame = [n](ReportGrid& g) {
        g.maxCols = 4;
        g.maxRows = n + 3;
        g.columnWidths = { 5, 5, 5, 5 };
        g.hiddenColumns = { 4 };
        g.rowHeightFirst = 0;
        g.rowHeightLast = n + 3;
        g.set(1, 0, QStringLiteral("X"));
        g.set(3, 0, QStringLiteral("A much longer head"));
    };
    ReportGrid texts, numbers;
    frame(texts);
    frame(numbers);
    const std::vector<double>* cols[] = { &c1, &c2, &c3, &c4 };
    for (int c = 1; c <= 4; ++c)
        for (int i = 0; i < n; ++i)
            texts.set(c, i + 1, basic::numberText((*cols[c - 1])[i]));
    texts.set(1, n + 2, QStringLiteral("(significance level 5%)"));
    numbers.set(1, n + 2, QStringLiteral("(significance level 5%)"));
    numbers.setNumbers(1, 1, std::vector<double>(c1), 8);
    numbers.setNumbers(2, 1, std::vector<double>(c2), 8);
    numbers.borrowNumbers(3, 1, c3);
    numbers.borrowNumbers(4, 1, c4);
    EXPECT_EQ(numbers.cellCount(), texts.cells.size());
    EXPECT_EQ(numbers.text(2, 7001), QStringLiteral("-1234567.12345679"));
    EXPECT_EQ(numbers.text(1, n + 2), QStringLiteral("(significance level 5%)"));

    grid::SheetModel plainModel, runModel;
    grid::SheetView plainView, runView;
    plainView.setSheetModel(&plainModel);
    runView.setSheetModel(&runModel);
    writeReportGrid(plainModel, texts);
    fitReportColumns(plainView, texts);
    writeReportGrid(runModel, numbers);
    fitReportColumns(runView, numbers);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(runModel.colWidth(c), plainModel.colWidth(c)) << "column " << c;
        for (int r = 1; r <= n + 3; ++r)
            ASSERT_EQ(runModel.text(c, r), plainModel.text(c, r)) << c << "," << r;
    }
    // The outstanding value and the long text widened their columns; the hidden column kept its width.
    EXPECT_GT(plainModel.colWidth(1), 5);
    EXPECT_GT(plainModel.colWidth(2), 5);
    EXPECT_GT(plainModel.colWidth(3), 5);
    EXPECT_EQ(plainModel.colWidth(4), 5);
    // Every row, the header row included, 15 points high as when each row is given its height.
    grid::SheetModel rowByRow;
    rowByRow.setMaxRows(n + 3);
    for (int r = 0; r <= n + 3; ++r)
        rowByRow.setRowHeight(r == 0 ? grid::HeaderRowAlias : r, 15);
    for (int r = 0; r <= n + 3; ++r) {
        const int row = r == 0 ? grid::HeaderRowAlias : r;
        ASSERT_EQ(runModel.rowHeight(row), rowByRow.rowHeight(row)) << r;
        ASSERT_EQ(runModel.rowHeight(row), 15) << r;
    }
}

// Runs made on demand are made a part at a time (ReportNumbers::PartSize values) into a small buffer;
// what the grid shows and how wide its columns get must be what the same values held whole give,
// wherever the telling value stands: in the first part, at the seam of two parts, in the last part.
TEST(ReportNumbers, RunsMadeInPartsShowAndFitAsHeldRuns)
{
    const int n = int(ReportNumbers::PartSize) * 2 + 777;
    struct Case {
        const char* name;
        int at; // index of the telling value
        double value;
    };
    const Case cases[] = {
        { "nothing outstanding", -1, 0 },
        { "wide value in the first part", 100, -1234567.12345678 },
        { "wide value last of a part", int(ReportNumbers::PartSize) - 1, 98765432.1 },
        { "wide value first of the next part", int(ReportNumbers::PartSize), -98765432.1 },
        { "the only negative in the last part", n - 5, -0.5 },
        { "a value too long to bound in the last part", n - 1, 1e300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 gen(11);
        std::normal_distribution<double> part(74.002, 0.01);
        std::vector<double> a(n), b(n);
        for (int i = 0; i < n; ++i) {
            a[i] = part(gen);
            b[i] = part(gen) * part(gen);
        }
        if (c.at >= 0)
            a[size_t(c.at)] = c.value;
        auto frame = [n](ReportGrid& g) {
            g.maxCols = 3;
            g.maxRows = n + 2;
            g.columnWidths = { 5, 5, 5 };
            g.set(1, 0, QStringLiteral("X"));
            g.set(2, 0, QStringLiteral("Y hat"));
            g.set(3, n + 2, QStringLiteral("(significance level 5%)"));
        };
        auto round8 = [](std::vector<double> v) {
            for (double& x : v)
                x = basic::roundHalfEven(x, 8);
            return v;
        };
        ReportGrid held, made;
        frame(held);
        frame(made);
        held.setNumbers(1, 1, round8(a), 8);
        held.setNumbers(2, 1, std::vector<double>(b));
        made.makeNumbers(1, 1, size_t(n), [&a](std::size_t first, std::span<double> out) {
            for (std::size_t k = 0; k < out.size(); ++k)
                out[k] = basic::roundHalfEven(a[first + k], 8);
        }, 8);
        made.makeNumbers(2, 1, size_t(n), [&b](std::size_t first, std::span<double> out) {
            std::copy_n(b.begin() + std::ptrdiff_t(first), out.size(), out.begin());
        });
        for (int row : { 1, int(ReportNumbers::PartSize), int(ReportNumbers::PartSize) + 1, n })
            for (int col : { 1, 2 })
                EXPECT_EQ(made.text(col, row), held.text(col, row)) << col << "," << row;

        grid::SheetModel heldModel, madeModel;
        grid::SheetView heldView, madeView;
        heldView.setSheetModel(&heldModel);
        madeView.setSheetModel(&madeModel);
        writeReportGrid(heldModel, held);
        fitReportColumns(heldView, held);
        writeReportGrid(madeModel, made);
        fitReportColumns(madeView, made);
        // The buffer of made runs stays one part long.
        EXPECT_LE(made.numberBuffer.size(), ReportNumbers::PartSize);
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(madeModel.colWidth(col), heldModel.colWidth(col)) << "column " << col;
            for (int r = 0; r <= n + 2; ++r) {
                const int row = r == 0 ? grid::HeaderRowAlias : r;
                ASSERT_EQ(madeModel.text(col, row), heldModel.text(col, row)) << col << "," << r;
                ASSERT_EQ(madeModel.isNumeric(col, row), heldModel.isNumeric(col, row)) << col << "," << r;
            }
        }
        if (c.at >= 0 && std::fabs(c.value) > 1e6 && std::fabs(c.value) < 1e15)
            EXPECT_GT(heldModel.colWidth(1), 10); // the telling value widened its column
    }
}

// Pairs by row, with holes, texts and a block selected bottom-up: the one walk per column gives what a
// look-up of every row gives.
TEST(ReportNumbers, PairsReadAsRowByRow)
{
    struct Case {
        const char* name;
        QStringList a, b;
        bool bottomUp;
        bool accepted;
    };
    const Case cases[] = {
        { "both full", { "1", "2", "3" }, { "4", "5", "6" }, false, true },
        { "both full, bottom-up", { "1", "2", "3" }, { "4", "5", "6" }, true, true },
        { "a row empty in both", { "1", "", "3" }, { "4", "", "6" }, false, true },
        { "a text in both", { "1", "x", "3" }, { "4", "y", "6" }, true, true },
        { "one value alone", { "1", "2", "3" }, { "4", "", "6" }, false, false },
        { "other value alone", { "1", "", "3" }, { "4", "5", "6" }, false, false },
        { "second column longer", { "1", "2", "" }, { "4", "5", "6" }, false, false },
        { "first column longer", { "1", "2", "3" }, { "4", "5", "" }, true, false },
        { "different rows", { "1", "", "3" }, { "", "5", "6" }, false, false },
        { "both empty", { "", "", "" }, { "", "", "" }, false, true },
    };
    for (const Case& c : cases) {
        grid::SheetModel sheet;
        sheet.setMaxCols(3);
        sheet.setMaxRows(10);
        for (int i = 0; i < 3; ++i) {
            sheet.setText(1, i + 1, c.a[i]);
            sheet.setText(2, i + 1, c.b[i]);
        }
        sheet.setText(3, 3, QStringLiteral("9")); // the data reach row 3 and column 3 whatever a and b hold
        shell::SharedState st;
        st.BlockRow = c.bottomUp ? 3 : 1;
        st.BlockRow2 = c.bottomUp ? 1 : 3;
        st.BlockRowStep = c.bottomUp ? -1 : 1;
        std::vector<double> x, y;
        const bool ok = readPairs(sheet, 1, 2, st, x, y);
        EXPECT_EQ(ok, c.accepted) << c.name;
        if (!ok)
            continue;
        // The plain reading: every row of the block in its order, a pair where both cells are numbers.
        std::vector<double> ex, ey;
        for (int k = 0; k < 3; ++k) {
            const int row = c.bottomUp ? 3 - k : k + 1;
            if (sheet.isNumeric(1, row) && sheet.isNumeric(2, row)) {
                ex.push_back(sheet.value(1, row));
                ey.push_back(sheet.value(2, row));
            }
        }
        EXPECT_EQ(x, ex) << c.name;
        EXPECT_EQ(y, ey) << c.name;
        const std::vector<double> column = readColumn(sheet, 1, st);
        EXPECT_EQ(column, ex) << c.name;
    }
}
