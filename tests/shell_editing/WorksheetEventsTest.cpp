// Worksheet grid events through real mouse and key events: tool states, format marks, font boxes, keys, menu.
#include "EditingFixture.h"

#include "shell/DateDialogs.h"

#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace {

// The fourteen tools a block selection switches off, as (band, tool).
const std::pair<const char*, const char*> BlockTools[] = {
    { "mnuEdit", "mnuInsertRow" },
    { "mnuEdit", "mnuInsertCol" },
    { "mnuEdit", "mnuDelRow" },
    { "mnuEdit", "mnuDelCol" },
    { "barStandard", "mnuFind" },
    { "mnuEdit", "mnuFind" },
    { "barStandard", "mnuFindNext" },
    { "mnuEdit", "mnuFindNext" },
    { "barStandard", "mnuReplace" },
    { "mnuEdit", "mnuReplace" },
    { "barStandard", "mnuInsertRow" },
    { "barStandard", "mnuInsertCol" },
    { "barStandard", "mnuDelRow" },
    { "barStandard", "mnuDelCol" },
};

}  // namespace

// Adds shortcuts to the current document's grid view and to the worksheet popup menu. Both look
// their object up on every call, so they keep no pointer of their own.
class WorksheetEvents : public EditingFixture {
protected:
    grid::SheetView* view() { return doc()->sheetView(); }
    QMenu* worksheetMenu() { return band("mnuWorkSheetMenu")->menu(); }
};

TEST_F(WorksheetEvents, BlockSelectionSwitchesToolsOffAndACellClickOnAgain)
{
    // Switched off by hand first, so the last check proves that the single-cell click itself
    // switches this tool on; it is not one of BlockTools.
    toolIn("mnuEdit", "mnuWorkSheetName")->setEnabled(false);
    clickCell(view(), 2, 2);
    // The shift-click extends the selection from column 2, row 2 to column 4, row 5. The assertion
    // after it stops the test if no block came about, because the tool checks would then mean
    // nothing.
    clickCell(view(), 4, 5, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(sheet()->isBlockSelected());
    for (const auto& [b, t] : BlockTools) {
        SCOPED_TRACE(std::string(b) + "/" + t);
        EXPECT_FALSE(enabledIn(b, t));
    }
    // Column 3, row 3 lies inside the block, so a plain click there must also collapse the
    // selection and not just move within it.
    clickCell(view(), 3, 3);
    for (const auto& [b, t] : BlockTools) {
        SCOPED_TRACE(std::string(b) + "/" + t);
        EXPECT_TRUE(enabledIn(b, t));
    }
    EXPECT_TRUE(enabledIn("mnuEdit", "mnuWorkSheetName"));
}

TEST_F(WorksheetEvents, EnteringACellSetsStyleAndAlignmentMarks)
{
    // The formats go straight into the model without touching the toolbar, so the marks checked
    // below can come only from entering the cells.
    grid::SheetModel* s = sheet();
    s->setFontBold(grid::Block::cell(2, 2), true);
    s->setFontUnderline(grid::Block::cell(2, 2), true);
    s->setTypeHAlign(grid::Block::cell(2, 2), grid::HAlign::Right);
    s->setFontItalic(grid::Block::cell(3, 3), true);
    s->setTypeHAlign(grid::Block::cell(3, 3), grid::HAlign::Center);
    struct Case {
        int col, row;
        bool bold, underline, italic, left, center, right;
    };
    // The unformatted cell comes last on purpose: it is entered after cells that set bold,
    // underline, italic, right and center, so marks left over from an earlier cell would show up
    // there.
    const Case cases[] = {
        { 2, 2, true, true, false, false, false, true }, { 3, 3, false, false, true, false, true, false },
        { 1, 1, false, false, false, true, false, false }, // a new sheet's cell: left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        clickCell(view(), c.col, c.row);
        EXPECT_EQ(checkedIn("barFormat", "mnuBold"), c.bold);
        EXPECT_EQ(checkedIn("barFormat", "mnuUnderline"), c.underline);
        EXPECT_EQ(checkedIn("barFormat", "mnuItalic"), c.italic);
        EXPECT_EQ(checkedIn("barFormat", "mnuLeft"), c.left);
        EXPECT_EQ(checkedIn("barFormat", "mnuCenter"), c.center);
        EXPECT_EQ(checkedIn("barFormat", "mnuRight"), c.right);
    }
}

TEST_F(WorksheetEvents, CellClickPutsTheCellsFontIntoTheBoxes)
{
    grid::SheetModel* s = sheet();
    s->setFontName(grid::Block::cell(2, 3), QStringLiteral("Arial"));
    s->setFontSize(grid::Block::cell(2, 3), 12);
    menubar::Tool* name = toolIn("barFormat", "mnuFontName");
    menubar::Tool* size = toolIn("barFormat", "mnuFontSize");

    clickCell(view(), 2, 3);
    EXPECT_EQ(name->text(), QStringLiteral("Arial"));
    EXPECT_EQ(size->text(), QStringLiteral("12"));

    // An untouched cell must bring the default font back, replacing the Arial and 12 of the cell
    // before.
    clickCell(view(), 1, 1);
    EXPECT_EQ(name->text(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(size->text(), QStringLiteral("8.25"));

    // The same size in another spelling is left as the user sees it.
    size->setText(QStringLiteral(" 8.250"));
    // Cell 1,2 also has size 8.25, and " 8.250" reads as the same number, so the box text stays. A
    // comparison of the texts would have rewritten it.
    clickCell(view(), 1, 2);
    EXPECT_EQ(size->text(), QStringLiteral(" 8.250"));

    // Letters in the size box give way to the cell's size.
    size->setText(QStringLiteral("big"));
    clickCell(view(), 1, 1);
    EXPECT_EQ(size->text(), QStringLiteral("8.25"));
}

TEST_F(WorksheetEvents, KeysOpenDeveloperInformationOrClearTheBlock)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool opensInfo;
        bool clears;
    };
    // Ctrl+Shift+K must match exactly: leaving out either modifier, or adding Alt, opens nothing.
    // Delete clears with each modifier tried here, while Backspace leaves the cells alone.
    const Case cases[] = {
        { Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, true, false },
        { Qt::Key_K, Qt::ControlModifier, false, false },
        { Qt::Key_K, Qt::ShiftModifier, false, false },
        { Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, false, false },
        { Qt::Key_Delete, Qt::NoModifier, false, true },
        { Qt::Key_Delete, Qt::ShiftModifier, false, true },
        { Qt::Key_Delete, Qt::ControlModifier, false, true },
        { Qt::Key_Backspace, Qt::NoModifier, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " mods " << int(c.mods));
        // Refilled for each row, because a Delete row empties cells that the next row expects to
        // find.
        fill(QStringLiteral("1\t2\r\n3\t4"));
        // Selects columns 1 to 2 of row 1 only. Clearing therefore turns "1, 2" into two empty
        // cells while 3 and 4 in the second row must survive.
        sheet()->setSelection(1, 1, 2, 1);
        runner.shown.clear();
        // A handler is registered only for the row that should open the dialog, and its click on
        // CmdOk closes the dialog so that keyClick can return.
        if (c.opensInfo)
            runner.expect(QStringLiteral("DeveloperInfo"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click(); });
        QTest::keyClick(view(), c.key, c.mods);
        QApplication::processEvents();
        EXPECT_EQ(runner.shown.contains(QStringLiteral("DeveloperInfo")), c.opensInfo);
        EXPECT_EQ(cells(), c.clears ? QStringLiteral("\t\r\n3\t4") : QStringLiteral("1\t2\r\n3\t4"));
    }
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

TEST_F(WorksheetEvents, RightButtonOpensTheWorksheetMenu)
{
    clickCell(view(), 2, 2);
    EXPECT_FALSE(worksheetMenu()->isVisible());
    clickCell(view(), 2, 2, Qt::RightButton);
    EXPECT_TRUE(worksheetMenu()->isVisible());
    // Hidden again so that the header check below sees a menu opened by its own click and not the
    // one from the cell.
    worksheetMenu()->hide();

    // Over the column headers too.
    QHeaderView* header = view()->horizontalHeader();
    // The click goes to the viewport, the widget that receives a header's mouse events. The point
    // lies 5 pixels inside section 1; sectionPosition ignores scrolling, so this holds while the
    // header is not scrolled.
    QTest::mouseClick(
        header->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(header->sectionPosition(1) + 5, 5));
    EXPECT_TRUE(worksheetMenu()->isVisible());
    worksheetMenu()->hide();
}
