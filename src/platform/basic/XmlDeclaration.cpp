// The XML declaration at a document's start.
#include "platform/basic/XmlDeclaration.h"

#include "platform/basic/XmlLook.h"

#include <algorithm>
#include <cstring>

namespace basic {

// Takes the answer in steps: `is` stays None until the text proves more, and each early return
// leaves the last state set. `at` is set even when no declaration follows.
XmlDeclaration readXmlDeclaration(QByteArrayView bytes)
{
    XmlDeclaration out;
    out.at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView rest = bytes.sliced(out.at);
    // A longer name such as "<?xml-stylesheet" is no declaration. The zero byte is tested apart
    // because strchr also finds its string's terminator.
    if (!rest.startsWith("<?xml")
        || (rest.size() > 5 && (rest[5] == '\0' || !std::strchr(" \t\r\n?", rest[5]))))
        return out;
    const QByteArrayView window = rest.first(std::min(rest.size(), xmllimits::MostDeclarationUnits));
    qsizetype end = window.indexOf("?>");
    if (end < 0) {
        if (window.size() == xmllimits::MostDeclarationUnits) {
            out.is = XmlDeclaration::Is::TooLong;
            return out;
        }
        // Not final: an encoding in the bytes at hand still turns this into Named or Unclear.
        out.is = XmlDeclaration::Is::Cut;
        end = window.size();
    }
    const QByteArrayView declaration = window.first(end);
    qsizetype k = declaration.indexOf("encoding");
    if (k < 0)
        return out;
    // Holds for every return below until a closing quote is found.
    out.is = XmlDeclaration::Is::Unclear;
    if (declaration.indexOf("encoding", k + 1) >= 0)
        return out;
    k += 8;
    auto skip = [&] {
        while (k < declaration.size() && std::strchr(" \t\r\n", declaration[k]) && declaration[k] != '\0')
            ++k;
    };
    skip();
    if (k >= declaration.size() || declaration[k] != '=')
        return out;
    ++k;
    skip();
    if (k >= declaration.size() || (declaration[k] != '"' && declaration[k] != '\''))
        return out;
    const qsizetype close = declaration.indexOf(declaration[k], k + 1);
    if (close < 0)
        return out;
    // In <?xml version="1.0" encoding="UTF-8"?> k is 29 and close 35, so 5 bytes from 30 are
    // copied.
    out.is = XmlDeclaration::Is::Named;
    out.encoding = declaration.sliced(k + 1, close - k - 1).toByteArray();
    return out;
}

} // namespace basic
