// What the writer never writes in a sheet's XML: elements the reader does not know are skipped asking
// whether to go on, and told once a kind with their count; overlapping merges stand as merging each in
// turn leaves them, settled asking whether to go on; merges and range formats beyond what a sheet keeps are
// cut, so a repaint walks no more.
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace grid;

namespace {

QStringList* sheetDamageWarnings = nullptr;

void collectSheetDamageWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (sheetDamageWarnings)
        sheetDamageWarnings->append(message);
}

// The warnings given while a sheet is loaded from bytes.
QStringList warningsOfLoading(SheetModel& m, const QByteArray& bytes, bool* loaded = nullptr)
{
    QStringList warnings;
    sheetDamageWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectSheetDamageWarning);
    const bool ok = m.load(bytes);
    qInstallMessageHandler(previous);
    sheetDamageWarnings = nullptr;
    if (loaded)
        *loaded = ok;
    return warnings;
}

QByteArray sheetOf(const QByteArray& body, int cols = 20, int rows = 20)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\""
        + QByteArray::number(cols) + "\" maxRows=\"" + QByteArray::number(rows) + "\" lastStamp=\"9\">" + body
        + "</OrvexSheet>";
}

QByteArray mergeOf(const Block& b)
{
    return "<Merge col=\"" + QByteArray::number(b.col) + "\" row=\"" + QByteArray::number(b.row)
        + "\" col2=\"" + QByteArray::number(b.col2) + "\" row2=\"" + QByteArray::number(b.row2) + "\"/>";
}

QByteArray mergesOf(const std::vector<Block>& blocks)
{
    QByteArray out;
    for (const Block& b : blocks)
        out += mergeOf(b);
    return out;
}

QByteArray rangeOf(const Block& b, const QByteArray& settings)
{
    return "<Format layer=\"range\" col=\"" + QByteArray::number(b.col) + "\" row=\""
        + QByteArray::number(b.row) + "\" col2=\"" + QByteArray::number(b.col2) + "\" row2=\""
        + QByteArray::number(b.row2) + "\" " + settings + "/>";
}

} // namespace

TEST(SheetDamage, EachKindOfDamageIsToldOnceWithItsCount)
{
    SheetModel m;
    bool loaded = false;
    const QStringList warnings = warningsOfLoading(m,
        sheetOf("<Zed/><Cell col=\"1\" row=\"1\" text=\"kept\"/><Zed/><Yon><Inner/></Yon>"
            + rangeOf({ 1, 1, 5, 5 }, "") + rangeOf({ 2, 2, 3, 3 }, "")
            + rangeOf({ 2, 2, 3, 3 }, "bold=\"1\" boldAt=\"4\"")
            + "<Cell col=\"2\" row=\"1\" text=\"also\"><Zed/></Cell>"),
        &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(m.text(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(m.text(2, 1), QStringLiteral("also"));
    EXPECT_TRUE(m.style(3, 3).bold);
    // Zed, Zed, Yon and the Inner it holds, and the Zed inside a cell.
    EXPECT_EQ(warnings,
        (QStringList { QStringLiteral("sheet: unknown elements skipped: 5 (first: Zed)"),
            QStringLiteral("sheet: range formats that set nothing skipped: 2 (first: 1,1:5,5)") }));
}

TEST(SheetDamage, CancelIsHeardWhileNestedElementsAreSkipped)
{
    // One known element holding a hundred thousand the reader skips: it asks as it goes, and hears the no.
    const QByteArray bytes
        = sheetOf("<Cell col=\"1\" row=\"1\" text=\"a\">" + QByteArray("<u/>").repeated(100000) + "</Cell>");
    int asked = 0;
    const std::function<bool()> keepGoing = [&] { return ++asked < 3; };
    SheetModel m;
    m.setText(1, 1, QStringLiteral("before"));
    QString error;
    EXPECT_FALSE(m.load(bytes, &error, nullptr, keepGoing));
    EXPECT_EQ(error, QStringLiteral("the reading was stopped"));
    EXPECT_EQ(asked, 3); // not asked again once told no
    EXPECT_EQ(m.text(1, 1), QStringLiteral("before"));
}

// Each merge read replaces the earlier ones it overlaps, as merging them one by one does; the expected
// blocks are worked out by hand from that rule.
TEST(SheetDamage, OverlappingMergesStandAsMergingEachInTurnLeavesThem)
{
    struct Case {
        const char* what;
        std::vector<Block> read;
        QList<Block> kept;
    };
    const std::vector<Case> cases {
        { "apart, all stand in their order", { { 1, 1, 3, 1 }, { 1, 2, 3, 2 }, { 5, 5, 5, 9 } },
            { { 1, 1, 3, 1 }, { 1, 2, 3, 2 }, { 5, 5, 5, 9 } } },
        { "a later one replaces the one it meets", { { 1, 1, 2, 2 }, { 2, 2, 3, 3 } }, { { 2, 2, 3, 3 } } },
        { "each replaces its own", { { 1, 1, 2, 1 }, { 5, 5, 6, 6 }, { 2, 1, 2, 3 }, { 6, 6, 7, 7 } },
            { { 2, 1, 2, 3 }, { 6, 6, 7, 7 } } },
        { "one replaces two", { { 1, 1, 1, 2 }, { 1, 2, 1, 3 }, { 1, 4, 1, 5 }, { 1, 3, 1, 4 } },
            { { 1, 3, 1, 4 } } },
        { "the one between stays", { { 1, 1, 2, 2 }, { 4, 4, 5, 5 }, { 2, 2, 2, 3 } },
            { { 4, 4, 5, 5 }, { 2, 2, 2, 3 } } },
        { "the same block again", { { 3, 3, 4, 4 }, { 3, 3, 4, 4 } }, { { 3, 3, 4, 4 } } },
        { "one beyond the sheet is clipped first", { { 19, 19, 25, 25 }, { 20, 20, 30, 30 } },
            { { 20, 20, 20, 20 } } },
    };
    for (const Case& c : cases) {
        SheetModel m;
        ASSERT_TRUE(m.load(sheetOf(mergesOf(c.read)))) << c.what;
        // A merge clipped to a single cell is none.
        QList<Block> expected;
        for (const Block& b : c.kept)
            if (b.col != b.col2 || b.row != b.row2)
                expected.push_back(b);
        EXPECT_EQ(m.mergedBlocks(), expected) << c.what;
    }
}

// Ten thousand merges of which the last meets the first take fifty million blocks held one against another
// to settle: that walk asks whether to go on at the reading's pace (a question for each megabyte of the
// look's work, a block held against another counted as two of its units), and stops where it is told,
// the sheet then as it was. The same merges all apart are settled without it.
TEST(SheetDamage, OverlappingMergesAreSettledAskingWhetherToGoOn)
{
    std::vector<Block> merges;
    for (int r = 1; r <= 9999; ++r)
        merges.push_back({ 1, r, 2, r });
    const QByteArray apart = sheetOf(mergesOf(merges) + mergeOf({ 1, 10000, 2, 10000 }), 5, 20000);
    const QByteArray meeting = sheetOf(mergesOf(merges) + mergeOf({ 1, 1, 1, 2 }), 5, 20000);
    auto questions = [](const QByteArray& bytes) {
        int asked = 0;
        SheetModel m;
        EXPECT_TRUE(m.load(bytes, nullptr, nullptr, [&] { return ++asked > 0; }));
        return asked;
    };
    const int reading = questions(apart);
    const int settling = questions(meeting) - reading;
    EXPECT_GE(settling, 9999 * 10000 / 2 * 2 / (1 << 20) - 2);
    // Told no halfway through the settling.
    int asked = 0;
    SheetModel m;
    m.setText(1, 1, QStringLiteral("before"));
    QString error;
    EXPECT_FALSE(m.load(meeting, &error, nullptr, [&] { return ++asked < reading + settling / 2; }));
    EXPECT_EQ(error, QStringLiteral("the reading was stopped"));
    EXPECT_EQ(asked, reading + settling / 2);
    EXPECT_EQ(m.text(1, 1), QStringLiteral("before"));
    EXPECT_TRUE(m.mergedBlocks().isEmpty());
}

TEST(SheetDamage, MergesBeyondWhatASheetKeepsAreCut)
{
    // Ten thousand merges apart, then more: the first ten thousand stand, the rest are told.
    std::vector<Block> apart;
    for (int r = 1; r <= 10003; ++r)
        apart.push_back({ 1, r, 2, r });
    SheetModel m;
    const QStringList warnings = warningsOfLoading(m, sheetOf(mergesOf(apart), 5, 20000));
    ASSERT_EQ(m.mergedBlocks().size(), 10000);
    EXPECT_EQ(m.mergedBlocks().back(), (Block { 1, 10000, 2, 10000 }));
    EXPECT_EQ(warnings,
        QStringList { QStringLiteral(
            "sheet: merges beyond the 10000 a sheet keeps skipped: 3 (first: 1,10001:2,10001)") });

    // 9,998 merges apart and one block merged two hundred thousand times: the block stands once, after
    // the others, as merging them one by one leaves it.
    apart.resize(9998);
    QByteArray body = mergesOf(apart) + mergeOf({ 1, 9999, 2, 9999 }).repeated(200000);
    SheetModel again;
    const QStringList againWarnings = warningsOfLoading(again, sheetOf(body, 5, 20000));
    ASSERT_EQ(again.mergedBlocks().size(), 9999);
    EXPECT_EQ(again.mergedBlocks().back(), (Block { 1, 9999, 2, 9999 }));
    EXPECT_EQ(again.mergedBlocks()[9997], (Block { 1, 9998, 2, 9998 }));
    EXPECT_EQ(againWarnings,
        QStringList { QStringLiteral(
            "sheet: merges beyond the 10000 a sheet keeps skipped: 199998 (first: 1,9999:2,9999)") });
}

TEST(SheetDamage, ManyRangeFormatsResolveAsFewAndARepaintWalksNoMore)
{
    // Three formats of blocks, by hand: bold over columns 1-10 of rows 1-1000 (set at 5), a blue
    // background over columns 3-8 of rows 500-2000 (at 7), not bold in column 5 (at 9).
    const QByteArray few = rangeOf({ 1, 1, 10, 1000 }, "bold=\"1\" boldAt=\"5\"")
        + rangeOf({ 3, 500, 8, 2000 }, "backColor=\"16711680\" backColorAt=\"7\"")
        + rangeOf({ 5, 1, 5, 3000 }, "bold=\"0\" boldAt=\"9\"");
    const QByteArray empty = rangeOf({ 1, 1, 10, 3000 }, "").repeated(100000);
    SheetModel fewSheet, manySheet;
    ASSERT_TRUE(fewSheet.load(sheetOf(few, 10, 3000)));
    ASSERT_TRUE(manySheet.load(sheetOf(empty + few + empty, 10, 3000)));
    struct Probe {
        int col, row;
        bool bold;
        quint32 back;
    };
    for (const Probe p :
        { Probe { 1, 1, true, 0xFFFFFF }, Probe { 5, 1, false, 0xFFFFFF }, Probe { 4, 600, true, 0xFF0000 },
            Probe { 5, 600, false, 0xFF0000 }, Probe { 9, 1500, false, 0xFFFFFF },
            Probe { 8, 2000, false, 0xFF0000 }, Probe { 10, 3000, false, 0xFFFFFF } }) {
        EXPECT_EQ(fewSheet.style(p.col, p.row).bold, p.bold) << p.col << "," << p.row;
        EXPECT_EQ(fewSheet.style(p.col, p.row).backColor, p.back) << p.col << "," << p.row;
        EXPECT_EQ(manySheet.style(p.col, p.row), fewSheet.style(p.col, p.row)) << p.col << "," << p.row;
    }

    // Range formats that set something, far below the rows shown: the sheet's first showing walks those a
    // sheet keeps, however many more the file states.
    auto walkedByARepaint = [](int ranges) {
        QByteArray body;
        for (int i = 0; i < ranges; ++i)
            body += rangeOf({ 1, 5000 + i % 1000, 10, 5000 + i % 1000 }, "bold=\"1\" boldAt=\"1\"");
        SheetModel m;
        EXPECT_TRUE(m.load(sheetOf(body, 10, 10000)));
        const qint64 before = m.rangeFormatsWalked();
        SheetView view;
        view.resize(400, 300);
        view.setSheetModel(&m);
        view.viewport()->grab();
        return m.rangeFormatsWalked() - before;
    };
    const qint64 kept = walkedByARepaint(int(FormatStore::MostRanges));
    EXPECT_GT(kept, 0);
    EXPECT_EQ(walkedByARepaint(10 * int(FormatStore::MostRanges)), kept);
}

// A cell's style takes what the ranges over it set, the newest setting of each field winning, cell after
// cell as a repaint asks for them, also once the ranges change between two looks: each change below
// restyles the cell looked at last.
TEST(SheetDamage, RangeFormatsStyleEachCellOfABlockAndFollowEveryChange)
{
    SheetModel m;
    m.setMaxCols(10);
    m.setMaxRows(3000);
    const quint32 red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
    // Each block is larger than a range's threshold of cells, so each is kept as a range.
    m.setFontBold(Block { 1, 1, 5, 2000 }, true);
    m.setBackColor(Block { 3, 500, 10, 1500 }, red);
    m.setFontBold(Block { 4, 1000, 8, 1999 }, false);
    auto inside = [](int col, int row, const Block& b) {
        return col >= b.col && col <= b.col2 && row >= b.row && row <= b.row2;
    };
    // Every cell of rows 1-2100 row by row, from the first or from the last, against what the settings
    // made in their order give it.
    auto expectStyles = [&](const char* when, bool fromLast, const std::function<bool(int, int)>& bold,
                            const std::function<quint32(int, int)>& back) {
        int wrong = 0;
        for (int k = 0; k < 21000; ++k) {
            const int at = fromLast ? 20999 - k : k;
            const int col = at % 10 + 1, row = at / 10 + 1;
            const CellStyle s = m.style(col, row);
            if ((s.bold != bold(col, row) || s.backColor != back(col, row)) && ++wrong <= 3)
                ADD_FAILURE() << when << ": cell " << col << "," << row << " bold " << s.bold << " back "
                              << s.backColor;
        }
        EXPECT_EQ(wrong, 0) << when;
    };
    auto bold = [&](int col, int row) {
        return inside(col, row, Block { 4, 1000, 8, 1999 }) ? false
                                                            : inside(col, row, Block { 1, 1, 5, 2000 });
    };
    auto red1 = [&](int col, int row) { return inside(col, row, Block { 3, 500, 10, 1500 }) ? red : white; };
    expectStyles("three ranges", false, bold, red1);

    m.setBackColor(Block { 1, 1600, 10, 2100 }, blue);
    auto blueBelow = [&](int col, int row) { return row >= 1600 ? blue : red1(col, row); };
    expectStyles("a fourth range", true, bold, blueBelow);

    m.clearRange(1, 1, 9, 800);
    auto cleared = [&](int col, int row) { return inside(col, row, Block { 1, 1, 9, 800 }); };
    expectStyles(
        "a block cleared", false, [&](int col, int row) { return !cleared(col, row) && bold(col, row); },
        [&](int col, int row) { return cleared(col, row) ? white : blueBelow(col, row); });
}

// A sheet refused, by either reader and after whatever it passed over, is told by its reason alone: the
// damage met before is not logged, so that the same file gives the same log whichever reader took it.
TEST(SheetDamage, ARefusedSheetTellsNoDamage)
{
    // The own reader reads the empty range format, then leaves the open cell to Qt's reader, which finds
    // the cell's end tag wrong.
    const QByteArray bytes = sheetOf(
        rangeOf({ 1, 1, 10, 3000 }, "") + "<Cell col=\"1\" row=\"1\" text=\"a\"><u></Cell>", 10, 3000);
    for (const SheetModel::XmlReader reader : { SheetModel::XmlReader::Any, SheetModel::XmlReader::Stream }) {
        SheetModel m;
        m.setText(1, 1, QStringLiteral("kept"));
        QStringList warnings;
        sheetDamageWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(collectSheetDamageWarning);
        QString error;
        const bool loaded = m.loadWith(reader, bytes, &error);
        qInstallMessageHandler(previous);
        sheetDamageWarnings = nullptr;
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(warnings, QStringList()) << warnings.join(u'\n').toStdString();
        EXPECT_EQ(m.text(1, 1), QStringLiteral("kept"));
    }
}

// What the look refuses is refused for the same reason whichever reader began: the own reader takes a root
// of any attributes and leaves a cell with a child to Qt's reader, and the look then covers the root too.
TEST(SheetDamage, TheSameFaultRefusesTheSheetWhicheverReaderBegan)
{
    const QByteArray bytes
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"5\" "
          "maxRows=\"5\" lastStamp=\"1\" "
        + QByteArray(150, 'a')
        + "=\"1\"><Cell col=\"1\" row=\"1\" text=\"a\"><u/></Cell><Cell col=\"2\" row=\"1\" "
        + "text=x/></OrvexSheet>";
    for (const SheetModel::XmlReader reader : { SheetModel::XmlReader::Any, SheetModel::XmlReader::Stream }) {
        SheetModel m;
        QString error;
        EXPECT_FALSE(m.loadWith(reader, bytes, &error));
        EXPECT_EQ(error, QStringLiteral("sheet damaged: an attribute's name longer than 128 characters"));
    }
}

// A sheet otherwise in the writer's own form, which the own reader takes whole, is held to the look's limits
// as a sheet in any other form is: a name one longer than the look allows refuses it in the look's words
// (names of hundreds of thousands of characters among them, which the own reader compared with each
// other), and names at the limit are read as unknown attributes.
TEST(SheetDamage, TheOwnReaderHoldsTheLooksLimits)
{
    auto sheet = [](const QByteArray& cellAttributes) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"5\" "
               "maxRows=\"5\">"
               "<Cell col=\"1\" row=\"1\" text=\"7\""
            + cellAttributes + "/></OrvexSheet>\n";
    };
    QByteArray longNames;
    for (char c = 'a'; c < 'd'; ++c)
        longNames += " " + QByteArray(320000, c) + "=\"1\"";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* refusal; // null: read
    } cases[] = {
        { "an attribute's name of 128", sheet(" " + QByteArray(128, 'n') + "=\"1\""), nullptr },
        { "an attribute's name of 129", sheet(" " + QByteArray(129, 'n') + "=\"1\""),
            "sheet damaged: an attribute's name longer than 128 characters" },
        { "names of 320,000 characters", sheet(longNames),
            "sheet damaged: an attribute's name longer than 128 characters" },
        { "an element's name of 129", sheet({}).replace("<Cell ", "<" + QByteArray(129, 'E') + " "),
            "sheet damaged: an element's name longer than 128 characters" },
    };
    // Taken whole by the own reader when its names are within the limits.
    SheetModel own;
    ASSERT_TRUE(own.loadWith(SheetModel::XmlReader::Own, cases[0].bytes, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel m;
        QString error;
        EXPECT_EQ(m.loadWith(SheetModel::XmlReader::Any, c.bytes, &error), c.refusal == nullptr);
        EXPECT_EQ(error, c.refusal ? QString::fromLatin1(c.refusal) : QString());
        if (!c.refusal) {
            EXPECT_EQ(m.text(1, 1), QStringLiteral("7"));
        }
    }
}
