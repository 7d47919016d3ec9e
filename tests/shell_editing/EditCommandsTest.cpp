// Editing commands through the command table: clipboard, delete, rows and columns, the sort switch.
#include "EditingFixture.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "shell/EditCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

namespace {

using EditCommands = EditingFixture;

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

TEST_F(EditCommands, PasteTakesASpreadsheetsTabAndLineBreakText)
{
    // Rows as a spreadsheet puts them on the clipboard: TAB between cells, CR LF after every row,
    // an empty cell between two TABs, a quoted cell holding a TAB.
    struct Case {
        const char* name;
        QString clip;
        int col, row; // where the paste starts
        QString expected; // the used area afterwards
    };
    const Case cases[] = {
        { "block at A1", QStringLiteral("1.5\t2\r\n3\t4\r\n"), 1, 1, QStringLiteral("1.5\t2\r\n3\t4") },
        { "empty middle cell", QStringLiteral("a\t\tc\r\n"), 1, 1, QStringLiteral("a\t\tc") },
        { "at B2", QStringLiteral("x\ty\r\n"), 2, 2, QStringLiteral("\t\t\r\n\tx\ty") },
        { "quoted TAB", QStringLiteral("\"p\tq\"\tr\r\n"), 1, 1, QStringLiteral("\"p\tq\"\tr") },
        { "lone LF rows", QStringLiteral("7\n8\n"), 1, 1, QStringLiteral("7\r\n8") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet()->clearRange(-1, -1, -1, -1);
        sheet()->setActiveCell(c.col, c.row);
        clipboard()->setText(c.clip);
        run("mnuPaste");
        EXPECT_EQ(cells(), c.expected);
    }
}

TEST_F(EditCommands, CopyAndCutRoundTripThroughTheClipboard)
{
    fill(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
    // Drawn from C3 up to B2: the same block.
    sheet()->setSelection(3, 3, 2, 2);
    run("mnuCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("5\t6\r\n8\t9"));
    EXPECT_EQ(cells(), QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));

    sheet()->setSelection(1, 1, 2, 1);
    run("mnuCut");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("1\t2"));
    EXPECT_EQ(cells(), QStringLiteral("\t\t3\r\n4\t5\t6\r\n7\t8\t9"));

    sheet()->setActiveCell(1, 4);
    run("mnuPaste");
    EXPECT_EQ(cells(), QStringLiteral("\t\t3\r\n4\t5\t6\r\n7\t8\t9\r\n1\t2\t"));
}

TEST_F(EditCommands, DeleteClearsTheBlockAndKeepsTheWorksheetLayout)
{
    fill(QStringLiteral("1\t2\r\n3\t4"));
    grid::SheetModel* s = sheet();
    s->setTypeHAlign(grid::Block::cell(2, 2), grid::HAlign::Center);
    s->setFontBold(grid::Block::cell(1, 1), true);
    s->setColHeaderRows(1);
    s->setSelection(1, 1, 1, 2);
    run("mnuDel");
    EXPECT_EQ(cells(), QStringLiteral("\t2\r\n\t4"));
    EXPECT_FALSE(s->fontBold(1, 1)); // formats of the block go with its data
    EXPECT_EQ(s->typeHAlign(2, 2), grid::HAlign::Center); // cells outside keep theirs
    EXPECT_EQ(s->colHeaderRows(), 2);
    EXPECT_EQ(s->colHeadersAutoText(), 1);
    EXPECT_EQ(s->colHeadersAutoTextIndex(), 0);
    EXPECT_EQ(s->colWidth(0), 6);

    // Without a block the active cell goes.
    s->setActiveCell(2, 2);
    run("mnuDel");
    EXPECT_EQ(cells(), QStringLiteral("\t2"));
}

TEST_F(EditCommands, RowAndColumnInsertDeleteShiftTheCells)
{
    struct Case {
        const char* command;
        int col, row; // active cell
        QString expected;
    };
    // Before each case: A1:C3 = 1..9.
    const Case cases[] = {
        { "mnuInsertRow", 1, 2, QStringLiteral("1\t2\t3\r\n\t\t\r\n4\t5\t6\r\n7\t8\t9") },
        { "mnuInsertCol", 2, 1, QStringLiteral("1\t\t2\t3\r\n4\t\t5\t6\r\n7\t\t8\t9") },
        { "mnuDelRow", 3, 1, QStringLiteral("4\t5\t6\r\n7\t8\t9") },
        { "mnuDelCol", 1, 3, QStringLiteral("2\t3\r\n5\t6\r\n8\t9") },
        { "mnuDelRow", 1, 5,
            QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9") }, // below the data: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        sheet()->clearRange(-1, -1, -1, -1);
        fill(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
        sheet()->setActiveCell(c.col, c.row);
        EXPECT_TRUE(run(c.command));
        EXPECT_EQ(cells(), c.expected);
    }
    // Codes outside 1..4 do nothing.
    sheet()->clearRange(-1, -1, -1, -1);
    fill(QStringLiteral("1\t2"));
    shell::RowColInsertDelete(*main, 0);
    shell::RowColInsertDelete(*main, 5);
    EXPECT_EQ(cells(), QStringLiteral("1\t2"));
}

TEST_F(EditCommands, SortSwitchFlipsTheHeaderClickAndBothMarks)
{
    EXPECT_EQ(sheet()->userColAction(), 0);
    run("mnuSort");
    EXPECT_EQ(sheet()->userColAction(), 1);
    EXPECT_TRUE(checkedIn("barFormat", "mnuSort"));
    EXPECT_TRUE(checkedIn("mnuWorkSheetMenu", "mnuSort"));
    run("mnuSort");
    EXPECT_EQ(sheet()->userColAction(), 0);
    EXPECT_FALSE(checkedIn("barFormat", "mnuSort"));
    EXPECT_FALSE(checkedIn("mnuWorkSheetMenu", "mnuSort"));
}

TEST_F(EditCommands, DesignSheetTakesCutCopyDeleteButNoPaste)
{
    shell::DOEDoc* design = newDesign(QStringLiteral("One-way Design"));
    grid::SheetModel* ds = design->DOESheet();
    fill(ds, QStringLiteral("A\tB\r\n1\t2"));
    ds->setSelection(1, 2, 2, 2);
    run("mnuCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("1\t2"));

    clipboard()->setText(QStringLiteral("9\t9"));
    ds->setActiveCell(1, 1);
    run("mnuPaste");
    EXPECT_EQ(cells(ds), QStringLiteral("A\tB\r\n1\t2"));

    ds->setSelection(1, 1, 2, 1);
    run("mnuCut");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("A\tB"));
    EXPECT_EQ(cells(ds), QStringLiteral("\t\r\n1\t2"));

    ds->setActiveCell(2, 2);
    ds->setColHeaderRows(1);
    run("mnuDel");
    EXPECT_EQ(cells(ds), QStringLiteral("\r\n1"));
    EXPECT_EQ(ds->colHeaderRows(), 1); // nothing set up again
}

TEST_F(EditCommands, ResultCopySelectsTheWholeGridWhenNothingIsSelected)
{
    auto* w = analysis::DataChart::createWithCaption(
        *main, QStringLiteral("Descriptive Statistics"), QStringLiteral("0"));
    grid::SheetModel* g = w->DataView();
    g->setText(1, 1, QStringLiteral("n"));
    g->setText(2, 1, QStringLiteral("10"));
    g->setText(1, 2, QStringLiteral("mean"));
    g->setText(2, 2, QStringLiteral("4.5"));
    w->showFilled();
    activate(w);
    ASSERT_EQ(main->state().ActiveChildHwnd, w->handle());

    run("mnuChartDataCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("n\t10\r\nmean\t4.5"));
    EXPECT_TRUE(g->isBlockSelected()); // the selection stays

    g->setSelection(2, 1, 2, 2);
    run("mnuChartDataCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("10\r\n4.5"));

    // Copy on the data page copies the grid's selection; cut and paste leave a result window alone.
    w->DataChartTab()->setCurrentIndex(1);
    g->setSelection(1, 2, 2, 2);
    run("mnuCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("mean\t4.5"));
    clipboard()->setText(QStringLiteral("x"));
    run("mnuPaste");
    run("mnuCut");
    EXPECT_EQ(g->text(1, 2), QStringLiteral("mean"));
    EXPECT_EQ(clipboard()->text(), QStringLiteral("x"));
}

TEST_F(EditCommands, CopyInAControlChartWindowFollowsTheChartFlags)
{
    auto* w = analysis::ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    w->ChartOne()->model().header().text = QStringLiteral("UPPER");
    w->ChartTwo()->model().header().text = QStringLiteral("LOWER");
    w->DataView()->setText(1, 1, QStringLiteral("74.01"));
    w->DataView()->setText(2, 1, QStringLiteral("0.03"));
    w->showFilled();
    activate(w);
    w->ChartOne()->refresh();
    w->ChartTwo()->refresh();
    const QImage upper = w->ChartOne()->toImage();
    const QImage lower = w->ChartTwo()->toImage();
    ASSERT_NE(upper, lower);

    struct Case {
        const char* name;
        bool one, two;
        const QImage* expected;  // null: the clipboard is left empty
    };
    const Case cases[] = {
        {"upper chart clicked", true, false, &upper},
        {"lower chart clicked", false, true, &lower},
        {"last click elsewhere", false, false, nullptr},
        {"both flags", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard()->setText(QStringLiteral("before"));
        main->state().EditChartOne = c.one;
        main->state().EditChartTwo = c.two;
        run("mnuCopy");
        EXPECT_TRUE(clipboard()->text().isEmpty());
        if (c.expected)
            EXPECT_EQ(clipboard()->image(), *c.expected);
        else
            EXPECT_TRUE(clipboard()->image().isNull());
    }

    // On the data page the grid's selection is copied, whatever the flags say.
    w->ControlTab()->setCurrentIndex(1);
    w->DataView()->setSelection(1, 1, 2, 1);
    run("mnuCopy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("74.01\t0.03"));
}

TEST_F(EditCommands, CopyGoesByTheFilledCellsAndRefusesATextTooLargeForTheClipboard)
{
    grid::SheetModel* s = sheet();
    s->setMaxCols(grid::MaxGridSize);
    s->setMaxRows(grid::MaxGridSize);
    s->setText(1, 1, QStringLiteral("74.002"));
    s->setText(1, 300000, QStringLiteral("73.998"));
    // A column with one far cell: its text, then a line break for each row down to the far one.
    s->setSelection(1, 1, 1, 300000);
    run("mnuCopy");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(clipboard()->text() == QStringLiteral("74.002") + QStringLiteral("\r\n").repeated(299999) + QStringLiteral("73.998"));

    // The whole sheet with a cell in its far corner would be a million million TABs: neither copy nor
    // cut goes on, the clipboard keeps what it held and the cells stay.
    s->setText(grid::MaxGridSize, grid::MaxGridSize, QStringLiteral("far"));
    clipboard()->setText(QStringLiteral("held before"));
    s->setSelection(0, 0, grid::MaxGridSize, grid::MaxGridSize);
    for (const char* command : { "mnuCopy", "mnuCut" }) {
        SCOPED_TRACE(command);
        prompter.clear();
        run(command);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, QStringLiteral("The selection is too large to copy."));
        EXPECT_EQ(clipboard()->text(), QStringLiteral("held before"));
        EXPECT_EQ(s->text(1, 1), QStringLiteral("74.002"));
        EXPECT_EQ(s->text(grid::MaxGridSize, grid::MaxGridSize), QStringLiteral("far"));
    }

    // A result grid the same, through Result copy and through Copy on its data page.
    analysis::DataChart* result
        = analysis::DataChart::createWithCaption(*main, QStringLiteral("Report"), shell::WindowKind::KindGridOnly);
    result->DataView()->setMaxRows(grid::MaxGridSize);
    result->DataView()->setText(1, 1, QStringLiteral("N"));
    result->DataView()->setText(result->DataView()->maxCols(), grid::MaxGridSize, QStringLiteral("far"));
    result->showFilled();
    activate(result);
    main->state().ActiveChildHwnd = result->handle();
    for (const char* command : { "mnuChartDataCopy", "mnuCopy" }) {
        SCOPED_TRACE(command);
        prompter.clear();
        result->DataView()->setSelection(0, 0, result->DataView()->maxCols(), result->DataView()->maxRows());
        run(command);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, QStringLiteral("The selection is too large to copy."));
        EXPECT_EQ(clipboard()->text(), QStringLiteral("held before"));
    }
}
