// The analyses the shared dialogs start, by dialog and mode.
#include "analysis/ModeProcedures.h"

#include "shell/SharedState.h"

#include <iterator>

namespace analysis {

namespace {

// Mode 14 serves two tools: the two-way analysis of variance through Selection2, the line graph through
// GraphSelection.
const ModeProcedure Rows[] = {
    { "Selection", shell::ModeScatter, "ScatterSelectView" },
    { "Selection", shell::ModePareto, "ParetoSelectView" },
    { "Selection", shell::ModePChart, "PSelectView" },
    { "Selection", shell::ModeUChart, "USelectView" },
    { "Selection", shell::ModeTwoSampleEstimate, "DiffMeanView" },
    { "Selection", shell::ModePairedEstimate, "PairedDiffMean" },
    { "Selection", shell::ModeVarianceRatioEstimate, "RatioVariance" },
    { "Selection", shell::ModeTwoVarianceTest, "TwoHypothVariance" },
    { "Selection", shell::ModeTwoSampleTTest, "TwoHypothMean" },
    { "Selection", shell::ModePairedTTest, "TwoHypothPairedMean" },
    { "Selection", shell::ModeCorrelation, "CorrelationAnalysis" },
    { "Selection", shell::ModeRegression, "RegressionView" },
    { "Selection", shell::ModeOnewayAnova, "OnewayANOVA" },
    { "Selection", shell::ModePieChart, "PieChartRun" },
    { "Selection2", shell::ModeTwowayOrLineGraph, "TwowayANOVA" },
    { "GraphSelection", shell::ModeTwowayOrLineGraph, "DotPlotView" },
    { "GraphSelection", shell::ModeBarChart, "BarPlotView" },
    { "GraphSelection", shell::ModeRadarChart, "RaderPlotView" },
    { "ControlLimit", shell::ModeNpChart, "PnView" },
    { "ControlLimit", shell::ModeCChart, "CView" },
    { "ControlLimit", shell::ModeCVChart, "CVChartView" },
    { "ControlTwoLimit", shell::ModeXbarR, "XbarRView" },
    { "ControlTwoLimit", shell::ModeXMR, "XRsView" },
    { "ControlTwoLimit", shell::ModeXbarS, "BarXSView" },
};

} // namespace

// The span views the constant table itself, so nothing is copied and it stays valid while the
// program runs. Its rows come in table order.
std::span<const ModeProcedure> modeProcedures()
{
    return { std::begin(Rows), std::end(Rows) };
}

// Scans the table for the first row where both the mode and the dialog agree. The mode alone is
// not enough: ModeTwowayOrLineGraph gives "TwowayANOVA" when asked for "Selection2" but
// "DotPlotView" when asked for "GraphSelection". A second row with the same pair would never be
// reached.
QString modeProcedure(const QString& dialog, int mode)
{
    // The integer is compared first, so the dialog name is compared only for rows of the wanted
    // mode.
    for (const ModeProcedure& row : Rows)
        if (row.mode == mode && dialog == QLatin1String(row.dialog))
            return QString::fromLatin1(row.procedure);
    // No match is not treated as an error here. The selection dialogs test the result with
    // isEmpty(), skip the call and still close.
    return {};
}

} // namespace analysis
