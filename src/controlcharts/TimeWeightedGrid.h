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

// One result column of numbers for rows 1.., right-aligned, each shown as the grid's number text.
struct TwNumberColumn {
    int col = 0;
    std::vector<double> values;
};

struct TwGridFill {
    ControlGridContent grid; // size, captions, hidden columns and the cells that are not numbers
    std::vector<TwNumberColumn> numbers;
    std::vector<std::pair<int, double>> widths; // set before the columns are fitted to their texts
    std::vector<std::pair<int, int>> boldCells; // (col, row)
};

// Writes the grid into the window's data view and widens every column too narrow for its caption or
// its longest text.
void fillTimeWeightedGrid(analysis::ControlForm& form, const TwGridFill& fill);

} // namespace controlcharts
