#include "regression/NormalPlot.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/chart/ChartModel.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace regression {

namespace NormalPlotScale {

double position(int i, int n)
{
    return (i - 0.3) / (n + 0.4);
}

double height(double p)
{
    return basic::roundHalfEven(statlib::GetInvNormal(p), 6) + Centre;
}

namespace {

// Acklam's rational approximation of the standard normal quantile: relative error below 1.15e-9, so
// below 6e-9 absolutely for every plotting position a double can hold.
double plotQuantileEstimate(double p)
{
    static constexpr double a[] = { -3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                    1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00 };
    static constexpr double b[] = { -5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                    6.680131188771972e+01,  -1.328068155288572e+01 };
    static constexpr double c[] = { -7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                    -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00 };
    static constexpr double d[] = { 7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                    3.754408661907416e+00 };
    constexpr double Low = 0.02425;
    auto tail = [&](double q) {
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    };
    if (p < Low)
        return tail(std::sqrt(-2 * std::log(p)));
    if (p > 1 - Low)
        return -tail(std::sqrt(-2 * std::log1p(-p)));
    const double q = p - 0.5, r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace

namespace {

// height(position(i, n)) for i = first..last into out[i - 1], the rounding mode set once for the run.
void plotHeights(int first, int last, int n, double* out)
{
    // The estimate is within 6e-9 of the exact quantile, 0.006 in millionths; when its millionths lie
    // more than 0.03 from a half, both round to the same 6 decimals (half to even, as roundHalfEven).
    constexpr double Scale = 1e6, Undecided = 0.03;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    for (int i = first; i <= last; ++i) {
        const double p = position(i, n);
        const double scaled = plotQuantileEstimate(p) * Scale;
        const double fromHalf = std::fabs(scaled - std::floor(scaled) - 0.5);
        out[i - 1] = fromHalf > Undecided ? std::rint(scaled) / Scale + Centre : height(p);
    }
    std::fesetround(oldMode);
}

}  // namespace

std::vector<double> heights(int n)
{
    return heights(n, std::vector<double>());
}

std::vector<double> heights(int n, std::vector<double>&& room)
{
    std::vector<double> out = std::move(room);
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    out.clear();
    basic::reserveTouched(out, count);
    out.resize(count);
    // Each height depends on its index only: the run is shared out over the cores, each of which sets
    // its own rounding mode.
    basic::parallelParts(count, 32768, [&out, n](std::size_t begin, std::size_t end) {
        plotHeights(static_cast<int>(begin) + 1, static_cast<int>(end), n, out.data());
    });
    return out;
}

void setUpAxis(chart::ChartModel& model)
{
    // Stored positions (2.4 plus the percent's quantile to 4 decimals), not computed at run time.
    static const struct {
        double at;
        const char* text;
    } labels[] = {{0.0737, "1"},  {0.7551, "5"},  {1.1184, "10"}, {1.5584, "20"}, {1.8756, "30"},
                  {2.1467, "40"}, {2.4, "50"},    {2.6533, "60"}, {2.9244, "70"}, {3.2416, "80"},
                  {3.6816, "90"}, {4.0449, "95"}, {4.7263, "99"}};
    for (int axis : {2, 3}) {
        model.setBound(axis, chart::ChartModel::Bound::Min, Bottom);
        model.setBound(axis, chart::ChartModel::Bound::Max, Top);
    }
    chart::Axis& y = model.axis(2);
    y.annotationMethod = chart::Annotation::ValueLabels;
    y.clearValueLabels();
    for (const auto& l : labels)
        y.addValueLabel(l.at, QString::fromLatin1(l.text));
}

void widenAxis(chart::ChartModel& model, double lowest, double highest)
{
    // From 70 values on the outer plotting positions lie beyond 1 % and 99 %: the scale reaches out to
    // them, so that the tails a normality check looks at are drawn, and keeps its labels.
    const double lo = std::min(Bottom, lowest);
    const double hi = std::max(Top, highest);
    if (lo == Bottom && hi == Top)
        return;
    for (int axis : {2, 3}) {
        model.setBound(axis, chart::ChartModel::Bound::Min, lo);
        model.setBound(axis, chart::ChartModel::Bound::Max, hi);
    }
}

}  // namespace NormalPlotScale

void fillNormalPlot(chart::ChartModel& m, std::vector<double>&& ascending, double mean, double s,
                    const QString& header)
{
    fillNormalPlot(m, std::move(ascending), mean, s, header, std::vector<double>());
}

void fillNormalPlot(chart::ChartModel& m, std::vector<double>&& ascending, double mean, double s,
                    const QString& header, std::vector<double>&& room)
{
    const int n = static_cast<int>(ascending.size());
    chart::ChartGroup& g = m.group(1);
    chart::SeriesStyle& points = g.style(1);
    points.symbol.shape = chart::Shape::FilledCircle;
    points.symbol.color = chart::rgb(255, 0, 0);
    points.symbol.size = 10;
    points.line.pattern = chart::LinePattern::None;
    chart::SeriesStyle& line = g.style(2);
    line.symbol.shape = chart::Shape::None;
    line.line.color = chart::rgb(0, 0, 255);
    m.axis(1).annotationMethod = chart::Annotation::Values;
    m.axis(1).title = QStringLiteral("x");
    m.axis(2).title = QStringLiteral("Percent(%)");
    m.header().text = header;
    m.header().font.size = 12;
    m.footer().font.size = 12;
    m.group(1).setChartType(chart::ChartType::Plot);
    m.group(2).setChartType(chart::ChartType::Plot);
    g.setNumSeries(2);
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.axis(1).isShowing = true;
    m.axis(2).isShowing = true;
    m.axis(3).isShowing = false;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    NormalPlotScale::setUpAxis(m);
    std::vector<double> heights = NormalPlotScale::heights(n, std::move(room));
    if (!heights.empty())
        NormalPlotScale::widenAxis(m, heights.front(), heights.back());
    g.assignY(1, std::move(heights));
    g.assignX(1, std::move(ascending));
    ascending.clear();
    g.assignY(2, {NormalPlotScale::Bottom, NormalPlotScale::Centre, NormalPlotScale::Top});
    g.assignX(2, {mean - NormalPlotScale::Z99 * s, mean, mean + NormalPlotScale::Z99 * s});
}

}  // namespace regression
