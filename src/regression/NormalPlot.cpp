#include "regression/NormalPlot.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/statlib/Distributions.h"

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

}  // namespace NormalPlotScale

void fillNormalPlot(chart::ChartModel& m, const std::vector<double>& ascending, double mean, double s,
                    const QString& header)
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
    g.setNumPoints(1, n + 3);
    g.setNumPoints(2, n + 3);
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.axis(1).isShowing = true;
    m.axis(2).isShowing = true;
    m.axis(3).isShowing = false;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    NormalPlotScale::setUpAxis(m);
    for (int i = 1; i <= n; ++i) {
        g.setX(1, i, ascending[i - 1]);
        g.setY(1, i, NormalPlotScale::height(NormalPlotScale::position(i, n)));
    }
    const double xs[] = {mean - NormalPlotScale::Z99 * s, mean, mean + NormalPlotScale::Z99 * s};
    const double ys[] = {NormalPlotScale::Bottom, NormalPlotScale::Centre, NormalPlotScale::Top};
    for (int k = 0; k < 3; ++k) {
        g.setX(1, n + 1 + k, xs[k]);
        g.setY(2, n + 1 + k, ys[k]);
    }
}

}  // namespace regression
