// The xbar-R, xbar and R chart procedures.
#include "controlcharts/ControlChartProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/ControlForm.h"
#include "controlcharts/AttributeChartProcedures.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/IndividualsProcedures.h"
#include "controlcharts/RChart.h"
#include "controlcharts/StdDevProcedures.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/XbarChart.h"
#include "controlcharts/XbarRChart.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <vector>

namespace controlcharts {

void XbarRView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(XbarRTexts::NoBlock, XbarRTexts::OneColumn)))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    // Any block one column wide holds subgroups of one: that is the x-MR chart's data.
    const shell::SheetSelectionInput sel = shell::selectionInput(sheet);
    // Whole selected rows carry -1 in both columns. Without this test -1 == -1 would pass for a
    // one-column block and be refused below.
    const bool wholeRows = sel.selCol == -1 && sel.selCol2 == -1;
    if (!wholeRows && sel.selCol == sel.selCol2) {
        warnData(XbarRTexts::OneColumn);
        return;
    }
    // Comes before the limits and labels are taken from the shared state, which the dialogs fill.
    // A false result ends the run before any window is made.
    if (!analysis::runControlData(main, sheet))
        return;

    const shell::SharedState& st = main.state();
    XbarRInput in;
    in.block = readSubgroupNumbers(sheet, st);
    // Needs in.block filled first: its row count sets how many sample labels are fetched. Typed
    // limits are taken only when UserLimits is set.
    takeLimitsAndLabels(in, sheet, st);

    // The false puts the starting line after the window is created; the cancel text closes the log
    // of a refused run whose refusal brings no cancel line of its own.
    present(main, computeXbarRChart(in),
        { QStringLiteral("mnuBarX-R"), ControlWindowKind::TwoCharts, XbarRTexts::Start, false,
            XbarRTexts::Cancel });
}

// Passes on the block alone, so typed limits and label choices still in the shared state from an
// xbar-R run do not reach this chart.
void XbarView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(XbarTexts::InvalidData, XbarTexts::Fail)))
        return;
    const SubgroupBlock block = readSubgroupNumbers(*activeSheet(main), main.state());
    present(main, computeXbarChart(block),
        { QStringLiteral("mnuBarX"), ControlWindowKind::ChartOneAndGrid, XbarTexts::Start, true,
            XbarTexts::Cancel });
}

// Runs as XbarView does, but with ChartTwoAndGrid, for which filling the window leaves the chart's
// second group as it is unless the chart has limit labels.
void RView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(RTexts::NoBlock, RTexts::Fail)))
        return;
    const SubgroupBlock block = readSubgroupNumbers(*activeSheet(main), main.state());
    present(main, computeRChart(block),
        { QStringLiteral("mnuR"), ControlWindowKind::ChartTwoAndGrid, RTexts::Start, true, RTexts::Cancel });
}

void registerControlCharts(shell::CommandTable& table)
{
    // Captured by value, since this local is gone when a procedure runs later; the main window
    // must still exist then.
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("XbarRView"), [m](bool) { XbarRView(*m); });
    table.addProcedure(QStringLiteral("XbarView"), [m](bool) { XbarView(*m); });
    table.addProcedure(QStringLiteral("RView"), [m](bool) { RView(*m); });
    // The command itself only opens the limit dialog; the last field names the procedure to start
    // from there and must match the name registered above.
    table.add({QStringLiteral("mnuBarX-R"), shell::ModeXbarR,
        [](shell::OrvexMainMDI& main) { analysis::showControlTwoLimit(main); }, false, QStringLiteral("XbarRView")});
    table.add({QStringLiteral("mnuBarX"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { XbarView(main); }});
    table.add({QStringLiteral("mnuR"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { RView(main); }});
    registerAttributeCharts(table);
    registerIndividualCharts(table);
    registerStdDevCharts(table);
}

} // namespace controlcharts
