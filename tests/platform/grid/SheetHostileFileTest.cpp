// Sheet files that a damaged or crafted project could hold: every text stays writable, every size and
// range stays within the sheet, and merged cells travel with the sheet.
#include "SheetPartForms.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace grid;

namespace {

const QChar Replacement(QChar::ReplacementCharacter);

QByteArray utf7Sheet(const QByteArray& body, const QByteArray& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-7\"?><OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\" "
        + rootAttributes + ">" + body + "</OrvexSheet>";
}

// Saves, checks the text is a readable file, and loads it back into a fresh sheet.
void reloadThroughSave(const SheetModel& from, SheetModel& to)
{
    const QByteArray bytes = from.save();
    ASSERT_FALSE(bytes.isEmpty());
    QString error;
    ASSERT_TRUE(to.load(bytes, &error)) << error.toStdString();
}

} // namespace

// "+2AA-" is UTF-7 for the lone high surrogate U+D800, which once made save() write a broken file and
// report success, so that opening and saving such a project destroyed it.
TEST(SheetHostileFile, LoneSurrogatesFromAFileNeverReachASavedFile)
{
    const QByteArray bytes = utf7Sheet("<Format layer=\"cell\" col=\"1\" row=\"1\" fontName=\"A+2AA-B\" fontNameAt=\"3\""
                                       " cellKind=\"currency\" cellKindAt=\"4\" currencySymbol=\"+2AA-\"/>"
                                       "<Format layer=\"cell\" col=\"2\" row=\"1\" cellKind=\"button\" cellKindAt=\"5\""
                                       " buttonText=\"go+2AA-\"/>"
                                       "<HeaderText col=\"1\" row=\"-999\" text=\"h+2AA-\"/>"
                                       "<RowHeaderText row=\"2\" text=\"r+2AA-\"/>"
                                       "<Cell col=\"3\" row=\"3\" text=\"c+2AA-\"/>",
        "tag=\"t+2AA-\"");
    SheetModel loaded;
    QString error;
    ASSERT_TRUE(loaded.load(bytes, &error)) << error.toStdString();
    const QString ok = QStringLiteral("t") + Replacement;
    EXPECT_EQ(loaded.tag(), ok);
    EXPECT_EQ(loaded.fontName(1, 1), QStringLiteral("A") + Replacement + QStringLiteral("B"));
    EXPECT_EQ(loaded.cellType(1, 1).currencySymbol, QString(Replacement));
    EXPECT_EQ(loaded.cellType(2, 1).buttonText, QStringLiteral("go") + Replacement);
    EXPECT_EQ(loaded.headerText(1, 1), QStringLiteral("h") + Replacement);
    EXPECT_EQ(loaded.rowHeaderText(2), QStringLiteral("r") + Replacement);
    EXPECT_EQ(loaded.text(3, 3), QStringLiteral("c") + Replacement);

    SheetModel again;
    reloadThroughSave(loaded, again);
    EXPECT_EQ(again.save(), loaded.save());
}

// A lone surrogate set in memory (a clipboard or a typed text) is written in a form that reads back.
TEST(SheetHostileFile, EveryFreeTextWithALoneSurrogateSavesReadably)
{
    const QString bad = QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y");
    const QString shown = QStringLiteral("x") + Replacement + QStringLiteral("y");
    const QString pair = QStringLiteral("pair ") + QChar(0xD83D) + QChar(0xDE00); // a whole pair is kept
    SheetModel m;
    m.setTag(bad);
    m.setFontName(Block::cell(1, 1), bad);
    m.setCellType(Block::cell(2, 1), CellType::currency(2, false, true, bad));
    m.setCellType(Block::cell(3, 1), CellType::button(bad));
    m.setText(4, 1, bad);
    m.setText(5, 1, pair);
    m.setText(1, HeaderRow2, bad);
    m.setText(RowNumberCol, 3, bad);

    SheetModel b;
    reloadThroughSave(m, b);
    EXPECT_EQ(b.tag(), shown);
    EXPECT_EQ(b.fontName(1, 1), shown);
    EXPECT_EQ(b.cellType(2, 1).currencySymbol, shown);
    EXPECT_EQ(b.cellType(3, 1).buttonText, shown);
    EXPECT_EQ(b.text(4, 1), shown);
    EXPECT_EQ(b.text(5, 1), pair);
    EXPECT_EQ(b.headerText(1, 1), shown);
    EXPECT_EQ(b.rowHeaderText(3), shown);
}

// A range whose far corner is the largest int was accepted and overflowed on the next row insert,
// and the format vanished.
TEST(SheetHostileFile, RangeCornersBeyondTheSheetAreClampedToIt)
{
    const QByteArray bytes = "<OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\">"
                             "<Format layer=\"range\" col=\"2\" row=\"3\" col2=\"2147483647\" row2=\"2147483647\""
                             " underline=\"1\" underlineAt=\"1\"/></OrvexSheet>";
    SheetModel m;
    ASSERT_TRUE(m.load(bytes));
    EXPECT_TRUE(m.fontUnderline(20, 50));
    m.insertSheetRows(1, 2);
    m.insertCols(1, 1);
    EXPECT_TRUE(m.fontUnderline(3, 5));
    EXPECT_TRUE(m.fontUnderline(20, 50));
    EXPECT_FALSE(m.fontUnderline(2, 5));
    EXPECT_FALSE(m.fontUnderline(3, 4));
}

// NaN, infinity and 1e300 once went straight into the view's pixel conversion.
TEST(SheetHostileFile, SizesThatAreNoFiniteNumberAreRefusedAndHugeOnesClamped)
{
    struct Case {
        const char* value;
        double expectedWidth; // characters; the default 9 where the value is refused
        double expectedHeight; // points; the default 12.75 where the value is refused
    };
    const Case cases[] = {
        { "nan", 9.0, 12.75 },
        { "inf", 9.0, 12.75 },
        { "-inf", 9.0, 12.75 },
        { "1e300", MaxColWidth, MaxRowHeight },
        { "-5", 0.0, 0.0 },
        { "20", 20.0, 20.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray v(c.value);
        const QByteArray bytes = "<OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\" defaultColWidth=\"" + v
            + "\" defaultRowHeight=\"" + v + "\"><ColWidth col=\"2\" width=\"" + v + "\"/><RowHeight row=\"2\" height=\""
            + v + "\"/><Format layer=\"cell\" col=\"1\" row=\"1\" fontSize=\"" + v + "\" fontSizeAt=\"1\"/></OrvexSheet>";
        SheetModel m;
        ASSERT_TRUE(m.load(bytes));
        EXPECT_DOUBLE_EQ(m.colWidth(2), c.expectedWidth);
        EXPECT_DOUBLE_EQ(m.rowHeight(2), c.expectedHeight);
        EXPECT_DOUBLE_EQ(m.colWidth(3), c.expectedWidth);
        EXPECT_TRUE(std::isfinite(m.fontSize(1, 1)));
        EXPECT_GT(m.fontSize(1, 1), 0);

        SheetView view;
        view.setSheetModel(&m);
        EXPECT_GE(view.columnWidth(1), 0);
        EXPECT_LT(view.columnWidth(1), 100000);
        EXPECT_GE(view.rowHeight(1), 0);
        EXPECT_LT(view.rowHeight(1), 100000);
    }

    SheetModel m;
    m.setColWidth(2, std::nan(""));
    m.setRowHeight(2, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(m.colWidth(2), 9.0);
    EXPECT_DOUBLE_EQ(m.rowHeight(2), MaxRowHeight);
}

TEST(SheetHostileFile, MergedCellsTravelWithTheSheetAndTheView)
{
    SheetModel m;
    m.setMaxCols(10);
    m.setMaxRows(30);
    m.setText(6, 20, QStringLiteral(" * : outside the control limits, a legend wider than its column"));
    m.mergeCells(Block { 10, 20, 6, 20 }); // corners in any order
    m.mergeCells(Block { 6, 21, 10, 21 });
    m.mergeCells(Block { 3, 3, 3, 3 }); // a single cell is no merge
    EXPECT_EQ(m.mergedBlocks(), (QList<Block> { Block { 6, 20, 10, 20 }, Block { 6, 21, 10, 21 } }));

    SheetModel reopened;
    reloadThroughSave(m, reopened);
    EXPECT_EQ(reopened.mergedBlocks(), m.mergedBlocks());
    SheetView view;
    view.setSheetModel(&reopened);
    EXPECT_EQ(view.columnSpan(20 - 1, 6 - 1), 5);
    EXPECT_EQ(view.columnSpan(21 - 1, 6 - 1), 5);
    EXPECT_EQ(view.columnSpan(22 - 1, 6 - 1), 1);

    // A merge replaces those it overlaps; rows and columns inserted or deleted move and shrink merges.
    reopened.mergeCells(Block { 8, 21, 9, 22 });
    EXPECT_EQ(reopened.mergedBlocks(), (QList<Block> { Block { 6, 20, 10, 20 }, Block { 8, 21, 9, 22 } }));
    reopened.insertSheetRows(1, 2);
    reopened.deleteCols(7, 2);
    EXPECT_EQ(reopened.mergedBlocks(), (QList<Block> { Block { 6, 22, 8, 22 }, Block { 7, 23, 7, 24 } }));
    EXPECT_EQ(view.columnSpan(22 - 1, 6 - 1), 3);
    EXPECT_EQ(view.rowSpan(23 - 1, 7 - 1), 2);
    reopened.deleteRows(24, 1);
    EXPECT_EQ(reopened.mergedBlocks(), (QList<Block> { Block { 6, 22, 8, 22 } }));
    reopened.setMaxCols(6);
    EXPECT_TRUE(reopened.mergedBlocks().isEmpty());
    EXPECT_EQ(view.columnSpan(22 - 1, 6 - 1), 1);

    // Merges from a file are kept inside the sheet and never overlap.
    SheetModel fromFile;
    ASSERT_TRUE(fromFile.load("<OrvexSheet version=\"1\" maxCols=\"5\" maxRows=\"5\">"
                              "<Merge col=\"1\" row=\"1\" col2=\"2147483647\" row2=\"1\"/>"
                              "<Merge col=\"2\" row=\"1\" col2=\"3\" row2=\"2\"/>"
                              "<Merge col=\"4\" row=\"4\" col2=\"3\" row2=\"4\"/>"
                              "<Merge col=\"9\" row=\"1\" col2=\"10\" row2=\"1\"/></OrvexSheet>"));
    EXPECT_EQ(fromFile.mergedBlocks(), (QList<Block> { Block { 2, 1, 3, 2 } }));
}

// Inputs once found to break the loader (and the seeds of the loader's fuzz target) stay loadable
// or refused, and whatever loads saves again into a file that reads back the same.
TEST(SheetHostileFile, FuzzSeedsAndReproducersLoadOrAreRefused)
{
    const QDir seeds(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/sheet"));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(seeds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        SheetModel m;
        m.setText(1, 1, QStringLiteral("before"));
        QString error;
        if (!m.load(f.readAll(), &error)) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(m.text(1, 1), QStringLiteral("before"));
            continue;
        }
        SheetModel again;
        reloadThroughSave(m, again);
        EXPECT_EQ(again.save(), m.save());
    }
}

// A file of a few bytes can state a text of a thousand million characters, which no cell shows, edits or
// copies; such a sheet is refused, in either form, before the text is taken whole.
TEST(SheetHostileFile, TextLongerThanACellHoldsIsRefused)
{
    const QString refusal = QStringLiteral("it holds a text longer than the 33,554,432 characters a cell can hold");
    SheetModel small;
    small.setText(1, 1, QStringLiteral("needle"));
    small.setText(2, 1, QStringLiteral("kept"));

    // The packed form states a text's length before its characters.
    QByteArray packed = small.savePacked();
    const QByteArray needle("n\0e\0e\0d\0l\0e\0", 12);
    const qsizetype at = packed.indexOf(needle);
    ASSERT_GE(at, 4);
    const quint32 stated = quint32(MaxCellTextChars) + 1;
    std::memcpy(packed.data() + at - 4, &stated, 4);
    SheetModel sheet;
    sheet.setText(3, 3, QStringLiteral("before"));
    QString error;
    EXPECT_FALSE(sheet.load(packed, &error));
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));

    // The XML form, read by the sheet's own reader and by QXmlStreamReader (a declaration the own one
    // does not take).
    QByteArray xml = small.save();
    ASSERT_TRUE(xml.contains("needle"));
    xml.replace("needle", QByteArray(MaxCellTextChars + 1, 'x'));
    for (const bool own : { true, false }) {
        if (!own)
            xml.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"yes\"?>");
        error.clear();
        EXPECT_FALSE(sheet.load(xml, &error)) << own;
        EXPECT_EQ(error, refusal) << own;
        EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));
    }

    // In Base64 (as a text XML cannot carry is written), a value within what an encoded text may take
    // that decodes to one more character than a cell holds, through either reader.
    QByteArray encoded = small.save();
    encoded.replace("text=\"needle\"",
        "textBase64=\"" + QByteArray(MaxCellTextChars, 'x').append("\x01").toBase64() + "\"");
    for (const bool own : { true, false }) {
        if (!own)
            encoded.replace(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"yes\"?>");
        error.clear();
        EXPECT_FALSE(sheet.load(encoded, &error)) << own;
        EXPECT_EQ(error, refusal) << own;
        EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));
    }
}

// An attribute no sheet writes, longer than an attribute may be, is refused as the attribute it is, with
// that limit, where it was once refused as a cell's text: through either reader.
TEST(SheetHostileFile, AnAttributeLongerThanItMayBeIsRefusedAsAnAttribute)
{
    SheetModel small;
    small.setText(1, 1, QStringLiteral("needle"));
    QByteArray xml = small.save();
    ASSERT_TRUE(xml.contains("text=\"needle\""));
    xml.replace("text=\"needle\"", "text=\"needle\" zz=\"" + QByteArray(MaxCellTextChars + 1, 'x') + "\"");
    const QString refusal = QStringLiteral(
        "it holds an attribute \"zz\" longer than the 33,554,432 characters such an attribute may hold");
    for (const bool own : { true, false }) {
        if (!own)
            xml.replace(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"yes\"?>");
        SheetModel sheet;
        sheet.setText(3, 3, QStringLiteral("before"));
        QString error;
        EXPECT_FALSE(sheet.load(xml, &error)) << own;
        EXPECT_EQ(error, refusal) << own;
        EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));
    }
}

// A text of exactly the most characters a cell holds is not too long: the sheet opens whole, in the XML form
// through either reader, and in the packed form.
TEST(SheetHostileFile, TextOfExactlyWhatACellHoldsOpens)
{
    SheetModel small;
    small.setText(1, 1, QStringLiteral("needle"));
    small.setText(2, 1, QStringLiteral("kept"));
    QByteArray xml = small.save();
    ASSERT_TRUE(xml.contains("needle"));
    xml.replace("needle", QByteArray(MaxCellTextChars, 'x'));
    // A declaration the sheet's own reader does not take hands the file to QXmlStreamReader.
    QByteArray otherDeclaration = xml;
    otherDeclaration.replace(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"yes\"?>");
    ASSERT_NE(otherDeclaration, xml);
    const QString longest(MaxCellTextChars, QLatin1Char('x'));
    SheetModel whole;
    whole.setText(1, 1, longest);
    ASSERT_EQ(whole.text(1, 1).size(), MaxCellTextChars);
    whole.setText(2, 1, QStringLiteral("kept"));

    const std::pair<const char*, QByteArray> files[] = {
        { "XML, the sheet's own reader", xml },
        { "XML, QXmlStreamReader", otherDeclaration },
        { "packed", whole.savePacked() },
    };
    for (const auto& [form, bytes] : files) {
        SCOPED_TRACE(form);
        SheetModel sheet;
        QString error;
        ASSERT_TRUE(sheet.load(bytes, &error)) << error.toStdString();
        EXPECT_EQ(sheet.text(1, 1).size(), MaxCellTextChars);
        EXPECT_TRUE(sheet.text(1, 1) == longest);
        EXPECT_EQ(sheet.text(2, 1), QStringLiteral("kept"));
    }
}

// An element of 100,000 attributes once held Open for half a minute: each attribute was looked for among
// all those before it, by the sheet's own reader and by QXmlStreamReader alike. An element of more
// attributes than a sheet is written with is refused, in every form and through either reader; so is a
// document type declaration, whose attribute defaults QXmlStreamReader looks through at every element.
TEST(SheetHostileFile, ElementsOfManyAttributesAndDocumentTypesAreRefused)
{
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray otherDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
    const QByteArray root = "<OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\"";
    const QByteArray cell = "<Cell col=\"1\" row=\"1\" text=\"x\"";
    const QString attributes = QStringLiteral("more than the 256 attributes a sheet's element has");
    const QString documentType = QStringLiteral("it holds a document type declaration, which no sheet has");
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
    } files[] = {
        { "the root, own reader's form", declaration + root + many + "></OrvexSheet>\n", attributes },
        { "a cell, own reader's form", declaration + root + ">" + cell + many + "/></OrvexSheet>\n", attributes },
        { "a cell, QXmlStreamReader", otherDeclaration + root + ">" + cell + many + "/></OrvexSheet>", attributes },
        { "a cell after a comment", declaration + root + "><!-- a0=\"\" -->" + cell + many + "/></OrvexSheet>",
            attributes },
        { "the packed form's head", sheettest::packedWithHead(declaration + root + many + "></OrvexSheet>\n"), attributes },
        { "a document type", declaration + "<!DOCTYPE OrvexSheet [<!ATTLIST Cell a CDATA \"1\">]>" + root
                + "></OrvexSheet>",
            documentType },
    };
    for (const auto& [what, bytes, refusal] : files) {
        SCOPED_TRACE(what);
        sheettest::expectRefusedKeepingTheSheet(bytes, refusal);
    }

    // Quoted values, comments and a closing '>' inside a value are no attributes: a sheet of the most
    // attributes its writer writes on one element, and such values, opens.
    SheetModel written;
    written.setText(1, 1, QStringLiteral("a=\"b\" c='d' <e> -->"));
    written.setFontName(Block::cell(1, 1), QStringLiteral("x=y"));
    QByteArray xml = written.save();
    xml.replace(declaration, otherDeclaration + "<!-- x=\"1\" y=\"2\" -->");
    SheetModel sheet;
    QString error;
    ASSERT_TRUE(sheet.load(xml, &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("a=\"b\" c='d' <e> -->"));
}
