// SheetModel: cells, the sheet's own settings, batches of writes and the Qt model face.
#include "platform/grid/SheetModel.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/StagedCells.h"

#include <QColor>
#include <QFont>
#include <QThreadPool>
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>

namespace grid {

namespace {


// Digits grouped by three with ",", after half-to-even rounding to the cell's decimal places.
QString fixedText(double value, int decPlaces, bool separator)
{
    // The sign and the decimal point bound the digits that take commas, so both are located first;
    // without a point the whole part runs to the end of the text.
    QString s = basic::fixedText(value, decPlaces);
    if (separator) {
        const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        int point = s.indexOf(QLatin1Char('.'));
        if (point < 0)
            point = int(s.size());
        // Commas go in from the right, so the places still to come do not shift. With
        // "-1234567.50", start is 1 and point 8: i = 5 gives "-1234,567.50", i = 2 gives
        // "-1,234,567.50". The test i > start keeps a comma from landing between the sign and the
        // first digit, as "-123" would otherwise get at i = 1.
        for (int i = point - 3; i > start; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return s;
}

// Judges one character with no regard to its place: Numeric lets "1-2" through character by
// character, so the form of a number is not settled here. Ascii takes control characters too,
// while Alpha and Alphanumeric take letters of other scripts.
bool charAllowed(CharSet set, QChar ch)
{
    switch (set) {
    case CharSet::Ascii:
        return ch.unicode() < 128;
    case CharSet::Alpha:
        return ch.isLetter() || ch == QLatin1Char(' ');
    case CharSet::Alphanumeric:
        return ch.isLetterOrNumber() || ch == QLatin1Char(' ');
    case CharSet::Numeric:
        return ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-') || ch == QLatin1Char('+');
    }
    return true;
}

} // namespace

SheetModel::SheetModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<SheetData>())
{
}

// Defaulted here and not in the header, because unique_ptr can delete a SheetData only where that
// type is complete.
SheetModel::~SheetModel() = default;

// --- size and data -------------------------------------------------------------------------------------

int SheetModel::maxCols() const
{
    return d->maxCols;
}
int SheetModel::maxRows() const
{
    return d->maxRows;
}

// Shrinking drops what lies beyond the new edge from each store keyed by column, between Qt's
// begin and end calls; growing only moves the bound, since cells are sparse. A new store keyed by
// column needs its own erase in the shrinking branch, or its old entries come back into view when
// the sheet grows again.
void SheetModel::setMaxCols(int cols)
{
    cols = std::clamp(cols, 0, MaxGridSize);
    if (cols == d->maxCols)
        return;
    if (cols < d->maxCols) {
        // Qt counts from 0 and takes both ends: going from 10 columns to 7 removes Qt columns 7 to
        // 9, which are sheet columns 8 to 10.
        beginRemoveColumns(QModelIndex(), cols, d->maxCols - 1);
        // upper_bound keeps column cols itself and whatever has a smaller key, the header columns
        // among them.
        d->cells.erase(d->cells.upper_bound(cols), d->cells.end());
        d->rowsDropped();
        for (auto& texts : d->headerTexts)
            texts.erase(texts.upper_bound(cols), texts.end());
        d->colWidths.erase(d->colWidths.upper_bound(cols), d->colWidths.end());
        d->hiddenCols.erase(d->hiddenCols.upper_bound(cols), d->hiddenCols.end());
        d->formats.dropBeyond(cols, d->maxRows);
        // The bound is set before clipMerges, which is handed no limit of its own, and before
        // endRemoveColumns, after which views ask columnCount again.
        d->maxCols = cols;
        d->clipMerges();
        endRemoveColumns();
    } else {
        beginInsertColumns(QModelIndex(), d->maxCols, cols - 1);
        d->maxCols = cols;
        endInsertColumns();
    }
    d->colLayoutChanged();
    // Runs once the column change is complete, so listeners see a model of the new size. A block
    // selection reaching past the edge is given up, as setActiveCell ends it. With no columns left
    // the active column is still 1, not 0, which would mean the row-number column. Bounds of -1
    // (all) do not trigger this.
    if (d->activeCol > cols || d->sel.col > cols || d->sel.col2 > cols)
        setActiveCell(std::min(d->activeCol, std::max(cols, 1)), d->activeRow);
    emit layoutSettingsChanged();
}

void SheetModel::setMaxRows(int rows)
{
    rows = std::clamp(rows, 0, MaxGridSize);
    if (rows == d->maxRows)
        return;
    if (rows < d->maxRows) {
        beginRemoveRows(QModelIndex(), rows, d->maxRows - 1);
        // Rows lie inside the columns, so each column is cut in turn. One left without cells is
        // erased as well, because dataColCnt takes the last key of the map for the last column
        // with data.
        for (auto it = d->cells.begin(); it != d->cells.end();) {
            it->second.dropAbove(rows);
            it = it->second.empty() ? d->cells.erase(it) : std::next(it);
        }
        d->rowsDropped();
        d->rowHeaderTexts.erase(d->rowHeaderTexts.upper_bound(rows), d->rowHeaderTexts.end());
        for (auto& [col, texts] : d->extraRowHeaderTexts)
            texts.erase(texts.upper_bound(rows), texts.end());
        d->rowHeights.erase(d->rowHeights.upper_bound(rows), d->rowHeights.end());
        d->hiddenRows.erase(d->hiddenRows.upper_bound(rows), d->hiddenRows.end());
        d->formats.dropBeyond(d->maxCols, rows);
        d->maxRows = rows;
        d->clipMerges();
        endRemoveRows();
    } else {
        beginInsertRows(QModelIndex(), d->maxRows, rows - 1);
        d->maxRows = rows;
        endInsertRows();
    }
    d->rowLayoutChanged();
    // As for columns: this waits until the row change is announced, and the active row stays at 1
    // when the sheet has no rows.
    if (d->activeRow > rows || d->sel.row > rows || d->sel.row2 > rows)
        setActiveCell(d->activeCol, std::min(d->activeRow, std::max(rows, 1)));
    emit layoutSettingsChanged();
}

int SheetModel::dataColCnt() const
{
    // Reads the greatest key without looking at its cells, which is right as long as no empty
    // CellColumn is left in the map. Code that removes cells must therefore erase a column it
    // empties.
    return d->cells.empty() ? 0 : d->cells.rbegin()->first;
}
int SheetModel::dataRowCnt() const
{
    return d->lastDataRow();
}

// --- cell access -----------------------------------------------------------------------------------------

QString SheetModel::text(int col, int row) const
{
    // The other spellings of a header cell (row 0 for the first header row) are brought to one
    // form first, so that reading and writing use the same key. The stores are then tried from the
    // special to the general: further row-header columns, header rows, the row-number column, data
    // cells. A corner cell counts as part of its header row, because the row-header branches ask
    // for row >= 1.
    row = canonicalRow(row);
    col = canonicalCol(col);
    if (isExtraRowHeaderCol(col, d->rowHeaderCols) && row >= 1) {
        auto c = d->extraRowHeaderTexts.find(col);
        if (c == d->extraRowHeaderTexts.end())
            return QString();
        auto it = c->second.find(row);
        return it == c->second.end() ? QString() : it->second;
    }
    if (isHeaderRow(row)) {
        const auto& texts = d->headerTexts[headerIndex(row)];
        auto it = texts.find(col);
        return it == texts.end() ? QString() : it->second;
    }
    if (col == RowNumberCol && row >= 1) {
        auto it = d->rowHeaderTexts.find(row);
        return it == d->rowHeaderTexts.end() ? QString() : it->second;
    }
    const std::optional<CellRef> cell = d->findCell(col, row);
    return cell ? cell->text() : QString();
}

// Picks the store in the same order as text, so what is written here is read back there. Positions
// outside the sheet are ignored without a sign. Header texts are announced at once even while a
// Batch lives; data cells alone are gathered by it.
void SheetModel::setText(int col, int row, const QString& text)
{
    row = canonicalRow(row);
    col = canonicalCol(col);
    const bool extraHeaderCol = isExtraRowHeaderCol(col, d->rowHeaderCols);
    if ((col < 0 && !extraHeaderCol) || col > d->maxCols)
        return;
    if (extraHeaderCol && row >= 1) {
        if (row > d->maxRows)
            return;
        auto& texts = d->extraRowHeaderTexts[col];
        // An empty text removes the entry and is not stored, here and for the other headers, so
        // the maps hold just the texts that were really set.
        if (text.isEmpty())
            texts.erase(row);
        else
            texts[row] = text;
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    if (isHeaderRow(row)) {
        auto& texts = d->headerTexts[headerIndex(row)];
        if (text.isEmpty())
            texts.erase(col);
        else
            texts[col] = text;
        // The row-number column and the further row-header columns are no sections of Qt's
        // horizontal header, so there is no index to announce for them.
        if (col >= 1)
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    if (row < 1 || row > d->maxRows)
        return;
    if (col == RowNumberCol) {
        if (text.isEmpty())
            d->rowHeaderTexts.erase(row);
        else
            d->rowHeaderTexts[row] = text;
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    // When putText answers false there is nothing to tell, and neither the batch area nor the
    // views hear of this call.
    if (!d->putText(col, row, text))
        return;
    if (d->batchDepth > 0) {
        d->batchTouch(col, row);
        return;
    }
    const QModelIndex idx = index(row - 1, col - 1);
    emit dataChanged(idx, idx);
}

void SheetModel::setNumber(int col, int row, double value)
{
    row = canonicalRow(row);
    col = canonicalCol(col);
    // Covers header cells and positions outside the sheet alike; setText sorts them out and
    // ignores the latter.
    if (col < 1 || col > d->maxCols || row < 1 || row > d->maxRows) {
        setText(col, row, basic::numberText(value)); // header cells keep texts
        return;
    }
    if (!d->putNumber(col, row, value))
        return;
    if (d->batchDepth > 0) {
        d->batchTouch(col, row);
        return;
    }
    const QModelIndex idx = index(row - 1, col - 1);
    emit dataChanged(idx, idx);
}

void SheetModel::setNumbers(int col, int firstRow, std::span<const double> values)
{
    // Data cells in one bulk write; anything else (header cells, rows before the first) one by one.
    const qint64 first = firstRow, last = qint64(firstRow) + qint64(values.size()) - 1;
    // A column number that canonicalCol would change is sent through setNumber, which resolves it;
    // the bulk write below uses col as it stands.
    const bool dataCol = canonicalCol(col) == col && col >= 1 && col <= d->maxCols;
    // The loop ends at maxRows, so a long run starting below the sheet, or in a column that is no
    // data column, does not go on through rows that cannot take a value. It also keeps firstRow +
    // i within int.
    if (values.empty() || !dataCol || last < 1 || first > d->maxRows) {
        const Batch batch(*this);
        for (std::size_t i = 0; i < values.size() && first + qint64(i) <= d->maxRows; ++i)
            setNumber(col, firstRow + int(i), values[i]);
        return;
    }
    // Joins the single writes of leading header rows and the bulk write into one announcement,
    // made when this object goes out of scope.
    const Batch batch(*this);
    const qint64 r1 = std::max<qint64>(first, 1);
    const qint64 r2 = std::min<qint64>(last, d->maxRows);
    for (qint64 r = first; r < r1; ++r)
        setNumber(col, int(r), values[std::size_t(r - first)]);
    // Takes just the part inside the sheet. With firstRow 0, five values and maxRows 3, r1 is 1
    // and r2 is 3: values[0] went to the header row above, values[1] to values[3] are written
    // here, and values[4] is dropped.
    d->putNumbers(col, int(r1), values.data() + (r1 - first), std::size_t(r2 - r1 + 1));
    // The batch keeps one rectangle, so touching the two ends covers the rows between them.
    d->batchTouch(col, int(r1));
    d->batchTouch(col, int(r2));
}

namespace {

// Former cells from this many on are freed apart.
constexpr std::size_t FreeApartFrom = 1000000;

} // namespace

void SheetModel::replaceDataCells(StagedCells& staged)
{
    // Taken before anything else changes, so a failure here leaves the sheet as it was. The sizes
    // are read from staged afterwards, so takeColumns must leave cols() and rows() standing.
    std::map<int, CellColumn> columns = staged.takeColumns();
    if (staged.cols() > d->maxCols)
        setMaxCols(staged.cols());
    if (staged.rows() > d->maxRows)
        setMaxRows(staged.rows());
    // The new cells go in by exchanging the maps, with no copy; from here on columns holds the
    // former cells.
    d->cells.swap(columns);
    d->rowsDropped();
    if (d->batchDepth > 0) {
        d->batchTouch(1, 1);
        // The whole sheet is reported, since a former cell may have vanished where no staged one
        // took its place.
        d->batchTouch(d->maxCols, d->maxRows);
    } else if (d->maxCols > 0 && d->maxRows > 0) {
        emit dataChanged(index(0, 0), index(d->maxRows - 1, d->maxCols - 1));
    }
    // The former cells of a large sheet (a text for many of them) take tens of milliseconds to free:
    // that is done on another thread, so that the user does not wait for it. Fewer are freed here.
    std::size_t former = 0;
    for (const auto& [col, cells] : columns)
        former += cells.size();
    if (former >= FreeApartFrom) {
        // Without memory for the hand-over they are freed here, and the cells are in place all the same.
        try {
            // The shared pointer lets the task be copied without copying the cells. If its
            // allocation throws, the move has not yet happened, and columns still frees the cells
            // when the function returns.
            auto old = std::make_shared<std::map<int, CellColumn>>(std::move(columns));
            QThreadPool::globalInstance()->start([old] { old->clear(); });
        } catch (const std::bad_alloc&) {
        }
    }
}

// Works in stages: runs that cannot go side by side are written through setNumbers, the rest get
// their pages opened here, are filled by several threads, and are then finished on this thread
// (odd values as texts, last row, batch area). An exception from make reaches the caller; runs
// already written one by one then keep their values.
void SheetModel::setNumberRuns(std::span<const NumberRun> runs, const NumberRunMaker& make)
{
    static_assert(NumberRunPart == CellColumn::DenseMax, "a part of a run is one dense page");
    const Batch batch(*this);
    std::vector<double> buffer;
    // Hands out parts that start at multiples of NumberRunPart, as make is promised. A run of
    // 20000 values is made in parts of 8192, 8192 and 3616, through one buffer used again.
    auto plain = [&](std::size_t i) {
        const NumberRun& run = runs[i];
        for (std::size_t k = 0; k < run.count; k += NumberRunPart) {
            buffer.resize(std::min(NumberRunPart, run.count - k));
            make(i, k, std::span<double>(buffer));
            setNumbers(run.col, run.firstRow + int(k), buffer);
        }
    };
    // Runs sharing a column are written in turn, the later over the earlier; so is a run that reaches
    // beyond the data cells.
    std::set<int> cols;
    bool shared = false;
    // A single column named twice sends all the runs down the one-by-one path, not just the two
    // that share it, which keeps their order without sorting out which runs collide.
    for (const NumberRun& run : runs)
        shared = !cols.insert(run.col).second || shared;
    std::vector<std::size_t> inPlace;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const NumberRun& run = runs[i];
        // The last row is reckoned in 64 bits, because firstRow + count may pass the range of int
        // before it is compared with maxRows.
        const bool fits = !shared && run.count > 0 && run.col >= 1 && run.col <= d->maxCols && run.firstRow >= 1
            && qint64(run.firstRow) + qint64(run.count) - 1 <= qint64(d->maxRows);
        if (fits)
            inPlace.push_back(i);
        else
            plain(i);
    }
    if (inPlace.empty())
        return;
    // Every run's pages are made here; then each page is made and written by one worker, different
    // pages of different columns at once, with nothing shared changed meanwhile.
    struct RunPage {
        std::size_t run;
        std::size_t first; // the run's value at the page's first row
        std::vector<double>* values;
    };
    std::vector<RunPage> pages;
    for (std::size_t i : inPlace) {
        const NumberRun& run = runs[i];
        // Opening pages may add columns to the map, so it is done before the threads start. Adding
        // to a std::map does not move its other elements, so the arrays taken from earlier columns
        // stay valid.
        const std::vector<std::vector<double>*> arrays = d->cells[run.col].openNumbers(run.firstRow, run.count);
        for (std::size_t j = 0; j < arrays.size(); ++j)
            pages.push_back({ i, j * NumberRunPart, arrays[j] });
    }
    // Pages holding a value no number cell keeps (it is written as its text afterwards).
    std::vector<unsigned char> odd(pages.size(), 0);
    auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; ++p) {
            const RunPage& page = pages[p];
            std::vector<double>& values = *page.values;
            // The array is sized in the worker, so its memory is first written by the thread that
            // fills it. The last part of a run may be shorter than NumberRunPart.
            values.resize(std::min(NumberRunPart, runs[page.run].count - page.first));
            make(page.run, page.first, std::span<double>(values));
            bool kept = true;
            for (double& v : values) {
                if (v == 0)
                    v = 0.0; // -0 keeps the text "0"
                else
                    kept = keepsAsNumber(v) && kept;
            }
            // Workers set neighbouring flags at the same time. That is allowed for separate bytes,
            // but would be a data race with vector<bool>, which packs several flags into one byte.
            odd[p] = kept ? 0 : 1;
        }
    };
    try {
        basic::parallelParts(pages.size(), 2, fill);
    } catch (...) {
        // The runs' rows are left empty.
        for (const RunPage& page : pages)
            if (page.values->empty())
                page.values->assign(std::min(NumberRunPart, runs[page.run].count - page.first), 0.0);
        // Pages no worker reached were given their full length just above, so that eraseRange
        // meets columns whose rows all have a value behind them. What these rows held before the
        // call is not brought back. A column left empty goes too, as dataColCnt requires.
        for (std::size_t i : inPlace) {
            const NumberRun& run = runs[i];
            CellColumn& column = d->cells[run.col];
            column.eraseRange(run.firstRow, run.firstRow + int(run.count) - 1);
            if (column.empty())
                d->cells.erase(run.col);
        }
        d->rowsDropped();
        throw;
    }
    std::vector<std::pair<std::size_t, int>> texts; // (run, row) of the values kept as texts
    std::vector<double> textValues;
    // The odd values are gathered first and written as texts in a second loop, since putText
    // changes the columns that the page pointers lead into: the last use of those pointers must
    // come before the first putText. A 0 holds the place until then.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!odd[p])
            continue;
        std::vector<double>& values = *pages[p].values;
        for (std::size_t k = 0; k < values.size(); ++k)
            if (!keepsAsNumber(values[k])) {
                // The row counts from the run's start: for a run from row 10, the fourth value of
                // its second page is at 10 + 8192 + 3 = 8205.
                texts.push_back({ pages[p].run, runs[pages[p].run].firstRow + int(pages[p].first + k) });
                textValues.push_back(values[k]);
                values[k] = 0.0;
            }
    }
    for (std::size_t t = 0; t < texts.size(); ++t)
        d->putText(runs[texts[t].first].col, texts[t].second, basic::numberText(textValues[t]));
    for (std::size_t i : inPlace) {
        const NumberRun& run = runs[i];
        const int last = run.firstRow + int(run.count) - 1;
        // These values went straight into the pages and not through putNumbers, so the last filled
        // row and the batch area have to be brought up to date here.
        d->rowFilled(last);
        d->batchTouch(run.col, run.firstRow);
        d->batchTouch(run.col, last);
    }
}

// A missing cell gives 0 just as a cell holding the number 0 does; isNumeric tells the two apart.
double SheetModel::value(int col, int row) const
{
    const std::optional<CellRef> cell = d->findCell(col, row);
    return cell ? cell->value : 0.0;
}

bool SheetModel::isNumeric(int col, int row) const
{
    const std::optional<CellRef> cell = d->findCell(col, row);
    return cell && cell->numeric;
}

void SheetModel::forEachFilledCell(int col, int first, int last,
                                   const std::function<void(int, const QString&, bool, double)>& visit) const
{
    const auto column = d->cells.find(col);
    if (column == d->cells.end())
        return;
    column->second.visit(std::min(first, last), std::max(first, last), [&](int row, const CellRef& cell) {
        // A text the cell keeps is passed on without a copy. Otherwise one is made for this call
        // and is gone after it, so visit must copy what it wants to keep.
        if (cell.ownText)
            visit(row, *cell.ownText, cell.numeric, cell.value);
        else
            visit(row, cell.text(), cell.numeric, cell.value);
    });
}

void SheetModel::forEachTextCell(
    int col, int first, int last, const std::function<void(int row, const QString& text)>& visit) const
{
    const auto column = d->cells.find(col);
    if (column == d->cells.end())
        return;
    column->second.visit(std::min(first, last), std::max(first, last), [&](int row, const CellRef& cell) {
        if (!cell.numeric)
            visit(row, cell.ownText ? *cell.ownText : cell.text());
    });
}

void SheetModel::visitNumbers(
    int col, int first, int last, const std::function<void(int row, double value)>& visit) const
{
    const auto column = d->cells.find(col);
    if (column == d->cells.end())
        return;
    column->second.visitNumbers(std::min(first, last), std::max(first, last), visit);
}

void SheetModel::appendNumbers(
    int col, int first, int last, std::vector<double>& values, std::vector<std::pair<int, int>>& runs) const
{
    const auto column = d->cells.find(col);
    if (column == d->cells.end())
        return;
    column->second.appendNumbers(std::min(first, last), std::max(first, last), values, runs);
}

void SheetModel::visitNumberCells(
    int col, int first, int last, const std::function<void(int row, double value, bool ownText)>& visit) const
{
    const auto column = d->cells.find(col);
    if (column == d->cells.end())
        return;
    column->second.visit(std::min(first, last), std::max(first, last), [&](int row, const CellRef& cell) {
        if (cell.numeric)
            visit(row, cell.value, cell.ownText != nullptr);
    });
}

QString SheetModel::displayText(int col, int row) const
{
    row = canonicalRow(row);
    if (isHeaderRow(row))
        return headerText(col, headerIndex(row));
    if (col == RowNumberCol)
        return rowHeaderText(row);
    const std::optional<CellRef> cell = d->findCell(col, row);
    if (!cell)
        return QString();
    // The format is looked up only once a cell is found, so drawing empty cells costs no walk over
    // the range formats.
    const CellType type = d->formats.resolve(col, row).cellType;
    switch (type.kind) {
    case CellKind::Number:
        return cell->numeric ? fixedText(cell->value, type.decPlaces, type.showSeparator) : cell->text();
    case CellKind::Currency: {
        if (!cell->numeric)
            return cell->text();
        // The sign is taken off and put before the symbol: -1234.5 with two places, separators and
        // the symbol "$" becomes "-1,234.50", then "1,234.50", then "-$1,234.50".
        QString amount = fixedText(cell->value, type.decPlaces, type.showSeparator);
        const bool negative = amount.startsWith(QLatin1Char('-'));
        if (negative)
            amount.remove(0, 1);
        return (negative ? QStringLiteral("-") : QString())
            + (type.showSymbol ? type.currencySymbol : QString()) + amount;
    }
    case CellKind::Picture:
        // Nothing is drawn as text, though the cell's content can still be read through text().
        return QString();
    default:
        return cell->text();
    }
}

// The test for typed input, which setData makes before it writes a string. setText does not ask
// it, so program code can put any text in a cell. The length is counted in UTF-16 units, and a
// limit of 0 means none.
bool SheetModel::acceptsText(int col, int row, const QString& text) const
{
    const CellStyle st = style(col, row);
    if (st.maxTextLength > 0 && text.size() > st.maxTextLength)
        return false;
    switch (st.cellType.kind) {
    case CellKind::Number:
    case CellKind::Currency:
        // A blank text passes, so that a number cell can be emptied by editing.
        return text.trimmed().isEmpty() || basic::isNumericText(text);
    case CellKind::Text:
        return std::all_of(
            text.begin(), text.end(), [&](QChar ch) { return charAllowed(st.cellType.charSet, ch); });
    case CellKind::Button:
    case CellKind::Picture:
        return false;
    case CellKind::General:
        break;
    }
    return true;
}

// --- sheet settings --------------------------------------------------------------------------------------

int SheetModel::userColAction() const
{
    return d->userColAction;
}
void SheetModel::setUserColAction(int action)
{
    d->userColAction = action;
}
bool SheetModel::allowDragDrop() const
{
    return d->allowDragDrop;
}
void SheetModel::setAllowDragDrop(bool allow)
{
    d->allowDragDrop = allow;
}
int SheetModel::clipboardOptions() const
{
    return d->clipboardOptions;
}
void SheetModel::setClipboardOptions(int options)
{
    d->clipboardOptions = options;
}
QString SheetModel::tag() const
{
    return d->tag;
}
void SheetModel::setTag(const QString& tag)
{
    d->tag = tag;
}

QString SheetModel::sheetValue(const QString& name) const
{
    const auto it = d->sheetValues.find(name);
    return it == d->sheetValues.end() ? QString() : it->second;
}

void SheetModel::setSheetValue(const QString& name, const QString& value)
{
    // The limit holds for new names only: with MaxSheetValues names kept, an existing one can
    // still be changed or removed, while a new one is dropped without a sign.
    if (value.isEmpty())
        d->sheetValues.erase(name);
    else if (d->sheetValues.contains(name) || d->sheetValues.size() < size_t(MaxSheetValues))
        d->sheetValues[name] = value;
}

// --- batches of writes -------------------------------------------------------------------------------------

SheetModel::Batch::Batch(SheetModel& model)
    : m_(model)
{
    // Batches may nest; this counts them, and the one that brings the count back to 0 makes the
    // announcement.
    ++m_.d->batchDepth;
}

SheetModel::Batch::~Batch()
{
    SheetData& d = *m_.d;
    if (--d.batchDepth > 0)
        return;
    // The gathered state is copied and reset before the first signal goes out, because a slot may
    // write to the model or open a Batch of its own, which must begin from an empty area. An empty
    // area is one whose last column (-1) lies before its first (0).
    const bool formats = d.batchFormats;
    const bool layout = d.batchLayout;
    const bool cells = d.batchCol2 >= d.batchCol1;
    const int c1 = d.batchCol1, r1 = d.batchRow1, c2 = d.batchCol2, r2 = d.batchRow2;
    d.batchFormats = d.batchLayout = false;
    d.batchCol1 = d.batchRow1 = 0;
    d.batchCol2 = d.batchRow2 = -1;
    // A format change repaints everything the views show, so the area of written cells need not be
    // told as well.
    if (formats) {
        m_.announceFormats();
    } else if (cells) {
        // Cells beyond the bounds were not written, but the sheet may have shrunk since.
        const int lastCol = std::min(c2, d.maxCols), lastRow = std::min(r2, d.maxRows);
        // Had rows up to 500 been written and the sheet then cut to 200, the area would end at row
        // 200. If nothing of it is left inside the sheet, no signal is sent, since index() would
        // give invalid corners.
        if (c1 <= lastCol && r1 <= lastRow)
            emit m_.dataChanged(m_.index(r1 - 1, c1 - 1), m_.index(lastRow - 1, lastCol - 1));
    }
    if (layout)
        emit m_.layoutSettingsChanged();
}

// --- Qt model --------------------------------------------------------------------------------------------

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : d->maxRows;
}
int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->maxCols;
}

QModelIndex SheetModel::cellIndex(int col, int row) const
{
    if (col < 1 || row < 1 || col > d->maxCols || row > d->maxRows)
        return QModelIndex();
    return index(row - 1, col - 1);
}

QVariant SheetModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid())
        return QVariant();
    const int col = idx.column() + 1;
    const int row = idx.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(col, row);
    case Qt::EditRole:
        // An editor gets the cell's own text, without the decimal places, separators or currency
        // symbol that DisplayRole adds.
        return text(col, row);
    case StyleRole:
        return QVariant::fromValue(style(col, row));
    case ButtonTextRole:
        return style(col, row).cellType.buttonText;
    case Qt::TextAlignmentRole: {
        const HAlign a = style(col, row).hAlign;
        const Qt::Alignment h = a == HAlign::Right ? Qt::AlignRight
            : a == HAlign::Center                  ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::FontRole: {
        const CellStyle st = style(col, row);
        QFont f(st.fontName);
        f.setPointSizeF(st.fontSize);
        f.setBold(st.bold);
        f.setItalic(st.italic);
        f.setUnderline(st.underline);
        return f;
    }
    case Qt::ForegroundRole:
        return toQColor(style(col, row).foreColor);
    case Qt::BackgroundRole:
        return toQColor(style(col, row).backColor);
    default:
        return QVariant();
    }
}

bool SheetModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (!idx.isValid() || role != Qt::EditRole)
        return false;
    const int col = idx.column() + 1;
    const int row = idx.row() + 1;
    // A double is stored as a number without asking acceptsText. Other values, integers among
    // them, are turned into text and must pass it; a refused text returns false and leaves the
    // cell as it was.
    if (value.typeId() == QMetaType::Double) {
        setNumber(col, row, value.toDouble());
        return true;
    }
    const QString t = value.toString();
    if (!acceptsText(col, row, t))
        return false;
    setText(col, row, t);
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CellKind kind = cellType(idx.column() + 1, idx.row() + 1).kind;
    // Button and picture cells can be selected but not edited, in keeping with acceptsText, which
    // refuses every text for them.
    if (kind != CellKind::Button && kind != CellKind::Picture)
        f |= Qt::ItemIsEditable;
    return f;
}

// Qt sections count from 0 and sheet columns and rows from 1. The two column-header rows share one
// Qt header, so the second is reached by TitleRole; other roles get an invalid value, which leaves
// the view to its defaults.
QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return headerText(section + 1, 0);
        if (role == TitleRole)
            return headerText(section + 1, 1);
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return rowHeaderText(section + 1);
    return QVariant();
}

} // namespace grid
