// The histogram and the box-plot of 1,000,000 values, the Pareto chart of 10,000 and 100,000 items and
// the pie chart of 12, 10,000 and 100,000 items (all distinct, counts with many ties), from the click on
// the tool to the filled window; the pie cases also draw the window once (its chart, legend and labels).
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

enum class GraphBench { Histogram, BoxPlot, Pareto, Pie };

void runGraph(benchmark::State& state, GraphBench which, int itemRows = 10000)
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
        const bool items = which == GraphBench::Pareto || which == GraphBench::Pie;
        const int rows = items ? itemRows : 100000;
        const int cols = items ? 2 : 10;
        sheet.setMaxRows(rows + 10);
        for (int r = 1; r <= rows; ++r) {
            if (items) {
                sheet.setText(1, r, QStringLiteral("Item %1").arg(r));
                sheet.setText(2, r, QString::number(1 + (r * 7919) % 5000));
            } else {
                for (int c = 1; c <= cols; ++c)
                    sheet.setText(c, r, QString::number(normal(gen), 'f', 4));
            }
        }
        const QString toolName = which == GraphBench::Histogram ? QStringLiteral("mnuHistogram")
                                 : which == GraphBench::BoxPlot ? QStringLiteral("mnuBoxPlot")
                                 : which == GraphBench::Pie     ? QStringLiteral("mnuPie")
                                                                : QStringLiteral("mnuPareto");
        menubar::Tool* tool = main.OrvexMDI()->tool(toolName);
        for (auto _ : state) {
            sheet.setSelection(1, 1, cols, rows);
            if (items)
                runner.expect(analysis::Selection::FormName, [](QDialog* d) {
                    static_cast<analysis::Selection*>(d)->SelOk->click();
                });
            tool->click();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            if (w && which == GraphBench::Pie) {
                // The chart's first paint queues its drawing; the second round of events draws it.
                QApplication::processEvents();
                QApplication::processEvents();
                benchmark::DoNotOptimize(w->grab());
            }
            state.PauseTiming();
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
void BM_ParetoHundredThousand(benchmark::State& state)
{
    runGraph(state, GraphBench::Pareto, 100000);
}
void BM_PieTwelve(benchmark::State& state)
{
    runGraph(state, GraphBench::Pie, 12);
}
void BM_PieTenThousand(benchmark::State& state)
{
    runGraph(state, GraphBench::Pie, 10000);
}
void BM_PieHundredThousand(benchmark::State& state)
{
    runGraph(state, GraphBench::Pie, 100000);
}
BENCHMARK(BM_ParetoTenThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ParetoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieTwelve)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieTenThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
