// Qt's reader handed a looked-at document a piece at a time reads what it reads of the whole document:
// the same elements, attributes, text and refusals, whatever comments and blanks stand between them; it
// keeps no text longer than about a piece, asks at the pace, and stops when told.
#include "platform/basic/XmlFeed.h"
#include "platform/basic/XmlLook.h"

#include "HeapInUse.h"

#include <QStringEncoder>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using basic::FedXmlReader;
using basic::xmlfeed::PieceUnits;

QByteArray repeated(const QByteArray& piece, qsizetype count)
{
    QByteArray out;
    out.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += piece;
    return out;
}

// What a reading of ours can take of a document: each element with its attributes, its end, and the text
// between two tags joined (comments inside it left out), each run of blanks in it as one space and a text
// of blanks alone as none (it parts nothing); then the reader's refusal, if any.
class Taken {
public:
    std::string text;
    qsizetype longestRun = 0; // the longest text or comment the reader handed over at once

    void take(const QXmlStreamReader& x)
    {
        switch (x.tokenType()) {
        case QXmlStreamReader::StartElement:
            flush();
            text += "<" + x.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : x.attributes())
                text += " " + a.name().toString().toStdString() + "=" + a.value().toString().toStdString();
            text += ">";
            break;
        case QXmlStreamReader::EndElement:
            flush();
            text += "</" + x.name().toString().toStdString() + ">";
            break;
        case QXmlStreamReader::Comment:
            longestRun = std::max(longestRun, x.text().size());
            break;
        case QXmlStreamReader::Characters:
            longestRun = std::max(longestRun, x.text().size());
            for (const QChar c : x.text()) {
                const bool blank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
                if (!blank || run_.empty() || run_.back() != ' ')
                    run_ += blank ? std::string(" ") : QString(c).toStdString();
            }
            break;
        default:
            break;
        }
    }
    void end(const QXmlStreamReader& x)
    {
        flush();
        if (x.hasError())
            text += "!" + x.errorString().toStdString();
    }

private:
    std::string run_;
    void flush()
    {
        if (!run_.empty() && run_ != " ")
            text += "'" + run_ + "'";
        run_.clear();
    }
};

// Qt's reader over the whole text, as the readers were handed it before.
Taken wholly(const QByteArray& bytes, const QString* decoded)
{
    QXmlStreamReader x;
    if (decoded)
        x.addData(*decoded);
    else
        x.addData(bytes);
    Taken t;
    int depth = 0;
    while (!x.atEnd() && x.readNext() != QXmlStreamReader::Invalid) {
        t.take(x);
        depth += x.isStartElement() ? 1 : x.isEndElement() ? -1 : 0;
        if (x.isEndElement() && depth == 0)
            break; // our readers stop at the root's end
    }
    t.end(x);
    return t;
}

// The fed reader over what the look passed, asking keepGoing.
Taken fed(const QByteArray& bytes, const std::function<bool()>* keepGoing = nullptr, QString* decodedOut = nullptr)
{
    QString decoded;
    const basic::XmlLook look = basic::lookAtXml(bytes, 64, nullptr, nullptr, &decoded);
    EXPECT_TRUE(look.ok()) << look.what().toStdString();
    if (decodedOut)
        *decodedOut = decoded;
    basic::XmlPace pace(keepGoing);
    FedXmlReader in(bytes, look.decoded ? &decoded : nullptr, look.end, pace);
    Taken t;
    int depth = 0;
    while (in.next() != QXmlStreamReader::Invalid) {
        t.take(in.x());
        depth += in.x().isStartElement() ? 1 : in.x().isEndElement() ? -1 : 0;
        if (in.x().isEndElement() && depth == 0)
            break;
    }
    t.end(in.x());
    return t;
}

// Equal, or where the two first differ (the texts run to megabytes).
::testing::AssertionResult same(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k])
        ++k;
    const size_t from = k < 40 ? 0 : k - 40;
    return ::testing::AssertionFailure() << "they differ at " << k << ": \"" << a.substr(from, 80) << "\" and \""
                                         << b.substr(from, 80) << "\" (sizes " << a.size() << ", " << b.size() << ")";
}

} // namespace

TEST(XmlFeed, TheReaderTakesWhatItTakesOfTheWholeDocument)
{
    const QByteArray longText = repeated("1.25 -7E-3\t", 400000);
    const QByteArray wide = repeated("\xE3\x80\xA2", 200000); // three bytes a character, pieces end inside some
    const struct {
        const char* what;
        QByteArray xml;
    } cases[] = {
        { "pretty-printed",
            "<?xml version=\"1.0\"?>\n<r v=\"1\">\n    <s n=\"1\">\n        <y>\n   1 2 3 4\n   </y>\n"
            "    </s>\n</r>\n" },
        { "comments everywhere",
            "<!-- a -->\n<r><!-- b --><e a='1'/>1<!-- c -->2 <!---->3<!-- d --></r><!-- e -->" },
        { "blanks of every kind", "<r\t a = '1'\r\n b\n=\"2\"  >\r\n\t<e/>\t\t1\r\n2\n\n</r>" },
        { "a long text", "<r><y>" + longText + "</y></r>" },
        { "a long run of blanks",
            "<r>" + QByteArray(3 * PieceUnits, ' ') + "<e/>" + QByteArray(2000000, '\n') + "</r>" },
        { "a long comment", "<r><!--" + QByteArray(3000000, '-').replace("--", "- ") + "--><e/></r>" },
        { "a long value", "<r a='" + wide + "' b=\"" + QByteArray(2000000, 'v') + "\"/>" },
        { "a long text of wide characters", "<r>" + repeated("\xE3\x80\xA2\xE3\x80\xA2 ", 300000) + "</r>" },
        { "a long text of references, no blank as it stands",
            "<r><y>" + repeated("&#49;&#32;&#x32;&#x9;&#51;&#10;&#52;&#xD;", 100000) + "</y></r>" },
        { "a long text parted by the longest references to blanks",
            "<r><y>" + repeated("1&#x000000020;2&#x00000000A;", 200000) + "</y></r>" },
        { "a long text parted by references to blanks with leading zeros without end",
            "<r><y>" + repeated("1&#000000000032;2&#x0000000000000000000A;", 100000) + "</y></r>" },
        { "references of a million leading zeros",
            "<r><y>1&#" + QByteArray(1000000, '0') + "32;2&#x" + QByteArray(3 * PieceUnits, '0') + "41;</y>"
                + "<e a='&#" + QByteArray(100000, '0') + "65;'/></r>" },
        { "zeros that make no reference", "<r><y>1&#0000a</y></r>" },
        { "zeros before no character", "<r><y>1&#x00000110000;</y></r>" },
        { "zeros alone", "<r><y>1&#0000;</y></r>" },
        { "references", "<r a='&lt;&#9;&amp;'>&#x20;1&#32;2&gt;</r>" },
        { "a tag that does not end", "<r><e a='1'></r>" },
        { "cut short", "<r><e a='1'/><f>1 2" },
        { "an undeclared entity", "<r>&nope;</r>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Taken taken = fed(c.xml);
        EXPECT_TRUE(same(taken.text, wholly(c.xml, nullptr).text));
        EXPECT_LE(taken.longestRun, 2 * PieceUnits);
    }
    // In another encoding, from the decoded text, surrogate pairs never parted (the value starts at an odd
    // unit, so that a piece would end inside a pair).
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString pairs = QString::fromUtf8(repeated("\xF0\x9F\x98\x80", 100000));
    const QString spaced = QString::fromUtf8(repeated("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 ", 100000));
    const QByteArray bytes
        = utf16.encode(QStringLiteral("<r ab='") + pairs + QStringLiteral("'>") + spaced + QStringLiteral("</r>"));
    QString decoded;
    const Taken taken = fed(bytes, nullptr, &decoded);
    ASSERT_FALSE(decoded.isEmpty());
    EXPECT_TRUE(same(taken.text, wholly(bytes, &decoded).text));
    EXPECT_EQ(taken.text.find("\xEF\xBF\xBD"), std::string::npos); // no U+FFFD: no pair was parted
}

// Blanks alone between two tags part nothing: the reader is handed none of them, and so makes no text of
// them between the thousand elements of a run (it once made a text of each line break, a step of its
// reading for each element); blanks beside a comment inside a text are kept, and part its tokens.
TEST(XmlFeed, BlanksAloneBetweenTagsAreNoText)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<r>" + repeated("\n    <b a=\"1\"/>", 1000)
        + "\n  <y> 1 <!-- c -->  2<!-- d --> 3</y>\n</r>\n";
    const basic::XmlLook look = basic::lookAtXml(xml, 64, nullptr, nullptr, nullptr);
    ASSERT_TRUE(look.ok());
    basic::XmlPace pace(nullptr);
    FedXmlReader in(xml, nullptr, look.end, pace);
    int blankTexts = 0;
    QString text;
    while (in.next() != QXmlStreamReader::Invalid && !in.x().isEndDocument()) {
        if (in.x().isCharacters()) {
            blankTexts += in.x().isWhitespace();
            text += in.x().text();
        }
    }
    EXPECT_FALSE(in.x().hasError()) << in.x().errorString().toStdString();
    EXPECT_EQ(blankTexts, 0);
    EXPECT_EQ(text.simplified(), QStringLiteral("1 2 3"));
}

// Parts of a document read in turn are read as the one document they make.
TEST(XmlFeed, SpansAreReadAsOneDocument)
{
    const QByteArray xml = "<r a='1'><skipped/><e b='2'>1 2</e></r>";
    const qsizetype rootEnd = xml.indexOf("<skipped");
    const qsizetype stop = xml.indexOf("<e ");
    basic::XmlPace pace(nullptr);
    FedXmlReader in(xml, nullptr, xml.size(), pace, { { 0, rootEnd }, { stop, xml.size() } });
    Taken t;
    while (in.next() != QXmlStreamReader::Invalid && !in.x().isEndDocument())
        t.take(in.x());
    t.end(in.x());
    EXPECT_EQ(t.text, wholly(xml.left(rootEnd) + xml.mid(stop), nullptr).text);
}

// Nothing after where the look ended is handed over: bytes after the root's end that would refuse the whole
// document if the reader were handed them are never read.
TEST(XmlFeed, NothingPastTheLooksEndIsHandedOver)
{
    const QByteArray xml = "<r><e/></r>\xFF\x01 trailing";
    EXPECT_NE(wholly(xml, nullptr).text.find('!'), std::string::npos); // Qt refuses the whole
    EXPECT_EQ(fed(xml).text, "<r><e></e></r>");
}

// The reading asks at the pace: once per piece's worth of what the reader is handed and per question's
// worth of what is passed over (a long comment, blanks); told no, it stops at once with "stopped".
TEST(XmlFeed, AsksAtThePaceAndStopsWhenTold)
{
    using basic::xmlpace::QuestionWork;
    const QByteArray handed = "<r>" + repeated("12345678 ", 4 * PieceUnits / 9) + "</r>";
    const QByteArray passedOver = "<r><!--" + QByteArray(4 * QuestionWork, 'c') + "-->" + QByteArray(4 * QuestionWork, '\n') + "</r>";
    for (const QByteArray& xml : { handed, passedOver }) {
        int asked = 0;
        const std::function<bool()> yes = [&] { return ++asked > 0; };
        const Taken all = fed(xml, &yes);
        EXPECT_EQ(all.text.find('!'), std::string::npos) << all.text.substr(all.text.size() - 80);
        EXPECT_GE(asked, 4);

        int askedBeforeNo = 0;
        const std::function<bool()> noAtTheSecond = [&] { return ++askedBeforeNo < 2; };
        QString decoded;
        basic::XmlPace pace(&noAtTheSecond);
        const basic::XmlLook look = basic::lookAtXml(xml, 8, nullptr, nullptr, &decoded);
        FedXmlReader in(xml, nullptr, look.end, pace);
        while (in.next() != QXmlStreamReader::Invalid) {
        }
        EXPECT_TRUE(in.stopped());
        EXPECT_EQ(in.x().errorString(), QStringLiteral("stopped"));
        EXPECT_EQ(askedBeforeNo, 2);
    }
}

// A character reference may have any number of leading zeros: the reader is handed it without them, so
// that it holds no more of it than of any text, however long the file writes it (Qt's reader holds a
// reference whole, two and a half bytes a unit).
TEST(XmlFeed, TheReaderHoldsNoLongReference)
{
    const QByteArray xml
        = "<r><y>1&#" + QByteArray(16 << 20, '0') + "32;2&#x" + QByteArray(16 << 20, '0') + "41;</y></r>";
    const basic::XmlLook look = basic::lookAtXml(xml, 8, nullptr, nullptr, nullptr);
    ASSERT_TRUE(look.ok()) << look.what().toStdString();
    const QuietHeap quiet;
    const std::size_t before = heapInUse();
    std::size_t peak = 0;
    basic::XmlPace pace(nullptr);
    FedXmlReader in(xml, nullptr, look.end, pace);
    Taken t;
    while (in.next() != QXmlStreamReader::Invalid && !in.x().isEndDocument()) {
        t.take(in.x());
        peak = std::max(peak, heapInUse() - std::min(heapInUse(), before));
    }
    t.end(in.x());
    EXPECT_EQ(t.text, "<r><y>'1 2A'</y></r>");
    if (before == 0) // a sanitizer's allocator, which mallinfo2 does not see
        GTEST_SKIP() << "the allocator reports no heap in use";
    EXPECT_LT(peak, std::size_t(1) << 20);
}
