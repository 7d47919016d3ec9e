// Runs of numbers in a report: their text lengths, the texts the grid shows, the column widths and the
// column readers, each against the plain path (one text per cell, one look-up per row).
#include "TestSupport.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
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
        if (c.at >= 0 && std::fabs(c.value) > 1e6 && std::fabs(c.value) < 1e15) {
            EXPECT_GT(heldModel.colWidth(1), 10); // the telling value widened its column
        }
    }
}

// A long report of made, held and borrowed runs (hidden ones among them, one starting below the first
// row, one over texts, values shown as texts) written on one core and on eight: every cell's text and
// kind, every column's width and hidden state and every row's height are those of the same report
// written one text per cell, and so is the saved sheet.
TEST(ReportNumbers, RunsWrittenOnManyCoresAsCellByCell)
{
    const int n = int(ReportNumbers::PartSize) * 2 + 777;
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 gen(29);
    std::normal_distribution<double> part(74.002, 0.01);
    std::uniform_real_distribution<double> small(0, 0.1);
    std::vector<double> x(n), y(n), w(n), z(n), u(n), v(n);
    for (int i = 0; i < n; ++i) {
        x[i] = part(gen);
        y[i] = -3.2 * (x[i] - 74) + part(gen) - 74.002;
        w[i] = (x[i] - 74) * 1e6;
        z[i] = basic::roundHalfEven(part(gen) - 74, 6);
        u[i] = basic::roundHalfEven(small(gen), 8);
        v[i] = basic::roundHalfEven(small(gen) + 0.1, 6);
    }
    // Column 7's only negatives (its widest texts) in the last part; column 8's one long value there.
    u[n - 3] = -0.01234567;
    u[n - 40] = -0.07654321;
    v[n - 2] = 12345.123456;
    // The telling values: a wide one at a part's seam, the only negative last of all, values the grid
    // keeps as texts in a borrowed run, -0.
    x[ReportNumbers::PartSize] = -98765.4321;
    y[n - 1] = -0.25;
    w[5] = inf;
    w[ReportNumbers::PartSize - 1] = std::nan("");
    w[ReportNumbers::PartSize] = -inf;
    z[17] = -0.0;
    auto round8 = [](double v) { return basic::roundHalfEven(v, 8); };
    auto frame = [n](ReportGrid& g) {
        g.maxCols = 8;
        g.maxRows = n + 12;
        g.fontSize = 11;
        g.headerRowHidden = false;
        g.rowHeightFirst = 0;
        g.rowHeightLast = n + 12;
        g.columnAlign = { grid::HAlign::Center, grid::HAlign::Right, grid::HAlign::Right };
        g.columnWidths = { 6, 6, 6, 6, 6, 6, 6, 6 };
        g.hiddenColumns = { 4, 6 };
        g.set(1, 0, QStringLiteral("X"));
        g.set(2, 0, QStringLiteral("Y"));
        g.set(3, 0, QStringLiteral("Scaled"));
        g.set(5, 0, QStringLiteral("Z"));
        g.set(5, 3, QStringLiteral("over me")); // a text the run below writes over
        g.set(1, n + 3, QStringLiteral(" ANOVA Table"));
        g.set(2, n + 4, QStringLiteral("Sum of squares(SS)"));
        g.set(5, 1, QStringLiteral("Above the run"));
        g.set(7, 0, QStringLiteral("U"));
        g.set(7, n + 5, QStringLiteral("iiiiiiiiiiii")); // longer than the numbers, yet narrower
        g.set(8, 0, QStringLiteral("V"));
    };
    ReportGrid cellByCell, runs;
    frame(cellByCell);
    frame(runs);
    // The plain path: one text per cell, in the order the runs are written.
    for (int i = 0; i < n; ++i) {
        cellByCell.set(1, i + 1, basic::numberText(round8(x[i])));
        cellByCell.set(2, i + 1, basic::numberText(round8(y[i])));
        cellByCell.set(3, i + 1, basic::numberText(w[i]));
        cellByCell.set(4, i + 1, basic::numberText(x[i] * y[i]));
        cellByCell.set(6, i + 1, basic::numberText(x[i]));
        cellByCell.set(7, i + 1, basic::numberText(u[i]));
        cellByCell.set(8, i + 1, basic::numberText(v[i]));
    }
    for (int i = 0; i + 2 < n; ++i)
        cellByCell.set(5, i + 2, basic::numberText(z[i] == 0 ? 0.0 : z[i]));
    runs.makeNumbers(1, 1, std::size_t(n), [&](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = round8(x[first + k]);
    }, 8);
    runs.makeNumbers(2, 1, std::size_t(n), [&](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = round8(y[first + k]);
    }, 8);
    runs.borrowNumbers(3, 1, w);
    runs.makeNumbers(4, 1, std::size_t(n), [&](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = x[first + k] * y[first + k];
    });
    runs.setNumbers(5, 2, std::vector<double>(z.begin(), z.end() - 2), 6);
    runs.borrowNumbers(6, 1, x);
    runs.makeNumbers(7, 1, std::size_t(n), [&](std::size_t first, std::span<double> out) {
        std::copy_n(u.begin() + std::ptrdiff_t(first), out.size(), out.begin());
    }, 8);
    runs.borrowNumbers(8, 1, v, 6);

    auto written = [](const ReportGrid& report, grid::SheetModel& model, grid::SheetView& view) {
        view.setSheetModel(&model);
        writeReportGrid(model, report);
        fitReportColumns(view, report);
    };
    grid::SheetModel plainModel;
    grid::SheetView plainView;
    written(cellByCell, plainModel, plainView);
    const QByteArray plainFile = plainModel.save();
    // The values as each run written in turn, a part at a time, holds them (texts keep only 15 digits).
    grid::SheetModel valuesModel;
    {
        ReportGrid textsOnly;
        frame(textsOnly);
        writeReportGrid(valuesModel, textsOnly);
        for (const ReportNumbers& numbers : runs.numberColumns)
            numbers.forEachPart(runs.numberBuffer, [&](std::size_t k, std::span<const double> part) {
                valuesModel.setNumbers(numbers.col, numbers.firstRow + int(k), part);
                return true;
            });
    }
    for (unsigned workers : { 1u, 8u }) {
        for (bool gather : { false, true }) {
            SCOPED_TRACE(workers);
            SCOPED_TRACE(gather ? "fitted from the spans gathered while writing" : "fitted from the runs read again");
            basic::setWorkerLimit(workers);
            grid::SheetModel model;
            grid::SheetView view;
            if (gather) {
                ReportRunExtents extents;
                writeReportGrid(model, runs, &extents);
                fitReportColumns(model, runs, &extents);
                view.setSheetModel(&model);
            } else {
                written(runs, model, view);
            }
            basic::setWorkerLimit(0);
            for (int col = 1; col <= 8; ++col) {
                EXPECT_EQ(model.colWidth(col), plainModel.colWidth(col)) << "column " << col;
                EXPECT_EQ(model.colHidden(col), plainModel.colHidden(col)) << "column " << col;
                for (int r = 0; r <= n + 12; ++r) {
                    const int row = r == 0 ? grid::HeaderRowAlias : r;
                    ASSERT_EQ(model.text(col, row), plainModel.text(col, row)) << col << "," << r;
                    ASSERT_EQ(model.isNumeric(col, row), plainModel.isNumeric(col, row)) << col << "," << r;
                    ASSERT_EQ(model.text(col, row), valuesModel.text(col, row)) << col << "," << r;
                    ASSERT_EQ(model.value(col, row), valuesModel.value(col, row)) << col << "," << r;
                    ASSERT_EQ(std::signbit(model.value(col, row)), std::signbit(valuesModel.value(col, row)))
                        << col << "," << r;
                }
            }
            for (int r = 0; r <= n + 12; r += 997)
                EXPECT_EQ(model.rowHeight(r == 0 ? grid::HeaderRowAlias : r), 15) << r;
            EXPECT_EQ(model.save(), plainFile);
        }
    }
    // The report's telling cells, as the user reads them.
    EXPECT_EQ(plainModel.text(3, 6), QStringLiteral("Infinity"));
    EXPECT_FALSE(plainModel.isNumeric(3, 6));
    EXPECT_EQ(plainModel.text(5, 19), QStringLiteral("0"));
    EXPECT_EQ(plainModel.text(5, 3), basic::numberText(z[1]));
    EXPECT_EQ(plainModel.text(1, int(ReportNumbers::PartSize) + 1), QStringLiteral("-98765.4321"));
    EXPECT_GT(plainModel.colWidth(1), 6);
    EXPECT_EQ(plainModel.colWidth(4), 6);
    EXPECT_GT(plainModel.colWidth(7), 6); // the negatives
    EXPECT_GT(plainModel.colWidth(8), plainModel.colWidth(7)); // the long value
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
