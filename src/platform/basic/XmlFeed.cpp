// Qt's stream reader handed a looked-at document a piece at a time.
#include "platform/basic/XmlFeed.h"

#include "platform/basic/XmlLook.h"

#include <algorithm>
#include <cstring>

namespace basic {

class FedXmlReader::Feeder {
public:
    virtual ~Feeder() = default;
    // Whether any of the document is left to hand over.
    virtual bool more() const = 0;
    // Hands the reader its next piece; false, handing nothing, when told to stop.
    virtual bool feed(QXmlStreamReader& x, XmlPace& pace) = 0;
};

namespace {

using Span = FedXmlReader::Span;

// Units passed over (a comment, blanks) at most in one feeding, which asks after it.
constexpr qsizetype ScanUnits = qsizetype(xmlpace::QuestionWork / xmlpace::LookUnit);
// What parts a long text for the reader: an empty comment, which no reading of ours keeps.
constexpr char Parting[] = "<!---->";

template <class Unit> class UnitFeeder final : public FedXmlReader::Feeder {
public:
    UnitFeeder(const Unit* units, std::vector<Span> spans)
        : p_(units)
        , spans_(std::move(spans))
    {
        skipEmptySpans();
        kept_ = i_;
    }

    bool more() const override { return span_ < spans_.size() || lockPending_; }

    bool feed(QXmlStreamReader& x, XmlPace& pace) override
    {
        // Qt's reader, once it took UTF-16 from the byte order mark before the first unit, is held to it.
        if (lockPending_) {
            lockPending_ = false;
            x.addData(QString());
            x.addData(pending_);
            pending_.clear();
            return true;
        }
        piece_.clear();
        piece_.reserve((xmlfeed::PieceUnits + 64) * qsizetype(sizeof(Unit)));
        kept_ = i_;
        qsizetype scanned = 0;
        while (more() && scanned < ScanUnits) {
            if (handed() >= xmlfeed::PieceUnits && mayEnd())
                break;
            const qsizetype from = i_;
            const qsizetype to = spans_[span_].to;
            // What is passed over without being handed on is bounded too.
            const qsizetype limit = std::min(to, from + ScanUnits - scanned);
            switch (state_) {
            case State::Content:
                content(limit, to);
                break;
            case State::Tag:
                tag(limit);
                break;
            case State::Comment:
                comment(limit, to);
                break;
            }
            scanned += i_ - from;
            if (i_ >= to) {
                keep();
                inReference_ = false;
                ++span_;
                if (span_ < spans_.size())
                    i_ = spans_[span_].from;
                skipEmptySpans();
                kept_ = i_;
            }
        }
        keep();
        if (!pace.did(scanned, xmlpace::LookUnit) || !pace.did(units(), xmlpace::ReaderUnit))
            return false;
        if constexpr (sizeof(Unit) == 2) {
            // The reader tells UTF-16 by a byte order mark in its first four bytes; held to it then (the
            // next feeding), it reads the declaration's encoding, which named the bytes the text was
            // decoded from, as no longer its own.
            if (!started_ && units() > 0) {
                started_ = true;
                constexpr char16_t mark = 0xFEFF;
                x.addData(QByteArray(reinterpret_cast<const char*>(&mark), 2) + piece_.left(2));
                pending_ = piece_.mid(2);
                lockPending_ = true;
                return true;
            }
        }
        x.addData(piece_);
        return true;
    }

private:
    enum class State { Content, Tag, Comment };

    const Unit* p_;
    std::vector<Span> spans_;
    size_t span_ = 0;
    qsizetype i_ = 0;
    State state_ = State::Content;
    Unit quote_ = 0; // inside an attribute's value, its quote
    bool blank_ = false; // the last unit handed over (outside a value) is a blank
    bool afterTag_ = false; // nothing but blanks was met since a tag's '>'
    bool parting_ = false; // the last units handed over are a reference to a blank: a text may part here
    qsizetype text_ = 0; // units of text handed over since the last tag or parting
    // A character reference in a text, being handed over from past its '&'.
    bool inReference_ = false;
    CharacterReference reference_;
    // The piece being made, in the bytes the reader is handed: UTF-8, or UTF-16 in the machine's order,
    // which the reader then reads without a second conversion. What is handed over as it stands is copied
    // a stretch at a time: [kept_, i_) is handed over and not yet copied.
    QByteArray piece_;
    qsizetype kept_ = 0;
    bool started_ = false; // the first unit was handed over
    bool lockPending_ = false; // the reader is to be held to the encoding it took
    QByteArray pending_; // the rest of the first piece, handed over with that

    void skipEmptySpans()
    {
        while (span_ < spans_.size() && spans_[span_].from >= spans_[span_].to)
            ++span_;
        if (span_ < spans_.size() && i_ < spans_[span_].from)
            i_ = spans_[span_].from;
    }
    qsizetype units() const { return piece_.size() / qsizetype(sizeof(Unit)); }
    // The units of the piece so far, copied or not.
    qsizetype handed() const { return units() + (i_ - kept_); }
    // Copies what is handed over up to here.
    void keep()
    {
        piece_.append(reinterpret_cast<const char*>(p_ + kept_), (i_ - kept_) * qsizetype(sizeof(Unit)));
        kept_ = i_;
    }
    // Passes over the units from here to to, handing none of them.
    void passTo(qsizetype to)
    {
        keep();
        i_ = to;
        kept_ = i_;
    }
    Unit lastHanded() const
    {
        if (i_ > kept_)
            return p_[i_ - 1];
        Unit u;
        std::memcpy(&u, piece_.constData() + piece_.size() - qsizetype(sizeof(Unit)), sizeof(Unit));
        return u;
    }
    bool startsWith(const char* s, qsizetype to) const
    {
        qsizetype k = i_;
        for (; *s; ++s, ++k)
            if (k >= to || p_[k] != Unit(static_cast<unsigned char>(*s)))
                return false;
        return true;
    }

    // Whether the piece may end here: never inside a character, and a long text is parted at a blank first,
    // so that the reader hands over what it has of it.
    bool mayEnd()
    {
        if constexpr (sizeof(Unit) == 1) {
            if (span_ < spans_.size() && (p_[i_] & 0xC0) == 0x80)
                return false;
        } else {
            if (QChar::isHighSurrogate(lastHanded()))
                return false;
        }
        if (state_ != State::Content || text_ == 0)
            return true;
        if (blank_ || parting_) {
            keep();
            for (const char* c = Parting; *c; ++c) {
                const Unit u = Unit(static_cast<unsigned char>(*c));
                piece_.append(reinterpret_cast<const char*>(&u), qsizetype(sizeof(Unit)));
            }
            text_ = 0;
            parting_ = false;
            return true;
        }
        // Inside a token (at most a few dozen units to its end in any document the look passed); a text no
        // reading keeps (outside the root) ends the piece wherever it is.
        return handed() >= 2 * xmlfeed::PieceUnits;
    }

    // Up to limit, looking ahead as far as to.
    void content(qsizetype limit, qsizetype to)
    {
        parting_ = false;
        while (i_ < limit) {
            if (inReference_) {
                reference(limit);
                if (handed() >= xmlfeed::PieceUnits)
                    return;
                continue;
            }
            const Unit c = p_[i_];
            if (c == '&') {
                // A character reference is handed over a unit at a time, its leading zeros but one left
                // out; anything else after an '&' as it stands.
                inReference_ = i_ + 1 < to && p_[i_ + 1] == '#';
                reference_ = CharacterReference();
                ++i_;
                ++text_;
                blank_ = false;
                afterTag_ = false;
                continue;
            }
            if (c == '<') {
                if (startsWith("<!--", to)) {
                    passTo(i_ + 4);
                    state_ = State::Comment;
                    return;
                }
                ++i_;
                state_ = State::Tag;
                quote_ = 0;
                blank_ = false;
                text_ = 0;
                return;
            }
            if (isXmlBlank(c) && blank_) {
                qsizetype j = i_ + 1;
                while (j < limit && isXmlBlank(p_[j]))
                    ++j;
                passTo(j);
                continue;
            }
            // Blanks alone between two tags part nothing any reading of ours keeps: left out whole, so that
            // the reader makes no text of them (an element of many thousands is followed by a line break
            // each). Before a comment they are kept as one: a token may go on after it. Looked at within
            // what this pass may scan: a run that goes on past it is cut to one blank, as any other.
            if (isXmlBlank(c) && afterTag_) {
                qsizetype j = i_ + 1;
                while (j < limit && isXmlBlank(p_[j]))
                    ++j;
                if (j < limit && p_[j] == '<' && !(j + 1 < to && p_[j + 1] == '!')) {
                    passTo(j);
                    continue;
                }
            }
            afterTag_ = false;
            // A stretch handed over as it stands: up to a tag, a reference, a second blank in a row, or
            // where the piece is full; once it is, up to the first blank or reference (where a long text can
            // be parted), a tag, or twice a piece (a text no reading keeps, outside the root, with no blank).
            qsizetype j = i_;
            bool blank = blank_;
            const qsizetype room = xmlfeed::PieceUnits - handed();
            if (room > 0) {
                const qsizetype until = std::min(limit, i_ + room);
                while (j < until) {
                    // Units that are no blank, no '<' and no '&' in a tight loop: the look let no other
                    // control character through, so each unit up to a blank is above it.
                    const qsizetype from = j;
                    while (j < until && p_[j] > ' ' && p_[j] != '<' && p_[j] != '&')
                        ++j;
                    blank = blank && j == from;
                    if (j >= until || p_[j] == '<' || p_[j] == '&' || blank)
                        break;
                    blank = true;
                    ++j;
                }
            } else {
                const qsizetype until
                    = std::min(limit, i_ + std::max<qsizetype>(1, room + xmlfeed::PieceUnits));
                while (j < until && p_[j] > ' ' && p_[j] != '<' && p_[j] != '&')
                    ++j;
                if (j < until && p_[j] != '<' && p_[j] != '&') {
                    blank = true;
                    ++j;
                } else if (j > i_) {
                    blank = false;
                }
            }
            text_ += j - i_;
            blank_ = blank;
            parting_ = false;
            i_ = j;
            if (handed() >= xmlfeed::PieceUnits)
                return;
        }
    }

    // A character reference from past its '&', up to limit: a unit at a time, as the look tells it. Its
    // leading zeros past the first are left out, so that the reader never holds more of it than a dozen
    // units, however many the file writes (XML allows any number); once it ends in a blank, a long text may
    // be parted there. A unit that makes it no reference is left for the text.
    void reference(qsizetype limit)
    {
        while (i_ < limit) {
            const Unit c = p_[i_];
            if (c == '0' && reference_.onlyZeros()) {
                qsizetype j = i_ + 1;
                while (j < limit && p_[j] == '0')
                    ++j;
                passTo(j);
                continue;
            }
            const CharacterReference::Step step = reference_.take(char16_t(c));
            if (step == CharacterReference::Step::NotOne) {
                inReference_ = false;
                break;
            }
            ++i_;
            ++text_;
            if (step == CharacterReference::Step::Ends) {
                inReference_ = false;
                parting_ = isXmlBlank(reference_.character());
                break;
            }
        }
        blank_ = false;
        afterTag_ = false;
    }

    void tag(qsizetype limit)
    {
        const qsizetype to = limit;
        while (i_ < to) {
            const Unit c = p_[i_];
            if (quote_ != 0) {
                // An attribute's value, as it stands, up to its quote or the piece's end.
                qsizetype j = i_;
                const qsizetype room = std::max<qsizetype>(1, xmlfeed::PieceUnits - handed());
                const qsizetype until = std::min(to, i_ + room);
                while (j < until && p_[j] != quote_)
                    ++j;
                if (j < to && p_[j] == quote_) {
                    ++j;
                    quote_ = 0;
                }
                i_ = j;
                if (handed() >= xmlfeed::PieceUnits)
                    return;
                continue;
            }
            if (c == '>') {
                ++i_;
                state_ = State::Content;
                blank_ = false;
                afterTag_ = true;
                text_ = 0;
                return;
            }
            if (c == '"' || c == '\'') {
                ++i_;
                quote_ = c;
                blank_ = false;
                continue;
            }
            if (isXmlBlank(c) && blank_) {
                qsizetype j = i_ + 1;
                while (j < to && isXmlBlank(p_[j]))
                    ++j;
                passTo(j);
                continue;
            }
            // Names, '=' and single blanks in one run, up to a quote, the tag's end or a second blank.
            qsizetype j = i_;
            const qsizetype until = std::min(to, i_ + std::max<qsizetype>(1, xmlfeed::PieceUnits - handed()));
            while (j < until) {
                const Unit u = p_[j];
                if (u == '>' || u == '"' || u == '\'')
                    break;
                ++j;
                if (isXmlBlank(u) && j < to && isXmlBlank(p_[j]))
                    break;
            }
            blank_ = isXmlBlank(p_[j - 1]);
            i_ = j;
            if (handed() >= xmlfeed::PieceUnits)
                return;
        }
    }

    // A comment, from past its "<!--" to past its "-->" (the look found its first "--" ends it), passed
    // over up to limit, looking ahead as far as to.
    void comment(qsizetype limit, qsizetype to)
    {
        for (; i_ < limit; ++i_) {
            if (p_[i_] != '-' || i_ + 2 >= to || p_[i_ + 1] != '-' || p_[i_ + 2] != '>')
                continue;
            i_ += 3;
            kept_ = i_;
            state_ = State::Content;
            return;
        }
        kept_ = i_;
    }
};

} // namespace

FedXmlReader::FedXmlReader(
    const QByteArray& bytes, const QString* decoded, qsizetype end, XmlPace& pace, std::vector<Span> spans)
    : pace_(pace)
{
    if (spans.empty())
        spans.push_back(Span { 0, end });
    if (decoded)
        feeder_ = std::make_unique<UnitFeeder<char16_t>>(
            reinterpret_cast<const char16_t*>(decoded->utf16()), std::move(spans));
    else
        feeder_ = std::make_unique<UnitFeeder<uchar>>(
            reinterpret_cast<const uchar*>(bytes.constData()), std::move(spans));
}

FedXmlReader::~FedXmlReader() = default;

QXmlStreamReader::TokenType FedXmlReader::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = x_.readNext();
        if (t != QXmlStreamReader::Invalid || x_.error() != QXmlStreamReader::PrematureEndOfDocumentError
            || !feeder_->more())
            return t;
        if (!feeder_->feed(x_, pace_)) {
            x_.raiseError(QStringLiteral("stopped"));
            return QXmlStreamReader::Invalid;
        }
    }
}

bool FedXmlReader::nextStartElement()
{
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
}

bool FedXmlReader::skipElement(DamageTally* damage, QLatin1StringView kind)
{
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (damage)
                damage->note(kind, x_.name());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace basic
