// The capability analysis from the click on its tool to the filled window, on 100,000 values in one column
// read as subgroups of 5: selection check, the limits dialog (answered by script), block read,
// statistics, classes, report grid and chart.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
#include "analysis/RunCpkNpDialogs.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// One workbench and one filled column serve all rounds; a round selects the column, queues the
// dialog's answer and clicks the tool, and the click has to leave the result window as the current
// data chart.
void BM_CpkResultView(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        // The inner block destroys the main window while the prompter and runner it may still use
        // are alive and installed.
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        sheet.setMaxRows(rows);
        std::mt19937 gen(74);
        // Against the limits entered below, 73.96 and 74.04, the mean lies 4.2 standard deviations
        // above the lower and 3.8 below the upper, so the process is slightly off centre.
        std::normal_distribution<double> normal(74.002, 0.01);
        for (int r = 1; r <= rows; ++r)
            sheet.setText(1, r, QString::number(normal(gen), 'f', 4));
        menubar::Tool* tool = main.OrvexMDI()->tool(QStringLiteral("mnuPCR"));

        for (auto _ : state) {
            sheet.setSelection(1, 1, 1, rows);
            // Queued anew in each round, ahead of the click that opens the dialog.
            runner.expect(analysis::CpkForm::FormName, [](QDialog* d) {
                auto* f = static_cast<analysis::CpkForm*>(d);
                f->Uppertxt->setText(QStringLiteral("74.04"));
                f->Lowertxt->setText(QStringLiteral("73.96"));
                f->SubYes->click();
                // Subgroups of 5 turn 100,000 values into 20,000 subgroups.
                f->Subsize->setText(QStringLiteral("5"));
                // Pressed last, once the limits and the subgroup size are in their fields.
                f->CpkOk->click();
            });
            tool->click();

            state.PauseTiming();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            // The expected 16 report rows don't depend on the number of values, unlike a grid with
            // a row for each sample.
            if (!w || w->DataView()->maxRows() != 16)
                state.SkipWithError("no filled window");
            else
                w->close();
            main.mdiArea()->setActiveSubWindow(doc);
            // Pending events from the close are handled while the timer is paused, so they don't
            // count towards the next round.
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_CpkResultView)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
