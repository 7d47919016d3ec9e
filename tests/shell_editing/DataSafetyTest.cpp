// What the user typed or selected is never lost or misplaced: open editors, drags, design sheets,
// the active worksheet, right clicks and the standard editing keys.
#include "EditingFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <functional>

class DataSafety : public EditingFixture {
protected:
    // Opens the cell editor on (col, row) of a grid view and types text, leaving the editor open.
    static void typeWithoutCommit(grid::SheetView* view, int col, int row, const QString& text)
    {
        const QModelIndex index = view->sheetModel()->cellIndex(col, row);
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget* editor = view->indexWidget(index);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        ASSERT_TRUE(view->editorOpen());
    }
    void typeWithoutCommit(int col, int row, const QString& text)
    {
        typeWithoutCommit(doc()->sheetView(), col, row, text);
    }
    QStringList messages() const
    {
        QStringList out;
        for (const ui::MessageCall& c : prompter.calls)
            out << c.text;
        return out;
    }
};

namespace {

const QString AskClose1 = QStringLiteral("WorkSheet 1 include data\r\n\r Are you sure you want to close?");

} // namespace

TEST_F(DataSafety, AnOpenEditorIsCommittedBeforeEveryCommandAndClose)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "Edit > Copy by its tool",
            [this] {
                sheet()->setActiveCell(1, 1);
                click("mnuCopy");
            },
            [] { EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123")); } },
        { "a command by name (popup menus)",
            [this] { run("mnuCopy"); },
            [] { EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123")); } },
        { "the font-name box",
            [this] {
                QComboBox* box = band("barFormat")->tool(QStringLiteral("mnuFontName"))->comboBox();
                ASSERT_NE(box, nullptr);
                box->addItem(QStringLiteral("Courier"));
                box->setCurrentIndex(box->count() - 1);
                emit box->activated(box->count() - 1);
                QApplication::processEvents();
            },
            [this] { EXPECT_EQ(sheet()->fontName(1, 1), QStringLiteral("Courier")); } },
        { "closing the worksheet",
            [this] {
                prompter.queueAnswer(ui::Answer::Cancel);
                doc()->close();
            },
            [this] { EXPECT_EQ(messages(), QStringList { AskClose1 }); } },
        { "closing the program",
            [this] {
                prompter.queueAnswer(ui::Answer::Cancel);
                main->close();
            },
            [] {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        prompter.clear();
        sheet()->clearRange(-1, -1, -1, -1);
        typeWithoutCommit(1, 1, QStringLiteral("123"));
        c.act();
        EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("123"));
        EXPECT_FALSE(doc()->sheetView()->editorOpen());
        c.check();
    }
}

TEST_F(DataSafety, DraggingABlockTowardsTheEndGrowsTheSheet)
{
    // A1:A10 moved so that it starts on row 995 of 1,000: rows 995 to 1,004, all ten cells kept.
    QString text;
    for (int i = 1; i <= 10; ++i)
        text += QString::number(i) + QStringLiteral("\r\n");
    fill(text);
    ASSERT_EQ(sheet()->maxRows(), 1000);
    sheet()->moveBlock(grid::Block { 1, 1, 1, 10 }, 1, 995);
    EXPECT_EQ(sheet()->maxRows(), 1004);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(sheet()->text(1, 994 + i), QString::number(i)) << "row " << 994 + i;
    EXPECT_EQ(sheet()->dataRowCnt(), 1004);

    // Sideways past the last of 500 columns the same.
    sheet()->pasteText(3, 1, QStringLiteral("a\tb\tc"));
    sheet()->moveBlock(grid::Block { 3, 1, 5, 1 }, 499, 1);
    EXPECT_EQ(sheet()->maxCols(), 501);
    EXPECT_EQ(sheet()->blockText(499, 1, 501, 1), QStringLiteral("a\tb\tc"));
}

TEST_F(DataSafety, DesignSheetWithTypedResponsesAsksBeforeClosing)
{
    const QString ask = QStringLiteral("One-way Design include data\r\n\r Are you sure you want to close?");
    shell::DOEDoc* d = newDesign(QStringLiteral("One-way Design"));
    // The creator's layout alone is no typed data.
    d->DOESheet()->pasteText(1, 1, QStringLiteral("Level\tResponse\r\n1\t\r\n2\t"));
    typeWithoutCommit(d->sheetView(), 2, 2, QStringLiteral("12.5"));

    prompter.queueAnswer(ui::Answer::Cancel);
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList { ask });
    ASSERT_TRUE(main->documentWindows().contains(d));
    EXPECT_EQ(d->DOESheet()->text(2, 2), QStringLiteral("12.5"));

    prompter.clear();
    prompter.queueAnswer(ui::Answer::Ok);
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList { ask });
    EXPECT_FALSE(main->documentWindows().contains(d));
}

TEST_F(DataSafety, DesignSheetOnlyFilledByItsCreatorClosesWithoutQuestion)
{
    shell::DOEDoc* d = newDesign(QStringLiteral("Two-way Design"));
    d->DOESheet()->pasteText(1, 1, QStringLiteral("A\tB\tResponse\r\n1\t1\t"));
    d->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_FALSE(main->documentWindows().contains(d));
}

TEST_F(DataSafety, RightClickOutsideTheSelectionMakesTheClickedCellCurrent)
{
    fill(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
    grid::SheetView* view = doc()->sheetView();
    sheet()->setSelection(1, 1, 2, 2);

    // Inside the block: the block stays for the menu's commands.
    clickCell(view, 2, 2, Qt::RightButton);
    band("mnuWorkSheetMenu")->menu()->hide();
    EXPECT_TRUE(sheet()->isBlockSelected());
    EXPECT_EQ(sheet()->selection(), (grid::Block { 1, 1, 2, 2 }));

    // Outside: that cell becomes current, and Delete from the menu clears it, not the old block.
    clickCell(view, 3, 3, Qt::RightButton);
    band("mnuWorkSheetMenu")->menu()->hide();
    EXPECT_FALSE(sheet()->isBlockSelected());
    EXPECT_EQ(sheet()->activeCol(), 3);
    EXPECT_EQ(sheet()->activeRow(), 3);
    ASSERT_TRUE(run("mnuDel"));
    EXPECT_EQ(cells(), QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t"));
}

TEST_F(DataSafety, StandardEditingKeysRunTheEditCommands)
{
    grid::SheetView* view = doc()->sheetView();
    fill(QStringLiteral("1\t2\r\n3\t4"));

    sheet()->setSelection(1, 1, 2, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2"));

    sheet()->setActiveCell(1, 4);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cells(), QStringLiteral("1\t2\r\n3\t4\r\n\t\r\n1\t2"));

    sheet()->setSelection(1, 4, 2, 4);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2"));
    EXPECT_EQ(cells(), QStringLiteral("1\t2\r\n3\t4"));

    sheet()->setSelection(2, 2, 2, 2);
    sheet()->setActiveCell(2, 2);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(cells(), QStringLiteral("1\t2\r\n3\t"));

    sheet()->setActiveCell(1, 1);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(sheet()->isBlockSelected());
    EXPECT_EQ(sheet()->selection(), grid::Block::wholeSheet());
    // The block selection switched the find tools off, as mnuSelectAll's block does.
    EXPECT_FALSE(enabledIn("mnuEdit", "mnuFind"));
}

TEST_F(DataSafety, TheUsersWorksheetStaysActiveAfterARefusedAnalysis)
{
    fill(QStringLiteral("74.001\t74.002\r\n74.003\t74.004"));
    click("mnuNew");
    auto* second = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, doc());
    // A subgroup with a missing value: the xbar chart gives up after it made its window.
    fill(second->OrvexSheet(), QStringLiteral("74.001\t74.002\r\n74.003\t\r\n74.005\t74.006"));
    second->OrvexSheet()->setSelection(1, 1, 2, 3);
    click("mnuBarX");
    QApplication::processEvents();
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(main->activeChild(), second);
    EXPECT_EQ(main->state().ActiveChildHwnd, second->handle());

    // The next paste lands in the worksheet the user was in.
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    second->OrvexSheet()->setActiveCell(3, 1);
    click("mnuPaste");
    EXPECT_EQ(second->OrvexSheet()->text(3, 1), QStringLiteral("9"));
    EXPECT_EQ(sheet()->text(3, 1), QString());
}

TEST_F(DataSafety, AnAnalysisThatIsNotThereIsReportedNotIgnored)
{
    // A design sheet's button names its analysis; without it the click must not pass unnoticed. The
    // gage study's analysis is the one that may still be missing; once it exists only the direct call
    // below shows the report.
    if (!main->hasProcedure(QStringLiteral("GageRRAnalysis"))) {
        shell::DOEDoc* d = newDesign(QStringLiteral("Gage R&R Design"));
        d->DOESheet()->setCellType(grid::Block::cell(3, 5), grid::CellType::button(QStringLiteral("Start ANOVA")));
        clickCell(d->sheetView(), 3, 5);
        QApplication::processEvents();
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, QStringLiteral("This analysis is not available in this version."));
        EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
    }

    prompter.clear();
    EXPECT_FALSE(main->callProcedure(QStringLiteral("NoSuchView")));
    EXPECT_EQ(prompter.calls.size(), 1u);
}
