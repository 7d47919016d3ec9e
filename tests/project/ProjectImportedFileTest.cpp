// A file as instruments and exports write it (a title row, a part number and a date, measurements with a
// fixed number of decimals whose trailing zeros stay, empty fields, now and then a number in a form of
// its own) through Import Data, File > Save and File > Open: every cell shows the file's own field
// wherever it is shown, with the value read from that field, and the numbers take a few bytes each in
// the project.
#include "ProjectSafetyFixture.h"

#include "HeapInUse.h"

#include "platform/basic/NumberRules.h"
#include "project/DataExchange.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int InstrumentCols = 7;
constexpr int InstrumentRows = 50000; // about 3 MB: the import splits it over the cores

// Fields that are numbers in a form of their own, or carried to more decimals than a cell keeps
// without its text, or texts: they keep their characters.
const char* const oddFields[] = { "1.0E5", "-0.0000", "007.50", "+7.50", "0.000000000010", "1234567890123456.0",
    "n/a", "74.0000000000000000000000000000", "74.00000000000000000000000000000", "0.1000000000000010", "-0.0",
    "0.10", "-74.0100" };

// The field of column c in row r of the file (row 1: the titles).
std::string instrumentField(int c, int r)
{
    static const char* const titles[InstrumentCols] = { "Part", "Date", "X1", "X2", "X3", "X4", "X5" };
    if (r == 1)
        return titles[c - 1];
    char out[64];
    switch (c) {
    case 1:
        std::snprintf(out, sizeof out, "P-%06d", (r * 7919) % 1000000);
        break;
    case 2:
        std::snprintf(out, sizeof out, "2024-%02d-%02d", 1 + r % 12, 1 + r % 28);
        break;
    case 3: { // 4 decimals around 74: "74.0100", "73.9000", "74.0000"
        const int m = 740000 + (r * 7919) % 2001 - 1000;
        std::snprintf(out, sizeof out, "%d.%04d", m / 10000, m % 10000);
        break;
    }
    case 4: { // 2 decimals either side of 0, and "-0.00"
        const int m = (r * 104729) % 20001 - 10000;
        const int a = m < 0 ? -m : m;
        std::snprintf(out, sizeof out, "%s%d.%02d", m < 0 || r % 1000 == 0 ? "-" : "", a / 100, a % 100);
        if (r % 1000 == 0)
            std::snprintf(out, sizeof out, "-0.00");
        break;
    }
    case 5: // whole numbers written with 3 decimals
        std::snprintf(out, sizeof out, "%d.000", r % 50 - 25);
        break;
    case 6: { // shortest forms: "74.01", "12.5", "7"
        const int m = (r * 31) % 100000;
        const int frac = m % 1000;
        if (frac == 0)
            std::snprintf(out, sizeof out, "%d", m / 1000);
        else if (frac % 100 == 0)
            std::snprintf(out, sizeof out, "%d.%d", m / 1000, frac / 100);
        else if (frac % 10 == 0)
            std::snprintf(out, sizeof out, "%d.%02d", m / 1000, frac / 10);
        else
            std::snprintf(out, sizeof out, "%d.%03d", m / 1000, frac);
        break;
    }
    default: // 3 decimals, an empty field now and then, and the odd ones
        if (r % 97 == 0)
            return {};
        if (r % 101 == 0)
            return oddFields[(r / 101) % std::size(oddFields)];
        std::snprintf(out, sizeof out, "%d.%03d", (r * 13) % 100000 / 1000, (r * 13) % 1000);
        break;
    }
    return out;
}

// The whole file, with the line breaks the export writes.
std::string instrumentFile()
{
    std::string text;
    for (int r = 1; r <= InstrumentRows; ++r) {
        for (int c = 1; c <= InstrumentCols; ++c) {
            if (c > 1)
                text += ',';
            text += instrumentField(c, r);
        }
        text += "\r\n";
    }
    return text;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every cell shows its field (text, copy, export, find) with the value the number rules read from it.
void expectEveryField(const grid::SheetModel& s, const std::string& file, const char* step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(s.dataColCnt(), InstrumentCols);
    ASSERT_EQ(s.dataRowCnt(), InstrumentRows);
    for (int c = 1; c <= InstrumentCols; ++c) {
        for (int r = 1; r <= InstrumentRows; ++r) {
            const std::string field = instrumentField(c, r);
            double v = 0;
            const bool numeric = basic::tryNumericValue(std::string_view(field), v);
            ASSERT_EQ(s.text(c, r), QString::fromLatin1(field.data(), qsizetype(field.size()))) << c << " " << r;
            ASSERT_EQ(s.isNumeric(c, r), numeric) << c << " " << r;
            ASSERT_TRUE(sameBits(s.value(c, r), numeric ? v : 0.0)) << c << " " << r << " " << field;
        }
    }
    const QString text = QString::fromLatin1(file.data(), qsizetype(file.size()));
    EXPECT_TRUE(project::delimitedText(s, u',') == text);
    QString copied = text;
    copied.replace(u',', u'\t');
    copied.chop(2);
    EXPECT_TRUE(s.blockText(-1, -1, -1, -1) == copied);
    for (const char* wanted : { "74.0100", "-0.00", "12.000", "-74.0100", "0.10" }) {
        int first = -1;
        for (int r = 1; r <= InstrumentRows && first < 0; ++r)
            for (int c = 1; c <= InstrumentCols && first < 0; ++c)
                if (instrumentField(c, r) == wanted)
                    first = r;
        int found = -1;
        for (int c = 1; c <= InstrumentCols; ++c) {
            const int row = s.searchCol(c, 1, -1, QString::fromLatin1(wanted));
            if (row > 0 && (found < 0 || row < found))
                found = row;
        }
        EXPECT_GT(first, 0) << wanted;
        EXPECT_EQ(found, first) << wanted;
    }
}

} // namespace

class ProjectImportedFile : public ProjectSafetyFixture { };

TEST_F(ProjectImportedFile, AnInstrumentsFileShowsItsOwnFieldsThroughImportSaveAndOpen)
{
    const std::string file = instrumentFile();
    const QString csv = path("lot 7.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(file.data(), qint64(file.size())), qint64(file.size()));
    }
    ordered.clear();
    ordered.queueFile(csv);
    click("mnuDataImport");
    ASSERT_TRUE(ordered.calls.empty()) << ordered.calls[0].text.toStdString();
    expectEveryField(sheet(), file, "imported");

    grid::SheetModel fromXml;
    ASSERT_TRUE(fromXml.load(sheet().save()));
    expectEveryField(fromXml, file, "through the XML form");

    // A number shown with its trailing zeros packs as a number: a few bytes, beside the texts.
    qint64 textBytes = 0;
    qint64 numbers = 0;
    for (int c = 1; c <= InstrumentCols; ++c) {
        for (int r = 1; r <= InstrumentRows; ++r) {
            const std::string field = instrumentField(c, r);
            const bool odd = c == 7 && r % 101 == 0 && r % 97 != 0;
            if (c <= 2 || r == 1 || odd)
                textBytes += 9 + 2 * qint64(field.size());
            else if (!field.empty())
                ++numbers;
        }
    }
    EXPECT_LT(sheet().packedSize(), textBytes + 3 * numbers + 4096);

    grid::SheetModel* back = saveAndReopen(path("lot 7.orx"), doc->caption());
    ASSERT_NE(back, nullptr);
    expectEveryField(*back, file, "saved and opened");
}

// A text that comes again (a lot, a date) takes its characters once, imported or opened: a column of a
// few lots repeated (three rows each) takes clearly less memory than a column of as many different texts
// as long, and a few bytes a cell in the packed form.
TEST(ImportedTexts, ATextThatComesAgainTakesItsCharactersOnce)
{
    constexpr int Rows = 200000;
    const QTemporaryDir dir;
    std::size_t grown[2][2] = {}; // [repeated?][imported, opened]
    qsizetype packedBytes[2] = {};
    for (const bool repeated : { false, true }) {
        SCOPED_TRACE(repeated ? "lots repeated" : "all different");
        std::string file;
        char field[32];
        for (int r = 1; r <= Rows; ++r) {
            std::snprintf(field, sizeof field, "Lot %06d\n", repeated ? r / 3 % 20 : r);
            file += field;
        }
        const QString path = dir.filePath(repeated ? QStringLiteral("repeated.csv") : QStringLiteral("different.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(file.data(), qint64(file.size())), qint64(file.size()));
        f.close();
        QByteArray packed;
        {
            grid::SheetModel sheet;
            const QuietHeap quiet(0);
            const std::size_t before = heapInUse();
            QString error;
            ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
            grown[repeated][0] = heapInUse() - std::min(heapInUse(), before);
            ASSERT_EQ(sheet.dataRowCnt(), Rows);
            packed = sheet.savePacked();
        }
        grid::SheetModel sheet;
        {
            const QuietHeap quiet(0);
            const std::size_t before = heapInUse();
            ASSERT_TRUE(sheet.load(packed));
            grown[repeated][1] = heapInUse() - std::min(heapInUse(), before);
        }
        for (int r = 1; r <= Rows; ++r) {
            std::snprintf(field, sizeof field, "Lot %06d", repeated ? r / 3 % 20 : r);
            ASSERT_EQ(sheet.text(1, r), QString::fromLatin1(field)) << r;
        }
        packedBytes[repeated] = packed.size();
    }
    EXPECT_LT(packedBytes[1], 3 * Rows); // 2 bytes a row naming an earlier text, where a text takes 29
    EXPECT_GT(packedBytes[0], 29 * Rows);
    if (grown[0][0] == 0) // a sanitizer's allocator, which mallinfo2 does not see
        GTEST_SKIP() << "the allocator reports no heap in use";
    for (const int step : { 0, 1 }) {
        SCOPED_TRACE(step == 0 ? "imported" : "opened");
        EXPECT_LT(grown[1][step], grown[0][step] * 2 / 3) << grown[1][step] / 1024 << " KB against "
                                                          << grown[0][step] / 1024 << " KB";
    }
}

// Part numbers met in a cycle of a thousand (each its own text, none twice in a row) are saved once each
// and named again in 2 bytes a row, whichever core of the import read them; they open as they were.
TEST(ImportedTexts, ACycleOfAThousandPartNumbersIsSavedOnce)
{
    constexpr int Rows = 100000;
    constexpr int Parts = 997;
    const QTemporaryDir dir;
    std::string file;
    char field[32];
    for (int r = 1; r <= Rows; ++r) {
        std::snprintf(field, sizeof field, "P-%06d\n", 100000 + r % Parts);
        file += field;
    }
    const QString path = dir.filePath(QStringLiteral("parts.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(file.data(), qint64(file.size())), qint64(file.size()));
    f.close();
    grid::SheetModel sheet;
    QString error;
    ASSERT_TRUE(project::loadDelimitedFile(sheet, path, u',', &error)) << error.toStdString();
    const QByteArray packed = sheet.savePacked();
    // Each part's text record takes 9 + 2 * 8 bytes; the head's XML takes well under 4 KB.
    EXPECT_LT(packed.size(), 2 * Rows + 2 * Parts * 25 + 4096);
    grid::SheetModel back;
    ASSERT_TRUE(back.load(packed));
    for (int r = 1; r <= Rows; ++r) {
        std::snprintf(field, sizeof field, "P-%06d", 100000 + r % Parts);
        ASSERT_EQ(back.text(1, r), QString::fromLatin1(field)) << r;
    }
}
