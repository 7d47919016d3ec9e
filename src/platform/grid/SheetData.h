// The inner state of a SheetModel, shared by the files that implement it.
#pragma once

#include "platform/basic/NumberRules.h"
#include "platform/grid/CellColumn.h"
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetTypes.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace grid {

// The row (column) nearest `at` that `hidden` leaves shown within 1..last: `at` itself when shown, else the
// first shown after it, else the last shown before it; `at` when none is. Only the run of hidden ones `at`
// stands in is walked.
inline int shownNear(const std::set<int>& hidden, int at, int last)
{
    const auto here = hidden.find(at);
    if (here == hidden.end())
        return at;
    int after = at;
    for (auto it = here; it != hidden.end() && *it == after; ++it)
        ++after;
    if (after <= last)
        return after;
    int before = at;
    for (auto it = std::make_reverse_iterator(std::next(here)); it != hidden.rend() && *it == before; ++it)
        --before;
    return before >= 1 ? before : at;
}

// A mark never handed out before (process-wide): two layout states of any sheets never share one.
inline quint64 newLayoutStamp()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

struct SheetData {
    int maxCols = 500;
    int maxRows = 500;

    // Marks of the row layout (row count, heights, hidden rows) and of the column layout (column count,
    // widths, hidden columns), new on every change of that part: a view re-reads only a part whose mark
    // moved.
    quint64 rowLayoutStamp = newLayoutStamp();
    quint64 colLayoutStamp = newLayoutStamp();
    void rowLayoutChanged()
    {
        rowLayoutStamp = newLayoutStamp();
        rowTouched = 0;
    }
    void colLayoutChanged()
    {
        colLayoutStamp = newLayoutStamp();
        colTouched = 0;
    }
    // The one row (column) whose size or hidden state the last change of that part set, with the mark it
    // changed (0: the change was more): a view at that mark takes that row alone, so that a report setting
    // its rows' heights one by one costs it one section each.
    int rowTouched = 0;
    int colTouched = 0;
    quint64 rowStampBeforeTouch = 0;
    quint64 colStampBeforeTouch = 0;
    void rowLayoutTouched(int row)
    {
        rowStampBeforeTouch = rowLayoutStamp;
        rowLayoutStamp = newLayoutStamp();
        rowTouched = row;
    }
    void colLayoutTouched(int col)
    {
        colStampBeforeTouch = colLayoutStamp;
        colLayoutStamp = newLayoutStamp();
        colTouched = col;
    }

    // Only cells holding text, rows and columns from 1; the last data column is the last key.
    std::map<int, CellColumn> cells;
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

    // The active cell never rests on a hidden row or column unless every row or every column is hidden: a
    // typed value goes where the user sees it. True when it moved (a cell alone selected moves with it).
    bool landActiveCell()
    {
        const int col = shownNear(hiddenCols, activeCol, maxCols);
        const int row = shownNear(hiddenRows, activeRow, maxRows);
        if (col == activeCol && row == activeRow)
            return false;
        activeCol = col;
        activeRow = row;
        if (!blockSelected)
            sel = Block::cell(col, row);
        return true;
    }

    FormatStore formats;

    // Open batches, and what they held back from the views: the written block of data cells and
    // whether formats (or the font size, which sizes columns) changed.
    int batchDepth = 0;
    int batchCol1 = 0, batchRow1 = 0, batchCol2 = -1, batchRow2 = -1;
    bool batchFormats = false;
    bool batchLayout = false;
    void batchTouch(int col, int row)
    {
        if (batchCol2 < batchCol1) {
            batchCol1 = batchCol2 = col;
            batchRow1 = batchRow2 = row;
            return;
        }
        batchCol1 = std::min(batchCol1, col);
        batchCol2 = std::max(batchCol2, col);
        batchRow1 = std::min(batchRow1, row);
        batchRow2 = std::max(batchRow2, row);
    }

    std::optional<CellRef> findCell(int col, int row) const
    {
        auto c = cells.find(col);
        return c == cells.end() ? std::nullopt : c->second.find(row);
    }
    // Writes a data cell's text without telling any view; false when nothing changed. A number in the
    // form numberText writes, or that form carried by trailing zeros, keeps its value and decimals only.
    bool putText(int col, int row, const QString& text)
    {
        if (text.isEmpty()) {
            auto colIt = cells.find(col);
            if (colIt == cells.end() || !colIt->second.erase(row))
                return false;
            if (colIt->second.empty())
                cells.erase(colIt);
            rowsDropped();
            return true;
        }
        return putTextCell(col, row, textCell(text));
    }
    // Writes the cell a text that is not empty makes (textCell), or a cell read from elsewhere in the sheet
    // as it was; false when nothing changed.
    bool putTextCell(int col, int row, Cell cell)
    {
        if (cell.text.isNull())
            return putKeptNumber(col, row, cell.value, cell.decimals);
        auto colIt = cells.find(col);
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        if (row <= column.lastRow()) {
            if (const QString* own = column.ownText(row); own && *own == cell.text)
                return false;
        }
        if (column.putOwnText(row, std::move(cell)))
            rowFilled(row);
        return true;
    }
    // Writes a number as numberText would show it: the double is kept and its text made when asked for.
    // Values whose text is no number ("NaN", "Infinity", a 15-digit text past the largest double) are
    // written as that text.
    bool putNumber(int col, int row, double v)
    {
        if (!keepsAsNumber(v))
            return putText(col, row, basic::numberText(v));
        return putKeptNumber(col, row, v);
    }
    // decimals: those the number's text shows, 0 for numberText's own form.
    bool putKeptNumber(int col, int row, double v, quint8 decimals = 0)
    {
        auto colIt = cells.find(col);
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        if (column.putNumber(row, v, decimals))
            rowFilled(row);
        return true;
    }
    // values[i] to rows first + i of a data column, as putNumber writes each.
    void putNumbers(int col, int first, const double* values, std::size_t n)
    {
        if (n == 0)
            return;
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = i;
            while (j < n && keepsAsNumber(values[j]))
                ++j;
            if (j > i) {
                auto colIt = cells.find(col);
                CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
                column.putNumbers(first + int(i), values + i, j - i);
                rowFilled(first + int(j) - 1);
            }
            for (; j < n && !keepsAsNumber(values[j]); ++j)
                putText(col, first + int(j), basic::numberText(values[j]));
            i = j;
        }
    }
    // Rows first .. first + n - 1 of a data column as a run of numbers made on several cores
    // (CellColumn::fillNumbers).
    void putNumberRun(int col, int first, std::size_t n, const std::function<void(std::size_t, double*, std::size_t)>& make)
    {
        if (n == 0)
            return;
        auto colIt = cells.find(col);
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        column.fillNumbers(first, n, make);
        rowFilled(first + int(n) - 1);
    }
    // Gives the numbers of rows first .. first + n - 1 of a data column the decimals their texts show,
    // made by make on several cores (CellColumn::fillDecimals).
    void putShownDecimals(int col, int first, std::size_t n, const std::function<void(std::size_t, quint8*, std::size_t)>& make)
    {
        if (auto colIt = cells.find(col); colIt != cells.end())
            colIt->second.fillDecimals(first, n, make);
    }
    // The last row holding text, 0 when none does. Kept up on writes, worked out again after removals.
    int lastDataRow() const
    {
        if (lastRowStale_) {
            lastRow_ = 0;
            for (const auto& [col, column] : cells)
                lastRow_ = std::max(lastRow_, column.lastRow());
            lastRowStale_ = false;
        }
        return lastRow_;
    }
    void rowFilled(int row)
    {
        if (!lastRowStale_)
            lastRow_ = std::max(lastRow_, row);
    }
    // Any removal or move of cells: the last data row is worked out again when next asked.
    void rowsDropped() { lastRowStale_ = true; }
    bool rowFilledAnywhere(int row) const
    {
        for (const auto& [col, column] : cells) {
            if (column.find(row))
                return true;
        }
        return false;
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

private:
    mutable int lastRow_ = 0;
    mutable bool lastRowStale_ = false;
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
