// Axis numbers: ticks at whole multiples of a decimal step, each the double nearest to its decimal, written
// by the program's number rule where it tells them apart and with every digit of their decimal where not.
#include "platform/chart/ChartNumberTicks.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace chart {

namespace {

// Whole numbers of up to 38 digits: a tick's multiple times its step's digits.
__extension__ typedef __int128 NtWide;

// digits * 10^exponent, digits > 0 with no trailing zero.
struct NtDecimal {
    long long digits = 0;
    int exponent = 0;
};

// x (> 0, finite) at 15 significant digits.
NtDecimal ntDecimalOf(double x)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    NtDecimal d;
    int count = 0;
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') {
            d.digits = d.digits * 10 + (*p - '0');
            ++count;
        }
    int exponent = 0;
    if (p < r.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
    d.exponent = exponent - (count - 1);
    while (d.digits != 0 && d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

// The double nearest to the decimal.
double ntValue(const NtDecimal& d)
{
    char buf[48];
    const auto digits = std::to_chars(buf, buf + 40, d.digits);
    if (digits.ec != std::errc{})
        return std::numeric_limits<double>::quiet_NaN();
    char* end = digits.ptr;
    *end++ = 'e';
    end = std::to_chars(end, buf + sizeof buf, d.exponent).ptr;
    double v = 0;
    std::from_chars(buf, end, v);
    return v;
}

// The distance from x to the next double away from 0: the unit of its last place.
double ntLastPlace(double x)
{
    const double a = std::abs(x);
    return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

// The least of 1, 2 and 5 times a power of ten that is at least x (> 0).
NtDecimal ntRoundStepAtLeast(double x)
{
    NtDecimal d { 1, int(std::floor(std::log10(x))) - 1 };
    for (int guard = 0; guard < 8 && ntValue(d) < x; ++guard) {
        if (d.digits == 1)
            d.digits = 2;
        else if (d.digits == 2)
            d.digits = 5;
        else
            d = { 1, d.exponent + 1 };
    }
    return d;
}

// The tick k * step: its value and its text.
NumberTick ntTick(long long k, const NtDecimal& step)
{
    if (k == 0)
        return { 0.0, QStringLiteral("0") };
    const bool negative = k < 0;
    NtWide n = NtWide(k) * step.digits;
    if (negative)
        n = -n;
    int exponent = step.exponent;
    while (n % 10 == 0) {
        n /= 10;
        ++exponent;
    }
    char digits[48];
    int count = 0;
    for (NtWide m = n; m > 0; m /= 10)
        digits[count++] = char('0' + int(m % 10));
    std::reverse(digits, digits + count);

    char text[96];
    int length = 0;
    if (negative)
        text[length++] = '-';
    std::copy(digits, digits + count, text + length);
    char* end = text + length + count;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    NumberTick tick;
    std::from_chars(text, end, tick.value);
    if (count <= 15) {
        tick.text = basic::numberText(tick.value);
        return tick;
    }
    // Every digit, in numberText's notation: E notation from 10^15 up and below 10^-10.
    const int lead = count - 1 + exponent;
    QString out = negative ? QStringLiteral("-") : QString();
    const auto put = [&](int from, int to) { out += QLatin1String(digits + from, to - from); };
    if (lead >= 15 || lead < -10) {
        put(0, 1);
        out += QLatin1Char('.');
        put(1, count);
        out += lead < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        if (std::abs(lead) < 10)
            out += QLatin1Char('0');
        out += QString::number(std::abs(lead));
    } else if (lead < 0) {
        out += QStringLiteral("0.") + QString(-lead - 1, QLatin1Char('0'));
        put(0, count);
    } else if (exponent >= 0) {
        put(0, count);
        out += QString(exponent, QLatin1Char('0'));
    } else {
        put(0, lead + 1);
        out += QLatin1Char('.');
        put(lead + 1, count);
    }
    tick.text = out;
    return tick;
}

// The ticks at multiples of step from the last at or below lower to the first at or above upper.
NumberTicks ntTicks(const NtDecimal& step, double lower, double upper, std::size_t most)
{
    const double s = ntValue(step);
    const double first = std::floor(lower / s), last = std::ceil(upper / s);
    // The multiples and their products with the step's digits stay whole numbers of the wide type.
    if (!(s > 0) || !(std::abs(first) < 1e17 && std::abs(last) < 1e17) || step.digits > 1000000000000000000LL / 1000
        || !(last - first < double(most)))
        return {};
    long long kFirst = static_cast<long long>(first), kLast = static_cast<long long>(last);
    // The quotients are rounded: the ends are moved to the ticks themselves.
    while (ntTick(kFirst, step).value > lower)
        --kFirst;
    while (ntTick(kLast, step).value < upper)
        ++kLast;
    NumberTicks ticks;
    ticks.step = s;
    ticks.ticks.reserve(std::size_t(kLast - kFirst + 1));
    for (long long k = kFirst; k <= kLast; ++k)
        ticks.ticks.push_back(ntTick(k, step));
    return ticks;
}

// The least spacing at which ticks in [lower, upper] are distinct doubles with room to spare.
double ntFinestStep(double lower, double upper)
{
    return 2 * ntLastPlace(std::max(std::abs(lower), std::abs(upper)));
}

bool ntUsable(double step, double lower, double upper)
{
    return step > 0 && std::isfinite(step) && std::isfinite(lower) && std::isfinite(upper) && lower <= upper;
}

// Tick marks between numbered ticks at the spacing asked for, where it divides the step into at most
// a hundred parts; otherwise the ticker's own choice.
int ntSubTicks(double tickStep, double spacing, int fallback)
{
    if (!(spacing > 0) || !(tickStep > spacing))
        return spacing > 0 && tickStep > 0 ? 0 : fallback;
    const double parts = tickStep / spacing;
    const double whole = std::round(parts);
    if (whole > 100 || std::abs(parts - whole) > 1e-9 * whole)
        return fallback;
    return static_cast<int>(whole) - 1;
}

} // namespace

NumberTicks numberTicks(double step, double lower, double upper, std::size_t most)
{
    if (!ntUsable(step, lower, upper))
        return {};
    const double finest = ntFinestStep(lower, upper);
    const NtDecimal d = step < finest ? ntRoundStepAtLeast(finest) : ntDecimalOf(step);
    return ntTicks(d, lower, upper, most);
}

NumberTicks spacedNumberTicks(
    double spacing, long long multiple, double lower, double upper, std::size_t most)
{
    if (!ntUsable(spacing, lower, upper) || multiple < 1)
        return {};
    NtDecimal d = ntDecimalOf(spacing);
    const double finest = ntFinestStep(lower, upper);
    const double unit = ntValue(d);
    if (unit * double(multiple) < finest)
        multiple = static_cast<long long>(std::ceil(finest / unit));
    if (!(double(d.digits) * double(multiple) < 1e15))
        return {};
    d.digits *= multiple;
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return ntTicks(d, lower, upper, most);
}

void NumberTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
    QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    NumberTicks all;
    if (m_fixedStep > 0) {
        // As the library's fixed ticker: where the spacing would give more ticks than the ticker aims
        // at, a whole multiple of it.
        const double exact = range.size() / (mTickCount + 1e-10);
        const double times = exact < m_fixedStep ? 1 : std::floor(cleanMantissa(exact / m_fixedStep) + 0.5);
        if (times >= 1 && times < 1e15)
            all = spacedNumberTicks(m_fixedStep, static_cast<long long>(times), range.lower, range.upper);
    } else {
        all = numberTicks(getTickStep(range), range.lower, range.upper);
    }
    if (all.ticks.empty()) {
        // A range no decimal step covers (not finite, or too wide for its step): the library's ticks,
        // written by the program's number rule.
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, nullptr);
        if (tickLabels) {
            tickLabels->clear();
            for (double t : std::as_const(ticks))
                *tickLabels << basic::numberText(t);
        }
        return;
    }
    QVector<double> majors;
    majors.reserve(qsizetype(all.ticks.size()));
    for (const NumberTick& t : all.ticks)
        majors << t.value;
    if (subTicks) {
        *subTicks = createSubTickVector(getSubTickCount(all.step), majors);
        trimTicks(range, *subTicks, false);
    }
    ticks.clear();
    if (tickLabels)
        tickLabels->clear();
    for (const NumberTick& t : all.ticks)
        if (t.value >= range.lower && t.value <= range.upper) {
            ticks << t.value;
            if (tickLabels)
                *tickLabels << t.text;
        }
}

int NumberTicker::getSubTickCount(double tickStep)
{
    return ntSubTicks(tickStep, m_tickSpacing, QCPAxisTicker::getSubTickCount(tickStep));
}

} // namespace chart
