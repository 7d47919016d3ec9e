// A chart's XML, in its own form or as the packed form's head, is looked over before Qt's reader is handed
// it: what the writer never writes, and whose reading grows faster than the text, is refused with the damage
// named, and labels, markers and points are charged to the allowance before they are made.
#include "ChartHoldingSomething.h"
#include "HeapInUse.h"
#include "PackedChartRecords.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXmlOrder.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace chart;

namespace {

QByteArray chartXml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexChart version=\"1\">" + body + "</OrvexChart>";
}

// The chart's XML as the packed form's head, followed by its end.
QByteArray packedAround(const QByteArray& head)
{
    const QByteArray honest = packedchart::packedHead();
    return honest.left(12) + packedchart::le(quint32(head.size())) + head + "E";
}

QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// An element of count attributes, each of a name of its own.
QByteArray withAttributes(const QByteArray& element, int count)
{
    QByteArray out = "<" + element;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out + "/>";
}

// The bytes in use on the heap (a sanitizer's allocator is not seen: 0 throughout).
qint64 heapBytesInUse()
{
    return qint64(heapInUse());
}

// Loads bytes into a model holding something: refused, with the message holding `why` and the model as it
// was, in the XML form and in the packed form's head, from bytes and from pieces.
void expectRefused(const QByteArray& xml, const QString& why, ChartModel::UnpackAllowance allowance = {})
{
    for (const QByteArray& bytes : { xml, packedAround(xml) }) {
        SCOPED_TRACE(bytes.left(12).toStdString());
        ChartModel m = chartHoldingSomething();
        const ChartModel before = m;
        ChartModel::UnpackAllowance a = allowance;
        QString error;
        EXPECT_FALSE(m.load(bytes, &error, &a));
        EXPECT_TRUE(error.contains(why)) << error.toStdString();
        EXPECT_TRUE(m == before);
        ChartModel::UnpackAllowance weighed = allowance;
        QString weighError;
        EXPECT_FALSE(ChartModel::weigh(bytes, weighed, &weighError));
        EXPECT_EQ(weighError, error);
        ChartModel::UnpackAllowance pieced = allowance;
        EXPECT_FALSE(m.loadFrom(
            [&bytes] {
                return [&bytes, at = qint64(0)](char* into, qint64 most) mutable {
                    const qint64 n = std::min({ most, qint64(4096), qint64(bytes.size()) - at });
                    std::memcpy(into, bytes.constData() + at, size_t(n));
                    at += n;
                    return n;
                };
            },
            bytes.size(), &error, bytes.size(), &pieced));
        EXPECT_TRUE(error.contains(why)) << error.toStdString();
        EXPECT_TRUE(m == before);
    }
}

} // namespace

// Qt's reader checks each attribute of an element against all the earlier ones: 100,000 attributes on the
// header took 21 to 77 seconds, and Cancel went unheard throughout. The count is refused before the reader
// is handed any of the text: the reader would have stopped at the mismatched end tag before it first.
TEST(ChartXmlScan, AnElementOfManyAttributesIsRefusedBeforeTheReaderSeesIt)
{
    const QByteArray many = withAttributes("Header", 100000);
    expectRefused(chartXml("<Frame></Mismatched>" + many),
        QStringLiteral("chart file damaged: an element with more than 64 attributes"));
    if (HasFailure())
        return; // the reader was handed the element: no use waiting for it again
    expectRefused(
        chartXml(many), QStringLiteral("chart file damaged: an element with more than 64 attributes"));

    // As many as the limit load: a text label's 13 and 51 the reader does not know.
    QByteArray label
        = "<Label name=\"n\" text=\"t\" group=\"1\" series=\"1\" point=\"2\" anchor=\"1\" offset=\"3\" "
          "rotation=\"0\" isShowing=\"1\" hasBackground=\"0\" backgroundColor=\"5\" borderType=\"0\" "
          "borderWidth=\"2\"";
    for (int i = 13; i < 64; ++i)
        label += " later" + QByteArray::number(i) + "=\"x\"";
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(chartXml(label + "/>"), &error)) << error.toStdString();
    ASSERT_EQ(m.labelCount(), 1);
    EXPECT_EQ(m.label(1).point, 2);
    expectRefused(chartXml(label + " one=\"more\"/>"), QStringLiteral("more than 64 attributes"));
}

// What the writer never writes, where the reader's work or memory grows faster than the text: each refused
// with its damage named, the most the limits allow still read.
TEST(ChartXmlScan, WhatTheWriterNeverWritesIsRefusedWithItsDamageNamed)
{
    auto nested = [](int depth) { return repeated("<Deeper>", depth) + repeated("</Deeper>", depth); };
    const struct {
        QByteArray body;
        const char* why;
    } refused[] = {
        { "<Frame>" + nested(31) + "</Frame>", "elements nested more than 32 deep" },
        { nested(16000), "elements nested more than 32 deep" },
        { "<" + QByteArray(129, 'E') + "/>", "an element's name longer than 128 characters" },
        { "<Frame " + QByteArray(129, 'a') + "=\"1\"/>", "an attribute's name longer than 128 characters" },
        { "<Frame xmlns:p=\"u\"><p:Label/></Frame>", "a namespace" },
        { "<Frame xmlns=\"u\"/>", "a namespace" },
        { "<Frame><![CDATA[1 2]]></Frame>", "CDATA" },
        { "<Frame><?later work?></Frame>", "a processing instruction" },
        { "<Frame a=1/>", "an attribute's value without quotes" },
        { "<Frame a=\"\xFF\"/>", "a byte that is no UTF-8 at byte " },
        { QByteArray("<Frame a=\"\0\"/>", 13), "the character U+0000, which XML does not allow, at byte " },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.body.left(80).toStdString());
        expectRefused(chartXml(c.body), QString::fromLatin1(c.why));
    }
    // Entities declared in a DOCTYPE, which could expand a few bytes to gigabytes.
    expectRefused("<?xml version=\"1.0\"?><!DOCTYPE OrvexChart [<!ENTITY a \"aaaaaaaaaa\">]>"
                  "<OrvexChart version=\"1\"><Header text=\"&a;&a;\"/></OrvexChart>",
        QStringLiteral("a document type declaration, which a chart file never holds"));

    // The most: 32 deep, names of 128 characters, comments; unknown elements skipped.
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(chartXml("<Frame>" + nested(30) + "</Frame><!-- a comment --><" + QByteArray(128, 'E')
                           + " " + QByteArray(128, 'a') + "=\"1\"/><Header text=\"kept\"/>"),
        &error))
        << error.toStdString();
    EXPECT_EQ(m.header().text, QStringLiteral("kept"));
}

// The look is made on the text the reader reads: in UTF-16 an attribute's name holding U+3022 carries a '"'
// byte, after which a look at the bytes would take every value's closing quote for an opening one. 100,000
// attributes in UTF-16LE with a byte order mark are refused at once, in the XML form and in the packed form's
// head.
TEST(ChartXmlScan, ManyAttributesInUtf16AreRefusedOnTheDecodedText)
{
    QString many = QStringLiteral("<Header a\u3022=\"\"");
    for (int i = 1; i < 100000; ++i)
        many += QStringLiteral(" a%1=\"\"").arg(i);
    const QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><OrvexChart version=\"1\">") + many
        + QStringLiteral("/></OrvexChart>");
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(xml);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    expectRefused(bytes, QStringLiteral("chart file damaged: an element with more than 64 attributes"));
}

// A number of a point list is written in at most 24 characters: a run of 128 is read (a decimal with all
// its digits, as another program may write it), one longer is damage
// before the reader keeps it whole (one of 100,000,000 digits took 871 MB and held Cancel for 19 s). A
// reference may stand for a blank, so the runs it parts are counted apart.
TEST(ChartXmlScan, ARunOfTextLongerThanAnyNumberIsRefused)
{
    auto series = [](const QByteArray& ys) {
        return chartXml("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"2\"><Y>" + ys
            + "</Y></Series></Group>");
    };
    const QByteArray longest = "1" + QByteArray(127, '0');
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(series(longest + " " + longest), &error)) << error.toStdString();
    EXPECT_EQ(m.group(1).y(1, 1), 1e127);
    ASSERT_TRUE(m.load(series(QByteArray(120, '1') + "&#32;" + QByteArray(60, '2')), &error))
        << error.toStdString();
    EXPECT_EQ(m.group(1).y(1, 2), 222222222222222222222222222222222222222222222222222222222222.0);
    const QString refusal
        = QStringLiteral("chart file damaged: a text of more than 128 characters without a blank");
    expectRefused(series(longest + "0"), refusal);
    expectRefused(series("7 " + QByteArray(1000000, '9')), refusal);
    expectRefused(series(QByteArray(120, '1') + "&#49;" + QByteArray(60, '2')), refusal);
}

// 16,000,000 empty labels (128 MB of XML) took 1.5 GB before running out of memory; the labels are charged
// as the scan meets them, so a small allowance refuses them at once, with nothing made, and the memory named.
TEST(ChartXmlScan, ListsAreChargedBeforeTheyAreMade)
{
    const QString beyond = QStringLiteral("unpack to more than the 1000000 bytes");
    const QByteArray lists[] = {
        chartXml(repeated("<Label/>", 100000)),
        chartXml(repeated("<Marker key=\"k\"/>", 100000)),
        chartXml("<Group number=\"1\" numSeries=\"1\">" + repeated("<PointLabel text=\"p\"/>", 100000)
            + "</Group>"),
        chartXml("<Group number=\"1\" numSeries=\"1\">" + repeated("<SeriesLabel/>", 100000) + "</Group>"),
        chartXml(
            "<Axis number=\"1\">" + repeated("<ValueLabel value=\"1\" text=\"v\"/>", 100000) + "</Axis>"),
        chartXml("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"100000\"><Y>"
            + repeated("1 ", 100000) + "</Y></Series></Group>"),
        // A reference may stand for a space, and each is counted as a number.
        chartXml("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"100000\"><Y>"
            + repeated("1&#32;", 100000) + "</Y></Series></Group>"),
        // Comments part the list's text but not the list: it is charged as one.
        chartXml("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"100000\"><Y>"
            + repeated("1 2 3 4 5 6 7 8 9 10 <!---->", 10000) + "</Y></Series></Group>"),
    };
    for (const QByteArray& xml : lists) {
        SCOPED_TRACE(xml.mid(60, 60).toStdString());
        ChartModel::UnpackAllowance small { 1000000 };
        expectRefused(xml, beyond, small);
        ChartModel::UnpackAllowance a { 1000000 };
        ChartModel m;
        EXPECT_FALSE(m.load(xml, nullptr, &a));
        EXPECT_TRUE(a.exceeded);
    }

    // A list of blanks of every kind states no numbers: the reader is handed the text a piece at a time and
    // keeps none of the blanks, so the list is charged as its one number alone is.
    auto withList = [](const QByteArray& list) {
        return chartXml(
            "<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"1\"><Y>" + list + "</Y></Series></Group>");
    };
    ChartModel::UnpackAllowance alone { 1000 };
    ASSERT_TRUE(ChartModel().load(withList("7"), nullptr, &alone));
    for (const char blank : { ' ', '\t', '\n', '\r' }) {
        SCOPED_TRACE(int(blank));
        ChartModel m;
        ChartModel::UnpackAllowance a { 1000 };
        QString error;
        ASSERT_TRUE(m.load(withList(QByteArray(1000000, blank) + "7"), &error, &a)) << error.toStdString();
        EXPECT_EQ(m.group(1).y(1, 1), 7.0);
        EXPECT_EQ(a.used, alone.used);
    }
}

// Each list on its own, as long as the reading makes it, takes no more than it was charged and what the
// project weighs the bytes for (see below); its vector or list doubles on the way.
TEST(ChartXmlScan, EachListTakesNoMoreThanItIsCharged)
{
    const QByteArray lists[] = {
        chartXml(repeated("<Label/>", 200000)),
        chartXml(repeated("<Label name=\"n\" text=\"t\"><Font name=\"f\"/></Label>", 100000)),
        chartXml(repeated("<Marker key=\"k\"/>", 200000)),
        chartXml("<Group number=\"1\" numSeries=\"1\">" + repeated("<PointLabel text=\"p\"/>", 200000)
            + "</Group>"),
        chartXml("<Group number=\"1\" numSeries=\"1\">" + repeated("<SeriesLabel/>", 200000) + "</Group>"),
        chartXml(
            "<Axis number=\"1\">" + repeated("<ValueLabel value=\"1\" text=\"v\"/>", 200000) + "</Axis>"),
        chartXml("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"500000\"><X>"
            + repeated("1 ", 500000) + "</X><Y>" + repeated("2 ", 500000) + "</Y></Series></Group>"),
    };
    for (const QByteArray& xml : lists) {
        SCOPED_TRACE(xml.mid(60, 60).toStdString());
        qint64 peak = 0;
        const QuietHeap quiet;
        const qint64 before = heapBytesInUse();
        ChartModel m;
        ChartModel::UnpackAllowance charged;
        QString error;
        ASSERT_TRUE(m.load(xml, &error, &charged, [&] {
            peak = std::max(peak, heapBytesInUse() - before);
            return true;
        })) << error.toStdString();
        peak = std::max(peak, heapBytesInUse() - before);
        EXPECT_LE(peak, charged.used + 3 * xml.size()) << peak << " bytes taken while " << charged.used
                                                       << " were charged for " << xml.size() << " bytes";
    }
}

// A chart of every element the writer writes, long texts and texts in Base64 among them, reads back the
// same, is weighed without being read as it is charged when read, and takes no more while it is read than
// it was charged and what the project weighs its bytes for: Qt's reader holds the text decoded (two bytes a
// byte), and a text on its way is copied and, from Base64, decoded.
TEST(ChartXmlScan, AnHonestChartIsChargedAtLeastWhatItsReadingTakes)
{
    ChartModel m;
    m.header().text = QString(100000, u'h');
    m.footer().text = QStringLiteral("bell\a") + QString(50000, u'f'); // written in Base64
    m.axis(1).title = QStringLiteral("x");
    for (int i = 0; i < 20000; ++i)
        m.axis(1).addValueLabel(i, QStringLiteral("v%1").arg(i));
    for (int g = 1; g <= 2; ++g) {
        ChartGroup& group = m.group(g);
        group.setNumSeries(3);
        for (int s = 1; s <= 3; ++s) {
            for (int p = 1; p <= 30000; ++p)
                group.setY(s, p, p * 0.25 + s);
            group.setX(s, 7, 1.5);
            group.seriesLabels() << QStringLiteral("series %1").arg(s);
        }
        for (int p = 0; p < 20000; ++p)
            group.pointLabels() << (p % 3 ? QStringLiteral("p%1").arg(p)
                                          : QStringLiteral("tab\t%1\x01").arg(p));
    }
    for (int i = 0; i < 5000; ++i) {
        ChartLabel l;
        l.name = QStringLiteral("label %1").arg(i);
        l.text = i % 2 ? QStringLiteral("text") : QStringLiteral("control\x02");
        l.font.name = QStringLiteral("Courier");
        m.addLabel(l);
        m.marker(QStringLiteral("marker %1").arg(i)).isShowing = true;
    }
    const QByteArray bytes = m.save();
    ASSERT_TRUE(bytes.contains("textB64=")); // the Base64 form is among them

    qint64 peak = 0;
    const QuietHeap quiet;
    const qint64 before = heapBytesInUse();
    ChartModel back;
    ChartModel::UnpackAllowance charged;
    QString error;
    ASSERT_TRUE(back.load(bytes, &error, &charged, [&] {
        peak = std::max(peak, heapBytesInUse() - before);
        return true;
    })) << error.toStdString();
    peak = std::max(peak, heapBytesInUse() - before);
    EXPECT_TRUE(back == m);
    ASSERT_GT(charged.used, 0);
    EXPECT_LE(peak, charged.used + 3 * bytes.size())
        << peak << " bytes taken while " << charged.used << " were charged for " << bytes.size() << " bytes";

    ChartModel::UnpackAllowance weighed;
    EXPECT_TRUE(ChartModel::weigh(bytes, weighed, &error)) << error.toStdString();
    EXPECT_EQ(weighed.used, charged.used);
    ChartModel::UnpackAllowance short_ { charged.used - 1 };
    ChartModel refused = chartHoldingSomething();
    EXPECT_FALSE(refused.load(bytes, &error, &short_));
    EXPECT_TRUE(short_.exceeded);
    EXPECT_EQ(refused.header().text, QStringLiteral("before"));

    // In the packed form the labels and markers stay in the head, which is charged as the XML form is;
    // Save weighs the part as Open charges it.
    const QByteArray packed = m.savePacked();
    ChartModel fromPacked;
    ChartModel::UnpackAllowance packedCharge;
    ASSERT_TRUE(fromPacked.load(packed, &error, &packedCharge)) << error.toStdString();
    EXPECT_TRUE(fromPacked == m);
    EXPECT_EQ(m.packedWeight(), packedCharge.used);
    ChartModel::UnpackAllowance packedWeighed;
    EXPECT_TRUE(ChartModel::weigh(packed, packedWeighed));
    EXPECT_EQ(packedWeighed.used, packedCharge.used);
    ChartModel::UnpackAllowance headShort { packedCharge.used - 1 };
    EXPECT_FALSE(ChartModel::weighPacked(packed, headShort));
    EXPECT_TRUE(headShort.exceeded);
}

// A chart in another encoding than UTF-8 is read from the text the look decoded, held whole while the
// reader is handed it: charged two bytes a unit of that text beside what the same chart in UTF-8 is
// charged, and its reading takes no more than that.
TEST(ChartXmlScan, AChartInUtf16IsChargedItsDecodedText)
{
    ChartModel m;
    m.header().text = QStringLiteral("Weights");
    m.group(1).setNumSeries(1);
    std::vector<double> y(200000);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 74.0 + double(i % 1000) / 1000;
    m.group(1).assignY(1, y);
    const QByteArray utf8 = m.save();
    QString text = QString::fromUtf8(utf8);
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16 = encoder.encode(text);
    ASSERT_TRUE(utf16.startsWith("\xFF\xFE"));

    ChartModel::UnpackAllowance asUtf8;
    ChartModel::UnpackAllowance asUtf16;
    QString error;
    ASSERT_TRUE(ChartModel::weigh(utf8, asUtf8, &error)) << error.toStdString();
    ASSERT_TRUE(ChartModel::weigh(utf16, asUtf16, &error)) << error.toStdString();
    EXPECT_EQ(asUtf16.used - asUtf8.used, 2 * text.size());

    ChartModel back;
    ChartModel::UnpackAllowance charged;
    qint64 peak = 0;
    const QuietHeap quiet;
    const qint64 before = heapBytesInUse();
    ASSERT_TRUE(back.load(utf16, &error, &charged, [&] {
        peak = std::max(peak, heapBytesInUse() - before);
        return true;
    })) << error.toStdString();
    EXPECT_TRUE(back == m);
    EXPECT_EQ(charged.used, asUtf16.used);
    EXPECT_LE(peak, charged.used + 3 * utf16.size());
}

// The scan tells whether a list's own x go back from their texts: plain decimals compared as decimals, any
// other text read as a number, as the drawing compares the doubles they read as (a hole passed over); where
// two decimals apart read as one double, it tells them going back, as it cannot tell otherwise cheaply.
TEST(ChartXmlScan, AListsOwnXGoBackAsTheirNumbersDo)
{
    const struct {
        const char* texts;
        bool back;
    } cases[] = {
        { "0.25 0.5 0.75 1 12 12.5", false }, { "1 2 10 9", true }, { "-3 -2.5 -0 0 0.0 1", false },
        { "0.1 0.10 0.100", false }, { "0.5 1e-07", true }, { "1e-07 0.5 5E-1 6e-1", false },
        { "2 1e0", true }, { "-1e3 -999.5", false }, { "5 1e+308 7 6", true }, { "5 inf 6", false },
        // Read as numbers beside a decimal of 19 digits: one double, as the drawing sees them.
        { "1234567890123456789 1234567890123456790 1.2345678901234567891e18", false },
        { "9007199254740993 9007199254740992", true }, // one double, two decimals apart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts);
        chartxml::XTextOrder order;
        for (const QByteArray& t : QByteArray(c.texts).split(' ')) {
            bool none = true;
            ASSERT_TRUE(order.take(reinterpret_cast<const uchar*>(t.constData()), t.size(), none));
            EXPECT_FALSE(none);
        }
        EXPECT_EQ(order.goesBack(), c.back);
    }
}
