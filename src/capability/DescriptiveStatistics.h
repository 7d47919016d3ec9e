// Descriptive statistics of a block as a computation: the thirteen values of the result table.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace capability {

namespace DescriptiveTexts {
inline const QString Start = QStringLiteral("Descriptive statistics analysis is starting");
inline const QString Completed = QStringLiteral("Descriptive statistics analysis is completed");
inline const QString Cancel = QStringLiteral("Cancel descriptive statistics analysis");
inline const QString NoBlock = QStringLiteral("Select valid data");
inline const QString NoData = QStringLiteral("Please, input valid data");
inline const QString OneValue = QStringLiteral("All data are not enough to descriptive statistics analysis");
inline const QString TwoValues = QStringLiteral("Warning descriptive statistics generation");
} // namespace DescriptiveTexts

struct DescriptiveStatistics {
    long long N = 0;
    double Sum = 0, Mean = 0, Variance = 0, SD = 0; // unrounded
    std::optional<double> CV; // unrounded percent; none when the mean rounds to 0 at 12 decimals
    double Median = 0, Max = 0, Min = 0;
    std::optional<double> Q1, Q3; // none below three values
    std::optional<double> IQR; // Q3 - Q1 from the values below each and the steps beyond them
};

struct DescriptiveOutcome {
    std::optional<QString> refusal; // the message; only "no data" writes the cancel line
    bool cancelLine = false;
    bool warnTwoValues = false;
    DescriptiveStatistics stats;
};

// values in collection order.
DescriptiveOutcome computeDescriptiveStatistics(const std::vector<double>& values);

// The labels of rows 1..13 and the value texts shown beside them.
QStringList descriptiveLabels();
QStringList descriptiveValueTexts(const DescriptiveStatistics& d);

} // namespace capability
