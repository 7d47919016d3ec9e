// Free texts in our XML files.
#include "platform/basic/XmlText.h"

#include <QStringDecoder>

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

// The lone surrogates of units made U+FFFD where they stand (a pair is never parted between two calls).
void replaceLoneSurrogates(QChar* units, qsizetype size)
{
    const QStringView in(units, size);
    for (qsizetype i = firstSurrogate(in, 0); i < size; i = firstSurrogate(in, i + 1)) {
        const qsizetype end = xmlTextPairEnd(in, i);
        if (end == i)
            units[i] = QChar(QChar::ReplacementCharacter);
        else
            i = end - 1;
    }
}

// What a unit of a long text costs, in the look's units: copied, or decoded from Base64 and UTF-8.
constexpr qint64 CopiedUnitCost = 2 * xmlpace::LookUnit;
constexpr qint64 DecodedCharCost = 4 * xmlpace::LookUnit;
// Shorter texts are read at once.
constexpr qsizetype LongText = qsizetype(1) << 16;

QString copiedAsking(QStringView text, XmlPace& pace)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(text.size() - at, qsizetype(pace.unitsLeft(CopiedUnitCost)));
        // A pair is never parted.
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
            ++n;
        std::copy_n(text.data() + at, n, out.data() + at);
        replaceLoneSurrogates(out.data() + at, n);
        at += n;
        if (!pace.did(n, CopiedUnitCost)) {
            out.truncate(at);
            break;
        }
    }
    return out;
}

// Base64 of UTF-8 decoded four characters' multiple at a time, the UTF-8 carried across the pieces. A text
// holding anything but Base64's own characters (which a decoding of the whole would pass over) is decoded
// whole, as before.
QString decodedAsking(QStringView base64, XmlPace& pace)
{
    const bool plain = std::all_of(base64.begin(), base64.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=';
    });
    if (!plain)
        return textFromBase64(base64);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString out;
    out.reserve(base64.size() / 4 * 3 + 4);
    for (qsizetype at = 0; at < base64.size();) {
        const qsizetype n = std::min<qsizetype>(
            base64.size() - at, std::max<qsizetype>(4, qsizetype(pace.unitsLeft(DecodedCharCost)) / 4 * 4));
        const QByteArray bytes = QByteArray::fromBase64(base64.sliced(at, n).toLatin1());
        const qsizetype written = out.size();
        out.resize(written + utf8.requiredSpace(bytes.size()));
        out.resize(utf8.appendToBuffer(out.data() + written, bytes) - out.constData());
        replaceLoneSurrogates(out.data() + written, out.size() - written);
        at += n;
        if (!pace.did(n, DecodedCharCost))
            break;
    }
    return out;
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

QString textFromBase64(QStringView base64)
{
    // QString::fromUtf8 would drop a starting U+FEFF as a byte order mark.
    return withoutLoneSurrogates(QStringDecoder(QStringConverter::Utf8,
        QStringConverter::Flag::ConvertInitialBom)(QByteArray::fromBase64(base64.toLatin1())));
}

QString textFromBase64(QStringView base64, XmlPace& pace)
{
    return base64.size() <= LongText ? textFromBase64(base64) : decodedAsking(base64, pace);
}

QString readXmlText(
    const QXmlStreamAttributes& a, const QString& name, const QString& base64Name, const QString& fallback)
{
    if (a.hasAttribute(base64Name))
        return textFromBase64(a.value(base64Name));
    if (a.hasAttribute(name))
        return withoutLoneSurrogates(a.value(name).toString());
    return fallback;
}

QString readXmlText(const QXmlStreamAttributes& a, const QString& name, const QString& base64Name,
    XmlPace& pace, const QString& fallback)
{
    if (a.hasAttribute(base64Name))
        return textFromBase64(a.value(base64Name), pace);
    if (a.hasAttribute(name)) {
        const QStringView text = a.value(name);
        return text.size() <= LongText ? withoutLoneSurrogates(text.toString()) : copiedAsking(text, pace);
    }
    return fallback;
}

} // namespace basic
