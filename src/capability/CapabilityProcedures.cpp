// The capability and descriptive statistics procedures.
#include "capability/CapabilityProcedures.h"

#include "analysis/DataChart.h"
#include "analysis/RunCpkNpDialogs.h"
#include "capability/CapabilityChart.h"
#include "capability/CapabilityReport.h"
#include "capability/CapabilityStatistics.h"
#include "capability/DescriptiveStatistics.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartRange.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/CommandWork.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <vector>

namespace capability {

namespace {

void cpkWarn(const QString& message)
{
    ui::prompter().message(
        message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
}

// The worksheet the selection check read: the active child, or the one recorded while a hidden dialog
// left none active.
const grid::SheetModel* cpkActiveSheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

// The positions from first to last in steps of step, both ends included; none when last lies behind first.
// Positions beyond the data hold no data cells, so the walk leaves them out.
std::vector<int> cpkBlockLine(int first, int last, int step, int dataEnd)
{
    std::vector<int> line;
    if (step == 0 || static_cast<long long>(last - first) * step < 0)
        return line;
    for (long long i = first;; i += step) {
        if (i >= 1 && i <= dataEnd)
            line.push_back(int(i));
        if (i == last)
            break;
    }
    return line;
}

// The block's columns and rows as they are read, each in its direction and within the data.
struct CpkBlockLines {
    std::vector<int> cols, rows;
};

CpkBlockLines cpkBlockLines(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    return { cpkBlockLine(st.BlockCol, st.BlockCol2, st.BlockColStep, sheet.dataColCnt()),
        cpkBlockLine(st.BlockRow, st.BlockRow2, st.BlockRowStep, sheet.dataRowCnt()) };
}

// The data values of the block in reading order: columns outside, rows inside, in the block's directions.
std::vector<double> cpkReadBlock(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    const CpkBlockLines block = cpkBlockLines(sheet, st);
    std::vector<double> values;
    values.reserve(block.cols.size() * block.rows.size());
    for (int c : block.cols) {
        for (int r : block.rows) {
            basic::workDone();
            double v = 0;
            if (shell::isDataCell(sheet.text(c, r), &v))
                values.push_back(v);
        }
    }
    return values;
}

// The data values row by row, and where each row's values start: a block whose rows are its subgroups.
std::vector<double> cpkReadRows(
    const grid::SheetModel& sheet, const CpkBlockLines& block, std::vector<std::size_t>& rowStarts)
{
    std::vector<double> values;
    values.reserve(block.cols.size() * block.rows.size());
    rowStarts.clear();
    rowStarts.reserve(block.rows.size());
    for (int r : block.rows) {
        basic::workDone(static_cast<qint64>(block.cols.size()));
        rowStarts.push_back(values.size());
        for (int c : block.cols) {
            double v = 0;
            if (shell::isDataCell(sheet.text(c, r), &v))
                values.push_back(v);
        }
    }
    return values;
}

shell::SelectionOptions cpkSelectionOptions(const QString& noBlock)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = noBlock;
    return o;
}

// The result grid is filled away from its view, which would otherwise follow every cell written. Its
// columns then widen where a text in its own font needs more room than the width the layout gives.
template <typename Fill> void cpkFillDetached(analysis::DataChart& w, Fill fill)
{
    grid::SheetView& view = *w.dataViewWidget();
    grid::SheetModel& g = *w.DataView();
    view.setSheetModel(nullptr);
    fill(g);
    view.setSheetModel(&g);
    for (int c = 1; c <= g.maxCols(); ++c) {
        int widest = 0;
        for (int r = grid::HeaderRowAlias; r <= g.maxRows(); ++r) {
            const QString text = g.text(c, r);
            if (text.isEmpty())
                continue;
            const grid::CellStyle st = r == grid::HeaderRowAlias ? g.defaultStyle() : g.style(c, r);
            widest = std::max(widest, grid::cellTextPixels(st, text));
        }
        if (widest > view.widthToPixels(g.colWidth(c)))
            g.setColWidth(c, std::ceil(view.pixelsToWidth(widest)));
    }
}

} // namespace

void CpkSelect(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, cpkSelectionOptions(QStringLiteral("Please, select valid data"))))
        return;
    shell::logRunStart(main, CapabilityTexts::Start, CapabilityTexts::Cancel);
    analysis::showCpkForm(main);
}

void CpkResultView(shell::OrvexMainMDI& main)
{
    const grid::SheetModel* sheet = cpkActiveSheet(main);
    if (!sheet) {
        main.AppendSessionLog(CapabilityTexts::Cancel);
        return;
    }
    const shell::SharedState& st = main.state();
    CapabilityInput in;
    in.upperGiven = st.CpkUpperGiven;
    in.lowerGiven = st.CpkLowerGiven;
    in.usl = st.DialogValue1;
    in.lsl = st.DialogValue2;
    in.subgrouped = st.CpkSubgrouped;
    if (in.subgrouped)
        in.subgroupSize = basic::leadingNumber(analysis::cpkFormSubgroupSizeText(main));
    // A block of exactly n columns and several rows holds one subgroup per row, as every control chart
    // reads it; any other block runs its subgroups down the columns.
    const CpkBlockLines block = cpkBlockLines(*sheet, st);
    if (in.subgrouped && block.rows.size() > 1 && double(block.cols.size()) == in.subgroupSize)
        in.values = cpkReadRows(*sheet, block, in.subgroupStarts);
    else
        in.values = cpkReadBlock(*sheet, st);

    const CapabilityOutcome out = computeCapability(in);
    if (out.refused()) {
        cpkWarn(chart::withUndrawnReason(out.refusal->message, out.refusal->spans));
        if (out.refusal->cancelLine)
            main.AppendSessionLog(CapabilityTexts::Cancel);
        return;
    }

    analysis::DataChart* w = analysis::DataChart::create(
        main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuPCR"), shell::WindowKind::KindChartAndGrid);
    cpkFillDetached(*w, [&out](grid::SheetModel& g) { fillCapabilityReport(g, out.stats); });
    fillCapabilityChart(w->DataChartView()->model(), w->caption(), out.stats, out.classes, in.values);
    w->showFilled();
    main.AppendSessionLog(CapabilityTexts::Completed);
}

void DescriptiveStatView(shell::OrvexMainMDI& main)
{
    using namespace DescriptiveTexts;
    if (!shell::ReadSheetSelection(main, cpkSelectionOptions(NoBlock)))
        return;
    shell::logRunStart(main, Start, Cancel);
    analysis::DataChart* w = analysis::DataChart::create(main, QStringLiteral("mnuAnalysisMenu"),
        QStringLiteral("mnuBasicStat"), shell::WindowKind::KindGridOnly);

    const grid::SheetModel* sheet = cpkActiveSheet(main);
    const DescriptiveOutcome out
        = computeDescriptiveStatistics(sheet ? cpkReadBlock(*sheet, main.state()) : std::vector<double> {});
    if (out.refusal) {
        cpkWarn(*out.refusal);
        if (out.cancelLine)
            main.AppendSessionLog(Cancel);
        w->giveUp();
        return;
    }

    cpkFillDetached(*w, [&out](grid::SheetModel& g) {
        const QStringList labels = descriptiveLabels();
        const QStringList values = descriptiveValueTexts(out.stats);
        g.setMaxCols(2);
        g.setMaxRows(int(labels.size()));
        g.setText(1, grid::HeaderRowAlias, QStringLiteral("Descriptive statistics"));
        g.setText(2, grid::HeaderRowAlias, QStringLiteral("Result"));
        for (int r = 1; r <= labels.size(); ++r) {
            g.setText(1, r, labels[r - 1]);
            g.setText(2, r, values[r - 1]);
        }
        g.setTypeHAlign(grid::Block { 2, grid::AllCells, 2, grid::AllCells }, grid::HAlign::Right);
        g.setFontSize(grid::Block { 2, grid::AllCells, 2, grid::AllCells }, 10);
        for (int r = 0; r <= labels.size(); ++r)
            g.setRowHeight(r, 15);
        g.setColWidth(1, 25);
        g.setColWidth(2, 17);
        g.setColHidden(0, true);
        g.setTypeHAlign(grid::Block { 1, grid::AllCells, 1, grid::AllCells }, grid::HAlign::Left);
        g.setFontSize(grid::Block { 1, grid::AllCells, 1, grid::AllCells }, 10);
    });
    if (out.warnTwoValues)
        cpkWarn(TwoValues);
    w->showFilled();
    main.AppendSessionLog(Completed);
}

void registerCapability(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("CpkResultView"), [m](bool) { CpkResultView(*m); });
    table.addProcedure(QStringLiteral("DescriptiveStatView"), [m](bool) { DescriptiveStatView(*m); });
    table.add({ QStringLiteral("mnuPCR"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { CpkSelect(main); }, false, QStringLiteral("CpkResultView") });
    table.add({ QStringLiteral("mnuBasicStat"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { DescriptiveStatView(main); }, false,
        QStringLiteral("DescriptiveStatView") });
}

} // namespace capability
