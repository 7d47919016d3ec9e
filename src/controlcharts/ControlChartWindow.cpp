// The shared steps of the control-chart procedures.
#include "controlcharts/ControlChartWindow.h"

#include "analysis/ControlForm.h"
#include "analysis/ReportRowRoom.h"
#include "controlcharts/ControlChartSetup.h"
#include "controlcharts/ControlGridView.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandWork.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace controlcharts {

namespace {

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

} // namespace

void warnData(const QString& message)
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

// The data block of the shared state as subgroups, in block order.
SubgroupBlock readSubgroupBlock(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    const std::vector<int> rows = blockLine(st.BlockRow, st.BlockRow2, st.BlockRowStep, sheet.dataRowCnt());
    const std::vector<int> cols = blockLine(st.BlockCol, st.BlockCol2, st.BlockColStep, sheet.dataColCnt());
    SubgroupBlock block;
    block.rows = static_cast<int>(rows.size());
    block.cols = static_cast<int>(cols.size());
    block.cells.reserve(rows.size() * cols.size());
    for (int r : rows) {
        basic::workDone(static_cast<qint64>(cols.size()));
        for (int c : cols)
            block.cells.push_back(sheet.text(c, r));
    }
    return block;
}

SubgroupBlock readSubgroupNumbers(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    const std::vector<int> rows = blockLine(st.BlockRow, st.BlockRow2, st.BlockRowStep, sheet.dataRowCnt());
    const std::vector<int> cols = blockLine(st.BlockCol, st.BlockCol2, st.BlockColStep, sheet.dataColCnt());
    const auto dataCell = [](int i) { return i >= 1; };
    // Header rows and row-header columns hold texts of their own: such a block is read as texts.
    if (!std::all_of(rows.begin(), rows.end(), dataCell) || !std::all_of(cols.begin(), cols.end(), dataCell)) {
        SubgroupBlock texts = readSubgroupBlock(sheet, st);
        texts.numbers = parseBlock(texts);
        texts.cells.clear();
        return texts;
    }
    SubgroupBlock block;
    block.rows = static_cast<int>(rows.size());
    block.cols = static_cast<int>(cols.size());
    ParsedBlock& p = block.numbers.emplace();
    p.rows = block.rows;
    p.cols = block.cols;
    const std::size_t size = rows.size() * cols.size();
    p.isData.assign(size, 0);
    p.values.assign(size, 0.0);
    if (size == 0)
        return block;

    // The rows run one way; a row's place in the block is found from the first row, checked, and
    // searched for only where whole rows below the data were read as one.
    const bool rising = rows.size() < 2 || rows[1] > rows[0];
    const auto rowIndex = [&](int row) -> std::ptrdiff_t {
        const std::ptrdiff_t guess = rising ? row - rows.front() : rows.front() - row;
        if (guess >= 0 && guess < static_cast<std::ptrdiff_t>(rows.size()) && rows[static_cast<std::size_t>(guess)] == row)
            return guess;
        const auto it = rising ? std::lower_bound(rows.begin(), rows.end(), row)
                               : std::lower_bound(rows.begin(), rows.end(), row, std::greater<int>());
        return it != rows.end() && *it == row ? it - rows.begin() : -1;
    };
    const int low = std::min(rows.front(), rows.back());
    const int high = std::max(rows.front(), rows.back());
    for (std::size_t c = 0; c < cols.size(); ++c) {
        // Only number cells are visited: every other cell holds no data value. A number without a text
        // of its own reads as its plain text does, at 15 significant digits.
        sheet.visitNumberCells(cols[c], low, high, [&](int row, double value, bool ownText) {
            basic::workDone();
            const std::ptrdiff_t r = rowIndex(row);
            if (r < 0)
                return;
            const std::size_t at = static_cast<std::size_t>(r) * cols.size() + c;
            p.isData[at] = 1;
            p.values[at] = ownText ? value : shownValue(value);
        });
    }
    return block;
}

std::vector<int> blockRows(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    return blockLine(st.BlockRow, st.BlockRow2, st.BlockRowStep, sheet.dataRowCnt());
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

namespace {

// A result handed over (not const) gives its charts' labels to the chart models.
template <class Result>
void fillWindowFrom(analysis::ControlForm& form, Result& w)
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
        loadControlChart(form.ChartOne()->model(), std::move(*w.chartOne), { caption, true });
    if (w.chartTwo) {
        // The R chart alone keeps group 2 as it is; a chart with limit labels needs it to carry the y2 axis.
        const bool secondGroup = w.kind != ControlWindowKind::ChartTwoAndGrid || w.chartTwo->chart.limitLabels;
        loadControlChart(form.ChartTwo()->model(), std::move(*w.chartTwo), { caption, secondGroup });
    }
}

// The message naming the most samples that fit, then the cancel line where the chart has one.
void refuseSamplesBeyond(
    shell::OrvexMainMDI& main, int largest, const QString& improperMessage, const QString& cancelLine)
{
    warnData(analysis::tooManyRowsMessage(improperMessage, largest, QStringLiteral("samples")));
    if (!cancelLine.isEmpty())
        main.AppendSessionLog(cancelLine);
}

// Refuses, before any window, a grid whose last rows (the code legend) the sheet cannot hold.
bool refuseBeyondSheet(shell::OrvexMainMDI& main, const ControlWindowResult& w, const WindowPlan& plan)
{
    if (w.grid.maxRows <= grid::MaxGridSize)
        return false;
    refuseSamplesBeyond(main, analysis::largestDataRows(w.grid.maxRows - w.sampleCount), plan.improperMessage,
        plan.cancelLine);
    return true;
}

// Shows the outcome: a refusal before the window gets only its message; a later one gets the starting
// line, the window made and given up, and a cancel line, so that the log never shows a run that did not
// end. A grid longer than the sheet holds is refused before the window. Otherwise the filled window and
// the completed line.
template <class Outcome>
void presentOutcome(shell::OrvexMainMDI& main, Outcome& out, const WindowPlan& plan)
{
    if (out.refused() && !out.refusal->afterStart) {
        warnData(out.refusal->message);
        return;
    }
    if (!out.refused() && refuseBeyondSheet(main, out.result, plan))
        return;
    if (plan.startLineBeforeWindow)
        shell::logRunStart(main, plan.startLine, plan.cancelLine);
    analysis::ControlForm* form
        = analysis::ControlForm::create(main, plan.toolName, QString::number(static_cast<int>(plan.kind)));
    if (!plan.startLineBeforeWindow)
        shell::logRunStart(main, plan.startLine, plan.cancelLine);

    if (out.refused()) {
        const ChartRefusal& r = *out.refusal;
        for (const QString& line : r.progressLines)
            main.AppendSessionLog(line);
        const QString& cancel = r.cancelLine.isEmpty() ? plan.cancelLine : r.cancelLine;
        if (!cancel.isEmpty() && r.cancelLineBeforeMessage)
            main.AppendSessionLog(cancel);
        warnData(r.message);
        if (!cancel.isEmpty() && !r.cancelLineBeforeMessage)
            main.AppendSessionLog(cancel);
        form->giveUp();
        return;
    }
    for (const QString& line : out.result.progressLines)
        main.AppendSessionLog(line);
    fillWindowFrom(*form, out.result);
    form->showFilled();
    main.AppendSessionLog(out.result.completedLine);
}

} // namespace

void fillWindow(analysis::ControlForm& form, const ControlWindowResult& w)
{
    fillWindowFrom(form, w);
}

void fillWindow(analysis::ControlForm& form, ControlWindowResult&& w)
{
    fillWindowFrom(form, w);
}

int largestLegendSamples()
{
    return analysis::largestDataRows(ControlGridLayout::LegendRowCount);
}

bool refuseBeyondLegendRoom(
    shell::OrvexMainMDI& main, std::size_t samples, const QString& improperMessage, const QString& cancelLine)
{
    if (samples <= static_cast<std::size_t>(largestLegendSamples()))
        return false;
    refuseSamplesBeyond(main, largestLegendSamples(), improperMessage, cancelLine);
    return true;
}

void present(shell::OrvexMainMDI& main, const ControlWindowOutcome& out, const WindowPlan& plan)
{
    presentOutcome(main, out, plan);
}

void present(shell::OrvexMainMDI& main, ControlWindowOutcome&& out, const WindowPlan& plan)
{
    presentOutcome(main, out, plan);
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

} // namespace controlcharts
