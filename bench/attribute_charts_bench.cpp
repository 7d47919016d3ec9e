// The p chart from the click on its tool to the filled window, on 100,000 samples of varying size:
// selection check, the column dialog and the label dialog (answered by script), two columns read,
// per-sample limits, grid, step series and charts.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "analysis/SelectionDialogs.h"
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
#include <QToolBar>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Builds the workbench and its sheet once, then repeats only the selection, the scripted answers
// and the click inside the timed loop; checking and closing the result are kept off the clock.
void BM_PChartVaryingSizes(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    // Both objects live on this stack frame and are handed over by pointer, so they are installed
    // before the main window starts and taken back before the function returns.
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        sheet.setMaxRows(rows);
        // The fixed seed gives each repetition the same samples, which keeps the timings
        // comparable.
        std::mt19937 gen(13);
        std::uniform_int_distribution<int> size(50, 200);
        for (int r = 1; r <= rows; ++r) {
            const int n = size(gen);
            // Drawn with the sample's own size, so a count can't exceed it: a sample of 100 has
            // about 6.
            std::binomial_distribution<int> count(n, 0.06);
            sheet.setText(1, r, QString::number(n));
            sheet.setText(2, r, QString::number(count(gen)));
        }
        menubar::Tool* tool = main.OrvexMDI()->tool(QStringLiteral("mnuP"));

        for (auto _ : state) {
            sheet.setSelection(1, 1, 2, rows);
            // Both answers have to be waiting before the click, because the filled window is
            // looked for as soon as the click returns.
            runner.expect(analysis::Selection::FormName,
                [](QDialog* d) { static_cast<analysis::Selection*>(d)->SelOk->click(); });
            runner.expect(QStringLiteral("ControlData"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
            tool->click();

            state.PauseTiming();
            auto* form = qobject_cast<analysis::ControlForm*>(main.state().CurrentControlForm.data());
            // The grid grows with the samples: 100,000 of them must give 100,013 rows. In the
            // message below, -5 marks that there was no form at all.
            if (!form || form->DataView()->maxRows() != rows + 13) {
                const std::string why = ("no filled window: " + QString::number(form ? form->DataView()->maxRows() : -5) + " " + prompter.texts().join(u';') + " shown "
                    + runner.shown.join(u';')).toStdString();
                // SkipWithError only records the failure; the break is what leaves the loop.
                state.SkipWithError(why.c_str());
                break;
            }
            form->close();
            // The worksheet is made active again so that the next click starts from it and not
            // from a chart window.
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    // Events left by the destroyed main window run while the scripted prompter and runner are
    // still installed.
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_PChartVaryingSizes)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
