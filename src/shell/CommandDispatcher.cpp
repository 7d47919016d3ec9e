// The command table. Rows appear here as their targets are built; a name without a row does nothing.
#include "shell/CommandDispatcher.h"

#include "analysis/ControlLimitDialogs.h"
#include "controlcharts/ControlChartProcedures.h"
#include "distributions/DistributionForm.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/system/ExternalTools.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/DialogRunner.h"
#include "shell/CellFormatting.h"
#include "shell/DateDialogs.h"
#include "shell/EditCommands.h"
#include "shell/FindReplace.h"
#include "shell/InformationDialog.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/RenameDialogs.h"

namespace shell {

namespace {

// Select all: from the header column and row to the grid's last column and row, not only the data.
void selectAll(OrvexMainMDI& main)
{
    if (auto* doc = qobject_cast<OrvexDoc*>(main.activeChild())) {
        grid::SheetModel* sheet = doc->OrvexSheet();
        sheet->setSelection(0, 0, sheet->maxCols(), sheet->maxRows());
    }
}

void startProgram(const sys::ProgramChoice& program, const QString& what)
{
    if (!sys::startDetached(program))
        ui::prompter().message(QStringLiteral("No %1 program was found on this computer.").arg(what),
                               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Confirmation"));
}

}  // namespace

CommandDispatcher::CommandDispatcher(OrvexMainMDI* main) : main_(main)
{
    build();
    controlcharts::registerProcedures(*main_);
}

void CommandDispatcher::build()
{
    OrvexMainMDI* m = main_;
    rows_ = {
        {QStringLiteral("mnuNew"), [m] { m->FileNew(); }},
        {QStringLiteral("mnuExit"), [m] { m->FileExit(); }},
        {QStringLiteral("mnuStandardToolbar"), [m] { m->StandardToolbarToggle(); }},
        {QStringLiteral("mnuFormatToolbar"), [m] { m->FormatToolbarToggle(); }},
        {QStringLiteral("mnuStatusBar"), [m] { m->StatusBarToggle(); }},
        {QStringLiteral("mnuTileH"), [m] { m->WindowTileHorizontal(); }},
        {QStringLiteral("mnuTileV"), [m] { m->WindowTileVertical(); }},
        {QStringLiteral("mnuCascade"), [m] { m->WindowCascade(); }},
        {QStringLiteral("mnuArrangeIcons"), [m] { m->WindowArrangeIcons(); }},
        {QStringLiteral("mnuSelectAll"), [m] { selectAll(*m); }},
        {QStringLiteral("mnuSession"), [m] { m->SessionToggle(); }},
        {QStringLiteral("mnuInformation"),
         [m] {
             auto* dlg = new Information(m);
             ui::showModal(dlg);
         }},
        {QStringLiteral("mnuSort"), [m] { SortToggle(*m); }},
        {QStringLiteral("mnuCellType"), [m] { CellTypeShow(*m); }},
        {QStringLiteral("mnuCut"), [m] { EditCut(*m); }},
        {QStringLiteral("mnuCopy"), [m] { EditCopy(*m); }},
        {QStringLiteral("mnuPaste"), [m] { EditPaste(*m); }},
        {QStringLiteral("mnuChartDataCopy"), [m] { ResultCopy(*m); }},
        {QStringLiteral("mnuDel"), [m] { WorkSheetDel(*m); }},
        {QStringLiteral("mnuInsertRow"), [m] { RowColInsertDelete(*m, 1); }},
        {QStringLiteral("mnuInsertCol"), [m] { RowColInsertDelete(*m, 2); }},
        {QStringLiteral("mnuDelRow"), [m] { RowColInsertDelete(*m, 3); }},
        {QStringLiteral("mnuDelCol"), [m] { RowColInsertDelete(*m, 4); }},
        {QStringLiteral("mnuFind"), [m] { FindReplaceShow(*m, FindModeFind); }},
        {QStringLiteral("mnuFindNext"), [m] { FindReplaceShow(*m, FindModeNext); }},
        {QStringLiteral("mnuReplace"), [m] { FindReplaceShow(*m, FindModeReplace); }},
        {QStringLiteral("mnuWorkSheetName"), [m] { WorkSheetRenameShow(*m); }},
        {QStringLiteral("mnuSheetHeaderName"), [m] { HeaderRenameShow(*m); }},
        {QStringLiteral("mnuItalic"), [m] { FontStyleToggle(*m, 1); }},
        {QStringLiteral("mnuUnderline"), [m] { FontStyleToggle(*m, 2); }},
        {QStringLiteral("mnuBold"), [m] { FontStyleToggle(*m, 3); }},
        {QStringLiteral("mnuLeft"), [m] { CellAlign(*m, 3); }},
        {QStringLiteral("mnuCenter"), [m] { CellAlign(*m, 2); }},
        {QStringLiteral("mnuRight"), [m] { CellAlign(*m, 1); }},
        {QStringLiteral("mnuDate"), [m] { CarlendarShow(*m); }},
        {QStringLiteral("mnuCal"), [] { startProgram(sys::calculatorProgram(), QStringLiteral("calculator")); }},
        {QStringLiteral("mnuMemo"), [] { startProgram(sys::textEditorProgram(), QStringLiteral("text editor")); }},
        {QStringLiteral("mnuDistribution"),
         [m] { ui::showModal(&analysis::sharedForm<distributions::DistributionForm>(*m)); }},
        {QStringLiteral("mnuBarX-R"), [m] { m->state().AnalysisMode = ModeXbarR; analysis::showControlTwoLimit(*m); }},
        {QStringLiteral("mnuBarX"), [m] { controlcharts::XbarView(*m); }},
        {QStringLiteral("mnuR"), [m] { controlcharts::RView(*m); }},
        {QStringLiteral("mnuBarXS"), [m] { m->state().AnalysisMode = ModeXbarS; analysis::showControlTwoLimit(*m); }},
        {QStringLiteral("mnuX-Rs"), [m] { m->state().AnalysisMode = ModeXMR; analysis::showControlTwoLimit(*m); }},
        {QStringLiteral("mnuPn"), [m] { m->state().AnalysisMode = ModeNpChart; analysis::showControlLimit(*m); }},
        {QStringLiteral("mnuC"), [m] { m->state().AnalysisMode = ModeCChart; analysis::showControlLimit(*m); }},
        {QStringLiteral("mnuCV"), [m] { m->state().AnalysisMode = ModeCVChart; analysis::showControlLimit(*m); }},
    };
}

void CommandDispatcher::dispatch(menubar::Tool* tool)
{
    if (!tool)
        return;
    if (tool->category() == QLatin1String("Color")) {
        CellForeColor(*main_, tool);
        return;
    }
    dispatchName(tool->name());
}

bool CommandDispatcher::dispatchName(const QString& name)
{
    for (const Row& row : rows_) {
        if (row.name == name) {
            row.action();
            return true;
        }
    }
    return false;
}

bool CommandDispatcher::hasRow(const QString& name) const
{
    for (const Row& row : rows_) {
        if (row.name == name)
            return true;
    }
    return false;
}

}  // namespace shell
