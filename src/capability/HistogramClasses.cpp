// The histogram class rule: class count from n, a width rounded to the data's decimals, classes centred
// on the data range.
#include "capability/HistogramClasses.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace capability {

namespace {

// The decimals |v| needs when written with at most 15 significant digits, also where that text takes
// the exponent form.
int writtenDecimals(double v)
{
    const QString t = basic::numberText(std::fabs(v));
    const qsizetype e = t.indexOf(QLatin1Char('E'));
    const QString mantissa = e < 0 ? t : t.left(e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int mantissaDecimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const int exponent = e < 0 ? 0 : t.mid(e + 1).toInt();
    return std::max(0, mantissaDecimals - exponent);
}

} // namespace

int histogramClassCount(long long n)
{
    // The power 1/3, as the rule is written: for a perfect cube it lands just below the whole number,
    // which then rounds to it like the exact half does.
    return static_cast<int>(
        basic::roundHalfEven(std::pow(16.0 * static_cast<double>(n), 1.0 / 3.0) + 0.5, 0));
}

int startingClassDecimals(double smallest)
{
    // The value written with a blank or a minus in front and no zero before the point, against its whole
    // part written in digits: their difference in length, less one, is the start.
    QString digits = QString::number(std::fabs(smallest), 'f', writtenDecimals(smallest));
    if (digits.startsWith(QLatin1String("0.")))
        digits = digits.mid(1);
    const QString written = (smallest < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
    const double whole = std::trunc(smallest);
    const QString wholeText = whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
    const qsizetype diff = written.size() - wholeText.size();
    return diff >= 2 ? int(diff - 1) : 1;
}

HistogramClasses histogramClasses(const std::vector<double>& values, double smallest, double largest)
{
    using basic::roundHalfEven;
    HistogramClasses h;
    const double range = largest - smallest;
    const int k = std::max(2, histogramClassCount(static_cast<long long>(values.size())));
    int d = startingClassDecimals(smallest);
    double w = 0;
    for (int attempt = 0; attempt < 100 && w == 0; ++attempt) {
        w = roundHalfEven(roundHalfEven(range, d) / (k - 1), d);
        if (w == 0)
            ++d;
    }
    if (w == 0)
        w = range / (k - 1);
    if (smallest - w / 2 + k * w < largest) {
        ++d;
        w = roundHalfEven(roundHalfEven(range, d - 1) / (k - 1), d);
    }
    double start = smallest - roundHalfEven((k * w - range) / 2, d);
    // Rounding can still leave the classes short of the data at either end; more decimals bring the width
    // towards range / (k - 1), whose k classes reach half a width beyond both ends.
    for (int more = 0; more < 20 && (start > smallest || start + k * w < largest); ++more) {
        ++d;
        w = roundHalfEven(range / (k - 1), d);
        start = smallest - roundHalfEven((k * w - range) / 2, d);
    }

    h.ClassCount = k;
    h.ClassDecimals = d;
    h.ClassWidth = w;
    h.ClassStart = start;
    h.ClassBound.resize(static_cast<std::size_t>(k) + 1);
    for (int i = 0; i <= k; ++i)
        h.ClassBound[static_cast<std::size_t>(i)] = start + w * i;
    h.ClassFrequency.assign(static_cast<std::size_t>(k), 0);
    for (double x : values) {
        basic::workDone();
        // Class j holds ClassBound[j] <= x < ClassBound[j + 1]; the top boundary belongs to the last class.
        // A value the classes miss by a rounding error goes to the nearer end class rather than nowhere.
        const auto above = std::upper_bound(h.ClassBound.begin(), h.ClassBound.end(), x);
        const long long j = std::clamp<long long>((above - h.ClassBound.begin()) - 1, 0, k - 1);
        ++h.ClassFrequency[static_cast<std::size_t>(j)];
    }
    return h;
}

} // namespace capability
