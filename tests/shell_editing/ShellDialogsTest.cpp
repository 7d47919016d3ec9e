// The rename, cell type, date and developer-information dialogs: OK, Cancel, close box and odd entries.
#include "EditingFixture.h"

#include "platform/ui/SpinButton.h"
#include "shell/CellTypeDialog.h"
#include "shell/DateDialogs.h"
#include "shell/RenameDialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

using shell::CellType;
using shell::HeaderName;
using shell::WorkSheetName;

namespace {

using ShellDialogs = EditingFixture;

// Views the dialog handed to a script as its real class. The cast is unchecked, so T has to be the
// class whose FormName was given to runner.expect; with any other class, the member accesses that
// follow are undefined behaviour.
template <class T> T* as(QDialog* d)
{
    return static_cast<T*>(d);
}

} // namespace

TEST_F(ShellDialogs, WorksheetNameOkEnterCancelAndCloseBox)
{
    // Ok and Enter are the accepting ends: after them the loop takes the case's caption as
    // current. After Cancel and CloseBox it keeps the caption that was there before.
    enum class End { Ok, Enter, Cancel, CloseBox };
    struct Case {
        const char* name;
        QString typed;
        End end;
        QString caption; // afterwards
        // The main window's title bar afterwards: the maximised worksheet's caption follows the main
        // caption and the modified mark, an empty caption not at all.
        QString title;
    };
    // The cases share one worksheet and build on each other, so their order matters. "empty"
    // leaves a blank caption, which is why Cancel and the close box expect a blank caption and a
    // bare title, and why the last case opens with an empty text box.
    const Case cases[] = {
        { "OK", QStringLiteral("Lot A"), End::Ok, QStringLiteral("Lot A"),
            QStringLiteral("Orvex 2.0* - [Lot A]") },
        { "Enter", QStringLiteral("Shift B"), End::Enter, QStringLiteral("Shift B"),
            QStringLiteral("Orvex 2.0* - [Shift B]") },
        { "empty", QString(), End::Ok, QString(), QStringLiteral("Orvex 2.0*") },
        { "Cancel", QStringLiteral("ignored"), End::Cancel, QString(), QStringLiteral("Orvex 2.0*") },
        { "close box", QStringLiteral("ignored"), End::CloseBox, QString(), QStringLiteral("Orvex 2.0*") },
        { "OK after an empty name", QStringLiteral("Line 3 data"), End::Ok, QStringLiteral("Line 3 data"),
            QStringLiteral("Orvex 2.0* - [Line 3 data]") },
    };
    // The expected titles hold the worksheet's name in brackets, which depends on the worksheet
    // being maximised, so the test stops here if it is not.
    ASSERT_TRUE(doc()->isMaximized());
    // Carries the caption from one case to the next; the dialog must open with it.
    QString current = doc()->caption();
    EXPECT_EQ(current, QStringLiteral("WorkSheet 1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = loaded();
        // The script is registered before run() opens the dialog. It refers to c and current by
        // reference, so it has to run within this pass of the loop, before current is updated
        // below.
        runner.expect(WorkSheetName::FormName, [&](QDialog* d) {
            auto* w = as<WorkSheetName>(d);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("WorkSheet - Replace name"));
            EXPECT_EQ(w->FrameWorkSheet->title(), QStringLiteral("Replace name"));
            // Opens with the current caption, wholly selected.
            EXPECT_EQ(w->Sheettxt->text(), current);
            EXPECT_EQ(w->Sheettxt->selectedText(), current);
            w->Sheettxt->setText(c.typed);
            switch (c.end) {
            case End::Ok:
                w->CmdOk->click();
                break;
            case End::Enter:
                // The key goes to the text box, not to the button, so this case passes only if
                // Return in the text accepts the dialog.
                QTest::keyClick(w->Sheettxt, Qt::Key_Return);
                break;
            case End::Cancel:
                w->CmdCancle->click();
                break;
            case End::CloseBox:
                w->close();
                break;
            }
        });
        run("mnuWorkSheetName");
        // Lets pending events run, so that a title update still in the queue is done before the
        // title is read.
        QApplication::processEvents();
        if (c.end == End::Ok || c.end == End::Enter)
            current = c.caption;
        EXPECT_EQ(doc()->caption(), current);
        // The title is read from the native window, where Qt has already replaced the "[*]"
        // placeholder by the mark or by nothing. A window without a handle would make the next
        // line dereference null.
        ASSERT_NE(main->windowHandle(), nullptr);
        EXPECT_EQ(main->windowHandle()->title(), c.title);
        EXPECT_EQ(loaded(), before);
    }
    EXPECT_TRUE(runner.unexpected.isEmpty());
    // No message box appeared in any case, so the empty name too is accepted without a question.
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(ShellDialogs, ColumnTitleGoesToTheSecondHeaderRowInSizeTen)
{
    grid::SheetModel* s = sheet();
    s->setText(3, grid::HeaderRow2, QStringLiteral("Old"));
    // The block spans columns 3 and 4, and the title is expected to go to column 3, where the
    // selection starts; HeaderColumn below confirms the choice.
    s->setSelection(3, 2, 4, 6);
    runner.expect(HeaderName::FormName, [](QDialog* d) {
        auto* h = as<HeaderName>(d);
        EXPECT_EQ(h->windowTitle(), QStringLiteral("WorkSheet - Replace Column's Tilte"));
        EXPECT_EQ(h->FrameWorkSheet->title(), QStringLiteral("Replace Column's Tilte"));
        EXPECT_EQ(h->Sheettxt->text(), QStringLiteral("Old"));
        h->Sheettxt->setText(QStringLiteral("Weight"));
        h->CmdOk->click();
    });
    run("mnuSheetHeaderName");
    EXPECT_EQ(main->state().HeaderColumn, 3);
    EXPECT_EQ(s->text(3, grid::HeaderRow2), QStringLiteral("Weight"));
    EXPECT_EQ(s->fontSize(3, grid::HeaderRow2), 10);
    // The first header row keeps its column letter; the title is written beneath it and does not
    // replace it.
    EXPECT_EQ(s->headerText(3, 0), QStringLiteral("C"));

    // Unchanged text still takes size 10; Cancel writes nothing.
    s->setActiveCell(1, 1);
    // The script presses OK without touching the text. Column 1 has no title, so an empty text is
    // written back and the size is the one visible effect.
    runner.expect(HeaderName::FormName, [](QDialog* d) { as<HeaderName>(d)->CmdOk->click(); });
    run("mnuSheetHeaderName");
    EXPECT_EQ(s->text(1, grid::HeaderRow2), QString());
    EXPECT_EQ(s->fontSize(1, grid::HeaderRow2), 10);
    runner.expect(HeaderName::FormName, [](QDialog* d) {
        as<HeaderName>(d)->Sheettxt->setText(QStringLiteral("x"));
        as<HeaderName>(d)->CmdCancle->click();
    });
    s->setActiveCell(3, 1);
    run("mnuSheetHeaderName");
    EXPECT_EQ(s->text(3, grid::HeaderRow2), QStringLiteral("Weight"));

    // Whole rows selected name no column: nothing is written, no other title changes size.
    s->setSelection(-1, 2, -1, 3);
    runner.expect(HeaderName::FormName, [](QDialog* d) {
        as<HeaderName>(d)->Sheettxt->setText(QStringLiteral("All"));
        as<HeaderName>(d)->CmdOk->click();
    });
    run("mnuSheetHeaderName");
    EXPECT_EQ(s->text(2, grid::HeaderRow2), QString());
    // 8.25 is the size of a title this test has not changed. It has an exact binary form, so the
    // plain comparison needs no tolerance.
    EXPECT_EQ(s->fontSize(2, grid::HeaderRow2), 8.25);
}

TEST_F(ShellDialogs, RenameWithADesignSheetActiveChangesNothing)
{
    shell::DOEDoc* design = newDesign(QStringLiteral("Factorial Design"));
    runner.expect(WorkSheetName::FormName, [](QDialog* d) {
        EXPECT_EQ(as<WorkSheetName>(d)->Sheettxt->text(), QStringLiteral("Factorial Design"));
        as<WorkSheetName>(d)->Sheettxt->setText(QStringLiteral("Renamed"));
        as<WorkSheetName>(d)->CmdOk->click();
    });
    // Called directly instead of through run(), as the design sheet is the active window. The
    // dialog opens with that sheet's caption, yet OK must rename neither it nor the worksheet.
    shell::WorkSheetRenameShow(*main);
    EXPECT_EQ(design->caption(), QStringLiteral("Factorial Design"));
    EXPECT_EQ(doc()->caption(), QStringLiteral("WorkSheet 1"));
    // The column-title command needs a worksheet and opens nothing.
    shell::HeaderRenameShow(*main);
    // The one dialog counted is the rename dialog above; a column-title dialog would make it two.
    EXPECT_EQ(runner.shown.size(), 1);
}

TEST_F(ShellDialogs, CellTypeStartsOnNumberAndItsSpinsStopAtTheBounds)
{
    runner.expect(CellType::FormName, [](QDialog* d) {
        auto* t = as<CellType>(d);
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Cell Type & Property"));
        EXPECT_EQ(t->ComCellType->currentText(), QStringLiteral("Number"));
        EXPECT_TRUE(t->CellTab->isTabVisible(0));
        EXPECT_FALSE(t->CellTab->isTabVisible(1));
        EXPECT_FALSE(t->CellTab->isTabVisible(2));
        EXPECT_EQ(t->CellTab->tabText(1), QStringLiteral("Property"));
        EXPECT_EQ(t->TxtCellNumber->text(), QStringLiteral("0"));
        EXPECT_TRUE(t->CheNumSeparator->isChecked());
        EXPECT_TRUE(t->CheCurrSymbol->isChecked());
        EXPECT_TRUE(t->CheCurrSeparator->isChecked());
        EXPECT_EQ(t->Text3->text(), QStringLiteral("$"));
        EXPECT_FALSE(t->Text3->isEnabled());
        EXPECT_EQ(t->ComTxtChar->currentText(), QStringLiteral("ASCII"));

        // Twelve steps are more than the range holds: from 0 the value reaches 10 after ten steps
        // and the last two must have no effect.
        for (int i = 0; i < 12; ++i)
            t->UpDown1->stepUp();
        EXPECT_EQ(t->TxtCellNumber->text(), QStringLiteral("10"));
        for (int i = 0; i < 12; ++i)
            t->UpDown2->stepDown();
        EXPECT_EQ(t->TxtCellCurrency->text(), QStringLiteral("0"));
        // One step up from the lower bound must give 1 at once. If the surplus steps down had been
        // counted below 0, the value would still be 0 or less here.
        t->UpDown2->stepUp();
        EXPECT_EQ(t->TxtCellCurrency->text(), QStringLiteral("1"));

        // Choosing a type shows the tab of the same index, makes it current and hides the one
        // shown before; index 2 is the text type.
        t->ComCellType->setCurrentIndex(2);
        EXPECT_FALSE(t->CellTab->isTabVisible(0));
        EXPECT_TRUE(t->CellTab->isTabVisible(2));
        EXPECT_EQ(t->CellTab->currentIndex(), 2);
        t->CancleCell->click();
    });
    run("mnuCellType");
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

TEST_F(ShellDialogs, CellTypeFormatsTheBlockCutAtTheUsedArea)
{
    struct Case {
        const char* name;
        // Column and row of the two corners, in the order they are drawn, so the second may lie
        // above or left of the first. A -1 means the whole column or row.
        int col, row, col2, row2; // selection; col 0: none (the active cell is col2, row2)
        // Inclusive bounds, already put in order: c1 <= c2 and r1 <= r2.
        int c1, r1, c2, r2; // cells that get the type; c1 0: none
    };
    // Data in A1:C3 for every case.
    const Case cases[] = {
        { "active cell outside the data", 0, 0, 8, 20, 8, 20, 8, 20 },
        { "block reaching past the data", 2, 2, 5, 9, 2, 2, 3, 3 },
        { "block drawn backwards", 3, 3, 1, 1, 1, 1, 3, 3 },
        { "block below the data", 1, 5, 3, 7, 0, 0, 0, 0 },
        { "whole columns", 2, -1, 3, -1, 2, 1, 3, 3 },
        { "whole columns drawn backwards", 3, -1, 2, -1, 2, 1, 3, 3 },
        { "whole rows far down", -1, 2, -1, 3, 1, 2, 3, 3 },
        { "whole sheet", -1, -1, -1, -1, 1, 1, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid::SheetModel* s = sheet();
        // The same sheet serves all cases, so the types of the previous case are removed first;
        // otherwise its cells would count as formatted by this one.
        s->setCellType(grid::Block::wholeSheet(), grid::CellType::general());
        fill(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
        if (c.col == 0)
            s->setActiveCell(c.col2, c.row2);
        else
            s->setSelection(c.col, c.row, c.col2, c.row2);
        runner.expect(CellType::FormName, [](QDialog* d) {
            // Two decimals, with the separator box left checked, give the number(2, true) expected
            // below.
            as<CellType>(d)->TxtCellNumber->setText(QStringLiteral("2"));
            as<CellType>(d)->OkCell->click();
        });
        run("mnuCellType");
        // The scan covers 9 by 21 cells, one column and one row beyond column 8, row 20, the
        // farthest cell a case formats. Spill past the expected block is therefore noticed as well
        // as missing cells.
        for (int col = 1; col <= 9; ++col) {
            for (int row = 1; row <= 21; ++row) {
                const bool inside = c.c1 > 0 && col >= c.c1 && col <= c.c2 && row >= c.r1 && row <= c.r2;
                const grid::CellType expected
                    = inside ? grid::CellType::number(2, true) : grid::CellType::general();
                // A fatal check: it ends the test at the first wrong cell instead of reporting up
                // to 189 of them for one case.
                ASSERT_EQ(s->cellType(col, row), expected) << "cell " << col << "," << row;
            }
        }
    }

    // Whole columns of an empty sheet format nothing.
    sheet()->clearRange(-1, -1, -1, -1);
    sheet()->setSelection(2, -1, 2, -1);
    runner.expect(CellType::FormName, [](QDialog* d) { as<CellType>(d)->OkCell->click(); });
    run("mnuCellType");
    EXPECT_EQ(sheet()->cellType(2, 1), grid::CellType::general());
}

TEST_F(ShellDialogs, CellTypeOptionsReachTheCell)
{
    struct Case {
        const char* name;
        // Fills in the open dialog before OK is pressed; the script below calls it with the dialog
        // cast to its class.
        std::function<void(CellType*)> choose;
        grid::CellType expected;
    };
    // Typed text is not held to the spin button's limit of 10, so 12 reaches the cell, while
    // letters count as 0. For currency, unchecking the symbol turns the third argument false, but
    // the "$" text is still stored with the type.
    const Case cases[] = {
        { "number, 12 typed", [](CellType* t) { t->TxtCellNumber->setText(QStringLiteral("12")); },
            grid::CellType::number(12, true) },
        { "number, letters",
            [](CellType* t) {
                t->TxtCellNumber->setText(QStringLiteral("abc"));
                t->CheNumSeparator->setChecked(false);
            },
            grid::CellType::number(0, false) },
        { "currency",
            [](CellType* t) {
                t->ComCellType->setCurrentIndex(1);
                t->TxtCellCurrency->setText(QStringLiteral("3"));
                t->CheCurrSymbol->setChecked(false);
            },
            grid::CellType::currency(3, true, false, QStringLiteral("$")) },
        { "text, numeric",
            [](CellType* t) {
                t->ComCellType->setCurrentIndex(2);
                t->ComTxtChar->setCurrentIndex(3);
            },
            grid::CellType::text(grid::CharSet::Numeric) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case formats the same cell, so its type must fully replace the one the previous
        // case left.
        sheet()->setActiveCell(2, 2);
        runner.expect(CellType::FormName, [&c](QDialog* d) {
            c.choose(as<CellType>(d));
            as<CellType>(d)->OkCell->click();
        });
        run("mnuCellType");
        EXPECT_EQ(sheet()->cellType(2, 2), c.expected);
    }

    // Cancel and the close box change nothing.
    sheet()->setActiveCell(4, 4);
    runner.expect(CellType::FormName, [](QDialog* d) { as<CellType>(d)->CancleCell->click(); });
    run("mnuCellType");
    run("mnuCellType"); // no script: closed with its close box
    EXPECT_EQ(sheet()->cellType(4, 4), grid::CellType::general());
    EXPECT_EQ(loaded(), 4);
}

TEST_F(ShellDialogs, DateGoesIntoTheActiveCellAsEightDigits)
{
    sheet()->setText(2, 3, QStringLiteral("old"));
    sheet()->setActiveCell(2, 3);
    runner.expect(shell::Carlendar::FormName, [](QDialog* d) {
        auto* c = as<shell::Carlendar>(d);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("날짜 선택"));
        EXPECT_EQ(c->Ok->text(), QStringLiteral("확인"));
        EXPECT_EQ(c->Cancle->text(), QStringLiteral("취소"));
        // A leap day with a one-digit month: the expected 20240229 shows year, month and day in
        // that order, with the month padded to two digits.
        c->Calendars->setSelectedDate(QDate(2024, 2, 29));
        c->Ok->click();
    });
    run("mnuDate");
    EXPECT_EQ(sheet()->text(2, 3), QStringLiteral("20240229"));

    runner.expect(shell::Carlendar::FormName, [](QDialog* d) {
        as<shell::Carlendar>(d)->Calendars->setSelectedDate(QDate(2023, 1, 5));
        as<shell::Carlendar>(d)->Cancle->click();
    });
    // The script for this run picks another date and then cancels, so a date written too early, on
    // selection, would show in the check below.
    run("mnuDate");
    run("mnuDate"); // closed with its close box
    EXPECT_EQ(sheet()->text(2, 3), QStringLiteral("20240229"));

    // With a design sheet active nothing is written anywhere.
    shell::DOEDoc* design = newDesign(QStringLiteral("One-way Design"));
    runner.expect(shell::Carlendar::FormName, [](QDialog* d) { as<shell::Carlendar>(d)->Ok->click(); });
    shell::CarlendarShow(*main);
    // The design sheet is still empty after OK, and the worksheet behind it keeps the earlier
    // date.
    EXPECT_EQ(design->DOESheet()->dataColCnt(), 0);
    EXPECT_EQ(sheet()->text(2, 3), QStringLiteral("20240229"));
}

TEST_F(ShellDialogs, DeveloperInformationStartsTheSystemInformationProgram)
{
    // This folder becomes the whole search path, so a system information program installed on the
    // machine cannot be found. It also holds the marker by which the started script reports back.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString marker = bin.filePath(QStringLiteral("started"));
    const QByteArray oldPath = qgetenv("PATH");

    // No program on the search path: nothing starts, nothing is said, the dialog stays.
    qputenv("PATH", bin.path().toLocal8Bit());
    runner.expect(shell::DeveloperInfo::FormName, [](QDialog* d) {
        auto* info = as<shell::DeveloperInfo>(d);
        EXPECT_EQ(info->windowTitle(),
            QCoreApplication::applicationName() + QStringLiteral(" Developer Information"));
        EXPECT_EQ(info->lblTitle->text(), QStringLiteral(" < Orvex 2.0 Developer Information >"));
        EXPECT_EQ(info->DeveloperInfoButton->text(), QStringLiteral("System Info.(&S)..."));
        info->DeveloperInfoButton->click();
        EXPECT_TRUE(info->isVisible());
        // The click must leave the dialog open, so the script has to close it itself; otherwise
        // the call that shows it would not return.
        QTest::keyClick(info, Qt::Key_Escape);
    });
    shell::DeveloperInfoShow(*main);
    EXPECT_TRUE(prompter.calls.empty());

    // A program of that kind on the path is started with no arguments.
    const QString script = bin.filePath(QStringLiteral("hardinfo"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its argument count to the marker file. It runs under /bin/sh by absolute
    // path and needs nothing else from the narrowed search path.
    f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    // Closing writes the buffered text out, so that the script is complete before the dialog can
    // start it.
    f.close();
    // Without the execute permission the file would not count as a program on the search path.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    runner.expect(shell::DeveloperInfo::FormName, [](QDialog* d) {
        as<shell::DeveloperInfo>(d)->DeveloperInfoButton->click();
        QTest::keyClick(d, Qt::Key_Return);
    });
    shell::DeveloperInfoShow(*main);
    qputenv("PATH", oldPath);

    QElapsedTimer t;
    t.start();
    // The program runs on its own after the dialog has closed, so its marker is polled for up to
    // five seconds.
    while (!QFile::exists(marker) && t.elapsed() < 5000)
        QTest::qWait(20);
    QFile out(marker);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The shell creates the marker when it opens the redirection, before echo writes to it. The
    // short wait keeps the read below from finding a file that is still empty.
    QTest::qWait(50);
    EXPECT_EQ(out.readAll().trimmed(), QByteArray("0"));
    EXPECT_EQ(loaded(), 4);
}
