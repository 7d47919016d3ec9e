// SheetModel: column widths, row heights, hidden rows and columns, and merged blocks of cells.
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetData.h"

#include <algorithm>
#include <cmath>

namespace grid {

// Sizes are stored sparsely: a column or row has an entry only if it was given its own size, and
// the default answers for the rest. Setters check their input, update the data, record the layout
// change there and only then signal, so a directly connected slot already finds the new state.
// Merged blocks are kept as a list in which no two overlap.
double SheetModel::colWidth(int col) const
{
    auto it = d->colWidths.find(canonicalCol(col));
    return it == d->colWidths.end() ? d->defaultColWidth : it->second;
}

void SheetModel::setColWidth(int col, double width)
{
    // NaN compares false with everything, so clamp would let it through and it would be stored as
    // a width. Infinities need no such check, as clamp brings them to the limits.
    if (std::isnan(width))
        return;
    width = std::clamp(width, 0.0, MaxColWidth);
    if (col == AllCells) {
        d->defaultColWidth = width;
        std::erase_if(d->colWidths, [](const auto& kv) { return kv.first >= 1; }); // not the row numbers
        // A new default can move every column, so the layout is marked as changed as a whole; a
        // single width names the one column touched.
        d->colLayoutChanged();
    } else if ((col >= 0 && col <= d->maxCols) || isRowHeaderCol(col)) {
        d->colWidths[canonicalCol(col)] = width;
        d->colLayoutTouched(canonicalCol(col));
    } else {
        return;
    }
    emit layoutSettingsChanged();
}

double SheetModel::defaultColWidth() const
{
    return d->defaultColWidth;
}

double SheetModel::rowHeight(int row) const
{
    auto it = d->rowHeights.find(canonicalRow(row));
    return it == d->rowHeights.end() ? d->defaultRowHeight : it->second;
}

void SheetModel::setRowHeight(int row, double height)
{
    if (std::isnan(height))
        return;
    height = std::clamp(height, 0.0, MaxRowHeight);
    row = canonicalRow(row);
    if (row == AllCells) {
        d->defaultRowHeight = height;
        // Entries with keys below 1 keep their own height when the default changes.
        std::erase_if(d->rowHeights, [](const auto& kv) { return kv.first >= 1; });
        d->rowLayoutChanged();
    } else if (isHeaderRow(row) || (row >= 1 && row <= d->maxRows)) {
        d->rowHeights[row] = height;
        d->rowLayoutTouched(row);
    } else {
        return;
    }
    emit layoutSettingsChanged();
}

double SheetModel::defaultRowHeight() const
{
    return d->defaultRowHeight;
}

// An entry counts even when its width equals the default. For columns from 1 up it lasts until a
// new default is set, which erases it.
bool SheetModel::hasOwnColWidth(int col) const
{
    return d->colWidths.count(canonicalCol(col)) > 0;
}

bool SheetModel::hasOwnRowHeight(int row) const
{
    return d->rowHeights.count(canonicalRow(row)) > 0;
}

bool SheetModel::colHidden(int col) const
{
    return d->hiddenCols.count(col) > 0;
}

void SheetModel::setColHidden(int col, bool hidden)
{
    if (col < 0 || col > d->maxCols)
        return;
    if (hidden)
        d->hiddenCols.insert(col);
    else
        d->hiddenCols.erase(col);
    d->colLayoutTouched(col);
    emit layoutSettingsChanged();
    keepActiveCellShown();
}

bool SheetModel::rowHidden(int row) const
{
    return d->hiddenRows.count(canonicalRow(row)) > 0;
}

void SheetModel::setRowHidden(int row, bool hidden)
{
    row = canonicalRow(row);
    // Header rows can be hidden too, though they lie outside 1 to maxRows.
    if (!isHeaderRow(row) && (row < 1 || row > d->maxRows))
        return;
    if (hidden)
        d->hiddenRows.insert(row);
    else
        d->hiddenRows.erase(row);
    d->rowLayoutTouched(row);
    emit layoutSettingsChanged();
    keepActiveCellShown();
}

namespace {

// Puts the corners in order, so a block given as columns 5 to 2 and rows 4 to 1 becomes columns 2
// to 5 and rows 1 to 4. The overlap test and the bounds checks rely on this order.
Block normalisedMerge(const Block& b)
{
    return Block { std::min(b.col, b.col2), std::min(b.row, b.row2), std::max(b.col, b.col2),
        std::max(b.row, b.row2) };
}

// Both ends are inclusive: columns 1 to 3 and 3 to 4 overlap if their rows do, but 1 to 2 and 3 to
// 4 do not, since 3 <= 2 fails.
bool mergesOverlap(const Block& a, const Block& b)
{
    return a.col <= b.col2 && b.col <= a.col2 && a.row <= b.row2 && b.row <= a.row2;
}

} // namespace

void SheetModel::mergeCells(const Block& block)
{
    Block b = normalisedMerge(block);
    // The top left cell must lie on the sheet, while the far corner is trimmed to it: with 10
    // columns, a block over columns 8 to 15 becomes 8 to 10.
    if (b.col < 1 || b.row < 1 || b.col > d->maxCols || b.row > d->maxRows)
        return;
    b.col2 = std::min(b.col2, d->maxCols);
    b.row2 = std::min(b.row2, d->maxRows);
    // Older merges that touch the new block are dropped whole, not cut down, which keeps the list
    // free of overlaps.
    std::erase_if(d->merges, [&](const Block& m) { return mergesOverlap(m, b); });
    // Tested after trimming. A single cell is not stored as a merge, so merging one cell only
    // dissolves the merge it lies in.
    if (b.col != b.col2 || b.row != b.row2)
        d->merges.push_back(b);
    emit layoutSettingsChanged();
}

void SheetModel::unmergeCells(const Block& block)
{
    const Block b = normalisedMerge(block);
    // Touching one cell of a merge is enough to dissolve all of it; the signal is sent only if
    // something was removed.
    if (std::erase_if(d->merges, [&](const Block& m) { return mergesOverlap(m, b); }) > 0)
        emit layoutSettingsChanged();
}

QList<Block> SheetModel::mergedBlocks() const
{
    return QList<Block>(d->merges.begin(), d->merges.end());
}

QMap<int, double> SheetModel::customColWidths() const
{
    QMap<int, double> out;
    for (const auto& [col, width] : d->colWidths)
        out.insert(col, width);
    return out;
}

// Columns at the default width are absent, so a caller needs defaultColWidth() as well to know
// every width.
std::vector<std::pair<int, double>> SheetModel::colWidthList() const
{
    return { d->colWidths.begin(), d->colWidths.end() };
}

std::vector<std::pair<int, double>> SheetModel::rowHeightList() const
{
    return { d->rowHeights.begin(), d->rowHeights.end() };
}

QList<int> SheetModel::hiddenColList() const
{
    return QList<int>(d->hiddenCols.begin(), d->hiddenCols.end());
}
QList<int> SheetModel::hiddenRowList() const
{
    return QList<int>(d->hiddenRows.begin(), d->hiddenRows.end());
}

quint64 SheetModel::rowLayoutStamp() const
{
    return d->rowLayoutStamp;
}
quint64 SheetModel::colLayoutStamp() const
{
    return d->colLayoutStamp;
}

// Lets a caller holding an earlier layout stamp learn which single row was touched since. The
// stamp must equal the one recorded before the touch: if that is 7 and the row is 4, stamp 7 gives
// 4, while 6 gives 0. A stamp of 0 never matches.
int SheetModel::rowTouchedSince(quint64 stamp) const
{
    return stamp != 0 && stamp == d->rowStampBeforeTouch ? d->rowTouched : 0;
}
int SheetModel::colTouchedSince(quint64 stamp) const
{
    return stamp != 0 && stamp == d->colStampBeforeTouch ? d->colTouched : 0;
}

} // namespace grid
