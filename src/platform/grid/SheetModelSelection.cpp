// SheetModel: the selected block in drag order, and the active cell.
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetData.h"

#include <algorithm>

namespace grid {

int SheetModel::selBlockCol() const
{
    return selection().col;
}
int SheetModel::selBlockCol2() const
{
    return selection().col2;
}
int SheetModel::selBlockRow() const
{
    return selection().row;
}
int SheetModel::selBlockRow2() const
{
    return selection().row2;
}

Block SheetModel::selection() const
{
    return d->blockSelected ? d->sel : Block::cell(d->activeCol, d->activeRow);
}

bool SheetModel::isBlockSelected() const
{
    return d->blockSelected;
}
int SheetModel::selectionCount() const
{
    return d->blockSelected ? 1 : 0;
}

void SheetModel::setSelection(int col, int row, int col2, int row2)
{
    // A pair that reaches the header column (or row) or uses -1 covers the whole rows (or columns),
    // so selecting from (0, 0) to (MaxCols, MaxRows) is the whole sheet.
    const bool allCols = col <= 0 || col2 <= 0;
    const bool allRows = row <= 0 || row2 <= 0;
    Block b;
    b.col = allCols ? AllCells : std::min(col, std::max(d->maxCols, 1));
    b.col2 = allCols ? AllCells : std::min(col2, std::max(d->maxCols, 1));
    b.row = allRows ? AllCells : std::min(row, std::max(d->maxRows, 1));
    b.row2 = allRows ? AllCells : std::min(row2, std::max(d->maxRows, 1));
    if (!allCols && !allRows && b.col == b.col2 && b.row == b.row2) {
        setActiveCell(b.col, b.row);
        return;
    }
    // The block's first corner is where the active cell goes, or the shown cell nearest it.
    const bool wholeLines = allCols || allRows;
    const int activeCol = wholeLines ? d->activeCol : shownNear(d->hiddenCols, b.col, d->maxCols);
    const int activeRow = wholeLines ? d->activeRow : shownNear(d->hiddenRows, b.row, d->maxRows);
    const bool activeMoves = d->activeCol != activeCol || d->activeRow != activeRow;
    if (activeMoves) {
        d->activeCol = activeCol;
        d->activeRow = activeRow;
    }
    const bool changed = !d->blockSelected || !(d->sel == b);
    d->sel = b;
    d->blockSelected = true;
    if (activeMoves)
        emit activeCellChanged(d->activeCol, d->activeRow);
    if (changed || activeMoves)
        emit selectionChanged();
}

void SheetModel::clearSelection()
{
    if (!d->blockSelected)
        return;
    d->blockSelected = false;
    emit selectionChanged();
}

int SheetModel::activeCol() const
{
    return d->activeCol;
}
int SheetModel::activeRow() const
{
    return d->activeRow;
}

void SheetModel::setActiveCell(int col, int row)
{
    // A hidden cell is never the active one: the shown cell nearest it is (see SheetData::landActiveCell).
    col = shownNear(d->hiddenCols, std::clamp(col, 1, std::max(d->maxCols, 1)), d->maxCols);
    row = shownNear(d->hiddenRows, std::clamp(row, 1, std::max(d->maxRows, 1)), d->maxRows);
    const bool moved = col != d->activeCol || row != d->activeRow;
    const bool hadBlock = d->blockSelected;
    d->activeCol = col;
    d->activeRow = row;
    d->blockSelected = false;
    d->sel = Block::cell(col, row);
    if (moved)
        emit activeCellChanged(col, row);
    if (moved || hadBlock)
        emit selectionChanged();
}

void SheetModel::keepActiveCellShown()
{
    if (!d->landActiveCell())
        return;
    emit activeCellChanged(d->activeCol, d->activeRow);
    emit selectionChanged();
}

} // namespace grid
