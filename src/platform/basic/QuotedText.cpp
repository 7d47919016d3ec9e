// A text of a file as a message quotes it.
#include "platform/basic/QuotedText.h"

#include <QChar>

namespace basic {

namespace {

// False for whatever a reader could not see or tell from a plain space: tabs, line breaks, a
// no-break space, zero-width marks, half a surrogate pair.
bool showsAsItIs(char32_t c)
{
    if (c == U' ')
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        return !QChar::isSpace(c);
    }
}

} // namespace

QString quotedText(QStringView text, qsizetype shown)
{
    QString out(QLatin1Char('"'));
    qsizetype i = 0;
    // Counts characters, not units: a surrogate pair or a whole <U+...> mark is one, so the result
    // can be longer than `shown`.
    for (qsizetype count = 0; i < text.size() && count < shown; ++count) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        // An unpaired surrogate stays one unit and is written by its code.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            units = 2;
        }
        // A tab becomes <U+0009>; codes above FFFF keep their five or six digits.
        if (showsAsItIs(c))
            out += text.sliced(i, units);
        else
            out += QStringLiteral("<U+%1>").arg(
                QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        i += units;
    }
    // Text of exactly `shown` characters gets no dots.
    if (i < text.size())
        out += QStringLiteral("...");
    return out + QLatin1Char('"');
}

} // namespace basic
