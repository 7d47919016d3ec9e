// Worksheet import and export: delimited text with quoting, and .xls workbooks read by freexl.
#include "project/DataExchange.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/mdb/MdbReader.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"

#include "CommaDecimalLocale.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

QString fixture(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("ORVEX_FIXTURES"))).filePath(relative);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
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

    // A workbook found by fuzzing whose string length makes freexl read far past its own buffer: the
    // program goes on either way, and a refusal (as under AddressSanitizer) says why and keeps the sheet.
    error.clear();
    const QString hostile = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/xls/freexl-string-overread.xls");
    ASSERT_TRUE(QFile::exists(hostile));
    if (!project::loadExcelFile(untouched, hostile, &error)) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(untouched.text(1, 1), QStringLiteral("kept"));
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
    ASSERT_TRUE(xls::readSheet(path, 0, 1000, 1000,
        [&](int c, int r, const QString& t) { cells[{ c, r }] = t; }, &error))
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
