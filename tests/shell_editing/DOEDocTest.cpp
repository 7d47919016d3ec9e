// The design-sheet window: creation settings, the button cell by caption, closing, menus and keys.
#include "EditingFixture.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>

using shell::DOEDoc;

// Opens design windows under various captions and checks what the caption decides: which analysis
// the button cell starts and whether a right click brings up the worksheet menu. SetUp registers a
// recorder for each of the four analyses, pressButton makes a button cell and clicks it through
// the view, and the test then reads from calls what was started. The other tests cover the state
// that a new window sets, what closing it does to the main window, two key presses, and how cell
// clicks affect the tools.
class DesignSheet : public EditingFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only this override, so the base set-up has to be called by hand, ahead
        // of the code that uses main.
        EditingFixture::SetUp();
        for (const char* name :
            { "DOEOnewayANOVA", "DOETwowayANOVA", "DOEFactorialANOVA", "GageRRAnalysis" }) {
            const QString n = QString::fromLatin1(name);
            // n is captured by value because the callback outlives this pass of the loop. It only
            // notes the name, so a test can tell which analysis a click asked for.
            main->registerProcedure(n, [this, n](bool) { calls << n; });
        }
    }
    // The creators' button cell, pressed and released with the mouse.
    void pressButton(DOEDoc* d, const QString& caption)
    {
        d->DOESheet()->setCellType(grid::Block::cell(3, 5), grid::CellType::button(caption));
        d->DOESheet()->setText(2, 5, QStringLiteral("Response"));
        clickCell(d->sheetView(), 3, 5);
        QApplication::processEvents();
    }
    QMenu* worksheetMenu() { return band("mnuWorkSheetMenu")->menu(); }

    QStringList calls;
};

TEST_F(DesignSheet, CreationSettings)
{
    // Set beforehand so that the false found below shows that creating the window resets it.
    main->state().CloseWithoutPrompt = true;
    DOEDoc* d = newDesign(QStringLiteral("One-way Design"));
    grid::SheetModel* s = d->DOESheet();
    EXPECT_EQ(d->tag(), QStringLiteral("8"));
    EXPECT_EQ(d->formName(), QStringLiteral("DOEDoc"));
    EXPECT_EQ(s->maxCols(), 1000);
    EXPECT_EQ(s->maxRows(), 1000);
    EXPECT_TRUE(s->allowDragDrop());
    EXPECT_EQ(s->clipboardOptions(), 0);
    EXPECT_EQ(s->colWidth(0), 6);
    EXPECT_EQ(s->colHeadersAutoText(), 1);
    EXPECT_EQ(s->typeHAlign(4, 4), grid::HAlign::Left);
    EXPECT_FALSE(main->state().CloseWithoutPrompt);
    EXPECT_EQ(main->state().ActiveChildHwnd, d->handle());
}

TEST_F(DesignSheet, ButtonCellStartsTheAnalysisOfItsCaption)
{
    struct Case {
        const char* caption;
        const char* button;
        QStringList expected;
    };
    const Case cases[] = {
        { "One-way Design", "Start ANOVA", { QStringLiteral("DOEOnewayANOVA") } },
        { "Two-way Design", "Start ANOVA", { QStringLiteral("DOETwowayANOVA") } },
        { "Factorial Design", "Start ANOVA", { QStringLiteral("DOEFactorialANOVA") } },
        { "Gage R&R Design", "Start analysis", { QStringLiteral("GageRRAnalysis") } },
        { "two-way design", "Start ANOVA", {} }, // the caption must match exactly
        { "Pilot run", "Start ANOVA", {} },
    };
    // The windows of earlier cases stay open, so each click must go by the caption of its own
    // window. The button's text does not decide: Start ANOVA leads to three different procedures,
    // or to none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        calls.clear();
        DOEDoc* d = newDesign(QString::fromLatin1(c.caption));
        pressButton(d, QString::fromLatin1(c.button));
        EXPECT_EQ(calls, c.expected);
        // A click on an ordinary cell starts nothing.
        clickCell(d->sheetView(), 2, 5);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(DesignSheet, ClosesWithoutQuestionAndResetsTheEmptyMainWindow)
{
    doc()->close(); // the empty start-up worksheet goes silently
    QApplication::processEvents();
    DOEDoc* d = newDesign(QStringLiteral("Two-way Design"));
    fill(d->DOESheet(), QStringLiteral("A\tB\tY\r\n1\t1\t12.5"));
    const QString log = main->sessionText();
    // Bar and caption are first moved away from their empty-window state, so that the checks after
    // closing prove a reset.
    band("barStandard")->setVisible(true);
    main->setCaption(QStringLiteral("/tmp/project.orx"));
    d->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(main->sessionText(), log);
    EXPECT_TRUE(main->state().CurrentDesignSheet.isNull());
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_FALSE(band("barStandard")->visible());
    EXPECT_FALSE(band("barFormat")->visible());
    EXPECT_FALSE(tool("miVStandardToolbar")->checked());
    EXPECT_FALSE(enabledIn("mnuFile", "mnuSave"));
    EXPECT_FALSE(enabledIn("mnuMain", "mnuEdit"));
    EXPECT_TRUE(band("mnuProperty")->tool(QStringLiteral("mnuGraphSave"))->visible());
}

// Counterpart of the test above: the start-up worksheet is still open, so closing the design sheet
// must neither hide the standard bar nor disable Save.
TEST_F(DesignSheet, ClosingBesideAWorksheetKeepsTheMainWindow)
{
    DOEDoc* d = newDesign(QStringLiteral("Factorial Design"));
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_TRUE(band("barStandard")->visible());
    EXPECT_TRUE(enabledIn("mnuFile", "mnuSave"));
}

TEST_F(DesignSheet, ContextMenuOnlyUnderAnotherCaption)
{
    DOEDoc* d = newDesign(QStringLiteral("Gage R&R Design"));
    clickCell(d->sheetView(), 2, 2, Qt::RightButton);
    EXPECT_FALSE(worksheetMenu()->isVisible());

    DOEDoc* renamed = newDesign(QStringLiteral("Pilot design"));
    clickCell(renamed->sheetView(), 2, 2, Qt::RightButton);
    EXPECT_TRUE(worksheetMenu()->isVisible());
    worksheetMenu()->hide();
}

TEST_F(DesignSheet, DeleteKeyDoesNothingAndCtrlShiftKShowsDeveloperInformation)
{
    DOEDoc* d = newDesign(QStringLiteral("One-way Design"));
    fill(d->DOESheet(), QStringLiteral("1\t2"));
    // Delete gets a selection that it could clear, so unchanged cells mean that the key itself is
    // ignored.
    d->DOESheet()->setSelection(1, 1, 2, 1);
    QTest::keyClick(d->sheetView(), Qt::Key_Delete);
    EXPECT_EQ(cells(d->DOESheet()), QStringLiteral("1\t2"));

    // The reply is set up before the key press, because the dialog comes up while the key is being
    // handled.
    runner.expect(QStringLiteral("DeveloperInfo"),
        [](QDialog* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click(); });
    QTest::keyClick(d->sheetView(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runner.shown, QStringList { QStringLiteral("DeveloperInfo") });
}

TEST_F(DesignSheet, CellClickLeavesTheToolsABlockSwitchedOff)
{
    DOEDoc* d = newDesign(QStringLiteral("Two-way Design"));
    // Tools that a design sheet's activation leaves alone are on here; a block selection switches them off.
    toolIn("mnuEdit", "mnuFind")->setEnabled(true);
    toolIn("barStandard", "mnuInsertRow")->setEnabled(true);
    clickCell(d->sheetView(), 2, 2);
    // Extends the selection from B2 to C4, and the resulting block switches both tools off.
    clickCell(d->sheetView(), 3, 4, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(enabledIn("mnuEdit", "mnuFind"));
    EXPECT_FALSE(enabledIn("barStandard", "mnuInsertRow"));
    // A plain click ends the block but must not switch the tools back on.
    clickCell(d->sheetView(), 5, 5);
    EXPECT_FALSE(enabledIn("mnuEdit", "mnuFind"));
    EXPECT_FALSE(enabledIn("barStandard", "mnuInsertRow"));

    // The format marks and font boxes follow the design grid's cells as on a worksheet.
    d->DOESheet()->setFontBold(grid::Block::cell(1, 1), true);
    d->DOESheet()->setFontSize(grid::Block::cell(1, 1), 11);
    // The click comes after the formats are set, since it is what brings the bold mark and the
    // size box in line with the cell.
    clickCell(d->sheetView(), 1, 1);
    EXPECT_TRUE(checkedIn("barFormat", "mnuBold"));
    EXPECT_EQ(toolIn("barFormat", "mnuFontSize")->text(), QStringLiteral("11"));
}
