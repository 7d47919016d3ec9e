// Workbooks from our BIFF8 writer read back by a second, independent reader: xlrd (Debian's python3-xlrd,
// installed by scripts/deps.sh) through tests/project/xls_cells.py, compared cell by cell. freexl alone
// could accept a file other readers refuse.
#include "project/DataExchange.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsWriter.h"

#include "TestSupport.h"
#include "WorksheetFileFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace {

// What xlrd says one cell holds: a number (bits compared exactly) or a text. A number comes with the
// number format xlrd finds for it and the text a spreadsheet shows under that format (xls_cells.py works it
// out with Python's decimal; null under General, where the column's width decides), compared apart.
struct XlrdCell {
    bool isNumber = false;
    double number = 0;
    QString text;
    QString format = {};
    std::optional<QString> shown = {};
    bool operator==(const XlrdCell& o) const
    {
        if (isNumber != o.isNumber)
            return false;
        if (!isNumber)
            return text == o.text;
        return std::memcmp(&number, &o.number, sizeof number) == 0;
    }
};

void PrintTo(const XlrdCell& c, std::ostream* os)
{
    if (c.isNumber) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "number %.17g", c.number);
        *os << buf;
    } else {
        *os << "text \"" << c.text.toStdString() << "\" (" << c.text.size() << " units)";
    }
}

using XlrdCells = std::map<std::pair<int, int>, XlrdCell>; // (row, col) from 1

struct XlrdSheet {
    QString name;
    int rows = 0;
    int cols = 0;
    XlrdCells cells;
};

// Runs the Debian python3 (where python3-xlrd lives, whatever python3 comes first on PATH) on the script.
// A missing interpreter or module fails the test: the independent check must never pass by not running.
bool readWithXlrd(const QString& path, std::vector<XlrdSheet>* sheets, QString* why)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(ORVEX_SOURCE_DIR "/tests/project/xls_cells.py"), path });
    if (!p.waitForStarted(30000)) {
        *why = QStringLiteral("/usr/bin/python3 did not start (scripts/deps.sh installs python3 and python3-xlrd)");
        return false;
    }
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("xlrd failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parseError);
    if (doc.isNull()) {
        *why = QStringLiteral("unreadable output: ") + parseError.errorString();
        return false;
    }
    for (const QJsonValue s : doc.object().value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        XlrdSheet sheet;
        sheet.name = o.value(QStringLiteral("name")).toString();
        sheet.rows = o.value(QStringLiteral("rows")).toInt();
        sheet.cols = o.value(QStringLiteral("cols")).toInt();
        for (const QJsonValue v : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = v.toArray();
            XlrdCell cell;
            const QString type = a.at(2).toString();
            if (type == QStringLiteral("number")) {
                cell.isNumber = true;
                // python's repr always writes a point: read it so under any locale.
                const QByteArray text = a.at(3).toString().toUtf8();
                std::from_chars(text.constData(), text.constData() + text.size(), cell.number);
                cell.format = a.at(4).toString();
                if (!a.at(5).isNull())
                    cell.shown = a.at(5).toString();
            } else if (type == QStringLiteral("text")) {
                cell.text = a.at(3).toString();
            } else {
                cell.text = type + QStringLiteral(": ") + a.at(3).toString();
            }
            sheet.cells[{ a.at(0).toInt(), a.at(1).toInt() }] = cell;
        }
        sheets->push_back(sheet);
    }
    return true;
}

XlrdSheet writeAndReadBack(const QString& sheetName, const std::vector<xls::XlsCell>& cells)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.xls"));
    QString error;
    const QByteArray bytes = xls::writeWorkbook(sheetName, cells, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    std::vector<XlrdSheet> sheets;
    QString why;
    EXPECT_TRUE(readWithXlrd(path, &sheets, &why)) << why.toStdString();
    EXPECT_EQ(sheets.size(), 1u);
    return sheets.empty() ? XlrdSheet {} : sheets.front();
}

xls::XlsCell numberCell(int col, int row, double v)
{
    return { col, row, QString(), v, true };
}

xls::XlsCell textCell(int col, int row, const QString& t)
{
    return { col, row, t, 0, false };
}

XlrdCells expectedOf(const std::vector<xls::XlsCell>& cells)
{
    XlrdCells out;
    for (const xls::XlsCell& c : cells)
        out[{ c.row, c.col }] = c.isNumber ? XlrdCell { true, c.number, QString() } : XlrdCell { false, 0, c.text };
    return out;
}

} // namespace

TEST(XlsSecondReader, NumbersTextsAndEmptyCellsReadBackCellByCell)
{
    // Numbers at the edges of a double (the smallest subnormal, the largest finite, negative zero, values
    // with 17 significant digits) must come back bit for bit; texts that look like numbers stay texts.
    const std::vector<xls::XlsCell> cells {
        textCell(1, 1, QStringLiteral("X1")),
        textCell(2, 1, QStringLiteral("\uCE21\uC815\uAC12 (mm)")), // 측정값
        textCell(3, 1, QStringLiteral("Lot \u00e9t\u00e9 \"A\", 'b'\ttab")),
        textCell(4, 1, QStringLiteral("two\r\nlines")),
        numberCell(1, 2, 74.002),
        numberCell(2, 2, -12345.678),
        numberCell(3, 2, 1.5e-07),
        numberCell(4, 2, 0.1 + 0.2),
        numberCell(1, 3, 0.0),
        numberCell(2, 3, -0.0),
        numberCell(3, 3, std::numeric_limits<double>::max()),
        numberCell(4, 3, std::numeric_limits<double>::denorm_min()),
        numberCell(1, 4, -1e-300),
        numberCell(2, 4, 123456789012345678.0),
        textCell(3, 4, QStringLiteral("1,000")),
        textCell(4, 4, QStringLiteral("74.002")),
        // Rows 5..299 and columns between are empty: a reader must see nothing there.
        numberCell(1, 300, 74.01),
        textCell(7, 300, QStringLiteral("\uD55C\uAE00 \U0001F600")), // 한글 and a character beyond 16 bits
        textCell(256, 301, QStringLiteral("last column")),
        numberCell(3, 65536, -74.0),
    };
    const XlrdSheet sheet = writeAndReadBack(QStringLiteral("\uC2DC\uD2B8 1"), cells); // 시트 1
    EXPECT_EQ(sheet.name, QStringLiteral("\uC2DC\uD2B8 1"));
    EXPECT_EQ(sheet.rows, 65536);
    EXPECT_EQ(sheet.cols, 256);
    EXPECT_EQ(sheet.cells, expectedOf(cells));
    ASSERT_TRUE(sheet.cells.count({ 3, 2 }));
    EXPECT_TRUE(std::signbit(sheet.cells.at({ 3, 2 }).number)); // negative zero kept its sign
}

TEST(XlsSecondReader, ManyRowsAndLongTextsReadBackCellByCell)
{
    struct Case {
        const char* what;
        QString sheetName;
        std::vector<xls::XlsCell> cells;
    };
    std::vector<Case> cases;

    // Every row the format holds: a number column, a sparse text column, a column of negative values.
    Case many { "65,536 rows", QStringLiteral("Many rows"), {} };
    for (int r = 1; r <= xls::MaxXlsRows; ++r) {
        many.cells.push_back(numberCell(1, r, 74.0 + (r % 1000) * 0.001));
        if (r % 7 == 0)
            many.cells.push_back(textCell(2, r, QStringLiteral("Lot %1 \uB85C\uD2B8").arg(r)));
        many.cells.push_back(numberCell(3, r, -r / 3.0));
    }
    cases.push_back(std::move(many));

    // Texts up to the longest one record holds, in Latin and Hangul, around the 255/256 boundary where a
    // one-byte length would overflow, and a sheet name cut at 31 characters.
    Case longTexts { "long texts", QStringLiteral("A sheet name longer than thirty-one characters"), {} };
    QString hangul;
    for (int i = 0; i < xls::MaxXlsTextLength; ++i)
        hangul.append(QChar(char16_t(0xAC00 + (i * 37) % 11172)));
    QString latin;
    for (int i = 0; i < xls::MaxXlsTextLength; ++i)
        latin.append(QChar(char16_t('a' + i % 26)));
    longTexts.cells = {
        textCell(1, 1, hangul),
        textCell(2, 1, latin),
        textCell(1, 2, latin.left(255)),
        textCell(2, 2, latin.left(256)),
        textCell(3, 2, hangul.left(257)),
        textCell(1, 3, QStringLiteral(" ")),
        numberCell(2, 3, 74.002),
        textCell(3, 3, latin.left(xls::MaxXlsTextLength - 2) + QStringLiteral("\U0001F600")),
    };
    cases.push_back(std::move(longTexts));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XlrdSheet sheet = writeAndReadBack(c.sheetName, c.cells);
        EXPECT_EQ(sheet.name, c.sheetName.left(31));
        const XlrdCells expected = expectedOf(c.cells);
        EXPECT_EQ(sheet.cells.size(), expected.size());
        int mismatches = 0;
        for (const auto& [at, cell] : expected) {
            const auto found = sheet.cells.find(at);
            if (found == sheet.cells.end() || !(found->second == cell)) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "row " << at.first << " column " << at.second << ": written "
                                  << testing::PrintToString(cell) << ", xlrd read "
                                  << (found == sheet.cells.end() ? std::string("nothing") : testing::PrintToString(found->second));
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(XlsSecondReader, ExportedWorksheetReadsBackAsTheGridShowsIt)
{
    // The whole export path: numeric cells go out as numbers with the grid's value, all else as its text.
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("\uCE21\uC815"));
    sheet.setText(2, 1, QStringLiteral("X2"));
    sheet.setText(1, 2, QStringLiteral("74.002"));
    sheet.setText(2, 2, QStringLiteral("-1.5E-07"));
    sheet.setText(1, 3, QStringLiteral("1,000"));
    sheet.setText(2, 40, QStringLiteral("74.010"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xls"));
    QString error;
    ASSERT_TRUE(project::saveExcelFile(sheet, path, &error)) << error.toStdString();
    std::vector<XlrdSheet> sheets;
    QString why;
    ASSERT_TRUE(readWithXlrd(path, &sheets, &why)) << why.toStdString();
    ASSERT_EQ(sheets.size(), 1u);
    const XlrdCells expected {
        { { 1, 1 }, { false, 0, QStringLiteral("\uCE21\uC815") } },
        { { 1, 2 }, { false, 0, QStringLiteral("X2") } },
        { { 2, 1 }, { true, 74.002, QString() } },
        { { 2, 2 }, { true, -1.5e-07, QString() } },
        { { 3, 1 }, { false, 0, QStringLiteral("1,000") } },
        { { 40, 2 }, { true, 74.01, QString() } },
    };
    EXPECT_EQ(sheets.front().cells, expected);
}

namespace {

// A number typed into the worksheet, or given a cell type, and the number format Excel shows it in. The
// shown text is the worksheet's own, unless one is given: a spreadsheet cannot show that form.
struct ShownCase {
    QString text;
    QString format = {};
    QString shown = {};
    std::optional<grid::CellType> type = std::nullopt;
};

// The workbook's first sheet as xlrd reads it.
XlrdSheet xlrdSheetOf(const QString& path)
{
    std::vector<XlrdSheet> sheets;
    QString why;
    EXPECT_TRUE(readWithXlrd(path, &sheets, &why)) << why.toStdString();
    EXPECT_EQ(sheets.size(), 1u);
    return sheets.empty() ? XlrdSheet {} : sheets.front();
}

} // namespace

class XlsExportShown : public WorksheetFileFixture {
protected:
    // Export Data of the worksheet as a workbook (the first filter entry); the file's path.
    QString exportWorkbook(const QString& name)
    {
        const QString path = dir.filePath(name);
        prompter.clear();
        prompter.queueFile(path, 1);
        click("mnuDataExport");
        EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(" ").toStdString();
        return path;
    }
    // Import Data of the workbook into a new worksheet: what our own reading (freexl) makes of it.
    grid::SheetModel& importIntoNewWorksheet(const QString& path)
    {
        click("mnuNew");
        prompter.clear();
        prompter.queueFile(path, 1);
        click("mnuDataImport");
        EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(" ").toStdString();
        return sheet();
    }
};

// Numbers keep the decimals they show: each is written in the number format of its shown form (the
// built-in ones where Excel has them: "0.00", "#,##0.00", "0.00E+00"), so that a spreadsheet shows what the
// worksheet shows; its value stays exact. The expected codes follow Excel's number format rules; xlrd reports
// them and xls_cells.py shows each number under its code. Our own import reads the same cells back.
TEST_F(XlsExportShown, NumbersShowInTheFormTheWorksheetShows)
{
    const std::vector<ShownCase> cases {
        { QStringLiteral("74.0100"), QStringLiteral("0.0000") },
        { QStringLiteral("12.00"), QStringLiteral("0.00") },
        { QStringLiteral("1.0E5"), QStringLiteral("0.0E-0") },
        { QStringLiteral("-1.5E-07"), QStringLiteral("0.0E-00") },
        { QStringLiteral("2.50E+03"), QStringLiteral("0.00E+00") },
        { QStringLiteral("74.002"), QStringLiteral("0.000") },
        { QStringLiteral("-0.5"), QStringLiteral("0.0") },
        { QStringLiteral("12"), QStringLiteral("General") },
        { QStringLiteral("-7"), QStringLiteral("General") },
        { QStringLiteral("123456789012"), QStringLiteral("0") }, // General shows 1.23457E+11
        { QStringLiteral(".5"), QStringLiteral("#.0") },
        { QStringLiteral("-.25"), QStringLiteral("#.00") },
        { QStringLiteral("007"), QStringLiteral("000") },
        { QStringLiteral("+1.5"), QStringLiteral("\\+0.0") },
        { QStringLiteral("12."), QStringLiteral("0.") },
        { QStringLiteral("0.000"), QStringLiteral("0.000") },
        { QStringLiteral("1E5"), QStringLiteral("0E-0") },
        { QStringLiteral("0.0E0"), QStringLiteral("0.0E-0") },
        { QStringLiteral("0.1000000000000000000000000"), QStringLiteral("0.") + QString(25, u'0') },
        { QStringLiteral("-0.000001230"), QStringLiteral("0.000000000") },
        // A spreadsheet shows 15 significant digits at most: the decimals stay, the digits past the 15th read 0.
        { QStringLiteral("1000000000000.03250"), QStringLiteral("0.00000"), QStringLiteral("1000000000000.03000") },
        { QStringLiteral(" 74.10 "), QStringLiteral("0.00"), QStringLiteral("74.10") },
        { QStringLiteral("1.5e-3"), QStringLiteral("0.0E-0"), QStringLiteral("1.5E-3") },
        // Excel writes one digit before a mantissa's point: the significant digits stay.
        { QStringLiteral("12.5E3"), QStringLiteral("0.00E-0"), QStringLiteral("1.25E4") },
        // Cell types show their own decimals, separators and currency symbol.
        { QStringLiteral("1234.5"), QStringLiteral("#,##0.00"), {}, grid::CellType::number(2, true) },
        { QStringLiteral("74.6"), QStringLiteral("0"), {}, grid::CellType::number(0, false) },
        { QStringLiteral("-1234.567"), QStringLiteral("\"$\"#,##0.00"), {},
            grid::CellType::currency(2, true, true) },
        { QStringLiteral("5"), QStringLiteral("\"Rs\"0.0"), {}, grid::CellType::currency(1, false, true, QStringLiteral("Rs")) },
        { QStringLiteral("2.25"), QStringLiteral("0.000"), {}, grid::CellType::currency(3, false, false) },
        { QStringLiteral("9.5"), QStringLiteral("\\R\\\"0.00"), {},
            grid::CellType::currency(2, false, true, QStringLiteral("R\"")) },
        // A symbol our own import (freexl) would take for a date is left out: the number stays a number.
        { QStringLiteral("9.25"), QStringLiteral("0.00"), QStringLiteral("9.25"),
            grid::CellType::currency(2, false, true, QStringLiteral("MDL")) },
    };
    grid::SheetModel& s = sheet();
    s.setText(1, 1, QStringLiteral("Lot 7"));
    s.setText(2, 1, QStringLiteral("1,000"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int row = int(i) + 2;
        s.setText(1, row, cases[i].text);
        if (cases[i].type)
            s.setCellType({ 1, row, 1, row }, *cases[i].type);
        ASSERT_TRUE(s.isNumeric(1, row)) << cases[i].text.toStdString();
    }
    const QString path = exportWorkbook(QStringLiteral("shown.xls"));

    const XlrdSheet book = xlrdSheetOf(path);
    EXPECT_EQ(book.cells.size(), cases.size() + 2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ShownCase& c = cases[i];
        SCOPED_TRACE(c.text.toStdString());
        const int row = int(i) + 2;
        const auto found = book.cells.find({ row, 1 });
        ASSERT_NE(found, book.cells.end());
        const XlrdCell& cell = found->second;
        ASSERT_TRUE(cell.isNumber);
        const double value = s.value(1, row);
        EXPECT_EQ(std::memcmp(&cell.number, &value, sizeof value), 0) << testing::PrintToString(cell);
        EXPECT_EQ(cell.format, c.format);
        EXPECT_EQ(cell.shown.value_or(QStringLiteral("(General: as wide as the column)")),
            c.shown.isEmpty() ? s.displayText(1, row) : c.shown);
    }
    EXPECT_EQ(book.cells.at({ 1, 2 }).text, QStringLiteral("1,000"));

    // Our own reading takes the values (freexl hands out no formats), and takes none of the formats for a
    // date.
    const grid::SheetModel& back = importIntoNewWorksheet(path);
    EXPECT_EQ(back.text(1, 1), QStringLiteral("Lot 7"));
    EXPECT_EQ(back.text(2, 1), QStringLiteral("1,000"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int row = int(i) + 2;
        EXPECT_EQ(back.text(1, row), basic::numberText(s.value(1, row))) << cases[i].text.toStdString();
    }
    EXPECT_EQ(back.dataRowCnt(), int(cases.size()) + 1);
}

// More shown forms than a workbook holds number formats for: the first MaxXlsNumberFormats forms in reading
// order keep theirs, the numbers of later forms are written in General, exact all the same, and both readers
// take the workbook whole.
TEST_F(XlsExportShown, FormsBeyondTheWorkbooksFormatsAreWrittenInGeneral)
{
    grid::SheetModel& s = sheet();
    // 7 with 2 to 11 digits before the point and 0 to 29 zeros after it: 300 forms, none built in.
    struct Form {
        QString text;
        QString format;
    };
    std::vector<Form> forms;
    for (int width = 2; width <= 11; ++width)
        for (int decimals = 0; decimals < 30; ++decimals)
            forms.push_back({ QString(width - 1, u'0') + QStringLiteral("7.") + QString(decimals, u'0'),
                QString(width, u'0') + u'.' + QString(decimals, u'0') });
    for (std::size_t i = 0; i < forms.size(); ++i)
        s.setText(1, int(i) + 1, forms[i].text);
    const QString path = exportWorkbook(QStringLiteral("forms.xls"));

    const XlrdSheet book = xlrdSheetOf(path);
    ASSERT_EQ(book.cells.size(), forms.size());
    std::set<QString> formats;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].text.toStdString());
        const XlrdCell& cell = book.cells.at({ int(i) + 1, 1 });
        EXPECT_TRUE(cell.isNumber);
        EXPECT_EQ(cell.number, 7.0);
        const bool kept = i < std::size_t(xls::MaxXlsNumberFormats);
        EXPECT_EQ(cell.format, kept ? forms[i].format : QStringLiteral("General"));
        EXPECT_EQ(cell.shown, kept ? forms[i].text : QStringLiteral("7"));
        formats.insert(cell.format);
    }
    EXPECT_EQ(formats.size(), std::size_t(xls::MaxXlsNumberFormats) + 1);

    const grid::SheetModel& back = importIntoNewWorksheet(path);
    for (std::size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(back.text(1, int(i) + 1), QStringLiteral("7")) << forms[i].text.toStdString();
    EXPECT_EQ(back.dataRowCnt(), int(forms.size()));
}
