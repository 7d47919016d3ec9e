// Start-up to the first worksheet shown, headless.
#include "BenchRun.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <benchmark/benchmark.h>

static void BM_StartupToFirstWorksheet(benchmark::State& state)
{
    ui::ScriptedPrompter prompter;
    ui::setPrompter(&prompter);
    for (auto _ : state) {
        auto* main = new shell::OrvexMainMDI();
        main->endProgram = [] {};
        main->startUp(QString());
        QApplication::processEvents();
        benchmark::DoNotOptimize(main->documentWindows().size());
        state.PauseTiming();
        // Deleting the window and draining the events it leaves both happen with the clock
        // stopped, so an iteration measures construction, startUp and one round of events, but no
        // teardown.
        delete main;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The prompter is a local of this function, so its registered pointer is cleared before it
    // goes out of scope.
    ui::setPrompter(nullptr);
}
BENCHMARK(BM_StartupToFirstWorksheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
