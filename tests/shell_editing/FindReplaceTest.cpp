// Find and replace: the engine over each scope, and the dialog of each mode through the scripted runner.
#include "EditingFixture.h"

#include "shell/FindReplace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using shell::FindWorkSheet;

namespace {

// A replace that never ends would hang the test program: it runs on a worker and the program stops with
// a message when the bound passes.
template <class Fn> auto withinSeconds(int seconds, Fn fn)
{
    using R = decltype(fn());
    // The task carries the result, or an exception thrown by fn, over to the future. The future
    // has to be taken before the task is moved into the thread.
    std::packaged_task<R()> task(std::move(fn));
    std::future<R> done = task.get_future();
    // Detached because joining a replace that never ends would block here too, and destroying a
    // thread that is still joinable terminates the program without the message.
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "replace did not finish within %d s\n", seconds);
        // Returning or failing the test is no option: the worker cannot be stopped and would go on
        // using a grid that the caller is about to destroy.
        std::abort();
    }
    // Reached only once fn has finished, so the caller may read and free what fn worked on. An
    // exception from fn is thrown again here.
    return done.get();
}

// A standalone grid with the given cells, the active cell at (col, row).
std::unique_ptr<grid::SheetModel> gridWith(const QString& tsv, int col = 1, int row = 1)
{
    auto g = std::make_unique<grid::SheetModel>();
    g->setMaxCols(500);
    g->setMaxRows(1000);
    g->pasteText(1, 1, tsv);
    // Set after the paste, so the search starts from the requested cell whatever pasting does to
    // the active one.
    g->setActiveCell(col, row);
    return g;
}

// Column 2 row 9 and column 3 row 5 hold "x"; other cells other texts.
const QString Sheet
    = QStringLiteral("a\tb\tc\r\n\t\t\r\n\t\t\r\n\t\t\r\n\t\tx\r\n\t\t\r\n\t\t\r\n\t\t\r\n\tx\t");

}  // namespace

// Each test scripts the dialog first, by handing the runner a function for
// FindWorkSheet::FormName, and only then runs the command that opens it. The checks inside the
// script see the open dialog, those after the command see what it left behind. The prompter
// records the message boxes in the order they came.
class FindDialog : public EditingFixture {
protected:
    void SetUp() override
    {
        // The base has to start the main window first, as fill writes to its worksheet.
        EditingFixture::SetUp();
        fill(Sheet);
    }
    // The cast is unchecked, so pass only dialogs that the runner delivers under
    // FindWorkSheet::FormName.
    static FindWorkSheet* find(QDialog* d) { return static_cast<FindWorkSheet*>(d); }
    std::vector<std::pair<const char*, const char*>> findTools() const
    {
        // The three commands, each on the toolbar and in the Edit menu; both places have to switch
        // together.
        return { { "barStandard", "mnuFind" }, { "mnuEdit", "mnuFind" }, { "barStandard", "mnuFindNext" },
            { "mnuEdit", "mnuFindNext" }, { "barStandard", "mnuReplace" }, { "mnuEdit", "mnuReplace" } };
    }
    bool findToolsEnabled()
    {
        // Not the opposite of findToolsDisabled: with some tools on and others off both return
        // false, so a test expects the one it means and does not negate the other.
        bool all = true;
        for (const auto& [b, t] : findTools())
            all = all && enabledIn(b, t);
        return all;
    }
    bool findToolsDisabled()
    {
        bool none = true;
        for (const auto& [b, t] : findTools())
            none = none && !enabledIn(b, t);
        return none;
    }
    QStringList messages() const
    {
        // The calls pile up during a test, so a test that compares messages more than once has to
        // clear the prompter in between.
        QStringList out;
        for (const ui::MessageCall& c : prompter.calls)
            out << c.title + QStringLiteral(": ") + c.text;
        return out;
    }
};

TEST(FindEngine, ScopesAndStartsOfTheSearch)
{
    // searched tells "there was nothing to look through" from "looked and found nothing". With
    // afterActive the search goes on behind the active cell instead of starting at the beginning
    // of the scope.
    struct Case {
        const char* name;
        int scope;
        bool afterActive;
        int activeCol, activeRow;
        QString text;
        bool searched, found;
        int col, row;
    };
    // The used area is A1:C9. After B9 the rest of column B is empty, so the search goes on at the
    // top of column C and hits C5. From D1 no used column is left, so not even a search is
    // reported.
    const Case cases[] = {
        // Columns left to right, each from its top: B9 before C5.
        { "entire", shell::ScopeEntireCells, false, 3, 3, QStringLiteral("x"), true, true, 2, 9 },
        { "letter case", shell::ScopeEntireCells, false, 1, 1, QStringLiteral("A"), true, true, 1, 1 },
        { "whole text only", shell::ScopeEntireCells, false, 1, 1, QStringLiteral("ab"), true, false, 0, 0 },
        { "next after B9", shell::ScopeEntireCells, true, 2, 9, QStringLiteral("x"), true, true, 3, 5 },
        { "next after C5", shell::ScopeEntireCells, true, 3, 5, QStringLiteral("x"), true, false, 0, 0 },
        { "next right of data", shell::ScopeEntireCells, true, 4, 1, QStringLiteral("x"), false, false, 0,
            0 },
        // "Selected Column": along the active row.
        { "along row 5", shell::ScopeSelectedColumn, false, 1, 5, QStringLiteral("x"), true, true, 3, 5 },
        { "along row 5 after C5", shell::ScopeSelectedColumn, true, 3, 5, QStringLiteral("x"), true, false, 0,
            0 },
        { "along row 1 from B1", shell::ScopeSelectedColumn, true, 2, 1, QStringLiteral("c"), true, true, 3,
            1 },
        // "Selected Row": down the active column.
        { "down column B", shell::ScopeSelectedRow, false, 2, 1, QStringLiteral("x"), true, true, 2, 9 },
        { "down column A", shell::ScopeSelectedRow, false, 1, 4, QStringLiteral("x"), true, false, 0, 0 },
        { "down B after row 9", shell::ScopeSelectedRow, true, 2, 9, QStringLiteral("x"), true, false, 0, 0 },
        { "unknown scope", 3, false, 1, 1, QStringLiteral("x"), false, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = gridWith(Sheet, c.activeCol, c.activeRow);
        const shell::FindHit hit = shell::findInSheet(*g, c.scope, c.afterActive, c.text);
        EXPECT_EQ(hit.searched, c.searched);
        EXPECT_EQ(hit.found, c.found);
        // Without a hit the position is not checked; the zeros in the table are only fillers.
        if (c.found) {
            EXPECT_EQ(hit.col, c.col);
            EXPECT_EQ(hit.row, c.row);
        }
    }
    // Pasting an empty text leaves no used area, so searched is false here too.
    auto empty = gridWith(QString());
    EXPECT_FALSE(shell::findInSheet(*empty, shell::ScopeEntireCells, false, QStringLiteral("x")).searched);
}

TEST(FindEngine, ReplaceAllVisitsEveryCellOnceWithinATimeBound)
{
    struct Case {
        const char* name;
        QString cells;
        int scope;
        int activeCol, activeRow;
        QString text, replacement;
        bool searched;
        int replaced;
        QString after;
    };
    // Replacing along a row or column covers all of it, not just what follows the active cell:
    // from C1 the matches in A1, B1 and D1 are replaced and row 2 keeps its four. In the case down
    // the active column, "X" finds "x" and writes "x" again, so only the count of 3 shows that
    // anything was done.
    const Case cases[] = {
        { "entire, twice in a column", QStringLiteral("x\ty\r\nx\tx"), shell::ScopeEntireCells, 1, 1,
            QStringLiteral("x"), QStringLiteral("z"), true, 3, QStringLiteral("z\ty\r\nz\tz") },
        // The replacement still matches (letter case is not significant): each cell once, then done.
        { "replacement still matches", QStringLiteral("x\tx\r\nx\ty"), shell::ScopeEntireCells, 1, 1,
            QStringLiteral("x"), QStringLiteral("X"), true, 3, QStringLiteral("X\tX\r\nX\ty") },
        { "down the active column", QStringLiteral("x\tx\r\nx\tx\r\ny\tx"), shell::ScopeSelectedRow, 2, 1,
            QStringLiteral("X"), QStringLiteral("x"), true, 3, QStringLiteral("x\tx\r\nx\tx\r\ny\tx") },
        { "along the active row", QStringLiteral("x\tx\tq\tx\r\nx\tx\tx\tx"), shell::ScopeSelectedColumn, 3,
            1, QStringLiteral("x"), QStringLiteral("w"), true, 3,
            QStringLiteral("w\tw\tq\tw\r\nx\tx\tx\tx") },
        { "nothing matches", QStringLiteral("a\tb"), shell::ScopeEntireCells, 1, 1, QStringLiteral("x"),
            QStringLiteral("w"), true, 0, QStringLiteral("a\tb") },
        { "empty sheet", QString(), shell::ScopeEntireCells, 1, 1, QStringLiteral("x"), QStringLiteral("w"),
            false, 0, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = gridWith(c.cells, c.activeCol, c.activeRow);
        // The lambda copies this pointer, since a unique_ptr cannot be copied. The grid stays
        // owned here and outlives the worker, because withinSeconds returns only after the replace
        // is done.
        grid::SheetModel* raw = g.get();
        const shell::ReplaceAllResult r = withinSeconds(
            5, [=] { return shell::replaceAllInSheet(*raw, c.scope, c.text, c.replacement); });
        EXPECT_EQ(r.searched, c.searched);
        EXPECT_EQ(r.replaced, c.replaced);
        // Compares the whole used area, so a write outside the scope fails as well.
        EXPECT_EQ(g->blockText(1, 1, g->dataColCnt(), g->dataRowCnt()), c.after);
    }

    // A large column whose every cell matches its own replacement.
    auto big = std::make_unique<grid::SheetModel>();
    big->setMaxRows(100000);
    for (int r = 1; r <= 20000; ++r)
        big->setText(1, r, QStringLiteral("a"));
    grid::SheetModel* raw = big.get();
    // "A" still matches "a", so a replace that searched again from the top after each write would
    // find row 1 forever. One pass over 20,000 cells ends well within the bound.
    const shell::ReplaceAllResult r = withinSeconds(
        5, [=] { return shell::replaceAllInSheet(*raw, 0, QStringLiteral("a"), QStringLiteral("A")); });
    EXPECT_EQ(r.replaced, 20000);
    // The active cell is left on the last cell replaced.
    EXPECT_EQ(big->activeRow(), 20000);
}

TEST_F(FindDialog, FindHidesReportsAndGoesAway)
{
    // Taken before the dialog opens and compared afterwards, to show that a finished dialog does
    // not stay loaded.
    const int before = loaded();
    runner.expect(FindWorkSheet::FormName, [this](QDialog* d) {
        FindWorkSheet* f = find(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Find"));
        EXPECT_EQ(f->txtFind->text(), QStringLiteral("Find Character"));
        EXPECT_FALSE(f->txtReplace->isEnabled());
        EXPECT_FALSE(f->lblReplace->isEnabled());
        EXPECT_EQ(f->FindcboSearch->currentText(), QStringLiteral("Entire Cells"));
        EXPECT_EQ(f->FindcboSearch->count(), 3);
        EXPECT_TRUE(f->cmdFindNext->isEnabled());
        EXPECT_FALSE(f->cmdReplace->isEnabled());
        EXPECT_FALSE(f->cmdReplaceAll->isEnabled());
        // The tools are off while the dialog is open in this mode, and have to be on again once it
        // is gone.
        EXPECT_TRUE(findToolsDisabled());
        EXPECT_EQ(main->state().FindMode, 1);
        EXPECT_EQ(main->state().CurrentFindDialog, f);
        // A capital letter, although the sheet holds a small "x": letter case does not matter.
        f->txtFind->setText(QStringLiteral("X"));
        // The click alone ends the dialog in this mode, so the script needs no Cancel.
        f->cmdFindNext->click();
    });
    run("mnuFind");
    // Lets pending events run before checking that the dialog is gone.
    QApplication::processEvents();
    EXPECT_EQ(sheet()->activeCol(), 2);
    EXPECT_EQ(sheet()->activeRow(), 9);
    EXPECT_EQ(messages(), QStringList { QStringLiteral("Success Find: Find character") });
    EXPECT_EQ(prompter.calls.at(0).icon, ui::Icon::Information);
    EXPECT_TRUE(findToolsEnabled());
    EXPECT_EQ(loaded(), before);
    // The state must not keep pointing at a dialog that no longer exists.
    EXPECT_TRUE(main->state().CurrentFindDialog.isNull());

    // The find dialog no longer counts: closing the last worksheet empties the main window.
    doc()->close();
    QApplication::processEvents();
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_FALSE(band("barStandard")->visible());
}

TEST_F(FindDialog, FindNextContinuesWithoutWrappingAround)
{
    // The search starts behind A1 and meets B9, then C5, then nothing more.
    sheet()->setActiveCell(1, 1);
    runner.expect(FindWorkSheet::FormName, [this](QDialog* d) {
        FindWorkSheet* f = find(d);
        f->txtFind->setText(QStringLiteral("x"));
        f->cmdFindNext->click();
        EXPECT_EQ(sheet()->activeCol(), 2);
        EXPECT_EQ(sheet()->activeRow(), 9);
        // Unlike in Find mode, the dialog stays open after a hit, so the same button can go on
        // from there.
        EXPECT_TRUE(f->isVisible());
        f->cmdFindNext->click();
        EXPECT_EQ(sheet()->activeCol(), 3);
        EXPECT_EQ(sheet()->activeRow(), 5);
        f->cmdFindNext->click();
        // The failed third search neither wraps round to B9 nor moves the active cell away from
        // C5.
        EXPECT_EQ(sheet()->activeCol(), 3);
        EXPECT_EQ(sheet()->activeRow(), 5);
        // Here the tools are on although the dialog is still open.
        EXPECT_TRUE(findToolsEnabled());
        f->cmdCancel->click();
    });
    run("mnuFindNext");
    EXPECT_EQ(messages(),
        (QStringList { QStringLiteral("Success Find: Find character"),
            QStringLiteral("Success Find: Find character"),
            QStringLiteral("Result: Fail to find character") }));
    EXPECT_TRUE(findToolsEnabled());
    EXPECT_EQ(loaded(), 4);

    // Right of the last used column: nothing searched, nothing said.
    prompter.clear();
    // The data ends at column C, so column 7 lies beyond it. This gives no message at all, whereas
    // a search that fails within the data reports it.
    sheet()->setActiveCell(7, 1);
    runner.expect(FindWorkSheet::FormName, [](QDialog* d) {
        find(d)->txtFind->setText(QStringLiteral("x"));
        find(d)->cmdFindNext->click();
        find(d)->cmdCancel->click();
    });
    run("mnuFindNext");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(sheet()->activeCol(), 7);
}

TEST_F(FindDialog, ReplaceWritesTheWholeCellAndRefusesAnEmptyReplacement)
{
    runner.expect(FindWorkSheet::FormName, [this](QDialog* d) {
        FindWorkSheet* f = find(d);
        EXPECT_TRUE(f->txtReplace->isEnabled());
        EXPECT_TRUE(f->lblReplace->isEnabled());
        EXPECT_FALSE(f->cmdFindNext->isEnabled());
        // Enabled although the box is empty: the click is refused.
        EXPECT_TRUE(f->cmdReplace->isEnabled());
        EXPECT_TRUE(f->cmdReplaceAll->isEnabled());
        f->txtFind->setText(QStringLiteral("x"));
        // The replacement box is still empty: the click writes nothing and gives the first of the
        // messages listed below.
        f->cmdReplace->click();
        EXPECT_EQ(cells(), Sheet);
        EXPECT_TRUE(findToolsDisabled());

        f->txtReplace->setText(QStringLiteral("done"));
        // One click both finds and writes, and the active cell moves to the cell written.
        f->cmdReplace->click();
        EXPECT_EQ(sheet()->text(2, 9), QStringLiteral("done"));
        EXPECT_EQ(sheet()->activeCol(), 2);
        EXPECT_EQ(sheet()->activeRow(), 9);
        f->cmdReplace->click(); // from the start again: the next remaining match
        EXPECT_EQ(sheet()->text(3, 5), QStringLiteral("done"));
        // Both matches now read "done", so this third replacement fails with a message and leaves
        // the dialog open for Cancel.
        f->cmdReplace->click();
        f->cmdCancel->click();
    });
    run("mnuReplace");
    EXPECT_EQ(messages(),
        (QStringList { QStringLiteral("Confirmation: Please, input character"),
            QStringLiteral("Confirmation: Replace character"),
            QStringLiteral("Confirmation: Replace character"),
            QStringLiteral("Confirmation: Fail to replace character") }));
    // The refusal shows an exclamation mark, a completed replacement an information mark, although
    // both have the same title.
    EXPECT_EQ(prompter.calls.at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(prompter.calls.at(1).icon, ui::Icon::Information);
    EXPECT_TRUE(findToolsEnabled());
}

TEST_F(FindDialog, ReplaceAllCompletesEachScope)
{
    struct Case {
        const char* name;
        int scope;
        int activeCol, activeRow;
        QString cells, after;
    };
    // With B2 active, "Selected Column" works along row 2, where "x y x" becomes "X y X", and
    // "Selected Row" works down column B. The expected text of the former has a tab at the end of
    // its first row because the used area is three columns wide.
    const Case cases[] = {
        { "Entire Cells", 0, 1, 1, QStringLiteral("x\tx\r\nx\ty"), QStringLiteral("X\tX\r\nX\ty") },
        { "Selected Column", 1, 2, 2, QStringLiteral("x\tx\r\nx\ty\tx"),
            QStringLiteral("x\tx\t\r\nX\ty\tX") },
        { "Selected Row", 2, 2, 2, QStringLiteral("x\tx\r\nx\ty\r\ny\tx"),
            QStringLiteral("x\tX\r\nx\ty\r\ny\tX") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // The cells of the previous case must go first: the second case fills column C, which the
        // third does not paste over.
        sheet()->clearRange(-1, -1, -1, -1);
        fill(c.cells);
        sheet()->setActiveCell(c.activeCol, c.activeRow);
        runner.expect(FindWorkSheet::FormName, [&c](QDialog* d) {
            FindWorkSheet* f = find(d);
            f->txtFind->setText(QStringLiteral("x"));
            f->txtReplace->setText(QStringLiteral("X"));
            // The position in the list is the scope number, so the order of its entries matters.
            f->FindcboSearch->setCurrentIndex(c.scope);
            f->cmdReplaceAll->click();
            f->cmdCancel->click();
        });
        run("mnuReplace");
        EXPECT_EQ(cells(), c.after);
        // One message for the whole run, however many cells were changed.
        EXPECT_EQ(messages(), QStringList { QStringLiteral("Complete: Replace characters") });
    }
}

TEST_F(FindDialog, ButtonsFollowTheTextBoxes)
{
    // Mode 1 is Find and mode 3 is Replace, the only one in which Find Next stays off whatever the
    // search text.
    for (int mode : { 1, 2, 3 }) {
        SCOPED_TRACE(mode);
        runner.expect(FindWorkSheet::FormName, [mode](QDialog* d) {
            FindWorkSheet* f = find(d);
            f->txtFind->clear();
            EXPECT_FALSE(f->cmdFindNext->isEnabled());
            f->txtFind->setText(QStringLiteral("a"));
            EXPECT_EQ(f->cmdFindNext->isEnabled(), mode != 3);
            f->txtReplace->setText(QStringLiteral("b"));
            // The replace buttons follow the replacement text in all three modes, even in Find
            // mode, where the user cannot type into that box.
            EXPECT_TRUE(f->cmdReplace->isEnabled());
            EXPECT_TRUE(f->cmdReplaceAll->isEnabled());
            f->txtReplace->clear();
            // In Replace mode the button starts out enabled with an empty box; it goes off only
            // when the text is changed to nothing.
            EXPECT_FALSE(f->cmdReplace->isEnabled());
            EXPECT_FALSE(f->cmdReplaceAll->isEnabled());
            QTest::keyClick(f, Qt::Key_Escape); // Esc is Cancel
        });
        shell::FindReplaceShow(*main, mode);
        EXPECT_TRUE(findToolsEnabled());
    }
    // One dialog for each mode, and each met its script.
    EXPECT_EQ(runner.shown.size(), 3);
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(loaded(), 4);
}

TEST_F(FindDialog, CloseBoxDisposesTheDialogAndSwitchesTheToolsBackOn)
{
    // The close box is the dialog's Cancel: Find, Find Next and Replace must not stay off for good.
    for (const char* command : { "mnuFind", "mnuFindNext", "mnuReplace" }) {
        SCOPED_TRACE(command);
        // An unscripted dialog is noted in this list, so without clearing it the second command
        // would find two names.
        runner.unexpected.clear();
        const int before = loaded();
        run(command); // no script: the runner closes it with its close box
        QApplication::processEvents();
        EXPECT_EQ(runner.unexpected, QStringList { FindWorkSheet::FormName });
        EXPECT_EQ(loaded(), before);
        EXPECT_TRUE(findToolsEnabled());
        // Closing the dialog is silent. The prompter is not cleared between the commands, so this
        // covers all those run so far.
        EXPECT_TRUE(prompter.calls.empty());
    }
}

TEST_F(FindDialog, DesignSheetIsSearchedInItsOwnGrid)
{
    shell::DOEDoc* design = newDesign(QStringLiteral("Two-way Design"));
    // The sheet has to be named, as fill with a text alone writes to the worksheet.
    fill(design->DOESheet(), QStringLiteral("A\tB\r\n1\tx"));
    runner.expect(FindWorkSheet::FormName, [](QDialog* d) {
        find(d)->txtFind->setText(QStringLiteral("x"));
        find(d)->cmdFindNext->click();
    });
    // The worksheet from SetUp also holds an "x", in B9, so searching the wrong grid would give
    // the same message. Only the two active cells tell them apart: B2 in the design sheet, A1
    // still in the worksheet.
    shell::FindReplaceShow(*main, 1);
    EXPECT_EQ(design->DOESheet()->activeCol(), 2);
    EXPECT_EQ(design->DOESheet()->activeRow(), 2);
    EXPECT_EQ(sheet()->activeCol(), 1); // the worksheet behind is untouched
    EXPECT_EQ(sheet()->activeRow(), 1);
    EXPECT_EQ(messages(), QStringList { QStringLiteral("Success Find: Find character") });
}
