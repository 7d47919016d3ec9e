// Every chart tool on one long block of a worksheet (five measurement columns, a label column, counts and
// sample sizes), from the click on the tool to each chart of its window drawn once at 1200 x 800, every
// dialog answered with what it opens with; beside it the xbar-R chart of the same block, and a repaint of
// an already drawn chart alone. Rows: 200,000 and 1,000,000.
#include "BenchMain.h"
#include "ToolClicks.h"
#include "platform/chart/ChartView.h"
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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

const QSize PictureSize(1200, 800);

// Columns: 1 lot label, 2 defect counts, 3 sample sizes, 4-8 measurements.
struct Tool {
    const char* name;
    int firstColumn;
    int lastColumn;
};
const Tool Tools[] = {
    { "mnuBarX-R", 4, 8 }, // the yardstick
    { "mnuBarXS", 4, 8 },
    { "mnuX-Rs", 4, 4 },
    { "mnuP", 2, 3 },
    { "mnuPn", 2, 2 },
    { "mnuC", 2, 2 },
    { "mnuU", 2, 3 },
    { "mnuCUSUM", 4, 4 },
    { "mnuEWMA", 4, 4 },
    { "mnuMA", 4, 4 },
    { "mnuCV", 4, 8 },
    { "mnuRun", 4, 4 },
    { "mnuHistogram", 4, 8 },
    { "mnuBoxPlot", 4, 8 },
    { "mnuDotplot", 4, 5 },
    { "mnuPareto", 1, 2 },
    { "mnuPie", 1, 2 },
    { "mnuDotGraphPlot", 1, 8 },
    { "mnuBarGraph", 1, 8 },
    { "mnuRader", 1, 8 },
    { "mnuPCR", 4, 8 },
    { "mnuNormalTest", 4, 4 },
    { "mnuSimpleReg", 4, 5 },
    { "mnuRegresstion", 4, 5 },
    { "mnuOneway", 4, 8 },
    { "mnuTwoway", 4, 8 },
};

// One workbench with its worksheet filled, kept over the benchmarks of the same number of rows.
struct Bench : benchsupport::ToolWorkbench {
    explicit Bench(int n)
        : ToolWorkbench(n)
    {
        std::mt19937 gen(23);
        std::normal_distribution<double> normal(74.002, 0.004);
        std::poisson_distribution<int> defects(6);
        for (int r = 1; r <= rows; ++r) {
            sheet().setText(1, r, QStringLiteral("Lot %1").arg(r));
            sheet().setText(2, r, QString::number(defects(gen)));
            sheet().setText(3, r, QStringLiteral("100"));
            for (int c = 4; c <= 8; ++c)
                sheet().setText(c, r, QString::number(normal(gen), 'f', 4));
        }
    }

    // Clicks the tool on its columns of every row; the windows it opened.
    std::vector<shell::DocumentWindow*> click(const Tool& tool)
    {
        const std::vector<shell::DocumentWindow*> before = benchsupport::openWindows(*main);
        selectColumns(tool.firstColumn, tool.lastColumn);
        clickTool(tool.name);
        return benchsupport::windowsOpenedSince(*main, before);
    }
};

std::unique_ptr<Bench> bench;

Bench& benchOf(int rows)
{
    if (!bench || bench->rows != rows) {
        bench.reset();
        bench = std::make_unique<Bench>(rows);
    }
    return *bench;
}

// Each chart of the windows drawn once at the picture size; the number of charts.
int drawCharts(const std::vector<shell::DocumentWindow*>& windows)
{
    int charts = 0;
    for (shell::DocumentWindow* w : windows) {
        for (chart::ChartView* view : w->findChildren<chart::ChartView*>()) {
            benchmark::DoNotOptimize(view->toImage(PictureSize));
            ++charts;
        }
    }
    return charts;
}

void BM_ChartTool(benchmark::State& state)
{
    const Tool& tool = Tools[state.range(0)];
    Bench& b = benchOf(int(state.range(1)));
    state.SetLabel(tool.name);
    for (auto _ : state) {
        const std::vector<shell::DocumentWindow*> opened = b.click(tool);
        const int charts = drawCharts(opened);
        state.PauseTiming();
        b.close(opened);
        if (charts == 0) {
            const QString said = b.prompter.calls.empty() ? QString() : b.prompter.calls.back().text;
            state.SkipWithError(("no chart drawn: " + said.toStdString()).c_str());
            break;
        }
        state.ResumeTiming();
    }
}

// A chart already built and drawn, drawn again (a resize, a window moved over it).
void BM_ChartRepaint(benchmark::State& state)
{
    const Tool& tool = Tools[state.range(0)];
    Bench& b = benchOf(int(state.range(1)));
    state.SetLabel(tool.name);
    const std::vector<shell::DocumentWindow*> opened = b.click(tool);
    if (drawCharts(opened) == 0) {
        state.SkipWithError("no chart drawn");
        b.close(opened);
        return;
    }
    for (auto _ : state)
        drawCharts(opened);
    b.close(opened);
}

void toolArgs(benchmark::internal::Benchmark* bm)
{
    for (int rows : { 200000, 1000000 })
        for (int t = 0; t < int(std::size(Tools)); ++t)
            bm->Args({ t, rows });
}

void repaintArgs(benchmark::internal::Benchmark* bm)
{
    for (int rows : { 200000, 1000000 })
        for (const char* name : { "mnuBarX-R", "mnuDotGraphPlot", "mnuBarGraph", "mnuRader" })
            for (int t = 0; t < int(std::size(Tools)); ++t)
                if (QLatin1String(Tools[t].name) == QLatin1String(name))
                    bm->Args({ t, rows });
}

BENCHMARK(BM_ChartTool)->Apply(toolArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ChartRepaint)->Apply(repaintArgs)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv, [] { bench.reset(); });
}
