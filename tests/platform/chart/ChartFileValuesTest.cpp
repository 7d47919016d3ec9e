// Values a chart file does not carry as they stand (±infinity among the points, NaN and ±infinity as value
// labels' values, lone surrogates in label texts): the packed form and the XML form write them alike and
// read them alike, so that a chart reopens the same from either.
#include "LongChartModel.h"
#include "PackedChartRecords.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXmlReader.h"

#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace chart;

namespace {

constexpr double ValuesInf = std::numeric_limits<double>::infinity();
const double ValuesNaN = std::numeric_limits<double>::quiet_NaN();
const QChar Lone(char16_t(0xD800));
const QChar LoneLow(char16_t(0xDC00));
const QChar Mended(QChar::ReplacementCharacter);
const QString Pair = QString::fromUtf8("\xf0\x9f\x93\x88"); // one character of two units

// The chart as analyses can leave it: an overflowing statistic is an infinity, drawn as a hole.
ChartModel chartOfValuesNoFileCarries()
{
    ChartModel m;
    ChartGroup& g = m.group(1);
    g.setNumSeries(4);
    g.assignY(1, { 1.5, ValuesInf, -ValuesInf, HoleValue, -2 });
    g.assignX(1, { 1, 2, ValuesInf, -ValuesInf, ValuesNaN });
    // Series 2's infinite x of its own stands where series 1 has an x: it must stay a hole of its own.
    g.assignY(2, { 7, 8, 9 });
    g.assignX(2, { ValuesInf, ValuesNaN, 3.5 });
    g.fillY(3, 4, ValuesInf);
    g.fillY(4, 2, -ValuesInf);
    g.pointLabels() << QStringLiteral("S") + Lone << Pair << QString(LoneLow) + Lone
                    << QStringLiteral("plain");
    // Points that are all holes as a file keeps them, though not bit for bit.
    m.group(2).setNumSeries(1);
    m.group(2).assignY(1, { ValuesInf, HoleValue, -ValuesInf });
    Axis& y2 = m.axis(3);
    y2.addValueLabel(ValuesNaN, QStringLiteral("none"));
    y2.addValueLabel(ValuesInf, QStringLiteral("above"));
    y2.addValueLabel(-ValuesInf, QStringLiteral("below"));
    y2.addValueLabel(-0.0, QStringLiteral("zero"));
    y2.addValueLabel(4.25, QStringLiteral("a") + Lone + QStringLiteral("b"));
    m.axis(1).addValueLabel(1, QString(LoneLow));
    return m;
}

// The same chart as both forms keep it, written out by hand.
ChartModel chartAsAFileKeepsIt()
{
    ChartModel m;
    ChartGroup& g = m.group(1);
    g.setNumSeries(4);
    g.assignY(1, { 1.5, HoleValue, HoleValue, HoleValue, -2 });
    g.assignX(1, { 1, 2, HoleValue, HoleValue, ValuesNaN });
    g.assignY(2, { 7, 8, 9 });
    g.assignX(2, { HoleValue, ValuesNaN, 3.5 });
    g.fillY(3, 4, HoleValue);
    g.fillY(4, 2, HoleValue);
    g.pointLabels() << QStringLiteral("S") + Mended << Pair << QString(Mended) + Mended
                    << QStringLiteral("plain");
    m.group(2).setNumSeries(1);
    m.group(2).fillY(1, 3, HoleValue);
    Axis& y2 = m.axis(3);
    y2.addValueLabel(0, QStringLiteral("none"));
    y2.addValueLabel(0, QStringLiteral("above"));
    y2.addValueLabel(0, QStringLiteral("below"));
    y2.addValueLabel(0, QStringLiteral("zero"));
    y2.addValueLabel(4.25, QStringLiteral("a") + Mended + QStringLiteral("b"));
    m.axis(1).addValueLabel(1, QString(Mended));
    return m;
}

} // namespace

TEST(ChartFileValues, AChartSavedInEitherFormReopensTheSame)
{
    const ChartModel chart = chartOfValuesNoFileCarries();
    const ChartModel expected = chartAsAFileKeepsIt();
    // Both writers write the chart as a file keeps it (the XML form spells a text that held a lone surrogate
    // in Base64).
    const QByteArray packed = chart.savePacked();
    const QByteArray xml = chart.save();
    EXPECT_EQ(packed, expected.savePacked());
    EXPECT_FALSE(xml.contains("inf")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("nan")) << xml.toStdString();

    std::vector<ChartModel> reopened;
    for (const QByteArray& bytes : { packed, xml }) {
        SCOPED_TRACE(bytes.left(5).toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        ChartModel m;
        QString error;
        ASSERT_TRUE(m.load(bytes, &error)) << error.toStdString();
        EXPECT_TRUE(longchart::sameChart(m, expected));
        const ChartGroup& g = m.group(1);
        EXPECT_TRUE(g.hasOwnX(2, 1));
        EXPECT_EQ(g.x(2, 1), HoleValue);
        EXPECT_EQ(g.x(2, 2), 2.0); // none of its own: series 1's
        EXPECT_EQ(g.y(3, 4), HoleValue);
        EXPECT_EQ(g.pointLabels()[0], QStringLiteral("S") + Mended);
        EXPECT_EQ(m.axis(3).valueLabels[0], (ValueLabel { 0, QStringLiteral("none") }));
        EXPECT_EQ(m.axis(3).valueLabels[4],
            (ValueLabel { 4.25, QStringLiteral("a") + Mended + QStringLiteral("b") }));
        reopened.push_back(std::move(m));
    }
    EXPECT_TRUE(longchart::sameChart(reopened[0], reopened[1]));
}

// Files written before both forms kept one rule: the packed form kept the values bit for bit, the XML form
// wrote an infinity as "inf" (and an XML file in UTF-7 can spell a lone surrogate). Both read as one chart.
TEST(ChartFileValues, OlderFilesHoldingThemReadTheSameInEitherForm)
{
    using namespace packedchart;
    const QByteArray packed = packedHead() + seriesRecord('Y', 1, 1, 3)
        + rawNumbers(0, { 1, ValuesInf, -ValuesInf }) + seriesRecord('X', 1, 1, 3)
        + rawNumbers(0, { ValuesInf, 2, ValuesNaN }) + seriesRecord('F', 1, 2, 3) + le(-ValuesInf) + "L"
        + le(quint8(3)) + le(quint32(3)) + rawNumbers(0, { ValuesNaN, ValuesInf, -0.0 })
        + packedText(QStringLiteral("n")) + packedText(QStringLiteral("a") + Lone)
        + packedText(QString(LoneLow)) + "P" + le(quint8(1)) + le(quint32(2))
        + packedText(QStringLiteral("S") + LoneLow + QStringLiteral("x")) + packedText(Pair) + "E";
    // "+2AA-" is U+D800 in UTF-7, "+3AA-" U+DC00 and "+2D3cyA-" the pair.
    const QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><OrvexChart version=\"1\">"
          "<Axis number=\"3\"><ValueLabel value=\"nan\" text=\"n\"/>"
          "<ValueLabel value=\"inf\" text=\"a+2AA-\"/><ValueLabel value=\"-0\" text=\"+3AA-\"/></Axis>"
          "<Group number=\"1\" numSeries=\"2\"><Series number=\"1\" points=\"3\"><X>inf 2 -</X>"
          "<Y>1 inf -inf</Y></Series><Series number=\"2\" points=\"3\"><X>- - -</X>"
          "<Y>-inf -1e999 -inf</Y></Series><PointLabel text=\"S+3AA-x\"/>"
          "<PointLabel text=\"+2D3cyA-\"/></Group></OrvexChart>";
    ChartModel expected;
    ChartGroup& g = expected.group(1);
    g.setNumSeries(2);
    g.assignY(1, { 1, HoleValue, HoleValue });
    g.assignX(1, { HoleValue, 2, ValuesNaN });
    g.fillY(2, 3, HoleValue);
    g.pointLabels() << QStringLiteral("S") + Mended + QStringLiteral("x") << Pair;
    expected.axis(3).valueLabels = ValueLabels { { 0, QStringLiteral("n") },
        { 0, QStringLiteral("a") + Mended }, { 0, QString(Mended) } };

    std::vector<ChartModel> read;
    for (const QByteArray& bytes : { packed, xml }) {
        SCOPED_TRACE(bytes.left(5).toStdString());
        ChartModel m;
        QString error;
        ASSERT_TRUE(m.load(bytes, &error)) << error.toStdString();
        EXPECT_TRUE(longchart::sameChart(m, expected));
        EXPECT_TRUE(m.group(1).hasOwnX(1, 1)); // an infinite x is a hole of the series' own
        read.push_back(std::move(m));
    }
    EXPECT_TRUE(longchart::sameChart(read[0], read[1]));
}

// A number an element's attribute carries is read as Qt reads it, whichever way it is spelled: a plain
// decimal by the quick way, anything else as Qt does; no finite number keeps the fallback.
TEST(ChartFileValues, AnAttributesNumberIsReadAsQtReadsIt)
{
    const char* spellings[]
        = { "1", "0.1", "-0", "74.0020", ".5", "5.", "1e5", "1E-5", "1e+5", "+1", " 1", "1 ", "1e-300",
              "4.9406564584124654e-324", "1e-400", "1e400", "-1e400", "123456789012345678901234567890",
              "0.30000000000000004", "1e", "e1", "-", "--1", "1-2", "0x10", "inf", "-inf", "nan", "1,5", "" };
    for (const char* s : spellings) {
        SCOPED_TRACE(s);
        const QString text = QString::fromLatin1(s);
        bool ok = false;
        const double qt = QStringView(text).toDouble(&ok);
        const double expected = ok && std::isfinite(qt) ? qt : -7.25;
        const double read = chart::chartxml::Reader::num(QStringView(text), -7.25);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << read;
    }
}
