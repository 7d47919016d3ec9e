// The least-squares line of Y on X, its analysis-of-variance table and the report grid of the fit.
#pragma once

#include "statistics/EstimationReportGrid.h"

#include <span>
#include <vector>

namespace regression {

namespace RegressionTexts {
inline const QString Improper = QStringLiteral("Improper data for simple linear regression");
inline const QString Cancel = QStringLiteral("Cancel simple linear regression");
inline const QString Completed = QStringLiteral("Simple linear regression generation is completed");
inline const QString FailToReject = QStringLiteral(" Fail to reject H0");
inline const QString Reject = QStringLiteral(" Reject H0");
}  // namespace RegressionTexts

// The report's rows below the pairs: an empty row, the ANOVA table and its two decisions, an empty row.
inline constexpr int RegressionRowsAfterPairs = 9;

struct LineFit {
    int n = 0;
    double meanX = 0, meanY = 0;
    // The means as the first pair and the offsets from it, unrounded by the data's magnitude.
    double shiftX = 0, shiftY = 0, meanOffsetX = 0, meanOffsetY = 0;
    double sxx = 0, syy = 0, sxy = 0;  // about the means, unrounded
    double slope = 0, intercept = 0;
    double rSquared = 0, adjustedRSquared = 0;
    double ssr = 0, sse = 0, mse = 0, f0 = 0, pValue = 0;
    double absCorrelation = 0;       // |r|; its sign is the slope's
    double sumDevX = 0, sumDevY = 0;  // sums of the deviations from the means
    std::vector<double> fitted, residuals;

    // x - meanX and y - meanY from the shifts and offsets.
    double deviationX(double x) const { return (x - shiftX) - meanOffsetX; }
    double deviationY(double y) const { return (y - shiftY) - meanOffsetY; }
};

// The residuals in ascending order with their mean, standard deviation and W'.
struct ResidualNormality {
    std::vector<double> sorted, scores;
    double mean = 0, sigma = 0, w = 0;
};

// Each value as basic::roundHalfEven(value, decimals) gives it, the rounding mode set once for the run
// instead of around every value.
void roundHalfEvenAll(std::span<double> values, int decimals);

// False for data without a defined fit and test: fewer than three pairs, constant X or Y, a perfect
// line (no error variance to test against) or a value outside double range.
bool fitLine(const std::vector<double>& x, const std::vector<double>& y, LineFit& fit);

// False when the residuals have no spread to test (W' undefined).
bool residualNormality(const LineFit& fit, ResidualNormality& out);

// The report: X, Y, fitted values and residuals, then the ANOVA table with its decisions; the working
// columns (cross products, squared X deviations, Y deviations, the ascending residuals and their normal
// scores) hidden beside it. The grid reads its numbers from x, y, fit and res when it is written or
// measured: they must outlive it.
statistics::ReportGrid regressionGrid(const std::vector<double>& x, const std::vector<double>& y, const LineFit& fit,
                                      const ResidualNormality& res);

}  // namespace regression
