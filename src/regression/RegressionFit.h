// The least-squares line of Y on X, its analysis-of-variance table and the report grid of the fit.
#pragma once

#include "statistics/EstimationReportGrid.h"

#include <vector>

namespace regression {

namespace RegressionTexts {
inline const QString Improper = QStringLiteral("Improper data for simple linear regression");
inline const QString Cancel = QStringLiteral("Cancel simple linear regression");
inline const QString Completed = QStringLiteral("Simple linear regression generation is completed");
inline const QString FailToReject = QStringLiteral(" Fail to reject H0");
inline const QString Reject = QStringLiteral(" Reject H0");
}  // namespace RegressionTexts

struct LineFit {
    int n = 0;
    double meanX = 0, meanY = 0;
    double sxx = 0, syy = 0, sxy = 0;  // two-pass, unrounded
    double slope = 0, intercept = 0;
    double rSquared = 0, adjustedRSquared = 0;
    double ssr = 0, sse = 0, mse = 0, f0 = 0, pValue = 0;
    std::vector<double> fitted, residuals;
};

// False for data without a defined fit and test: fewer than three pairs, constant X or Y, a perfect
// line (no error variance to test against) or a value outside double range.
bool fitLine(const std::vector<double>& x, const std::vector<double>& y, LineFit& fit);

// The report: X, Y, fitted values and residuals, then the ANOVA table with its decisions.
statistics::ReportOutcome regressionReport(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace regression
