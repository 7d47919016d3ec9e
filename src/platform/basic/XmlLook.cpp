// The one look over XML before Qt's stream reader: decoding as the reader would, then one pass over the
// text it is handed.
#include "platform/basic/XmlLook.h"

#include "platform/basic/XmlText.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace basic {

bool XmlUnits::is(QStringView name) const
{
    if (size_ != name.size())
        return false;
    for (qsizetype k = 0; k < size_; ++k)
        if ((*this)[k] != name[k].unicode())
            return false;
    return true;
}

QString XmlLook::what() const
{
    using namespace xmllimits;
    switch (fault) {
    case XmlFault::None:
    case XmlFault::Stopped:
    case XmlFault::Watcher:
        return {};
    case XmlFault::UnclearEncoding:
        return QStringLiteral("a declaration whose encoding cannot be told");
    case XmlFault::MarkAndDeclarationDiffer:
        return QStringLiteral("a byte order mark of UTF-8 and a declaration of another encoding");
    case XmlFault::UnknownEncoding:
        return QStringLiteral("the encoding %1 is not known")
            .arg(QString::fromLatin1(encoding.left(MostNameLength)));
    case XmlFault::DocumentType:
        return QStringLiteral("a document type declaration");
    case XmlFault::CdataSection:
        return QStringLiteral("a CDATA section");
    case XmlFault::OtherDeclaration:
        return QStringLiteral("a markup declaration");
    case XmlFault::ProcessingInstruction:
        return QStringLiteral("a processing instruction");
    case XmlFault::Namespace:
        return QStringLiteral("a namespace");
    case XmlFault::TooManyAttributes:
        return QStringLiteral("an element with more than %1 attributes").arg(mostAttributes);
    case XmlFault::TooDeep:
        return QStringLiteral("elements nested more than %1 deep").arg(MostDepth);
    case XmlFault::LongElementName:
        return QStringLiteral("an element's name longer than %1 characters").arg(MostNameLength);
    case XmlFault::LongAttributeName:
        return QStringLiteral("an attribute's name longer than %1 characters").arg(MostNameLength);
    case XmlFault::LongToken:
        return QStringLiteral("a text of more than %1 characters without a blank").arg(MostTokenUnits);
    case XmlFault::EndWithoutStart:
        return QStringLiteral("an end tag without its start");
    case XmlFault::StartWithoutName:
        return QStringLiteral("a start tag without a name");
    case XmlFault::AttributeWithoutName:
        return QStringLiteral("an attribute without a name");
    case XmlFault::AttributeWithoutValue:
        return QStringLiteral("an attribute without a value");
    case XmlFault::ValueWithoutQuotes:
        return QStringLiteral("an attribute's value without quotes");
    }
    return {};
}

namespace {

using namespace xmllimits;

// The pass over the text, in its units: bytes of UTF-8 or UTF-16 units.
template <class Unit> class XmlPass {
public:
    XmlPass(const Unit* data, qsizetype size, qsizetype from, int depth, int mostAttributes,
        XmlWatcher* watcher, const std::function<bool()>* keepGoing)
        : p_(data)
        , n_(size)
        , i_(from)
        , nextAsk_(from + AskEveryUnits)
        , depth_(depth)
        , mostAttributes_(mostAttributes)
        , watcher_(watcher)
        , keepGoing_(keepGoing && *keepGoing ? keepGoing : nullptr)
    {
    }

    // The document from the start: its byte order mark and declaration passed over first.
    XmlLook document()
    {
        if constexpr (sizeof(Unit) == 1) {
            if (startsWith("\xEF\xBB\xBF"))
                i_ = 3;
        } else if (n_ > 0 && p_[0] == 0xFEFF) {
            i_ = 1;
        }
        if (startsWith("<?xml") && i_ + 5 < n_ && (space(p_[i_ + 5]) || p_[i_ + 5] == '?')) {
            if (!skipPast("?>"))
                return result();
        }
        return rest();
    }

    // From here to the root's end.
    XmlLook rest()
    {
        while (i_ < n_) {
            if (!ask())
                return result();
            if (p_[i_] != '<') {
                if (!text())
                    return result();
                continue;
            }
            const qsizetype tag = i_;
            const Unit next = i_ + 1 < n_ ? p_[i_ + 1] : Unit(0);
            bool go = true;
            if (next == '/') {
                if (depth_ == 0)
                    return fault(XmlFault::EndWithoutStart, tag);
                --depth_;
                // Past its root's end Qt's reader reads nothing more.
                if (depth_ == 0)
                    return result();
                go = skipPast(">");
            } else if (next == '!') {
                if (startsWith("<!--"))
                    go = skipPast("-->");
                else if (startsWith("<!DOCTYPE"))
                    return fault(XmlFault::DocumentType, tag);
                else if (startsWith("<![CDATA["))
                    return fault(XmlFault::CdataSection, tag);
                else
                    return fault(XmlFault::OtherDeclaration, tag);
            } else if (next == '?') {
                return fault(XmlFault::ProcessingInstruction, tag);
            } else {
                go = startTag();
                if (found_.fault != XmlFault::None)
                    return result();
                // An empty root: the reader reads nothing past it either.
                if (go && depth_ == 0)
                    return result();
            }
            // Cut short: the reader says so.
            if (!go)
                return result();
        }
        return result();
    }

private:
    const Unit* p_;
    const qsizetype n_;
    qsizetype i_;
    qsizetype nextAsk_;
    int depth_;
    const int mostAttributes_;
    XmlWatcher* watcher_;
    const std::function<bool()>* keepGoing_;
    XmlLook found_;

    static bool space(Unit c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    XmlUnits units(qsizetype from, qsizetype to) const { return XmlUnits(p_ + from, to - from); }
    XmlLook result()
    {
        found_.mostAttributes = mostAttributes_;
        return found_;
    }
    XmlLook fault(XmlFault f, qsizetype at)
    {
        found_.fault = f;
        found_.at = at;
        return result();
    }
    // Sets the fault; false, for a caller that returns it.
    bool refuse(XmlFault f, qsizetype at)
    {
        fault(f, at);
        return false;
    }
    bool startsWith(const char* s) const
    {
        qsizetype k = i_;
        for (; *s; ++s, ++k)
            if (k >= n_ || p_[k] != Unit(static_cast<unsigned char>(*s)))
                return false;
        return true;
    }
    // Past the next occurrence of s; false when there is none.
    bool skipPast(const char* s)
    {
        while (i_ < n_) {
            if (i_ >= nextAsk_ && !ask())
                return false;
            if (startsWith(s)) {
                i_ += qsizetype(std::strlen(s));
                return true;
            }
            ++i_;
        }
        return false;
    }
    bool ask()
    {
        if (i_ < nextAsk_)
            return true;
        nextAsk_ = i_ + AskEveryUnits;
        if (!keepGoing_ || (*keepGoing_)())
            return true;
        return refuse(XmlFault::Stopped, i_);
    }
    // A name from here: up to a space or a character that ends it; its end, or -1 when it is refused.
    qsizetype name(XmlFault tooLong)
    {
        const qsizetype from = i_;
        while (i_ < n_) {
            const Unit c = p_[i_];
            if (space(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'')
                break;
            // No writer writes a namespace: no name is looked up through declarations.
            if (c == ':') {
                refuse(XmlFault::Namespace, i_);
                return -1;
            }
            if (i_ - from >= MostNameLength) {
                refuse(tooLong, from);
                return -1;
            }
            ++i_;
        }
        return i_;
    }
    void skipSpace()
    {
        while (i_ < n_ && space(p_[i_]))
            ++i_;
    }

    // Text between tags, up to the next '<': inside the root no run without a blank longer than a token.
    // The watcher is told the whole run: what it counts it counts as one run.
    bool text()
    {
        const qsizetype from = i_;
        const bool inside = depth_ > 0;
        qsizetype token = 0;
        for (;;) {
            // Up to the next question in one loop.
            const qsizetype stop = std::min(n_, nextAsk_);
            if (inside) {
                for (; i_ < stop; ++i_) {
                    const Unit c = p_[i_];
                    if (c <= ' ' && space(c)) {
                        token = 0;
                        continue;
                    }
                    if (c == '<')
                        break;
                    token = c == '&' ? passReference(token) : token + 1;
                    if (token > MostTokenUnits)
                        return refuse(XmlFault::LongToken, i_);
                }
            } else {
                while (i_ < stop && p_[i_] != '<')
                    ++i_;
            }
            if (i_ >= n_ || p_[i_] == '<')
                break;
            if (!ask())
                return false;
        }
        if (!watcher_ || !inside || watcher_->text(units(from, i_), depth_))
            return true;
        return refuse(XmlFault::Watcher, from);
    }

    // A reference at i_ stands for one character, perhaps a blank: up to its ';' (left at i_), the token's
    // length with it. What is no reference counts as the one character '&'.
    qsizetype passReference(qsizetype token)
    {
        constexpr qsizetype LongestReference = 12; // "&#x0000020;" and the like
        qsizetype end = i_ + 1;
        while (end < n_ && end - i_ <= LongestReference && p_[end] != ';')
            ++end;
        if (end >= n_ || p_[end] != ';')
            return token + 1;
        char32_t value = 0;
        if (end - i_ > 2 && p_[i_ + 1] == '#') {
            const bool hex = p_[i_ + 2] == 'x';
            for (qsizetype k = i_ + (hex ? 3 : 2); k < end; ++k) {
                const Unit c = p_[k];
                const int digit = c >= '0' && c <= '9' ? int(c - '0')
                    : hex && c >= 'a' && c <= 'f'      ? int(c - 'a' + 10)
                    : hex && c >= 'A' && c <= 'F'      ? int(c - 'A' + 10)
                                                       : -1;
                if (digit < 0)
                    return token + 1;
                value = value * (hex ? 16 : 10) + char32_t(digit);
            }
        }
        i_ = end;
        return value == ' ' || value == '\t' || value == '\n' || value == '\r' ? 0 : token + 1;
    }

    // A start tag, from its '<': false when it is cut short or refused (found_ set).
    bool startTag()
    {
        const qsizetype tag = i_;
        ++i_;
        const qsizetype from = i_;
        const qsizetype to = name(XmlFault::LongElementName);
        if (to < 0)
            return false;
        if (to == from)
            return refuse(XmlFault::StartWithoutName, tag);
        if (depth_ >= MostDepth)
            return refuse(XmlFault::TooDeep, tag);
        if (watcher_ && !watcher_->element(units(from, to), depth_ + 1))
            return refuse(XmlFault::Watcher, tag);
        int attributes = 0;
        for (;;) {
            skipSpace();
            if (i_ >= n_)
                return false;
            if (p_[i_] == '>') {
                ++i_;
                ++depth_;
                return true;
            }
            if (p_[i_] == '/') {
                ++i_;
                return i_ < n_ && p_[i_++] == '>';
            }
            const qsizetype nameFrom = i_;
            const qsizetype nameTo = name(XmlFault::LongAttributeName);
            if (nameTo < 0)
                return false;
            if (nameTo == nameFrom)
                return refuse(XmlFault::AttributeWithoutName, nameFrom);
            if (units(nameFrom, nameTo).is(u"xmlns"))
                return refuse(XmlFault::Namespace, nameFrom);
            if (++attributes > mostAttributes_)
                return refuse(XmlFault::TooManyAttributes, tag);
            skipSpace();
            if (i_ >= n_)
                return false;
            if (p_[i_] != '=')
                return refuse(XmlFault::AttributeWithoutValue, nameFrom);
            ++i_;
            skipSpace();
            if (i_ >= n_)
                return false;
            const Unit quote = p_[i_];
            if (quote != '"' && quote != '\'')
                return refuse(XmlFault::ValueWithoutQuotes, nameFrom);
            const qsizetype valueFrom = ++i_;
            while (i_ < n_ && p_[i_] != quote) {
                ++i_;
                if (i_ >= nextAsk_ && !ask())
                    return false;
            }
            if (i_ >= n_)
                return false;
            if (watcher_ && !watcher_->attribute(units(nameFrom, nameTo), units(valueFrom, i_)))
                return refuse(XmlFault::Watcher, nameFrom);
            ++i_;
        }
    }
};

// The encoding the declaration at the start of bytes names: empty when it names none, nullopt when it
// names more than one or cannot be read.
std::optional<QByteArray> declaredEncoding(const QByteArray& bytes)
{
    const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(from, 5) != "<?xml")
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>", from);
    const QByteArray declaration = bytes.mid(from, end < 0 ? -1 : end - from);
    qsizetype k = declaration.indexOf("encoding");
    if (k < 0)
        return QByteArray();
    if (declaration.indexOf("encoding", k + 1) >= 0)
        return std::nullopt;
    k += 8;
    auto skip = [&] {
        while (k < declaration.size() && std::strchr(" \t\r\n", declaration[k]) && declaration[k] != '\0')
            ++k;
    };
    skip();
    if (k >= declaration.size() || declaration[k] != '=')
        return std::nullopt;
    ++k;
    skip();
    if (k >= declaration.size() || (declaration[k] != '"' && declaration[k] != '\''))
        return std::nullopt;
    const qsizetype close = declaration.indexOf(declaration[k], k + 1);
    if (close < 0)
        return std::nullopt;
    return declaration.mid(k + 1, close - k - 1);
}

XmlLook refused(XmlFault fault, int mostAttributes, const QByteArray& encoding = {})
{
    XmlLook look;
    look.fault = fault;
    look.encoding = encoding;
    look.mostAttributes = mostAttributes;
    return look;
}

} // namespace

XmlLook lookAtXml(const QByteArray& bytes, int mostAttributes, XmlWatcher* watcher,
    const std::function<bool()>* keepGoing, QString* decoded)
{
    // The encoding as Qt's reader would take it: a byte order mark (or UTF-16 or UTF-32 around the first
    // '<'), else the declaration's, else UTF-8. Any but UTF-8 is decoded here and the reader handed the
    // text, which it reads as it stands: it sees what was looked at.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes, u'<');
    const std::optional<QByteArray> declared = declaredEncoding(bytes);
    if (!declared)
        return refused(XmlFault::UnclearEncoding, mostAttributes);
    const bool declaresUtf8
        = declared->isEmpty() || QStringConverter::encodingForName(*declared) == QStringConverter::Utf8;
    QStringDecoder decoder;
    if (marked && *marked != QStringConverter::Utf8) {
        decoder = QStringDecoder(*marked);
    } else if (!declaresUtf8) {
        if (marked)
            return refused(XmlFault::MarkAndDeclarationDiffer, mostAttributes);
        decoder = QStringDecoder(declared->constData());
        if (!decoder.isValid())
            return refused(XmlFault::UnknownEncoding, mostAttributes, *declared);
    }
    if (!decoder.isValid()) {
        XmlPass<uchar> pass(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), 0, 0,
            mostAttributes, watcher, keepGoing);
        return pass.document();
    }
    // A lone surrogate (UTF-7 can spell one) would reach the reader as '?': the readers keep it as U+FFFD.
    *decoded = withoutLoneSurrogates(decoder.decode(bytes));
    XmlPass<char16_t> pass(reinterpret_cast<const char16_t*>(decoded->utf16()), decoded->size(), 0, 0,
        mostAttributes, watcher, keepGoing);
    XmlLook look = pass.document();
    look.decoded = true;
    return look;
}

} // namespace basic
