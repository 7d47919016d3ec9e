// Fixed axis ranges of the analysis-of-variance charts, from the ranges the chart starts from.
#pragma once

namespace anova {

struct ValueRange {
    double min = 0;
    double max = 0;
};

// The automatic range a chart starts from: the extremes drawn, with a twentieth of their span (of
// the value itself when they are equal, 1 for 0) added on each side, so no marker lies on the frame.
ValueRange automaticRange(const ValueRange& data);

struct IntervalChartScaleInput {
    ValueRange yAuto, y2Auto; // automatic ranges of the y axis (means) and the y2 axis (interval ends)
    ValueRange yData, y2Data; // the extremes drawn against each
    double xDataMax = 0; // the largest level number
};

struct IntervalChartScale {
    ValueRange x;
    ValueRange y; // the y2 axis takes the same range
};

// One common range for both value axes; x from 0.95 to Int(largest x) + 0.05; a bound that lies on
// the extreme drawn value is moved off it: a maximum with d decimals up to the next number of d - 1
// decimals, a minimum with d decimals down by 10^(1 - d), a whole bound by 1 % outwards.
IntervalChartScale scaleIntervalChart(const IntervalChartScaleInput& in);

} // namespace anova
