// The sheet's own XML reader's lexing: the attributes of one element, and the reading of the form
// SheetXmlOut writes, a value at a time.
#pragma once

#include "platform/basic/XmlLook.h"
#include "platform/basic/XmlPace.h"
#include "platform/grid/SheetTypes.h"
#include "platform/grid/SheetXmlNames.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace grid::sheetxml {

// The attributes of one element as the own reader found them: names point into the file's bytes, values
// are decoded into one UTF-16 buffer that is kept from element to element.
class SheetXmlAttrs {
public:
    SheetXmlAttrs() { text_.reserve(512); } // never a null buffer: a present empty value is no null text

    void clear()
    {
        entries_.clear();
        text_.clear();
    }
    bool has(QLatin1StringView name, QLatin1StringView suffix = {}) const { return find(name, suffix) != nullptr; }
    qsizetype count() const { return qsizetype(entries_.size()); }
    QStringView value(QLatin1StringView name, QLatin1StringView suffix = {}) const
    {
        const Entry* e = find(name, suffix);
        return e ? QStringView(text_.data() + e->from, e->size) : QStringView();
    }
    void beginValue(QLatin1StringView name) { entries_.push_back(Entry { name, qsizetype(text_.size()), 0 }); }
    void endValue() { entries_.back().size = qsizetype(text_.size()) - entries_.back().from; }
    std::vector<char16_t>& text() { return text_; }

private:
    struct Entry {
        QLatin1StringView name;
        qsizetype from;
        qsizetype size;
    };
    std::vector<Entry> entries_;
    std::vector<char16_t> text_;

    // A format element asks for some forty names among its attributes: lengths and first letters are
    // compared before whole names.
    const Entry* find(QLatin1StringView name, QLatin1StringView suffix) const
    {
        const qsizetype size = name.size() + suffix.size();
        const char first = name.isEmpty() ? '\0' : *name.data();
        for (const Entry& e : entries_) {
            if (e.name.size() != size || (size > 0 && *e.name.data() != first))
                continue;
            if (std::equal(name.begin(), name.end(), e.name.begin())
                && std::equal(suffix.begin(), suffix.end(), e.name.begin() + name.size()))
                return &e;
        }
        return nullptr;
    }
};

// The longest an attribute's value may be: a text's own characters, or the Base64 that carries a text
// XML cannot (four characters for each of the at most three UTF-8 bytes of a UTF-16 unit). A picture's
// bytes are no text.
template <class Name> qint64 mostAttributeChars(Name name)
{
    if (name == attr::Picture)
        return std::numeric_limits<qint64>::max();
    return name.endsWith(Base64Suffix) ? 4 * MaxCellTextChars : MaxCellTextChars;
}

// The sheet's own XML reader. It takes a file only in the form SheetXmlOut writes: that writer's XML
// declaration (or the one without an encoding, or none), the root's start tag, then empty elements one
// straight after another, each attribute after one blank as name="value", values in UTF-8 using the
// writer's escapes, the root's end tag and at most a line break. Anything else (other blanks or line
// breaks, comments, other declarations, elements it does not know, other references, characters
// QXmlStreamReader refuses, bytes after the end) makes it give up, and QXmlStreamReader goes on from the
// first thing it did not take (or reads the file from the start, when that lies before the root's
// elements): each byte is parsed once, what the two take they read alike, and every refusal and its
// message stay QXmlStreamReader's.
class SheetXmlIn {
public:
    // pace is told the bytes read, inside a long value too: told no, the reading stops there.
    SheetXmlIn(const QByteArray& bytes, basic::XmlPace& pace)
        : begin_(bytes.constData())
        , p_(bytes.constData())
        , end_(bytes.constData() + bytes.size())
        , counted_(p_)
        , pace_(pace)
    {
    }
    // The reading was stopped inside a value.
    bool stopped() const { return stopped_; }
    // How many bytes were taken so far.
    qsizetype offset() const { return p_ - begin_; }
    // Tells the pace the bytes read since it was last told; false once told to stop.
    bool paceSoFar()
    {
        const qint64 read = p_ - counted_;
        counted_ = p_;
        stopped_ = stopped_ || !pace_.did(read, basic::xmlpace::ReaderUnit);
        return !stopped_;
    }

    bool take(std::string_view literal)
    {
        if (size_t(end_ - p_) < literal.size() || std::memcmp(p_, literal.data(), literal.size()) != 0)
            return false;
        p_ += literal.size();
        return true;
    }
    // A name of ASCII letters and digits starting with a letter; empty when none starts here, or when it is
    // longer than the look allows any name (the checked path refuses it, in the look's words).
    QLatin1StringView name()
    {
        const char* from = p_;
        if (p_ == end_ || !isAsciiLetter(*p_))
            return QLatin1StringView(from, qsizetype(0));
        const char* most = from + std::min<qsizetype>(end_ - from, basic::xmllimits::MostNameLength + 1);
        while (p_ != most && (isAsciiLetter(*p_) || (*p_ >= '0' && *p_ <= '9')))
            ++p_;
        if (p_ - from > basic::xmllimits::MostNameLength)
            return QLatin1StringView(from, qsizetype(0));
        return QLatin1StringView(from, p_ - from);
    }
    // The attributes of a start tag up to its "/>" (closed) or ">"; false when not in the writer's form.
    bool attributes(SheetXmlAttrs& a, bool& closed)
    {
        a.clear();
        for (;;) {
            if (take("/>")) {
                closed = true;
                return true;
            }
            if (take(">")) {
                closed = false;
                return true;
            }
            if (!take(" "))
                return false;
            const QLatin1StringView n = name();
            // "xml..." names are the namespace declarations QXmlStreamReader keeps apart, or reserved;
            // a repeated name is an error there.
            // More attributes than a sheet is written with are left to the checked path, which refuses
            // them: each is looked for among those before it.
            if (n.isEmpty() || n.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive) || !take("=\"")
                || a.count() >= MostAttributes || a.has(n))
                return false;
            a.beginValue(n);
            if (!value(a.text(), mostAttributeChars(n))) {
                if (tooLong_ > 0)
                    tooLongName_ = n;
                return false;
            }
            a.endValue();
        }
    }
    // The file ends here, or after one line break.
    bool atEnd() const { return p_ == end_ || (end_ - p_ == 1 && *p_ == '\n'); }
    // The length an attribute's value had passed when it was found too long; 0 when none was.
    qint64 tooLong() const { return tooLong_; }
    // That attribute's name.
    QLatin1StringView tooLongName() const { return tooLongName_; }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    const char* counted_; // the pace is told the bytes up to here
    qint64 tooLong_ = 0;
    QLatin1StringView tooLongName_;
    basic::XmlPace& pace_;
    bool stopped_ = false;
    // Bytes of a long value read between two tellings of the pace.
    static constexpr qsizetype PaceEvery = qsizetype(basic::xmlpace::QuestionWork / basic::xmlpace::ReaderUnit);

    static bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // An attribute value up to and past its closing quote, decoded into out; false, with tooLong_ set,
    // as soon as it passes most characters (a text no sheet holds is not decoded whole).
    bool value(std::vector<char16_t>& out, qint64 most)
    {
        // Room for the whole value at once (no more units than bytes up to the closing quote, and no more
        // than one past what a value may hold, where it is refused): a long one is not copied over and over
        // as it grows. most may be the largest length there is: one past it is never computed.
        if (const void* quote = std::memchr(p_, '"', size_t(end_ - p_));
            quote && static_cast<const char*>(quote) - p_ > 4096) {
            const qint64 bytes = static_cast<const char*>(quote) - p_;
            out.reserve(out.size() + size_t(bytes <= most ? bytes : most + 1));
        }
        const qint64 from = qint64(out.size());
        const char* ask = p_ + std::min<qsizetype>(PaceEvery, end_ - p_);
        while (p_ != end_) {
            if (qint64(out.size()) - from > most) {
                tooLong_ = qint64(out.size()) - from;
                return false;
            }
            if (p_ >= ask) {
                // A long value is read for a while before its length is known to be refused: Cancel
                // must be heard inside it.
                if (!paceSoFar())
                    return false;
                ask = p_ + std::min<qsizetype>(PaceEvery, end_ - p_);
            }
            const auto c = uchar(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c >= 0x20 && c <= 0x7F) {
                if (c == '&') {
                    if (!reference(out))
                        return false;
                    continue;
                }
                // A raw "<" is an error; a raw ">" is legal but never written.
                if (c == '<' || c == '>')
                    return false;
                out.push_back(char16_t(c));
                ++p_;
                continue;
            }
            // Raw tabs and line breaks (normalised to blanks in an attribute) and other controls.
            if (c < 0x80 || !utf8(out))
                return false;
        }
        return false;
    }
    bool reference(std::vector<char16_t>& out)
    {
        static constexpr std::pair<std::string_view, char16_t> references[] = { { "&lt;", u'<' },
            { "&gt;", u'>' }, { "&amp;", u'&' }, { "&quot;", u'"' }, { "&apos;", u'\'' }, { "&#10;", u'\n' },
            { "&#13;", u'\r' }, { "&#9;", u'\t' } };
        for (const auto& [text, c] : references) {
            if (take(text)) {
                out.push_back(c);
                return true;
            }
        }
        return false;
    }
    // One character of two to four bytes of well-formed UTF-8 that XML allows. Surrogates, overlong
    // forms and U+FFFE / U+FFFF are left to QXmlStreamReader.
    bool utf8(std::vector<char16_t>& out)
    {
        const auto* s = reinterpret_cast<const uchar*>(p_);
        const qsizetype left = end_ - p_;
        auto cont = [&](qsizetype i) { return i < left && (s[i] & 0xC0) == 0x80; };
        char32_t u = 0;
        qsizetype n = 0;
        if (s[0] >= 0xC2 && s[0] <= 0xDF && cont(1)) {
            u = char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
            n = 2;
        } else if (s[0] >= 0xE0 && s[0] <= 0xEF && cont(1) && cont(2)) {
            u = char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            n = 3;
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                return false;
        } else if (s[0] >= 0xF0 && s[0] <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            u = char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6
                | (s[3] & 0x3F);
            n = 4;
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
        } else {
            return false;
        }
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
        if (u < 0x10000) {
            out.push_back(char16_t(u));
        } else {
            out.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
        }
        p_ += n;
        return true;
    }
};

} // namespace grid::sheetxml
