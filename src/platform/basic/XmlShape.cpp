// One pass over XML bytes for the shapes a stream reader would pay more than linear time for.
#include "platform/basic/XmlShape.h"

#include <cstring>
#include <string_view>

namespace basic {

namespace {

// The first byte after `closing` from p on, or end when the bytes end first.
const char* past(const char* p, const char* end, std::string_view closing)
{
    const std::string_view rest(p, size_t(end - p));
    const size_t at = rest.find(closing);
    return at == std::string_view::npos ? end : p + at + closing.size();
}

bool startsWith(const char* p, const char* end, std::string_view literal)
{
    return size_t(end - p) >= literal.size() && std::memcmp(p, literal.data(), literal.size()) == 0;
}

} // namespace

XmlShape lookAtXml(const QByteArray& bytes, qsizetype from, qsizetype to, int mostAttributes,
    const std::function<bool()>* keepGoing)
{
    constexpr qsizetype AskEvery = qsizetype(1) << 24;
    const char* const begin = bytes.constData();
    const char* p = begin + from;
    const char* const end = begin + to;
    const char* ask = p + AskEvery;
    while (p < end) {
        if (p >= ask) {
            if (keepGoing && *keepGoing && !(*keepGoing)())
                return { XmlShapeFault::Stopped, p - begin };
            ask = p + AskEvery;
        }
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        const char* const tag = p;
        if (startsWith(p, end, "<!--")) {
            p = past(p + 4, end, "-->");
        } else if (startsWith(p, end, "<![CDATA[")) {
            p = past(p + 9, end, "]]>");
        } else if (startsWith(p, end, "<!DOCTYPE")) {
            return { XmlShapeFault::DocumentType, tag - begin };
        } else if (startsWith(p, end, "<?")) {
            p = past(p + 2, end, "?>");
        } else if (startsWith(p, end, "</") || startsWith(p, end, "<!")) {
            p += 2; // no attributes; the reader judges the rest
        } else {
            // A start tag: an '=' outside a quoted value begins each attribute's value.
            int attributes = 0;
            ++p;
            while (p < end && *p != '>') {
                if (*p == '"' || *p == '\'') {
                    const void* close = std::memchr(p + 1, *p, size_t(end - p - 1));
                    p = close ? static_cast<const char*>(close) + 1 : end;
                    continue;
                }
                if (*p == '=' && ++attributes > mostAttributes)
                    return { XmlShapeFault::TooManyAttributes, tag - begin };
                if (*p == '<')
                    break; // malformed: the reader says so; the next tag is looked at from here
                ++p;
            }
        }
    }
    return {};
}

} // namespace basic
