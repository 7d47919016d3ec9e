// A sheet's XML is looked over before QXmlStreamReader is handed it, on the text the reader reads: in any
// encoding, in either form, through either reader, and asking whether to go on as it looks.
#include "SheetPartForms.h"
#include "platform/grid/SheetModel.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace grid;

namespace {

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// A declaration the sheet's own reader does not take: the file goes to QXmlStreamReader.
const QByteArray StreamDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
const QByteArray Root = "<OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\">";
const QByteArray End = "</OrvexSheet>";

// A cell at (1, 1) holding "x", with count more attributes named a0, a1, ...; the first's name, when
// given, is first.
QByteArray cellOf(int count, const QByteArray& first = {})
{
    QByteArray out = "<Cell col=\"1\" row=\"1\" text=\"x\"";
    for (int i = 0; i < count; ++i)
        out += " " + (i == 0 && !first.isEmpty() ? first : "a" + QByteArray::number(i)) + "=\"\"";
    return out + "/>";
}

// Loads bytes through loadFrom (as Open reads a part, its source never asking) into a sheet holding
// "before"; the error, empty when it loads.
QString loadThroughParts(const QByteArray& bytes, const std::function<bool()>& keepGoing, SheetModel& sheet)
{
    qint64 at = 0;
    QString error;
    const bool loaded = sheet.loadFrom(
        [&](char* into, qint64 most) {
            const qint64 n = std::min(most, qint64(bytes.size()) - at);
            std::memcpy(into, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        },
        bytes.size(), &error, bytes.size(), nullptr, keepGoing);
    return loaded ? QString() : error;
}

QByteArray utf16le(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

// Read through QXmlStreamReader, a cell of exactly the most attributes a sheet's element may carry loads,
// and so does a value full of '=' and '"' spelt as references: what is inside a value is no attribute.
TEST(SheetXmlLook, TheMostAttributesAndValuesFullOfEqualsSignsLoad)
{
    QByteArray equals(300, '=');
    const struct {
        const char* what;
        QByteArray cell;
        QString text;
    } cases[] = {
        // "x" and its col, row and text: 253 more make 256.
        { "256 attributes", cellOf(256 - 3), QStringLiteral("x") },
        { "300 '=' in a value",
            "<Cell col=\"1\" row=\"1\" text=\"" + equals + "&quot;\" t2=\"" + equals + "\"/>",
            QString::fromLatin1(equals + "\"") },
        { "'=' and quotes of the other kind",
            "<Cell col=\"1\" row=\"1\" text='" + equals + "\"" + equals + "'/>",
            QString::fromLatin1(equals + "\"" + equals) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool packed : { false, true }) {
            SCOPED_TRACE(packed ? "packed head" : "XML");
            const QByteArray xml
                = StreamDeclaration + Root + c.cell + "<Cell col=\"2\" row=\"1\" text=\"kept\"/>" + End;
            SheetModel sheet;
            QString error;
            ASSERT_TRUE(sheet.load(packed ? sheettest::packedWithHead(xml) : xml, &error)) << error.toStdString();
            EXPECT_EQ(sheet.text(1, 1), c.text);
            EXPECT_EQ(sheet.text(2, 1), QStringLiteral("kept"));
        }
    }
    // One more than the most is refused.
    SheetModel sheet;
    QString error;
    EXPECT_FALSE(sheet.load(StreamDeclaration + Root + cellOf(256 - 2) + End, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("more than the 256 attributes a sheet's element has")))
        << error.toStdString();
}

// In UTF-16 an attribute's name holding U+3022 carries a '"' byte (after which a look at the bytes takes
// every value's closing quote for an opening one and skips each '='), and in UTF-7 '=' is spelt "+AD0-": a
// look at the bytes was blind to both, and an element of 100,000 attributes held Open for minutes. The
// look is made on the decoded text: refused at once in every encoding, in either form; so are the document
// type declarations, namespaces and nestings no sheet has.
TEST(SheetXmlLook, WhatNoSheetHoldsIsRefusedInEveryEncoding)
{
    const QByteArray u3022 = "\xE3\x80\xA2";
    auto refusedIn = [&](const QByteArray& body, const QString& refusal) {
        const QByteArray utf8 = Root + body + End;
        const QByteArray utf7 = QByteArray(utf8).replace("=", "+AD0-").replace(u3022, "+MCI-");
        const struct {
            const char* what;
            QByteArray bytes;
        } forms[] = {
            { "UTF-8", Declaration + utf8 },
            { "UTF-16LE with a byte order mark",
                utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + utf8) },
            { "UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7 },
            { "UTF-16LE, packed head", sheettest::packedWithHead(utf16le(utf8)) },
        };
        for (const auto& [what, bytes] : forms) {
            SCOPED_TRACE(what);
            sheettest::expectRefusedKeepingTheSheet(bytes, refusal);
        }
    };
    QByteArray nested;
    for (int i = 0; i < 40; ++i)
        nested += "<Deeper>";
    const struct {
        const char* what;
        QByteArray body;
        QString refusal;
    } cases[] = {
        { "100,000 attributes", cellOf(100000, "a" + u3022),
            QStringLiteral("more than the 256 attributes a sheet's element has") },
        { "a namespace", "<Cell xmlns:p=\"u\" col=\"1\" row=\"1\"/>",
            QStringLiteral("it holds a namespace, which no sheet has") },
        { "a prefixed name", "<p:Cell col=\"1\" row=\"1\"/>",
            QStringLiteral("it holds a namespace, which no sheet has") },
        { "nested 40 deep", nested, QStringLiteral("elements nested more than 32 deep") },
        { "a processing instruction", "<?later work?>",
            QStringLiteral("a processing instruction, which no sheet has") },
        { "a CDATA section", "<Cell col=\"1\" row=\"1\"><![CDATA[x]]></Cell>",
            QStringLiteral("a CDATA section, which no sheet has") },
        { "a long run of text", "<Cell col=\"1\" row=\"1\">" + QByteArray(1000, '7') + "</Cell>",
            QStringLiteral("a text of more than 128 characters without a blank") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refusedIn(c.body, c.refusal);
    }
    // A document type and its entity, before the root.
    SCOPED_TRACE("a document type");
    const QString documentType = QStringLiteral("it holds a document type declaration, which no sheet has");
    const QByteArray withEntity = "<!DOCTYPE OrvexSheet [<!ENTITY e \"ent\">]>" + Root
        + "<Cell col=\"1\" row=\"1\" text=\"&e;\"/>" + End;
    for (const QByteArray& bytes : { utf16le(withEntity),
             "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + QByteArray(withEntity).replace("=", "+AD0-") }) {
        SheetModel sheet;
        QString error;
        EXPECT_FALSE(sheet.load(bytes, &error));
        EXPECT_EQ(error, documentType);
    }
}

// A 40 MB sheet whose last element carries too many attributes, Cancel said from the start: in every form
// and through either reader the reading stops, and says so, before the element is found.
TEST(SheetXmlLook, CancelIsHeardBeforeALateRefusal)
{
    QByteArray body;
    body.reserve(41 << 20);
    for (int row = 1; body.size() < (40 << 20); ++row)
        body += "<Cell col=\"1\" row=\"" + QByteArray::number(row % 50 + 1)
            + "\" text=\"12345678901234567890\"/>";
    body += cellOf(1000);
    const struct {
        const char* what;
        QByteArray bytes;
    } files[] = {
        { "XML, the sheet's own reader", Declaration + Root + body + End },
        { "XML, QXmlStreamReader", StreamDeclaration + Root + body + End },
        { "packed head, the sheet's own reader", sheettest::packedWithHead(Declaration + Root + body + End) },
        { "packed head, QXmlStreamReader", sheettest::packedWithHead(StreamDeclaration + Root + body + End) },
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        SheetModel sheet;
        sheet.setText(3, 3, QStringLiteral("before"));
        int asked = 0;
        EXPECT_EQ(loadThroughParts(
                      bytes, [&] { return ++asked < 0; }, sheet),
            QStringLiteral("the reading was stopped"));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));
        // Not told to stop, the element is found.
        EXPECT_TRUE(loadThroughParts(
            bytes, [] { return true; }, sheet)
                        .contains(QStringLiteral("256 attributes")));
    }
}
