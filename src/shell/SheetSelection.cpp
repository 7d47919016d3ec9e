// The selection check: one routine with the whole table of shapes.
#include "shell/SheetSelection.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QMdiArea>
#include <cstdlib>

namespace shell {

namespace {

// Decides whether the sheet's selection suits an analysis and turns it into a block of column and
// row bounds. ReadSheetSelection finds the worksheet, takes its counts and selection through
// selectionInput, and hands them to checkSelection, which works on those values alone and touches
// no window. The result is then copied to the shared state as the options allow, and a refusal is
// shown to the user. In a selection, -1 at both ends of the rows means whole columns, and -1 at
// both ends of the columns means whole rows.
const QString SelectData = QStringLiteral("Select data from worksheet");

// The standard bounds of the selection: whole sheet, whole columns, whole rows, trimmed at the data.
DataBlock standardBounds(const SheetSelectionInput& in, DataBlock b)
{
    const bool wholeCols = in.selRow == -1 && in.selRow2 == -1;
    const bool wholeRows = in.selCol == -1 && in.selCol2 == -1;
    if (wholeCols && wholeRows) {
        b.col = 1, b.col2 = in.dataColCnt, b.row = 1, b.row2 = in.dataRowCnt;
    } else if (wholeCols) {
        b.col = in.selCol, b.col2 = in.selCol2, b.row = 1, b.row2 = in.dataRowCnt;
    } else if (wholeRows) {
        b.col = 1, b.col2 = in.dataColCnt, b.row = in.selRow, b.row2 = in.selRow2;
    } else {
        // Only the far end is trimmed: columns 2 to 9 over 4 data columns become 2 to 4, while a
        // start beyond the data stays where it is.
        b.col = in.selCol, b.row = in.selRow;
        b.col2 = in.selCol2 >= in.dataColCnt ? in.dataColCnt : in.selCol2;
        b.row2 = in.selRow2 >= in.dataRowCnt ? in.dataRowCnt : in.selRow2;
    }
    return b;
}

// Counts both ends and ignores direction: 3 to 5 and 5 to 3 both give 3.
int span(int a, int b)
{
    return std::abs(b - a) + 1;
}

// Lists the columns in the order of the block, so 5 to 3 gives 5, 4, 3. The step points towards
// col2 and the test follows the append, so the loop reaches its end and a single column is listed
// once.
QVector<int> coveredColumns(const DataBlock& b)
{
    QVector<int> cols;
    const int step = b.col2 >= b.col ? 1 : -1;
    for (int c = b.col;; c += step) {
        cols << c;
        if (c == b.col2)
            break;
    }
    return cols;
}

}  // namespace

// The value pointer may be null, and its target is written only when the text is numeric;
// otherwise it keeps what the caller put there.
bool isDataCell(const QString& text, double* value)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v))
        return false;
    if (value)
        *value = v;
    return true;
}

SelectionResult checkSelection(const SheetSelectionInput& in, const SelectionOptions& o)
{
    SelectionResult r;
    // Returns a copy of r as filled so far, so a refusal after the step directions were set still
    // carries them, with stepsWritten true.
    auto refuse = [&r](const QString& msg) {
        r.accepted = false;
        r.message = msg;
        return r;
    };
    if (in.dataRowCnt == 0 && in.dataColCnt == 0)
        return refuse(SelectData);

    if (!o.stepsOnlyWhenSelected || in.blockSelected) {
        // Taken from the selection as made, before trimming: columns 8 to 2 give a step of -1.
        r.block.colStep = in.selCol2 >= in.selCol ? 1 : -1;
        r.block.rowStep = in.selRow2 >= in.selRow ? 1 : -1;
        r.stepsWritten = true;
    }
    // Both ends must lie past the data to be refused: columns 3 to 9 over 5 data columns pass this
    // test.
    if (o.refuseOutsideData
        && ((in.selCol > in.dataColCnt && in.selCol2 > in.dataColCnt)
            || (in.selRow > in.dataRowCnt && in.selRow2 > in.dataRowCnt)))
        return refuse(SelectData);
    if (o.kind != SelectionKind::Histogram && !o.noBlockMessage.isEmpty() && !in.blockSelected)
        return refuse(o.noBlockMessage);

    const bool wholeCols = in.selRow == -1 && in.selRow2 == -1;
    const bool wholeRows = in.selCol == -1 && in.selCol2 == -1;
    // A whole sheet also has equal columns, both -1, so wholeRows has to be ruled out.
    const bool oneWholeColumn = wholeCols && !wholeRows && in.selCol == in.selCol2;

    switch (o.kind) {
    case SelectionKind::Standard:
    case SelectionKind::ColumnChoice:
    case SelectionKind::ColumnsSideBySide:
    case SelectionKind::Histogram:
        r.block = standardBounds(in, r.block);
        break;
    case SelectionKind::SubgroupsInRows: {
        if (o.refuseOneWholeColumn && oneWholeColumn)
            return refuse(o.oneWholeColumnMessage);
        // One whole column is no subgroup layout: refuse it with the kind's own message.
        if (oneWholeColumn)
            return refuse(o.noBlockMessage);
        r.block = standardBounds(in, r.block);
        break;
    }
    case SelectionKind::OneColumn: {
        if (wholeRows || in.selCol != in.selCol2)
            return refuse(o.shapeMessage);
        r.block.col = r.block.col2 = in.selCol;
        if (wholeCols) {
            r.block.row = 1;
            r.block.row2 = in.dataRowCnt;
        } else {
            r.block.row = in.selRow;
            r.block.row2 = in.selRow2;
        }
        break;
    }
    }

    if (o.kind == SelectionKind::Histogram && !in.blockSelected)
        return refuse(o.noBlockMessage);
    // A column choice wholly right of or below the data would be cut at the data's end, past its own
    // start, and offer columns the user never selected. The other kinds find no values there and refuse
    // with their own messages.
    const bool rightOfData = in.selCol > in.dataColCnt && in.selCol2 > in.dataColCnt;
    const bool belowData = in.selRow > in.dataRowCnt && in.selRow2 > in.dataRowCnt;
    if (o.kind == SelectionKind::ColumnChoice && (rightOfData || belowData))
        return refuse(SelectData);
    // For a block of cells the width is the trimmed one: columns 2 to 9 over 4 data columns count
    // as 3.
    if (o.kind == SelectionKind::ColumnsSideBySide && o.maxColumns > 0 && span(r.block.col, r.block.col2) > o.maxColumns)
        return refuse(o.shapeMessage);
    if (o.minColumns > 0 && span(r.block.col, r.block.col2) < o.minColumns)
        return refuse(o.shapeMessage);
    // Bounds start at 1. A whole column on a sheet whose data row count is 0, for instance, ends
    // at row 0 and is refused here.
    if (r.block.col < 1 || r.block.row < 1 || r.block.col2 < 1 || r.block.row2 < 1)
        return refuse(o.noBlockMessage.isEmpty() ? SelectData : o.noBlockMessage);
    if (o.kind == SelectionKind::ColumnChoice)
        r.columns = coveredColumns(r.block);
    r.accepted = true;
    return r;
}

SheetSelectionInput selectionInput(const grid::SheetModel& sheet)
{
    SheetSelectionInput in;
    in.dataRowCnt = sheet.dataRowCnt();
    in.dataColCnt = sheet.dataColCnt();
    in.selCol = sheet.selBlockCol();
    in.selCol2 = sheet.selBlockCol2();
    in.selRow = sheet.selBlockRow();
    in.selRow2 = sheet.selBlockRow2();
    in.blockSelected = sheet.isBlockSelected();
    return in;
}

bool ReadSheetSelection(OrvexMainMDI& main, const SelectionOptions& options, SelectionResult* out)
{
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChild());
    if (!doc) {
        // A dialog hidden over the worksheet can leave no active child: fall back to the recorded one.
        doc = qobject_cast<OrvexDoc*>(main.activeChildByHandle());
    }
    SelectionResult r;
    if (!doc) {
        r.message = SelectData;
    } else {
        r = checkSelection(selectionInput(*doc->OrvexSheet()), options);
    }
    SharedState& st = main.state();
    // The histogram keeps its bounds to itself: its steps stay out of the shared block as well.
    if (r.stepsWritten && options.writeBlock) {
        // The steps are copied even when the selection was refused, whereas the bounds below need
        // an accepted one.
        st.BlockColStep = r.block.colStep;
        st.BlockRowStep = r.block.rowStep;
    }
    if (r.accepted && options.writeBlock) {
        st.BlockCol = r.block.col;
        st.BlockCol2 = r.block.col2;
        st.BlockRow = r.block.row;
        st.BlockRow2 = r.block.row2;
    }
    if (!r.accepted)
        ui::prompter().message(r.message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
    if (out)
        *out = r;
    return r.accepted;
}

}  // namespace shell
