// Nothing is lost at the grid's edge or half way through a command: an insert or paste that would push
// data off the largest sheet is refused with a message, a paste that runs out of memory leaves the sheet
// as it was, and every question whose first answer replaces or deletes data has the safe answer as the
// one Enter presses.
#include "EditingFixture.h"

#include "FailingAllocation.h"
#include "RowNumberShown.h"
#include "shell/CommandDispatcher.h"
#include "shell/EditCommands.h"

#include "analysis/DataChart.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <functional>

namespace {

const QString OffTheSheet = QStringLiteral("Cannot shift cells that hold data off the sheet.");
const QString PastTheEnd = QStringLiteral("The pasted cells would run past the end of the sheet.");
const QString OutOfMemory = QStringLiteral("Not enough memory for this command.");

} // namespace

namespace grid_edge_test {

class GridEdge : public EditingFixture {
protected:
    // The worksheet as any import leaves it: 1,000,000 rows and columns, data in the last row and column.
    void importedSize()
    {
        sheet()->setMaxRows(grid::MaxGridSize);
        sheet()->setMaxCols(grid::MaxGridSize);
        fill(QStringLiteral("74.002\t74.011\r\n73.995\t-0.004"));
        sheet()->setText(1, grid::MaxGridSize, QStringLiteral("74.020"));
        sheet()->setText(grid::MaxGridSize, 1, QStringLiteral("Lot 9"));
    }
    // Every filled cell of the worksheet as "col,row:text", in reading order, and the sheet's size.
    QStringList filled()
    {
        QStringList out { QStringLiteral("%1x%2").arg(sheet()->maxCols()).arg(sheet()->maxRows()) };
        sheet()->forEachFilledCellByRow(grid::Block { 1, 1, sheet()->maxCols(), sheet()->maxRows() },
            [&out](int col, int row, const QString& text, bool, double) {
                out << QStringLiteral("%1,%2:").arg(col).arg(row) + text;
            });
        return out;
    }
};

} // namespace grid_edge_test

using grid_edge_test::GridEdge;

TEST_F(GridEdge, CommandsThatWouldPushDataOffTheSheetAreRefusedWithAMessage)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        QString message;
        QString title;
    };
    QString tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines += QStringLiteral("74.0%1\r\n").arg(i, 2, 10, QLatin1Char('0'));
    const Case cases[] = {
        { "Insert Rows at A1 with data in row 1,000,000",
            [this] {
                sheet()->setActiveCell(1, 1);
                click("mnuInsertRow");
            },
            OffTheSheet, QStringLiteral("Insert Rows") },
        { "Insert Columns at A1 with data in the last column",
            [this] {
                sheet()->setActiveCell(1, 1);
                click("mnuInsertCol");
            },
            OffTheSheet, QStringLiteral("Insert Columns") },
        { "ten lines pasted at row 999,995",
            [&] {
                QGuiApplication::clipboard()->setText(tenLines);
                sheet()->setActiveCell(1, 999995);
                click("mnuPaste");
            },
            PastTheEnd, QStringLiteral("Paste") },
        { "three fields pasted at column 999,999",
            [this] {
                QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3"));
                sheet()->setSelection(999999, 2, 999999, 4);
                click("mnuPaste");
            },
            PastTheEnd, QStringLiteral("Paste") },
    };
    importedSize();
    sheet()->setText(1, 999996, QStringLiteral("keep"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = filled();
        prompter.clear();
        c.act();
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, c.message);
        EXPECT_EQ(prompter.calls[0].title, c.title);
        EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(filled(), before);
        EXPECT_EQ(sheet()->text(1, grid::MaxGridSize), QStringLiteral("74.020"));
        EXPECT_EQ(sheet()->text(grid::MaxGridSize, 1), QStringLiteral("Lot 9"));
    }

    // With the last row empty again, the row goes in and every cell moves down by one.
    sheet()->setText(1, grid::MaxGridSize, QString());
    sheet()->setActiveCell(1, 1);
    prompter.clear();
    click("mnuInsertRow");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(sheet()->text(1, 2), QStringLiteral("74.002"));
    EXPECT_EQ(sheet()->text(1, 999997), QStringLiteral("keep"));
    EXPECT_EQ(sheet()->text(grid::MaxGridSize, 2), QStringLiteral("Lot 9"));
}

// At the edge itself nothing is refused: an insert or a paste whose cells end exactly on the last
// column or row of the largest sheet goes in whole, without a word.
TEST_F(GridEdge, InsertsAndPastesThatEndExactlyOnTheLastColumnOrRowGoIn)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        int col, row; // where the cell next to the edge lands
        QString text;
    };
    QString tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines += QStringLiteral("74.0%1\r\n").arg(i, 2, 10, QLatin1Char('0'));
    const Case cases[] = {
        { "Insert Columns at A1 with data in the column before the last",
            [this] {
                sheet()->setText(grid::MaxGridSize - 1, 1, QStringLiteral("Lot 9"));
                sheet()->setActiveCell(1, 1);
                click("mnuInsertCol");
            },
            grid::MaxGridSize, 1, QStringLiteral("Lot 9") },
        { "Insert Rows at A1 with data in the row before the last",
            [this] {
                sheet()->setText(1, grid::MaxGridSize - 1, QStringLiteral("74.020"));
                sheet()->setActiveCell(1, 1);
                click("mnuInsertRow");
            },
            1, grid::MaxGridSize, QStringLiteral("74.020") },
        { "ten lines pasted at row 999,991",
            [&] {
                QGuiApplication::clipboard()->setText(tenLines);
                sheet()->setActiveCell(1, grid::MaxGridSize - 9);
                click("mnuPaste");
            },
            1, grid::MaxGridSize, QStringLiteral("74.010") },
        { "three fields pasted at column 999,998",
            [this] {
                QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3"));
                sheet()->setActiveCell(grid::MaxGridSize - 2, 2);
                click("mnuPaste");
            },
            grid::MaxGridSize, 2, QStringLiteral("3") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet()->clearRange(-1, -1, -1, -1);
        sheet()->setMaxRows(grid::MaxGridSize);
        sheet()->setMaxCols(grid::MaxGridSize);
        prompter.clear();
        c.act();
        EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(u'/').toStdString();
        EXPECT_EQ(sheet()->text(c.col, c.row), c.text);
        EXPECT_EQ(sheet()->maxCols(), grid::MaxGridSize);
        EXPECT_EQ(sheet()->maxRows(), grid::MaxGridSize);
    }
}

// However many rows a worksheet, a design sheet or a result grid has (an import brings up to a million),
// the last row's number shows whole, selected (in bold) too: as wide as when drawn on its own, clear of
// both edges of the row-number column. The column is never narrower than its set width, which three
// digits fit.
TEST_F(GridEdge, TheLastRowNumberShowsWholeHoweverManyRowsTheSheetHas)
{
    shell::DOEDoc* design = newDesign(QStringLiteral("One-way Design"));
    analysis::DataChart* result = analysis::DataChart::createWithCaption(
        *main, QStringLiteral("Histogram"), shell::WindowKind::KindChartAndGrid);
    result->DataView()->setColWidth(grid::RowNumberCol, 7);
    result->showFilled();
    result->DataChartTab()->setCurrentIndex(1);
    activate(doc());
    for (const auto& [caption, view] :
        { std::pair { "worksheet", doc()->sheetView() }, std::pair { "design sheet", design->sheetView() },
            std::pair { "result grid", result->dataViewWidget() } }) {
        grid::SheetModel* model = view->sheetModel();
        const int setWidth = view->widthToPixels(model->colWidth(grid::RowNumberCol));
        for (const int rows : { 1000, 99999, 123456, grid::MaxGridSize }) {
            model->setMaxRows(rows);
            for (const bool selected : { false, true }) {
                SCOPED_TRACE(testing::Message() << caption << ", " << rows << " rows" << (selected ? ", selected" : ""));
                if (selected)
                    model->setSelection(-1, rows, -1, rows);
                else
                    model->setActiveCell(1, 1);
                EXPECT_EQ(testing_support::lastRowNumberCut(view), QString());
                EXPECT_GE(view->verticalHeader()->width(), setWidth);
            }
        }
        // Back to few rows, the column is back to its set width.
        model->setMaxRows(100);
        QApplication::processEvents();
        EXPECT_EQ(view->verticalHeader()->width(), setWidth) << caption;
    }
}

TEST_F(GridEdge, APasteThatRunsOutOfMemoryLeavesTheSheetAsItWasAndSaysSo)
{
    // Forty columns of 500 numbers under the pasted block: the paste has to rebuild every one of them.
    QString old;
    for (int r = 1; r <= 500; ++r) {
        QStringList row;
        for (int c = 1; c <= 40; ++c)
            row << QString::number(74 + (r * c % 21 - 10) / 1000.0, 'f', 3);
        old += row.join(u'\t') + QStringLiteral("\r\n");
    }
    fill(old);
    QString pasted;
    for (int r = 1; r <= 30; ++r) {
        QStringList row;
        for (int c = 1; c <= 40; ++c)
            row << (c % 7 == 0 ? QString() : QStringLiteral("-%1.5").arg(r + c));
        pasted += row.join(u'\t') + QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(pasted);
    // Reading the clipboard takes nothing from operator new here, so each failure below lands in the
    // paste's own work, before the sheet or its view is touched.
    failing_allocation::failAfter(0);
    const QString onClipboard = QGuiApplication::clipboard()->text();
    ASSERT_FALSE(failing_allocation::disarm());
    ASSERT_EQ(onClipboard, pasted);

    sheet()->setActiveCell(1, 200);
    const QStringList before = filled();
    for (long n : { 0L, 1L, 2L, 5L, 17L, 40L }) {
        SCOPED_TRACE(n);
        prompter.clear();
        const bool completed = shell::runCommand(*main, [this, n] {
            failing_allocation::failAfter(n);
            shell::EditPaste(*main);
        });
        ASSERT_TRUE(failing_allocation::disarm());
        EXPECT_FALSE(completed);
        EXPECT_EQ(prompter.texts(), QStringList { OutOfMemory });
        EXPECT_EQ(filled(), before);
    }
    // Without a failure the block lands whole.
    prompter.clear();
    click("mnuPaste");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(sheet()->blockText(1, 200, 40, 229), pasted.chopped(2));
    EXPECT_EQ(sheet()->text(1, 230), QStringLiteral("74.010")); // 230 % 21 = 20
}

TEST_F(GridEdge, QuestionsThatReplaceOrDeleteDataHaveTheSafeAnswerAsDefault)
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("lot.csv"));
    const QString project = folder.filePath(QStringLiteral("line7.orx"));
    for (const QString& path : { csv, project }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("74.002,1\r\n73.998,2\r\n");
    }
    struct Case {
        const char* what;
        std::function<void()> act;
        QString question;
        ui::Answer safe;
        std::function<void()> check;
    };
    shell::DOEDoc* design = nullptr;
    const Case cases[] = {
        { "importing into a worksheet that holds data",
            [&] {
                prompter.queueFile(csv);
                prompter.queueAnswer(ui::Answer::No);
                click("mnuDataImport");
            },
            QStringLiteral("WorkSheet 1 holds data. Replace its cells with the imported file?"),
            ui::Answer::No, [this] { EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.100")); } },
        { "Save As onto an existing file",
            [&] {
                prompter.queueFile(project);
                prompter.queueAnswer(ui::Answer::No);
                click("mnuSaveAs");
            },
            project + QStringLiteral(" is exist. Are you change?"), ui::Answer::No,
            [&] {
                QFile f(project);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), QByteArray("74.002,1\r\n73.998,2\r\n"));
            } },
        { "closing a worksheet that holds data",
            [this] {
                prompter.queueAnswer(ui::Answer::Cancel);
                doc()->close();
            },
            QStringLiteral("WorkSheet 1 include data\r\n\r Are you sure you want to close?"),
            ui::Answer::Cancel, [this] { EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.100")); } },
        { "closing a design sheet with typed responses",
            [&] {
                design = newDesign(QStringLiteral("One-way Design"));
                design->DOESheet()->setActiveCell(2, 2);
                typeEntries(design->sheetView(), { "12.5" });
                prompter.clear();
                prompter.queueAnswer(ui::Answer::Cancel);
                design->close();
            },
            QStringLiteral("One-way Design include data\r\n\r Are you sure you want to close?"),
            ui::Answer::Cancel, [&] { EXPECT_TRUE(main->documentWindows().contains(design)); } },
    };
    fill(QStringLiteral("74.100"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activate(doc());
        prompter.clear();
        c.act();
        QApplication::processEvents();
        ASSERT_EQ(prompter.calls.size(), 1u) << prompter.texts().join(u'/').toStdString();
        EXPECT_EQ(prompter.calls[0].text, c.question);
        EXPECT_EQ(prompter.calls[0].defaultButton, c.safe);
        c.check();
    }
}

TEST_F(GridEdge, TheRealQuestionBeforeClosingAWorksheetWithDataKeepsItOnEnter)
{
    // The program's own message box: Cancel is its default button, so Enter keeps the worksheet.
    fill(QStringLiteral("74.002"));
    bool cancelIsDefault = false;
    const SeenBox seen = withRealBox(
        QStringLiteral("close-question"),
        [&](QMessageBox* box) {
            cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            QTest::keyClick(box, Qt::Key_Return);
        },
        [this] { doc()->close(); });
    QApplication::processEvents();
    EXPECT_EQ(seen.text, QStringLiteral("WorkSheet 1 include data\n\n Are you sure you want to close?"));
    EXPECT_EQ(seen.buttons, QStringList({ "Cancel", "OK" }));
    EXPECT_TRUE(cancelIsDefault);
    ASSERT_NE(doc(), nullptr);
    EXPECT_FALSE(doc()->isUnloaded());
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.002"));
}

TEST_F(GridEdge, TheRefusalsAreRealMessageBoxes)
{
    struct Case {
        const char* shot;
        std::function<void()> act;
        QString message;
    };
    const Case cases[] = {
        { "insert-refused",
            [this] {
                sheet()->setActiveCell(1, 1);
                click("mnuInsertRow");
            },
            OffTheSheet },
        { "paste-refused",
            [this] {
                QGuiApplication::clipboard()->setText(QStringLiteral("74.002\r\n74.011\r\n73.995"));
                sheet()->setActiveCell(2, grid::MaxGridSize - 1);
                click("mnuPaste");
            },
            PastTheEnd },
    };
    importedSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const QStringList before = filled();
        const SeenBox seen = withRealBox(
            QString::fromLatin1(c.shot), [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
            c.act);
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(seen.buttons, QStringList { "OK" });
        EXPECT_EQ(filled(), before);
    }
}
