// The one- and two-sample hypothesis tests and their three-alternative report grids.
#pragma once

#include "statistics/EstimationReportGrid.h"
#include "statistics/EstimationSample.h"

#include <vector>

namespace statistics {

namespace HypothesisTexts {
// Declares seven hypothesis tests and the message texts that go with them. Each test takes sample
// vectors or plain counts with a significance level in percent and returns a ReportOutcome, so no
// window or grid is passed in. Each also has four texts, for its start, completion, cancelling and
// improper data, while the first two texts name no test. usableLevel says which levels can be
// decided with, and fromTails turns two tail probabilities into three p-values.
inline const QString NoData = QStringLiteral("Please, input valid data");
inline const QString NotEnough = QStringLiteral("All data are not enough to analysis");

inline const QString MeanStart = QStringLiteral("Hypothesis test for 1-sample mean is starting");
inline const QString MeanCompleted = QStringLiteral("Hypothesis test for 1-sample mean is completed");
inline const QString MeanCancel = QStringLiteral("Cancel hypothesis test for 1-sample");
inline const QString MeanImproper = QStringLiteral("Improper data for hypothesis test for 1-sample mean");

inline const QString VarianceStart = QStringLiteral("Hypothesis test for 1-sample variance is starting");
inline const QString VarianceCompleted = QStringLiteral("Hypothesis test for 1-sample variance is completed");
inline const QString VarianceCancel = QStringLiteral("Cancel hypothesis test for 1-sample variance");
inline const QString VarianceImproper
    = QStringLiteral("Improper data for hypothesis test for 1-sample variance");

inline const QString TwoMeanStart
    = QStringLiteral("Hypothesis for 2-sample mean(2-sample t test) is starting");
inline const QString TwoMeanCompleted
    = QStringLiteral("Hypothesis for 2-sample mean(2-sample t test) is completed");
inline const QString TwoMeanCancel = QStringLiteral("Cancel hypothesis for 2-sample mean(2-sample t test)");
inline const QString TwoMeanImproper
    = QStringLiteral("Improper data for Hypothesis for 2-sample mean(2-sample t test)");

// These and the TwoMean texts both speak of a 2-sample mean; the words in brackets tell the user
// which of the two ran.
inline const QString PairedStart = QStringLiteral("Hypothesis for 2-sample mean(paired t test) is starting");
inline const QString PairedCompleted
    = QStringLiteral("Hypothesis for 2-sample mean(paired t test) is completed");
inline const QString PairedCancel = QStringLiteral("Cancel hypothesis for 2-sample mean(paired t test)");
inline const QString PairedImproper
    = QStringLiteral("Improper data for Hypothesis for 2-sample mean(paired t test)");

inline const QString TwoVarianceStart = QStringLiteral("Hypothesis test for 2-sample variance is starting");
inline const QString TwoVarianceCompleted
    = QStringLiteral("Hypothesis test for 2-sample variance is completed");
inline const QString TwoVarianceCancel = QStringLiteral("Cancel hypothesis test for 2-sample variance");
inline const QString TwoVarianceImproper
    = QStringLiteral("Improper data for hypothesis test for 2-sample variance");

inline const QString ProportionStart = QStringLiteral("Hypothesis test for 1-sample proportion is starting");
inline const QString ProportionCompleted
    = QStringLiteral("Hypothesis test for 1-sample proportion is completed");
inline const QString ProportionCancel = QStringLiteral("Cancel hypothesis test for 1-sample proportion");
inline const QString ProportionImproper
    = QStringLiteral("Improper data for hypothesis test for 1-sample proportion");

inline const QString TwoProportionStart
    = QStringLiteral("Hypothesis test for 2-sample proportion is starting");
inline const QString TwoProportionCompleted
    = QStringLiteral("Hypothesis test for 2-sample proportion is completed");
inline const QString TwoProportionCancel = QStringLiteral("Cancel hypothesis test for 2-sample proportion");
inline const QString TwoProportionImproper
    = QStringLiteral("Improper data for hypothesis test for 2-sample proportion");
} // namespace HypothesisTexts

// The p-values of the three alternatives from the two tails of the statistic's distribution, each taken
// from its own side: two-sided, greater, less.
struct TailProbabilities {
    // Zero is a starting value, not a neutral one: a p-value of 0 rejects at every usable level,
    // so fill all three before reading them.
    double two = 0, greater = 0, less = 0;
};
// Taking both tails keeps a small one: with an upper tail of 1e-20 the lower rounds to 1, and 1 -
// lower would give 0.
TailProbabilities fromTails(double lower, double upper);

// A significance level (percent) a test can decide with: strictly between 0 and 100.
bool usableLevel(double percent);

// sigma < 0: t test with the sample's s; otherwise the Z test with the known sigma. Level in percent.
ReportOutcome meanTest(const std::vector<double>& values, double mu0, double sigma, double levelPercent);
// The level is a percent here too: 5 stands for 0.05. A fraction passed by mistake is not caught
// by the range, since 0.05 also lies between 0 and 100.
ReportOutcome varianceTest(const std::vector<double>& values, double variance0, double levelPercent);
// The pooled and the Welch test; c1 and c2 are the column numbers the hypotheses name.
ReportOutcome twoMeanTest(
    const std::vector<double>& a, const std::vector<double>& b, int c1, int c2, double levelPercent);
// A paired test works on the differences within pairs, so x[i] and y[i] must belong together and
// the order of the values matters, unlike in twoMeanTest.
ReportOutcome pairedTest(
    const std::vector<double>& x, const std::vector<double>& y, double d0, double levelPercent);
ReportOutcome twoVarianceTest(
    const std::vector<double>& a, const std::vector<double>& b, int c1, int c2, double levelPercent);
// The hypothesised value comes before the counts: 40 out of 100 against 0.5 at 5 percent is (0.5,
// 100, 40, 5).
ReportOutcome proportionTest(double p0, double n, double x, double levelPercent);
// Here the hypothesised difference follows the counts. All six are doubles, so the compiler does
// not notice swapped arguments.
ReportOutcome twoProportionTest(double n1, double x1, double n2, double x2, double d0, double levelPercent);

} // namespace statistics
