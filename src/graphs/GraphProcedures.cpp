// Graph procedures: read the worksheet, compute, and fill a new result window.
#include "graphs/GraphProcedures.h"

#include "analysis/ColumnChoice.h"
#include "analysis/DataChart.h"
#include "analysis/ReportRowRoom.h"
#include "graphs/BoxPlot.h"
#include "graphs/Histogram.h"
#include "graphs/Pareto.h"
#include "graphs/PieChart.h"
#include "graphs/RunChart.h"
#include "graphs/Scatterplot.h"
#include "graphs/SeriesGraphs.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartRange.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/CommandWork.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace graphs {

namespace {

const QString BasicBand = QStringLiteral("mnuBasicTool");
const QString ControlBand = QStringLiteral("mnuControl");

void graphMessage(const GraphRefusal& r)
{
    ui::prompter().message(chart::withUndrawnReason(r.message, r.spans), ui::Buttons::Ok,
        r.information ? ui::Icon::Information : ui::Icon::Exclamation, r.title);
}

void graphWarn(const QString& text)
{
    graphMessage(GraphRefusal{text});
}

void graphNotice(const QString& text, const QString& title)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

// The message, then the cancel line where the refusal has one.
void refuseGraph(shell::OrvexMainMDI& main, const GraphRefusal& r)
{
    graphMessage(r);
    if (!r.cancelLine.isEmpty())
        main.AppendSessionLog(r.cancelLine);
}

// A warning after the run's starting line, then the line that ends the run in the log.
void graphWarnAndCancel(shell::OrvexMainMDI& main, const QString& text, const QString& cancelLine)
{
    refuseGraph(main, GraphRefusal{text, QStringLiteral("Confirmation Data"), cancelLine, false});
}

grid::SheetModel* graphSheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

// The rows from first to last; a step that points away from last walks towards it instead.
std::vector<int> graphRows(int first, int last, int step)
{
    std::vector<int> rows = loopLine(first, last, step);
    if (rows.empty() && step != 0)
        rows = loopLine(first, last, -step);
    return rows;
}

// The widths a table's fill gives count characters, which a larger font or wide letters outgrow (the
// box-plot's labels are in 10 points): a column widens where a text in its own font needs more room.
// Tables of thousands of rows are measured over their first rows, beyond which the counted widths stand.
void graphWidenToTexts(grid::SheetModel& g)
{
    constexpr int MeasuredRows = 2000;
    const int rows = std::min(g.maxRows(), MeasuredRows);
    for (int c = 1; c <= g.maxCols(); ++c) {
        int widest = 0;
        for (int r = 1; r <= rows; ++r) {
            const QString text = g.text(c, r);
            if (!text.isEmpty())
                widest = std::max(widest, grid::cellTextPixels(g.style(c, r), text));
        }
        if (widest > grid::widthToPixels(g, g.colWidth(c)))
            g.setColWidth(c, std::ceil(grid::pixelsToWidth(g, widest)));
    }
}

// Fills the result grid away from its view, which would otherwise follow every cell written.
void graphFillDetached(analysis::DataChart& w, const std::function<void(grid::SheetModel&)>& fill)
{
    grid::SheetView& view = *w.dataViewWidget();
    view.setSheetModel(nullptr);
    fill(*w.DataView());
    graphWidenToTexts(*w.DataView());
    view.setSheetModel(w.DataView());
}

// A block that starts right of the data, or whose cut leaves its first column beyond its last, holds no
// column that was read.
bool graphBlockBeyondData(const shell::DataBlock& b)
{
    return (b.colStep > 0 && b.col > b.col2) || (b.colStep < 0 && b.col < b.col2);
}

// The numbers of a column over the rows first..last, in the order the block walks them.
std::vector<double> graphColumnValues(const grid::SheetModel& sheet, int col, int first, int last)
{
    std::vector<double> values;
    sheet.visitNumbers(col, first, last, [&values](int, double v) {
        basic::workDone();
        values.push_back(v);
    });
    if (first > last)
        std::reverse(values.begin(), values.end());
    return values;
}

std::vector<QString> graphColumnTexts(const grid::SheetModel& sheet, int col, const std::vector<int>& rows)
{
    std::vector<QString> texts;
    texts.reserve(rows.size());
    for (int r : rows) {
        basic::workDone();
        texts.push_back(sheet.text(col, r));
    }
    return texts;
}

// A run of consecutive rows, walked either way: where each of its rows stands in the walk.
struct GraphRowRun {
    int first = 0;
    int step = 1;
    size_t at(int row) const { return static_cast<size_t>((row - first) * step); }
};

// The run the rows make; none when they are no such run (a step of more than one row).
std::optional<GraphRowRun> graphRunIndex(const std::vector<int>& rows)
{
    if (rows.empty())
        return std::nullopt;
    const int first = rows.front(), last = rows.back();
    if (static_cast<size_t>(std::abs(static_cast<long long>(last) - first)) + 1 != rows.size())
        return std::nullopt;
    return GraphRowRun{first, last >= first ? 1 : -1};
}

// graphColumnTexts in one walk down the column for a run of consecutive rows.
std::vector<QString> graphColumnWalk(const grid::SheetModel& sheet, int col, const std::vector<int>& rows)
{
    const auto at = graphRunIndex(rows);
    if (!at)
        return graphColumnTexts(sheet, col, rows);
    std::vector<QString> texts(rows.size());
    sheet.forEachFilledCell(col, rows.front(), rows.back(), [&](int row, const QString& text, bool, double) {
        basic::workDone();
        texts[at->at(row)] = text;
    });
    return texts;
}

// The quantity cells of the rows, numbers read as their values without a text for each.
std::vector<QuantityCell> graphQuantityWalk(const grid::SheetModel& sheet, int col, const std::vector<int>& rows)
{
    const auto at = graphRunIndex(rows);
    if (!at)
        return quantityCells(graphColumnTexts(sheet, col, rows));
    std::vector<QuantityCell> cells(rows.size());
    // A number kept without a text of its own reads as the text the cell shows (15 digits), as a typed
    // copy of that text would: a computed 0.1 + 0.2 and a typed 0.3 are the same quantity.
    sheet.visitNumberCells(col, rows.front(), rows.back(), [&](int row, double v, bool ownText) {
        basic::workDone();
        QuantityCell& cell = cells[at->at(row)];
        cell.numeric = true;
        cell.value = ownText ? v : cellValue(v);
    });
    sheet.forEachTextCell(col, rows.front(), rows.back(),
                          [&](int row, const QString& text) { cells[at->at(row)].text = text; });
    return cells;
}

}  // namespace

// ---------------------------------------------------------------- histogram

void HistogramView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Histogram;
    o.noBlockMessage = QStringLiteral("Please, select valid data");
    o.writeBlock = false;
    shell::SelectionResult sel;
    if (!shell::ReadSheetSelection(main, o, &sel))
        return;
    const grid::SheetModel& sheet = *graphSheet(main);
    if (graphBlockBeyondData(sel.block)) {
        graphWarn(QStringLiteral("Select valid data"));
        return;
    }
    std::vector<double> values;
    for (int c : graphRows(sel.block.col, sel.block.col2, sel.block.colStep)) {
        const std::vector<double> col = graphColumnValues(sheet, c, sel.block.row, sel.block.row2);
        values.insert(values.end(), col.begin(), col.end());
    }
    const HistogramOutcome out = computeHistogram(values);
    if (out.refusal) {
        graphMessage(*out.refusal);
        return;
    }
    // The histogram has no cancel line of its own.
    shell::logRunStart(main, HistogramTexts::Start, QString());
    auto* w = analysis::DataChart::create(main, BasicBand, QStringLiteral("mnuHistogram"),
                                          shell::WindowKind::KindChartAndGrid);
    graphFillDetached(*w, [&out](grid::SheetModel& g) { fillHistogramGrid(out.result, g); });
    fillHistogramChart(out.result, *w->DataView(), w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(HistogramTexts::Completed);
}

// ---------------------------------------------------------------- scatterplot

void ScatterSelectView(shell::OrvexMainMDI& main, bool confirmed)
{
    shell::logRunStart(main, ScatterTexts::Start, ScatterTexts::Cancel);
    grid::SheetModel* sheet = graphSheet(main);
    if (!confirmed || !sheet) {
        graphWarnAndCancel(main, QStringLiteral("Please, select data"), ScatterTexts::Cancel);
        return;
    }
    const shell::SharedState& st = main.state();
    const std::vector<int> rows = graphRows(st.BlockRow, st.BlockRow2, st.BlockRowStep);
    const int xc = st.SelectedColumn1, yc = static_cast<int>(st.SelectedColumn2);
    const ScatterOutcome out = computeScatter(graphColumnTexts(*sheet, xc, rows), graphColumnTexts(*sheet, yc, rows));
    // The sum row follows the pairs in the grid: pairs that leave it no room are refused before any window.
    constexpr int largest = analysis::largestDataRows(ScatterRowsAfterPairs);
    if (!out.refusal && out.result.x.size() > static_cast<std::size_t>(largest)) {
        refuseGraph(main, GraphRefusal{analysis::tooManyRowsMessage(ScatterTexts::Fail, largest, QStringLiteral("pairs")),
                                       QStringLiteral("Confirmation Data"), ScatterTexts::Cancel});
        return;
    }
    auto* w = analysis::DataChart::create(main, BasicBand, QStringLiteral("mnuDotplot"),
                                          shell::WindowKind::KindChartOnly);
    if (out.refusal) {
        GraphRefusal r = *out.refusal;
        if (r.cancelLine.isEmpty())
            r.cancelLine = ScatterTexts::Cancel;
        refuseGraph(main, r);
        w->giveUp();
        return;
    }
    if (!sheet->isBlockSelected()) {
        graphWarnAndCancel(main, QStringLiteral("Select valid data"), ScatterTexts::Cancel);
        w->giveUp();
        return;
    }
    auto title = [&st, sheet](int c) {
        return c >= 0 && c < st.ColumnHeaders.size() ? st.ColumnHeaders[c] : sheet->text(c, grid::HeaderRow2);
    };
    graphFillDetached(*w, [&out](grid::SheetModel& g) { fillScatterGrid(out.result, g); });
    fillScatterChart(out.result, w->DataChartView()->model(), w->caption(), title(xc), title(yc));
    w->showFilled();
    main.AppendSessionLog(ScatterTexts::Completed);
}

// ---------------------------------------------------------------- Pareto chart

void ParetoSelectView(shell::OrvexMainMDI& main, bool confirmed)
{
    shell::SharedState& st = main.state();
    st.BlockRowStep = st.BlockRow2 > st.BlockRow ? 1 : -1;
    grid::SheetModel* sheet = graphSheet(main);
    if (!confirmed || !sheet) {
        graphWarnAndCancel(main, QStringLiteral("Please, select data"), ParetoTexts::Cancel);
        return;
    }
    const std::vector<int> rows = graphRows(st.BlockRow, st.BlockRow2, st.BlockRowStep);
    const ParetoOutcome out = computePareto(graphColumnWalk(*sheet, st.SelectedColumn1, rows),
                                            graphQuantityWalk(*sheet, static_cast<int>(st.SelectedColumn2), rows), rows);
    if (out.refusal) {
        refuseGraph(main, *out.refusal);
        return;
    }
    auto* w = analysis::DataChart::create(main, BasicBand, QStringLiteral("mnuPareto"),
                                          shell::WindowKind::KindChartAndGrid);
    graphFillDetached(*w, [&out](grid::SheetModel& g) { fillParetoGrid(out.result, g); });
    fillParetoChart(out.result, *w->DataView(), w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(ParetoTexts::Completed);
}

// ---------------------------------------------------------------- box-plot

void BoxPlotView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::ColumnsSideBySide;
    o.noBlockMessage = QStringLiteral("Select valid data");
    o.shapeMessage = BoxPlotTexts::TooMany;
    o.maxColumns = 10;
    shell::SelectionResult sel;
    if (!shell::ReadSheetSelection(main, o, &sel))
        return;
    if (graphBlockBeyondData(sel.block)) {
        graphWarn(QStringLiteral("Select valid data"));
        return;
    }
    const grid::SheetModel& sheet = *graphSheet(main);
    shell::logRunStart(main, BoxPlotTexts::Start, BoxPlotTexts::Cancel);
    auto* w = analysis::DataChart::create(main, BasicBand, QStringLiteral("mnuBoxPlot"),
                                          shell::WindowKind::KindChartAndGrid);
    std::vector<BoxStatsRow> stats;
    QStringList titles;
    for (int c : graphRows(sel.block.col, sel.block.col2, sel.block.colStep)) {
        const QString title = sheet.text(c, grid::HeaderRow2);
        titles << (title.isEmpty() ? signedNumberText(c) : title);
        const std::optional<BoxStatsRow> s = boxStats(graphColumnValues(sheet, c, sel.block.row, sel.block.row2));
        if (!s) {
            refuseGraph(main, GraphRefusal{BoxPlotTexts::NoValues, QStringLiteral("Confirmation Data"),
                                           BoxPlotTexts::Cancel});
            w->giveUp();
            return;
        }
        stats.push_back(*s);
    }
    graphFillDetached(*w, [&stats](grid::SheetModel& g) { fillBoxPlotGrid(stats, g); });
    w->DataView()->setMaxRows(8);
    fillBoxPlotChart(stats, titles, w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(BoxPlotTexts::Completed);
}

// ---------------------------------------------------------------- run chart

void RunResultView(shell::OrvexMainMDI& main)
{
    const shell::SharedState& st = main.state();
    grid::SheetModel* sheet = graphSheet(main);
    if (!sheet) {
        main.AppendSessionLog(RunTexts::Cancel); // the set-up wrote the starting line
        return;
    }
    RunInput in;
    in.subgroupSize = st.SelectedColumn2;
    in.labelByOrder = st.XLabelColumn < 1;
    in.labelAngle = in.labelByOrder ? 0 : st.XLabelAngle;
    const std::vector<int> cols = st.SelectedColumn1 == 0 ? graphRows(st.BlockCol, st.BlockCol2, st.BlockColStep)
                                                          : std::vector<int>{st.SelectedColumn1};
    for (int c : cols) {
        std::vector<RunCell> column;
        sheet->visitNumbers(c, st.BlockRow, st.BlockRow2, [&](int r, double v) {
            basic::workDone();
            column.push_back({v, in.labelByOrder ? QString() : sheet->text(st.XLabelColumn, r)});
        });
        if (st.BlockRow > st.BlockRow2)
            std::reverse(column.begin(), column.end());
        in.cells.insert(in.cells.end(), column.begin(), column.end());
    }
    if (const auto refusal = checkRunSubgroupSize(in)) {
        refuseGraph(main, *refusal);
        return;
    }
    auto* w = analysis::DataChart::create(main, ControlBand, QStringLiteral("mnuRun"), shell::WindowKind::KindChartOnly);
    fillRunChart(in, w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(RunTexts::Completed);
}

// ---------------------------------------------------------------- line, bar and radar charts

namespace {

// The values of a column over the rows as the series graphs draw them (see valueOrZero): a number read as
// the text its cell shows, 0 for a text or an empty cell. A run of rows is read in one walk down the column,
// a batch at a time, asking between batches; nothing once a question says no.
std::optional<std::vector<double>> graphValueWalk(
    const grid::SheetModel& sheet, int col, const std::vector<int>& rows, chart::BatchQuestions& questions)
{
    std::vector<double> values(rows.size(), 0.0);
    const auto at = graphRunIndex(rows);
    if (!at) {
        for (size_t i = 0; i < rows.size(); ++i) {
            values[i] = valueOrZero(sheet.text(col, rows[i]));
            if (!questions.done())
                return std::nullopt;
        }
        return values;
    }
    for (size_t from = 0; from < rows.size(); from += chart::BuildBatch) {
        const size_t to = std::min(rows.size(), from + chart::BuildBatch);
        // A number kept without a text of its own reads as the text the cell shows, as a typed copy would.
        sheet.visitNumberCells(col, rows[from], rows[to - 1],
            [&](int row, double v, bool ownText) { values[at->at(row)] = ownText ? v : cellValue(v); });
        if (!questions.done(to - from))
            return std::nullopt;
    }
    return values;
}

// graphColumnWalk a batch at a time, asking between batches; nothing once a question says no.
std::optional<std::vector<QString>> graphLabelWalk(
    const grid::SheetModel& sheet, int col, const std::vector<int>& rows, chart::BatchQuestions& questions)
{
    const auto at = graphRunIndex(rows);
    if (!at) {
        std::vector<QString> texts;
        texts.reserve(rows.size());
        for (int r : rows) {
            texts.push_back(sheet.text(col, r));
            if (!questions.done())
                return std::nullopt;
        }
        return texts;
    }
    std::vector<QString> texts(rows.size());
    for (size_t from = 0; from < rows.size(); from += chart::BuildBatch) {
        const size_t to = std::min(rows.size(), from + chart::BuildBatch);
        sheet.forEachFilledCell(col, rows[from], rows[to - 1],
            [&](int row, const QString& text, bool, double) { texts[at->at(row)] = text; });
        if (!questions.done(to - from))
            return std::nullopt;
    }
    return texts;
}

// The series columns and the labels of the line, bar and radar charts from the shared choice, each column
// read as numbers in one walk (a million rows of texts took seconds); keepGoing is asked before each column
// and between its batches. Nothing once it says no.
std::optional<SeriesGraphInput> graphSeriesInput(const shell::SharedState& st, const grid::SheetModel& sheet,
    SeriesGraphKind kind, const std::function<bool()>& keepGoing)
{
    chart::BatchQuestions questions(keepGoing);
    const auto go = [&keepGoing] { return !keepGoing || keepGoing(); };
    SeriesGraphInput in;
    in.kind = kind;
    std::vector<int> valueColumns;
    std::vector<int> rows;
    if (st.SelectedColumn1 > 0) {
        rows = graphRows(st.BlockRow, st.BlockRow2, st.BlockRowStep);
        const int count = static_cast<int>(st.SelectedColumn2);
        for (int k = 0; k < count && k < st.GraphColumns.size() && st.GraphColumns[k] != 0; ++k)
            valueColumns.push_back(st.GraphColumns[k]);
        in.gridLines = kind == SeriesGraphKind::Radar;
    } else {
        rows = graphRows(std::min(st.BlockRow, st.BlockRow2), std::max(st.BlockRow, st.BlockRow2), 1);
        valueColumns.push_back(static_cast<int>(st.SelectedColumn2));
    }
    for (int c : valueColumns) {
        std::optional<std::vector<double>> values;
        if (!go() || !(values = graphValueWalk(sheet, c, rows, questions)))
            return std::nullopt;
        in.columns.push_back(std::move(*values));
    }
    if (st.SelectedColumn1 > 0) {
        std::optional<std::vector<QString>> labels;
        if (!go() || !(labels = graphLabelWalk(sheet, st.SelectedColumn1, rows, questions)))
            return std::nullopt;
        in.labels = std::move(*labels);
    } else {
        in.labels.reserve(rows.size());
        for (size_t k = 1; k <= rows.size(); ++k)
            in.labels.push_back(QString::number(k));
    }
    return in;
}

struct GraphSeriesPlan {
    SeriesGraphKind kind;
    QString tool;
    QString start, completed, notice, noticeTitle, notConfirmed, cancel;
};

void drawSeriesGraph(shell::OrvexMainMDI& main, bool confirmed, const GraphSeriesPlan& plan)
{
    shell::logRunStart(main, plan.start, plan.cancel);
    graphNotice(plan.notice, plan.noticeTitle);
    grid::SheetModel* sheet = graphSheet(main);
    if (!confirmed || !sheet) {
        graphWarnAndCancel(main, plan.notConfirmed, plan.cancel);
        return;
    }
    auto* w = analysis::DataChart::create(main, ControlBand, plan.tool, shell::WindowKind::KindChartOnly);
    // A long block takes seconds to read and its chart to build: both ask whether to go on as they go, the
    // chart built as the window shows.
    std::optional<SeriesGraphInput> in
        = graphSeriesInput(main.state(), *sheet, plan.kind, basic::workQuestion());
    if (!in)
        throw basic::WorkCancelled {};
    fillSeriesGraph(std::move(*in), w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(plan.completed);
}

}  // namespace

void DotPlotView(shell::OrvexMainMDI& main, bool confirmed)
{
    drawSeriesGraph(main, confirmed,
                    {SeriesGraphKind::Line, QStringLiteral("mnuDotGraphPlot"), SeriesGraphTexts::LineStart,
                     SeriesGraphTexts::LineCompleted, SeriesGraphTexts::ZeroNotice, QStringLiteral("Information"),
                     SeriesGraphTexts::SelectData, SeriesGraphTexts::LineCancel});
}

void BarPlotView(shell::OrvexMainMDI& main, bool confirmed)
{
    drawSeriesGraph(main, confirmed,
                    {SeriesGraphKind::Bar, QStringLiteral("mnuBarGraph"), SeriesGraphTexts::BarStart,
                     SeriesGraphTexts::BarCompleted, SeriesGraphTexts::ZeroNotice, QStringLiteral("Information"),
                     SeriesGraphTexts::SelectData, SeriesGraphTexts::BarCancel});
}

void RaderPlotView(shell::OrvexMainMDI& main, bool confirmed)
{
    drawSeriesGraph(main, confirmed,
                    {SeriesGraphKind::Radar, QStringLiteral("mnuRader"), SeriesGraphTexts::RadarStart,
                     SeriesGraphTexts::RadarCompleted, SeriesGraphTexts::RadarNotice, QStringLiteral("Information"),
                     SeriesGraphTexts::RadarSelectData, SeriesGraphTexts::RadarCancel});
}

// ---------------------------------------------------------------- pie chart

void PieChartRun(shell::OrvexMainMDI& main, bool confirmed)
{
    shell::SharedState& st = main.state();
    st.BlockRowStep = st.BlockRow2 > st.BlockRow ? 1 : -1;
    grid::SheetModel* sheet = graphSheet(main);
    if (!confirmed || !sheet) {
        graphWarnAndCancel(main, QStringLiteral("Please, select data"), PieTexts::Cancel);
        return;
    }
    const std::vector<int> rows = graphRows(st.BlockRow, st.BlockRow2, st.BlockRowStep);
    const PieOutcome out = computePie(graphColumnWalk(*sheet, st.SelectedColumn1, rows),
                                      graphQuantityWalk(*sheet, static_cast<int>(st.SelectedColumn2), rows), rows);
    if (out.refusal) {
        refuseGraph(main, *out.refusal);
        return;
    }
    shell::logRunStart(main, PieTexts::Start, PieTexts::Cancel);
    auto* w = analysis::DataChart::create(main, ControlBand, QStringLiteral("mnuPie"),
                                          shell::WindowKind::KindChartAndGrid);
    graphFillDetached(*w, [&out](grid::SheetModel& g) { fillPieGrid(out.result, g); });
    fillPieChart(*w->DataView(), w->DataChartView()->model(), w->caption());
    w->showFilled();
    main.AppendSessionLog(PieTexts::Completed);
}

// ---------------------------------------------------------------- registration

void registerGraphs(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("HistogramView"), [m](bool) { HistogramView(*m); });
    table.addProcedure(QStringLiteral("ScatterSelectView"), [m](bool c) { ScatterSelectView(*m, c); });
    table.addProcedure(QStringLiteral("ParetoSelectView"), [m](bool c) { ParetoSelectView(*m, c); });
    table.addProcedure(QStringLiteral("BoxPlotView"), [m](bool) { BoxPlotView(*m); });
    table.addProcedure(QStringLiteral("RunResultView"), [m](bool) { RunResultView(*m); });
    table.addProcedure(QStringLiteral("DotPlotView"), [m](bool c) { DotPlotView(*m, c); });
    table.addProcedure(QStringLiteral("BarPlotView"), [m](bool c) { BarPlotView(*m, c); });
    table.addProcedure(QStringLiteral("PieChartRun"), [m](bool c) { PieChartRun(*m, c); });
    table.addProcedure(QStringLiteral("RaderPlotView"), [m](bool c) { RaderPlotView(*m, c); });

    using shell::CommandRow;
    table.add({QStringLiteral("mnuHistogram"), CommandRow::NoMode, [](shell::OrvexMainMDI& mm) { HistogramView(mm); },
               false, QStringLiteral("HistogramView")});
    table.add({QStringLiteral("mnuDotplot"), shell::ModeScatter, &analysis::VariableSelect, true,
               QStringLiteral("ScatterSelectView")});
    table.add({QStringLiteral("mnuPareto"), shell::ModePareto, &analysis::ParetoSelect, true,
               QStringLiteral("ParetoSelectView")});
    table.add({QStringLiteral("mnuBoxPlot"), CommandRow::NoMode, [](shell::OrvexMainMDI& mm) { BoxPlotView(mm); },
               false, QStringLiteral("BoxPlotView")});
    table.add({QStringLiteral("mnuRun"), CommandRow::NoMode, &analysis::RunSelect, false,
               QStringLiteral("RunResultView")});
    table.add({QStringLiteral("mnuDotGraphPlot"), shell::ModeTwowayOrLineGraph, &analysis::DotBarPlotSelect, false,
               QStringLiteral("DotPlotView")});
    table.add({QStringLiteral("mnuBarGraph"), shell::ModeBarChart, &analysis::DotBarPlotSelect, false,
               QStringLiteral("BarPlotView")});
    table.add({QStringLiteral("mnuPie"), shell::ModePieChart, &analysis::PieChartSelect, true,
               QStringLiteral("PieChartRun")});
    table.add({QStringLiteral("mnuRader"), shell::ModeRadarChart, &analysis::RaderPlotSelect, false,
               QStringLiteral("RaderPlotView")});
}

}  // namespace graphs
