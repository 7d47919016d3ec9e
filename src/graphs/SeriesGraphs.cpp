// Line, bar and radar charts: colours from the program-wide generator, six draws per series.
#include "graphs/SeriesGraphs.h"

#include "platform/chart/ChartModel.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace graphs {

// Turns cell texts into numbers and loads a chart model with the series, styles, labels and axis
// settings of one of three chart kinds. valueOrZero makes a cell that dataValue rejects count as
// 0, so its point stays in the series. fillSeriesGraph takes its input by value and empties it
// into the model; it styles the series in one pass and notes the lowest value on the way, which
// decides the radar's lower bound at the end.
double valueOrZero(const QString& text)
{
    double v = 0;
    return dataValue(text, &v) ? v : 0.0;
}

void fillSeriesGraph(SeriesGraphInput in, chart::ChartModel& m, const QString& caption)
{
    const bool bar = in.kind == SeriesGraphKind::Bar;
    const bool radar = in.kind == SeriesGraphKind::Radar;
    chart::ChartGroup& g = m.group(1);
    g.setChartType(bar ? chart::ChartType::Bar : radar ? chart::ChartType::Radar : chart::ChartType::Plot);
    const int series = static_cast<int>(in.columns.size());
    g.setNumSeries(series);
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    if (!radar) {
        x.isShowing = true;
        m.axis(2).isShowing = true;
        // Nothing is drawn against the second y axis.
        m.axis(3).isShowing = false;
        m.chartArea().borderType = 0;
        m.chartArea().plotAreaBoxed = true;
        // The x axis shows the texts put into pointLabels() further down instead of the plain
        // positions 1, 2, 3.
        x.annotationMethod = chart::Annotation::PointLabels;
    }
    m.header().text = caption;
    m.header().font.size = 12;
    chart::Legend& legend = m.legend();
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = in.kind == SeriesGraphKind::Line ? 12 : 10;
    if (in.kind == SeriesGraphKind::Line) {
        legend.text = QStringLiteral("Group");
        legend.borderType = chart::Border::EtchedOut;
        legend.borderWidth = 2;
    } else if (bar) {
        legend.borderType = chart::Border::EtchedOut;
        legend.borderWidth = 3;
    } else {
        legend.text = QStringLiteral("Series");
    }

    // Starting from 0 means this ends at 0 or below: values 3 and 5 leave it at 0, while 3 and -2
    // bring it to -2.
    double lowest = 0;
    g.seriesLabels().clear();
    for (int s = 1; s <= series; ++s) {
        chart::SeriesStyle& st = g.style(s);
        if (bar) {
            st.symbol.shape = chart::Shape::None;
            // The first colour drawn goes to the fill (or the symbol), the second to the line;
            // swapping the calls would hand the generator's colours to the other part.
            st.fill.color = randomColour();
            st.line.color = randomColour();
            st.line.pattern = chart::LinePattern::Solid;
        } else {
            st.symbol.shape = chart::Shape::FilledCircle;
            st.symbol.color = randomColour();
            st.line.color = randomColour();
            st.symbol.size = 8;
            st.line.pattern = chart::LinePattern::Solid;
            st.line.width = 2;
        }
        if (radar && in.gridLines) {
            m.axis(1).gridStyle.pattern = chart::LinePattern::Solid;
            m.axis(2).gridStyle.pattern = chart::LinePattern::Solid;
        }
        g.seriesLabels() << QString::number(s);
        std::vector<double>& values = in.columns[s - 1];
        // The minimum has to be taken before assignY moves the values away, and an empty column
        // has no minimum to dereference.
        if (!values.empty())
            lowest = std::min(lowest, *std::min_element(values.begin(), values.end()));
        g.assignY(s, std::move(values));
    }
    // Every point keeps its place: an empty label is shown empty rather than moving later labels up.
    std::vector<double> xs(in.labels.size());
    // Points sit at x = 1, 2, 3 and so on, one per label, so three labels give 1, 2, 3.
    std::iota(xs.begin(), xs.end(), 1.0);
    g.assignX(1, std::move(xs));
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(in.labels.size()));
    for (QString& label : in.labels)
        labels.append(std::move(label));
    g.pointLabels() = std::move(labels);
    if (radar) {
        // The spokes start at 0 unless a value lies below it, which a fixed 0 would cut away.
        if (lowest >= 0)
            m.setBound(2, chart::ChartModel::Bound::Min, 0);
    } else if (in.kind == SeriesGraphKind::Line) {
        stepOutYBounds(m);
    }
}

}  // namespace graphs
