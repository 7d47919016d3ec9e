#include "regression/RegressionProcedures.h"

#include "analysis/ColumnChoice.h"
#include "analysis/DataChart.h"
#include "analysis/TestDialogs.h"
#include "regression/Correlation.h"
#include "regression/Normality.h"
#include "shell/SheetSelection.h"
#include "regression/RegressionFit.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"
#include "statistics/EstimationColumnChoice.h"
#include "statistics/EstimationWindow.h"

namespace regression {

void RegressionView(shell::OrvexMainMDI& main, bool confirmed)
{
    const grid::SheetModel* sheet = statistics::analysisSheet(main);
    if (!confirmed || !sheet)
        return;
    const shell::SharedState& st = main.state();
    std::vector<double> x, y;
    // Pairs by row; a row with only one of its two values is improper data.
    if (!statistics::readPairs(*sheet, static_cast<int>(st.SelectedColumn1), static_cast<int>(st.SelectedColumn2), st,
                               x, y)) {
        statistics::refuseReport(main, {RegressionTexts::Improper, RegressionTexts::Cancel});
        return;
    }
    const statistics::ReportOutcome o = regressionReport(x, y);
    if (o.refused()) {
        statistics::refuseReport(main, *o.refusal);
        return;
    }
    analysis::DataChart* w =
        statistics::openReportWindow(main, QStringLiteral("mnuAutoReg"), QStringLiteral("mnuSimpleReg"));
    statistics::showReport(main, *w, o.grid, RegressionTexts::Completed);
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
    const statistics::ReportOutcome r = normalityReport(values);
    if (r.refused()) {
        statistics::refuseReport(main, *r.refusal);
        return;
    }
    analysis::DataChart* w =
        statistics::openReportWindow(main, QStringLiteral("mnuAnalysisMenu"), QStringLiteral("mnuNormalTest"));
    statistics::showReport(main, *w, r.grid, NormalityTexts::Completed);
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
