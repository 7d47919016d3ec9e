// The confidence intervals of one and two samples and of proportions, as report grids.
#pragma once

#include "statistics/EstimationReportGrid.h"
#include "statistics/EstimationSample.h"

#include <vector>

namespace statistics {

// The texts each interval writes to the session log and shows on a refusal.
namespace EstimationTexts {
inline const QString NoData = QStringLiteral("Please, input valid data");
inline const QString NotEnough = QStringLiteral("All data are not enough to analysis");

// Logged before the window is opened and the block is read, so the log holds this line even when
// the data are then refused; the completed text goes along with an accepted report.
inline const QString MeanStart = QStringLiteral("Estimation for 1-sample mean is starting");
inline const QString MeanCompleted = QStringLiteral("Estimation for 1-sample mean is completed");
inline const QString MeanCancel = QStringLiteral("Cancel estimation for 1-sample mean");
inline const QString MeanImproper = QStringLiteral("Improper data for estimation for 1-sample mean");

inline const QString VarianceStart = QStringLiteral("Estimation for 1-sample variance is starting");
inline const QString VarianceCompleted = QStringLiteral("Estimation for 1-sample variance is completed");
inline const QString VarianceCancel = QStringLiteral("Cancel estimation for 1-sample variance");
inline const QString VarianceImproper = QStringLiteral("Improper data for estimation for 1-sample variance");

inline const QString TwoMeanSetupStart = QStringLiteral("Estimation for 2-sample mean is starting");
// Shared by the two-sample mean and the paired analysis: both log it when the set-up was not
// confirmed or there is no sheet to read.
inline const QString TwoMeanSetupCancel = QStringLiteral("Cancel estimation for 2-sample mean");
// Logged after the interval has been computed and accepted, so a refused run has the set-up's line
// but not this one.
inline const QString TwoMeanStart
    = QStringLiteral("Estimation for 2-sample mean(2-sample estimation) is starting");
inline const QString TwoMeanCompleted
    = QStringLiteral("Estimation for 2-sample mean(2-sample estimation) is completed");
inline const QString TwoMeanCancel
    = QStringLiteral("Cancel estimation for 2-sample mean(2-sample estimation)");
inline const QString TwoMeanImproper
    = QStringLiteral("Improper data for estimation for 2-sample mean(2-sample estimation)");

// The paired analysis has no starting text of its own, since it logs none beyond the one the
// set-up wrote.
inline const QString PairedCompleted
    = QStringLiteral("Estimation for 2-sample mean(paired t estimation) is completed");
inline const QString PairedCancel
    = QStringLiteral("Cancel estimation for 2-sample mean(paired t estimation)");
// Goes into a refusal as the message, with PairedCancel as its log line, when the pairs cannot be
// read; the two texts are passed in that order.
inline const QString PairedImproper = QStringLiteral("Improper data for paired t estimation");

inline const QString RatioVarStart = QStringLiteral("Estimation for 2-sample variance is starting");
inline const QString RatioVarCompleted = QStringLiteral("Estimation for 2-sample variance is completed");
inline const QString RatioVarCancel = QStringLiteral("Cancel estimation for 2-sample variance");
inline const QString RatioVarImproper = QStringLiteral("Improper data for estimation for 2-sample variance");

// The interval is already computed when this is logged, but the line is written whether the
// outcome is a report or a refusal.
inline const QString ProportionStart = QStringLiteral("Estimation for 1-sample proportion is starting");
inline const QString ProportionCompleted = QStringLiteral("Estimation for 1-sample proportion is completed");
inline const QString ProportionCancel = QStringLiteral("Cancel estimation for 1-sample proportion");
inline const QString ProportionImproper
    = QStringLiteral("Improper data for estimation for 1-sample proportion");

inline const QString TwoProportionStart = QStringLiteral("Estimation for 2-sample proportion is starting");
inline const QString TwoProportionCompleted
    = QStringLiteral("Estimation for 2-sample proportion is completed");
inline const QString TwoProportionCancel = QStringLiteral("Cancel estimation for 2-sample proportion");
inline const QString TwoProportionImproper
    = QStringLiteral("Improper data for estimation for 2-sample proportion");
} // namespace EstimationTexts

// sigma < 0: estimated from the sample (t interval); otherwise the known sigma (z interval).
ReportOutcome meanInterval(const std::vector<double>& values, double sigma);
// Must accept an empty vector: the one-sample procedure passes one when there is no sheet, and
// relies on the outcome to say whether a report can be shown.
ReportOutcome varianceInterval(const std::vector<double>& values);
// sigma2 < 0: both estimated (pooled t); otherwise the known sigmas.
ReportOutcome twoMeanInterval(
    const std::vector<double>& a, const std::vector<double>& b, double sigma1, double sigma2);
// The pairs as read (both values of a row); a row with one value is refused before this.
ReportOutcome pairedInterval(const std::vector<double>& x, const std::vector<double>& y);
// Both columns are read whatever their sizes, so either argument can be short when it arrives; the
// caller tests refused() before it uses the grid.
ReportOutcome varianceRatioInterval(const std::vector<double>& a, const std::vector<double>& b);
ReportOutcome proportionInterval(double n, double p);
// The arguments are DialogValue1 to DialogValue4 in that order, the first sample's pair before the
// second's.
ReportOutcome twoProportionInterval(double n1, double p1, double n2, double p2);

} // namespace statistics
