// The two-sample t test from the click on its tool to the filled window, on two columns of 1,000,000
// values: two-column check, the column dialog (answered by script), both columns read, both tests, report.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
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

void BM_TwoSampleTTest(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        // The window lives in an inner block so that its destructor, and the events processed
        // after it, run while the scripted prompter and runner are still installed.
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        sheet.setMaxRows(rows);
        std::mt19937 gen(17);
        std::normal_distribution<double> a(74.002, 0.01), b(74.0, 0.012);
        // Cells are addressed column first, then row, both from 1. The fill comes before the
        // timing loop and is not measured; the fixed seed gives each repetition the same pairs.
        for (int r = 1; r <= rows; ++r) {
            sheet.setText(1, r, QString::number(a(gen), 'f', 4));
            sheet.setText(2, r, QString::number(b(gen), 'f', 4));
        }
        menubar::Tool* tool = main.OrvexMDI()->tool(QStringLiteral("mnuIndependent"));

        for (auto _ : state) {
            sheet.setSelection(1, -1, 2, -1);
            // Queued before the click because the dialog is opened and answered inside click(),
            // and queued again for each iteration's click.
            runner.expect(QStringLiteral("Selection"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("SelOk"))->click(); });
            tool->click();

            state.PauseTiming();
            // The window is looked up with no events processed since the click, so the command has
            // to finish within click(). Exactly 14 grid rows count as filled: a report of another
            // length ends the benchmark with an error.
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            if (!w || w->DataView()->maxRows() != 14) {
                const QString said
                    = prompter.calls.empty() ? QStringLiteral("no message") : prompter.calls.back().text;
                // Kept in a named string so that the pointer from c_str() stays valid during the
                // call below.
                const std::string why = ("no filled window: " + said).toStdString();
                state.SkipWithError(why.c_str());
                break;
            }
            w->close();
            // Closing the result and making the worksheet active again restores the starting state
            // for the next click, outside the measured time.
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_TwoSampleTTest)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
