// The sheet's own XML reader against QXmlStreamReader: every file the writer gives is taken by the own
// reader, and for any input (written files, hostile ones, seeds, every cut and many one-byte changes of
// a written file) load gives exactly what QXmlStreamReader's path gives: the same refusal and message,
// the same sheet, the same warnings.
#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace grid;

namespace {

// Warnings the load prints (an unknown element, a newer version), collected while one load runs.
QStringList* ownReaderWarnings = nullptr;
// Qt takes a plain function pointer as message handler, so it can't carry a capture and the target
// list has to come from the file-level pointer. While it is installed, messages of other types are
// dropped, not passed on to the previous handler.
void collectOwnReaderWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The null test covers a message arriving when no load is collecting. Only warnings are kept,
    // so debug output does not enter the comparison.
    if (ownReaderWarnings && type == QtWarningMsg)
        ownReaderWarnings->append(text);
}

// What one load leaves: success, message, the sheet as saved again, whether its free texts are null,
// and the warnings printed.
struct OwnReaderOutcome {
    bool loaded = false;
    QString error;
    // Saving the model again stands in for comparing it field by field. Any difference between two
    // loads that the writer expresses shows up in these bytes.
    QByteArray saved;
    // Kept as its own flag because QString's == treats a null and an empty string as equal.
    bool tagNull = false;
    // Compared element by element, so the order and the number of the warnings must match as well
    // as their texts.
    QStringList warnings;
    // Being defaulted, it takes in a newly added field by itself. PrintTo does not, so a new field
    // has to be added there by hand or a mismatch in it won't show in the failure text.
    bool operator==(const OwnReaderOutcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// OwnReaderOutcome. Only the first 300 bytes of the saved sheet are printed. Two outcomes can
// therefore look alike in a failure and still differ further on.
void PrintTo(const OwnReaderOutcome& o, std::ostream* os)
{
    *os << "loaded=" << o.loaded << " error=\"" << o.error.toStdString() << "\" warnings=["
        << o.warnings.join(QLatin1Char('|')).toStdString() << "] tagNull=" << o.tagNull << " saved="
        << o.saved.left(300).toStdString();
}

// Runs one load on a fresh model, so nothing carries over between calls. The message handler and
// the list pointer are process-wide, which means calls must not overlap.
OwnReaderOutcome loadThrough(SheetModel::XmlReader reader, const QByteArray& bytes)
{
    OwnReaderOutcome o;
    SheetModel m;
    // Gives the model content before the load. The saved bytes then also show what a refused load
    // does to an existing sheet, and both readers have to leave the same thing behind.
    m.setText(1, 1, QStringLiteral("before"));
    // Set before the handler goes in and cleared after it comes out, so the handler has a list for
    // the whole time it is installed.
    ownReaderWarnings = &o.warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectOwnReaderWarning);
    o.loaded = m.loadWith(reader, bytes, &o.error);
    qInstallMessageHandler(previous);
    // The list belongs to the local outcome, so the pointer must not outlive this call.
    ownReaderWarnings = nullptr;
    // Runs after the previous handler is back, so a message printed while saving is not counted as
    // one from the load.
    o.saved = m.save();
    o.tagNull = m.tag().isNull();
    return o;
}

// load (the own reader, handing on what it does not take) gives what QXmlStreamReader alone gives.
void expectSameAsStream(const QByteArray& bytes)
{
    // The reference result. The other two loads are measured against it, so no case has to spell
    // out whether its input should be accepted.
    const OwnReaderOutcome stream = loadThrough(SheetModel::XmlReader::Stream, bytes);
    const OwnReaderOutcome any = loadThrough(SheetModel::XmlReader::Any, bytes);
    // Compares warnings too. If the own reader warned and then handed the input on, and the stream
    // reader warned again, the doubled entry would fail here.
    EXPECT_EQ(any, stream);
    // Whatever the own reader takes on its own, it reads as QXmlStreamReader does.
    const OwnReaderOutcome own = loadThrough(SheetModel::XmlReader::Own, bytes);
    // A refusal by the own reader alone is no disagreement, since Any can still hand the input on.
    // It only has to come with a message. An acceptance must match the stream result in every
    // field.
    if (own.loaded)
        EXPECT_EQ(own, stream);
    else
        EXPECT_FALSE(own.error.isEmpty());
}

// Sheets holding every kind of thing the saved form carries; texts with every escape, non-ASCII text,
// texts XML cannot carry (stored as Base64), empty and numeric texts.
std::vector<QByteArray> writtenSheets()
{
    std::vector<QByteArray> out;
    {
        SheetModel m;
        out.push_back(m.save()); // all defaults
    }
    {
        // The fully loaded sheet. Its limits of 40 columns and 3000 rows are set first and leave
        // room for the positions used below, up to row 2999 and the formatted block ending at
        // column 30.
        SheetModel m;
        m.setMaxCols(40);
        m.setMaxRows(3000);
        m.setColHeaderRows(2);
        m.setColHeadersAutoText(2);
        m.setColHeadersAutoTextIndex(1);
        m.setUserColAction(1);
        m.setAllowDragDrop(true);
        m.setClipboardOptions(3);
        m.setTag(QStringLiteral("2;3;Factor A;Factor B"));
        const QString texts[] = {
            QStringLiteral("12.5"), QStringLiteral("-0.001"), QStringLiteral("1e5"), QStringLiteral("007"),
            QStringLiteral("  blanks kept  "), QStringLiteral("line\r\nbreak\tand tab\n"),
            QStringLiteral("ctrl\x01\x1f char"), QStringLiteral("\u00ED\uC548\uB155 <&> \"q\" 'a' ]]>"),
            QStringLiteral("emoji \U0001F600 and \U00010000"), QStringLiteral("del \x7f"),
            QStringLiteral("c1 \u0085 nonchar \uFDD0"), QStringLiteral("fffe \uFFFE"),
            QString(QChar(0xD800)) + QStringLiteral("lone"), QStringLiteral("&amp; already"),
            QStringLiteral("=\"/>"), QString(5000, QChar(u'x')), QStringLiteral("74.0020"), QStringLiteral("NaN"),
        };
        // Each text goes into its own column of row 1, so the 18 texts fill columns 1 to 18.
        int col = 1;
        for (const QString& t : texts)
            m.setText(col++, 1, t);
        // Steps of an eighth are exact in binary: row 2 holds -2.75, row 24 holds 0 and row 60
        // holds 4.5. Negative, zero and positive values are all covered.
        for (int r = 2; r <= 60; ++r)
            m.setNumber(1, r, r * 0.125 - 3);
        // One seventh has no finite binary or decimal form, so it tests the full digits of a
        // double, unlike the eighths above.
        m.setNumber(2, 2999, 1.0 / 7.0);
        m.setText(2, HeaderRow2, QStringLiteral("Weight \uC911\uB7C9"));
        m.setText(3, HeaderRow1, QStringLiteral("own letter"));
        m.setText(RowNumberCol, 4, QStringLiteral("r4"));
        m.setText(RowNumberCol, 5, QString());
        m.setColWidth(RowNumberCol, 6);
        m.setColWidth(2, 15.5);
        m.setRowHeight(HeaderRow1, 15);
        m.setRowHeight(7, 30);
        m.setColHidden(6, true);
        m.setRowHidden(8, true);
        m.setRowHidden(HeaderRow2, true);
        m.setDefaultFontSize(9.75);
        m.setFontName(Block { 1, 1, 2, 2 }, QStringLiteral("Malgun \uACE0\uB515"));
        // A -1 for both rows covers the whole of column 3. The next call does the same for row 9,
        // so the two formats cross at one cell.
        m.setFontBold(Block { 3, -1, 3, -1 }, true);
        m.setFontItalic(Block { -1, 9, -1, 9 }, true);
        m.setFontUnderline(Block { 1, 10, 30, 2000 }, true);
        m.setForeColor(Block::cell(1, 1), 0x0000FF);
        m.setBackColor(Block::cell(1, 1), 0xC0FFEE);
        m.setTypeHAlign(Block::cell(3, 1), HAlign::Right);
        // Column 3 is bold as a whole, and this cell inside it is explicitly not bold.
        m.setFontBold(Block::cell(3, 1), false);
        m.setFontSize(Block::cell(2, HeaderRow2), 10);
        m.setCellType(Block::cell(1, 3), CellType::number(2, true));
        m.setCellType(Block::cell(2, 3), CellType::currency(1, false, true, QStringLiteral("\u20A9")));
        m.setCellType(Block::cell(3, 3), CellType::text(CharSet::Alphanumeric));
        m.setCellType(Block::cell(4, 3), CellType::button(QStringLiteral("Start \"ANOVA\"\x02"), 5));
        // The length is given because the data holds a zero byte. Without it, construction from
        // the literal would stop after eight bytes and lose the last two.
        m.setCellType(Block::cell(5, 3), CellType::pictureOf(QByteArray("\x89PNG\r\n\x1a\n\0\1", 10)));
        m.setMaxTextLength(Block::cell(6, 3), 12);
        m.mergeCells(Block { 1, 20, 3, 21 });
        m.setSheetValue(QStringLiteral("GageTolerance"), QStringLiteral("0.5"));
        m.setSheetValue(QStringLiteral("Note \u00e9\x01"), QStringLiteral("line\r\nbreak <&>"));
        // The corners are given from the lower right to the upper left, column 4 row 20 back to
        // column 2 row 1, so the selection is not in ascending order.
        m.setSelection(4, 20, 2, 1);
        out.push_back(m.save());
    }
    {
        SheetModel m; // a tag that is empty but set, and a selection of everything
        // QString("") is empty but not null, unlike QString(). This is the case that the tagNull
        // field tells apart.
        m.setTag(QString(""));
        m.setSelection(-1, -1, -1, -1);
        out.push_back(m.save());
    }
    return out;
}

// Project seeds hold sheets as the program wrote them at various times.
std::vector<QByteArray> seedSheets()
{
    // Plain sheet files go in first and sheets taken out of projects after them. The seeds test
    // relies on this order when it takes the last entry as a project's sheet.
    std::vector<QByteArray> out;
    const QDir sheets(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/sheet"));
    for (const QString& name : sheets.entryList(QDir::Files)) {
        QFile f(sheets.filePath(name));
        // A file that can't be opened is skipped without a failure here. The minimum count in the
        // seeds test is what notices a missing folder.
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    const QDir projects(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/project"));
    for (const QString& name : projects.entryList(QDir::Files)) {
        QFile f(projects.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A project that can't be read adds nothing, and neither does a window without a grid.
        if (const auto windows = project::readProject(f.readAll()))
            for (const project::SavedWindow& w : *windows)
                if (!w.grid.isEmpty())
                    out.push_back(w.grid);
    }
    return out;
}

} // namespace

TEST(SheetOwnReader, TakesEveryWrittenSheetAndReadsItAsTheStreamReaderDoes)
{
    for (const QByteArray& bytes : writtenSheets()) {
        SCOPED_TRACE(bytes.left(200).toStdString());
        // Uses the own reader alone. With Any, a refused sheet could be handed on and the refusal
        // would go unseen.
        const OwnReaderOutcome own = loadThrough(SheetModel::XmlReader::Own, bytes);
        ASSERT_TRUE(own.loaded) << own.error.toStdString(); // the fast path is the one taken
        EXPECT_EQ(own, loadThrough(SheetModel::XmlReader::Stream, bytes));
        // A lone surrogate comes back as U+FFFD, so the saved form may differ; it is taken again.
        EXPECT_EQ(loadThrough(SheetModel::XmlReader::Own, own.saved), own);
    }
}

TEST(SheetOwnReader, SeedsAndProjectSheetsReadAsTheStreamReaderReadsThem)
{
    const std::vector<QByteArray> seeds = seedSheets();
    // A missing folder gives an empty list, and the loop below would then pass without checking
    // anything. It also makes back() valid further down.
    ASSERT_GE(seeds.size(), 8u);
    // The seed in the writer's form, with every element and escape, and the project seeds' sheets (with
    // the declaration that names no encoding) are taken by the own reader itself.
    QFile written(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/sheet/written-form.xml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const OwnReaderOutcome own = loadThrough(SheetModel::XmlReader::Own, written.readAll());
    ASSERT_TRUE(own.loaded) << own.error.toStdString();
    EXPECT_TRUE(own.saved.contains("<ExtraRowHeaderText col=\"-999\" row=\"2\" text=\"x\"/>"));
    // Shows the writer's escaping: <, &, > and the double quote become entities, the tab becomes
    // &#9;, and the apostrophe stays as it is. Non-ASCII text is written as raw UTF-8, for example
    // EC 95 88 for U+C548.
    EXPECT_TRUE(own.saved.contains("text=\"a&lt;&amp;&gt;&quot;'&#9;\xEC\x95\x88\xEB\x85\x95 \xF0\x9F\x98\x80\"/>"));
    EXPECT_TRUE(loadThrough(SheetModel::XmlReader::Own, seeds.back()).loaded);
    for (const QByteArray& bytes : seeds) {
        SCOPED_TRACE(bytes.left(200).toStdString());
        expectSameAsStream(bytes);
    }
}

// Inputs outside the writer's form, each either handed on or read alike: XML the stream reader takes
// in another form, hostile files, and what a file can break at the bytes level.
TEST(SheetOwnReader, HostileAndForeignInputsGiveTheStreamReadersOutcome)
{
    // The limits of 9 by 9 keep the cell at column 2, row 3 inside the sheet, so what varies
    // between those cases is the attribute text.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"9\" maxRows=\"9\">";
    const QByteArray tail = "</OrvexSheet>\n";
    // The attributes follow an existing col and row, so passing col="4" makes a duplicate
    // attribute, not a different cell.
    auto cell = [&](const QByteArray& attrs) { return head + "<Cell col=\"2\" row=\"3\" " + attrs + "/>" + tail; };
    // Several cases sit on a limit. 2147483648 is one more than a 32-bit int holds, and &#1114112;
    // is one past U+10FFFF, as are the bytes F4 90 80 80. ED A0 80 encodes a surrogate, and C0 AF
    // is an overlong slash. The UTF-16 case gives its length, 13 characters of two bytes, because
    // its zero bytes would otherwise end the literal early.
    const QByteArray cases[] = {
        "", "not xml at all", "<Other version=\"1\"/>", "<OrvexSheet maxCols=\"5\"/>",
        "<OrvexSheet version=\"1\" maxCols=\"5\"><Cell col=\"1\" row=\"1\"",
        "<OrvexSheet version=\"1\"/>", // an empty root
        "<OrvexSheet version=\"1\"></OrvexSheet>", "<OrvexSheet version=\"x\"></OrvexSheet>",
        "<OrvexSheet version=\"0\"></OrvexSheet>", "<OrvexSheet version=\"2\"><Cell col=\"1\" row=\"1\" text=\"v2\"/></OrvexSheet>",
        "<OrvexSheet version=\" 1\"></OrvexSheet>", "<OrvexSheet version=\"1\" ></OrvexSheet>",
        "<OrvexSheet  version=\"1\"></OrvexSheet>", "<OrvexSheet version='1'></OrvexSheet>",
        "<OrvexSheet version = \"1\"></OrvexSheet>", "<OrvexSheet\nversion=\"1\"></OrvexSheet>",
        "<OrvexSheet version=\"1\" version=\"1\"></OrvexSheet>", "<OrvexSheet version=\"1\"></OrvexSheetX>",
        "<OrvexSheet version=\"1\"></OrvexSheet >", "<OrvexSheet version=\"1\"></Other>",
        "<OrvexSheet version=\"1\" xmlns=\"urn:x\"></OrvexSheet>",
        "<OrvexSheet version=\"1\" xmlns:a=\"urn:x\" a:maxCols=\"3\"></OrvexSheet>",
        "<OrvexSheet version=\"1\" b:maxCols=\"3\"></OrvexSheet>", "<o:OrvexSheet version=\"1\"></o:OrvexSheet>",
        "\xEF\xBB\xBF<OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"bom\"/></OrvexSheet>",
        "<?xml version=\"1.0\"?><OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"a\"/></OrvexSheet>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"\xE9\"/></OrvexSheet>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><OrvexSheet version=\"1\"></OrvexSheet>",
        "<?xml version=\"1.1\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\"></OrvexSheet>",
        QByteArray("<\0O\0r\0v\0e\0x\0S\0h\0e\0e\0t\0/\0>\0", 26),
        "<!DOCTYPE OrvexSheet [<!ENTITY e \"ent\">]><OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"&e;\"/></OrvexSheet>",
        "<!DOCTYPE OrvexSheet [<!ATTLIST Cell text CDATA \"dflt\">]><OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\"/></OrvexSheet>",
        "<!-- c --><OrvexSheet version=\"1\"><!-- c --><Cell col=\"1\" row=\"1\" text=\"a\"/></OrvexSheet>",
        "<?pi x?><OrvexSheet version=\"1\"><?pi y?><Cell col=\"1\" row=\"1\" text=\"a\"/></OrvexSheet>",
        "<OrvexSheet version=\"1\">\n  <Cell col=\"1\" row=\"1\" text=\"a\"/>\n</OrvexSheet>",
        "<OrvexSheet version=\"1\">text<Cell col=\"1\" row=\"1\" text=\"a\"/><![CDATA[x]]></OrvexSheet>",
        "<OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"a\"></Cell></OrvexSheet>",
        "<OrvexSheet version=\"1\"><Cell col=\"1\" row=\"1\" text=\"a\"><Cell col=\"2\" row=\"2\" text=\"in\"/></Cell></OrvexSheet>",
        "<OrvexSheet version=\"1\"><Sparkline col=\"1\"><Point/></Sparkline><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet>",
        "<OrvexSheet version=\"1\"><OrvexSheet version=\"1\"/><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet>",
        "<OrvexSheet version=\"1\"><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet><<<garbage",
        "<OrvexSheet version=\"1\"><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet>\n\n",
        "<OrvexSheet version=\"1\"><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet>\r\n",
        "<OrvexSheet version=\"1\"><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet>\n\xFF",
        "<OrvexSheet version=\"1\"><Cell col=\"2\" row=\"3\" text=\"kept\"/></OrvexSheet><!-- after -->",
        cell("text=\"a\tb\""), cell("text=\"a\nb\""), cell("text=\"a\r\nb\""), cell("text=\"a\x01\""), cell("text=\"a\x7f\""),
        cell("text=\"a<b\""), cell("text=\"a>b\""), cell("text=\"a&b\""), cell("text=\"a&b;\""), cell("text=\"&#0;\""),
        cell("text=\"&#65;&#x42;\""), cell("text=\"&#xD800;\""), cell("text=\"&#1114112;\""), cell("text=\"&#9;&#10;&#13;\""),
        cell("text=\"&lt;&gt;&amp;&quot;&apos;\""), cell("text=\"&LT;\""), cell("text=\"&#010;\""), cell("text=\"\""),
        cell("text=\"a\" text=\"b\""), cell("text=\"a\" textBase64=\"Yg==\""), cell("textBase64=\"!!\""),
        cell("text=\"\xC3\xA9\xEC\x95\x88\""), cell("text=\"\xF0\x9F\x98\x80\""), cell("text=\"\xC2\x85\""),
        cell("text=\"\xEF\xB7\x90\""), cell("text=\"\xEF\xBF\xBE\""), cell("text=\"\xEF\xBF\xBF\""),
        cell("text=\"\xF4\x8F\xBF\xBF\""), cell("text=\"\xF0\x9F\xBF\xBE\""), cell("text=\"\xC2\x9F\""), cell("text=\"\xF4\x90\x80\x80\""), cell("text=\"\xED\xA0\x80\""),
        cell("text=\"\xC0\xAF\""), cell("text=\"\xE0\x80\xAF\""), cell("text=\"\xFF\""), cell("text=\"\xC3\""),
        cell("text=\"\xE2\x82\""), cell("text=\"\x80\""), cell("text=\"'\""), cell("text='a'"),
        cell("text=\"a\"/ "), cell("text=\"1\" extra=\"\""), cell("Text=\"1\""), cell("xmlText=\"1\""),
        cell("text=\"1\"col=\"3\""), cell("text=\"1\" 9=\"1\""), cell("text=\"x\" col=\"4\""),
        head + "<Cell col=\"+2\" row=\"03\" text=\"a\"/><Cell col=\" 2\" row=\"4 \" text=\"b\"/>"
               "<Cell col=\"2147483648\" row=\"1\" text=\"c\"/><Cell col=\"-0\" row=\"1\" text=\"d\"/>"
               "<Cell col=\"\xD9\xA3\" row=\"1\" text=\"e\"/><Cell col=\"0x3\" row=\"1\" text=\"f\"/>" + tail,
        head + "<Format layer=\"cell\" col=\"1\" row=\"1\" fontSize=\"inf\" fontSizeAt=\"3\" bold=\"1\"/>"
               "<Format layer=\"sheet\" fontSize=\"1e400\" italic=\"1\" italicAt=\"99999999999999999999\"/>"
               "<ColWidth col=\"1\" width=\"nan\"/><RowHeight row=\"2\" height=\"1e9\"/>" + tail,
        head + "<Selection col=\"1\" row=\"1\" col2=\"9\" row2=\"9\" block=\"1\" activeCol=\"99\" activeRow=\"-5\"/>" + tail,
        head + "<Value name=\"n\" text=\"1\"/><Value nameBase64=\"bg==\" text=\"2\"/><Value name=\"e\" text=\"\"/>" + tail,
    };
    for (const QByteArray& bytes : cases) {
        // Percent-encoding keeps the trace readable when a case holds control or broken bytes: FF
        // prints as %FF, while the listed XML punctuation stays as it is.
        SCOPED_TRACE(bytes.toPercentEncoding(" <>=/\"'!?-:;&#").toStdString());
        expectSameAsStream(bytes);
    }
}

// Every cut of a written sheet, and every byte of it changed into something that matters to XML.
TEST(SheetOwnReader, EveryCutAndOneByteChangeOfAWrittenSheetGivesTheStreamReadersOutcome)
{
    // Kept small because the cost grows with its length: each byte is tried with up to 14
    // replacements, and each of those runs three loads.
    SheetModel m;
    m.setMaxCols(6);
    m.setMaxRows(6);
    m.setText(1, 1, QStringLiteral("a<&>\"'\t\uC548"));
    m.setText(2, 1, QStringLiteral("12.5"));
    m.setText(1, HeaderRow1, QStringLiteral("H"));
    // A control character XML cannot carry, so the cuts and changes also fall inside a Base64
    // attribute.
    m.setText(3, 2, QStringLiteral("\x01"));
    m.setFontBold(Block::cell(1, 1), true);
    m.mergeCells(Block { 1, 3, 2, 3 });
    m.setColWidth(2, 11);
    const QByteArray bytes = m.save();
    // Makes sure the starting point is one the own reader takes. Otherwise the changed copies
    // might never get past its first refusal.
    ASSERT_TRUE(loadThrough(SheetModel::XmlReader::Own, bytes).loaded);
    // Starts with the empty input and stops one byte short of the whole sheet.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        expectSameAsStream(bytes.left(cut));
    }
    // C3 opens a two-byte UTF-8 sequence, so it breaks the text unless a continuation byte
    // follows, and FF never occurs in UTF-8. The casts are needed because a braced list rejects
    // narrowing these values to a signed char.
    const char replacements[] = { '<', '>', '"', '\'', '&', ' ', '\n', '\0', '/', '=', 'x', '9', char(0xC3), char(0xFF) };
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (const char c : replacements) {
            // Putting the same byte back would only test the unchanged sheet again.
            if (bytes[at] == c)
                continue;
            // Starts from the original each time, so changes don't add up and exactly one byte
            // differs.
            QByteArray changed = bytes;
            changed[at] = c;
            SCOPED_TRACE(changed.toStdString());
            expectSameAsStream(changed);
        }
    }
}
