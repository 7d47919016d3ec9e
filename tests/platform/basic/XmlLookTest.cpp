// The one look over XML parts: each limit at its edge, what no writer writes, the decoding the reader is
// then handed, and the watcher and the questions told as the text is passed.
#include "platform/basic/XmlLook.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using basic::XmlFault;

namespace {

QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='='";
    return out;
}

basic::XmlLook look(const QByteArray& bytes, QString* decoded = nullptr)
{
    QString unused;
    return basic::lookAtXml(bytes, 8, nullptr, nullptr, decoded ? decoded : &unused);
}

// Notes what it is told, as "<name", "@name=units", "'text'" in turn.
class Noting final : public basic::XmlWatcher {
public:
    std::vector<std::string> told;
    bool element(basic::XmlUnits name, int depth) override
    {
        told.push_back("<" + text(name) + ":" + std::to_string(depth));
        return true;
    }
    bool attribute(basic::XmlUnits name, basic::XmlUnits value) override
    {
        told.push_back("@" + text(name) + "=" + std::to_string(value.size()));
        return text(name) != "refused";
    }
    bool text(basic::XmlUnits run, int depth) override
    {
        told.push_back("'" + text(run) + "':" + std::to_string(depth));
        return true;
    }

private:
    static std::string text(basic::XmlUnits units)
    {
        std::string out;
        for (qsizetype k = 0; k < units.size(); ++k)
            out += char(units[k]);
        return out;
    }
};

} // namespace

// The blanks of XML, the one rule every reading parts by: space, tab, line feed and carriage return, and no
// other character that looks like one or ends a line elsewhere.
TEST(XmlLook, TheFourBlanksOfXmlAndNoOther)
{
    for (const char16_t c : { u' ', u'\t', u'\n', u'\r' })
        EXPECT_TRUE(basic::isXmlBlank(c)) << int(c);
    for (const char16_t c :
        { u'\0', u'\v', u'\f', u'\u0085', u'\u00A0', u'\u1680', u'\u2028', u'\u3000', u'\uFEFF', u'x' })
        EXPECT_FALSE(basic::isXmlBlank(c)) << int(c);
}

// Each limit read at its edge and refused one past it, and what no writer writes refused wherever it stands.
TEST(XmlLook, EachLimitAtItsEdge)
{
    const QByteArray name128(128, 'n');
    const QByteArray longest(128, '7');
    const QByteArray half(64, '7');
    // A declaration of 4,096 characters, its "?>" included, and one of 4,097.
    const QByteArray declaration = "<?xml version='1.0'" + QByteArray(4096 - 21, ' ') + "?>";
    const struct {
        const char* what;
        QByteArray xml;
        XmlFault fault;
    } cases[] = {
        { "8 attributes, '=' in values", "<r" + attributes(8) + "/>", XmlFault::None },
        { "9 attributes", "<r" + attributes(9) + "/>", XmlFault::TooManyAttributes },
        { "32 deep", repeated("<e>", 32) + repeated("</e>", 32), XmlFault::None },
        { "33 deep", repeated("<e>", 33), XmlFault::TooDeep },
        { "names of 128", "<" + name128 + " " + name128 + "='1'/>", XmlFault::None },
        { "an element's name of 129", "<" + name128 + "n/>", XmlFault::LongElementName },
        { "an attribute's name of 129", "<r " + name128 + "n='1'/>", XmlFault::LongAttributeName },
        { "a token of 128", "<r>" + longest + " " + longest + "</r>", XmlFault::None },
        { "a token of 129", "<r>" + longest + "7</r>", XmlFault::LongToken },
        { "tokens parted by a reference to a blank", "<r>" + longest + "&#32;" + longest + "&#x9;1</r>",
            XmlFault::None },
        { "a token through a reference to a digit", "<r>" + longest + "&#55;</r>", XmlFault::LongToken },
        { "a token through a reference whose number passes 32 bits", "<r>" + longest + "&#x100000020;</r>",
            XmlFault::LongToken },
        // A character reference has any number of leading zeros, and is one character however long; what
        // is no reference is its units, each a character of its token.
        { "tokens parted by a reference to a blank of 12 units",
            "<r>" + longest + "&#x000000020;" + longest + "</r>", XmlFault::None },
        { "tokens parted by a reference to a blank of 15 units",
            "<r>" + QByteArray(100, '7') + "&#000000000032;" + longest + "</r>", XmlFault::None },
        { "tokens parted by a reference to a blank of a million zeros",
            "<r>" + longest + "&#x" + QByteArray(1000000, '0') + "A;" + longest + "</r>", XmlFault::None },
        { "a token through a reference of a thousand zeros to a digit",
            "<r>" + longest + "&#" + QByteArray(1000, '0') + "55;</r>", XmlFault::LongToken },
        { "a token through a million zeros that are no reference",
            "<r>1&#" + QByteArray(1000000, '0') + " 2</r>", XmlFault::LongToken },
        { "a token through zeros before a number past the last character",
            "<r>" + half + "&#x" + QByteArray(100, '0') + "110000;</r>", XmlFault::LongToken },
        { "a token through zeros cut short", "<r>" + half + "&#" + QByteArray(100, '0'),
            XmlFault::LongToken },
        { "a token through zeros before a character XML does not allow",
            "<r>" + half + "&#" + QByteArray(100, '0') + "\x01</r>", XmlFault::LongToken },
        { "a character XML does not allow among zeros before the token is long",
            "<r>" + half + "&#00\x01" + QByteArray(100, '0') + "</r>", XmlFault::ForbiddenCharacter },
        { "a named reference's ';' 12 units after its '&'",
            "<r>" + half + "&abcdefghijk;" + QByteArray(63, '7') + "</r>", XmlFault::None },
        { "a named reference one unit longer is its characters",
            "<r>" + half + "&abcdefghijkl;" + QByteArray(63, '7') + "</r>", XmlFault::LongToken },
        { "a token of 128 over three runs",
            "<r>" + half + "<!---->" + QByteArray(63, '7') + "<!-- -->7 1</r>", XmlFault::None },
        { "a token of 129 over three runs", "<r>" + half + "<!---->" + half + "<!-- -->7 1</r>",
            XmlFault::LongToken },
        { "tokens parted by tags", "<r>" + longest + "<e/>" + longest + "</r>" + "", XmlFault::None },
        { "a declaration of 4,096 characters", declaration + "<r/>", XmlFault::None },
        { "a declaration of 4,097", QByteArray(declaration).insert(20, ' ') + "<r/>",
            XmlFault::LongDeclaration },
        { "a declaration that does not end", "<?xml version='1.0'" + QByteArray(5000, ' '),
            XmlFault::LongDeclaration },
        { "a declaration that does not end, after a UTF-8 mark",
            "\xEF\xBB\xBF<?xml version='1.0'" + QByteArray(5000, ' ') + "<r/>", XmlFault::LongDeclaration },
        { "a long run before the root", QByteArray(1000, 'x') + "<r/>", XmlFault::None },
        { "comments anywhere", "<?xml version='1.0'?><!-- <a -->\n<r><!-- x='1' --></r>", XmlFault::None },
        { "a DOCTYPE", "<!DOCTYPE r []><r/>", XmlFault::DocumentType },
        { "CDATA", "<r><![CDATA[1]]></r>", XmlFault::CdataSection },
        { "another declaration", "<r><!ENTITY e 'x'></r>", XmlFault::OtherDeclaration },
        { "a processing instruction after the declaration", "<?xml version='1.0'?><?pi x?><r/>",
            XmlFault::ProcessingInstruction },
        { "a namespace declared", "<r xmlns='u'/>", XmlFault::Namespace },
        { "a prefixed name", "<p:r/>", XmlFault::Namespace },
        { "an end tag first", "</r>", XmlFault::EndWithoutStart },
        { "a value without quotes", "<r a=1/>", XmlFault::ValueWithoutQuotes },
        { "an attribute without a value", "<r a/>", XmlFault::AttributeWithoutValue },
        { "after the root's end, nothing", "<r/><!DOCTYPE r []><?pi?>", XmlFault::None },
        { "after a root's end, nothing", "<r><e>1</e><!-- --></r><!DOCTYPE r []><?pi?>\xFF\x01",
            XmlFault::None },
        { "a comment holding \"--\"", "<r><!-- a -- b --></r>", XmlFault::CommentWithDashes },
        { "a comment ending in \"--->\"", "<r><!-- a ---></r>", XmlFault::CommentWithDashes },
        { "cut short", "<r a='1", XmlFault::None },
        { "an unclear encoding", "<?xml version='1.0' encoding='UTF-8' encoding='x'?><r/>",
            XmlFault::UnclearEncoding },
        { "an unknown encoding", "<?xml version='1.0' encoding='no-such-code'?><r/>",
            XmlFault::UnknownEncoding },
        { "a UTF-8 mark and a UTF-16 declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-16'?><r/>",
            XmlFault::MarkAndDeclarationDiffer },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(look(c.xml).fault, c.fault);
    }
    EXPECT_EQ(
        look("<r" + attributes(9) + "/>").what(), QStringLiteral("an element with more than 8 attributes"));
    EXPECT_EQ(look("<?xml version='1.0'" + QByteArray(5000, ' ')).what(),
        QStringLiteral("an XML declaration longer than 4,096 characters"));
    // In another encoding the declaration is held to the same length in its characters.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(
        look(utf16.encode(QString::fromLatin1(declaration) + QStringLiteral("<r/>"))).fault, XmlFault::None);
    EXPECT_EQ(
        look(utf16.encode(QString::fromLatin1(declaration).insert(20, u' ') + QStringLiteral("<r/>"))).fault,
        XmlFault::LongDeclaration);
}

// A value is held to the longest a writer writes, counted in characters: a reference is one, a character
// of two or three bytes of UTF-8 one, one beyond U+FFFF two, as the text read from it holds them. Each value
// below is a letter short of the longest, then its last character, of more bytes than one.
TEST(XmlLook, AValueIsHeldToTheLongestTextInCharacters)
{
    constexpr qsizetype most = basic::xmllimits::MostValueUnits;
    const struct {
        const char* what;
        QByteArray last;
        XmlFault fault;
    } cases[] = {
        { "a reference of five bytes", "&amp;", XmlFault::None },
        { "a reference of sixteen bytes, its leading zeros without end", "&#0000000000065;", XmlFault::None },
        { "a character of three bytes", "\xE3\x80\xA2", XmlFault::None },
        { "a character of four bytes, two units", "\xF0\x9F\x98\x80", XmlFault::LongValue },
    };
    QByteArray xml = "<r a='1' b='";
    const qsizetype letters = xml.size() + most - 1;
    xml.reserve(letters + 8);
    xml.append(most - 1, 'v');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xml.truncate(letters);
        xml.append(c.last).append("'/>");
        const basic::XmlLook found = look(xml);
        EXPECT_EQ(found.fault, c.fault);
        if (c.fault == XmlFault::LongValue) {
            EXPECT_EQ(
                found.what(), QStringLiteral("an attribute's value longer than 134,217,728 characters"));
            EXPECT_EQ(found.at, 9);
        }
    }
}

// Every character up to the root's end is one XML allows, in UTF-8 that reads as such, wherever it stands
// (a value, text, a comment): the first at fault is refused with where it is, before a fault of the
// document's shape that comes after it, and after one that comes before it. What follows the root's end
// is never looked at (the reader never reads it).
TEST(XmlLook, EachCharacterIsOneXmlAllowsUpToTheRootsEnd)
{
    const struct {
        const char* what;
        QByteArray xml;
        const char* refusal; // null: none
    } cases[] = {
        { "a control character in text", "<r>1\x01</r>",
            "the character U+0001, which XML does not allow, at byte 4" },
        { "a NUL in a value", QByteArray("<r a='\0'/>", 10),
            "the character U+0000, which XML does not allow, at byte 6" },
        { "a control character in a comment", "<r><!-- \x1F --></r>",
            "the character U+001F, which XML does not allow, at byte 8" },
        { "U+FFFE", "<r>\xEF\xBF\xBE</r>", "the character U+FFFE, which XML does not allow, at byte 3" },
        { "a byte that begins no character", "<r a='\xFF'/>", "a byte that is no UTF-8 at byte 6" },
        { "a character cut short", "<r>\xE3\x80</r>", "a byte that is no UTF-8 at byte 3" },
        { "an overlong form", "<r>\xC0\xAF</r>", "a byte that is no UTF-8 at byte 3" },
        { "an overlong form of three bytes", "<r>\xE0\x80\xAF</r>", "a byte that is no UTF-8 at byte 3" },
        { "the last overlong form of three bytes", "<r>\xE0\x9F\xBF</r>",
            "a byte that is no UTF-8 at byte 3" },
        { "the first character of three bytes", "<r>\xE0\xA0\x80</r>", nullptr },
        { "a comment holding \"--\"", "<r>12<!-- a -- b --></r>", "a comment holding \"--\" at byte 12" },
        { "a surrogate", "<r>\xED\xA0\x80</r>", "a byte that is no UTF-8 at byte 3" },
        { "beyond U+10FFFF", "<r>\xF4\x90\x80\x80</r>", "a byte that is no UTF-8 at byte 3" },
        { "before a fault of shape", "<r>\x01<!DOCTYPE r []></r>",
            "the character U+0001, which XML does not allow, at byte 3" },
        { "after a fault of shape", "<r><!DOCTYPE r []>\x01</r>", "a document type declaration" },
        { "far into a long text", "<r>" + repeated("1 ", 300000) + "\xFF</r>",
            "a byte that is no UTF-8 at byte 600003" },
        { "tab, line breaks and every other character", "<r a='\t'>\r\n\xE3\x80\xA2\xF0\x9F\x98\x80\x7F</r>",
            nullptr },
        { "after the root's end", "<r>1</r>\x01\xFF", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const basic::XmlLook found = look(c.xml);
        EXPECT_EQ(found.what(), c.refusal ? QString::fromUtf8(c.refusal) : QString());
    }
    // Decoded, where is said in characters of the decoded text (its byte order mark gone).
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(look(utf16.encode(QStringLiteral("<r>\u0001</r>"))).what(),
        QStringLiteral("the character U+0001, which XML does not allow, at character 3"));
    // A character beyond U+FFFF is one, though two units: counted so however far into the text it stands.
    for (const qsizetype before : { qsizetype(0), qsizetype(1) << 17 }) {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString text
            = QStringLiteral("<r>") + smile + QString(before, u' ') + smile + QStringLiteral("\u0001</r>");
        EXPECT_EQ(look(utf16.encode(text)).what(),
            QStringLiteral("the character U+0001, which XML does not allow, at character %1")
                .arg(5 + before));
    }
    // A character found at fault ahead of the pass is refused wherever the look ends: in the last name of an
    // empty root of 250 attributes, where no blank or value follows it.
    const QByteArray root = "<r" + attributes(249) + " z" + QByteArray(1, '\0') + "z=''/>";
    QString decoded;
    const basic::XmlLook nul = basic::lookAtXml(root, 256, nullptr, nullptr, &decoded);
    EXPECT_EQ(nul.what(),
        QStringLiteral("the character U+0000, which XML does not allow, at byte %1").arg(root.indexOf('\0')));
    // The look ends just past the root's end, where the reader stops.
    EXPECT_EQ(look("<r><e/>1</r>  <r/>").end, 12);
}

// Any encoding but UTF-8 is decoded, and the text the reader is handed is the one looked at: in UTF-32,
// UTF-16 and UTF-7 alike; a lone surrogate UTF-7 spells is kept as U+FFFD.
TEST(XmlLook, TheReaderIsHandedTheTextLookedAt)
{
    const QString text = QStringLiteral("<r a='\u3022'>1 2</r>");
    for (const auto encoding :
        { QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE }) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        QString decoded;
        const basic::XmlLook found = look(encoder.encode(text), &decoded);
        EXPECT_TRUE(found.ok());
        EXPECT_TRUE(found.decoded);
        EXPECT_EQ(decoded, text);
    }
    QString decoded;
    const basic::XmlLook found = look("<?xml version='1.0' encoding='UTF-7'?><r a='+2AA-'/>", &decoded);
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(decoded, QStringLiteral("<?xml version='1.0' encoding='UTF-7'?><r a='\uFFFD'/>"));
    // UTF-8, with its mark or declaration or neither, is looked at as its bytes stand.
    for (const QByteArray& utf8 : { QByteArray("<r/>"), QByteArray("\xEF\xBB\xBF<r/>"),
             QByteArray("<?xml version='1.0' encoding='utf-8'?><r/>") })
        EXPECT_FALSE(look(utf8).decoded);
    // In UTF-7 '=' is "+AD0-": an element of too many attributes is found on the decoded text.
    const QByteArray utf7 = "<?xml version='1.0' encoding='UTF-7'?>"
        + QByteArray("<r" + attributes(9) + "/>").replace("=", "+AD0-");
    EXPECT_EQ(look(utf7).fault, XmlFault::TooManyAttributes);
}

// The watcher is told each start tag, attribute and run of text inside the root in document order; its
// refusal refuses the document.
TEST(XmlLook, TheWatcherIsToldInDocumentOrder)
{
    const QByteArray xml = "<?xml version='1.0'?>\n<r v='12'>\n<e a=\"1\" b='xyz'/>1 2<f>3</f></r>ignored";
    Noting noting;
    QString decoded;
    EXPECT_TRUE(basic::lookAtXml(xml, 8, &noting, nullptr, &decoded).ok());
    const std::vector<std::string> expected
        = { "<r:1", "@v=2", "'\n':1", "<e:2", "@a=1", "@b=3", "'1 2':1", "<f:2", "'3':2" };
    EXPECT_EQ(noting.told, expected);

    Noting refusing;
    EXPECT_EQ(basic::lookAtXml("<r><e refused='1'/></r>", 8, &refusing, nullptr, &decoded).fault,
        XmlFault::Watcher);
}

// Asked once each AskEveryUnits units, within a long value, a long comment, long text or the blanks of a
// tag alike; told no, it stops there.
TEST(XmlLook, AsksAtItsPace)
{
    const qsizetype unit = basic::xmllimits::AskEveryUnits;
    const QByteArray parts[] = {
        "<r a='" + QByteArray(3 * unit + 10, 'v') + "'/>",
        "<r><!--" + QByteArray(3 * unit + 10, 'c') + "--></r>",
        "<r>" + repeated("1234567 ", int(3 * unit / 8 + 10)) + "</r>",
        "<r" + QByteArray(3 * unit + 10, ' ') + "a='1'/>",
        "<r>1&#" + QByteArray(3 * unit + 10, '0') + "32;2</r>",
    };
    for (const QByteArray& xml : parts) {
        SCOPED_TRACE(xml.left(8).toStdString());
        int asked = 0;
        const std::function<bool()> yes = [&] { return ++asked > 0; };
        QString decoded;
        EXPECT_TRUE(basic::lookAtXml(xml, 8, nullptr, &yes, &decoded).ok());
        EXPECT_EQ(asked, 3);
        const std::function<bool()> no = [] { return false; };
        EXPECT_EQ(basic::lookAtXml(xml, 8, nullptr, &no, &decoded).fault, XmlFault::Stopped);
    }
}

// A long text is told the watcher in pieces of about a question's worth each, ending at a blank or a
// reference to one: a list of numbers parted only by references is told as it is passed, not at its end,
// and a reference of a million leading zeros in pieces of its own.
TEST(XmlLook, ALongTextIsToldInPiecesAsItIsPassed)
{
    const qsizetype unit = basic::xmllimits::AskEveryUnits;
    class Longest final : public basic::XmlWatcher {
    public:
        qsizetype longest = 0;
        qsizetype told = 0;
        bool element(basic::XmlUnits, int) override { return true; }
        bool attribute(basic::XmlUnits, basic::XmlUnits) override { return true; }
        bool text(basic::XmlUnits run, int) override
        {
            longest = std::max(longest, run.size());
            told += run.size();
            return true;
        }
    };
    for (const QByteArray& parting : { QByteArray(" "), QByteArray("&#32;"), QByteArray("&#xA;"),
             QByteArray("&#000000000032;"), "&#" + QByteArray(3 * unit, '0') + "32;" }) {
        SCOPED_TRACE(parting.left(16).toStdString());
        const QByteArray list
            = repeated("74.25" + parting, std::max(2, int(3 * unit / (5 + parting.size()))));
        Longest watcher;
        QString decoded;
        ASSERT_TRUE(basic::lookAtXml("<r>" + list + "</r>", 8, &watcher, nullptr, &decoded).ok());
        EXPECT_EQ(watcher.told, list.size());
        EXPECT_LE(watcher.longest, unit + 300);
    }
}

// A document in another encoding is decoded a piece at a time, asking as it goes: told no at the first
// question, the look stops inside the decoding, before the text is whole.
TEST(XmlLook, DecodingAsksAtThePace)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = utf16.encode(
        QStringLiteral("<r>") + QString(int(basic::xmllimits::AskEveryUnits), u'7') + QStringLiteral("</r>"));
    int asked = 0;
    const std::function<bool()> no = [&] {
        ++asked;
        return false;
    };
    QString decoded;
    const basic::XmlLook found = basic::lookAtXml(bytes, 8, nullptr, &no, &decoded);
    EXPECT_EQ(found.fault, XmlFault::Stopped);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(decoded.isEmpty());
}

// The start of a document still coming, cut after any of its bytes, finds no fault the whole document
// does not have, and finds the one it has once the start holds it: honest documents whose bytes put '>',
// '<', a declaration, a comment, a value and characters of two to four bytes at every cut, and faulty
// ones. A document to decode is left to the whole look.
TEST(XmlLook, AStartFindsOnlyWhatTheWholeDocumentHas)
{
    const QByteArray honest[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sheet a=\"x &gt; y\" b='<'>"
        "<!-- a > b - c --><Cell row=\"1\" text=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 > \"/>"
        "<Cell row=\"2\">Lot 2 &lt; 3 > 1</Cell>\t\r\n</Sheet>",
        "\xEF\xBB\xBF<R><S   v = \"2\"   />  </R>",
    };
    for (const QByteArray& doc : honest) {
        ASSERT_TRUE(look(doc).ok());
        for (qsizetype got = 0; got <= doc.size(); ++got) {
            basic::XmlPace pace(nullptr);
            const basic::XmlLook start = basic::lookAtXmlStart(doc, got, 8, pace);
            EXPECT_TRUE(start.ok()) << "cut after " << got << ": " << start.what().toStdString();
        }
    }
    struct Faulty {
        QByteArray doc;
        XmlFault fault;
    };
    const Faulty faulty[] = {
        { "<R><S/><![CDATA[x]]><S a='\xC3\xA9'/></R>", XmlFault::CdataSection },
        { "<R>\xC3\xA9<?pi?><S/></R>", XmlFault::ProcessingInstruction },
        { "<R><S a='1'/>\xC3<S/></R>", XmlFault::NotUtf8 },
        { "<R><!-- a -- b --><S/></R>", XmlFault::CommentWithDashes },
        { "<R><S " + attributes(9) + "/></R>", XmlFault::TooManyAttributes },
    };
    for (const Faulty& f : faulty) {
        const basic::XmlLook whole = look(f.doc);
        ASSERT_EQ(whole.fault, f.fault) << f.doc.toStdString();
        bool found = false;
        for (qsizetype got = 0; got <= f.doc.size(); ++got) {
            basic::XmlPace pace(nullptr);
            const basic::XmlLook start = basic::lookAtXmlStart(f.doc, got, 8, pace);
            if (!start.ok()) {
                EXPECT_EQ(start.fault, whole.fault) << "cut after " << got;
                EXPECT_EQ(start.at, whole.at) << "cut after " << got;
                found = true;
            } else {
                EXPECT_FALSE(found) << "cut after " << got << ": found, then lost";
            }
        }
        EXPECT_TRUE(found) << f.doc.toStdString();
    }
    basic::XmlPace pace(nullptr);
    const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE)(u"\xFEFF<R><![CDATA[x]]></R>");
    EXPECT_TRUE(basic::lookAtXmlStart(utf16, utf16.size() - 2, 8, pace).ok());
}

// Each character is checked wherever it stands in a run of plain text, eight bytes being looked at as one:
// every one XML forbids refused and every one it allows passed, at each of the first 80 places of a long
// text, in UTF-8 and in UTF-16, and a byte that is no UTF-8 refused at each place too.
TEST(XmlLook, EachCharacterIsCheckedWhereverItStands)
{
    const struct {
        char32_t c;
        bool allowed;
    } cases[] = { { 0x01, false }, { 0x1F, false }, { 0x00, false }, { 0xFFFE, false }, { 0xFFFF, false },
        { 0x09, true }, { 0x0A, true }, { 0x0D, true }, { 0x20, true }, { 0x7F, true }, { 0xE9, true },
        { 0xD7FF, true }, { 0xE000, true }, { 0x1F600, true } };
    for (const auto& c : cases) {
        for (int at = 0; at < 80; ++at) {
            QString text = QStringLiteral("<r>") + QString(120, u'a') + QStringLiteral("</r>");
            text.insert(3 + at, QString::fromUcs4(&c.c, 1));
            const QByteArray utf8 = text.toUtf8();
            const QByteArray utf16
                = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text);
            for (const QByteArray& bytes : { utf8, utf16 }) {
                const basic::XmlLook l = look(bytes);
                EXPECT_EQ(l.ok(), c.allowed) << "U+" << std::hex << unsigned(c.c) << std::dec << " at " << at
                                             << (l.decoded ? " in UTF-16" : " in UTF-8");
                if (!c.allowed) {
                    EXPECT_EQ(l.fault, XmlFault::ForbiddenCharacter);
                    EXPECT_EQ(l.at, 3 + at);
                }
            }
        }
    }
    for (int at = 0; at < 80; ++at) {
        QByteArray bytes = "<r>" + QByteArray(120, 'a') + "</r>";
        bytes.insert(3 + at, '\xFF');
        const basic::XmlLook l = look(bytes);
        EXPECT_EQ(l.fault, XmlFault::NotUtf8) << "at " << at;
        EXPECT_EQ(l.at, 3 + at);
    }
}
