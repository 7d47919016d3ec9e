// Free texts in our XML files.
#include "platform/basic/XmlText.h"

#include <algorithm>
#include <utility>

namespace basic {

namespace {

// Index just past a valid surrogate pair starting at i, or i when there is none.
qsizetype xmlTextPairEnd(QStringView s, qsizetype i)
{
    if (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate())
        return i + 2;
    return i;
}

// The index of the first surrogate at or after from, or the size when there is none. A few units one
// by one (surrogates come in pairs, and often in a row), then whole blocks looked at in one sweep each,
// which the compiler makes wide: a long text passes here whole.
qsizetype firstSurrogate(QStringView s, qsizetype from)
{
    constexpr qsizetype Block = 256;
    const char16_t* u = s.utf16();
    qsizetype i = from;
    for (const qsizetype near = std::min(s.size(), from + 16); i < near; ++i)
        if ((u[i] & 0xF800) == 0xD800)
            return i;
    for (; i + Block <= s.size(); i += Block) {
        bool any = false;
        for (qsizetype k = 0; k < Block; ++k)
            any |= (u[i + k] & 0xF800) == 0xD800;
        if (any)
            break;
    }
    for (; i < s.size(); ++i)
        if ((u[i] & 0xF800) == 0xD800)
            return i;
    return s.size();
}

} // namespace

bool xmlCanCarry(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
        if (text[i].isSurrogate()) {
            const qsizetype end = xmlTextPairEnd(text, i);
            if (end == i)
                return false;
            i = end - 1;
        }
    }
    return true;
}

QString withoutLoneSurrogates(const QString& text)
{
    // Read through a view: writing through the string would copy it first, and a text of a gigabyte
    // would be held twice. It is copied only when there is something to replace.
    QString out = text;
    const QStringView in(text);
    for (qsizetype i = firstSurrogate(in, 0); i < in.size(); i = firstSurrogate(in, i + 1)) {
        const qsizetype end = xmlTextPairEnd(in, i);
        if (end == i)
            out[i] = QChar(QChar::ReplacementCharacter);
        else
            i = end - 1;
    }
    return out;
}

bool holdsSurrogates(QStringView text)
{
    return firstSurrogate(text, 0) < text.size();
}

void writeXmlText(QXmlStreamWriter& w, const QString& name, const QString& base64Name, const QString& text)
{
    if (xmlCanCarry(text))
        w.writeAttribute(name, text);
    else
        w.writeAttribute(base64Name, QString::fromLatin1(withoutLoneSurrogates(text).toUtf8().toBase64()));
}

QString readXmlText(
    const QXmlStreamAttributes& a, const QString& name, const QString& base64Name, const QString& fallback)
{
    if (a.hasAttribute(base64Name))
        return withoutLoneSurrogates(QString::fromUtf8(QByteArray::fromBase64(a.value(base64Name).toLatin1())));
    if (a.hasAttribute(name))
        return withoutLoneSurrogates(a.value(name).toString());
    return fallback;
}

} // namespace basic
