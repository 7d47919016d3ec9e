// Window names stay unique: New passes over the numbers a project brought back, and a rename to a name
// in use is refused with a message while the dialog stays open for another name.
#include "EditingFixture.h"

#include "project/ProjectFile.h"
#include "shell/RenameDialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Drives worksheet naming through menu clicks and compares the window captions that result. One
// test opens a project holding worksheets 2 and 4 and then creates three more; the other pushes a
// table of names through the rename dialog. Both rest on the fixture's main window and prompter,
// and answers or dialog handlers are set up before the command that needs them.
class WindowNames : public EditingFixture {
protected:
    QStringList captions() const
    {
        // Unloaded windows are skipped, and sorting makes the result independent of window order.
        // The sort is by text, so "WorkSheet 10" would come before "WorkSheet 2".
        QStringList out;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (!w->isUnloaded())
                out << w->caption();
        out.sort();
        return out;
    }
};

TEST_F(WindowNames, NewPassesOverTheNumbersAProjectBroughtBack)
{
    QTemporaryDir folder;
    grid::SheetModel data;
    data.setText(1, 1, QStringLiteral("74.002"));
    const QString path = folder.filePath(QStringLiteral("held.orx"));
    {
        // The inner scope destroys the QFile, which flushes and closes it, before mnuOpen reads
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(project::writeProject({ { "4", "WorkSheet 2", data.save(), {}, {} },
            { "4", "WorkSheet 4", data.save(), {}, {} } }));
    }
    prompter.queueFile(path);
    click("mnuOpen");
    QApplication::processEvents();
    ASSERT_EQ(captions(), QStringList({ "WorkSheet 2", "WorkSheet 4" }));
    EXPECT_EQ(main->WorkSheetCount(), 1);

    // Opening left the count at 1, so the first New tries 2, finds it taken and settles on 3. The
    // second passes over 4 to 5, and the third takes 6, which is also the final count.
    click("mnuNew");
    click("mnuNew");
    click("mnuNew");
    EXPECT_EQ(captions(), QStringList({ "WorkSheet 2", "WorkSheet 3", "WorkSheet 4", "WorkSheet 5", "WorkSheet 6" }));
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("WorkSheet 3 generation is completed\r\n"
                                                             "WorkSheet 5 generation is completed\r\n"
                                                             "WorkSheet 6 generation is completed")));
    EXPECT_EQ(main->WorkSheetCount(), 6);
}

TEST_F(WindowNames, ARenameToANameInUseIsRefused)
{
    click("mnuNew"); // WorkSheet 2, active
    newDesign(QStringLiteral("One-way Design"));
    shell::DocumentWindow* two = nullptr;
    for (shell::DocumentWindow* w : main->documentWindows())
        if (w->caption() == QStringLiteral("WorkSheet 2"))
            two = w;
    ASSERT_NE(two, nullptr);
    struct Case {
        const char* typed;
        QString refusal; // empty: accepted
        const char* captionAfter;
    };
    const Case cases[] = {
        { "WorkSheet 1", QStringLiteral("A window named WorkSheet 1 is already open."), "WorkSheet 2" },
        { "One-way Design", QStringLiteral("A window named One-way Design is already open."), "WorkSheet 2" },
        { "WorkSheet 2", QString(), "WorkSheet 2" }, // its own name
        { "Line 7", QString(), "Line 7" },
        { "WorkSheet 2", QString(), "WorkSheet 2" }, // free again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        activate(two);
        prompter.clear();
        bool stayedOpen = false;
        // The handler must be registered before the command runs, since it acts while the dialog
        // is up. Visibility after CmdOk tells refusal from acceptance, and a refused dialog is
        // cancelled so that the loop can go on.
        runner.expect(shell::WorkSheetName::FormName, [&](QDialog* d) {
            auto* w = static_cast<shell::WorkSheetName*>(d);
            w->Sheettxt->setText(QString::fromLatin1(c.typed));
            w->CmdOk->click();
            stayedOpen = w->isVisible();
            if (stayedOpen) {
                // Ready for another name: the refused one is selected.
                EXPECT_EQ(w->Sheettxt->selectedText(), QString::fromLatin1(c.typed));
                w->CmdCancle->click();
            }
        });
        run("mnuWorkSheetName");
        QApplication::processEvents();
        EXPECT_EQ(two->caption(), QString::fromLatin1(c.captionAfter));
        EXPECT_EQ(stayedOpen, !c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompter.calls.empty());
        } else {
            ASSERT_EQ(prompter.calls.size(), 1u);
            EXPECT_EQ(prompter.calls[0].text, c.refusal);
            EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
            EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::Ok);
            EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation Data"));
        }
    }
    EXPECT_TRUE(runner.unexpected.isEmpty());
}
