// The correlation of two paired columns: r, covariance, variances and the test of rho0.
#pragma once

#include "statistics/EstimationReportGrid.h"

#include <vector>

namespace regression {

namespace CorrelationTexts {
inline const QString Improper = QStringLiteral("Improper data for correlation coefficient");
inline const QString Cancel = QStringLiteral("Cancel correlation coefficient");
inline const QString Completed = QStringLiteral("Correlation coefficient analysis is completed");
inline const QString NotConfirmed = QStringLiteral("Please, select data");
}  // namespace CorrelationTexts

// x and y paired by row; rho0 the hypothesised correlation (0: t test, else Fisher z); level in percent.
// c1, c2: the worksheet column numbers named in the covariance rows.
statistics::ReportOutcome correlationReport(const std::vector<double>& x, const std::vector<double>& y, double rho0,
                                            double levelPercent, int c1, int c2);

}  // namespace regression
