// Sample statistics about a shift and the report number texts.
#include "statistics/EstimationSample.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"

#include <cmath>
#include <cstdint>

namespace statistics {

// Keeps the mean also as shift plus meanOffset, because the two parts can hold digits that their
// rounded sum in mean loses; meanMinus and meanDifference work from the parts.
SampleStats sampleStats(const std::vector<double>& values)
{
    const basic::ShiftedMoments m = basic::shiftedMoments(values.begin(), values.end());
    SampleStats s;
    s.n = static_cast<int>(m.n);
    s.mean = m.mean;
    s.constant = m.constant;
    s.shift = m.shift;
    s.meanOffset = m.meanOffset;
    // Squares past the largest double leave +infinity, which no report can use.
    s.variance = m.variance();
    return s;
}

double meanMinus(const SampleStats& s, double value, double add)
{
    // The large terms cancel before the small ones are added: shift 1000000, value 1000000,
    // meanOffset 0.25 and add 0 give 0.25.
    basic::WideSum d;
    d.add(s.shift);
    d.add(-value);
    d.add(s.meanOffset);
    d.add(add);
    return d.value();
}

double meanDifference(const SampleStats& a, const SampleStats& b)
{
    basic::WideSum d;
    d.add(a.shift);
    d.add(-b.shift);
    d.add(a.meanOffset);
    d.add(-b.meanOffset);
    return d.value();
}

PairedStats pairedStats(const std::vector<double>& x, const std::vector<double>& y)
{
    PairedStats p;
    p.x = sampleStats(x);
    p.y = sampleStats(y);
    // x and y must be equally long: d has one entry per x, and entries past the end of y would
    // stay 0 and count in p.d.
    std::vector<double> d(x.size());
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        d[i] = x[i] - y[i];
    p.d = sampleStats(d);
    return p;
}

QString general(double x)
{
    return basic::numberText(x);
}

QString singleText(double x)
{
    const float f = static_cast<float>(x);
    if (!std::isfinite(f))
        return basic::numberText(f);
    // Seven significant digits drop the noise of the float conversion: 0.1 is about 0.10000000149
    // as a float and comes back as 0.1.
    return basic::numberText(QString::number(static_cast<double>(f), 'g', 7).toDouble());
}

QString fixed6(double x, int decimals)
{
    const double r = basic::roundHalfEven(x, decimals);
    // The limit keeps k within 64 bits: below 1e9, nine decimals scale to less than about 1e18.
    if (!std::isfinite(r) || std::fabs(r) >= 1e9)
        return basic::fixedText(r, 6);
    // Whole units of the last kept decimal, then half away from zero down to six decimals.
    const int extra = decimals > 6 ? decimals - 6 : 0;
    const double scale = std::pow(10.0, 6 + extra);
    std::int64_t k = std::llround(std::fabs(r) * scale);
    std::int64_t div = 1;
    for (int i = 0; i < extra; ++i)
        div *= 10;
    // With x 0.12345678 and 7 decimals, r is 0.1234568, k is 1234568 and div is 10, so (1234568 +
    // 5) / 10 gives 123457 and the text 0.123457.
    k = (k + div / 2) / div;
    // Tested after the rounding, so a negative value that rounds to zero prints as 0.000000
    // without a minus.
    const bool negative = r < 0 && k != 0;
    const std::int64_t whole = k / 1000000;
    const std::int64_t frac = k % 1000000;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(frac, 6, 10, QLatin1Char('0'));
}

QString intervalText(const QString& low, const QString& high)
{
    return QStringLiteral("(") + low + QStringLiteral(" , ") + high + QStringLiteral(")");
}

} // namespace statistics
