// Opening the chart property dialog on the upper chart of an x-MR window of 100,000 values: the command,
// the load from the chart and the modal showing (closed by script at once).
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Fills column 1 of a new worksheet with 100,000 values, makes the chart window from them and then
// times only the clicks on mnuChartProperty. The library calls this function again for each
// repetition and for its trial runs to settle the iteration count, so the whole setup is repeated
// each time, outside the timed loop.
void BM_ChartPropertyOpenHundredThousand(benchmark::State& state)
{
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        // Lives in an inner block so that it is destroyed while the scripted prompter and runner
        // are still installed.
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        std::mt19937 gen(7);
        std::normal_distribution<double> normal(74.002, 0.004);
        const int rows = 100000;
        sheet.setMaxRows(rows + 10);
        for (int r = 1; r <= rows; ++r)
            sheet.setText(1, r, QString::number(normal(gen), 'f', 4));
        // The arguments run column, row, column, row: column 1 from row 1 to row 100,000.
        sheet.setSelection(1, 1, 1, rows);
        // Both answers are registered before the click, because the dialogs come up inside it and
        // nobody else would close them.
        runner.expect(QStringLiteral("ControlTwoLimit"),
                      [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
        runner.expect(QStringLiteral("ControlData"),
                      [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
        main.OrvexMDI()->tool(QStringLiteral("mnuX-Rs"))->click();
        QApplication::processEvents();
        auto* window = qobject_cast<analysis::ControlForm*>(main.state().CurrentControlForm.data());
        // Series 4 must hold at least one point per value; otherwise the run is skipped with an
        // error instead of timing a smaller chart.
        if (!window || window->ChartOne()->model().group(1).numPoints(4) < rows) {
            state.SkipWithError("no x-MR window of 100,000 points");
        } else {
            window->ChartOne()->toImage(); // drawn once, as the user has seen it before the click
            // Names the chart the command is to edit: this window by its handle, and its upper
            // chart by leaving EditChartOne as the one flag set.
            main.state().ActiveChildHwnd = window->handle();
            main.state().EditChartOne = true;
            main.state().EditChartTwo = false;
            main.state().EditDataChart = false;
            menubar::Tool* tool = main.OrvexMDI()->tool(QStringLiteral("mnuChartProperty"));
            for (auto _ : state) {
                // Registered anew for each click; unloadForm ends the modal showing from inside,
                // which lets the click return.
                runner.expect(chartprops::ChartPropertyForm::FormName, [](QDialog* d) {
                    static_cast<chartprops::ChartPropertyForm*>(d)->unloadForm();
                });
                tool->click();
                state.PauseTiming();
                QApplication::processEvents();
                // No event loop runs here, so objects handed to deleteLater would pile up over the
                // iterations. They are deleted now, while the clock stands still.
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                state.ResumeTiming();
            }
        }
    }
    QApplication::processEvents();
    // Prompter and runner are locals of this function, so the global pointers are cleared before
    // it returns.
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_ChartPropertyOpenHundredThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
