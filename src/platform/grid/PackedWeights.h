// What a sheet read from its packed form takes in memory, record by record. Open charges each record as
// it reads it against what one project may take, and Save weighs a sheet's cells the same way before it
// writes anything, walking them in the order the writer hands them out, so that the two come to the
// same total and Save refuses only what Open would refuse. A new record kind adds its weight here.
//
// The weights follow how the reader keeps a column's cells (CellColumn): numbers in pages of up to
// DenseMax doubles, a text right after a run of numbers as an exception of the run while texts stay
// few there, other texts in pages of their own that take room for PageFill cells once they hold
// GrowFrom. The figures are what those take on the heap (measured, rounded up), so that a file cannot
// make the reader take much more than it is charged for, nor an honest sheet be charged much more than
// it takes.
#pragma once

#include "platform/grid/CellColumn.h"

#include <QtGlobal>

#include <algorithm>

namespace grid::packed {

// The XML of all but the data cells, read whole, and the reader's text of it, two bytes a character
// (what it makes of its formats and titles grows with that text: a head of 6,000 cell formats, 830 KB,
// added about 3 MB to the peak of opening its sheet).
inline qint64 headWeight(qint64 bytes)
{
    return 3 * bytes;
}

// A column that holds cells: its entry in the sheet.
inline qint64 columnWeight()
{
    return 64;
}

// Numbers carried to a count of decimals ("74.0100"): a byte for each that shows them, in its page. A
// page holding any keeps a byte for each of its numbers, which the 8 bytes charged for each bound.
inline qint64 shownDecimalsWeight(qint64 rows)
{
    return rows;
}

// The cells of one column, charged in row order as the reader puts them.
class ColumnWeigher {
public:
    // A page of cells: its entry among the column's pages.
    static constexpr qint64 PageWeight = 192;
    // A text's own string beyond its UTF-16 units, and its cell in a page.
    static constexpr qint64 TextWeight = 48;
    static constexpr qint64 CellWeight = 88;

    // Numbers (doubles or short decimals alike) in rows row .. row + count - 1: 8 bytes each, and a
    // page for each DenseMax of them beyond the run they go on with.
    qint64 numbers(qint64 row, qint64 count)
    {
        constexpr qint64 dense = qint64(CellColumn::DenseMax);
        if (count <= 0)
            return 0;
        qint64 rest = count;
        if (row == next_ && values_ > 0) {
            const qint64 take = std::min(rest, dense - values_);
            values_ += take;
            rest -= take;
        }
        const qint64 pages = (rest + dense - 1) / dense;
        if (rest > 0) {
            values_ = (rest - 1) % dense + 1;
            exceptions_ = 0;
        }
        next_ = row + count;
        general_ = 0;
        return 8 * count + pages * PageWeight;
    }

    // A text of that many UTF-16 units in the row.
    qint64 text(qint64 row, qint64 units)
    {
        qint64 w = 2 * units + TextWeight;
        const bool afterRun = row == next_ && values_ > 0;
        if (afterRun && values_ < qint64(CellColumn::DenseMax)
            && exceptions_ < qint64(CellColumn::ExceptionMax) && 2 * (exceptions_ + 1) <= values_) {
            ++values_;
            ++exceptions_;
            next_ = row + 1;
            return w + CellWeight;
        }
        if (afterRun && values_ == qint64(CellColumn::DenseMax) && 2 * exceptions_ < values_) {
            values_ = exceptions_ = 1; // a run of its own, starting with the text
            next_ = row + 1;
            return w + PageWeight + CellWeight;
        }
        values_ = exceptions_ = 0;
        next_ = 0;
        if (general_ == 0 || general_ == qint64(CellColumn::PageFill)) {
            general_ = 0;
            w += PageWeight;
        }
        ++general_;
        if (general_ <= qint64(CellColumn::GrowFrom))
            w += CellWeight;
        else if (general_ == qint64(CellColumn::GrowFrom) + 1)
            w += qint64(CellColumn::PageFill) * (qint64(sizeof(int)) + qint64(sizeof(Cell)));
        return w;
    }

private:
    qint64 next_ = 0; // the row after the run of numbers (and texts among them) just put, 0 after none
    qint64 values_ = 0; // the rows that run's last page holds
    qint64 exceptions_ = 0; // the texts among them
    qint64 general_ = 0; // the cells of the page of texts just put, 0 after none
};

} // namespace grid::packed
