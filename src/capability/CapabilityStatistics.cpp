// Capability statistics: checks of the data, overall and within sigma, indices, nonconformity, sigma levels.
#include "capability/CapabilityStatistics.h"

#include "controlcharts/C4Factor.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cmath>

namespace capability {

namespace {

using basic::roundHalfEven;

double cpkRound8(double x)
{
    return roundHalfEven(x, 8);
}

// A subgroup's s / c4 for its own count; nothing for fewer than two values.
double subgroupSigma(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last)
{
    const basic::ShiftedMoments m = basic::shiftedMoments(first, last);
    return std::sqrt(m.variance()) / controlcharts::c4Factor(m.n);
}

CapabilityOutcome refuseCapability(const QString& message, bool cancelLine)
{
    CapabilityOutcome out;
    out.refusal = CapabilityRefusal { message, cancelLine };
    return out;
}

// Improper data whose numbers overflow (values near the ends of the number range): the refusal names
// what the chart's x axis would have spanned, the data and the limits given.
CapabilityOutcome refuseImproper(const CapabilityInput& in, double smallest, double largest)
{
    CapabilityOutcome out = refuseCapability(CapabilityTexts::Improper, true);
    const double lo = in.lowerGiven ? std::min(smallest, in.lsl) : smallest;
    const double hi = in.upperGiven ? std::max(largest, in.usl) : largest;
    out.refusal->spans = { { 1, lo, hi } };
    return out;
}

} // namespace

SpecLimitSides specLimitSides(bool upperGiven, bool lowerGiven)
{
    if (upperGiven && lowerGiven)
        return SpecLimitSides::TwoSided;
    return upperGiven ? SpecLimitSides::UpperOnly : SpecLimitSides::LowerOnly;
}

double subgroupWithinSigma(const std::vector<double>& values, long long n)
{
    std::vector<std::size_t> starts;
    if (n > 0)
        for (std::size_t first = 0; first < values.size(); first += static_cast<std::size_t>(n))
            starts.push_back(first);
    return subgroupWithinSigma(values, starts);
}

double subgroupWithinSigma(const std::vector<double>& values, const std::vector<std::size_t>& starts)
{
    double sum = 0;
    long long count = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t first = std::min(starts[k], values.size());
        const std::size_t last
            = k + 1 < starts.size() ? std::min(starts[k + 1], values.size()) : values.size();
        if (last >= first + 2) {
            sum += subgroupSigma(values.begin() + static_cast<std::ptrdiff_t>(first),
                values.begin() + static_cast<std::ptrdiff_t>(last));
            ++count;
        }
    }
    return count > 0 ? sum / double(count) : 0.0;
}

double movingRangeWithinSigma(const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0;
    // The moving ranges of the x-MR chart.
    basic::CompensatedSum sum;
    basic::movingRanges(
        int(values.size()), [&](int i) { return values[std::size_t(i)]; },
        [&](int, double range) {
            basic::workDone();
            sum.add(range);
        });
    return sum.value() / double(values.size() - 1) / 1.128;
}

CapabilityIndices capabilityIndices(
    SpecLimitSides sides, double usl, double lsl, const SampleMean& mean, double sO, double sW)
{
    CapabilityIndices c;
    const double upper = mean.below(usl); // usl - mean
    const double lower = mean.above(lsl); // mean - lsl
    switch (sides) {
    case SpecLimitSides::TwoSided:
        c.Pp = cpkRound8((usl - lsl) / (6 * sO));
        c.Cp = cpkRound8((usl - lsl) / (6 * sW));
        c.Ppu = cpkRound8(upper / (3 * sO));
        c.Ppl = cpkRound8(lower / (3 * sO));
        c.Cpu = cpkRound8(upper / (3 * sW));
        c.Cpl = cpkRound8(lower / (3 * sW));
        c.Ppk = std::min(c.Ppu, c.Ppl);
        c.Cpk = std::min(c.Cpu, c.Cpl);
        break;
    case SpecLimitSides::UpperOnly:
        c.Pp = c.Ppk = cpkRound8(upper / (3 * sO));
        c.Cpu = c.Cpk = cpkRound8(upper / (3 * sW));
        break;
    case SpecLimitSides::LowerOnly:
        c.Pp = c.Ppk = cpkRound8(lower / (3 * sO));
        c.Cpl = c.Cpk = cpkRound8(lower / (3 * sW));
        break;
    }
    // A mean on or beyond a limit gives 0 for that side, never a negative index.
    for (double* v : { &c.Cp, &c.Pp, &c.Cpk, &c.Ppk, &c.Cpu, &c.Ppu, &c.Cpl, &c.Ppl })
        if (!(*v > 0))
            *v = 0;
    return c;
}

double potentialPpm(SpecLimitSides sides, double usl, double lsl, const SampleMean& mean, double overallSigma)
{
    // The distribution centred on 0 at each limit's distance from the mean.
    double fraction = 0;
    if (sides != SpecLimitSides::LowerOnly)
        fraction += roundHalfEven(statlib::GetUpperDFNormal(mean.below(usl), 0, overallSigma), 10);
    if (sides != SpecLimitSides::UpperOnly)
        fraction += roundHalfEven(statlib::GetDFNormal(-mean.above(lsl), 0, overallSigma), 10);
    return cpkRound8(fraction) * 1000000;
}

double longTermSigmaLevel(
    SpecLimitSides sides, double usl, double lsl, const SampleMean& mean, double overallSigma)
{
    double distance = 0;
    switch (sides) {
    case SpecLimitSides::TwoSided:
        distance = std::min(mean.below(usl), mean.above(lsl));
        break;
    case SpecLimitSides::UpperOnly:
        distance = mean.below(usl);
        break;
    case SpecLimitSides::LowerOnly:
        distance = mean.above(lsl);
        break;
    }
    return cpkRound8(distance / overallSigma);
}

CapabilityOutcome computeCapability(const CapabilityInput& in)
{
    using namespace CapabilityTexts;
    const std::vector<double>& x = in.values;
    const auto n = static_cast<long long>(x.size());
    if (n == 0)
        return refuseCapability(NoData, true);
    const auto [smallest, largest] = std::minmax_element(x.begin(), x.end());
    if (*smallest == *largest)
        return refuseCapability(AllSame, true);
    if (n < 3)
        return refuseCapability(NotEnough, true);

    CapabilityOutcome out;
    CapabilityStatistics& s = out.stats;
    s.sides = specLimitSides(in.upperGiven, in.lowerGiven);
    s.usl = in.upperGiven ? in.usl : 0;
    s.lsl = in.lowerGiven ? in.lsl : 0;
    s.DataCount = n;
    s.SmallestValue = *smallest;
    s.LargestValue = *largest;
    for (double v : x) {
        basic::workDone();
        if ((in.upperGiven && v > in.usl) || (in.lowerGiven && v < in.lsl))
            ++s.SpecOutCount;
    }

    const basic::ShiftedMoments m = basic::shiftedMoments(x.begin(), x.end());
    s.mean = m.mean;
    s.shiftedMean = SampleMean(m.shift, m.meanOffset);
    s.variance = m.variance();
    s.overallSigma = std::sqrt(s.variance) / controlcharts::c4Factor(n);
    s.DataMean = roundHalfEven(s.mean, 10);
    s.DataVariance = roundHalfEven(s.variance, 10);
    s.OverallSigma = roundHalfEven(s.overallSigma, 10);
    // A spread that shows as 0 leaves nothing to compare the limits with; values near the ends of the
    // number range have a spread no double holds.
    if (s.DataVariance == 0 || s.OverallSigma == 0)
        return refuseCapability(Improper, true);
    if (!std::isfinite(s.mean) || !std::isfinite(s.variance))
        return refuseImproper(in, s.SmallestValue, s.LargestValue);

    if (in.subgrouped) {
        // The dialog takes any number of 2 or more; subgroups of a fractional size or of more values than
        // there are do not exist.
        const double size = in.subgroupSize;
        if (!(size >= 2) || size != std::floor(size) || size > double(n))
            return refuseCapability(ImproperSubgroupSize, true);
        s.withinSigma = in.subgroupStarts.empty() ? subgroupWithinSigma(x, static_cast<long long>(size))
                                                  : subgroupWithinSigma(x, in.subgroupStarts);
    } else {
        s.withinSigma = movingRangeWithinSigma(x);
    }
    if (!std::isfinite(s.withinSigma))
        return refuseImproper(in, s.SmallestValue, s.LargestValue);
    if (!(cpkRound8(s.withinSigma) > 0))
        return refuseCapability(Improper, true);

    s.indices = capabilityIndices(s.sides, s.usl, s.lsl, s.shiftedMean, s.overallSigma, s.withinSigma);

    s.ObservedPpm = cpkRound8(double(s.SpecOutCount) / double(n)) * 1000000;
    s.PotentialPpm = potentialPpm(s.sides, s.usl, s.lsl, s.shiftedMean, s.overallSigma);
    s.LongTermSigmaLevel = longTermSigmaLevel(s.sides, s.usl, s.lsl, s.shiftedMean, s.overallSigma);
    s.ShortTermSigmaLevel = s.LongTermSigmaLevel + 1.5;

    // Limits near the ends of the number range overflow an index: no such number is shown.
    const CapabilityIndices& c = s.indices;
    for (double v :
        { c.Cp, c.Cpk, c.Cpu, c.Cpl, c.Pp, c.Ppk, c.Ppu, c.Ppl, s.PotentialPpm, s.LongTermSigmaLevel })
        if (!std::isfinite(v))
            return refuseImproper(in, s.SmallestValue, s.LargestValue);

    out.classes = histogramClasses(x, s.SmallestValue, s.LargestValue);
    return out;
}

} // namespace capability
