// The worksheet selection check every analysis runs first: selection shape → data block, or a refusal.
#pragma once

#include <QString>
#include <QVector>

namespace grid {
class SheetModel;
}

namespace shell {

class OrvexMainMDI;

// The families of shape rules the analyses use.
enum class SelectionKind {
    Standard,           // single-sample blocks: the standard bounds
    ColumnsSideBySide,  // box-plot: at most maxColumns columns
    Histogram,          // standard bounds kept apart; the block test comes after the bounds
    SubgroupsInRows,    // whole columns count only when at least two are selected
    OneColumn,          // one whole column or a block inside one column
    ColumnChoice,       // at least minColumns columns, trimmed at the data
};

struct SelectionOptions {
    SelectionKind kind = SelectionKind::Standard;
    QString noBlockMessage;       // empty: no block test (the column-choice steps)
    QString shapeMessage;         // refusal of a shape the kind does not take
    bool refuseOneWholeColumn = false;   // subgroups: "If n=1, please select x-MR control chart"
    QString oneWholeColumnMessage;
    int minColumns = 0;                  // subgroups in rows (CV chart) and column choices
    int maxColumns = 0;                  // columns side by side
    bool stepsOnlyWhenSelected = false;  // Pareto and pie: the steps stay when no block is selected
    bool refuseOutsideData = false;      // p and u: a block wholly right of or below the data
    bool writeBlock = true;              // the histogram keeps its bounds to itself
};

// The grid values the check reads.
struct SheetSelectionInput {
    int dataRowCnt = 0, dataColCnt = 0;
    int selCol = 0, selCol2 = 0, selRow = 0, selRow2 = 0;
    bool blockSelected = false;
};

struct DataBlock {
    int col = 0, col2 = 0, row = 0, row2 = 0;
    int colStep = 1, rowStep = 1;
    bool operator==(const DataBlock&) const = default;
};

struct SelectionResult {
    bool accepted = false;
    QString message;      // the refusal shown, empty when accepted
    DataBlock block;      // meaningful when accepted (and partly when refused: steps are written first)
    bool stepsWritten = false;
    QVector<int> columns; // column choices: the covered columns in the block's order
};

// The check as a pure function of the grid's values.
SelectionResult checkSelection(const SheetSelectionInput& in, const SelectionOptions& options);

// Reads the grid's values.
SheetSelectionInput selectionInput(const grid::SheetModel& sheet);

// Runs the check on the active worksheet: writes the data block into the shared state and shows the refusal
// ("Confirmation Data", exclamation icon). Returns false when refused or when no worksheet is active.
bool ReadSheetSelection(OrvexMainMDI& main, const SelectionOptions& options, SelectionResult* result = nullptr);

// The data cell rule: numeric and not empty; the value of a numeric text.
bool isDataCell(const QString& text, double* value = nullptr);

}  // namespace shell
