// The normal probability plot: ascending values against the normal quantiles of their plotting
// positions, on a percent scale from 1 to 99, with the line of a fitted normal distribution.
#pragma once

#include <QString>

#include <vector>

namespace chart {
class ChartModel;
}

namespace regression {

namespace NormalPlotScale {
// The median of the scale sits at this height; the labels run from 2.4 - 2.3263 to 2.4 + 2.3263.
inline constexpr double Centre = 2.4;
inline constexpr double Z99 = 2.3263;
inline constexpr double Bottom = 0.0737;  // Centre - Z99, written as the number it stands for
inline constexpr double Top = 4.7263;

// p(i) = (i - 0.3) / (n + 0.4), i from 1.
double position(int i, int n);
// The plotted height of a plotting position: its standard normal quantile to 6 decimals, shifted.
double height(double p);
// height(position(i, n)) for i = 1..n, the same numbers found faster: a close estimate of each quantile
// decides the rounding to 6 decimals, and the exact quantile is taken where the estimate lies too near a
// rounding boundary to tell.
std::vector<double> heights(int n);
// The same heights in the memory of room (a run no longer needed), where it is large enough.
std::vector<double> heights(int n, std::vector<double>&& room);
// The y axis range and its 13 percent labels.
void setUpAxis(chart::ChartModel& model);
// The y axes' range widened, where need be, to take in the lowest and highest plotted heights.
void widenAxis(chart::ChartModel& model, double lowest, double highest);
}  // namespace NormalPlotScale

// Series 1 the points (ascending values, taken over), series 2 the fitted line through the 1 %, 50 % and
// 99 % points of the normal distribution with mean m and standard deviation s, with its own x values.
void fillNormalPlot(chart::ChartModel& model, std::vector<double>&& ascending, double m, double s,
                    const QString& header);
// The same, the heights written into the memory of room (a run no longer needed).
void fillNormalPlot(chart::ChartModel& model, std::vector<double>&& ascending, double m, double s,
                    const QString& header, std::vector<double>&& room);

}  // namespace regression
