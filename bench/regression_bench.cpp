// Simple linear regression of the most pairs its report holds (999,991: a million rows less the report's
// own) with its three windows, and the normality test of 5,000 values, from the click on the tool to the
// filled windows; and the sort of a million residuals alone.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "analysis/ReportRowRoom.h"
#include "regression/Normality.h"
#include "regression/RegressionFit.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Drives the real main window through a menu tool and its scripted dialog, and times that click
// apart from filling the sheet. Both tool benchmarks share one routine, which the enum steers: it
// picks the columns, the tool, the dialog answers and the number of windows expected. The residual
// sort needs no window and runs on its own vector. The macros at the end register all three when
// the program starts, before main hands over to the shared runner.
enum class RegBench { Regression, Normality };

void runRegressionBench(benchmark::State& state, RegBench which)
{
    // The prompter and runner are locals installed by pointer, so they must outlive the main
    // window. The inner block destroys the window first, and the pointers are cleared at the end
    // before the locals go.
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
        // A fixed seed gives every run the same sheet, so times can be compared.
        std::mt19937 gen(7);
        std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
        const int rows
            = which == RegBench::Regression ? analysis::largestDataRows(regression::RegressionRowsAfterPairs) : 5000;
        sheet.setMaxRows(rows + 10);
        for (int r = 1; r <= rows; ++r) {
            const double x = part(gen);
            sheet.setText(1, r, QString::number(x, 'f', 4));
            // The y value comes from the unrounded x: at x = 74.01 it is -0.032 plus noise.
            if (which == RegBench::Regression)
                sheet.setText(2, r, QString::number(-3.2 * (x - 74) + noise(gen), 'f', 5));
        }
        const QString toolName =
            which == RegBench::Regression ? QStringLiteral("mnuSimpleReg") : QStringLiteral("mnuNormalTest");
        menubar::Tool* tool = main.OrvexMDI()->tool(toolName);
        for (auto _ : state) {
            sheet.setSelection(1, 1, which == RegBench::Regression ? 2 : 1, rows);
            // The answer is queued before the click, because the dialog opens and is answered
            // while the click runs.
            if (which == RegBench::Regression)
                runner.expect(analysis::Selection::FormName, [](QDialog* d) {
                    auto* s = static_cast<analysis::Selection*>(d);
                    s->SelList1->setCurrentRow(0);
                    s->SelList2->setCurrentRow(1);
                    s->SelOk->click();
                });
            else
                runner.expect(analysis::NormalityVariable::FormName, [](QDialog* d) {
                    auto* v = static_cast<analysis::NormalityVariable*>(d);
                    v->Estimation->click();
                    v->CmdOk->click();
                });
            tool->click();
            // Counting, picturing and closing the windows stay out of the measured time.
            state.PauseTiming();
            // With ORVEX_SHOTS naming a folder, a picture of each window as it opened (to compare the
            // drawing before and after a change).
            const QString shots = qEnvironmentVariable("ORVEX_SHOTS");
            int open = 0;
            // A window closed in an earlier pass may still be listed, so unloaded or hidden ones
            // are not counted.
            for (shell::DocumentWindow* w : main.documentWindows())
                if (auto* d = qobject_cast<analysis::DataChart*>(w); d && !d->isUnloaded() && d->isVisible()) {
                    ++open;
                    if (!shots.isEmpty()) {
                        QApplication::processEvents();
                        // Names use the row count and the window's place, as in bench-5000-1.png,
                        // so later passes overwrite earlier pictures.
                        d->grab().save(QDir(shots).filePath(QStringLiteral("bench-%1-%2.png").arg(rows).arg(open)));
                    }
                    d->close();
                }
            // A click that opened too few or too many windows is reported as an error, not as a
            // fast time.
            if (open != (which == RegBench::Regression ? 3 : 1)) {
                state.SkipWithError("no filled windows");
                break;
            }
            // Makes the worksheet active again, as it was before the first click, and handles the
            // events left by closing while the clock is stopped.
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}

void BM_RegressionMillion(benchmark::State& state)
{
    runRegressionBench(state, RegBench::Regression);
}
void BM_NormalityFiveThousand(benchmark::State& state)
{
    runRegressionBench(state, RegBench::Normality);
}
// The residuals' sort alone, as the regression sorts them for their normal plot: a million values, the
// working run given again each time as the fit gives it.
void BM_SortMillionResiduals(benchmark::State& state)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> residual(0, 0.004);
    std::vector<double> values(1000000);
    for (double& v : values)
        v = residual(gen);
    std::vector<double> scratch;
    for (auto _ : state) {
        // The result is created and freed inside the pass, so both costs count.
        std::vector<double> sorted = regression::sortedAscending(values, scratch);
        benchmark::DoNotOptimize(sorted.data());
    }
}

BENCHMARK(BM_SortMillionResiduals)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();
// One iteration is fixed so that the library makes no trial runs to choose a count, each of which
// would fill the million-row sheet again.
BENCHMARK(BM_RegressionMillion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_NormalityFiveThousand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
