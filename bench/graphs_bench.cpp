// The histogram and the box-plot of 1,000,000 values and the Pareto chart of 10,000 items, from the
// click on the tool to the filled window.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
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
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>

namespace {

enum class GraphBench { Histogram, BoxPlot, Pareto };

void runGraph(benchmark::State& state, GraphBench which)
{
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
        std::mt19937 gen(7);
        std::normal_distribution<double> normal(74.002, 0.004);
        const int rows = which == GraphBench::Pareto ? 10000 : 100000;
        const int cols = which == GraphBench::Pareto ? 2 : 10;
        sheet.setMaxRows(rows + 10);
        for (int r = 1; r <= rows; ++r) {
            if (which == GraphBench::Pareto) {
                sheet.setText(1, r, QStringLiteral("Item %1").arg(r));
                sheet.setText(2, r, QString::number(1 + (r * 7919) % 5000));
            } else {
                for (int c = 1; c <= cols; ++c)
                    sheet.setText(c, r, QString::number(normal(gen), 'f', 4));
            }
        }
        const QString toolName = which == GraphBench::Histogram ? QStringLiteral("mnuHistogram")
                                 : which == GraphBench::BoxPlot ? QStringLiteral("mnuBoxPlot")
                                                                : QStringLiteral("mnuPareto");
        menubar::Tool* tool = main.OrvexMDI()->tool(toolName);
        for (auto _ : state) {
            sheet.setSelection(1, 1, cols, rows);
            if (which == GraphBench::Pareto)
                runner.expect(analysis::Selection::FormName, [](QDialog* d) {
                    static_cast<analysis::Selection*>(d)->SelOk->click();
                });
            tool->click();
            state.PauseTiming();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            if (!w || !w->isVisible())
                state.SkipWithError("no filled window");
            else
                w->close();
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}

void BM_HistogramMillion(benchmark::State& state)
{
    runGraph(state, GraphBench::Histogram);
}
void BM_BoxPlotMillion(benchmark::State& state)
{
    runGraph(state, GraphBench::BoxPlot);
}
void BM_ParetoTenThousand(benchmark::State& state)
{
    runGraph(state, GraphBench::Pareto);
}
BENCHMARK(BM_HistogramMillion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_BoxPlotMillion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ParetoTenThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
