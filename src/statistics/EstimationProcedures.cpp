// The interval procedures: selection check, dialog, reading, computation, window.
#include "statistics/EstimationProcedures.h"

#include "analysis/DataChart.h"
#include "analysis/EstimationDialogs.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationIntervals.h"
#include "statistics/EstimationWindow.h"

namespace statistics {

namespace {

namespace ET = EstimationTexts;

// The band goes to openReportWindow together with the tool name; the two-sample mean and the
// paired interval use the second band, the other procedures here use this one.
const QString EstAnalysisBand = QStringLiteral("mnuAnalysisMenu");
const QString EstDiffMeanBand = QStringLiteral("mnuDiffMeanSub");

shell::SelectionOptions estOneSampleOptions()
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = QStringLiteral("Select valid data");
    return o;
}

// The one-sample intervals: start line, hidden window, the pooled block, then report or refusal.
void estOneSampleInterval(shell::OrvexMainMDI& main, const QString& tool, const QString& start,
    const QString& completed, const std::function<ReportOutcome(const std::vector<double>&)>& compute)
{
    main.AppendSessionLog(start);
    // Opened before the data are read, so a refusal has to hand the window to refuseReport as
    // well; the two-column procedures compute first and have none to pass.
    analysis::DataChart* w = openReportWindow(main, EstAnalysisBand, tool);
    const grid::SheetModel* sheet = analysisSheet(main);
    // Without a sheet the values are empty rather than the run being cut short, so the outcome
    // still comes from compute and leaves through the same two exits below.
    const std::vector<double> values
        = sheet ? readBlockValues(*sheet, main.state(), true) : std::vector<double> {};
    const ReportOutcome o = compute(values);
    if (o.refused())
        refuseReport(main, *o.refusal, w);
    else
        showReport(main, *w, o.grid, completed);
}

// The proportion intervals: start line, then report or refusal.
void estProportionReport(shell::OrvexMainMDI& main, const QString& tool, const QString& start,
    const QString& completed, const ReportOutcome& o)
{
    // The caller computes o while building the arguments, before this body runs; logging here
    // first keeps the start line ahead of whatever the report or the refusal writes.
    main.AppendSessionLog(start);
    analysis::DataChart* w = openReportWindow(main, EstAnalysisBand, tool);
    if (o.refused())
        refuseReport(main, *o.refusal, w);
    else
        showReport(main, *w, o.grid, completed);
}

} // namespace

void MeanEstView(shell::OrvexMainMDI& main)
{
    // The selection is checked before the dialog, so an unusable one ends the run without asking
    // for a sigma; both early exits come before the start line is logged.
    if (!shell::ReadSheetSelection(main, estOneSampleOptions()))
        return;
    if (!analysis::runEstimation(main))
        return;
    // ResultEstimate is a marker, not a sigma, and is turned into the negative value meanInterval
    // takes as unknown: the marker gives -1.0 and a t interval, an entered 2.5 stays 2.5 and gives
    // a z interval.
    const double sigma
        = main.state().DialogValue2 == shell::ResultEstimate ? -1.0 : main.state().DialogValue2;
    estOneSampleInterval(main, QStringLiteral("mnuMeanEst"), ET::MeanStart, ET::MeanCompleted,
        [sigma](const std::vector<double>& v) { return meanInterval(v, sigma); });
}

void VarianceEstView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, estOneSampleOptions()))
        return;
    estOneSampleInterval(main, QStringLiteral("mnuVarianceEst"), ET::VarianceStart, ET::VarianceCompleted,
        [](const std::vector<double>& v) { return varianceInterval(v); });
}

void RatioEstView(shell::OrvexMainMDI& main)
{
    // The numbers come from the dialog, so no sheet selection is checked; the shared values are
    // read after it returns true.
    if (!analysis::runProportions(main))
        return;
    const shell::SharedState& st = main.state();
    estProportionReport(main, QStringLiteral("mnuRatioEst"), ET::ProportionStart, ET::ProportionCompleted,
        proportionInterval(st.DialogValue1, st.DialogValue2));
}

void RatioProEstView(shell::OrvexMainMDI& main)
{
    if (!analysis::runTwoProportions(main))
        return;
    const shell::SharedState& st = main.state();
    estProportionReport(main, QStringLiteral("mnuRatioProEst"), ET::TwoProportionStart,
        ET::TwoProportionCompleted,
        twoProportionInterval(st.DialogValue1, st.DialogValue2, st.DialogValue3, st.DialogValue4));
}

void DiffMeanView(shell::OrvexMainMDI& main, bool confirmed)
{
    // The set-up wrote its starting line: every way out ends the run in the log (the sigma dialog's
    // Cancel with its own line).
    const grid::SheetModel* sheet = analysisSheet(main);
    if (!confirmed || !sheet) {
        main.AppendSessionLog(ET::TwoMeanSetupCancel);
        return;
    }
    if (!analysis::runTwoEstimation(main))
        return;
    const shell::SharedState& st = main.state();
    // The marker is looked for in DialogValue2 alone; DialogValue1 is passed on as it stands,
    // because the sign of sigma2 is what selects the pooled t case.
    const double sigma2 = st.DialogValue2 == shell::ResultEstimate ? -1.0 : st.DialogValue2;
    // The second column is read only when the first has enough values.
    const std::vector<double> a = readColumn(*sheet, st.SelectedColumn1, st);
    // With one value in the first column b stays empty and twoMeanInterval gets sizes 1 and 0;
    // with two or more the second column is read as well.
    const std::vector<double> b = a.size() < 2 ? std::vector<double> {}
                                               : readColumn(*sheet, static_cast<int>(st.SelectedColumn2), st);
    const ReportOutcome o = twoMeanInterval(a, b, st.DialogValue1, sigma2);
    if (o.refused()) {
        refuseReport(main, *o.refusal);
        return;
    }
    main.AppendSessionLog(ET::TwoMeanStart);
    analysis::DataChart* w = openReportWindow(main, EstDiffMeanBand, QStringLiteral("mnuTwoMean"));
    showReport(main, *w, o.grid, ET::TwoMeanCompleted);
}

void PairedDiffMean(shell::OrvexMainMDI& main, bool confirmed)
{
    // The set-up wrote its starting line, as for the two-sample interval.
    const grid::SheetModel* sheet = analysisSheet(main);
    if (!confirmed || !sheet) {
        main.AppendSessionLog(ET::TwoMeanSetupCancel);
        return;
    }
    const shell::SharedState& st = main.state();
    std::vector<double> x, y;
    // readPairs fills x and y together, so x[i] and y[i] belong to one row; when it fails the
    // vectors are left unused and the run ends with the paired texts.
    if (!readPairs(*sheet, st.SelectedColumn1, static_cast<int>(st.SelectedColumn2), st, x, y)) {
        refuseReport(main, { ET::PairedImproper, ET::PairedCancel });
        return;
    }
    const ReportOutcome o = pairedInterval(x, y);
    if (o.refused()) {
        refuseReport(main, *o.refusal);
        return;
    }
    analysis::DataChart* w = openReportWindow(main, EstDiffMeanBand, QStringLiteral("mnuPaired"));
    showReport(main, *w, o.grid, ET::PairedCompleted);
}

void RatioVariance(shell::OrvexMainMDI& main, bool confirmed)
{
    const grid::SheetModel* sheet = analysisSheet(main);
    // RatioVarStart is logged further down, so leaving here writes no line at all.
    if (!confirmed || !sheet)
        return;
    const shell::SharedState& st = main.state();
    const std::vector<double> a = readColumn(*sheet, st.SelectedColumn1, st);
    const std::vector<double> b = readColumn(*sheet, static_cast<int>(st.SelectedColumn2), st);
    const ReportOutcome o = varianceRatioInterval(a, b);
    if (o.refused()) {
        refuseReport(main, *o.refusal);
        return;
    }
    main.AppendSessionLog(ET::RatioVarStart);
    analysis::DataChart* w = openReportWindow(main, EstAnalysisBand, QStringLiteral("mnuRatioVarEst"));
    showReport(main, *w, o.grid, ET::RatioVarCompleted);
}

} // namespace statistics
