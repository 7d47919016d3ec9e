// One loaded control chart as plain data: its eleven series, axis labels, titles and axis bounds.
#pragma once

#include "controlcharts/OutOfControlRules.h"
#include "controlcharts/RescaleChartAxes.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace controlcharts {

// The series of chart group 1 of every control chart, numbered as the chart numbers them.
enum class ControlSeries {
    UclLine = 1,
    LclLine,
    CenterLine,
    StatPoints,
    RuleMarkOuter,
    RuleMarkInner,
    OutPoint,
    OutRingOuter,
    OutRingInner,
    UpperZoneLine,
    LowerZoneLine
};
inline constexpr int ControlSeriesCount = 11;

// The chart model's hole value: a point without a value is not drawn.
inline constexpr double NoPointValue = 1e308;

struct AxisValueLabel {
    double value = 0;
    QString text;
};

// Limits that follow each sample's size, drawn in chart group 2 as horizontal steps one sample wide:
// sample i owns points 2i - 1 (X = i - 0.5) and 2i (X = i + 0.5).
enum class LimitStep { UclStep = 1, LclStep, UpperZoneStep, LowerZoneStep };
inline constexpr int LimitStepCount = 4;

struct LimitStepSeries {
    int seriesCount = LimitStepCount; // the leading series of the group that exist (UCL and LCL steps: 2)
    std::vector<double> x; // 2k positions, shared by the series
    std::array<std::vector<double>, LimitStepCount> y; // NoPointValue for holes

    std::vector<double>& at(LimitStep s) { return y[static_cast<std::size_t>(s) - 1]; }
    const std::vector<double>& at(LimitStep s) const { return y[static_cast<std::size_t>(s) - 1]; }
};

struct ControlChartContent {
    int pointCount = 0; // point i (1-based) sits at X = i
    std::array<std::vector<double>, ControlSeriesCount> series; // Y values, NoPointValue for holes

    std::vector<double>& y(ControlSeries s) { return series[static_cast<std::size_t>(s) - 1]; }
    const std::vector<double>& y(ControlSeries s) const { return series[static_cast<std::size_t>(s) - 1]; }

    // X axis: value labels at the given angle instead of plain numbers.
    bool sampleLabels = false;
    double labelAngle = 0;
    std::vector<AxisValueLabel> xLabels;

    // Y and Y2 axes shown, Y2 annotated by these labels, in this order.
    bool limitLabels = false;
    std::vector<AxisValueLabel> y2Labels;

    QString yTitle;
    int yTitleRotation = 2;
    double yTitleFontSize = 11;

    ChartAxisBounds bounds;

    std::optional<LimitStepSeries> limitSteps; // chart group 2 of the charts with varying limits
};

// How the lower limit line is given its values.
enum class LclSeriesRule { EveryPoint, WhenNotNegative, WhenPositive };

// Which limit labels go on the Y2 axis.
enum class LimitLabelStyle {
    None,
    RoundedAll, // "UCL= ", "LCL= ", "CL= ", each rounded to 8 decimals
    RoundedUpperAndCentreWithPlainLower // "UCL= ", "CL= " rounded; "LCL= " unrounded, only when LCL >= 0
};

// Everything that differs between the charts of the builders.
struct ControlChartSpec {
    std::span<const double> shown; // the statistic as the grid shows it
    // Points before this one (0-based) have no statistic (the moving range of the first value): they
    // are not drawn, not marked and not tested by the rules.
    std::size_t firstPoint = 0;
    PointLimits limits; // one set for every point, or each point's own
    // The set the y2 limit labels show; empty: the limits' single set (or the first point's).
    std::optional<ControlLimitSet> labelLimits;
    LclSeriesRule lclSeries = LclSeriesRule::EveryPoint;
    bool zoneSeries = true;
    LimitLabelStyle limitLabels = LimitLabelStyle::RoundedAll;
    std::optional<std::vector<AxisValueLabel>> sampleLabels; // the x-axis labels when asked for
    double labelAngle = 0;
    QString yTitle;
    RescaleOptions rescale;
};

struct ControlChartOutcome {
    ControlChartContent chart;
    std::vector<double> shown; // the statistic the rules read, as the grid shows it
    std::size_t firstPoint = 0; // the first point with a statistic
    PointLimits limits;
    std::vector<bool> outside; // strictly above UCL or below LCL
    std::vector<RuleMarks> marks; // rule letters per point, filled by the rule tests
    std::vector<QString> codes; // the code cell texts, empty where nothing applies
};

// The steps of each point's own limits (and zone lines when asked), every point's segment whole.
LimitStepSeries limitStepsOf(const PointLimits& limits, std::size_t pointCount, bool zoneSteps);

// Loads one chart: lines (each point at its own limits and zone lines), statistic, out-of-limit marks
// ("* " codes), labels and bounds. The rule tests come afterwards, from the builder.
ControlChartOutcome FillControlSeries(const ControlChartSpec& spec);
// The same, taking the sample labels of `spec` over instead of copying them.
ControlChartOutcome FillControlSeries(ControlChartSpec&& spec);

// The rule tests, the one place the rules run: each point of a loaded chart is tested against its own
// limits; a flagged point gets the two rule rings on the chart and its letters after its code. The
// upper chart always runs the zone rules G to I, the lower chart only when the builder asks (the
// attribute charts).
void TestRulesChartOne(ControlChartOutcome& chart);
void TestRulesChartTwo(ControlChartOutcome& chart, bool zoneRules);

// The limit labels of the Y2 axis.
std::vector<AxisValueLabel> LimitValueLabels(const ControlLimitSet& limits, LimitLabelStyle style);

// The statistic exactly as a grid cell shows it and reads it back (15 significant digits).
double shownValue(double value);

} // namespace controlcharts
