// The inner state of a SheetModel, shared by the files that implement it.
#pragma once

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetTypes.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <set>
#include <vector>

namespace grid {

struct Cell {
    QString text;
    double value = 0.0;
    bool numeric = false;
};

// The filled cells of one column in rising row order, kept in pages of contiguous rows and cells: a
// long column is read as a few arrays instead of one allocated tree node per cell, a write in row
// order appends, and a write anywhere else moves at most one page.
class CellColumn {
public:
    static constexpr std::size_t PageFill = 512; // rows a page takes before appending starts another
    static constexpr std::size_t PageMax = 1024; // a page that grows beyond this is split in two

    bool empty() const { return pages_.empty(); }
    std::size_t size() const { return count_; }
    int lastRow() const { return pages_.empty() ? 0 : pages_.back().rows.back(); }

    const Cell* find(int row) const
    {
        const std::size_t p = pageFor(row);
        if (p == pages_.size())
            return nullptr;
        const Page& page = pages_[p];
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), row);
        return it != page.rows.end() && *it == row ? &page.cells[std::size_t(it - page.rows.begin())] : nullptr;
    }
    Cell* find(int row) { return const_cast<Cell*>(std::as_const(*this).find(row)); }

    // The cell of row, added empty when missing; second tells whether it was added. The pointer holds
    // until the next change of the column.
    std::pair<Cell*, bool> emplace(int row)
    {
        if (pages_.empty() || row > pages_.back().rows.back()) {
            // No room is reserved ahead: a sheet of scattered single cells keeps one small page each.
            if (pages_.empty() || pages_.back().rows.size() >= PageFill)
                pages_.emplace_back();
            Page& last = pages_.back();
            last.rows.push_back(row);
            last.cells.emplace_back();
            ++count_;
            return { &last.cells.back(), true };
        }
        const std::size_t p = pageFor(row);
        Page& page = pages_[p];
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), row);
        std::size_t i = std::size_t(it - page.rows.begin());
        if (it != page.rows.end() && *it == row)
            return { &page.cells[i], false };
        page.rows.insert(it, row);
        page.cells.insert(page.cells.begin() + std::ptrdiff_t(i), Cell {});
        ++count_;
        if (page.rows.size() <= PageMax)
            return { &page.cells[i], true };
        // Split the page; the upper half becomes the next page.
        const std::size_t half = page.rows.size() / 2;
        Page upper;
        upper.rows.assign(page.rows.begin() + std::ptrdiff_t(half), page.rows.end());
        upper.cells.assign(std::make_move_iterator(page.cells.begin() + std::ptrdiff_t(half)),
            std::make_move_iterator(page.cells.end()));
        page.rows.resize(half);
        page.cells.resize(half);
        pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
        return i < half ? std::pair { &pages_[p].cells[i], true }
                        : std::pair { &pages_[p + 1].cells[i - half], true };
    }

    bool erase(int row) { return eraseRange(row, row) > 0; }

    // Drops the cells of rows lo..hi; how many there were.
    std::size_t eraseRange(int lo, int hi)
    {
        if (lo > hi)
            return 0;
        std::size_t dropped = 0;
        for (std::size_t p = pageFor(lo); p < pages_.size() && pages_[p].rows.front() <= hi; ++p) {
            Page& page = pages_[p];
            const auto a = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
            const auto b = std::upper_bound(a, page.rows.end(), hi);
            const std::ptrdiff_t ia = a - page.rows.begin(), ib = b - page.rows.begin();
            dropped += std::size_t(ib - ia);
            page.rows.erase(a, b);
            page.cells.erase(page.cells.begin() + ia, page.cells.begin() + ib);
        }
        if (dropped > 0) {
            count_ -= dropped;
            std::erase_if(pages_, [](const Page& page) { return page.rows.empty(); });
        }
        return dropped;
    }
    void dropAbove(int last)
    {
        if (last < std::numeric_limits<int>::max())
            eraseRange(last + 1, std::numeric_limits<int>::max());
    }

    // Calls visit(row, cell) for the cells of rows lo..hi in rising order. A visit that returns bool
    // stops the walk by returning true.
    template <class F> void visit(int lo, int hi, F&& visit) const { walk(*this, lo, hi, visit); }
    template <class F> void visitForUpdate(int lo, int hi, F&& visit) { walk(*this, lo, hi, visit); }

    // Insertion (count > 0) moves rows >= at up by count; deletion (count < 0) drops the rows
    // at .. at - count - 1 and moves the later ones down.
    void shiftRows(int at, int count)
    {
        if (count == 0)
            return;
        if (count < 0)
            eraseRange(at, at - count - 1);
        for (std::size_t p = pageFor(at); p < pages_.size(); ++p) {
            for (int& r : pages_[p].rows) {
                if (r >= at)
                    r += count;
            }
        }
    }

    // Gives rows lo..hi new rows (newRow(old) maps each into lo..hi, one to one), keeping the others.
    template <class F> void renumber(int lo, int hi, F&& newRow)
    {
        std::vector<std::pair<int, Cell>> all;
        all.reserve(count_);
        for (Page& page : pages_) {
            for (std::size_t i = 0; i < page.rows.size(); ++i) {
                const int r = page.rows[i];
                all.emplace_back(r >= lo && r <= hi ? newRow(r) : r, std::move(page.cells[i]));
            }
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pages_.clear();
        count_ = 0;
        for (auto& [r, cell] : all)
            *emplace(r).first = std::move(cell);
    }

private:
    struct Page {
        std::vector<int> rows;
        std::vector<Cell> cells;
    };

    // The first page whose last row is at least row; pages_.size() when none is.
    std::size_t pageFor(int row) const
    {
        const auto it = std::partition_point(
            pages_.begin(), pages_.end(), [row](const Page& page) { return page.rows.back() < row; });
        return std::size_t(it - pages_.begin());
    }

    template <class Self, class F> static void walk(Self& self, int lo, int hi, F& visit)
    {
        for (std::size_t p = self.pageFor(lo); p < self.pages_.size(); ++p) {
            auto& page = self.pages_[p];
            if (page.rows.front() > hi)
                return;
            const auto start = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
            for (std::size_t i = std::size_t(start - page.rows.begin()); i < page.rows.size(); ++i) {
                const int r = page.rows[i];
                if (r > hi)
                    return;
                if constexpr (std::is_same_v<decltype(visit(r, page.cells[i])), bool>) {
                    if (visit(r, page.cells[i]))
                        return;
                } else {
                    visit(r, page.cells[i]);
                }
            }
        }
    }

    std::vector<Page> pages_;
    std::size_t count_ = 0;
};

struct SheetData {
    int maxCols = 500;
    int maxRows = 500;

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

    const Cell* findCell(int col, int row) const
    {
        auto c = cells.find(col);
        return c == cells.end() ? nullptr : c->second.find(row);
    }
    // Writes a data cell's text without telling any view; false when nothing changed.
    bool putText(int col, int row, const QString& text)
    {
        auto colIt = cells.find(col);
        if (text.isEmpty()) {
            if (colIt == cells.end() || !colIt->second.erase(row))
                return false;
            if (colIt->second.empty())
                cells.erase(colIt);
            rowsDropped();
            return true;
        }
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        auto [cell, added] = column.emplace(row);
        if (added)
            rowFilled(row);
        else if (cell->text == text)
            return false;
        cell->text = text;
        cell->numeric = basic::tryNumericValue(text, cell->value);
        if (!cell->numeric)
            cell->value = 0.0;
        return true;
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
