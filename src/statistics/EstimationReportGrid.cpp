// Writing a report grid into a result window's grid model.
#include "statistics/EstimationReportGrid.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>
#include <cmath>

namespace statistics {

QString ReportGrid::text(int col, int row) const
{
    QString t;
    for (const ReportCell& c : cells)
        if (c.col == col && c.row == row)
            t = c.text;
    // Numbers are written after the texts.
    for (const ReportNumbers& n : numberColumns) {
        if (n.col != col || row < n.firstRow || row - n.firstRow >= static_cast<long long>(n.size()))
            continue;
        const std::size_t k = static_cast<std::size_t>(row - n.firstRow);
        double made = 0;
        if (n.make)
            n.make(k, std::span<double>(&made, 1));
        t = basic::numberText(n.make ? made : n.values(numberBuffer)[k]);
    }
    return t;
}

std::size_t ReportGrid::cellCount() const
{
    std::size_t count = cells.size();
    for (const ReportNumbers& n : numberColumns)
        count += n.size();
    return count;
}

int numberTextLength(double value, int decimals)
{
    static constexpr double estPow10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15 };
    static constexpr long long estIntPow10[] = { 1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL,
        10000000LL, 100000000LL, 1000000000LL, 10000000000LL };
    const double a = std::fabs(value);
    // A value rounded to d decimals is the double nearest k / 10^d for a whole k; with k below 10^15 its
    // text is k's digits with the point d places from the right and trailing zeros dropped (15 digits
    // always read back as written), never in E notation (10^-d is at least 1e-10).
    if (decimals >= 0 && decimals <= 10 && a < estPow10[15 - decimals]) {
        const long long k = std::llround(a * estPow10[decimals]);
        if (k == 0)
            return 1;
        const long long whole = k / estIntPow10[decimals];
        long long fraction = k % estIntPow10[decimals];
        int length = value < 0 ? 1 : 0;
        length += 1;
        for (long long w = whole; w >= 10; w /= 10)
            ++length;
        if (fraction != 0) {
            int digits = decimals;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            length += 1 + digits;
        }
        return length;
    }
    return static_cast<int>(basic::numberText(value).size());
}

void ReportRunExtent::add(std::span<const double> values)
{
    for (double v : values) {
        if (std::isnan(v)) {
            nan = true;
            continue;
        }
        largest = std::max(largest, std::fabs(v));
        negative = negative || v < 0;
    }
}

void ReportRunExtent::join(const ReportRunExtent& other)
{
    largest = std::max(largest, other.largest);
    negative = negative || other.negative;
    nan = nan || other.nan;
}

void writeReportGrid(grid::SheetModel& sheet, const ReportGrid& r, ReportRunExtents* gathered)
{
    sheet.setMaxCols(r.maxCols);
    sheet.setMaxRows(r.maxRows);
    for (const ReportCell& c : r.cells)
        sheet.setText(c.col, c.row == 0 ? grid::HeaderRowAlias : c.row, c.text);
    // All runs at once: the grid makes and stores different columns' parts on several threads.
    std::vector<grid::SheetModel::NumberRun> runs;
    runs.reserve(r.numberColumns.size());
    for (const ReportNumbers& n : r.numberColumns)
        runs.push_back({ n.col, n.firstRow, n.size() });
    static_assert(ReportNumbers::PartSize == grid::SheetModel::NumberRunPart, "parts of runs are parts of the grid's");
    // Each part's extent apart (parts are made on several threads), joined afterwards.
    std::vector<std::vector<ReportRunExtent>> partExtents(gathered ? runs.size() : 0);
    for (std::size_t i = 0; i < partExtents.size(); ++i)
        partExtents[i].resize((runs[i].count + ReportNumbers::PartSize - 1) / ReportNumbers::PartSize);
    sheet.setNumberRuns(runs, [&r, &partExtents](std::size_t i, std::size_t k, std::span<double> out) {
        r.numberColumns[i].valuesAt(k, out);
        if (partExtents.empty())
            return;
        partExtents[i][k / ReportNumbers::PartSize].add(out);
    });
    if (gathered) {
        gathered->assign(runs.size(), {});
        for (std::size_t i = 0; i < runs.size(); ++i)
            for (const ReportRunExtent& e : partExtents[i])
                (*gathered)[i].join(e);
    }
    for (int col = 1; col <= r.maxCols; ++col) {
        const grid::Block whole { col, grid::AllCells, col, grid::AllCells };
        if (col - 1 < static_cast<int>(r.columnAlign.size()))
            sheet.setTypeHAlign(whole, r.columnAlign[col - 1]);
        sheet.setFontSize(whole, r.fontSize);
        if (col - 1 < static_cast<int>(r.columnWidths.size()))
            sheet.setColWidth(col, r.columnWidths[col - 1]);
    }
    for (const auto& [cell, a] : r.cellAlign)
        sheet.setTypeHAlign(grid::Block::cell(cell.col, cell.row), a);
    for (int col : r.headerFontColumns)
        sheet.setFontSize(grid::Block::cell(col, grid::HeaderRowAlias), r.fontSize);
    for (const ReportCell& c : r.greyCells)
        sheet.setBackColor(grid::Block::cell(c.col, c.row), 240u | (240u << 8) | (240u << 16));
    for (const ReportCell& c : r.boldCells)
        sheet.setFontBold(grid::Block::cell(c.col, c.row), true);
    for (int col : r.hiddenColumns)
        sheet.setColHidden(col, true);
    // A long report whose rows all take the same height sets it as the grid's default: the same height
    // on every row without a setting per row, which the view would lay out one by one.
    constexpr int EstOwnHeightsUpTo = 1000;
    const int firstRow = std::max(r.rowHeightFirst, 1);
    if (firstRow == 1 && r.rowHeightLast >= r.maxRows && r.maxRows > EstOwnHeightsUpTo) {
        if (r.rowHeightFirst <= 0)
            sheet.setRowHeight(grid::HeaderRowAlias, r.rowHeight);
        sheet.setRowHeight(grid::AllCells, r.rowHeight);
    } else {
        for (int row = r.rowHeightFirst; row <= r.rowHeightLast; ++row)
            sheet.setRowHeight(row == 0 ? grid::HeaderRowAlias : row, r.rowHeight);
    }
    sheet.setColHidden(grid::RowNumberCol, true);
    if (r.headerRowHidden)
        sheet.setRowHidden(grid::HeaderRowAlias, true);
}

} // namespace statistics
