// Run chart points, subgroup means and the axis ranges that leave a step of room at the extremes.
#include "graphs/RunChart.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graphs {

namespace {

// Digits after the point of the fraction of b at single precision.
int runFractionDigits(double b)
{
    const double step = boundStep(b);
    return step == 1.0 ? 0 : static_cast<int>(std::lround(-std::log10(step)));
}

// One per cent further out, in the direction away from the data, for a whole bound.
double runWidenWhole(double b, bool up)
{
    const double moved = std::abs(b) * 0.01;
    return up ? b + moved : b - moved;
}

// The mean of values[first, first + n): sum, then divide; values near the ends of the number range
// whose sum overflows are divided first.
double runMeanOf(const std::vector<RunCell>& cells, std::size_t first, std::size_t n)
{
    double s = 0;
    for (std::size_t k = first; k < first + n; ++k)
        s += cells[k].value;
    if (std::isfinite(s))
        return s / static_cast<double>(n);
    double m = 0;
    for (std::size_t k = first; k < first + n; ++k)
        m += cells[k].value / static_cast<double>(n);
    return m;
}

}  // namespace

std::optional<GraphRefusal> checkRunSubgroupSize(const RunInput& in)
{
    const double n = in.subgroupSize;
    const double count = static_cast<double>(in.cells.size());
    if (in.cells.empty())
        return std::nullopt;
    if (!(n >= 1) || n != std::floor(n) || n > count)
        return GraphRefusal{RunTexts::BadSize, RunTexts::BadSizeTitle, RunTexts::Cancel};
    return std::nullopt;
}

std::vector<double> runSubgroupMeans(const std::vector<RunCell>& cells, int size)
{
    std::vector<double> means;
    // A size below 1 takes every value as one subgroup.
    const std::size_t n = size >= 1 ? static_cast<std::size_t>(size) : std::max<std::size_t>(cells.size(), 1);
    for (std::size_t first = 0; first < cells.size(); first += n)
        means.push_back(basic::roundHalfEven(runMeanOf(cells, first, std::min(n, cells.size() - first)), 4));
    return means;
}

RunAxisBounds runAxisBounds(const std::vector<double>& y, const std::vector<double>& means)
{
    RunAxisBounds b;
    if (y.empty())
        return b;
    const auto [yLo, yHi] = std::minmax_element(y.begin(), y.end());
    const auto [mLo, mHi] = std::minmax_element(means.begin(), means.end());
    const double M = std::max(*yHi, *mHi);
    const double m = std::min(*yLo, *mLo);
    b.xMin = 0.95;
    b.xMax = static_cast<double>(means.size()) + 0.05;
    b.yMax = M;
    if (*yHi == M) {
        const int d = runFractionDigits(M);
        if (d >= 1) {
            const double r = basic::roundHalfEven(M, d - 1);
            b.yMax = M < r ? r : r + std::pow(10.0, -(d - 1));
        } else {
            b.yMax = M == 0 ? 0.01 : runWidenWhole(M, true);
        }
    }
    b.yMin = m;
    if (*yLo == m || *mLo == m) {
        const int d = runFractionDigits(m);
        if (d >= 1)
            b.yMin = m - std::pow(10.0, -(d - 1));
        else
            b.yMin = m == 0 ? -0.01 : runWidenWhole(m, false);
    }
    // A step of room beyond a value near the end of the number range: the range ends at the largest double.
    if (!std::isfinite(b.yMax))
        b.yMax = std::numeric_limits<double>::max();
    if (!std::isfinite(b.yMin))
        b.yMin = std::numeric_limits<double>::lowest();
    return b;
}

void fillRunChart(const RunInput& in, chart::ChartModel& m, const QString& caption)
{
    using B = chart::ChartModel::Bound;
    m.frame().borderType = 0;
    m.frame().borderWidth = 6;
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    x.gridSpacing = {0, false};
    m.axis(3).isShowing = false;
    chart::ChartGroup& values = m.group(1);
    chart::ChartGroup& means = m.group(2);
    values.setChartType(chart::ChartType::Plot);
    means.setChartType(chart::ChartType::Plot);
    values.setNumSeries(2);
    means.setNumSeries(1);
    x.annotationMethod = chart::Annotation::ValueLabels;
    x.annotationRotation = in.labelAngle;
    chart::SeriesStyle& v = values.style(1);
    v.line.pattern = chart::LinePattern::None;
    v.symbol = {chart::Shape::FilledCircle, 5, chart::rgb(0, 0, 0)};
    v.fill.pattern = chart::FillPattern::Solid;
    chart::SeriesStyle& mean = values.style(2);
    mean.symbol.shape = chart::Shape::None;
    mean.line.pattern = chart::LinePattern::ShortDash;
    mean.line.color = chart::rgb(255, 0, 0);
    chart::SeriesStyle& sub = means.style(1);
    sub.symbol = {chart::Shape::Triangle, 8, chart::rgb(255, 0, 0)};
    sub.line.color = chart::rgb(255, 0, 0);
    sub.fill.color = chart::rgb(255, 0, 0);
    m.header().text = caption;
    m.header().font.size = 12;
    m.chartArea().plotAreaBoxed = true;
    x.clearValueLabels();

    const int N = static_cast<int>(in.cells.size());
    if (N == 0)
        return;
    const int n = static_cast<int>(in.subgroupSize);
    const double overall = basic::roundHalfEven(runMeanOf(in.cells, 0, in.cells.size()), 4);
    values.setNumPoints(1, N);
    values.setNumPoints(2, N);
    const std::vector<double> subMeans = runSubgroupMeans(in.cells, n);
    means.setNumPoints(1, static_cast<int>(subMeans.size()));
    std::vector<double> yValues;
    yValues.reserve(N + 1);
    for (int k = 1; k <= N; ++k) {
        const RunCell& c = in.cells[k - 1];
        const int p = (k - 1) / n + 1;
        values.setX(1, k, p);
        values.setY(1, k, c.value);
        values.setY(2, k, overall);
        yValues.push_back(c.value);
        // The label of a subgroup comes from the row of the cell that completes it (or of the last cell).
        if (k % n == 0 || k == N)
            x.addValueLabel(p, in.labelByOrder ? QString::number(p) : c.label);
    }
    yValues.push_back(overall);
    for (int i = 1; i <= static_cast<int>(subMeans.size()); ++i) {
        means.setX(1, i, i);
        means.setY(1, i, subMeans[i - 1]);
    }
    const RunAxisBounds b = runAxisBounds(yValues, subMeans);
    m.setBound(1, B::Min, b.xMin);
    m.setBound(1, B::Max, b.xMax);
    m.setBound(2, B::Min, b.yMin);
    m.setBound(3, B::Min, b.yMin);
    m.setBound(2, B::Max, b.yMax);
    m.setBound(3, B::Max, b.yMax);
}

}  // namespace graphs
