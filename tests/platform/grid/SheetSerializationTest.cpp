// The grid's saved form: a whole sheet round-trips, unknown elements are skipped, bad input is refused.
#include "platform/basic/XmlLook.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlWeight.h"

#include "HeapInUse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace grid;

namespace {

// A sheet that sets something of every kind the saved form has to carry.
void buildFullSheet(SheetModel& m)
{
    m.setMaxCols(40);
    m.setMaxRows(3000);
    m.setColHeaderRows(2);
    m.setColHeadersAutoText(2); // not the defaults, so that losing them shows
    m.setColHeadersAutoTextIndex(1);
    m.setUserColAction(1);
    m.setAllowDragDrop(true);
    m.setClipboardOptions(3);
    m.setTag(QStringLiteral("2;3;Factor A;Factor B"));
    m.setText(1, 1, QStringLiteral("12.5"));
    m.setText(2, 1, QStringLiteral("  blanks kept  "));
    m.setText(3, 1, QStringLiteral("line\r\nbreak\tand tab"));
    m.setText(4, 1, QStringLiteral("ctrl\x01\x1f char"));
    m.setText(5, 1, QStringLiteral("\u00ED\uC548\uB155 <&> \"q\""));
    m.setText(6, 1, QStringLiteral("\uFEFFmark first, ctrl\x02")); // U+FEFF is the text's own, no mark
    m.setNumber(1, 2999, 1.0 / 7.0);
    m.setText(2, HeaderRow2, QStringLiteral("Weight"));
    m.setText(3, HeaderRow1, QStringLiteral("own letter"));
    m.setText(RowNumberCol, 4, QStringLiteral("r4"));
    m.setColWidth(RowNumberCol, 6);
    m.setColWidth(2, 15.5);
    m.setRowHeight(HeaderRow1, 15);
    m.setRowHeight(7, 30);
    m.setColHidden(6, true);
    m.setRowHidden(8, true);
    m.setRowHidden(HeaderRow2, true);
    m.setDefaultFontSize(9.75);
    m.setFontName(Block { 1, 1, 2, 2 }, QStringLiteral("Arial"));
    m.setFontBold(Block { 3, -1, 3, -1 }, true);
    m.setFontItalic(Block { -1, 9, -1, 9 }, true);
    m.setFontUnderline(Block { 1, 10, 30, 2000 }, true); // a range record
    m.setForeColor(Block::cell(1, 1), 0x0000FF);
    m.setBackColor(Block::cell(1, 1), 0xC0FFEE);
    m.setTypeHAlign(Block::cell(3, 1), HAlign::Right); // later than the column's bold: both hold
    m.setFontBold(Block::cell(3, 1), false);
    m.setFontSize(Block::cell(2, HeaderRow2), 10);
    m.setCellType(Block::cell(1, 3), CellType::number(2, true));
    m.setCellType(Block::cell(2, 3), CellType::currency(1, false, true, QStringLiteral("$")));
    m.setCellType(Block::cell(3, 3), CellType::text(CharSet::Alphanumeric));
    m.setCellType(Block::cell(4, 3), CellType::button(QStringLiteral("Start ANOVA"), 5));
    m.setCellType(Block::cell(5, 3), CellType::pictureOf(QByteArray("\x89PNG\r\n\x1a\n\0\1", 10)));
    m.setMaxTextLength(Block::cell(6, 3), 12);
    m.setSelection(4, 20, 2, 1);
}

} // namespace

TEST(SheetSerialization, WholeSheetRoundTrips)
{
    SheetModel a;
    buildFullSheet(a);
    const QByteArray bytes = a.save();

    SheetModel b;
    QString error;
    ASSERT_TRUE(b.load(bytes, &error)) << error.toStdString();
    EXPECT_EQ(b.save(), bytes); // nothing lost or reordered

    EXPECT_EQ(b.maxCols(), 40);
    EXPECT_EQ(b.maxRows(), 3000);
    EXPECT_EQ(b.colHeaderRows(), 2);
    EXPECT_EQ(b.userColAction(), 1);
    EXPECT_TRUE(b.allowDragDrop());
    EXPECT_EQ(b.tag(), QStringLiteral("2;3;Factor A;Factor B"));
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(b.text(col, 1), a.text(col, 1)) << col;
    EXPECT_EQ(b.text(3, 1), QStringLiteral("line\r\nbreak\tand tab"));
    EXPECT_EQ(b.text(4, 1), QStringLiteral("ctrl\x01\x1f char"));
    // A number written as a double keeps that double until saved; the file holds its text, so the
    // reopened cell reads the text's value (1/7 to 15 digits).
    EXPECT_EQ(a.value(1, 2999), 1.0 / 7.0);
    EXPECT_EQ(b.value(1, 2999), 0.142857142857143);
    EXPECT_EQ(b.text(1, 2999), a.text(1, 2999));
    EXPECT_EQ(b.dataRowCnt(), 2999);
    EXPECT_EQ(b.headerText(2, 1), QStringLiteral("Weight"));
    EXPECT_EQ(b.headerText(3, 0), QStringLiteral("own letter"));
    EXPECT_EQ(b.rowHeaderText(4), QStringLiteral("r4"));
    EXPECT_DOUBLE_EQ(b.colWidth(2), 15.5);
    EXPECT_DOUBLE_EQ(b.rowHeight(HeaderRow1), 15);
    EXPECT_TRUE(b.colHidden(6));
    EXPECT_TRUE(b.rowHidden(8));
    EXPECT_TRUE(b.rowHidden(HeaderRow2));
    EXPECT_EQ(b.fontName(2, 2), QStringLiteral("Arial"));
    EXPECT_TRUE(b.fontBold(3, 2));
    EXPECT_FALSE(b.fontBold(3, 1)); // the later cell setting still wins after loading
    EXPECT_EQ(b.typeHAlign(3, 1), HAlign::Right);
    EXPECT_TRUE(b.fontItalic(20, 9));
    EXPECT_TRUE(b.fontUnderline(30, 2000));
    EXPECT_FALSE(b.fontUnderline(31, 2000));
    EXPECT_EQ(b.foreColor(1, 1), 0x0000FFu);
    EXPECT_EQ(b.backColor(1, 1), 0xC0FFEEu);
    EXPECT_DOUBLE_EQ(b.fontSize(2, HeaderRow2), 10);
    EXPECT_DOUBLE_EQ(b.fontSize(9, 9), 9.75);
    EXPECT_EQ(b.colHeadersAutoText(), 2);
    EXPECT_EQ(b.colHeadersAutoTextIndex(), 1);
    EXPECT_EQ(b.clipboardOptions(), 3);
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(b.style(col, 3), a.style(col, 3)) << col;
    EXPECT_EQ(b.cellType(4, 3).buttonShadow, 5);
    EXPECT_EQ(b.cellType(5, 3).picture, QByteArray("\x89PNG\r\n\x1a\n\0\1", 10));
    EXPECT_EQ(b.selection(), (Block { 4, 20, 2, 1 }));
    EXPECT_TRUE(b.isBlockSelected());

    // A setting made after loading still wins over everything loaded.
    b.setFontBold(Block { -1, -1, -1, -1 }, false);
    EXPECT_FALSE(b.fontBold(3, 2));
}

TEST(SheetSerialization, UnknownElementsAreSkipped)
{
    const QByteArray bytes = "<?xml version=\"1.0\"?>"
                             "<OrvexSheet version=\"2\" maxCols=\"5\" maxRows=\"5\">"
                             "<Sparkline col=\"1\"><Point/></Sparkline>"
                             "<Cell col=\"2\" row=\"3\" text=\"kept\"/>"
                             "<Cell col=\"9\" row=\"1\" text=\"outside the sheet\"/>"
                             "</OrvexSheet>";
    SheetModel m;
    ASSERT_TRUE(m.load(bytes));
    EXPECT_EQ(m.text(2, 3), QStringLiteral("kept"));
    EXPECT_EQ(m.dataColCnt(), 2);
}

TEST(SheetSerialization, BadInputLeavesTheSheetUnchanged)
{
    const QByteArray cases[] = {
        "", "not xml at all", "<Other version=\"1\"/>",
        "<OrvexSheet maxCols=\"5\"/>", // no version
        "<OrvexSheet version=\"1\" maxCols=\"5\"><Cell col=\"1\" row=\"1\"", // cut short
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        SheetModel m;
        m.setText(1, 1, QStringLiteral("before"));
        QString error;
        EXPECT_FALSE(m.load(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(m.text(1, 1), QStringLiteral("before"));
    }
}

// Named values a window keeps with its sheet (a study's tolerance) travel in the sheet's file; an empty
// value removes its name, and a file cannot make the sheet keep more than the limit.
TEST(SheetSerialization, SheetValuesTravelWithTheSheet)
{
    SheetModel a;
    a.setSheetValue(QStringLiteral("GageTolerance"), QStringLiteral("0.5"));
    a.setSheetValue(QStringLiteral("Note \u00e9\x01"), QStringLiteral("line\r\nbreak <&>"));
    a.setSheetValue(QStringLiteral("Gone"), QStringLiteral("x"));
    a.setSheetValue(QStringLiteral("Gone"), QString());
    SheetModel b;
    ASSERT_TRUE(b.load(a.save()));
    EXPECT_EQ(b.sheetValue(QStringLiteral("GageTolerance")), QStringLiteral("0.5"));
    EXPECT_EQ(b.sheetValue(QStringLiteral("Note \u00e9\x01")), QStringLiteral("line\r\nbreak <&>"));
    EXPECT_EQ(b.sheetValue(QStringLiteral("Gone")), QString());
    EXPECT_EQ(b.save(), a.save());

    QByteArray many = "<OrvexSheet version=\"1\">";
    for (int i = 0; i < SheetModel::MaxSheetValues + 50; ++i)
        many += "<Value name=\"v" + QByteArray::number(i) + "\" text=\"1\"/>";
    many += "</OrvexSheet>";
    SheetModel c;
    ASSERT_TRUE(c.load(many));
    EXPECT_EQ(c.sheetValue(QStringLiteral("v0")), QStringLiteral("1"));
    EXPECT_EQ(c.sheetValue(QStringLiteral("v%1").arg(SheetModel::MaxSheetValues - 1)), QStringLiteral("1"));
    EXPECT_EQ(c.sheetValue(QStringLiteral("v%1").arg(SheetModel::MaxSheetValues)), QString());
}

// A long sheet in the XML form read piece by piece: a stop asked for once all its bytes have come (while
// the XML is parsed) ends the reading as a failure and leaves the sheet as it was, whether the sheet's own
// reader or QXmlStreamReader (for a form only it takes) reads it.
TEST(SheetSerialization, AStopDuringTheParseOfAnXmlSheetChangesNothing)
{
    SheetModel big;
    big.setMaxRows(100000);
    for (int r = 1; r <= 100000; ++r)
        big.setText(1, r, QStringLiteral("74.%1").arg(r % 1000 * 10, 4, 10, QLatin1Char('0')));
    const QByteArray own = big.save();
    QByteArray streamOnly = own;
    streamOnly.insert(streamOnly.indexOf("?>") + 2, "<!-- a comment only QXmlStreamReader takes -->");
    for (const QByteArray* bytes : { &own, static_cast<const QByteArray*>(&streamOnly) }) {
        SCOPED_TRACE(bytes == &own ? "own reader" : "QXmlStreamReader");
        SheetModel m;
        m.setText(1, 1, QStringLiteral("kept"));
        qint64 at = 0;
        bool allCame = false;
        int askedAfter = 0;
        auto source = [&](char* into, qint64 most) {
            const qint64 n = std::min(most, qint64(bytes->size()) - at);
            std::memcpy(into, bytes->constData() + at, size_t(n));
            at += n;
            allCame = allCame || n == 0;
            return n;
        };
        const std::function<bool()> keepGoing = [&] {
            askedAfter += allCame;
            return !allCame;
        };
        QString error;
        EXPECT_FALSE(m.loadFrom(
            source, bytes->size(), &error, std::numeric_limits<qint64>::max(), nullptr, keepGoing));
        EXPECT_EQ(askedAfter, 1);
        EXPECT_EQ(m.text(1, 1), QStringLiteral("kept"));
        EXPECT_EQ(m.text(1, 2), QString());
        // Without the stop, the same bytes load.
        at = 0;
        EXPECT_TRUE(m.loadFrom(source, bytes->size(), &error)) << error.toStdString();
        EXPECT_EQ(m.text(1, 100000), QStringLiteral("74.0000"));
    }
}

// A long sheet whose XML the own reader gives up on part way (an element no writer makes, a comment, a
// malformed element) is parsed once: QXmlStreamReader goes on from there, the elements before it read
// already. What comes out is what QXmlStreamReader alone makes of the bytes, refusal and message alike;
// the reading asks whether to go on at one pace (XmlPace.h): each byte read by either reader costs
// ReaderUnit, and the look over the whole text and the feeding of the rest LookUnit a byte, so a parse
// that read every byte once asks about 17.5 times per megabyte, and a second parse from the start 26.
TEST(SheetSerialization, AnXmlSheetTheOwnReaderGivesUpOnPartWayIsParsedOnce)
{
    constexpr int Rows = 100000;
    SheetModel big;
    big.setMaxRows(Rows);
    for (int r = 1; r <= Rows; ++r)
        big.setText(1, r, QStringLiteral("74.%1").arg(r % 1000 * 10, 4, 10, QLatin1Char('0')));
    const QByteArray own = big.save();
    const qsizetype end = own.lastIndexOf("</");
    const qsizetype half = own.indexOf("<Cell", own.size() / 2);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool loads;
    };
    const Case cases[] = {
        { "a malformed element at the end",
            QByteArray(own).insert(end, "<Cell col=\"1\" row=\"1\" text=\"open\">"), false },
        { "bytes after the end", own + "<Cell/>", true }, // QXmlStreamReader stops at the root's end
        { "a comment half way", QByteArray(own).insert(half, "<!-- a comment -->"), true },
        { "an unknown element half way", QByteArray(own).insert(half, "<Sparkline col=\"1\"/>"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel alone;
        QString streamError;
        EXPECT_EQ(alone.loadWith(SheetModel::XmlReader::Stream, c.bytes, &streamError), c.loads);
        SheetModel m;
        m.setText(1, 1, QStringLiteral("kept"));
        qint64 at = 0;
        auto source = [&](char* into, qint64 most) {
            const qint64 n = std::min(most, qint64(c.bytes.size()) - at);
            std::memcpy(into, c.bytes.constData() + at, size_t(n));
            at += n;
            return n;
        };
        int asked = 0;
        const std::function<bool()> keepGoing = [&] {
            ++asked;
            return true;
        };
        QString error;
        EXPECT_EQ(m.loadFrom(
                      source, c.bytes.size(), &error, std::numeric_limits<qint64>::max(), nullptr, keepGoing),
            c.loads);
        EXPECT_EQ(error, streamError);
        using namespace basic::xmlpace;
        EXPECT_LE(asked, c.bytes.size() * (ReaderUnit + 2 * LookUnit) / QuestionWork + 2);
        if (c.loads) {
            EXPECT_EQ(m.save(), alone.save());
        }
        EXPECT_EQ(m.text(1, 1), c.loads ? QStringLiteral("74.0010") : QStringLiteral("kept"));
    }
}

// What a packed sheet is charged when it is read is what Save weighs before it writes it, for sheets of
// every shape (the agreement that lets Save refuse exactly what Open would), and it is what the reading
// takes in memory: never much more (a file cannot make the reader take more than its charge allows),
// and for an honest sheet never so much less that Save would refuse a project that fits.
TEST(SheetSerialization, APackedSheetIsChargedWhatItsReadingTakes)
{
    // The double of v's text with four decimals, as an import leaves it.
    auto typed = [](double v) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4).ptr;
        double back = 0;
        std::from_chars(text, end, back);
        return back;
    };
    struct Shape {
        const char* what;
        int rows;
        std::function<void(SheetModel&, int)> fill; // one row
    };
    const Shape shapes[] = {
        { "a long run of computed numbers", 600000,
            [](SheetModel& m, int r) { m.setNumber(1, r, std::sqrt(double(r))); } },
        { "a long run of short decimals", 600000,
            [&](SheetModel& m, int r) { m.setNumber(1, r, typed(74 + r % 997 * 1e-4)); } },
        { "decimals and computed numbers in turn", 300000,
            [&](SheetModel& m, int r) {
                m.setNumber(1, r, r / 500 % 2 ? std::sqrt(double(r)) : typed(r % 997 * 1e-4));
            } },
        { "numbers every other row", 100000,
            [](SheetModel& m, int r) {
                if (r % 2)
                    m.setNumber(1, r, r * 0.5);
            } },
        { "numbers and texts in turn", 100000,
            [](SheetModel& m, int r) {
                r % 2 ? m.setNumber(1, r, r * 0.5) : m.setText(1, r, QStringLiteral("a"));
            } },
        { "runs of ten numbers between texts", 110000,
            [](SheetModel& m, int r) {
                r % 11 ? m.setNumber(1, r, r * 0.5) : m.setText(1, r, QStringLiteral("lot 7"));
            } },
        { "a typed text every tenth row", 300000,
            [](SheetModel& m, int r) {
                r % 10 ? m.setNumber(1, r, r * 0.5) : m.setText(1, r, QStringLiteral("74.0100"));
            } },
        { "numbers typed with trailing zeros", 300000,
            [](SheetModel& m, int r) { m.setText(1, r, QStringLiteral("74.%10").arg(r % 900 + 100)); } },
        { "a cycle of part numbers", 200000,
            [](SheetModel& m, int r) { m.setText(1, r, QStringLiteral("P-%1").arg(r % 997)); } },
        { "short texts", 100000, [](SheetModel& m, int r) { m.setText(1, r, QStringLiteral("a")); } },
        { "one long text", 1, [](SheetModel& m, int r) { m.setText(1, r, QString(1 << 22, u'x')); } },
        { "one number in each of 10,000 columns", 10000,
            [](SheetModel& m, int r) { m.setNumber(r, 1, r * 0.5); } },
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        QByteArray packed;
        qint64 weighed = 0;
        {
            SheetModel m;
            m.setMaxRows(std::max(s.rows, 10));
            m.setMaxCols(10001);
            for (int r = 1; r <= s.rows; ++r)
                s.fill(m, r);
            packed = m.savePacked();
            weighed = m.packedWeight();
        }
        SheetModel back;
        SheetModel::UnpackAllowance allowance;
        qint64 grown = 0;
        {
            const QuietHeap quiet;
            const std::size_t before = heapInUse();
            ASSERT_TRUE(back.load(packed, nullptr, &allowance));
            grown = qint64(heapInUse() - std::min(heapInUse(), before));
        }
        EXPECT_EQ(allowance.used, weighed);
        if (grown == 0) // a sanitizer's allocator, which mallinfo2 does not see
            continue;
        EXPECT_LE(grown, allowance.used + allowance.used / 4)
            << grown << " bytes taken, " << allowance.used << " charged";
        EXPECT_LE(allowance.used, grown * 5 / 2) << grown << " bytes taken, " << allowance.used << " charged";
    }
}

// A sheet read from the XML form is charged what its columns keep of its cells (the one model of their
// pages), whichever order the file gives them in and whatever kinds of pages they make: an XML reading of
// honest sheets of every shape keeps no more than a fifth beyond that (the C library's own heads of its
// blocks), and no less than a tenth below. Written by the sheet's writer (a column at a time) or as another
// program writes it (a row at a time, an element a line).
TEST(SheetSerialization, AnXmlSheetIsChargedWhatItsColumnsKeep)
{
    // A cell's text in each shape, or none for an empty cell.
    struct Shape {
        const char* what;
        int cols, rows;
        std::function<QByteArray(int, int)> text;
    };
    const Shape shapes[] = {
        { "numbers", 4, 25000, [](int c, int r) { return QByteArray::number((r * 7 + c) % 9973 / 8.0); } },
        { "numbers with trailing zeros", 4, 15000,
            [](int, int r) {
                return QByteArray::number(70 + r % 10) + ".0" + QByteArray::number(r % 9) + "0";
            } },
        { "one-letter texts", 4, 15000,
            [](int c, int r) { return QByteArray(1, char('a' + (r + c) % 26)); } },
        { "numbers between texts", 4, 15000,
            [](int, int r) { return r % 2 ? QByteArray::number(r / 8.0) : QByteArray("n/a"); } },
        { "runs of ten numbers between texts", 2, 30000,
            [](int, int r) { return r % 11 ? QByteArray::number(r * 0.5) : QByteArray("lot 7"); } },
        { "numbers every other row", 4, 20000,
            [](int, int r) { return r % 2 ? QByteArray::number(r * 0.5) : QByteArray(); } },
        { "a text after every full page of numbers", 1, 50000,
            [](int, int r) { return r % 8193 ? QByteArray::number(r * 0.25) : QByteArray("page"); } },
    };
    for (const Shape& s : shapes) {
        for (const bool byRow : { false, true }) {
            SCOPED_TRACE(std::string(s.what) + (byRow ? ", a row at a time" : ", a column at a time"));
            QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + QByteArray(byRow ? "\n" : "")
                + "<OrvexSheet version=\"1\" maxCols=\"" + QByteArray::number(s.cols) + "\" maxRows=\""
                + QByteArray::number(s.rows) + "\">";
            const int outer = byRow ? s.rows : s.cols, inner = byRow ? s.cols : s.rows;
            for (int i = 1; i <= outer; ++i)
                for (int j = 1; j <= inner; ++j) {
                    const int c = byRow ? j : i, r = byRow ? i : j;
                    const QByteArray text = s.text(c, r);
                    if (!text.isEmpty())
                        xml += "<Cell col=\"" + QByteArray::number(c) + "\" row=\"" + QByteArray::number(r)
                            + "\" text=\"" + text + "\"/>" + (byRow ? "\n" : "");
                }
            xml += "</OrvexSheet>";
            const std::optional<SheetXmlCharge> charge = sheetXmlCharge(xml, nullptr);
            ASSERT_TRUE(charge);
            SheetModel m;
            qint64 kept = 0;
            {
                const QuietHeap quiet;
                const std::size_t before = heapInUse();
                ASSERT_TRUE(m.load(xml));
                kept = qint64(heapInUse() - std::min(heapInUse(), before));
            }
            if (kept == 0) // a sanitizer's allocator, which mallinfo2 does not see
                continue;
            EXPECT_LE(kept, charge->kept + charge->kept / 5)
                << kept << " bytes kept, " << charge->kept << " charged";
            EXPECT_LE(charge->kept, kept + kept / 10)
                << kept << " bytes kept, " << charge->kept << " charged";
        }
    }
}
