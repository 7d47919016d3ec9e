// Number rules shared by every grid, dialog and analysis.
#include "platform/basic/NumberRules.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace basic {

namespace {

// Scans one number at text[pos]: sign, digits with at most one point, optional exponent.
// Returns the end position, or -1 when no digit was found.
int scanNumber(const QString& text, int pos)
{
    const int n = text.size();
    int i = pos;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return -1;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        int expDigits = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

double parseRange(const QString& text, int from, int to)
{
    // The scanned range holds only ASCII signs, digits, a point and an exponent: short ones are copied
    // into a buffer on the stack, as every data cell of an analysis passes here.
    char buffer[64];
    const int length = to - from;
    if (length < int(sizeof buffer)) {
        for (int i = 0; i < length; ++i)
            buffer[i] = char(text[from + i].unicode());
        buffer[length] = '\0';
        return std::strtod(buffer, nullptr);
    }
    const QByteArray bytes = text.mid(from, length).toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

int skipBlanks(const QString& text, int pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return pos;
}

}  // namespace

bool tryNumericValue(const QString& text, double& value)
{
    const int start = skipBlanks(text, 0);
    const int end = scanNumber(text, start);
    if (end < 0 || skipBlanks(text, end) != text.size())
        return false;
    value = parseRange(text, start, end);
    return std::isfinite(value);
}

bool isNumericText(const QString& text)
{
    double v = 0;
    return tryNumericValue(text, v);
}

double numericValue(const QString& text)
{
    double v = 0;
    return tryNumericValue(text, v) ? v : 0.0;
}

double leadingNumber(const QString& text)
{
    const int start = skipBlanks(text, 0);
    const int end = scanNumber(text, start);
    if (end < 0)
        return 0.0;
    const double v = parseRange(text, start, end);
    return std::isfinite(v) ? v : 0.0;
}

double roundHalfEven(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15)
        return x;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::rint(scaled) / scale;
    std::fesetround(oldMode);
    return r;
}

QString numberText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (x == 0)
        return QStringLiteral("0");

    // The 15-digit value, then the fewest digits that give it back: the shortest form of that double.
    // (Result grids write every number through here, so no printf loop.)
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    double target = 0;
    if (std::from_chars(buf, r.ptr, target).ec == std::errc())
        r = std::to_chars(buf, buf + sizeof buf, target, std::chars_format::scientific);
    else // the 15-digit value overflows: so does every shorter one, and one digit is the fewest
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 0);

    // buf is "[-]d[.ddd]e[+-]xx": mantissa digits and exponent.
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int nd = 0;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits[nd++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;

    char out[64];
    int n = 0;
    if (negative)
        out[n++] = '-';
    if (exponent >= 15 || exponent < -10) {
        out[n++] = digits[0];
        if (nd > 1) {
            out[n++] = '.';
            for (int i = 1; i < nd; ++i)
                out[n++] = digits[i];
        }
        out[n++] = 'E';
        out[n++] = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        if (e >= 100)
            out[n++] = char('0' + e / 100);
        out[n++] = char('0' + e / 10 % 10);
        out[n++] = char('0' + e % 10);
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            out[n++] = '0';
        for (int i = 0; i < nd; ++i)
            out[n++] = digits[i];
    } else if (nd <= exponent + 1) {
        for (int i = 0; i < nd; ++i)
            out[n++] = digits[i];
        for (int i = nd; i < exponent + 1; ++i)
            out[n++] = '0';
    } else {
        for (int i = 0; i <= exponent; ++i)
            out[n++] = digits[i];
        out[n++] = '.';
        for (int i = exponent + 1; i < nd; ++i)
            out[n++] = digits[i];
    }
    return QString::fromLatin1(out, n);
}

}  // namespace basic
