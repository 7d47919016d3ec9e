// Box-plot statistics and chart.
#include "graphs/BoxPlot.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>
#include <cmath>

namespace graphs {

namespace {

// The value at a 1-based position by linear interpolation; positions outside 1..N take the nearest end.
double boxQuantileAt(const std::vector<double>& x, double p)
{
    // The values must be sorted in ascending order and not empty, since the clamp needs an upper
    // end of at least 1. For 1, 2, 4, 8 the position 3.75 gives 4 + (8 - 4) * 0.75 = 7.
    const double n = static_cast<double>(x.size());
    p = std::clamp(p, 1.0, n);
    const double i = std::floor(p);
    const size_t k = static_cast<size_t>(i);
    // A whole position needs no neighbour. The early return also keeps the last position, p = n,
    // from reading x[k] past the end.
    if (p == i)
        return x[k - 1];
    return x[k - 1] + (x[k] - x[k - 1]) * (p - i);
}

}  // namespace

// The values come in as a copy, so sorting leaves the caller's order alone. For 1, 2, 4, 8 the
// median is 3, Q1 at position 1.25 is 1.25, Q3 at position 3.75 is 7 and the IQR is 5.75. Empty
// input gives no row.
std::optional<BoxStatsRow> boxStats(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    BoxStatsRow r;
    r.decimalUnit = decimalUnitOf(values);
    const size_t n = values.size();
    r.n = static_cast<int>(n);
    r.minimum = values.front();
    r.maximum = values.back();
    r.median = n % 2 == 0 ? (values[n / 2 - 1] + values[n / 2]) / 2 : values[(n - 1) / 2];
    // The quartiles sit at positions (n + 1) / 4 and 3 * (n + 1) / 4. Two values would need
    // positions 0.75 and 2.25, which the helper moves to the minimum and the maximum.
    r.q1 = boxQuantileAt(values, (n + 1) / 4.0);
    r.q3 = boxQuantileAt(values, 3 * (n + 1) / 4.0);
    r.iqr = r.q3 - r.q1;
    // Values near the ends of the number range: a midpoint or a spread past the largest double has no
    // number to show.
    for (double v : {r.median, r.q1, r.q3, r.iqr})
        if (!std::isfinite(v))
            return std::nullopt;
    return r;
}

// Each further box takes 7 percent of the full 150 off the size: one box gives 150, three give
// 129. The formula stays positive for k up to 15.
int boxBodySize(int k)
{
    return static_cast<int>(basic::roundHalfEven(150 * (1 - 0.07 * (k - 1)), 0));
}

int boxTickSize(int k)
{
    return static_cast<int>(basic::roundHalfEven(boxBodySize(k) / 2.0, 0));
}

// Column 1 holds the labels and box k goes to column k + 1, one statistic per row from 1 to 8.
// Column 0 is hidden.
void fillBoxPlotGrid(const std::vector<BoxStatsRow>& stats, grid::SheetModel& g)
{
    const int K = static_cast<int>(stats.size());
    g.setMaxCols(K + 1);
    g.setMaxRows(8);
    const QString star = QStringLiteral("*");
    for (int k = 1; k <= K; ++k) {
        const BoxStatsRow& s = stats[k - 1];
        const int c = k + 1;
        g.setText(c, 0, QStringLiteral("Chart %1").arg(k));
        g.setColWidth(c, 13);
        g.setNumber(c, 1, s.n);
        g.setNumber(c, 2, s.minimum);
        // With fewer than three values a quartile position falls outside the data: no quartile is shown.
        if (s.quartilesDefined())
            g.setNumber(c, 3, basic::roundHalfEven(s.q1, 10));
        else
            g.setText(c, 3, star);
        g.setNumber(c, 4, s.median);
        if (s.quartilesDefined())
            g.setNumber(c, 5, basic::roundHalfEven(s.q3, 10));
        else
            g.setText(c, 5, star);
        g.setNumber(c, 6, s.maximum);
        // The rounding removes binary noise from the subtraction: 0.3 - 0.1 shows as 0.2 and not
        // as 0.19999999999999998.
        g.setNumber(c, 7, basic::roundHalfEven(s.maximum - s.minimum, 10));
        if (s.quartilesDefined())
            g.setNumber(c, 8, basic::roundHalfEven(s.iqr, 8));
        else
            g.setText(c, 8, star);
        g.setTypeHAlign(grid::Block{c, -1, c, -1}, grid::HAlign::Right);
        g.setFontSize(grid::Block{c, -1, c, -1}, 10);
    }
    g.setRowHeight(-1, 15);
    g.setRowHeight(0, 15);
    g.setColWidth(1, 20);
    g.setColHidden(0, true);
    // The order must match the row numbers used in the loop above, as label r - 1 names row r.
    const QStringList labels{QStringLiteral("N"), QStringLiteral("Minimum"), QStringLiteral("Q1"),
                             QStringLiteral("Median"), QStringLiteral("Q3"), QStringLiteral("Maximum"),
                             QStringLiteral("Range"), QStringLiteral("Interquartile range(IQR)")};
    for (int r = 1; r <= 8; ++r)
        g.setText(1, r, labels[r - 1]);
    g.setTypeHAlign(grid::Block{1, -1, 1, -1}, grid::HAlign::Left);
    g.setFontSize(grid::Block{1, -1, 1, -1}, 10);
    // This comes last, when all texts and font sizes are set.
    fitColumnWidths(g, K + 1);
}

// Two chart groups are laid over each other: group 1 draws the boxes as candles, group 2 draws the
// red marks at the minimum, maximum and median. They have separate Y axes, which are brought to
// one range at the end so that the marks line up with the boxes.
void fillBoxPlotChart(const std::vector<BoxStatsRow>& stats, const QStringList& titles, chart::ChartModel& m,
                      const QString& caption)
{
    using B = chart::ChartModel::Bound;
    const int K = static_cast<int>(stats.size());
    m.frame().borderType = 0;
    m.frame().borderWidth = 6;
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.axis(1).isShowing = true;
    m.axis(3).isShowing = false;
    chart::ChartGroup& boxes = m.group(1);
    chart::ChartGroup& marks = m.group(2);
    boxes.setChartType(chart::ChartType::Candle);
    marks.setChartType(chart::ChartType::HiLoOpenClose);
    boxes.setNumSeries(4);
    marks.setNumSeries(4);
    m.axis(1).annotationMethod = chart::Annotation::ValueLabels;
    boxes.style(1).fill.pattern = chart::FillPattern::None;
    const quint32 red = chart::rgb(255, 0, 0);
    marks.style(1).fill.color = red;
    marks.style(1).line.color = red;
    marks.style(1).symbol.color = red;
    m.header().text = caption;
    m.header().font.size = 12;
    // Old labels are dropped first, since the loop below only adds labels.
    m.axis(1).clearValueLabels();
    m.chartArea().plotAreaBoxed = true;
    // Group 2 needs three points for each box, one per mark.
    for (int s = 1; s <= 4; ++s) {
        boxes.setNumPoints(s, K);
        marks.setNumPoints(s, 3 * K);
    }
    for (int k = 1; k <= K; ++k) {
        const BoxStatsRow& st = stats[k - 1];
        boxes.setX(1, k, k);
        // The series order is high, low, open, close: the line runs from minimum to maximum and
        // the body from Q3 to Q1. With one or two values the quartiles equal the ends, so the body
        // covers the whole range.
        boxes.setY(1, k, st.maximum);
        boxes.setY(2, k, st.minimum);
        boxes.setY(3, k, st.q3);
        boxes.setY(4, k, st.q1);
        // A box without a title gets an empty label, so titles may be shorter than stats.
        m.axis(1).addValueLabel(k, k <= titles.size() ? titles[k - 1] : QString());
        const double cases[] = {st.minimum, st.maximum, st.median};
        for (int c = 0; c < 3; ++c) {
            // Box k owns points 3k - 2 to 3k, all at x = k: the marks of box 2 are points 4, 5 and
            // 6.
            const int i = 3 * (k - 1) + c + 1;
            marks.setX(1, i, k);
            // With high, low, open and close all equal, the point has no height and shows as a
            // flat tick at that value.
            for (int s = 1; s <= 4; ++s)
                marks.setY(s, i, cases[c]);
        }
    }
    // Half a slot beyond the outer boxes, so the first and last bodies are drawn whole.
    m.setBound(1, B::Min, 0.5);
    m.setBound(1, B::Max, K + 0.5);
    boxes.style(1).symbol.size = boxBodySize(K);
    marks.style(1).symbol.size = boxTickSize(K);
    boxes.style(1).line.width = 2;
    marks.style(1).line.width = 2;

    // Y and Y2 share one range: the larger maximum and the smaller minimum.
    const double yMax = m.bound(2, B::Max), y2Max = m.bound(3, B::Max);
    const double yMin = m.bound(2, B::Min), y2Min = m.bound(3, B::Min);
    m.setBound(2, B::Max, std::max(yMax, y2Max));
    m.setBound(3, B::Max, std::max(yMax, y2Max));
    m.setBound(2, B::Min, std::min(yMin, y2Min));
    m.setBound(3, B::Min, std::min(yMin, y2Min));
    // The finest unit among the boxes counts, and never one above 1: units of 0.1 and 0.01 give
    // 0.01, while a unit of 10 leaves 1.
    double dataUnit = 1;
    for (const BoxStatsRow& st : stats)
        dataUnit = std::min(dataUnit, st.decimalUnit);
    stepOutYBounds(m, dataUnit);
    // The marks at the minimum and the maximum are drawn whole inside the plot area, clear of its frame.
    leaveSymbolRoom(m, { 2, 3 });
}

}  // namespace graphs
