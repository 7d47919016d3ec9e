// CellColumn: writes, removals and the upkeep of its pages (reads that walk the pages are inline).
#include "platform/grid/CellColumn.h"

#include "platform/basic/ParallelParts.h"

#include <iterator>

namespace grid {

// Takes the dense flag, last row, size and number of exceptions from the last page, which is where
// rows past the end are placed. With no pages it returns false and leaves tail as the caller
// passed it.
bool CellColumn::tailOf(Tail& tail) const
{
    if (pages_.empty())
        return false;
    const Page& last = pages_.back();
    tail = Tail { last.dense, last.back(), last.size(), last.exRows.size() };
    return true;
}

// Room is taken for rows and cells together, and the capacity of rows stands for both, so the two
// lists should grow in step. A page's cell i belongs to its row i, and every change to one list
// has to be made to the other.
void CellColumn::roomForOneMore(Page& general)
{
    const std::size_t room = generalRoom(general.rows.size() + 1);
    if (room > general.rows.capacity()) {
        general.rows.reserve(room);
        general.cells.reserve(room);
    }
}

// Puts a number past the last row, wherever placeAfter says: on the end of the last dense run, on
// the end of the last general page, or in a new dense page. It leaves count_ alone: putNumber and
// appendRunHead add the row themselves once this has returned.
void CellColumn::appendNumberAt(int row, double v, quint8 decimals)
{
    switch (placeAfter(row, true)) {
    case Place::DenseNext: {
        Page& last = pages_.back();
        if (last.values.size() == last.values.capacity())
            last.values.reserve(denseRoom(last.values.size() + 1));
        last.values.push_back(v);
        last.pushDecimals(decimals);
        return;
    }
    case Place::GeneralNext: {
        Page& last = pages_.back();
        roomForOneMore(last);
        last.rows.push_back(row);
        last.cells.push_back(Cell { QString(), v, true, decimals });
        // The cell just added may complete a stretch of consecutive numbers long enough to leave
        // the general page for a dense one. Because of this, the last page may be another one
        // after the call.
        moveNumberTail(pages_.size() - 1);
        return;
    }
    default:
        roomForPages(pages_.size() + 1);
        pages_.push_back(densePage(row, v, decimals));
        return;
    }
}

// Puts as many of the n numbers as the last page takes and returns how many that was; the caller
// makes pages for the rest. A general page takes them one by one through one(i), until its tail
// turns into a dense run; a dense page takes them in bulk through append(values, i, k), which must
// lengthen values by exactly k. The index i counts from this call's first, not from the caller's.
template <class Append, class One>
std::size_t CellColumn::appendRunHead(int first, std::size_t n, Append&& append, One&& one)
{
    std::size_t done = 0;
    while (done < n) {
        const int row = first + int(done);
        const Place p = placeAfter(row, true);
        if (p == Place::GeneralNext) {
            appendNumberAt(row, one(done), 0);
            ++count_;
            ++done;
            continue;
        }
        if (p != Place::DenseNext)
            break;
        Page& last = pages_.back();
        // Bounded by what the page may still hold: with space for 10 more values and 25 numbers
        // left, k is 10, and the next round asks placeAfter again about the row after them.
        const std::size_t k = std::min(n - done, DenseMax - last.values.size());
        const std::size_t room = denseRoom(last.values.size() + k);
        if (room > last.values.capacity())
            last.values.reserve(room);
        append(last.values, done, k);
        // append lengthened values alone; decimals, when the page keeps any, has to match it entry
        // for entry.
        last.fitDecimals();
        count_ += k;
        done += k;
    }
    return done;
}

// Writes a number and returns whether the row was empty before, adding to count_ only in that
// case. Past the last row it appends; within a dense run it overwrites by index; in a gap before a
// run it joins a neighbouring page where one has space; in a general page emplaceGeneral finds or
// makes the cell.
bool CellColumn::putNumber(int row, double v, quint8 decimals)
{
    // Negative zero equals 0 in this comparison, so it is stored as plain 0.0; every other value,
    // NaN included, passes unchanged.
    v = v == 0 ? 0.0 : v;
    if (pages_.empty() || row > pages_.back().back()) {
        // The common case, a run of numbers read row after row: the next row of the last dense run,
        // which has room for it (as place() puts it).
        Page* last = pages_.empty() ? nullptr : &pages_.back();
        if (last && last->dense && row == last->first + int(last->values.size())
            && last->values.size() < last->values.capacity() && last->values.size() < DenseMax) {
            last->values.push_back(v);
            last->pushDecimals(decimals);
        } else {
            appendNumberAt(row, v, decimals);
        }
        ++count_;
        return true;
    }
    // The row is at or before the column's last row here, so pageFor finds a page: the first one
    // that ends at or after row. The row may still lie in the gap before that page.
    const std::size_t p = pageFor(row);
    Page& page = pages_[p];
    if (page.dense) {
        if (row >= page.first) {
            // In a run starting at row 10, row 13 is entry 3. An exception on the row has to go as
            // well, since its cell would otherwise still be read in place of the new number.
            page.values[std::size_t(row - page.first)] = v;
            page.setDecimalsAt(std::size_t(row - page.first), decimals);
            dropExceptions(page, row, row);
            return false;
        }
        // An empty row before a dense run: join the run before it or this one, else a page of its own.
        if (p > 0 && pages_[p - 1].dense && pages_[p - 1].back() + 1 == row
            && pages_[p - 1].values.size() < DenseMax) {
            pages_[p - 1].values.push_back(v);
            pages_[p - 1].pushDecimals(decimals);
        } else if (row + 1 == page.first && page.values.size() < PageMax) {
            // Inserting at the front moves every value of the page, and this is allowed only below
            // PageMax values. The page's first row steps back by one afterwards, so that each
            // value keeps its row.
            page.values.insert(page.values.begin(), v);
            // An empty decimals list means 0 for the whole page, so it stays empty if the new
            // number has 0 too. Otherwise it is first filled up to the old number of values
            // (values has already grown, hence the minus one) and then gets the new entry in
            // front.
            if (decimals != 0 || !page.decimals.empty()) {
                page.decimals.resize(page.values.size() - 1);
                page.decimals.insert(page.decimals.begin(), decimals);
            }
            page.first = row;
        } else if (p > 0 && !pages_[p - 1].dense && pages_[p - 1].rows.size() < PageMax) {
            // pageFor passed over this page, so all its rows lie before row, and adding at the end
            // keeps them sorted.
            pages_[p - 1].rows.push_back(row);
            pages_[p - 1].cells.push_back(Cell { QString(), v, true, decimals });
        } else {
            pages_.insert(pages_.begin() + std::ptrdiff_t(p), densePage(row, v, decimals));
        }
        ++count_;
        return true;
    }
    // The row lies in a general page or in the gap before one. emplaceGeneral adds a new row to
    // count_ itself, so nothing is counted here.
    auto [cell, added] = emplaceGeneral(p, row);
    *cell = Cell { QString(), v, true, decimals };
    return added;
}

// Replaces the whole cell, whatever emplace found there: a number taken out of a dense run is
// overwritten by content. Returns whether the row was empty before.
bool CellColumn::putOwnText(int row, Cell&& content)
{
    auto [cell, added] = emplace(row);
    *cell = std::move(content);
    return added;
}

// Writes n numbers to consecutive rows and returns how many of those rows were empty before: 0
// inside one dense run, n past the last row, otherwise n less the rows erased to make way. Four
// numbers written over two filled rows and two empty ones return 2. Their decimals become 0.
std::size_t CellColumn::putNumbers(int first, const double* values, std::size_t n)
{
    if (n == 0)
        return 0;
    const int last = first + int(n) - 1;
    // Rewriting rows inside one dense run copies over them.
    const std::size_t p0 = pageFor(first);
    if (p0 < pages_.size() && pages_[p0].dense && pages_[p0].first <= first && pages_[p0].back() >= last) {
        Page& page = pages_[p0];
        copyNumbers(page.values.data() + (first - page.first), values, n);
        if (!page.decimals.empty())
            std::fill_n(page.decimals.begin() + (first - page.first), n, quint8(0));
        // The run's own values are now what these rows hold, so the exceptions that stood in front
        // of them go. All the rows were filled already, which is why count_ stays and 0 is
        // returned.
        dropExceptions(page, first, last);
        return 0;
    }
    if (pages_.empty() || first > pages_.back().back()) {
        // Past the last row: where place() puts them, as one at a time would, a page's worth at a time.
        auto append = [values](std::vector<double>& to, std::size_t from, std::size_t k) {
            const std::size_t old = to.size();
            to.insert(to.end(), values + from, values + from + k);
            for (std::size_t i = old; i < to.size(); ++i)
                to[i] = to[i] == 0 ? 0.0 : to[i];
        };
        std::size_t done = 0;
        while (done < n) {
            // appendRunHead counts from 0 at the row it is given, so its indexes are moved on by
            // the numbers already placed. The value is copied because done changes once the call
            // returns.
            const std::size_t from = done;
            done += appendRunHead(
                first + int(done), n - done,
                [&](std::vector<double>& to, std::size_t i, std::size_t k) { append(to, from + i, k); },
                [&](std::size_t i) { return values[from + i] == 0 ? 0.0 : values[from + i]; });
            if (done == n)
                break;
            // A dense run of its own: its room is taken for all it will hold, and filled at once.
            const std::size_t k = std::min(n - done, DenseMax);
            Page page;
            page.dense = true;
            page.first = first + int(done);
            page.values.reserve(denseRoom(k));
            append(page.values, done, k);
            roomForPages(pages_.size() + 1);
            pages_.push_back(std::move(page));
            count_ += k;
            done += k;
        }
        return n;
    }
    // The old contents go first, so that the new pages never overlap existing ones. Only then is
    // the place for them looked up, since erasing can split or remove pages and so change their
    // indexes.
    const std::size_t dropped = eraseRange(first, last);
    std::size_t p = pageForRunAt(first);
    std::size_t done = 0;
    if (p > 0 && pages_[p - 1].dense && pages_[p - 1].back() + 1 == first) {
        std::vector<double>& prev = pages_[p - 1].values;
        // The comparison comes before the subtraction because the sizes are unsigned: a page
        // holding DenseMax values or more would otherwise give a huge difference instead of 0.
        const std::size_t take = std::min(n, DenseMax > prev.size() ? DenseMax - prev.size() : 0);
        const std::size_t old = prev.size();
        // A run read in pieces grows its page as a vector does, but never beyond what a page holds.
        if (old + take > prev.capacity())
            prev.reserve(std::min(DenseMax, std::max(2 * prev.capacity(), old + take)));
        prev.resize(old + take);
        copyNumbers(prev.data() + old, values, take);
        pages_[p - 1].fitDecimals();
        done = take;
    }
    std::vector<Page> fresh;
    // Rounded up to whole pages: if DenseMax were 100, 250 numbers would need (250 + 99) / 100 = 3
    // pages, and none left would need 0.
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
    // eraseRange has already taken the dropped rows off count_, so all n are added here, while the
    // caller is told only of the net gain.
    count_ += n;
    return n - dropped;
}

// Sets the decimals of numbers already in the column for the n rows from first. make(i, out, k)
// writes k of them, starting with that of row first + i. General cells are done here one by one;
// dense pages are gathered and shared out among threads, so make must bear being called from
// several at once and in no fixed order.
void CellColumn::fillDecimals(
    int first, std::size_t n, const std::function<void(std::size_t, quint8*, std::size_t)>& make)
{
    // Reckoned in 64 bits, so that a range reaching the largest row number does not overflow an
    // int.
    const qint64 last = qint64(first) + qint64(n) - 1;
    std::vector<std::size_t> dense;
    for (std::size_t p = pageFor(first); p < pages_.size() && pages_[p].front() <= last; ++p) {
        Page& page = pages_[p];
        if (page.dense) {
            if (page.back() >= first && page.first <= last)
                dense.push_back(p);
            continue;
        }
        // A short run put after texts lies in their general page, a cell each.
        const auto from = std::lower_bound(page.rows.begin(), page.rows.end(), first);
        for (auto it = from; it != page.rows.end() && *it <= last; ++it) {
            Cell& cell = page.cells[std::size_t(it - page.rows.begin())];
            if (cell.text.isNull() && cell.numeric)
                make(std::size_t(*it - first), &cell.decimals, 1);
        }
    }
    basic::parallelParts(dense.size(), 2, [&](std::size_t from, std::size_t to) {
        // Room for a page's decimals made aside, freed with the part: a thread's own room kept between
        // readings would grow with whichever pages that thread happened to take, memory no sheet is charged.
        std::vector<quint8> made;
        for (std::size_t j = from; j < to; ++j) {
            Page& page = pages_[dense[j]];
            const int a = std::max(first, page.first);
            // The part of the range that lies in this page. For a page of rows 100 to 199 and a
            // range of 150 to 170, count is 21, make starts at index 0, and the results go to
            // entry 50 onwards of the page's decimals.
            const int b = int(std::min<qint64>(last, page.back()));
            const std::size_t count = std::size_t(b - a) + 1;
            if (!page.decimals.empty()) {
                make(std::size_t(a - first), page.decimals.data() + (a - page.first), count);
                continue;
            }
            // A page whose numbers all show numberText's own form keeps no decimals: they are made aside
            // first, and taken only when one is not 0.
            made.resize(count);
            make(std::size_t(a - first), made.data(), count);
            if (std::all_of(made.begin(), made.end(), [](quint8 k) { return k == 0; }))
                continue;
            // Values of the page outside the range get 0 here, which is what the empty list meant
            // for them.
            page.decimals.resize(page.values.size());
            std::copy(made.begin(), made.end(), page.decimals.begin() + (a - page.first));
        }
    });
}

// Takes over part's pages, moved down by rowOffset, and leaves part empty. The pages go on the end
// without any merging or sorting, so every shifted row must come after the last row here; pageFor
// relies on that order.
void CellColumn::appendShifted(CellColumn&& part, int rowOffset)
{
    // The last page here takes no more rows once part's pages follow it, nor does part's own last page
    // from part: the room either kept to grow into would mostly stay empty (a stretch of a wide file
    // leaves a few hundred rows in room for DenseMax). Rows appended later grow a page again.
    auto trimLast = [](std::vector<Page>& pages) {
        if (!pages.empty() && pages.back().dense
            && pages.back().values.capacity() > 2 * pages.back().values.size()) {
            pages.back().values.shrink_to_fit();
            pages.back().decimals.shrink_to_fit();
        }
    };
    if (!part.pages_.empty()) {
        trimLast(pages_);
        trimLast(part.pages_);
    }
    // A dense page keeps its rows as a first row and the rows of its exceptions, a general page as
    // a list of rows. Whichever lists a page does not use are empty, so their loops do nothing.
    for (Page& page : part.pages_) {
        if (page.dense)
            page.first += rowOffset;
        for (int& r : page.exRows)
            r += rowOffset;
        for (int& r : page.rows)
            r += rowOffset;
    }
    if (pages_.empty())
        pages_ = std::move(part.pages_);
    else
        pages_.insert(pages_.end(), std::make_move_iterator(part.pages_.begin()),
            std::make_move_iterator(part.pages_.end()));
    count_ += part.count_;
    part.pages_.clear();
    part.count_ = 0;
}

// Clears the n rows and puts dense pages there whose values have room but no entries yet,
// returning a pointer to each page's values. The rows are already in count_, so the caller must
// bring every array to its full length before the column is used again. The pointers hold only
// until pages_ changes.
std::vector<std::vector<double>*> CellColumn::openNumbers(int first, std::size_t n)
{
    const int last = first + int(n) - 1;
    eraseRange(first, last);
    std::size_t p = pageForRunAt(first);
    std::vector<Page> fresh((n + DenseMax - 1) / DenseMax);
    for (std::size_t j = 0; j < fresh.size(); ++j) {
        fresh[j].dense = true;
        fresh[j].first = first + int(j * DenseMax);
        // Each page but the last is to hold DenseMax values, the last one what remains: if
        // DenseMax were 100, 250 rows would make pages of 100, 100 and 50.
        fresh[j].values.reserve(denseRoom(std::min(DenseMax, n - j * DenseMax)));
    }
    roomForPages(pages_.size() + fresh.size());
    pages_.insert(pages_.begin() + std::ptrdiff_t(p), std::make_move_iterator(fresh.begin()),
        std::make_move_iterator(fresh.end()));
    count_ += n;
    std::vector<std::vector<double>*> arrays(fresh.size());
    for (std::size_t j = 0; j < arrays.size(); ++j)
        arrays[j] = &pages_[p + j].values;
    return arrays;
}

// Fills n rows with numbers that make(i, out, k) writes straight into the pages, i counting from
// the first row asked for. Rows past the end top up the last page first; the remainder goes into
// pages from openNumbers, which are filled in parallel, each by one thread, so make must bear
// being called from several at once.
void CellColumn::fillNumbers(
    int first, std::size_t n, const std::function<void(std::size_t, double*, std::size_t)>& make)
{
    if (n == 0)
        return;
    std::size_t head = 0;
    if (!pages_.empty() && first > pages_.back().back()) {
        // The last page topped up here, on this core: as one at a time would put them.
        head = appendRunHead(
            first, n,
            [&](std::vector<double>& to, std::size_t from, std::size_t k) {
                const std::size_t old = to.size();
                to.resize(old + k);
                make(from, to.data() + old, k);
            },
            [&](std::size_t from) {
                double v = 0;
                make(from, &v, 1);
                return v;
            });
        if (head == n)
            return;
        // From here on first and n describe what is left. make still counts from the original
        // first row, which is why head is added back when it is called below.
        first += int(head);
        n -= head;
    }
    const std::vector<std::vector<double>*> arrays = openNumbers(first, n);
    auto rowsOf = [&](std::size_t j) { return std::min(DenseMax, n - j * DenseMax); };
    try {
        basic::parallelParts(arrays.size(), 2, [&](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j) {
                std::vector<double>& values = *arrays[j];
                values.resize(rowsOf(j));
                make(head + j * DenseMax, values.data(), values.size());
            }
        });
    } catch (...) {
        // The run's rows are left empty.
        for (std::size_t j = 0; j < arrays.size(); ++j)
            if (arrays[j]->size() != rowsOf(j))
                arrays[j]->assign(rowsOf(j), 0.0);
        // A dense page's last row follows from how many values it has, so the arrays left short
        // had to be brought to full length before this call could find their rows. It also takes
        // the rows back off count_.
        eraseRange(first, first + int(n) - 1);
        throw;
    }
}

// Empties the rows from lo to hi, both included, takes them off count_ and returns how many were
// filled. In a dense run of rows 10 to 19, erasing 13 to 15 gives ia = 3 and ib = 6: three rows
// drop, 10 to 12 stay, and 16 to 19 become a new page.
std::size_t CellColumn::eraseRange(int lo, int hi)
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
                if (!page.decimals.empty())
                    upper.decimals.assign(page.decimals.begin() + std::ptrdiff_t(ib), page.decimals.end());
                // Exceptions above the gap move to the new page before those inside it are
                // dropped, which leaves this page with only those of the rows it keeps.
                moveExceptions(page, b + 1, upper);
                dropExceptions(page, a, b);
                page.values.resize(ia);
                page.fitDecimals();
                pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
                // Values remain above the gap, so the range ended inside this page and no later
                // page is touched. Going on would also be wrong with page, a reference the
                // insertion may have left dangling.
                break;
            }
            dropExceptions(page, a, b);
            page.values.erase(
                page.values.begin() + std::ptrdiff_t(ia), page.values.begin() + std::ptrdiff_t(ib));
            if (!page.decimals.empty())
                page.decimals.erase(
                    page.decimals.begin() + std::ptrdiff_t(ia), page.decimals.begin() + std::ptrdiff_t(ib));
            // When the head of the run goes, the first remaining value is that of row b + 1. A run
            // losing its tail keeps its first row, and one losing everything is removed below.
            if (ia == 0)
                page.first = b + 1;
            continue;
        }
        const auto a = std::lower_bound(page.rows.begin(), page.rows.end(), lo);
        const auto b = std::upper_bound(a, page.rows.end(), hi);
        // Turned into indexes before erasing, because the same stretch has to be cut from cells
        // after the iterators into rows are no longer valid.
        const std::ptrdiff_t ia = a - page.rows.begin(), ib = b - page.rows.begin();
        dropped += std::size_t(ib - ia);
        page.rows.erase(a, b);
        page.cells.erase(page.cells.begin() + ia, page.cells.begin() + ib);
    }
    if (dropped > 0) {
        count_ -= dropped;
        // Emptied pages are removed in one go after the loop, so the index p stayed right during
        // it. None may remain, as front() and back() need a row to answer with.
        std::erase_if(pages_, [](const Page& page) { return page.size() == 0; });
    }
    return dropped;
}

// Appends the numbers found from lo to hi to values, in row order, and the stretches of rows they
// came from to runs, as first row and length. Rows without a number are left out of both, so the
// lengths added to runs sum up to the values added.
void CellColumn::appendNumbers(
    int lo, int hi, std::vector<double>& values, std::vector<std::pair<int, int>>& runs) const
{
    // A stretch that begins where the last one ended is joined to it, across pages too: after (5,
    // 3), two rows from row 8 make (5, 5).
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
            // Copies the run in stretches between exceptions that hold no number. With rows 10 to
            // 19 and a text in row 14, the first round copies 10 to 13 and the second 15 to 19.
            // Two texts in neighbouring rows give an empty stretch, which is skipped.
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
                    // A row with an exception has its true number in the exception's cell, and
                    // what the run's values hold for it need not be the same, so the copied entry
                    // is replaced.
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

// Moves the rows from at onwards by count: down for inserted rows, up for removed ones, whose
// contents are erased first. With at = 10 and count = -3, rows 10 to 12 are erased and row 13
// becomes row 10. The order of the rows does not change, so no page needs sorting.
void CellColumn::shiftRows(int at, int count)
{
    if (count == 0)
        return;
    if (count < 0)
        eraseRange(at, at - count - 1);
    // A dense run across the insertion point splits there: its upper part moves away.
    splitAt(at);
    // After the split no dense run begins before at and reaches past it, so dense pages move
    // whole. A general page is not split and may hold rows on both sides, hence the test of each
    // row below.
    for (std::size_t p = pageFor(at); p < pages_.size(); ++p) {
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

// Cuts the dense run that holds row in two, so that row begins the second page. It does nothing
// when the row is past the end, in a general page, or already at or before the start of its run.
// No rows are added or lost, so count_ stays.
void CellColumn::splitAt(int row)
{
    const std::size_t p = pageFor(row);
    if (p == pages_.size() || !pages_[p].dense || pages_[p].first >= row)
        return;
    // Everything that takes memory comes first, while the page is untouched.
    Page upper;
    upper.dense = true;
    upper.first = row;
    const Page& source = pages_[p];
    upper.values.assign(source.values.begin() + (row - source.first), source.values.end());
    if (!source.decimals.empty())
        upper.decimals.assign(source.decimals.begin() + (row - source.first), source.decimals.end());
    const auto ex = std::lower_bound(source.exRows.begin(), source.exRows.end(), row);
    const std::ptrdiff_t ie = ex - source.exRows.begin();
    upper.exRows.assign(ex, source.exRows.end());
    upper.exCells.assign(source.exCells.begin() + ie, source.exCells.end());
    // Room for one more page is taken before the old page is cut, so the insertion at the end does
    // not have to allocate. This may move the pages, so the page is looked up again afterwards.
    pages_.reserve(pages_.size() + 1);
    Page& page = pages_[p];
    page.exRows.erase(page.exRows.begin() + ie, page.exRows.end());
    page.exCells.erase(page.exCells.begin() + ie, page.exCells.end());
    page.values.resize(std::size_t(row - page.first));
    page.fitDecimals();
    pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
}

// Returns the index at which pages for a run starting at first are to be inserted; the run's rows
// must have been emptied before. A general page with rows on both sides is split: rows 2, 5 and 40
// with first = 10 become a page of 2 and 5 and one of 40, and the index of the latter is returned.
std::size_t CellColumn::pageForRunAt(int first)
{
    std::size_t p = pageFor(first);
    if (p < pages_.size() && !pages_[p].dense && pages_[p].front() < first) {
        Page& page = pages_[p];
        const auto it = std::lower_bound(page.rows.begin(), page.rows.end(), first);
        const std::ptrdiff_t k = it - page.rows.begin();
        Page upper;
        upper.rows.assign(it, page.rows.end());
        upper.cells.assign(
            std::make_move_iterator(page.cells.begin() + k), std::make_move_iterator(page.cells.end()));
        page.rows.erase(it, page.rows.end());
        page.cells.erase(page.cells.begin() + k, page.cells.end());
        pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(upper));
        ++p;
    }
    return p;
}

CellColumn::Page CellColumn::densePage(int row, double v, quint8 decimals)
{
    Page page;
    page.dense = true;
    page.first = row;
    page.values.push_back(v);
    page.pushDecimals(decimals);
    return page;
}

// Removes the exceptions of rows lo to hi, both included, leaving the run's values as they are.
// The caller has to overwrite or erase those, since they may be mere placeholders.
void CellColumn::dropExceptions(Page& page, int lo, int hi)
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

// Moves the exceptions from row onwards into to, replacing any it had, so to should be a newly
// made page. The values that go with them are moved by the caller.
void CellColumn::moveExceptions(Page& from, int row, Page& to)
{
    const auto a = std::lower_bound(from.exRows.begin(), from.exRows.end(), row);
    if (a == from.exRows.end())
        return;
    const std::ptrdiff_t ia = a - from.exRows.begin();
    to.exRows.assign(a, from.exRows.end());
    to.exCells.assign(
        std::make_move_iterator(from.exCells.begin() + ia), std::make_move_iterator(from.exCells.end()));
    from.exRows.erase(a, from.exRows.end());
    from.exCells.erase(from.exCells.begin() + ia, from.exCells.end());
}

void CellColumn::copyNumbers(double* to, const double* from, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i] == 0 ? 0.0 : from[i];
}

// Turns the last DenseRun cells of general page p into a dense page of their own if they hold no
// text and their rows follow one another. Rows 4, 7, 8, 9 with a DenseRun of 3 would leave 4
// behind and start a run at 7. The rows are only moved, so count_ stays.
void CellColumn::moveNumberTail(std::size_t p)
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
    run.values.reserve(denseRoom(DenseRun));
    for (std::size_t k = n - DenseRun; k < n; ++k) {
        run.values.push_back(page.cells[k].value);
        run.pushDecimals(page.cells[k].decimals);
    }
    roomForPages(pages_.size() + 1);
    // Looked up again, since making room may have moved the pages and left the earlier reference
    // dangling.
    Page& from = pages_[p];
    from.rows.resize(n - DenseRun);
    from.cells.resize(n - DenseRun);
    // If the run took every cell, it replaces the general page, as an empty page must not stay in
    // the list.
    if (from.rows.empty())
        from = std::move(run);
    else
        pages_.insert(pages_.begin() + std::ptrdiff_t(p + 1), std::move(run));
}

// Finds the cell of a row, or makes one, and returns it with whether the row was empty before. A
// number inside a dense run is first given a cell of its own holding the same value and decimals,
// so the caller may change it or replace it. The pointer holds only until the column next changes.
std::pair<Cell*, bool> CellColumn::emplace(int row)
{
    if (pages_.empty() || row > pages_.back().back()) {
        // Counted once it is in: a write that runs out of memory adds nothing.
        const auto added = [this](Cell* cell) {
            ++count_;
            return std::pair { cell, true };
        };
        switch (placeAfter(row, false)) {
        case Place::GeneralNext: {
            Page& last = pages_.back();
            roomForOneMore(last);
            last.rows.push_back(row);
            last.cells.emplace_back();
            return added(&last.cells.back());
        }
        case Place::DenseException: {
            // A text right after a run of numbers (a pasted "74.010" among plain numbers) joins the run
            // as an exception while texts stay few there.
            Page& last = pages_.back();
            if (last.values.size() == last.values.capacity())
                last.values.reserve(denseRoom(last.values.size() + 1));
            if (last.exRows.size() == last.exRows.capacity()) {
                last.exRows.reserve(denseRoom(last.exRows.size() + 1));
                last.exCells.reserve(denseRoom(last.exRows.size() + 1));
            }
            // The text itself goes into the exception; this 0.0 only holds its place, because a
            // run finds a row's value by its distance from the first row.
            last.values.push_back(0.0);
            last.pushDecimals(0);
            last.exRows.push_back(row);
            last.exCells.emplace_back();
            return added(&last.exCells.back());
        }
        case Place::DenseAfterFull: {
            // A full run with few texts: the next run starts with this one.
            Page next;
            next.dense = true;
            next.first = row;
            next.values.push_back(0.0);
            next.exRows.push_back(row);
            next.exCells.emplace_back();
            roomForPages(pages_.size() + 1);
            pages_.push_back(std::move(next));
            return added(&pages_.back().exCells.back());
        }
        default: {
            // No room is taken ahead: a sheet of scattered single cells keeps one small page each.
            roomForPages(pages_.size() + 1);
            pages_.emplace_back();
            Page& last = pages_.back();
            last.rows.push_back(row);
            last.cells.emplace_back();
            return added(&last.cells.back());
        }
        }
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
        // Looked for before the limit is checked, so a row that already has a cell never causes a
        // split.
        if (ex != page.exRows.end() && *ex == row)
            return { &page.exCells[e], false };
        // Value and decimals are read out now, because the page is cut or even removed before they
        // go into the row's own cell.
        const std::size_t k = std::size_t(row - page.first);
        const double v = page.values[k];
        const quint8 decimals = page.decimalsAt(k);
        if (page.exRows.size() < ExceptionMax) {
            page.exRows.insert(ex, row);
            page.exCells.insert(
                page.exCells.begin() + std::ptrdiff_t(e), Cell { QString(), v, true, decimals });
            return { &page.exCells[e], false };
        }
        // The run has all the exceptions it may have, so it is split around the row. For row 14 of
        // a run of 10 to 19, k is 4: rows 10 to 13 stay and 15 to 19 form the new page. If the row
        // was the last of the run, the new page would be empty and is not inserted.
        Page upper;
        upper.dense = true;
        upper.first = row + 1;
        upper.values.assign(page.values.begin() + std::ptrdiff_t(k + 1), page.values.end());
        if (!page.decimals.empty())
            upper.decimals.assign(page.decimals.begin() + std::ptrdiff_t(k + 1), page.decimals.end());
        moveExceptions(page, row + 1, upper);
        page.values.resize(k);
        page.fitDecimals();
        std::size_t at = p + 1;
        // The row was the first of its run, so nothing stays before it; the emptied page goes and
        // what follows moves into its index. Only then can the page before at be a general one,
        // which the check below may let the row join.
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
            prev.cells.push_back(Cell { QString(), v, true, decimals });
            return { &prev.cells.back(), false };
        }
        Page single;
        single.rows.push_back(row);
        single.cells.push_back(Cell { QString(), v, true, decimals });
        pages_.insert(pages_.begin() + std::ptrdiff_t(at), std::move(single));
        // False, as the row held a number all along: it changed pages but was counted before.
        return { &pages_[at].cells.back(), false };
    }
    return emplaceGeneral(p, row);
}

// Finds or adds a row in general page p, keeping its rows sorted, and counts a new one. A page
// grown beyond PageMax is split in half, and the cell is then reached through whichever half it
// fell into: of 6 rows, index 4 becomes index 1 of the upper page.
std::pair<Cell*, bool> CellColumn::emplaceGeneral(std::size_t p, int row)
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

} // namespace grid
