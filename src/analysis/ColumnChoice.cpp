// Column-choice steps.
#include "analysis/ColumnChoice.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandWork.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <QLabel>
#include <QListWidget>
#include <cstdlib>
#include <algorithm>

namespace analysis {

namespace {

// Turns the active worksheet's selection into columns for an analysis. A step classifies the
// selection's shape, refuses unsuitable ones with a message, has the data block read, and offers
// the block's columns in a modal dialog. The line graph and radar chart skip the dialog for a
// single column and call their drawing procedure directly, and the run chart asks for its axis
// labels first. Results travel through the main window's SharedState, so the block must be
// recorded before a dialog or procedure that relies on it.
const QString ChoiceSelectData = QStringLiteral("Select data from worksheet");
const QString ChoiceTwoColumns = QStringLiteral("Please, select two columns");
const QString ChoiceValidData = QStringLiteral("Select valid data");

void choiceWarn(const QString& text)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
}

// A refusal after the run's starting line: the message, then the line that ends the run in the log.
void choiceWarnAndCancel(shell::OrvexMainMDI& main, const QString& text, const QString& cancelLine)
{
    choiceWarn(text);
    main.AppendSessionLog(cancelLine);
}

void choiceNotice(const QString& text)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Confirmation Data"));
}

// The second lookup is tried when the active child is not a worksheet document. Null means neither
// lookup found one, and the callers then return without a message.
grid::SheetModel* choiceSheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

// The shape of a selection as the steps tell them apart.
struct ChoiceShape {
    shell::SheetSelectionInput in;
    bool wholeSheet = false, wholeCols = false, wholeRows = false, block = false;
    int colSpan = 0;  // |SelBlockCol2 - SelBlockCol|
};

// An axis counts as whole when both its ends are -1: rows -1 to -1 with columns 2 to 4 is
// wholeCols with colSpan 2. At most one of the four flags is set, and none may be, for example
// when a row end is 0, so callers must handle that case too.
ChoiceShape choiceShape(const grid::SheetModel& sheet)
{
    ChoiceShape s;
    s.in = shell::selectionInput(sheet);
    const bool rowsAll = s.in.selRow == -1 && s.in.selRow2 == -1;
    const bool colsAll = s.in.selCol == -1 && s.in.selCol2 == -1;
    s.wholeSheet = rowsAll && colsAll;
    s.wholeCols = rowsAll && !colsAll;
    s.wholeRows = colsAll && !rowsAll;
    s.block = s.in.selRow > 0 && s.in.selRow2 > 0 && !colsAll;
    // This is one less than the number of columns. For a whole sheet it is 0 because both ends are
    // -1, so it says nothing about the sheet's width.
    s.colSpan = std::abs(s.in.selCol2 - s.in.selCol);
    return s;
}

bool choiceEmpty(const ChoiceShape& s)
{
    return s.in.dataRowCnt == 0 && s.in.dataColCnt == 0;
}

// The standard block of the selection as a column choice; a cell block keeps the rows below the data
// when it ends left of the last data column.
bool choiceBlock(shell::OrvexMainMDI& main, const ChoiceShape& s, int minColumns, const QString& shapeMessage,
                 shell::SelectionResult* result)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::ColumnChoice;
    o.minColumns = minColumns;
    o.shapeMessage = shapeMessage;
    if (!shell::ReadSheetSelection(main, o, result))
        return false;
    // With data in 6 columns and a block over rows 1 to 30 and columns 2 to 4, 4 is below 6, so
    // the end row is set to 30. Shared state and result are changed together so that later readers
    // of either agree.
    if (s.block && s.in.selCol2 < s.in.dataColCnt) {
        main.state().BlockRow2 = s.in.selRow2;
        result->block.row2 = s.in.selRow2;
    }
    return true;
}

// Both ends are included and the drag direction is dropped: 5 and 2 give 2, 3, 4, 5, and equal
// ends give one column.
QVector<int> risingColumns(int a, int b)
{
    QVector<int> cols;
    for (int c = std::min(a, b); c <= std::max(a, b); ++c)
        cols << c;
    return cols;
}

// Keeps the drag direction that risingColumns drops: columns 5 to 2 give a column step of -1.
// Equal ends, including the -1 pair of a whole axis, count as forward.
void writeSteps(shell::SharedState& st, const ChoiceShape& s)
{
    st.BlockColStep = s.in.selCol2 >= s.in.selCol ? 1 : -1;
    st.BlockRowStep = s.in.selRow2 >= s.in.selRow ? 1 : -1;
}

}  // namespace

void VariableSelect(shell::OrvexMainMDI& main)
{
    grid::SheetModel* sheet = choiceSheet(main);
    if (!sheet)
        return;
    const ChoiceShape s = choiceShape(*sheet);
    shell::SharedState& st = main.state();
    const int mode = st.AnalysisMode;
    if (choiceEmpty(s)) {
        choiceWarn(ChoiceSelectData);
        return;
    }
    // A span of 2 means three columns. This refusal comes before writeSteps, so it leaves the
    // recorded drag direction as it was.
    if (mode == shell::ModeTwowayOrLineGraph && s.colSpan < 2) {
        choiceWarn(QStringLiteral("Select three columns"));
        return;
    }
    writeSteps(st, s);
    if (s.wholeRows) {
        choiceWarn(QStringLiteral("Please, select two columns."));
        return;
    }
    if (s.wholeCols && s.colSpan == 0) {
        choiceWarn(ChoiceTwoColumns);
        return;
    }
    if (s.block && s.colSpan == 0) {
        choiceWarn(QStringLiteral("Please,select two columns"));
        return;
    }
    // A selection with none of the accepted shapes ends the step silently.
    if (!s.wholeSheet && !s.wholeCols && !s.block)
        return;
    // The minimum is passed on to the block reading because a whole sheet passes the single-column
    // checks above without its width being looked at.
    const int need = mode == shell::ModeTwowayOrLineGraph ? 3 : 2;
    shell::SelectionResult r;
    if (!choiceBlock(main, s, need, QStringLiteral("Please,select two columns"), &r))
        return;
    const QVector<int> cols = risingColumns(r.block.col, r.block.col2);

    if (mode == shell::ModeScatter || mode == shell::ModeRegression) {
        // Titles by worksheet column, so a block dragged from right to left finds them too.
        st.ColumnHeaders.clear();
        const int last = std::max(r.block.col, r.block.col2);
        // Entry 0 is an empty placeholder, so the index equals the worksheet column. A block
        // dragged from column 4 to 2 gives five entries, including the title of column 1 outside
        // the block.
        for (int c = 0; c <= last; ++c)
            st.ColumnHeaders << (c == 0 ? QString() : sheet->text(c, grid::HeaderRow2));
    }
    if (mode == shell::ModeTwowayOrLineGraph) {
        Selection2& dlg = sharedForm<Selection2>(main);
        dlg.fillColumns(cols);
        ui::showModal(&dlg);
        return;
    }
    Selection& dlg = sharedForm<Selection>(main);
    dlg.fillColumns(cols);
    // The same dialog class also serves the Pareto and pie choices, so both labels are set on each
    // opening rather than relied on from the last use.
    if (mode == shell::ModeOnewayAnova) {
        dlg.Label1->setText(QStringLiteral("Input Factor"));
        dlg.Label2->setText(QStringLiteral("Response Factor"));
    } else {
        dlg.Label1->setText(QStringLiteral("X-Axis"));
        dlg.Label2->setText(QStringLiteral("Y-Axis"));
    }
    ui::showModal(&dlg);
}

void ParetoSelect(shell::OrvexMainMDI& main)
{
    grid::SheetModel* sheet = choiceSheet(main);
    if (!sheet)
        return;
    const ChoiceShape s = choiceShape(*sheet);
    shell::SharedState& st = main.state();
    if (choiceEmpty(s)) {
        choiceWarn(ChoiceSelectData);
        return;
    }
    // Without a selected block the steps recorded earlier stay in place.
    if (s.in.blockSelected)
        writeSteps(st, s);
    const QString cancel = QStringLiteral("Cancel pareto chart generation");
    // From here on, each refusal must also write the cancel line, or the log would show a run that
    // started and never ended. The empty-sheet check stands above so that it needs no such line.
    shell::logRunStart(main, QStringLiteral("Pareto chart generation is starting"), cancel);
    if (s.wholeRows) {
        choiceWarnAndCancel(main, ChoiceTwoColumns, cancel);
        return;
    }
    // A whole sheet is let through without a width check, since its colSpan is 0. Columns and
    // blocks need at least two columns.
    if (!s.wholeSheet && !((s.wholeCols || s.block) && s.colSpan >= 1)) {
        choiceWarnAndCancel(main, ChoiceValidData, cancel);
        return;
    }
    shell::SelectionResult r;
    // No message is added here; the wording was handed to the block reading, and only the log line
    // remains to be written.
    if (!choiceBlock(main, s, 2, ChoiceValidData, &r)) {
        main.AppendSessionLog(cancel);
        return;
    }
    Selection& dlg = sharedForm<Selection>(main);
    dlg.fillColumns(risingColumns(r.block.col, r.block.col2));
    dlg.Label1->setText(QStringLiteral("Item"));
    dlg.Label2->setText(QStringLiteral("Quantity"));
    ui::showModal(&dlg);
}

void PieChartSelect(shell::OrvexMainMDI& main)
{
    grid::SheetModel* sheet = choiceSheet(main);
    if (!sheet)
        return;
    const ChoiceShape s = choiceShape(*sheet);
    shell::SharedState& st = main.state();
    if (choiceEmpty(s)) {
        choiceWarn(ChoiceSelectData);
        return;
    }
    if (s.in.blockSelected)
        writeSteps(st, s);
    const QString cancel = QStringLiteral("Cancel pie chart generation");
    shell::logRunStart(main, QStringLiteral("Pie chart generation is starting"), cancel);
    // Exactly two columns are accepted. A whole sheet is refused even if it holds just two data
    // columns, because it sets neither wholeCols nor block.
    if (!((s.wholeCols || s.block) && s.colSpan == 1)) {
        choiceWarnAndCancel(main, ChoiceTwoColumns, cancel);
        return;
    }
    shell::SelectionResult r;
    if (!choiceBlock(main, s, 2, ChoiceTwoColumns, &r)) {
        main.AppendSessionLog(cancel);
        return;
    }
    Selection& dlg = sharedForm<Selection>(main);
    dlg.fillColumns(risingColumns(r.block.col, r.block.col2));
    dlg.Label1->setText(QStringLiteral("Item"));
    dlg.Label2->setText(QStringLiteral("Quantity"));
    ui::showModal(&dlg);
}

namespace {

// The one-column path of the line graph and the radar chart: the rows in rising order, no X column.
void choiceOneColumn(shell::OrvexMainMDI& main, const ChoiceShape& s, const QString& procedure)
{
    shell::SharedState& st = main.state();
    choiceNotice(QStringLiteral("Sorting X-Axis by ordered data"));
    // No dialog opens on this path, so the confirmation and the column choice are filled in here.
    st.SelectionConfirmed = true;
    st.SelectedColumn1 = 0;
    // A whole sheet has -1 as its selected column, so column 1 is named outright; it is the
    // sheet's only data column here.
    st.SelectedColumn2 = s.wholeSheet ? 1 : s.in.selCol;
    // A block dragged upwards from row 9 to 3 is stored as 3 to 9. Other shapes run from row 1 to
    // the last data row.
    if (s.block) {
        st.BlockRow = std::min(s.in.selRow, s.in.selRow2);
        st.BlockRow2 = std::max(s.in.selRow, s.in.selRow2);
    } else {
        st.BlockRow = 1;
        st.BlockRow2 = s.in.dataRowCnt;
    }
    main.callProcedure(procedure, st.SelectionConfirmed);
}

// The line, bar and radar column choices: one X (item) column and any number of Y (value) columns.
void choiceGraphColumns(shell::OrvexMainMDI& main, bool oneColumnDraws, const QString& oneColumnProcedure,
                        const QString& xCaption, const QString& yCaption)
{
    grid::SheetModel* sheet = choiceSheet(main);
    if (!sheet)
        return;
    const ChoiceShape s = choiceShape(*sheet);
    shell::SharedState& st = main.state();
    if (choiceEmpty(s)) {
        choiceWarn(ChoiceSelectData);
        return;
    }
    writeSteps(st, s);
    if (s.wholeRows) {
        choiceWarn(ChoiceTwoColumns);
        return;
    }
    // This must be settled before choiceBlock, which is asked for at least two columns. A whole
    // sheet is judged by its data columns, since its colSpan is 0 at any width.
    const bool oneColumn = ((s.wholeCols || s.block) && s.colSpan == 0) || (s.wholeSheet && s.in.dataColCnt == 1);
    if (oneColumn) {
        if (!oneColumnDraws) {
            choiceWarn(ChoiceTwoColumns);
            return;
        }
        choiceOneColumn(main, s, oneColumnProcedure);
        return;
    }
    if (!s.wholeSheet && !s.wholeCols && !s.block)
        return;
    shell::SelectionResult r;
    if (!choiceBlock(main, s, 2, ChoiceTwoColumns, &r))
        return;
    if (s.wholeCols) {
        // Whole columns are offered as selected, also beyond the data.
        st.BlockCol = s.in.selCol;
        st.BlockCol2 = s.in.selCol2;
        // The local block changes along with the shared state because the dialog's list is built
        // from it.
        r.block.col = s.in.selCol;
        r.block.col2 = s.in.selCol2;
    }
    GraphSelection& dlg = sharedForm<GraphSelection>(main);
    dlg.fillColumns(risingColumns(r.block.col, r.block.col2));
    dlg.Label1->setText(xCaption);
    dlg.Label2->setText(yCaption);
    ui::showModal(&dlg);
}

}  // namespace

void DotBarPlotSelect(shell::OrvexMainMDI& main)
{
    // Only the line graph's mode lets one column draw at once. In other modes a single column is
    // refused and the procedure name goes unused.
    const bool line = main.state().AnalysisMode == shell::ModeTwowayOrLineGraph;
    choiceGraphColumns(main, line, QStringLiteral("DotPlotView"), QStringLiteral("X-Axis"), QStringLiteral("Y-Axis"));
}

void RaderPlotSelect(shell::OrvexMainMDI& main)
{
    choiceGraphColumns(main, true, QStringLiteral("RaderPlotView"), QStringLiteral("Item"), QStringLiteral("Quantity"));
}

void RunSelect(shell::OrvexMainMDI& main)
{
    grid::SheetModel* sheet = choiceSheet(main);
    if (!sheet)
        return;
    const ChoiceShape s = choiceShape(*sheet);
    if (choiceEmpty(s)) {
        choiceWarn(ChoiceSelectData);
        return;
    }
    // The standard reading is used instead of choiceBlock, so neither the two-column minimum nor
    // the kept rows below the data apply.
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = QStringLiteral("Please, select valid data");
    shell::SelectionResult r;
    if (!shell::ReadSheetSelection(main, o, &r))
        return;
    // This has to follow the block reading, because the label dialog leaves out the columns from
    // BlockCol to BlockCol2. Cancelling returns before the starting line, so the log needs no
    // cancel line.
    if (!runControlData(main, *sheet))
        return;
    // The starting line goes here; the chart writes the completed line when it is drawn.
    shell::logRunStart(main, QStringLiteral("Run chart generation is starting"),
        QStringLiteral("Cancel run chart generation"));
    showRunSelection(main, risingColumns(r.block.col, r.block.col2));
}

}  // namespace analysis
