// The result grids of the CUSUM, EWMA, moving-average and CV charts: whole number columns written in
// one call each, the few other cells (captions, marks) as cell records, and column widths that show
// every text in full. These grids have no code legend below their rows.
#pragma once

#include "controlcharts/ControlGridLayout.h"

#include <utility>
#include <vector>

namespace analysis {
class ControlForm;
}

namespace controlcharts {

struct TwGridFill {
    ControlGridContent grid; // size, captions, hidden columns, number runs and the other cells
    std::vector<std::pair<int, double>> widths; // set before the columns are fitted to their texts
    std::vector<std::pair<int, int>> boldCells; // (col, row)
};

// The run's first value whose text is longer than `longer` characters and than every value before it:
// its index in the run and its text length; index -1 when none is longer.
struct TwLongestNumber {
    int index = -1;
    int length = 0;
};
TwLongestNumber longestNumberText(const NumberRun& run, int longer);

// Writes the grid into the window's data view and widens every column too narrow for its caption or
// its longest text.
void fillTimeWeightedGrid(analysis::ControlForm& form, const TwGridFill& fill);

} // namespace controlcharts
