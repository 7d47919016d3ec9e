// The widths Import Data and the database import give the worksheet's columns: a column nobody sized shows
// the numbers it holds whole, as it does after they are typed; a column the user sized keeps its width.
#include "WorksheetFileFixture.h"

#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "project/DataExchange.h"
#include "project/DatabaseImport.h"
#include "shell/OrvexDoc.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

class ImportWidths : public WorksheetFileFixture {
protected:
    void SetUp() override
    {
        WorksheetFileFixture::SetUp();
        main->resize(1280, 900);
        main->show();
        QApplication::processEvents();
    }
    grid::SheetView& view() { return *qobject_cast<shell::OrvexDoc*>(main->activeChild())->sheetView(); }
    QRect box(int col, int row) { return view().visualRect(sheet().cellIndex(col, row)); }
    QFont fontOf(int col, int row)
    {
        const grid::CellStyle st = sheet().style(col, row);
        QFont font(st.fontName);
        font.setPointSizeF(st.fontSize);
        font.setBold(st.bold);
        font.setItalic(st.italic);
        return font;
    }
    // The pixels the cell's shown text takes in the cell's font.
    int advance(int col, int row)
    {
        return QFontMetrics(fontOf(col, row)).horizontalAdvance(sheet().displayText(col, row));
    }
    // The whole number the grid shows as the overflow mark in the cell; empty when it shows its text.
    QString overflowOf(int col, int row)
    {
        auto* delegate = static_cast<grid::SheetCellDelegate*>(view().itemDelegate());
        return delegate->overflowTip(box(col, row), sheet().cellIndex(col, row));
    }
    // A number shows whole when its text fits between the cell's margins of 2 pixels and the grid draws it,
    // not the overflow mark.
    ::testing::AssertionResult showsWhole(int col, int row)
    {
        QApplication::processEvents();
        const int room = box(col, row).width() - 4;
        const QString mark = overflowOf(col, row);
        if (advance(col, row) <= room && mark.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << sheet().displayText(col, row).toStdString() << " in column " << col << " row " << row
            << " takes " << advance(col, row) << " pixels of a room of " << room
            << (mark.isEmpty() ? "" : ", shown as ####");
    }
    // Every number of columns 1..cols shows whole, but those of the columns in sized.
    void expectNumbersWhole(int cols, const std::vector<int>& sized = {})
    {
        int numbers = 0;
        for (int c = 1; c <= cols; ++c) {
            if (std::find(sized.begin(), sized.end(), c) != sized.end())
                continue;
            sheet().forEachFilledCell(
                c, 1, sheet().dataRowCnt(), [&](int row, const QString&, bool numeric, double) {
                    if (numeric) {
                        ++numbers;
                        EXPECT_TRUE(showsWhole(c, row));
                    }
                });
        }
        EXPECT_GT(numbers, 0);
    }
    void importFile(const QString& path)
    {
        prompter.clear();
        prompter.queueFile(path);
        prompter.queueAnswer(ui::Answer::Yes);
        click("mnuDataImport");
        ASSERT_LE(prompter.calls.size(), 1u) << prompter.calls.back().text.toStdString();
    }
};

// Measurements wider than the default column in any font, beside a long text and under a title row, with
// CR LF line ends: the columns that hold them and nobody sized show them whole; the column the user sized
// before keeps its width and shows the mark; a column of a long text keeps its width, as it does when the
// text is typed.
TEST_F(ImportWidths, LongMeasurementsShowWholeInColumnsNobodySized)
{
    const QString longText(40000, QLatin1Char('w'));
    QByteArray csv = "X1,X2,X3,Note,X5\r\n";
    // Column B: numbers with a text of their own (a sign, E notation) beside plain ones.
    const char* rows[] = { "100000.12345,9.97505,-1.23456,", "999999.99999,+9.975051,-0.00001,",
        "-9.97505,74.0100,12.5,", "0.5,1.5E-07,-100000.12345," };
    for (const char* r : rows)
        csv += QByteArray(r) + (r == rows[0] ? longText.toLatin1() : QByteArray("lot 7"))
            + ",12345678.5678\r\n";
    const QString path = file(QStringLiteral("measurements.csv"), csv);

    const double nobody = sheet().defaultColWidth();
    sheet().setColWidth(3, nobody); // the user's width, as wide as the default
    sheet().setText(1, 1, QStringLiteral("100000.12345"));
    ASSERT_FALSE(showsWhole(1, 1)) << "the default column must be too narrow for the measurements";

    importFile(path);
    ASSERT_EQ(sheet().text(1, 2), QStringLiteral("100000.12345"));
    ASSERT_EQ(sheet().text(4, 2).size(), longText.size());
    expectNumbersWhole(5, { 3 });
    EXPECT_GT(sheet().colWidth(1), nobody);
    EXPECT_GT(sheet().colWidth(5), nobody); // the last column of the file
    EXPECT_EQ(sheet().colWidth(3), nobody);
    EXPECT_EQ(overflowOf(3, 5), QStringLiteral("-100000.12345"));
    EXPECT_EQ(sheet().colWidth(4), nobody);
    // No wider than a character more than typing the column's longest number makes it.
    for (const auto& [col, longest] : { std::pair { 1, "999999.99999" }, std::pair { 5, "12345678.5678" } }) {
        const int typed = QFontMetrics(fontOf(col, 2)).horizontalAdvance(QString::fromLatin1(longest)) + 5;
        EXPECT_LE(sheet().colWidth(col), std::ceil(view().pixelsToWidth(typed)) + 1) << longest;
    }
}

namespace {

// A column of a file: its title and its fields from row 2 on; the widest number of them (empty where no
// one text is the widest: blanks are measured as the widest of them seen); whether the column is made as
// wide as typing that number makes it (a plain number is measured as if all its characters were digits).
struct NumberColumn {
    const char* title;
    std::vector<QByteArray> fields;
    QString widest;
    bool asTyped = false;
};

QByteArray csvOf(const std::vector<NumberColumn>& columns)
{
    QByteArray csv;
    std::size_t rows = 0;
    for (const NumberColumn& c : columns) {
        csv += QByteArray(c.title) + (&c == &columns.back() ? "\n" : ",");
        rows = std::max(rows, c.fields.size());
    }
    for (std::size_t r = 0; r < rows; ++r)
        for (const NumberColumn& c : columns)
            csv += (r < c.fields.size() ? c.fields[r] : QByteArray()) + (&c == &columns.back() ? "\n" : ",");
    return csv;
}

// Small files read in parallel parts of a few rows each, until the guard goes.
struct ReadInSmallParts {
    ReadInSmallParts() { project::spreadImportForTesting(1, 64); }
    ~ReadInSmallParts() { project::spreadImportForTesting(0, 0); }
    ReadInSmallParts(const ReadInSmallParts&) = delete;
    ReadInSmallParts& operator=(const ReadInSmallParts&) = delete;
};

} // namespace

// Numbers of any digits, signs, points, exponents and blanks show whole in a column nobody sized, the
// first of the longest texts of a column being no wider than the rest: exponent numbers whose '+' is
// wider than the '-' of the first, plain numbers wider than the one signed number beside them, columns of
// signed numbers alone, blanks wider than more blanks of another number, and numbers signed both before
// and after their exponent letter.
TEST_F(ImportWidths, NumbersOfEveryShapeShowWholeInColumnsNobodySized)
{
    const QByteArray em = "\xE2\x80\x83"; // EM SPACE
    const std::vector<NumberColumn> columns {
        { "Exponents", { "1.234567E-07", "9.876543E+07", "1.111111E-07", "8.888888E+08" },
            QStringLiteral("9.876543E+07"), true },
        { "Plain", { "+1.5", "-12345678.12345", "98765.4321", "1" }, QStringLiteral("-12345678.12345") },
        { "Signed", { "+123456.789012", "+1.5E-07", "+123456.789012" }, QStringLiteral("+123456.789012"),
            true },
        { "Blanks", { "      -12345678.12345", em + em + em + "-12345678.12345", "-1.5 " }, QString() },
        { "Negative exponents", { "-9.99999E-07", "-9.99999E-07", "-9.99999E-07" },
            QStringLiteral("-9.99999E-07"), true },
    };
    const int cols = int(columns.size());
    for (int c = 1; c <= cols; ++c) {
        const NumberColumn& column = columns[std::size_t(c - 1)];
        sheet().setText(c, 2, column.widest.isEmpty() ? QString::fromUtf8(column.fields[1]) : column.widest);
        ASSERT_FALSE(showsWhole(c, 2)) << column.title << ": the default column must be too narrow";
    }

    importFile(file(QStringLiteral("shapes.csv"), csvOf(columns)));
    ASSERT_EQ(sheet().text(1, 3), QStringLiteral("9.876543E+07"));
    ASSERT_EQ(sheet().text(4, 3), QString::fromUtf8(em + em + em + "-12345678.12345"));
    ASSERT_TRUE(sheet().isNumeric(4, 3));
    expectNumbersWhole(cols);
    EXPECT_EQ(overflowOf(1, 3), QString());
    // No wider than a character more than typing the widest number makes it.
    for (int c = 1; c <= cols; ++c) {
        const NumberColumn& column = columns[std::size_t(c - 1)];
        if (!column.asTyped)
            continue;
        const int typed = QFontMetrics(fontOf(c, 3)).horizontalAdvance(column.widest) + 5;
        EXPECT_LE(sheet().colWidth(c), std::ceil(view().pixelsToWidth(typed)) + 1) << column.title;
    }
}

// A file read in parallel parts of a few rows each, its widest numbers in the last part under rows of
// text, some of the same shape as narrower ones of earlier parts: every number shows whole as after a
// reading on one core.
TEST_F(ImportWidths, NumbersOfALaterPartOfAFileReadInPartsShowWhole)
{
    std::vector<NumberColumn> columns {
        { "Plain", {}, QStringLiteral("-123456.789012") },
        { "Signed", {}, QStringLiteral("+123456.789012") },
        { "Exponents", {}, QStringLiteral("9.876543E+07") },
    };
    // Texts in rows 1 to 30, narrow numbers in rows 31 to 39, the widest in row 40.
    const char* narrow[] = { "1.5", "+1.5", "1.5E-07" };
    for (int r = 1; r <= 40; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (r <= 30)
                columns[c].fields.push_back("lot " + QByteArray::number(r));
            else if (r < 40)
                columns[c].fields.push_back(narrow[c]);
            else
                columns[c].fields.push_back(columns[c].widest.toLatin1());
        }
    }
    const QByteArray csv = csvOf(columns);
    ASSERT_GT(csv.size(), 64 * 8); // several parts, the last holding the widest numbers

    const ReadInSmallParts parts;
    importFile(file(QStringLiteral("parts.csv"), csv));
    ASSERT_EQ(sheet().text(1, 41), QStringLiteral("-123456.789012"));
    ASSERT_EQ(sheet().text(3, 41), QStringLiteral("9.876543E+07"));
    expectNumbersWhole(3);
    for (int c = 1; c <= 3; ++c)
        EXPECT_GT(sheet().colWidth(c), sheet().defaultColWidth()) << columns[std::size_t(c - 1)].title;
}

// A column an import widened is nobody's still: a later import of longer numbers widens it again, as a
// longer number typed does. One the user sized meanwhile keeps the user's width.
TEST_F(ImportWidths, AColumnAnImportWidenedGrowsAgainUntilTheUserSizesIt)
{
    importFile(file(QStringLiteral("first.csv"), "1000.12345,1\n"));
    const double widened = sheet().colWidth(1);
    EXPECT_GT(widened, sheet().defaultColWidth());
    const double user = sheet().defaultColWidth() + 0.5;
    sheet().setColWidth(2, user);
    importFile(file(QStringLiteral("second.csv"), "1000.123456,1000.123456\n"));
    expectNumbersWhole(1);
    EXPECT_GT(sheet().colWidth(1), widened);
    EXPECT_EQ(sheet().colWidth(2), user);
    EXPECT_EQ(overflowOf(2, 1), QStringLiteral("1000.123456"));

    // A number typed later into the column the import widened widens it again.
    const double imported = sheet().colWidth(1);
    sheet().setActiveCell(1, 3);
    view().edit(sheet().cellIndex(1, 3));
    auto* editor = qobject_cast<QLineEdit*>(view().indexWidget(sheet().cellIndex(1, 3)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("-100000.1234567"));
    ASSERT_TRUE(view().commitOpenEditor());
    EXPECT_EQ(sheet().text(1, 3), QStringLiteral("-100000.1234567"));
    EXPECT_GT(sheet().colWidth(1), imported);
    EXPECT_TRUE(showsWhole(1, 3));
}

// A column whose cell type shows numbers to a fixed number of decimals is widened to the numbers as shown:
// the widest is the smallest number here, the longest text the largest.
TEST_F(ImportWidths, NumbersShownToTheirCellTypesDecimalsShowWhole)
{
    sheet().setCellType({ 1, -1, 1, -1 }, grid::CellType::number(6, false));
    importFile(file(QStringLiteral("fixed.csv"), "X1\n12.5\n-12345.25\n7.123456789\n"));
    ASSERT_EQ(sheet().displayText(1, 3), QStringLiteral("-12345.250000"));
    expectNumbersWhole(1);
}

// A workbook (the fixture by an independent writer) holds -12345.678 in B29 and 1.5E-07 in C28 beside
// measurements around 74: every number shows whole in the worksheet's own font.
TEST_F(ImportWidths, AWorkbooksNumbersShowWhole)
{
    importFile(fixtureFile(QStringLiteral("xls/measurements.xls")));
    ASSERT_EQ(sheet().text(2, 29), QStringLiteral("-12345.678"));
    ASSERT_EQ(sheet().text(3, 28), QStringLiteral("0.00000015"));
    expectNumbersWhole(sheet().dataColCnt());
    EXPECT_GT(sheet().colWidth(2), sheet().defaultColWidth());
    EXPECT_GT(sheet().colWidth(3), sheet().defaultColWidth());
}

// The widths an import gave are the project's: saved and opened again, every number still shows whole.
TEST_F(ImportWidths, TheWidthsComeBackWithTheProject)
{
    importFile(file(QStringLiteral("measurements.csv"), "1000.12345,-9.975051\n-0.12345,1\n"));
    const double first = sheet().colWidth(1), second = sheet().colWidth(2);
    ASSERT_GT(first, sheet().defaultColWidth());
    const QString project = dir.filePath(QStringLiteral("widths.orx"));
    prompter.clear();
    prompter.queueFile(project);
    click("mnuSaveAs");
    ASSERT_TRUE(prompter.calls.empty()) << prompter.calls.front().text.toStdString();
    const QString copy = dir.filePath(QStringLiteral("copy.orx"));
    ASSERT_TRUE(QFile::copy(project, copy));
    prompter.queueFile(copy);
    prompter.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    QApplication::processEvents();
    EXPECT_EQ(sheet().colWidth(1), first);
    EXPECT_EQ(sheet().colWidth(2), second);
    expectNumbersWhole(2);
}

// The database import widens the columns to their numbers as well as to their titles: the discounts of Order
// Details in nwind.mdb come as texts of up to 12 characters ("0.0099999998") under a title of 8.
TEST_F(ImportWidths, ADatabaseTablesNumbersShowWholeUnderTheirTitles)
{
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    runner.expect(project::DBTableListField::FormName, [](QDialog* d) {
        auto* dialog = static_cast<project::DBTableListField*>(d);
        dialog->DBList->setCurrentItem(
            dialog->DBList->findItems(QStringLiteral("Order Details"), Qt::MatchExactly).front());
        dialog->BtnOk->click();
    });
    click("mnuDB");
    ASSERT_EQ(sheet().text(5, grid::HeaderRow2), QStringLiteral("Discount"));
    ASSERT_EQ(sheet().dataColCnt(), 5);
    expectNumbersWhole(5);
}
