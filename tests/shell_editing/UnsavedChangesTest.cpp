// Work is never lost: every change marks the project modified, a save or open clears the mark, and while
// it is set Exit, Open and closing the program first ask "Save changes to <name>?".
#include "EditingFixture.h"

#include "project/ProjectFile.h"
#include "shell/RenameDialogs.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Asked by File > Exit, ahead of CloseQuestion. The texts are compared character by character, so
// the unusual line breaks belong to the expected value.
const QString ExitQuestion = QStringLiteral("WorkSheets or Windows are opened.\r\n\rAre you sure you want to close?");
// Asked when the main window closes, so it follows ExitQuestion on File > Exit and stands alone
// after main->close().
const QString CloseQuestion
    = QStringLiteral("WorkSheets or Windows are still open.\r\n\rAre you sure you want to end your session?");
const QString OpenQuestion = QStringLiteral("By opening this windows\r\n\rcurrently opened windows will close");

QString saveQuestion(const QString& name)
{
    return QStringLiteral("Save changes to ") + name + u'?';
}

}  // namespace

// Adds to the fixture a folder for project files, helpers that edit like a user, and readers that
// look into a saved file without opening it in the program. GoogleTest builds a new fixture object
// for each test, so no file or modified mark passes from one test to another.
class UnsavedChanges : public EditingFixture {
protected:
    // Save As under name in the test's folder; the project is clean afterwards.
    QString saveAs(const QString& name)
    {
        const QString path = folder.filePath(name);
        // The file choice has to be queued before the click, because the save dialog is answered
        // from the queue while the command runs.
        prompter.queueFile(path);
        click("mnuSaveAs");
        // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QFile::exists(path));
        // Drops the calls recorded during the save, so that a test's list of questions starts
        // empty.
        prompter.clear();
        return path;
    }
    void typeA1(const QString& text)
    {
        // typeEntries works through the view, so the cell to fill is made active first.
        sheet()->setActiveCell(1, 1);
        typeEntries(doc()->sheetView(), { text });
    }
    // What the title bar shows: the caption followed by the modified mark "*" (a maximised worksheet's
    // name may follow).
    bool titleMarked() const
    {
        // Read from the native window, where Qt has already turned the "[*]" placeholder into the
        // mark or into nothing. Without a window handle the text is empty, so the check below
        // fails and the result is false.
        const QString shown = main->windowHandle() ? main->windowHandle()->title() : QString();
        EXPECT_TRUE(shown.startsWith(main->caption())) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("[*]"))) << shown.toStdString();
        // Looks just behind the caption: with the caption "Orvex 2.0", the title "Orvex 2.0* -
        // [Lot A]" leaves "* - [Lot A]" and counts as marked. A "*" further on, say in a
        // worksheet's name, does not count.
        return shown.mid(main->caption().size()).startsWith(u'*');
    }

    // A cell of the worksheet of that caption as the project file at path holds it.
    static QString savedCell(const QString& path, const QString& caption, int col, int row)
    {
        // Each failure returns its own text in angle brackets, so a failed comparison shows which
        // step went wrong and cannot be taken for an empty cell.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        QString error;
        const auto windows = project::readProject(f.readAll(), &error);
        if (!windows)
            return QStringLiteral("<no project: ") + error + u'>';
        for (const project::SavedWindow& w : *windows) {
            // Kind and caption must both match, so a design sheet of the same caption is passed
            // over. With two worksheets of one caption the first in the file is used.
            if (w.kind == shell::WindowKind::KindWorkSheet && w.caption == caption) {
                // The grid is loaded into a model of its own, so the sheet open in the program is
                // neither read nor changed.
                grid::SheetModel m;
                if (!m.load(w.grid))
                    return QStringLiteral("<unreadable grid>");
                return m.text(col, row);
            }
        }
        return QStringLiteral("<no window>");
    }

    // The width of a column of the worksheet of that caption as the project file at path holds it; -1
    // when the file or the worksheet cannot be read.
    static double savedColWidth(const QString& path, const QString& caption, int col)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const auto windows = project::readProject(f.readAll(), nullptr);
        if (!windows)
            return -1;
        for (const project::SavedWindow& w : *windows) {
            grid::SheetModel m;
            // Unlike savedCell, a grid that does not load does not end the search; the loop goes
            // on and -1 is returned if no other window matches.
            if (w.kind == shell::WindowKind::KindWorkSheet && w.caption == caption && m.load(w.grid))
                return m.colWidth(col);
        }
        return -1;
    }

    // Drags the far edge of a header section (a column's right edge, a row's bottom edge) by `by` pixels,
    // as a user resizes a column or row.
    void dragSectionEdge(Qt::Orientation orientation, int section, int by)
    {
        grid::SheetView* view = doc()->sheetView();
        QHeaderView* header
            = orientation == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
        // The last pixel inside the section, where the header takes hold of the edge for resizing.
        // A section starting at 100 and 60 wide gives 159. The section index counts from 0, so
        // column B is 1 and row 3 is 2.
        const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
        const bool across = orientation == Qt::Horizontal;
        // Across the drag direction the point only has to lie on the header: 4 pixels above the
        // bottom for a column, half the width for a row.
        const QPoint from = across ? QPoint(edge, header->height() - 4) : QPoint(header->width() / 2, edge);
        const QPoint to = from + (across ? QPoint(by, 0) : QPoint(0, by));
        // The events go to the viewport, because a header view is a scroll area and receives its
        // mouse input there.
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // The drag is made of two moves, as a real one has several: for 60 pixels, first to 30 and
        // then to 60.
        QTest::mouseMove(header->viewport(), (from + to) / 2);
        QTest::mouseMove(header->viewport(), to);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // Removed together with its files when the fixture object is destroyed.
    QTemporaryDir folder;
};

TEST_F(UnsavedChanges, AFreshProgramHasNothingToSave)
{
    EXPECT_FALSE(main->isProjectModified());
    EXPECT_FALSE(main->isWindowModified());
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    click("mnuExit"); // both of the program's own questions answered OK
    EXPECT_EQ(prompter.texts(), QStringList({ ExitQuestion, CloseQuestion }));
    // A count, not a flag: the program has to end exactly once.
    EXPECT_EQ(programEnded, 1);
}

TEST_F(UnsavedChanges, AnEditAfterSaveAsIsNotLostAtExit)
{
    // Save As, one typed cell, File > Exit: the save question comes before the program's own two.
    const QString path = saveAs(QStringLiteral("line 7.orx"));
    EXPECT_FALSE(titleMarked());
    typeA1(QStringLiteral("74.002"));
    EXPECT_TRUE(main->isProjectModified());
    EXPECT_TRUE(titleMarked());
    EXPECT_EQ(main->caption(), path); // the caption itself carries no mark
    // The mode and the log are noted before the exit attempt, because ending the session could
    // reset them. After Cancel both must be as they were.
    main->state().AnalysisMode = shell::ModeXbarR;
    const QString log = main->sessionText();

    // Cancel: nothing else is asked and everything stays.
    prompter.queueAnswer(ui::Answer::Cancel);
    click("mnuExit");
    // Fatal, because the next lines index calls[0] and would read past the end if nothing had been
    // asked.
    ASSERT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("line 7.orx")) }));
    EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::SaveDiscardCancel);
    EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Question);
    EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.002"));
    EXPECT_EQ(main->sessionText(), log);
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXbarR);
    // The file still holds the state of Save As, in which A1 was empty, so Cancel wrote nothing.
    EXPECT_EQ(savedCell(path, QStringLiteral("WorkSheet 1"), 1, 1), QString());

    // Save: the file gets the edit, then the program's own questions, then the program ends.
    prompter.clear();
    // One answer is queued, for the save question; the program's own two questions are then
    // answered OK by default.
    prompter.queueAnswer(ui::Answer::Save);
    click("mnuExit");
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("line 7.orx")), ExitQuestion, CloseQuestion }));
    EXPECT_TRUE(prompter.fileCalls.empty()); // a named project is saved without a dialog
    EXPECT_EQ(savedCell(path, QStringLiteral("WorkSheet 1"), 1, 1), QStringLiteral("74.002"));
    EXPECT_EQ(programEnded, 1);
}

TEST_F(UnsavedChanges, DontSaveLetsTheProgramEndWithoutWriting)
{
    const QString path = saveAs(QStringLiteral("p.orx"));
    // The lambda runs at once, and its file object is closed on return, so the program finds no
    // open handle on the project file during the exit.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    typeA1(QStringLiteral("1"));
    prompter.queueAnswer(ui::Answer::Discard);
    click("mnuExit");
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("p.orx")), ExitQuestion, CloseQuestion }));
    EXPECT_EQ(programEnded, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: even a rewrite of the project without the edit could show here, not
    // just a saved cell.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(UnsavedChanges, AnUntitledProjectIsSavedThroughTheSaveDialog)
{
    typeA1(QStringLiteral("74.011"));

    // The dialog cancelled: the close is cancelled too, nothing else is asked.
    prompter.queueAnswer(ui::Answer::Save);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("Untitled")) }));
    ASSERT_EQ(prompter.fileCalls.size(), 1u);
    EXPECT_TRUE(prompter.fileCalls[0].save);
    EXPECT_EQ(programEnded, 0);
    EXPECT_TRUE(main->isProjectModified());

    // A save that fails (its folder does not exist) is explained and cancels the close.
    prompter.clear();
    prompter.queueAnswer(ui::Answer::Save);
    // The subfolder "missing" is never created, so the file cannot be written even though a name
    // was chosen.
    prompter.queueFile(folder.filePath(QStringLiteral("missing/p.orx")));
    EXPECT_FALSE(main->close());
    // The save question and then the error message; CloseQuestion must not follow a failed save.
    // The size is checked first because calls[1] is read next.
    ASSERT_EQ(prompter.calls.size(), 2u);
    // Only the start is compared, as the rest of the message can vary with the reason.
    EXPECT_TRUE(prompter.calls[1].text.startsWith(QStringLiteral("The project file could not be saved:")));
    EXPECT_EQ(programEnded, 0);

    // A save that works names the project and lets the close go on.
    prompter.clear();
    const QString path = folder.filePath(QStringLiteral("first.orx"));
    prompter.queueAnswer(ui::Answer::Save);
    prompter.queueFile(path);
    // The window is closed directly and not by File > Exit, so CloseQuestion is the single
    // question that follows the save.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("Untitled")), CloseQuestion }));
    EXPECT_EQ(savedCell(path, QStringLiteral("WorkSheet 1"), 1, 1), QStringLiteral("74.011"));
    EXPECT_EQ(main->caption(), path);
    EXPECT_EQ(programEnded, 1);
}

TEST_F(UnsavedChanges, CancelAtTheCloseBoxKeepsTheLogAndTheMode)
{
    typeA1(QStringLiteral("5"));
    // Set to a known value so that a session torn down before the question is answered would be
    // noticed.
    main->state().AnalysisMode = shell::ModeXbarR;
    const QString log = main->sessionText();
    prompter.queueAnswer(ui::Answer::Cancel);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("Untitled")) }));
    EXPECT_EQ(main->sessionText(), log);
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXbarR);
    EXPECT_TRUE(main->isProjectModified());
    EXPECT_EQ(programEnded, 0);
}

TEST_F(UnsavedChanges, OpenAsksFirstAndAnOpenedProjectIsClean)
{
    const QString path = saveAs(QStringLiteral("saved.orx"));
    const QString other = folder.filePath(QStringLiteral("other.orx"));
    // Copied before the edit, so A1 is empty in the copy. After opening, the caption and the empty
    // cell together prove that the other file was loaded.
    ASSERT_TRUE(QFile::copy(path, other));
    typeA1(QStringLiteral("73.995"));

    // Cancel: the file is not opened and the edit stays.
    prompter.queueFile(other);
    prompter.queueAnswer(ui::Answer::Cancel);
    click("mnuOpen");
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("saved.orx")) }));
    // The caption names the open project, so it would show the other file if that had been opened
    // in spite of Cancel.
    EXPECT_EQ(main->caption(), path);
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("73.995"));

    // Don't Save: the program's own question follows, then the project opens clean.
    prompter.clear();
    prompter.queueFile(other);
    // Answers are used up in the order they were queued: Discard goes to the save question, Ok to
    // the question about the open windows.
    prompter.queueAnswer(ui::Answer::Discard);
    prompter.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    // Lets updates left in the queue by the opening run before the window and its title are
    // examined.
    QApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList({ saveQuestion(QStringLiteral("saved.orx")), OpenQuestion }));
    EXPECT_EQ(main->caption(), other);
    EXPECT_EQ(sheet()->text(1, 1), QString());
    EXPECT_FALSE(main->isProjectModified());
    EXPECT_FALSE(titleMarked());

    // Nothing changed since: Exit asks only the program's own questions.
    prompter.clear();
    click("mnuExit");
    EXPECT_EQ(prompter.texts(), QStringList({ ExitQuestion, CloseQuestion }));
}

TEST_F(UnsavedChanges, EveryKindOfChangeMarksTheProject)
{
    click("mnuNew"); // WorkSheet 2, to close and rename
    const QString csv = folder.filePath(QStringLiteral("import.csv"));
    {
        // The block closes the file at its end, so the rows are written out before the import
        // reads them.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("74.002,1\r\n73.998,2\r\n");
    }
    // Finds a worksheet by its present caption and skips windows already unloaded that may still
    // be in the list. The result is null when none matches, and the cases below use it unchecked,
    // so the caption must exist by then.
    const auto sheetNamed = [this](const QString& caption) -> shell::OrvexDoc* {
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w); d && !d->isUnloaded() && d->caption() == caption)
                return d;
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "an analysis window",
            [&] {
                sheet()->setSelection(1, 1, 1, 3);
                click("mnuBasicStat");
            } },
        { "a typed cell", [&] { typeA1(QStringLiteral("74.001")); } },
        { "a paste",
            [&] {
                QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
                sheet()->setActiveCell(3, 3);
                click("mnuPaste");
            } },
        { "a cleared cell",
            [&] {
                sheet()->setSelection(1, 1, 1, 1);
                click("mnuDel");
            } },
        { "a format",
            [&] {
                sheet()->setActiveCell(2, 2);
                click("mnuBold");
            } },
        { "an import",
            [&] {
                prompter.queueFile(csv);
                click("mnuDataImport");
            } },
        { "a column title",
            [&] {
                sheet()->setActiveCell(2, 1);
                runner.expect(shell::HeaderName::FormName, [](QDialog* d) {
                    auto* h = static_cast<shell::HeaderName*>(d);
                    h->Sheettxt->setText(QStringLiteral("Weight"));
                    h->CmdOk->click();
                });
                run("mnuSheetHeaderName");
            } },
        { "a renamed window",
            [&] {
                // The command renames the active window, and the loop has just activated doc(), so
                // the other worksheet must be brought forward first.
                activate(sheetNamed(QStringLiteral("WorkSheet 2")));
                runner.expect(shell::WorkSheetName::FormName, [](QDialog* d) {
                    auto* w = static_cast<shell::WorkSheetName*>(d);
                    w->Sheettxt->setText(QStringLiteral("Line 7"));
                    w->CmdOk->click();
                });
                run("mnuWorkSheetName");
            } },
        { "a closed window", [&] { sheetNamed(QStringLiteral("Line 7"))->close(); } },
        { "a new window", [&] { click("mnuNew"); } },
        { "a design sheet typed into",
            [&] {
                // Made before the save that starts the case, like a sheet a design dialog made.
                shell::DOEDoc* d = nullptr;
                // Does not stop at the first match, so with several design sheets the last one
                // still loaded is used.
                for (shell::DocumentWindow* w : main->documentWindows())
                    if (auto* x = qobject_cast<shell::DOEDoc*>(w); x && !x->isUnloaded())
                        d = x;
                // Inside a lambda a fatal check leaves the lambda only; the loop's own checks
                // still run and fail, as nothing was changed.
                ASSERT_NE(d, nullptr);
                activate(d);
                d->DOESheet()->setActiveCell(2, 2);
                typeEntries(d->sheetView(), { "12.5" });
            } },
    };
    // The cases are just stored above; the data and the design sheet they need are made here,
    // before any of them runs.
    fill(QStringLiteral("74.002\r\n73.998\r\n74.011"));
    newDesign(QStringLiteral("One-way Design"));
    const QString path = saveAs(QStringLiteral("changes.orx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may leave another window in front, such as the design sheet, so each round starts
        // from the same worksheet.
        activate(doc());
        // The project has had a file since saveAs, so this save opens no dialog. It clears the
        // mark left by the previous case.
        click("mnuSave");
        QApplication::processEvents();
        // If the save had not cleared the mark, the check after the change would pass without
        // proving anything; hence the fatal check.
        ASSERT_FALSE(main->isProjectModified());
        ASSERT_FALSE(titleMarked());
        prompter.clear();
        c.change();
        QApplication::processEvents();
        EXPECT_TRUE(main->isProjectModified());
        EXPECT_TRUE(titleMarked());
        // The mark belongs to the title bar alone; the caption stays the plain path.
        EXPECT_EQ(main->caption(), path);
    }
}

TEST_F(UnsavedChanges, EveryLayoutEditMarksTheProject)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Declared outside the cases, because the first one fills it by reference and the check after
    // the loop compares it with the saved file.
    double draggedWidth = 0;
    const Case cases[] = {
        { "a column width dragged",
            [&] {
                const double before = sheet()->colWidth(2);
                dragSectionEdge(Qt::Horizontal, 1, 60); // column B
                draggedWidth = sheet()->colWidth(2);
                // The exact width depends on how pixels convert to the sheet's units, so the test
                // asks only that it grew.
                EXPECT_GT(draggedWidth, before);
            } },
        { "a row height dragged",
            [&] {
                const double before = sheet()->rowHeight(3);
                dragSectionEdge(Qt::Vertical, 2, 15); // row 3
                EXPECT_GT(sheet()->rowHeight(3), before);
            } },
        { "a column width set", [&] { sheet()->setColWidth(3, 20); } },
        { "a row height set", [&] { sheet()->setRowHeight(4, 30); } },
        { "a column hidden", [&] { sheet()->setColHidden(4, true); } },
        { "a row hidden", [&] { sheet()->setRowHidden(5, true); } },
        { "cells merged",
            [&] {
                sheet()->mergeCells(grid::Block { 1, 7, 3, 7 });
            } },
        { "cells unmerged",
            [&] {
                // Works on the block merged by the case before, so the two must stay in this
                // order; with nothing merged there might be no change to mark.
                sheet()->unmergeCells(grid::Block { 1, 7, 3, 7 });
            } },
    };
    fill(QStringLiteral("74.002\t1\r\n73.998\t2\r\n74.011\t3"));
    const QString path = saveAs(QStringLiteral("layout.orx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activate(doc());
        click("mnuSave");
        QApplication::processEvents();
        ASSERT_FALSE(main->isProjectModified());
        ASSERT_FALSE(titleMarked());
        c.change();
        QApplication::processEvents();
        EXPECT_TRUE(main->isProjectModified());
        EXPECT_TRUE(titleMarked());
    }
    // The dragged width is part of the project: saved, it is in the file.
    click("mnuSave");
    // The width must come through writing and reading with no more than rounding error in the last
    // digits.
    EXPECT_DOUBLE_EQ(savedColWidth(path, QStringLiteral("WorkSheet 1"), 2), draggedWidth);
}

TEST_F(UnsavedChanges, LookingAndChoosingChangeNothing)
{
    // Column 1 holds numbers and column 2 texts; the refused analysis below needs the texts.
    fill(QStringLiteral("74.002\ta\r\n73.998\tb"));
    click("mnuNew");
    // Saved once, before the cases, and not between them. A mark set by one case would therefore
    // remain, so the first failing case is the one to look at.
    const QString path = saveAs(QStringLiteral("looked.orx"));
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "a block selected", [&] { sheet()->setSelection(1, 1, 2, 2); } },
        { "the active cell moved by keys",
            [&] {
                sheet()->setActiveCell(1, 1);
                // Return and Tab move the active cell with nothing typed, so leaving a cell must
                // not count as an edit.
                QTest::keyClick(doc()->sheetView(), Qt::Key_Return);
                QTest::keyClick(doc()->sheetView(), Qt::Key_Tab);
            } },
        { "a copy",
            [&] {
                sheet()->setSelection(1, 1, 1, 2);
                click("mnuCopy");
            } },
        { "another window activated", [&] { activate(main->documentWindows().last()); } },
        { "the toolbars and the log toggled",
            [&] {
                // Clicked twice, so the toolbar ends as it began; the log is toggled once and
                // stays that way for the later cases.
                click("mnuFormatToolbar");
                click("mnuFormatToolbar");
                click("mnuSession");
            } },
        { "an analysis refused with its window unshown",
            [&] {
                activate(doc());
                // A selection without a single number gives the analysis nothing to work on. Its
                // window must not remain in the list, which the count at the end of the loop
                // checks.
                sheet()->setSelection(2, 1, 2, 2); // texts only
                click("mnuBasicStat");
            } },
        { "a save", [&] { click("mnuSave"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before each case, because neither looking nor a refused analysis may add or
        // remove a document window.
        const int windows = int(main->documentWindows().size());
        c.act();
        QApplication::processEvents();
        EXPECT_FALSE(main->isProjectModified());
        EXPECT_FALSE(titleMarked());
        EXPECT_EQ(main->documentWindows().size(), windows);
    }
    EXPECT_EQ(main->caption(), path);
}

TEST_F(UnsavedChanges, TheRealQuestionOffersSaveDontSaveAndCancel)
{
    // The program's own message box: its three buttons, Escape being Cancel.
    typeA1(QStringLiteral("74.002"));
    // Starts as true, so the false expected below can come only from close() itself having run and
    // been refused.
    bool closed = true;
    // Here the question is not answered by the prompter: a real message box opens during close(),
    // and the first function sends it Escape while the second is still waiting for the answer.
    const SeenBox seen = withRealBox(
        QStringLiteral("save-changes-question"), [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
        [&] { closed = main->close(); });
    EXPECT_FALSE(closed);
    EXPECT_EQ(seen.text, saveQuestion(QStringLiteral("Untitled")));
    EXPECT_EQ(seen.buttons, QStringList({ "Cancel", "Don't Save", "Save" }));
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(sheet()->text(1, 1), QStringLiteral("74.002"));
}
