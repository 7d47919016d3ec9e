// The two-column set-up steps and the column readers of the two-sample analyses.
#include "statistics/EstimationColumnChoice.h"

#include "analysis/SelectionDialogs.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationIntervals.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace statistics {

namespace {

// Prepares the two-column analyses and reads their numbers from the worksheet. The set-up steps
// check the selection, gather the candidate columns in rising order and show the Selection form.
// The readers take the block's bounds and directions from SharedState, so those fields must be set
// before a read. Bounds are cut at the end of the data, and a step's sign alone gives the
// direction. Single columns, pairs and whole blocks are then returned in the block's own reading
// order.
const QString EstSelectTwoColumns = QStringLiteral("Please, select two columns");

// Lists the positions from first to last, in the direction of step's sign; its size does not
// matter. With dataEnd 4, the range 2 to 5 and step 1 give 2, 3, 4, and 5 to 2 with step -1 gives
// 4, 3, 2.
std::vector<int> estLineWithin(int first, int last, int step, int dataEnd)
{
    std::vector<int> out;
    // A step pointing away from last gives an empty list: from 2 to 5 with step -1 the product is
    // -3. When first equals last, either sign gives that one position.
    if (step == 0 || static_cast<long long>(last - first) * step < 0)
        return out;
    // Positions past the data hold nothing: leave them out.
    const int lo = std::min(first, last), hi = std::min(std::max(first, last), dataEnd);
    // Unlike the far end, the near end is not clipped: a range starting at 0 or -1 gives nothing
    // at all.
    if (lo < 1 || hi < lo)
        return out;
    out.reserve(static_cast<size_t>(hi - lo + 1));
    if (step > 0)
        for (int i = lo; i <= hi; ++i)
            out.push_back(i);
    else
        for (int i = hi; i >= lo; --i)
            out.push_back(i);
    return out;
}

// The selection check of the two-column set-ups. Whole rows are refused before the standard check,
// which would read them as every column; a refusal after the starting line writes the cancel line.
bool estCheckTwoColumns(
    shell::OrvexMainMDI& main, const QString& startLine, const QString& cancelLine, QVector<int>& candidates)
{
    const grid::SheetModel* sheet = analysisSheet(main);
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::ColumnChoice;
    o.minColumns = 2;
    o.shapeMessage = EstSelectTwoColumns;
    // With no worksheet or no data the standard check still runs, but its result is not used. This
    // comes before the starting line, so neither log line is written.
    if (!sheet || (sheet->dataRowCnt() == 0 && sheet->dataColCnt() == 0)) {
        shell::ReadSheetSelection(main, o);
        return false;
    }
    if (!startLine.isEmpty())
        main.AppendSessionLog(startLine);
    const shell::SheetSelectionInput in = shell::selectionInput(*sheet);
    // Both columns at -1 with the rows not both at -1 means whole rows. A selection with all four
    // at -1 passes on to the standard check.
    if (in.selCol == -1 && in.selCol2 == -1 && !(in.selRow == -1 && in.selRow2 == -1)) {
        // The directions are stored even though the selection is refused. Both columns are -1
        // here, so the column step becomes 1; rows 7 to 3 would give a row step of -1.
        shell::SharedState& st = main.state();
        st.BlockColStep = in.selCol2 >= in.selCol ? 1 : -1;
        st.BlockRowStep = in.selRow2 >= in.selRow ? 1 : -1;
        ui::prompter().message(
            EstSelectTwoColumns, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
        if (!cancelLine.isEmpty())
            main.AppendSessionLog(cancelLine);
        return false;
    }
    shell::SelectionResult r;
    if (!shell::ReadSheetSelection(main, o, &r)) {
        if (!startLine.isEmpty() && !cancelLine.isEmpty())
            main.AppendSessionLog(cancelLine);
        return false;
    }
    // The candidates are written only on success, and sorted so that the form lists them in rising
    // order whichever way the block was selected.
    candidates = r.columns;
    std::sort(candidates.begin(), candidates.end());
    return true;
}

void estShowSelection(shell::OrvexMainMDI& main, const QVector<int>& candidates, const QString& label1,
    const QString& label2, const QString& differenceCaption, bool significanceLevel)
{
    auto& dlg = analysis::sharedForm<analysis::Selection>(main);
    dlg.fillColumns(candidates);
    dlg.Label1->setText(label1);
    dlg.Label2->setText(label2);
    // An empty caption leaves the difference label and its box as they are.
    if (!differenceCaption.isEmpty()) {
        dlg.MdLbl->setText(differenceCaption);
        dlg.MdLbl->setVisible(true);
        dlg.Mdtxt->setVisible(true);
    }
    if (significanceLevel)
        dlg.showSignificanceLevel();
    ui::showModal(&dlg);
}

} // namespace

const grid::SheetModel* analysisSheet(shell::OrvexMainMDI& main)
{
    // The cast gives null both for no active window and for a window of another type, so either
    // case falls back to the recorded one. The result is null when neither is a worksheet, and
    // callers must test for it.
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

std::vector<int> blockRows(const shell::SharedState& st, int dataRowCnt)
{
    return estLineWithin(st.BlockRow, st.BlockRow2, st.BlockRowStep, dataRowCnt);
}

std::vector<int> blockColumns(const shell::SharedState& st, int dataColCnt)
{
    return estLineWithin(st.BlockCol, st.BlockCol2, st.BlockColStep, dataColCnt);
}

namespace {

// The block's rows as estLineWithin gives them, as their first and last (either order) and count:
// false when there are none.
bool estRowSpan(const shell::SharedState& st, int dataRowCnt, int& from, int& to, std::size_t& count)
{
    // These tests must stay the same as those in estLineWithin, or the column readers and
    // blockRows would disagree on which rows belong to the block.
    const int first = st.BlockRow, last = st.BlockRow2, step = st.BlockRowStep;
    if (step == 0 || static_cast<long long>(last - first) * step < 0)
        return false;
    const int lo = std::min(first, last), hi = std::min(std::max(first, last), dataRowCnt);
    if (lo < 1 || hi < lo)
        return false;
    // A negative step gives from greater than to: rows 10 to 3 with data down to row 8 become from
    // 8, to 3, count 6. The outputs are left unset when the result is false.
    from = step > 0 ? lo : hi;
    to = step > 0 ? hi : lo;
    count = static_cast<std::size_t>(hi - lo + 1);
    return true;
}

// The numeric cells of one column over the block's rows, in rising row order: one pass over the column.
std::vector<std::pair<int, double>> estColumnNumbers(
    const grid::SheetModel& sheet, int column, const shell::SharedState& st)
{
    std::vector<std::pair<int, double>> cells;
    int from = 0, to = 0;
    std::size_t count = 0;
    if (column < 1 || column > sheet.dataColCnt() || !estRowSpan(st, sheet.dataRowCnt(), from, to, count))
        return cells;
    cells.reserve(count);
    sheet.visitNumbers(column, from, to, [&cells](int row, double value) { cells.emplace_back(row, value); });
    return cells;
}

} // namespace

std::vector<double> readColumn(const grid::SheetModel& sheet, int column, const shell::SharedState& st)
{
    std::vector<double> values;
    int from = 0, to = 0;
    std::size_t count = 0;
    if (column < 1 || column > sheet.dataColCnt() || !estRowSpan(st, sheet.dataRowCnt(), from, to, count))
        return values;
    // The count of rows is only an upper bound, since cells without a number add nothing.
    values.reserve(count);
    sheet.visitNumbers(column, from, to, [&values](int, double value) { values.push_back(value); });
    // The visit runs in rising row order even when from is the larger row, so an upward block is
    // turned round here.
    if (st.BlockRowStep < 0)
        std::reverse(values.begin(), values.end());
    return values;
}

// On failure both vectors come back empty. True does not promise any pairs: two columns without
// values, or two outside the data, match each other and give true with nothing read. If only one
// of them has values, the read fails.
bool readPairs(const grid::SheetModel& sheet, int column1, int column2, const shell::SharedState& st,
    std::vector<double>& x, std::vector<double>& y)
{
    x.clear();
    y.clear();
    int from = 0, to = 0;
    std::size_t count = 0;
    const bool any = estRowSpan(st, sheet.dataRowCnt(), from, to, count);
    const bool has1 = any && column1 >= 1 && column1 <= sheet.dataColCnt();
    const bool has2 = any && column2 >= 1 && column2 <= sheet.dataColCnt();
    // Both columns must hold a value in exactly the same rows; rows empty in both are skipped. Each
    // column's rows come as runs of consecutive rows, joined where they meet: the same rows give the same runs.
    std::vector<std::pair<int, int>> rows1, rows2;
    if (has1) {
        basic::reserveTouched(x, count);
        sheet.appendNumbers(column1, from, to, x, rows1);
    }
    if (has2) {
        // A matching second column has exactly as many values as the first, so that size is
        // enough.
        basic::reserveTouched(y, x.size());
        sheet.appendNumbers(column2, from, to, y, rows2);
    }
    // Equal counts are not sufficient. Values in rows 2, 3 and 5 form the runs 2 to 3 and 5 alone;
    // values in rows 2, 4 and 5 are also three but form other runs, so the read fails.
    if (rows1 != rows2 || y.size() != x.size()) {
        x.clear();
        y.clear();
        return false;
    }
    // Both are reversed together, after the rows have been compared, so each x keeps its y.
    if (st.BlockRowStep < 0) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    return true;
}

std::vector<double> readBlockValues(
    const grid::SheetModel& sheet, const shell::SharedState& st, bool byColumns)
{
    struct Entry {
        // colPos is the column's place in the block's direction, not its number in the sheet: in a
        // block from column 4 to 2, column 4 has place 0. Sorting by rising colPos therefore
        // follows the block.
        int row, colPos;
        double value;
    };
    std::vector<Entry> entries;
    const std::vector<int> cols = blockColumns(st, sheet.dataColCnt());
    for (size_t c = 0; c < cols.size(); ++c)
        for (const auto& [row, value] : estColumnNumbers(sheet, cols[c], st))
            entries.push_back({ row, static_cast<int>(c), value });
    const int rowStep = st.BlockRowStep < 0 ? -1 : 1;
    // The reading order of the block: column by column, or row by row, each in the block's directions.
    std::stable_sort(entries.begin(), entries.end(), [byColumns, rowStep](const Entry& l, const Entry& r) {
        // For rows holding 1, 2 and 3, 4, reading by columns gives 1, 3, 2, 4 and by rows 1, 2, 3,
        // 4. With a negative row step these become 3, 1, 4, 2 and 3, 4, 1, 2.
        if (byColumns && l.colPos != r.colPos)
            return l.colPos < r.colPos;
        if (l.row != r.row)
            return rowStep > 0 ? l.row < r.row : l.row > r.row;
        return l.colPos < r.colPos;
    });
    std::vector<double> values;
    values.reserve(entries.size());
    for (const Entry& e : entries)
        values.push_back(e.value);
    return values;
}

void TwoMeanSelect(shell::OrvexMainMDI& main)
{
    QVector<int> candidates;
    if (!estCheckTwoColumns(
            main, EstimationTexts::TwoMeanSetupStart, EstimationTexts::TwoMeanSetupCancel, candidates))
        return;
    estShowSelection(main, candidates, QStringLiteral("Sample1"), QStringLiteral("Sample2"), {}, false);
}

void PopulationSelect(shell::OrvexMainMDI& main, bool significanceLevel)
{
    QVector<int> candidates;
    // Empty texts keep this set-up out of the session log, both at its start and on a refusal.
    if (!estCheckTwoColumns(main, {}, {}, candidates))
        return;
    // Modes other than these two leave the caption empty, so the form is not asked to show the
    // difference box.
    QString difference;
    if (main.state().AnalysisMode == shell::ModePairedTTest)
        difference = QStringLiteral("Difference of means = ");
    else if (main.state().AnalysisMode == shell::ModeCorrelation)
        difference = QStringLiteral("Correlation coefficient = ");
    estShowSelection(main, candidates, QStringLiteral("Population1"), QStringLiteral("Population2"),
        difference, significanceLevel);
}

} // namespace statistics
