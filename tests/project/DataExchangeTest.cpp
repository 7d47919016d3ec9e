// Worksheet import and export: delimited text with quoting and in each encoding a spreadsheet writes,
// .xls workbooks read by freexl, database tables; every refused read says why and leaves the sheet as it was.
#include "project/DataExchange.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/SheetModel.h"
#include "platform/mdb/MdbReader.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"

#include "CommaDecimalLocale.h"
#include "HeapInUse.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <string>
#include <sys/stat.h>

namespace {

QString fixture(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("ORVEX_FIXTURES"))).filePath(relative);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(DataExchange, DelimitedTextWithQuotesCommasLineBreaksAndNonAscii)
{
    const QString text = QStringLiteral("X1,\"a, b\",\"say \"\"hi\"\"\"\r\n74.002,,\"two\r\nlines\"\r\n\u00e9t\u00e9,\uC2DC\uD2B8,-1.5E-07\n");
    const std::vector<QStringList> rows = project::parseDelimited(text, u',');
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList { "X1", "a, b", "say \"hi\"" }));
    EXPECT_EQ(rows[1], (QStringList { "74.002", "", "two\r\nlines" }));
    EXPECT_EQ(rows[2], (QStringList { "\u00e9t\u00e9", "\uC2DC\uD2B8", "-1.5E-07" }));

    QTemporaryDir dir;
    for (const QChar delimiter : { QChar(u','), QChar(u'\t') }) {
        SCOPED_TRACE(delimiter == u',' ? "comma" : "tab");
        grid::SheetModel sheet;
        sheet.setText(9, 9, QStringLiteral("replaced by the import"));
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        QString body = text;
        if (delimiter == u'\t')
            body.replace(QStringLiteral(","), QStringLiteral("\t")).replace(QStringLiteral("a\t b"), QStringLiteral("a, b"));
        writeBytes(in, QByteArray("\xEF\xBB\xBF") + body.toUtf8());
        QString error;
        ASSERT_TRUE(project::loadDelimitedFile(sheet, in, delimiter, &error)) << error.toStdString();
        EXPECT_EQ(sheet.text(9, 9), QString());
        EXPECT_EQ(sheet.text(1, 1), QStringLiteral("X1"));
        EXPECT_EQ(sheet.text(2, 1), QStringLiteral("a, b"));
        EXPECT_EQ(sheet.text(3, 2), QStringLiteral("two\r\nlines"));
        EXPECT_EQ(sheet.text(2, 3), QStringLiteral("\uC2DC\uD2B8"));
        EXPECT_DOUBLE_EQ(sheet.value(1, 2), 74.002);

        const QString out = dir.filePath(QStringLiteral("out.txt"));
        ASSERT_TRUE(project::saveDelimitedFile(sheet, out, delimiter, &error));
        grid::SheetModel back;
        ASSERT_TRUE(project::loadDelimitedFile(back, out, delimiter, &error));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(back.text(c, r), sheet.text(c, r)) << c << "," << r;
    }

    // Text that is no UTF-8 is read as Windows-1252.
    grid::SheetModel latin;
    const QString latinPath = dir.filePath(QStringLiteral("latin.txt"));
    writeBytes(latinPath, QByteArray("caf\xE9,1\r\n"));
    ASSERT_TRUE(project::loadDelimitedFile(latin, latinPath, u','));
    EXPECT_EQ(latin.text(1, 1), QStringLiteral("caf\u00e9"));

    // Export writes the data extent, not the sheet's size.
    grid::SheetModel big;
    big.setMaxCols(grid::MaxGridSize);
    big.setMaxRows(grid::MaxGridSize);
    big.setText(2, 3, QStringLiteral("x"));
    EXPECT_EQ(project::delimitedText(big, u','), QStringLiteral(",\r\n,\r\n,x\r\n"));
}

TEST(DataExchange, ExportTextIsMadeFromTheFilledCellsAndIsBounded)
{
    // A sparse sheet: the reference text is made cell by cell over the whole data extent, every row
    // with its delimiters, a field quoted when it holds the delimiter, a quote or a line break.
    grid::SheetModel sheet;
    sheet.setMaxCols(grid::MaxGridSize);
    sheet.setMaxRows(grid::MaxGridSize);
    sheet.setText(1, 1, QStringLiteral("X1"));
    sheet.setText(3, 1, QStringLiteral("a,b"));
    sheet.setText(2, 5, QStringLiteral("say \"hi\""));
    sheet.setNumber(1, 7, 74.002);
    sheet.setText(4, 20000, QStringLiteral("\u00e9t\u00e9"));
    auto reference = [&](QChar d) {
        QString out;
        for (int r = 1; r <= sheet.dataRowCnt(); ++r) {
            for (int c = 1; c <= sheet.dataColCnt(); ++c) {
                if (c > 1)
                    out += d;
                QString t = sheet.text(c, r);
                if (t.contains(d) || t.contains(u'"') || t.contains(u'\r') || t.contains(u'\n'))
                    t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
                out += t;
            }
            out += QStringLiteral("\r\n");
        }
        return out;
    };
    for (const QChar d : { QChar(u','), QChar(u'\t') })
        EXPECT_EQ(project::delimitedText(sheet, d), reference(d));

    // Written to the file at its exact size; one byte less is refused and the old file stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const QByteArray expected = reference(u',').toUtf8();
    QString error;
    ASSERT_TRUE(project::saveDelimitedFile(sheet, path, u',', &error, expected.size())) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == expected);
    f.close();
    sheet.setText(1, 2, QStringLiteral("changed"));
    EXPECT_FALSE(project::saveDelimitedFile(sheet, path, u',', &error, expected.size()));
    EXPECT_TRUE(error.contains(QStringLiteral("%1 bytes").arg(expected.size()))) << error.toStdString();
    // A cell in the far corner: a million rows of a million delimiters, refused before the file is touched.
    sheet.setText(grid::MaxGridSize, grid::MaxGridSize, QStringLiteral("far"));
    EXPECT_FALSE(project::saveDelimitedFile(sheet, path, u',', &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1024 MB"))) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.csv" });
}

// measurements.xls was written by an independent writer (see the fixtures' README).
TEST(DataExchange, TheFixtureWorkbookImportsItsFirstSheet)
{
    grid::SheetModel sheet;
    QString error;
    ASSERT_TRUE(project::loadExcelFile(sheet, fixture(QStringLiteral("xls/measurements.xls")), &error))
        << error.toStdString();
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("X1"));
    EXPECT_EQ(sheet.text(6, 1), QStringLiteral("Lot"));
    EXPECT_TRUE(sheet.isNumeric(1, 2));
    EXPECT_NEAR(sheet.value(1, 2), 74.0, 0.1);
    EXPECT_EQ(sheet.text(1, 27), QStringLiteral("n/a"));
    EXPECT_TRUE(sheet.isNumeric(3, 28));
    EXPECT_DOUBLE_EQ(sheet.value(3, 28), 1.5e-07);
    EXPECT_EQ(sheet.text(2, 29), QStringLiteral("-12345.678"));
    EXPECT_EQ(sheet.dataRowCnt(), 29);
    EXPECT_EQ(sheet.dataColCnt(), 6);

    grid::SheetModel untouched;
    untouched.setText(1, 1, QStringLiteral("kept"));
    const QTemporaryDir dir;
    const QString notXls = dir.filePath(QStringLiteral("fake.xls"));
    writeBytes(notXls, QByteArray("X1,X2\r\n1,2\r\n"));
    EXPECT_FALSE(project::loadExcelFile(untouched, notXls, &error));
    EXPECT_EQ(untouched.text(1, 1), QStringLiteral("kept"));

    // Workbooks found by fuzzing that make freexl read past its own buffers (a string length; a second size
    // record it refuses, after which it frees cells past their array): the program goes on either way,
    // and a refusal says why and keeps the sheet.
    struct Hostile {
        const char* name;
        bool alwaysRefused; // read without the sanitizer, an over-read may find readable memory
    };
    for (const Hostile& h : { Hostile { "freexl-string-overread.xls", false },
             Hostile { "freexl-second-dimension.xls", true },
             Hostile { "freexl-second-dimension-untyped-entry.xls", false },
             Hostile { "freexl-second-dimension-short-record.xls", false } }) {
        SCOPED_TRACE(h.name);
        error.clear();
        const QString hostile
            = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/xls/") + QString::fromLatin1(h.name);
        ASSERT_TRUE(QFile::exists(hostile));
        const bool refused = !project::loadExcelFile(untouched, hostile, &error);
        EXPECT_TRUE(refused || !h.alwaysRefused);
        if (refused) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(untouched.text(1, 1), QStringLiteral("kept"));
        }
    }
}

TEST(DataExchange, ExportedWorkbookReadsBackThroughFreexl)
{
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("X1"));
    sheet.setText(2, 1, QStringLiteral("Lot \u00e9 \uC2DC"));
    sheet.setText(1, 2, QStringLiteral("74.002"));
    sheet.setText(2, 2, QStringLiteral("-12345.678"));
    sheet.setText(1, 300, QStringLiteral("1.5E-07"));
    sheet.setText(5, 300, QStringLiteral("1,000"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xls"));
    QString error;
    ASSERT_TRUE(project::saveExcelFile(sheet, path, &error)) << error.toStdString();

    std::map<std::pair<int, int>, QString> cells;
    ASSERT_TRUE(xls::readSheet(
        path, 0, 1000, 1000,
        [&](int c, int r, const QString& t) {
            cells[{ c, r }] = t;
            return true;
        },
        &error))
        << error.toStdString();
    const std::map<std::pair<int, int>, QString> expected {
        { { 1, 1 }, "X1" }, { { 2, 1 }, "Lot \u00e9 \uC2DC" }, { { 1, 2 }, "74.002" }, { { 2, 2 }, "-12345.678" },
        { { 1, 300 }, basic::numberText(1.5e-07) }, { { 5, 300 }, "1,000" },
    };
    EXPECT_EQ(cells, expected);

    // Beyond the format's rows the export refuses instead of cutting the data.
    grid::SheetModel tall;
    tall.setMaxRows(100000);
    tall.setText(1, 70000, QStringLiteral("1"));
    EXPECT_FALSE(project::saveExcelFile(tall, dir.filePath(QStringLiteral("tall.xls")), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tall.xls"))));
}

// The .mdb fixtures are public test files of the mdbtools project (see the fixtures' README).
TEST(DataExchange, DatabaseTablesAreListedAndReadByName)
{
    QString error;
    const auto tables = mdb::listTables(fixture(QStringLiteral("mdb/nwind.mdb")), &error);
    ASSERT_TRUE(tables) << error.toStdString();
    EXPECT_TRUE(tables->contains(QStringLiteral("Products")));
    EXPECT_TRUE(tables->contains(QStringLiteral("Ums\u00e4tze")));
    for (const QString& t : *tables)
        EXPECT_FALSE(t.startsWith(QStringLiteral("MSys"))) << t.toStdString();

    const auto products = mdb::readTable(fixture(QStringLiteral("mdb/nwind.mdb")), QStringLiteral("Products"),
        grid::MaxGridSize, grid::MaxGridSize, &error);
    ASSERT_TRUE(products) << error.toStdString();
    const qsizetype price = products->fieldNames.indexOf(QStringLiteral("UnitPrice"));
    ASSERT_GE(price, 0);
    ASSERT_FALSE(products->rows.empty());
    EXPECT_TRUE(basic::isNumericText(products->rows.front()[price])) << products->rows.front()[price].toStdString();

    // A name that is no table of the file reads nothing: it never becomes query text.
    EXPECT_FALSE(mdb::readTable(fixture(QStringLiteral("mdb/nwind.mdb")), QStringLiteral("Products; DROP TABLE x"),
        grid::MaxGridSize, grid::MaxGridSize, &error));
    EXPECT_FALSE(mdb::listTables(fixture(QStringLiteral("xls/measurements.xls")), &error));
    const auto dates = mdb::readTable(fixture(QStringLiteral("mdb/DateTestDatabase.mdb")), QStringLiteral("DateTest"),
        grid::MaxGridSize, grid::MaxGridSize, &error);
    ASSERT_TRUE(dates) << error.toStdString();
    EXPECT_FALSE(dates->rows.empty());
}

namespace {

// UTF-16 code units to bytes, written out by hand so the test does not lean on Qt's codecs.
QByteArray utf16Bytes(const std::vector<char16_t>& units, bool bigEndian)
{
    QByteArray out;
    for (const char16_t u : units) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

std::vector<char16_t> asciiUnits(const char* text)
{
    std::vector<char16_t> units;
    for (const char* p = text; *p; ++p)
        units.push_back(char16_t(*p));
    return units;
}

// "é,시트" CR LF "74.002,-12.5" CR LF as code units: é U+00E9, 시 U+C2DC, 트 U+D2B8.
std::vector<char16_t> measurementUnits()
{
    std::vector<char16_t> units { 0x00E9, u',', 0xC2DC, 0xD2B8, u'\r', u'\n' };
    for (const char16_t u : asciiUnits("74.002,-12.5\r\n"))
        units.push_back(u);
    return units;
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

QByteArray randomBytes(int size)
{
    std::mt19937 engine(20240607);
    QByteArray out(size, '\0');
    for (char& b : out)
        b = char(engine() & 0xFF);
    return out;
}

// A sheet with cells the refused reads must leave alone.
void fillKept(grid::SheetModel& sheet)
{
    sheet.setText(1, 1, QStringLiteral("kept"));
    sheet.setText(7, 9, QStringLiteral("74.002"));
}

void expectKept(const grid::SheetModel& sheet)
{
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(sheet.text(7, 9), QStringLiteral("74.002"));
    EXPECT_EQ(sheet.dataRowCnt(), 9);
    EXPECT_EQ(sheet.dataColCnt(), 7);
}

// A file an import must refuse: its bytes (written to a file of the given name) or a path of its own, the
// memory budget, and the reason the user is to see.
struct RefusedFile {
    const char* what;
    QByteArray bytes;
    QString path;
    std::size_t budget;
    const char* reason;
};

using SheetLoader
    = std::function<bool(grid::SheetModel&, const QString&, QString*, const project::ImportOptions&)>;

void expectRefusals(const QTemporaryDir& dir, const QString& name, std::span<const RefusedFile> cases,
    const SheetLoader& load)
{
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.what);
        QString path = c.path;
        if (path.isEmpty()) {
            path = dir.filePath(name);
            writeBytes(path, c.bytes);
        }
        grid::SheetModel sheet;
        fillKept(sheet);
        QString error;
        project::ImportOptions options;
        options.memoryBudget = c.budget;
        EXPECT_FALSE(load(sheet, path, &error, options));
        EXPECT_EQ(error, QString::fromLatin1(c.reason));
        expectKept(sheet);
    }
}

// The bytes of a one-sheet workbook from our writer; the workbook's code page record is the first after
// its BOF record, which the password test turns into a FILEPASS record.
QByteArray smallWorkbook()
{
    std::vector<xls::XlsCell> cells { { 1, 1, QStringLiteral("X1"), 0, false },
        { 1, 2, QString(), 74.002, true } };
    return xls::writeWorkbook(QStringLiteral("Lot"), cells);
}

} // namespace

TEST(ImportReading, TextInEveryEncodingASpreadsheetWrites)
{
    const QByteArray utf8("\xC3\xA9,\xEC\x8B\x9C\xED\x8A\xB8\r\n74.002,-12.5\r\n");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "UTF-8", utf8 },
        { "UTF-8 with byte order mark", QByteArray("\xEF\xBB\xBF") + utf8 },
        { "UTF-16 LE with byte order mark", QByteArray("\xFF\xFE") + utf16Bytes(measurementUnits(), false) },
        { "UTF-16 BE with byte order mark", QByteArray("\xFE\xFF") + utf16Bytes(measurementUnits(), true) },
    };
    const QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("lot.txt"));
        writeBytes(path, c.bytes);
        grid::SheetModel sheet;
        QString error;
        ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
        EXPECT_EQ(sheet.text(1, 1), QString(QChar(0x00E9)));
        EXPECT_EQ(sheet.text(2, 1), QString(QChar(0xC2DC)) + QChar(0xD2B8));
        EXPECT_EQ(sheet.text(1, 2), QStringLiteral("74.002"));
        EXPECT_DOUBLE_EQ(sheet.value(1, 2), 74.002);
        EXPECT_DOUBLE_EQ(sheet.value(2, 2), -12.5);
        EXPECT_EQ(sheet.dataRowCnt(), 2);
        EXPECT_EQ(sheet.dataColCnt(), 2);
    }

    // No valid UTF-8 and no mark: the Windows code page, where 0x80 is the euro sign U+20AC.
    const QString ansi = dir.filePath(QStringLiteral("ansi.txt"));
    writeBytes(ansi, QByteArray("\x80 5,caf\xE9\r\n"));
    grid::SheetModel sheet;
    ASSERT_TRUE(project::loadDelimitedFile(sheet, ansi, u','));
    EXPECT_EQ(sheet.text(1, 1), QString(QChar(0x20AC)) + QStringLiteral(" 5"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("caf") + QChar(0x00E9));
}

TEST(ImportReading, RefusedTextSaysWhyAndKeepsTheSheet)
{
    const QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const std::size_t whole = project::importMemoryBudget();
    const RefusedFile cases[] = {
        { "a NUL byte", QByteArray("X1,X2\r\n74.002,", 14) + QByteArray(1, '\0') + "1\r\n", {}, whole,
            "The file is not text." },
        { "UTF-16 without its mark", utf16Bytes(asciiUnits("X1,X2\r\n74.002,1\r\n"), false), {}, whole,
            "The file is not text." },
        { "random bytes", randomBytes(1 << 20), {}, whole, "The file is not text." },
        { "control characters", repeated("a\x01\x02,b\x03\r\n", 100), {}, whole, "The file is not text." },
        { "a quote open at the end", "X1\r\n1\r\n\"2\r\n3\r\n", {}, whole,
            "Row 3 has a quote that is never closed." },
        // A quote that runs on that long is no cell's text: the bound it broke is named, closed or not.
        { "a quote closed 1,001 lines on", "X1\r\n\"" + repeated("1\r\n", 1001) + "\"\r\n", {}, whole,
            "Row 2 has a quote that is not closed within 1,000 lines." },
        { "a quote in row 2 before 100,000 lines",
            "X1,X2\r\n\"74.002,1\r\n" + repeated("73.998,2\r\n", 100000), {}, whole,
            "Row 2 has a quote that is not closed within 1,000 lines." },
        { "1,000,001 rows", repeated("1\n", 1000001), {}, whole, "The file has more than 1,000,000 rows." },
        { "1,000,001 columns", "1" + repeated(",", 1000000) + "\r\n", {}, whole,
            "The file has more than 1,000,000 columns." },
        // 70,000 cells of 10 characters need 70,000 x (16 + 20) bytes, about 2.4 MB.
        { "more than the budget", repeated("abcdefghij\r\n", 70000), {}, std::size_t(1) << 20,
            "Reading the file needs more than the 1.0 MB of memory this process can get now." },
        { "a pipe", {}, fifo, whole, "The file is not a regular file." },
        { "a device", {}, zero, whole, "The file is not a regular file." },
        { "no file", {}, dir.filePath(QStringLiteral("missing.csv")), whole, "The file cannot be opened." },
    };
    expectRefusals(dir, QStringLiteral("refused.csv"), cases,
        [](grid::SheetModel& sheet, const QString& path, QString* error,
            const project::ImportOptions& options) {
            return project::loadDelimitedFile(sheet, path, u',', error, options);
        });
}

TEST(ImportReading, QuotedLinesAndLongFilesWithinTheBoundsAreRead)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ok.csv"));
    writeBytes(path, "X1,X2\r\n\"a\r\nb\r\nc\",-1.5\r\n\"say \"\"hi\"\"\",2\r\n");
    grid::SheetModel sheet;
    fillKept(sheet);
    QString error;
    ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(1, 2), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_DOUBLE_EQ(sheet.value(2, 2), -1.5);
    EXPECT_EQ(sheet.text(1, 3), QStringLiteral("say \"hi\""));
    EXPECT_EQ(sheet.text(7, 9), QString()); // the old cells are replaced
    EXPECT_EQ(sheet.dataRowCnt(), 3);

    // Exactly as many rows as a worksheet holds.
    writeBytes(path, repeated("1\n", 1000000));
    grid::SheetModel full;
    ASSERT_TRUE(project::loadDelimitedFile(full, path, u',', &error)) << error.toStdString();
    EXPECT_EQ(full.dataRowCnt(), 1000000);
}

// A file is read a megabyte (1,048,576 bytes) at a time: a plain number, a quoted field with a line break
// and a character of several UTF-8 bytes that the piece's end cuts in two all arrive whole.
TEST(ImportReading, FieldsCutByThePiecesOfTheReadingArriveWhole)
{
    const qsizetype piece = qsizetype(1) << 20;
    struct Cut {
        const char* what;
        QByteArray field; // written so that the piece's end falls `into` bytes into it
        qsizetype into;
        QString text;
    };
    const Cut cuts[] = {
        { "a number", "74.0123", 3, QStringLiteral("74.0123") },
        { "a number with its own text", "74.0100", 6, QStringLiteral("74.0100") },
        { "a quoted line break", "\"a\r\nb\"", 3, QStringLiteral("a\r\nb") },
        { "a doubled quote", "\"say \"\"hi\"\"\"", 6, QStringLiteral("say \"hi\"") },
        { "a euro sign", "\xE2\x82\xAC 5", 1, QString(QChar(0x20AC)) + QStringLiteral(" 5") },
        { "a euro sign, its last byte", "\xE2\x82\xAC 5", 2, QString(QChar(0x20AC)) + QStringLiteral(" 5") },
        { "four bytes of UTF-8", "x\xF0\x9F\x98\x80", 3, QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80") },
    };
    const QTemporaryDir dir;
    for (const bool mark : { false, true }) {
        for (const Cut& c : cuts) {
            SCOPED_TRACE(std::string(c.what) + (mark ? ", after a byte order mark" : ""));
            // The pieces are counted from the text's start, after its mark.
            QByteArray bytes = mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            const qsizetype end = bytes.size() + piece;
            bytes += "X1,X2\r\n";
            int rows = 1;
            while (bytes.size() < end - c.into - 40) {
                bytes += "73.998,1\r\n";
                ++rows;
            }
            // Pad the last row so that the field starts `into` bytes before the piece's end.
            bytes += "1," + QByteArray(end - c.into - bytes.size() - 3, 'x');
            bytes += "," + c.field + "\r\n74.002,2\r\n";
            ASSERT_EQ(bytes.indexOf(c.field, end - c.into - 1), end - c.into);
            const QString path = dir.filePath(QStringLiteral("cut.csv"));
            writeBytes(path, bytes);
            grid::SheetModel sheet;
            QString error;
            ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
            EXPECT_EQ(sheet.text(3, rows + 1), c.text);
            EXPECT_EQ(sheet.text(1, rows + 2), QStringLiteral("74.002"));
            EXPECT_EQ(sheet.text(1, 2), QStringLiteral("73.998"));
            EXPECT_EQ(sheet.dataRowCnt(), rows + 2);
        }
    }
}

// A cell keeps what the file holds: a number in its plain form keeps its value alone, any other text is
// kept as written, with its value when it is a number. Values computed by hand from the decimal texts.
TEST(ImportReading, NumbersKeepTheTextTheFileHolds)
{
    struct Case {
        const char* field;
        bool numeric;
        double value;
    };
    const Case cases[] = { { "74.0123", true, 74.0123 }, { "74.0100", true, 74.01 }, { "-0.5", true, -0.5 },
        { "-0", true, 0.0 }, { "+5", true, 5.0 }, { " 5 ", true, 5.0 }, { "1e5", true, 100000.0 },
        { "1E+20", true, 1e20 }, { "0.0000000001", true, 1e-10 }, { "0.00000000001", true, 1e-11 },
        { "123456789012345", true, 123456789012345.0 }, { "1234567890123456", true, 1234567890123456.0 },
        { "007", true, 7.0 }, { ".5", true, 0.5 }, { "5.", true, 5.0 }, { "1,000", false, 0.0 },
        { "12abc", false, 0.0 }, { "1e400", false, 0.0 }, { "\xC2\xA0" "5", true, 5.0 }, { "\xEF\xBC\x91", false, 0.0 },
        { "\xD9\xA3", false, 0.0 } };
    QByteArray bytes;
    for (const Case& c : cases)
        bytes += "\"" + QByteArray(c.field) + "\"\n";
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.csv"));
    writeBytes(path, bytes);
    grid::SheetModel sheet;
    QString error;
    ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ++row;
        EXPECT_EQ(sheet.text(1, row), QString::fromUtf8(c.field));
        EXPECT_EQ(sheet.isNumeric(1, row), c.numeric);
        EXPECT_EQ(sheet.value(1, row), c.value);
    }
}

namespace {

// The cores the readings of a test may use, until the guard goes.
struct ImportCores {
    explicit ImportCores(unsigned n) { basic::setWorkerLimit(n); }
    ~ImportCores() { basic::setWorkerLimit(0); }
    ImportCores(const ImportCores&) = delete;
    ImportCores& operator=(const ImportCores&) = delete;
};

// A file of about 10 MB, large enough to be read on several cores: measurements in 4 decimals (one in
// ten ending in 0, kept as written), row numbers, a third column of numbers, texts, accents and empty
// fields, and a fourth of measurements; LF and CR LF line ends; now and then a row with a quoted fifth
// field.
// quotedRow, when not 0, holds a quoted field of 900 lines and 2.2 MB (across more than a megabyte of
// the reading, and longer than what one core takes at a time) with commas in its third column. fields gets
// every row's fields as written.
QByteArray largeMeasurementFile(int rows, int quotedRow, std::vector<std::vector<QByteArray>>& fields)
{
    QByteArray out;
    out.reserve(qsizetype(rows) * 40);
    fields.assign(std::size_t(rows), {});
    for (int r = 1; r <= rows; ++r) {
        std::vector<QByteArray>& row = fields[std::size_t(r - 1)];
        const int m = int(qint64(r) * 7919 % 100000);
        row.push_back(
            "7" + QByteArray::number(m / 10000) + "." + QByteArray::number(m % 10000).rightJustified(4, '0'));
        row.push_back(QByteArray::number(r));
        if (r == quotedRow)
            row.push_back("a,\r\n" + repeated(QByteArray(2398, 'q') + ",\n", 900) + "b");
        else if (r % 97 == 0)
            row.push_back("Lot " + QByteArray::number(r));
        else if (r % 89 == 0)
            row.push_back(QByteArray());
        else if (r % 501 == 0)
            row.push_back("\xC3\xA9t\xC3\xA9 " + QByteArray::number(r));
        else
            row.push_back("-" + QByteArray::number(r % 13) + ".25");
        row.push_back(row[0]);
        if (r % 1000 == 0)
            row.push_back("x,y");
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ',';
            const bool quoted = (r == quotedRow && c == 2) || c == 4;
            if (quoted)
                out += '"';
            out += row[c];
            if (quoted)
                out += '"';
        }
        out += r % 3 == 0 ? "\r\n" : "\n";
    }
    return out;
}

} // namespace

// A file large enough to be split on several cores gives every cell the file's text, as one core does;
// a quoted field across many lines anywhere in it (in the first or a later megabytes) is read whole.
TEST(ImportReading, ALargeFileGivesTheCellsItHoldsOnOneCoreOrMany)
{
    const int rows = 330000;
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    // The quoted field from about 1.8 MB on, and from about 6.6 MB on, past the first 8 MB.
    for (const int quotedRow : { 0, 60000, 220000 }) {
        std::vector<std::vector<QByteArray>> fields;
        const QByteArray bytes = largeMeasurementFile(rows, quotedRow, fields);
        ASSERT_GT(bytes.size(), 9 << 20);
        writeBytes(path, bytes);
        for (const unsigned cores : { 1u, 0u }) {
            SCOPED_TRACE(
                "quote in row " + std::to_string(quotedRow) + (cores == 1 ? ", one core" : ", every core"));
            const ImportCores limit(cores);
            grid::SheetModel sheet;
            fillKept(sheet);
            QString error;
            ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
            ASSERT_EQ(sheet.dataRowCnt(), rows);
            ASSERT_EQ(sheet.dataColCnt(), 5);
            for (int r = 1; r <= rows; ++r) {
                const std::vector<QByteArray>& row = fields[std::size_t(r - 1)];
                for (int c = 1; c <= 5; ++c) {
                    const QString expected
                        = c <= int(row.size()) ? QString::fromUtf8(row[std::size_t(c - 1)]) : QString();
                    ASSERT_EQ(sheet.text(c, r), expected) << "column " << c << ", row " << r;
                }
                ASSERT_EQ(sheet.value(2, r), double(r)) << r;
            }
            EXPECT_TRUE(sheet.isNumeric(1, 10));
            EXPECT_EQ(sheet.value(3, 1), -1.25);
            EXPECT_FALSE(sheet.isNumeric(3, 97));
        }
    }
}

// Small files made to take the path of files of 2 MB or more (as fuzzing does), split on several cores
// in stretches of a few bytes: whatever a stretch cuts (a quoted field, a CR LF, a character of several
// bytes, a quote never closed or closed too late), the reading gives what one core gives, cells and
// refusals alike.
TEST(ImportReading, ASmallFileSpreadOverTheCoresReadsAsOnOne)
{
    const QByteArray files[] = {
        "X1,X2\r\n74.0100,1\r\n74.0200,2\n74.03,3\r\n-0.5,\r\n,7\r\n",
        "X1,X2\r\n\"a\r\nb,c\r\nd\",1\r\n\"say \"\"hi\"\"\",2\r\n3,\"x\"y\r\n4,5\r\n",
        "\xC3\xA9t\xC3\xA9,\xEC\x8B\x9C\xEC\x9E\x91\r\n\xE2\x82\xAC 5,\xF0\x9F\x98\x80\r\n" + repeated("\xC3\xA9,1\n", 40),
        "caf\xE9,1\r\n" + repeated("74.5,2\r\n", 30), // no UTF-8: read again as Windows-1252
        "X1\r\n" + repeated("1\r\n", 40) + "\"open\r\n" + repeated("2\r\n", 10),
        "X1\r\n\"" + repeated("1\r\n", 1001) + "\"\r\n" + repeated("3\r\n", 10),
        "a\tb\r\r\n\n\n" + repeated("1\t2\t3\r", 30),
        repeated("1,2,3,4,5,6,7,8\n", 60),
    };
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.csv"));
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        writeBytes(path, bytes);
        grid::SheetModel one;
        QString oneError;
        const bool oneLoaded = project::loadDelimitedFile(one, path, u',', &oneError);
        for (const std::size_t stretch : { 8u, 13u, 64u }) {
            SCOPED_TRACE(stretch);
            project::spreadImportForTesting(1, stretch);
            grid::SheetModel spread;
            QString spreadError;
            const bool spreadLoaded = project::loadDelimitedFile(spread, path, u',', &spreadError);
            project::spreadImportForTesting(0, 0);
            EXPECT_EQ(spreadLoaded, oneLoaded);
            EXPECT_EQ(spreadError, oneError);
            EXPECT_EQ(spread.save(), one.save());
        }
    }
}

// A wide file read on several cores takes the memory one core's reading takes: the pieces the cores
// read leave no room behind in the sheet's columns for rows that never come.
TEST(ImportReading, AWideFileReadOnSeveralCoresTakesNoMoreMemoryThanOnOne)
{
    constexpr int Cols = 200;
    constexpr int Rows = 2000;
    QByteArray bytes;
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Cols; ++c)
            bytes += "74." + QByteArray::number((r * 7 + c) % 900 + 100) + (c < Cols ? "," : "\n");
    ASSERT_GT(bytes.size(), 2 << 20); // read on several cores where the machine has them
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.csv"));
    writeBytes(path, bytes);
    std::map<unsigned, std::size_t> grown;
    for (const unsigned cores : { 1u, 4u }) {
        SCOPED_TRACE(cores == 1 ? "one core" : "four cores");
        grid::SheetModel sheet;
        const QuietHeap quiet(cores);
        const std::size_t before = heapInUse();
        QString error;
        ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
        grown[cores] = heapInUse() - std::min(heapInUse(), before);
        EXPECT_EQ(sheet.dataColCnt(), Cols);
        EXPECT_EQ(sheet.dataRowCnt(), Rows);
        EXPECT_EQ(sheet.text(Cols, Rows), QStringLiteral("74.") + QString::number((Rows * 7 + Cols) % 900 + 100));
    }
    if (grown[1] == 0) // a sanitizer's allocator, which mallinfo2 does not see
        GTEST_SKIP() << "the allocator reports no heap in use";
    EXPECT_LT(grown[4], grown[1] + grown[1] / 4) << grown[4] / 1024 << " KB against " << grown[1] / 1024 << " KB";
}

// A large file refused half-way gives the reason one core gives and keeps the sheet, wherever in the
// file the cause lies.
TEST(ImportReading, ALargeFileRefusedHalfWaySaysWhyAndKeepsTheSheet)
{
    const std::size_t whole = project::importMemoryBudget();
    const QByteArray numbers = repeated("74.0123,73.9987,1.5\r\n", 450000); // 9.4 MB
    const QByteArray half = numbers.left(numbers.size() / 2);
    const RefusedFile cases[] = {
        { "1,000,001 rows", repeated("1,2,3\n", 1000001), {}, whole,
            "The file has more than 1,000,000 rows." },
        { "1,000,001 columns after 5 MB", half + "1" + repeated(",", 1000000) + "\r\n" + half, {}, whole,
            "The file has more than 1,000,000 columns." },
        { "a NUL byte after 5 MB", half + QByteArray(1, '\0') + half, {}, whole, "The file is not text." },
        // 450,000 rows of 3 numbers need 10.8 MB.
        { "more than the budget", numbers, {}, std::size_t(8) << 20,
            "Reading the file needs more than the 8.0 MB of memory this process can get now." },
        { "a quote open after 5 MB", half + "\"1,2,3\r\n" + half, {}, whole,
            "Row 225,001 has a quote that is not closed within 1,000 lines." },
        { "a quote open 100 lines before the end", numbers + "\"1,2,3\r\n" + numbers.left(2100), {}, whole,
            "Row 450,001 has a quote that is never closed." },
    };
    const QTemporaryDir dir;
    for (const unsigned cores : { 1u, 0u }) {
        SCOPED_TRACE(cores == 1 ? "one core" : "every core");
        const ImportCores limit(cores);
        expectRefusals(dir, QStringLiteral("refused.csv"), cases,
            [](grid::SheetModel& sheet, const QString& path, QString* error,
                const project::ImportOptions& options) {
                return project::loadDelimitedFile(sheet, path, u',', error, options);
            });
    }

    // Bytes that are no UTF-8 after 5 MB: the file is read again in the Windows code page.
    const QString path = dir.filePath(QStringLiteral("ansi.csv"));
    writeBytes(path, half + "caf\xE9,1,2\r\n" + half);
    grid::SheetModel sheet;
    QString error;
    ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(1, 225001), QStringLiteral("caf") + QChar(0x00E9));
    EXPECT_EQ(sheet.text(1, 450001), QStringLiteral("74.0123"));
    EXPECT_EQ(sheet.dataRowCnt(), 450001);
}

TEST(ImportReading, WorkbookRefusalsSayWhyAndKeepTheSheet)
{
    const QTemporaryDir dir;
    // 300 cells of 4,000 characters need more than 2.4 MB as text.
    std::vector<xls::XlsCell> long_;
    for (int r = 1; r <= 300; ++r)
        long_.push_back({ 1, r, QString(4000, QChar(u'x')), 0, false });
    const QByteArray longBook = xls::writeWorkbook(QStringLiteral("Long"), long_);
    ASSERT_FALSE(longBook.isEmpty());

    QByteArray protectedBook = smallWorkbook();
    const QByteArray codePage("\x42\x00\x02\x00\xB0\x04", 6); // CODEPAGE 1200
    const qsizetype at = protectedBook.indexOf(codePage);
    ASSERT_GT(at, 0);
    protectedBook.replace(at, 6, QByteArray("\x2F\x00\x02\x00\x00\x00", 6)); // FILEPASS

    const QString fifo = dir.filePath(QStringLiteral("pipe.xls"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::size_t whole = project::importMemoryBudget();
    const RefusedFile cases[] = {
        { "more than the budget", longBook, {}, std::size_t(1) << 20,
            "Reading the file needs more than the 1.0 MB of memory this process can get now." },
        { "a password", protectedBook, {}, whole, "The workbook is protected by a password." },
        { "no workbook", "X1,X2\r\n1,2\r\n", {}, whole, "The file is not an Excel 97-2003 workbook." },
        { "a pipe", {}, fifo, whole, "The file is not a regular file." },
    };
    expectRefusals(dir, QStringLiteral("refused.xls"), cases,
        [](grid::SheetModel& sheet, const QString& path, QString* error,
            const project::ImportOptions& options) {
            return project::loadExcelFile(sheet, path, error, options);
        });

    // The same long workbook within the whole budget.
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    writeBytes(path, longBook);
    grid::SheetModel sheet;
    QString error;
    ASSERT_TRUE(project::loadExcelFile(sheet, path, &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(1, 300), QString(4000, QChar(u'x')));
}

// Shippers of nwind.mdb as mdbtools' own mdb-export prints it (see the fixtures' README).
TEST(ImportReading, DatabaseRowsArriveAsTheyAreRead)
{
    const QString nwind = fixture(QStringLiteral("mdb/nwind.mdb"));
    QStringList fields;
    std::vector<QStringList> rows;
    QString error;
    ASSERT_TRUE(mdb::readTable(
        nwind, QStringLiteral("Shippers"), 100, 100,
        [&fields](const QStringList& names) {
            fields = names;
            return true;
        },
        [&rows](const QStringList& values) {
            rows.push_back(values);
            return true;
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(fields, (QStringList { "ShipperID", "CompanyName", "Phone" }));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList { "1", "Speedy Express", "(503) 555-9831" }));
    EXPECT_EQ(rows[2], (QStringList { "3", "Federal Shipping", "(503) 555-9931" }));

    // A sink that says stop ends the reading; the reason is the caller's.
    int seen = 0;
    error.clear();
    EXPECT_FALSE(mdb::readTable(
        nwind, QStringLiteral("Shippers"), 100, 100, [](const QStringList&) { return true; },
        [&seen](const QStringList&) { return ++seen < 2; }, &error));
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(error.isEmpty());

    // More rows than allowed, and a file that is no database.
    EXPECT_FALSE(mdb::readTable(nwind, QStringLiteral("Shippers"), 2, 100, &error));
    EXPECT_EQ(error, QStringLiteral("The table has more than 2 rows."));
    EXPECT_FALSE(mdb::listTables(fixture(QStringLiteral("xls/measurements.xls")), &error));
    EXPECT_EQ(error, QStringLiteral("The file is not an Access database."));
}

// A database found by fuzzing on which libmdb spins while it reads the table list (over a minute): the
// child that reads it is ended as soon as the watcher says stop, as the progress dialog's Cancel does.
TEST(ImportReading, CancelEndsAReaderThatSpins)
{
    const QString spin = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/mdb/libmdb-catalog-spin.mdb");
    ASSERT_TRUE(QFile::exists(spin));
    QElapsedTimer clock;
    clock.start();
    QString error;
    EXPECT_FALSE(mdb::listTables(spin, &error, [&clock] { return clock.elapsed() < 300; }));
    EXPECT_EQ(error, QStringLiteral("The reading was cancelled."));
    EXPECT_LT(clock.elapsed(), 10000);
}

// Databases on which libmdb reads through the null pointer it keeps for a usage map of no bytes, that of
// its catalog or that of a table (fuzz/regressions/mdb): the child that reads them dies alone, and the
// reading is refused with a reason.
TEST(ImportReading, ADatabaseThatCrashesLibmdbIsRefusedWithAReason)
{
    const QString folder = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/mdb/");
    QString error;
    EXPECT_FALSE(mdb::listTables(folder + QStringLiteral("libmdb-empty-usage-map-catalog.mdb"), &error));
    EXPECT_FALSE(error.isEmpty());
    const QString table = folder + QStringLiteral("libmdb-empty-usage-map-table.mdb");
    error.clear();
    const auto tables = mdb::listTables(table, &error);
    ASSERT_TRUE(tables) << error.toStdString();
    EXPECT_EQ(*tables, QStringList { QStringLiteral("DateTest") });
    EXPECT_FALSE(mdb::readTable(table, QStringLiteral("DateTest"), 1000, 100, &error));
    EXPECT_FALSE(error.isEmpty());
}

// libmdb prints Single and Double fields with the C library: on a comma-decimal desktop they must still
// arrive as numbers with a point. The row of order 10250, product 51 in "Order Details" holds the Single
// discount 0.15, which libmdb writes as 0.15000001 (mdb-export shows the same text).
TEST(DataExchange, DatabaseNumbersReadWithAPointUnderACommaLocale)
{
    CommaDecimalLocale comma;
    REQUIRE_COMMA_DECIMAL_LOCALE(comma);
    QString error;
    const auto details = mdb::readTable(fixture(QStringLiteral("mdb/nwind.mdb")), QStringLiteral("Order Details"),
        grid::MaxGridSize, grid::MaxGridSize, &error);
    ASSERT_TRUE(details) << error.toStdString();
    const qsizetype discount = details->fieldNames.indexOf(QStringLiteral("Discount"));
    const qsizetype order = details->fieldNames.indexOf(QStringLiteral("OrderID"));
    const qsizetype product = details->fieldNames.indexOf(QStringLiteral("ProductID"));
    ASSERT_GE(std::min({ discount, order, product }), 0);
    const auto row = std::find_if(details->rows.begin(), details->rows.end(), [&](const QStringList& r) {
        return r[order] == QLatin1String("10250") && r[product] == QLatin1String("51");
    });
    ASSERT_NE(row, details->rows.end());
    EXPECT_EQ((*row)[discount], QStringLiteral("0.15000001"));
    EXPECT_TRUE(basic::isNumericText((*row)[discount]));
}

// A field longer than a cell holds (a few bytes of a packed file could stand for it too) is refused,
// and a text of some megabytes goes out whole to a delimited file and is refused by the .xls format,
// whose cells hold short texts only.
TEST(DataExchange, LongTextsAreWrittenWholeOrRefused)
{
    const QTemporaryDir dir;
    const RefusedFile tooLong[] = {
        { "a field of 33,554,433 characters", "X1,X2\r\n1," + QByteArray(grid::MaxCellTextChars + 1, 'x') + "\r\n",
            {}, project::ImportOptions().memoryBudget, "A field of the file is longer than the 33,554,432 characters a cell can hold." },
        { "a field of 33,554,432 letters and one of three bytes in UTF-8",
            "X1,X2\r\n1," + QByteArray(grid::MaxCellTextChars, 'x') + "\xE6\xBC\xA2\r\n", {},
            project::ImportOptions().memoryBudget, "A field of the file is longer than the 33,554,432 characters a cell can hold." },
    };
    expectRefusals(dir, QStringLiteral("long.csv"), tooLong,
        [](grid::SheetModel& sheet, const QString& path, QString* error, const project::ImportOptions& options) {
            return project::loadDelimitedFile(sheet, path, u',', error, options);
        });

    // A cell's characters may take three bytes each in UTF-8: a field of more bytes than a cell holds
    // characters is read when its characters fit.
    {
        const int chars = grid::MaxCellTextChars / 3 + 2;
        QByteArray bytes = "X1\r\n";
        for (int i = 0; i < chars; ++i)
            bytes += "\xE6\xBC\xA2";
        ASSERT_GT(bytes.size() - 4, grid::MaxCellTextChars);
        const QString wide = dir.filePath(QStringLiteral("wide.csv"));
        writeBytes(wide, bytes);
        grid::SheetModel read;
        QString why;
        ASSERT_TRUE(project::loadDelimitedFile(read, wide, u',', &why)) << why.toStdString();
        EXPECT_EQ(read.text(1, 2), QString(chars, QChar(0x6F22)));
    }

    grid::SheetModel sheet;
    const QString text = QString(4'000'000, QLatin1Char('q')) + QStringLiteral("\"end\"");
    sheet.setText(1, 1, text);
    sheet.setText(2, 1, QStringLiteral("next"));
    const QString csv = dir.filePath(QStringLiteral("long.csv"));
    QString error;
    ASSERT_TRUE(project::saveDelimitedFile(sheet, csv, u',', &error)) << error.toStdString();
    grid::SheetModel back;
    ASSERT_TRUE(project::loadDelimitedFile(back, csv, u',', &error)) << error.toStdString();
    EXPECT_EQ(back.text(1, 1), text);
    EXPECT_EQ(back.text(2, 1), QStringLiteral("next"));

    const QString xls = dir.filePath(QStringLiteral("long.xls"));
    EXPECT_FALSE(project::saveExcelFile(sheet, xls, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("a text is longer than %1 characters").arg(xls::MaxXlsTextLength)))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(xls));
}
