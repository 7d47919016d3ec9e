// The CUSUM, EWMA and moving-average charts from the click on their tool to the filled window, on
// 100,000 individual values with the sigma estimated; the CV chart (click to window, and its limit
// search alone) on 1,000 subgroups of five.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlDataDialog.h"
#include "analysis/ControlForm.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/ControlOptionDialogs.h"
#include "controlcharts/TimeWeightedCharts.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <functional>
#include <random>

namespace {

// One headless main window with a worksheet of rows x cols normal values (around 74.000 by default).
struct TwBenchWindow {
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    std::unique_ptr<shell::OrvexMainMDI> main;
    shell::OrvexDoc* doc = nullptr;

    TwBenchWindow(int rows, int cols, double mean = 74.0, double sd = 0.01)
    {
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [] {};
        main->startUp(QString());
        QApplication::processEvents();
        doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        sheet.setMaxRows(rows);
        std::mt19937 gen(17);
        std::normal_distribution<double> normal(mean, sd);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 4));
        sheet.setSelection(1, 1, cols, rows);
    }
    ~TwBenchWindow()
    {
        main.reset();
        QApplication::processEvents();
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }

    // Runs the tool with its dialogs answered by `script`; an error when no filled window came.
    void run(benchmark::State& state, const char* tool, int rowsExpected, const std::function<void()>& script)
    {
        menubar::Tool* t = main->OrvexMDI()->tool(QString::fromLatin1(tool));
        for (auto _ : state) {
            script();
            t->click();
            state.PauseTiming();
            auto* form = qobject_cast<analysis::ControlForm*>(main->state().CurrentControlForm.data());
            if (!form || form->DataView()->maxRows() != rowsExpected) {
                const std::string why = ("no filled window: " + prompter.texts().join(u';')).toStdString();
                state.SkipWithError(why.c_str());
                break;
            }
            form->close();
            main->mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    void orderLabels()
    {
        runner.expect(analysis::ControlData::FormName,
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
    }
};

constexpr int twValues = 100000;

void BM_CusumIndividuals(benchmark::State& state)
{
    TwBenchWindow w(twValues, 1);
    w.run(state, "mnuCUSUM", twValues, [&w] {
        w.orderLabels();
        w.runner.expect(analysis::OptionForm::FormName, [](QDialog* d) {
            auto* f = static_cast<analysis::OptionForm*>(d);
            f->Targettxt->setText(QStringLiteral("74"));
            f->estopt->click();
            f->OptionOk->click();
        });
    });
}

void ewmaScript(TwBenchWindow& w, const QString& lambdaOrSpan)
{
    w.orderLabels();
    w.runner.expect(analysis::EWMAForm::FormName, [lambdaOrSpan](QDialog* d) {
        auto* f = static_cast<analysis::EWMAForm*>(d);
        f->Targettxt->setText(QStringLiteral("74"));
        f->estopt->click();
        f->Lamdatxt->setText(lambdaOrSpan);
        f->OptionOk->click();
    });
}

void BM_EwmaIndividuals(benchmark::State& state)
{
    TwBenchWindow w(twValues, 1);
    w.run(state, "mnuEWMA", twValues, [&w] { ewmaScript(w, QStringLiteral("0.1")); });
}

void BM_MovingAverageIndividuals(benchmark::State& state)
{
    TwBenchWindow w(twValues, 1);
    w.run(state, "mnuMA", twValues, [&w] { ewmaScript(w, QStringLiteral("5")); });
}

// Estimated limits: the CV of the data, then the search over the distribution of the sample CV.
void BM_CvChartSubgroups(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TwBenchWindow w(rows, 5, 50.0, 5.0); // a CV near 0.1: inside the search tables
    w.run(state, "mnuCV", rows, [&w] {
        w.runner.expect(analysis::ControlLimit::FormName,
            [](QDialog* d) { static_cast<analysis::ControlLimit*>(d)->Okay->click(); });
        w.orderLabels();
        w.runner.expect(analysis::CVEstimation::FormName,
            [](QDialog* d) { static_cast<analysis::CVEstimation*>(d)->SelectOk->click(); });
    });
}

// The limit search alone, for the subgroup size and CV of the chart above and a wider case.
void BM_CvLimitSearch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double cv = static_cast<double>(state.range(1)) / 10000.0;
    for (auto _ : state) {
        const controlcharts::CvLimits l = controlcharts::CVLimitSearch(n, cv);
        if (!l.found) {
            state.SkipWithError("search ran out");
            break;
        }
        benchmark::DoNotOptimize(l.ucl);
    }
}

BENCHMARK(BM_CusumIndividuals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_EwmaIndividuals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_MovingAverageIndividuals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CvChartSubgroups)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CvLimitSearch)
    ->Args({ 5, 1000 })
    ->Args({ 25, 3000 })
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
