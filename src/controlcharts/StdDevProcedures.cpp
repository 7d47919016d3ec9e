// The xbar-s and s chart procedures.
#include "controlcharts/StdDevProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlLimitDialogs.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/SChart.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/XbarSChart.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

namespace controlcharts {

namespace {

// Subgroups in rows need at least two columns: a block one column wide is the x-MR chart's data.
// Whole rows (and the whole sheet) take every data column instead.
bool stdDevSelection(shell::OrvexMainMDI& main, const QString& noBlock, const QString& oneColumn)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(noBlock, oneColumn)))
        return false;
    // Reached only once the shared reader has accepted the selection, so the active sheet can be
    // dereferenced here.
    const shell::SheetSelectionInput sel = shell::selectionInput(*activeSheet(main));
    // Whole rows carry -1 in both column ends. Those ends are equal too, so without this test the
    // comparison below would reject them as one column: -1 and -1 pass, 3 and 3 are refused, 3 and
    // 5 pass.
    const bool wholeRows = sel.selCol == -1 && sel.selCol2 == -1;
    if (!wholeRows && sel.selCol == sel.selCol2) {
        warnData(oneColumn);
        return false;
    }
    return true;
}

} // namespace

// Each step can end the procedure before anything is presented: first the selection check, then
// the control data dialog. The block, limits and labels are read after the dialog, from the same
// sheet it was given.
void BarXSView(shell::OrvexMainMDI& main)
{
    if (!stdDevSelection(main, XbarSTexts::NoBlock, XbarSTexts::OneColumn))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    if (!analysis::runControlData(main, sheet))
        return;

    const shell::SharedState& st = main.state();
    XbarSInput in;
    in.block = readSubgroupNumbers(sheet, st);
    takeLimitsAndLabels(in, sheet, st);

    present(main, computeXbarSChart(in),
        { QStringLiteral("mnuBarXS"), ControlWindowKind::TwoCharts, XbarSTexts::Start, true,
            XbarSTexts::ImproperData, XbarSTexts::Cancel });
}

// Unlike the xbar-s procedure, this goes from the selection check straight to the computation,
// which gets the block alone, with no limits or labels.
void SView(shell::OrvexMainMDI& main)
{
    if (!stdDevSelection(main, STexts::NoBlock, STexts::OneColumn))
        return;
    const SubgroupBlock block = readSubgroupNumbers(*activeSheet(main), main.state());
    present(main, computeSChart(block),
        { QStringLiteral("mnuS"), ControlWindowKind::ChartTwoAndGrid, STexts::Start, true,
            STexts::InvalidData, STexts::Cancel });
}

void registerStdDevCharts(shell::CommandTable& table)
{
    // The stored procedures keep this pointer, so the main window must outlive them.
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("BarXSView"), [m](bool) { BarXSView(*m); });
    // The row's action opens the two-limit dialog and does not call BarXSView directly; it only
    // names that procedure, so the string must match the name registered above.
    table.add({ QStringLiteral("mnuBarXS"), shell::ModeXbarS,
        [](shell::OrvexMainMDI& main) { analysis::showControlTwoLimit(main); }, false,
        QStringLiteral("BarXSView") });
    table.addProcedure(QStringLiteral("SView"), [m](bool) { SView(*m); });
    table.add({ QStringLiteral("mnuS"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { SView(main); },
        false, QStringLiteral("SView") });
}

} // namespace controlcharts
