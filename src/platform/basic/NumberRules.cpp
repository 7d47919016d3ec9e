// Number rules shared by every grid, dialog and analysis.
#include "platform/basic/NumberRules.h"

#include <cfenv>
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

    // x rounded to 15 significant digits. Two different decimals of at most 15 digits are different
    // doubles, so the fewest digits that give this value back are these digits without their trailing
    // zeros (stripped below); one formatting serves every number.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    // buf is "[-]d.ddde[+-]xx": split mantissa digits and exponent.
    QString s = QString::fromLatin1(buf);
    const int ePos = s.indexOf(u'e');
    const int exponent = s.mid(ePos + 1).toInt();
    QString mantissa = s.left(ePos);
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    mantissa.remove(u'.');
    while (mantissa.size() > 1 && mantissa.endsWith(u'0'))
        mantissa.chop(1);

    QString out;
    if (exponent >= 15 || exponent < -10) {
        out = mantissa.left(1);
        if (mantissa.size() > 1)
            out += u'.' + mantissa.mid(1);
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
               + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, u'0') + mantissa;
    } else if (mantissa.size() <= exponent + 1) {
        out = mantissa + QString(exponent + 1 - mantissa.size(), u'0');
    } else {
        out = mantissa.left(exponent + 1) + u'.' + mantissa.mid(exponent + 1);
    }
    return negative ? u'-' + out : out;
}

}  // namespace basic
