// The xbar-R chart from the click on its tool to the filled window, on a full 1,000-row by 25-column
// block: selection check, both dialogs (answered by script), block read, computation, grid and charts.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times a scripted tool click that turns a selected block of random readings into a control chart
// window. The main window, sheet and data are built once, before the timed loop. Each pass selects
// the block, queues the dialog answers and clicks, then stops the clock to check and close the
// result. The answers must be queued before the click, because the dialogs open inside it.
void BM_XbarRViewFullBlock(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        std::mt19937 gen(11);
        std::normal_distribution<double> normal(50, 4);
        // Columns and rows count from 1, and the fixed seed gives the same 25,000 readings on each
        // run.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 3));
        menubar::Tool* tool = main.OrvexMDI()->tool(QStringLiteral("mnuBarX-R"));

        for (auto _ : state) {
            sheet.setSelection(1, 1, cols, rows);
            runner.expect(QStringLiteral("ControlTwoLimit"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
            runner.expect(QStringLiteral("ControlData"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
            tool->click();

            state.PauseTiming();
            auto* form = qobject_cast<analysis::ControlForm*>(main.state().CurrentControlForm.data());
            // The cast gives null both for no form and for another window type; a filled one has
            // 1,000 + 13 = 1,013 rows.
            if (!form || form->DataView()->maxRows() != rows + 13)
                state.SkipWithError("no filled window");
            else
                form->close();
            // Make the sheet active again for the next pass, with the events of closing handled
            // off the clock.
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    // Cleared only after the main window is gone, so its teardown still finds the scripted
    // objects.
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_XbarRViewFullBlock)
    ->Args({ 1000, 25 })
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
