// The XML declaration at a document's start, read within its limit for what it says of the encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace basic {

// What the declaration at the start of bytes (after a UTF-8 mark) says of the encoding, read within its
// limit (xmllimits::MostDeclarationUnits): a declaration is looked for in a document's first few kilobytes
// only, however long the document.
struct XmlDeclaration {
    enum class Is {
        None, // no declaration, or one that names no encoding
        Named, // encoding holds the name
        Unclear, // it names more than one, or one that cannot be read
        TooLong, // it has not ended within its limit
        Cut, // the bytes end inside it, before its limit
    };
    Is is = Is::None;
    QByteArray encoding;
    qsizetype at = 0; // where it starts
};
XmlDeclaration readXmlDeclaration(QByteArrayView bytes);

} // namespace basic
