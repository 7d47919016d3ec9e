// The p, u, c and np chart procedures: the column-pair set-ups, the builders and their command rows.
#include "controlcharts/AttributeChartProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlForm.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "controlcharts/AttributeCharts.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/SampleAxisLabels.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "shell/CommandTable.h"
#include "shell/CommandWork.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace controlcharts {

// The cells of the column on the given rows: the number cells in one walk of the column, the few
// others (empty, text, beyond the data) read from their texts.
std::vector<AttributeCell> attributeColumnCells(const grid::SheetModel& sheet, const std::vector<int>& rows, int col)
{
    // One cell per entry of rows, in the same order. Cells start without the data flag, and that
    // flag later tells which ones the number walk has filled.
    std::vector<AttributeCell> cells(rows.size());
    if (rows.empty())
        return cells;
    // Rising rows one after another (a block read from the top): the number cells go straight to their
    // places, and only the cells without a number are read from their texts.
    const int top = rows.front();
    const auto rowCount = static_cast<int>(rows.size());
    // The cheap length test runs before the scan. Rows 5, 6, 7 pass, as 7 - 5 + 1 is 3. Rows 5, 7,
    // 6 fail on length, and 5, 5, 7 pass the length test but are caught by the neighbour scan.
    if (top >= 1 && rows.back() - top + 1 == rowCount
        && std::adjacent_find(rows.begin(), rows.end(), [](int a, int b) { return b != a + 1; }) == rows.end()) {
        // The walk stops at the last data row. Rows past it keep an unset flag and so fall through
        // to the text reading below.
        const int last = std::min(rows.back(), sheet.dataRowCnt());
        if (last >= top)
            sheet.visitNumbers(col, top, last, [&](int row, double v) {
                basic::workDone();
                cells[static_cast<std::size_t>(row - top)] = { v, true };
            });
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].data)
                cells[i] = attributeCell(sheet.text(col, top + static_cast<int>(i)));
        return cells;
    }
    // General path for rows in any order, repeats included. Rows 9, 3, 3 give a buffer for rows 3
    // to 9 with seven slots, filled in one walk; row 9 is then taken from offset 6 and both 3s
    // from offset 0.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    const int first = std::max(*low, 1);
    const int last = std::min(*high, sheet.dataRowCnt());
    // If no requested row lies within the data, last is below first and the buffer stays empty, so
    // the walk is skipped and each cell comes from its text.
    std::vector<AttributeCell> numbers(last >= first ? static_cast<std::size_t>(last - first + 1) : 0);
    if (!numbers.empty())
        sheet.visitNumbers(col, first, last, [&](int row, double v) {
            basic::workDone();
            numbers[static_cast<std::size_t>(row - first)] = { v, true };
        });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        // The range test has to come first, because it keeps the subtraction from indexing outside
        // the buffer.
        if (r >= first && r <= last && numbers[static_cast<std::size_t>(r - first)].data)
            cells[i] = numbers[static_cast<std::size_t>(r - first)];
        else
            cells[i] = attributeCell(sheet.text(col, r));
    }
    return cells;
}

namespace {

const QString AttrTwoColumns = QStringLiteral("Please, select two columns");

// The column pair of the p and u charts: two or more columns, trimmed at the data. One column, whole
// rows, or too few columns left after trimming are refused; a row bound of 0 ends silently.
void attributePairSelect(shell::OrvexMainMDI& main)
{
    const grid::SheetModel* sheet = activeSheet(main);
    if (!sheet)
        return;
    const shell::SheetSelectionInput in = shell::selectionInput(*sheet);
    // An empty sheet, or a selection lying wholly beyond the data, skips the checks below and is
    // left to ReadSheetSelection, which is told to refuse data outside the sheet's range.
    const bool empty = in.dataRowCnt == 0 && in.dataColCnt == 0;
    // Both ends must lie beyond the data in the same direction; a block that merely sticks out
    // past the edge still goes through the shape checks.
    const bool outside = (in.selCol > in.dataColCnt && in.selCol2 > in.dataColCnt)
        || (in.selRow > in.dataRowCnt && in.selRow2 > in.dataRowCnt);
    if (!empty && !outside) {
        // A pair of -1 bounds stands for the full extent: -1 in both row bounds means entire
        // columns, -1 in both column bounds means entire rows, and both pairs together mean the
        // whole sheet.
        const bool rowsAll = in.selRow == -1 && in.selRow2 == -1;
        const bool colsAll = in.selCol == -1 && in.selCol2 == -1;
        const bool cells = in.selRow > 0 && in.selRow2 > 0;
        const int apart = std::abs(in.selCol2 - in.selCol);
        const bool wholeSheet = rowsAll && colsAll;
        // Refuses entire rows, and a single column given either as cells or as an entire column.
        // Columns 4 to 3 are one apart and pass, since the distance ignores direction. The whole
        // sheet is let through to the general selection reading.
        if (!wholeSheet && (colsAll || ((rowsAll || cells) && apart == 0))) {
            shell::SharedState& st = main.state();
            // The drag directions are stored even though the selection is refused: columns 5 to 2
            // give a column step of -1, and equal bounds give 1.
            st.BlockColStep = in.selCol2 >= in.selCol ? 1 : -1;
            st.BlockRowStep = in.selRow2 >= in.selRow ? 1 : -1;
            warnData(AttrTwoColumns);
            return;
        }
        if (!wholeSheet && !rowsAll && !cells)
            return;
    }
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::ColumnChoice;
    o.minColumns = 2;
    o.shapeMessage = AttrTwoColumns;
    o.refuseOutsideData = true;
    shell::SelectionResult r;
    if (!shell::ReadSheetSelection(main, o, &r))
        return;
    // The bounds may come in either order, so the list is built from the smaller to the larger:
    // bounds 5 and 2 offer columns 2, 3, 4 and 5.
    QVector<int> cols;
    for (int c = std::min(r.block.col, r.block.col2); c <= std::max(r.block.col, r.block.col2); ++c)
        cols << c;
    analysis::Selection& dlg = shell::sharedForm<analysis::Selection>(main);
    dlg.fillColumns(cols);
    // The label order matches attributePairView, which reads SelectedColumn1 as the sample sizes
    // and SelectedColumn2 as the nonconformity counts.
    dlg.Label1->setText(QStringLiteral("Sample size"));
    dlg.Label2->setText(QStringLiteral("Nonconformity"));
    ui::showModal(&dlg);
}

// Returns nothing, as distinct from an empty list, when samples are labelled by their order;
// otherwise the label column is read for k samples.
std::optional<QStringList> attrLabelTexts(const grid::SheetModel& sheet, const shell::SharedState& st, int k)
{
    if (st.XLabelColumn == LabelByOrder)
        return std::nullopt;
    return sampleLabelTexts(sheet, st.XLabelColumn, st, k);
}

std::vector<QString> attrColumnTexts(const grid::SheetModel& sheet, const std::vector<int>& rows, int col)
{
    std::vector<QString> texts;
    texts.reserve(rows.size());
    for (int r : rows) {
        basic::workDone();
        texts.push_back(sheet.text(col, r));
    }
    return texts;
}

// The p and u builders: the x-axis dialog, then the two chosen columns over the block's rows.
void attributePairView(shell::OrvexMainMDI& main, bool confirmed, bool pChart)
{
    if (!confirmed) {
        warnData(QStringLiteral("Please, select valid data"));
        return;
    }
    const grid::SheetModel* sheet = activeSheet(main);
    // The dialog has to run before the input is put together, because the label column and angle
    // are read from the shared state only after it ends. Leaving it unconfirmed stops here, before
    // anything is computed.
    if (!sheet || !analysis::runControlData(main, *sheet))
        return;
    const shell::SharedState& st = main.state();
    const std::vector<int> rows = blockRows(*sheet, st);
    AttributePairInput in;
    // Both columns are read over the same row list, so entry i of the sizes and entry i of the
    // counts belong to the same sample.
    in.sizes = attributeColumnCells(*sheet, rows, st.SelectedColumn1);
    in.counts = attributeColumnCells(*sheet, rows, static_cast<int>(st.SelectedColumn2));
    in.labelTexts = attrLabelTexts(*sheet, st, static_cast<int>(rows.size()));
    in.labelAngle = st.XLabelAngle;
    // Both charts take the same input and open the same kind of window; they differ in the
    // computation, the tool name and the texts.
    if (pChart)
        present(main, computePChart(in),
            { QStringLiteral("mnuP"), ControlWindowKind::ChartTwoAndGrid, AttributeTexts::PStart, true,
                AttributeTexts::PImproper, AttributeTexts::PCancel });
    else
        present(main, computeUChart(in),
            { QStringLiteral("mnuU"), ControlWindowKind::ChartTwoAndGrid, AttributeTexts::UStart, false,
                AttributeTexts::UImproper, AttributeTexts::UCancel });
}

// The one-column selection of the c and np charts; whole rows and the whole sheet read no column and
// are refused as more than one column.
bool attrOneColumn(shell::OrvexMainMDI& main, const QString& noBlock, const QString& shape)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::OneColumn;
    o.noBlockMessage = noBlock;
    o.shapeMessage = shape;
    return shell::ReadSheetSelection(main, o);
}

// Typed limits exactly as the limit dialog checked them: whole-text numbers.
std::optional<AttributeTypedLimits> attrTypedLimits(const shell::SharedState& st)
{
    // All three limits must convert. A single unreadable one discards the whole set, so callers
    // never see a partly filled one.
    AttributeTypedLimits t;
    if (!basic::tryNumericValue(st.UserUCL1, t.UCL) || !basic::tryNumericValue(st.UserCL1, t.CL)
        || !basic::tryNumericValue(st.UserLCL1, t.LCL))
        return std::nullopt;
    return t;
}

struct AttrColumn {
    std::vector<QString> texts;
    int valid = 0;
};

// Keeps every text of the block's column in row order and counts those that are numbers. Callers
// use the count only to stop when it is zero; whether a mixed column is acceptable is left to
// readCounts, which sees all the texts.
AttrColumn attrReadColumn(const grid::SheetModel& sheet, const shell::SharedState& st)
{
    AttrColumn c;
    c.texts = attrColumnTexts(sheet, blockRows(sheet, st), st.BlockCol);
    double v = 0;
    for (const QString& t : c.texts) {
        basic::workDone();
        c.valid += basic::tryNumericValue(t, v) ? 1 : 0;
    }
    return c;
}

// Ends a chart whose window already exists. The refusal decides whether the log line comes before
// or after the message, an empty line logs nothing, and the form is given up last.
void attrGiveUp(shell::OrvexMainMDI& main, analysis::ControlForm* form, const ChartRefusal& r)
{
    if (!r.cancelLine.isEmpty() && r.cancelLineBeforeMessage)
        main.AppendSessionLog(r.cancelLine);
    warnData(r.message);
    if (!r.cancelLine.isEmpty() && !r.cancelLineBeforeMessage)
        main.AppendSessionLog(r.cancelLine);
    form->giveUp();
}

} // namespace

// The p and u commands share one selection step and part only in PSelectView and USelectView,
// where the chart is chosen.
void PSelect(shell::OrvexMainMDI& main)
{
    attributePairSelect(main);
}

void USelect(shell::OrvexMainMDI& main)
{
    attributePairSelect(main);
}

void PSelectView(shell::OrvexMainMDI& main, bool confirmed)
{
    attributePairView(main, confirmed, true);
}

void USelectView(shell::OrvexMainMDI& main, bool confirmed)
{
    attributePairView(main, confirmed, false);
}

// Settles the outcome first and hands it to present in one piece, so refusals from reading the
// counts, from the typed limits and from the computation take the same way out as a finished
// chart.
void CView(shell::OrvexMainMDI& main)
{
    using namespace AttributeTexts;
    if (!attrOneColumn(main, QStringLiteral("Select valid data"), QStringLiteral("Please select one column only ")))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    if (!analysis::runControlData(main, sheet))
        return;
    const shell::SharedState& st = main.state();
    const AttrColumn column = attrReadColumn(sheet, st);
    // A column without a single number ends here with a message alone; present is not reached.
    if (column.valid == 0) {
        warnData(InvalidData);
        return;
    }
    AttributeCountInput in;
    ControlWindowOutcome out;
    // A column that has some numbers but that readCounts rejects becomes a refusal without a log
    // line, and still goes through present.
    if (const auto counts = readCounts(column.texts)) {
        in.counts = *counts;
        if (st.UserLimits)
            in.typed = attrTypedLimits(st);
        in.labelTexts = attrLabelTexts(sheet, st, static_cast<int>(in.counts.size()));
        in.labelAngle = st.XLabelAngle;
        // An empty typed set means two things: no limits were asked for, or the ones given did not
        // convert. Only the second is refused, which is why the flag is tested again here.
        if (st.UserLimits && !in.typed)
            out.refusal = ChartRefusal { CImproper, CCancel, true, true };
        else
            out = computeCChart(in);
    } else {
        out.refusal = ChartRefusal { InvalidData, {}, false, true };
    }
    present(main, out,
        { QStringLiteral("mnuC"), ControlWindowKind::ChartTwoAndGrid, CStart, true, CImproper, CCancel });
}

// Unlike CView, this creates its window early because a further dialog may follow. From that point
// on, each early return has to give the form up, either directly or through attrGiveUp.
void PnView(shell::OrvexMainMDI& main)
{
    using namespace AttributeTexts;
    if (!attrOneColumn(main, QStringLiteral("Please, select valid data"), QStringLiteral("Please select one column only")))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    if (!analysis::runControlData(main, sheet))
        return;
    shell::SharedState& st = main.state();
    const AttrColumn column = attrReadColumn(sheet, st);
    if (column.valid == 0) {
        warnData(InvalidData);
        return;
    }
    // One sample per row, and the code legend below them.
    if (refuseBeyondLegendRoom(main, column.texts.size(), NpImproper, NpCancel))
        return;
    shell::logRunStart(main, NpStart, NpCancel);
    analysis::ControlForm* form = analysis::ControlForm::create(
        main, QStringLiteral("mnuPn"), QString::number(static_cast<int>(ControlWindowKind::ChartOneAndGrid)));
    const auto counts = readCounts(column.texts);
    if (!counts) {
        attrGiveUp(main, form, { InvalidData, NpCancel, false, true });
        return;
    }
    AttributeCountInput in;
    in.counts = *counts;
    in.labelTexts = attrLabelTexts(sheet, st, static_cast<int>(in.counts.size()));
    in.labelAngle = st.XLabelAngle;
    const ChartRefusal improper { NpImproper, NpCancel, true, true };
    // Typed limits bypass both the test for negative counts and the subgroup dialog, so the
    // subgroup size is left unset in the input.
    if (st.UserLimits) {
        in.typed = attrTypedLimits(st);
        if (!in.typed) {
            attrGiveUp(main, form, improper);
            return;
        }
    } else {
        const double largest = *std::max_element(in.counts.begin(), in.counts.end());
        // Negative counts are refused before the dialog opens, so the user is not asked for a size
        // that could not be used.
        if (std::any_of(in.counts.begin(), in.counts.end(), [](double c) { return c < 0; })) {
            attrGiveUp(main, form, improper);
            return;
        }
        // The subgroup dialog refuses a size below its bound: the largest count, not the sample count,
        // since a count above n leaves the binomial variance negative.
        const int bound = static_cast<int>(std::clamp(std::ceil(largest), 1.0, 2.0e9));
        // Cancelling the dialog drops the window, with no message shown from here.
        if (!analysis::runPnSubForm(main, bound)) {
            form->giveUp();
            return;
        }
        // Read only after the dialog has been confirmed; st is a reference, so it shows the shared
        // state as it is now.
        in.subgroupSize = st.NpSubgroupSize;
    }
    const ControlWindowOutcome out = computeNpChart(in);
    if (out.refused()) {
        attrGiveUp(main, form, *out.refusal);
        return;
    }
    // The window is filled before it is shown, and the completion line is logged last, so a
    // refused run never reports itself as completed.
    fillWindow(*form, out.result);
    form->showFilled();
    main.AppendSessionLog(out.result.completedLine);
}

// Connects menu tools with chart procedures by name: the last string of each row must equal a name
// given to addProcedure. The p and u rows start with the column selection and their procedures
// heed the confirmed flag; the np and c rows start with the control-limit dialog and theirs ignore
// it.
void registerAttributeCharts(shell::CommandTable& table)
{
    // The lambdas keep this pointer, so the main window has to outlive the procedures registered
    // with it.
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("PSelectView"), [m](bool confirmed) { PSelectView(*m, confirmed); });
    table.addProcedure(QStringLiteral("USelectView"), [m](bool confirmed) { USelectView(*m, confirmed); });
    table.addProcedure(QStringLiteral("PnView"), [m](bool) { PnView(*m); });
    table.addProcedure(QStringLiteral("CView"), [m](bool) { CView(*m); });
    table.add({ QStringLiteral("mnuP"), shell::ModePChart, [](shell::OrvexMainMDI& main) { PSelect(main); }, true,
        QStringLiteral("PSelectView") });
    table.add({ QStringLiteral("mnuU"), shell::ModeUChart, [](shell::OrvexMainMDI& main) { USelect(main); }, true,
        QStringLiteral("USelectView") });
    table.add({ QStringLiteral("mnuPn"), shell::ModeNpChart,
        [](shell::OrvexMainMDI& main) { analysis::showControlLimit(main); }, false, QStringLiteral("PnView") });
    table.add({ QStringLiteral("mnuC"), shell::ModeCChart,
        [](shell::OrvexMainMDI& main) { analysis::showControlLimit(main); }, false, QStringLiteral("CView") });
}

} // namespace controlcharts
