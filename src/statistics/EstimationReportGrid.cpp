// Writing a report grid into a result window's grid model.
#include "statistics/EstimationReportGrid.h"

#include "platform/grid/SheetModel.h"

namespace statistics {

QString ReportGrid::text(int col, int row) const
{
    QString t;
    for (const ReportCell& c : cells)
        if (c.col == col && c.row == row)
            t = c.text;
    return t;
}

void writeReportGrid(grid::SheetModel& sheet, const ReportGrid& r)
{
    sheet.setMaxCols(r.maxCols);
    sheet.setMaxRows(r.maxRows);
    for (const ReportCell& c : r.cells)
        sheet.setText(c.col, c.row == 0 ? grid::HeaderRowAlias : c.row, c.text);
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
    for (int row = r.rowHeightFirst; row <= r.rowHeightLast; ++row)
        sheet.setRowHeight(row == 0 ? grid::HeaderRowAlias : row, r.rowHeight);
    sheet.setColHidden(grid::RowNumberCol, true);
    if (r.headerRowHidden)
        sheet.setRowHidden(grid::HeaderRowAlias, true);
}

} // namespace statistics
