// SheetModel: the column header rows and the row-header columns, their texts and their merging.
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetData.h"

#include <algorithm>

namespace grid {

// Header settings sit in the model's shared data, and the setters clamp or reject a value before
// it gets there. A change in the number or merging of headers is signalled as a layout change,
// while a change of automatic text only refreshes the headers. On reading, a stored text wins over
// an automatic one, which is worked out at each call and not stored.
int SheetModel::colHeaderRows() const
{
    return d->colHeaderRows;
}

void SheetModel::setColHeaderRows(int rows)
{
    rows = std::clamp(rows, 0, 2);
    if (rows == d->colHeaderRows)
        return;
    d->colHeaderRows = rows;
    emit layoutSettingsChanged();
}

int SheetModel::colHeadersAutoText() const
{
    return d->colHeadersAutoText;
}

void SheetModel::setColHeadersAutoText(int mode)
{
    // Out-of-range modes fall to the nearest end, so 5 becomes 2, the column number, and -1
    // becomes 0, no automatic text.
    d->colHeadersAutoText = std::clamp(mode, 0, 2);
    // Qt sections count from 0, so columns 1 to maxCols are sections 0 to maxCols - 1; an empty
    // sheet would give a last section of -1.
    if (d->maxCols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, d->maxCols - 1);
}

int SheetModel::colHeadersAutoTextIndex() const
{
    return d->colHeadersAutoTextIndex;
}

void SheetModel::setColHeadersAutoTextIndex(int index)
{
    d->colHeadersAutoTextIndex = std::clamp(index, 0, 1);
    if (d->maxCols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, d->maxCols - 1);
}

QString SheetModel::headerText(int col, int headerRow) const
{
    if (headerRow < 0 || headerRow > 1)
        return QString();
    const auto& texts = d->headerTexts[headerRow];
    // A stored text is returned even if it is empty, so an empty entry hides the automatic text.
    if (auto it = texts.find(col); it != texts.end())
        return it->second;
    // Only one header row carries automatic text. With index 1 and mode 2, column 3 reads "3" in
    // header row 1 and nothing in header row 0.
    if (col < 1 || headerRow != d->colHeadersAutoTextIndex)
        return QString();
    switch (d->colHeadersAutoText) {
    case 1:
        return columnLetters(col);
    case 2:
        return QString::number(col);
    default:
        return QString();
    }
}

std::vector<int> SheetModel::colsWithHeaderText() const
{
    std::vector<int> cols;
    for (const auto& texts : d->headerTexts)
        for (const auto& entry : texts)
            cols.push_back(entry.first);
    // A column with texts in both header rows is collected twice, and unique drops only
    // neighbouring duplicates, hence the sort: 2, 5, 2 becomes 2, 2, 5 and then 2, 5.
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    return cols;
}

QString SheetModel::rowHeaderText(int row) const
{
    if (auto it = d->rowHeaderTexts.find(row); it != d->rowHeaderTexts.end())
        return it->second;
    return row >= 1 && d->rowHeadersAutoText ? QString::number(row) : QString();
}

bool SheetModel::rowHeadersAutoText() const
{
    return d->rowHeadersAutoText;
}

void SheetModel::setRowHeadersAutoText(bool on)
{
    d->rowHeadersAutoText = on;
    if (d->maxRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, d->maxRows - 1);
}

int SheetModel::rowHeaderCols() const
{
    return d->rowHeaderCols;
}

void SheetModel::setRowHeaderCols(int count)
{
    // At least one row-header column remains, which is why isRowHeaderCol accepts RowHeaderColBase
    // without looking at the count.
    count = std::clamp(count, 1, MaxRowHeaderCols);
    if (count == d->rowHeaderCols)
        return;
    d->rowHeaderCols = count;
    // Columns that no longer exist lose their texts.
    d->extraRowHeaderTexts.erase(
        d->extraRowHeaderTexts.lower_bound(RowHeaderColBase + count), d->extraRowHeaderTexts.end());
    emit layoutSettingsChanged();
}

bool SheetModel::isRowHeaderCol(int col) const
{
    return col == RowNumberCol || col == RowHeaderColBase || isExtraRowHeaderCol(col, d->rowHeaderCols);
}

bool SheetModel::rowHeaderColMerged(int c) const
{
    return d->mergedRowHeaderCols.count(c) > 0;
}

void SheetModel::setRowHeaderColMerged(int c, bool on)
{
    // Here c is an index from 0, not a sheet column number. It is checked against the maximum, not
    // the current count, so the flag can be set before the column exists.
    if (c < 0 || c >= MaxRowHeaderCols)
        return;
    if (on)
        d->mergedRowHeaderCols.insert(c);
    else
        d->mergedRowHeaderCols.erase(c);
    emit layoutSettingsChanged();
}

bool SheetModel::headerRowMerged(int headerRow) const
{
    return d->mergedHeaderRows.count(headerRow) > 0;
}

void SheetModel::setHeaderRowMerged(int headerRow, bool on)
{
    if (headerRow < 0 || headerRow > 1)
        return;
    if (on)
        d->mergedHeaderRows.insert(headerRow);
    else
        d->mergedHeaderRows.erase(headerRow);
    emit layoutSettingsChanged();
}

} // namespace grid
