// SheetModel: clearing, inserting and deleting rows and columns, block text, search, sort and moves.
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetKeyShift.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetTabText.h"

#include <algorithm>
#include <numeric>

namespace grid {

// --- clear ---------------------------------------------------------------------------------------------

void SheetModel::clearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    const Span cols = spanOf(col, col2);
    const Span rows = spanOf(row, row2);
    const int c1 = cols.all ? 1 : std::max(cols.first, 1);
    const int c2 = cols.all ? d->maxCols : std::min(cols.last, d->maxCols);
    const int r1 = rows.all ? 1 : std::max(rows.first, 1);
    const int r2 = rows.all ? d->maxRows : std::min(rows.last, d->maxRows);
    if (c1 > c2 || r1 > r2)
        return;
    // What takes memory comes first: the page splits at the block's edges (no cell changes), then the
    // formats (changed whole or not at all). The cells' removal then takes none, so a clear that runs
    // out of memory leaves the sheet as it was.
    for (auto c = d->cells.lower_bound(c1); c != d->cells.end() && c->first <= c2; ++c) {
        c->second.splitAt(r1);
        c->second.splitAt(r2 + 1);
    }
    if (!dataOnly) {
        d->formats.clearCells(c1, r1, c2, r2);
        if (rows.all)
            d->formats.clearColumns(c1, c2);
        if (cols.all)
            d->formats.clearRows(r1, r2);
    }
    for (auto c = d->cells.lower_bound(c1); c != d->cells.end() && c->first <= c2;) {
        c->second.eraseRange(r1, r2);
        c = c->second.empty() ? d->cells.erase(c) : std::next(c);
    }
    d->rowsDropped();
    emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

// --- insert and delete -----------------------------------------------------------------------------------

namespace {

template <class Map> int lastKey(const Map& m)
{
    return m.empty() ? 0 : m.rbegin()->first;
}

// Everything keyed by row moves together; header rows (keys below 1) stay.
void shiftAllRows(SheetData& d, int at, int count)
{
    // The page splits the shift needs are all made first: should memory run out there, no cell has
    // moved yet, and the moves that follow take none.
    for (auto& [col, column] : d.cells) {
        column.splitAt(at);
        if (count < 0)
            column.splitAt(at - count);
    }
    for (auto c = d.cells.begin(); c != d.cells.end();) {
        c->second.shiftRows(at, count);
        c = c->second.empty() ? d.cells.erase(c) : std::next(c);
    }
    d.rowsDropped();
    shiftKeys(d.rowHeaderTexts, at, count);
    shiftKeys(d.rowHeights, at, count);
    shiftKeys(d.hiddenRows, at, count);
    d.rowLayoutChanged();
    d.formats.shiftRows(at, count);
    for (Block& m : d.merges)
        shiftRangeEnds(m.row, m.row2, at, count);
    d.clipMerges();
}

void shiftAllCols(SheetData& d, int at, int count)
{
    shiftKeys(d.cells, at, count);
    d.rowsDropped();
    for (auto& texts : d.headerTexts)
        shiftKeys(texts, at, count);
    shiftKeys(d.colWidths, at, count);
    shiftKeys(d.hiddenCols, at, count);
    d.colLayoutChanged();
    d.formats.shiftCols(at, count);
    for (Block& m : d.merges)
        shiftRangeEnds(m.col, m.col2, at, count);
    d.clipMerges();
}

} // namespace

bool SheetModel::insertSheetRows(int row, int count)
{
    if (row < 1 || row > d->maxRows || count <= 0)
        return true;
    // Rows pushed past the last row would drop their data; the sheet grows to keep it instead, and
    // where it cannot grow enough nothing moves. Row titles are the user's too.
    const int lastData = std::max(dataRowCnt(), lastKey(d->rowHeaderTexts));
    if (lastData >= row && qint64(lastData) + count > MaxGridSize)
        return false;
    if (lastData >= row && qint64(lastData) + count > d->maxRows)
        setMaxRows(lastData + count);
    count = std::min(count, d->maxRows - row + 1);
    shiftAllRows(*d, row, count);
    d->rowHeaderTexts.erase(d->rowHeaderTexts.upper_bound(d->maxRows), d->rowHeaderTexts.end());
    d->rowHeights.erase(d->rowHeights.upper_bound(d->maxRows), d->rowHeights.end());
    d->hiddenRows.erase(d->hiddenRows.upper_bound(d->maxRows), d->hiddenRows.end());
    for (auto c = d->cells.begin(); c != d->cells.end();) {
        c->second.dropAbove(d->maxRows);
        c = c->second.empty() ? d->cells.erase(c) : std::next(c);
    }
    d->rowsDropped();
    d->formats.dropBeyond(d->maxCols, d->maxRows);
    d->clipMerges();
    if (d->maxCols > 0)
        emit dataChanged(index(row - 1, 0), index(d->maxRows - 1, d->maxCols - 1));
    emit headerDataChanged(Qt::Vertical, row - 1, d->maxRows - 1);
    emit layoutSettingsChanged();
    keepActiveCellShown();
    return true;
}

bool SheetModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > d->maxRows || count <= 0
        || qint64(d->maxRows) + count > MaxGridSize)
        return false;
    // The rows are announced where they go in, so that persistent indexes and a view's current cell stay
    // with the rows they were on; the active cell and the selection move with them too. The page splits
    // come before the announcement: should memory run out there, nothing has changed.
    const int at = row + 1;
    for (auto& [col, column] : d->cells)
        column.splitAt(at);
    beginInsertRows(QModelIndex(), row, row + count - 1);
    d->maxRows += count;
    shiftAllRows(*d, at, count);
    bool selectionMoved = false;
    const auto moveDown = [&](int& r) {
        if (r >= at) {
            r += count;
            selectionMoved = true;
        }
    };
    if (d->sel.row != AllCells) {
        moveDown(d->sel.row);
        moveDown(d->sel.row2);
    }
    const int activeBefore = d->activeRow;
    moveDown(d->activeRow);
    endInsertRows();
    emit layoutSettingsChanged();
    if (d->activeRow != activeBefore)
        emit activeCellChanged(d->activeCol, d->activeRow);
    if (selectionMoved)
        emit selectionChanged();
    return true;
}

void SheetModel::deleteRows(int row, int count)
{
    if (row < 1 || row > d->maxRows || count <= 0)
        return;
    count = std::min(count, d->maxRows - row + 1);
    shiftAllRows(*d, row, -count);
    if (d->maxCols > 0)
        emit dataChanged(index(row - 1, 0), index(d->maxRows - 1, d->maxCols - 1));
    emit headerDataChanged(Qt::Vertical, row - 1, d->maxRows - 1);
    emit layoutSettingsChanged();
    keepActiveCellShown();
}

bool SheetModel::insertCols(int col, int count)
{
    if (col < 1 || col > d->maxCols || count <= 0)
        return true;
    // Column titles count as data: the analyses read them.
    const int lastData = std::max({ dataColCnt(), lastKey(d->headerTexts[0]), lastKey(d->headerTexts[1]) });
    if (lastData >= col && qint64(lastData) + count > MaxGridSize)
        return false;
    if (lastData >= col && qint64(lastData) + count > d->maxCols)
        setMaxCols(lastData + count);
    count = std::min(count, d->maxCols - col + 1);
    shiftAllCols(*d, col, count);
    dropKeysAbove(d->cells, d->maxCols);
    for (auto& texts : d->headerTexts)
        dropKeysAbove(texts, d->maxCols);
    dropKeysAbove(d->colWidths, d->maxCols);
    dropKeysAbove(d->hiddenCols, d->maxCols);
    d->rowsDropped();
    d->formats.dropBeyond(d->maxCols, d->maxRows);
    d->clipMerges();
    if (d->maxRows > 0)
        emit dataChanged(index(0, col - 1), index(d->maxRows - 1, d->maxCols - 1));
    emit headerDataChanged(Qt::Horizontal, col - 1, d->maxCols - 1);
    emit layoutSettingsChanged();
    keepActiveCellShown();
    return true;
}

void SheetModel::deleteCols(int col, int count)
{
    if (col < 1 || col > d->maxCols || count <= 0)
        return;
    count = std::min(count, d->maxCols - col + 1);
    shiftAllCols(*d, col, -count);
    if (d->maxRows > 0)
        emit dataChanged(index(0, col - 1), index(d->maxRows - 1, d->maxCols - 1));
    emit headerDataChanged(Qt::Horizontal, col - 1, d->maxCols - 1);
    emit layoutSettingsChanged();
    keepActiveCellShown();
}

namespace {

// A pasted field as the sheet keeps it: a number in the form the sheet writes (or carried by trailing
// zeros) keeps its value and decimals only, an empty field empties the cell.
void writePastedField(CellColumn& column, int row, QStringView field)
{
    double v = 0;
    int decimals = 0;
    if (basic::tryPaddedNumberText(field, v, decimals)) {
        column.putNumber(row, v, quint8(decimals));
    } else if (field.isEmpty()) {
        column.erase(row);
    } else {
        column.putOwnText(row, textCell(field.toString()));
    }
}

// Copies of the sheet's columns lo..hi that hold cells, to be written apart from the sheet.
void stageColumns(const SheetData& d, std::map<int, CellColumn>& staged, int lo, int hi)
{
    for (auto c = d.cells.lower_bound(lo); c != d.cells.end() && c->first <= hi; ++c)
        staged.try_emplace(c->first, c->second);
}

// Puts written columns in place of the sheet's. Only pointers change hands here, nothing is allocated,
// so a command that got this far cannot stop half done.
void commitColumns(SheetData& d, std::map<int, CellColumn>& staged) noexcept
{
    while (!staged.empty()) {
        auto node = staged.extract(staged.begin());
        if (auto it = d.cells.find(node.key()); it != d.cells.end()) {
            std::swap(it->second, node.mapped());
            if (it->second.empty())
                d.cells.erase(it);
        } else if (!node.mapped().empty()) {
            d.cells.insert(std::move(node));
        }
    }
    d.rowsDropped();
}

} // namespace

bool SheetModel::blockFits(int col, int row, qint64 cols, qint64 rows)
{
    return col >= 1 && row >= 1 && qint64(col) + cols - 1 <= MaxGridSize
        && qint64(row) + rows - 1 <= MaxGridSize;
}

bool SheetModel::pasteText(int col, int row, const QString& text)
{
    if (col < 1 || row < 1)
        return true;
    // One pass finds the block's size, the second writes the fields straight from the text.
    qsizetype width = 0;
    qsizetype longest = 0;
    const qsizetype lines = scanTabText(text, [&](qsizetype, qsizetype index, QStringView field) {
        width = std::max(width, index + 1);
        longest = std::max(longest, field.size());
    });
    if (lines == 0)
        return true;
    if (!blockFits(col, row, width, lines) || longest > MaxCellTextChars)
        return false;
    const int lastCol = int(col + width - 1);
    const int lastRow = int(row + lines - 1);
    // The block's columns are written apart and put in place only when complete.
    std::map<int, CellColumn> staged;
    stageColumns(*d, staged, col, lastCol);
    scanTabText(text, [&](qsizetype i, qsizetype j, QStringView field) {
        writePastedField(staged[int(col + j)], int(row + i), field);
    });
    // Pasted data that reaches past the sheet's bounds grows the sheet rather than being cut off.
    if (lastRow > d->maxRows)
        setMaxRows(lastRow);
    if (lastCol > d->maxCols)
        setMaxCols(lastCol);
    commitColumns(*d, staged);
    emit dataChanged(index(row - 1, col - 1), index(lastRow - 1, lastCol - 1));
    return true;
}

void SheetModel::setBlockText(const Block& block, const QString& text)
{
    const Span cols = spanOf(block.col, block.col2);
    const Span rows = spanOf(canonicalRow(block.row), canonicalRow(block.row2));
    if (cols.all || rows.all)
        return;
    const QList<QStringList> table = parseTabText(text);
    const int c1 = std::max(cols.first, 1);
    const int c2 = std::min(cols.last, d->maxCols);
    if (isHeaderRow(rows.first) && rows.first == rows.last) {
        // One header row: the result grids write their captions this way.
        if (table.isEmpty())
            return;
        const QStringList& line = table.first();
        for (qsizetype j = 0; j < line.size() && c1 + j <= c2; ++j)
            setText(int(c1 + j), rows.first, line[j]);
        return;
    }
    const int r1 = std::max(rows.first, 1);
    const int r2 = std::min(rows.last, d->maxRows);
    if (c1 > c2 || r1 > r2)
        return;
    for (qsizetype i = 0; i < table.size() && r1 + i <= r2; ++i) {
        const QStringList& line = table[i];
        for (qsizetype j = 0; j < line.size() && c1 + j <= c2; ++j)
            d->putText(int(c1 + j), int(r1 + i), line[j]);
    }
    emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

// --- search ----------------------------------------------------------------------------------------------

namespace {

bool matches(const CellRef& cell, const QString& text, unsigned flags)
{
    if (flags & SearchByValue) {
        double v = 0;
        if (cell.numeric && basic::tryNumericValue(text, v))
            return cell.value == v;
    }
    const Qt::CaseSensitivity cs = (flags & SearchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString own = cell.text();
    if (flags & SearchPartialMatch)
        return own.contains(text, cs);
    return own.compare(text, cs) == 0;
}

} // namespace

int SheetModel::searchCol(int col, int rowStart, int rowEnd, const QString& text, unsigned flags) const
{
    // An empty search text has nothing to find; matching empty cells would let a replace loop
    // fill the whole column.
    if (text.isEmpty())
        return -1;
    const int r1 = std::max(rowStart, 1);
    const int r2 = std::min(rowEnd < 0 ? d->maxRows : rowEnd, d->maxRows);
    auto c = d->cells.find(col);
    if (c == d->cells.end() || r1 > r2)
        return -1;
    int found = -1;
    c->second.visit(r1, r2, [&](int row, const CellRef& cell) {
        if (!matches(cell, text, flags))
            return false;
        found = row;
        return true;
    });
    return found;
}

int SheetModel::searchRow(int row, int colStart, int colEnd, const QString& text, unsigned flags) const
{
    if (text.isEmpty())
        return -1;
    const int c1 = std::max(colStart, 1);
    const int c2 = std::min(colEnd < 0 ? d->maxCols : colEnd, d->maxCols);
    if (c1 > c2)
        return -1;
    for (auto c = d->cells.lower_bound(c1); c != d->cells.end() && c->first <= c2; ++c) {
        const std::optional<CellRef> cell = c->second.find(row);
        if (cell && matches(*cell, text, flags))
            return c->first;
    }
    return -1;
}

// --- sort and move ---------------------------------------------------------------------------------------

void SheetModel::sortRows(int keyCol, bool ascending, int rowFrom, int rowTo)
{
    const int r1 = std::max(rowFrom, 1);
    const int r2 = std::min(rowTo < 0 ? dataRowCnt() : rowTo, d->maxRows);
    if (keyCol < 1 || r2 - r1 < 1)
        return;

    // Key classes: numbers, then texts, then empty cells, which stay last in both directions. The
    // keys are read once; a look-up per comparison would cost a tree walk each time.
    struct Key {
        int row;
        int cls;
        CellRef cell;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(r2 - r1 + 1));
    for (int r = r1; r <= r2; ++r)
        keys.push_back({ r, 2, CellRef {} });
    if (auto c = d->cells.find(keyCol); c != d->cells.end()) {
        c->second.visit(r1, r2, [&](int row, const CellRef& cell) {
            // A number cell kept as a double is numeric, so its text is never compared.
            keys[size_t(row - r1)] = { row, cell.numeric ? 0 : 1, cell };
        });
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.cls != b.cls)
            return a.cls < b.cls;
        if (a.cls == 2)
            return false;
        if (a.cls == 0)
            return ascending ? a.cell.value < b.cell.value : b.cell.value < a.cell.value;
        const int cmp = a.cell.ownText->compare(*b.cell.ownText, Qt::CaseInsensitive);
        return ascending ? cmp < 0 : cmp > 0;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.row);
    std::vector<int> newRowOf(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newRowOf[size_t(order[i] - r1)] = r1 + int(i);

    // The sorted columns and formats are made apart and put in place only when complete: a sort that
    // runs out of memory leaves every row as it was, never some columns sorted and others not.
    std::map<int, CellColumn> staged;
    for (const auto& [col, column] : d->cells) {
        bool inRows = false;
        column.visit(r1, r2, [&inRows](int, const CellRef&) { return inRows = true; });
        if (inRows)
            staged.emplace(
                col, column.renumbered(r1, r2, [&](int row) { return newRowOf[size_t(row - r1)]; }));
    }
    FormatStore formats = d->formats;
    std::vector<std::pair<int, int>> formatted; // (col, row) of cell formats in the sorted rows
    for (const auto& [col, column] : formats.cells()) {
        if (col < 1)
            continue;
        for (auto it = column.lower_bound(r1); it != column.end() && it->first <= r2; ++it)
            formatted.emplace_back(col, it->first);
    }
    std::vector<std::pair<std::pair<int, int>, FormatRecord>> records;
    for (const auto& [col, row] : formatted)
        records.push_back({ { col, newRowOf[size_t(row - r1)] }, formats.takeCell(col, row) });
    for (auto& [pos, rec] : records)
        formats.putCell(pos.first, pos.second, std::move(rec));
    commitColumns(*d, staged);
    std::swap(d->formats, formats);
    if (d->maxCols > 0)
        emit dataChanged(index(r1 - 1, 0), index(r2 - 1, d->maxCols - 1));
}

bool SheetModel::moveBlock(const Block& block, int col, int row)
{
    return transferBlock(block, col, row, true);
}

bool SheetModel::copyBlock(const Block& block, int col, int row)
{
    return transferBlock(block, col, row, false);
}

bool SheetModel::holdsText(const Block& target, const std::optional<Block>& except) const
{
    // Only the filled cells are walked, the cells of except are passed over, and the first one found ends
    // the search: a tall block costs what its data costs, and no cell's text is made.
    const auto anyFilled = [](const CellColumn& column, int lo, int hi) {
        bool found = false;
        if (lo <= hi)
            column.visit(lo, hi, [&found](int, const CellRef&) { return found = true; });
        return found;
    };
    const int firstRow = std::max(std::min(target.row, target.row2), 1);
    const int lastRow = std::max(target.row, target.row2);
    const int lastCol = std::max(target.col, target.col2);
    for (auto c = d->cells.lower_bound(std::max(std::min(target.col, target.col2), 1));
         c != d->cells.end() && c->first <= lastCol; ++c) {
        const bool besideExcept
            = !except || c->first < std::min(except->col, except->col2) || c->first > std::max(except->col, except->col2);
        if (besideExcept ? anyFilled(c->second, firstRow, lastRow)
                         : anyFilled(c->second, firstRow, std::min(except->row, except->row2) - 1)
                    || anyFilled(c->second, std::max(except->row, except->row2) + 1, lastRow))
            return true;
    }
    return false;
}

bool SheetModel::transferBlock(const Block& block, int col, int row, bool move)
{
    const Span cols = spanOf(block.col, block.col2);
    const Span rows = spanOf(block.row, block.row2);
    if (cols.all || rows.all || cols.first < 1 || rows.first < 1 || col < 1 || row < 1)
        return true;
    const int c2 = std::min(cols.last, d->maxCols);
    const int r2 = std::min(rows.last, d->maxRows);
    const int dc = col - cols.first;
    const int dr = row - rows.first;
    if (dc == 0 && dr == 0)
        return true;
    if (!blockFits(col, row, qint64(c2) - cols.first + 1, qint64(r2) - rows.first + 1))
        return false;
    const int dc1 = cols.first + dc, dc2 = c2 + dc, dr1 = rows.first + dr, dr2 = r2 + dr;

    // The new cells and formats are made apart from the sheet and put in place only when complete.
    std::map<int, CellColumn> staged;
    if (move)
        stageColumns(*d, staged, cols.first, c2);
    stageColumns(*d, staged, dc1, dc2);
    std::vector<std::pair<int, Cell>> moving; // (row, cell) of each filled cell, column by column
    std::vector<int> movingCols;
    for (auto c = d->cells.lower_bound(cols.first); c != d->cells.end() && c->first <= c2; ++c) {
        c->second.visit(rows.first, r2, [&](int r, const CellRef& cell) {
            moving.emplace_back(r, cell.toCell());
            movingCols.push_back(c->first);
        });
    }
    if (move) {
        for (auto c = staged.lower_bound(cols.first); c != staged.end() && c->first <= c2; ++c)
            c->second.eraseRange(rows.first, r2);
    }
    // The destination takes the block as it was, empty cells included.
    for (auto c = staged.lower_bound(dc1); c != staged.end() && c->first <= dc2; ++c)
        c->second.eraseRange(dr1, dr2);
    for (std::size_t i = 0; i < moving.size(); ++i) {
        auto& [r, cell] = moving[i];
        CellColumn& column = staged[movingCols[i] + dc];
        if (cell.text.isNull())
            column.putNumber(r + dr, cell.value, cell.decimals);
        else
            column.putOwnText(r + dr, std::move(cell));
    }

    FormatStore formats = d->formats;
    std::vector<std::pair<std::pair<int, int>, FormatRecord>> movingFormats;
    for (auto c = formats.cells().lower_bound(cols.first); c != formats.cells().end() && c->first <= c2;
         ++c) {
        for (auto it = c->second.lower_bound(rows.first); it != c->second.end() && it->first <= r2; ++it) {
            if (it->second)
                movingFormats.push_back({ { c->first, it->first }, *it->second });
        }
    }
    if (move) {
        for (const auto& [pos, rec] : movingFormats)
            formats.takeCell(pos.first, pos.second);
    }
    formats.clearCells(dc1, dr1, dc2, dr2);
    for (auto& [pos, rec] : movingFormats)
        formats.putCell(pos.first + dc, pos.second + dr, std::move(rec));

    // A block dragged towards the sheet's end grows the sheet, as a paste does.
    if (dc2 > d->maxCols)
        setMaxCols(dc2);
    if (dr2 > d->maxRows)
        setMaxRows(dr2);
    commitColumns(*d, staged);
    std::swap(d->formats, formats);

    const Block moved { block.col + dc, block.row + dr, block.col2 + dc, block.row2 + dr };
    setSelection(moved.col, moved.row, std::min(moved.col2, d->maxCols), std::min(moved.row2, d->maxRows));
    if (move)
        emit dataChanged(index(rows.first - 1, cols.first - 1), index(r2 - 1, c2 - 1));
    emit dataChanged(index(dr1 - 1, dc1 - 1), index(dr2 - 1, dc2 - 1));
    return true;
}

} // namespace grid
