// The rows of the estimation and test tools and the procedures the column-choice dialog starts.
#include "statistics/StatisticsRegistration.h"

#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationProcedures.h"
#include "statistics/HypothesisProcedures.h"

namespace statistics {

// Fills the command table with the estimation and test tools. Six procedures that take a flag are
// registered by name first, and the tools added last refer to them by those same names while their
// own action opens a column selection. The eight tools in between need no such step: their row
// runs the procedure at once, and the same procedure is also registered by name.
void registerStatistics(shell::CommandTable& table)
{
    using shell::CommandRow;
    using shell::OrvexMainMDI;
    // The lambdas below copy this pointer; capturing the local itself by reference would dangle
    // once the function returns.
    OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("DiffMeanView"), [m](bool c) { DiffMeanView(*m, c); });
    table.addProcedure(QStringLiteral("PairedDiffMean"), [m](bool c) { PairedDiffMean(*m, c); });
    table.addProcedure(QStringLiteral("RatioVariance"), [m](bool c) { RatioVariance(*m, c); });
    table.addProcedure(QStringLiteral("TwoHypothVariance"), [m](bool c) { TwoHypothVariance(*m, c); });
    table.addProcedure(QStringLiteral("TwoHypothMean"), [m](bool c) { TwoHypothMean(*m, c); });
    table.addProcedure(QStringLiteral("TwoHypothPairedMean"), [m](bool c) { TwoHypothPairedMean(*m, c); });

    auto direct = [&table, m](const char* tool, void (*procedure)(OrvexMainMDI&), const char* name) {
        // The flag is dropped because these procedures take the main window alone, which is also
        // why the six above cannot go through this helper.
        table.addProcedure(QString::fromLatin1(name), [m, procedure](bool) { procedure(*m); });
        table.add({ QString::fromLatin1(tool), CommandRow::NoMode,
            [procedure](OrvexMainMDI& main) { procedure(main); }, false, QString::fromLatin1(name) });
    };
    direct("mnuMeanEst", &MeanEstView, "MeanEstView");
    direct("mnuVarianceEst", &VarianceEstView, "VarianceEstView");
    direct("mnuRatioEst", &RatioEstView, "RatioEstView");
    direct("mnuRatioProEst", &RatioProEstView, "RatioProEstView");
    direct("mnuMeanHypoth", &MeanHypothView, "MeanHypothView");
    direct("mnuVarianceHypoth", &VarianceHypothView, "VarianceHypothView");
    direct("mnuRatioHypoth", &RatioHypothView, "RatioHypothView");
    direct("mnuRatioDiffHypoth", &RatioDiffHypothView, "RatioDiffHypothView");

    // The name is plain text, so a misspelling that matches no procedure registered above still
    // compiles.
    auto twoColumn = [&table](const char* tool, int mode, bool level, const char* name) {
        table.add({ QString::fromLatin1(tool), mode,
            [mode, level](OrvexMainMDI& main) {
                // The mode picks the selection: the two mean estimates go to TwoMeanSelect, where
                // level plays no part, and the other four to PopulationSelect. mnuRatioVarEst thus
                // ends in PopulationSelect(main, false), mnuIndependent in PopulationSelect(main,
                // true).
                if (mode == shell::ModeTwoSampleEstimate || mode == shell::ModePairedEstimate)
                    TwoMeanSelect(main);
                else
                    PopulationSelect(main, level);
            },
            true, QString::fromLatin1(name) });
    };
    twoColumn("mnuTwoMean", shell::ModeTwoSampleEstimate, false, "DiffMeanView");
    twoColumn("mnuPaired", shell::ModePairedEstimate, false, "PairedDiffMean");
    twoColumn("mnuRatioVarEst", shell::ModeVarianceRatioEstimate, false, "RatioVariance");
    twoColumn("mnuVarDiffHypoth", shell::ModeTwoVarianceTest, true, "TwoHypothVariance");
    twoColumn("mnuIndependent", shell::ModeTwoSampleTTest, true, "TwoHypothMean");
    twoColumn("mnuHypoPaired", shell::ModePairedTTest, true, "TwoHypothPairedMean");
}

} // namespace statistics
