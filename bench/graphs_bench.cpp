// The histogram and the box-plot of 1,000,000 values, the Pareto chart of 10,000 and 100,000 items, the
// pie chart of 12, 10,000 and 100,000 items (all distinct, counts with many ties) and the bar chart of
// 999,999 rows (X = A, Y = B and C, chosen in its dialog), from the click on the tool to the filled
// window; the pie and bar cases also draw the window once (its chart, legend and labels).
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/chart/ChartView.h"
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

// Times five kinds of graph through one shared routine that takes the kind and, for some, a row
// count. It builds a main window, fills a sheet with data shaped for that graph, and then
// repeatedly selects the data, queues any dialog answer and clicks the graph's tool. The resulting
// window is read from the main window's state and, for pies and bars, also rendered inside the
// timed part. The small benchmark functions below only choose the kind and size.
enum class GraphBench { Histogram, BoxPlot, Pareto, Pie, Bar };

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
        const bool bar = which == GraphBench::Bar;
        // itemRows counts only for the Pareto, pie and bar cases. The histogram and box plot
        // ignore it and use 100,000 rows by 10 columns, which makes their 1,000,000 values.
        const int rows = items || bar ? itemRows : 100000;
        const int cols = items ? 2 : bar ? 3 : 10;
        // The sheet is enlarged before any cell is written, as the bar case needs 999,999 rows.
        sheet.setMaxRows(rows + 10);
        for (int r = 1; r <= rows; ++r) {
            if (bar) {
                sheet.setText(1, r, QStringLiteral("Lot %1").arg(r));
                sheet.setText(2, r, QString::number(normal(gen), 'f', 4));
                sheet.setText(3, r, QString::number(normal(gen), 'f', 4));
            } else if (items) {
                sheet.setText(1, r, QStringLiteral("Item %1").arg(r));
                // Counts run from 1 to 5000 and repeat every 5,000 rows: rows 1 and 5001 both give
                // 2920. With 100,000 items each count occurs 20 times, while 12 items have no
                // ties. The largest product, 100,000 * 7919 = 791,900,000, still fits an int.
                sheet.setText(2, r, QString::number(1 + (r * 7919) % 5000));
            } else {
                for (int c = 1; c <= cols; ++c)
                    sheet.setText(c, r, QString::number(normal(gen), 'f', 4));
            }
        }
        // Pareto is the fallback of this chain, so a new kind of graph needs its own branch here.
        const QString toolName = which == GraphBench::Histogram ? QStringLiteral("mnuHistogram")
            : which == GraphBench::BoxPlot                      ? QStringLiteral("mnuBoxPlot")
            : which == GraphBench::Pie                          ? QStringLiteral("mnuPie")
            : bar                                               ? QStringLiteral("mnuBarGraph")
                                                                : QStringLiteral("mnuPareto");
        menubar::Tool* tool = main.OrvexMDI()->tool(toolName);
        for (auto _ : state) {
            sheet.setSelection(1, 1, cols, rows);
            // Only the item graphs and the bar chart have a dialog to answer; for the histogram
            // and box plot nothing is queued. The answer is queued anew on each pass, before the
            // click that opens the dialog.
            if (items)
                runner.expect(analysis::Selection::FormName, [](QDialog* d) {
                    static_cast<analysis::Selection*>(d)->SelOk->click();
                });
            if (bar)
                runner.expect(analysis::GraphSelection::FormName, [](QDialog* d) {
                    auto* s = static_cast<analysis::GraphSelection*>(d);
                    // List entries count from 0: entry 0 is column A for X, entries 1 and 2 are B
                    // and C for Y. Clearing first keeps an earlier selection from adding a further
                    // series.
                    s->SelList1->setCurrentRow(0);
                    s->SelList2->clearSelection();
                    s->SelList2->item(1)->setSelected(true);
                    s->SelList2->item(2)->setSelected(true);
                    s->SelOk->click();
                });
            tool->click();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            // Drawing to an image happens before the clock is paused, so it is part of the
            // measured time.
            if (w && bar)
                benchmark::DoNotOptimize(w->DataChartView()->toImage(QSize(1200, 800)));
            if (w && which == GraphBench::Pie) {
                // The chart's first paint queues its drawing; the second round of events draws it.
                QApplication::processEvents();
                QApplication::processEvents();
                benchmark::DoNotOptimize(w->grab());
            }
            state.PauseTiming();
            // The window must be visible as well as present; its contents are not checked.
            if (!w || !w->isVisible())
                state.SkipWithError("no filled window");
            else
                w->close();
            // The sheet becomes the active window again for the next click, off the clock.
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
void BM_BarChartThroughItsDialog(benchmark::State& state)
{
    runGraph(state, GraphBench::Bar, 999999);
}
BENCHMARK(BM_ParetoTenThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
// Iterations(1) fixes one timed pass per repetition. Each repetition calls the function anew, so
// the window and its 100,000 rows are rebuilt each time, outside the measured part.
BENCHMARK(BM_ParetoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieTwelve)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieTenThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_PieHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
// Without ReportAggregatesOnly, the five single runs are listed along with their aggregates.
BENCHMARK(BM_BarChartThroughItsDialog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
