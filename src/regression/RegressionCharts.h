// The charts of the regression: residuals against fitted values, and the pairs with the fitted line.
#pragma once

#include "regression/RegressionFit.h"

#include <QString>

#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace regression {

namespace RegressionChartTexts {
inline const QString ScatterStart = QStringLiteral("Scatterplot generation is starting");
inline const QString ScatterCompleted = QStringLiteral("Scatterplot generation is completed");
inline const QString ResidualPlotHeader = QStringLiteral("Normal Probability Plot for Residual");
inline const QString ResidualReportTitle = QStringLiteral(" Shapiro-Wilk Test(Normailty Test for Residual)");
}  // namespace RegressionChartTexts

// "R^2 = r2   Adjusted R^2 = adj", or the adjusted value alone for a slope of exactly 0; the adjusted
// value keeps its sign.
QString residualHeader(const LineFit& fit);
// The fitted values and residuals are taken over: fit keeps them empty.
void fillResidualChart(chart::ChartModel& model, LineFit& fit);

// The caption, the fitted equation and the signed correlation coefficient.
QString regressionScatterHeader(const QString& caption, const LineFit& fit);
// The pairs are taken over, not copied.
void fillRegressionScatter(chart::ChartModel& model, const LineFit& fit, std::vector<double>&& x,
                           std::vector<double>&& y, const QString& caption);
// The deviation table's heads and its "Sum" row below the pairs' rows.
void fillDeviationTable(grid::SheetModel& grid, const LineFit& fit);

}  // namespace regression
