#include "regression/Normality.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/statlib/Distributions.h"
#include "platform/statlib/NormalScores.h"
#include "platform/statlib/ShapiroWilk.h"

#include <boost/sort/block_indirect_sort/block_indirect_sort.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace regression {

void normalScores(int n, std::vector<double>& m)
{
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    m.clear();
    basic::reserveTouched(m, count);
    m.resize(count);
    const double size = static_cast<double>(n);
    const bool exact = n <= NormalityMaxValues;
    // Each score depends on its index only, so the lower half is shared out over the cores; the
    // library's scores are slow (a quadrature each), Blom's fast.
    basic::parallelParts(count / 2, exact ? 64 : 32768, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const double i = static_cast<double>(k + 1);
            const double score =
                exact ? statlib::NormalScore(size, i) : statlib::GetInvNormal((i - 0.375) / (size + 0.25));
            m[k] = score;
            m[count - 1 - k] = -score;
        }
    });
    if (n % 2 == 1)
        m[count / 2] = 0;
}

std::vector<double> normalScores(int n)
{
    std::vector<double> m;
    normalScores(n, m);
    return m;
}

namespace {

// Keys whose unsigned order is the IEEE total order of the values (-NaN, -infinity, ..., -0, +0, ...,
// +infinity, +NaN): negative patterns inverted, the sign bit set on the others. Kept as the bit patterns
// of doubles in the sort's working run.
constexpr std::uint64_t NormSignBit = std::uint64_t(1) << 63;

double normSortKey(double v)
{
    const std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    return std::bit_cast<double>((u & NormSignBit) ? ~u : (u | NormSignBit));
}

double normSortValue(double key)
{
    const std::uint64_t k = std::bit_cast<std::uint64_t>(key);
    return std::bit_cast<double>((k & NormSignBit) ? (k & ~NormSignBit) : ~k);
}

struct NormKeyLess {
    bool operator()(double a, double b) const
    {
        return std::bit_cast<std::uint64_t>(a) < std::bit_cast<std::uint64_t>(b);
    }
};

}  // namespace

std::vector<double> sortedAscending(const std::vector<double>& values, std::vector<double>& scratch)
{
    const std::size_t n = values.size();
    constexpr std::size_t KeysFrom = 4096;
    if (n < KeysFrom) {
        std::vector<double> out = values;
        std::sort(out.begin(), out.end());
        return out;
    }
    // Two runs: the keys (in the scratch run) and the result.
    scratch.clear();
    basic::reserveTouched(scratch, n);
    scratch.resize(n);
    std::vector<double> out;
    basic::reserveTouched(out, n);
    out.resize(n);
    constexpr std::size_t Part = std::size_t(1) << 17;
    basic::parallelParts(n, Part, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            scratch[i] = normSortKey(values[i]);
    });
    // Equal keys are equal bit patterns: the order is one order, however many threads sort. The sort starts
    // threads of its own; where it cannot, the keys are made again and sorted on this thread.
    try {
        boost::sort::block_indirect_sort(scratch.begin(), scratch.end(), NormKeyLess(), basic::workerCount());
    } catch (...) {
        for (std::size_t i = 0; i < n; ++i)
            scratch[i] = normSortKey(values[i]);
        std::sort(scratch.begin(), scratch.end(), NormKeyLess());
    }
    basic::parallelParts(n, Part, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            out[i] = normSortValue(scratch[i]);
    });
    return out;
}

std::vector<double> sortedAscending(const std::vector<double>& values)
{
    std::vector<double> scratch;
    return sortedAscending(values, scratch);
}

double ShapiroWilkW(const std::vector<double>& x)
{
    return ShapiroWilkW(x, normalScores(static_cast<int>(x.size())));
}

double ShapiroWilkW(const std::vector<double>& x, const std::vector<double>& m)
{
    const std::size_t n = x.size();
    if (n < 2 || m.size() != n)
        return std::nan("");
    // W does not depend on the scale: values near the end of the number range are scaled down by a power
    // of two (exactly), so that their squared deviations stay finite.
    double largest = 0;
    for (double v : x)
        largest = std::max(largest, std::fabs(v));
    int exponent = 0;
    std::frexp(largest, &exponent);
    const double scale = exponent > 500 ? std::ldexp(1.0, -exponent) : 1.0;
    // The values about the first one, their mean offset corrected by the deviations' own sum: data far
    // from zero keep their spread.
    const double shift = x[0] * scale;
    basic::CompensatedSum offsets;
    double sm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        offsets.add(x[i] * scale - shift);
        sm += m[i];
    }
    const double count = static_cast<double>(n);
    const double ox = offsets.value() / count, mm = sm / count;
    // Plain sums of terms about the means: W needs far fewer digits than they keep.
    double qx = 0, qm = 0, qxm = 0, sdx = 0, sdm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = (x[i] * scale - shift) - ox, dm = m[i] - mm;
        qx += dx * dx;
        qm += dm * dm;
        qxm += dx * dm;
        sdx += dx;
        sdm += dm;
    }
    qx -= sdx * sdx / count;
    qm -= sdm * sdm / count;
    qxm -= sdx * sdm / count;
    if (!(qx > 0) || !(qm > 0))
        return std::nan("");
    return std::min(1.0, qxm * qxm / (qm * qx));
}

double normalityCritical(int n)
{
    if (n < 5)
        return statlib::WValue(n - 1);
    // The approximation holds up to 5000 values; carried further its level drifts upwards (about 11 %
    // rejections of normal samples at 50,000), so larger samples keep the 5000-value point, a test at
    // a level below 5 %.
    n = std::min(n, NormalityMaxValues);
    // Royston (1993): ln(1 - W') is close to normal; its 95th percentile gives the 5 % point of W'.
    const double u = std::log(static_cast<double>(n)), v = std::log(u);
    const double mu = -1.2725 + 1.0521 * (v - u);
    const double sigma = 1.0308 - 0.26758 * (v + 2 / u);
    return 1 - std::exp(mu + 1.6448536 * sigma);
}

QString NormalityVerdict(double w, int n)
{
    return w >= normalityCritical(n) ? NormalityTexts::Normal : NormalityTexts::NotNormal;
}

statistics::ReportGrid normalityGrid(const QString& title, double w, int decimals, int n)
{
    statistics::ReportGrid g;
    g.maxCols = 2;
    g.maxRows = 3;
    g.fontSize = 10;
    g.columnAlign = {grid::HAlign::Left, grid::HAlign::Left};
    g.columnWidths = {37, 42};
    g.rowHeightFirst = 0;
    g.rowHeightLast = 3;
    g.set(1, 1, title);
    g.set(1, 2, QStringLiteral("W = ") + basic::numberText(basic::roundHalfEven(w, decimals)));
    g.set(2, 1, QStringLiteral("Test result"));
    g.set(2, 2, NormalityVerdict(basic::roundHalfEven(w, 12), n));
    return g;
}

statistics::ReportOutcome normalityReport(std::vector<double> values, NormalitySample* sample)
{
    namespace NT = NormalityTexts;
    if (values.empty())
        return statistics::refuse(NT::NoData, NT::Cancel);
    if (static_cast<int>(values.size()) > NormalityMaxValues)
        return statistics::refuse(NT::TooMany, NT::Cancel);
    const bool constant = std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
    if (constant || values.size() < 2)
        return statistics::refuse(NT::Improper, NT::Cancel);
    std::sort(values.begin(), values.end());
    const double w = ShapiroWilkW(values);
    if (!std::isfinite(w))
        return statistics::refuse(NT::Improper, NT::Cancel);
    const int n = static_cast<int>(values.size());
    statistics::ReportOutcome out;
    out.grid = normalityGrid(QStringLiteral(" Shapiro-Wilk Test"), w, 8, n);
    if (sample) {
        const basic::ShiftedMoments moments = basic::shiftedMoments(values.begin(), values.end());
        sample->mean = moments.mean;
        sample->sigma = std::sqrt(moments.variance());
        sample->w = w;
        sample->sorted = std::move(values);
    }
    return out;
}

}  // namespace regression
