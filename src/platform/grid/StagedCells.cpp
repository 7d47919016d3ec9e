// StagedCells: cells written as a sheet would write them, into columns of their own.
#include "platform/grid/StagedCells.h"

#include <utility>

namespace grid {

// Builds sheet columns cell by cell, apart from any sheet. Text passes through textCell: a cell
// that comes back without a text is stored as a bare number, one that keeps its text goes in
// whole. Writes also keep the cell count, the byte estimate and the extent up to date;
// appendShifted adds up those of a later part, and takeColumns hands the cells over.
void StagedCells::putText(int col, int row, const QString& text)
{
    // Returns before extendTo, so an empty text does not widen the extent either.
    if (text.isEmpty())
        return;
    Cell cell = textCell(text);
    if (cell.text.isNull())
        putKeptNumber(col, row, cell.value, cell.decimals, int(text.size()));
    else
        putOwnText(col, row, std::move(cell));
}

void StagedCells::putOwnText(int col, int row, Cell cell, bool sharedText)
{
    // The text's characters and string header, and the cell beside its row in the column's page.
    if (!sharedText)
        heldBytes_ += std::size_t(cell.text.size()) * sizeof(QChar) + 32;
    heldBytes_ += sizeof(Cell) + sizeof(int);
    Column& c = column(col);
    // cell.text must be read here, before the cell is moved into the column below.
    if (cell.numeric && c.numbers.noteOwn(row, cell.text))
        heldBytes_ += sizeof(OwnNumberShape);
    if (c.cells.putOwnText(row, std::move(cell)))
        ++cells_;
    extendTo(col, row);
}

void StagedCells::appendShifted(StagedCells&& part, int rowOffset)
{
    for (std::size_t c = 0; c < part.columns_.size(); ++c) {
        Column& from = part.columns_[c];
        if (from.cells.empty())
            continue;
        // c counts from 0 and column() from 1: index 0 goes to column 1.
        Column& to = column(int(c + 1));
        to.cells.appendShifted(std::move(from.cells), rowOffset);
        to.numbers.join(from.numbers, rowOffset);
    }
    cells_ += part.cells_;
    heldBytes_ += part.heldBytes_;
    // A part without extent must not stretch the rows: with rowOffset 500, rows_ would become 500.
    if (part.rows_ > 0 || part.cols_ > 0)
        extendTo(part.cols_, part.rows_ + rowOffset);
    part = StagedCells();
}

std::map<int, CellColumn> StagedCells::takeColumns()
{
    std::map<int, CellColumn> out;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (!columns_[c].cells.empty())
            out.emplace_hint(out.end(), int(c + 1), std::move(columns_[c].cells));
    columns_ = {};
    cells_ = heldBytes_ = 0;
    return out;
}

std::vector<ColumnNumberTexts> StagedCells::numberTexts() const
{
    std::vector<ColumnNumberTexts> out;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const ColumnNumberTexts& n = columns_[c].numbers;
        if (n.anyRow()) {
            out.push_back(n);
            out.back().col = int(c + 1);
        }
    }
    return out;
}

} // namespace grid
