// Geometry, header, code cells and code legend of the control-chart result grid.
#include "controlcharts/ControlGridLayout.h"

#include "controlcharts/ControlChartContent.h"
#include "controlcharts/FifteenDigits.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace controlcharts {

// Builds the content of a control-chart result grid as plain data, before a sheet holds any of it.
// makeGrid sets size, captions and hidden columns, the write functions add number and code runs
// for a block of five columns, and the legend follows as text cells. It all collects in one
// ControlGridContent, which fillControlGrid writes to the sheet and fitControlGridView measures.
// Row 0 holds the captions, so the sample with index i sits in row i + 1. The legend has to come
// after makeGrid, since it places its rows by maxRows.
GridCell numberCell(int col, int row, double value)
{
    GridCell c;
    c.col = col;
    c.row = row;
    c.text = basic::numberText(value);
    c.number = value;
    c.align = CellAlign::Right;
    return c;
}

// Has to agree with the size of basic::numberText(value), because fitControlGridView picks a
// column's longest number by this length and makes only that one text. It tries the 15-digit
// rounding first, then the shortest round-trip digits, and makes the text itself only when neither
// route applies.
int numberTextLength(double value)
{
    if (value == 0)
        return 1; // "0", for -0 as well
    if (!std::isfinite(value))
        return static_cast<int>(basic::numberText(value).size());
    // The plain text writes the value's 15-digit rounding without its trailing zeros: its length follows
    // from those digits and the decimal exponent.
    double rounded = 0;
    int power = 0;
    if (fifteenDigits(value, rounded, power)) {
        auto m = static_cast<std::uint64_t>(rounded);
        const int allDigits = m >= 1000000000000000ULL ? 16 : 15; // rounded lies in [1e14, 1e15]
        // The decimal exponent of the leading digit. For 2.5, rounded is 250000000000000 and power
        // 14, so the exponent is 15 - 1 - 14 = 0. A rounding up to 1e15 has one digit more, which
        // raises the exponent by one.
        const int exponent = allDigits - 1 - power;
        // Trailing zeros taken off 8, 4, 2 and 1 at a time (m has at most 15 of them).
        int digits = allDigits;
        // For 2.5 this step leaves m = 2500000 with 7 digits, the next one 250 with 3, the step by
        // 100 does not apply, and the last one gives 2 digits. The order from 8 down to 1 matters:
        // each size is tried once, and together they reach 15 zeros.
        if (m % 100000000 == 0) {
            m /= 100000000;
            digits -= 8;
        }
        if (m % 10000 == 0) {
            m /= 10000;
            digits -= 4;
        }
        if (m % 100 == 0) {
            m /= 100;
            digits -= 2;
        }
        if (m % 10 == 0)
            digits -= 1;
        // Only in this exponent range is the text written without an exponent. 2.5 gives 2 + 1 = 3
        // characters, 1200 gives 3 + 1 = 4, and 0.0025 (exponent -3) gives 2 + 2 + 2 = 6.
        if (exponent < 15 && exponent >= -10) {
            int length = value < 0 ? 1 : 0;
            if (exponent < 0)
                length += 2 + (-exponent - 1) + digits; // 0.00ddd
            else if (digits <= exponent + 1)
                length += exponent + 1; // whole
            else
                length += digits + 1; // ddd.ddd
            return length;
        }
    }
    // The shortest text that reads back as the value has the digits of the plain number text whenever
    // it has at most 15 of them: the value rounded to 15 digits is then that text itself. Other
    // values, and those the plain text writes with an exponent, take the text's own length.
    char buf[40];
    // Without a precision argument to_chars writes the shortest digits that read back as the
    // value, such as 1.25e+01, and 40 characters hold any double in that form.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int digits = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        digits += *p != '.';
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus after the e is stepped over.
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    if (digits > 15 || exponent >= 15 || exponent < -10)
        return static_cast<int>(basic::numberText(value).size());
    int length = negative ? 1 : 0;
    if (exponent < 0)
        length += 2 + (-exponent - 1) + digits; // "0." and the leading zeros
    else if (digits <= exponent + 1)
        length += exponent + 1; // a whole number
    else
        length += digits + 1; // the point inside the digits
    return length;
}

namespace ControlGridLayout {

int statisticColumn(ChartBlock block)
{
    return block == ChartBlock::One ? 1 : 6;
}
int codeColumn(ChartBlock block)
{
    return block == ChartBlock::One ? 5 : 10;
}

// The order has to match the columns the write functions fill: statistic, UCL, CL, LCL and code,
// first for block one and then for block two.
QStringList xbarRCaptions()
{
    return { QStringLiteral("xbar"), QStringLiteral("xbar UCL"), QStringLiteral("xbar CL"),
        QStringLiteral("xbar LCL"), QStringLiteral("xbar Code"), QStringLiteral("R"), QStringLiteral("R UCL"),
        QStringLiteral("R CL"), QStringLiteral("R LCL"), QStringLiteral("R Code") };
}

QStringList singleChartCaptions(const QString& statistic)
{
    return { statistic, QStringLiteral("UCL"), QStringLiteral("CL"), QStringLiteral("LCL"),
        QStringLiteral("Out-of-control Code") };
}

ControlGridContent makeGrid(ControlWindowKind kind, const QStringList& captions, int sampleCount)
{
    ControlGridContent grid;
    // A window with only chart two still has ten columns. Its block stays in columns 6-10, so
    // statisticColumn and codeColumn need not know the window kind, and the unused columns 1-5 are
    // hidden.
    grid.maxCols = kind == ControlWindowKind::ChartOneAndGrid ? 5 : 10;
    grid.maxRows = sampleCount;
    grid.captionFirstCol = kind == ControlWindowKind::ChartTwoAndGrid ? 6 : 1;
    grid.captions = captions;
    if (kind == ControlWindowKind::ChartTwoAndGrid)
        grid.hiddenColumns = { 1, 2, 3, 4, 5 };
    return grid;
}

void writeNumbers(ControlGridContent& grid, int col, int firstRow, std::vector<double>&& values)
{
    if (values.empty())
        return;
    NumberRun run;
    run.col = col;
    run.firstRow = firstRow;
    run.rows = static_cast<int>(values.size());
    run.values = std::move(values);
    grid.numbers.push_back(std::move(run));
}

void writeShownNumbers(ControlGridContent& grid, int col, int firstRow, std::vector<double>&& shown)
{
    // writeNumbers adds no run for empty input, so without this return back() would mark an
    // earlier run as shown, or be called on an empty vector.
    if (shown.empty())
        return;
    writeNumbers(grid, col, firstRow, std::move(shown));
    grid.numbers.back().shown = true;
}

void writeRepeated(ControlGridContent& grid, int col, int firstRow, int rows, double value)
{
    if (rows <= 0)
        return;
    // The value is stored once and rows carries the length; NumberRun::at returns a lone value for
    // every index.
    grid.numbers.push_back(NumberRun { col, firstRow, rows, { value } });
}

void writeStatistics(ControlGridContent& grid, ChartBlock block, std::span<const double> shown)
{
    writeStatistics(grid, block, std::vector<double>(shown.begin(), shown.end()));
}

void writeStatistics(ControlGridContent& grid, ChartBlock block, std::vector<double>&& shown)
{
    writeNumbers(grid, statisticColumn(block), 1, std::move(shown));
}

void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, std::optional<double> ucl,
    double cl, double lcl)
{
    // UCL, CL and LCL take the three columns after the statistic: 2, 3 and 4 for block one, 7, 8
    // and 9 for block two.
    const int first = statisticColumn(block) + 1;
    if (ucl)
        writeRepeated(grid, first, 1, sampleCount, *ucl);
    writeRepeated(grid, first + 1, 1, sampleCount, cl);
    writeRepeated(grid, first + 2, 1, sampleCount, lcl);
}

void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, const PointLimits& limits)
{
    // Limits that are the same for every sample become three runs of one repeated value instead of
    // three full columns.
    if (!limits.varies()) {
        const ControlLimitSet& l = limits.front();
        writeLimits(grid, block, sampleCount, l.UCL, l.CL, l.LCL);
        return;
    }
    const int first = statisticColumn(block) + 1;
    // A negative sample count becomes 0 here; cast directly to size_t it would turn into a huge
    // vector size. With k = 0 writeNumbers then adds nothing.
    const auto k = static_cast<std::size_t>(std::max(sampleCount, 0));
    std::vector<double> upper(k), centre(k), lower(k);
    for (std::size_t i = 0; i < k; ++i) {
        const ControlLimitSet& l = limits.at(i);
        upper[i] = l.UCL;
        centre[i] = l.CL;
        lower[i] = l.LCL;
    }
    writeNumbers(grid, first, 1, std::move(upper));
    writeNumbers(grid, first + 1, 1, std::move(centre));
    writeNumbers(grid, first + 2, 1, std::move(lower));
}

void writeCodes(ControlGridContent& grid, ChartBlock block, std::span<const QString> codes)
{
    CodeRun run { codeColumn(block), {} };
    // Empty codes are left out, so each entry keeps its point index i, from which the readers get
    // the row as i + 1. Going upwards keeps the points rising, as CodeRun requires.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (!codes[i].isEmpty())
            run.codes.push_back({ i, codes[i] });
    grid.codes.push_back(std::move(run));
}

void writeCodes(ControlGridContent& grid, ChartBlock block, const PointCodes& codes)
{
    grid.codes.push_back({ codeColumn(block), codes.entries() });
}

void writeCodes(ControlGridContent& grid, ChartBlock block, PointCodes&& codes)
{
    grid.codes.push_back({ codeColumn(block), std::move(codes).takeEntries() });
}

} // namespace ControlGridLayout

namespace CodeLegend {

// append reads exactly eleven texts by index, and LegendRowCount is these eleven plus a blank row
// and the title. A text added or removed here needs both changed with it.
QStringList explanations()
{
    return {
        QStringLiteral(" * : outside the control limits"),
        QStringLiteral(" Run: successive points appear on the one side of the centerline"),
        QStringLiteral(" A : 7 successive points are on the same side of the centerline"),
        QStringLiteral(" B : 7 or more successive points tend to increase or decrease"),
        QStringLiteral(" C : ten out of 11 successive points fall on the same side of the centerline"),
        QStringLiteral(" D : twelve out of 14 successive points fall on the same side of the centerline"),
        QStringLiteral(" E : fourteen out of 17 successive points fall on the same side of the centerline"),
        QStringLiteral(" F : sixteen out of 20 successive points fall on the same side of the centerline"),
        QStringLiteral(" G : at least two out of 3 successive points fall in between 2sigma and 3sigma "),
        QStringLiteral(" H : at least three out of 7 successive points fall in between 2sigma and 3sigma "),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "),
    };
}

void append(ControlGridContent& grid, ControlWindowKind kind, const QString& title)
{
    const int col = kind == ControlWindowKind::ChartTwoAndGrid ? 6 : 1;
    // maxRows must still be the bare sample count here. With 25 samples it becomes 38: row 26
    // stays empty, the title goes to 38 - 11 = 27 and the texts fill rows 28 to 38. legendRows
    // lets fitControlGridView keep these long texts out of the ordinary column widths.
    grid.maxRows += ControlGridLayout::LegendRowCount;
    grid.legendRows = ControlGridLayout::LegendRowCount;
    const int last = grid.maxRows;
    GridCell head;
    head.col = col;
    head.row = last - 11;
    head.text = title;
    head.foreColor = Blue;
    grid.cells.push_back(head);

    const QStringList texts = explanations();
    // j counts the rows left below the current one, so j = 10 puts texts[0] right under the title
    // and j = 0 puts texts[10] in the last row.
    for (int j = 10; j >= 0; --j) {
        GridCell c;
        c.col = col;
        c.row = last - j;
        c.text = texts[10 - j];
        c.fontSize = ControlGridLayout::LegendFontSize;
        c.maxTextLength = ControlGridLayout::LegendTextMaxLength;
        grid.cells.push_back(c);
    }
}

} // namespace CodeLegend

} // namespace controlcharts
