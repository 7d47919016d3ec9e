// What a sheet read from its packed form takes in memory, record by record. Open charges each record as
// it reads it against what one project may take, and Save weighs a sheet's cells the same way before it
// writes anything, walking them in the order the writer hands them out, so that the two come to the
// same total and Save refuses only what Open would refuse. A new record kind adds its weight here.
//
// The cells are charged what they add to their column as the column itself places them
// (CellColumn::Growth): what a column holds after a reading depends on its cells alone, not on how the
// records cut them into runs, so Save's walk over the cells and Open's over the records agree.
#pragma once

#include "platform/grid/CellColumnGrowth.h"
#include "platform/grid/SheetXmlWeight.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace grid::packed {

// The XML of all but the data cells, held while the sheet is read, and what reading it takes
// (sheetXmlCharge: what the sheet keeps of it, and what its reading holds on the way; what its window
// keeps of its rows and columns is no part of the reading).
inline qint64 headWeight(qint64 bytes, const SheetXmlCharge& charge)
{
    return bytes + charge.kept + charge.passing;
}

// A column that holds cells: its entry in the sheet.
inline qint64 columnWeight()
{
    return CellColumn::Growth::columnBytes();
}

// The cells of one column, charged in row order as the reader puts them. Numbers carried to a count of
// decimals ("74.0100") come after their numbers: a dense page where any of its numbers shows decimals keeps
// a byte for each of its numbers, and for each put there afterwards; a number in a general page keeps its
// decimals in its cell.
class ColumnWeigher {
public:
    // Numbers (doubles or short decimals alike) in rows row .. row + count - 1.
    qint64 numbers(qint64 row, qint64 count)
    {
        if (count <= 0)
            return 0;
        if (!rowsHeld(row, count))
            return count * qint64(sizeof(double)) + CellColumn::Growth::anywhereBytes();
        qint64 grown = 0;
        const qint64 w = growth_.numbers(int(row), count, [&] { grown += notePage(); });
        return w + grown;
    }

    // A text of that many UTF-16 units in the row, of a text record.
    qint64 text(qint64 row, qint64 units)
    {
        if (!rowsHeld(row, 1))
            return CellColumn::Growth::anywhereBytes() + ownTextBytes(units);
        return growth_.text(int(row)) + notePage(true) + ownTextBytes(units);
    }
    // A row of a repeat record: its cell shares the text of the record it names.
    qint64 repeat(qint64 row)
    {
        if (!rowsHeld(row, 1))
            return CellColumn::Growth::anywhereBytes();
        return growth_.text(int(row)) + notePage(true);
    }

    // The decimals the numbers of rows row .. row + count - 1, put before, show: shownIn(from, to) tells
    // how many of rows from .. to - 1 show any.
    template <class ShownIn> qint64 shownDecimals(qint64 row, qint64 count, ShownIn&& shownIn)
    {
        // Pages before these rows are met no more (the last one may grow still).
        const auto met = std::find_if(pages_.begin(), pages_.end() - (pages_.empty() ? 0 : 1),
            [&](const DensePage& p) { return p.first + p.size > row; });
        pages_.erase(pages_.begin(), met);
        qint64 w = 0;
        for (DensePage& p : pages_) {
            const qint64 from = std::max(row, p.first), to = std::min(row + count, p.first + p.size);
            if (from < to && p.room == 0 && shownIn(from, to) > 0) {
                p.room = p.size;
                w += heapBlock(p.room);
            }
        }
        return w;
    }

private:
    CellColumn::Growth growth_;
    // The dense pages the numbers read since the last other cell lie in (or the last page alone), and the
    // room of the decimals each keeps (none: 0), which grows as a vector does, a put at a time.
    struct DensePage {
        qint64 first = 0;
        qint64 size = 0;
        qint64 room = 0;
    };
    QVarLengthArray<DensePage, 4> pages_; // a stretch lies in a page or two mostly: no memory taken

    // After cells were put (a text among them: no later decimals reach the pages before the last): the
    // last page as it stands now, and what its decimals grew by.
    qint64 notePage(bool text = false)
    {
        const auto [first, size] = growth_.denseTail();
        if (size == 0) {
            pages_.clear();
            return 0;
        }
        if (text && pages_.size() > 1)
            pages_.erase(pages_.begin(), pages_.end() - 1);
        if (!pages_.empty() && pages_.back().first == first) {
            DensePage& p = pages_.back();
            qint64 grown = 0;
            if (p.room > 0 && size > p.room) {
                const qint64 room = std::max(2 * p.size, size);
                grown = heapBlock(room) - heapBlock(p.room);
                p.room = room;
            }
            p.size = size;
            return grown;
        }
        pages_.push_back({ first, size, 0 });
        return 0;
    }

    // Rows a column can hold; the reader passes those beyond the sheet over, which are charged apart.
    static bool rowsHeld(qint64 row, qint64 count)
    {
        return row >= 1 && row + count - 1 <= qint64(std::numeric_limits<int>::max() / 2);
    }
};

} // namespace grid::packed
