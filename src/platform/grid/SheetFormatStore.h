// Layered cell formats of a sheet (sheet, column, row, block, cell) where the latest setting wins.
#pragma once

#include "platform/grid/SheetTypes.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace grid {

// A value with the sequence number of the setting that wrote it; 0 means never set at this layer.
template <class T> struct Stamped {
    T value {};
    quint64 stamp = 0;
    bool operator==(const Stamped&) const = default;
};

// One layer's settings. Each field is independent, so bold on a column and a colour on a cell combine.
struct FormatRecord {
    Stamped<QString> fontName;
    Stamped<double> fontSize;
    Stamped<bool> bold;
    Stamped<bool> italic;
    Stamped<bool> underline;
    Stamped<quint32> foreColor;
    Stamped<quint32> backColor;
    Stamped<HAlign> hAlign;
    Stamped<CellType> cellType;
    Stamped<int> maxTextLength;

    // Takes every field of other that was set later than ours.
    void mergeNewer(const FormatRecord& other);
    bool empty() const;
    quint64 maxStamp() const;
    CellStyle toStyle() const;
    bool operator==(const FormatRecord&) const = default;
};

// A cell's record. Records never change once made (a setting makes a new one), so cells formatted
// alike share one: a block formatted cell by cell costs a map node per cell, not a record per cell.
using SharedFormat = std::shared_ptr<const FormatRecord>;

// A block that was formatted as a whole because it was too large to format cell by cell.
struct RangeFormat {
    int col = 0, row = 0, col2 = 0, row2 = 0; // normalised: col <= col2, row <= row2
    FormatRecord record;
};

// Storage of all formats. Column records apply to data rows (>= 1), row records to data columns
// (>= 1); header cells (rows -1000/-999, column 0) take their own cell records over the sheet's.
class FormatStore {
public:
    // Blocks larger than this many cells become one range record instead of per-cell records.
    static constexpr qint64 RangeThreshold = 4096;
    // The most range records a file's sheet keeps. The program makes one for each format command on a
    // block of more than RangeThreshold cells and drops those a later one covers, so ten thousand standing
    // ones are far beyond what a person formats by hand. A cell's style walks them all unless the cell
    // before it lay in the same block of cells that the same ranges cover (see resolve).
    static constexpr size_t MostRanges = 10000;

    FormatStore();

    CellStyle resolve(int col, int row) const;

    quint64 nextStamp() { return ++lastStamp_; }
    quint64 lastStamp() const { return lastStamp_; }
    void setLastStamp(quint64 stamp) { lastStamp_ = stamp; }

    // The record a setting writes to; col/row -1 select the column, row or sheet layer.
    FormatRecord& sheet() { return sheet_; }
    const FormatRecord& sheet() const { return sheet_; }
    FormatRecord& column(int col) { return cols_[col]; }
    FormatRecord& row(int row) { return rows_[row]; }
    // The record slot of a cell, made empty (null) when the cell has none yet; a setting replaces
    // the record in it, never changes the record.
    SharedFormat& cellSlot(int col, int row) { return cells_[col][row]; }
    // A cell's whole record, as a file gives it; it shares the record of the cell above or below
    // when that one is equal.
    void setCell(int col, int row, const FormatRecord& record);
    RangeFormat& addRange(int col, int row, int col2, int row2);
    std::vector<RangeFormat>& rangesForUpdate()
    {
        rangesState_.changed();
        return ranges_;
    }
    void dropEmptyRanges();

    // Drops every cell and range record in the normalised block (data cells only).
    void clearCells(int col, int row, int col2, int row2);
    void clearColumns(int col, int col2);
    void clearRows(int row, int row2);
    // Drops column/row records and cell records beyond the sheet's new bounds.
    void dropBeyond(int maxCols, int maxRows);
    // Row and column insertion (count > 0) and deletion (count < 0) at index `at`.
    void shiftRows(int at, int count);
    void shiftCols(int at, int count);
    // Cell records of one data cell, moved with its text by sorts and block moves.
    FormatRecord takeCell(int col, int row);
    void putCell(int col, int row, FormatRecord record);

    const std::map<int, FormatRecord>& columns() const { return cols_; }
    const std::map<int, FormatRecord>& rows() const { return rows_; }
    const std::map<int, std::map<int, SharedFormat>>& cells() const { return cells_; }
    const std::vector<RangeFormat>& ranges() const { return ranges_; }
    // How many range records the look-ups of styles have walked, all told: what a repaint costs.
    qint64 rangesWalked() const { return rangesWalked_.value(); }

private:
    FormatRecord sheet_;
    std::map<int, FormatRecord> cols_;
    std::map<int, FormatRecord> rows_;
    std::map<int, std::map<int, SharedFormat>> cells_; // col -> row -> record, header cells included
    std::vector<RangeFormat> ranges_;
    quint64 lastStamp_ = 0;

    // The count of range records walked, added to by look-ups from any thread (the cache beside them is
    // each thread's own); a copy starts from the count copied.
    class WalkCount {
    public:
        WalkCount() = default;
        WalkCount(const WalkCount& o)
            : n_(o.value())
        {
        }
        WalkCount& operator=(const WalkCount& o)
        {
            n_.store(o.value(), std::memory_order_relaxed);
            return *this;
        }
        void add(qint64 k) { n_.fetch_add(k, std::memory_order_relaxed); }
        qint64 value() const { return n_.load(std::memory_order_relaxed); }

    private:
        std::atomic<qint64> n_ { 0 };
    };
    mutable WalkCount rangesWalked_;

    // A number the ranges of no store ever had before, taken anew whenever they may change (and by a
    // copy): what the look-ups remember of the ranges over a block of cells holds for this number alone.
    class RangesState {
    public:
        RangesState()
            : id_(next())
        {
        }
        RangesState(const RangesState&)
            : id_(next())
        {
        }
        RangesState& operator=(const RangesState&)
        {
            id_ = next();
            return *this;
        }
        void changed() { id_ = next(); }
        quint64 id() const { return id_; }

    private:
        static quint64 next();
        quint64 id_;
    };
    RangesState rangesState_;
};

} // namespace grid
