// The capability chart in the chart model.
#include "capability/CapabilityChart.h"

#include "distributions/NormalDensityTable.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"

#include <algorithm>

namespace capability {

namespace {

using B = chart::ChartModel::Bound;
using namespace CapabilitySeries;
constexpr quint32 CpkRed = chart::rgb(255, 0, 0);
constexpr int AxisX = 1, AxisY = 2, AxisY2 = 3;

void setUpCapabilityGroups(chart::ChartModel& m, int classCount, int n)
{
    chart::ChartGroup& bars = m.group(1);
    bars.setChartType(chart::ChartType::Bar);
    bars.setNumSeries(1);
    bars.setNumPoints(1, classCount);

    chart::ChartGroup& o = m.group(2);
    o.setChartType(chart::ChartType::Plot);
    o.setNumSeries(6);
    o.setNumPoints(Curve, n + 170);
    o.setNumPoints(UpperLine, 171);
    o.setNumPoints(LowerLine, 170);
    o.setNumPoints(CentreLine, 170);
    o.setNumPoints(DataMarks, n + 170);
    o.setNumPoints(MeanMark, 172);
    for (int s : { Curve, UpperLine, LowerLine, CentreLine }) {
        o.style(s).symbol.shape = chart::Shape::None;
        o.style(s).line.color = CpkRed;
    }
    chart::SeriesStyle& marks = o.style(DataMarks);
    marks.symbol.shape = chart::Shape::Circle;
    marks.symbol.color = chart::rgb(0, 0, 255);
    marks.symbol.size = 5;
    marks.line.pattern = chart::LinePattern::None;
    // The overlay is drawn over the bars.
    o.setDrawingOrder(1);

    chart::Axis& x = m.axis(AxisX);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    m.axis(AxisY2).isShowing = false;
    m.chartArea().borderType = chart::Border::None;
    m.chartArea().plotAreaBoxed = true;
}

// A vertical line of three points from the bottom of the y2 axis over `at` of its top to the top.
void verticalLine(chart::ChartModel& m, int series, int firstPoint, double x, double at)
{
    chart::ChartGroup& o = m.group(2);
    for (int p = firstPoint; p < firstPoint + 3; ++p)
        o.setX(series, p, x);
    o.setY(series, firstPoint, m.bound(AxisY2, B::Min));
    o.setY(series, firstPoint + 1, at * m.bound(AxisY2, B::Max));
    o.setY(series, firstPoint + 2, m.bound(AxisY2, B::Max));
}

void addCapabilityLabel(
    chart::ChartModel& m, const QString& name, const QString& text, int series, int point, int anchor)
{
    chart::ChartLabel l;
    l.name = name;
    l.text = text;
    l.group = 2;
    l.series = series;
    l.point = point;
    l.anchor = anchor;
    l.borderType = chart::Border::None;
    m.addLabel(l);
}

} // namespace

QString capabilityFooter(const CapabilityIndices& c)
{
    auto r6 = [](double v) { return basic::numberText(basic::roundHalfEven(v, 6)); };
    return QStringLiteral("Cp : ") + r6(c.Cp) + QStringLiteral("   Cpk : ") + r6(c.Cpk)
        + QStringLiteral("   Pp : ") + r6(c.Pp) + QStringLiteral("   Ppk : ") + r6(c.Ppk);
}

void fillCapabilityChart(chart::ChartModel& m, const QString& caption, const CapabilityStatistics& s,
    const HistogramClasses& h, const std::vector<double>& values)
{
    const int k = h.ClassCount;
    const int n = int(values.size());
    const bool upper = s.sides != SpecLimitSides::LowerOnly;
    const bool lower = s.sides != SpecLimitSides::UpperOnly;
    setUpCapabilityGroups(m, k, n);
    chart::ChartGroup& bars = m.group(1);
    chart::ChartGroup& o = m.group(2);

    bars.style(1).fill.color = chart::rgb(0, 255, 255);
    for (int i = 1; i <= k; ++i) {
        bars.setY(1, i, h.ClassFrequency[std::size_t(i - 1)]);
        bars.setX(1, i, h.midpoint(i - 1));
    }
    // The tallest bar just reaches the top; the curve's peak stands at 0.7 of it.
    m.setBound(AxisY, B::Max, 1.001 * m.bound(AxisY, B::DataMax));

    for (int i = 0; i < n; ++i) {
        basic::workDone();
        o.setX(DataMarks, FirstMarkPoint + i, values[std::size_t(i)]);
        o.setY(DataMarks, FirstMarkPoint + i, 0.5);
    }

    const double yMax = m.bound(AxisY, B::Max);
    const auto& density = distributions::NormalDensityTable;
    int p = 1;
    double z = -4;
    for (int i = 1; i <= 80; ++i, ++p, z += 0.05) {
        o.setX(Curve, p, s.mean + s.overallSigma * z);
        o.setY(Curve, p, 0.7 * ((density[std::size_t(81 - i)] / 0.4) * yMax));
    }
    z = 0;
    for (int i = 1; i <= 81; ++i, ++p, z += 0.05) {
        o.setX(Curve, p, s.mean + s.overallSigma * z);
        o.setY(Curve, p, 0.7 * ((density[std::size_t(i - 1)] / 0.4) * yMax));
    }

    // The overlay on the scale of the bars.
    m.setBound(AxisY2, B::Max, m.bound(AxisY, B::Max));
    m.setBound(AxisY2, B::Min, m.bound(AxisY, B::Min));

    // Lines stand only at limits that were given; the centre between the limits exists only when both are given.
    if (upper) {
        verticalLine(m, UpperLine, FirstUpperPoint, s.usl, 0.98);
        addCapabilityLabel(m, QStringLiteral("Label2"), QStringLiteral("USL: ") + basic::numberText(s.usl),
            UpperLine, FirstUpperPoint + 1, chart::Anchor::West);
    } else {
        for (int q = FirstUpperPoint; q < FirstUpperPoint + 3; ++q)
            o.setX(UpperLine, q, chart::HoleValue);
    }
    if (lower) {
        verticalLine(m, LowerLine, FirstLowerPoint, s.lsl, 0.98);
        addCapabilityLabel(m, QStringLiteral("Label1"), QStringLiteral("LSL: ") + basic::numberText(s.lsl),
            LowerLine, FirstLowerPoint + 1, chart::Anchor::East);
    } else {
        for (int q = FirstLowerPoint; q < FirstLowerPoint + 3; ++q)
            o.setX(LowerLine, q, chart::HoleValue);
    }
    if (upper && lower) {
        verticalLine(m, CentreLine, FirstCentrePoint, (s.usl + s.lsl) / 2, 0.1);
    } else {
        for (int q = FirstCentrePoint; q < FirstCentrePoint + 3; ++q)
            o.setX(CentreLine, q, chart::HoleValue);
    }
    // The mark stands at the mean as the report shows it, to 6 decimals.
    const double markX = basic::roundHalfEven(s.DataMean, 6);
    o.setX(MeanMark, FirstMarkPoint, markX);
    o.setX(MeanMark, FirstMarkPoint + 1, markX);
    o.setY(MeanMark, FirstMarkPoint, 0);
    o.setY(MeanMark, FirstMarkPoint + 1, 1);

    o.style(CentreLine).line.pattern = chart::LinePattern::ShortDash;
    chart::SeriesStyle& mean = o.style(MeanMark);
    mean.line.pattern = chart::LinePattern::Solid;
    mean.symbol.shape = chart::Shape::None;
    mean.line.color = CpkRed;
    mean.line.width = 2;
    addCapabilityLabel(m, QStringLiteral("Label3"), QStringLiteral("Mean:") + basic::numberText(s.DataMean),
        MeanMark, FirstMarkPoint + 1, chart::Anchor::Automatic);

    m.axis(AxisX).annotationMethod = chart::Annotation::ValueLabels;
    m.chartArea().barClusterWidth = 100;
    m.header().text = caption;
    m.header().font.size = 12;
    m.footer().text = capabilityFooter(s.indices);
    m.footer().font.size = 12;
    m.axis(AxisY).gridSpacing.isDefault = false;

    // One label per class midpoint; the chart view leaves out those that would overlap.
    chart::Axis& x = m.axis(AxisX);
    x.clearValueLabels();
    for (int i = 0; i < k; ++i)
        x.addValueLabel(h.midpoint(i), basic::numberText(h.midpoint(i)));

    // The x axis reaches over the bars, the curve, the data and the given limits, with 1 % of that width
    // to spare on either side, so a line at an end stays clear of the frame.
    const double lo = m.bound(AxisX, B::Min);
    const double hi = m.bound(AxisX, B::Max);
    const double spare = (hi - lo) * 0.01;
    m.setBound(AxisX, B::DataMin, lo - spare);
    m.setBound(AxisX, B::DataMax, hi + spare);
    m.setDefault(AxisX, B::Min, true);
    m.setDefault(AxisX, B::Max, true);

    // One scale for Y and Y2, the wider of the two.
    m.setDefault(AxisY2, B::Max, false);
    m.setDefault(AxisY2, B::Min, false);
    m.setDefault(AxisY, B::Max, false);
    if (m.bound(AxisY, B::Max) > m.bound(AxisY2, B::Max))
        m.setBound(AxisY2, B::Max, m.bound(AxisY, B::Max));
    else
        m.setBound(AxisY, B::Max, m.bound(AxisY2, B::Max));
    m.setDefault(AxisY, B::Min, false);
    if (m.bound(AxisY, B::Min) < m.bound(AxisY2, B::Min))
        m.setBound(AxisY2, B::Min, m.bound(AxisY, B::Min));
    else
        m.setBound(AxisY, B::Min, m.bound(AxisY2, B::Min));
}

} // namespace capability
