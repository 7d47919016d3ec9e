// The command table: the shell's own rows, then each family's; a name without a row does nothing.
#include "shell/CommandDispatcher.h"

#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/system/ExternalTools.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/LiteralAmpersands.h"
#include "platform/ui/Prompter.h"
#include "shell/CellFormatting.h"
#include "shell/CommandWork.h"
#include "shell/DateDialogs.h"
#include "shell/DocumentWindow.h"
#include "shell/EditCommands.h"
#include "shell/FindReplace.h"
#include "shell/InformationDialog.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/RenameDialogs.h"

#include <QScopedValueRollback>

#include <exception>
#include <new>
#include <stdexcept>

namespace shell {

namespace {

// Select all: from the header column and row to the grid's last column and row, not only the data.
void selectAll(OrvexMainMDI& main)
{
    if (auto* doc = qobject_cast<OrvexDoc*>(main.activeChild())) {
        grid::SheetModel* sheet = doc->OrvexSheet();
        sheet->setSelection(0, 0, sheet->maxCols(), sheet->maxRows());
    }
}

void startProgram(const sys::ProgramChoice& program, const QString& what)
{
    if (!sys::startDetached(program))
        ui::prompter().message(QStringLiteral("No %1 program was found on this computer.").arg(what),
                               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Confirmation"));
}

}  // namespace

CommandDispatcher::CommandDispatcher(OrvexMainMDI* main) : main_(main), table_(*main)
{
    addShellRows();
    for (FamilyRegistration family : familyRegistrations())
        family(table_);
}

void CommandDispatcher::addShellRows()
{
    OrvexMainMDI* m = main_;
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"mnuNew", [m] { m->FileNew(); }},
        {"mnuExit", [m] { m->FileExit(); }},
        {"mnuStandardToolbar", [m] { m->StandardToolbarToggle(); }},
        {"mnuFormatToolbar", [m] { m->FormatToolbarToggle(); }},
        {"mnuStatusBar", [m] { m->StatusBarToggle(); }},
        {"mnuTileH", [m] { m->WindowTileHorizontal(); }},
        {"mnuTileV", [m] { m->WindowTileVertical(); }},
        {"mnuCascade", [m] { m->WindowCascade(); }},
        {"mnuArrangeIcons", [m] { m->WindowArrangeIcons(); }},
        {"mnuSelectAll", [m] { selectAll(*m); }},
        {"mnuSession", [m] { m->SessionToggle(); }},
        {"mnuInformation",
         [m] {
             auto* dlg = new Information(m);
             ui::showModal(dlg);
         }},
        {"mnuSort", [m] { SortToggle(*m); }},
        {"mnuCellType", [m] { CellTypeShow(*m); }},
        {"mnuCut", [m] { EditCut(*m); }},
        {"mnuCopy", [m] { EditCopy(*m); }},
        {"mnuPaste", [m] { EditPaste(*m); }},
        {"mnuChartDataCopy", [m] { ResultCopy(*m); }},
        {"mnuDel", [m] { WorkSheetDel(*m); }},
        {"mnuInsertRow", [m] { RowColInsertDelete(*m, 1); }},
        {"mnuInsertCol", [m] { RowColInsertDelete(*m, 2); }},
        {"mnuDelRow", [m] { RowColInsertDelete(*m, 3); }},
        {"mnuDelCol", [m] { RowColInsertDelete(*m, 4); }},
        {"mnuFind", [m] { FindReplaceShow(*m, FindModeFind); }},
        {"mnuFindNext", [m] { FindReplaceShow(*m, FindModeNext); }},
        {"mnuReplace", [m] { FindReplaceShow(*m, FindModeReplace); }},
        {"mnuWorkSheetName", [m] { WorkSheetRenameShow(*m); }},
        {"mnuSheetHeaderName", [m] { HeaderRenameShow(*m); }},
        {"mnuItalic", [m] { FontStyleToggle(*m, 1); }},
        {"mnuUnderline", [m] { FontStyleToggle(*m, 2); }},
        {"mnuBold", [m] { FontStyleToggle(*m, 3); }},
        {"mnuLeft", [m] { CellAlign(*m, 3); }},
        {"mnuCenter", [m] { CellAlign(*m, 2); }},
        {"mnuRight", [m] { CellAlign(*m, 1); }},
        {"mnuDate", [m] { CarlendarShow(*m); }},
        {"mnuCal", [] { startProgram(sys::calculatorProgram(), QStringLiteral("calculator")); }},
        {"mnuMemo", [] { startProgram(sys::textEditorProgram(), QStringLiteral("text editor")); }},
    };
    // The action is captured by an init-capture: clang before 16 captures no structured binding by name.
    for (const auto& [name, action] : rows)
        table_.add({ QString::fromLatin1(name), CommandRow::NoMode,
            [action = action](OrvexMainMDI&) { action(); } });
}

void CommandDispatcher::dispatch(menubar::Tool* tool)
{
    if (!tool)
        return;
    OrvexMainMDI* main = main_;
    if (tool->category() == QLatin1String("Color")) {
        runCommand(*main, [main, tool] {
            main->commitOpenEditors();
            CellForeColor(*main, tool);
        });
        return;
    }
    dispatchName(tool->name());
}

bool CommandDispatcher::dispatchName(const QString& name)
{
    const CommandRow* found = table_.find(name);
    if (!found)
        return false;
    OrvexMainMDI* main = main_;
    bool clearSelection = false;
    menubar::Tool* tool = main->OrvexMDI()->tool(name);
    // A tool's caption is a menu entry's ("Print(&P)..."): the progress names the command in words. A
    // window's caption ("Gage R&R") is words already.
    const QString caption = tool ? ui::plainCaption(tool->caption()) : QString();
    const bool completed = runCommand(*main, [found, main, &clearSelection, &caption] {
        nameCommandWork(caption);
        // A command never works on a sheet without what the user typed last: when that cannot be kept,
        // the command does not run.
        main->commitOpenEditors();
        // A copy: an action may end the program and take the main window and this table with it.
        const CommandRow row = *found;
        if (row.mode != CommandRow::NoMode)
            main->state().AnalysisMode = row.mode;
        clearSelection = row.clearSelection;
        row.action(*main);
    });
    if (completed && clearSelection)
        main_->state().SelectionConfirmed = false;
    return true;
}

namespace {

const QString NotEnoughMemory = QStringLiteral("Not enough memory for this command.");

// What the user is told of a command that ended with an exception.
QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory;
    } catch (const std::length_error&) {
        // A size beyond what any allocation can hold: memory again, asked for all at once.
        return NotEnoughMemory;
    } catch (...) {
        return QStringLiteral("This command could not be completed.");
    }
}

// The command run, with whatever it throws kept inside it (see runCommand).
bool runAndTell(OrvexMainMDI& main, void (*run)(void* command), void* command)
{
    std::exception_ptr failure;
    try {
        const QList<DocumentWindow*> before = main.documentWindows();
        // What the command had built is freed by now; the windows it made (an analysis's, still being
        // filled) go again without a question, so the project holds the windows it held before.
        const auto giveUpNewWindows = [&main, &before] {
            const QScopedValueRollback<bool> silently(main.state().CloseWithoutPrompt, true);
            for (DocumentWindow* w : main.documentWindows()) {
                if (!before.contains(w) && !w->isUnloaded())
                    w->unloadWindow();
            }
        };
        CommandWork work(main);
        try {
            run(command);
            // A command run within this one was cancelled (the procedure its dialog started) and this one
            // asked nothing since: it is given up as well, as one Cancel ends the whole run.
            if (work.wasCancelled()) {
                giveUpNewWindows();
                work.cancelled();
            }
            return true;
        } catch (const basic::WorkCancelled&) {
            // The user's Cancel: the command ends as asked, with nothing of it kept and nothing to tell
            // but its run's end in the log.
            giveUpNewWindows();
            work.cancelled();
            return true;
        } catch (...) {
            failure = std::current_exception();
        }
        giveUpNewWindows();
    } catch (...) {
        // Nothing is left to give back; the user is still told.
        if (!failure)
            failure = std::current_exception();
    }
    try {
        ui::prompter().message(failureText(failure), ui::Buttons::Ok, ui::Icon::Exclamation,
                               QStringLiteral("Confirmation"));
    } catch (...) {
        // Not even the message could be made: the program goes on without it.
    }
    return false;
}

}  // namespace

namespace detail {

bool runCommandThrough(OrvexMainMDI& main, void (*run)(void* command), void* command)
{
    const bool completed = runAndTell(main, run, command);
    // A close asked while the command ran waited for its end, its failure message included.
    if (!commandRunning())
        main.commandEnded();
    return completed;
}

}  // namespace detail

bool CommandDispatcher::hasRow(const QString& name) const
{
    return table_.find(name) != nullptr;
}

}  // namespace shell
