// Puts a computed control chart and its result grid into the chart and grid models of the window.
#pragma once

#include "controlcharts/ControlWindowResult.h"

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace controlcharts {

struct ChartLoadOptions {
    QString caption; // the window caption, for a chart whose header repeats it
    // Reduce chart group 2 to one series of one point; the R-only chart leaves it as it is.
    bool sizeSecondGroup = true;
};

// Loads a set-up chart: point counts, X = sample number, the series values (holes stay undrawn), the
// sample labels at their angle, the limit labels on the y2 axis, the y title, header or footer, and
// the fixed ranges of the three axes.
void loadControlChart(
    chart::ChartModel& chart, const ControlChartPart& part, const ChartLoadOptions& options);
// The same, taking the part's axis labels over instead of copying them.
void loadControlChart(chart::ChartModel& chart, ControlChartPart&& part, const ChartLoadOptions& options);

// Writes the grid: sizes, header captions, widths, hidden columns, then every cell in writing order.
void fillControlGrid(grid::SheetModel& grid, const ControlGridContent& content);

} // namespace controlcharts
