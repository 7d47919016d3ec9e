// An axis of the calculator's plot: the span of what is drawn, or that span at a scale of its own where it
// is too small for the plot to scale, numbered at steps whose numbers stand apart.
#pragma once

#include "platform/chart/ChartValueLabels.h"

#include <QString>

#include <functional>
#include <vector>

namespace distributions {

// How one axis shows the values lo..hi. Where the plot can scale them, their span with a little room on
// either side, numbered by the plot. Where it cannot (a span below about 1E-280: a standard deviation of
// 1E-300, densities of 1E-299), the values are drawn as (v - offset) / unit, and the axis is labelled at
// round steps with the values themselves ("-4E-300" .. "4E-300"), so that it says what is drawn.
struct PlotAxis {
    double lo = 0; // the ends, as drawn
    double hi = 1;
    double offset = 0;
    double unit = 1;
    std::vector<chart::ValueLabel> labels; // at drawn positions; none: the plot numbers the axis
    double step = 0; // between the plot's numbers where they are chosen here, 0 where the plot chooses

    double drawn(double v) const { return (v - offset) / unit; }
};

// An axis the plot numbers itself, from lo to hi as they are.
inline PlotAxis numberedAxis(double lo, double hi)
{
    PlotAxis axis;
    axis.lo = lo;
    axis.hi = hi;
    return axis;
}

// The pixels a number's text takes along the axis.
using TextWidth = std::function<double(const QString&)>;

// lo <= hi, both finite; room is the share of the span left on each side. Equal ends (a curve lost against
// its mean) stand in the middle of an axis a millionth of their value wide (1 wide about 0). Given the
// axis's length in pixels and the width of a text, the numbers are spaced at the finest round step (1, 2
// or 5 times a power of ten) at which each stands clear of the next: nine-digit numbers 50,000 apart
// overlapped on a chi-square curve about 1E9.
PlotAxis plotAxis(double lo, double hi, double room, double pixels = 0, const TextWidth& textWidth = {});

} // namespace distributions
