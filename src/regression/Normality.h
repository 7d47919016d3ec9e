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

// The normal scores of n values, ascending: the library's scores up to NormalityMaxValues values (the
// lower half computed, the upper half mirrored), Blom's approximation beyond, where the library's
// quadrature would take seconds and the two differ by far less than W' can show.
std::vector<double> normalScores(int n);
// The same scores written into m, whose memory is used again where it is large enough.
void normalScores(int n, std::vector<double>& m);
// The values in ascending order. Long runs are sorted over the cores (Boost's block_indirect_sort) on keys
// made from their bit patterns: the same order as std::sort for finite values (-0 sorts before +0, which
// compare equal), and one order for any values.
std::vector<double> sortedAscending(const std::vector<double>& values);
// The same, the sort working in scratch (which it leaves holding no numbers of use): a caller that needs
// a run of the same length next gives its vector, whose memory is then touched only once.
std::vector<double> sortedAscending(const std::vector<double>& values, std::vector<double>& scratch);
// The squared correlation of the ascending values with their normal scores, two-pass; values sorted.
double ShapiroWilkW(const std::vector<double>& ascending);
double ShapiroWilkW(const std::vector<double>& ascending, const std::vector<double>& scores);
// The 5 % point of W at n: Royston's approximation for 5..5000 values (its 5000-value point above),
// the library's table below 5.
double normalityCritical(int n);
// The verdict text for W at n values.
QString NormalityVerdict(double w, int n);

// A sample ready for its report and plot: ascending values, mean, standard deviation and W'.
struct NormalitySample {
    std::vector<double> sorted;
    double mean = 0, sigma = 0, w = 0;
};

// The two-row W report: title, "W = " with W to the given decimals, "Test result" and the verdict.
statistics::ReportGrid normalityGrid(const QString& title, double w, int decimals, int n);

// The report of the values in reading order, or the refusal of the sample; sample gets what the plot needs.
statistics::ReportOutcome normalityReport(std::vector<double> values, NormalitySample* sample = nullptr);

}  // namespace regression
