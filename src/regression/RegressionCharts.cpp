/*
 * Turns a finished line fit into what the user sees of it: a residual plot, a scatter of the pairs
 * with their line, and the frame of a deviation table. Nothing is estimated here; the figures come
 * from a LineFit that fitLine has filled. The two chart functions take over the long vectors, so a
 * report grid that still reads them must be written first, as RegressionView does. The scalars
 * stay in the fit and serve the later windows.
 */
#include "regression/RegressionCharts.h"

#include "graphs/GraphCommon.h"
#include "graphs/Scatterplot.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

namespace regression {

namespace {

QString regChartNum(double v, int decimals)
{
    return basic::numberText(basic::roundHalfEven(v, decimals));
}

// Both axes unannotated by grid lines: the spacing fixed and no line pattern.
void regNoGrid(chart::ChartModel& m)
{
    for (int axis : {1, 2}) {
        chart::Axis& a = m.axis(axis);
        a.gridSpacing.isDefault = false;
        a.gridStyle.pattern = chart::LinePattern::None;
    }
}

}  // namespace

QString residualHeader(const LineFit& fit)
{
    const QString adjusted = QStringLiteral("Adjusted R^2 = ") + regChartNum(fit.adjustedRSquared, 8);
    // With a slope of 0 the line explains nothing and the adjusted value falls below zero: for n =
    // 12 it is 1 - 1 * (11 / 10) = -0.1.
    if (fit.slope == 0)
        return adjusted;
    return QStringLiteral("R^2 = ") + regChartNum(fit.rSquared, 12) + QStringLiteral("   ") + adjusted;
}

// Call it after residualNormality and after the grid from regressionGrid is written: both read the
// vectors that are given away here.
void fillResidualChart(chart::ChartModel& m, LineFit& fit)
{
    m.group(1).setChartType(chart::ChartType::Plot);
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.axis(1).isShowing = true;
    m.axis(2).isShowing = true;
    m.axis(3).isShowing = false;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    m.axis(1).title = QStringLiteral("Y hat");
    m.axis(1).titleRotation = chart::TextRotation::Rotate90;
    m.axis(2).title = QStringLiteral("Residual");
    m.axis(2).titleRotation = chart::TextRotation::Rotate90;
    // The fitted values unrounded: data measured in small units would otherwise share a few x positions.
    // Both are taken over: nothing reads them after this chart.
    g.assignY(1, std::move(fit.residuals));
    g.assignX(1, std::move(fit.fitted));
    // A moved-from vector has no guaranteed content; clearing makes both empty for certain. fit.n
    // keeps the number of pairs.
    fit.residuals.clear();
    fit.fitted.clear();
    chart::SeriesStyle& s = g.style(1);
    s.symbol.shape = chart::Shape::FilledCircle;
    s.symbol.color = chart::rgb(0, 0, 255);
    s.symbol.size = 9;
    s.line.pattern = chart::LinePattern::None;
    m.axis(1).annotationMethod = chart::Annotation::Values;
    // Reads only scalars of the fit, so it works after the vectors are gone.
    m.header().text = residualHeader(fit);
    m.header().font.size = 12;
    m.footer().font.size = 12;
    regNoGrid(m);
}

QString regressionScatterHeader(const QString& caption, const LineFit& fit)
{
    const QString a = regChartNum(fit.intercept, 8);
    const QString r = regChartNum(fit.absCorrelation, 12);
    const QString head = caption + QStringLiteral(" ( fitted regression line : Y = ") + a;
    const QString rText = QStringLiteral(",   correlation coefficient(r) = ");
    if (fit.slope > 0)
        return head + QStringLiteral(" + ") + regChartNum(fit.slope, 8) + QStringLiteral(" X") + rText + r
            + QStringLiteral(" )");
    if (fit.slope == 0)
        return head + rText + r + QStringLiteral(" )");
    // absCorrelation is never negative, so the minus of a falling line is written here: 0.9 is
    // shown as -0.9.
    return head + QStringLiteral(" ") + graphs::fallingSlopeText(fit.slope, 8) + QStringLiteral(" X") + rText
        + QStringLiteral("-") + r + QStringLiteral(" )");
}

void fillRegressionScatter(chart::ChartModel& m, const LineFit& fit, std::vector<double>&& x,
                           std::vector<double>&& y, const QString& caption)
{
    // The graphs' scatterplot draws the pairs and the line; the regression titles and heads it its own way.
    graphs::ScatterResult r;
    r.x = std::move(x);
    r.y = std::move(y);
    r.mx = fit.meanX;
    r.my = fit.meanY;
    // The mean travels in two parts so that deviations keep their digits far from zero: for x =
    // 1e9, 1e9 + 1, 1e9 + 2 the shift is 1e9 and the offset 1, and the last deviation is 2 - 1 =
    // 1.
    r.shiftX = fit.shiftX;
    r.shiftY = fit.shiftY;
    r.meanOffsetX = fit.meanOffsetX;
    r.meanOffsetY = fit.meanOffsetY;
    r.a = fit.intercept;
    r.b = fit.slope;
    r.r = fit.absCorrelation;
    graphs::fillScatterChart(std::move(r), m, caption, QStringLiteral("x"), QStringLiteral("y"));
    // Set after the scatterplot is filled, so that this header is the one that stays.
    m.header().text = regressionScatterHeader(caption, fit);
    regNoGrid(m);
}

void fillDeviationTable(grid::SheetModel& g, const LineFit& fit)
{
    const int n = fit.n;
    g.setMaxCols(6);
    // Rows 1 to n are left for the pairs and the last row takes the sums: with n = 3 that is row
    // 4.
    g.setMaxRows(n + 1);
    graphs::setHeaderRow(g, {QString(), QStringLiteral("X(i)"), QStringLiteral("Y(i)"), QStringLiteral("X(i) - bar X"),
                             QStringLiteral("Y(i) - bar Y"), QStringLiteral("(X(i) - bar X) * (Y(i) - bar Y)"),
                             QStringLiteral("(X(i) - bar X)^2")});
    const double widths[] = {15, 15, 20, 20, 20, 20};
    for (int c = 1; c <= 6; ++c)
        g.setColWidth(c, widths[c - 1]);
    g.setRowHeight(grid::HeaderRowAlias, 15);
    g.setRowHeight(n + 1, 15);
    g.setText(grid::RowNumberCol, n + 1, QStringLiteral("Sum"));
    // In the order of the columns. The deviation sums would be 0 in exact arithmetic; a remainder
    // such as 3e-12 disappears in the rounding to 6 decimals.
    const double sums[] = {fit.meanX, fit.meanY, fit.sumDevX, fit.sumDevY, fit.sxy, fit.sxx};
    for (int c = 1; c <= 6; ++c)
        g.setNumber(c, n + 1, basic::roundHalfEven(sums[c - 1], 6));
    g.setForeColor(grid::Block{grid::AllCells, n + 1, grid::AllCells, n + 1}, chart::rgb(0, 0, 128));
    g.setTypeHAlign(grid::Block{1, grid::AllCells, 6, grid::AllCells}, grid::HAlign::Right);
}

}  // namespace regression
