// A look over XML bytes before a stream reader takes them: what our writers never write, and what would
// cost the reader more than linear time, found in one linear pass.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace basic {

// What the look found.
enum class XmlShapeFault {
    None,
    // A start tag of more attributes than allowed: QXmlStreamReader checks each new attribute of an
    // element against all the earlier ones, so a tag of n attributes costs it n² steps.
    TooManyAttributes,
    // A document type declaration: none of our files has one, and the attribute defaults it may declare
    // are looked through for every element read after it.
    DocumentType,
    // keepGoing said no.
    Stopped,
};

struct XmlShape {
    XmlShapeFault fault = XmlShapeFault::None;
    qsizetype at = 0; // where the tag at fault starts
};

// Looks at bytes [from, to): every start tag's attributes are counted (comments, CDATA sections and
// processing instructions passed over), up to mostAttributes each. Malformed XML is left to the reader
// that comes next: only what the look is for is a fault. keepGoing, when set, is asked every 16 MB.
XmlShape lookAtXml(const QByteArray& bytes, qsizetype from, qsizetype to, int mostAttributes,
    const std::function<bool()>* keepGoing = nullptr);

} // namespace basic
