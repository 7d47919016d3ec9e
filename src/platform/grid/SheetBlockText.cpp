// SheetModel: a block's cells as delimited text, made from the filled cells only, and the clipboard.
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetTabText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <limits>

namespace grid {

namespace {

// About this many cells are gathered at a time before they are handed on in reading order.
constexpr qint64 CellsPerBand = 65536;
// The text goes out in parts of about this many characters.
constexpr qsizetype TextPartChars = qsizetype(1) << 20;
constexpr int NoFilledRow = std::numeric_limits<int>::max();

struct BandCell {
    int row;
    int col;
    CellRef cell;
};

// The first filled row of a column at or after row, up to last; NoFilledRow when there is none.
int firstFilledRow(const CellColumn& column, int row, int last)
{
    int found = NoFilledRow;
    column.visit(row, last, [&found](int r, const CellRef&) {
        found = r;
        return true;
    });
    return found;
}

// The least characters a block's text can take: its delimiters and line breaks.
qint64 delimitedFrameChars(const Block& b, bool endLastRow)
{
    const qint64 rows = qint64(b.row2) - b.row + 1;
    const qint64 delimiters = rows * (qint64(b.col2) - b.col);
    return delimiters + 2 * (endLastRow ? rows : rows - 1);
}

} // namespace

void SheetModel::forEachFilledCellByRow(const Block& b, const FilledCellVisit& visit) const
{
    if (b.col > b.col2 || b.row > b.row2 || b.col2 < 1 || b.row2 < 1)
        return;
    // Columns keep their cells apart; the cells of a band of rows are gathered from every column that has
    // any there and put in reading order, so that empty rows and columns cost nothing.
    struct Column {
        int col;
        const CellColumn* cells;
        int next; // its first filled row not handed on yet
    };
    std::vector<Column> columns;
    for (auto it = d->cells.lower_bound(std::max(b.col, 1)); it != d->cells.end() && it->first <= b.col2; ++it)
        columns.push_back({ it->first, &it->second, firstFilledRow(it->second, std::max(b.row, 1), b.row2) });
    if (columns.empty())
        return;
    const int bandRows = int(std::max<qint64>(1, CellsPerBand / qint64(columns.size())));
    std::vector<BandCell> band;
    std::vector<BandCell> ordered;
    std::vector<std::size_t> rowStart;
    while (true) {
        int first = NoFilledRow;
        for (const Column& c : columns)
            first = std::min(first, c.next);
        if (first == NoFilledRow)
            return;
        const int last = int(std::min<qint64>(qint64(first) + bandRows - 1, b.row2));
        band.clear();
        for (Column& c : columns) {
            if (c.next > last)
                continue;
            c.cells->visit(first, last, [&](int r, const CellRef& cell) { band.push_back({ r, c.col, cell }); });
            c.next = last < b.row2 ? firstFilledRow(*c.cells, last + 1, b.row2) : NoFilledRow;
        }
        // By row, each row's cells keeping the order of their columns.
        rowStart.assign(std::size_t(last - first) + 2, 0);
        for (const BandCell& x : band)
            ++rowStart[std::size_t(x.row - first) + 1];
        for (std::size_t i = 1; i < rowStart.size(); ++i)
            rowStart[i] += rowStart[i - 1];
        ordered.resize(band.size());
        for (const BandCell& x : band)
            ordered[rowStart[std::size_t(x.row - first)]++] = x;
        for (const BandCell& x : ordered)
            visit(x.col, x.row, x.cell.text(), x.cell.numeric, x.cell.value);
    }
}

bool SheetModel::writeDelimitedText(const Block& b, QChar delimiter, bool endLastRow,
    const std::function<QString(const QString&)>& field, const std::function<bool(QStringView)>& out) const
{
    if (b.col > b.col2 || b.row > b.row2)
        return true;
    QString part;
    part.reserve(TextPartChars + 1024);
    bool stopped = false;
    auto flush = [&] {
        if (!stopped && !part.isEmpty())
            stopped = !out(part);
        part.clear();
        return !stopped;
    };
    auto put = [&](QStringView text) {
        part += text;
        return part.size() < TextPartChars || flush();
    };
    auto putDelimiters = [&](qint64 count) {
        while (count > 0 && !stopped) {
            const qsizetype n = qsizetype(std::min<qint64>(count, TextPartChars));
            part.resize(part.size() + n, delimiter);
            count -= n;
            if (part.size() >= TextPartChars)
                flush();
        }
        return !stopped;
    };
    const int fieldsPerRow = b.col2 - b.col; // delimiters in a row
    int row = b.row; // the row being written
    int delimitersWritten = 0; // in that row
    auto endRow = [&] {
        const bool last = row == b.row2;
        if (!putDelimiters(fieldsPerRow - delimitersWritten) || ((!last || endLastRow) && !put(u"\r\n")))
            return false;
        ++row;
        delimitersWritten = 0;
        return true;
    };
    forEachFilledCellByRow(b, [&](int col, int r, const QString& text, bool, double) {
        if (stopped)
            return;
        while (row < r)
            if (!endRow())
                return;
        if (!putDelimiters(col - b.col - delimitersWritten))
            return;
        delimitersWritten = col - b.col;
        put(field(text));
    });
    while (!stopped && row <= b.row2)
        endRow();
    flush();
    return !stopped;
}

std::optional<QString> SheetModel::blockText(int col, int row, int col2, int row2, qsizetype maxChars) const
{
    const Span cols = spanOf(col, col2);
    const Span rows = spanOf(row, row2);
    // Past the last data row and column every cell is empty, so the text stops there.
    const int c1 = cols.all ? 1 : std::max(cols.first, 1);
    const int c2 = std::min(cols.all ? d->maxCols : cols.last, dataColCnt());
    const int r1 = rows.all ? 1 : std::max(rows.first, 1);
    const int r2 = std::min(rows.all ? d->maxRows : rows.last, dataRowCnt());
    if (c1 > c2 || r1 > r2)
        return QString();
    const Block block { c1, r1, c2, r2 };
    if (delimitedFrameChars(block, false) > maxChars)
        return std::nullopt;
    QString text;
    const bool whole = writeDelimitedText(block, QLatin1Char('\t'), false, tabFieldText, [&](QStringView part) {
        if (part.size() > maxChars - text.size())
            return false;
        text += part;
        return true;
    });
    if (!whole)
        return std::nullopt;
    return text;
}

QString SheetModel::blockText(int col, int row, int col2, int row2) const
{
    return *blockText(col, row, col2, row2, std::numeric_limits<qsizetype>::max());
}

// --- clipboard -------------------------------------------------------------------------------------------

bool SheetModel::clipboardCopy() const
{
    const Block b = selection();
    const std::optional<QString> text = blockText(b.col, b.row, b.col2, b.row2, MaxClipboardChars);
    if (!text)
        return false;
    QGuiApplication::clipboard()->setText(*text);
    return true;
}

bool SheetModel::clipboardCut()
{
    if (!clipboardCopy())
        return false;
    const Block b = selection();
    clearRange(b.col, b.row, b.col2, b.row2, true);
    return true;
}

QString SheetModel::pasteRefusal(const QString& text)
{
    const QString pasted = text.isEmpty() ? QGuiApplication::clipboard()->text() : text;
    qsizetype longest = 0;
    scanTabText(pasted, [&](qsizetype, qsizetype, QStringView field) { longest = std::max(longest, field.size()); });
    if (longest > MaxCellTextChars)
        return QStringLiteral("A pasted cell's text is longer than the %1 characters a cell can hold.")
            .arg(basic::countText(MaxCellTextChars));
    return QStringLiteral("The pasted cells would run past the end of the sheet.");
}

bool SheetModel::clipboardPaste()
{
    const Block b = selection();
    const int col = b.allCols() ? 1 : std::min(b.col, b.col2);
    const int row = b.allRows() ? 1 : std::min(b.row, b.row2);
    // The first pasted cell is one the user sees: a whole column whose first rows are hidden takes the
    // cells from its first shown row on, as the active cell would.
    return pasteText(shownNear(d->hiddenCols, col, d->maxCols), shownNear(d->hiddenRows, row, d->maxRows),
        QGuiApplication::clipboard()->text());
}

} // namespace grid
