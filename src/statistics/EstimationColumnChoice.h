// The two-column choice of the two-sample analyses, and the reading of their columns.
#pragma once

#include <vector>

namespace grid {
class SheetModel;
}
namespace shell {
class OrvexMainMDI;
struct SharedState;
} // namespace shell

namespace statistics {

// The mean-interval set-up (modes 5 and 6): logs its start, checks the selection, shows Selection.
void TwoMeanSelect(shell::OrvexMainMDI& main);
// The set-up of the other two-column analyses (modes 7 to 11); significanceLevel offers the level box.
void PopulationSelect(shell::OrvexMainMDI& main, bool significanceLevel);

// The worksheet the analyses read: the active one, or the one recorded while a hidden dialog left none.
const grid::SheetModel* analysisSheet(shell::OrvexMainMDI& main);

// The rows BlockRow..BlockRow2 in the block's direction, without the rows past the data (all empty).
std::vector<int> blockRows(const shell::SharedState& st, int dataRowCnt);
// The block's columns in its direction, without the columns past the data.
std::vector<int> blockColumns(const shell::SharedState& st, int dataColCnt);

// The data values of one column over the block's rows.
std::vector<double> readColumn(const grid::SheetModel& sheet, int column, const shell::SharedState& st);

// Every data value of the block: by columns (each column in the row direction) or by rows.
std::vector<double> readBlockValues(
    const grid::SheetModel& sheet, const shell::SharedState& st, bool byColumns);

// Pairs of two columns read row by row: rows with neither value are skipped; a row with only one
// value makes the read fail (false).
bool readPairs(const grid::SheetModel& sheet, int column1, int column2, const shell::SharedState& st,
    std::vector<double>& x, std::vector<double>& y);

} // namespace statistics
