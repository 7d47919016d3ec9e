// The x-MR and MR chart procedures.
#include "controlcharts/IndividualsProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlLimitDialogs.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/MrChart.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/XmrChart.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

namespace controlcharts {

// Both chart commands follow one path: check the selection, read its cells, compute an outcome and
// hand it to present with the window kind and the log and message texts. The x-MR command puts a
// dialog between reading and computing, while the MR command asks nothing. The registration makes
// both callable by name; the x-MR tool row opens a limit dialog first, the MR row runs its
// procedure directly.
void XRsView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::OneColumn;
    o.noBlockMessage = XmrTexts::InvalidData;
    o.shapeMessage = XmrTexts::NotOneColumn;
    if (!shell::ReadSheetSelection(main, o))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    const shell::SharedState& st = main.state();
    XmrInput in;
    in.block = readSubgroupNumbers(sheet, st);
    // A block without a single number is refused before the label dialog.
    if (!(in.block.numbers ? in.block.numbers->anyData() : parseBlock(in.block).anyData())) {
        warnData(XmrTexts::InvalidData);
        return;
    }
    // Every row is a sample; more than leave the code legend its rows are refused before the dialog too.
    if (refuseBeyondLegendRoom(
            main, static_cast<std::size_t>(in.block.rows), XmrTexts::ImproperData, XmrTexts::Cancel))
        return;
    if (!analysis::runControlData(main, sheet))
        return;
    // Must follow the dialog, which can change the limits and labels held in the shared state.
    takeLimitsAndLabels(in, sheet, st);

    present(main, computeXmrChart(in),
        { QStringLiteral("mnuX-Rs"), ControlWindowKind::TwoCharts, XmrTexts::Start, false,
            XmrTexts::ImproperData, XmrTexts::Cancel });
}

void MRView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::OneColumn;
    o.noBlockMessage = MrTexts::NoBlock;
    o.shapeMessage = XmrTexts::NotOneColumn;
    shell::SelectionResult result;
    if (!shell::ReadSheetSelection(main, o, &result)) {
        // Only the wrong-shape refusal logs a cancel line. It is recognised by its text, so this
        // must stay the string given as shapeMessage.
        if (result.message == XmrTexts::NotOneColumn)
            main.AppendSessionLog(MrTexts::Cancel);
        return;
    }
    const SubgroupBlock block = readSubgroupNumbers(*activeSheet(main), main.state());
    // No check for an empty column is needed here: computeMrChart turns one into a refusal.
    present(main, computeMrChart(block),
        { QStringLiteral("mnuMR"), ControlWindowKind::ChartTwoAndGrid, MrTexts::Start, true, {}, MrTexts::Cancel });
}

void registerIndividualCharts(shell::CommandTable& table)
{
    // The stored procedures keep this pointer, so the main window must outlive the table's use of
    // them.
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("XRsView"), [m](bool) { XRsView(*m); });
    table.add({ QStringLiteral("mnuX-Rs"), shell::ModeXMR,
        [](shell::OrvexMainMDI& main) { analysis::showControlTwoLimit(main); }, false, QStringLiteral("XRsView") });
    table.addProcedure(QStringLiteral("MRView"), [m](bool) { MRView(*m); });
    table.add({ QStringLiteral("mnuMR"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { MRView(main); }, false,
        QStringLiteral("MRView") });
}

} // namespace controlcharts
