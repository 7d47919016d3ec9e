// SheetModel: reading and setting cell formats on cells, blocks, whole rows, columns and the sheet.
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>

namespace grid {

namespace {

qint64 count(int first, int last)
{
    return last >= first ? qint64(last) - first + 1 : 0;
}

// A new range makes the same field of the older ranges it covers dead weight; dropping it keeps the
// list of ranges, which every cell look-up walks, from growing with repeated formatting.
template <class T>
void addRangeSetting(FormatStore& fs, int col, int row, int col2, int row2, Stamped<T> FormatRecord::*field,
    const Stamped<T>& stamped)
{
    for (RangeFormat& r : fs.rangesForUpdate()) {
        if (r.col >= col && r.col2 <= col2 && r.row >= row && r.row2 <= row2)
            (r.record.*field).stamp = 0;
    }
    fs.dropEmptyRanges();
    fs.addRange(col, row, col2, row2).record.*field = stamped;
}

// One setting of one field over a block: every record it writes carries the same new stamp, so it
// wins over everything set before it at any layer.
template <class T>
void applyField(SheetData& d, const Block& block, Stamped<T> FormatRecord::*field, const T& value)
{
    FormatStore& fs = d.formats;
    const Stamped<T> stamped { value, fs.nextStamp() };
    auto put = [&](FormatRecord& rec) { rec.*field = stamped; };
    // A cell's record is replaced, not changed: cells that shared a record before this setting share
    // its successor after it. The last pair is enough, cells being visited column by column.
    SharedFormat before;
    SharedFormat after;
    bool madeOne = false;
    auto putCell = [&](int c, int r) {
        SharedFormat& slot = fs.cellSlot(c, r);
        if (madeOne && slot == before) {
            slot = after;
            return;
        }
        FormatRecord rec = slot ? *slot : FormatRecord {};
        put(rec);
        before = slot; // held, so that its address cannot come back as another record's
        after = std::make_shared<const FormatRecord>(std::move(rec));
        madeOne = true;
        slot = after;
    };

    const Span cols = spanOf(canonicalCol(block.col), canonicalCol(block.col2));
    const Span rows = spanOf(canonicalRow(block.row), canonicalRow(block.row2));
    if (!cols.all && !rows.all && cols.first == cols.last && isExtraRowHeaderCol(cols.first, d.rowHeaderCols)) {
        // A further row-header column: its cells, header cells included, one by one.
        for (int r = std::max(rows.first, HeaderRow1); r <= std::min(rows.last, d.maxRows); ++r) {
            if (r >= 1 || isHeaderRow(r))
                putCell(cols.first, r);
            if (r == HeaderRow2)
                r = 0;
        }
        return;
    }
    if (cols.all && rows.all) {
        put(fs.sheet());
        return;
    }
    const int c1 = std::max(cols.first, 1);
    const int c2 = std::min(cols.last, d.maxCols);
    const int r1 = std::max(rows.first, 1);
    const int r2 = std::min(rows.last, d.maxRows);
    const bool withRowNumbers = !cols.all && cols.first <= RowNumberCol && cols.last >= RowNumberCol;
    std::vector<int> headerRows;
    for (int h : { HeaderRow1, HeaderRow2 }) {
        if (!rows.all && rows.first <= h && rows.last >= h)
            headerRows.push_back(h);
    }

    if (rows.all) {
        if (count(c1, c2) > FormatStore::RangeThreshold)
            addRangeSetting(fs, c1, 1, c2, MaxGridSize, field, stamped);
        else
            for (int c = c1; c <= c2; ++c)
                put(fs.column(c));
        if (withRowNumbers)
            put(fs.column(RowNumberCol));
        return;
    }
    if (cols.all) {
        if (count(r1, r2) > FormatStore::RangeThreshold)
            addRangeSetting(fs, 1, r1, MaxGridSize, r2, field, stamped);
        else
            for (int r = r1; r <= r2; ++r)
                put(fs.row(r));
        for (int h : headerRows)
            put(fs.row(h));
        return;
    }
    if (count(c1, c2) * count(r1, r2) > FormatStore::RangeThreshold) {
        addRangeSetting(fs, c1, r1, c2, r2, field, stamped);
    } else {
        for (int c = c1; c <= c2; ++c)
            for (int r = r1; r <= r2; ++r)
                putCell(c, r);
    }
    // Header cells are few unless a whole header row is meant; that one becomes the row's record.
    for (int h : headerRows) {
        if (count(c1, c2) > FormatStore::RangeThreshold)
            put(fs.row(h));
        else
            for (int c = c1; c <= c2; ++c)
                putCell(c, h);
        if (withRowNumbers)
            putCell(RowNumberCol, h);
    }
    if (withRowNumbers) {
        if (count(r1, r2) > FormatStore::RangeThreshold)
            put(fs.column(RowNumberCol));
        else
            for (int r = r1; r <= r2; ++r)
                putCell(RowNumberCol, r);
    }
}

} // namespace

CellStyle SheetModel::style(int col, int row) const
{
    return d->formats.resolve(canonicalCol(col), canonicalRow(row));
}
CellStyle SheetModel::defaultStyle() const
{
    return d->formats.sheet().toStyle();
}
qint64 SheetModel::rangeFormatsWalked() const
{
    return d->formats.rangesWalked();
}
QString SheetModel::fontName(int col, int row) const
{
    return style(col, row).fontName;
}
double SheetModel::fontSize(int col, int row) const
{
    return style(col, row).fontSize;
}
bool SheetModel::fontBold(int col, int row) const
{
    return style(col, row).bold;
}
bool SheetModel::fontItalic(int col, int row) const
{
    return style(col, row).italic;
}
bool SheetModel::fontUnderline(int col, int row) const
{
    return style(col, row).underline;
}
quint32 SheetModel::foreColor(int col, int row) const
{
    return style(col, row).foreColor;
}
quint32 SheetModel::backColor(int col, int row) const
{
    return style(col, row).backColor;
}
HAlign SheetModel::typeHAlign(int col, int row) const
{
    return style(col, row).hAlign;
}
CellType SheetModel::cellType(int col, int row) const
{
    return style(col, row).cellType;
}
int SheetModel::maxTextLength(int col, int row) const
{
    return style(col, row).maxTextLength;
}

void SheetModel::announceFormats()
{
    if (d->batchDepth > 0) {
        d->batchFormats = true;
        return;
    }
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void SheetModel::setFontName(const Block& b, const QString& name)
{
    applyField(*d, b, &FormatRecord::fontName, name);
    announceFormats();
}

void SheetModel::setFontSize(const Block& b, double points)
{
    applyField(*d, b, &FormatRecord::fontSize, points);
    announceFormats();
    if (d->batchDepth > 0)
        d->batchLayout = true;
    else
        emit layoutSettingsChanged(); // the default font sizes the columns
}

void SheetModel::setFontBold(const Block& b, bool on)
{
    applyField(*d, b, &FormatRecord::bold, on);
    announceFormats();
}

void SheetModel::setFontItalic(const Block& b, bool on)
{
    applyField(*d, b, &FormatRecord::italic, on);
    announceFormats();
}

void SheetModel::setFontUnderline(const Block& b, bool on)
{
    applyField(*d, b, &FormatRecord::underline, on);
    announceFormats();
}

void SheetModel::setForeColor(const Block& b, quint32 color)
{
    applyField(*d, b, &FormatRecord::foreColor, color);
    announceFormats();
}

void SheetModel::setBackColor(const Block& b, quint32 color)
{
    applyField(*d, b, &FormatRecord::backColor, color);
    announceFormats();
}

void SheetModel::setTypeHAlign(const Block& b, HAlign align)
{
    applyField(*d, b, &FormatRecord::hAlign, align);
    announceFormats();
}

void SheetModel::setCellType(const Block& b, const CellType& type)
{
    applyField(*d, b, &FormatRecord::cellType, type);
    announceFormats();
}

void SheetModel::setMaxTextLength(const Block& b, int length)
{
    applyField(*d, b, &FormatRecord::maxTextLength, std::max(length, 0));
    announceFormats();
}

void SheetModel::setDefaultFontSize(double points)
{
    setFontSize(Block::wholeSheet(), points);
}
void SheetModel::setDefaultFontName(const QString& name)
{
    setFontName(Block::wholeSheet(), name);
}

} // namespace grid
