// Qt's stream reader handed a looked-at document a piece at a time.
#include "platform/basic/XmlFeed.h"

#include <algorithm>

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
    using Piece = std::conditional_t<sizeof(Unit) == 1, QByteArray, QString>;

    UnitFeeder(const Unit* units, std::vector<Span> spans)
        : p_(units)
        , spans_(std::move(spans))
    {
        skipEmptySpans();
    }

    bool more() const override { return span_ < spans_.size(); }

    bool feed(QXmlStreamReader& x, XmlPace& pace) override
    {
        Piece piece;
        piece.reserve(xmlfeed::PieceUnits + 64);
        qsizetype scanned = 0;
        while (more() && scanned < ScanUnits) {
            if (piece.size() >= xmlfeed::PieceUnits && mayEnd(piece))
                break;
            const qsizetype from = i_;
            const qsizetype to = spans_[span_].to;
            // What is passed over without being handed on is bounded too.
            const qsizetype limit = std::min(to, from + ScanUnits - scanned);
            switch (state_) {
            case State::Content:
                content(piece, limit, to);
                break;
            case State::Tag:
                tag(piece, limit);
                break;
            case State::Comment:
                comment(limit, to);
                break;
            }
            scanned += i_ - from;
            if (i_ >= to) {
                ++span_;
                if (span_ < spans_.size())
                    i_ = spans_[span_].from;
                skipEmptySpans();
            }
        }
        if (!pace.did(scanned, xmlpace::LookUnit) || !pace.did(piece.size(), xmlpace::ReaderUnit))
            return false;
        x.addData(piece);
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
    qsizetype text_ = 0; // units of text handed over since the last tag or parting

    static bool space(Unit c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipEmptySpans()
    {
        while (span_ < spans_.size() && spans_[span_].from >= spans_[span_].to)
            ++span_;
        if (span_ < spans_.size() && i_ < spans_[span_].from)
            i_ = spans_[span_].from;
    }
    static void append(Piece& piece, const Unit* from, qsizetype n)
    {
        if constexpr (sizeof(Unit) == 1)
            piece.append(reinterpret_cast<const char*>(from), n);
        else
            piece.append(reinterpret_cast<const QChar*>(from), n);
    }
    static void append(Piece& piece, Unit c)
    {
        if constexpr (sizeof(Unit) == 1)
            piece.append(char(c));
        else
            piece.append(QChar(c));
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
    bool mayEnd(Piece& piece)
    {
        if constexpr (sizeof(Unit) == 1) {
            if (more() && (p_[i_] & 0xC0) == 0x80)
                return false;
        } else {
            if (QChar::isHighSurrogate(piece.back().unicode()))
                return false;
        }
        if (state_ != State::Content || text_ == 0)
            return true;
        if (blank_) {
            piece.append(Parting);
            text_ = 0;
            return true;
        }
        // Inside a token (at most a few dozen units to its end in any document the look passed); a text no
        // reading keeps (outside the root) ends the piece wherever it is.
        return piece.size() >= 2 * xmlfeed::PieceUnits;
    }

    // Up to limit, looking ahead as far as to.
    void content(Piece& piece, qsizetype limit, qsizetype to)
    {
        while (i_ < limit) {
            const Unit c = p_[i_];
            if (c == '<') {
                if (startsWith("<!--", to)) {
                    i_ += 4;
                    state_ = State::Comment;
                    return;
                }
                append(piece, c);
                ++i_;
                state_ = State::Tag;
                quote_ = 0;
                blank_ = false;
                text_ = 0;
                return;
            }
            if (space(c)) {
                ++i_;
                if (!blank_) {
                    append(piece, c);
                    blank_ = true;
                    ++text_;
                    // A full piece ends at a blank, where a long text can be parted.
                    if (piece.size() >= xmlfeed::PieceUnits)
                        return;
                }
                continue;
            }
            qsizetype j = i_ + 1;
            const qsizetype until = std::min(limit, i_ + xmlfeed::PieceUnits);
            while (j < until && p_[j] != '<' && !space(p_[j]))
                ++j;
            append(piece, p_ + i_, j - i_);
            text_ += j - i_;
            blank_ = false;
            i_ = j;
            if (piece.size() >= xmlfeed::PieceUnits)
                return;
        }
    }

    void tag(Piece& piece, qsizetype limit)
    {
        const qsizetype to = limit;
        while (i_ < to) {
            const Unit c = p_[i_];
            if (quote_ != 0) {
                // An attribute's value, as it stands, up to its quote or the piece's end.
                qsizetype j = i_;
                const qsizetype room = std::max<qsizetype>(1, xmlfeed::PieceUnits - piece.size());
                const qsizetype until = std::min(to, i_ + room);
                while (j < until && p_[j] != quote_)
                    ++j;
                if (j < to && p_[j] == quote_) {
                    ++j;
                    quote_ = 0;
                }
                append(piece, p_ + i_, j - i_);
                i_ = j;
                if (piece.size() >= xmlfeed::PieceUnits)
                    return;
                continue;
            }
            if (c == '>') {
                append(piece, c);
                ++i_;
                state_ = State::Content;
                blank_ = false;
                text_ = 0;
                return;
            }
            if (space(c)) {
                if (!blank_)
                    append(piece, c);
                blank_ = true;
                ++i_;
                continue;
            }
            blank_ = false;
            if (c == '"' || c == '\'')
                quote_ = c;
            append(piece, c);
            ++i_;
            if (piece.size() >= xmlfeed::PieceUnits && quote_ == 0)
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
            state_ = State::Content;
            return;
        }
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
