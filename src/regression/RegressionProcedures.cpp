#include "regression/RegressionProcedures.h"

#include "analysis/ColumnChoice.h"
#include "analysis/DataChart.h"
#include "analysis/ReportRowRoom.h"
#include "analysis/TestDialogs.h"
#include "regression/Correlation.h"
#include "regression/Normality.h"
#include "shell/SheetSelection.h"
#include "regression/NormalPlot.h"
#include "regression/RegressionCharts.h"
#include "regression/RegressionFit.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationWindow.h"

namespace regression {

namespace {

// The grid written and fitted away from its view, which would otherwise follow every cell. The view
// takes the grid when its page is first shown: a window opening on its chart sets nothing up for a
// million rows until the user turns to the data.
void regWriteDetached(analysis::DataChart& w, const statistics::ReportGrid& report)
{
    grid::SheetView& view = *w.dataViewWidget();
    view.setSheetModel(nullptr);
    statistics::ReportRunExtents extents;
    statistics::writeReportGrid(*w.DataView(), report, &extents);
    statistics::fitReportColumns(*w.DataView(), report, &extents);
    grid::setSheetModelWhenShown(view, w.DataView());
}

}  // namespace

void RegressionView(shell::OrvexMainMDI& main, bool confirmed)
{
    namespace RT = RegressionTexts;
    namespace CT = RegressionChartTexts;
    const grid::SheetModel* sheet = statistics::analysisSheet(main);
    if (!confirmed || !sheet)
        return;
    const shell::SharedState& st = main.state();
    std::vector<double> x, y;
    LineFit fit;
    ResidualNormality res;
    // Pairs by row; a row with only one of its two values is improper data.
    if (!statistics::readPairs(*sheet, static_cast<int>(st.SelectedColumn1), static_cast<int>(st.SelectedColumn2), st,
                               x, y)) {
        statistics::refuseReport(main, {RT::Improper, RT::Cancel});
        return;
    }
    // The report's tables follow the pairs in the grid: pairs that leave them no room are refused before
    // any window, rather than shown without them.
    constexpr int largest = analysis::largestDataRows(RegressionRowsAfterPairs);
    if (x.size() > static_cast<std::size_t>(largest)) {
        statistics::refuseReport(
            main, {analysis::tooManyRowsMessage(RT::Improper, largest, QStringLiteral("pairs")), RT::Cancel});
        return;
    }
    if (!fitLine(x, y, fit) || !residualNormality(fit, res)) {
        statistics::refuseReport(main, {RT::Improper, RT::Cancel});
        return;
    }
    // First window: the report and the residuals against the fitted values.
    analysis::DataChart* first = analysis::DataChart::create(main, QStringLiteral("mnuAutoReg"),
                                                             QStringLiteral("mnuSimpleReg"),
                                                             shell::WindowKind::KindChartAndGrid);
    regWriteDetached(*first, regressionGrid(x, y, fit, res));
    // The normal scores now stand in the grid: their memory takes the normal plot's heights.
    fillResidualChart(first->DataChartView()->model(), fit);
    if (!sheet->isBlockSelected()) {
        ui::prompter().message(QStringLiteral("Select valid data"), ui::Buttons::Ok, ui::Icon::Exclamation,
                               QStringLiteral("Confirmation Data"));
        first->giveUp();
        return;
    }
    first->showFilled();
    main.AppendSessionLog(RT::Completed);

    // Second window: the residuals on a normal probability plot and their W.
    analysis::DataChart* second = analysis::DataChart::create(main, QStringLiteral("mnuAnalysisMenu"),
                                                              QStringLiteral("mnuNormalTest"),
                                                              shell::WindowKind::KindChartAndGrid);
    fillNormalPlot(second->DataChartView()->model(), std::move(res.sorted), res.mean, res.sigma, CT::ResidualPlotHeader,
                   std::move(res.scores));
    regWriteDetached(*second, normalityGrid(CT::ResidualReportTitle, res.w, 6, fit.n));
    second->showFilled(0);

    // Third window: the pairs and the fitted line.
    main.AppendSessionLog(CT::ScatterStart);
    analysis::DataChart* third = analysis::DataChart::create(main, QStringLiteral("mnuBasicTool"),
                                                             QStringLiteral("mnuDotplot"),
                                                             shell::WindowKind::KindChartOnly);
    grid::SheetView& view = *third->dataViewWidget();
    view.setSheetModel(nullptr);
    fillDeviationTable(*third->DataView(), fit);
    // The window shows its chart only: its grid view takes the million rows only if it is ever shown.
    grid::setSheetModelWhenShown(view, third->DataView());
    fillRegressionScatter(third->DataChartView()->model(), fit, std::move(x), std::move(y), third->caption());
    third->showFilled();
    main.AppendSessionLog(CT::ScatterCompleted);
}

void CorrelationAnalysis(shell::OrvexMainMDI& main, bool confirmed)
{
    if (!confirmed) {
        ui::prompter().message(CorrelationTexts::NotConfirmed, ui::Buttons::Ok, ui::Icon::Exclamation,
                               QStringLiteral("Confirmation Data"));
        return;
    }
    const grid::SheetModel* sheet = statistics::analysisSheet(main);
    if (!sheet)
        return;
    shell::SharedState& st = main.state();
    const int c1 = static_cast<int>(st.SelectedColumn1), c2 = static_cast<int>(st.SelectedColumn2);
    std::vector<double> x, y;
    // Pairs by row: an empty cell is a missing value, not a zero, and a row with one value is improper.
    if (!statistics::readPairs(*sheet, c1, c2, st, x, y)) {
        statistics::refuseReport(main, {CorrelationTexts::Improper, CorrelationTexts::Cancel});
        return;
    }
    const statistics::ReportOutcome o =
        correlationReport(x, y, static_cast<double>(st.HypothDifference), st.DialogValue4, c1, c2);
    if (o.refused()) {
        statistics::refuseReport(main, *o.refusal);
        return;
    }
    analysis::DataChart* w =
        statistics::openReportWindow(main, QStringLiteral("mnuAutoReg"), QStringLiteral("mnuCorrelation"));
    st.DialogValue4 = st.DialogValue4 / 100;
    statistics::showReport(main, *w, o.grid, CorrelationTexts::Completed);
}

void NormalTestView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = QStringLiteral("Select valid data");
    if (!shell::ReadSheetSelection(main, o))
        return;
    if (!analysis::runNormalityVariable(main))
        return;
    const shell::SharedState& st = main.state();
    // A given standard deviation must be positive: the reference normal is undefined otherwise.
    if (st.DialogValue2 != shell::ResultEstimateMeanSigma && !(st.DialogValue2 > 0)) {
        statistics::refuseReport(main, {NormalityTexts::Improper, NormalityTexts::Cancel});
        return;
    }
    const grid::SheetModel* sheet = statistics::analysisSheet(main);
    const std::vector<double> values =
        sheet ? statistics::readBlockValues(*sheet, st, true) : std::vector<double>{};
    NormalitySample sample;
    const statistics::ReportOutcome r = normalityReport(values, &sample);
    if (r.refused()) {
        statistics::refuseReport(main, *r.refusal);
        return;
    }
    analysis::DataChart* w = analysis::DataChart::create(main, QStringLiteral("mnuAnalysisMenu"),
                                                         QStringLiteral("mnuNormalTest"),
                                                         shell::WindowKind::KindChartAndGrid);
    // The reference line: the estimates, or the mean and standard deviation the user gave.
    const bool estimate = st.DialogValue2 == shell::ResultEstimateMeanSigma;
    fillNormalPlot(w->DataChartView()->model(), std::move(sample.sorted), estimate ? sample.mean : st.DialogValue1,
                   estimate ? sample.sigma : st.DialogValue2, QStringLiteral("Normal Probability Plot"));
    regWriteDetached(*w, r.grid);
    w->showFilled(1);
    main.AppendSessionLog(NormalityTexts::Completed);
}

void registerRegression(shell::CommandTable& table)
{
    using shell::CommandRow;
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("RegressionView"), [m](bool c) { RegressionView(*m, c); });
    table.add({QStringLiteral("mnuSimpleReg"), shell::ModeRegression,
               [](shell::OrvexMainMDI& main) { analysis::VariableSelect(main); }, true,
               QStringLiteral("RegressionView")});
    table.addProcedure(QStringLiteral("NormalTestView"), [m](bool) { NormalTestView(*m); });
    table.add({QStringLiteral("mnuNormalTest"), CommandRow::NoMode,
               [](shell::OrvexMainMDI& main) { NormalTestView(main); }, false, QStringLiteral("NormalTestView")});
    table.addProcedure(QStringLiteral("CorrelationAnalysis"), [m](bool c) { CorrelationAnalysis(*m, c); });
    table.add({QStringLiteral("mnuCorrelation"), shell::ModeCorrelation,
               [](shell::OrvexMainMDI& main) { statistics::PopulationSelect(main, true); }, true,
               QStringLiteral("CorrelationAnalysis")});
}

}  // namespace regression
