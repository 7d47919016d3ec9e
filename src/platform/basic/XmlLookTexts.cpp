// What a look over XML says of what it found and where: the sentences the readers put in their messages.
#include "platform/basic/XmlLook.h"

#include "platform/basic/NumberRules.h"

namespace basic {

// Turns a fault and the details stored beside it into a phrase a reader can set inside its own
// message, so each is a noun phrase or short clause without a full stop. Limits are filled in from
// the constants the look is held to, so the words follow when a limit changes. Only the three
// faults about single bytes or characters add their place, through where().
QString XmlLook::what() const
{
    using namespace xmllimits;
    switch (fault) {
    case XmlFault::None:
    case XmlFault::Stopped:
    case XmlFault::Watcher:
        return {};
    case XmlFault::UnclearEncoding:
        return QStringLiteral("a declaration whose encoding cannot be told");
    case XmlFault::MarkAndDeclarationDiffer:
        return QStringLiteral("a byte order mark of UTF-8 and a declaration of another encoding");
    case XmlFault::UnknownEncoding:
        // The name comes from the document and may hold any bytes: Latin-1 gives each byte one
        // character, so the conversion cannot fail, and the cut at 128 keeps the message short.
        return QStringLiteral("the encoding %1 is not known")
            .arg(QString::fromLatin1(encoding.left(MostNameLength)));
    case XmlFault::DocumentType:
        return QStringLiteral("a document type declaration");
    case XmlFault::CdataSection:
        return QStringLiteral("a CDATA section");
    case XmlFault::OtherDeclaration:
        return QStringLiteral("a markup declaration");
    case XmlFault::ProcessingInstruction:
        return QStringLiteral("a processing instruction");
    case XmlFault::Namespace:
        return QStringLiteral("a namespace");
    case XmlFault::TooManyAttributes:
        // This limit differs by form (64 for a chart, 256 for a sheet), so it is read from the
        // result: whoever sets this fault must set mostAttributes too, or the phrase says 0.
        return QStringLiteral("an element with more than %1 attributes").arg(mostAttributes);
    case XmlFault::TooDeep:
        return QStringLiteral("elements nested more than %1 deep").arg(MostDepth);
    case XmlFault::LongElementName:
        return QStringLiteral("an element's name longer than %1 characters").arg(MostNameLength);
    case XmlFault::LongAttributeName:
        return QStringLiteral("an attribute's name longer than %1 characters").arg(MostNameLength);
    case XmlFault::LongToken:
        return QStringLiteral("a text of more than %1 characters without a blank").arg(MostTokenUnits);
    case XmlFault::EndWithoutStart:
        return QStringLiteral("an end tag without its start");
    case XmlFault::StartWithoutName:
        return QStringLiteral("a start tag without a name");
    case XmlFault::AttributeWithoutName:
        return QStringLiteral("an attribute without a name");
    case XmlFault::AttributeWithoutValue:
        return QStringLiteral("an attribute without a value");
    case XmlFault::ValueWithoutQuotes:
        return QStringLiteral("an attribute's value without quotes");
    case XmlFault::LongDeclaration:
        return QStringLiteral("an XML declaration longer than %1 characters")
            .arg(countText(MostDeclarationUnits));
    case XmlFault::LongValue:
        return QStringLiteral("an attribute's value longer than %1 characters")
            .arg(countText(MostValueUnits));
    case XmlFault::CommentWithDashes:
        return QStringLiteral("a comment holding \"--\" at %1").arg(where());
    case XmlFault::NotUtf8:
        return QStringLiteral("a byte that is no UTF-8 at %1").arg(where());
    case XmlFault::ForbiddenCharacter:
        // At least four hexadecimal digits: 0x1 becomes "0001", 0xFFFE stays "FFFE".
        return QStringLiteral("the character U+%1, which XML does not allow, at %2")
            .arg(QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'), where());
    }
    // Reached only by a value outside the enumeration; without a default case, a compiler can warn
    // of a fault added without words.
    return {};
}

QString XmlLook::where() const
{
    // In decoded text, at counts UTF-16 units, so one earlier character beyond U+FFFF puts it one
    // ahead of atCharacter.
    return decoded ? QStringLiteral("character %1").arg(atCharacter) : QStringLiteral("byte %1").arg(at);
}

} // namespace basic
