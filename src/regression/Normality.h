// The normality test of a pooled sample: W' from the normal scores and its verdict at the 5 % level.
#pragma once

#include "statistics/EstimationReportGrid.h"

#include <vector>

namespace regression {

namespace NormalityTexts {
inline const QString NoData = QStringLiteral("Please, input valid data.");
inline const QString Improper = QStringLiteral("Improper data for normality test");
inline const QString TooMany = QStringLiteral("Normality test accepts at most 5000 values");
inline const QString Cancel = QStringLiteral("Cancel normality test");
inline const QString Completed = QStringLiteral("Normality test is completed");
inline const QString Normal = QStringLiteral("Fail to reject H0(=Normal distribution)");
inline const QString NotNormal = QStringLiteral("Reject H0(=Normal distribution)");
}  // namespace NormalityTexts

inline constexpr int NormalityMaxValues = 5000;

// The squared correlation of the ascending values with their normal scores, two-pass; values sorted.
double ShapiroWilkW(const std::vector<double>& ascending);
// The 5 % point of W at n: Royston's approximation for 5..5000 values, the library's table below 5.
double normalityCritical(int n);
// The verdict text for W at n values.
QString NormalityVerdict(double w, int n);

// The report of the values in reading order, or the refusal of the sample.
statistics::ReportOutcome normalityReport(std::vector<double> values);

}  // namespace regression
