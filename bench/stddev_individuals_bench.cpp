// The x-MR chart on 100,000 individual values and the xbar-s chart on a 1,000 x 25 block (equal
// sizes) and on 1,000 rows of 20 to 25 values (varying sizes), each from the click on its tool to the
// filled window: selection check, both dialogs (answered by script), block read, computation, grid and
// charts.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "controlcharts/ControlChartContent.h"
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

#include <cmath>
#include <functional>
#include <random>

namespace {

// Fills the sheet once, then clicks the tool on the selected block for every iteration.
void runChartClicks(benchmark::State& state, const QString& toolName, int rows, int cols,
    const std::function<void(grid::SheetModel&)>& fillSheet)
{
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        // The inner block destroys the main window first, while the prompter and runner it may
        // still call are registered; the two pointers are cleared only after the remaining events
        // have run.
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        // Raises the row count when the block needs more rows but never lowers it: a request for
        // fewer rows than the sheet already has leaves its size alone.
        sheet.setMaxRows(std::max(sheet.maxRows(), rows));
        fillSheet(sheet);
        menubar::Tool* tool = main.OrvexMDI()->tool(toolName);

        for (auto _ : state) {
            // Column comes before row here, so a 1,000 x 25 block is selected as (1, 1, 25, 1000).
            // The selection is made anew for each click, since the previous iteration opened and
            // closed another window.
            sheet.setSelection(1, 1, cols, rows);
            // Both dialogs' answers are in place before the click, because the command runs them
            // inside click() and the result is checked directly afterwards.
            runner.expect(QStringLiteral("ControlTwoLimit"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
            runner.expect(QStringLiteral("ControlData"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
            tool->click();

            state.PauseTiming();
            auto* form = qobject_cast<analysis::ControlForm*>(main.state().CurrentControlForm.data());
            // A filled grid has 13 rows more than the data: 100,013 for 100,000 values, 1,013 for
            // 1,000 subgroups. Any other count stops the run, so that a refused command is not
            // timed as a fast one.
            if (!form || form->DataView()->maxRows() != rows + 13) {
                const std::string why = ("no filled window: " + prompter.texts().join(u';')).toStdString();
                state.SkipWithError(why.c_str());
                break;
            }
            // The result is closed and the worksheet reactivated with the clock stopped, so
            // windows do not pile up over the iterations and the cost of closing stays out of the
            // figures.
            form->close();
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}

void BM_XmrIndividuals(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    runChartClicks(state, QStringLiteral("mnuX-Rs"), rows, 1, [rows](grid::SheetModel& sheet) {
        std::mt19937 gen(17);
        std::normal_distribution<double> normal(74.0, 0.01);
        for (int r = 1; r <= rows; ++r)
            sheet.setText(1, r, QString::number(normal(gen), 'f', 4));
    });
}
BENCHMARK(BM_XmrIndividuals)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The rule tests alone on the x and moving-range charts of 100,000 individual values (the x-MR limits).
void BM_XmrRuleTests(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937 gen(17);
    std::normal_distribution<double> normal(74.0, 0.01);
    // mr[0] stays 0 because the first value has no predecessor; it is a placeholder that keeps
    // both vectors the same length, not a range.
    std::vector<double> x(n), mr(n, 0.0);
    double sum = 0, mrSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Rounds to four decimals, as the worksheet text of the x-MR benchmark above does with the
        // same seed and distribution: 74.01234 becomes 74.0123.
        x[i] = std::round(normal(gen) * 1e4) / 1e4;
        sum += x[i];
        if (i > 0) {
            mr[i] = std::fabs(x[i] - x[i - 1]);
            mrSum += mr[i];
        }
    }
    // n values give n - 1 moving ranges, 99,999 for 100,000 values, so n must be at least 2 here.
    const double mean = sum / static_cast<double>(n), mrBar = mrSum / static_cast<double>(n - 1);
    controlcharts::ControlChartSpec one;
    one.shown = x;
    // The order is upper limit, centre, lower limit, then an inner pair, each pair symmetric about
    // the mean. With mean 74 and mrBar 0.01 the limits are 74.0266 and 73.9734, the inner pair
    // about 74.0177 and 73.9823.
    one.limits = controlcharts::ControlLimitSet { mean + 2.66 * mrBar, mean, mean - 2.66 * mrBar,
        mean + 1.7726666666489397 * mrBar, mean - 1.7726666666489397 * mrBar };
    controlcharts::ControlChartSpec two;
    two.shown = mr;
    two.firstPoint = 1;
    // For mrBar 0.01 the upper limit is 0.03267 and the lower one 0. The last two values are only
    // fillers, as this chart has its zone series switched off.
    two.limits = controlcharts::ControlLimitSet { 3.267 * mrBar, mrBar, 0, 0, 0 };
    two.zoneSeries = false;
    const controlcharts::ControlChartOutcome loadedOne = controlcharts::FillControlSeries(one);
    const controlcharts::ControlChartOutcome loadedTwo = controlcharts::FillControlSeries(two);
    for (auto _ : state) {
        state.PauseTiming();
        // The rule tests write their codes into the outcome they are given, so each iteration
        // starts from a fresh copy of the loaded series; the copying is not timed.
        controlcharts::ControlChartOutcome a = loadedOne, b = loadedTwo;
        state.ResumeTiming();
        controlcharts::TestRulesChartOne(a);
        controlcharts::TestRulesChartTwo(b, false);
        benchmark::DoNotOptimize(a.codes.entries().size() + b.codes.entries().size());
        state.counters["codes"] = static_cast<double>(a.codes.entries().size() + b.codes.entries().size());
        state.PauseTiming();
        // Emptied while the clock is stopped: otherwise the destructors at the end of the loop
        // body would free the series and codes in measured time.
        a = {};
        b = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XmrRuleTests)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_XbarSEqualSizes(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    runChartClicks(state, QStringLiteral("mnuBarXS"), rows, cols, [rows, cols](grid::SheetModel& sheet) {
        std::mt19937 gen(19);
        std::normal_distribution<double> normal(50, 4);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 3));
    });
}
// The first argument is the number of rows (subgroups), the second the number of columns (values
// in each), 25,000 cells in all.
BENCHMARK(BM_XbarSEqualSizes)
    ->Args({ 1000, 25 })
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_XbarSVaryingSizes(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    runChartClicks(state, QStringLiteral("mnuBarXS"), rows, 25, [rows](grid::SheetModel& sheet) {
        std::mt19937 gen(23);
        std::normal_distribution<double> normal(50, 4);
        std::uniform_int_distribution<int> size(20, 25);
        for (int r = 1; r <= rows; ++r) {
            // Both bounds of the size are inclusive. A row that draws 22 leaves columns 23 to 25
            // unfilled, while the selection still spans all 25 columns; these gaps are what makes
            // the subgroup sizes vary.
            const int n = size(gen);
            for (int c = 1; c <= n; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 3));
        }
    });
}
BENCHMARK(BM_XbarSVaryingSizes)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
