// The fixed look of the two charts of a control-chart window, set before any point goes in.
#pragma once

#include <QString>

namespace chart {
class ChartModel;
}

namespace controlcharts {

// The upper chart: one line-plot group of the eleven ControlSeries with their styles, the x axis
// numbered in a 9-point font, the y2 axis hidden, no grid lines, white backgrounds, the window caption
// as header.
void SetupChartOne(chart::ChartModel& chart, const QString& caption);

// The lower chart: as the upper one, with the footer "Sample" in place of the header; the lower limit
// line is drawn only when lowerLimit is not exactly 0.
void SetupChartTwo(chart::ChartModel& chart, double lowerLimit);

} // namespace controlcharts
