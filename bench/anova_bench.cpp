// The analyses of variance from the click on their tool to the filled window: a one-way analysis of
// 1,000,000 rows in 100 levels and a balanced two-way analysis of 10 x 10 cells with 1,000 replicates
// each. Selection check, the column dialog (answered by script), block read, computation, grid and chart.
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

// The tool to click, the dialog its click must open, the selection's size, and the row count of
// the result grid that proves the window was filled.
struct AnovaBenchCase {
    const char* tool;
    const char* dialog;
    int columns;
    int rows;
    int expectedMaxRows;
};

// block must hold c.rows lines of c.columns tab-separated fields. It is pasted once, outside the
// timed loop, and every iteration analyses the same cells.
void runAnovaBench(benchmark::State& state, const AnovaBenchCase& c, const QString& block)
{
    // Declared outside the inner block so that both outlive the main window, which is destroyed
    // while they are still installed.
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
        sheet.setMaxRows(c.rows + 10);
        sheet.pasteText(1, 1, block);
        menubar::Tool* tool = main.OrvexMDI()->tool(QString::fromLatin1(c.tool));

        for (auto _ : state) {
            sheet.setSelection(1, 1, c.columns, c.rows);
            // Set before each click, because the dialog opens and is answered while click() runs.
            runner.expect(QString::fromLatin1(c.dialog),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("SelOk"))->click(); });
            tool->click();

            // Checking and closing the result stay out of the measured time.
            state.PauseTiming();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            if (!w || w->DataView()->maxRows() != c.expectedMaxRows)
                state.SkipWithError("no filled window");
            else
                w->close();
            // The worksheet comes back to the front so that the next click finds it active, as the
            // first one did.
            main.mdiArea()->setActiveSubWindow(doc);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}

void BM_OnewayANOVAMillionRows(benchmark::State& state)
{
    std::mt19937 gen(19);
    std::normal_distribution<double> normal(74.002, 0.004);
    QString text;
    text.reserve(20 * 1000000);
    // Levels cycle 1 to 100, 10,000 rows each, their means rising by 0.0001 to a spread of 0.0099.
    // A row such as "100", tab, "74.0119" and the line end takes 13 characters, within the 20
    // reserved.
    for (int r = 0; r < 1000000; ++r)
        text += QString::number(r % 100 + 1) + u'\t'
            + QString::number(normal(gen) + 0.0001 * (r % 100), 'f', 4) + QStringLiteral("\r\n");
    // 100 levels, 12 further rows and 100 * 99 / 2 = 4,950 pairs of levels make 5,062 rows.
    runAnovaBench(state, { "mnuOneway", "Selection", 2, 1000000, 100 + 12 + 100 * 99 / 2 }, text);
}
BENCHMARK(BM_OnewayANOVAMillionRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_TwowayANOVATenByTen(benchmark::State& state)
{
    std::mt19937 gen(23);
    std::normal_distribution<double> normal(50, 2);
    QString text;
    // The cell means are additive, without interaction: 49.6 at i = 1, j = 10 and 50.95 at i = 10,
    // j = 1.
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j)
            for (int k = 0; k < 1000; ++k)
                text += QString::number(i) + u'\t' + QString::number(j) + u'\t'
                    + QString::number(normal(gen) + 0.1 * i - 0.05 * j, 'f', 3) + QStringLiteral("\r\n");
    // 100 cells, 10 levels of each factor and 20 further rows make 140.
    runAnovaBench(state, { "mnuTwoway", "Selection2", 3, 100000, 10 * 10 + 10 + 10 + 20 }, text);
}
BENCHMARK(BM_TwowayANOVATenByTen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
