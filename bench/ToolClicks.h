// Benchmarks that click the workbench's tools on a worksheet: a dialog runner that presses every dialog's
// OK, the windows a click opened, and a workbench whose worksheet the tools are clicked on.
#pragma once

#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace benchsupport {

// Presses the dialog's OK as it opens, its controls left as they came up (beforeOk, when set, may set
// some first, right before the press); working dialogs show at once.
class AcceptingRunner : public ui::DialogRunner {
public:
    std::function<void(QDialog*)> beforeOk;

    int run(QDialog* dialog) override
    {
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [this, guard] {
            if (!guard)
                return;
            if (beforeOk)
                beforeOk(guard);
            static const char* const okNames[] = { "Ok", "OK", "Okay", "CmdOk", "SelOk", "SelectOk",
                "OptionOk", "RunOk", "PnOk", "OneOK", "CpkOk", "BtnOk", "OkCell" };
            for (const char* name : okNames) {
                if (auto* b = guard->findChild<QPushButton*>(QLatin1String(name)); b && b->isEnabled()) {
                    b->click();
                    break;
                }
            }
            if (guard && guard->isVisible())
                guard->close();
        });
        return dialog->exec();
    }
    int workingDelayMs() const override { return 0; }
};

// The document windows open in the main window.
inline std::vector<shell::DocumentWindow*> openWindows(const shell::OrvexMainMDI& main)
{
    std::vector<shell::DocumentWindow*> out;
    for (shell::DocumentWindow* w : main.documentWindows())
        if (!w->isUnloaded())
            out.push_back(w);
    return out;
}

// Those open now that were not before.
inline std::vector<shell::DocumentWindow*> windowsOpenedSince(
    const shell::OrvexMainMDI& main, const std::vector<shell::DocumentWindow*>& before)
{
    std::vector<shell::DocumentWindow*> opened;
    for (shell::DocumentWindow* w : openWindows(main))
        if (std::find(before.begin(), before.end(), w) == before.end())
            opened.push_back(w);
    return opened;
}

// A workbench answered by a scripted prompter and the accepting runner, its worksheet (room for rows rows)
// in front, for its caller to fill.
struct ToolWorkbench {
    ui::ScriptedPrompter prompter;
    AcceptingRunner runner;
    std::unique_ptr<shell::OrvexMainMDI> main;
    shell::OrvexDoc* doc = nullptr;
    int rows = 0;

    explicit ToolWorkbench(int n)
        : rows(n)
    {
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [] {};
        main->startUp(QString());
        QApplication::processEvents();
        doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        sheet().setMaxRows(rows + 10);
    }
    ~ToolWorkbench()
    {
        main.reset();
        QApplication::processEvents();
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }
    grid::SheetModel& sheet() { return *doc->OrvexSheet(); }

    // The worksheet in front, columns first to last of every row selected and nothing said yet, ready for
    // a click on a tool.
    void selectColumns(int first, int last)
    {
        main->mdiArea()->setActiveSubWindow(doc);
        sheet().setSelection(first, 1, last, rows);
        prompter.answers.clear();
        prompter.clear();
    }
    void clickTool(const char* name) { main->OrvexMDI()->tool(QLatin1String(name))->click(); }
    void close(const std::vector<shell::DocumentWindow*>& windows)
    {
        for (shell::DocumentWindow* w : windows)
            w->close();
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
    }
};

} // namespace benchsupport
