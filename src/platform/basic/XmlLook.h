// The one look over every XML part before Qt's stream reader is handed it: the text decoded once, what no
// writer of ours writes refused, and what would cost the reader more than linear time bounded.
#pragma once

#include "platform/basic/XmlPace.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace basic {

// The limits every XML part is looked at with, each well above what our writers write. Qt's stream reader
// keeps a tag for every open element, checks each attribute of an element against all the earlier ones,
// looks each prefixed name up through every namespace declaration in scope and applies a DOCTYPE's
// defaults and entities wherever they fit: bounded so, its work stays linear in the text.
namespace xmllimits {
// The chart's writer nests four elements deep (a series' points, a style's line), the sheet's two.
constexpr int MostDepth = 32;
// The longest name written has 23 characters (the sheet's "colHeadersAutoTextIndex").
constexpr int MostNameLength = 128;
// The only text between tags a writer writes is a chart's point lists: numbers in the shortest form that
// reads back as the same double, at most 24 characters. A number with all its digits, as another program
// may write a decimal, stays within 128; a longer run without a blank is damage, refused before the reader
// keeps it whole.
constexpr qsizetype MostTokenUnits = 128;
// The most units from a named reference's '&' to its ';' ("&quot;" takes 5): a longer one is no reference
// to any of them but an '&' and the characters after it. A character reference has no such limit (see
// CharacterReference).
constexpr qsizetype LongestReferenceUnits = 12;
// The attributes of one element differ by form, each a few times what its writer writes: a chart's element
// carries at most 13 (a text label's), a sheet's about 33 (a format element's fields, most with their
// sequence numbers, and its range). The sheet's limit is older and named in its refusal.
constexpr int MostChartAttributes = 64;
constexpr int MostSheetAttributes = 256;
// The declaration at a document's start: ours is 38 characters, another writer's a few more, with its
// standalone flag; blanks may be put anywhere in it, but not a page of them.
constexpr qsizetype MostDeclarationUnits = 4096;
// The longest value a writer of ours writes: a cell's longest text (2^25 units; a chart's texts are cells'
// texts) in Base64 of its UTF-8, four characters for each of at most three bytes a unit. Counted in
// characters, a reference one, so that a text of escaped characters is held to its own length.
constexpr qsizetype MostValueUnits = qsizetype(1) << 27;
// Units looked at between two questions whether to go on (XmlPace.h): a megabyte takes a few
// milliseconds, however it is crafted.
constexpr qsizetype AskEveryUnits = qsizetype(xmlpace::QuestionWork / xmlpace::LookUnit);
} // namespace xmllimits

// A character reference read a unit at a time after its '&': "#", then decimal digits, or "x" and
// hexadecimal ones, then ';' ("&#32;", "&#x20;"), its number one of a character. XML allows any number of
// leading zeros ("&#000000000032;"), so its length is not bounded, and it is told from the units as they
// come, each looked at once. The look, the feeding and the count of a value's characters tell a reference
// by it alike, so that what the look passes as a reference to a blank, and so as parting two tokens, the
// reader is handed parted there; what is no reference is an '&' and the characters after it.
class CharacterReference {
public:
    enum class Step {
        Goes, // the unit belongs to it, and more are to come
        Ends, // the unit is its ';'
        NotOne, // the unit makes it no reference: the units before are characters, and so is this one
    };
    Step take(char16_t c)
    {
        ++units_;
        if (units_ == 1)
            return c == '#' ? Step::Goes : Step::NotOne;
        if (units_ == 2 && c == 'x') {
            hex_ = true;
            return Step::Goes;
        }
        const int digit = c >= '0' && c <= '9' ? int(c - '0')
            : hex_ && c >= 'a' && c <= 'f'     ? int(c - 'a' + 10)
            : hex_ && c >= 'A' && c <= 'F'     ? int(c - 'A' + 10)
                                               : -1;
        if (digit >= 0) {
            // Held to one past the last character there is, so that the digits never wrap.
            value_ = std::min<qint64>(BeyondCharacters, value_ * (hex_ ? 16 : 10) + digit);
            digits_ = true;
            return Step::Goes;
        }
        return c == ';' && digits_ && value_ < BeyondCharacters ? Step::Ends : Step::NotOne;
    }
    // The character it stands for, once it ended.
    qint64 character() const { return value_; }
    // Whether every digit so far is a zero, with at least one: a zero now stands for nothing.
    bool onlyZeros() const { return digits_ && value_ == 0; }
    // The units taken after its '&'.
    qsizetype units() const { return units_; }

private:
    static constexpr qint64 BeyondCharacters = 0x110000;
    qsizetype units_ = 0;
    qint64 value_ = 0;
    bool hex_ = false;
    bool digits_ = false;
};

// The blanks of XML: space, tab, line feed and carriage return. The one rule of what parts two tokens and
// what a run of blanks is, for the look, the feeding, the chart's scan and its reading of point lists; no
// other character is one (a no-break space is a character of its token).
constexpr bool isXmlBlank(qint64 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name or a text as the document holds it: UTF-8 bytes, or UTF-16 units once decoded.
class XmlUnits {
public:
    XmlUnits(const uchar* units, qsizetype size)
        : narrow_(units)
        , size_(size)
    {
    }
    XmlUnits(const char16_t* units, qsizetype size)
        : wide_(units)
        , size_(size)
    {
    }
    qsizetype size() const { return size_; }
    char16_t operator[](qsizetype i) const { return narrow_ ? char16_t(narrow_[i]) : wide_[i]; }
    bool is(QStringView name) const
    {
        if (size_ != name.size())
            return false;
        for (qsizetype k = 0; k < size_; ++k)
            if ((*this)[k] != name[k].unicode())
                return false;
        return true;
    }
    // f called with the units' pointer, const uchar* or const char16_t*: a long run read in one loop.
    template <class F> decltype(auto) visit(F&& f) const { return narrow_ ? f(narrow_) : f(wide_); }

private:
    const uchar* narrow_ = nullptr;
    const char16_t* wide_ = nullptr;
    qsizetype size_ = 0;
};

// What a form weighs as the look goes (a chart's labels and points): told each start tag, attribute and
// text run in document order. Each answer false refuses the document; the watcher keeps its reason.
class XmlWatcher {
public:
    virtual ~XmlWatcher() = default;
    // A start tag's name; depth is the element's own (the root's is 1).
    virtual bool element(XmlUnits name, int depth) = 0;
    // An attribute of the element last told, its value as written (references not resolved).
    virtual bool attribute(XmlUnits name, XmlUnits value) = 0;
    // Text inside the element open at depth, up to the next tag: a long run in pieces, each ending at a
    // blank, told one after another.
    virtual bool text(XmlUnits run, int depth) = 0;
};

// What the look found. Malformed XML that does not stand in the look's way is left to the reader.
enum class XmlFault {
    None,
    Stopped, // keepGoing said no
    Watcher, // the watcher refused
    UnclearEncoding, // a declaration whose encoding cannot be told
    MarkAndDeclarationDiffer, // a UTF-8 byte order mark and a declaration of another encoding
    UnknownEncoding,
    DocumentType,
    CdataSection,
    OtherDeclaration, // "<!" other than a comment, DOCTYPE or CDATA
    ProcessingInstruction, // other than the declaration at the start
    Namespace,
    TooManyAttributes,
    TooDeep,
    LongElementName,
    LongAttributeName,
    LongToken,
    EndWithoutStart,
    StartWithoutName,
    AttributeWithoutName,
    AttributeWithoutValue,
    ValueWithoutQuotes,
    LongDeclaration, // an XML declaration longer than MostDeclarationUnits, or one that never ends
    LongValue, // an attribute's value longer than MostValueUnits
    CommentWithDashes, // "--" inside a comment
    NotUtf8, // bytes that are no UTF-8, in a document read as UTF-8
    ForbiddenCharacter, // a character XML does not allow (a control character, U+FFFE, U+FFFF)
};

struct XmlLook {
    XmlFault fault = XmlFault::None;
    // Where the thing at fault starts, in units of the text looked at (bytes unless decoded).
    qsizetype at = 0;
    // The same in characters of the decoded text (a character beyond U+FFFF is two units), when decoded.
    qsizetype atCharacter = 0;
    // The document was decoded: the reader must be handed the decoded text, not the bytes.
    bool decoded = false;
    // The encoding named, for UnknownEncoding.
    QByteArray encoding;
    // The character, for ForbiddenCharacter.
    char32_t character = 0;
    int mostAttributes = 0;
    // Where the look ended, in the same units: just past the root's end tag (or the empty root), where Qt's
    // reader stops too, or the text's end. Nothing after it is ever read.
    qsizetype end = 0;

    bool ok() const { return fault == XmlFault::None; }
    // The damage in words ("elements nested more than 32 deep"), the bytes and characters at fault with
    // where they are ("a byte that is no UTF-8 at byte 1207"); empty for None, Stopped and Watcher.
    QString what() const;
    // "byte N" or "character N" (decoded, counting characters): where the fault is.
    QString where() const;
};

// Looks at a whole document: in any encoding but UTF-8 (by its byte order mark or declaration, as Qt's
// reader tells it) it is decoded into decoded first, a piece at a time, a lone surrogate kept as U+FFFD as
// the readers keep it, and that text is what the reader must be handed. Then one pass: what no writer
// writes (a DOCTYPE, CDATA, a processing instruction, a namespace) is refused, the limits above are kept,
// and every character is one XML allows (in UTF-8 that reads as such), up to the root's end, where Qt's
// reader stops. The first fault in the text ends the look there. pace is asked as the look goes, from the
// first byte, decoding included; watcher (may be null) is told what it weighs.
XmlLook lookAtXml(
    const QByteArray& bytes, int mostAttributes, XmlWatcher* watcher, XmlPace& pace, QString* decoded);
// The same with a pace of its own over keepGoing (null or empty: never asked).
XmlLook lookAtXml(const QByteArray& bytes, int mostAttributes, XmlWatcher* watcher,
    const std::function<bool()>* keepGoing, QString* decoded);

// Looks at the start of a document whose rest is still coming: its first got bytes, up to their last
// '>'. Cut there, no name, tag start or character of UTF-8 is left in doubt and running out of text is no
// fault, so a fault found there is the whole document's and it can be refused before the rest arrives.
// None when nothing is found there, the start does not tell its encoding, or it must be decoded (left to
// the whole look); Stopped when pace says so.
XmlLook lookAtXmlStart(const QByteArray& bytes, qsizetype got, int mostAttributes, XmlPace& pace);

} // namespace basic
