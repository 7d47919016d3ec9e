// The lexing side of reading a chart's XML: children, skipping, asking, and the numbers of a point list.
#include "platform/chart/ChartXmlReader.h"

#include "platform/basic/QuotedText.h"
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
    bool refused = false;
    auto refuse = [&](const QString& why) {
        refused = true;
        x.raiseError(QStringLiteral("%1: %2").arg(where(held), why));
        return false;
    };
    auto noNumber = [&](const char16_t* token, qsizetype n) {
        return refuse(QStringLiteral("%1 is no number").arg(basic::quotedText(QStringView(token, n))));
    };
    auto put = [&](const char16_t* token, qsizetype n) {
        ++held;
        double v = 0;
        if (!filevalue::pointToken(token, n, ownX, v)) [[unlikely]]
            return noNumber(token, n);
        // Beyond the stated count only counted: the list is refused with both counts.
        if (held <= stated)
            out.push_back(v);
        return true;
    };
    // A token the reader hands over in several runs (a reference or a comment inside it) is one token, held
    // to the look's one length for a token however its runs lie.
    QString carried;
    auto carry = [&](QStringView part) {
        if (carried.size() + part.size() > basic::xmllimits::MostTokenUnits) {
            ++held;
            return refuse(QStringLiteral("a text of more than %1 characters without a blank")
                              .arg(basic::xmllimits::MostTokenUnits));
        }
        carried += part;
        return true;
    };
    const bool read = in.elementText([&](QStringView run) {
        const char16_t* p = reinterpret_cast<const char16_t*>(run.utf16());
        const qsizetype n = run.size();
        qsizetype i = 0;
        if (refused)
            return;
        if (!carried.isEmpty()) {
            while (i < n && !basic::isXmlBlank(p[i]))
                ++i;
            if (!carry(run.first(i)) || i == n)
                return;
            if (!put(reinterpret_cast<const char16_t*>(carried.utf16()), carried.size()))
                return;
            carried.clear();
        }
        while (i < n) {
            if (basic::isXmlBlank(p[i])) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < n && !basic::isXmlBlank(p[end]))
                ++end;
            if (end == n) {
                carry(run.sliced(i));
                return;
            }
            if (!put(p + i, end - i))
                return;
            i = end;
        }
    });
    if (read && !refused && !carried.isEmpty())
        put(reinterpret_cast<const char16_t*>(carried.utf16()), carried.size());
    return read && !refused;
}

} // namespace chart::chartxml
