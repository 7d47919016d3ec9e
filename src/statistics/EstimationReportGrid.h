// The report grid of an interval or test as plain data, and its writing into a result window's grid.
#pragma once

#include "platform/grid/SheetTypes.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace grid {
class SheetModel;
}

namespace statistics {

struct ReportCell {
    int col = 0;
    int row = 0; // 0: the column-header row
    QString text;
};

// A run of numbers down one column, each shown as basic::numberText writes it. Long result columns go to
// the grid in one call this way instead of one text per cell. decimals >= 0 says the values are already
// rounded half to even to that many decimals, which lets their text lengths be found without writing them.
// The values are held, borrowed, or made on demand into a buffer the reader passes (a long report then
// needs one buffer for all its columns instead of one array each, and read a part at a time, a small one).
struct ReportNumbers {
    int col = 0;
    int firstRow = 1;
    std::vector<double> owned; // the values when the grid holds them
    std::span<const double> borrowed; // or the caller's, which outlive the grid
    std::size_t madeCount = 0; // or madeCount values made by make: make(k, out) writes values k, k + 1, ...
    std::function<void(std::size_t, std::span<double>)> make;
    int decimals = -1;

    // Values made at a time by forEachPart.
    static constexpr std::size_t PartSize = 8192;

    std::size_t size() const { return make ? madeCount : owned.empty() ? borrowed.size() : owned.size(); }
    // The values; made ones are written into buffer, which the span then shows.
    std::span<const double> values(std::vector<double>& buffer) const
    {
        if (make) {
            buffer.resize(madeCount);
            make(0, std::span<double>(buffer));
            return buffer;
        }
        return owned.empty() ? borrowed : std::span<const double>(owned);
    }
    // Values k, k + 1, ... into out: made, or copied from those held or borrowed. make may be called
    // from several threads at once for different parts (what it reads is not changed meanwhile).
    void valuesAt(std::size_t k, std::span<double> out) const
    {
        if (make) {
            make(k, out);
            return;
        }
        const std::span<const double> all = owned.empty() ? borrowed : std::span<const double>(owned);
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(k), out.size(), out.begin());
    }
    // Calls part(k, values k, k + 1, ...) over the values in order, made ones PartSize at a time into
    // buffer, held and borrowed ones at once; part returns false to stop.
    template <class F> void forEachPart(std::vector<double>& buffer, F&& part) const
    {
        if (!make) {
            part(std::size_t(0), owned.empty() ? borrowed : std::span<const double>(owned));
            return;
        }
        for (std::size_t k = 0; k < madeCount; k += PartSize) {
            const std::size_t n = std::min(PartSize, madeCount - k);
            buffer.resize(n);
            make(k, std::span<double>(buffer.data(), n));
            if (!part(k, std::span<const double>(buffer.data(), n)))
                return;
        }
    }
};

struct ReportGrid {
    int maxCols = 0;
    int maxRows = 0;
    std::vector<ReportCell> cells;
    std::vector<ReportNumbers> numberColumns; // rows apart from the cells'
    // Where made runs are made, by whoever reads them: one buffer for the report's life.
    mutable std::vector<double> numberBuffer;
    // Whole-column settings, index 0 for column 1.
    std::vector<grid::HAlign> columnAlign;
    std::vector<double> columnWidths;
    double fontSize = 10;
    // Cells that differ from their column.
    std::vector<std::pair<ReportCell, grid::HAlign>> cellAlign; // text unused
    std::vector<ReportCell> greyCells; // back colour RGB(240, 240, 240)
    std::vector<int> headerFontColumns; // header cells in the report's font size
    std::vector<ReportCell> boldCells; // text unused
    std::vector<int> hiddenColumns; // working values kept beside the report
    int rowHeightFirst = 0, rowHeightLast = 0;
    double rowHeight = 15;
    bool headerRowHidden = true;

    void set(int col, int row, const QString& text) { cells.push_back({ col, row, text }); }
    void align(int col, int row, grid::HAlign a) { cellAlign.push_back({ { col, row, {} }, a }); }
    void setNumbers(int col, int firstRow, std::vector<double>&& values, int decimals = -1)
    {
        numberColumns.push_back({ col, firstRow, std::move(values), {}, 0, {}, decimals });
    }
    // values must outlive the grid.
    void borrowNumbers(int col, int firstRow, std::span<const double> values, int decimals = -1)
    {
        numberColumns.push_back({ col, firstRow, {}, values, 0, {}, decimals });
    }
    // count values made by make whenever they are read; what make reads must outlive the grid.
    void makeNumbers(int col, int firstRow, std::size_t count, std::function<void(std::size_t, std::span<double>)> make,
        int decimals = -1)
    {
        numberColumns.push_back({ col, firstRow, {}, {}, count, std::move(make), decimals });
    }
    // The text written at (col, row), empty when none.
    QString text(int col, int row) const;
    // Every cell the report writes: texts and numbers.
    std::size_t cellCount() const;
};

// What the user is told when an analysis refuses its data.
struct Refusal {
    QString message;
    QString cancelLine; // empty: none
};

// A computed report or the refusal of its data.
struct ReportOutcome {
    std::optional<Refusal> refusal;
    ReportGrid grid;
    bool refused() const { return refusal.has_value(); }
};

inline ReportOutcome refuse(const QString& message, const QString& cancelLine)
{
    ReportOutcome o;
    o.refusal = Refusal { message, cancelLine };
    return o;
}

// The length of basic::numberText(value); decimals >= 0 says value is rounded half to even to that many
// decimals, and then, for up to 15 digits, the length is counted without writing the text.
int numberTextLength(double value, int decimals = -1);

// What writing a report found of one run's values, for fitting its column afterwards without reading
// them again: the largest magnitude of those that are numbers, whether any is below zero, whether any
// is NaN.
struct ReportRunExtent {
    double largest = 0;
    bool negative = false;
    bool nan = false;
    void add(std::span<const double> values);
    void join(const ReportRunExtent& other);
};
using ReportRunExtents = std::vector<ReportRunExtent>; // one per run, as in ReportGrid::numberColumns

// Sizes the grid, writes every cell and applies the formats: the report as the user sees it. With
// gathered, what the runs' values span is kept there as they are written.
void writeReportGrid(grid::SheetModel& sheet, const ReportGrid& report, ReportRunExtents* gathered = nullptr);

} // namespace statistics
