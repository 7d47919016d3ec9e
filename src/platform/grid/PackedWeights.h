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

#include <QtGlobal>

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

// Numbers carried to a count of decimals ("74.0100"): a byte for each that shows them, in its page. A
// page holding any keeps a byte for each of its numbers, which the 8 bytes charged for each bound.
inline qint64 shownDecimalsWeight(qint64 rows)
{
    return rows;
}

// The cells of one column, charged in row order as the reader puts them.
class ColumnWeigher {
public:
    // Numbers (doubles or short decimals alike) in rows row .. row + count - 1.
    qint64 numbers(qint64 row, qint64 count)
    {
        if (count <= 0)
            return 0;
        if (!rowsHeld(row, count))
            return count * qint64(sizeof(double)) + CellColumn::Growth::anywhereBytes();
        return growth_.numbers(int(row), count);
    }

    // A text of that many UTF-16 units in the row, of a text record.
    qint64 text(qint64 row, qint64 units)
    {
        if (!rowsHeld(row, 1))
            return CellColumn::Growth::anywhereBytes() + ownTextBytes(units);
        return growth_.text(int(row)) + ownTextBytes(units);
    }
    // A row of a repeat record: its cell shares the text of the record it names.
    qint64 repeat(qint64 row)
    {
        if (!rowsHeld(row, 1))
            return CellColumn::Growth::anywhereBytes();
        return growth_.text(int(row));
    }

private:
    CellColumn::Growth growth_;

    // Rows a column can hold; the reader passes those beyond the sheet over, which are charged apart.
    static bool rowsHeld(qint64 row, qint64 count)
    {
        return row >= 1 && row + count - 1 <= qint64(std::numeric_limits<int>::max() / 2);
    }
};

} // namespace grid::packed
