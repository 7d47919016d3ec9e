// The attribute control charts: p and u from a column pair, c and np from one column of counts.
#pragma once

#include "controlcharts/AttributeCharts.h"

#include <vector>

namespace grid {
class SheetModel;
}
namespace shell {
class CommandTable;
class OrvexMainMDI;
}

namespace controlcharts {

// The column-pair set-ups of the p and u charts: check the selection, offer its columns in Selection.
void PSelect(shell::OrvexMainMDI& main);
void USelect(shell::OrvexMainMDI& main);
// Called by Selection's OK with the confirmation flag.
void PSelectView(shell::OrvexMainMDI& main, bool confirmed);
void USelectView(shell::OrvexMainMDI& main, bool confirmed);
// Called by ControlLimit's OK: limits estimated or typed (UserLimits).
void CView(shell::OrvexMainMDI& main);
void PnView(shell::OrvexMainMDI& main);

void registerAttributeCharts(shell::CommandTable& table);

// The cells of column col on the given rows, in their order: number cells as their values, any other
// cell (empty, text, beyond the data) read from its text.
std::vector<AttributeCell> attributeColumnCells(const grid::SheetModel& sheet, const std::vector<int>& rows, int col);

} // namespace controlcharts
