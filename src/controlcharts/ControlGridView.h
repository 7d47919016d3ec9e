// Makes a filled control-chart result grid readable in its view: no text cut off at a column's edge.
#pragma once

#include "controlcharts/ControlGridLayout.h"

namespace grid {
class SheetView;
}

namespace controlcharts {

// A column too narrow for its caption or its longest text is widened to hold it (a number cut off at
// the edge reads as another number). Where the grid has the code legend, each legend row spans the
// window's block of columns, and the block's last column grows until the longest legend text fits.
void fitControlGridView(grid::SheetView& view, const ControlGridContent& grid, ControlWindowKind kind);

} // namespace controlcharts
