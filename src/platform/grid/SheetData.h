// The inner state of a SheetModel, shared by the files that implement it.
#pragma once

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetTypes.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <set>
#include <vector>

namespace grid {

// A cell's own content. A number cell whose text is exactly numberText(value) keeps no text: that text
// is made again whenever it is asked for (text stays null), so a long column of numbers costs its
// doubles only.
struct Cell {
    QString text;
    double value = 0.0;
    bool numeric = false;
};

// What a filled cell holds, whichever page keeps it: its own text, or none for a number cell whose
// text is made from the value when shown.
struct CellRef {
    const QString* ownText = nullptr;
    double value = 0.0;
    bool numeric = false;

    QString text() const { return ownText ? *ownText : basic::numberText(value); }
    Cell toCell() const { return Cell { ownText ? *ownText : QString(), value, numeric }; }
};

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
    static constexpr std::size_t DenseRun = 64; // numbers in a row at a general page's end that move to a dense page
    static constexpr std::size_t GrowFrom = 8; // a general page this full is given room for PageFill cells
    // Texts a dense run takes as exceptions: inside the run while it has fewer than this many (beyond,
    // a text splits the run), at its end while they stay under half of its rows.
    static constexpr std::size_t ExceptionMax = 1024;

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
            return CellRef { nullptr, page.values[std::size_t(row - page.first)], true };
        }
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), row);
        if (it == page.rows.end() || *it != row)
            return std::nullopt;
        return refOf(page.cells[std::size_t(it - page.rows.begin())]);
    }

    // Writes a number kept without a text (keepsAsNumber(v) holds); true when the row was empty.
    bool putNumber(int row, double v)
    {
        v = v == 0 ? 0.0 : v;
        if (pages_.empty() || row > pages_.back().back()) {
            if (!pages_.empty()) {
                Page& last = pages_.back();
                if (last.dense && row == last.back() + 1 && last.values.size() < DenseMax) {
                    last.values.push_back(v);
                    ++count_;
                    return true;
                }
                if (!last.dense && row == last.back() + 1 && last.rows.size() < PageFill) {
                    reserveGrowing(last);
                    last.rows.push_back(row);
                    last.cells.push_back(Cell { QString(), v, true });
                    ++count_;
                    moveNumberTail(pages_.size() - 1);
                    return true;
                }
            }
            pages_.push_back(densePage(row, v));
            ++count_;
            return true;
        }
        const std::size_t p = pageFor(row);
        Page& page = pages_[p];
        if (page.dense) {
            if (row >= page.first) {
                page.values[std::size_t(row - page.first)] = v;
                dropExceptions(page, row, row);
                return false;
            }
            // An empty row before a dense run: join the run before it or this one, else a page of its own.
            if (p > 0 && pages_[p - 1].dense && pages_[p - 1].back() + 1 == row
                && pages_[p - 1].values.size() < DenseMax) {
                pages_[p - 1].values.push_back(v);
            } else if (row + 1 == page.first && page.values.size() < PageMax) {
                page.values.insert(page.values.begin(), v);
                page.first = row;
            } else if (p > 0 && !pages_[p - 1].dense && pages_[p - 1].rows.size() < PageMax) {
                pages_[p - 1].rows.push_back(row);
                pages_[p - 1].cells.push_back(Cell { QString(), v, true });
            } else {
                pages_.insert(pages_.begin() + std::ptrdiff_t(p), densePage(row, v));
            }
            ++count_;
            return true;
        }
        auto [cell, added] = emplaceGeneral(p, row);
        *cell = Cell { QString(), v, true };
        return added;
    }

    // Writes a cell that keeps its own text; true when the row was empty.
    bool putOwnText(int row, Cell&& content)
    {
        auto [cell, added] = emplace(row);
        *cell = std::move(content);
        return added;
    }

    // The own text of row's cell, null when it has none (empty, or a number kept as a double).
    const QString* ownText(int row) const
    {
        const std::optional<CellRef> ref = find(row);
        return ref ? ref->ownText : nullptr;
    }

    // Writes values[i] to row first + i (every value keepsAsNumber), in dense pages; the rows' former
    // cells are dropped. How many of the rows were empty before.
    std::size_t putNumbers(int first, const double* values, std::size_t n)
    {
        if (n == 0)
            return 0;
        const int last = first + int(n) - 1;
        // Rewriting rows inside one dense run copies over them.
        const std::size_t p0 = pageFor(first);
        if (p0 < pages_.size() && pages_[p0].dense && pages_[p0].first <= first && pages_[p0].back() >= last) {
            copyNumbers(pages_[p0].values.data() + (first - pages_[p0].first), values, n);
            dropExceptions(pages_[p0], first, last);
            return 0;
        }
        const std::size_t dropped = eraseRange(first, last);
        std::size_t p = pageForRunAt(first);
        std::size_t done = 0;
        if (p > 0 && pages_[p - 1].dense && pages_[p - 1].back() + 1 == first) {
            std::vector<double>& prev = pages_[p - 1].values;
            const std::size_t take = std::min(n, DenseMax > prev.size() ? DenseMax - prev.size() : 0);
            const std::size_t old = prev.size();
            prev.resize(old + take);
            copyNumbers(prev.data() + old, values, take);
            done = take;
        }
        std::vector<Page> fresh;
        fresh.reserve((n - done + DenseMax - 1) / DenseMax);
        while (done < n) {
            const std::size_t take = std::min(n - done, DenseMax);
            Page page;
            page.dense = true;
            page.first = first + int(done);
            // Assigned, not sized then copied: fresh memory is touched once.
            page.values.assign(values + done, values + done + take);
            for (double& v : page.values)
                v = v == 0 ? 0.0 : v;
            fresh.push_back(std::move(page));
            done += take;
        }
        pages_.insert(pages_.begin() + std::ptrdiff_t(p), std::make_move_iterator(fresh.begin()),
            std::make_move_iterator(fresh.end()));
        count_ += n;
        return n - dropped;
    }

    // Makes rows first .. first + n - 1 (n > 0) a run of numbers written afterwards, possibly on other
    // threads: the rows' former cells are dropped and dense pages of DenseMax rows from first (the last
    // one shorter) take their place, their memory allocated here but not yet written. Returns the pages'
    // arrays in row order: each is then given its length (the run's rows it covers) and its values, with
    // -0 as 0 and every value keepsAsNumber, before the column is read or changed again. Nothing else of
    // the column is touched meanwhile, so different columns' arrays can be filled at the same time.
    std::vector<std::vector<double>*> openNumbers(int first, std::size_t n)
    {
        const int last = first + int(n) - 1;
        eraseRange(first, last);
        std::size_t p = pageForRunAt(first);
        std::vector<Page> fresh((n + DenseMax - 1) / DenseMax);
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            fresh[j].dense = true;
            fresh[j].first = first + int(j * DenseMax);
            fresh[j].values.reserve(std::min(DenseMax, n - j * DenseMax));
        }
        pages_.insert(pages_.begin() + std::ptrdiff_t(p), std::make_move_iterator(fresh.begin()),
            std::make_move_iterator(fresh.end()));
        count_ += n;
        std::vector<std::vector<double>*> arrays(fresh.size());
        for (std::size_t j = 0; j < arrays.size(); ++j)
            arrays[j] = &pages_[p + j].values;
        return arrays;
    }

    bool erase(int row) { return eraseRange(row, row) > 0; }

    // Drops the cells of rows lo..hi; how many there were.
    std::size_t eraseRange(int lo, int hi)
    {
        if (lo > hi)
            return 0;
        std::size_t dropped = 0;
        for (std::size_t p = pageFor(lo); p < pages_.size() && pages_[p].front() <= hi; ++p) {
            Page& page = pages_[p];
            if (page.dense) {
                const int a = std::max(lo, page.first), b = std::min(hi, page.back());
                const std::size_t ia = std::size_t(a - page.first), ib = std::size_t(b - page.first) + 1;
                dropped += ib - ia;
                if (ib < page.values.size() && ia > 0) {
                    // The run loses its middle: the rows after it become a page of their own.
                    Page upper;
                    upper.dense = true;
                    upper.first = b + 1;
                    upper.values.assign(page.values.begin() + std::ptrdiff_t(ib), page.values.end());
                    moveExceptions(page, b + 1, upper);
                    dropExceptions(page, a, b);
                    page.values.resize(ia);
                    pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
                    break;
                }
                dropExceptions(page, a, b);
                page.values.erase(page.values.begin() + std::ptrdiff_t(ia), page.values.begin() + std::ptrdiff_t(ib));
                if (ia == 0)
                    page.first = b + 1;
                continue;
            }
            const auto a = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
            const auto b = std::upper_bound(a, page.rows.end(), hi);
            const std::ptrdiff_t ia = a - page.rows.begin(), ib = b - page.rows.begin();
            dropped += std::size_t(ib - ia);
            page.rows.erase(a, b);
            page.cells.erase(page.cells.begin() + ia, page.cells.begin() + ib);
        }
        if (dropped > 0) {
            count_ -= dropped;
            std::erase_if(pages_, [](const Page& page) { return page.size() == 0; });
        }
        return dropped;
    }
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
                // The next exception at or after row a; rows before it are plain numbers.
                std::size_t e = std::size_t(
                    std::lower_bound(page.exRows.begin(), page.exRows.end(), a) - page.exRows.begin());
                for (int r = a; r <= b; ++r, ++v) {
                    if (e < page.exRows.size() && page.exRows[e] == r) {
                        if (call(visit, r, refOf(page.exCells[e++])))
                            return;
                    } else if (call(visit, r, CellRef { nullptr, *v, true })) {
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
    void appendNumbers(int lo, int hi, std::vector<double>& values, std::vector<std::pair<int, int>>& runs) const
    {
        auto addRows = [&runs](int row, int count) {
            if (!runs.empty() && runs.back().first + runs.back().second == row)
                runs.back().second += count;
            else
                runs.emplace_back(row, count);
        };
        for (std::size_t p = pageFor(lo); p < pages_.size(); ++p) {
            const Page& page = pages_[p];
            if (page.front() > hi)
                return;
            if (page.dense) {
                const int a = std::max(lo, page.first), b = std::min(hi, page.back());
                std::size_t e = std::size_t(
                    std::lower_bound(page.exRows.begin(), page.exRows.end(), a) - page.exRows.begin());
                for (int r = a; r <= b;) {
                    // The rows up to the next cell holding no number.
                    std::size_t t = e;
                    while (t < page.exRows.size() && page.exRows[t] <= b && page.exCells[t].numeric)
                        ++t;
                    const bool text = t < page.exRows.size() && page.exRows[t] <= b;
                    const int stop = text ? page.exRows[t] : b + 1;
                    if (stop > r) {
                        const std::size_t at = values.size();
                        const double* from = page.values.data() + (r - page.first);
                        values.insert(values.end(), from, from + (stop - r));
                        for (; e < t; ++e)
                            values[at + std::size_t(page.exRows[e] - r)] = page.exCells[e].value;
                        addRows(r, stop - r);
                    }
                    e = t + 1;
                    r = stop + 1;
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
                if (page.cells[i].numeric) {
                    values.push_back(page.cells[i].value);
                    addRows(r, 1);
                }
            }
        }
    }

    // Insertion (count > 0) moves rows >= at up by count; deletion (count < 0) drops the rows
    // at .. at - count - 1 and moves the later ones down.
    void shiftRows(int at, int count)
    {
        if (count == 0)
            return;
        if (count < 0)
            eraseRange(at, at - count - 1);
        std::size_t p0 = pageFor(at);
        // A dense run across the insertion point splits there: its upper part moves away.
        if (p0 < pages_.size() && pages_[p0].dense && pages_[p0].first < at) {
            Page& page = pages_[p0];
            Page upper;
            upper.dense = true;
            upper.first = at;
            upper.values.assign(page.values.begin() + (at - page.first), page.values.end());
            moveExceptions(page, at, upper);
            page.values.resize(std::size_t(at - page.first));
            pages_.insert(pages_.begin() + std::ptrdiff_t(p0 + 1), std::move(upper));
            ++p0;
        }
        for (std::size_t p = p0; p < pages_.size(); ++p) {
            Page& page = pages_[p];
            if (page.dense) {
                page.first += count;
                for (int& r : page.exRows)
                    r += count;
                continue;
            }
            for (int& r : page.rows) {
                if (r >= at)
                    r += count;
            }
        }
    }

    // Gives rows lo..hi new rows (newRow(old) maps each into lo..hi, one to one), keeping the others.
    template <class F> void renumber(int lo, int hi, F&& newRow)
    {
        std::vector<std::pair<int, Cell>> all;
        all.reserve(count_);
        for (Page& page : pages_) {
            const std::size_t n = page.size();
            std::size_t e = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const int r = page.dense ? page.first + int(i) : page.rows[i];
                Cell cell;
                if (!page.dense)
                    cell = std::move(page.cells[i]);
                else if (e < page.exRows.size() && page.exRows[e] == r)
                    cell = std::move(page.exCells[e++]);
                else
                    cell = Cell { QString(), page.values[i], true };
                all.emplace_back(r >= lo && r <= hi ? newRow(r) : r, std::move(cell));
            }
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pages_.clear();
        count_ = 0;
        for (auto& [r, cell] : all) {
            if (cell.text.isNull())
                putNumber(r, cell.value);
            else
                putOwnText(r, std::move(cell));
        }
    }

private:
    // The page a run of rows from first (its former cells already dropped) goes before. A general page
    // holding rows on both sides of the run is split: its rows after the run become a page of their
    // own, so that the run goes between the two in row order.
    std::size_t pageForRunAt(int first)
    {
        std::size_t p = pageFor(first);
        if (p < pages_.size() && !pages_[p].dense && pages_[p].front() < first) {
            Page& page = pages_[p];
            const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), first);
            const std::ptrdiff_t k = it - page.rows.begin();
            Page upper;
            upper.rows.assign(it, page.rows.end());
            upper.cells.assign(std::make_move_iterator(page.cells.begin() + k), std::make_move_iterator(page.cells.end()));
            page.rows.erase(it, page.rows.end());
            page.cells.erase(page.cells.begin() + k, page.cells.end());
            pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
            ++p;
        }
        return p;
    }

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

        int front() const { return dense ? first : rows.front(); }
        int back() const { return dense ? first + int(values.size()) - 1 : rows.back(); }
        std::size_t size() const { return dense ? values.size() : rows.size(); }
    };

    static Page densePage(int row, double v)
    {
        Page page;
        page.dense = true;
        page.first = row;
        page.values.push_back(v);
        return page;
    }

    // A page that keeps growing at its end takes its room at once instead of doubling step by step;
    // scattered single cells never get there and stay small.
    static void reserveGrowing(Page& page)
    {
        if (page.rows.size() == GrowFrom) {
            page.rows.reserve(PageFill);
            page.cells.reserve(PageFill);
        }
    }

    static CellRef refOf(const Cell& cell)
    {
        return CellRef { cell.text.isNull() ? nullptr : &cell.text, cell.value, cell.numeric };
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
    static void dropExceptions(Page& page, int lo, int hi)
    {
        if (page.exRows.empty())
            return;
        const auto a = std::lower_bound(page.exRows.begin(), page.exRows.end(), lo);
        const auto b = std::upper_bound(a, page.exRows.end(), hi);
        if (a == b)
            return;
        const std::ptrdiff_t ia = a - page.exRows.begin(), ib = b - page.exRows.begin();
        page.exRows.erase(a, b);
        page.exCells.erase(page.exCells.begin() + ia, page.exCells.begin() + ib);
    }

    // Moves the exceptions of rows from `row` on to `to` (a page of the rows after, without any).
    static void moveExceptions(Page& from, int row, Page& to)
    {
        const auto a = std::lower_bound(from.exRows.begin(), from.exRows.end(), row);
        if (a == from.exRows.end())
            return;
        const std::ptrdiff_t ia = a - from.exRows.begin();
        to.exRows.assign(a, from.exRows.end());
        to.exCells.assign(std::make_move_iterator(from.exCells.begin() + ia), std::make_move_iterator(from.exCells.end()));
        from.exRows.erase(a, from.exRows.end());
        from.exCells.erase(from.exCells.begin() + ia, from.exCells.end());
    }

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
    static void copyNumbers(double* to, const double* from, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i] == 0 ? 0.0 : from[i];
    }

    // The first page whose last row is at least row; pages_.size() when none is.
    std::size_t pageFor(int row) const
    {
        const auto it = std::partition_point(
            pages_.begin(), pages_.end(), [row](const Page& page) { return page.back() < row; });
        return std::size_t(it - pages_.begin());
    }

    // A general page ending in a run of numbers of consecutive rows hands that run to a dense page
    // once it is long enough, so a text above a long column of numbers does not keep them all as cells.
    void moveNumberTail(std::size_t p)
    {
        Page& page = pages_[p];
        const std::size_t n = page.rows.size();
        if (n < DenseRun)
            return;
        for (std::size_t k = 1; k <= DenseRun; ++k) {
            const Cell& c = page.cells[n - k];
            if (!c.text.isNull() || page.rows[n - k] != page.rows[n - 1] - int(k - 1))
                return;
        }
        Page run;
        run.dense = true;
        run.first = page.rows[n - DenseRun];
        run.values.reserve(DenseRun);
        for (std::size_t k = n - DenseRun; k < n; ++k)
            run.values.push_back(page.cells[k].value);
        page.rows.resize(n - DenseRun);
        page.cells.resize(n - DenseRun);
        if (page.rows.empty())
            page = std::move(run);
        else
            pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(run));
    }

    // The general cell of row, added empty when missing; second tells whether it was added. The pointer
    // holds until the next change of the column. A dense run holding the row is split around it.
    std::pair<Cell*, bool> emplace(int row)
    {
        if (pages_.empty() || row > pages_.back().back()) {
            if (!pages_.empty() && !pages_.back().dense && pages_.back().rows.size() < PageFill) {
                Page& last = pages_.back();
                reserveGrowing(last);
                last.rows.push_back(row);
                last.cells.emplace_back();
                ++count_;
                return { &last.cells.back(), true };
            }
            // A text right after a run of numbers (a pasted "74.010" among plain numbers) joins the run
            // as an exception while texts stay few there.
            if (!pages_.empty() && pages_.back().dense && row == pages_.back().back() + 1) {
                Page& last = pages_.back();
                if (last.values.size() < DenseMax && last.exRows.size() < ExceptionMax
                    && 2 * (last.exRows.size() + 1) <= last.values.size()) {
                    last.values.push_back(0.0);
                    last.exRows.push_back(row);
                    last.exCells.emplace_back();
                    ++count_;
                    return { &last.exCells.back(), true };
                }
                if (last.values.size() == DenseMax && 2 * last.exRows.size() < last.values.size()) {
                    // A full run with few texts: the next run starts with this one.
                    Page next;
                    next.dense = true;
                    next.first = row;
                    next.values.push_back(0.0);
                    next.exRows.push_back(row);
                    next.exCells.emplace_back();
                    pages_.push_back(std::move(next));
                    ++count_;
                    return { &pages_.back().exCells.back(), true };
                }
            }
            // No room is reserved ahead: a sheet of scattered single cells keeps one small page each.
            pages_.emplace_back();
            Page& last = pages_.back();
            last.rows.push_back(row);
            last.cells.emplace_back();
            ++count_;
            return { &last.cells.back(), true };
        }
        std::size_t p = pageFor(row);
        if (pages_[p].dense) {
            Page& page = pages_[p];
            if (row < page.first) {
                // An empty row before a dense run: the general page before it, or a new one.
                if (p > 0 && !pages_[p - 1].dense && pages_[p - 1].rows.size() < PageMax) {
                    Page& prev = pages_[p - 1];
                    prev.rows.push_back(row);
                    prev.cells.emplace_back();
                    ++count_;
                    return { &prev.cells.back(), true };
                }
                Page single;
                single.rows.push_back(row);
                single.cells.emplace_back();
                pages_.insert(pages_.begin() + std::ptrdiff_t(p), std::move(single));
                ++count_;
                return { &pages_[p].cells.back(), true };
            }
            // A row of the run: an exception of it (a new one in place while there are few), else the run
            // splits: rows before stay, the row becomes a general cell (joining the general page before
            // when it ends just above), the rows after form a run of their own.
            const auto ex = std::lower_bound(page.exRows.begin(), page.exRows.end(), row);
            const std::size_t e = std::size_t(ex - page.exRows.begin());
            if (ex != page.exRows.end() && *ex == row)
                return { &page.exCells[e], false };
            const std::size_t k = std::size_t(row - page.first);
            const double v = page.values[k];
            if (page.exRows.size() < ExceptionMax) {
                page.exRows.insert(ex, row);
                page.exCells.insert(page.exCells.begin() + std::ptrdiff_t(e), Cell { QString(), v, true });
                return { &page.exCells[e], false };
            }
            Page upper;
            upper.dense = true;
            upper.first = row + 1;
            upper.values.assign(page.values.begin() + std::ptrdiff_t(k + 1), page.values.end());
            moveExceptions(page, row + 1, upper);
            page.values.resize(k);
            std::size_t at = p + 1;
            if (page.values.empty()) {
                pages_.erase(pages_.begin() + std::ptrdiff_t(p));
                at = p;
            }
            if (!upper.values.empty())
                pages_.insert(pages_.begin() + std::ptrdiff_t(at), std::move(upper));
            if (at > 0 && !pages_[at - 1].dense && pages_[at - 1].back() + 1 == row
                && pages_[at - 1].rows.size() < PageMax) {
                Page& prev = pages_[at - 1];
                prev.rows.push_back(row);
                prev.cells.push_back(Cell { QString(), v, true });
                return { &prev.cells.back(), false };
            }
            Page single;
            single.rows.push_back(row);
            single.cells.push_back(Cell { QString(), v, true });
            pages_.insert(pages_.begin() + std::ptrdiff_t(at), std::move(single));
            return { &pages_[at].cells.back(), false };
        }
        return emplaceGeneral(p, row);
    }

    // emplace in the general page p, the first page whose last row is at least row.
    std::pair<Cell*, bool> emplaceGeneral(std::size_t p, int row)
    {
        Page& page = pages_[p];
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), row);
        std::size_t i = std::size_t(it - page.rows.begin());
        if (it != page.rows.end() && *it == row)
            return { &page.cells[i], false };
        page.rows.insert(it, row);
        page.cells.insert(page.cells.begin() + std::ptrdiff_t(i), Cell {});
        ++count_;
        if (page.rows.size() <= PageMax)
            return { &page.cells[i], true };
        // Split the page; the upper half becomes the next page.
        const std::size_t half = page.rows.size() / 2;
        Page upper;
        upper.rows.assign(page.rows.begin() + std::ptrdiff_t(half), page.rows.end());
        upper.cells.assign(std::make_move_iterator(page.cells.begin() + std::ptrdiff_t(half)),
            std::make_move_iterator(page.cells.end()));
        page.rows.resize(half);
        page.cells.resize(half);
        pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
        return i < half ? std::pair { &pages_[p].cells[i], true }
                        : std::pair { &pages_[p + 1].cells[i - half], true };
    }

    std::vector<Page> pages_;
    std::size_t count_ = 0;
};

// A mark never handed out before (process-wide): two layout states of any sheets never share one.
inline quint64 newLayoutStamp()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

struct SheetData {
    int maxCols = 500;
    int maxRows = 500;

    // Marks of the row layout (row count, heights, hidden rows) and of the column layout (column count,
    // widths, hidden columns), new on every change of that part: a view re-reads only a part whose mark
    // moved.
    quint64 rowLayoutStamp = newLayoutStamp();
    quint64 colLayoutStamp = newLayoutStamp();
    void rowLayoutChanged() { rowLayoutStamp = newLayoutStamp(); }
    void colLayoutChanged() { colLayoutStamp = newLayoutStamp(); }

    // Only cells holding text, rows and columns from 1; the last data column is the last key.
    std::map<int, CellColumn> cells;
    std::map<int, QString> headerTexts[2]; // col -> own text of header row -1000 / -999
    std::map<int, QString> rowHeaderTexts; // row -> own text of column 0
    // Further row-header columns: column (RowHeaderColBase + c, c >= 1) -> row -> own text.
    std::map<int, std::map<int, QString>> extraRowHeaderTexts;
    int rowHeaderCols = 1;
    bool rowHeadersAutoText = true; // rows without an own header text show their number
    std::set<int> mergedRowHeaderCols; // row-header columns (c) whose equal neighbours show as one cell
    std::set<int> mergedHeaderRows; // header rows (0, 1) whose equal neighbours show as one cell
    int colHeaderRows = 1;
    int colHeadersAutoText = 1;
    int colHeadersAutoTextIndex = 0;

    std::map<int, double> colWidths; // col (0 = row-number column) -> width in characters
    std::map<int, double> rowHeights; // row (-1000/-999 = header rows) -> height in points
    double defaultColWidth = 9.0;
    double defaultRowHeight = 12.75;
    std::set<int> hiddenCols;
    std::set<int> hiddenRows;
    // Merged blocks of data cells, normalised, each of two cells or more, none overlapping another.
    std::vector<Block> merges;

    int userColAction = 0;
    bool allowDragDrop = false;
    int clipboardOptions = 0;
    QString tag;
    std::map<QString, QString> sheetValues; // name -> text, none empty

    // Selection in drag order; without a block it is the active cell.
    Block sel { 1, 1, 1, 1 };
    bool blockSelected = false;
    int activeCol = 1;
    int activeRow = 1;

    FormatStore formats;

    // Open batches, and what they held back from the views: the written block of data cells and
    // whether formats (or the font size, which sizes columns) changed.
    int batchDepth = 0;
    int batchCol1 = 0, batchRow1 = 0, batchCol2 = -1, batchRow2 = -1;
    bool batchFormats = false;
    bool batchLayout = false;
    void batchTouch(int col, int row)
    {
        if (batchCol2 < batchCol1) {
            batchCol1 = batchCol2 = col;
            batchRow1 = batchRow2 = row;
            return;
        }
        batchCol1 = std::min(batchCol1, col);
        batchCol2 = std::max(batchCol2, col);
        batchRow1 = std::min(batchRow1, row);
        batchRow2 = std::max(batchRow2, row);
    }

    std::optional<CellRef> findCell(int col, int row) const
    {
        auto c = cells.find(col);
        return c == cells.end() ? std::nullopt : c->second.find(row);
    }
    // Writes a data cell's text without telling any view; false when nothing changed. A number in the
    // form numberText writes keeps its value only.
    bool putText(int col, int row, const QString& text)
    {
        auto colIt = cells.find(col);
        if (text.isEmpty()) {
            if (colIt == cells.end() || !colIt->second.erase(row))
                return false;
            if (colIt->second.empty())
                cells.erase(colIt);
            rowsDropped();
            return true;
        }
        double v = 0;
        if (basic::tryNumberTextValue(text, v))
            return putKeptNumber(col, row, v);
        return putOwnText(col, row, text);
    }
    // Writes a text that is not empty and not in the form numberText writes: the cell keeps it.
    bool putOwnText(int col, int row, const QString& text)
    {
        auto colIt = cells.find(col);
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        if (row <= column.lastRow()) {
            if (const QString* own = column.ownText(row); own && *own == text)
                return false;
        }
        Cell cell { text, 0.0, false };
        cell.numeric = basic::tryNumericValue(text, cell.value);
        if (!cell.numeric)
            cell.value = 0.0;
        if (column.putOwnText(row, std::move(cell)))
            rowFilled(row);
        return true;
    }
    // Writes a number as numberText would show it: the double is kept and its text made when asked for.
    // Values whose text is no number ("NaN", "Infinity", a 15-digit text past the largest double) are
    // written as that text.
    bool putNumber(int col, int row, double v)
    {
        if (!keepsAsNumber(v))
            return putText(col, row, basic::numberText(v));
        return putKeptNumber(col, row, v);
    }
    bool putKeptNumber(int col, int row, double v)
    {
        auto colIt = cells.find(col);
        CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
        if (column.putNumber(row, v))
            rowFilled(row);
        return true;
    }
    // values[i] to rows first + i of a data column, as putNumber writes each.
    void putNumbers(int col, int first, const double* values, std::size_t n)
    {
        if (n == 0)
            return;
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = i;
            while (j < n && keepsAsNumber(values[j]))
                ++j;
            if (j > i) {
                auto colIt = cells.find(col);
                CellColumn& column = colIt == cells.end() ? cells[col] : colIt->second;
                column.putNumbers(first + int(i), values + i, j - i);
                rowFilled(first + int(j) - 1);
            }
            for (; j < n && !keepsAsNumber(values[j]); ++j)
                putText(col, first + int(j), basic::numberText(values[j]));
            i = j;
        }
    }
    // Writes a cell read from elsewhere in the sheet as it was (a moved block keeps its numbers).
    void putCell(int col, int row, const Cell& cell)
    {
        if (cell.text.isNull())
            putKeptNumber(col, row, cell.value);
        else
            putText(col, row, cell.text);
    }
    // The last row holding text, 0 when none does. Kept up on writes, worked out again after removals.
    int lastDataRow() const
    {
        if (lastRowStale_) {
            lastRow_ = 0;
            for (const auto& [col, column] : cells)
                lastRow_ = std::max(lastRow_, column.lastRow());
            lastRowStale_ = false;
        }
        return lastRow_;
    }
    void rowFilled(int row)
    {
        if (!lastRowStale_)
            lastRow_ = std::max(lastRow_, row);
    }
    // Any removal or move of cells: the last data row is worked out again when next asked.
    void rowsDropped() { lastRowStale_ = true; }
    bool rowFilledAnywhere(int row) const
    {
        for (const auto& [col, column] : cells) {
            if (column.find(row))
                return true;
        }
        return false;
    }
    // Keeps the merges inside the sheet; one that shrinks to a single cell is no merge any more.
    void clipMerges()
    {
        std::erase_if(merges, [&](Block& b) {
            b.col2 = std::min(b.col2, maxCols);
            b.row2 = std::min(b.row2, maxRows);
            return b.col > b.col2 || b.row > b.row2 || (b.col == b.col2 && b.row == b.row2);
        });
    }

private:
    mutable int lastRow_ = 0;
    mutable bool lastRowStale_ = false;
};

// A normalised pair of a block; `all` for a -1 pair (shared by the editing and format files, which a
// unity build may compile together).
struct Span {
    int first = 0;
    int last = 0;
    bool all = false;
};

inline Span spanOf(int a, int b)
{
    if (a == AllCells && b == AllCells)
        return Span { 0, 0, true };
    return Span { std::min(a, b), std::max(a, b), false };
}

// Column 0 is another name for the first row-header column.
inline int canonicalCol(int col)
{
    return col == RowHeaderColBase ? RowNumberCol : col;
}
// A further row-header column (not the first) of a sheet with `count` of them.
inline bool isExtraRowHeaderCol(int col, int count)
{
    return col > RowHeaderColBase && col < RowHeaderColBase + count;
}

// A width or height read from outside: non-finite values refused (fallback), the rest clamped.
inline double saneSize(double v, double max, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, max) : fallback;
}

// Row 0 is another name for the first header row.
inline int canonicalRow(int row)
{
    return row == HeaderRowAlias ? HeaderRow1 : row;
}
inline bool isHeaderRow(int row)
{
    return row == HeaderRow1 || row == HeaderRow2;
}
inline int headerIndex(int row)
{
    return row - HeaderRow1;
}

} // namespace grid
