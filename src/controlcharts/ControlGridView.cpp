// Column widths and legend merges of the control-chart result grid in its view.
#include "controlcharts/ControlGridView.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>

namespace controlcharts {

namespace {

double widthFor(const grid::SheetView& view, int pixels)
{
    return std::ceil(view.pixelsToWidth(pixels));
}

} // namespace

void fitControlGridView(grid::SheetView& view, const ControlGridContent& grid, ControlWindowKind kind)
{
    grid::SheetModel& sheet = *view.sheetModel();
    // Rows from here on hold the code legend; a grid without one has none.
    const int firstLegendRow = grid.maxRows - grid.legendRows + 1;

    // The longest text of each column by characters; the texts of one column are all in one font.
    std::map<int, std::pair<int, QString>> longest;
    for (int i = 0; i < grid.captions.size(); ++i)
        longest[grid.captionFirstCol + i] = { grid::HeaderRowAlias, grid.captions[i] };
    for (const NumberRun& run : grid.numbers) {
        // The lengths come from the values: only the longest number's text is made.
        auto& l = longest[run.col];
        int bestRow = 0;
        double bestValue = 0;
        qsizetype bestLength = l.second.size();
        const int rows = run.values.size() == 1 ? std::min(run.rows, 1) : run.rows;
        for (int i = 0; i < rows; ++i) {
            basic::workDone();
            const int row = run.firstRow + i;
            if (row >= firstLegendRow)
                break;
            const double v = run.at(i);
            const int length = numberTextLength(v);
            if (length > bestLength) {
                bestLength = length;
                bestRow = row;
                bestValue = v;
            }
        }
        if (bestRow != 0)
            l = { bestRow, basic::numberText(bestValue) };
    }
    for (const CodeRun& run : grid.codes) {
        auto& l = longest[run.col];
        for (const PointCode& code : run.codes) {
            const int row = static_cast<int>(code.point) + 1;
            if (row < firstLegendRow && code.text.size() > l.second.size())
                l = { row, code.text };
        }
    }
    for (const GridCell& c : grid.cells) {
        if (c.row >= firstLegendRow)
            continue;
        auto& l = longest[c.col];
        if (c.text.size() > l.second.size())
            l = { c.row, c.text };
    }
    for (const auto& [col, cell] : longest) {
        const grid::CellStyle st
            = cell.first == grid::HeaderRowAlias ? sheet.defaultStyle() : sheet.style(col, cell.first);
        const double needed = widthFor(view, grid::cellTextPixels(st, cell.second));
        if (needed > sheet.colWidth(col))
            sheet.setColWidth(col, needed);
    }

    // A caption is drawn in the header, with its own margins and in bold while its column is selected.
    grid::widenColumnsToTitles(sheet, grid.captionFirstCol, grid.captionFirstCol + int(grid.captions.size()) - 1);
    if (grid.legendRows == 0)
        return;

    const int legendCol = kind == ControlWindowKind::ChartTwoAndGrid ? 6 : 1;
    const int lastCol = grid.maxCols;
    if (lastCol > legendCol) {
        // Merged in the model, so a saved and reopened window shows the legend in full too.
        for (int row = firstLegendRow + 1; row <= grid.maxRows; ++row)
            sheet.mergeCells(grid::Block { legendCol, row, lastCol, row });
    }
    int widest = 0;
    for (const GridCell& c : grid.cells)
        if (c.row >= firstLegendRow && c.col == legendCol)
            widest = std::max(widest, grid::cellTextPixels(sheet.style(c.col, c.row), c.text));
    int spanned = 0;
    for (int col = legendCol; col <= lastCol; ++col)
        spanned += view.widthToPixels(sheet.colWidth(col));
    if (widest > spanned) {
        const int lastPixels = view.widthToPixels(sheet.colWidth(lastCol)) + widest - spanned;
        sheet.setColWidth(lastCol, widthFor(view, lastPixels));
    }
}

} // namespace controlcharts
