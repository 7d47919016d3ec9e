// The test procedures: selection check, dialog, reading, computation, window.
#include "statistics/HypothesisProcedures.h"

#include "analysis/DataChart.h"
#include "analysis/TestDialogs.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationWindow.h"
#include "statistics/HypothesisTests.h"

namespace statistics {

namespace {

namespace HT = HypothesisTexts;

const QString HypTestBand = QStringLiteral("mnuAnalysisMenu");
const QString HypTwoMeanBand = QStringLiteral("mnuHypotheses");

shell::SelectionOptions hypSelectionOptions()
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = QStringLiteral("Select valid data");
    return o;
}

// An accepted test leaves the level as a fraction in its slot, as the program always has.
void hypKeepLevelAsFraction(shell::OrvexMainMDI& main)
{
    main.state().DialogValue4 = main.state().DialogValue4 / 100;
}

// The tests that open their window before reading: report, or the refusal that gives it up.
void hypFinishOpened(
    shell::OrvexMainMDI& main, analysis::DataChart* w, const ReportOutcome& o, const QString& completed)
{
    if (o.refused()) {
        refuseReport(main, *o.refusal, w);
        return;
    }
    hypKeepLevelAsFraction(main);
    showReport(main, *w, o.grid, completed);
}

// The two-column tests, which open their window only for accepted data.
void hypFinishTwoColumn(shell::OrvexMainMDI& main, const ReportOutcome& o, const QString& start,
    const QString& band, const QString& tool, const QString& completed)
{
    if (o.refused()) {
        refuseReport(main, *o.refusal);
        return;
    }
    if (!start.isEmpty())
        main.AppendSessionLog(start);
    analysis::DataChart* w = openReportWindow(main, band, tool);
    hypKeepLevelAsFraction(main);
    showReport(main, *w, o.grid, completed);
}

} // namespace

void MeanHypothView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, hypSelectionOptions()))
        return;
    if (!analysis::runMeanHypoth(main))
        return;
    main.AppendSessionLog(HT::MeanStart);
    analysis::DataChart* w = openReportWindow(main, HypTestBand, QStringLiteral("mnuMeanHypoth"));
    const grid::SheetModel* sheet = analysisSheet(main);
    const shell::SharedState& st = main.state();
    const std::vector<double> values = sheet ? readBlockValues(*sheet, st, false) : std::vector<double> {};
    const double sigma = st.DialogValue2 == shell::ResultEstimate ? -1.0 : st.DialogValue2;
    hypFinishOpened(main, w, meanTest(values, st.DialogValue3, sigma, st.DialogValue4), HT::MeanCompleted);
}

void VarianceHypothView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, hypSelectionOptions()))
        return;
    if (!analysis::runMeanHypoth(main, true))
        return;
    main.AppendSessionLog(HT::VarianceStart);
    analysis::DataChart* w = openReportWindow(main, HypTestBand, QStringLiteral("mnuVarianceHypoth"));
    const grid::SheetModel* sheet = analysisSheet(main);
    const shell::SharedState& st = main.state();
    const std::vector<double> values = sheet ? readBlockValues(*sheet, st, false) : std::vector<double> {};
    hypFinishOpened(main, w, varianceTest(values, st.DialogValue3, st.DialogValue4), HT::VarianceCompleted);
}

void RatioHypothView(shell::OrvexMainMDI& main)
{
    if (!analysis::runHypothProportion(main))
        return;
    main.AppendSessionLog(HT::ProportionStart);
    analysis::DataChart* w = openReportWindow(main, HypTestBand, QStringLiteral("mnuRatioHypoth"));
    const shell::SharedState& st = main.state();
    hypFinishOpened(main, w,
        proportionTest(st.DialogValue1, st.DialogValue2, st.DialogValue3, st.DialogValue4),
        HT::ProportionCompleted);
}

void RatioDiffHypothView(shell::OrvexMainMDI& main)
{
    if (!analysis::runTwoHypothProportion(main))
        return;
    main.AppendSessionLog(HT::TwoProportionStart);
    analysis::DataChart* w = openReportWindow(main, HypTestBand, QStringLiteral("mnuRatioDiffHypoth"));
    const shell::SharedState& st = main.state();
    hypFinishOpened(main, w,
        twoProportionTest(st.DialogValue1, st.DialogValue3, st.DialogValue2, st.DialogValue5,
            st.HypothDifference, st.DialogValue4),
        HT::TwoProportionCompleted);
}

void TwoHypothMean(shell::OrvexMainMDI& main, bool confirmed)
{
    const grid::SheetModel* sheet = analysisSheet(main);
    if (!confirmed || !sheet)
        return;
    const shell::SharedState& st = main.state();
    const int c1 = st.SelectedColumn1, c2 = static_cast<int>(st.SelectedColumn2);
    const std::vector<double> a = readColumn(*sheet, c1, st);
    const std::vector<double> b = a.size() < 2 ? std::vector<double> {} : readColumn(*sheet, c2, st);
    hypFinishTwoColumn(main, twoMeanTest(a, b, c1, c2, st.DialogValue4), HT::TwoMeanStart, HypTwoMeanBand,
        QStringLiteral("mnuIndependent"), HT::TwoMeanCompleted);
}

void TwoHypothPairedMean(shell::OrvexMainMDI& main, bool confirmed)
{
    main.AppendSessionLog(HT::PairedStart);
    const grid::SheetModel* sheet = analysisSheet(main);
    if (!confirmed || !sheet) {
        main.AppendSessionLog(HT::PairedCancel);
        return;
    }
    const shell::SharedState& st = main.state();
    std::vector<double> x, y;
    if (!readPairs(*sheet, st.SelectedColumn1, static_cast<int>(st.SelectedColumn2), st, x, y)) {
        refuseReport(main, { HT::PairedImproper, HT::PairedCancel });
        return;
    }
    hypFinishTwoColumn(main, pairedTest(x, y, st.HypothDifference, st.DialogValue4), {}, HypTwoMeanBand,
        QStringLiteral("mnuHypoPaired"), HT::PairedCompleted);
}

void TwoHypothVariance(shell::OrvexMainMDI& main, bool confirmed)
{
    const grid::SheetModel* sheet = analysisSheet(main);
    if (!confirmed || !sheet)
        return;
    const shell::SharedState& st = main.state();
    const int c1 = st.SelectedColumn1, c2 = static_cast<int>(st.SelectedColumn2);
    const std::vector<double> a = readColumn(*sheet, c1, st);
    const std::vector<double> b = a.size() < 2 ? std::vector<double> {} : readColumn(*sheet, c2, st);
    hypFinishTwoColumn(main, twoVarianceTest(a, b, c1, c2, st.DialogValue4), HT::TwoVarianceStart,
        HypTestBand, QStringLiteral("mnuVarDiffHypoth"), HT::TwoVarianceCompleted);
}

} // namespace statistics
