// Data cells built apart from any sheet and put into one whole (SheetModel::replaceDataCells), so that a
// reading that fails half-way leaves the sheet as it was.
#pragma once

#include "platform/grid/CellColumn.h"
#include "platform/grid/ColumnNumberTexts.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace grid {

class StagedCells {
public:
    // The cell as SheetModel::setText writes its text into an empty cell: a number in the form
    // numberText writes (or that form carried by trailing zeros) keeps its value and decimals only, any
    // other text is kept with its number-rule value, and an empty text writes nothing.
    void putText(int col, int row, const QString& text);
    // A number in numberText's form, or in that form carried by zeros to `decimals` places
    // (keepsAsNumber(value) holds), kept without a text; textChars: the characters of that text. Cells
    // are written fastest in rising row order down each column.
    void putKeptNumber(int col, int row, double value, quint8 decimals, int textChars)
    {
        Column& c = column(col);
        if (c.cells.appendNumber(row, value, decimals))
            ++cells_;
        c.numbers.noteKept(row, textChars);
        extendTo(col, row);
        heldBytes_ += sizeof(double) + (decimals ? 1 : 0);
    }
    // A cell keeping its own text (as textCell makes it). sharedText: its characters are those of a cell
    // put before, and take no memory of their own.
    void putOwnText(int col, int row, Cell cell, bool sharedText = false);

    // The columns holding numbers, rising, with the lengths of the numbers' texts.
    std::vector<ColumnNumberTexts> numberTexts() const;

    // Cells written so far (a row written twice counts once).
    std::size_t cells() const { return cells_; }
    // The memory the cells take, as near as can be told without asking the allocator.
    std::size_t heldBytes() const { return heldBytes_ + columns_.capacity() * sizeof(Column); }
    bool empty() const { return cells_ == 0; }
    // The columns and rows a sheet needs to hold the cells, and more where a file's empty fields reach
    // further.
    void extendTo(int cols, int rows)
    {
        cols_ = std::max(cols_, cols);
        rows_ = std::max(rows_, rows);
    }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Puts the cells of part, read from a later stretch of the same text with rows counted from 1, after
    // rowOffset rows, with the same cells as if they had been written here one by one in the same order;
    // part's cells are moved, and it holds none afterwards.
    void appendShifted(StagedCells&& part, int rowOffset);

    // The columns that hold cells, keyed by column from 1; this holds nothing afterwards.
    std::map<int, CellColumn> takeColumns();

private:
    struct Column {
        CellColumn cells;
        ColumnNumberTexts numbers;
    };
    Column& column(int col)
    {
        if (std::size_t(col) > columns_.size())
            columns_.resize(std::size_t(col));
        return columns_[std::size_t(col) - 1];
    }

    std::vector<Column> columns_; // column c at c - 1
    std::size_t cells_ = 0;
    std::size_t heldBytes_ = 0;
    int cols_ = 0;
    int rows_ = 0;
};

} // namespace grid
