// Excel number format codes for numbers as the worksheet shows them.
#include "platform/xls/XlsNumberFormat.h"

#include <algorithm>
#include <optional>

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

// What of a number's text decides the code that shows it as typed: an optional "+", the digits before the
// point (none: "#"), the point and its decimals, and an exponent with its sign rule and digits. Each count is
// at most MaxFormatDigits.
struct TextShape {
    bool plus = false;
    int whole = 1;
    bool point = false;
    int decimals = 0;
    char16_t exponentSign = 0; // 0: no exponent
    int exponentDigits = 0;

    quint64 key() const
    {
        return quint64(plus) | quint64(whole) << 1 | quint64(point) << 7 | quint64(decimals) << 8
            | quint64(exponentSign) << 14 | quint64(exponentDigits) << 30;
    }
    QString code() const
    {
        QString out;
        out.reserve(8 + whole + decimals + exponentDigits);
        if (plus)
            out += QStringLiteral("\\+");
        out += whole == 0 ? QStringLiteral("#") : zeros(whole);
        if (point)
            out += u'.' + zeros(decimals);
        if (exponentSign != 0)
            out += u'E' + QString(QChar(exponentSign)) + zeros(exponentDigits);
        return out;
    }
};

int formatCount(qsizetype n)
{
    return int(std::min<qsizetype>(n, MaxFormatDigits));
}

// The shape of a number's text; none for General (a whole number General writes as typed) and for a text
// that is no number.
std::optional<TextShape> shapeOfText(QStringView text)
{
    qsizetype i = 0, end = text.size();
    while (i < end && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    while (end > i && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    TextShape shape;
    shape.plus = i < end && text[i] == u'+';
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype intStart = i;
    while (i < end && isFormatDigit(text[i]))
        ++i;
    const qsizetype intDigits = i - intStart;
    shape.point = i < end && text[i] == u'.';
    qsizetype decimals = 0;
    if (shape.point) {
        ++i;
        while (i < end && isFormatDigit(text[i]))
            ++i;
        decimals = i - intStart - intDigits - 1;
    }
    if (intDigits + decimals == 0)
        return std::nullopt;
    shape.decimals = formatCount(decimals);
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        shape.exponentSign = i < end && text[i] == u'+' ? u'+' : u'-';
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype from = i;
        while (i < end && isFormatDigit(text[i]))
            ++i;
        if (i == from)
            return std::nullopt;
        shape.exponentDigits = formatCount(i - from);
    }
    if (i != end)
        return std::nullopt;

    if (shape.exponentSign == 0) {
        const bool leadingZeros = intDigits > 1 && text[intStart] == u'0';
        if (!shape.point && !shape.plus && !leadingZeros && intDigits <= 11)
            return std::nullopt;
        shape.whole = intDigits == 0 ? 0 : leadingZeros ? formatCount(intDigits) : 1;
        return shape;
    }
    // Excel writes one digit before the point of a mantissa. A typed mantissa of that form is shown as it
    // stands; any other keeps its significant digits (all of them zeros: the typed decimals).
    qsizetype firstSignificant = intStart;
    const qsizetype mantissaEnd = intStart + intDigits + (shape.point ? 1 + decimals : 0);
    while (firstSignificant < mantissaEnd && (text[firstSignificant] == u'0' || text[firstSignificant] == u'.'))
        ++firstSignificant;
    const bool allZeros = firstSignificant == mantissaEnd;
    if (intDigits == 1 && (text[intStart] != u'0' || allZeros))
        return shape;
    if (allZeros) {
        shape.point = decimals > 0;
        return shape;
    }
    qsizetype significant = 0;
    for (qsizetype k = firstSignificant; k < mantissaEnd; ++k)
        significant += isFormatDigit(text[k]) ? 1 : 0;
    shape.point = significant > 1;
    shape.decimals = formatCount(significant - 1);
    return shape;
}

} // namespace

QString NumberFormatsOfTexts::formatOf(QStringView text)
{
    const std::optional<TextShape> shape = shapeOfText(text);
    if (!shape)
        return QString();
    QString& code = codes_[shape->key()];
    if (code.isEmpty())
        code = shape->code();
    return code;
}

QString fixedNumberFormat(int decimals, bool separator, QStringView prefix)
{
    const int places = std::clamp(decimals, 0, MaxFormatDigits);
    return (readsAsDate(prefix) ? QString() : literalText(prefix)) + (separator ? QStringLiteral("#,##0") : QStringLiteral("0"))
        + (places > 0 ? u'.' + zeros(places) : QString());
}

} // namespace xls
