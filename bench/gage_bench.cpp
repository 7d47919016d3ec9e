// The gage study from the press of the sheet's "Start analysis" button to the filled report window, on
// a study of 1,000 parts x 10 appraisers x 5 replicates (50,000 readings).
#include "BenchMain.h"
#include "Families.h"
#include "analysis/DataChart.h"
#include "gage/GageProcedures.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times a gage study from the handler of the sheet's button to the finished report window. The
// study's parameters are written into the main window's gage settings, the design sheet is made
// from them and filled with simulated readings, all before the timed loop. Each pass then
// activates the sheet, runs the analysis and, with the clock paused, checks and closes the report.
void BM_GageStudy(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    const int appraisers = static_cast<int>(state.range(1));
    const int replicates = static_cast<int>(state.range(2));
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        // The dialog's lists stop at 100 parts; the sheet itself takes any size.
        gage::GageParameters& p = gage::gageParameters(main);
        // These must be set before GageDesign, which gets no sizes as arguments.
        p.GageParts = parts;
        p.GageAppraisers = static_cast<short>(appraisers);
        p.GageReplicates = replicates;
        p.GageTolerance = 0.5;
        gage::GageDesign(main, 1);
        auto* doc = qobject_cast<shell::DOEDoc*>(main.state().CurrentDesignSheet.data());
        grid::SheetModel& sheet = *doc->DOESheet();
        std::mt19937 gen(23);
        // A reading is its part's mean plus its appraiser's bias plus fresh noise. The part spread
        // of 0.2 is ten times the appraiser spread and twenty times the noise.
        std::normal_distribution<double> part(10.0, 0.2), appraiser(0.0, 0.02), repeat(0.0, 0.01);
        std::vector<double> partMean(static_cast<std::size_t>(parts)), bias(static_cast<std::size_t>(appraisers));
        // Means and biases are drawn once, ahead of the readings, so a part keeps one mean for all
        // appraisers and an appraiser one bias for all parts.
        for (double& m : partMean)
            m = part(gen);
        for (double& b : bias)
            b = appraiser(gen);
        // A column is a part, and each appraiser takes a run of 5 consecutive rows: a = 2, t = 3
        // lands in row 2 * 5 + 3 = 13, and the last reading is in row 50.
        for (int j = 1; j <= parts; ++j)
            for (int a = 0; a < appraisers; ++a)
                for (int t = 1; t <= replicates; ++t)
                    sheet.setText(j, a * replicates + t,
                        QString::number(partMean[static_cast<std::size_t>(j - 1)]
                                + bias[static_cast<std::size_t>(a)] + repeat(gen),
                            'f', 4));
        QApplication::processEvents();

        for (auto _ : state) {
            main.mdiArea()->setActiveSubWindow(doc);
            doc->DOESheet_ButtonClicked();
            state.PauseTiming();
            auto* window = qobject_cast<analysis::DataChart*>(main.state().CurrentDataChart.data());
            if (!window || window->DataView()->maxRows() != 24) {
                // The prompter's recorded texts go into the error, so a message raised during the
                // analysis shows why there is no report.
                const std::string why = ("no filled window: " + prompter.texts().join(u';')).toStdString();
                state.SkipWithError(why.c_str());
                break;
            }
            window->close();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
}
BENCHMARK(BM_GageStudy)
    ->Args({ 1000, 10, 5 })
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
