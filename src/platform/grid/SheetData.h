// The inner state of a SheetModel, shared by the files that implement it.
#pragma once

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetTypes.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace grid {

struct Cell {
    QString text;
    double value = 0.0;
    bool numeric = false;
};

using CellColumn = std::map<int, Cell>; // row -> cell

struct SheetData {
    int maxCols = 500;
    int maxRows = 500;

    // Only cells holding text, rows and columns from 1. rowFill counts them per row so that the last
    // data row is one look-up; the last data column is the last key of cells.
    std::map<int, CellColumn> cells;
    std::map<int, int> rowFill;

    std::map<int, QString> headerTexts[2]; // col -> own text of header row -1000 / -999
    std::map<int, QString> rowHeaderTexts; // row -> own text of column 0
    // Further row-header columns: column (RowHeaderColBase + c, c >= 1) -> row -> own text.
    std::map<int, std::map<int, QString>> extraRowHeaderTexts;
    int rowHeaderCols = 1;
    bool rowHeadersAutoText = true; // rows without an own header text show their number
    std::set<int> mergedRowHeaderCols; // row-header columns (c) whose equal neighbours show as one cell
    std::set<int> mergedHeaderRows; // header rows (0, 1) whose equal neighbours show as one cell
    int colHeaderRows = 1;
    int colHeadersAutoText = 1;
    int colHeadersAutoTextIndex = 0;

    std::map<int, double> colWidths; // col (0 = row-number column) -> width in characters
    std::map<int, double> rowHeights; // row (-1000/-999 = header rows) -> height in points
    double defaultColWidth = 9.0;
    double defaultRowHeight = 12.75;
    std::set<int> hiddenCols;
    std::set<int> hiddenRows;
    // Merged blocks of data cells, normalised, each of two cells or more, none overlapping another.
    std::vector<Block> merges;

    int userColAction = 0;
    bool allowDragDrop = false;
    int clipboardOptions = 0;
    QString tag;
    std::map<QString, QString> sheetValues; // name -> text, none empty

    // Selection in drag order; without a block it is the active cell.
    Block sel { 1, 1, 1, 1 };
    bool blockSelected = false;
    int activeCol = 1;
    int activeRow = 1;

    FormatStore formats;

    const Cell* findCell(int col, int row) const
    {
        auto c = cells.find(col);
        if (c == cells.end())
            return nullptr;
        auto r = c->second.find(row);
        return r == c->second.end() ? nullptr : &r->second;
    }
    // Writes a data cell's text without telling any view; false when nothing changed.
    bool putText(int col, int row, const QString& text)
    {
        auto colIt = cells.find(col);
        if (text.isEmpty()) {
            if (colIt == cells.end() || colIt->second.erase(row) == 0)
                return false;
            if (colIt->second.empty())
                cells.erase(colIt);
            if (--rowFill[row] == 0)
                rowFill.erase(row);
            return true;
        }
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        auto [it, inserted] = column.try_emplace(row);
        if (inserted)
            ++rowFill[row];
        else if (it->second.text == text)
            return false;
        it->second.text = text;
        it->second.numeric = basic::tryNumericValue(text, it->second.value);
        if (!it->second.numeric)
            it->second.value = 0.0;
        return true;
    }
    // Keeps the merges inside the sheet; one that shrinks to a single cell is no merge any more.
    void clipMerges()
    {
        std::erase_if(merges, [&](Block& b) {
            b.col2 = std::min(b.col2, maxCols);
            b.row2 = std::min(b.row2, maxRows);
            return b.col > b.col2 || b.row > b.row2 || (b.col == b.col2 && b.row == b.row2);
        });
    }
    void rebuildRowFill()
    {
        rowFill.clear();
        for (const auto& [col, column] : cells)
            for (const auto& [row, cell] : column)
                ++rowFill[row];
    }
};

// A normalised pair of a block; `all` for a -1 pair (shared by the editing and format files, which a
// unity build may compile together).
struct Span {
    int first = 0;
    int last = 0;
    bool all = false;
};

inline Span spanOf(int a, int b)
{
    if (a == AllCells && b == AllCells)
        return Span { 0, 0, true };
    return Span { std::min(a, b), std::max(a, b), false };
}

// Column 0 is another name for the first row-header column.
inline int canonicalCol(int col)
{
    return col == RowHeaderColBase ? RowNumberCol : col;
}
// A further row-header column (not the first) of a sheet with `count` of them.
inline bool isExtraRowHeaderCol(int col, int count)
{
    return col > RowHeaderColBase && col < RowHeaderColBase + count;
}

// A width or height read from outside: non-finite values refused (fallback), the rest clamped.
inline double saneSize(double v, double max, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, max) : fallback;
}

// Row 0 is another name for the first header row.
inline int canonicalRow(int row)
{
    return row == HeaderRowAlias ? HeaderRow1 : row;
}
inline bool isHeaderRow(int row)
{
    return row == HeaderRow1 || row == HeaderRow2;
}
inline int headerIndex(int row)
{
    return row - HeaderRow1;
}

} // namespace grid
