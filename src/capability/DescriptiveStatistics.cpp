// Descriptive statistics: moments about the first value in two compensated passes, order statistics from
// the sorted values.
#include "capability/DescriptiveStatistics.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartBuildBatches.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace capability {

namespace {

using basic::roundHalfEven;

// x(p) for a 1-based position p, between neighbours when p is not whole: the value at or below p and the
// part of the step to the next one, kept apart so that the difference of two positions loses no digit
// the values share.
struct DescriptivePosition {
    double below = 0;
    double part = 0;
    double value() const { return below + part; }
};

DescriptivePosition descriptivePosition(const std::vector<double>& sorted, double p)
{
    const double f = std::floor(p);
    const auto i = static_cast<std::size_t>(f) - 1;
    if (p == f)
        return { sorted[i], 0 };
    return { sorted[i], (p - f) * (sorted[i + 1] - sorted[i]) };
}

QString descriptiveNumber(double v)
{
    return basic::numberText(v);
}

} // namespace

DescriptiveOutcome computeDescriptiveStatistics(const std::vector<double>& values)
{
    using namespace DescriptiveTexts;
    DescriptiveOutcome out;
    const auto n = static_cast<long long>(values.size());
    if (n == 0) {
        out.refusal = NoData;
        out.cancelLine = true;
        return out;
    }
    if (n == 1) {
        out.refusal = OneValue;
        out.cancelLine = true;
        return out;
    }
    DescriptiveStatistics& d = out.stats;
    d.N = n;
    const basic::ShiftedMoments m = basic::shiftedMoments(values.begin(), values.end());
    d.Sum = basic::compensatedSum(values.begin(), values.end());
    // Kept unrounded: rounding the variance before its root erases the spread of data measured in small
    // units (values near 1e-7 would show a CV of 0). Only the shown texts are rounded.
    d.Mean = m.mean;
    d.Variance = m.variance();
    d.SD = std::sqrt(d.Variance);
    // A mean that shows as 0 has no CV.
    if (roundHalfEven(d.Mean, 12) != 0)
        d.CV = d.SD / d.Mean * 100;

    // Millions of values take a while to sort: a batch at a time, the command asked between batches.
    std::vector<double> sorted = values;
    const std::function<bool()> ask = [] {
        basic::workDone(static_cast<qint64>(chart::BuildBatch));
        return true;
    };
    chart::BatchQuestions questions(ask);
    chart::sortAsking(sorted, std::less<double>(), questions);
    d.Min = sorted.front();
    d.Max = sorted.back();
    d.Median = n % 2 == 1 ? sorted[std::size_t(n / 2)]
                          : (sorted[std::size_t(n / 2 - 1)] + sorted[std::size_t(n / 2)]) / 2;
    if (n >= 3) {
        const DescriptivePosition q1 = descriptivePosition(sorted, double(n + 1) / 4);
        const DescriptivePosition q3 = descriptivePosition(sorted, 3 * double(n + 1) / 4);
        d.Q1 = q1.value();
        d.Q3 = q3.value();
        d.IQR = (q3.below - q1.below) + (q3.part - q1.part);
    } else {
        out.warnTwoValues = true;
    }
    // Values near the ends of the number range overflow a sum or a spread: no such number is shown.
    for (double v : { d.Sum, d.Variance, d.SD, d.Median, d.Max - d.Min, d.CV.value_or(0), d.IQR.value_or(0) }) {
        if (!std::isfinite(v)) {
            out.refusal = NoData;
            out.cancelLine = true;
            return out;
        }
    }
    return out;
}

QStringList descriptiveLabels()
{
    return { QStringLiteral("N"), QStringLiteral("Mean"), QStringLiteral("Variance"),
        QStringLiteral("Standard deviation"), QStringLiteral("Median"), QStringLiteral("Maximum"),
        QStringLiteral("Minimum"), QStringLiteral("Range"), QStringLiteral("Q1"), QStringLiteral("Q3"),
        QStringLiteral("Interquartile range(IQR)"), QStringLiteral("Coefficient of variation(CV)"),
        QStringLiteral("Sum") };
}

QStringList descriptiveValueTexts(const DescriptiveStatistics& d)
{
    auto r6 = [](double v) { return descriptiveNumber(roundHalfEven(v, 6)); };
    const QString star = QStringLiteral("*");
    const bool quartiles = d.Q1 && d.Q3;
    return { descriptiveNumber(double(d.N)), r6(d.Mean), r6(d.Variance), r6(d.SD), r6(d.Median),
        descriptiveNumber(d.Max), descriptiveNumber(d.Min), r6(basic::dataDifference(d.Max, d.Min)),
        quartiles ? r6(*d.Q1) : star, quartiles ? r6(*d.Q3) : star, quartiles && d.IQR ? r6(*d.IQR) : star,
        d.CV ? r6(*d.CV) + QStringLiteral("%") : star, r6(d.Sum) };
}

} // namespace capability
