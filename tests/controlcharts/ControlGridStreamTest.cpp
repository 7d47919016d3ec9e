// The result grid handed to the sheet as number runs shows exactly what writing every cell as its own
// text cell shows: texts, values, formats and the fitted column widths.
#include "ControlChartTestSupport.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlGridLayout.h"
#include "controlcharts/ControlGridView.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/MrChart.h"
#include "controlcharts/SChart.h"
#include "controlcharts/XbarSChart.h"
#include "controlcharts/XmrChart.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace controlcharts;
using namespace controlcharts::testing;

namespace {

// The same grid with every number as its own right-aligned text cell, in the runs' order.
ControlGridContent streamCellByCell(const ControlGridContent& g)
{
    ControlGridContent plain = g;
    plain.numbers.clear();
    plain.codes.clear();
    plain.cells.clear();
    for (const NumberRun& run : g.numbers)
        for (int i = 0; i < run.rows; ++i)
            plain.cells.push_back(numberCell(run.col, run.firstRow + i, run.at(i)));
    // A code cell: "* " cells left-aligned and red, rule letters alone unformatted.
    for (const CodeRun& run : g.codes)
        for (const PointCode& code : run.codes) {
            GridCell c;
            c.col = run.col;
            c.row = static_cast<int>(code.point) + 1;
            c.text = code.text;
            if (code.text.startsWith(QStringLiteral("* "))) {
                c.align = CellAlign::Left;
                c.foreColor = Red;
            }
            plain.cells.push_back(c);
        }
    plain.cells.insert(plain.cells.end(), g.cells.begin(), g.cells.end());
    return plain;
}

// The plain way of writing a grid: one call per cell for its text and for each of its formats.
void writeCellByCell(grid::SheetModel& sheet, const ControlGridContent& g)
{
    ControlGridContent header = g;
    header.numbers.clear();
    header.codes.clear();
    header.cells.clear();
    fillControlGrid(sheet, header);
    for (const GridCell& c : streamCellByCell(g).cells) {
        const grid::Block at = grid::Block::cell(c.col, c.row);
        if (c.maxTextLength > 0)
            sheet.setMaxTextLength(at, c.maxTextLength);
        sheet.setText(c.col, c.row, c.text);
        if (c.align != CellAlign::Default)
            sheet.setTypeHAlign(at, c.align == CellAlign::Left ? grid::HAlign::Left : grid::HAlign::Right);
        if (c.foreColor)
            sheet.setForeColor(at, *c.foreColor);
        if (c.fontSize)
            sheet.setFontSize(at, *c.fontSize);
    }
}

// Every cell of the grid area, header row included: text, shown text, number flag and value, style.
// Values to 15 digits: a number handed over as a double keeps it exactly, while the same number
// written as its text reads back as that text's 15 digits.
QStringList seenCells(const grid::SheetModel& sheet)
{
    QStringList out;
    for (int row = 0; row <= sheet.maxRows(); ++row)
        for (int col = 0; col <= sheet.maxCols(); ++col) {
            const grid::CellStyle st = sheet.style(col, row);
            out << QStringLiteral("%1,%2 [%3] [%4] %5 %6 a%7 f%8 c%9 s%10 m%11")
                       .arg(col)
                       .arg(row)
                       .arg(sheet.text(col, row), sheet.displayText(col, row))
                       .arg(sheet.isNumeric(col, row))
                       .arg(sheet.value(col, row), 0, 'g', 15)
                       .arg(static_cast<int>(st.hAlign))
                       .arg(st.fontSize)
                       .arg(st.foreColor)
                       .arg(sheet.colWidth(col))
                       .arg(st.maxTextLength);
        }
    return out;
}

QStringList xmrColumn(int count)
{
    // Values around 74 with a shift after the middle (out-of-limit marks and rule letters), one value
    // whose text is longer than the column is wide, and negative values.
    QStringList v;
    std::mt19937 gen(5);
    std::normal_distribution<double> normal(74.0, 0.01);
    for (int i = 0; i < count; ++i)
        v << QString::number(normal(gen) + (i > count / 2 ? 0.03 : 0), 'f', 4);
    v[3] = QStringLiteral("74.0000000000123");
    v[7] = QStringLiteral("-74.01");
    return v;
}

struct StreamCase {
    const char* name;
    ControlWindowOutcome outcome;
};

std::vector<StreamCase> streamCases()
{
    std::vector<StreamCase> cases;
    {
        XmrInput in;
        const QStringList v = xmrColumn(40);
        in.block.rows = static_cast<int>(v.size());
        in.block.cols = 1;
        in.block.cells.assign(v.begin(), v.end());
        cases.push_back({ "x-MR: codes, repeated limits, moving ranges from row 2, legend", computeXmrChart(in) });
    }
    {
        // Sizes 5, 5, 4, 5, 3, 5 and a shifted subgroup: limits of each subgroup, marks and the legend
        // whose G and H rows lose their last blank.
        XbarSInput in;
        in.block = block({ { "74.030", "74.002", "74.019", "73.992", "74.008" },
            { "73.995", "73.992", "74.001", "74.011", "74.004" }, { "73.988", "74.024", "74.021", "74.005", "" },
            { "74.002", "73.996", "73.993", "74.015", "74.009" }, { "74.092", "74.088", "74.096", "", "" },
            { "74.009", "73.994", "73.997", "73.985", "73.993" } });
        cases.push_back({ "xbar-s with varying sizes", computeXbarSChart(in) });
    }
    {
        SubgroupBlock b = block({ { "1", "2", "3", "4", "5", "6", "7" }, { "2", "4", "3", "6", "5", "9", "1" },
            { "1.5", "2.5", "3", "3.5", "4", "4.5", "5" } });
        cases.push_back({ "s chart, a lower limit above 0", computeSChart(b) });
        b = block({ { "1", "2", "3" }, { "2", "5", "3" }, { "7", "1.5", "2" } });
        cases.push_back({ "s chart, no lower limit", computeSChart(b) });
    }
    {
        const QStringList v = xmrColumn(30);
        SubgroupBlock b;
        b.rows = static_cast<int>(v.size());
        b.cols = 1;
        b.cells.assign(v.begin(), v.end());
        cases.push_back({ "MR chart without legend", computeMrChart(b) });
    }
    return cases;
}

} // namespace

TEST(ControlGridStream, NumberRunsShowWhatCellByCellWritingShows)
{
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.outcome.refused());
        const ControlWindowResult& w = c.outcome.result;
        ASSERT_FALSE(w.grid.numbers.empty());

        grid::SheetModel streamed, plain;
        fillControlGrid(streamed, w.grid);
        writeCellByCell(plain, w.grid);
        const QStringList seen = seenCells(streamed), expected = seenCells(plain);
        ASSERT_EQ(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], expected[i]);
        EXPECT_EQ(dumpRows(w.grid, w.grid.maxRows), dumpRows(streamCellByCell(w.grid), w.grid.maxRows));

        // The fitted widths come out the same whether the view reads number runs or text cells.
        grid::SheetView streamedView, plainView;
        streamedView.setSheetModel(&streamed);
        plainView.setSheetModel(&plain);
        fitControlGridView(streamedView, w.grid, w.kind);
        fitControlGridView(plainView, streamCellByCell(w.grid), w.kind);
        for (int col = 0; col <= w.grid.maxCols; ++col)
            EXPECT_EQ(streamed.colWidth(col), plain.colWidth(col)) << "column " << col;
        streamedView.setSheetModel(nullptr);
        plainView.setSheetModel(nullptr);
    }
}

TEST(ControlGridStream, TheLongNumberWidensItsColumn)
{
    // The x-MR case holds "74.0000000000123" in column 1: more than a 15-unit column shows.
    XmrInput in;
    const QStringList v = xmrColumn(40);
    in.block.rows = static_cast<int>(v.size());
    in.block.cols = 1;
    in.block.cells.assign(v.begin(), v.end());
    const ControlWindowOutcome out = computeXmrChart(in);
    ASSERT_FALSE(out.refused());
    grid::SheetModel sheet;
    fillControlGrid(sheet, out.result.grid);
    EXPECT_EQ(sheet.text(1, 4), QStringLiteral("74.0000000000123"));
    grid::SheetView view;
    view.setSheetModel(&sheet);
    fitControlGridView(view, out.result.grid, out.result.kind);
    EXPECT_GT(sheet.colWidth(1), ControlGridLayout::CaptionColumnWidth);
    EXPECT_EQ(sheet.colWidth(2), ControlGridLayout::CaptionColumnWidth);
    view.setSheetModel(nullptr);
}

namespace {
// Every kind of double the grid meets: random bit patterns, short decimals of every scale, whole
// numbers, the edges of the plain and exponent forms, 16- and 17-digit values.
std::vector<double> streamNumberSamples()
{
    std::vector<double> values { 0.0, -0.0, 1.0, -1.0, 1e15, 1e-10, 9.99999999999999e14, 999999999999999.0,
        1e14, 0.0000000001, 0.00000000001, 1.0 / 3, -2.0 / 3, 0.1 + 0.2, 74.0021, 1e308, 1.7976931348623157e308,
        4.9e-324, 2.2250738585072014e-308, 123456789012345678.0, 1234567890123455.0, 0.5, 100, 1e-5 };
    std::mt19937_64 gen(11);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
    }
    std::uniform_int_distribution<int> decimals(0, 17), exponent(-14, 17);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        const double v = unit(gen) * std::pow(10.0, exponent(gen));
        values.push_back(v);
        values.push_back(basic::roundHalfEven(v, decimals(gen)));
    }
    // Exact halves at the 16th digit (a 15-digit whole number and a binary fraction: ties to even,
    // either way), their neighbours one unit apart, and the same shifted down by powers of two.
    std::uniform_int_distribution<long long> fifteen(100000000000000LL, 999999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        const long long whole = fifteen(gen);
        for (int shift = 0; shift < 5; ++shift)
            for (double fraction : { 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875 }) {
                const double tie = static_cast<double>(whole >> shift) + fraction;
                values.insert(values.end(),
                    { tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), tie / 1024, -tie / 8 });
            }
    }
    // The edges of the 15-digit range and of the lowest magnitudes read without writing digits.
    for (int e = -9; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : { p, 9.999999999999995 * p / 10, 9.9999999999999949 * p / 10, 1.000000000000005 * p })
            values.insert(values.end(), { v, std::nextafter(v, 0.0), std::nextafter(v, 1e300), -v });
    }
    return values;
}
} // namespace

TEST(ControlGridStream, TextLengthWithoutTheText)
{
    for (double v : streamNumberSamples())
        ASSERT_EQ(numberTextLength(v), basic::numberText(v).size()) << basic::numberText(v).toStdString();
}

// A run whose values are already shown values goes to the grid as it is; the same values written
// the plain way (each cell taking the shownValue of its value) must leave every cell alike: text,
// number flag and value bit for bit. Ties, 15-digit edges, signs, huge and tiny values, zeros and
// non-finite values included.
TEST(ControlGridStream, ShownRunsWriteAsPlainRuns)
{
    const std::vector<double> samples = streamNumberSamples();
    std::vector<double> raw;
    for (std::size_t i = 0; i < samples.size(); i += samples.size() / 3000)
        raw.push_back(samples[i]);
    raw.insert(raw.end(), { 0.0, -0.0, 0.5, 123456789012345.5, 123456789012346.5, -12345678901234.25,
        999999999999999.5, 9.999999999999995e-8, 1e-300, -1.7976931348623157e308, 0.12345678, 0.05333333333,
        std::numeric_limits<double>::infinity(), std::nan("") });
    std::vector<double> shown;
    for (double v : raw)
        shown.push_back(shownValue(v));
    const int rows = static_cast<int>(raw.size());

    ControlGridContent plain;
    plain.maxCols = 2;
    plain.maxRows = rows;
    ControlGridContent taken = plain;
    ControlGridLayout::writeNumbers(plain, 1, 1, std::vector<double>(raw));
    ControlGridLayout::writeNumbers(plain, 2, 1, std::vector<double>(shown));
    ControlGridLayout::writeShownNumbers(taken, 1, 1, std::vector<double>(shown));
    ControlGridLayout::writeNumbers(taken, 2, 1, std::vector<double>(raw));
    ASSERT_TRUE(taken.numbers.front().shown);
    grid::SheetModel a, b;
    fillControlGrid(a, plain);
    fillControlGrid(b, taken);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= 2; ++col) {
            ASSERT_EQ(a.text(col, row), b.text(col, row)) << col << "," << row;
            ASSERT_EQ(a.isNumeric(col, row), b.isNumeric(col, row)) << col << "," << row;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a.value(col, row)), std::bit_cast<std::uint64_t>(b.value(col, row)))
                << col << "," << row << " " << a.text(col, row).toStdString();
        }
    EXPECT_EQ(seenCells(a), seenCells(b));
}

TEST(ControlGridStream, ShownValueIsTheFifteenDigitReading)
{
    // The plain reading: printed to 15 significant digits and read back (kept when that overflows).
    for (double v : streamNumberSamples()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", v);
        const double read = std::strtod(buf, nullptr);
        const double expected = std::isfinite(read) ? read : v;
        ASSERT_EQ(shownValue(v), expected) << buf;
    }
}
