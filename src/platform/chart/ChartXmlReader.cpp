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
    // A point without its own x, as the writer writes it, at every point of a y-only series.
    if (token.size() == 1 && token[0] == u'-')
        return std::numeric_limits<double>::quiet_NaN();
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

void Reader::children(const std::function<bool(QStringView)>& handle)
{
    while (in.nextStartElement()) {
        // The reader's own view of the name, valid until it reads on: no string made per element.
        const QStringView name = x.name();
        if (!handle(name)) {
            damage.note(UnknownElements, name);
            skip();
        }
        if (x.hasError())
            return;
    }
}

void Reader::skip()
{
    in.skipElement(&damage, UnknownElements);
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
    children([&](QStringView name) {
        if (name != el::Font)
            return false;
        t.font = font(t.font);
        return true;
    });
    return t;
}

bool Reader::numbers(std::vector<double>& out)
{
    // Gathered in blocks, then put in one list of the count read, a block at a time at the pace's
    // questions: a list that doubles as it grows would copy and touch tens of megabytes in one step.
    constexpr size_t Block = size_t(1) << 17;
    std::vector<std::vector<double>> blocks;
    auto put = [&](double v) {
        if (blocks.empty() || blocks.back().size() == Block) {
            blocks.emplace_back();
            blocks.back().reserve(Block);
        }
        blocks.back().push_back(v);
    };
    // A token the reader hands over in two runs (a comment inside it) is read whole: at most a token's
    // length is carried, the look having refused any longer run without a blank.
    QString carried;
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const bool read = in.elementText([&](QStringView run) {
        qsizetype i = 0;
        if (!carried.isEmpty()) {
            while (i < run.size() && !isBlank(run[i].unicode()))
                ++i;
            carried += run.first(i);
            if (i == run.size())
                return;
            put(pointNumber(carried));
            carried.clear();
        }
        while (i < run.size()) {
            if (isBlank(run[i].unicode())) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < run.size() && !isBlank(run[end].unicode()))
                ++end;
            if (end == run.size()) {
                carried = run.sliced(i).toString();
                return;
            }
            put(pointNumber(run.sliced(i, end - i)));
            i = end;
        }
    });
    if (!carried.isEmpty())
        put(pointNumber(carried));
    size_t count = 0;
    for (const std::vector<double>& b : blocks)
        count += b.size();
    out.clear();
    out.reserve(count);
    for (std::vector<double>& b : blocks) {
        out.insert(out.end(), b.begin(), b.end());
        std::vector<double>().swap(b);
        if (!in.pace().did(qint64(Block) * 8, basic::xmlpace::LookUnit)) {
            x.raiseError(QStringLiteral("stopped"));
            return false;
        }
    }
    return read;
}

} // namespace chart::chartxml
