// The lexing side of reading a chart's XML: children, skipping, asking, and the numbers of a point list.
#include "platform/chart/ChartXmlReader.h"

#include "platform/basic/XmlLook.h"
#include "platform/chart/ChartFileValues.h"

namespace chart::chartxml {

namespace {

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

bool Reader::numbers(std::vector<double>& out, qsizetype stated, bool ownX, qsizetype& held,
    const std::function<QString(qsizetype point)>& where)
{
    // Room for the count the list states, at most the tokens of the longest list the scan met (which it
    // charged): the list is read straight into it, a run at a time as the reader hands it over.
    out.clear();
    out.reserve(size_t(std::clamp<qsizetype>(stated, 0, mostTokens_)));
    held = 0;
    auto refuse = [&](const QString& why) {
        if (!x.hasError())
            x.raiseError(QStringLiteral("%1: %2").arg(where(held), why));
    };
    auto put = [&](QStringView token) {
        ++held;
        double v = 0;
        if (!filevalue::pointToken(reinterpret_cast<const char16_t*>(token.utf16()), token.size(), ownX, v))
            return refuse(QStringLiteral("\"%1\" is no number").arg(token));
        // Beyond the stated count only counted: the list is refused with both counts.
        if (held <= stated)
            out.push_back(v);
    };
    // A token the reader hands over in several runs (a reference or a comment inside it) is one token, held
    // to the look's one length for a token however its runs lie.
    QString carried;
    auto carry = [&](QStringView part) {
        if (carried.size() + part.size() > basic::xmllimits::MostTokenUnits) {
            ++held;
            refuse(QStringLiteral("a text of more than %1 characters without a blank")
                       .arg(basic::xmllimits::MostTokenUnits));
            return false;
        }
        carried += part;
        return true;
    };
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const bool read = in.elementText([&](QStringView run) {
        if (x.hasError())
            return;
        qsizetype i = 0;
        if (!carried.isEmpty()) {
            while (i < run.size() && !isBlank(run[i].unicode()))
                ++i;
            if (!carry(run.first(i)) || i == run.size())
                return;
            put(carried);
            carried.clear();
        }
        while (i < run.size() && !x.hasError()) {
            if (isBlank(run[i].unicode())) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < run.size() && !isBlank(run[end].unicode()))
                ++end;
            if (end == run.size()) {
                carry(run.sliced(i));
                return;
            }
            put(run.sliced(i, end - i));
            i = end;
        }
    });
    if (read && !carried.isEmpty())
        put(carried);
    return read && !x.hasError();
}

} // namespace chart::chartxml
