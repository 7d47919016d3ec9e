// One sheet column's filled cells, kept in pages of plain numbers or of cells of any kind.
#pragma once

#include "platform/basic/NumberRules.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace grid {

// A cell's own content. A number cell whose text is numberText(value), or that text carried by trailing
// zeros to a number of decimals ("74.0100", as instruments write), keeps no text: the text is made again
// from the value and the decimals whenever it is asked for (text stays null), so a long column of
// numbers costs its doubles and at most a byte each.
struct Cell {
    QString text;
    double value = 0.0;
    bool numeric = false;
    quint8 decimals = 0; // a number without a text: the decimals its text shows (0: numberText's own)
};

// What a filled cell holds, whichever page keeps it: its own text, or none for a number cell whose
// text is made from the value (and the decimals it shows) when asked for.
struct CellRef {
    const QString* ownText = nullptr;
    double value = 0.0;
    bool numeric = false;
    quint8 decimals = 0;

    QString text() const
    {
        if (ownText)
            return *ownText;
        return decimals ? basic::paddedNumberText(value, decimals) : basic::numberText(value);
    }
    Cell toCell() const
    {
        return ownText ? Cell { *ownText, value, numeric } : Cell { QString(), value, numeric, decimals };
    }
};

// The cell a text that is not empty makes: a number in numberText's form, or in that form carried by
// trailing zeros, keeps its value and decimals only; any other text is kept, with its number-rule value.
inline Cell textCell(const QString& text)
{
    Cell cell;
    int decimals = 0;
    if (basic::tryPaddedNumberText(text, cell.value, decimals)) {
        cell.numeric = true;
        cell.decimals = quint8(decimals);
        return cell;
    }
    cell.text = text;
    cell.numeric = basic::tryNumericValue(text, cell.value);
    if (!cell.numeric)
        cell.value = 0.0;
    return cell;
}

// A double a number cell can keep without a text: finite, -0 read as 0 (its text is "0"), and not so
// near the largest double that its 15-digit text would read back as infinity (that text is no number).
inline bool keepsAsNumber(double v)
{
    return std::fabs(v) < 1.7976931348623e308;
}

// The filled cells of one column in rising row order, kept in pages. A dense page holds the numbers of
// a run of consecutive rows as bare doubles (8 bytes a cell, filled by bulk copies), and the few rows of
// the run that hold a text of their own ("74.010", a caption) as exceptions beside them; a general page
// holds rows and cells of any kind. A write in row order appends, a write anywhere else moves at most
// one page. Reads walk arrays.
class CellColumn {
public:
    static constexpr std::size_t PageFill = 512; // rows a general page takes before appending starts another
    static constexpr std::size_t PageMax = 1024; // a general page that grows beyond this is split in two
    static constexpr std::size_t DenseMax = 8192; // doubles of one dense page
    static constexpr std::size_t DenseRun
        = 64; // numbers in a row at a general page's end that move to a dense page
    static constexpr std::size_t GrowFrom = 8; // a general page this full is given room for PageFill cells
    // Texts a dense run takes as exceptions: inside the run while it has fewer than this many (beyond,
    // a text splits the run), at its end while they stay under half of its rows.
    static constexpr std::size_t ExceptionMax = 1024;

    // Where a cell put past the column's last row goes. Every write there follows this one rule, and takes
    // its room by the room rules below, so that a column read from a file holds the same pages, with the
    // same room, whether its cells came one at a time or in runs (Growth, in CellColumnGrowth.h, adds up
    // what that takes).
    enum class Place {
        DenseNext, // the next row of the last dense run
        DenseException, // a text right after the last dense run, its exception while texts stay few there
        DenseAfterFull, // a text right after a full dense run of few texts: a run of its own, begun by it
        GeneralNext, // the last general page
        NewDense, // a dense run of its own
        NewGeneral, // a general page of its own
    };
    // The column's last page, as far as where the next cell goes depends on it.
    struct Tail {
        bool dense = false;
        int back = 0; // its last row
        std::size_t size = 0; // its rows
        std::size_t exceptions = 0; // dense: the texts among them
    };
    // Where a number kept without a text (number) or a cell with its own text, put at row past the last
    // page's last row, goes; last null for a column that holds nothing.
    static Place place(const Tail* last, int row, bool number)
    {
        if (!last)
            return number ? Place::NewDense : Place::NewGeneral;
        const bool next = row == last->back + 1;
        if (number) {
            if (last->dense && next && last->size < DenseMax)
                return Place::DenseNext;
            if (!last->dense && next && last->size < PageFill)
                return Place::GeneralNext;
            return Place::NewDense;
        }
        if (!last->dense && last->size < PageFill)
            return Place::GeneralNext;
        if (last->dense && next) {
            if (last->size < DenseMax && last->exceptions < ExceptionMax
                && 2 * (last->exceptions + 1) <= last->size)
                return Place::DenseException;
            if (last->size == DenseMax && 2 * last->exceptions < last->size)
                return Place::DenseAfterFull;
        }
        return Place::NewGeneral;
    }
    // The room a dense run takes for size doubles, and for size exceptions: doubled as they come.
    static std::size_t denseRoom(std::size_t size) { return std::bit_ceil(size); }
    // The room a general page takes for size rows and cells: doubled as they come, then room for PageFill
    // at once when it grows past GrowFrom; scattered single cells never get there and stay small.
    static std::size_t generalRoom(std::size_t size)
    {
        return size > GrowFrom ? std::max(size, PageFill) : std::bit_ceil(size);
    }
    // The room of the column's list of pages for that many.
    static std::size_t pagesRoom(std::size_t pages) { return std::bit_ceil(pages); }

    class Growth;

    bool empty() const { return pages_.empty(); }
    std::size_t size() const { return count_; }
    int lastRow() const { return pages_.empty() ? 0 : pages_.back().back(); }

    std::optional<CellRef> find(int row) const
    {
        const std::size_t p = pageFor(row);
        if (p == pages_.size())
            return std::nullopt;
        const Page& page = pages_[p];
        if (page.dense) {
            if (row < page.first)
                return std::nullopt;
            if (const Cell* own = exceptionAt(page, row))
                return refOf(*own);
            const std::size_t i = std::size_t(row - page.first);
            return CellRef { nullptr, page.values[i], true, page.decimalsAt(i) };
        }
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), row);
        if (it == page.rows.end() || *it != row)
            return std::nullopt;
        return refOf(page.cells[std::size_t(it - page.rows.begin())]);
    }

    // Writes a number kept without a text (keepsAsNumber(v) holds) whose text shows `decimals` decimals
    // (0: numberText's own); true when the row was empty.
    bool putNumber(int row, double v, quint8 decimals = 0);

    // putNumber for a row past the last one, as a reading in row order writes: the common case (the next
    // row of the last dense run) is taken here without a call, the run given its whole room at once.
    bool appendNumber(int row, double v, quint8 decimals = 0)
    {
        if (!pages_.empty()) {
            Page& last = pages_.back();
            if (last.dense && row == last.back() + 1 && last.values.size() < DenseMax) {
                if (last.values.size() == DenseRun)
                    last.values.reserve(DenseMax);
                last.values.push_back(v == 0 ? 0.0 : v);
                last.pushDecimals(decimals);
                ++count_;
                return true;
            }
        }
        return putNumber(row, v, decimals);
    }

    // Writes a cell that keeps its own text; true when the row was empty.
    bool putOwnText(int row, Cell&& content);

    // The own text of row's cell, null when it has none (empty, or a number kept as a double).
    const QString* ownText(int row) const
    {
        const std::optional<CellRef> ref = find(row);
        return ref ? ref->ownText : nullptr;
    }

    // Writes values[i] to row first + i (every value keepsAsNumber), in dense pages (rows past the last
    // one where place() puts them); the rows' former cells are dropped. How many of the rows were empty
    // before.
    std::size_t putNumbers(int first, const double* values, std::size_t n);

    // Gives the numbers without a text of rows first .. first + n - 1 the decimals their texts show, those
    // of rows first + from .. first + from + k - 1 written to out by make(from, out, k), on several cores
    // a page each; rows holding anything else are left as they are.
    void fillDecimals(
        int first, std::size_t n, const std::function<void(std::size_t, quint8*, std::size_t)>& make);

    // Makes rows first .. first + n - 1 (n > 0) a run of numbers written afterwards, possibly on other
    // threads: the rows' former cells are dropped and dense pages of DenseMax rows from first (the last
    // one shorter) take their place, their memory allocated here but not yet written. Returns the pages'
    // arrays in row order: each is then given its length (the run's rows it covers) and its values, with
    // -0 as 0 and every value keepsAsNumber, before the column is read or changed again. Nothing else of
    // the column is touched meanwhile, so different columns' arrays can be filled at the same time.
    std::vector<std::vector<double>*> openNumbers(int first, std::size_t n);

    // Writes rows first .. first + n - 1 as a run of numbers made by make(from, out, k), which writes
    // the run's values from .. from + k - 1 to out; each value keepsAsNumber and none is -0. The run's
    // pages are made and written on the machine's cores at once, so that a long run read from a file
    // takes its fresh memory on every core, not page by page on one. The rows' former cells are dropped.
    // Rows past the last one take the pages and room place() gives them one at a time: the last page is
    // topped up first.
    void fillNumbers(
        int first, std::size_t n, const std::function<void(std::size_t, double*, std::size_t)>& make);

    // Moves the cells of part, all of whose rows after rowOffset lie past this column's last row, to
    // those rows; part is empty afterwards.
    void appendShifted(CellColumn&& part, int rowOffset);

    bool erase(int row) { return eraseRange(row, row) > 0; }

    // Drops the cells of rows lo..hi; how many there were.
    std::size_t eraseRange(int lo, int hi);
    void dropAbove(int last)
    {
        if (last < std::numeric_limits<int>::max())
            eraseRange(last + 1, std::numeric_limits<int>::max());
    }

    // Calls visit(row, CellRef) for the cells of rows lo..hi in rising order. A visit that returns bool
    // stops the walk by returning true.
    template <class F> void visit(int lo, int hi, F&& visit) const
    {
        for (std::size_t p = pageFor(lo); p < pages_.size(); ++p) {
            const Page& page = pages_[p];
            if (page.front() > hi)
                return;
            if (page.dense) {
                const int a = std::max(lo, page.first), b = std::min(hi, page.back());
                const double* v = page.values.data() + (a - page.first);
                // The decimals of the numbers, or none while every one shows numberText's own form.
                const quint8* k = page.decimals.empty() ? nullptr : page.decimals.data() + (a - page.first);
                // The next exception at or after row a; rows before it are plain numbers.
                std::size_t e = std::size_t(
                    std::lower_bound(page.exRows.begin(), page.exRows.end(), a) - page.exRows.begin());
                for (int r = a; r <= b; ++r, ++v) {
                    const quint8 decimals = k ? *k++ : 0;
                    if (e < page.exRows.size() && page.exRows[e] == r) {
                        if (call(visit, r, refOf(page.exCells[e++])))
                            return;
                    } else if (call(visit, r, CellRef { nullptr, *v, true, decimals })) {
                        return;
                    }
                }
                if (b == hi)
                    return;
                continue;
            }
            const auto start = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
            for (std::size_t i = std::size_t(start - page.rows.begin()); i < page.rows.size(); ++i) {
                const int r = page.rows[i];
                if (r > hi)
                    return;
                if (call(visit, r, refOf(page.cells[i])))
                    return;
            }
        }
    }

    // The filled cells of rows lo..hi in rising order, the plain numbers of a dense page a stretch at a
    // time: plain(first, count, shown) for rows first .. first + count - 1 holding numbers without a text
    // of their own, `shown` of which show decimals of their own (CellRef::decimals not 0), and
    // other(row, CellRef) for every other cell.
    template <class Plain, class Other>
    void visitStretches(int lo, int hi, Plain&& plain, Other&& other) const
    {
        for (std::size_t p = pageFor(lo); p < pages_.size(); ++p) {
            const Page& page = pages_[p];
            if (page.front() > hi)
                return;
            if (!page.dense) {
                const auto start = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
                for (auto it = start; it != page.rows.end() && *it <= hi; ++it)
                    other(*it, refOf(page.cells[std::size_t(it - page.rows.begin())]));
                continue;
            }
            const int a = std::max(lo, page.first), b = std::min(hi, page.back());
            auto stretch = [&](int from, int to) {
                if (from > to)
                    return;
                std::size_t shown = 0;
                if (!page.decimals.empty()) {
                    const quint8* k = page.decimals.data() + (from - page.first);
                    shown
                        = std::size_t(std::count_if(k, k + (to - from + 1), [](quint8 d) { return d != 0; }));
                }
                plain(from, to - from + 1, shown);
            };
            int next = a;
            const auto e0 = std::lower_bound(page.exRows.begin(), page.exRows.end(), a);
            for (auto e = e0; e != page.exRows.end() && *e <= b; ++e) {
                stretch(next, *e - 1);
                other(*e, refOf(page.exCells[std::size_t(e - page.exRows.begin())]));
                next = *e + 1;
            }
            stretch(next, b);
            if (b == hi)
                return;
        }
    }

    // Calls visit(row, value) for the numeric cells of rows lo..hi in rising order.
    template <class F> void visitNumbers(int lo, int hi, F&& visit) const
    {
        this->visit(lo, hi, [&](int row, const CellRef& cell) {
            if (cell.numeric)
                visit(row, cell.value);
        });
    }

    // Appends the numeric cells of rows lo..hi, in rising order, to values, and their rows to runs as
    // (first row, count) pairs of consecutive rows, a run that goes on from the last one joining it. A
    // dense page's numbers are copied as a block, its numbers with a text of their own put in after.
    void appendNumbers(
        int lo, int hi, std::vector<double>& values, std::vector<std::pair<int, int>>& runs) const;

    // Insertion (count > 0) moves rows >= at up by count; deletion (count < 0) drops the rows
    // at .. at - count - 1 and moves the later ones down. After splitAt(at) (and, for a deletion,
    // splitAt(at - count)) it allocates nothing, so it cannot fail.
    void shiftRows(int at, int count);

    // Cuts a dense run that holds both row - 1 and row in two, so that row starts a page, changing no
    // cell. Either it is done or (std::bad_alloc) the column is as it was.
    void splitAt(int row);

    // A copy of the column whose rows lo..hi have new rows (newRow(old) maps each into lo..hi, one to
    // one), the others kept. The column itself is not touched, so a failure on the way changes nothing.
    template <class F> CellColumn renumbered(int lo, int hi, F&& newRow) const
    {
        std::vector<std::pair<int, Cell>> all;
        all.reserve(count_);
        visit(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
            [&](int r, const CellRef& cell) {
                all.emplace_back(r >= lo && r <= hi ? newRow(r) : r, cell.toCell());
            });
        std::stable_sort(
            all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        CellColumn out;
        for (auto& [r, cell] : all) {
            if (cell.text.isNull())
                out.putNumber(r, cell.value, cell.decimals);
            else
                out.putOwnText(r, std::move(cell));
        }
        return out;
    }

private:
    // The page a run of rows from first (its former cells already dropped) goes before. A general page
    // holding rows on both sides of the run is split: its rows after the run become a page of their
    // own, so that the run goes between the two in row order.
    std::size_t pageForRunAt(int first);

    struct Page {
        bool dense = false;
        int first = 0; // dense: the row of values[0]
        std::vector<double> values; // dense: rows first, first + 1, ...
        std::vector<int> rows; // general
        std::vector<Cell> cells; // general
        // Dense: the rows of the run holding a cell with its own text (rising), and those cells; their
        // slots in values are not read.
        std::vector<int> exRows;
        std::vector<Cell> exCells;
        // Dense: the decimals each number's text shows (Cell::decimals), as long as values; empty while
        // every one shows numberText's own form.
        std::vector<quint8> decimals;

        int front() const { return dense ? first : rows.front(); }
        int back() const { return dense ? first + int(values.size()) - 1 : rows.back(); }
        std::size_t size() const { return dense ? values.size() : rows.size(); }
        quint8 decimalsAt(std::size_t i) const { return decimals.empty() ? 0 : decimals[i]; }
        // After values.push_back: the decimals of the new last number.
        void pushDecimals(quint8 k)
        {
            if (k == 0 && decimals.empty())
                return;
            decimals.resize(values.size() - 1);
            decimals.push_back(k);
        }
        void setDecimalsAt(std::size_t i, quint8 k)
        {
            if (k == 0 && decimals.empty())
                return;
            decimals.resize(values.size());
            decimals[i] = k;
        }
        // After values were cut to their first n or grew to n: the decimals follow (new numbers show
        // numberText's own form).
        void fitDecimals()
        {
            if (!decimals.empty())
                decimals.resize(values.size());
        }
    };

    static Page densePage(int row, double v, quint8 decimals);

    // The last page as place() reads it; false for a column that holds nothing.
    bool tailOf(Tail& tail) const;
    Place placeAfter(int row, bool number) const
    {
        Tail tail;
        return place(tailOf(tail) ? &tail : nullptr, row, number);
    }
    // Room in the list of pages for n of them, and in a general page for one row more, by the room rules.
    void roomForPages(std::size_t n)
    {
        if (n > pages_.capacity())
            pages_.reserve(pagesRoom(n));
    }
    static void roomForOneMore(Page& general);
    // A number kept without a text put at row past the last one (count_ is not changed).
    void appendNumberAt(int row, double v, quint8 decimals);
    // Rows first .. first + n - 1 past the last one as a run of numbers, by place() as one at a time
    // would put them, until a page of their own is next: append(values, from, k) appends the run's values
    // from .. from + k - 1 to a page's values, one(from) gives value from alone. How many were put.
    template <class Append, class One>
    std::size_t appendRunHead(int first, std::size_t n, Append&& append, One&& one);

    static CellRef refOf(const Cell& cell)
    {
        return CellRef { cell.text.isNull() ? nullptr : &cell.text, cell.value, cell.numeric, cell.decimals };
    }

    // The exception cell of row in a dense page, null when the row holds a plain number.
    static const Cell* exceptionAt(const Page& page, int row)
    {
        if (page.exRows.empty())
            return nullptr;
        const auto it = std::lower_bound(page.exRows.begin(), page.exRows.end(), row);
        if (it == page.exRows.end() || *it != row)
            return nullptr;
        return &page.exCells[std::size_t(it - page.exRows.begin())];
    }

    // Drops the exceptions of rows lo..hi.
    static void dropExceptions(Page& page, int lo, int hi);

    // Moves the exceptions of rows from `row` on to `to` (a page of the rows after, without any).
    static void moveExceptions(Page& from, int row, Page& to);

    template <class F> static bool call(F& visit, int row, const CellRef& cell)
    {
        if constexpr (std::is_same_v<decltype(visit(row, cell)), bool>) {
            return visit(row, cell);
        } else {
            visit(row, cell);
            return false;
        }
    }

    // -0 keeps the text "0" and reads as 0, as the parse of that text does.
    static void copyNumbers(double* to, const double* from, std::size_t n);

    // The first page whose last row is at least row; pages_.size() when none is.
    std::size_t pageFor(int row) const
    {
        const auto it = std::partition_point(
            pages_.begin(), pages_.end(), [row](const Page& page) { return page.back() < row; });
        return std::size_t(it - pages_.begin());
    }

    // A general page ending in a run of numbers of consecutive rows hands that run to a dense page
    // once it is long enough, so a text above a long column of numbers does not keep them all as cells.
    void moveNumberTail(std::size_t p);

    // The general cell of row, added empty when missing; second tells whether it was added. The pointer
    // holds until the next change of the column. A dense run holding the row is split around it.
    std::pair<Cell*, bool> emplace(int row);

    // emplace in the general page p, the first page whose last row is at least row.
    std::pair<Cell*, bool> emplaceGeneral(std::size_t p, int row);

    std::vector<Page> pages_;
    std::size_t count_ = 0;
};

} // namespace grid
