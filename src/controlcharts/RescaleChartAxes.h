// Fixed, slightly widened axis ranges of one loaded control chart, as a pure function of its data.
#pragma once

#include <optional>

namespace controlcharts {

struct AxisRange {
    double min = 0;
    double max = 0;
};

struct ChartAxisBounds {
    AxisRange x;
    AxisRange y;
    AxisRange y2;
};

enum class UpperFallback { ExtendToDataMax, MatchSecondAxis };

struct RescaleOptions {
    bool ZeroMinimumRule = false;
    bool UpperMatchByText = false;
    UpperFallback upperFallback = UpperFallback::ExtendToDataMax;
    bool WidenLowerBound = true;
    double wholeWidening = 0.01; // share of its size by which a whole bound moves outward
    // The share a whole minimum moves down by when the lowest drawn point sits on it (below 0: as above).
    double wholeMinOnDataWiden = -1;
};

// The four configurations of the xbar and R builders.
namespace RescaleConfig {
inline constexpr RescaleOptions XbarRChartOne { true, false, UpperFallback::ExtendToDataMax, true };
inline constexpr RescaleOptions XbarRChartTwo { true, true, UpperFallback::MatchSecondAxis, false };
inline constexpr RescaleOptions XbarChart { false, false, UpperFallback::ExtendToDataMax, true };
inline constexpr RescaleOptions RChart { false, true, UpperFallback::MatchSecondAxis, false };
// The CV chart's small ratios: a whole bound moves by a tenth of a percent.
inline constexpr RescaleOptions CvChart { false, false, UpperFallback::ExtendToDataMax, true, 0.001 };
// The varying-size xbar-s charts draw their limit steps on y2: the common range spans both groups
// (a lower step on 0 stays on the chart), and the xbar chart leaves a tenth below a whole minimum.
inline constexpr RescaleOptions XbarSVaryingChartOne { false, false, UpperFallback::ExtendToDataMax, true, 0.01, 0.1 };
inline constexpr RescaleOptions XbarSVaryingChartTwo { false, true, UpperFallback::MatchSecondAxis, false };
inline constexpr RescaleOptions SChart { false, false, UpperFallback::MatchSecondAxis, false };
} // namespace RescaleConfig

// What the chart holds when it is rescaled. The automatic range of an axis is the extremes of the data
// drawn on it; an axis without data takes no part in the joined range.
struct RescaleInput {
    AxisRange yData; // every value drawn against the y axis (holes left out)
    std::optional<AxisRange> y2Data; // empty: nothing drawn against y2, which then follows y
    double xDataMax = 0; // the largest X value (the number of samples)
};

// Decimals of the fractional part of v at single precision, 7 significant digits; 0 for a whole number.
int fractionDigitCount(double v);

// The widened bounds. Unlike a plain rounding rule, no bound ever ends inside the drawn data: a whole
// negative bound widens outward by 1 % and a rounded maximum below the data goes one unit up.
ChartAxisBounds RescaleChartAxes(const RescaleInput& input, const RescaleOptions& options);

} // namespace controlcharts
