// Import Data, Export Data and the database import through their tools, headless.
#include "TestSupport.h"
#include "WorksheetFileFixture.h"

#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/xls/XlsReader.h"
#include "project/DatabaseImport.h"
#include "shell/OrvexDoc.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

// Clicks the program's own menu tools for data import, data export, database import and help, and
// checks the outcome in the worksheet, in the written files and in the messages shown. File
// choices are queued on the prompter before a click, because the command asks for its file while
// the click runs; a dialog with widgets is answered by a callback handed to the runner beforehand.
// Messages gather in prompter.calls across the commands of a test until clear(), so their counts
// and indexes depend on the order of the clicks.
class DataExchangeTools : public WorksheetFileFixture { };

TEST_F(DataExchangeTools, ImportAndExportThroughTheFileMenu)
{
    const QString csv = dir.filePath(QStringLiteral("lot.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second value is quoted because it holds a comma: it must arrive as the single cell
    // 73,998, not be split into 73 and 998.
    f.write("X1,X2\r\n74.002,\"73,998\"\r\n");
    // Closed before the click, so that the buffered bytes are on disk when the import opens the
    // file by its path.
    f.close();
    prompter.queueFile(csv);
    click("mnuDataImport");
    EXPECT_TRUE(prompter.calls.empty());
    // Cells are addressed column first, and the file's title line takes row 1, so its first value
    // lands in column 1, row 2.
    EXPECT_EQ(sheet().text(1, 2), QStringLiteral("74.002"));
    EXPECT_EQ(sheet().text(2, 2), QStringLiteral("73,998"));
    EXPECT_EQ(sheet().maxCols(), grid::MaxGridSize);
    EXPECT_EQ(sheet().maxRows(), grid::MaxGridSize);

    const QString xlsPath = dir.filePath(QStringLiteral("lot.xls"));
    prompter.queueFile(xlsPath);
    click("mnuDataExport");
    EXPECT_TRUE(prompter.calls.empty());
    std::map<std::pair<int, int>, QString> cells;
    QString error;
    ASSERT_TRUE(xls::readSheet(
        xlsPath, 0, 100, 100,
        [&](int c, int r, const QString& t) {
            cells[{ c, r }] = t;
            return true;
        },
        &error))
        << error.toStdString();
    // Two titles and two values. The size is checked before the lookup below, since operator[] on
    // a map would add a missing key.
    EXPECT_EQ(cells.size(), 4u);
    EXPECT_EQ((cells[{ 2, 2 }]), QStringLiteral("73,998"));

    // A file the import cannot read says why and leaves the cells (after the question for a sheet with data).
    const QString fake = dir.filePath(QStringLiteral("fake.xls"));
    QFile g(fake);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("no workbook");
    g.close();
    prompter.queueFile(fake);
    click("mnuDataImport");
    // The export left no messages, so these two belong to this import: first the question about
    // the existing data, then the failure.
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].text,
        QStringLiteral("Import did not succeed\r\n\rThe file is not an Excel 97-2003 workbook."));
    EXPECT_EQ(prompter.calls[1].icon, ui::Icon::Information);
    EXPECT_EQ(prompter.calls[1].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(sheet().text(1, 2), QStringLiteral("74.002"));
    EXPECT_EQ(sheet().colHeaderRows(), 2);
}

TEST_F(DataExchangeTools, DatabaseTableIntoTheWorksheet)
{
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    QStringList offered;
    // Registered before the click because the dialog opens and closes within it; offered is
    // captured by reference and is filled by the time click() returns.
    runner.expect(project::DBTableListField::FormName, [&offered](QDialog* d) {
        auto* dlg = static_cast<project::DBTableListField*>(d);
        for (int i = 0; i < dlg->DBList->count(); ++i)
            offered << dlg->DBList->item(i)->text();
        dlg->DBList->setCurrentItem(dlg->DBList->findItems(QStringLiteral("Products"), Qt::MatchExactly).front());
        dlg->BtnOk->click();
    });
    click("mnuDB");
    EXPECT_TRUE(offered.contains(QStringLiteral("Products")));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Success Database Open"));
    EXPECT_EQ(sheet().colHeaderRows(), 2);
    QStringList titles;
    for (int c = 1; c <= sheet().dataColCnt(); ++c)
        titles << sheet().headerText(c, 1);
    EXPECT_TRUE(titles.contains(QStringLiteral("UnitPrice"))) << titles.join(",").toStdString();
    // The database titles go into the second heading row, index 1; the first, index 0, keeps its
    // column letters.
    EXPECT_EQ(sheet().headerText(1, 0), QStringLiteral("A"));
    EXPECT_GT(sheet().dataRowCnt(), 10);
    // Every title reads whole: its column is at least as wide as the header needs for it.
    grid::SheetView& view = *qobject_cast<shell::OrvexDoc*>(main->activeChild())->sheetView();
    // Shown and given its pending events first, so that the widths are measured on a laid-out
    // view.
    view.show();
    QApplication::processEvents();
    for (int c = 1; c <= sheet().dataColCnt(); ++c) {
        // The sheet counts columns from 1 and the view from 0, hence c - 1: sheet column 1 is view
        // column 0.
        const int needed = grid::headerTextPixels(sheet().style(c, grid::HeaderRow2), sheet().headerText(c, 1));
        EXPECT_GE(view.columnWidth(c - 1), needed) << sheet().headerText(c, 1).toStdString();
        EXPECT_GE(view.columnWidth(c - 1), view.horizontalHeader()->sectionSizeHint(c - 1))
            << sheet().headerText(c, 1).toStdString();
    }

    // Cancel in the table dialog: its log line, the message, and nothing loaded.
    prompter.clear();
    // Taken after the successful import, so an unchanged count shows that the cancelled one
    // neither added nor cleared rows.
    const int rows = sheet().dataRowCnt();
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    runner.expect(project::DBTableListField::FormName,
        [](QDialog* d) { static_cast<project::DBTableListField*>(d)->BtfCancle->click(); });
    click("mnuDB");
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Cancel Database Connection"));
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("Cancel selection of variables")));
    EXPECT_EQ(sheet().dataRowCnt(), rows);
}

TEST_F(DataExchangeTools, HelpContentsShowsOurHelpPage)
{
    click("mnuContents");
    auto* help = main->findChild<QTextBrowser*>(QStringLiteral("HelpContents"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("File > Save")));
}

TEST_F(DataExchangeTools, ExportOfASheetWithAFarCellWritesItsRowsOrRefusesClearly)
{
    grid::SheetModel& s = sheet();
    s.setMaxCols(grid::MaxGridSize);
    s.setMaxRows(grid::MaxGridSize);
    s.setText(1, 1, QStringLiteral("74.002"));
    s.setText(3, 1, QStringLiteral("-1.5"));
    // This cell alone stretches the data to row 1000000, while the one in column 3 sets its width.
    s.setText(2, 1000000, QStringLiteral("x"));
    const QString path = dir.filePath(QStringLiteral("far.txt"));
    prompter.queueFile(path);
    click("mnuDataExport");
    EXPECT_TRUE(prompter.calls.empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Every row of the data extent (three columns, a million rows) with its two delimiters, whichever
    // delimiter the file kind takes.
    const char d = written.contains('\t') ? '\t' : ',';
    // Starts from a QByteArray so that d is appended as a character; adding a char to a bare
    // literal would move the pointer instead.
    QByteArray expected = QByteArray("74.002") + d + d + "-1.5\r\n";
    // Rows 2 to 999999 are empty, which makes 999998 lines of four bytes each: two delimiters, CR
    // and LF.
    expected += (QByteArray(2, d) + "\r\n").repeated(999998);
    expected += d + QByteArray("x") + d + "\r\n";
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);

    // With a cell in the far corner the text would hold a million million delimiters: refused at once,
    // saying why, and the file already there is kept.
    s.setText(grid::MaxGridSize, grid::MaxGridSize, QStringLiteral("far"));
    prompter.queueFile(path);
    click("mnuDataExport");
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_TRUE(prompter.calls[0].text.startsWith(QStringLiteral("Export did not succeed")));
    EXPECT_TRUE(prompter.calls[0].text.contains(QStringLiteral("1024 MB"))) << prompter.calls[0].text.toStdString();
    // Reopened by name to read from the start whatever file now stands at the path; the earlier
    // handle is already at its end.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == written);
}
