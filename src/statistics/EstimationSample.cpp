// Two-pass sample statistics and the report number texts.
#include "statistics/EstimationSample.h"

#include "platform/basic/NumberRules.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace statistics {

SampleStats sampleStats(const std::vector<double>& values)
{
    SampleStats s;
    s.n = static_cast<int>(values.size());
    if (values.empty())
        return s;
    double sum = 0;
    for (double v : values) {
        sum += v;
        if (v != values.front())
            s.constant = false;
    }
    if (s.constant) {
        s.mean = values.front();
        return s;
    }
    s.mean = sum / s.n;
    if (s.n < 2)
        return s;
    // The second sum corrects the rounding error left in the mean.
    double squares = 0, deviations = 0;
    for (double v : values) {
        const double d = v - s.mean;
        squares += d * d;
        deviations += d;
    }
    // Squares past the largest double must not turn into NaN and then into a variance of 0.
    if (!std::isfinite(squares)) {
        s.variance = std::numeric_limits<double>::infinity();
        return s;
    }
    const double ss = squares - deviations * deviations / s.n;
    s.variance = ss > 0 ? ss / (s.n - 1) : 0.0;
    return s;
}

PairedStats pairedStats(const std::vector<double>& x, const std::vector<double>& y)
{
    PairedStats p;
    p.x = sampleStats(x);
    p.y = sampleStats(y);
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
    return basic::numberText(QString::number(static_cast<double>(f), 'g', 7).toDouble());
}

QString fixed6(double x, int decimals)
{
    const double r = basic::roundHalfEven(x, decimals);
    if (!std::isfinite(r) || std::fabs(r) >= 1e9)
        return basic::fixedText(r, 6);
    // Whole units of the last kept decimal, then half away from zero down to six decimals.
    const int extra = decimals > 6 ? decimals - 6 : 0;
    const double scale = std::pow(10.0, 6 + extra);
    std::int64_t k = std::llround(std::fabs(r) * scale);
    std::int64_t div = 1;
    for (int i = 0; i < extra; ++i)
        div *= 10;
    k = (k + div / 2) / div;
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
