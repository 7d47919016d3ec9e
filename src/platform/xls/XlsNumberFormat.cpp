// Excel number format codes for numbers as the worksheet shows them.
#include "platform/xls/XlsNumberFormat.h"

#include <algorithm>

namespace xls {

namespace {

bool isFormatDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString zeros(int count)
{
    return QString(std::clamp(count, 0, MaxFormatDigits), u'0');
}

// A text shown as it stands: quoted, or each character escaped when it holds a quote (a quoted text cannot).
QString literalText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    if (!text.contains(u'"'))
        return u'"' + text.toString() + u'"';
    QString out;
    for (QChar c : text)
        out += u'\\' + QString(c);
    return out;
}

// freexl (our own import) takes a format for a date or a time by its letters alone, quoted or not: an m
// with a y, d, h or s. A symbol of such letters would read back as a date.
bool readsAsDate(QStringView text)
{
    bool m = false, other = false;
    for (QChar c : text) {
        const char16_t l = c.toLower().unicode();
        m = m || l == u'm';
        other = other || l == u'y' || l == u'd' || l == u'h' || l == u's';
    }
    return m && other;
}

} // namespace

QString numberFormatOfText(QStringView text)
{
    qsizetype i = 0, end = text.size();
    while (i < end && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    while (end > i && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    const bool plus = i < end && text[i] == u'+';
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype intStart = i;
    while (i < end && isFormatDigit(text[i]))
        ++i;
    const qsizetype intDigits = i - intStart;
    const bool point = i < end && text[i] == u'.';
    qsizetype decimals = 0;
    if (point) {
        ++i;
        while (i < end && isFormatDigit(text[i]))
            ++i;
        decimals = i - intStart - intDigits - 1;
    }
    if (intDigits + decimals == 0)
        return QString();
    bool exponent = false;
    bool exponentPlus = false;
    qsizetype exponentDigits = 0;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        exponent = true;
        ++i;
        exponentPlus = i < end && text[i] == u'+';
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype from = i;
        while (i < end && isFormatDigit(text[i]))
            ++i;
        exponentDigits = i - from;
        if (exponentDigits == 0)
            return QString();
    }
    if (i != end)
        return QString();

    const QString sign = plus ? QStringLiteral("\\+") : QString();
    const QString fraction = point ? u'.' + zeros(int(decimals)) : QString();
    if (!exponent) {
        const bool leadingZeros = intDigits > 1 && text[intStart] == u'0';
        if (!point && !plus && !leadingZeros && intDigits <= 11)
            return QString();
        const QString whole = intDigits == 0 ? QStringLiteral("#") : leadingZeros ? zeros(int(intDigits)) : QStringLiteral("0");
        return sign + whole + fraction;
    }
    // Excel writes one digit before the point of a mantissa. A typed mantissa of that form is shown as it
    // stands; any other keeps its significant digits (all of them zeros: the typed decimals).
    QString mantissa;
    qsizetype firstSignificant = intStart;
    const qsizetype mantissaEnd = intStart + intDigits + (point ? 1 + decimals : 0);
    while (firstSignificant < mantissaEnd && (text[firstSignificant] == u'0' || text[firstSignificant] == u'.'))
        ++firstSignificant;
    const bool allZeros = firstSignificant == mantissaEnd;
    if (intDigits == 1 && (text[intStart] != u'0' || allZeros)) {
        mantissa = u'0' + fraction;
    } else if (allZeros) {
        mantissa = u'0' + (decimals > 0 ? u'.' + zeros(int(decimals)) : QString());
    } else {
        qsizetype significant = 0;
        for (qsizetype k = firstSignificant; k < mantissaEnd; ++k)
            significant += isFormatDigit(text[k]) ? 1 : 0;
        mantissa = u'0' + (significant > 1 ? u'.' + zeros(int(significant - 1)) : QString());
    }
    return sign + mantissa + (exponentPlus ? QStringLiteral("E+") : QStringLiteral("E-")) + zeros(int(exponentDigits));
}

QString fixedNumberFormat(int decimals, bool separator, QStringView prefix)
{
    const int places = std::clamp(decimals, 0, MaxFormatDigits);
    return (readsAsDate(prefix) ? QString() : literalText(prefix)) + (separator ? QStringLiteral("#,##0") : QStringLiteral("0"))
        + (places > 0 ? u'.' + zeros(places) : QString());
}

} // namespace xls
