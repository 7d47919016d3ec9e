// The xbar-R, xbar and R chart procedures.
#include "controlcharts/ControlChartProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/ControlForm.h"
#include "controlcharts/ControlChartSetup.h"
#include "controlcharts/ControlGridView.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/RChart.h"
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

namespace {

void warn(const QString& message)
{
    ui::prompter().message(
        message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
}

// The worksheet the selection check read: the active child, or the one recorded while a hidden
// dialog left none active.
const grid::SheetModel* activeSheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

// The positions a loop from first to last by step visits; none when last lies behind first. Whole
// rows may reach far below the data: those rows are empty, and a run of them is refused the same way
// whatever its length, so it is read as one row.
std::vector<int> blockLine(int first, int last, int step, int dataEnd)
{
    std::vector<int> line;
    if (step == 0 || static_cast<long long>(last - first) * step < 0)
        return line;
    bool pastData = false;
    for (int i = first;; i += step) {
        if (i <= dataEnd || !pastData)
            line.push_back(i);
        pastData = pastData || i > dataEnd;
        if (i == last)
            break;
    }
    return line;
}

// The data block of the shared state as subgroups, in block order.
SubgroupBlock readSubgroupBlock(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    const std::vector<int> rows = blockLine(st.BlockRow, st.BlockRow2, st.BlockRowStep, sheet.dataRowCnt());
    const std::vector<int> cols = blockLine(st.BlockCol, st.BlockCol2, st.BlockColStep, sheet.dataColCnt());
    SubgroupBlock block;
    block.rows = static_cast<int>(rows.size());
    block.cols = static_cast<int>(cols.size());
    block.cells.reserve(rows.size() * cols.size());
    for (int r : rows)
        for (int c : cols)
            block.cells.push_back(sheet.text(c, r));
    return block;
}

// The label texts of the samples, as the worksheet shows them.
QStringList sampleLabelTexts(
    const grid::SheetModel& sheet, int column, const shell::SharedState& st, int count)
{
    QStringList texts;
    for (int row : sampleLabelRows(st.BlockRow, st.BlockRowStep, count))
        texts << sheet.displayText(column, row);
    return texts;
}

// How a procedure opens its window and where its starting line goes.
struct WindowPlan {
    QString toolName;
    ControlWindowKind kind;
    QString startLine;
    bool startLineBeforeWindow;
};

void fillWindow(analysis::ControlForm& form, const ControlWindowResult& w)
{
    // The view would follow every single cell written; it takes the filled grid at once instead.
    grid::SheetView& view = *form.dataViewWidget();
    view.setSheetModel(nullptr);
    fillControlGrid(*form.DataView(), w.grid);
    view.setSheetModel(form.DataView());
    fitControlGridView(view, w.grid, w.kind);

    const QString caption = form.caption();
    if (w.chartOne)
        SetupChartOne(form.ChartOne()->model(), caption);
    if (w.chartTwo)
        SetupChartTwo(form.ChartTwo()->model(), w.chartTwo->limits.LCL);
    if (w.chartOne)
        loadControlChart(form.ChartOne()->model(), *w.chartOne, { caption, true });
    if (w.chartTwo) {
        const bool secondGroup = w.kind != ControlWindowKind::ChartTwoAndGrid;
        loadControlChart(form.ChartTwo()->model(), *w.chartTwo, { caption, secondGroup });
    }
}

// Shows the outcome: a refusal before the window gets only its message; a later one gets the starting
// line, the window made and given up, the cancel line where the chart has one. Otherwise the filled
// window and the completed line.
void present(shell::OrvexMainMDI& main, const ControlWindowOutcome& out, const WindowPlan& plan)
{
    if (out.refused() && !out.refusal->afterStart) {
        warn(out.refusal->message);
        return;
    }
    if (plan.startLineBeforeWindow)
        main.AppendSessionLog(plan.startLine);
    analysis::ControlForm* form
        = analysis::ControlForm::create(main, plan.toolName, QString::number(static_cast<int>(plan.kind)));
    if (!plan.startLineBeforeWindow)
        main.AppendSessionLog(plan.startLine);

    if (out.refused()) {
        const ChartRefusal& r = *out.refusal;
        if (!r.cancelLine.isEmpty() && r.cancelLineBeforeMessage)
            main.AppendSessionLog(r.cancelLine);
        warn(r.message);
        if (!r.cancelLine.isEmpty() && !r.cancelLineBeforeMessage)
            main.AppendSessionLog(r.cancelLine);
        form->giveUp();
        return;
    }
    fillWindow(*form, out.result);
    form->showFilled();
    main.AppendSessionLog(out.result.completedLine);
}

shell::SelectionOptions subgroupOptions(const QString& noBlock, const QString& oneWholeColumn)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::SubgroupsInRows;
    o.noBlockMessage = noBlock;
    o.refuseOneWholeColumn = true;
    o.oneWholeColumnMessage = oneWholeColumn;
    return o;
}

} // namespace

void XbarRView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(XbarRTexts::NoBlock, XbarRTexts::OneColumn)))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    // Any block one column wide holds subgroups of one: that is the x-MR chart's data.
    const shell::SheetSelectionInput sel = shell::selectionInput(sheet);
    const bool wholeRows = sel.selCol == -1 && sel.selCol2 == -1;
    if (!wholeRows && sel.selCol == sel.selCol2) {
        warn(XbarRTexts::OneColumn);
        return;
    }
    if (!analysis::runControlData(main, sheet))
        return;

    const shell::SharedState& st = main.state();
    XbarRInput in;
    in.block = readSubgroupBlock(sheet, st);
    if (st.UserLimits)
        in.typedLimits
            = TypedLimitTexts { st.UserUCL1, st.UserCL1, st.UserLCL1, st.UserUCL2, st.UserCL2, st.UserLCL2 };
    if (st.XLabelColumn != LabelByOrder)
        in.labelTexts = sampleLabelTexts(sheet, st.XLabelColumn, st, in.block.rows);
    in.labelAngle = st.XLabelAngle;

    present(main, computeXbarRChart(in),
        { QStringLiteral("mnuBarX-R"), ControlWindowKind::TwoCharts, XbarRTexts::Start, false });
}

void XbarView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(XbarTexts::InvalidData, XbarTexts::Fail)))
        return;
    const SubgroupBlock block = readSubgroupBlock(*activeSheet(main), main.state());
    present(main, computeXbarChart(block),
        { QStringLiteral("mnuBarX"), ControlWindowKind::ChartOneAndGrid, XbarTexts::Start, true });
}

void RView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, subgroupOptions(RTexts::NoBlock, RTexts::Fail)))
        return;
    const SubgroupBlock block = readSubgroupBlock(*activeSheet(main), main.state());
    present(main, computeRChart(block),
        { QStringLiteral("mnuR"), ControlWindowKind::ChartTwoAndGrid, RTexts::Start, true });
}

void registerControlCharts(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("XbarRView"), [m](bool) { XbarRView(*m); });
    table.addProcedure(QStringLiteral("XbarView"), [m](bool) { XbarView(*m); });
    table.addProcedure(QStringLiteral("RView"), [m](bool) { RView(*m); });
    table.add({QStringLiteral("mnuBarX-R"), shell::ModeXbarR,
        [](shell::OrvexMainMDI& main) { analysis::showControlTwoLimit(main); }, false, QStringLiteral("XbarRView")});
    table.add({QStringLiteral("mnuBarX"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { XbarView(main); }});
    table.add({QStringLiteral("mnuR"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { RView(main); }});
}

} // namespace controlcharts
