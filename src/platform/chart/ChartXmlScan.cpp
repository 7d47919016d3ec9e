// One pass over a chart's XML before Qt's stream reader sees it: each start tag's attributes counted
// outside their quoted values, names and nesting bounded, and the labels, markers and points weighed.
#include "platform/chart/ChartXmlScan.h"

#include "platform/basic/XmlText.h"
#include "platform/chart/ChartXml.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <array>
#include <cstring>
#include <optional>

namespace chart::chartxml {

namespace {

// Units looked at between two questions whether to go on.
constexpr qsizetype AskEveryUnits = qsizetype(1) << 20;

// What an element makes, as far as its weight goes.
enum class Made : quint8 { Nothing, Label, LabelFont, Marker, ListedText, ValueLabel, Points, OwnX };

template <class Unit> class XmlScan {
public:
    XmlScan(const Unit* data, qsizetype size, basic::UnpackAllowance& allowance,
        const std::function<bool()>& keepGoing)
        : p_(data)
        , n_(size)
        , allowance_(allowance)
        , keepGoing_(keepGoing)
    {
    }
    QString why;
    qint64 drawn = 0; // what drawing the point lists so far takes
    qint64 longestList = 0; // the units of the longest point list so far

    bool document()
    {
        if constexpr (sizeof(Unit) == 1) {
            if (startsWith("\xEF\xBB\xBF"))
                i_ = 3;
        } else if (n_ > 0 && p_[0] == 0xFEFF) {
            i_ = 1;
        }
        if (startsWith("<?xml") && i_ + 5 < n_ && (space(p_[i_ + 5]) || p_[i_ + 5] == '?')) {
            if (!skipPast("?>"))
                return true;
        }
        while (i_ < n_) {
            if (!ask())
                return false;
            if (p_[i_] != '<') {
                if (!text())
                    return false;
                continue;
            }
            const Unit next = i_ + 1 < n_ ? p_[i_ + 1] : Unit(0);
            bool go = true;
            if (next == '/') {
                if (depth_ == 0)
                    return damaged(QStringLiteral("an end tag without its start"));
                --depth_;
                // Past its root's end Qt's reader reads nothing more.
                if (depth_ == 0)
                    return true;
                go = skipPast(">");
            } else if (next == '!') {
                if (!startsWith("<!--"))
                    return damaged(
                        QStringLiteral("a DOCTYPE or CDATA section, which a chart file never holds"));
                go = skipPast("-->");
            } else if (next == '?') {
                return damaged(QStringLiteral("a processing instruction, which a chart file never holds"));
            } else {
                bool refused = false;
                go = startTag(refused);
                if (refused)
                    return false;
            }
            // Cut short: the reader says so.
            if (!go)
                return true;
        }
        return true;
    }

private:
    const Unit* p_;
    const qsizetype n_;
    qsizetype i_ = 0;
    qsizetype nextAsk_ = AskEveryUnits;
    basic::UnpackAllowance& allowance_;
    const std::function<bool()>& keepGoing_;
    std::array<Made, MostDepth + 1> made_ {};
    int depth_ = 0;

    static bool space(Unit c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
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
        if (!keepGoing_ || keepGoing_())
            return true;
        why = QStringLiteral("stopped");
        return false;
    }
    bool damaged(const QString& what)
    {
        why = QStringLiteral("chart file damaged: %1").arg(what);
        return false;
    }
    bool charge(qint64 weight)
    {
        if (allowance_.take(weight))
            return true;
        why = QStringLiteral(
            "the chart's labels and points unpack to more than the %1 bytes left of what one "
            "project may unpack in all")
                  .arg(allowance_.most);
        return false;
    }
    bool named(qsizetype from, qsizetype to, const QString& name) const
    {
        if (to - from != name.size())
            return false;
        for (qsizetype k = 0; k < name.size(); ++k)
            if (p_[from + k] != Unit(name[k].unicode()))
                return false;
        return true;
    }
    // A name from here: up to a space or a character that ends it; its end, or -1 when it is refused.
    qsizetype name(const char* what)
    {
        const qsizetype from = i_;
        while (i_ < n_) {
            const Unit c = p_[i_];
            if (space(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'')
                break;
            // The writer writes no namespaces: no name is looked up through declarations.
            if (c == ':') {
                damaged(QStringLiteral("a namespace, which a chart file never holds"));
                return -1;
            }
            if (i_ - from >= MostNameLength) {
                damaged(QStringLiteral("%1 longer than %2 characters")
                            .arg(QLatin1StringView(what))
                            .arg(MostNameLength));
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

    // Text between tags; in a point list its numbers are counted, each a run between spaces, and each
    // reference as one more (it may stand for a space). In a list of own x the token of a point without
    // one is no number.
    bool text()
    {
        const Made made = depth_ > 0 ? made_[size_t(depth_)] : Made::Nothing;
        const bool points = made == Made::Points || made == Made::OwnX;
        qint64 units = 0; // of the numbers, spaces aside
        qint64 numbers = 0;
        qint64 none = 0;
        qsizetype from = -1; // where the run of the token read ends began
        auto tokenEnds = [&] {
            none += made == Made::OwnX && i_ - from == 1 && p_[from] == '-';
        };
        while (i_ < n_ && p_[i_] != '<') {
            if (points) {
                const Unit c = p_[i_];
                if (c == ' ') {
                    if (from >= 0)
                        tokenEnds();
                    from = -1;
                } else {
                    ++units;
                    numbers += from < 0 || c == '&';
                    if (from < 0)
                        from = i_;
                }
            }
            ++i_;
            if (i_ >= nextAsk_ && !ask())
                return false;
        }
        if (from >= 0)
            tokenEnds();
        numbers -= none;
        drawn += numbers * (made == Made::OwnX ? OwnXDrawnWeight : PointDrawnWeight);
        if (units > longestList) {
            // The longest list is charged once, as it grows.
            if (!charge(ListUnitWeight * (units - longestList)))
                return false;
            longestList = units;
        }
        return numbers == 0 || charge(numbers * PointWeight);
    }

    Made madeBy(qsizetype from, qsizetype to) const
    {
        if (named(from, to, el::Label))
            return Made::Label;
        if (named(from, to, el::Font))
            return depth_ > 0 && made_[size_t(depth_)] == Made::Label ? Made::LabelFont : Made::Nothing;
        if (named(from, to, el::Marker))
            return Made::Marker;
        if (named(from, to, el::SeriesLabel) || named(from, to, el::PointLabel))
            return Made::ListedText;
        if (named(from, to, el::ValueLabel))
            return Made::ValueLabel;
        if (named(from, to, el::X))
            return Made::OwnX;
        if (named(from, to, el::Y))
            return Made::Points;
        return Made::Nothing;
    }
    static qint64 elementWeight(Made m)
    {
        switch (m) {
        case Made::Label:
            return LabelWeight;
        case Made::Marker:
            return MarkerWeight;
        case Made::ListedText:
            return ListedTextWeight;
        case Made::ValueLabel:
            return ValueLabelWeight;
        default:
            return 0;
        }
    }
    // What an attribute's value of `units` makes on an element that makes m: a text of a label or marker
    // as kept, any other at what reading it takes on its way.
    qint64 valueWeight(Made m, qsizetype from, qsizetype to, qsizetype units) const
    {
        const qint64 kept = keptValueWeight(m, from, to, units);
        return kept > 0 ? kept : ValueUnitWeight * units;
    }
    qint64 keptValueWeight(Made m, qsizetype from, qsizetype to, qsizetype units) const
    {
        auto either = [&](const QString& attribute) {
            return named(from, to, attribute) || named(from, to, attribute + at::Base64Suffix);
        };
        switch (m) {
        case Made::Label:
            return either(at::Name) || either(at::Text) ? listedTextWeight(units) : 0;
        case Made::LabelFont:
            return either(at::Name) ? listedTextWeight(units) : 0;
        case Made::Marker:
            return either(at::Key) ? listedTextWeight(units) : 0;
        case Made::ListedText:
            return either(at::Text) ? listedTextWeight(units) : 0;
        case Made::ValueLabel:
            return either(at::Text) ? ValueLabelUnitWeight * units : 0;
        default:
            return 0;
        }
    }

    // A start tag, from its '<': false when it is cut short or refused (refused set).
    bool startTag(bool& refused)
    {
        refused = true;
        ++i_;
        const qsizetype from = i_;
        const qsizetype to = name("an element's name");
        if (to < 0)
            return false;
        if (to == from)
            return !damaged(QStringLiteral("a start tag without a name"));
        if (depth_ >= MostDepth)
            return !damaged(QStringLiteral("elements nested more than %1 deep").arg(MostDepth));
        const Made made = madeBy(from, to);
        if (!charge(elementWeight(made)))
            return false;
        int attributes = 0;
        for (;;) {
            skipSpace();
            if (i_ >= n_)
                return refused = false;
            if (p_[i_] == '>') {
                ++i_;
                made_[size_t(++depth_)] = made;
                refused = false;
                return true;
            }
            if (p_[i_] == '/') {
                ++i_;
                refused = false;
                return i_ < n_ && p_[i_++] == '>';
            }
            const qsizetype nameFrom = i_;
            const qsizetype nameTo = name("an attribute's name");
            if (nameTo < 0)
                return false;
            if (nameTo == nameFrom)
                return !damaged(QStringLiteral("an attribute without a name"));
            if (named(nameFrom, nameTo, QStringLiteral("xmlns")))
                return !damaged(QStringLiteral("a namespace, which a chart file never holds"));
            if (++attributes > MostAttributes)
                return !damaged(
                    QStringLiteral("an element with more than %1 attributes").arg(MostAttributes));
            skipSpace();
            if (i_ >= n_)
                return refused = false;
            if (p_[i_] != '=')
                return !damaged(QStringLiteral("an attribute without a value"));
            ++i_;
            skipSpace();
            if (i_ >= n_)
                return refused = false;
            const Unit quote = p_[i_];
            if (quote != '"' && quote != '\'')
                return !damaged(QStringLiteral("an attribute's value without quotes"));
            const qsizetype valueFrom = ++i_;
            while (i_ < n_ && p_[i_] != quote) {
                ++i_;
                if (i_ >= nextAsk_ && !ask())
                    return false;
            }
            if (i_ >= n_)
                return refused = false;
            if (!charge(valueWeight(made, nameFrom, nameTo, i_ - valueFrom)))
                return false;
            ++i_;
        }
    }
};

template <class Unit>
bool scanUnits(const Unit* data, qsizetype size, basic::UnpackAllowance& allowance, QString* error,
    const std::function<bool()>& keepGoing, qint64* drawn)
{
    XmlScan<Unit> scan(data, size, allowance, keepGoing);
    if (scan.document()) {
        if (drawn)
            *drawn = scan.drawn;
        return true;
    }
    if (error)
        *error = scan.why;
    return false;
}

// The encoding the declaration at the start of bytes names: empty when it names none, nullopt when it
// names more than one.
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

} // namespace

bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, QString* decoded, bool* isDecoded,
    QString* error, const std::function<bool()>& keepGoing, qint64* drawn)
{
    *isDecoded = false;
    // The encoding as Qt's reader would take it: a byte order mark (or UTF-16 or UTF-32 around the first
    // '<'), else the declaration's, else UTF-8. Any but UTF-8 is decoded here and the reader handed the
    // text, which it reads as it stands: it sees what was scanned.
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("chart file damaged: %1").arg(why);
        return false;
    };
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes, u'<');
    const std::optional<QByteArray> declared = declaredEncoding(bytes);
    if (!declared)
        return refuse(QStringLiteral("a declaration whose encoding cannot be told"));
    const bool declaresUtf8
        = declared->isEmpty() || QStringConverter::encodingForName(*declared) == QStringConverter::Utf8;
    QStringDecoder decoder;
    if (marked && *marked != QStringConverter::Utf8) {
        decoder = QStringDecoder(*marked);
    } else if (!declaresUtf8) {
        if (marked)
            return refuse(QStringLiteral("a byte order mark of UTF-8 and a declaration of another encoding"));
        decoder = QStringDecoder(declared->constData());
        if (!decoder.isValid())
            return refuse(QStringLiteral("the encoding %1 is not known")
                              .arg(QString::fromLatin1(declared->left(MostNameLength))));
    }
    if (!decoder.isValid())
        return scanUnits(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), allowance,
            error, keepGoing, drawn);
    // A lone surrogate (UTF-7 can spell one) would reach the reader as '?': the reading keeps it as U+FFFD.
    *decoded = basic::withoutLoneSurrogates(decoder.decode(bytes));
    *isDecoded = true;
    return scanUnits(decoded->utf16(), decoded->size(), allowance, error, keepGoing, drawn);
}

} // namespace chart::chartxml
