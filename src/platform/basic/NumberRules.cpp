// Number rules shared by every grid, dialog and analysis.
#include "platform/basic/NumberRules.h"

#include "platform/basic/PowersOfTen.h"

#include <QLocale>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace basic {

namespace {

// Scans one number at position pos of a text of n code units (unit(i) is the i-th): sign, digits with at
// most one point, optional exponent. Returns the end position, or -1 when no digit was found.
template <class Unit> int scanNumberIn(int n, Unit unit, int pos)
{
    auto digit = [&unit](int i) { return unit(i) >= u'0' && unit(i) <= u'9'; };
    int i = pos;
    if (i < n && (unit(i) == u'+' || unit(i) == u'-'))
        ++i;
    int digits = 0;
    while (i < n && digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && unit(i) == u'.') {
        ++i;
        while (i < n && digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return -1;
    if (i < n && (unit(i) == u'e' || unit(i) == u'E')) {
        int j = i + 1;
        if (j < n && (unit(j) == u'+' || unit(j) == u'-'))
            ++j;
        int expDigits = 0;
        while (j < n && digit(j)) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

int scanNumber(const QString& text, int pos)
{
    return scanNumberIn(
        int(text.size()), [&text](int i) { return char16_t(text[i].unicode()); }, pos);
}

// The value of a scanned number, whatever the C library's locale: "." is the decimal point everywhere.
// from_chars leaves a number beyond the doubles unread; the C library reads it in the "C" locale, as an
// infinity when too large (so that it is no data value) and a signed zero when too small.
double readScanned(const char* begin, const char* end)
{
    const bool negative = begin < end && *begin == '-';
    const char* digits = begin + (negative || (begin < end && *begin == '+') ? 1 : 0);
    double v = 0;
    if (std::from_chars(digits, end, v).ec == std::errc {})
        return negative ? -v : v;
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtod_l(std::string(begin, end).c_str(), nullptr, cLocale);
}

double parseRange(const QString& text, int from, int to)
{
    // The scanned range holds only ASCII signs, digits, a point and an exponent: short ones are copied
    // into a buffer on the stack, as every data cell of an analysis passes here.
    char buffer[64];
    const int length = to - from;
    if (length <= int(sizeof buffer)) {
        for (int i = 0; i < length; ++i)
            buffer[i] = char(text[from + i].unicode());
        return readScanned(buffer, buffer + length);
    }
    const QByteArray bytes = text.mid(from, length).toLatin1();
    return readScanned(bytes.constData(), bytes.constData() + bytes.size());
}

// Rounds the mantissa of a shortest scientific text "[-]d[.ddd]e[+-]xx" (at most 17 digits) to 15
// digits in place (the text may get shorter; end moves with it). False when the digits after the 15th
// are too near the half to tell the rounding of the double itself.
bool roundShortestTo15(char* begin, char*& end)
{
    char* p = begin + (*begin == '-' ? 1 : 0);
    char* e = p;
    while (e < end && *e != 'e')
        ++e;
    // Mantissa digits at p[0], p[2..]; the point at p[1] when there is more than one digit.
    const int digits = e - p > 1 ? int(e - p) - 1 : 1;
    if (digits <= 15)
        return true;
    auto digitAt = [p](int k) -> char& { return k == 0 ? p[0] : p[k + 1]; };
    const int tail = (digitAt(15) - '0') * 10 + (digits > 16 ? digitAt(16) - '0' : 0);
    if (tail >= 38 && tail <= 62)
        return false;
    char mantissa[16];
    for (int k = 0; k < 15; ++k)
        mantissa[k] = digitAt(k);
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    if (tail > 50) {
        int k = 14;
        while (k >= 0 && mantissa[k] == '9')
            mantissa[k--] = '0';
        if (k >= 0) {
            ++mantissa[k];
        } else {
            mantissa[0] = '1';
            ++exponent;
        }
    }
    char* out = p;
    *out++ = mantissa[0];
    *out++ = '.';
    for (int k = 1; k < 15; ++k)
        *out++ = mantissa[k];
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    end = std::to_chars(out, out + 8, std::abs(exponent)).ptr;
    return true;
}

int skipBlanks(const QString& text, int pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return pos;
}

} // namespace

bool tryNumericValue(const QString& text, double& value)
{
    const int start = skipBlanks(text, 0);
    const int end = scanNumber(text, start);
    if (end < 0 || skipBlanks(text, end) != text.size())
        return false;
    value = parseRange(text, start, end);
    return std::isfinite(value);
}

bool tryNumericValue(std::string_view ascii, double& value)
{
    return tryNumberOfAnySize(ascii, value) && std::isfinite(value);
}

bool tryNumberOfAnySize(std::string_view ascii, double& value)
{
    if (ascii.size() > std::size_t(std::numeric_limits<int>::max()))
        return false;
    const int n = int(ascii.size());
    auto unit = [ascii](int i) { return char16_t(static_cast<unsigned char>(ascii[std::size_t(i)])); };
    // The blanks of QChar::isSpace that ASCII holds: space, tab, line feed, vertical tab, form feed, CR.
    auto blank = [&unit](int i) { return unit(i) == u' ' || (unit(i) >= u'\t' && unit(i) <= u'\r'); };
    int start = 0;
    while (start < n && blank(start))
        ++start;
    const int end = scanNumberIn(n, unit, start);
    if (end < 0)
        return false;
    int after = end;
    while (after < n && blank(after))
        ++after;
    if (after != n)
        return false;
    value = readScanned(ascii.data() + start, ascii.data() + end);
    return true;
}

bool tryNumberTextValue(QStringView text, double& value)
{
    // The form the bytes' version below checks, all of whose characters are ASCII.
    const qsizetype n = text.size();
    if (n == 0 || n > 27)
        return false;
    char buf[27];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            return false;
        buf[i] = char(c);
    }
    return tryNumberTextValue(std::string_view(buf, std::size_t(n)), value);
}

bool tryNumberTextValue(std::string_view text, double& value)
{
    // The plain form numberText writes for decimal exponents -10 to 14: "-"?, an integer part without
    // leading zeros, and a fraction without trailing zeros; at most 15 significant digits. It is checked
    // on the bytes where they lie (a byte past 0x7F is never a digit, a sign or a point) while the digits
    // are gathered into an integer: every file field passes here.
    const std::size_t n = text.size();
    if (n == 0 || n > 27)
        return false;
    const char* p = text.data();
    const char* const end = p + n;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    const char* const intStart = p;
    std::uint64_t mantissa = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10)
        mantissa = mantissa * 10 + std::uint64_t(*p++ - '0');
    const std::ptrdiff_t intDigits = p - intStart;
    if (intDigits == 0 || intDigits > 15 || (intDigits > 1 && *intStart == '0'))
        return false;
    const bool zeroInt = *intStart == '0';
    std::ptrdiff_t fracDigits = 0;
    if (p < end) {
        if (*p != '.')
            return false;
        const char* const fracStart = ++p;
        while (p < end && *p == '0') {
            mantissa *= 10;
            ++p;
        }
        const std::ptrdiff_t leadingZeros = p - fracStart;
        // More than 15 digits are refused below; the integer may wrap before that, and is then not used.
        while (p < end && static_cast<unsigned char>(*p - '0') < 10)
            mantissa = mantissa * 10 + std::uint64_t(*p++ - '0');
        fracDigits = p - fracStart;
        if (p != end || fracDigits == 0 || end[-1] == '0')
            return false;
        if (zeroInt) {
            // 0.000000000d is the smallest plain form (exponent -10).
            if (leadingZeros > 9 || fracDigits - leadingZeros > 15)
                return false;
        } else if (intDigits + fracDigits > 15) {
            return false;
        }
    } else if (zeroInt && negative) {
        return false; // "-0" is written "0"
    }
    // At most 15 digits make an integer a double holds exactly, and so is 10^k up to k = 22: one
    // division rounds their quotient correctly, as from_chars rounds the text.
    double v = 0;
    if (fracDigits <= 22) {
        v = double(mantissa) / exactPowersOfTen[fracDigits];
        v = negative ? -v : v;
    } else if (std::from_chars(text.data(), end, v).ec != std::errc {}) {
        return false;
    }
    value = v;
    return true;
}

bool tryPaddedNumberText(std::string_view text, double& value, int& decimals)
{
    if (tryNumberTextValue(text, value)) {
        decimals = 0;
        return true;
    }
    // Trailing zeros after a point: the text without them must be numberText's form.
    const std::size_t n = text.size();
    if (n < 3 || text[n - 1] != '0')
        return false;
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || n - point - 1 > std::size_t(MostPaddedDecimals))
        return false;
    std::size_t kept = n - 1;
    while (kept > point + 1 && text[kept - 1] == '0')
        --kept;
    if (kept == point + 1)
        kept = point; // all the fraction was zeros: "12.00" is 12
    if (!tryNumberTextValue(text.substr(0, kept), value))
        return false;
    decimals = int(n - point - 1);
    return true;
}

bool tryPaddedNumberText(QStringView text, double& value, int& decimals)
{
    // Every character of the form is ASCII, and there are at most 27 of them and the zeros.
    const qsizetype n = text.size();
    if (n == 0 || n > 27 + MostPaddedDecimals)
        return false;
    char buf[27 + MostPaddedDecimals];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            return false;
        buf[i] = char(c);
    }
    return tryPaddedNumberText(std::string_view(buf, std::size_t(n)), value, decimals);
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

double roundHalfEvenAtAnyPlaces(double x, int decimals)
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

int shortestDecimals(double x)
{
    if (!std::isfinite(x) || x == 0)
        return 0;
    // The nearest decimal of k places reads back as x for the first k of the shortest text. While
    // |x| 10^k stays below 2^51 the scaled value is near enough to pick that decimal's whole number n
    // (rounded by adding and taking away 2^52), and n / 10^k is the correctly rounded value of the
    // decimal, as reading its text gives.
    const double magnitude = std::fabs(x);
    for (int k = 0; k < static_cast<int>(std::size(exactPowersOfTen)); ++k) {
        const double scale = exactPowersOfTen[k];
        const double scaled = magnitude * scale;
        if (!(scaled < 0x1p51))
            break;
        if (((scaled + 0x1p52) - 0x1p52) / scale == magnitude)
            return k;
    }
    // The long way: the shortest scientific text, "[-]d[.ddd]e[+-]xx".
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const char* p = buf + (buf[0] == '-' ? 1 : 0);
    int digits = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        digits += *p != '.' ? 1 : 0;
    int exponent = 0;
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    return std::max(digits - 1 - exponent, 0);
}

double dataDifference(double a, double b)
{
    return dataDifference(a, b, std::max(shortestDecimals(a), shortestDecimals(b)));
}

double dataDifference(double a, double b, int places)
{
    const double s = a - b;
    if (s == 0 || !std::isfinite(s))
        return s;
    // Whole values have no noise to drop; past 10^22 the scale is no exact double.
    if (places <= 0 || places >= static_cast<int>(std::size(exactPowersOfTen)))
        return s;
    const double scale = exactPowersOfTen[places];
    const double scaled = s * scale;
    const double magnitude = std::fabs(scaled);
    if (!(magnitude < 9.0e15))
        return s;
    // Half to even (adding and taking away 2^52 rounds so below it; from there on it is whole), unless
    // the exact difference lies off the half that its rounded product shows.
    double whole = magnitude < 0x1p52 ? (magnitude + 0x1p52) - 0x1p52 : magnitude;
    if (std::fabs(magnitude - whole) == 0.5) {
        // s + e is a - b exactly; rest is the part of the exact scaled difference below scaled.
        const double back = s - a;
        const double e = (a - (s - back)) + (-b - back);
        const double rest = std::fma(s, scale, -scaled) + e * scale;
        const double below = std::floor(magnitude);
        if (rest != 0)
            whole = (rest > 0) == (scaled > 0) ? below + 1 : below;
    }
    return std::copysign(whole, scaled) / scale;
}

namespace {

// numberText of a finite x into out (room for 64 characters); its length.
int numberChars(double x, char* out)
{
    if (x == 0) {
        out[0] = '0';
        return 1;
    }
    // The value at 15 significant digits, then the fewest digits that still read back as it: two
    // distinct 15-digit decimals never share a double, so this is x rounded to that many digits.
    char buf[64];
    // Shortcut: the shortest form of x, rounded to 15 digits where it is longer. A shortest form of up
    // to 15 digits is the one 15-digit decimal within half a unit of the last place of x. A longer one
    // lies within 11.1 units of its 17th digit of x, so its rounding is the rounding of x unless its
    // digits after the 15th (as a number 0..99) come that close to the half; those take the long way,
    // as do values near the end of the normal range, where the read-back form may be a subnormal.
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (std::fabs(x) < 1e-307 || !roundShortestTo15(buf, res.ptr)) {
        res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
        // Near the largest double the 15-digit value is past the range: keep its 15 digits as they are.
        double target = 0;
        if (std::from_chars(buf, res.ptr, target).ec == std::errc {} && std::isfinite(target))
            res = std::to_chars(buf, buf + sizeof buf, target, std::chars_format::scientific);
    }
    // buf is "[-]d[.ddd]e[+-]xx": split mantissa digits and exponent.
    const char* p = buf;
    const char* const end = res.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char mantissa[32];
    int digits = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[digits++] = *p;
    while (digits > 1 && mantissa[digits - 1] == '0')
        --digits;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    int n = 0;
    if (negative)
        out[n++] = '-';
    if (exponent >= 15 || exponent < -10) {
        out[n++] = mantissa[0];
        if (digits > 1) {
            out[n++] = '.';
            for (int i = 1; i < digits; ++i)
                out[n++] = mantissa[i];
        }
        out[n++] = 'E';
        out[n++] = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        if (e < 10)
            out[n++] = '0';
        n = static_cast<int>(std::to_chars(out + n, out + 64, e).ptr - out);
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            out[n++] = '0';
        for (int i = 0; i < digits; ++i)
            out[n++] = mantissa[i];
    } else if (digits <= exponent + 1) {
        for (int i = 0; i < digits; ++i)
            out[n++] = mantissa[i];
        for (int i = digits; i < exponent + 1; ++i)
            out[n++] = '0';
    } else {
        for (int i = 0; i < digits; ++i) {
            if (i == exponent + 1)
                out[n++] = '.';
            out[n++] = mantissa[i];
        }
    }
    return n;
}

} // namespace

QString numberText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char out[64];
    return QString::fromLatin1(out, numberChars(x, out));
}

QString paddedNumberText(double x, int decimals)
{
    if (decimals <= 0 || !std::isfinite(x))
        return numberText(x);
    char out[64 + MostPaddedDecimals + 1];
    int n = numberChars(x, out);
    int point = n;
    for (int i = 0; i < n; ++i) {
        if (out[i] == 'E')
            return QString::fromLatin1(out, n);
        if (out[i] == '.')
            point = i;
    }
    const int shown = point < n ? n - point - 1 : 0;
    const int wanted = std::min(decimals, MostPaddedDecimals);
    if (shown < wanted) {
        if (point == n)
            out[n++] = '.';
        for (int i = shown; i < wanted; ++i)
            out[n++] = '0';
    }
    return QString::fromLatin1(out, n);
}

QString roundedText(double x, int decimals)
{
    return numberText(roundHalfEven(x, std::clamp(decimals, 0, 15)));
}

QString fixedText(double x, int decimals)
{
    const int places = std::clamp(decimals, 0, 15);
    double r = roundHalfEven(x, places);
    if (!std::isfinite(r))
        return numberText(r);
    if (r == 0)
        r = 0; // no "-0.00" for a tiny negative
    // The 15 significant digits of the rounded value and its decimal exponent; every digit beyond them
    // is written as 0.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::scientific, 14);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.' && count < 15)
            digits[count++] = *p;
    int exponent = 0;
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    if (r == 0)
        exponent = 0;
    auto digitAt = [&](int power) { // the digit of 10^power
        const int i = exponent - power;
        return r != 0 && i >= 0 && i < count ? digits[i] : '0';
    };
    std::string out;
    if (negative)
        out += '-';
    for (int power = std::max(exponent, 0); power >= 0; --power)
        out += digitAt(power);
    if (places > 0) {
        out += '.';
        for (int power = -1; power >= -places; --power)
            out += digitAt(power);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString countText(qint64 n)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return c.toString(n);
}

} // namespace basic
