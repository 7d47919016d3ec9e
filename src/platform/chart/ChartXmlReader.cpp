// The lexing side of reading a chart's XML: children, skipping, asking, and the numbers of a point list.
#include "platform/chart/ChartXmlReader.h"

#include "platform/chart/ChartFileValues.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace chart::chartxml {

namespace {

// One token of a point list as a number, NaN when it is none. Plain decimal text is read by std::from_chars;
// anything else (a sign "+", spaces, overflow) takes Qt's reading, as every token once did. ±infinity, and
// a number beyond the doubles, is the hole value, as the file rule keeps an infinite x (a y no finite
// number is a hole anyway).
double pointNumber(QStringView token)
{
    double v = 0;
    bool ok = false;
    char buf[64];
    if (token.size() < qsizetype(sizeof buf)) {
        bool ascii = true;
        for (qsizetype i = 0; i < token.size() && ascii; ++i) {
            const char16_t u = token[i].unicode();
            ascii = u < 0x80;
            buf[i] = char(u);
        }
        if (ascii) {
            const auto [end, ec] = std::from_chars(buf, buf + token.size(), v);
            ok = ec == std::errc() && end == buf + token.size();
        }
    }
    if (!ok)
        v = token.toDouble(&ok); // an overflow: ±infinity, not ok
    return ok || std::isinf(v) ? filevalue::ownX(v) : std::numeric_limits<double>::quiet_NaN();
}

// The damage the lexing skips on its own, told once with its count.
constexpr QLatin1StringView UnknownElements("unknown elements skipped");

} // namespace

void Reader::children(const std::function<bool(const QString&)>& handle)
{
    while (x.readNextStartElement()) {
        if (!goesOn())
            return;
        const QString name = x.name().toString();
        if (!handle(name)) {
            damage.note(UnknownElements, name);
            skip();
        }
    }
}

void Reader::skip()
{
    for (int depth = 1; depth > 0 && !x.atEnd();) {
        if (!goesOn())
            return;
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            damage.note(UnknownElements, x.name());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

bool Reader::goesOn()
{
    constexpr int TokensBetweenAsks = 1024;
    if (!keepGoing || (++sinceAsked < TokensBetweenAsks && x.characterOffset() < nextAskAt))
        return true;
    sinceAsked = 0;
    nextAskAt = x.characterOffset() + CharactersBetweenAsks;
    if (keepGoing())
        return true;
    x.raiseError(QStringLiteral("stopped"));
    return false;
}

FontSpec Reader::font(const FontSpec& base)
{
    const QXmlStreamAttributes a = attrs();
    FontSpec f = base;
    f.name = text(a, at::Name, f.name);
    f.size = size(a, at::Size, f.size, MaxFontSize);
    f.bold = flag(a, at::Bold, f.bold);
    f.italic = flag(a, at::Italic, f.italic);
    f.underline = flag(a, at::Underline, f.underline);
    f.strikethrough = flag(a, at::Strikethrough, f.strikethrough);
    leaf();
    return f;
}

LineStyle Reader::line(const LineStyle& base)
{
    const QXmlStreamAttributes a = attrs();
    LineStyle l = base;
    l.pattern = integer(a, at::Pattern, l.pattern);
    l.width = size(a, at::Width, l.width, MaxLineWidth);
    l.color = colour(a, at::Color, l.color);
    leaf();
    return l;
}

TextBlock Reader::textBlock(const TextBlock& base)
{
    TextBlock t = base;
    const QXmlStreamAttributes a = attrs();
    t.text = text(a, at::Text, t.text);
    t.isShowing = flag(a, at::IsShowing, t.isShowing);
    children([&](const QString& name) {
        if (name != el::Font)
            return false;
        t.font = font(t.font);
        return true;
    });
    return t;
}

std::vector<double> Reader::numbers(QStringView s)
{
    constexpr qsizetype NumbersBetweenAsks = qsizetype(1) << 17;
    // Room for the numbers there are: a list of spaces alone takes none.
    qsizetype count = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        count += s[i] != u' ' && (i == 0 || s[i - 1] == u' ');
    std::vector<double> out;
    out.reserve(size_t(count));
    qsizetype i = 0;
    qsizetype askAt = NumbersBetweenAsks;
    while (i < s.size()) {
        if (s[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < s.size() && s[end] != u' ')
            ++end;
        out.push_back(pointNumber(s.sliced(i, end - i)));
        i = end;
        if (qsizetype(out.size()) >= askAt) {
            askAt += NumbersBetweenAsks;
            if (keepGoing && !keepGoing()) {
                x.raiseError(QStringLiteral("stopped"));
                return out;
            }
        }
    }
    return out;
}

} // namespace chart::chartxml
