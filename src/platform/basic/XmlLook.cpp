// The one look over XML before Qt's stream reader: decoding as the reader would, then one pass over the
// text it is handed.
#include "platform/basic/XmlLook.h"

#include "platform/basic/XmlCharacterCheck.h"
#include "platform/basic/XmlDeclaration.h"
#include "platform/basic/XmlText.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace basic {

namespace {

using namespace xmllimits;

// The pass over the text, in its units: bytes of UTF-8 or UTF-16 units (mutable: a lone surrogate is made
// U+FFFD where it stands).
template <class Unit> class XmlPass {
public:
    XmlPass(Unit* data, qsizetype size, int mostAttributes, XmlWatcher* watcher, XmlPace& pace)
        : p_(data)
        , n_(size)
        , mostAttributes_(mostAttributes)
        , watcher_(watcher)
        , pace_(pace)
        , checked_(data, size)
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
        if (startsWith("<?xml") && i_ + 5 < n_ && (isXmlBlank(p_[i_ + 5]) || p_[i_ + 5] == '?')) {
            // Looked for within its limit only: a declaration that has not ended there is refused.
            const qsizetype from = i_;
            if (!skipPast("?>", from + MostDeclarationUnits))
                return found_.fault != XmlFault::None || n_ < from + MostDeclarationUnits
                    ? result()
                    : fault(XmlFault::LongDeclaration, from);
        }
        return rest();
    }

private:
    // The most the pass moves between two looks at nextStop_ (a name, a reference, a tag's punctuation):
    // characters are checked at least that far ahead of it.
    static constexpr qsizetype Skid = 256;
    // Characters checked ahead of the pass at a time.
    static constexpr qsizetype CheckAhead = qsizetype(1) << 16;

    Unit* const p_;
    const qsizetype n_;
    qsizetype i_ = 0;
    int depth_ = 0;
    const int mostAttributes_;
    XmlWatcher* watcher_;
    XmlPace& pace_;
    XmlLook found_;
    // The length of the token being passed, in characters: over all its runs, parted by comments or not,
    // up to a blank or a tag.
    qsizetype token_ = 0;
    // Where the pass next stops to count its work, ask, and check characters further ahead.
    qsizetype nextStop_ = 0;
    qsizetype counted_ = 0; // the work up to here is counted
    // Every character passed is checked; the first at fault is refused when the pass gets there.
    XmlCharacterCheck<Unit> checked_;

    // From here to the root's end.
    XmlLook rest()
    {
        while (i_ < n_) {
            if (!stop())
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
                token_ = 0;
                go = skipPast(">");
                // Past its root's end Qt's reader reads nothing more.
                if (go && depth_ == 0)
                    return result();
            } else if (next == '!') {
                if (startsWith("<!--"))
                    go = comment();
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

    XmlUnits units(qsizetype from, qsizetype to) const { return XmlUnits(p_ + from, to - from); }
    // The look's outcome, where it ended: a character at fault before it is the fault (the reader would
    // meet it first).
    XmlLook result()
    {
        if (found_.fault == XmlFault::None) {
            // Every character passed is checked, however the pass came to its end.
            checked_.checkUpTo(i_);
            if (checked_.badAt() < i_)
                fault(checked_.badFault(), checked_.badAt());
        }
        found_.mostAttributes = mostAttributes_;
        found_.end = std::min(i_, n_);
        return found_;
    }
    XmlLook fault(XmlFault f, qsizetype at)
    {
        if (f != XmlFault::Stopped)
            checked_.checkUpTo(at + 1);
        if (f != XmlFault::Stopped && checked_.badAt() <= at) {
            f = checked_.badFault();
            at = checked_.badAt();
        }
        found_.fault = f;
        found_.at = at;
        found_.atCharacter = checked_.charactersBefore(at);
        found_.character = f == XmlFault::ForbiddenCharacter ? checked_.badCharacter() : 0;
        found_.mostAttributes = mostAttributes_;
        found_.end = std::min(i_, n_);
        return found_;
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
    // Past the next occurrence of s that ends by limit; false when there is none.
    bool skipPast(const char* s, qsizetype limit = std::numeric_limits<qsizetype>::max())
    {
        const qsizetype length = qsizetype(std::strlen(s));
        while (i_ < n_ && i_ <= limit - length) {
            if (i_ >= nextStop_ && !stop())
                return false;
            if (startsWith(s)) {
                i_ += length;
                return true;
            }
            ++i_;
        }
        return false;
    }
    // A comment, from its "<!--": up to the first "--", which must end it, as the reader reads it.
    bool comment()
    {
        i_ += 4;
        if (!skipPast("--"))
            return false;
        if (i_ >= n_)
            return false;
        return p_[i_] == '>' ? (++i_, true) : refuse(XmlFault::CommentWithDashes, i_ - 2);
    }
    // Where the pass counts its work, asks when a question is due, and checks the characters ahead.
    bool stop() { return i_ < nextStop_ || stopHere(); }
    Q_NEVER_INLINE bool stopHere()
    {
        if (checked_.checkedTo() < n_ && i_ + Skid >= checked_.checkedTo())
            checked_.check(std::min(n_, i_ + Skid + CheckAhead));
        if (i_ >= checked_.badAt())
            return refuse(checked_.badFault(), checked_.badAt());
        if (!pace_.did(i_ - counted_, xmlpace::LookUnit))
            return refuse(XmlFault::Stopped, i_);
        counted_ = i_;
        qsizetype next = i_ + qsizetype(pace_.unitsLeft(xmlpace::LookUnit));
        if (checked_.checkedTo() < n_)
            next = std::min(next, checked_.checkedTo() - Skid);
        nextStop_ = std::max(i_ + 1, std::min(next, checked_.badAt()));
        return true;
    }
    // A name from here: up to a space or a character that ends it; its end, or -1 when it is refused.
    qsizetype name(XmlFault tooLong)
    {
        const qsizetype from = i_;
        while (i_ < n_) {
            const Unit c = p_[i_];
            if (isXmlBlank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'')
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
    // Blanks inside a tag, as many as there are: false when told to stop.
    bool skipSpace()
    {
        while (i_ < n_ && isXmlBlank(p_[i_]))
            if (++i_ >= nextStop_ && !stop())
                return false;
        return true;
    }

    // Text between tags, up to the next '<': inside the root no token (a run without a blank, or a
    // reference to one, over all its runs) longer than MostTokenUnits. The watcher is told the run in
    // pieces, each up to the last blank before where the pass stopped in it (never inside a token), so that
    // telling it keeps the pace; a character reference of more units than a question's worth (leading
    // zeros without end) is told in pieces of its own as it is passed.
    bool text()
    {
        qsizetype from = i_;
        const bool inside = depth_ > 0;
        qsizetype boundary = from; // just past the run's last blank so far
        OpenReference open;
        for (;;) {
            // Up to the next stop in one loop.
            const qsizetype until = std::min(n_, nextStop_);
            if (inside) {
                // In locals: the text's bytes may alias the pass's members, which would be read again
                // after each store.
                qsizetype i = i_;
                qsizetype token = token_;
                if (open.at >= 0 && !passReference(open, i, until, token, boundary, from))
                    return false;
                for (; i < until; ++i) {
                    const Unit c = p_[i];
                    if (c <= ' ' && isXmlBlank(c)) {
                        token = 0;
                        boundary = i + 1;
                        continue;
                    }
                    if (c == '<')
                        break;
                    if (c != '&') {
                        ++token;
                    } else if (i + 1 < n_ && p_[i + 1] == '#') {
                        open = OpenReference { i, token, {} };
                        ++i;
                        if (!passReference(open, i, until, token, boundary, from))
                            return false;
                        // On from the unit after it, or the one that made it none.
                        --i;
                        continue;
                    } else {
                        i_ = i;
                        token = passNamedReference(token);
                        i = i_;
                    }
                    if (token > MostTokenUnits) {
                        i_ = i;
                        return refuse(XmlFault::LongToken, i);
                    }
                }
                i_ = i;
                token_ = token;
            } else {
                while (i_ < until && p_[i_] != '<')
                    ++i_;
            }
            if (i_ >= n_ || p_[i_] == '<')
                break;
            if (watcher_ && inside && boundary > from) {
                if (!watcher_->text(units(from, boundary), depth_))
                    return refuse(XmlFault::Watcher, from);
                from = boundary;
            }
            // A character at fault ends a reference being passed as none: a token too long before it is
            // the first fault.
            if (i_ >= checked_.badAt() && !referenceWithin(open))
                return false;
            if (!stop())
                return false;
        }
        // Cut short inside a reference: it is none.
        if (!referenceWithin(open))
            return false;
        if (!watcher_ || !inside || watcher_->text(units(from, i_), depth_))
            return true;
        return refuse(XmlFault::Watcher, from);
    }

    // A character reference being passed in a text: its '&' (-1: none), the token's length before it, and
    // what its units tell so far.
    struct OpenReference {
        qsizetype at = -1;
        qsizetype tokenBefore = 0;
        CharacterReference units;
    };
    // Passes the units of the open reference from i up to until: i is left past its ';', at the unit that
    // makes it none (a unit of the text, to be looked at as any), or at until with the reference still
    // open. False when refused.
    bool passReference(OpenReference& r, qsizetype& i, qsizetype until, qsizetype& token, qsizetype& boundary,
        qsizetype& from)
    {
        for (; i < until; ++i) {
            const CharacterReference::Step step = r.units.take(char16_t(p_[i]));
            if (step == CharacterReference::Step::Goes) {
                if (r.units.units() % AskEveryUnits == 0 && !tellLongReference(from, i + 1))
                    return false;
                continue;
            }
            const qsizetype amp = std::exchange(r.at, -1);
            if (step == CharacterReference::Step::Ends) {
                if (isXmlBlank(r.units.character())) {
                    token = 0;
                    boundary = ++i;
                    return true;
                }
                token = r.tokenBefore + 1;
                if (token > MostTokenUnits) {
                    i_ = i;
                    return refuse(XmlFault::LongToken, i);
                }
                ++i;
                return true;
            }
            // No reference: its '&' and the units after it up to this one are characters of the token.
            token = r.tokenBefore + (i - amp);
            if (token > MostTokenUnits) {
                i_ = amp + MostTokenUnits - r.tokenBefore;
                return refuse(XmlFault::LongToken, i_);
            }
            return true;
        }
        return true;
    }

    // A reference that ends as none where the pass is: false, refused, when its units make the token too
    // long.
    bool referenceWithin(OpenReference& r)
    {
        const qsizetype amp = std::exchange(r.at, -1);
        if (amp < 0 || r.tokenBefore + (i_ - amp) <= MostTokenUnits)
            return true;
        return refuse(XmlFault::LongToken, amp + MostTokenUnits - r.tokenBefore);
    }

    // Tells the watcher the run up to to, inside a character reference that has run on for a question's
    // worth of units: false when it refuses.
    bool tellLongReference(qsizetype& from, qsizetype to)
    {
        if (!watcher_)
            return true;
        if (!watcher_->text(units(from, to), depth_))
            return refuse(XmlFault::Watcher, from);
        from = to;
        return true;
    }

    // A named reference at i_ stands for one character, never a blank: up to its ';' (left at i_), the
    // token's length with it. What is no reference counts as the one character '&'.
    qsizetype passNamedReference(qsizetype token)
    {
        qsizetype end = i_ + 1;
        while (end < n_ && end - i_ < LongestReferenceUnits && p_[end] != ';')
            ++end;
        if (end < n_ && p_[end] == ';')
            i_ = end;
        return token + 1;
    }

    // The characters of a value, counted only in a long value: a character of UTF-8 is one unit of UTF-16
    // or two (beyond U+FFFF), and a reference one.
    struct ValueLength {
        qsizetype counted; // every unit before here is counted
        qsizetype characters = 0;
        // A character reference being counted: its '&' (-1: none).
        qsizetype referenceAt = -1;
        CharacterReference reference {};
        // Counts on to to (on past a named reference that starts before it; at the value's end, end); false
        // once there are too many.
        bool within(const XmlPass& pass, qsizetype to, bool end = false)
        {
            qsizetype k = counted;
            for (; k < to; ++k) {
                const Unit c = pass.p_[k];
                if (referenceAt >= 0) {
                    const CharacterReference::Step step = reference.take(char16_t(c));
                    if (step == CharacterReference::Step::Goes)
                        continue;
                    const qsizetype amp = std::exchange(referenceAt, -1);
                    if (step == CharacterReference::Step::Ends) {
                        ++characters;
                        continue;
                    }
                    // No reference: its '&' and the units after it are characters, one each.
                    characters += k - amp;
                }
                if (c == '&' && k + 1 < pass.n_ && pass.p_[k + 1] == '#') {
                    referenceAt = k;
                    reference = CharacterReference();
                    continue;
                }
                if (c == '&') {
                    qsizetype close = k + 1;
                    while (close < pass.n_ && close - k < LongestReferenceUnits && pass.p_[close] != ';'
                        && pass.p_[close] != '"' && pass.p_[close] != '\'')
                        ++close;
                    if (close < pass.n_ && pass.p_[close] == ';')
                        k = close;
                    ++characters;
                    continue;
                }
                if constexpr (sizeof(Unit) == 1)
                    characters += ((c & 0xC0) != 0x80) + (c >= 0xF0);
                else
                    ++characters;
            }
            counted = k;
            if (end && referenceAt >= 0)
                characters += k - std::exchange(referenceAt, -1);
            return characters <= MostValueUnits;
        }
    };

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
        token_ = 0;
        int attributes = 0;
        for (;;) {
            if (!skipSpace() || i_ >= n_)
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
            if (!skipSpace() || i_ >= n_)
                return false;
            if (p_[i_] != '=')
                return refuse(XmlFault::AttributeWithoutValue, nameFrom);
            ++i_;
            if (!skipSpace() || i_ >= n_)
                return false;
            const Unit quote = p_[i_];
            if (quote != '"' && quote != '\'')
                return refuse(XmlFault::ValueWithoutQuotes, nameFrom);
            const qsizetype valueFrom = ++i_;
            ValueLength length { valueFrom };
            while (i_ < n_ && p_[i_] != quote) {
                ++i_;
                if (i_ >= nextStop_) {
                    if (!stop())
                        return false;
                    // Counted as it goes once it is long, so that no stop counts much of it.
                    if (i_ - valueFrom > MostValueUnits / 16 && !length.within(*this, i_))
                        return refuse(XmlFault::LongValue, nameFrom);
                }
            }
            if (i_ >= n_)
                return false;
            if (i_ - valueFrom > MostValueUnits && !length.within(*this, i_, true))
                return refuse(XmlFault::LongValue, nameFrom);
            if (watcher_ && !watcher_->attribute(units(nameFrom, nameTo), units(valueFrom, i_)))
                return refuse(XmlFault::Watcher, nameFrom);
            ++i_;
        }
    }
};

XmlLook refused(XmlFault fault, int mostAttributes, const QByteArray& encoding = {}, qsizetype at = 0)
{
    XmlLook look;
    look.fault = fault;
    look.encoding = encoding;
    look.mostAttributes = mostAttributes;
    look.at = look.atCharacter = at;
    return look;
}

// The bytes decoded into out a piece at a time, asking as it goes: false when told to stop. No more units
// than bytes come of any encoding, so the room for them is taken once (with a piece's room to spare).
bool decodeAsking(QStringDecoder& decoder, const QByteArray& bytes, XmlPace& pace, QString& out)
{
    constexpr qsizetype Piece = qsizetype(1) << 20;
    out.clear();
    out.reserve(std::min<qsizetype>(decoder.requiredSpace(bytes.size()), bytes.size())
        + decoder.requiredSpace(std::min(Piece, bytes.size())));
    for (qsizetype at = 0; at < bytes.size(); at += Piece) {
        const QByteArrayView piece = QByteArrayView(bytes).sliced(at, std::min(Piece, bytes.size() - at));
        const qsizetype written = out.size();
        out.resize(written + decoder.requiredSpace(piece.size()));
        const QChar* end = decoder.appendToBuffer(out.data() + written, piece);
        out.resize(end - out.constData());
        // Decoding a megabyte costs the look's pass over it a few times.
        if (!pace.did(piece.size(), 4 * xmlpace::LookUnit))
            return false;
    }
    return true;
}

} // namespace

XmlLook lookAtXml(
    const QByteArray& bytes, int mostAttributes, XmlWatcher* watcher, XmlPace& pace, QString* decoded)
{
    // The encoding as Qt's reader would take it: a byte order mark (or UTF-16 or UTF-32 around the first
    // '<'), else the declaration's, else UTF-8. Any but UTF-8 is decoded here and the reader handed the
    // text, which it reads as it stands: it sees what was looked at.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes, u'<');
    const XmlDeclaration declared = readXmlDeclaration(bytes);
    if (declared.is == XmlDeclaration::Is::TooLong)
        return refused(XmlFault::LongDeclaration, mostAttributes, {}, declared.at);
    if (declared.is == XmlDeclaration::Is::Unclear)
        return refused(XmlFault::UnclearEncoding, mostAttributes);
    const bool declaresUtf8 = declared.is != XmlDeclaration::Is::Named
        || QStringConverter::encodingForName(declared.encoding) == QStringConverter::Utf8;
    QStringDecoder decoder;
    if (marked && *marked != QStringConverter::Utf8) {
        decoder = QStringDecoder(*marked);
    } else if (!declaresUtf8) {
        if (marked)
            return refused(XmlFault::MarkAndDeclarationDiffer, mostAttributes);
        decoder = QStringDecoder(declared.encoding.constData());
        if (!decoder.isValid())
            return refused(XmlFault::UnknownEncoding, mostAttributes, declared.encoding);
    }
    if (!decoder.isValid()) {
        // Read only: a UTF-8 pass changes no byte.
        XmlPass<uchar> pass(reinterpret_cast<uchar*>(const_cast<char*>(bytes.constData())), bytes.size(),
            mostAttributes, watcher, pace);
        return pass.document();
    }
    if (!decodeAsking(decoder, bytes, pace, *decoded)) {
        decoded->clear();
        XmlLook look = refused(XmlFault::Stopped, mostAttributes);
        look.decoded = true;
        return look;
    }
    // A lone surrogate (UTF-7 can spell one) would reach the reader as '?': the pass makes it U+FFFD, as the
    // readers keep it.
    XmlPass<char16_t> pass(
        reinterpret_cast<char16_t*>(decoded->data()), decoded->size(), mostAttributes, watcher, pace);
    XmlLook look = pass.document();
    look.decoded = true;
    return look;
}

XmlLook lookAtXml(const QByteArray& bytes, int mostAttributes, XmlWatcher* watcher,
    const std::function<bool()>* keepGoing, QString* decoded)
{
    XmlPace pace(keepGoing);
    return lookAtXml(bytes, mostAttributes, watcher, pace, decoded);
}

XmlLook lookAtXmlStart(const QByteArray& bytes, qsizetype got, int mostAttributes, XmlPace& pace)
{
    XmlLook none;
    none.mostAttributes = mostAttributes;
    const QByteArrayView start = QByteArrayView(bytes).first(std::min(got, bytes.size()));
    // A declaration that has not ended within its limit is the whole document's fault, '>' or none.
    const XmlDeclaration declared = readXmlDeclaration(start);
    if (declared.is == XmlDeclaration::Is::TooLong)
        return refused(XmlFault::LongDeclaration, mostAttributes, {}, declared.at);
    const qsizetype cut = start.lastIndexOf('>') + 1;
    if (cut <= 0)
        return none;
    // Only a start in UTF-8 as it stands (one to decode is looked at whole), looked at where it lies.
    const QByteArray head = QByteArray::fromRawData(bytes.constData(), cut);
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(head, u'<');
    if ((marked && *marked != QStringConverter::Utf8) || declared.is == XmlDeclaration::Is::Unclear
        || declared.is == XmlDeclaration::Is::Cut
        || (declared.is == XmlDeclaration::Is::Named
            && QStringConverter::encodingForName(declared.encoding) != QStringConverter::Utf8))
        return none;
    XmlPass<uchar> pass(reinterpret_cast<uchar*>(const_cast<char*>(head.constData())), head.size(),
        mostAttributes, nullptr, pace);
    XmlLook look = pass.document();
    switch (look.fault) {
    case XmlFault::UnclearEncoding:
    case XmlFault::MarkAndDeclarationDiffer:
    case XmlFault::UnknownEncoding:
    case XmlFault::Watcher:
        return none;
    default:
        return look;
    }
}

} // namespace basic
