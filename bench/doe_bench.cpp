// Two-way design of 20 x 20 levels with 10 replicates: generating the sheet through its dialog, and
// analysing it from its button to the filled result window.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
#include "doe/DesignDialogs.h"
#include "doe/DesignProcedures.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times the making of a two-way design sheet and the analysis of two-way and factorial sheets,
// each inside a main window whose dialogs are answered by script. A shared wrapper builds the
// window, hands it to the benchmark's body and tears it down afterwards. The bodies pass results
// along through the main window's state, which holds the current design sheet and the current
// result window. Checks and closing run with the clock paused.
constexpr int Levels = 20;
constexpr int Replicates = 10;

// Queues the dialog's answer first, since the dialog opens inside the tool's click, then takes the
// new sheet from the main window's state. Returns null when the current design sheet is missing or
// of another type.
shell::DOEDoc* makeSheet(shell::OrvexMainMDI& main, ui::ScriptedDialogRunner& runner)
{
    runner.expect(QStringLiteral("DOETwoFactor"), [](QDialog* d) {
        auto* f = static_cast<doe::DOETwoFactor*>(d);
        // List rows count from 0, so index 19 picks the twentieth entry.
        f->ALevel->setCurrentRow(Levels - 1);
        f->BLevel->setCurrentRow(Levels - 1);
        f->TotalRepeat->setText(QString::number(Replicates));
        f->Ok->click();
    });
    main.OrvexMDI()->tool(QStringLiteral("mnuTwoDesign"))->click();
    return qobject_cast<shell::DOEDoc*>(main.state().CurrentDesignSheet.data());
}

// Runs body while the scripted prompter and runner are installed. The main window lives only in
// the inner block, so body must not keep references to it, and it is destroyed before the two
// global pointers are cleared.
template <class Body> void withMainWindow(benchmark::State& state, Body body)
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
        body(state, main, runner);
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}

void BM_TwowayDesignSheet(benchmark::State& state)
{
    withMainWindow(
        state, [](benchmark::State& st, shell::OrvexMainMDI& main, ui::ScriptedDialogRunner& runner) {
            for (auto _ : st) {
                shell::DOEDoc* doc = makeSheet(main, runner);
                st.PauseTiming();
                // A complete sheet has 20 * 10 + 1 = 201 rows; any other count is reported as a
                // missing sheet.
                if (!doc || doc->DOESheet()->maxRows() != Levels * Replicates + 1) {
                    st.SkipWithError("no design sheet");
                    break;
                }
                doc->close();
                QApplication::processEvents();
                st.ResumeTiming();
            }
        });
}
BENCHMARK(BM_TwowayDesignSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_TwowayDesignAnalysis(benchmark::State& state)
{
    withMainWindow(
        state, [](benchmark::State& st, shell::OrvexMainMDI& main, ui::ScriptedDialogRunner& runner) {
            // The sheet is made and filled once, before the loop, so neither step is timed here.
            shell::DOEDoc* doc = makeSheet(main, runner);
            std::mt19937 gen(5);
            std::normal_distribution<double> normal(74, 0.01);
            // 20 columns of 200 rows give 4,000 readings, which is 20 * 20 cells of 10 replicates.
            for (int c = 1; c <= Levels; ++c)
                for (int r = 1; r <= Levels * Replicates; ++r)
                    doc->DOESheet()->setText(c, r, QString::number(normal(gen), 'f', 3));
            for (auto _ : st) {
                // The previous pass closed a result window, so the design sheet is made active
                // again before its button's handler is called directly.
                main.mdiArea()->setActiveSubWindow(doc);
                doc->DOESheet_ButtonClicked();
                st.PauseTiming();
                auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
                // The expected report has 2 * 20 + 20 * 20 + 20 = 460 rows. The message tells a
                // missing window from one of the wrong size.
                if (!w || w->DataView()->maxRows() != Levels * 2 + Levels * Levels + 20) {
                    st.SkipWithError(w ? "unexpected report size" : "no filled window");
                    break;
                }
                w->close();
                QApplication::processEvents();
                st.ResumeTiming();
            }
        });
}
BENCHMARK(BM_TwowayDesignAnalysis)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// A 2^5 design with 100 replicates (one more than the dialog offers, so the sheet is made directly),
// analysed from its button to the filled window.
void BM_FactorialAnalysis(benchmark::State& state)
{
    withMainWindow(state, [](benchmark::State& st, shell::OrvexMainMDI& main, ui::ScriptedDialogRunner&) {
        doe::DesignVariables& vars = doe::designVariables(main);
        // The parameters must be in place before DOEDesign, which is passed only the window and
        // the kind of design. The runner stays unused because no dialog opens.
        vars.DesignFactorCount = 5;
        vars.DesignReplicates = 100;
        doe::DOEDesign(main, doe::DesignFactorial);
        auto* doc = qobject_cast<shell::DOEDoc*>(main.state().CurrentDesignSheet.data());
        std::mt19937 gen(7);
        std::normal_distribution<double> normal(74, 0.01);
        // Here a row is one of the 2^5 = 32 treatments and a column one of the 100 replicates,
        // giving 3,200 readings.
        for (int t = 1; t <= 32; ++t)
            for (int j = 1; j <= 100; ++j)
                doc->DOESheet()->setText(j, t, QString::number(normal(gen), 'f', 3));
        for (auto _ : st) {
            main.mdiArea()->setActiveSubWindow(doc);
            doc->DOESheet_ButtonClicked();
            st.PauseTiming();
            auto* w = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            // 32 treatments make a report of 2 * 32 + 4 = 68 rows.
            if (!w || w->DataView()->maxRows() != 2 * 32 + 4) {
                st.SkipWithError(w ? "unexpected report size" : "no filled window");
                break;
            }
            w->close();
            QApplication::processEvents();
            st.ResumeTiming();
        }
    });
}
BENCHMARK(BM_FactorialAnalysis)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
