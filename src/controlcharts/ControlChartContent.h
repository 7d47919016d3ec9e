// One loaded control chart as plain data: its eleven series, axis labels, titles and axis bounds.
#pragma once

#include "controlcharts/OutOfControlRules.h"
#include "controlcharts/RescaleChartAxes.h"
#include "platform/basic/PowersOfTen.h"
#include "platform/chart/ChartTypes.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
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

// A value label of an axis, the chart model's own type: a chart's labels go to its axis whole.
using AxisValueLabel = chart::ValueLabel;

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

// The Y values of one series of a loaded chart, points 0 .. size() - 1, NoPointValue for a hole. A
// series is kept in the cheapest form that gives every point: only holes, one value from a first point
// on (a limit line), a few points of their own (the marks), or every point's own value. A long chart
// then holds its limit lines as single values and its marks as the marked points only.
class SeriesValues {
public:
    SeriesValues() = default;
    static SeriesValues holes(std::size_t count);
    // Holes before point from, value on every point from there on.
    static SeriesValues constant(std::size_t count, std::size_t from, double value);
    static SeriesValues whole(std::vector<double> values);
    // Holes except at the given points (rising, none a hole, all below count).
    static SeriesValues ownPoints(std::size_t count, std::vector<std::pair<std::size_t, double>> rising);

    std::size_t size() const { return size_; }
    double operator[](std::size_t i) const;
    // Gives point i its value (NoPointValue: a hole); a series of holes and few points stays compact.
    void set(std::size_t i, double value);
    // The same value on every point (NoPointValue: every point a hole).
    void fill(double value);
    // Calls visit(i, v) for every point that has a value, in rising point order.
    template <class Visit>
    void forEachValue(Visit&& visit) const;
    // Every point, holes included, as one vector.
    std::vector<double> toVector() const&;
    std::vector<double> toVector() &&;

    // Reads every point, holes included, in order.
    class const_iterator {
    public:
        using value_type = double;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;
        using pointer = const double*;
        using reference = double;
        const_iterator() = default;
        double operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        friend class SeriesValues;
        const_iterator(const SeriesValues* s, std::size_t i);
        const SeriesValues* s_ = nullptr;
        std::size_t i_ = 0;
        std::size_t next_ = 0; // the first own point at or after i_ (own points only)
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }
    // Writable points: the series becomes one value per point first (for code that writes every point).
    double* begin() { return wholeValues().data(); }
    double* end() { return wholeValues().data() + size_; }

    // The smallest and largest value of the series (the first of equal ones); false when it has none.
    bool valueRange(double& min, double& max) const;

private:
    enum class Form : unsigned char { Holes, Constant, OwnPoints, Whole };
    std::vector<double>& wholeValues();

    std::size_t size_ = 0;
    Form form_ = Form::Holes;
    std::size_t from_ = 0; // Constant: the first point with the value
    double value_ = NoPointValue; // Constant: the value
    std::vector<std::pair<std::size_t, double>> points_; // OwnPoints: rising, no holes
    std::vector<double> whole_; // Whole: size_ values
};

template <class Visit>
void SeriesValues::forEachValue(Visit&& visit) const
{
    switch (form_) {
    case Form::Holes:
        return;
    case Form::Constant:
        if (value_ != NoPointValue)
            for (std::size_t i = from_; i < size_; ++i)
                visit(i, value_);
        return;
    case Form::OwnPoints:
        for (const auto& [i, v] : points_)
            visit(i, v);
        return;
    case Form::Whole:
        for (std::size_t i = 0; i < size_; ++i)
            if (whole_[i] != NoPointValue)
                visit(i, whole_[i]);
        return;
    }
}

// The code cell texts of a chart's points: "" where nothing applies, kept for the points that have one.
class PointCodes {
public:
    using Entry = PointCode;
    PointCodes() = default;
    explicit PointCodes(std::size_t count)
        : size_(count)
    {
    }
    std::size_t size() const { return size_; }
    const QString& operator[](std::size_t i) const;
    // Point i's text; an empty text clears it.
    void set(std::size_t i, QString text);
    // The texts of several points at once, in rising point order (empty texts clear).
    void set(std::vector<Entry> rising);
    // The points with a text, rising.
    const std::vector<Entry>& entries() const { return entries_; }
    // Every point's text, "" where nothing applies.
    std::vector<QString> all() const;
    // The points with a text, taken over.
    std::vector<Entry> takeEntries() && { return std::move(entries_); }

private:
    std::size_t size_ = 0;
    std::vector<Entry> entries_;
};

struct ControlChartContent {
    int pointCount = 0; // point i (1-based) sits at X = i
    std::array<SeriesValues, ControlSeriesCount> series; // Y values, NoPointValue for holes

    SeriesValues& y(ControlSeries s) { return series[static_cast<std::size_t>(s) - 1]; }
    const SeriesValues& y(ControlSeries s) const { return series[static_cast<std::size_t>(s) - 1]; }

    // X axis: value labels at the given angle instead of plain numbers.
    bool sampleLabels = false;
    double labelAngle = 0;
    chart::ValueLabels xLabels;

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
    RoundedUpperAndCentreWithPlainLower, // "UCL= ", "CL= " rounded; "LCL= " unrounded, only when LCL >= 0
    RoundedWithLowerWhenNotNegative // "UCL= ", "LCL= " (only when LCL >= 0), "CL= ", each rounded to 8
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
    std::optional<chart::ValueLabels> sampleLabels; // the x-axis labels when asked for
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
    PointCodes codes; // the code cell texts ("* " and the rule letters), empty where nothing applies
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

// shownValue of a value rounded to `decimals` places (0..15), for the long runs of rounded statistics: the
// double nearest a decimal of at most that many places and 15 digits has a shortest form of at most 15
// digits, so it is its own shown value and its digits need not be written. Any other value goes to
// shownValue.
inline double shownValueOfRounded(double v, int decimals)
{
    if (decimals >= 0 && decimals <= 15 && std::fabs(v) < basic::exactPowersOfTen[15 - decimals]) {
        const double scale = basic::exactPowersOfTen[decimals];
        const double n = std::nearbyint(v * scale);
        if (n / scale == v)
            return v;
    }
    return shownValue(v);
}

} // namespace controlcharts
