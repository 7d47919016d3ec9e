// How a sheet column grows as a reading puts its cells in row after row: where each cell goes and the
// room its pages take, one model that CellColumn follows and the weighers of both sheet forms charge by.
#pragma once

#include "platform/grid/CellColumn.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <utility>

namespace grid {

// The bytes the C library hands out for a request of n (what it counts as in use): its 8-byte head and a
// 16-byte grain, 24 at least.
constexpr qint64 heapBlock(qint64 n)
{
    return n <= 0 ? 0 : std::max<qint64>(24, ((n + 8 + 15) & ~qint64(15)) - 8);
}

// What a cell's own text takes: its string, the header before its units and the closing null.
inline qint64 ownTextBytes(qint64 units)
{
    return heapBlock(16 + 2 * (units + 1));
}

// What a column takes on the heap as cells are put past its last row, fed the cells a reading puts
// (number, numbers, text) and placed by CellColumn::place and its room rules as the column places them: a
// column read from a file holds what its cells make, however the reading handed them over, so a sheet's
// weighers charge each cell what it adds there. A cell put anywhere else is charged the most a put may
// take (anywhereBytes).
class CellColumn::Growth {
public:
    // A column's entry in its sheet (a node of the sheet's map of columns: its links and its pair).
    static qint64 columnBytes()
    {
        return heapBlock(4 * qint64(sizeof(void*)) + qint64(sizeof(std::pair<const int, CellColumn>)));
    }
    // The most a cell put anywhere but past the last row may take: a page of its own (and its room in the
    // list of pages), or its share of a page split in two and the room it leaves.
    static qint64 anywhereBytes()
    {
        return 2 * qint64(sizeof(Page)) + heapBlock(qint64(sizeof(Cell))) + heapBlock(qint64(sizeof(int)))
            + 4 * qint64(sizeof(Cell) + sizeof(int));
    }

    // Whether a cell at row goes past the column's last row.
    bool past(int row) const { return !any_ || row > tail_.back; }

    // What a number kept without a text put at row past the last one adds; with decimals its page keeps
    // the decimals of its numbers (a byte each, doubled as they come).
    qint64 number(int row, bool decimals = false)
    {
        // The common case first: the next row of the last dense run, in the room it has.
        if (any_ && tail_.dense && row == tail_.back + 1 && tail_.size < room_ && tail_.size < DenseMax) {
            ++tail_.size;
            tail_.back = row;
            return decimals || decRoom_ > 0 ? pushDecimal() : 0;
        }
        const Place p = place(tailOrNull(), row, true);
        qint64 w = 0;
        if (p == Place::GeneralNext) {
            w += generalPush();
            ++trailing_;
            trailingDecimals_ = trailingDecimals_ || decimals;
            tail_.back = row;
            if (trailing_ == DenseRun) {
                // The run at the page's end moves to a dense page of its own, its decimals with it (put
                // one at a time, in room for twice as many at most).
                w += newPage() + arrayBytes(DenseRun, sizeof(double));
                const bool shown = trailingDecimals_;
                startDense(row, DenseRun, DenseRun);
                if (shown) {
                    decRoom_ = 2 * DenseRun;
                    w += arrayBytes(decRoom_, 1);
                }
            }
            return w;
        }
        w += p == Place::DenseNext ? denseNext(row, 1) : newDense(row, 1);
        if (decimals || decRoom_ > 0)
            w += pushDecimal();
        return w;
    }

    // What count numbers of rows row, row + 1, ... put past the last one add (their decimals apart).
    // paged, when given, is called after each page's share of them.
    qint64 numbers(int row, qint64 count, const std::function<void()>& paged = {})
    {
        qint64 w = 0;
        while (count > 0) {
            const Place p = place(tailOrNull(), row, true);
            qint64 k = 1;
            if (p == Place::DenseNext) {
                k = std::min<qint64>(count, qint64(DenseMax - tail_.size));
                w += denseNext(row, k);
            } else if (p == Place::GeneralNext) {
                w += number(row);
            } else {
                k = std::min<qint64>(count, qint64(DenseMax));
                w += newDense(row, k);
            }
            row += int(k);
            count -= k;
            if (paged)
                paged();
        }
        return w;
    }

    // The last page, when it is dense: its first row and its rows (none when it is not).
    std::pair<int, qint64> denseTail() const
    {
        if (!any_ || !tail_.dense)
            return { 0, 0 };
        return { tail_.back - int(tail_.size) + 1, qint64(tail_.size) };
    }

    // What a cell keeping its own text, put at row past the last one, adds beside its string.
    qint64 text(int row)
    {
        const Place p = place(tailOrNull(), row, false);
        qint64 w = 0;
        switch (p) {
        case Place::DenseException: {
            const std::size_t room = denseRoom(tail_.size + 1);
            if (room > room_) {
                w += arrayBytes(room, sizeof(double)) - arrayBytes(room_, sizeof(double));
                room_ = room;
            }
            const std::size_t exRoom = denseRoom(tail_.exceptions + 1);
            if (exRoom > exRoom_) {
                w += arrayBytes(exRoom, sizeof(int)) - arrayBytes(exRoom_, sizeof(int))
                    + arrayBytes(exRoom, sizeof(Cell)) - arrayBytes(exRoom_, sizeof(Cell));
                exRoom_ = exRoom;
            }
            ++tail_.size;
            if (decRoom_ > 0)
                w += pushDecimal();
            ++tail_.exceptions;
            tail_.back = row;
            return w;
        }
        case Place::DenseAfterFull:
            w += newPage() + arrayBytes(1, sizeof(double)) + arrayBytes(1, sizeof(int))
                + arrayBytes(1, sizeof(Cell));
            startDense(row, 1, 1);
            tail_.exceptions = 1;
            exRoom_ = 1;
            return w;
        case Place::GeneralNext:
            w += generalPush();
            tail_.back = row;
            trailing_ = 0;
            trailingDecimals_ = false;
            return w;
        default:
            w += newPage();
            any_ = true;
            tail_ = Tail { false, row, 0, 0 };
            room_ = 0;
            trailing_ = 0;
            trailingDecimals_ = false;
            return w + generalPush();
        }
    }

private:
    bool any_ = false;
    Tail tail_;
    std::size_t room_ = 0; // of the last page's doubles, or of its rows and cells
    std::size_t exRoom_ = 0; // of the last dense page's exceptions
    std::size_t decRoom_ = 0; // of the last dense page's decimals, kept once one of its numbers shows any
    std::size_t trailing_ = 0; // general: the numbers at its end, of rows one after another
    bool trailingDecimals_ = false; // any of those shows decimals
    std::size_t pages_ = 0;
    std::size_t pagesRoom_ = 0;

    const Tail* tailOrNull() const { return any_ ? &tail_ : nullptr; }
    static qint64 arrayBytes(std::size_t room, std::size_t size) { return heapBlock(qint64(room * size)); }
    qint64 newPage()
    {
        ++pages_;
        const std::size_t room = pagesRoom(pages_);
        qint64 w = 0;
        if (room > pagesRoom_) {
            w = arrayBytes(room, sizeof(Page)) - arrayBytes(pagesRoom_, sizeof(Page));
            pagesRoom_ = room;
        }
        return w;
    }
    // k numbers of rows row, row + 1, ... after the last dense page's last, which has room for them.
    qint64 denseNext(int row, qint64 k)
    {
        qint64 w = 0;
        const std::size_t room = denseRoom(tail_.size + std::size_t(k));
        if (room > room_) {
            w = arrayBytes(room, sizeof(double)) - arrayBytes(room_, sizeof(double));
            room_ = room;
        }
        tail_.size += std::size_t(k);
        tail_.back = row + int(k) - 1;
        return w;
    }
    // k numbers of rows row, row + 1, ... as a dense page of their own.
    qint64 newDense(int row, qint64 k)
    {
        const qint64 w = newPage() + arrayBytes(denseRoom(std::size_t(k)), sizeof(double));
        startDense(row + int(k) - 1, std::size_t(k), denseRoom(std::size_t(k)));
        return w;
    }
    void startDense(int back, std::size_t size, std::size_t room)
    {
        any_ = true;
        tail_ = Tail { true, back, size, 0 };
        room_ = room;
        exRoom_ = 0;
        decRoom_ = 0;
        trailing_ = 0;
        trailingDecimals_ = false;
    }
    // After the last dense page's last number: its decimals, a byte for each of its numbers once one shows
    // any, taken from then on as they come (begun in room for those before it, then doubled).
    qint64 pushDecimal()
    {
        const std::size_t need = tail_.size;
        if (need <= decRoom_)
            return 0;
        const std::size_t room
            = decRoom_ == 0 ? std::max<std::size_t>(1, 2 * (need - 1)) : std::max(need, 2 * decRoom_);
        const qint64 w = arrayBytes(room, 1) - arrayBytes(decRoom_, 1);
        decRoom_ = room;
        return w;
    }
    qint64 generalPush()
    {
        const std::size_t room = generalRoom(tail_.size + 1);
        qint64 w = 0;
        if (room > room_) {
            w = arrayBytes(room, sizeof(int)) - arrayBytes(room_, sizeof(int))
                + arrayBytes(room, sizeof(Cell)) - arrayBytes(room_, sizeof(Cell));
            room_ = room;
        }
        ++tail_.size;
        return w;
    }
};

} // namespace grid
