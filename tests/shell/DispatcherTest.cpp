// The command table through OrvexMDI_ToolClick: what each clicked tool does.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "shell/CommandDispatcher.h"
#include "shell/MenuLayout.h"
#include "shell/OrvexDoc.h"

#include <QDialog>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <new>
#include <stdexcept>

using Dispatcher = ShellFixture;

TEST_F(Dispatcher, ToolsWithoutARowDoNothing)
{
    const QString log = main->sessionText();
    for (const char* name : {"mnuFactorialAnalysis", "mnuGraph", "mnuAnalysis", "mnuStatus"}) {
        main->OrvexMDI_ToolClick(tool(name));
        EXPECT_FALSE(main->dispatcher().hasRow(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(main->sessionText(), log);
}

TEST_F(Dispatcher, SelectAllTakesTheWholeGrid)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(doc, nullptr);
    doc->OrvexSheet()->setText(2, 3, QStringLiteral("1"));
    click("mnuSelectAll");
    grid::SheetModel* s = doc->OrvexSheet();
    EXPECT_TRUE(s->isBlockSelected());
    EXPECT_EQ(s->selBlockCol(), -1);
    EXPECT_EQ(s->selBlockRow(), -1);
    EXPECT_EQ(s->selBlockCol2(), -1);
    EXPECT_EQ(s->selBlockRow2(), -1);
}

TEST_F(Dispatcher, ToolsProgramsSayWhenNoneIsInstalled)
{
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    click("mnuCal");
    click("mnuMemo");
    qputenv("PATH", oldPath);
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("No calculator program was found on this computer."));
    EXPECT_EQ(prompter.calls[1].text, QStringLiteral("No text editor program was found on this computer."));
    EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Information);
}

TEST_F(Dispatcher, EveryPlacementOfACommandRunsTheSameRow)
{
    // mnuNew sits in the File menu and on the standard toolbar under one identifier.
    band("barStandard")->tool(QStringLiteral("mnuNew"))->click();
    band("mnuFile")->tool(QStringLiteral("mnuNew"))->click();
    EXPECT_EQ(main->documentWindows().size(), 3);
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("WorkSheet 3 generation is completed")));
}

TEST_F(Dispatcher, EveryProcedureARowStartsIsRegistered)
{
    int named = 0;
    for (const shell::CommandRow& row : main->dispatcher().table().rows()) {
        if (row.procedure.isEmpty())
            continue;
        ++named;
        EXPECT_TRUE(main->hasProcedure(row.procedure)) << row.name.toStdString() << " -> " << row.procedure.toStdString();
    }
    EXPECT_GT(named, 0);  // the xbar-R tool at least names its procedure
}

// Every tool a user can click in the stored layout runs a row of the command table, colour tools aside
// (they run by their category): a menu item or toolbar button added without its row would do nothing.
// The sub-menu openers and Factorial ANOVA, which is started from the design sheet, are the only tools
// with no row.
TEST_F(Dispatcher, EveryToolAUserClicksHasARow)
{
    QStringList withoutRow;
    int clickable = 0;
    for (const menubar::BandSpec& band : shell::menuLayout()) {
        for (const menubar::ToolSpec& t : band.tools) {
            if (t.kind != menubar::ToolKind::Button || qstrlen(t.subBand) > 0
                || QLatin1String(t.category) == QLatin1String("Color"))
                continue;
            ++clickable;
            const QString name = QString::fromLatin1(t.name);
            if (!main->dispatcher().hasRow(name) && !withoutRow.contains(name))
                withoutRow << name;
        }
    }
    EXPECT_GT(clickable, 100);
    EXPECT_EQ(withoutRow, QStringList { QStringLiteral("mnuFactorialAnalysis") });
}

namespace {

// Presses OK in each dialog shown ("SelOk" in the column choices, "Okay" in the limit dialogs), its choices
// as they came up.
class PressingOk : public ui::ScriptedDialogRunner {
public:
    int run(QDialog* dialog) override
    {
        expect(dialog->objectName(), [](QDialog* d) {
            for (const char* name : { "SelOk", "Okay" })
                if (auto* ok = d->findChild<QPushButton*>(QLatin1String(name))) {
                    ok->click();
                    return;
                }
        });
        return ScriptedDialogRunner::run(dialog);
    }
};

} // namespace

// Every tool that stores an analysis mode shows a shared dialog whose OK starts the procedure its row names:
// the dialogs look it up by their name and the mode, and a mode they do not find starts nothing.
TEST_F(Dispatcher, EveryToolThatStoresAModeStartsItsProcedureAtItsDialogsOk)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(doc, nullptr);
    grid::SheetModel& sheet = *doc->OrvexSheet();
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 12; ++r)
            sheet.setText(c, r, QString::number(10 + (r * 7 + c * 3) % 11));
    PressingOk pressing;
    ui::setDialogRunner(&pressing);
    int withMode = 0;
    for (const shell::CommandRow& row : main->dispatcher().table().rows()) {
        if (row.mode == shell::CommandRow::NoMode)
            continue;
        ++withMode;
        SCOPED_TRACE(row.name.toStdString());
        menubar::Tool* t = main->OrvexMDI()->tool(row.name);
        ASSERT_NE(t, nullptr);
        QStringList started;
        main->registerProcedure(row.procedure, [&started, name = row.procedure](bool) { started << name; });
        // A block of two columns, or of three for a tool that asks for three.
        const qsizetype before = pressing.shown.size();
        for (const int last : { 2, 3 }) {
            main->mdiArea()->setActiveSubWindow(doc);
            sheet.setSelection(1, 1, last, 12);
            t->click();
            QApplication::processEvents();
            if (pressing.shown.size() > before)
                break;
        }
        ASSERT_EQ(pressing.shown.size(), before + 1) << prompter.texts().join(" | ").toStdString();
        EXPECT_EQ(started, QStringList { row.procedure }) << pressing.shown.last().toStdString();
    }
    EXPECT_GT(withMode, 0);
    ui::setDialogRunner(&runner);
}

namespace {

// A command that fails half-way, as an analysis on a huge block may run out of memory: it has made its
// window (hidden, as analyses fill theirs) and written into it when the failure comes.
template <typename Failure>
void fillAndFail(shell::OrvexMainMDI& main, const Failure& failure)
{
    auto* w = new shell::OrvexDoc(&main);
    main.addDocumentWindow(w);
    w->OrvexSheet()->setText(1, 1, QStringLiteral("74.002"));
    throw failure;
}

void fillAndRunOutOfMemory(shell::OrvexMainMDI& main)
{
    fillAndFail(main, std::bad_alloc());
}

void registerOutOfMemoryCommands(shell::CommandTable& table)
{
    table.add({ QStringLiteral("testOutOfMemory"), shell::CommandRow::NoMode, &fillAndRunOutOfMemory });
    table.add({ QStringLiteral("testTooLong"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { fillAndFail(main, std::length_error("vector::reserve")); } });
    table.add({ QStringLiteral("testOtherFailure"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { fillAndFail(main, std::runtime_error("unexpected")); } });
    table.add({ QStringLiteral("testNotAnException"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { fillAndFail(main, 42); } });
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("TestOutOfMemoryView"), [m](bool) { fillAndRunOutOfMemory(*m); });
}

} // namespace

class OutOfMemory : public ShellFixture {
protected:
    void SetUp() override
    {
        const std::vector<shell::FamilyRegistration> families = shell::familyRegistrations();
        std::vector<shell::FamilyRegistration> withTestRows = families;
        withTestRows.push_back(&registerOutOfMemoryCommands);
        shell::setFamilyRegistrations(withTestRows);
        ShellFixture::SetUp();
        shell::setFamilyRegistrations(families);
    }
};

TEST_F(OutOfMemory, ACommandOutOfMemoryIsToldAndLeavesTheProjectAsItWas)
{
    const QList<shell::DocumentWindow*> before = main->documentWindows();
    const QString log = main->sessionText();
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "a tool's command", [this] { main->dispatcher().dispatchName(QStringLiteral("testOutOfMemory")); } },
        { "a procedure a dialog starts", [this] { main->callProcedure(QStringLiteral("TestOutOfMemoryView")); } },
    };
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        prompter.clear();
        run();
        QApplication::processEvents();
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Not enough memory for this command."));
        EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::Ok);
        QList<shell::DocumentWindow*> open;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (!w->isUnloaded())
                open << w;
        EXPECT_EQ(open, before);
        EXPECT_EQ(loaded(), 4);
        EXPECT_FALSE(main->isProjectModified());
        EXPECT_EQ(main->sessionText(), log);
        EXPECT_EQ(programEnded, 0);
    }
    // The program goes on: the next command works.
    click("mnuNew");
    EXPECT_EQ(main->documentWindows().size(), before.size() + 1);
}

// Whatever a command throws stays inside it: a size beyond any allocation is running out of memory too,
// anything else is told as a command that could not be completed; its windows go again as well.
TEST_F(OutOfMemory, NoFailureOfACommandLeavesIt)
{
    const QList<shell::DocumentWindow*> before = main->documentWindows();
    const std::pair<const char*, QString> cases[] = {
        { "testTooLong", QStringLiteral("Not enough memory for this command.") },
        { "testOtherFailure", QStringLiteral("This command could not be completed.") },
        { "testNotAnException", QStringLiteral("This command could not be completed.") },
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        prompter.clear();
        EXPECT_NO_THROW(main->dispatcher().dispatchName(QString::fromLatin1(command)));
        QApplication::processEvents();
        EXPECT_EQ(prompter.texts(), QStringList { message });
        QList<shell::DocumentWindow*> open;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (!w->isUnloaded())
                open << w;
        EXPECT_EQ(open, before);
    }
}
