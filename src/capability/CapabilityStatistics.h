// The capability analysis as a computation: data values and specification in, statistics, indices,
// nonconformity and histogram classes out, or the refusal of the data.
#pragma once

#include "capability/HistogramClasses.h"
#include "platform/chart/ChartTypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace capability {

enum class SpecLimitSides { TwoSided, UpperOnly, LowerOnly };

struct CapabilityInput {
    std::vector<double> values; // the data values in reading order
    bool upperGiven = false;
    bool lowerGiven = false;
    double usl = 0; // 0 when not given
    double lsl = 0;
    bool subgrouped = false;
    double subgroupSize = 0; // the leading number of the typed size
    // Where each subgroup starts in values when the block's rows are the subgroups; empty: consecutive
    // runs of subgroupSize values.
    std::vector<std::size_t> subgroupStarts;
};

// The fixed texts of the analysis.
namespace CapabilityTexts {
inline const QString Start = QStringLiteral("Process capability analysis is starting");
inline const QString Completed = QStringLiteral("Process capability analysis is completed");
inline const QString Cancel = QStringLiteral("Cancel Process capability analysis");
inline const QString NoData = QStringLiteral("Please, Input valid data");
inline const QString AllSame = QStringLiteral("All data are same");
inline const QString NotEnough = QStringLiteral("All data are not enough to analysis");
inline const QString Improper = QStringLiteral("Improper data for process capability analysis");
inline const QString ImproperSubgroupSize = QStringLiteral("Include improper subgroup size");
} // namespace CapabilityTexts

struct CapabilityRefusal {
    QString message;
    bool cancelLine = false; // "Cancel Process capability analysis" after the message
    // Values that overflow the analysis's numbers: what its histogram's x axis would have spanned, of which
    // the message says why no chart could be drawn where none could (chart::withUndrawnReason).
    std::vector<chart::AxisSpan> spans {};
};

// The mean as a shift (the first value) and the rest of it, so that a limit's distance from the mean
// keeps the digits the data share with the limit (limits and values near 1e12 differ in their 4th decimal,
// where the mean as one double has its last bit). A plain mean converts to it with nothing left over.
struct SampleMean {
    double shift = 0;
    double offset = 0; // mean - shift, unrounded by the shift's magnitude

    SampleMean() = default;
    SampleMean(double mean)
        : shift(mean)
    {
    }
    SampleMean(double first, double rest)
        : shift(first)
        , offset(rest)
    {
    }
    double value() const { return shift + offset; }
    double below(double limit) const { return (limit - shift) - offset; } // limit - mean
    double above(double limit) const { return (shift - limit) + offset; } // mean - limit
};

// Cp .. Ppl rounded to 8 decimals; 0 where the sides give none or the value is not positive.
struct CapabilityIndices {
    double Cp = 0, Cpk = 0, Cpu = 0, Cpl = 0, Pp = 0, Ppk = 0, Ppu = 0, Ppl = 0;
};

struct CapabilityStatistics {
    SpecLimitSides sides = SpecLimitSides::TwoSided;
    double usl = 0, lsl = 0;
    long long DataCount = 0;
    long long SpecOutCount = 0;
    double LargestValue = 0, SmallestValue = 0;
    // Unrounded: the computation works with these; the report shows them to 10 decimals.
    double mean = 0, variance = 0, overallSigma = 0, withinSigma = 0;
    SampleMean shiftedMean; // the mean the indices and tails measure the limits from
    double DataMean = 0, DataVariance = 0, OverallSigma = 0; // as shown: 10 decimals
    CapabilityIndices indices;
    double ObservedPpm = 0, PotentialPpm = 0;
    double LongTermSigmaLevel = 0, ShortTermSigmaLevel = 0;
};

struct CapabilityOutcome {
    std::optional<CapabilityRefusal> refusal;
    CapabilityStatistics stats;
    HistogramClasses classes;
    bool refused() const { return refusal.has_value(); }
};

CapabilityOutcome computeCapability(const CapabilityInput& in);

// The parts, for their own tests.
SpecLimitSides specLimitSides(bool upperGiven, bool lowerGiven);
// The mean of s / c4 over consecutive subgroups of n values; a last subgroup of m < n values (m >= 2)
// counts with its own m, one value left over counts for nothing.
double subgroupWithinSigma(const std::vector<double>& values, long long n);
// The same over given subgroups: subgroup k runs from starts[k] to the next start (or the end); one of
// fewer than two values counts for nothing.
double subgroupWithinSigma(const std::vector<double>& values, const std::vector<std::size_t>& starts);
// The average moving range over d2 = 1.128.
double movingRangeWithinSigma(const std::vector<double>& values);
CapabilityIndices capabilityIndices(SpecLimitSides sides, double usl, double lsl, const SampleMean& mean,
    double overallSigma, double withinSigma);
// The fitted normal distribution's mass beyond the given limits, each tail to 10 decimals, in ppm to 0.01.
double potentialPpm(SpecLimitSides sides, double usl, double lsl, const SampleMean& mean, double overallSigma);
// Distance from the mean to the nearer given limit in overall sigmas, to 8 decimals; negative beyond it.
double longTermSigmaLevel(
    SpecLimitSides sides, double usl, double lsl, const SampleMean& mean, double overallSigma);

} // namespace capability
