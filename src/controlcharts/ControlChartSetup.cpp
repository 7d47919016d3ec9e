// Series styles, axes, titles and backgrounds of the control charts.
#include "controlcharts/ControlChartSetup.h"

#include "controlcharts/ControlChartContent.h"
#include "platform/chart/ChartModel.h"

#include <optional>

namespace controlcharts {

namespace {

constexpr quint32 RedLine = chart::rgb(255, 0, 0);
constexpr quint32 BlueLine = chart::rgb(0, 0, 255);

// One row of the style table; an empty field leaves the chart's own setting.
struct SeriesLook {
    // Pattern and shape are plain values because every row sets them; None is itself a setting,
    // unlike an empty field.
    int linePattern;
    std::optional<quint32> lineColor;
    int symbolShape;
    std::optional<quint32> symbolColor;
    std::optional<int> symbolSize;
};

// Indexed by ControlSeries - 1.
const SeriesLook Looks[ControlSeriesCount] = {
    { chart::LinePattern::ShortDash, RedLine, chart::Shape::None, {}, {} }, // UclLine
    { chart::LinePattern::ShortDash, RedLine, chart::Shape::None, {}, {} }, // LclLine
    { chart::LinePattern::Solid, RedLine, chart::Shape::None, {}, {} }, // CenterLine
    { chart::LinePattern::Solid, BlueLine, chart::Shape::FilledCircle, BlueLine, 9 }, // StatPoints
    { chart::LinePattern::None, {}, chart::Shape::Circle, BlueLine, 13 }, // RuleMarkOuter
    { chart::LinePattern::None, {}, chart::Shape::Circle, chart::White, 11 }, // RuleMarkInner
    { chart::LinePattern::None, {}, chart::Shape::FilledCircle, RedLine, 9 }, // OutPoint
    { chart::LinePattern::None, {}, chart::Shape::Circle, RedLine, 13 }, // OutRingOuter
    { chart::LinePattern::None, {}, chart::Shape::Circle, chart::White, 11 }, // OutRingInner
    { chart::LinePattern::Dot, RedLine, chart::Shape::None, {}, {} }, // UpperZoneLine
    { chart::LinePattern::Dot, RedLine, chart::Shape::None, {}, {} }, // LowerZoneLine
};

enum class Which { One, Two };

// Applies the shared look and, along the way, what differs: the upper chart gets the header, the
// lower one the footer. lowerLimit is read only for Which::Two and caption only for Which::One.
void setUp(chart::ChartModel& c, Which which, const QString& caption, double lowerLimit)
{
    chart::Frame& frame = c.frame();
    frame.borderWidth = 0;
    frame.borderType = 0;

    chart::ChartGroup& g = c.group(1);
    g.setNumSeries(ControlSeriesCount);
    chart::Axis& x = c.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    c.axis(3).isShowing = false;
    g.setChartType(chart::ChartType::Plot);

    for (int s = 1; s <= ControlSeriesCount; ++s) {
        // Series count from 1 and the table from 0: StatPoints, series 4, takes Looks[3]. A row
        // moved without its enumerator would give its look to another series.
        const SeriesLook& look = Looks[s - 1];
        chart::SeriesStyle& st = g.style(s);
        st.line.pattern = look.linePattern;
        // Follows the table's pattern so that it can override it. For subgroups up to 6 D3 is 0,
        // so a lower limit of D3 times the mean range is exactly 0 and gets no line; one of 0.001
        // is still drawn.
        if (which == Which::Two && s == static_cast<int>(ControlSeries::LclLine) && lowerLimit == 0)
            st.line.pattern = chart::LinePattern::None;
        if (look.lineColor)
            st.line.color = *look.lineColor;
        st.symbol.shape = look.symbolShape;
        if (look.symbolColor)
            st.symbol.color = *look.symbolColor;
        // The marks use 13 and 11 against 9 for the points, so a ring stays larger than the point
        // it surrounds.
        if (look.symbolSize)
            st.symbol.size = *look.symbolSize;
    }
    if (which == Which::One) {
        g.style(static_cast<int>(ControlSeries::CenterLine)).fill.pattern = chart::FillPattern::Solid;
    } else {
        g.style(static_cast<int>(ControlSeries::UclLine)).fill.pattern = chart::FillPattern::Solid;
        g.style(static_cast<int>(ControlSeries::LclLine)).fill.pattern = chart::FillPattern::Solid;
        chart::TextBlock& footer = c.footer();
        footer.text = QStringLiteral("Sample");
        footer.font.size = 12;
    }

    x.annotationMethod = chart::Annotation::Values;
    if (which == Which::One) {
        chart::TextBlock& header = c.header();
        header.text = caption;
        header.font.size = 12;
    }
    c.chartArea().plotAreaBoxed = true;
    // Axis 3 is left out here, as it was hidden above.
    for (int a : { 1, 2 }) {
        chart::Axis& axis = c.axis(a);
        axis.gridSpacing = { 0, false };
        axis.gridStyle.pattern = chart::LinePattern::None;
    }
    chart::ChartArea& area = c.chartArea();
    // The inner ring symbols use this same white; another plot colour would make them stand out.
    area.plotBackground = chart::White;
    area.background = chart::White;
}

} // namespace

void SetupChartOne(chart::ChartModel& chart, const QString& caption)
{
    // The 0 has no effect here: the upper chart keeps its lower limit line even when that limit is
    // 0.
    setUp(chart, Which::One, caption, 0);
}

// The limit must be read from the result before its chart data is moved into loadControlChart, as
// the window filling does. The empty caption is not used, so the header stays untouched.
void SetupChartTwo(chart::ChartModel& chart, double lowerLimit)
{
    setUp(chart, Which::Two, QString(), lowerLimit);
}

} // namespace controlcharts
