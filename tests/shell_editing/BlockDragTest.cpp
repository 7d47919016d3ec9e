// Dragging a block by its border moves it (with Ctrl held, copies it); landing on cells that hold data
// asks "There is already data here. Replace it?" first, and No leaves every cell as it was.
#include "EditingFixture.h"

#include "FailingAllocation.h"

namespace {

const QString ReplaceQuestion = QStringLiteral("There is already data here. Replace it?");

// Answers Yes to the replace question and then lets the next allocations run out, so that the drop that
// follows meets a full memory.
class ExhaustingPrompter : public ui::ScriptedPrompter {
public:
    long failAfter = 0;

protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        const ui::Answer a = ui::ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
        if (text == ReplaceQuestion)
            failing_allocation::failAfter(failAfter);
        return a;
    }
};

}  // namespace

class BlockDrag : public EditingFixture {
protected:
    // The source block A1:B3, selected.
    void sourceBlock()
    {
        sheet()->clearRange(-1, -1, -1, -1);
        fill(QStringLiteral("74.002\t-1\r\n74.011\t-2\r\n73.995\t-3"));
        sheet()->setSelection(1, 1, 2, 3);
    }

    // Presses on the left border of the selected block and releases so that its top-left cell lands on
    // (toCol, toRow); modifiers are held at the release.
    void dragTo(int toCol, int toRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        grid::SheetView* view = doc()->sheetView();
        const grid::Block b = sheet()->selection();
        const QRect first = view->visualRect(sheet()->cellIndex(std::min(b.col, b.col2), std::min(b.row, b.row2)));
        const QPoint from(first.left() + 1, first.center().y());
        const QPoint to = from + (view->visualRect(sheet()->cellIndex(toCol, toRow)).center() - first.center());
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, to);
        QApplication::processEvents();
    }

    // A1:F6 row by row, cells joined by "|".
    QStringList grid6()
    {
        QStringList out;
        for (int r = 1; r <= 6; ++r) {
            QStringList row;
            for (int c = 1; c <= 6; ++c)
                row << sheet()->text(c, r);
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(BlockDrag, LandingOnDataAsksFirstAndNoKeepsEveryCell)
{
    struct Case {
        const char* what;
        int otherCol, otherRow; // a cell holding "keep" besides the block (0: none)
        int toCol, toRow;
        bool copy;
        std::optional<ui::Answer> answer; // nothing: no question expected
        QStringList after; // A1:F6
    };
    // Expected sheets worked out by hand from the block A1:B3 = 74.002 -1 / 74.011 -2 / 73.995 -3.
    const QStringList moved = { "|||||", "|||74.002|-1|", "|||74.011|-2|", "|||73.995|-3|", "|||||", "|||||" };
    const QStringList original = { "74.002|-1||||", "74.011|-2||||", "73.995|-3||||", "|||||", "|||||", "|||||" };
    const QStringList originalAndKeep = { "74.002|-1||||", "74.011|-2||||", "73.995|-3||||", "||||keep|",
        "|||||", "|||||" };
    const QStringList copied = { "74.002|-1||||", "74.011|-2||||", "73.995|-3|74.002|-1||", "||74.011|-2||",
        "||73.995|-3||", "|||||" };
    const Case cases[] = {
        { "move onto empty cells", 0, 0, 4, 2, false, std::nullopt, moved },
        { "move onto data, No", 5, 4, 4, 2, false, ui::Answer::No, originalAndKeep },
        { "move onto data, Yes", 5, 4, 4, 2, false, ui::Answer::Yes, moved },
        { "data beside the target is not in the way", 6, 4, 4, 2, false, std::nullopt,
            { "|||||", "|||74.002|-1|", "|||74.011|-2|", "|||73.995|-3|keep", "|||||", "|||||" } },
        { "move one row down over its own cells", 0, 0, 1, 2, false, std::nullopt,
            { "|||||", "74.002|-1||||", "74.011|-2||||", "73.995|-3||||", "|||||", "|||||" } },
        { "copy onto empty cells", 0, 0, 3, 3, true, std::nullopt, copied },
        { "copy onto data, No", 5, 4, 4, 2, true, ui::Answer::No, originalAndKeep },
        { "copy onto data, Yes", 5, 4, 4, 2, true, ui::Answer::Yes,
            { "74.002|-1||||", "74.011|-2||74.002|-1|", "73.995|-3||74.011|-2|", "|||73.995|-3|", "|||||",
                "|||||" } },
        { "copy over its own cells", 0, 0, 1, 2, true, ui::Answer::Yes,
            { "74.002|-1||||", "74.002|-1||||", "74.011|-2||||", "73.995|-3||||", "|||||", "|||||" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sourceBlock();
        if (c.otherCol > 0)
            sheet()->setText(c.otherCol, c.otherRow, QStringLiteral("keep"));
        prompter.clear();
        if (c.answer)
            prompter.queueAnswer(*c.answer);
        dragTo(c.toCol, c.toRow, c.copy ? Qt::ControlModifier : Qt::NoModifier);
        if (c.answer) {
            ASSERT_EQ(prompter.calls.size(), 1u);
            EXPECT_EQ(prompter.calls[0].text, ReplaceQuestion);
            EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::YesNo);
            EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Question);
            EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation"));
            EXPECT_EQ(prompter.calls[0].defaultButton, ui::Answer::No);
        } else {
            EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(u'/').toStdString();
        }
        EXPECT_EQ(grid6(), c.after);
    }
}

TEST_F(BlockDrag, TheRealQuestionBoxOffersYesAndNo)
{
    // The program's own message box, not the scripted one: No keeps the cells.
    sourceBlock();
    sheet()->setText(5, 4, QStringLiteral("keep"));
    const SeenBox seen = withRealBox(
        QStringLiteral("replace-question"), [](QMessageBox* box) { box->button(QMessageBox::No)->click(); },
        [this] { dragTo(4, 2); });
    EXPECT_EQ(seen.text, ReplaceQuestion);
    EXPECT_EQ(seen.buttons, QStringList({ "No", "Yes" }));
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.002"));
    EXPECT_EQ(sheet()->text(5, 4), QStringLiteral("keep"));
    EXPECT_EQ(sheet()->text(4, 2), QString());
}

TEST_F(BlockDrag, TheRealQuestionBoxHasNoAsItsDefault)
{
    // Enter in the program's own box presses No: the cells stay.
    sourceBlock();
    sheet()->setText(5, 4, QStringLiteral("keep"));
    bool noIsDefault = false;
    const SeenBox seen = withRealBox(
        QStringLiteral("replace-question-default"),
        [&](QMessageBox* box) {
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        },
        [this] { dragTo(4, 2); });
    EXPECT_EQ(seen.text, ReplaceQuestion);
    EXPECT_TRUE(noIsDefault);
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.002"));
    EXPECT_EQ(sheet()->text(5, 4), QStringLiteral("keep"));
    EXPECT_EQ(sheet()->text(4, 2), QString());
}

TEST_F(BlockDrag, ABlockDroppedPastTheLastRowIsRefused)
{
    // Three rows dragged so that they would end on row 1,000,001 of the largest sheet.
    sheet()->setMaxRows(grid::MaxGridSize);
    constexpr int Top = grid::MaxGridSize - 9;
    sheet()->pasteText(1, Top, QStringLiteral("74.002\t-1\r\n74.011\t-2\r\n73.995\t-3"));
    sheet()->setText(1, grid::MaxGridSize, QStringLiteral("keep"));
    sheet()->setSelection(1, Top, 2, Top + 2);
    doc()->sheetView()->scrollTo(sheet()->cellIndex(1, grid::MaxGridSize));
    QApplication::processEvents();
    const QString before = sheet()->blockText(1, Top, 2, grid::MaxGridSize);
    prompter.clear();
    dragTo(1, grid::MaxGridSize - 1);
    EXPECT_EQ(prompter.texts(),
        QStringList { QStringLiteral("The moved cells would run past the end of the sheet.") });
    EXPECT_EQ(sheet()->blockText(1, Top, 2, grid::MaxGridSize), before);
    EXPECT_EQ(sheet()->maxRows(), grid::MaxGridSize);

    // Two rows higher it fits: no question, the block lands whole.
    prompter.clear();
    dragTo(1, grid::MaxGridSize - 3);
    EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(u'/').toStdString();
    EXPECT_EQ(sheet()->blockText(1, grid::MaxGridSize - 3, 2, grid::MaxGridSize),
        QStringLiteral("74.002\t-1\r\n74.011\t-2\r\n73.995\t-3\r\nkeep\t"));
}

// A block dragged so that its last row is the sheet's last row lands whole, moved or copied, without
// a word.
TEST_F(BlockDrag, ABlockDroppedEndingOnTheLastRowLandsWhole)
{
    const QString block = QStringLiteral("74.002\t-1\r\n74.011\t-2\r\n73.995\t-3");
    constexpr int Top = grid::MaxGridSize - 9;
    constexpr int Landing = grid::MaxGridSize - 2;
    sheet()->setMaxRows(grid::MaxGridSize);
    doc()->sheetView()->scrollTo(sheet()->cellIndex(1, grid::MaxGridSize));
    QApplication::processEvents();
    for (const Qt::KeyboardModifiers modifiers : { Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier) }) {
        const bool copy = modifiers == Qt::ControlModifier;
        SCOPED_TRACE(copy ? "copied" : "moved");
        sheet()->clearRange(-1, -1, -1, -1);
        sheet()->pasteText(1, Top, block);
        sheet()->setSelection(1, Top, 2, Top + 2);
        prompter.clear();
        dragTo(1, Landing, modifiers);
        EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(u'/').toStdString();
        EXPECT_EQ(sheet()->blockText(1, Landing, 2, grid::MaxGridSize), block);
        EXPECT_EQ(sheet()->blockText(1, Top, 2, Top + 2), copy ? block : QStringLiteral("\t\r\n\t\r\n\t"));
        EXPECT_EQ(sheet()->maxRows(), grid::MaxGridSize);
    }
}

// Cells of the last data column or row moved towards the sheet's start take the sheet's data width or
// height with them: the column or row they leave holds nothing and no longer counts.
TEST_F(BlockDrag, MovingTheLastDataColumnOrRowBackShrinksTheDataArea)
{
    struct Case {
        const char* what;
        grid::Block moved; // besides A1:B3, with the cells "x" and "y"
        int toCol, toRow;
        int dataCols, dataRows; // DataColCnt and DataRowCnt after the move
    };
    const Case cases[] = {
        { "the last column's cells two columns left", { 5, 1, 5, 2 }, 3, 1, 3, 3 },
        { "the last row's cells two rows up", { 1, 6, 2, 6 }, 1, 4, 2, 4 },
        { "the last column and row's cells up and left", { 4, 6, 5, 6 }, 2, 4, 3, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sourceBlock();
        sheet()->setBlockText(c.moved, QStringLiteral("x\ty\r\ny"));
        const QString movedText = sheet()->blockText(c.moved.col, c.moved.row, c.moved.col2, c.moved.row2);
        ASSERT_EQ(sheet()->dataColCnt(), c.moved.col2 > 2 ? c.moved.col2 : 2);
        ASSERT_EQ(sheet()->dataRowCnt(), c.moved.row2 > 3 ? c.moved.row2 : 3);
        sheet()->setSelection(c.moved.col, c.moved.row, c.moved.col2, c.moved.row2);
        prompter.clear();
        dragTo(c.toCol, c.toRow);
        EXPECT_TRUE(prompter.calls.empty()) << prompter.texts().join(u'/').toStdString();
        EXPECT_EQ(sheet()->blockText(c.toCol, c.toRow, c.toCol + c.moved.col2 - c.moved.col,
                      c.toRow + c.moved.row2 - c.moved.row),
            movedText);
        EXPECT_EQ(sheet()->dataColCnt(), c.dataCols);
        EXPECT_EQ(sheet()->dataRowCnt(), c.dataRows);
    }
}

TEST_F(BlockDrag, ADropThatRunsOutOfMemoryLeavesEveryCellAndSaysSo)
{
    const QStringList originalAndKeep
        = { "74.002|-1||||", "74.011|-2||||", "73.995|-3||||", "||||keep|", "|||||", "|||||" };
    ExhaustingPrompter exhausting;
    ui::setPrompter(&exhausting);
    for (long n : { 0L, 1L, 2L, 4L, 8L }) {
        SCOPED_TRACE(n);
        for (bool copy : { false, true }) {
            sourceBlock();
            sheet()->setText(5, 4, QStringLiteral("keep"));
            exhausting.clear();
            exhausting.failAfter = n;
            dragTo(4, 2, copy ? Qt::ControlModifier : Qt::NoModifier);
            EXPECT_TRUE(failing_allocation::disarm());
            EXPECT_EQ(exhausting.texts(),
                QStringList({ ReplaceQuestion, QStringLiteral("Not enough memory for this command.") }));
            EXPECT_EQ(grid6(), originalAndKeep);
        }
    }
    ui::setPrompter(&prompter);
}
