// The project parts' fast paths against the plain ones: a chart's point lists are written as the shortest
// text of each double and read by the program's one number rule (every value must come back bit for bit,
// every number token must read as C's strtod reads it, and any other is refused); a worksheet's cells are
// written by hand in the form QXmlStreamWriter gives them (the same bytes, the same texts back).
#include "platform/basic/XmlText.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include "TestSupport.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <map>
#include <stdlib.h>

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(PartFastPath, ChartPointsComeBackBitForBit)
{
    const double values[] = {
        74.002, 74.0123, -0.0, 0.0, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 1e-310,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 123456789012345678.0, 1e22,
        -1e-22, 5e-324, 9007199254740993.0, 0.000123456789, chart::HoleValue,
    };
    chart::ChartModel m;
    chart::ChartGroup& g = m.group(2);
    g.setNumSeries(3);
    int p = 0;
    for (double v : values) {
        ++p;
        g.setY(1, p, v);
        g.setY(2, p, -v / 7.0);
        if (p % 3 != 0) // every third point keeps no x of its own
            g.setX(2, p, v / 3.0);
    }
    g.setY(3, 4, 1.5); // points 1..3 of series 3 are holes
    g.setY(1, p + 1, std::numeric_limits<double>::quiet_NaN());

    const QByteArray bytes = m.save();
    ASSERT_FALSE(bytes.isEmpty());
    chart::ChartModel back;
    QString error;
    ASSERT_TRUE(back.load(bytes, &error)) << error.toStdString();
    const chart::ChartGroup& b = back.group(2);
    ASSERT_EQ(b.numSeries(), 3);
    for (int s = 1; s <= 3; ++s) {
        ASSERT_EQ(b.numPoints(s), g.numPoints(s)) << "series " << s;
        for (int q = 1; q <= g.numPoints(s); ++q) {
            SCOPED_TRACE(testing::Message() << "series " << s << " point " << q);
            EXPECT_EQ(b.hasOwnX(s, q), g.hasOwnX(s, q));
            EXPECT_EQ(chart::isHole(b.y(s, q)), chart::isHole(g.y(s, q)));
            if (!chart::isHole(g.y(s, q))) {
                EXPECT_TRUE(sameBits(b.y(s, q), g.y(s, q))) << b.y(s, q) << " vs " << g.y(s, q);
            }
            if (g.hasOwnX(s, q)) {
                EXPECT_TRUE(sameBits(b.x(s, q), g.x(s, q))) << b.x(s, q) << " vs " << g.x(s, q);
            }
        }
    }
    EXPECT_TRUE(back == m);
}

TEST(PartFastPath, ANumberTokenReadsAsStrtodReadsItAndAnyOtherIsRefused)
{
    // Plain decimals, signs, exponents, edges of the double range, and the spellings of an infinity and of
    // NaN that writers of the XML form used for a hole.
    const QStringList numbers { "74.002", "-74.002", "+5", "-0", "0", ".5", "5.", "00012", "1e5", "7E-3",
        "1e+308", "1e-400", "-1e-400", "1e400", "4.9406564584124654e-324", "2.2250738585072014e-308",
        "1.7976931348623157e308", "1.7976931348623159e308",
        "74.00200000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "9007199254740993", "123456789012345678901234567890", "nan", "-nan", "NaN", "inf", "-inf",
        "Infinity" };
    QByteArray ys;
    for (const QString& t : numbers)
        ys += t.toUtf8() + "  ";
    auto chartOf = [](qsizetype points, const QByteArray& ys) {
        return "<OrvexChart version=\"1\"><Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\""
            + QByteArray::number(points) + "\"><Y>" + ys + "</Y></Series></Group></OrvexChart>";
    };
    chart::ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(chartOf(numbers.size(), ys), &error)) << error.toStdString();
    ASSERT_EQ(m.group(1).numPoints(1), numbers.size());
    // C's own reading in the C locale: R and every other reader take a decimal the same way, a number too
    // small for the doubles as 0.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    for (int i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i].toStdString());
        const double plain = strtod_l(numbers[i].toLatin1().constData(), nullptr, cLocale);
        const double read = m.group(1).y(1, i + 1);
        if (!std::isfinite(plain) || plain == chart::HoleValue) {
            EXPECT_TRUE(chart::isHole(read)) << read;
        } else {
            EXPECT_TRUE(sameBits(read, plain)) << read << " vs " << plain;
        }
    }
    EXPECT_TRUE(sameBits(m.group(1).y(1, 12), 0.0));

    // No writer writes anything else, nor "-" (a point without its own x) among values: each is refused,
    // its point named, where it once became a hole without a word; what looks like a blank by its code.
    const QStringList noNumbers { "abc", "0x10", "1,5", "-", "1.5e", "e5", "--1", "1_000", "nan(1)",
        "infinite", QStringLiteral("1\u00A02"), QStringLiteral("\uFF11") };
    for (const QString& t : noNumbers) {
        SCOPED_TRACE(t.toStdString());
        chart::ChartModel refused;
        EXPECT_FALSE(refused.load(chartOf(3, "1 " + t.toUtf8() + " 3"), &error));
        QString shown = t;
        shown.replace(QStringLiteral("\u00A0"), QStringLiteral("<U+00A0>"));
        EXPECT_EQ(error,
            QStringLiteral(
                "chart file damaged: series 1 of group 1, the value of point 2: \"%1\" is no number")
                .arg(shown));
    }
}

TEST(PartFastPath, SheetCellsAreWrittenAsTheXmlWriterWritesThemAndReadBack)
{
    QString longText;
    for (int i = 0; i < 5000; ++i)
        longText.append(QChar(char16_t(i % 3 == 0 ? u'&' : 0xAC00 + i % 500)));
    const QStringList texts {
        "74.002", "-1.5E-07", "a<b>&\"c\" 'd'", "tab\there", "two\r\nlines", "\n", "   spaces  ", "]]>",
        "\u00e9t\u00e9 \uCE21\uC815\uAC12", "emoji \U0001F600 end", QStringLiteral("ctrl \x01 bell \x07"),
        QStringLiteral("lone ") + QChar(char16_t(0xD800)) + QStringLiteral(" surrogate"), QString(QChar(char16_t(0xFFFE))),
        QString(QChar(char16_t(0xDC00))), "&amp;", "&#10;", longText,
    };
    grid::SheetModel sheet;
    sheet.setMaxRows(20000);
    // Scattered over columns and rows so that column runs, gaps and high rows are written too.
    QByteArray plain; // the plain path for the same cells, in column-row order
    QXmlStreamWriter w(&plain);
    w.writeStartElement(QStringLiteral("X"));
    std::map<std::pair<int, int>, QString> cells;
    for (int i = 0; i < texts.size(); ++i)
        cells[{ 1 + i % 4, 1 + i * 997 }] = texts[i];
    for (const auto& [at, text] : cells) {
        sheet.setText(at.first, at.second, text);
        w.writeEmptyElement(QStringLiteral("Cell"));
        w.writeAttribute(QStringLiteral("col"), QString::number(at.first));
        w.writeAttribute(QStringLiteral("row"), QString::number(at.second));
        basic::writeXmlText(w, QStringLiteral("text"), QStringLiteral("textBase64"), text);
    }
    w.writeEndElement();
    const qsizetype from = plain.indexOf("<Cell");
    const qsizetype to = plain.lastIndexOf("</X>");
    ASSERT_GT(from, 0);
    const QByteArray plainCells = plain.mid(from, to - from);

    const QByteArray saved = sheet.save();
    ASSERT_FALSE(saved.isEmpty());
    const qsizetype savedFrom = saved.indexOf("<Cell");
    ASSERT_GT(savedFrom, 0);
    EXPECT_EQ(saved.mid(savedFrom), plainCells + "</OrvexSheet>\n");

    grid::SheetModel back;
    QString error;
    ASSERT_TRUE(back.load(saved, &error)) << error.toStdString();
    for (const auto& [at, text] : cells) {
        SCOPED_TRACE(testing::Message() << "column " << at.first << " row " << at.second);
        EXPECT_EQ(back.text(at.first, at.second), basic::withoutLoneSurrogates(text));
    }
    // The whole document, formats and header texts included, is what QXmlStreamWriter writes for the
    // same elements and attributes.
    grid::SheetModel formatted;
    formatted.setText(2, 3, QStringLiteral("x\"<&>\t"));
    formatted.setFontName(grid::Block { 1, 1, 3, 4 }, QStringLiteral("Noto \"Sans\" & <CJK> \uD55C"));
    formatted.setFontBold(grid::Block::cell(2, 3), true);
    formatted.setForeColor(grid::Block { 2, 1, 2, 500 }, 0x00FF8040u);
    formatted.setFontSize(grid::Block::cell(5, 5), 10.5);
    grid::CellType button;
    button.kind = grid::CellKind::Button;
    button.buttonText = QStringLiteral("Start\r\n\"go\"");
    button.buttonShadow = 5;
    button.currencySymbol = QStringLiteral("\u20A9<");
    formatted.setCellType(grid::Block::cell(4, 4), button);
    formatted.setTag(QStringLiteral(" r; P; A & \x02"));
    formatted.setSheetValue(QStringLiteral("GageTolerance"), QStringLiteral("0.5"));
    formatted.mergeCells(grid::Block { 1, 6, 3, 7 });
    formatted.setColWidth(2, 123.5);
    formatted.setRowHidden(9, true);
    const QByteArray ours = formatted.save();
    ASSERT_FALSE(ours.isEmpty());
    QByteArray copied;
    {
        QXmlStreamReader reader(ours);
        QXmlStreamWriter writer(&copied);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.tokenType() != QXmlStreamReader::Invalid)
                writer.writeCurrentToken(reader);
        }
        ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    }
    EXPECT_EQ(ours, copied);

    // Once read, a lone surrogate is U+FFFD, which XML carries as text: from then on a save reads back
    // to the same bytes.
    const QByteArray again = back.save();
    grid::SheetModel third;
    ASSERT_TRUE(third.load(again, &error)) << error.toStdString();
    EXPECT_EQ(third.save(), again);
}
